/*
 * Turns workforce rows into the JSON that clients receive. Each record kind has one SELECT text
 * and one function that reads its columns by position, shared by the single-row lookups and the
 * whole-site snapshot, so a record looks the same in both. The MAC and time helpers define the
 * text forms in which those values are stored and compared.
 */
#include "workforce_rows.h"

#include <cctype>
#include <chrono>
#include <ctime>

namespace WorkforceRows {

namespace {

// personFrom reads these columns by index, so the order here and there must change together. The
// LEFT JOIN keeps workers without a company, whose employer is then null. The display name is the
// site's own, from memberships, not the one in people.
constexpr const char *personSelect =
    "SELECT m.person_id, p.person_ref, m.display_name, c.name, m.team, m.contractor_id, m.active, m.revision "
    "FROM memberships m JOIN people p ON p.id = m.person_id "
    "LEFT JOIN contractors c ON c.id = m.contractor_id ";

// Reads the current row, so the caller must have had a successful step() first.
Json personFrom(const SqlStatement &st)
{
    Json row;
    row["id"] = st.text(0);
    row["personRef"] = st.text(1);
    row["displayName"] = st.text(2);
    row["employer"] = st.isNull(3) ? Json(nullptr) : Json(st.text(3));
    row["team"] = st.text(4);
    row["contractorId"] = st.isNull(5) ? Json(nullptr) : Json(st.text(5));
    row["active"] = st.integer(6) != 0;
    row["revision"] = st.integer(7);
    return row;
}

// Column order is tied to the indexes in contractorFrom.
constexpr const char *contractorSelect = "SELECT id, name, reference, active FROM contractors ";

Json contractorFrom(const SqlStatement &st)
{
    Json row;
    row["id"] = st.text(0);
    row["name"] = st.text(1);
    row["reference"] = st.text(2);
    row["active"] = st.integer(3) != 0;
    return row;
}

// Column order is tied to the indexes in assignmentFrom. A null valid_to or return_reason is
// passed on as JSON null, so an open assignment shows validTo as null.
constexpr const char *assignmentSelect =
    "SELECT id, person_id, device_mac, valid_from, valid_to, reason, return_reason FROM assignments ";

Json assignmentFrom(const SqlStatement &st)
{
    Json row;
    row["id"] = st.integer(0);
    row["personId"] = st.text(1);
    row["deviceMac"] = st.text(2);
    row["validFrom"] = st.text(3);
    row["validTo"] = st.isNull(4) ? Json(nullptr) : Json(st.text(4));
    row["reason"] = st.text(5);
    row["returnReason"] = st.isNull(6) ? Json(nullptr) : Json(st.text(6));
    return row;
}

} // namespace

// The fixed-width form with the largest unit first makes byte order equal time order, which
// snapshot relies on when it sorts by valid_from.
std::string nowText()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Brings equal addresses to equal text, since the queries compare MACs by plain equality. It does
// not check the shape; isMac does that.
std::string normalisedMac(const std::string &mac)
{
    std::string out = mac;
    for (char &c : out) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '-')
            c = ':';
    }
    return out;
}

bool isMac(const std::string &mac)
{
    // Six pairs of hex digits and five separators: 12 + 5 = 17.
    if (mac.size() != 17)
        return false;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // Every third character, at indexes 2, 5, 8, 11 and 14, must be a separator. Colons and
        // hyphens may even be mixed, as normalisedMac makes them all colons.
        const bool ok = i % 3 == 2 ? (mac[i] == ':' || mac[i] == '-') : std::isxdigit(static_cast<unsigned char>(mac[i]));
        if (!ok)
            return false;
    }
    return true;
}

// Everything a client needs to show one site. For an unknown id the site member is left out. The
// assignments include closed ones, so the history comes along.
Json snapshot(SqlConnection &db, const std::string &siteId)
{
    Json reply;
    reply["capability"] = capability;
    auto site = db.prepare("SELECT id, name FROM sites WHERE id = ?1");
    site.bind(1, siteId);
    if (site.step())
        reply["site"] = {{"id", site.text(0)}, {"name", site.text(1)}};

    Json people = Json::array();
    // The id after the name settles the order of workers with equal names, so that repeated
    // snapshots list them alike.
    auto ps = db.prepare(std::string(personSelect)
                         + "WHERE m.site_id = ?1 ORDER BY " + db.caselessOrder("m.display_name") + ", "
                         + db.byteOrder("m.person_id"));
    ps.bind(1, siteId);
    while (ps.step())
        people.push_back(personFrom(ps));
    reply["people"] = std::move(people);

    Json contractors = Json::array();
    auto cs = db.prepare(std::string(contractorSelect) + "WHERE site_id = ?1 ORDER BY " + db.caselessOrder("name") + ", "
                         + db.byteOrder("id"));
    cs.bind(1, siteId);
    while (cs.step())
        contractors.push_back(contractorFrom(cs));
    reply["contractors"] = std::move(contractors);

    Json assignments = Json::array();
    auto as = db.prepare(std::string(assignmentSelect) + "WHERE site_id = ?1 ORDER BY " + db.byteOrder("valid_from")
                         + ", id");
    as.bind(1, siteId);
    while (as.step())
        assignments.push_back(assignmentFrom(as));
    reply["assignments"] = std::move(assignments);

    Json trackers = Json::array();
    auto ts = db.prepare("SELECT mac, name FROM trackers WHERE site_id = ?1 ORDER BY seq, mac");
    ts.bind(1, siteId);
    while (ts.step()) {
        Json row;
        row["mac"] = ts.text(0);
        // A tracker without a name gets no name member at all, unlike the nullable fields above,
        // which are sent as null.
        if (!ts.isNull(1))
            row["name"] = ts.text(1);
        trackers.push_back(std::move(row));
    }
    reply["registeredBrisels"] = std::move(trackers);
    return reply;
}

// Empty also for a person who exists but has no membership on this site, which is how callers test
// for membership.
std::optional<Json> person(SqlConnection &db, const std::string &siteId, const std::string &personId)
{
    auto st = db.prepare(std::string(personSelect) + "WHERE m.site_id = ?1 AND m.person_id = ?2");
    st.bind(1, siteId).bind(2, personId);
    if (!st.step())
        return std::nullopt;
    return personFrom(st);
}

std::optional<Json> contractor(SqlConnection &db, const std::string &siteId, const std::string &contractorId)
{
    auto st = db.prepare(std::string(contractorSelect) + "WHERE site_id = ?1 AND id = ?2");
    st.bind(1, siteId).bind(2, contractorId);
    if (!st.step())
        return std::nullopt;
    return contractorFrom(st);
}

// Not limited to a site: the id alone selects the row, so the caller must have established that it
// belongs to the right one.
std::optional<Json> assignment(SqlConnection &db, std::int64_t assignmentId)
{
    auto st = db.prepare(std::string(assignmentSelect) + "WHERE id = ?1");
    st.bind(1, assignmentId);
    if (!st.step())
        return std::nullopt;
    return assignmentFrom(st);
}

} // namespace WorkforceRows
