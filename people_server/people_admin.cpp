/*
 * Runs one administration command against the database and turns its result into an exit status.
 * run() reads the leading options to find the database, then hands the command name and its
 * operands to command(), which opens the store and does the work. Failures travel as exceptions:
 * helpers and commands throw UsageError or Refusal, and run() alone turns them into messages and
 * statuses. Normal results go to the output stream, errors to the error stream.
 */
#include "people_admin.h"

#include "password_hasher.h"
#include "people_store.h"
#include "startup_options.h"
#include "token_registry.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// The command line itself is wrong: run() prints the message with the usage text and returns 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The command is well formed but cannot be carried out on this database: run() prints only the
// message and returns 1.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// True when the query yields at least one row. The value is bound to ?1 rather than joined into
// the SQL, so quotes in a name cannot change the statement.
bool exists(SqlConnection &db, const char *sql, const std::string &value)
{
    auto st = db.prepare(sql);
    st.bind(1, value);
    return st.step();
}

// Takes the open connection so that it can run inside the same read or write call as the work it
// guards; the throw leaves that callback at once.
void requireUser(SqlConnection &db, const std::string &username)
{
    if (!exists(db, "SELECT 1 FROM users WHERE username = ?1", username))
        throw Refusal("no user " + username);
}

void requireSite(SqlConnection &db, const std::string &siteId)
{
    if (!exists(db, "SELECT 1 FROM sites WHERE id = ?1", siteId))
        throw Refusal("no site " + siteId + " (create it with: admin create-site " + siteId + ")");
}

// Both bounds are inclusive, and the command name is not counted. Commands call this before they
// index operands, so operands[0] exists wherever it is used.
void checkCount(const std::vector<std::string> &operands, std::size_t least, std::size_t most)
{
    if (operands.size() < least || operands.size() > most)
        throw UsageError("wrong number of arguments");
}

} // namespace

// The two streams are kept as references and must outlive this object.
PeopleAdmin::PeopleAdmin(PasswordReader readPassword, std::ostream &out, std::ostream &err)
    : m_readPassword(std::move(readPassword))
    , m_out(out)
    , m_err(err)
{
}

const char *PeopleAdmin::usage()
{
    return R"(Usage: people_server admin [--db FILE|URI | --config FILE] COMMAND [ARGUMENTS]

  create-site SITE [NAME]    create a site (its name defaults to SITE)
  add-user USER [SITE...]    create a user with access to the sites; the
                             password is read from stdin, one line
  reset-password USER        set a new password (stdin) and end USER's tokens
  grant USER SITE            give USER access to SITE
  revoke USER SITE           take it away; USER's next request to SITE is refused
  list-users                 every user with the sites they can use
  list-sites                 every site with its name and number of workers
  revoke-tokens USER         sign USER out on every device

The database is the one the server uses: --db, or "db" of the settings file.
)";
}

int PeopleAdmin::run(const std::vector<std::string> &args)
{
    std::string location = "people.db";
    std::size_t i = 0;
    try {
        // Options are read only up to the first argument without a leading "--", which is the
        // command. Later arguments are operands even if they begin with dashes. When a database
        // option is repeated, the last one wins.
        for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
            if (args[i] == "--help") {
                m_out << usage();
                return 0;
            }
            // Also catches an option that comes last without a value, which keeps the reads of the
            // next argument below in range.
            if (i + 1 >= args.size() || (args[i] != "--db" && args[i] != "--config"))
                throw UsageError("unknown option " + args[i]);
            if (args[i] == "--db") {
                // Steps onto the value, and the loop then steps past it: with --db x.db
                // list-users, i goes from 0 to 1 to 2, the command.
                location = args[++i];
            } else {
                // Hands the settings file to the parser of the startup options through a made-up
                // command line, so the path is read by the same rules. The pointer into args stays
                // valid because args is not changed here.
                const char *argv[] = {"people_server", "--config", args[i + 1].c_str()};
                location = parseStartupOptions(3, argv).config.dbPath;
                ++i;
            }
        }
        if (i >= args.size())
            throw UsageError("no command");
        const std::vector<std::string> operands(args.begin() + std::ptrdiff_t(i) + 1, args.end());
        return command(location, args[i], operands);
    } catch (const UsageError &error) {
        // UsageError and Refusal are std::exception too, so their handlers must stand before the
        // general one, or a usage error would return 1 without the usage text.
        m_err << "people_server admin: " << error.what() << "\n" << usage();
        return 2;
    } catch (const Refusal &error) {
        m_err << "people_server admin: " << error.what() << "\n";
        return 1;
    } catch (const std::exception &error) {
        m_err << "people_server admin: " << error.what() << "\n";
        return 1;
    }
}

int PeopleAdmin::command(const std::string &location, const std::string &name,
                         const std::vector<std::string> &operands)
{
    // Checked before the store is opened, so a mistyped command never touches a database. A new
    // command needs an entry here and a branch below; with the entry alone it would do nothing and
    // return 0.
    static const char *const known[] = {"create-site", "add-user", "reset-password", "grant",
                                        "revoke",      "list-users", "list-sites",   "revoke-tokens"};
    if (std::find(std::begin(known), std::end(known), name) == std::end(known))
        throw UsageError("unknown command " + name);

    PeopleStore store(location);
    if (name == "create-site") {
        checkCount(operands, 1, 2);
        const std::string &site = operands[0];
        if (site.empty() || site.size() > 64)
            throw Refusal("a site ID has 1 to 64 characters");
        // createSite() reports an ID already in use by returning false. Without a second operand
        // the ID serves as the name.
        if (!store.createSite(site, operands.size() > 1 ? operands[1] : site))
            throw Refusal("site " + site + " exists already");
        m_out << "Created site " << site << "\n";
    } else if (name == "add-user") {
        // One user and up to 999 sites.
        checkCount(operands, 1, 1000);
        const std::string &user = operands[0];
        const std::vector<std::string> sites(operands.begin() + 1, operands.end());
        // Everything that can be refused is looked up before the password is asked for, so the
        // operator does not type one in vain. One unknown site refuses the whole command.
        store.read([&](SqlConnection &db) {
            if (exists(db, "SELECT 1 FROM users WHERE username = ?1", user))
                throw Refusal("user " + user + " exists already (a new password: admin reset-password " + user + ")");
            for (const auto &site : sites)
                requireSite(db, site);
        });
        const std::string hash = PasswordHasher::hash(m_readPassword("Password for " + user + ": "));
        store.putUser(user, hash, sites);
        m_out << "Created user " << user << "\n";
    } else if (name == "reset-password") {
        checkCount(operands, 1, 1);
        const std::string &user = operands[0];
        store.read([&](SqlConnection &db) { requireUser(db, user); });
        // Hashing is slow on purpose, so it is done before the write call and not inside it.
        const std::string hash = PasswordHasher::hash(m_readPassword("New password for " + user + ": "));
        store.write([&](SqlConnection &db) {
            db.prepare("UPDATE users SET password_hash = ?1 WHERE username = ?2").bind(1, hash).bind(2, user).run();
            // Tokens issued under the old password would otherwise go on working.
            db.prepare("DELETE FROM tokens WHERE username = ?1").bind(1, user).run();
        });
        m_out << "New password set for " << user << "; their earlier sign-ins have ended\n";
    } else if (name == "grant" || name == "revoke") {
        checkCount(operands, 2, 2);
        const std::string &user = operands[0];
        const std::string &site = operands[1];
        // The checks come first within the write call, so an unknown user or site throws before
        // the statement runs. Repeating a grant, or revoking access that was not there, changes
        // nothing and still reports success.
        store.write([&](SqlConnection &db) {
            requireUser(db, user);
            requireSite(db, site);
            const char *sql = name == "grant"
                ? "INSERT INTO user_sites(username, site_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING"
                : "DELETE FROM user_sites WHERE username = ?1 AND site_id = ?2";
            db.prepare(sql).bind(1, user).bind(2, site).run();
        });
        if (name == "grant")
            m_out << "Granted " << user << " access to " << site << "\n";
        else
            m_out << "Revoked the access of " << user << " to " << site << "\n";
    } else if (name == "list-users") {
        checkCount(operands, 0, 0);
        store.read([&](SqlConnection &db) {
            // The left join keeps users without sites; each gives one row whose site is null.
            auto st = db.prepare("SELECT u.username, s.site_id FROM users u LEFT JOIN user_sites s ON "
                                 "s.username = u.username ORDER BY "
                                 + db.byteOrder("u.username") + ", " + db.byteOrder("s.site_id"));
            // Folds the rows into one line per user, while order keeps the sequence of the query.
            // Rows (ann, A), (ann, B), (bob, null) print "A, B" for ann and "(no sites)" for bob.
            std::map<std::string, std::string> lines;
            std::vector<std::string> order;
            while (st.step()) {
                const std::string user = st.text(0);
                if (!lines.count(user))
                    order.push_back(user);
                // Creates an empty line on a user's first row, even when the site is null.
                std::string &line = lines[user];
                if (!st.isNull(1))
                    line += (line.empty() ? "" : ", ") + st.text(1);
            }
            for (const auto &user : order)
                m_out << user << "\t" << (lines[user].empty() ? "(no sites)" : lines[user]) << "\n";
        });
    } else if (name == "list-sites") {
        checkCount(operands, 0, 0);
        store.read([&](SqlConnection &db) {
            // Counting in a subquery keeps sites without memberships in the list, with 0.
            auto st = db.prepare("SELECT s.id, s.name, (SELECT COUNT(*) FROM memberships m WHERE m.site_id = s.id) "
                                 "FROM sites s ORDER BY "
                                 + db.byteOrder("s.id"));
            while (st.step())
                m_out << st.text(0) << "\t" << st.text(1) << "\t" << st.integer(2) << " workers\n";
        });
    } else if (name == "revoke-tokens") {
        checkCount(operands, 1, 1);
        // Without this check a misspelt name would be reported as zero ended sign-ins instead of
        // being refused.
        store.read([&](SqlConnection &db) { requireUser(db, operands[0]); });
        const std::int64_t ended = TokenRegistry::revokeAll(store, operands[0]);
        m_out << "Ended " << ended << " sign-in" << (ended == 1 ? "" : "s") << " of " << operands[0] << "\n";
    }
    return 0;
}
