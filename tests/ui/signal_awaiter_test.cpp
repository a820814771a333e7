/*
 * Awaits Qt signals from coroutines and checks what comes back: an optional that holds the
 * emission's arguments as a tuple, or nothing when the sender is null or dies first. Signals are
 * fired either before runTask drives the wait, or from a timer queued beforehand that goes off
 * while the wait is under way.
 */
#include "ui/signal_awaiter.h"
#include "test_support.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

namespace {

// QObject keeps receivers() protected; it is made public here so that a test can count the
// connections to ping().
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void valueChanged(const QString &text, int number);
    void ping();

public:
    using QObject::receivers;
};

} // namespace

TEST(SignalAwaiter, DeliversTheFirstEmissionsArguments)
{
    Emitter emitter;
    // The connection has to be made by this call and not when the task is run, or both emissions
    // below would be missed.
    auto waiting = awaitSignal(&emitter, &Emitter::valueChanged);
    // Two emissions before the coroutine resumes: the first one wins and the
    // second must not touch the finished wait.
    emitter.valueChanged("first", 1);
    emitter.valueChanged("second", 2);
    auto result = runTask(std::move(waiting));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::get<0>(*result), "first");
    EXPECT_EQ(std::get<1>(*result), 1);
    // Emitting after the wait ended reaches nobody.
    emitter.valueChanged("late", 3);
    QCoreApplication::processEvents();
}

TEST(SignalAwaiter, SecondWaitAfterFirstResumesSeesOnlyLaterEmission)
{
    Emitter emitter;
    auto twice = [](Emitter *e) -> QCoro::Task<int> {
        int count = 0;
        if (co_await awaitSignal(e, &Emitter::ping))
            ++count;
        if (co_await awaitSignal(e, &Emitter::ping))
            ++count;
        co_return count;
    };
    QTimer::singleShot(0, &emitter, [&] { emitter.ping(); emitter.ping(); });
    // Gives the second wait a ping of its own to end on, since the pair above may be used up by
    // the first.
    QTimer::singleShot(20, &emitter, [&] { emitter.ping(); });
    EXPECT_EQ(runTask(twice(&emitter)), 2);
}

TEST(SignalAwaiter, SenderDestroyedWhileWaitingGivesNothing)
{
    auto *emitter = new Emitter;
    QTimer::singleShot(0, [emitter] { delete emitter; });
    auto result = runTask(awaitSignal(emitter, &Emitter::valueChanged));
    EXPECT_FALSE(result.has_value());
}

TEST(SignalAwaiter, NullSenderGivesNothingAtOnce)
{
    Emitter *none = nullptr;
    EXPECT_FALSE(runTask(awaitSignal(none, &Emitter::ping)).has_value());
}

TEST(SignalAwaiter, ResumedCodeMayDeleteTheSender)
{
    QPointer<Emitter> emitter = new Emitter;
    auto waitThenDelete = [](Emitter *e) -> QCoro::Task<bool> {
        const bool fired = (co_await awaitSignal(e, &Emitter::ping)).has_value();
        delete e;
        co_return fired;
    };
    // Both pings go through a raw pointer, so the resumed coroutine must not delete the sender
    // before the second call is back.
    QTimer::singleShot(0, emitter.data(), [e = emitter.data()] { e->ping(); e->ping(); });
    EXPECT_TRUE(runTask(waitThenDelete(emitter.data())));
    EXPECT_TRUE(emitter.isNull());
}

TEST(SignalAwaiter, HelperObjectIsReleased)
{
    Emitter emitter;
    auto waiting = awaitSignal(&emitter, &Emitter::ping);
    // The helper's connection goes as soon as the signal has fired.
    EXPECT_EQ(emitter.receivers(SIGNAL(ping())), 1);
    emitter.ping();
    EXPECT_EQ(emitter.receivers(SIGNAL(ping())), 0);
    // The result has to outlive the connection, which is gone before the task is run.
    EXPECT_TRUE(runTask(std::move(waiting)).has_value());
}

#include "signal_awaiter_test.moc"
