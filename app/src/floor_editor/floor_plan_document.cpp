/*
 * Reads a stored floor plan from JSON into a document and writes a document back as compact JSON
 * text. Loading goes through the text in a fixed order and stops at the first part it cannot use,
 * keeping what it already took. The plan size and the two field texts are separate state: editing
 * a text leaves the size alone until applyDimensions() accepts both, while the written text
 * follows the fields.
 */
#include "floor_editor/floor_plan_document.h"

#include "floor_editor/json_writer.h"
#include "floor_editor/number_text.h"
#include "json_nesting/json_nesting.h"

#include <cmath>

namespace {

using Json = nlohmann::ordered_json;

// A stored dimension the editor can draw with; anything else is treated as
// unreadable, so that the plan never takes a size it could not save.
std::optional<double> storedDimension(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value) || value <= 0 || value > FloorPlanDocument::maximumDimension)
        return std::nullopt;
    return value;
}

void appendDimension(std::string &out, const QString &text)
{
    const auto value = parseNumberText(text);
    // Finiteness is the only test here, not the range: 20000 is written as a number though
    // validDimension() refuses it, and a text that does not parse becomes null.
    if (value && std::isfinite(*value))
        out += numberTextUtf8(*value);
    else
        out += "null";
}

} // namespace

FloorPlanDocument::FloorPlanDocument()
    : m_widthText(QStringLiteral("20"))
    , m_lengthText(QStringLiteral("15"))
{}

FloorPlanLoad FloorPlanDocument::takeOver(const QString &stored)
{
    return takeOver(stored.toStdString());
}

FloorPlanLoad FloorPlanDocument::takeOver(const std::string &storedUtf8)
{
    FloorPlanLoad load;
    FloorPlanDocument &document = load.document;
    // Set ahead of the first check, so that each early return below reports a failure; reaching
    // the end clears it.
    load.readFailed = true;

    if (jsonNestedDeeperThan(storedUtf8))
        return load;
    // With exceptions turned off a malformed text comes back as a discarded value, which the next
    // test turns into a failed load.
    Json root = Json::parse(storedUtf8, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return load;

    const auto width = storedDimension(root, "width");
    if (!width)
        return load;
    // Stored before the length is looked at: a text with just a width of 30 leaves a plan of 30 by
    // 15, the fields still reading 20 and 15.
    document.m_planWidth = *width;
    load.tookAnything = true;
    const auto length = storedDimension(root, "length");
    if (!length)
        return load;
    document.m_planLength = *length;
    document.m_widthText = numberText(*width);
    document.m_lengthText = numberText(*length);

    const auto items = root.find("items");
    if (items == root.end() || !items->is_array())
        return load;
    // An unreadable third item of five leaves the first two in the document and the zones
    // untouched.
    for (Json &element : *items) {
        auto item = FloorItem::fromJson(std::move(element));
        if (!item)
            return load;
        document.m_items.append(std::move(*item));
    }

    const auto zones = root.find("zones");
    if (zones == root.end() || !zones->is_array())
        return load;
    for (Json &element : *zones) {
        auto zone = FloorZone::fromJson(std::move(element));
        if (!zone)
            return load;
        document.m_zones.append(std::move(*zone));
    }

    load.readFailed = false;
    return load;
}

std::optional<double> FloorPlanDocument::validDimension(const QString &text)
{
    const auto value = parseNumberText(text);
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > maximumDimension)
        return std::nullopt;
    return value;
}

bool FloorPlanDocument::dimensionsValid() const
{
    return validDimension(m_widthText) && validDimension(m_lengthText);
}

bool FloorPlanDocument::applyDimensions()
{
    // Both texts are parsed before either size is stored, so 30 beside an invalid length changes
    // nothing.
    const auto width = validDimension(m_widthText);
    const auto length = validDimension(m_lengthText);
    if (!width || !length)
        return false;
    m_planWidth = *width;
    m_planLength = *length;
    return true;
}

std::string FloorPlanDocument::stateUtf8() const
{
    std::string out;
    // An estimate that saves reallocations, 784 bytes for ten elements; a longer text still grows
    // the string.
    out.reserve(std::size_t(64 + 72 * (m_items.size() + m_zones.size())));
    out += "{\"width\":";
    appendDimension(out, m_widthText);
    out += ",\"length\":";
    appendDimension(out, m_lengthText);
    out += ",\"items\":[";
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCompactJson(out, m_items[i].json());
    }
    out += "],\"zones\":[";
    for (qsizetype i = 0; i < m_zones.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCompactJson(out, m_zones[i].json());
    }
    out += "]}";
    return out;
}

QString FloorPlanDocument::state() const
{
    return QString::fromStdString(stateUtf8());
}
