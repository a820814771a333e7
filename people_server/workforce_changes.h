#pragma once

#include "json_fields.h"
#include "sql_connection.h"

#include <string>
#include <utility>

// The workforce changes of one site. Each runs inside the transaction that
// PeopleStore::applyChange opened and either returns (status, reply) or throws
// ApiError; it checks everything before it writes.
class WorkforceChanges final
{
public:
    using Reply = std::pair<int, Json>;

    WorkforceChanges(SqlConnection &db, std::string siteId, std::string requestId);

    Reply assignment(const Json &body);
    Reply addWorker(const Json &body);
    Reply editWorker(const std::string &personId, const Json &body);
    Reply addContractor(const Json &body);
    Reply attachWorker(const Json &body);

    // Read-only: finds a person of any site by exact reference.
    static Json lookup(SqlConnection &db, const std::string &siteId, const Json &body);

private:
    struct OpenAssignment
    {
        std::int64_t id;
        std::string mac;
    };
    std::optional<OpenAssignment> openAssignmentOf(const std::string &personId);
    void checkTrackerFree(const std::string &mac);
    std::int64_t openAssignment(const std::string &personId, const std::string &mac, const std::string &reason);
    void closeAssignment(std::int64_t id, const std::string &reason);
    std::optional<std::string> contractorChoice(const Json &body, bool mustBeActive);
    Json receipt() const;

    SqlConnection &m_db;
    std::string m_siteId;
    std::string m_requestId;
};
