#pragma once

// What the floor editor screen holds and decides, without any widget: the
// plan being edited, the current tool, the corners of the zone being drawn,
// and the loading, saving and leaving flags. The screen asks it what to do
// with each tap, chip and button, and shows the texts it gives.
//
// Tools and zone drawing:
//   "Select"              a tap does nothing
//   an asset kind         a tap asks for the item's name, then adds it
//   "No-go zone"/"Geofence"  a tap adds a corner; "Finish zone" with at least
//                         three corners asks for a name and adds the zone
// While a zone is being drawn (corners pending) no other tool can be chosen,
// and saving or leaving is held back.

#include "floor_editor/floor_edit_history.h"
#include "floor_editor/floor_plan_document.h"
#include "floor_editor/floor_plan_edit.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The element chosen with the Select tool or in the list.
struct FloorSelection
{
    bool zone = false;
    qsizetype index = 0;
    bool operator==(const FloorSelection &other) const = default;
};

class FloorEditorModel final
{
public:
    static constexpr const char *selectTool = "Select";
    static constexpr const char *noGoZoneTool = "No-go zone";
    static constexpr const char *geofenceTool = "Geofence";

    static constexpr const char *dimensionsMessage = "Enter valid dimensions between 0 and 10,000 metres.";
    static constexpr const char *unfinishedZoneSaveMessage = "Finish or cancel the zone before saving.";
    static constexpr const char *saveFailedMessage = "Could not save this level.";
    static constexpr const char *tooFewPointsMessage = "Add at least three points to the zone.";
    static constexpr const char *zoneInProgressMessage = "Finish or cancel the current zone first.";

    static constexpr int nameMaxLength = 60;
    // Taken off the drawing area's width and height around the canvas.
    static constexpr double canvasMargin = 50;

    // "Select", the asset kinds in table order, "No-go zone", "Geofence".
    static QStringList tools();
    static bool isZoneTool(const QString &tool);
    static bool isAssetTool(const QString &tool);

    explicit FloorEditorModel(int level);

    int level() const { return m_level; }

    FloorPlanDocument &document() { return m_document; }
    const FloorPlanDocument &document() const { return m_document; }

    QString tool() const { return m_tool; }
    const QList<QPointF> &pendingPoints() const { return m_pendingPoints; }
    bool isDrawingZone() const { return !m_pendingPoints.isEmpty(); }

    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    bool isExitConfirmed() const { return m_exitConfirmed; }
    QString savedState() const { return m_savedState; }
    bool canSave() const { return m_loaded && !m_saving; }

    // Takes over what loading gave; the plan is then shown and editable.
    void finishLoad(FloorPlanLoad load);

    // A tool chip: refused with a message while a zone is being drawn.
    std::optional<QString> choose(const QString &tool);

    enum class TapResult { Nothing, CornerAdded, AskItemName };
    TapResult tap(QPointF point);
    void addItem(const QString &name, const QString &kind, QPointF point);

    void undoPoint();
    void cancelZone();
    // Before the name is asked: a message when there are too few corners.
    std::optional<QString> checkFinishZone() const;
    // Ends the drawing with a named zone of the current tool; false when
    // there is no zone of three corners to finish.
    bool finishZone(const QString &name);

    void removeItem(qsizetype index);
    void removeZone(qsizetype index);
    // The item at a new place, in fractions clamped to 0..1.
    void moveItem(qsizetype index, QPointF point);
    void renameItem(qsizetype index, const QString &name);
    void renameZone(qsizetype index, const QString &name);
    // Removes or renames whatever the selection names.
    void removeSelected();
    void renameSelected(const QString &name);
    // Takes another plan over whole (dimensions and field texts included),
    // as one step that undo takes back.
    void replacePlan(FloorPlanDocument plan);

    // Every change of the items and zones above is one step; the applied
    // dimensions are not (they change only on loading and saving).
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    bool undo();
    bool redo();

    std::optional<FloorSelection> selection() const { return m_selection; }
    // Ignored for an element that does not exist.
    void select(std::optional<FloorSelection> selection);
    // The element drawn at a position on a canvas of this size: the topmost
    // item whose disc holds it, else the topmost zone whose outline does.
    std::optional<FloorSelection> elementAt(QPointF position, QSizeF canvas) const;
    // The name of the selected element as a string, if it has one.
    std::optional<QString> selectedName() const;

    // Told of every change of the items and zones, after it is made.
    using ChangeListener = std::function<void(const FloorPlanChange &)>;
    void setChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

    // Save, first half: a refusal message, or the text to write (the plan
    // then takes the field dimensions and saving is under way).
    struct SaveStart
    {
        std::optional<QString> refusal;
        QString text;
    };
    SaveStart beginSave();
    // Save, second half; returns the message to show.
    QString finishSave(bool written, const QString &text);

    // Exporting writes the document text as Save would store it, so the
    // dimension fields must hold valid values; a message when they do not.
    std::optional<QString> exportRefusal() const;

    // Leaving asks first when the document differs from the one last loaded
    // or saved, or a zone is unfinished.
    bool needsDiscardQuestion() const;
    void confirmExit() { m_exitConfirmed = true; }

    QString title() const;
    QString planHeader() const;
    QString dimensionsText() const;
    QString hint() const;
    QString pointsText() const;
    QString placedCaption() const;
    QString savedMessage() const;

    // Where the canvas lies in a drawing area of this size: the margin off
    // each way (at least 1 left), scaled to the plan's proportions, centred.
    static QRectF canvasRect(QSizeF area, double planWidth, double planLength);
    // A position relative to the canvas's top left as plan fractions,
    // clamped to 0..1.
    static QPointF planPoint(QPointF position, QSizeF canvas);

private:
    void record(FloorPlanEdit edit);
    void apply(const FloorPlanEdit &edit);
    void notify(FloorPlanChange::Kind kind, qsizetype index, bool onlyMoved = false);

    int m_level;
    FloorPlanDocument m_document;
    QString m_tool;
    QList<QPointF> m_pendingPoints;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_exitConfirmed = false;
    QString m_savedState;
    FloorEditHistory m_history;
    std::optional<FloorSelection> m_selection;
    ChangeListener m_listener;
};
