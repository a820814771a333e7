/*
 * Drives one change from the first press of its button to a known outcome, and holds the button
 * and message texts for each kind of change. submit() asks the caller for a body once, keeps it as
 * the pending change and sends it. A confirmed reply moves that body to the confirmed one, a
 * refusal drops it, and any other failure keeps it, so the next submit() sends the same body
 * again. The two failure helpers decide between these last cases and supply the words for the
 * message. changed() is emitted after each step, so a view can read its whole state again.
 */
#include "workforce_management/workforce_change.h"

#include "api_client/orvel_api_failure.h"
#include "workforce_management/workforce_request_id.h"

#include <QRegularExpression>

// toStdString() writes UTF-8 and sentence() reads UTF-8 back, so the text, accents included,
// survives the trip through what().
WorkforceCheckFailure::WorkforceCheckFailure(const QString &sentence)
    : std::runtime_error(sentence.toStdString())
{
}

// Rethrows the stored exception to learn its type, then reads the status out of the message. "409:
// stale" gives true; "408: timeout", "503: busy" and a message without three digits and a colon at
// its start give false. A false answer makes submit() keep the body for a retry, so doubt falls on
// the side of resending the same change.
bool workforceRequestRejected(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const OrvelHttpFailure &http) {
        // The status as the message starts with it. A client error will not
        // change when the same body is sent again, except a request timeout,
        // one sent too early and too many requests: those stay retryable.
        static const QRegularExpression leadingStatus(QStringLiteral("^(\\d{3}):"));
        const QRegularExpressionMatch match = leadingStatus.match(http.message());
        if (!match.hasMatch())
            return false;
        const int status = match.captured(1).toInt();
        return status >= 400 && status <= 499 && status != 408 && status != 425 && status != 429;
    } catch (...) {
        return false;
    }
}

// Unlike the check for a refusal, this takes any exception: those without words of their own
// become "Unknown error", and a null pointer gives an empty text.
QString workforceFailureDescription(const std::exception_ptr &failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const WorkforceCheckFailure &check) {
        return check.sentence();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

namespace {

// The values fill WorkforceChangeTexts by position and are all strings, so the compiler would not
// notice two of them swapped. Keep the order of the struct's fields here and in the functions
// below.
WorkforceChangeTexts trackerTexts(const QString &submit, const QString &retry)
{
    return {submit,
            retry,
            QStringLiteral("Saving…"),
            QStringLiteral("Change rejected: "),
            QStringLiteral(". Correct the selection, or close this sheet to reload current assignments."),
            QStringLiteral("Not confirmed: "),
            QStringLiteral(". Retry keeps the same transaction identity; no tracker is taken from another worker.")};
}

} // namespace

WorkforceChangeTexts WorkforceChangeTexts::issueTracker()
{
    return trackerTexts(QStringLiteral("Issue Brisel"), QStringLiteral("Retry same change"));
}

WorkforceChangeTexts WorkforceChangeTexts::swapTracker()
{
    return trackerTexts(QStringLiteral("Swap Brisel"), QStringLiteral("Retry same change"));
}

WorkforceChangeTexts WorkforceChangeTexts::returnTracker()
{
    return trackerTexts(QStringLiteral("Return Brisel"), QStringLiteral("Retry return"));
}

WorkforceChangeTexts WorkforceChangeTexts::editWorker()
{
    return {QStringLiteral("Save changes"), QStringLiteral("Retry same save"), QStringLiteral("Saving…"),
            QStringLiteral("Save rejected: "),
            QStringLiteral(". Correct the details, or close and reopen to reload the latest record."),
            QStringLiteral("Not confirmed: "), QStringLiteral(". Retry keeps the same transaction identity.")};
}

WorkforceChangeTexts WorkforceChangeTexts::addWorker()
{
    return {QStringLiteral("Add worker"), QStringLiteral("Retry save"), QStringLiteral("Saving…"),
            QStringLiteral("Save rejected: "), QStringLiteral(". Correct the details and try again."),
            QStringLiteral("Save not confirmed: "), QStringLiteral(". Retry safely with the same details.")};
}

WorkforceChangeTexts WorkforceChangeTexts::addCompany()
{
    return {QStringLiteral("Add company"), QStringLiteral("Retry save"), QStringLiteral("Saving…"),
            QStringLiteral("Save rejected: "), QStringLiteral(". Correct the details and try again."),
            QStringLiteral("Not confirmed: "), QStringLiteral(". Retry keeps the same transaction identity.")};
}

WorkforceChangeTexts WorkforceChangeTexts::attachWorker()
{
    return {QStringLiteral("Confirm and add to site"), QStringLiteral("Retry same addition"),
            QStringLiteral("Working…"), QStringLiteral("Request rejected: "),
            QStringLiteral(". Check the reference and try again."), QStringLiteral("Not confirmed: "),
            QStringLiteral(". Retry keeps the same transaction identity.")};
}

WorkforceChange::WorkforceChange(WorkforceChangeTexts texts, QObject *parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{
}

// While a retry is running, saving and pending are both set; testing saving first shows the busy
// label rather than the retry label.
QString WorkforceChange::submitLabel() const
{
    if (m_saving)
        return m_texts.busyLabel;
    if (m_pending)
        return m_texts.retryLabel;
    return m_texts.submitLabel;
}

void WorkforceChange::setTexts(WorkforceChangeTexts texts)
{
    m_texts = std::move(texts);
    emit changed();
}

void WorkforceChange::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    emit changed();
}

// After this the next submit() calls its builder again, with a new request identity. The message
// stays as it was.
void WorkforceChange::clearPending()
{
    m_pending.reset();
    emit changed();
}

// The arguments are taken by value because the coroutine still uses them after its caller has
// moved on.
QCoro::Task<std::optional<WorkforceJson>> WorkforceChange::submit(Sender send, QString method, QString path,
                                                                  BodyBuilder build, ReplyCheck check)
{
    // Leaves before touching any field, so a second press cannot disturb the request under way or
    // its message.
    if (m_saving)
        co_return std::nullopt;
    // On a retry the builder is not called at all; input edited since the first attempt would not
    // reach the server, which is why inputsEnabled() is false while a change is pending.
    if (!m_pending)
        m_pending = build(workforceRequestId());
    // A copy, because clearPending() may run during the wait, while the reply check must compare
    // against what was really sent.
    const WorkforceJson body = *m_pending;
    m_saving = true;
    m_message.reset();
    emit changed();

    QPointer<WorkforceChange> self(this);
    std::exception_ptr failure;
    WorkforceJson reply;
    try {
        reply = co_await send(method, path, body);
        if (check)
            check(reply, body);
    } catch (...) {
        // A reply that fails its check lands here too. It is no HTTP failure, so it counts as
        // unconfirmed and the body stays pending.
        failure = std::current_exception();
    }
    // Past the wait this object may be deleted; no member may be read before this test.
    if (!self)
        co_return std::nullopt;
    m_saving = false;
    if (!failure) {
        m_confirmed = std::move(m_pending);
        // A moved-from optional still holds a value. Without the reset the change would go on
        // counting as pending and the inputs would stay closed.
        m_pending.reset();
        emit changed();
        co_return reply;
    }
    const QString description = workforceFailureDescription(failure);
    if (workforceRequestRejected(failure)) {
        m_pending.reset();
        m_message = m_texts.refusalLead + description + m_texts.refusalTail;
    } else {
        m_message = m_texts.unconfirmedLead + description + m_texts.unconfirmedTail;
    }
    emit changed();
    co_return std::nullopt;
}
