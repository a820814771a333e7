#pragma once

// One placed asset of a floor plan. It is kept as the JSON object that is
// written, so an item read from a stored plan goes back exactly as it was
// read: every member, known or not, in its stored order, integers staying
// integers. Nothing in it is checked; the accessors say what is usable.
// Copies share that object, which is never changed once made, so a copy
// (into the undo history, a part being drawn again) costs no deep copy.

#include <QPointF>
#include <QTypeInfo>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

class FloorItem final
{
public:
    // A new item as the editor places it: "name", "type", "x", "y".
    FloorItem(const QString &name, const QString &type, double x, double y);

    // An element of a stored "items" array; only objects are items.
    static std::optional<FloorItem> fromJson(nlohmann::ordered_json value);

    const nlohmann::ordered_json &json() const { return *m_json; }

    // Absent when the member is missing or not a string.
    std::optional<QString> name() const { return m_name; }
    std::optional<QString> type() const;
    // Absent unless "x" and "y" are both finite numbers (not checked to lie
    // within 0 to 1). Read once when the item is made, so drawing a frame
    // looks nothing up.
    std::optional<QPointF> position() const { return m_position; }
    // The row of assetKinds() it is drawn with (a custom item for an unknown
    // or missing kind).
    qsizetype kindRow() const { return m_kindRow; }

    // The same item with "x" and "y" (or "name") replaced in place; every
    // other member stays as it is, in its order.
    FloorItem movedTo(QPointF position) const;
    FloorItem renamed(const QString &name) const;

    bool operator==(const FloorItem &other) const { return m_json == other.m_json || *m_json == *other.m_json; }

private:
    explicit FloorItem(nlohmann::ordered_json json);
    void readDrawingMembers();

    std::shared_ptr<const nlohmann::ordered_json> m_json;
    std::optional<QPointF> m_position;
    std::optional<QString> m_name;
    qsizetype m_kindRow = 0;
};

// Every member may be moved as plain bytes, so a list of items makes room or
// closes a gap with one block move rather than moving item by item.
Q_DECLARE_TYPEINFO(FloorItem, Q_RELOCATABLE_TYPE);
