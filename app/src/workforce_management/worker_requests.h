#pragma once

// The requests of the worker and company dialogs as plain functions: the
// input checks, the bodies (members in the order the server reads them) and
// the checks of the replies that the dialogs rely on.

#include "workforce_management/workforce_text.h"

#include <QString>

#include <optional>

class WorkerRequests final
{
public:
    static constexpr const char *addWorkerCheck
        = "Enter a name. If provided, the reference must have at least 3 characters.";
    static constexpr const char *addCompanyCheck = "Enter the company name.";
    static constexpr const char *editWorkerCheck = "Enter the worker name.";
    static constexpr const char *lookupCheck = "Enter the exact worker reference.";
    static constexpr const char *identityNotConfirmed = "Worker identity was not confirmed.";
    static constexpr const char *receiptNotConfirmed = "Membership receipt was not confirmed.";
    static constexpr const char *companyNotConfirmed = "Company record was not confirmed.";

    // Characters (code points) of a text.
    static int characters(const QString &text);

    // Trimmed name not empty; trimmed reference empty or at least 3 characters.
    static bool addWorkerInputsValid(const QString &name, const QString &reference);
    // A blank reference becomes "worker-" and a second identity of its own.
    static WorkforceJson addWorkerBody(const QString &requestId, const QString &name, const QString &reference,
                                       const std::optional<QString> &company, const QString &team);

    static bool addCompanyInputsValid(const QString &name);
    static WorkforceJson addCompanyBody(const QString &requestId, const QString &name, const QString &reference);
    // The new company's ID; throws WorkforceCheckFailure when the reply holds
    // no "contractor" object with an ID.
    static QString contractorIdOf(const WorkforceJson &reply);

    static bool editWorkerInputsValid(const QString &name);
    // "expectedRevision" is the person's revision as given, or 0.
    static WorkforceJson editWorkerBody(const QString &requestId, const WorkforceJson &person, const QString &name,
                                        const QString &team, const std::optional<QString> &company, bool active);
    // `base` + "/workers/" + the person's ID encoded as a path component.
    static QString editWorkerPath(const QString &base, const WorkforceJson &person);

    static WorkforceJson lookupBody(const QString &reference);
    // The person of a lookup reply for the trimmed reference; throws
    // WorkforceCheckFailure unless it is an object with an ID whose
    // "personRef" is exactly the reference.
    static WorkforceJson lookupPerson(const WorkforceJson &reply, const QString &reference);
    static bool lookupAlreadyMember(const WorkforceJson &reply);

    // "personRef" and "expectedPersonId" exactly as the lookup gave them.
    static WorkforceJson attachBody(const QString &requestId, const WorkforceJson &found);
    // Throws WorkforceCheckFailure unless the reply echoes the identity sent,
    // says "ok" true and "trackerIssued" false.
    static void checkAttachReply(const WorkforceJson &reply, const WorkforceJson &sent);
};
