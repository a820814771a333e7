#pragma once

// The local key-value store: one JSON object in one file, one member per key.
// One object per process; open() returns it. Reads come from memory; a write
// changes memory at once and then replaces the whole file in the background,
// writes landing in the order they were made. A text that is not a JSON
// object (or nests deeper than any real store) counts as damaged: the store
// starts empty and the file is kept aside.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class BackgroundLane;

// Raised by open() when the file cannot be read, and by a read when the key
// holds a value of another kind.
class KeyValueStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class KeyValueStore final : public QObject
{
    Q_OBJECT

public:
    // Member names in the file are the key behind this prefix.
    static constexpr const char *keyPrefix = "ovstore.";
    static constexpr const char *fileName = "orvel_store.json";

    // The shared store. A request made while the first reading runs waits for
    // the same result; after a failed reading the next request reads again.
    static QCoro::Task<KeyValueStore *> open();
    // The same, or nullptr when the file cannot be read; for callers that
    // go on without a store.
    static QCoro::Task<KeyValueStore *> openOrNull();

    // The folder the file lives in, or empty when none can be determined.
    static QString directory();
    // Full path of the store file, or empty.
    static QString filePath();
    // A company or product name made fit to be a folder name: the characters
    // < > : " / \ | ? * become '_', trailing white space and then trailing
    // dots are dropped, and the result is cut to 255 characters. Empty means
    // there is no usable name.
    static QString cleanFolderName(const QString &name);

    // Absent when the key has no value; KeyValueStoreError on another kind.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool contains(const QString &key) const;

    // True when the file was written. When it was not, the key holds again
    // what the file holds, so that the refused value never looks saved nor
    // reaches the file with a later write.
    QCoro::Task<bool> setBool(const QString &key, bool value);
    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> setStringList(const QString &key, const QStringList &value);

    // Every member as the file names it (prefix included), with the values
    // of writes under way.
    const nlohmann::ordered_json &members() const { return m_content; }
    // Replaces every member at once with `members` (an object of the same
    // form). True when the file took it; when it did not, file and memory
    // keep what they had.
    QCoro::Task<bool> replaceAll(nlohmann::ordered_json members);

    // When the file could not be read as a store (the store then starts
    // empty): the damaged file, and where it is kept (a copy beside it, or the
    // file itself when it could not be copied; writes then fail until it can
    // be). Both empty otherwise.
    QString damagedFile() const { return m_damagedFile; }
    QString damagedFileKeptAt() const { return m_damagedCopy; }
    // True the first time it is asked after a damaged file was read, so that
    // the user is told once per run.
    bool takeDamagedFileNotice() { return !m_damagedFile.isEmpty() && !std::exchange(m_damagedFileTold, true); }

    // Waits until every write made so far has reached the disk (or failed).
    QCoro::Task<> flush();

    // Tests only: forget the shared object, as a new process would. Writes
    // under way end first (the event loop runs until they have).
    static void resetForTesting();
    // Tests only: a reading started while the returned hold lives (or
    // writes, for the second) waits until it is destroyed, so that a test
    // sees the work under way however fast the disk is. Release a write hold
    // before the store goes.
    static std::shared_ptr<void> holdReadingForTesting();
    std::shared_ptr<void> holdWritesForTesting();

private:
    KeyValueStore(nlohmann::ordered_json content, const QString &damagedFile,
                  const QString &damagedCopy);
    ~KeyValueStore() override;

    const nlohmann::ordered_json *find(const QString &key) const;
    QCoro::Task<bool> write(const QString &key, nlohmann::ordered_json value);

    // What reads see: the file's content and the values of writes under way.
    nlohmann::ordered_json m_content;
    // The file's content as last read or written; the writes' own.
    std::shared_ptr<nlohmann::ordered_json> m_disk;
    // Writes not finished yet, per member.
    std::map<std::string, int> m_unfinishedWrites;
    QString m_damagedFile;
    QString m_damagedCopy;
    bool m_damagedFileTold = false;
    // A damaged file still to keep aside before the first write replaces it
    // (copying it at opening failed); the writes' own.
    std::shared_ptr<QString> m_damagedFileToCopy;
    // Writes one after another, in the order they were made; the store's
    // going waits for them.
    std::unique_ptr<BackgroundLane> m_writes;
    // Writes and replacements started and not yet ended.
    int m_writesUnderWay = 0;
};
