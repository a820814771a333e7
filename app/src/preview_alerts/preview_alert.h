#pragma once

#include "preview_alerts/preview_alert_type.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

// One simulated alert. Immutable: clearing makes a new value (resolved()).
// Instants are kept to the microsecond, which is what the saved form and the
// identities carry.
class PreviewAlert final
{
public:
    using Instant = std::chrono::sys_time<std::chrono::microseconds>;

    PreviewAlert(QString id, PreviewAlertType type, int level, QString subject, QString zone,
                 Instant created, std::optional<Instant> cleared = std::nullopt);

    const QString &id() const { return m_id; }
    PreviewAlertType type() const { return m_type; }
    int level() const { return m_level; }
    const QString &subject() const { return m_subject; }
    // Empty for cable and board alerts.
    const QString &zone() const { return m_zone; }
    Instant created() const { return m_created; }
    // Absent while the alert is active.
    const std::optional<Instant> &cleared() const { return m_cleared; }
    bool isActive() const { return !m_cleared.has_value(); }

    // A copy cleared at the given instant.
    PreviewAlert resolved(Instant when) const;
    // A copy cleared now.
    PreviewAlert resolved() const;

    // The saved object, members in the stored order; "cleared" is null while active.
    nlohmann::ordered_json toJson() const;
    // Nothing when a member is missing, of the wrong kind or unreadable.
    static std::optional<PreviewAlert> fromJson(const nlohmann::ordered_json &json);

    // The current time at microsecond precision.
    static Instant now();
    // The identity of an alert made at this instant as the sequence-th of its store.
    static QString makeId(Instant created, qint64 sequence);

    // UTC, YYYY-MM-DDTHH:MM:SS.mmm, three more digits only when the
    // microseconds are not zero, then Z; years outside 0 to 9999 as a sign
    // and six digits.
    static QString formatInstant(Instant instant);
    // Reads the written form and these variants: a blank instead of the T,
    // no seconds, one to nine fraction digits (beyond microseconds dropped),
    // an offset +HH, +HH:MM or +HHMM instead of Z, and no zone at all
    // meaning local time.
    static std::optional<Instant> parseInstant(const QString &text);
    // Local time as shown to the user: year-MM-DD HH:MM:SS, 24-hour clock.
    static QString localTimeText(Instant instant);

    friend bool operator==(const PreviewAlert &, const PreviewAlert &) = default;

private:
    QString m_id;
    PreviewAlertType m_type;
    int m_level;
    QString m_subject;
    QString m_zone;
    Instant m_created;
    std::optional<Instant> m_cleared;
};
