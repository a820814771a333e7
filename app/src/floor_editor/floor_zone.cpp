/*
 * Keeps a zone as its JSON object and derives the name, corners and no-go flag from it. Every
 * constructor ends in readDrawingMembers(), so these copies match the JSON, which no method
 * changes afterwards; renamed() builds a new zone instead.
 */
#include "floor_editor/floor_zone.h"

#include "floor_editor/floor_json_access.h"

FloorZone::FloorZone(const QString &name, const QString &type, const QList<QPointF> &points)
{
    auto corners = nlohmann::ordered_json::array();
    for (const QPointF &point : points)
        corners.push_back(nlohmann::ordered_json::array({point.x(), point.y()}));
    m_json = nlohmann::ordered_json::object();
    m_json["name"] = name.toStdString();
    m_json["type"] = type.toStdString();
    m_json["points"] = std::move(corners);
    readDrawingMembers();
}

FloorZone::FloorZone(nlohmann::ordered_json json)
    : m_json(std::move(json))
{
    readDrawingMembers();
}

FloorZone FloorZone::renamed(const QString &name) const
{
    nlohmann::ordered_json json = m_json;
    // An existing "name" keeps its position in the ordered object; a missing one is added at the
    // end.
    json["name"] = name.toStdString();
    return FloorZone(std::move(json));
}

std::optional<FloorZone> FloorZone::fromJson(nlohmann::ordered_json value)
{
    if (!value.is_object())
        return std::nullopt;
    return FloorZone(std::move(value));
}

std::optional<QString> FloorZone::type() const
{
    return FloorJson::stringMember(m_json, "type");
}

void FloorZone::readDrawingMembers()
{
    const auto type = m_json.find("type");
    // The string check must come first, since get_ref throws on another kind of value.
    m_noGo = type != m_json.end() && type->is_string() && type->get_ref<const std::string &>() == "No-go zone";
    m_name = FloorJson::stringMember(m_json, "name");
    // Stays absent on every early return below: [[0,0],[4,0],[4]] gives no corners at all, not
    // two, while an empty array gives an empty list.
    m_points.reset();
    const auto found = m_json.find("points");
    if (found == m_json.end() || !found->is_array())
        return;
    QList<QPointF> corners;
    corners.reserve(qsizetype(found->size()));
    for (const auto &point : *found) {
        if (!point.is_array() || point.size() != 2)
            return;
        const auto x = FloorJson::finiteNumber(point[0]);
        const auto y = FloorJson::finiteNumber(point[1]);
        if (!x || !y)
            return;
        corners.append(QPointF(*x, *y));
    }
    m_points = std::move(corners);
}
