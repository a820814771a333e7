#include "preview_alerts/preview_alert.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
namespace chr = std::chrono;

// Beyond this the microsecond count of an instant would overflow.
constexpr int maxAbsYear = 290000;

const std::string *stringMember(const Json &json, const char *name)
{
    const auto it = json.find(name);
    if (it == json.end() || !it->is_string())
        return nullptr;
    return &it->get_ref<const std::string &>();
}

QString twoDigits(long long value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// A cursor over the text being parsed; every reader fails softly.
class Scanner
{
public:
    explicit Scanner(const std::string &text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // Exactly count digits.
    bool digits(int count, int &value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = peek();
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
            ++m_pos;
        }
        return true;
    }

    // One or more digits; the first six count as microseconds.
    bool fraction(int &micros)
    {
        micros = 0;
        int count = 0;
        while (peek() >= '0' && peek() <= '9') {
            if (count < 6)
                micros = micros * 10 + (peek() - '0');
            ++count;
            ++m_pos;
        }
        if (count == 0 || count > 9)
            return false;
        for (int i = count; i < 6; ++i)
            micros *= 10;
        return true;
    }

private:
    const std::string &m_text;
    std::size_t m_pos = 0;
};

} // namespace

PreviewAlert::PreviewAlert(QString id, PreviewAlertType type, int level, QString subject,
                           QString zone, Instant created, std::optional<Instant> cleared)
    : m_id(std::move(id))
    , m_type(type)
    , m_level(level)
    , m_subject(std::move(subject))
    , m_zone(std::move(zone))
    , m_created(created)
    , m_cleared(cleared)
{}

PreviewAlert PreviewAlert::resolved(Instant when) const
{
    return PreviewAlert(m_id, m_type, m_level, m_subject, m_zone, m_created, when);
}

PreviewAlert PreviewAlert::resolved() const
{
    return resolved(now());
}

Json PreviewAlert::toJson() const
{
    Json json = Json::object();
    json["id"] = m_id.toStdString();
    json["type"] = previewAlertTypeName(m_type).toStdString();
    json["level"] = m_level;
    json["subject"] = m_subject.toStdString();
    json["zone"] = m_zone.toStdString();
    json["created"] = formatInstant(m_created).toStdString();
    json["cleared"] = m_cleared ? Json(formatInstant(*m_cleared).toStdString()) : Json(nullptr);
    return json;
}

std::optional<PreviewAlert> PreviewAlert::fromJson(const Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    const std::string *id = stringMember(json, "id");
    const std::string *typeName = stringMember(json, "type");
    const std::string *subject = stringMember(json, "subject");
    const std::string *zone = stringMember(json, "zone");
    const std::string *createdText = stringMember(json, "created");
    if (!id || !typeName || !subject || !zone || !createdText)
        return std::nullopt;
    const auto type = previewAlertTypeFromName(QString::fromStdString(*typeName));
    if (!type)
        return std::nullopt;

    const auto levelIt = json.find("level");
    if (levelIt == json.end() || !levelIt->is_number_integer())
        return std::nullopt;
    int level = 0;
    if (levelIt->is_number_unsigned()) {
        const auto value = levelIt->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<int>::max()))
            return std::nullopt;
        level = int(value);
    } else {
        const auto value = levelIt->get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        level = int(value);
    }

    const auto created = parseInstant(QString::fromStdString(*createdText));
    if (!created)
        return std::nullopt;
    std::optional<Instant> cleared;
    const auto clearedIt = json.find("cleared");
    if (clearedIt != json.end() && !clearedIt->is_null()) {
        if (!clearedIt->is_string())
            return std::nullopt;
        cleared = parseInstant(QString::fromStdString(clearedIt->get_ref<const std::string &>()));
        if (!cleared)
            return std::nullopt;
    }
    return PreviewAlert(QString::fromStdString(*id), *type, level, QString::fromStdString(*subject),
                        QString::fromStdString(*zone), *created, cleared);
}

PreviewAlert::Instant PreviewAlert::now()
{
    return chr::floor<chr::microseconds>(chr::system_clock::now());
}

QString PreviewAlert::makeId(Instant created, qint64 sequence)
{
    return QString::number(qint64(created.time_since_epoch().count())) + QLatin1Char('-')
           + QString::number(sequence);
}

QString PreviewAlert::formatInstant(Instant instant)
{
    const auto day = chr::floor<chr::days>(instant);
    const chr::year_month_day date{day};
    const chr::hh_mm_ss<chr::microseconds> time{instant - day};

    const int year = int(date.year());
    QString text;
    if (year >= 0 && year <= 9999) {
        text = QString::number(year).rightJustified(4, QLatin1Char('0'));
    } else {
        text = QLatin1Char(year < 0 ? '-' : '+')
               + QString::number(std::abs(year)).rightJustified(6, QLatin1Char('0'));
    }
    const long long micros = time.subseconds().count();
    text += QLatin1Char('-') + twoDigits(unsigned(date.month())) + QLatin1Char('-')
            + twoDigits(unsigned(date.day())) + QLatin1Char('T') + twoDigits(time.hours().count())
            + QLatin1Char(':') + twoDigits(time.minutes().count()) + QLatin1Char(':')
            + twoDigits(time.seconds().count()) + QLatin1Char('.')
            + QString::number(micros / 1000).rightJustified(3, QLatin1Char('0'));
    if (micros % 1000 != 0)
        text += QString::number(micros % 1000).rightJustified(3, QLatin1Char('0'));
    text += QLatin1Char('Z');
    return text;
}

std::optional<PreviewAlert::Instant> PreviewAlert::parseInstant(const QString &input)
{
    const std::string text = input.toStdString();
    Scanner in(text);

    int year = 0;
    if (in.peek() == '+' || in.peek() == '-') {
        const bool negative = in.accept('-');
        if (!negative)
            in.accept('+');
        if (!in.digits(6, year))
            return std::nullopt;
        if (negative)
            year = -year;
    } else if (!in.digits(4, year)) {
        return std::nullopt;
    }
    int month = 0;
    int day = 0;
    if (!in.accept('-') || !in.digits(2, month) || !in.accept('-') || !in.digits(2, day))
        return std::nullopt;
    if (!in.accept('T') && !in.accept('t') && !in.accept(' '))
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int micros = 0;
    if (!in.digits(2, hour) || !in.accept(':') || !in.digits(2, minute))
        return std::nullopt;
    if (in.accept(':')) {
        if (!in.digits(2, second))
            return std::nullopt;
        if ((in.accept('.') || in.accept(',')) && !in.fraction(micros))
            return std::nullopt;
    }

    enum class Zone { local, utc } zone = Zone::local;
    int offsetMinutes = 0;
    if (in.accept('Z') || in.accept('z')) {
        zone = Zone::utc;
    } else if (in.peek() == '+' || in.peek() == '-') {
        const int sign = in.peek() == '-' ? -1 : 1;
        in.accept(in.peek());
        int offsetHours = 0;
        int offsetRest = 0;
        if (!in.digits(2, offsetHours))
            return std::nullopt;
        if (!in.atEnd()) {
            in.accept(':');
            if (!in.digits(2, offsetRest))
                return std::nullopt;
        }
        if (offsetHours > 23 || offsetRest > 59)
            return std::nullopt;
        zone = Zone::utc;
        offsetMinutes = sign * (offsetHours * 60 + offsetRest);
    }
    if (!in.atEnd())
        return std::nullopt;

    if (std::abs(year) > maxAbsYear || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const chr::year_month_day date{chr::year(year), chr::month(unsigned(month)),
                                   chr::day(unsigned(day))};
    if (!date.ok())
        return std::nullopt;

    if (zone == Zone::local) {
        const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return Instant(chr::seconds(local.toSecsSinceEpoch())) + chr::microseconds(micros);
    }
    return Instant(chr::sys_days(date)) + chr::hours(hour) + chr::minutes(minute)
           + chr::seconds(second) + chr::microseconds(micros) - chr::minutes(offsetMinutes);
}

QString PreviewAlert::localTimeText(Instant instant)
{
    const auto secs = chr::floor<chr::seconds>(instant).time_since_epoch().count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(secs), Qt::LocalTime);
    const QDate date = local.date();
    const QTime time = local.time();
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month())
           + QLatin1Char('-') + twoDigits(date.day()) + QLatin1Char(' ') + twoDigits(time.hour())
           + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':')
           + twoDigits(time.second());
}
