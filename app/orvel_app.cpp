#include "orvel_app.h"

#include "floor_stats/floor_screens_registration.h"
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "ui/navigation_stack.h"
#include "velmar_desktop/velmar_desktop.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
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
        if (QWidget *top = window(); top != this)
            top->setWindowTitle(QString::fromLatin1(title));
    }
    return QWidget::event(event);
}
