/*
 * Checks how the server URL is chosen at startup and how the app entry builds the widget tree. The
 * endpoint tests work on the real file at KeyValueStore::filePath(): newStart resets the
 * process-wide store, replaces that file and opens it again, the endpoint code picks and seeds the
 * URL, and readFile compares the bytes left on disk. The startup tests go through orvel_app_entry
 * instead and wait for OrvelApp to appear under the given view. Since the store and its file are
 * shared between tests, each one resets or replaces them before it starts.
 */
#include "app_window/window_geometry.h"
#include "key_value_store.h"
#include "orvel_app.h"
#include "orvel_endpoint.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <optional>

extern "C" int orvel_app_entry(int argc, const char *const *argv, QWidget *view);

namespace {

// A missing file and an empty one both give an empty array, so a caller cannot tell them apart;
// the tests compare the result with an empty array when no file is expected.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A new process whose store file holds `content` (none: no file).
KeyValueStore *newStart(const std::optional<QByteArray> &content)
{
    // The reset comes before the file is changed, and the callers take the returned pointer anew
    // after every call instead of keeping the one from the previous start.
    KeyValueStore::resetForTesting();
    const QString path = KeyValueStore::filePath();
    QFile::remove(path);
    if (content) {
        // QFile creates a file but not its parent folders, so on a clean machine the open below
        // needs this.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(*content);
    }
    return runTask(KeyValueStore::open());
}

// Compared byte for byte, so spacing and key order count: the URL is written first and the marker
// second.
const QByteArray seeded =
    R"({"ovstore.orvel_api_url":"https://people.orvel.invalid","ovstore.orvel.pravix.public-route.v1":true})";

} // namespace

TEST(OrvelEndpoint, DefaultIsHttpsOnReservedDomain)
{
    const QUrl url(defaultServerUrl());
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_TRUE(url.host().endsWith(".invalid"));
    // QUrl gives the host in lower case, so the constant has to be lower case too.
    EXPECT_EQ(url.host(), QString::fromLatin1(defaultServerHost));
}

// Only a marker that is JSON true stops the seeding. Then a stored string is used as it is, spaces
// included, and a missing or non-string URL gives the default without a write. In the other rows
// the default URL and the marker are written, and keys already in the file keep their place, as
// "hand" does.
TEST(OrvelEndpoint, SeedsOnceThenUsesStoredUrl)
{
    const QString fallback = defaultServerUrl();
    struct Case
    {
        const char *name;
        std::optional<QByteArray> file;
        QString expectedUrl;
        std::optional<QByteArray> expectedFile; // none: left as it was
    };
    const Case cases[] = {
        {"first start", std::nullopt, fallback, seeded},
        {"another URL without marker is replaced",
         QByteArray(R"({"hand":1,"ovstore.orvel_api_url":"https://other.example"})"), fallback,
         QByteArray(
             R"({"hand":1,"ovstore.orvel_api_url":"https://people.orvel.invalid","ovstore.orvel.pravix.public-route.v1":true})")},
        {"marker true: the URL is handed on unchanged",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"ovstore.orvel_api_url":"  https://x.example/api  "})"),
         "  https://x.example/api  ", std::nullopt},
        {"marker true and no URL: default, nothing written",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"other":"x"})"), fallback, std::nullopt},
        {"marker false counts as absent",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":false,"ovstore.orvel_api_url":"https://other.example"})"),
         fallback,
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"ovstore.orvel_api_url":"https://people.orvel.invalid"})")},
        {"a marker of another kind counts as absent",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":"true","ovstore.orvel_api_url":"https://other.example"})"),
         fallback,
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"ovstore.orvel_api_url":"https://people.orvel.invalid"})")},
        {"a URL of another kind counts as absent",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"ovstore.orvel_api_url":["https://a.example"]})"),
         fallback, std::nullopt},
        {"a damaged store file is an empty store", QByteArray("{\"ovstore.orvel_api_url\":"), fallback, seeded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore *store = newStart(c.file);
        ASSERT_TRUE(store);
        EXPECT_EQ(runTask(initializeOrvelEndpoint(store)), c.expectedUrl);
        const QByteArray after = readFile(KeyValueStore::filePath());
        // A row without expectedFile is compared with its own input, so even a changed key order
        // would show.
        EXPECT_EQ(after, c.expectedFile ? *c.expectedFile : c.file.value_or(QByteArray()));

        // The next start finds the marker: same URL, nothing written.
        store = newStart(after.isEmpty() ? std::nullopt : std::optional<QByteArray>(after));
        EXPECT_EQ(runTask(initializeOrvelEndpoint(store)), c.expectedUrl);
        EXPECT_EQ(readFile(KeyValueStore::filePath()), after);
    }
}

// Unlike initializeOrvelEndpoint, startOrvelEndpoint returns the URL directly and hands the
// unfinished writes back as a task, so a caller can go on before the disk is touched.
TEST(OrvelEndpoint, StartupHasTheUrlAtOnceAndTheSeedingFollows)
{
    const struct {
        const char *name;
        std::optional<QByteArray> file;
        QString expectedUrl;
        QByteArray expectedFile;
    } cases[] = {
        {"first start", std::nullopt, defaultServerUrl(), seeded},
        {"marker true: the URL as stored, nothing written",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"ovstore.orvel_api_url":" https://x.example "})"),
         " https://x.example ",
         QByteArray(R"({"ovstore.orvel.pravix.public-route.v1":true,"ovstore.orvel_api_url":" https://x.example "})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore *store = newStart(c.file);
        ASSERT_TRUE(store);
        QCoro::Task<QString> seeding;
        EXPECT_EQ(startOrvelEndpoint(store, &seeding), c.expectedUrl);
        // The file may be read only once the task is done; before that it can still lack the URL
        // or the marker.
        ASSERT_TRUE(waitUntil([&] { return seeding.isReady(); }));
        EXPECT_EQ(readFile(KeyValueStore::filePath()), c.expectedFile);
    }
    // The URL comes before the writes: the marker follows the URL's write.
    KeyValueStore *store = newStart(std::nullopt);
    QCoro::Task<QString> seeding;
    EXPECT_EQ(startOrvelEndpoint(store, &seeding), defaultServerUrl());
    // A default-constructed task counts as ready, so this also shows that the call has put a
    // running one in its place.
    EXPECT_FALSE(seeding.isReady());
    EXPECT_FALSE(store->contains(QString::fromLatin1(publicRouteMarkerKey)));
    ASSERT_TRUE(waitUntil([&] { return seeding.isReady(); }));
    EXPECT_EQ(readFile(KeyValueStore::filePath()), seeded);
    EXPECT_EQ(startOrvelEndpoint(nullptr), defaultServerUrl());
}

TEST(OrvelEndpoint, UrlStoredAfterSeedingIsKept)
{
    KeyValueStore *store = newStart(std::nullopt);
    runTask(initializeOrvelEndpoint(store));
    EXPECT_TRUE(runTask(store->setString(QString::fromLatin1(apiUrlKey), "https://site.example")));
    // The argument is evaluated before newStart runs, so the bytes are read before newStart
    // removes the file.
    store = newStart(readFile(KeyValueStore::filePath()));
    EXPECT_EQ(runTask(initializeOrvelEndpoint(store)), "https://site.example");
}

TEST(OrvelEndpoint, FailedSeedingGoesOnAndIsRepeatedNextStart)
{
    // The store is opened while the file is still a file, so it knows the old URL; the folder
    // takes the path afterwards.
    KeyValueStore *store = newStart(QByteArray(R"({"ovstore.orvel_api_url":"https://other.example"})"));
    // A folder where the file should be: every write fails.
    QFile::remove(KeyValueStore::filePath());
    ASSERT_TRUE(QDir().mkpath(KeyValueStore::filePath()));
    // The default is used for this run although the write failed and the store still has the other
    // URL.
    EXPECT_EQ(runTask(initializeOrvelEndpoint(store)), defaultServerUrl());
    // The store holds what the file holds, not the values it refused.
    EXPECT_FALSE(store->contains(QString::fromLatin1(publicRouteMarkerKey)));
    EXPECT_EQ(store->getString(QString::fromLatin1(apiUrlKey)), QString("https://other.example"));

    // QFile::remove does not delete a folder, so newStart could not clear the path by itself.
    QDir(KeyValueStore::filePath()).removeRecursively();
    store = newStart(std::nullopt);
    EXPECT_EQ(runTask(initializeOrvelEndpoint(store)), defaultServerUrl());
    EXPECT_EQ(readFile(KeyValueStore::filePath()), seeded);
    // A store that cannot be opened at all gives the default.
    EXPECT_EQ(runTask(initializeOrvelEndpoint(nullptr)), defaultServerUrl());
}

TEST(OrvelStartup, EntryBuildsTheAppInsideTheView)
{
    // newStart is not used here because it would open the store before the entry does.
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    QWidget window;
    auto *view = new QWidget(&window);
    const char *const argv[] = {"orvel_tracking", "--ignored"};
    EXPECT_EQ(orvel_app_entry(2, argv, view), 0);

    // A return value of 0 does not prove that the app widget exists yet, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return view->findChild<OrvelApp *>() != nullptr; }));
    const OrvelApp *app = view->findChild<OrvelApp *>();
    EXPECT_EQ(app->apiUrl(), defaultServerUrl());
    EXPECT_EQ(window.windowTitle(), "Velmar");
    // The window's saved place is restored before it is first shown.
    EXPECT_EQ(window.minimumSize(), WindowGeometry::minimumSize);
    EXPECT_EQ(QLocale().name(), "en_US");
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(0xF5, 0xF3, 0xEC));
    ASSERT_TRUE(app->navigation());
    EXPECT_EQ(app->navigation()->depth(), 1);
    EXPECT_NE(app->navigation()->root(), nullptr);
    EXPECT_TRUE(waitUntil([] { return readFile(KeyValueStore::filePath()) == seeded; }));
    // The seeding hears of its last write after the file has it; the store is
    // reset below.
    runTask(runTask(KeyValueStore::open())->flush());

    // The engine's view going away before startup ends is not an error.
    KeyValueStore::resetForTesting();
    auto *shortLived = new QWidget;
    EXPECT_EQ(orvel_app_entry(0, nullptr, shortLived), 0);
    // Deleted right after the call, so that startup steps still pending meet a view that is gone.
    delete shortLived;
    // Opening the store and then processing events lets those pending steps run here, within the
    // test.
    EXPECT_TRUE(runTask(KeyValueStore::open()) != nullptr);
    QCoreApplication::processEvents();
}

TEST(OrvelStartup, HttpLibraryWaitsForTheFirstRequest)
{
    // It and what it pulls in are a large share of start-up; nothing is
    // requested before sign-in.
    const auto loaded = [] {
        // RTLD_NOLOAD gives a handle only if the library is already in the process and never loads
        // it, so asking does not change the answer. A handle still adds a reference, hence the
        // dlclose. The answer covers the whole process: a curl call in an earlier test of the same
        // run would make the first check fail.
        void *handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    QWidget window;
    auto *view = new QWidget(&window);
    EXPECT_EQ(orvel_app_entry(0, nullptr, view), 0);
    ASSERT_TRUE(waitUntil([&] { return view->findChild<OrvelApp *>() != nullptr; }));
    // Showing the window and processing events brings the first paint into the stretch that must
    // do without the library.
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(loaded()) << "libcurl was loaded before any request";

    // The first curl call, as a request makes, opens it.
    CURL *easy = curl_easy_init();
    EXPECT_NE(easy, nullptr);
    curl_easy_cleanup(easy);
    EXPECT_TRUE(loaded());
}
