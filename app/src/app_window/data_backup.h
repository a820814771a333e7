#pragma once

// Backup and restore of all local data: a backup file holds the store's
// members exactly as the store file does (one JSON object, the same member
// names and values), so it can be read back, or opened, by anyone who can
// read the store.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class DataBackup final
{
public:
    using Json = nlohmann::ordered_json;

    // Larger files are refused unread: far beyond any site's data.
    static constexpr qint64 maximumFileBytes = 512LL * 1024 * 1024;

    // The backup file's text for the store's members.
    static QByteArray text(const Json &members);

    // The members a backup file holds: this product's members whose values
    // are of the kinds the store keeps (true or false, a text, a list of
    // texts). Nothing when the text is not such a file, or holds none.
    static std::optional<Json> read(const QByteArray &bytes);

    // Copies the store file beside itself before a restore replaces it;
    // the copy's path, or empty when it could not be made. A store that has
    // no file yet needs no copy: the path is then "-".
    static QString keepCurrentStore(const QString &storePath);

    // The name offered for a new backup file.
    static QString suggestedFileName();
};
