/*
 * Carries out the changes to one site's workers, companies and tracker assignments. Each change
 * reads and validates its JSON body, checks the current rows, writes, and then reads the written
 * row back through WorkforceRows, so the reply shows what the database now holds. Refusals are
 * thrown as ApiError: 422 for unusable input, 404 for an unknown worker and 409 for a conflict
 * with the stored state. Clients state what they last saw (an assignment id, a revision or a
 * person id), and a mismatch is refused so that one user does not overwrite another's change.
 */
#include "workforce_changes.h"

#include "api_error.h"
#include "password_hasher.h"
#include "workforce_rows.h"

using namespace JsonFields;

namespace {

constexpr std::size_t nameLimit = 120;
constexpr std::size_t referenceLimit = 64;
constexpr std::size_t teamLimit = 80;
constexpr std::size_t reasonLimit = 200;

// The prefix tells the kinds of id apart, p- for people and c- for contractors; the 9 random bytes
// after it give 72 bits, so no lookup for an existing id is made.
std::string newId(const char *prefix)
{
    return std::string(prefix) + PasswordHasher::randomToken(9);
}

// Not limited to a site: a reference identifies one person across all sites, which is why
// addWorker points to the existing worker instead of creating a second one.
bool referenceTaken(SqlConnection &db, const std::string &personRef)
{
    auto st = db.prepare("SELECT 1 FROM people WHERE person_ref = ?1");
    st.bind(1, personRef);
    return st.step();
}

} // namespace

WorkforceChanges::WorkforceChanges(SqlConnection &db, std::string siteId, std::string requestId)
    : m_db(db)
    , m_siteId(std::move(siteId))
    , m_requestId(std::move(requestId))
{
}

// The part shared by most replies; callers add the changed record. The request id is echoed so
// that the client can match the reply to its request.
Json WorkforceChanges::receipt() const
{
    Json reply;
    reply["ok"] = true;
    reply["requestId"] = m_requestId;
    return reply;
}

// An assignment is open while valid_to is null. Should several be open for one worker, the one
// with the lowest id is taken, so repeated calls agree.
std::optional<WorkforceChanges::OpenAssignment> WorkforceChanges::openAssignmentOf(const std::string &personId)
{
    auto st = m_db.prepare("SELECT id, device_mac FROM assignments "
                           "WHERE site_id = ?1 AND person_id = ?2 AND valid_to IS NULL ORDER BY id LIMIT 1");
    st.bind(1, m_siteId).bind(2, personId);
    if (!st.step())
        return std::nullopt;
    return OpenAssignment{st.integer(0), st.text(1)};
}

// Expects a MAC already in normalised form, because both queries compare it by plain equality. An
// unregistered tracker is bad input (422), while one with an open assignment on this site is a
// conflict (409).
void WorkforceChanges::checkTrackerFree(const std::string &mac)
{
    auto registered = m_db.prepare("SELECT 1 FROM trackers WHERE site_id = ?1 AND mac = ?2");
    registered.bind(1, m_siteId).bind(2, mac);
    if (!registered.step())
        throw ApiError(422, "This Brisel is not registered on this site.");
    auto issued = m_db.prepare("SELECT 1 FROM assignments WHERE site_id = ?1 AND device_mac = ?2 AND valid_to IS NULL");
    issued.bind(1, m_siteId).bind(2, mac);
    if (issued.step())
        throw ApiError(409, "This Brisel is already issued to a worker.");
}

std::int64_t WorkforceChanges::openAssignment(const std::string &personId, const std::string &mac,
                                              const std::string &reason)
{
    // valid_to is not set here; a null there is what openAssignmentOf and checkTrackerFree take as
    // still open. The id comes back from the same statement, so no second query has to find the
    // new row.
    auto st = m_db.prepare("INSERT INTO assignments(site_id, person_id, device_mac, valid_from, reason) "
                           "VALUES(?1, ?2, ?3, ?4, ?5) RETURNING id");
    st.bind(1, m_siteId).bind(2, personId).bind(3, mac).bind(4, WorkforceRows::nowText()).bind(5, reason);
    if (!st.step())
        throw SqlError("the new assignment has no id");
    return st.integer(0);
}

// Ends the assignment by stamping valid_to; the row stays as history. An empty reason is stored as
// null, which the JSON then shows as a null returnReason.
void WorkforceChanges::closeAssignment(std::int64_t id, const std::string &reason)
{
    // The reason it was issued stays; why it ended goes beside it.
    m_db.prepare("UPDATE assignments SET valid_to = ?1, return_reason = ?2 WHERE id = ?3")
        .bind(1, WorkforceRows::nowText())
        .bind(2, reason.empty() ? std::nullopt : std::optional(reason))
        .bind(3, id)
        .run();
}

// Issues, swaps or returns a tracker. The body is validated first, then the worker and the
// expected assignment, then the rules of the action, and only after that are rows written. A swap
// is a close followed by an open within the same transaction.
WorkforceChanges::Reply WorkforceChanges::assignment(const Json &body)
{
    const std::string action = requiredText(body, "action", 16);
    if (action != "issue" && action != "swap" && action != "return")
        throw ApiError(422, "action must be \"issue\", \"swap\" or \"return\".");
    const std::string personId = requiredIdentity(body, "personId");
    // The member must be present even when it is null, so a client that forgot it is not mistaken
    // for one that saw no assignment.
    if (!body.contains("expectedAssignmentId"))
        throw ApiError(422, "expectedAssignmentId is required (null when the worker holds no Brisel).");
    const Json &expected = body.at("expectedAssignmentId");
    if (!expected.is_null() && !identityText(expected))
        throw ApiError(422, "expectedAssignmentId must be null, a string or an integer.");
    const std::string reason = optionalText(body, "reason", reasonLimit);
    std::string mac;
    // A return needs no deviceMac: the tracker is known from the open assignment, and a deviceMac
    // sent along is ignored.
    if (action != "return") {
        mac = requiredText(body, "deviceMac", 32);
        if (!WorkforceRows::isMac(mac))
            throw ApiError(422, "deviceMac must be a MAC address such as d4:3a:2c:10:00:01.");
        // Normalised after the shape check, so D4-3A-2C-10-00-01 becomes d4:3a:2c:10:00:01 before
        // it is compared or stored.
        mac = WorkforceRows::normalisedMac(mac);
    }

    const auto person = WorkforceRows::person(m_db, m_siteId, personId);
    if (!person)
        throw ApiError(404, "Unknown worker on this site.");

    // Guards against a stale screen. If assignment 17 is open, the client must name 17, compared
    // as text; if none is open, only null matches. Anything else gets 409 before a row is touched.
    const auto current = openAssignmentOf(personId);
    const bool expectedMatches = current ? identityText(expected) == std::to_string(current->id) : expected.is_null();
    if (!expectedMatches)
        throw ApiError(409, "The worker's Brisel assignment has changed. Reload and try again.");

    Json reply = receipt();
    reply["action"] = action;
    // Handled before the active check below, so an inactive worker can still hand a tracker back.
    if (action == "return") {
        if (!current)
            throw ApiError(409, "The worker holds no Brisel to return.");
        closeAssignment(current->id, reason);
        reply["assignment"] = *WorkforceRows::assignment(m_db, current->id);
        return {200, reply};
    }

    if (!(*person)["active"].get<bool>())
        throw ApiError(409, "The worker is inactive. Reactivate them before issuing a Brisel.");
    if (action == "issue" && current)
        throw ApiError(409, "The worker already holds a Brisel. Swap or return it instead.");
    if (action == "swap" && !current)
        throw ApiError(409, "The worker holds no Brisel to swap.");
    // Runs while the old assignment is still open, so a swap to the very tracker the worker holds
    // is refused with 409. It also has to precede closeAssignment, to keep every check ahead of
    // the first write.
    checkTrackerFree(mac);

    // Only a swap gets here with an open assignment, since an issue with one was refused above.
    // The same reason is recorded as why the old one ended and why the new one began.
    if (current) {
        closeAssignment(current->id, reason);
        reply["closedAssignment"] = *WorkforceRows::assignment(m_db, current->id);
    }
    const std::int64_t id = openAssignment(personId, mac, reason);
    reply["assignment"] = *WorkforceRows::assignment(m_db, id);
    // A swap answers 200 and an issue 201.
    return {current ? 200 : 201, reply};
}

// Resolves the company named in the body. No id gives nullopt, which callers store as null,
// meaning no company. The company must belong to this site, and must be active if the caller
// demands it: addWorker does, while editWorker does not, so a worker can keep a company that has
// since become inactive.
std::optional<std::string> WorkforceChanges::contractorChoice(const Json &body, bool mustBeActive)
{
    auto id = optionalIdentity(body, "contractorId");
    if (!id)
        return std::nullopt;
    const auto row = WorkforceRows::contractor(m_db, m_siteId, *id);
    if (!row)
        throw ApiError(422, "Unknown company on this site.");
    if (mustBeActive && !(*row)["active"].get<bool>())
        throw ApiError(422, "This company is inactive.");
    return id;
}

WorkforceChanges::Reply WorkforceChanges::addWorker(const Json &body)
{
    const std::string displayName = requiredText(body, "displayName", nameLimit);
    const std::string personRef = requiredText(body, "personRef", referenceLimit);
    if (characterCount(personRef) < 3)
        throw ApiError(422, "personRef must have at least 3 characters.");
    const std::string team = optionalText(body, "team", teamLimit);
    const auto contractorId = contractorChoice(body, true);
    if (referenceTaken(m_db, personRef))
        throw ApiError(409, "A worker with this reference already exists. Use existing worker to add them.");

    // Two rows make a worker: people holds the identity shared by all sites, and memberships holds
    // what this site shows and edits. The name goes into both, and attachWorker later copies the
    // one in people to other sites.
    const std::string personId = newId("p-");
    m_db.prepare("INSERT INTO people(id, person_ref, display_name) VALUES(?1, ?2, ?3)")
        .bind(1, personId)
        .bind(2, personRef)
        .bind(3, displayName)
        .run();
    m_db.prepare("INSERT INTO memberships(site_id, person_id, display_name, team, contractor_id) "
                 "VALUES(?1, ?2, ?3, ?4, ?5)")
        .bind(1, m_siteId)
        .bind(2, personId)
        .bind(3, displayName)
        .bind(4, team)
        .bind(5, contractorId)
        .run();
    Json reply = receipt();
    reply["person"] = *WorkforceRows::person(m_db, m_siteId, personId);
    return {201, reply};
}

// Changes the worker's membership on this site only; the people row and the memberships of other
// sites keep their values.
WorkforceChanges::Reply WorkforceChanges::editWorker(const std::string &personId, const Json &body)
{
    const std::int64_t expectedRevision = requiredInteger(body, "expectedRevision");
    const auto person = WorkforceRows::person(m_db, m_siteId, personId);
    if (!person)
        throw ApiError(404, "Unknown worker on this site.");

    // Members left out keep their value; the app always sends all of them.
    const std::string displayName =
        body.contains("displayName") ? requiredText(body, "displayName", nameLimit) : (*person)["displayName"].get<std::string>();
    const std::string team = body.contains("team") ? optionalText(body, "team", teamLimit) : (*person)["team"].get<std::string>();
    const bool active = body.contains("active") ? requiredBool(body, "active") : (*person)["active"].get<bool>();
    std::optional<std::string> contractorId;
    // Presence decides: a missing contractorId keeps the current company, while one that is
    // present but resolves to no id removes it.
    if (body.contains("contractorId"))
        contractorId = contractorChoice(body, false);
    else if (!(*person)["contractorId"].is_null())
        contractorId = (*person)["contractorId"].get<std::string>();

    // Optimistic locking. If two clients both loaded revision 4, the first save raises it to 5 and
    // the second, still sending 4, gets 409 instead of undoing the first.
    if (expectedRevision != (*person)["revision"].get<std::int64_t>())
        throw ApiError(409, "The worker record was changed meanwhile. Reload it and try again.");

    m_db.prepare("UPDATE memberships SET display_name = ?1, team = ?2, contractor_id = ?3, active = ?4, "
                 "revision = revision + 1 WHERE site_id = ?5 AND person_id = ?6")
        .bind(1, displayName)
        .bind(2, team)
        .bind(3, contractorId)
        .bind(4, std::int64_t(active))
        .bind(5, m_siteId)
        .bind(6, personId)
        .run();
    Json reply = receipt();
    reply["person"] = *WorkforceRows::person(m_db, m_siteId, personId);
    return {200, reply};
}

WorkforceChanges::Reply WorkforceChanges::addContractor(const Json &body)
{
    const std::string name = requiredText(body, "name", nameLimit);
    const std::string reference = optionalText(body, "reference", referenceLimit);
    // The reference is optional, so only a non-empty one has to be unique within the site; several
    // companies may have none.
    if (!reference.empty()) {
        auto taken = m_db.prepare("SELECT 1 FROM contractors WHERE site_id = ?1 AND reference = ?2");
        taken.bind(1, m_siteId).bind(2, reference);
        if (taken.step())
            throw ApiError(409, "A company with this reference already exists on this site.");
    }
    const std::string id = newId("c-");
    m_db.prepare("INSERT INTO contractors(id, site_id, name, reference) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, id)
        .bind(2, m_siteId)
        .bind(3, name)
        .bind(4, reference)
        .run();
    Json reply = receipt();
    reply["contractor"] = *WorkforceRows::contractor(m_db, m_siteId, id);
    return {201, reply};
}

// Adds a person who already exists to this site. The client sends the reference together with the
// person id it got from lookup, and both must still point to the same person.
WorkforceChanges::Reply WorkforceChanges::attachWorker(const Json &body)
{
    if (!has(body, "personRef") || !body.at("personRef").is_string())
        throw ApiError(422, "personRef is required.");
    const std::string personRef = body.at("personRef").get<std::string>();
    const std::string expectedPersonId = requiredIdentity(body, "expectedPersonId");

    auto st = m_db.prepare("SELECT id, display_name FROM people WHERE person_ref = ?1");
    st.bind(1, personRef);
    if (!st.step())
        throw ApiError(404, "No worker has this reference.");
    const std::string personId = st.text(0);
    const std::string displayName = st.text(1);
    if (personId != expectedPersonId)
        throw ApiError(409, "This reference now belongs to another worker. Look it up again.");
    // A second membership for the same site is refused here, before the insert.
    if (WorkforceRows::person(m_db, m_siteId, personId))
        throw ApiError(409, "This worker is already on this site.");

    // Only the name comes along: team, company and history stay with the other site.
    m_db.prepare("INSERT INTO memberships(site_id, person_id, display_name) VALUES(?1, ?2, ?3)")
        .bind(1, m_siteId)
        .bind(2, personId)
        .bind(3, displayName)
        .run();
    Json reply;
    reply["requestId"] = m_requestId;
    reply["ok"] = true;
    // Attaching issues no tracker; that takes a separate assignment change.
    reply["trackerIssued"] = false;
    reply["person"] = *WorkforceRows::person(m_db, m_siteId, personId);
    return {201, reply};
}

// Static because it needs no request id and changes nothing. It shows the id, reference and name
// even for a person of another site, so that the user can confirm who will be attached.
Json WorkforceChanges::lookup(SqlConnection &db, const std::string &siteId, const Json &body)
{
    if (!has(body, "personRef") || !body.at("personRef").is_string())
        throw ApiError(422, "personRef is required.");
    const std::string personRef = trimmed(body.at("personRef").get<std::string>());
    if (personRef.empty())
        throw ApiError(422, "personRef must not be blank.");
    auto st = db.prepare("SELECT id, person_ref, display_name FROM people WHERE person_ref = ?1");
    st.bind(1, personRef);
    if (!st.step())
        throw ApiError(404, "No worker has this reference.");
    Json person;
    person["id"] = st.text(0);
    person["personRef"] = st.text(1);
    person["displayName"] = st.text(2);
    // True when the person already has a membership here, the case attachWorker would refuse with
    // 409.
    const bool member = WorkforceRows::person(db, siteId, st.text(0)).has_value();
    Json reply;
    reply["person"] = std::move(person);
    reply["alreadyMember"] = member;
    return reply;
}
