/*
 * Reads a stored floor plan into a summary for display: its dimensions, its counts and a list of
 * entries. Loading fetches the text from the key-value store and passes it to the parsing step,
 * which can also be used alone on text already at hand. The outcome is kept as a status: no stored
 * text is Missing, while a store that fails or text that isn't a usable plan is Failed, and the
 * figures are filled in only once every check has passed.
 */
#include "floor_stats/floor_plan_reading.h"

#include "floor_editor/floor_plan_storage.h"
#include "floor_editor/json_writer.h"
#include "floor_editor/number_text.h"
#include "json_nesting/json_nesting.h"
#include "key_value_store.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {

using Json = nlohmann::ordered_json;

// A member's text for the list: the fallback when it is missing or null,
// a string as itself, anything else as its compact JSON.
QString memberText(const Json &element, const char *key, const QString &fallback)
{
    // An element that is not an object still gets an entry with the fallback texts, so the list
    // stays as long as the counts say.
    if (!element.is_object())
        return fallback;
    const auto found = element.find(key);
    if (found == element.end() || found->is_null())
        return fallback;
    return jsonValueText(*found);
}

} // namespace

FloorPlanReading FloorPlanReading::failed()
{
    FloorPlanReading reading;
    reading.m_status = Status::Failed;
    return reading;
}

FloorPlanReading FloorPlanReading::fromStored(const std::optional<QString> &stored)
{
    FloorPlanReading reading;
    if (!stored) {
        reading.m_status = Status::Missing;
        return reading;
    }
    const std::string bytes = stored->toStdString();
    // Checked on the raw text, before parsing builds a tree from it.
    if (jsonNestedDeeperThan(bytes))
        return failed();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
    const Json root = Json::parse(bytes, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return failed();
    const auto width = root.find("width");
    const auto length = root.find("length");
    const auto items = root.find("items");
    const auto zones = root.find("zones");
    if (width == root.end() || !width->is_number() || length == root.end() || !length->is_number()
        || items == root.end() || !items->is_array() || zones == root.end() || !zones->is_array())
        return failed();

    reading.m_status = Status::Accepted;
    // Kept twice: as doubles for the rounded texts and the area, and as stored for the summary,
    // where an integer 20 stays "20" instead of "20.0".
    reading.m_width = width->get<double>();
    reading.m_length = length->get<double>();
    reading.m_storedWidth = jsonValueText(*width);
    reading.m_storedLength = jsonValueText(*length);
    reading.m_itemCount = int(items->size());
    reading.m_zoneCount = int(zones->size());
    const QString unnamedText = QString::fromLatin1(unnamed);
    for (const Json &item : *items)
        reading.m_entries.append({memberText(item, "name", unnamedText), memberText(item, "type", {}), false});
    for (const Json &zone : *zones)
        reading.m_entries.append({memberText(zone, "name", unnamedText), memberText(zone, "type", {}), true});
    return reading;
}

QCoro::Task<FloorPlanReading> FloorPlanReading::load(int level)
{
    const QString key = FloorPlanStorage::keyName(level);
    std::optional<QString> stored;
    try {
        KeyValueStore *store = co_await KeyValueStore::open();
        // A missing store counts as a failure, not as a missing plan, so the two can be told
        // apart.
        if (!store)
            co_return failed();
        stored = store->getString(key);
    } catch (const std::exception &) {
        co_return failed();
    }
    co_return fromStored(stored);
}

QString FloorPlanReading::dimensionsText() const
{
    return oneDecimalText(m_width) + QStringLiteral(" × ") + oneDecimalText(m_length) + QStringLiteral(" m");
}

QString FloorPlanReading::areaText() const
{
    // Multiplies the unrounded sides, so the area may differ from the product of the dimensions
    // shown: 2.25 by 2.25 shows as 2.3 × 2.3, but its area of 5.0625 as 5.1.
    return oneDecimalText(m_width * m_length) + QStringLiteral(" m²");
}

QString FloorPlanReading::summaryText() const
{
    return m_storedWidth + QStringLiteral(" × ") + m_storedLength + QStringLiteral(" m\n")
           + QString::number(m_itemCount) + QStringLiteral(" assets · ") + QString::number(m_zoneCount)
           + QStringLiteral(" zones");
}
