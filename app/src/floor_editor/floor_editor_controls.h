#pragma once

// The controls panel of the floor editor, top to bottom: the two dimension
// fields with their note, the tool chips, the zone controls (only while a
// zone is being drawn), the placed items and zones with their remove
// buttons, and the preview notes. It shows what the model holds and reports
// the user's actions; the screen applies them, passes each change of the
// plan to planChanged() and calls refresh() for the rest.

#include "floor_editor/floor_plan_edit.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class DimensionField;
class FloorEditorModel;
class FloorPlacedList;
class FloorPlacedListModel;
class FloorPlanDocument;
struct FloorSelection;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ToolChip;

class FloorEditorControls final : public QWidget
{
    Q_OBJECT

public:
    // The list shows this document's items and zones.
    explicit FloorEditorControls(const FloorPlanDocument &document, QWidget *parent = nullptr);

    DimensionField *widthField() const { return m_width; }
    DimensionField *lengthField() const { return m_length; }
    FloorPlacedList *placedList() const { return m_list; }
    FloorPlacedListModel *placedModel() const { return m_listModel; }

    void refresh(const FloorEditorModel &model);
    void planChanged(const FloorPlanChange &change);
    // Shows the chosen element as the list's current row (none clears it).
    void showSelection(const std::optional<FloorSelection> &selection);

signals:
    void widthEdited(const QString &text);
    void lengthEdited(const QString &text);
    void toolChosen(const QString &tool);
    void undoPointRequested();
    void cancelZoneRequested();
    void finishZoneRequested();
    void removeItemRequested(qsizetype index);
    void removeZoneRequested(qsizetype index);
    // A row was chosen (or none is).
    void selectionChosen(std::optional<FloorSelection> selection);
    void renameRequested(FloorSelection element);

private:
    void rowRemoveRequested(int row);

    DimensionField *m_width = nullptr;
    DimensionField *m_length = nullptr;
    QList<ToolChip *> m_chips;
    QWidget *m_zoneBox = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_placedCaption = nullptr;
    QLabel *m_empty = nullptr;
    FloorPlacedListModel *m_listModel = nullptr;
    FloorPlacedList *m_list = nullptr;
    bool m_showingSelection = false;
};
