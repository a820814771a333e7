#pragma once

// The screen on which a site manager sets up one level's floor plan: the
// plan's width and length, assets placed by tapping the plan, and zones
// drawn corner by corner. It loads the level's saved plan when it opens and
// writes it with the Save action; nothing is saved without that.
//
//     QPointer<VelmarDesktop> self(this);
//     co_await navigation()->push(new FloorEditor(level));   // level 1 to 4
//     if (!self) co_return;
//     // the plan may have changed: renew the summary, reload the marks
//
// Leaving asks "Discard unsaved changes?" when the plan differs from the one
// last loaded or saved, or a zone is unfinished; while loading it is not
// possible. The screen returns no result.

#include "floor_editor/floor_editor_model.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QString>

#include <optional>

class BusyIndicator;
class FloorEditorControls;
class FloorPlanPanel;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class FloorEditor final : public Screen
{
    Q_OBJECT

public:
    // At this body width and wider the panels stand side by side.
    static constexpr int wideLayoutWidth = 850;
    static constexpr int controlsWidth = 340;
    static constexpr int stackedPlanHeight = 500;

    explicit FloorEditor(int level, QWidget *parent = nullptr);
    ~FloorEditor() override;

    const FloorEditorModel &model() const { return m_model; }
    bool isWideLayout() const { return m_wide; }
    // A name dialog is open (taps and "Finish zone" wait for it).
    bool isAskingName() const { return m_askingName; }

    FloorPlanPanel *planPanel() const { return m_plan; }
    FloorEditorControls *controls() const { return m_controls; }
    QPushButton *saveButton() const { return m_save; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }

    // Takes the last change of the plan back, or makes it again; also
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
    void undo();
    void redo();

    // The plan as a file holding the document text that Save would store,
    // and back: the file is read as a stored plan is, and replaces the plan
    // as one step that undo takes back. Both ask for the file in the
    // system's dialog.
    void exportPlan();
    void importPlan();

    // A tap on the plan at a point in fractions.
    void tap(QPointF point);
    // A tool chip.
    void choose(const QString &tool);
    // Places an item once its name is known (what a tap with an asset tool
    // leads to after the name dialog).
    void placeItem(const QString &kind, const QString &name, QPointF point);
    // Asks for a new name of the selected item or zone (F2, a double click).
    void rename() { renameSelected(); }
    // A request to leave, as the back button makes it.
    void tryExit() { requestPop(); }

signals:
    // Loading has finished; the plan is shown.
    void loaded();
    // A save has finished, written or not.
    void saveFinished(bool written);

protected:
    QCoro::Task<bool> tryPop() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    void buildShortcuts();
    void refresh();
    void planChanged(const FloorPlanChange &change);
    void applyLayout();

    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> addItem(QString kind, QPointF point);
    QCoro::Task<> finishZone();
    QCoro::Task<> renameSelected();
    void pick(std::optional<FloorSelection> element);
    QCoro::Task<std::optional<QString>> askName(QString title, QString prefilled,
                                                QString confirm = QStringLiteral("Add"));

    FloorEditorModel m_model;
    // The stored text of a plan not read in full, until a save has kept it
    // under the level's backup key.
    std::optional<QString> m_unreadText;
    bool m_askingName = false;
    bool m_wide = true;
    bool m_layoutPlaced = false;

    QPushButton *m_save = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QToolButton *m_export = nullptr;
    QToolButton *m_import = nullptr;
    QStackedWidget *m_pages = nullptr;
    BusyIndicator *m_busy = nullptr;
    QWidget *m_wideLayoutPage = nullptr;
    QHBoxLayout *m_wideRow = nullptr;
    QScrollArea *m_controlsScroll = nullptr;
    QScrollArea *m_stackedScroll = nullptr;
    QVBoxLayout *m_stackedColumn = nullptr;
    FloorPlanPanel *m_plan = nullptr;
    FloorEditorControls *m_controls = nullptr;
};
