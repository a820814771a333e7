/*
 * Lets a dialog test play both the screen and the server: ScriptedServer records what a dialog
 * sends and answers from a queue, FakeHost supplies the directory and parent widget, and DialogRun
 * holds how the dialog ended. A test queues outcomes, hands sender() to a dialog, starts the run,
 * and then waits on idle() or done. The sender and the host hold plain pointers to the server, so
 * the server must outlive both.
 */
#pragma once

// A stand-in for the workforce screen and a scripted people server for the
// worker and company dialog tests.

#include "api_client/orvel_api_failure.h"
#include "test_support.h"
#include "workforce_management/add_company_dialog.h"
#include "workforce_management/worker_dialog_frame.h"
#include "workforce_management/workforce_change.h"
#include "workforce_management/workforce_dialog_host.h"

#include <QCoro/QCoroTimer>
#include <QRegularExpression>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

struct SentRequest
{
    QString method;
    QString path;
    WorkforceJson body;
};

// Answers each request with the next scripted outcome (given the body sent)
// after a short wait, so the dialog is seen in its sending state.
struct ScriptedServer
{
    using Outcome = std::function<WorkforceJson(const WorkforceJson &body)>;

    std::deque<Outcome> outcomes;
    std::vector<SentRequest> sent;
    int inFlight = 0;

    WorkforceChange::Sender sender()
    {
        return [this](QString method, QString path, WorkforceJson body) {
            return answer(std::move(method), std::move(path), std::move(body));
        };
    }

    // The parameters are taken by value because the coroutine suspends: they live in its frame
    // until the outcome has run.
    QCoro::Task<WorkforceJson> answer(QString method, QString path, WorkforceJson body)
    {
        sent.push_back({method, path, body});
        ++inFlight;
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        // Lowered before the outcome runs, because an outcome may throw and idle() would then stay
        // false.
        --inFlight;
        if (outcomes.empty())
            throw OrvelConnectionFailure(QStringLiteral("no outcome scripted"));
        // Taken off the queue before it is called, so an outcome that throws is used up too and
        // the next request gets the one after it.
        const Outcome outcome = outcomes.front();
        outcomes.pop_front();
        co_return outcome(body);
    }

    bool idle() const { return inFlight == 0; }
};

inline ScriptedServer::Outcome reply(WorkforceJson value)
{
    return [value](const WorkforceJson &) { return value; };
}

inline ScriptedServer::Outcome httpFailure(int status)
{
    return [status](const WorkforceJson &) -> WorkforceJson {
        throw OrvelHttpFailure(status, QStringLiteral("stale"), QStringLiteral("https://people.test/api"));
    };
}

inline ScriptedServer::Outcome timeout()
{
    return [](const WorkforceJson &) -> WorkforceJson { throw OrvelTimeoutFailure(QStringLiteral("Timed out")); };
}

// The workforce screen as the dialogs see it. Its add-company step shows the
// add-company dialog with the same server and then "reloads" to `reloaded`.
class FakeHost final : public QWidget, public WorkforceDialogHost
{
public:
    explicit FakeHost(ScriptedServer *server)
        : m_server(server)
    {
        resize(800, 700);
        show();
    }

    OrvelApiClient *client() const override { return nullptr; }
    QString siteId() const override { return QStringLiteral("site 1"); }
    const WorkforceDirectory *currentDirectory() const override { return directory.get(); }
    QWidget *dialogParent() const override { return const_cast<FakeHost *>(this); }
    QObject *hostObject() override { return this; }

    // A dialog closed without a result gives nullopt, but the directory is swapped in that case
    // too if `reloaded` is set. The swap comes before the return, so the caller resumes with the
    // new list in place.
    QCoro::Task<std::optional<QString>> addContractor() override
    {
        ++addContractorCalls;
        const WorkforceChange::Sender send = m_server->sender();
        auto *dialog = new AddCompanyDialog(this, send, this);
        const std::optional<QVariant> result = co_await WorkerDialogFrame::runUntilGone(dialog);
        if (reloaded)
            directory = reloaded;
        if (!result)
            co_return std::nullopt;
        co_return result->toString();
    }

    void setContractors(WorkforceJson contractors)
    {
        directory = std::make_shared<WorkforceDirectory>(
            WorkforceJson{{"capability", "orvel-workforce-v2"}, {"contractors", std::move(contractors)}});
    }

    std::shared_ptr<WorkforceDirectory> directory;
    std::shared_ptr<WorkforceDirectory> reloaded;
    int addContractorCalls = 0;

private:
    ScriptedServer *m_server;
};

// Runs a dialog as the entry points do and remembers how it ended.
struct DialogRun
{
    bool done = false;
    std::optional<QVariant> result;

    // The result is stored before done is set, so a test that has seen done may read it. The
    // coroutine writes through this, so the DialogRun must live until then.
    QCoro::Task<> start(ModalDialog *dialog)
    {
        result = co_await WorkerDialogFrame::runUntilGone(dialog);
        done = true;
    }
};

// Keeps the object's iteration order, so comparing with a list checks the order of the members as
// well as their names.
inline std::vector<std::string> memberNames(const WorkforceJson &object)
{
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.push_back(it.key());
    return names;
}

// Accepts a version 4 UUID in lowercase: the third group starts with 4 and the fourth with 8, 9, a
// or b.
inline bool isRequestId(const std::string &text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return form.match(QString::fromStdString(text)).hasMatch();
}
