#pragma once

// The store's file on disk: what its text holds, and replacing it whole.
// Plain functions without an event loop, so that any text can be tried.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class KeyValueStoreFile final
{
public:
    using Json = nlohmann::ordered_json;

    // The steps of replacing the file, each of which can fail.
    enum class Step { Open, Write, Flush, Sync, Commit };

    // The object a file's text holds (empty for a blank text); nothing when
    // the text is damaged: not JSON, not an object, or nested deeper than any
    // real store (such a text would exhaust the stack while being parsed).
    static std::optional<Json> parse(const QByteArray &bytes);
    // Compact JSON, members in order; invalid UTF-8 in a text becomes U+FFFD.
    static std::string text(const Json &content);

    // Replaces the file at `path` with `bytes` through a temporary file and a
    // rename. Returns the error, empty when every step succeeded; on an error
    // the file at `path` is as it was. For any file written whole (exports
    // and backups too).
    static QString replace(const QString &path, const std::string &bytes);

    // Tests only: the step fails in every replace() from now on, as it would
    // on a full disk; nothing fails again after setting none.
    static void setFailingStepForTesting(std::optional<Step> step);
};
