#include "floor_editor/floor_item.h"

#include "floor_editor/floor_json_access.h"

FloorItem::FloorItem(const QString &name, const QString &type, double x, double y)
{
    m_json = nlohmann::ordered_json::object();
    m_json["name"] = name.toStdString();
    m_json["type"] = type.toStdString();
    m_json["x"] = x;
    m_json["y"] = y;
}

FloorItem::FloorItem(nlohmann::ordered_json json)
    : m_json(std::move(json))
{}

std::optional<FloorItem> FloorItem::fromJson(nlohmann::ordered_json value)
{
    if (!value.is_object())
        return std::nullopt;
    return FloorItem(std::move(value));
}

std::optional<QString> FloorItem::name() const
{
    return FloorJson::stringMember(m_json, "name");
}

std::optional<QString> FloorItem::type() const
{
    return FloorJson::stringMember(m_json, "type");
}

std::optional<QPointF> FloorItem::position() const
{
    const auto x = FloorJson::numberMember(m_json, "x");
    const auto y = FloorJson::numberMember(m_json, "y");
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}
