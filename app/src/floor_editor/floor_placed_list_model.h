#pragma once

// The placed items and zones as the editor's list shows them: one row per
// item in list order, then one per zone. It reads the editor's document and
// is told of each change, so only the rows that changed are touched.

#include "floor_editor/floor_plan_edit.h"

#include <QAbstractListModel>

#include <optional>

class FloorPlanDocument;
struct FloorSelection;

class FloorPlacedListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TypeRole = Qt::UserRole + 1, IsZoneRole };

    explicit FloorPlacedListModel(const FloorPlanDocument &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Call after the document changed as `change` says.
    void apply(const FloorPlanChange &change);
    // Call after the document was replaced without a change report.
    void reload();

    int rowOf(const FloorSelection &element) const;
    std::optional<FloorSelection> elementAt(int row) const;

private:
    const FloorPlanDocument &m_document;
    // Rows as last reported, so a report can say which rows go.
    int m_items = 0;
    int m_zones = 0;
};
