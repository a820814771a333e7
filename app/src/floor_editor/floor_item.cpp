/*
 * Wraps one shared JSON object per item and caches the position, name and kind row that drawing
 * needs. Both constructors finish by reading these from the object, and the edits build a new item
 * from a changed copy, so the cached values always match the JSON beside them.
 */
#include "floor_editor/floor_item.h"

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_json_access.h"

FloorItem::FloorItem(const QString &name, const QString &type, double x, double y)
{
    auto json = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    (*json)["name"] = name.toStdString();
    (*json)["type"] = type.toStdString();
    (*json)["x"] = x;
    (*json)["y"] = y;
    m_json = std::move(json);
    readDrawingMembers();
}

FloorItem::FloorItem(nlohmann::ordered_json json)
    : m_json(std::make_shared<const nlohmann::ordered_json>(std::move(json)))
{
    readDrawingMembers();
}

void FloorItem::readDrawingMembers()
{
    const nlohmann::ordered_json &json = *m_json;
    const auto x = FloorJson::numberMember(json, "x");
    const auto y = FloorJson::numberMember(json, "y");
    // One coordinate alone is no position: an "x" of 0.5 without a usable "y" leaves this empty.
    m_position = x && y ? std::optional<QPointF>(QPointF(*x, *y)) : std::nullopt;
    m_name = FloorJson::stringMember(json, "name");
    const auto type = json.find("type");
    const AssetKind &kind = type != json.end() && type->is_string()
                                ? assetKindFor(std::string_view(type->get_ref<const std::string &>()))
                                : assetKindFor(std::string_view());
    // The row is a pointer difference, so assetKindFor() has to return a reference into the
    // assetKinds() table itself, not to a copy.
    m_kindRow = qsizetype(&kind - assetKinds().constData());
}

FloorItem FloorItem::movedTo(QPointF position) const
{
    // A deep copy, because other items may share the object behind m_json.
    nlohmann::ordered_json json = *m_json;
    // Assigning to an existing key keeps its place; a missing one is appended at the end.
    json["x"] = position.x();
    json["y"] = position.y();
    return FloorItem(std::move(json));
}

FloorItem FloorItem::renamed(const QString &name) const
{
    nlohmann::ordered_json json = *m_json;
    json["name"] = name.toStdString();
    return FloorItem(std::move(json));
}

std::optional<FloorItem> FloorItem::fromJson(nlohmann::ordered_json value)
{
    if (!value.is_object())
        return std::nullopt;
    return FloorItem(std::move(value));
}

std::optional<QString> FloorItem::type() const
{
    return FloorJson::stringMember(*m_json, "type");
}

