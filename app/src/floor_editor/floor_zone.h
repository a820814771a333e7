#pragma once

// One drawn zone of a floor plan, kept as the JSON object that is written
// (see FloorItem for why).

#include <QList>
#include <QPointF>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class FloorZone final
{
public:
    // A new zone as the editor finishes it: "name", "type", "points" (each
    // point a pair x, y).
    FloorZone(const QString &name, const QString &type, const QList<QPointF> &points);

    // An element of a stored "zones" array; only objects are zones.
    static std::optional<FloorZone> fromJson(nlohmann::ordered_json value);

    const nlohmann::ordered_json &json() const { return m_json; }

    std::optional<QString> name() const { return m_name; }
    std::optional<QString> type() const;
    // The corners, absent unless "points" is an array whose every element is
    // an array of exactly two finite numbers. Read once when the zone is made.
    const std::optional<QList<QPointF>> &points() const { return m_points; }
    // Drawn in the no-go colour ("type" is "No-go zone").
    bool isNoGo() const { return m_noGo; }

    // The same zone with "name" replaced in place.
    FloorZone renamed(const QString &name) const;

    bool operator==(const FloorZone &other) const { return m_json == other.m_json; }

private:
    explicit FloorZone(nlohmann::ordered_json json);
    void readDrawingMembers();

    nlohmann::ordered_json m_json;
    std::optional<QList<QPointF>> m_points;
    std::optional<QString> m_name;
    bool m_noGo = false;
};
