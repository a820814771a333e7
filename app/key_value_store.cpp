#include "key_value_store.h"

#include "store_folder.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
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
    QString damagedFile; // set when the file held something other than a JSON object
};

KeyValueStore *s_instance = nullptr;
QFuture<ReadResult> s_reading;
int s_readingGeneration = 0;
bool s_readingActive = false;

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
    if (bytes.trimmed().isEmpty())
        return result;
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        result.damagedFile = path;
        return result;
    }
    result.content = std::move(parsed);
    return result;
}

// A name for keeping a damaged store file beside the new one.
QString damagedCopyPath(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged");
    QString candidate = base;
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate = base + QLatin1Char('-') + QString::number(i);
    return candidate;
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
        s_reading = QtConcurrent::run(readStoreFile, filePath());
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
    s_instance = new KeyValueStore(std::move(result.content), result.damagedFile);
    co_return s_instance;
}

void KeyValueStore::resetForTesting()
{
    delete s_instance;
    s_instance = nullptr;
    s_readingActive = false;
    ++s_readingGeneration;
}

KeyValueStore::KeyValueStore(nlohmann::ordered_json content, QString damagedFile)
    : m_content(std::move(content))
    , m_damagedFile(std::make_shared<QString>(std::move(damagedFile)))
    , m_writer(new QThreadPool(this))
{
    // One thread: writes run strictly in the order they were made.
    m_writer->setMaxThreadCount(1);
}

KeyValueStore::~KeyValueStore()
{
    m_writer->waitForDone();
}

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

QCoro::Task<bool> KeyValueStore::write(const QString &key, nlohmann::ordered_json value)
{
    // Memory first, so that reads later in this run see the value whatever
    // happens on disk.
    m_content[prefixed(key)] = std::move(value);

    const QString path = filePath();
    if (path.isEmpty()) {
        qDebug().noquote() << "Unable to determine where to write preferences.";
        co_return false;
    }

    // The copy is cheap next to serialising; the worker serialises it.
    auto snapshot = std::make_shared<const Json>(m_content);
    auto job = [path, snapshot, damaged = m_damagedFile]() -> QString {
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath()))
            return QStringLiteral("cannot create the folder ") + info.absolutePath();
        // Only the writer thread touches the damaged-file note after opening.
        if (!damaged->isEmpty()) {
            // Keep what the user had before replacing it with a fresh store.
            if (QFileInfo::exists(*damaged) && !QFile::copy(*damaged, damagedCopyPath(*damaged)))
                return QStringLiteral("cannot keep the damaged file ") + *damaged;
            damaged->clear();
        }
        const std::string text = snapshot->dump(-1, ' ', false, Json::error_handler_t::replace);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            return file.errorString();
        if (!file.commit())
            return file.errorString();
        return {};
    };
    const QString error = co_await QtConcurrent::run(m_writer, job);
    if (!error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Error saving preferences to disk: ") + error;
        co_return false;
    }
    co_return true;
}

QCoro::Task<> KeyValueStore::flush()
{
    // The pool runs jobs in order, so an empty job finishes after all earlier ones.
    co_await QtConcurrent::run(m_writer, [] {});
}
