// Entry of the application library: the engine calls orvel_app_entry once
// the view exists; the user interface is built inside that view.

#include "app_entry.h"
#include "key_value_store.h"
#include "orvel_app.h"
#include "orvel_endpoint.h"
#include "pravix_transport/pravix_static_ip_http_overrides.h"
#include "single_instance/single_instance.h"
#include "ui/icon_glyphs.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDebug>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <type_traits>

namespace {

// The window appears at its first frame; holding that frame back until the
// user interface stands avoids showing an empty window while the store is
// read. A view that isn't the engine's ignores both calls.
class FirstFrameHold final
{
public:
    explicit FirstFrameHold(QWidget *view)
        : m_view(view)
    {
        if (m_view)
            QMetaObject::invokeMethod(m_view, "deferFirstFrame", Qt::DirectConnection);
    }
    ~FirstFrameHold()
    {
        if (m_view)
            QMetaObject::invokeMethod(m_view, "allowFirstFrame", Qt::DirectConnection);
    }
    // The window never shows: the program ends without a user interface.
    void keep() { m_view = nullptr; }
    FirstFrameHold(const FirstFrameHold &) = delete;
    FirstFrameHold &operator=(const FirstFrameHold &) = delete;

private:
    QPointer<QWidget> m_view;
};

// Brings the window of `widget` to the front: a later start of the program
// asked for it.
void bringToFront(QWidget *widget)
{
    QWidget *window = widget->window();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

QCoro::Task<> startOrvel(QPointer<QWidget> view, QStringList arguments)
{
    FirstFrameHold hold(view);

    // One copy per data folder, decided before anything reads or writes the
    // store: a later start hands its arguments to the running copy and ends.
    const SingleInstance::Claim claim = co_await SingleInstance::claim(KeyValueStore::directory(), arguments);
    if (claim != SingleInstance::Claim::First) {
        if (claim == SingleInstance::Claim::NoAnswer)
            qDebug().noquote() << "Another copy of the program holds the data folder but did not answer.";
        hold.keep();
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        co_return;
    }

    // The store is read on a worker thread meanwhile: one that cannot be read
    // is treated as absent; the server URL is then the default.
    QCoro::Task<KeyValueStore *> opening = KeyValueStore::openOrNull();

    // Step 1: the platform services. A failure is reported and startup goes on.
    if (!ensureAppFonts())
        qDebug().noquote() << "Unable to register the application fonts.";

    // Step 2: every HTTP client made from now on takes its connections from
    // the pinned-address factory.
    installPravixHttpOverrides();

    // Step 3: the store.
    KeyValueStore *store = co_await opening;

    // Step 4: the server URL. The first start's seeding writes go on while
    // the user interface is built: it needs only the URL, which is in the
    // store's memory at once.
    const QString apiUrl = startOrvelEndpoint(store);

    // Step 5: the user interface, unless the view went away meanwhile.
    if (!view)
        co_return;
    // Built inside the view: moving the whole user interface in afterwards
    // would style every widget of it again.
    auto *app = new OrvelApp(apiUrl, view);
    QLayout *layout = view->layout();
    if (!layout) {
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        layout = column;
    }
    layout->addWidget(app);
    if (SingleInstance *instance = SingleInstance::current())
        QObject::connect(instance, &SingleInstance::activated, app, [app] { bringToFront(app); });
}

} // namespace

extern "C" Q_DECL_EXPORT int orvel_app_entry(int argc, const char *const *argv, QWidget *view)
{
    // The application has no command-line options of its own; the arguments
    // only travel to a copy that already runs.
    QStringList arguments;
    for (int i = 0; i < argc && argv; ++i)
        arguments.append(QString::fromUtf8(argv[i] ? argv[i] : ""));
    startOrvel(QPointer<QWidget>(view), arguments);
    return 0;
}

extern "C" Q_DECL_EXPORT void orvel_app_warm_up()
{
    // Font registration is thread-safe; an entry that needs the fonts first
    // waits for the registration begun here.
    ensureAppFonts();
}

static_assert(std::is_same_v<decltype(&orvel_app_warm_up), OrvelAppWarmUp>,
              "the warm-up must keep the signature the host looks up");
static_assert(std::is_same_v<decltype(&orvel_app_entry), OrvelAppEntry>,
              "the entry must keep the signature the engine looks up");
