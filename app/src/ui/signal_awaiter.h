#pragma once

// Waits for one emission of a Qt signal inside a coroutine.
//
// Use this instead of QCoro's qCoro(object, &Class::signal), which reads
// freed memory when the signal fires twice while it waits.
//
//     auto answer = co_await awaitSignal(dialog, &QDialog::finished);
//     if (!answer)                 // the dialog was destroyed first
//         co_return;
//     int code = std::get<0>(*answer);
//
// The result is std::optional<std::tuple<signal arguments...>> (decayed, so
// `const QString &` arrives as QString); std::nullopt when the sender is
// null or is destroyed before the signal fires. A zero-argument signal gives
// std::optional<std::tuple<>>.
//
// The connection is made when awaitSignal() is called (its task starts at
// once), so it may be called before the action that emits:
//
//     auto finished = awaitSignal(dialog, &QDialog::finished);
//     dialog->open();
//     auto answer = co_await std::move(finished);
//
// Only the first emission counts; later ones are ignored. The coroutine is
// resumed from the event loop, never from inside the emission, so the
// sender may be deleted by the resumed code. A small helper object receives
// the signal and is deleted once the coroutine has resumed.
//
// Not for private signals (those with a QPrivateSignal argument, such as
// QTimer::timeout): use QCoro::sleepFor or a public signal instead.

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace SignalAwaitDetail {

template<typename Class, typename... Args>
class SignalAwaiter final
{
public:
    using Result = std::optional<std::tuple<std::decay_t<Args>...>>;
    using Signal = void (Class::*)(Args...);

    // The awaiter may be copied by co_await's machinery; the wait itself
    // lives in one shared state whose address the connections keep.
    SignalAwaiter(Class *sender, Signal signal)
        : m_state(std::make_shared<State>(sender, signal))
    {}

    bool await_ready() const noexcept { return m_state->sender.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) { m_state->start(handle); }
    Result await_resume() { return std::move(m_state->result); }

private:
    struct State
    {
        State(Class *s, Signal sig)
            : sender(s)
            , signal(sig)
        {}
        State(const State &) = delete;
        State &operator=(const State &) = delete;

        ~State()
        {
            if (!helper)
                return;
            // While resuming we run inside an event of the helper, where it
            // must not be deleted directly. Otherwise delete it now, which
            // also drops a queued resumption that must no longer run.
            if (resuming)
                helper->deleteLater();
            else
                delete helper;
        }

        void start(std::coroutine_handle<> h)
        {
            handle = h;
            helper = new QObject;
            fired = QObject::connect(sender.data(), signal, helper, [this](Args... args) {
                finish(Result(std::in_place, std::decay_t<Args>(args)...));
            });
            destroyed = QObject::connect(sender.data(), &QObject::destroyed, helper,
                                         [this] { finish(std::nullopt); });
        }

        void finish(Result value)
        {
            if (finished)
                return;
            finished = true;
            QObject::disconnect(fired);
            QObject::disconnect(destroyed);
            result = std::move(value);
            QMetaObject::invokeMethod(
                helper,
                [this] {
                    resuming = true;
                    // May destroy this state: touch nothing afterwards.
                    handle.resume();
                },
                Qt::QueuedConnection);
        }

        QPointer<Class> sender;
        Signal signal;
        QObject *helper = nullptr;
        QMetaObject::Connection fired;
        QMetaObject::Connection destroyed;
        std::coroutine_handle<> handle;
        Result result;
        bool finished = false;
        bool resuming = false;
    };

    std::shared_ptr<State> m_state;
};

} // namespace SignalAwaitDetail

template<typename Sender, typename Class, typename... Args>
    requires std::derived_from<Sender, Class>
QCoro::Task<std::optional<std::tuple<std::decay_t<Args>...>>>
awaitSignal(Sender *sender, void (Class::*signal)(Args...))
{
    co_return co_await SignalAwaitDetail::SignalAwaiter<Class, Args...>(sender, signal);
}
