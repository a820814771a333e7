/*
 * Builds the JSON bodies and checks the replies for adding, editing, looking up and attaching
 * workers and for adding companies, without keeping any state. The body builders do not repeat the
 * input checks, so a caller runs those first. Attaching goes in order through lookupBody(),
 * lookupPerson(), attachBody() with the person returned, and checkAttachReply() with the body that
 * was sent.
 */
#include "workforce_management/worker_requests.h"

#include "workforce_management/workforce_change.h"
#include "workforce_management/workforce_request_id.h"

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// No company is sent as an explicit null, so the member is present in the body either way.
WorkforceJson companyValue(const std::optional<QString> &company)
{
    return company ? WorkforceJson(utf8(*company)) : WorkforceJson(nullptr);
}

// Only a real boolean counts: the text "true" or the number 1 gives false.
bool isTrue(const WorkforceJson &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Not the opposite of isTrue(): for an absent or non-boolean member both give false, so a missing
// answer is not taken for a no.
bool isFalse(const WorkforceJson &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && !it->get<bool>();
}

} // namespace

// QString::size() counts UTF-16 units, where an emoji beyond the basic plane takes two. Two of
// them have size 4 but count as 2 here, short of the minimum of 3 for a reference.
int WorkerRequests::characters(const QString &text)
{
    return int(text.toUcs4().size());
}

// The reference is measured after trimming: " ab " has 2 characters and is refused, while three
// spaces count as blank and pass.
bool WorkerRequests::addWorkerInputsValid(const QString &name, const QString &reference)
{
    const QString ref = reference.trimmed();
    return !name.trimmed().isEmpty() && (ref.isEmpty() || characters(ref) >= 3);
}

WorkforceJson WorkerRequests::addWorkerBody(const QString &requestId, const QString &name, const QString &reference,
                                            const std::optional<QString> &company, const QString &team)
{
    QString ref = reference.trimmed();
    // workforceRequestId() is called on each build with a blank reference, so a second body for
    // the same requestId need not carry the same personRef.
    if (ref.isEmpty())
        ref = QStringLiteral("worker-") + workforceRequestId();
    WorkforceJson body = WorkforceJson::object();
    body["requestId"] = utf8(requestId);
    body["displayName"] = utf8(name.trimmed());
    body["personRef"] = utf8(ref);
    body["contractorId"] = companyValue(company);
    body["team"] = utf8(team.trimmed());
    return body;
}

bool WorkerRequests::addCompanyInputsValid(const QString &name)
{
    return !name.trimmed().isEmpty();
}

WorkforceJson WorkerRequests::addCompanyBody(const QString &requestId, const QString &name, const QString &reference)
{
    WorkforceJson body = WorkforceJson::object();
    body["requestId"] = utf8(requestId);
    body["name"] = utf8(name.trimmed());
    body["reference"] = utf8(reference.trimmed());
    return body;
}

QString WorkerRequests::contractorIdOf(const WorkforceJson &reply)
{
    // A reply that is no object and one without the member both give end(), so one comparison
    // covers both.
    const auto it = reply.is_object() ? reply.find("contractor") : reply.end();
    // Without an ID the dialog would choose a company that does not exist.
    if (it == reply.end() || !it->is_object() || workforceMemberAbsent(*it, "id"))
        throw WorkforceCheckFailure(QString::fromLatin1(companyNotConfirmed));
    return workforceMemberText(*it, "id");
}

bool WorkerRequests::editWorkerInputsValid(const QString &name)
{
    return !name.trimmed().isEmpty();
}

WorkforceJson WorkerRequests::editWorkerBody(const QString &requestId, const WorkforceJson &person,
                                             const QString &name, const QString &team,
                                             const std::optional<QString> &company, bool active)
{
    WorkforceJson body = WorkforceJson::object();
    body["requestId"] = utf8(requestId);
    body["expectedRevision"] = workforceMemberAbsent(person, "revision") ? WorkforceJson(0) : person["revision"];
    body["displayName"] = utf8(name.trimmed());
    body["team"] = utf8(team.trimmed());
    body["contractorId"] = companyValue(company);
    body["active"] = active;
    return body;
}

// Encoding keeps an ID that contains a slash from adding a path segment.
QString WorkerRequests::editWorkerPath(const QString &base, const WorkforceJson &person)
{
    return base + QStringLiteral("/workers/") + workforceEncodeComponent(workforceMemberText(person, "id"));
}

WorkforceJson WorkerRequests::lookupBody(const QString &reference)
{
    WorkforceJson body = WorkforceJson::object();
    body["personRef"] = utf8(reference.trimmed());
    return body;
}

// The typed text is trimmed as in lookupBody(), then compared exactly: " AB-1 " matches a
// personRef of AB-1, while a reply with ab-1 throws.
WorkforceJson WorkerRequests::lookupPerson(const WorkforceJson &reply, const QString &reference)
{
    const auto it = reply.is_object() ? reply.find("person") : reply.end();
    // An absent reference reads as the text null, which must not confirm the
    // reference "null".
    if (it == reply.end() || !it->is_object() || workforceMemberAbsent(*it, "id")
        || workforceMemberAbsent(*it, "personRef") || workforceMemberText(*it, "personRef") != reference.trimmed())
        throw WorkforceCheckFailure(QString::fromLatin1(identityNotConfirmed));
    return *it;
}

bool WorkerRequests::lookupAlreadyMember(const WorkforceJson &reply)
{
    return reply.is_object() && isTrue(reply, "alreadyMember");
}

WorkforceJson WorkerRequests::attachBody(const QString &requestId, const WorkforceJson &found)
{
    WorkforceJson body = WorkforceJson::object();
    body["requestId"] = utf8(requestId);
    body["personRef"] = found.contains("personRef") ? found["personRef"] : WorkforceJson(nullptr);
    body["expectedPersonId"] = found.contains("id") ? found["id"] : WorkforceJson(nullptr);
    return body;
}

void WorkerRequests::checkAttachReply(const WorkforceJson &reply, const WorkforceJson &sent)
{
    // Both sides must hold the member: two missing identities are no echo, and operator[] on a
    // const object needs the key to exist.
    const bool echoed = reply.is_object() && reply.contains("requestId") && sent.contains("requestId")
                        && reply["requestId"] == sent["requestId"];
    if (!echoed || !isTrue(reply, "ok") || !isFalse(reply, "trackerIssued"))
        throw WorkforceCheckFailure(QString::fromLatin1(receiptNotConfirmed));
}
