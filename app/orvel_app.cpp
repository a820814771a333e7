#include "orvel_app.h"

#include "app_window/about_dialog.h"
#include "app_window/data_backup.h"
#include "app_window/window_geometry.h"
#include "floor_stats/floor_screens_registration.h"
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "key_value_store.h"
#include "key_value_store_file.h"
#include "orvel_endpoint.h"
#include "ui/file_chooser.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "velmar_desktop/velmar_desktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
    m_navigation->setRoot(createHomeScreen(m_navigation));

    // Ctrl+Q on every platform (the standard Quit sequence is empty on
    // Windows); it closes the window, so the open screens are asked first.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] {
        if (QWidget *top = window(); top != this)
            top->close();
    });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &OrvelApp::showAbout);
    // Built inside its window: no parent change will tell us about it.
    watchWindow();
}

void OrvelApp::showAbout()
{
    if (m_aboutOpen)
        return;
    m_aboutOpen = true;
    QPointer<OrvelApp> self(this);
    [](QPointer<OrvelApp> app) -> QCoro::Task<> {
        const AboutDialog::Choice choice = co_await AboutDialog::show(app);
        if (!app)
            co_return;
        app->m_aboutOpen = false;
        if (choice == AboutDialog::Choice::Backup)
            co_await app->backUpData();
        else if (choice == AboutDialog::Choice::Restore)
            co_await app->restoreData();
    }(self);
}

void OrvelApp::tellUser(const QString &text)
{
    if (Screen *screen = m_navigation->top())
        screen->showMessage(text);
}

QCoro::Task<> OrvelApp::backUpData()
{
    QPointer<OrvelApp> self(this);
    const QString path = FileChooser::saveFileName(this, QStringLiteral("Back up local data"),
                                                   DataBackup::suggestedFileName(),
                                                   QStringLiteral("Velmar backup (*.json)"));
    if (path.isEmpty())
        co_return;
    KeyValueStore *store = co_await KeyValueStore::openOrNull();
    if (!self)
        co_return;
    if (!store) {
        tellUser(QStringLiteral("The local data could not be read, so there is nothing to back up."));
        co_return;
    }
    // What the backup holds is what has reached the disk.
    co_await store->flush();
    if (!self)
        co_return;
    const QByteArray text = DataBackup::text(store->members());
    // QSaveFile's commit() alone renames a file cut short by a full disk
    // over the old one.
    const bool written = KeyValueStoreFile::replace(path, text.toStdString()).isEmpty();
    tellUser(written ? QStringLiteral("Local data backed up.")
                     : QStringLiteral("Could not write the backup file. Choose another folder and try again."));
}

QCoro::Task<> OrvelApp::restoreData()
{
    QPointer<OrvelApp> self(this);
    const QString path = FileChooser::openFileName(this, QStringLiteral("Restore local data"),
                                                   QStringLiteral("Velmar backup (*.json)"));
    if (path.isEmpty())
        co_return;
    QFile file(path);
    std::optional<DataBackup::Json> members;
    if (file.open(QIODevice::ReadOnly) && file.size() <= DataBackup::maximumFileBytes)
        members = DataBackup::read(file.readAll());
    if (!members) {
        tellUser(QStringLiteral("This file is not a Velmar data backup. Nothing was changed."));
        co_return;
    }
    const bool replace = co_await confirmDialog(
        this, QStringLiteral("Restore local data?"),
        QStringLiteral("The floor plans, worker lists, alerts and server address on this computer are "
                       "replaced by those in the backup. The current data is kept as a copy beside it."),
        QStringLiteral("Restore"), QStringLiteral("Cancel"), ConfirmDefault::Cancel,
        QStringLiteral("restore-confirm"));
    if (!self || !replace)
        co_return;
    // Open screens may hold unsaved work; they are asked as for closing.
    if (!co_await m_navigation->confirmLeavingAll() || !self)
        co_return;
    KeyValueStore *store = co_await KeyValueStore::openOrNull();
    if (!self)
        co_return;
    if (store)
        co_await store->flush();
    if (!self)
        co_return;
    const QString kept = store ? DataBackup::keepCurrentStore(KeyValueStore::filePath()) : QString();
    if (kept.isEmpty()) {
        tellUser(QStringLiteral("Could not keep a copy of the current data, so nothing was restored."));
        co_return;
    }
    const bool written = co_await store->replaceAll(std::move(*members));
    if (!self)
        co_return;
    if (!written) {
        tellUser(QStringLiteral("Could not write the restored data. Nothing was changed."));
        co_return;
    }
    const QString apiUrl = co_await initializeOrvelEndpoint(store);
    if (!self)
        co_return;
    m_apiUrl = apiUrl;
    restartScreens();
    tellUser(kept == QStringLiteral("-")
                 ? QStringLiteral("Local data restored.")
                 : QStringLiteral("Local data restored. The earlier data is kept in ")
                       + QDir::toNativeSeparators(kept) + QLatin1Char('.'));
}

void OrvelApp::restartScreens()
{
    // A new stack with a new home screen reads everything afresh; the old
    // one goes with every screen on it.
    NavigationStack *old = m_navigation;
    m_navigation = new NavigationStack(this);
    // The old stack's layout item is ours to free.
    delete layout()->replaceWidget(old, m_navigation);
    old->hide();
    old->deleteLater();
    m_navigation->setRoot(createHomeScreen(m_navigation));
    m_navigation->show();
    m_navigation->setFocus(Qt::OtherFocusReason);
}

Screen *OrvelApp::createHomeScreen(QWidget *parent) const
{
    registerFloorScreens();
    // Built where it stays: moving a screen into its stack afterwards would
    // style its whole tree a second time.
    return new VelmarDesktop(m_apiUrl, parent);
}

void OrvelApp::watchWindow()
{
    QWidget *top = window();
    if (top == this)
        return;
    top->setWindowTitle(QString::fromLatin1(title));
    if (m_watchedWindow == top)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
    // Before the window is first shown, so it opens where it was.
    if (!top->isVisible())
        WindowGeometry::restore(top);
}

bool OrvelApp::event(QEvent *event)
{
    // Name the window we end up in, whoever created it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchWindow();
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
