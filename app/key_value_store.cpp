#include "key_value_store.h"

#include "background_lane.h"
#include "background_pool.h"
#include "key_value_store_file.h"
#include "store_folder.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

struct ReadResult
{
    bool failed = false;
    QString error;
    Json content = Json::object();
    // Set when the file held something other than a JSON object.
    QString damagedFile;
    // Where the damaged file was copied to; empty when copying failed.
    QString damagedCopy;
};

KeyValueStore *s_instance = nullptr;
QFuture<ReadResult> s_reading;
int s_readingGeneration = 0;
bool s_readingActive = false;
// Set while a test holds the reading (holdReadingForTesting).
std::shared_ptr<QSemaphore> s_readingHold;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies a damaged store file beside itself, reusing a copy of the same
// bytes kept by an earlier start. The path of the copy, or empty.
QString keepDamagedCopy(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    const QString base = path + QStringLiteral(".damaged");
    QString candidate = base;
    for (int i = 2; QFileInfo::exists(candidate); ++i) {
        if (fileBytes(candidate) == bytes)
            return candidate;
        candidate = base + QLatin1Char('-') + QString::number(i);
    }
    return QFile::copy(path, candidate) ? candidate : QString();
}

ReadResult readStoreFile(const QString &path)
{
    ReadResult result;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failed = true;
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.failed = true;
        result.error = file.errorString();
        return result;
    }
    std::optional<Json> parsed = KeyValueStoreFile::parse(bytes);
    if (!parsed) {
        // Keep what the user had before anything replaces it.
        result.damagedFile = path;
        result.damagedCopy = keepDamagedCopy(path);
        return result;
    }
    result.content = std::move(*parsed);
    return result;
}

std::string prefixed(const QString &key)
{
    return std::string(KeyValueStore::keyPrefix) + key.toStdString();
}

} // namespace

QString KeyValueStore::cleanFolderName(const QString &name)
{
    return QString::fromStdU16String(StoreFolder::cleanName(name.toStdU16String()));
}

#ifdef Q_OS_WIN

QString KeyValueStore::directory()
{
    const std::optional<std::wstring> folder = StoreFolder::currentProgramFolder();
    return folder ? QDir::fromNativeSeparators(QString::fromStdWString(*folder)) : QString();
}

#else

QString KeyValueStore::directory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(cleanFolderName(QStringLiteral(ORVEL_COMPANY_NAME)) + QLatin1Char('/')
                               + cleanFolderName(QStringLiteral(ORVEL_PRODUCT_NAME)));
}

#endif

QString KeyValueStore::filePath()
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QString::fromLatin1(fileName));
}

QCoro::Task<KeyValueStore *> KeyValueStore::open()
{
    if (s_instance)
        co_return s_instance;
    if (!s_readingActive) {
        s_readingActive = true;
        ++s_readingGeneration;
        s_reading = QtConcurrent::run(backgroundPool(), [path = filePath(), hold = s_readingHold] {
            if (hold) {
                hold->acquire();
                hold->release();
            }
            return readStoreFile(path);
        });
    }
    const int generation = s_readingGeneration;
    QFuture<ReadResult> reading = s_reading;
    ReadResult result = co_await reading;
    if (s_instance)
        co_return s_instance;
    if (generation == s_readingGeneration)
        s_readingActive = false;
    if (result.failed)
        throw KeyValueStoreError("Unable to read preferences: " + result.error.toStdString());
    s_instance = new KeyValueStore(std::move(result.content), result.damagedFile, result.damagedCopy);
    co_return s_instance;
}

void KeyValueStore::resetForTesting()
{
    // A write under way touches its store when it ends: each one ends first.
    while (s_instance && s_instance->m_writesUnderWay > 0) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    delete s_instance;
    s_instance = nullptr;
    s_readingActive = false;
    ++s_readingGeneration;
}

std::shared_ptr<void> KeyValueStore::holdReadingForTesting()
{
    auto hold = std::make_shared<QSemaphore>();
    s_readingHold = hold;
    return std::shared_ptr<void>(nullptr, [hold](void *) {
        if (s_readingHold == hold)
            s_readingHold.reset();
        hold->release();
    });
}

std::shared_ptr<void> KeyValueStore::holdWritesForTesting()
{
    // Writes run one after another: a job waiting holds every later one.
    auto release = std::make_shared<QSemaphore>();
    (void)m_writes->run([release] { release->acquire(); });
    return std::shared_ptr<void>(nullptr, [release](void *) { release->release(); });
}

KeyValueStore::KeyValueStore(nlohmann::ordered_json content, const QString &damagedFile,
                             const QString &damagedCopy)
    : m_content(content)
    , m_disk(std::make_shared<Json>(std::move(content)))
    , m_damagedFile(damagedFile)
    , m_damagedCopy(damagedCopy.isEmpty() ? damagedFile : damagedCopy)
    , m_damagedFileToCopy(std::make_shared<QString>(damagedCopy.isEmpty() ? damagedFile : QString()))
    , m_writes(std::make_unique<BackgroundLane>())
{}

KeyValueStore::~KeyValueStore() = default;

const nlohmann::ordered_json *KeyValueStore::find(const QString &key) const
{
    const auto it = m_content.find(prefixed(key));
    return it == m_content.end() ? nullptr : &*it;
}

bool KeyValueStore::contains(const QString &key) const
{
    return find(key) != nullptr;
}

std::optional<bool> KeyValueStore::getBool(const QString &key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        throw KeyValueStoreError("Not a truth value: " + key.toStdString());
    return value->get<bool>();
}

std::optional<QString> KeyValueStore::getString(const QString &key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw KeyValueStoreError("Not a text: " + key.toStdString());
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<QStringList> KeyValueStore::getStringList(const QString &key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        throw KeyValueStoreError("Not a list of texts: " + key.toStdString());
    QStringList list;
    list.reserve(int(value->size()));
    for (const Json &element : *value) {
        if (!element.is_string())
            throw KeyValueStoreError("Not a list of texts: " + key.toStdString());
        list.append(QString::fromStdString(element.get_ref<const std::string &>()));
    }
    return list;
}

QCoro::Task<bool> KeyValueStore::setBool(const QString &key, bool value)
{
    return write(key, Json(value));
}

QCoro::Task<bool> KeyValueStore::setString(const QString &key, const QString &value)
{
    return write(key, Json(value.toStdString()));
}

QCoro::Task<bool> KeyValueStore::setStringList(const QString &key, const QStringList &value)
{
    Json list = Json::array();
    for (const QString &text : value)
        list.push_back(text.toStdString());
    return write(key, std::move(list));
}

namespace {

// What a write left on disk.
struct WriteOutcome
{
    bool noFolder = false;
    QString error;
    // The key's value in the file after the write; none when it has none.
    std::optional<Json> onDisk;
};

// Counts a write from its start to its end.
struct UnderWay
{
    explicit UnderWay(int &count)
        : count(count)
    {
        ++count;
    }
    ~UnderWay() { --count; }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;
    int &count;
};

} // namespace

QCoro::Task<bool> KeyValueStore::write(const QString &key, nlohmann::ordered_json value)
{
    const UnderWay underWay(m_writesUnderWay);
    const std::string member = prefixed(key);
    // Memory first, so that reads later in this run see the value while the
    // write is under way.
    m_content[member] = value;
    ++m_unfinishedWrites[member];

    // Only the writes, one after another, touch the disk copy and the
    // damaged-file note.
    auto job = [path = filePath(), member, value = std::move(value), disk = m_disk,
                damaged = m_damagedFileToCopy]() -> WriteOutcome {
        WriteOutcome outcome;
        const auto onDisk = [&]() -> std::optional<Json> {
            const auto it = disk->find(member);
            return it == disk->end() ? std::nullopt : std::optional<Json>(*it);
        };
        const QFileInfo info(path);
        if (path.isEmpty())
            outcome.noFolder = true;
        else if (!QDir().mkpath(info.absolutePath()))
            outcome.error = QStringLiteral("cannot create the folder ") + info.absolutePath();
        else if (!damaged->isEmpty() && QFileInfo::exists(*damaged)
                 && keepDamagedCopy(*damaged).isEmpty())
            outcome.error = QStringLiteral("cannot keep the damaged file ") + *damaged;
        if (outcome.noFolder || !outcome.error.isEmpty()) {
            outcome.onDisk = onDisk();
            return outcome;
        }
        damaged->clear();

        // Change the disk copy in place and undo it when the file keeps its
        // old content: a copy of the whole store per write is not needed.
        const std::optional<Json> before = onDisk();
        (*disk)[member] = value;
        outcome.error = KeyValueStoreFile::replace(path, KeyValueStoreFile::text(*disk));
        if (!outcome.error.isEmpty()) {
            if (before)
                (*disk)[member] = *before;
            else
                disk->erase(member);
        }
        outcome.onDisk = onDisk();
        return outcome;
    };
    const WriteOutcome outcome = co_await m_writes->run(std::move(job));

    const auto unfinished = m_unfinishedWrites.find(member);
    const bool laterWritePending = --unfinished->second > 0;
    if (!laterWritePending)
        m_unfinishedWrites.erase(unfinished);
    const bool written = !outcome.noFolder && outcome.error.isEmpty();
    // A value the file did not take must not look saved, nor reach the file
    // with a later write of another key: the key holds what the file holds
    // (unless a newer value for it is still on its way).
    if (!written && !laterWritePending) {
        if (outcome.onDisk)
            m_content[member] = *outcome.onDisk;
        else
            m_content.erase(member);
    }
    if (outcome.noFolder)
        qDebug().noquote() << "Unable to determine where to write preferences.";
    else if (!outcome.error.isEmpty())
        qDebug().noquote() << QStringLiteral("Error saving preferences to disk: ") + outcome.error;
    co_return written;
}

QCoro::Task<KeyValueStore *> KeyValueStore::openOrNull()
{
    try {
        co_return co_await open();
    } catch (const KeyValueStoreError &) {
        co_return nullptr;
    }
}

QCoro::Task<bool> KeyValueStore::replaceAll(nlohmann::ordered_json members)
{
    const UnderWay underWay(m_writesUnderWay);
    // After every write already made, so none of them lands on top of it.
    co_await flush();
    auto job = [path = filePath(), members, disk = m_disk]() -> QString {
        if (path.isEmpty())
            return QStringLiteral("no folder for the store");
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return QStringLiteral("cannot create the folder ") + QFileInfo(path).absolutePath();
        const QString error = KeyValueStoreFile::replace(path, KeyValueStoreFile::text(members));
        if (error.isEmpty())
            *disk = members;
        return error;
    };
    const QString error = co_await m_writes->run(std::move(job));
    if (!error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Error saving preferences to disk: ") + error;
        co_return false;
    }
    m_content = std::move(members);
    co_return true;
}

QCoro::Task<> KeyValueStore::flush()
{
    // Writes run in order, so an empty job finishes after all earlier ones.
    co_await m_writes->run([] {});
}
