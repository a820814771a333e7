/*
 * Keeps the alert list in memory and saves it whole, as one JSON array under a single key. load()
 * has to finish before simulate() or clear() can succeed; both build a complete new list and pass
 * it to commit(), which adopts it only once it is written. The coroutines give up control at each
 * co_await, so flags hold off overlapping runs and a QPointer shows whether the store still
 * exists. After each adopted list syncReminder() matches the timer to it, and notify() tells the
 * listeners.
 */
#include "preview_alerts/preview_alert_store.h"

#include "background_pool.h"
#include "key_value_store.h"
#include "json_nesting/json_nesting.h"
#include "system_sound/system_alert_sound.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>

#include <exception>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Nothing when the text is not an array of readable alerts.
std::optional<QList<PreviewAlert>> decodeAlerts(const QString &text)
{
    const std::string bytes = text.toStdString();
    if (jsonNestedDeeperThan(bytes))
        return std::nullopt;
    const Json parsed = Json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    QList<PreviewAlert> alerts;
    alerts.reserve(qsizetype(parsed.size()));
    for (const Json &element : parsed) {
        auto alert = PreviewAlert::fromJson(element);
        // One unreadable alert rejects the whole list; skipping it would let the next save erase
        // it from the stored data.
        if (!alert)
            return std::nullopt;
        alerts.append(std::move(*alert));
    }
    return alerts;
}

QString encodeAlerts(const QList<PreviewAlert> &alerts)
{
    Json array = Json::array();
    for (const PreviewAlert &alert : alerts)
        array.push_back(alert.toJson());
    // Invalid UTF-8 is replaced, where dump() would otherwise throw.
    return QString::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

PreviewAlertStore::PreviewAlertStore(QObject *parent)
    : QObject(parent)
    , m_beep([] { SystemAlertSound::play(); })
{}

PreviewAlertStore::~PreviewAlertStore()
{
    dispose();
}

QList<PreviewAlert> PreviewAlertStore::active() const
{
    QList<PreviewAlert> result;
    for (const PreviewAlert &alert : m_alerts) {
        if (alert.isActive())
            result.append(alert);
    }
    return result;
}

QCoro::Task<> PreviewAlertStore::load()
{
    // Covers a load under way, a finished one and a disposed store, so repeated calls are
    // harmless.
    if (m_loading || m_ready || m_disposed)
        co_return;
    m_loading = true;
    // Lives in the coroutine's frame, so it can be tested after a wait even when the members are
    // gone.
    QPointer<PreviewAlertStore> self(this);

    std::optional<QList<PreviewAlert>> loaded;
    try {
        KeyValueStore *kv = co_await KeyValueStore::open();
        if (!self)
            co_return;
        const std::optional<QString> text = kv->getString(QString::fromLatin1(storageKey));
        if (text) {
            // A long list takes long enough to hold up the first frame.
            QFuture<std::optional<QList<PreviewAlert>>> decoding = QtConcurrent::run(backgroundPool(), decodeAlerts, *text);
            loaded = co_await decoding;
        } else {
            // No saved text means nothing was stored yet, which is an empty list and not an error.
            loaded = QList<PreviewAlert>();
        }
    } catch (const std::exception &) {
        loaded.reset();
    }
    if (!self)
        co_return;

    m_loading = false;
    if (loaded)
        m_alerts = std::move(*loaded);
    else
        m_loadError = QString::fromLatin1(loadErrorText);
    if (m_disposed)
        co_return;
    // Set after a failed read too; m_loadError is what then makes commit() refuse.
    m_ready = true;
    syncReminder();
    notify();
}

QCoro::Task<> PreviewAlertStore::simulate(PreviewAlertType type, int level, QString subject,
                                          QString zone)
{
    const PreviewAlert::Instant created = PreviewAlert::now();
    const QString id = PreviewAlert::makeId(created, m_sequence);
    // Counted before saving, so a failed attempt uses up its number and the next alert gets a
    // different one.
    ++m_sequence;
    // Read before commit(), because afterwards the new alert itself is active.
    const bool hadActive = !active().isEmpty();

    QList<PreviewAlert> next;
    next.reserve(m_alerts.size() + 1);
    next.append(PreviewAlert(id, type, level, std::move(subject), std::move(zone), created));
    next.append(m_alerts);

    QPointer<PreviewAlertStore> self(this);
    co_await commit(std::move(next));
    // A new alert always sounds once: syncReminder() did so when none was active.
    if (self && hadActive && !m_disposed)
        beep();
}

QCoro::Task<> PreviewAlertStore::clear(QString id)
{
    QList<PreviewAlert> next;
    next.reserve(m_alerts.size());
    const PreviewAlert::Instant now = PreviewAlert::now();
    // An unknown or already cleared identity changes no alert, yet the list is still saved.
    for (const PreviewAlert &alert : m_alerts)
        next.append(alert.id() == id && alert.isActive() ? alert.resolved(now) : alert);
    co_await commit(std::move(next));
}

QCoro::Task<> PreviewAlertStore::commit(QList<PreviewAlert> next)
{
    // A second save is refused, not queued: its list was built from the same m_alerts and would
    // overwrite the first change.
    if (!m_ready || m_saving || m_loadError || m_disposed)
        throw PreviewAlertSaveError(notReadyText);

    m_saving = true;
    notify();
    QPointer<PreviewAlertStore> self(this);

    // The failure is held back so that m_saving is reset and listeners are told before the caller
    // sees it.
    std::exception_ptr failure;
    try {
        KeyValueStore *kv = co_await KeyValueStore::open();
        if (!self)
            co_return;
        const bool written = co_await kv->setString(QString::fromLatin1(storageKey),
                                                    encodeAlerts(next));
        if (!written)
            throw PreviewAlertSaveError(saveFailedText);
    } catch (...) {
        failure = std::current_exception();
    }
    // The store may be gone by now; its list must not be touched then.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }

    m_saving = false;
    if (!failure && !m_disposed) {
        // Adopted before syncReminder(), which reads m_alerts.
        m_alerts = std::move(next);
        syncReminder();
    }
    notify();
    if (failure)
        std::rethrow_exception(failure);
}

void PreviewAlertStore::syncReminder()
{
    if (active().isEmpty()) {
        delete m_reminder;
        m_reminder = nullptr;
        return;
    }
    if (m_reminder)
        return;
    // Sounds at once because the timer first fires a full period later, 10 seconds by default.
    beep();
    m_reminder = new QTimer(this);
    // The period is read only here, so a new one applies from the next start of the reminder.
    m_reminder->setInterval(m_period);
    connect(m_reminder, &QTimer::timeout, this, &PreviewAlertStore::beep);
    m_reminder->start();
}

void PreviewAlertStore::beep()
{
    if (!m_beep)
        return;
    // The sound is a courtesy; a platform that cannot play it changes nothing.
    try {
        m_beep();
    } catch (...) {
    }
}

void PreviewAlertStore::notify()
{
    if (!m_disposed)
        emit changed();
}

// May be called early and runs again from the destructor, where the flag makes it a no-op.
void PreviewAlertStore::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    delete m_reminder;
    m_reminder = nullptr;
    disconnect(this, &PreviewAlertStore::changed, nullptr, nullptr);
}
