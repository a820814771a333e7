#include "orvel_app.h"

#include "app_window/about_dialog.h"
#include "app_window/window_geometry.h"
#include "floor_stats/floor_screens_registration.h"
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "ui/navigation_stack.h"
#include "velmar_desktop/velmar_desktop.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLocale>
#include <QShortcut>
#include <QVBoxLayout>

OrvelApp::OrvelApp(const QString &apiUrl, QWidget *parent)
    : QWidget(parent)
    , m_apiUrl(apiUrl)
{
    setObjectName(QStringLiteral("orvel-app"));
    setWindowTitle(QString::fromLatin1(title));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    applyTheme(orvelSiteTheme(), qobject_cast<QApplication *>(QCoreApplication::instance()));

    m_navigation = new NavigationStack(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigation);
    m_navigation->setRoot(createHomeScreen());

    // Ctrl+Q on every platform (the standard Quit sequence is empty on
    // Windows); it closes the window, so the open screens are asked first.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] {
        if (QWidget *top = window(); top != this)
            top->close();
    });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &OrvelApp::showAbout);
}

void OrvelApp::showAbout()
{
    if (m_aboutOpen)
        return;
    m_aboutOpen = true;
    QPointer<OrvelApp> self(this);
    [](QPointer<OrvelApp> app) -> QCoro::Task<> {
        co_await AboutDialog::show(app);
        if (app)
            app->m_aboutOpen = false;
    }(self);
}

Screen *OrvelApp::createHomeScreen() const
{
    registerFloorScreens();
    return new VelmarDesktop(m_apiUrl);
}

bool OrvelApp::event(QEvent *event)
{
    // Name the window we end up in, whoever created it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        if (QWidget *top = window(); top != this) {
            top->setWindowTitle(QString::fromLatin1(title));
            if (m_watchedWindow != top) {
                if (m_watchedWindow)
                    m_watchedWindow->removeEventFilter(this);
                m_watchedWindow = top;
                top->installEventFilter(this);
                // Before the window is first shown, so it opens where it was.
                if (!top->isVisible())
                    WindowGeometry::restore(top);
            }
        }
    }
    return QWidget::event(event);
}

bool OrvelApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close) {
        if (!m_closeConfirmed) {
            event->ignore();
            if (!m_closeAsking)
                confirmWindowClose();
            return true;
        }
        WindowGeometry::save(m_watchedWindow);
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> OrvelApp::confirmWindowClose()
{
    QPointer<OrvelApp> self(this);
    m_closeAsking = true;
    const bool leave = co_await m_navigation->confirmLeavingAll();
    if (!self)
        co_return;
    m_closeAsking = false;
    if (!leave || !m_watchedWindow)
        co_return;
    m_closeConfirmed = true;
    // Queued: the answer may come while the window is still handling the
    // close request that asked, and a nested close would be ignored.
    QMetaObject::invokeMethod(m_watchedWindow.data(), &QWidget::close, Qt::QueuedConnection);
}
