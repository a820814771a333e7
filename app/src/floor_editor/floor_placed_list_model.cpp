#include "floor_editor/floor_placed_list_model.h"

#include "floor_editor/floor_editor_model.h"
#include "floor_editor/floor_plan_document.h"
#include "floor_editor/json_writer.h"

namespace {

// A member as the list shows it: a string as itself, anything else that a
// hand-edited document may hold as its JSON text.
QString memberText(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get_ref<const std::string &>());
    return jsonValueText(*found);
}

} // namespace

FloorPlacedListModel::FloorPlacedListModel(const FloorPlanDocument &document, QObject *parent)
    : QAbstractListModel(parent)
    , m_document(document)
    , m_items(int(document.items().size()))
    , m_zones(int(document.zones().size()))
{}

int FloorPlacedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_items + m_zones;
}

QVariant FloorPlacedListModel::data(const QModelIndex &index, int role) const
{
    const auto element = elementAt(index.row());
    if (!index.isValid() || !element)
        return {};
    const nlohmann::ordered_json &json = element->zone ? m_document.zones()[element->index].json()
                                                       : m_document.items()[element->index].json();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return memberText(json, "name");
    case TypeRole:
        return memberText(json, "type");
    case IsZoneRole:
        return element->zone;
    case Qt::AccessibleTextRole:
        return memberText(json, "name") + QStringLiteral(", ") + memberText(json, "type");
    default:
        return {};
    }
}

void FloorPlacedListModel::apply(const FloorPlanChange &change)
{
    using Kind = FloorPlanChange::Kind;
    const int index = int(change.index);
    switch (change.kind) {
    case Kind::ItemInserted:
        beginInsertRows({}, index, index);
        ++m_items;
        endInsertRows();
        return;
    case Kind::ItemRemoved:
        beginRemoveRows({}, index, index);
        --m_items;
        endRemoveRows();
        return;
    case Kind::ItemChanged:
        // The list shows names and kinds; telling the view of a row that did
        // not change would have it lay out every row again.
        if (!change.onlyMoved)
            emit dataChanged(this->index(index), this->index(index));
        return;
    case Kind::ZoneInserted:
        beginInsertRows({}, m_items + index, m_items + index);
        ++m_zones;
        endInsertRows();
        return;
    case Kind::ZoneRemoved:
        beginRemoveRows({}, m_items + index, m_items + index);
        --m_zones;
        endRemoveRows();
        return;
    case Kind::ZoneChanged:
        emit dataChanged(this->index(m_items + index), this->index(m_items + index));
        return;
    case Kind::Reset:
        reload();
        return;
    }
}

void FloorPlacedListModel::reload()
{
    beginResetModel();
    m_items = int(m_document.items().size());
    m_zones = int(m_document.zones().size());
    endResetModel();
}

int FloorPlacedListModel::rowOf(const FloorSelection &element) const
{
    return element.zone ? m_items + int(element.index) : int(element.index);
}

std::optional<FloorSelection> FloorPlacedListModel::elementAt(int row) const
{
    // The counts of the document, not the reported ones: a row asked for
    // while a report is under way must not reach past the lists.
    const int items = int(m_document.items().size());
    const int zones = int(m_document.zones().size());
    if (row < 0 || row >= items + zones)
        return std::nullopt;
    if (row < items)
        return FloorSelection{false, row};
    return FloorSelection{true, row - items};
}
