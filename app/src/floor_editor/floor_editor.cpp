/*
 * Ties the floor plan model to the title bar, plan panel and controls of one editing screen. User
 * input goes to the model; its change listener, planChanged(), updates both views and ends in
 * refresh(), which sets the buttons and the visible page from the model's state. The constructor
 * starts load(), and the loading page stays until the model reports itself loaded. Loading, saving
 * and the dialogs are coroutines during which the editor may be destroyed, so they hold a QPointer
 * to it and test that before touching members again. m_askingName blocks conflicting actions while
 * a name is being asked.
 */
#include "floor_editor/floor_editor.h"

#include "floor_editor/dimension_field.h"
#include "floor_editor/floor_discard_dialog.h"
#include "floor_editor/floor_editor_controls.h"
#include "floor_editor/floor_plan_area.h"
#include "floor_editor/floor_plan_panel.h"
#include "floor_editor/floor_plan_storage.h"
#include "key_value_store_file.h"
#include "ui/busy_indicator.h"
#include "ui/file_chooser.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"
#include "ui/text_input_dialog.h"
#include "ui/title_bar.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same colour as #071625 in the style sheets below; change them together.
const QColor background(0xFF071625);

// The ids and the floorAction role are set in buildView(), and a name changed on one side only
// loses its style without an error. The focus rules of the tool buttons swap 4 of padding for 2 of
// border and 2 of padding, so a button keeps its size when focused.
const char *const titleBarStyle
    = "TitleBar { background-color: #071625; border-bottom: 1px solid #173B4E; }"
      "QLabel { color: #FFFFFF; }"
      // The light toolkit's hover panel would hide the white back arrow.
      "QToolButton#back { background: transparent; border: none; border-radius: 8px; padding: 4px; }"
      "QToolButton#back:hover { background-color: #173B4E; }"
      "QToolButton#back:focus { border: 2px solid #FFB870; padding: 2px; }"
      "QToolButton[role=\"floorAction\"] { background: transparent; border: none; border-radius: 8px; padding: 4px; }"
      "QToolButton[role=\"floorAction\"]:hover { background-color: #173B4E; }"
      "QToolButton[role=\"floorAction\"]:focus { border: 2px solid #FFB870; padding: 2px; }"
      "QPushButton#save-floor { background-color: #4AD5E9; color: #071625; border: none;"
      "  border-radius: 12px; padding: 8px 16px; font-weight: 700; }"
      "QPushButton#save-floor:focus { border: 2px solid #FFFFFF; }"
      "QPushButton#save-floor:disabled { background-color: #1E4055; color: #6F8A9C; }";

// Set on m_pages, so it reaches everything inside, including the plan panel and the controls
// whichever page they are on at the time.
const char *const pagesStyle
    = "#floor-editor-pages, #floor-editor-wide, #floor-editor-loading { background-color: #071625; }"
      "QScrollArea { background-color: #071625; border: none; }"
      "#floor-editor-stacked-content { background-color: #071625; }"
      "#floor-plan-panel { background-color: #0D2234; border: 1px solid #173B4E; border-radius: 18px; }"
      "#floor-controls { background-color: #0D2234; }"
      "QLabel { color: #C1D4DF; background: transparent; }"
      "QLabel[role=\"caption\"] { color: #91AABD; }"
      "QLabel[role=\"title\"] { color: #FFFFFF; }"
      "QLabel[role=\"muted\"] { color: #91AABD; }"
      "QLabel[role=\"note\"] { color: #FFC76A; }"
      "QLabel[role=\"accent\"] { color: #4AD5E9; }"
      "QLabel[role=\"fieldLabel\"] { color: #C1D4DF; font-weight: 600; }"
      "QLabel[role=\"unit\"] { color: #91AABD; }"
      "QLineEdit { background-color: #102A3D; color: #FFFFFF; border: 1px solid #345064;"
      "  border-radius: 12px; padding: 9px 12px; selection-background-color: #216184; }"
      "QLineEdit:focus { border: 2px solid #FFB870; }"
      "QPushButton[role=\"outlined\"] { background: transparent; color: #C1D4DF;"
      "  border: 1px solid #345064; border-radius: 12px; padding: 8px 12px; font-weight: 700; }"
      "QPushButton[role=\"accent\"] { background-color: #4AD5E9; color: #071625; border: none;"
      "  border-radius: 12px; padding: 8px 12px; font-weight: 700; }"
      "QPushButton[role=\"outlined\"]:focus { border: 2px solid #FFB870; }"
      "QPushButton[role=\"accent\"]:focus { border: 2px solid #FFFFFF; }"
      "QFrame[role=\"placedRow\"] { background-color: #102A3D; border: 1px solid #1E4055;"
      "  border-radius: 12px; }"
      "QScrollBar:vertical { background: #071625; width: 10px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #345064; border-radius: 5px; min-height: 32px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"
      "QToolButton { border: none; border-radius: 8px; padding: 4px; }"
      "QToolButton:focus { border: 2px solid #FFB870; }"
      "QToolButton:hover { background-color: #173B4E; }";

} // namespace

// The level is clamped, so 0 opens level 1 and 9 opens level 4. The order of the calls matters:
// planChanged() and refresh() use widgets that buildView() creates, so the listener is set after
// it. The first refresh() disables the actions and shows the loading page. A QCoro task starts at
// once and runs on without its returned object, so load() needs no one to await it.
FloorEditor::FloorEditor(int level, QWidget *parent)
    : Screen(parent)
    , m_model(std::clamp(level, 1, 4))
{
    setObjectName(QStringLiteral("floor-editor"));
    buildView();
    buildShortcuts();
    m_model.setChangeListener([this](const FloorPlanChange &change) { planChanged(change); });
    refresh();
    load();
}

FloorEditor::~FloorEditor() = default;

// Creates every widget once and wires it to the model. The plan panel and the controls are single
// instances, parented to m_pages for now; applyLayout() puts them into the wide or the stacked
// page once the plan is loaded.
void FloorEditor::buildView()
{
    QPalette dark = palette();
    dark.setColor(QPalette::Window, background);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    TitleBar *bar = titleBar();
    bar->setTitle(m_model.title());
    // A subclass of QWidget paints a style sheet background only with this attribute.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QString::fromLatin1(titleBarStyle));
    bar->backButton()->setIcon(glyphIcon(Glyph::ArrowBack, Qt::white));
    const auto action = [&](Glyph glyph, const QString &name, const QString &toolTip, const char *id) {
        QToolButton *button = bar->addIconAction(glyph, toolTip, QString::fromLatin1(id));
        // Replaces the icon from addIconAction() with a white one that shows on the dark bar.
        button->setIcon(glyphIcon(glyph, Qt::white));
        button->setAccessibleName(name);
        button->setProperty("role", QStringLiteral("floorAction"));
        return button;
    };
    m_undo = action(Glyph::Undo, QStringLiteral("Undo"), QStringLiteral("Undo (Ctrl+Z)"), "floor-undo");
    m_redo = action(Glyph::Redo, QStringLiteral("Redo"), QStringLiteral("Redo (Ctrl+Shift+Z)"), "floor-redo");
    m_export = action(Glyph::Download, QStringLiteral("Export plan"), QStringLiteral("Export this plan to a file"),
                      "floor-export");
    m_import = action(Glyph::Upload, QStringLiteral("Import plan"),
                      QStringLiteral("Import a plan from a file (undo takes it back)"), "floor-import");
    connect(m_undo, &QToolButton::clicked, this, &FloorEditor::undo);
    connect(m_redo, &QToolButton::clicked, this, &FloorEditor::redo);
    connect(m_export, &QToolButton::clicked, this, &FloorEditor::exportPlan);
    connect(m_import, &QToolButton::clicked, this, &FloorEditor::importPlan);
    m_save = bar->addTextAction(QStringLiteral("Save"), Glyph::Save, QStringLiteral("save-floor"));
    // Dark instead of white, since this button has a light fill.
    m_save->setIcon(glyphIcon(Glyph::Save, background));
    m_save->setAccessibleName(QStringLiteral("Save"));
    m_save->setToolTip(QStringLiteral("Save (Ctrl+S)"));
    m_save->setFocusPolicy(Qt::StrongFocus);
    // save() returns a task that nothing awaits here; the outcome is reported by a message and by
    // saveFinished().
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    m_pages = new QStackedWidget(body());
    m_pages->setObjectName(QStringLiteral("floor-editor-pages"));
    m_pages->setStyleSheet(QString::fromLatin1(pagesStyle));
    auto *bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_pages);
    // Resizes of the body reach applyLayout() through eventFilter().
    body()->installEventFilter(this);

    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("floor-editor-loading"));
    m_busy = new BusyIndicator(loading);
    m_busy->setObjectName(QStringLiteral("floor-editor-busy"));
    m_busy->setColour(QColor(0xFF4AD5E9));
    m_busy->setAccessibleName(QStringLiteral("Loading the floor plan"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(m_busy, 0, Qt::AlignCenter);
    // Added first and so page 0, the index refresh() uses to show it.
    m_pages->addWidget(loading);

    m_plan = new FloorPlanPanel(m_model, m_pages);
    connect(m_plan, &FloorPlanPanel::tapped, this, &FloorEditor::tap);
    FloorPlanArea *area = m_plan->area();
    connect(area, &FloorPlanArea::picked, this, &FloorEditor::pick);
    connect(area, &FloorPlanArea::itemDropped, this,
            [this](qsizetype index, QPointF point) { m_model.moveItem(index, point); });
    connect(area, &FloorPlanArea::renameRequested, this, [this] { renameSelected(); });
    connect(area, &FloorPlanArea::deleteRequested, this, [this] { m_model.removeSelected(); });
    m_controls = new FloorEditorControls(m_model.document(), m_pages);
    // The choice was made in the controls, so only the plan area is told, unlike in pick().
    connect(m_controls, &FloorEditorControls::selectionChosen, this,
            [this](std::optional<FloorSelection> element) {
                m_model.select(element);
                m_plan->area()->selectionChanged();
            });
    // pick() comes first because renameSelected() works on the model's selection and takes no
    // element.
    connect(m_controls, &FloorEditorControls::renameRequested, this, [this](FloorSelection element) {
        pick(element);
        renameSelected();
    });
    connect(m_controls, &FloorEditorControls::widthEdited, this,
            [this](const QString &text) { m_model.document().setWidthText(text); });
    connect(m_controls, &FloorEditorControls::lengthEdited, this,
            [this](const QString &text) { m_model.document().setLengthText(text); });
    connect(m_controls, &FloorEditorControls::toolChosen, this, &FloorEditor::choose);
    // Corners of an unfinished zone are announced through pendingChanged(), not as a change of the
    // plan; refresh() then brings the buttons and controls up to date.
    connect(m_controls, &FloorEditorControls::undoPointRequested, this, [this] {
        m_model.undoPoint();
        m_plan->area()->pendingChanged();
        refresh();
    });
    connect(m_controls, &FloorEditorControls::cancelZoneRequested, this, [this] {
        m_model.cancelZone();
        m_plan->area()->pendingChanged();
        refresh();
    });
    connect(m_controls, &FloorEditorControls::finishZoneRequested, this, [this] { finishZone(); });
    connect(m_controls, &FloorEditorControls::removeItemRequested, this,
            [this](qsizetype index) { m_model.removeItem(index); });
    connect(m_controls, &FloorEditorControls::removeZoneRequested, this,
            [this](qsizetype index) { m_model.removeZone(index); });

    // Wide: the plan panel fills the left, the controls scroll on their own
    // at the right.
    m_wideLayoutPage = new QWidget(m_pages);
    m_wideLayoutPage->setObjectName(QStringLiteral("floor-editor-wide"));
    m_wideRow = new QHBoxLayout(m_wideLayoutPage);
    // No right margin, so the controls' scroll bar sits at the window's edge.
    m_wideRow->setContentsMargins(16, 16, 0, 16);
    m_wideRow->setSpacing(16);
    m_controlsScroll = new QScrollArea(m_wideLayoutPage);
    m_controlsScroll->setObjectName(QStringLiteral("floor-controls-scroll"));
    m_controlsScroll->setFixedWidth(controlsWidth);
    // The controls take the width of the viewport. With the horizontal bar switched off, content
    // wider than that could not be scrolled to.
    m_controlsScroll->setWidgetResizable(true);
    m_controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_controlsScroll->setFrameShape(QFrame::NoFrame);
    m_controlsScroll->setFocusPolicy(Qt::NoFocus); // no Tab stop that shows nothing
    m_wideRow->addWidget(m_controlsScroll);
    m_pages->addWidget(m_wideLayoutPage);

    // Narrow: one scrolling column, the plan panel 500 high on top.
    m_stackedScroll = new QScrollArea(m_pages);
    m_stackedScroll->setObjectName(QStringLiteral("floor-editor-stacked"));
    m_stackedScroll->setWidgetResizable(true);
    m_stackedScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stackedScroll->setFrameShape(QFrame::NoFrame);
    m_stackedScroll->setFocusPolicy(Qt::NoFocus);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("floor-editor-stacked-content"));
    m_stackedColumn = new QVBoxLayout(column);
    m_stackedColumn->setContentsMargins(12, 12, 12, 12);
    m_stackedColumn->setSpacing(12);
    m_stackedScroll->setWidget(column);
    m_pages->addWidget(m_stackedScroll);

    m_pages->setCurrentIndex(0);
}

void FloorEditor::buildShortcuts()
{
    // A text field keeps Ctrl+Z for its own text; everywhere else on the
    // screen the keys act on the plan.
    const auto bind = [this](QKeySequence keys, void (FloorEditor::*action)()) {
        auto *shortcut = new QShortcut(keys, this);
        // The keys work wherever the focus is in the window. A focused QLineEdit claims its own
        // undo keys through the ShortcutOverride event, and the shortcut then does not fire.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Z), &FloorEditor::undo);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &FloorEditor::redo);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Y), &FloorEditor::redo);
    // Bound by hand because bind() takes only member functions that return void, and save()
    // returns a task.
    auto *saveKeys = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    saveKeys->setContext(Qt::WindowShortcut);
    connect(saveKeys, &QShortcut::activated, this, [this] { save(); });
}

// The keys get here even while the button is disabled, so the state is tested again. The plan must
// also stay as it is while a name is asked, because the waiting coroutine holds an index or a
// point that refers to it.
void FloorEditor::undo()
{
    if (m_model.isLoaded() && !m_askingName)
        m_model.undo();
}

void FloorEditor::redo()
{
    if (m_model.isLoaded() && !m_askingName)
        m_model.redo();
}

// Writes the document held in memory, so edits not yet saved on the device are in the exported
// file too.
void FloorEditor::exportPlan()
{
    if (!m_model.isLoaded() || m_askingName)
        return;
    const std::optional<QString> refusal = m_model.exportRefusal();
    if (refusal) {
        showMessage(*refusal);
        return;
    }
    const QString path = FileChooser::saveFileName(
        this, QStringLiteral("Export floor plan"),
        QStringLiteral("level-%1-floor-plan.json").arg(m_model.level()), QStringLiteral("JSON files (*.json)"));
    if (path.isEmpty())
        return;
    // QSaveFile's commit() alone renames a file cut short by a full disk
    // over the old one.
    const bool written = KeyValueStoreFile::replace(path, m_model.document().stateUtf8()).isEmpty();
    // replace() answers with a text, and an empty one counts as success; its wording is not shown
    // to the user.
    showMessage(written ? QStringLiteral("Level %1 plan exported.").arg(m_model.level())
                        : QStringLiteral("Could not write the file. Choose another folder and try again."));
}

// Replaces the whole plan in memory with the one from a chosen file. Nothing is stored on the
// device until the user saves.
void FloorEditor::importPlan()
{
    if (!m_model.isLoaded() || m_askingName)
        return;
    const QString path = FileChooser::openFileName(this, QStringLiteral("Import floor plan"),
                                                   QStringLiteral("JSON files (*.json);;All files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("Could not open the file. Check that it exists and can be read."));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The bytes are read into a separate document, so a file that gives nothing leaves the current
    // plan untouched.
    FloorPlanLoad load = FloorPlanDocument::takeOver(bytes.toStdString());
    // There are three outcomes. A failed read that took nothing stops here; a failed read that
    // took a part still replaces the plan but shows the error message; a full read replaces the
    // plan and says so.
    if (load.readFailed && !load.tookAnything) {
        showMessage(QString::fromLatin1(FloorPlanLoad::readErrorMessage));
        return;
    }
    const bool readFailed = load.readFailed;
    m_model.replacePlan(std::move(load.document));
    showMessage(readFailed ? QString::fromLatin1(FloorPlanLoad::readErrorMessage)
                           : QStringLiteral("Plan imported. Save to keep it on this device."));
}

// Both views take in the change before the selection is shown, so that its index is read against
// the changed plan. refresh() comes last, since undo, redo and Save may all have become possible
// or impossible.
void FloorEditor::planChanged(const FloorPlanChange &change)
{
    m_controls->planChanged(change);
    m_plan->area()->planChanged(change);
    m_controls->showSelection(m_model.selection());
    refresh();
}

// Selecting is not an edit of the plan, so both views are told here directly and the buttons are
// left as they are.
void FloorEditor::pick(std::optional<FloorSelection> element)
{
    m_model.select(element);
    m_controls->showSelection(m_model.selection());
    m_plan->area()->selectionChanged();
}

// Takes a copy of the selection before the dialog opens, so the new name goes to the element the
// user was asked about, even if the selection differs by the time the answer comes.
QCoro::Task<> FloorEditor::renameSelected()
{
    const std::optional<FloorSelection> element = m_model.selection();
    if (!m_model.isLoaded() || m_askingName || !element)
        co_return;
    QPointer<FloorEditor> self(this);
    const QString title = element->zone ? QStringLiteral("Rename zone") : QStringLiteral("Rename item");
    const QString current = m_model.selectedName().value_or(QString());
    const std::optional<QString> name = co_await askName(title, current, QStringLiteral("Rename"));
    // No name means that there is nothing to change. With the editor gone, m_model is gone too, so
    // this test must stay ahead of the lines below.
    if (!self || !name)
        co_return;
    // Zones and items are numbered separately, so the flag decides which list the index belongs
    // to.
    if (element->zone)
        m_model.renameZone(element->index, *name);
    else
        m_model.renameItem(element->index, *name);
}

bool FloorEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Before the plan is loaded a resize is ignored, as applyLayout() would replace the loading
    // page; refresh() calls it once loading is done.
    if (watched == body() && event->type() == QEvent::Resize && m_model.isLoaded())
        applyLayout();
    return Screen::eventFilter(watched, event);
}

// Moves the one plan panel and the one set of controls between the two pages. Most resizes do not
// cross wideLayoutWidth and return early, which spares the widgets a change of parent.
void FloorEditor::applyLayout()
{
    const bool wide = body()->width() >= wideLayoutWidth;
    // m_layoutPlaced lets the first call through even when the width agrees with the initial
    // m_wide.
    if (m_layoutPlaced && wide == m_wide)
        return;
    m_layoutPlaced = true;
    m_wide = wide;

    if (wide) {
        // On the first call the widgets are not in this column yet; removeWidget() then does
        // nothing.
        m_stackedColumn->removeWidget(m_plan);
        m_stackedColumn->removeWidget(m_controls);
        // setFixedHeight() in the stacked layout set both the minimum and the maximum, so both
        // have to be released.
        m_plan->setMinimumHeight(0);
        m_plan->setMaximumHeight(QWIDGETSIZE_MAX);
        // Index 0 puts the plan to the left of the scroll area, and the stretch of 1 gives it all
        // the width the controls leave.
        m_wideRow->insertWidget(0, m_plan, 1);
        m_controlsScroll->setWidget(m_controls);
        m_pages->setCurrentWidget(m_wideLayoutPage);
    } else {
        // takeWidget() hands the controls back without deleting them. They have no parent until
        // addWidget() places them in the column below. On a first call that is already narrow, the
        // scroll area holds nothing to take.
        if (m_controlsScroll->widget() == m_controls)
            m_controlsScroll->takeWidget();
        m_wideRow->removeWidget(m_plan);
        m_plan->setFixedHeight(stackedPlanHeight);
        m_stackedColumn->addWidget(m_plan);
        m_stackedColumn->addWidget(m_controls);
        m_pages->setCurrentWidget(m_stackedScroll);
    }
    // Qt hides a widget when its parent changes, so both must be shown again.
    m_plan->show();
    m_controls->show();
}

// Sets everything from the model's present state, so it can be called after any change and
// repeated without harm. Until the plan is loaded it goes no further than the buttons and the
// loading page; afterwards applyLayout() chooses the page.
void FloorEditor::refresh()
{
    m_save->setEnabled(m_model.canSave());
    m_undo->setEnabled(m_model.isLoaded() && m_model.canUndo());
    m_redo->setEnabled(m_model.isLoaded() && m_model.canRedo());
    m_export->setEnabled(m_model.isLoaded());
    m_import->setEnabled(m_model.isLoaded());
    if (!m_model.isLoaded()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    m_busy->setRunning(false);
    applyLayout();
    m_plan->refresh();
    m_controls->refresh(m_model);
}

// Fetches the stored plan and hands it to the model. Every path that still has an editor ends with
// a loaded model, even when reading failed, so the screen does not stay on the loading page.
QCoro::Task<> FloorEditor::load()
{
    QPointer<FloorEditor> self(this);
    FloorPlanLoad result;
    try {
        result = co_await FloorPlanStorage::load(m_model.level());
    } catch (...) {
        // Nothing could be read: the defaults, with the read message.
        result = FloorPlanLoad{};
        result.readFailed = true;
    }
    if (!self)
        co_return;
    // Read out now because result is moved into the model two lines on; the unread text is taken
    // out for the same reason.
    const bool readFailed = result.readFailed;
    // Kept until a save succeeds: save() passes it to the storage along with the new plan.
    m_unreadText = std::move(result.unreadText);
    m_model.finishLoad(std::move(result));
    // Both views are reset to the loaded document before refresh() shows them in place of the
    // loading page.
    m_controls->planChanged(FloorPlanChange{FloorPlanChange::Kind::Reset, 0});
    m_plan->area()->planReplaced();
    if (readFailed) {
        QString message = QString::fromLatin1(FloorPlanLoad::readErrorMessage);
        if (m_unreadText)
            message += QLatin1Char(' ') + QString::fromLatin1(FloorPlanLoad::backupNote);
        showMessage(message);
    }
    refresh();
    // Emitted last, so that a receiver finds the views filled and the buttons set.
    emit loaded();
}

// Runs in three steps: beginSave() checks the plan and gives the text to write, the storage writes
// it, and finishSave() records the outcome and supplies the message. A refusal ends it before
// anything is written, without saveFinished().
QCoro::Task<> FloorEditor::save()
{
    // Ctrl+S gets here even while the button is disabled. During a save that is under way this
    // also keeps a second one from starting.
    if (!m_model.canSave())
        co_return;
    const FloorEditorModel::SaveStart start = m_model.beginSave();
    if (start.refusal) {
        showMessage(*start.refusal);
        co_return;
    }
    refresh(); // the plan takes the new size; Save is disabled

    QPointer<FloorEditor> self(this);
    bool written = false;
    try {
        // A local copy, because the member goes with the editor if that is closed during the
        // write.
        const std::optional<QString> backup = m_unreadText;
        written = co_await FloorPlanStorage::save(m_model.level(), start.text, backup);
    } catch (...) {
        // An exception is treated like a write that reported failure, so finishSave() is reached
        // either way.
        written = false;
    }
    if (!self)
        co_return;
    // Dropped only after a successful write; after a failed one the next attempt passes it along
    // again.
    if (written)
        m_unreadText.reset();
    // The model is given the text that was written, not the plan as it is now, because edits can
    // arrive during the wait.
    showMessage(m_model.finishSave(written, start.text));
    refresh();
    emit saveFinished(written);
}

// The model decides what a tap means. A new corner only needs redrawing, whereas a new item needs
// a name first, so nothing is added to the plan until addItem() has its answer. Taps are ignored
// while a name is being asked.
void FloorEditor::tap(QPointF point)
{
    if (!m_model.isLoaded() || m_askingName)
        return;
    switch (m_model.tap(point)) {
    case FloorEditorModel::TapResult::Nothing:
        return;
    case FloorEditorModel::TapResult::CornerAdded:
        m_plan->area()->pendingChanged();
        refresh();
        return;
    case FloorEditorModel::TapResult::AskItemName:
        addItem(m_model.tool(), point);
        return;
    }
}

void FloorEditor::choose(const QString &tool)
{
    if (const auto refusal = m_model.choose(tool))
        showMessage(*refusal);
    // Runs after a refusal too, so that the controls again show the tool the model holds.
    refresh();
}

// The arguments are taken by value: tap() returns as soon as this coroutine waits, and a reference
// to its values could dangle by then.
QCoro::Task<> FloorEditor::addItem(QString kind, QPointF point)
{
    QPointer<FloorEditor> self(this);
    // For a "Lift" the title is "Add Lift" and the field already holds "Lift", so the user can
    // simply confirm.
    const std::optional<QString> name = co_await askName(QStringLiteral("Add ") + kind, kind);
    if (!self || !name)
        co_return;
    placeItem(kind, *name, point);
}

void FloorEditor::placeItem(const QString &kind, const QString &name, QPointF point)
{
    if (m_model.isLoaded())
        m_model.addItem(name, kind, point);
}

// The zone is checked before the dialog opens, so nobody types a name for a zone that would then
// be refused. The corners stay in the model during the wait, and cancelling the dialog leaves them
// there for another try.
QCoro::Task<> FloorEditor::finishZone()
{
    if (m_askingName)
        co_return;
    if (const auto refusal = m_model.checkFinishZone()) {
        showMessage(*refusal);
        co_return;
    }
    QPointer<FloorEditor> self(this);
    const QString tool = m_model.tool();
    const std::optional<QString> name = co_await askName(QStringLiteral("Name ") + tool, tool);
    if (!self || !name)
        co_return;
    m_model.finishZone(*name);
}

// The shared way to ask for a name. m_askingName is set for as long as the dialog is open, and the
// callers test it before they start. An empty result means either that no name was given or that
// the editor is gone, so callers test their own QPointer as well.
QCoro::Task<std::optional<QString>> FloorEditor::askName(QString title, QString prefilled, QString confirm)
{
    QPointer<FloorEditor> self(this);
    m_askingName = true;
    std::optional<QString> name = co_await textInputDialog(this, title, QStringLiteral("Name"), prefilled,
                                                           FloorEditorModel::nameMaxLength, confirm);
    // Without an editor there is no flag left to clear.
    if (!self)
        co_return std::nullopt;
    m_askingName = false;
    co_return name;
}

// Answers whether the screen may be left. A confirmed exit is let through without a second
// question, and a plan that is still loading keeps the screen open. The discard question is asked
// only when the model calls for it.
QCoro::Task<bool> FloorEditor::tryPop()
{
    if (m_model.isExitConfirmed())
        co_return true;
    if (!m_model.isLoaded())
        co_return false;
    if (m_model.needsDiscardQuestion()) {
        QPointer<FloorEditor> self(this);
        const bool discard = co_await askDiscardFloorChanges(this);
        // Staying is the result unless the user chose to discard, so the exit is not confirmed and
        // the next attempt asks again.
        if (!self || !discard)
            co_return false;
    }
    m_model.confirmExit();
    co_return true;
}
