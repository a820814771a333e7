/*
 * Turns the store's members into backup bytes and back, and sets the current store file aside
 * before a restore. text() and read() both go through KeyValueStoreFile, and read() then filters
 * the parsed members by key prefix and value kind. No state is kept, and replacing the store
 * itself is left to the caller.
 */
#include "app_window/data_backup.h"

#include "key_value_store.h"
#include "key_value_store_file.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace {

// An empty array passes; numbers, null, objects and mixed arrays do not.
bool isStoredKind(const DataBackup::Json &value)
{
    if (value.is_boolean() || value.is_string())
        return true;
    if (!value.is_array())
        return false;
    for (const auto &element : value) {
        if (!element.is_string())
            return false;
    }
    return true;
}

} // namespace

QByteArray DataBackup::text(const Json &members)
{
    return QByteArray::fromStdString(KeyValueStoreFile::text(members));
}

std::optional<DataBackup::Json> DataBackup::read(const QByteArray &bytes)
{
    // The store's own reader: the same nesting limit, the same idea of damage.
    const std::optional<Json> content = KeyValueStoreFile::parse(bytes);
    if (!content)
        return std::nullopt;
    Json members = Json::object();
    const std::string prefix = KeyValueStore::keyPrefix;
    for (const auto &[name, value] : content->items()) {
        // The size test drops a name that is the bare prefix. A member that fails is skipped
        // without failing the others.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 && isStoredKind(value))
            members[name] = value;
    }
    if (members.empty())
        return std::nullopt;
    return members;
}

QString DataBackup::keepCurrentStore(const QString &storePath)
{
    if (storePath.isEmpty() || !QFileInfo::exists(storePath))
        return QStringLiteral("-");
    const QString base = storePath + QStringLiteral(".before-restore");
    QString copy = base;
    // With ".before-restore" and ".before-restore.2" present, the copy gets ".before-restore.3",
    // so earlier copies survive.
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = base + QLatin1Char('.') + QString::number(n);
    return QFile::copy(storePath, copy) ? copy : QString();
}

QString DataBackup::suggestedFileName()
{
    return QStringLiteral("velmar-backup-%1.json").arg(QDate::currentDate().toString(Qt::ISODate));
}
