/*
 * Answers HTTP requests with JSON, from path matching to the stored change. refusalBeforeBody()
 * judges the head alone; handle() then splits the path, lets route() choose the endpoint and turns
 * any ApiError thrown on the way into an error reply. Site requests pass authorise() before they
 * read a snapshot, look something up or go to change(), which runs its work through the store
 * under a request ID and a fingerprint. Sign-ins pass the throttle first and then share a small
 * number of password-check slots across the process.
 */
#include "people_api.h"

#include "api_error.h"
#include "fault_switches.h"
#include "http_request_parser.h"
#include "password_hasher.h"
#include "people_store.h"
#include "token_registry.h"
#include "workforce_changes.h"
#include "workforce_rows.h"

#include <json_nesting/json_nesting.h>

#include <sodium.h>

#include <algorithm>
#include <algorithm>
#include <cstdio>
#include <semaphore>

namespace {

// In bytes, for the user name and the password alike. It bounds what login() passes on to the
// throttle, the store and the hash; exactly 1024 is still accepted.
constexpr std::size_t credentialLimit = 1024;

// Each Argon2 check takes 64 MiB for a moment; a burst of sign-ins waits here
// rather than take the machine's memory.
std::counting_semaphore<4> passwordChecks(4);

// Works on one segment after the path has been split, so an encoded slash stays inside it: "a%2Fb"
// becomes "a/b" and does not start a new segment. A plus sign is left as it is.
std::string percentDecoded(const std::string &segment)
{
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            out += segment[i];
            continue;
        }
        // Both digits must lie inside the segment. For "%4" the size is 2, so i + 2 is out of
        // range, both values become -1 and the request gets a 400.
        const int high = i + 2 < segment.size() ? HttpRequestParser::hexDigit(segment[i + 1]) : -1;
        const int low = i + 2 < segment.size() ? HttpRequestParser::hexDigit(segment[i + 2]) : -1;
        if (high < 0 || low < 0)
            throw ApiError(400, "The request path is not correctly percent-encoded.");
        // For "%41" this gives 4 * 16 + 1 = 65, the letter A. Characters of several bytes are put
        // together byte by byte.
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

// Returns a JSON object or throws a 400, so callers can look up members without checking the type
// of the body again.
Json parsedBody(const HttpRequest &request)
{
    // Refused before a tree exists: building and freeing one this deep is
    // what a hostile client would aim at.
    if (jsonNestedDeeperThan(request.body))
        throw ApiError(400, "The request body nests too deeply.");
    Json body;
    try {
        body = Json::parse(request.body);
    } catch (const Json::exception &) {
        throw ApiError(400, "The request body is not valid JSON.");
    }
    if (!body.is_object())
        throw ApiError(400, "The request body must be a JSON object.");
    return body;
}

// Returns an empty string when the header is missing, too short or uses another scheme, so callers
// treat all of these like an unknown token. The scheme may be in any case: "BEARER abc" gives
// "abc".
std::string bearerToken(const HttpRequest &request)
{
    const std::string header = request.header("authorization");
    // Seven is the length of "bearer " with its blank.
    if (header.size() < 7)
        return {};
    std::string scheme = header.substr(0, 7);
    for (char &c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The cast above matters because tolower() is undefined for negative values, which a plain
    // char can hold.
    if (scheme != "bearer ")
        return {};
    return JsonFields::trimmed(header.substr(7));
}

// Looks at the address of the connection, not at any forwarding header. The last form is how an
// IPv6 socket reports an IPv4 loopback client.
bool fromLoopback(const HttpRequest &request)
{
    const std::string &address = request.remoteAddress;
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

// The compact JSON text of the value with every object's members in byte
// order of their names, written without a copy of the tree. Its depth is
// bounded: bodies are checked against the nesting limit before parsing.
void appendCanonical(std::string &out, const Json &value)
{
    if (value.is_object()) {
        // Sorts iterators instead of values. An object with b = 1 and a = [2] comes out as
        // {"a":[2],"b":1}, whichever member came first.
        std::vector<Json::const_iterator> members;
        members.reserve(value.size());
        for (auto it = value.cbegin(); it != value.cend(); ++it)
            members.push_back(it);
        std::sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.key() < b.key(); });
        out += '{';
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += ',';
            // Going through Json gives the name the same quoting and escaping as any other string.
            out += Json(members[i].key()).dump();
            out += ':';
            appendCanonical(out, members[i].value());
        }
        out += '}';
    } else if (value.is_array()) {
        // Elements keep their order, so two arrays with the same elements in a different order
        // count as different changes.
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            appendCanonical(out, value[i]);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

// A canonical form of the change: member order does not matter, values do.
// Stored with every outcome, so its text must stay as it is.
std::string fingerprintOf(const std::string &method, const std::vector<std::string> &segments, const Json &body)
{
    // The method and the decoded path are part of the text, so the same body sent to another path
    // gives another fingerprint. Editing person p7 of site S1 starts with
    // "PATCH/api/site-controls/S1/workers/p7", then a line break and the body.
    std::string key = method;
    for (const auto &segment : segments)
        key += "/" + segment;
    key += "\n";
    appendCanonical(key, body);
    return PasswordHasher::digestHex(key);
}

} // namespace

// Keeps references to the store, the tokens and the switches, which must outlive this object. An
// empty digest turns the admin endpoint off.
PeopleApi::PeopleApi(PeopleStore &store, TokenRegistry &tokens, FaultSwitches &switches, std::string adminTokenDigest,
                     const ServerConfig &config)
    : m_store(store)
    , m_tokens(tokens)
    , m_switches(switches)
    , m_adminTokenDigest(std::move(adminTokenDigest))
    , m_throttle(store, config.signInThrottle)
    , m_trustedProxies(config.trustedProxies)
{
}

// Drops the query, splits at slashes and only then decodes. "/api/health?x=1" gives "api" and
// "health". Throws a 400 for a path without a leading slash or with a bad escape.
std::vector<std::string> PeopleApi::pathSegments(const std::string &target)
{
    const std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    std::size_t start = 1;
    if (path.empty() || path[0] != '/')
        throw ApiError(400, "The request path must begin with /.");
    // The comparison includes the end of the path, so a trailing slash adds an empty segment:
    // "/api/health/" has three and does not match the health endpoint, and "/" gives one empty
    // segment.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        segments.push_back(percentDecoded(path.substr(start, end - start)));
        start = end + 1;
    }
    return segments;
}

void PeopleApi::reply(HttpResponse &response, int status, const Json &body)
{
    response.status = status;
    // Replies can carry tokens and personal data, so no cache may keep them.
    response.setHeader("Cache-Control", "no-store");
    response.setContent(body.dump(), "application/json; charset=utf-8");
}

void PeopleApi::replyError(HttpResponse &response, int status, const std::string &message)
{
    reply(response, status, Json{{"error", message}});
}

void PeopleApi::replyError(HttpResponse &response, const ApiError &error)
{
    // HTTP requires this header with a 401. It survives the call below because reply() only adds
    // to the response.
    if (error.status() == 401)
        response.setHeader("WWW-Authenticate", "Bearer");
    replyError(response, error.status(), error.what());
}

bool PeopleApi::handle(const HttpRequest &request, HttpResponse &response)
{
    try {
        return route(request, response, pathSegments(request.target));
    } catch (const ApiError &error) {
        // Starts afresh, so that headers or content set before the throw do not end up in the
        // error reply. Exceptions other than ApiError pass through to the caller.
        response = HttpResponse();
        replyError(response, error);
    }
    return false;
}

// An empty result means that the body may be read and the request goes on to handle(). A malformed
// path is refused here too, since pathSegments() throws inside the try block.
std::optional<HttpResponse> PeopleApi::refusalBeforeBody(const HttpRequest &request)
{
    try {
        const std::vector<std::string> segments = pathSegments(request.target);
        // These paths must match those in route(): an endpoint added only there would be refused
        // here with a 404 and never reached.
        const bool health = segments == std::vector<std::string>{"api", "health"}
            || segments == std::vector<std::string>{"healthz"};
        const bool login = segments == std::vector<std::string>{"api", "auth", "login"};
        const bool admin = segments == std::vector<std::string>{"admin", "switches"};
        // Only the beginning is compared; site() decides which areas and lengths exist.
        const bool site = segments.size() >= 4 && segments[0] == "api" && segments[1] == "site-controls";
        if (!health && !login && !admin && !site)
            throw ApiError(404, "Not found.");
        if (admin)
            checkAdminToken(request);
        // Only the token: whether its user may see the site is the store's to
        // say, once the request is whole.
        if (site && !m_tokens.userFor(bearerToken(request)))
            throw ApiError(401, "Sign in again: the token is missing, unknown or expired.");
    } catch (const ApiError &error) {
        HttpResponse response;
        replyError(response, error);
        return response;
    }
    return std::nullopt;
}

bool PeopleApi::route(const HttpRequest &request, HttpResponse &response,
                      const std::vector<std::string> &segments)
{
    // Compares the length first, which keeps the index below in range and makes the match exact.
    const auto is = [&segments](std::initializer_list<const char *> expected) {
        if (segments.size() != expected.size())
            return false;
        std::size_t i = 0;
        for (const char *part : expected) {
            if (segments[i++] != part)
                return false;
        }
        return true;
    };
    const auto methodMustBe = [&request](const char *method) {
        if (request.method != method)
            throw ApiError(405, "Method not allowed.");
    };

    // Answers without asking the store, so it shows only that the server is up; healthz below also
    // checks the database.
    if (is({"api", "health"})) {
        methodMustBe("GET");
        reply(response, 200, Json{{"ok", true}, {"capability", WorkforceRows::capability}});
        return false;
    }
    if (is({"healthz"})) {
        methodMustBe("GET");
        health(response);
        return false;
    }
    if (is({"api", "auth", "login"})) {
        methodMustBe("POST");
        login(request, response);
        return false;
    }
    if (is({"admin", "switches"})) {
        admin(request, response);
        return false;
    }
    if (segments.size() >= 4 && segments[0] == "api" && segments[1] == "site-controls")
        return site(request, response, segments);
    throw ApiError(404, "Not found.");
}

// The order matters: the form of the body, the throttle, the stored hash, the password check and
// only then a token. The throttle hears of success only after the password was accepted.
void PeopleApi::login(const HttpRequest &request, HttpResponse &response)
{
    const Json body = parsedBody(request);
    if (!JsonFields::has(body, "username") || !body.at("username").is_string() || !JsonFields::has(body, "password")
        || !body.at("password").is_string()) {
        throw ApiError(400, "username and password are required.");
    }
    // Only the user name is trimmed; blanks in a password belong to it.
    const std::string username = JsonFields::trimmed(body.at("username").get<std::string>());
    const std::string password = body.at("password").get<std::string>();
    if (username.empty() || password.empty() || username.size() > credentialLimit || password.size() > credentialLimit)
        throw ApiError(400, "username and password are required.");

    // Checked and counted before the password, so that a blocked guess costs
    // no hash and tells nothing; the wait is the same for a right password.
    const std::string address = clientAddress(request);
    if (const auto wait = m_throttle.begin(username, address, SignInThrottle::nowMs())) {
        // Rounds milliseconds up to whole seconds, so 1500 becomes 2499 / 1000 = 2. Rounding down
        // would invite the client back while it is still blocked.
        const auto seconds = std::to_string((wait->count() + 999) / 1000);
        replyError(response, 429, "Too many failed sign-ins. Try again in " + seconds + " s.");
        response.setHeader("Retry-After", seconds);
        return;
    }

    const auto stored = m_store.passwordHash(username);
    bool accepted = false;
    {
        // Blocks while all slots are taken. The pointer below serves only as a guard: its deleter
        // gives the slot back at the end of the block, also when the check throws. It is made
        // after acquire(), so it never returns a slot that was not taken.
        passwordChecks.acquire();
        const std::unique_ptr<void, void (*)(void *)> release(&passwordChecks,
                                                              [](void *) { passwordChecks.release(); });
        if (stored)
            accepted = PasswordHasher::verify(*stored, password);
        else
            PasswordHasher::verifyDummy(password);
    }
    // An unknown user and a wrong password get the same status and text, so the reply does not
    // tell them apart.
    if (!accepted)
        throw ApiError(401, "Invalid username or password.");
    m_throttle.succeeded(username, address, SignInThrottle::nowMs());

    Json out;
    out["token"] = m_tokens.issue(username);
    out["tokenType"] = "Bearer";
    out["expiresIn"] = m_tokens.lifetime().count();
    reply(response, 200, out);
}

void PeopleApi::health(HttpResponse &response)
{
    std::string problem;
    if (!m_store.healthy(problem)) {
        // The details go to the log; the client gets only a general message.
        std::fprintf(stderr, "people_server: health check: %s\n", problem.c_str());
        throw ApiError(503, "The database does not answer.");
    }
    reply(response, 200, Json{{"ok", true}, {"database", "ok"}});
}

// Behind a trusted proxy the client is the last address it added to
// X-Forwarded-For; anyone else could write that header, so it counts only then.
std::string PeopleApi::clientAddress(const HttpRequest &request) const
{
    const std::string &peer = request.remoteAddress;
    if (std::find(m_trustedProxies.begin(), m_trustedProxies.end(), peer) == m_trustedProxies.end())
        return peer;
    const std::string forwarded = request.header("x-forwarded-for");
    // Without a comma rfind() gives npos, and npos + 1 wraps to 0, so the whole header is used.
    // "a, b" gives "b", and an empty result falls back to the peer.
    const std::string last = JsonFields::trimmed(forwarded.substr(forwarded.rfind(',') + 1));
    return last.empty() ? peer : last;
}

void PeopleApi::checkAdminToken(const HttpRequest &request) const
{
    // Answers like an unknown path when the endpoint is off or the caller is not local, so that
    // its existence is not given away.
    if (m_adminTokenDigest.empty() || !fromLoopback(request))
        throw ApiError(404, "Not found.");
    // Compares digests, since the plain token is not kept here. The sizes are compared first
    // because sodium_memcmp() reads the same number of bytes from both; its time does not depend
    // on where they differ.
    const std::string given = PasswordHasher::digestHex(bearerToken(request));
    if (given.size() != m_adminTokenDigest.size()
        || sodium_memcmp(given.data(), m_adminTokenDigest.data(), given.size()) != 0) {
        throw ApiError(401, "The admin token is missing or wrong.");
    }
}

void PeopleApi::admin(const HttpRequest &request, HttpResponse &response)
{
    // Comes before the method check, so a caller without the token gets the same refusal for every
    // method.
    checkAdminToken(request);
    if (request.method == "POST")
        m_switches.update(parsedBody(request));
    else if (request.method != "GET")
        throw ApiError(405, "Method not allowed.");
    // After a POST this shows the switches as they stand after the update.
    reply(response, 200, m_switches.toJson());
}

// A 401 tells the client to sign in again; a 403 means that the token is good but its user lacks
// this site, so signing in again as the same user would not help.
void PeopleApi::authorise(const HttpRequest &request, const std::string &siteId)
{
    const auto username = m_tokens.userFor(bearerToken(request));
    if (!username)
        throw ApiError(401, "Sign in again: the token is missing, unknown or expired.");
    if (!m_store.userHasSite(*username, siteId))
        throw ApiError(403, "This account has no access to this site.");
}

bool PeopleApi::site(const HttpRequest &request, HttpResponse &response,
                     const std::vector<std::string> &segments)
{
    const std::string &siteId = segments[2];
    const std::string &area = segments[3];
    // The fifth segment exists only under workers, where it is a person ID or one of the actions
    // "lookup" and "attach".
    const bool known = (segments.size() == 4 && (area == "workforce" || area == "assignments" || area == "workers"
                                                 || area == "contractors"))
        || (segments.size() == 5 && area == "workers");
    if (!known)
        throw ApiError(404, "Not found.");
    // Must stay ahead of everything below that reads or changes data of the site.
    authorise(request, siteId);

    if (area == "workforce") {
        if (request.method != "GET")
            throw ApiError(405, "Method not allowed.");
        reply(response, 200, m_store.snapshot(siteId));
        return false;
    }
    // A lookup is a POST only because it needs a body. It is taken out before change(), so it
    // needs no request ID and leaves no stored outcome.
    if (segments.size() == 5 && segments[4] == "lookup" && request.method == "POST") {
        const Json body = parsedBody(request);
        reply(response, 200, m_store.read([&](SqlConnection &db) { return WorkforceChanges::lookup(db, siteId, body); }));
        return false;
    }
    // The drop switch is asked only after the change has returned, so a dropped connection loses
    // the reply and not the change. If change() throws, the switch is not consulted.
    change(request, response, siteId, segments);
    return m_switches.takeDrop();
}

void PeopleApi::change(const HttpRequest &request, HttpResponse &response, const std::string &siteId,
                       const std::vector<std::string> &segments)
{
    const std::string &area = segments[3];
    using Work = std::function<WorkforceChanges::Reply(WorkforceChanges &, const Json &)>;
    // Stays empty when no method and path fit together, such as GET on workers, and that becomes
    // the 405 below, before the body is parsed.
    Work work;
    if (segments.size() == 4 && request.method == "POST") {
        if (area == "assignments")
            work = [](WorkforceChanges &c, const Json &b) { return c.assignment(b); };
        else if (area == "workers")
            work = [](WorkforceChanges &c, const Json &b) { return c.addWorker(b); };
        else if (area == "contractors")
            work = [](WorkforceChanges &c, const Json &b) { return c.addContractor(b); };
    } else if (segments.size() == 5 && request.method == "POST" && segments[4] == "attach") {
        work = [](WorkforceChanges &c, const Json &b) { return c.attachWorker(b); };
    } else if (segments.size() == 5 && request.method == "PATCH") {
        const std::string personId = segments[4];
        work = [personId](WorkforceChanges &c, const Json &b) { return c.editWorker(personId, b); };
    }
    if (!work)
        throw ApiError(405, "Method not allowed.");

    const Json body = parsedBody(request);
    const std::string requestId = JsonFields::requestId(body);
    // The store receives the work as a callback, along with the request ID and the fingerprint
    // that identify the change. The outcome may be a replayed one, so nothing after this may
    // assume that the work has just run.
    const ChangeOutcome outcome =
        m_store.applyChange(siteId, requestId, fingerprintOf(request.method, segments, body), [&](SqlConnection &db) {
            WorkforceChanges changes(db, siteId, requestId);
            return work(changes, body);
        });
    // New and replayed outcomes are sent the same way. The body is already text and goes out
    // unchanged, so reply(), which takes a Json value, is not used and the header is set here.
    response.status = outcome.status;
    response.setHeader("Cache-Control", "no-store");
    if (outcome.replayed)
        response.setHeader("Idempotent-Replayed", "true");
    response.setContent(outcome.body, "application/json; charset=utf-8");
}
