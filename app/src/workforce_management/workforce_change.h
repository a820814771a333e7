#pragma once

// The submit-and-retry discipline every workforce change follows. A change
// carries a request identity; an outcome the client did not learn is resent
// unchanged (same identity, same members) until the server refuses it or
// confirms it, so the server never applies it twice.

#include "workforce_management/workforce_text.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// A reply that came back but failed a dialog's own check (its sentence is the
// description). Never a refusal.
class WorkforceCheckFailure final : public std::runtime_error
{
public:
    explicit WorkforceCheckFailure(const QString &sentence);
    QString sentence() const { return QString::fromUtf8(what()); }
};

// True only for the client's HTTP failure whose message starts with a 4xx
// status and a colon, except 408, 425 and 429 (retrying may succeed).
bool workforceRequestRejected(const std::exception_ptr &failure);

// The failure as text for the messages: for the HTTP failure its message and
// the request's address, for a check its sentence, else the error's words.
QString workforceFailureDescription(const std::exception_ptr &failure);

// The texts of one kind of change.
struct WorkforceChangeTexts
{
    QString submitLabel;
    QString retryLabel;
    QString busyLabel;
    QString refusalLead;      // + description + refusalTail
    QString refusalTail;
    QString unconfirmedLead;  // + description + unconfirmedTail
    QString unconfirmedTail;

    static WorkforceChangeTexts issueTracker();   // submit label "Issue Brisel"
    static WorkforceChangeTexts swapTracker();    // submit label "Swap Brisel"
    static WorkforceChangeTexts returnTracker();
    static WorkforceChangeTexts editWorker();
    static WorkforceChangeTexts addWorker();
    static WorkforceChangeTexts addCompany();
    static WorkforceChangeTexts attachWorker();
};

// One dialog's working fields (saving, message, pending) and its submit cycle.
// Owned by the dialog (as a QObject child): when the dialog is gone before a
// reply arrives, the outcome is dropped.
class WorkforceChange final : public QObject
{
    Q_OBJECT

public:
    // Sends one request; the client's request() in the product.
    using Sender = std::function<QCoro::Task<WorkforceJson>(QString method, QString path,
                                                            WorkforceJson body)>;
    // Builds the body of a new change around a fresh request identity.
    using BodyBuilder = std::function<WorkforceJson(const QString &requestId)>;
    // Checks a successful reply; throws WorkforceCheckFailure when it fails.
    using ReplyCheck = std::function<void(const WorkforceJson &reply, const WorkforceJson &sent)>;

    explicit WorkforceChange(WorkforceChangeTexts texts, QObject *parent = nullptr);

    bool saving() const { return m_saving; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<WorkforceJson> &pending() const { return m_pending; }
    // The body of the last change the server confirmed.
    const std::optional<WorkforceJson> &confirmed() const { return m_confirmed; }
    // Inputs that go into the body are open only without a pending change.
    bool inputsEnabled() const { return !m_saving && !m_pending; }
    // The main button's label for the current state.
    QString submitLabel() const;
    const WorkforceChangeTexts &texts() const { return m_texts; }
    void setTexts(WorkforceChangeTexts texts);

    // A failed input check: shows the sentence and leaves `pending` alone.
    void setMessage(std::optional<QString> message);
    // Drops the pending change (a lookup refusal, a new selection).
    void clearPending();

    // Runs the cycle once: builds a new body only when nothing is pending,
    // sends it and checks the reply. The reply on success; none on failure
    // (the message then says why) or when a request is already in flight.
    QCoro::Task<std::optional<WorkforceJson>> submit(Sender send, QString method, QString path,
                                                     BodyBuilder build, ReplyCheck check = {});

signals:
    void changed();

private:
    WorkforceChangeTexts m_texts;
    bool m_saving = false;
    std::optional<QString> m_message;
    std::optional<WorkforceJson> m_pending;
    std::optional<WorkforceJson> m_confirmed;
};
