#include "key_value_store_file.h"

#include "json_nesting/json_nesting.h"

#include <QSaveFile>

#include <atomic>
#include <string_view>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// -1: no step fails. Read on the writer thread.
std::atomic<int> s_failingStep{-1};

bool failsForTesting(KeyValueStoreFile::Step step)
{
    return s_failingStep.load() == int(step);
}

QString failureText(const char *step)
{
    return QStringLiteral("%1 failed: No space left on device (simulated)").arg(QLatin1String(step));
}

// QSaveFile syncs before its rename but ignores a failed sync, which is how
// a full disk can show up.
bool syncToDisk(QSaveFile &file)
{
    const int handle = file.handle();
    if (handle < 0)
        return false;
#ifdef Q_OS_WIN
    const auto native = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    return native != INVALID_HANDLE_VALUE && FlushFileBuffers(native);
#else
    return ::fsync(handle) == 0;
#endif
}

} // namespace

std::optional<KeyValueStoreFile::Json> KeyValueStoreFile::parse(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return Json::object();
    if (jsonNestedDeeperThan(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return std::nullopt;
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

std::string KeyValueStoreFile::text(const Json &content)
{
    return content.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString KeyValueStoreFile::replace(const QString &path, const std::string &bytes)
{
    QSaveFile file(path);
    if (failsForTesting(Step::Open))
        return failureText("open");
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // From here on a failure drops the temporary file; the old one stays.
    const auto fail = [&file](const QString &error) {
        file.cancelWriting();
        return error;
    };
    if (failsForTesting(Step::Write))
        return fail(failureText("write"));
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return fail(file.errorString());
    // commit() flushes too, but renames over the old file even when that
    // flush could not write the rest of the buffer.
    if (failsForTesting(Step::Flush))
        return fail(failureText("flush"));
    if (!file.flush())
        return fail(file.errorString());
    if (failsForTesting(Step::Sync))
        return fail(failureText("sync"));
    if (!syncToDisk(file))
        return fail(qt_error_string());
    if (failsForTesting(Step::Commit)) {
        file.cancelWriting();
        file.commit();
        return failureText("commit");
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

void KeyValueStoreFile::setFailingStepForTesting(std::optional<Step> step)
{
    s_failingStep.store(step ? int(*step) : -1);
}
