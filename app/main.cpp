// Entry of the application library: the engine calls orvel_app_entry once
// the view exists; the user interface is built inside that view.

#include "app_entry.h"
#include "key_value_store.h"
#include "orvel_app.h"
#include "orvel_endpoint.h"
#include "pravix_transport/pravix_static_ip_http_overrides.h"
#include "ui/icon_glyphs.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QPointer>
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
    FirstFrameHold(const FirstFrameHold &) = delete;
    FirstFrameHold &operator=(const FirstFrameHold &) = delete;

private:
    QPointer<QWidget> m_view;
};

QCoro::Task<> startOrvel(QPointer<QWidget> view)
{
    const FirstFrameHold hold(view);

    // Step 1: the platform services. A failure is reported and startup goes on.
    if (!ensureAppFonts())
        qDebug().noquote() << "Unable to register the application fonts.";

    // Step 2: every HTTP client made from now on takes its connections from
    // the pinned-address factory.
    installPravixHttpOverrides();

    // Step 3: the store. One that cannot be read is treated as absent; the
    // server URL is then the default.
    KeyValueStore *store = nullptr;
    try {
        store = co_await KeyValueStore::open();
    } catch (const KeyValueStoreError &) {
        store = nullptr;
    }

    // Step 4: the server URL.
    const QString apiUrl = co_await initializeOrvelEndpoint(store);

    // Step 5: the user interface, unless the view went away meanwhile.
    if (!view)
        co_return;
    auto *app = new OrvelApp(apiUrl);
    QLayout *layout = view->layout();
    if (!layout) {
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        layout = column;
    }
    layout->addWidget(app);
}

} // namespace

extern "C" Q_DECL_EXPORT int orvel_app_entry(int argc, const char *const *argv, QWidget *view)
{
    // The application has no command-line options of its own.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    startOrvel(QPointer<QWidget>(view));
    return 0;
}

static_assert(std::is_same_v<decltype(&orvel_app_entry), OrvelAppEntry>,
              "the entry must keep the signature the engine looks up");
