// A stand-in application library for the host's tests and startup benchmark.
// It prints what the host hands it and what it sees of the window:
//   WARMUP ran=<0|1> otherThread=<0|1> application=<0|1>
//   ARGC <n>
//   ARG <index> <UTF-8 bytes in hex>
//   SHOWN title=<title> size=<w>x<h> paintsBefore=<n> launchUrl=<reachable|missing> late=<0|1>
//   CLOSING paintsAfter=<n> content=<#rrggbb> marker=<#rrggbb> markerWas=<#rrggbb> extra=<#rrggbb>
// (the second just before closing: the content's paints since the window
// appeared, and the colours on the screen in the middle of the content, of
// the marker square, where the marker stood as the window appeared, and of
// the extra square, hidden unless shown).
// Options among its arguments: --close-after-ms=N closes the window N ms
// after it appears; as the window appears, --move-on-show moves the marker,
// --still-move-on-show tells it of a move to where it is (as a widget shown
// is told of the move it was given while hidden), --show-on-show shows the
// extra square, --screen-change-on-show tells the window it is on another
// screen;
// --entry-result=N makes the entry return N;
// --defer-first-frame-ms=N holds the first frame back and adds content
// ("late") N ms after the entry returned; --forward=PATH
// runs the entry of the library at PATH in the view as well (to time a real
// application's start); --grab=FILE saves the window as an image just before
// closing it.
#include "app_entry.h"

#include <QCoreApplication>
#include <QThread>
#include <QEvent>
#include <QLibrary>
#include <QMoveEvent>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <type_traits>

namespace {

class Observer final : public QObject
{
public:
    Observer(QWidget *view, QWidget *content, QWidget *marker, QWidget *extra, const QString &onShow,
             int closeAfterMs, const QString &grabFile)
        : QObject(view), m_view(view), m_content(content), m_marker(marker), m_extra(extra), m_onShow(onShow),
          m_closeAfterMs(closeAfterMs), m_grabFile(grabFile)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_content && event->type() == QEvent::Paint)
            ++(m_shown ? m_paintsAfter : m_paints);
        if (!m_shown && m_view && event->type() == QEvent::Show && watched == m_view->window()
            && m_view->window() != m_view) {
            m_shown = true;
            m_markerStart = m_marker->geometry().center();
            if (m_onShow == QStringLiteral("--move-on-show")) {
                m_marker->move(m_marker->pos() + QPoint(60, 0));
            } else if (m_onShow == QStringLiteral("--still-move-on-show")) {
                QMoveEvent still(m_marker->pos(), m_marker->pos());
                QCoreApplication::sendEvent(m_marker, &still);
            } else if (m_onShow == QStringLiteral("--show-on-show")) {
                m_extra->show();
            } else if (m_onShow == QStringLiteral("--screen-change-on-show")) {
                // As Qt tells a window that appears on another screen.
                QEvent screenChange(QEvent::ScreenChangeInternal);
                QCoreApplication::sendEvent(m_view->window(), &screenChange);
            }
            report(m_view->window());
        }
        return false;
    }

private:
    void report(QWidget *window)
    {
        QVariant reply;
        QMetaObject::invokeMethod(m_view, "invokePlatformMethod", Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, reply),
                                  Q_ARG(QString, QStringLiteral("launchUrl")),
                                  Q_ARG(QVariant, QVariant(QStringLiteral("no scheme"))));
        const bool late = m_view->findChild<QWidget *>(QStringLiteral("late-content")) != nullptr;
        std::printf("SHOWN title=%s size=%dx%d paintsBefore=%d launchUrl=%s late=%d\n",
                    qPrintable(window->windowTitle()), window->width(), window->height(), m_paints,
                    reply.isValid() ? "reachable" : "missing", late ? 1 : 0);
        std::fflush(stdout);
        if (m_closeAfterMs >= 0) {
            QPointer<QWidget> target = window;
            QTimer::singleShot(m_closeAfterMs, this, [this, target, grabFile = m_grabFile] {
                if (!target)
                    return;
                if (!grabFile.isEmpty())
                    target->grab().save(grabFile);
                // What the window shows, not what its widgets would paint now.
                const QImage screen = target->screen()->grabWindow(target->winId()).toImage();
                const auto colourAt = [&](QWidget *widget, QPoint point) {
                    return screen.pixelColor(widget->mapTo(target, point)).name();
                };
                std::printf("CLOSING paintsAfter=%d content=%s marker=%s markerWas=%s extra=%s\n", m_paintsAfter,
                            qPrintable(colourAt(m_content, m_content->rect().center())),
                            qPrintable(colourAt(m_marker, m_marker->rect().center())),
                            qPrintable(colourAt(m_content, m_markerStart)),
                            qPrintable(colourAt(m_extra, m_extra->rect().center())));
                std::fflush(stdout);
                target->close();
            });
        }
    }

    QPointer<QWidget> m_view;
    QWidget *m_content;
    QWidget *m_marker;
    QWidget *m_extra;
    QString m_onShow;
    int m_closeAfterMs;
    QString m_grabFile;
    int m_paints = 0;
    int m_paintsAfter = 0;
    QPoint m_markerStart;
    bool m_shown = false;
};

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? std::string("-") : out;
}

// What the warm-up saw: where it ran and whether the application object
// existed by then.
struct WarmUp
{
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
    bool otherThread = false;
    bool application = false;
};

WarmUp &warmUp()
{
    static WarmUp state;
    return state;
}

} // namespace

extern "C" void orvel_app_warm_up()
{
    static_assert(std::is_same_v<decltype(&orvel_app_warm_up), OrvelAppWarmUp>);
    WarmUp &state = warmUp();
    const std::lock_guard lock(state.mutex);
    state.ran = true;
    const QCoreApplication *application = QCoreApplication::instance();
    state.application = application != nullptr;
    state.otherThread = application && application->thread() != QThread::currentThread();
    state.done.notify_all();
}

extern "C" int orvel_app_entry(int argc, const char *const *argv, QWidget *view)
{
    static_assert(std::is_same_v<decltype(&orvel_app_entry), OrvelAppEntry>);
    int closeAfterMs = -1;
    int entryResult = 0;
    int deferMs = -1;
    QString forward;
    QString grabFile;
    QString onShow;
    {
        // The host starts the warm-up before the window; the entry may come
        // first, as the real application's waits for what it needs.
        WarmUp &state = warmUp();
        std::unique_lock lock(state.mutex);
        state.done.wait_for(lock, std::chrono::seconds(10), [&] { return state.ran; });
        std::printf("WARMUP ran=%d otherThread=%d application=%d\n", state.ran, state.otherThread,
                    state.application);
    }
    std::printf("ARGC %d\n", argc);
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        std::printf("ARG %d %s\n", i, hex(argument).c_str());
        const QString text = QString::fromStdString(argument);
        if (text.startsWith(QStringLiteral("--close-after-ms=")))
            closeAfterMs = text.section(QLatin1Char('='), 1).toInt();
        else if (text.startsWith(QStringLiteral("--entry-result=")))
            entryResult = text.section(QLatin1Char('='), 1).toInt();
        else if (text.startsWith(QStringLiteral("--defer-first-frame-ms=")))
            deferMs = text.section(QLatin1Char('='), 1).toInt();
        else if (text.endsWith(QStringLiteral("-on-show")))
            onShow = text;
        else if (text.startsWith(QStringLiteral("--grab=")))
            grabFile = text.section(QLatin1Char('='), 1);
        else if (text.startsWith(QStringLiteral("--forward=")))
            forward = text.section(QLatin1Char('='), 1);
    }
    std::fflush(stdout);
    if (entryResult != 0)
        return entryResult;

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(view);
    const auto fill = [](QWidget *widget, QRgb colour) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(colour));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    };
    fill(content, 0x3366cc);
    auto *marker = new QWidget(content);
    marker->setGeometry(20, 20, 40, 40);
    fill(marker, 0xcc3333);
    auto *extra = new QWidget(content);
    extra->setGeometry(200, 20, 40, 40);
    fill(extra, 0x33cc33);
    extra->hide();
    layout->addWidget(content);
    auto *observer = new Observer(view, content, marker, extra, onShow, closeAfterMs, grabFile);
    content->installEventFilter(observer);
    QCoreApplication::instance()->installEventFilter(observer);

    if (deferMs >= 0) {
        QMetaObject::invokeMethod(view, "deferFirstFrame", Qt::DirectConnection);
        QPointer<QWidget> target = view;
        QTimer::singleShot(deferMs, [target, layout] {
            if (!target)
                return;
            auto *late = new QWidget(target);
            late->setObjectName(QStringLiteral("late-content"));
            layout->addWidget(late);
            QMetaObject::invokeMethod(target, "allowFirstFrame", Qt::DirectConnection);
        });
    }

    if (!forward.isEmpty()) {
        QLibrary library(forward);
        const auto entry = reinterpret_cast<OrvelAppEntry>(library.resolve(ORVEL_APP_ENTRY_SYMBOL));
        if (!entry) {
            std::fprintf(stderr, "fake_app: no entry in %s: %s\n", qPrintable(forward), qPrintable(library.errorString()));
            return 2;
        }
        const char *none[] = {nullptr};
        return entry(0, none, content);
    }
    return 0;
}
