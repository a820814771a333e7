/*
 * Drives the floor editor through its widgets, with keys, mouse, dialogs and files, and checks
 * what the list, the messages, the model and the stored text then say. A test that needs a plan
 * stores it first, since open() loads it, and then acts on the editor and its canvas. File dialogs
 * are answered by ChosenFile, which hands FileChooser a fixed path while it lives. Steps within a
 * test build on each other: the undo history and the selection left by one block are what the next
 * one starts from.
 */
#include "floor_editor_screen_fixture.h"

#include "file_size_limit.h"
#include "ui/file_chooser.h"

#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

namespace {

// Sends just the first chord of keys, straight to target, so a sequence of several chords would be
// cut short.
void press(QWidget *target, QKeySequence keys)
{
    const QKeyCombination combination = keys[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

} // namespace

TEST_F(FloorEditorScreenTest, UndoRedoFromKeysAndTitleBarAndSavedStateFollows)
{
    open();
    QToolButton *undo = editor->undoButton();
    QToolButton *redo = editor->redoButton();
    EXPECT_EQ(undo->toolTip(), "Undo (Ctrl+Z)");
    EXPECT_EQ(redo->toolTip(), "Redo (Ctrl+Shift+Z)");
    EXPECT_EQ(editor->saveButton()->toolTip(), "Save (Ctrl+S)");
    EXPECT_EQ(undo->accessibleName(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    chooseTool("tool-cable");
    clickPlan({0.2, 0.2});
    answerName(QStringLiteral("First"));
    EXPECT_TRUE(undo->isEnabled()); // from the first change on
    clickPlan({0.8, 0.8});
    answerName(QStringLiteral("Second"));
    EXPECT_TRUE(undo->isEnabled());

    // Ctrl+S saves; the keys act wherever the focus is outside a text field.
    QWidget *canvas = editor->planPanel()->area()->canvas();
    canvas->setFocus();
    bool finished = false;
    QObject::connect(editor, &FloorEditor::saveFinished, [&](bool) { finished = true; });
    press(canvas, QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(message(), "Level 2 saved on this device.");
    // Kept for the last check, which shows that undo and redo leave the stored text alone.
    const auto savedText = stored(level2Key);

    struct Row
    {
        QKeySequence keys;
        QStringList names;
        // Expected answer of needsDiscardQuestion(): true while the plan differs from the saved
        // one, so redoing back to both names clears it.
        bool unsaved;
    };
    // The rows run on one editor, each from where the last one stopped. Two undos empty the list
    // and the third finds nothing; two redos restore both names and the last one finds nothing.
    // Both Ctrl+Shift+Z and Ctrl+Y redo.
    const QList<Row> rows = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), {"First"}, true},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), {}, true},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), {}, true}, // nothing more to undo
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), {"First"}, true},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), {"First", "Second"}, false},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), {"First", "Second"}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.keys.toString().toStdString() + " to " + row.names.join(',').toStdString());
        press(canvas, row.keys);
        EXPECT_EQ(listedNames(), row.names);
        EXPECT_EQ(editor->model().needsDiscardQuestion(), row.unsaved);
    }
    EXPECT_FALSE(redo->isEnabled());

    // The buttons do the same; undo after the save asks before leaving.
    undo->click();
    EXPECT_EQ(listedNames(), QStringList({"First"}));
    EXPECT_TRUE(redo->isEnabled());
    editor->tryExit();
    ModalDialog *dialog = waitForDialog("discard-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>("dialog-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return !editor->isPopRequestRunning(); }));
    redo->click();
    EXPECT_EQ(listedNames(), QStringList({"First", "Second"}));
    EXPECT_EQ(stored(level2Key), savedText);
}

TEST_F(FloorEditorScreenTest, CtrlZInADimensionFieldUndoesItsTextOnly)
{
    open(3);
    chooseTool("tool-lift");
    clickPlan({0.5, 0.5});
    answerName(QStringLiteral("Hoist"));
    auto *width = find<QLineEdit>("dimension-width");
    width->setFocus();
    // End puts the cursor behind the field's "20", so typing 5 gives "205".
    QTest::keyClick(width, Qt::Key_End);
    QTest::keyClicks(width, "5");
    EXPECT_EQ(width->text(), "205");
    // Had the editor's own undo taken this key, "Hoist" would be gone from the list and the text
    // would still be "205".
    QTest::keyClick(width, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(width->text(), "20");
    EXPECT_EQ(listedNames(), QStringList({"Hoist"}));
}

namespace {

// Answers the file dialogs with one path, and restores them afterwards.
class ChosenFile
{
public:
    // The chooser captures this, so the object has to stay alive while a dialog may be asked. The
    // path lies in a fresh temporary folder and no file is created there: a test that imports
    // calls write() first.
    explicit ChosenFile(const QString &name)
        : m_path(m_folder.filePath(name))
    {
        FileChooser::setChooserForTesting([this](const QString &caption, const QString &suggested) {
            captions.append(caption);
            suggestions.append(suggested);
            return m_path;
        });
    }
    // Clears whatever chooser is set, so with two of these alive the end of one also unhooks the
    // other.
    ~ChosenFile() { FileChooser::setChooserForTesting({}); }

    QString path() const { return m_path; }
    // A file that is missing or cannot be opened gives the same empty result as an empty file.
    QByteArray bytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QByteArray &bytes) const
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QStringList captions;
    QStringList suggestions;

private:
    // Declared before m_path because the constructor builds the path from it; the folder and its
    // files are removed when this is destroyed.
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace

TEST_F(FloorEditorScreenTest, ExportThenImportGivesBackTheStoredTextByteForByte)
{
    // Members the editor does not know, integers and names that need
    // escaping all travel unchanged.
    const QString original = QString::fromUtf8(
        R"({"width":30,"length":12.5,"items":[{"name":"Щит \"A\"","type":"DB board","x":0,"y":1,"tag":[1,2]},)"
        R"({"name":"Lift","type":"Lift","x":0.5,"y":0.25}],)"
        R"("zones":[{"name":"Pit","type":"No-go zone","points":[[0,0],[1,0],[0.5,0.5]],"colour":null}]})");
    store(level2Key, original);
    open(2);
    ChosenFile file(QStringLiteral("plan.json"));
    auto *exportButton = find<QToolButton>("floor-export");
    ASSERT_NE(exportButton, nullptr);
    EXPECT_EQ(exportButton->accessibleName(), "Export plan");
    exportButton->click();
    EXPECT_EQ(message(), "Level 2 plan exported.");
    EXPECT_EQ(file.suggestions, QStringList({"level-2-floor-plan.json"}));
    save();
    const QByteArray exported = file.bytes();
    EXPECT_EQ(exported, stored(level2Key)->toUtf8()); // exactly what Save stores
    editor->tryExit();
    ASSERT_TRUE(waitUntil([&] { return closed; }));

    // Into another level, which has a plan of its own.
    store(QStringLiteral("velmar.floor.preview.v1.3"),
          R"({"width":5,"length":5,"items":[{"name":"Old","type":"Cable","x":0.5,"y":0.5}],"zones":[]})");
    open(3);
    find<QToolButton>("floor-import")->click();
    EXPECT_EQ(message(), "Plan imported. Save to keep it on this device.");
    EXPECT_EQ(listedNames(), QStringList({QString::fromUtf8("Щит \"A\""), "Lift", "Pit"}));
    EXPECT_EQ(find<QLineEdit>("dimension-width")->text(), "30.0");
    EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), "30.0 m × 12.5 m");
    EXPECT_TRUE(editor->model().needsDiscardQuestion()); // unsaved

    // One step: undo brings the level's own plan back whole.
    editor->undo();
    EXPECT_EQ(listedNames(), QStringList({"Old"}));
    EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), "5.0 m × 5.0 m");
    EXPECT_FALSE(editor->model().needsDiscardQuestion());
    editor->redo();
    save();
    EXPECT_EQ(stored(QStringLiteral("velmar.floor.preview.v1.3"))->toUtf8(), exported);
}

TEST_F(FloorEditorScreenTest, ImportReadsTheFileAsAStoredPlanIsRead)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
        QStringList names; // after the import
        const char *message;
    };
    const char *unreadable = "Saved floor data could not be read.";
    // The fourth row is the mixed case: its item is taken although the zones are unusable, and the
    // message still reports unreadable data. The rows before it take nothing.
    const QList<Row> rows = {
        {"not JSON: the plan stays", "{\"width\":", {"Kept"}, unreadable},
        {"not an object", "[1,2]", {"Kept"}, unreadable},
        {"nested too deep", QByteArray(300, '[') + QByteArray(300, ']'), {"Kept"}, unreadable},
        {"zones not an array: what could be taken",
         R"({"width":10,"length":10,"items":[{"name":"Taken","type":"Cable","x":0.1,"y":0.1}],"zones":7})",
         {"Taken"}, unreadable},
        {"a whole plan", R"({"width":10,"length":10,"items":[],"zones":[]})", {}, "Plan imported. Save to keep it on this device."},
    };
    store(level2Key, R"({"width":20,"length":15,"items":[{"name":"Kept","type":"Cable","x":0.5,"y":0.5}],"zones":[]})");
    open(2);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ChosenFile file(QStringLiteral("in.json"));
        file.write(row.bytes);
        // Four rows expect the same message, so one left over from the row before would hide an
        // import that says nothing.
        editor->transientMessage()->dismiss();
        find<QToolButton>("floor-import")->click();
        EXPECT_EQ(message(), row.message);
        EXPECT_EQ(listedNames(), row.names);
        // A refused file adds no step, so this undo does nothing there; either way the next row
        // starts from the stored plan with nothing left to undo.
        editor->undo(); // back to the stored plan if anything was taken
        EXPECT_EQ(listedNames(), QStringList({"Kept"}));
        EXPECT_FALSE(editor->model().canUndo());
    }

    // A file that cannot be opened changes nothing; cancelling the dialog
    // neither.
    ChosenFile missing(QStringLiteral("missing.json"));
    // write() is not called for this one, so the path names no file.
    find<QToolButton>("floor-import")->click();
    EXPECT_EQ(message(), "Could not open the file. Check that it exists and can be read.");
    FileChooser::setChooserForTesting([](const QString &, const QString &) { return QString(); });
    // Dismissed so that the empty message below proves that neither cancelled dialog reports
    // anything.
    editor->transientMessage()->dismiss();
    find<QToolButton>("floor-import")->click();
    find<QToolButton>("floor-export")->click();
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(listedNames(), QStringList({"Kept"}));
}

TEST_F(FloorEditorScreenTest, ExportNeedsValidDimensionsAndSaysWhenTheFileCannotBeWritten)
{
    open(2);
    // The folder in the name is never created, so the file cannot be written.
    ChosenFile file(QStringLiteral("no-such-folder/plan.json"));
    typeInto("dimension-width", "abc");
    find<QToolButton>("floor-export")->click();
    EXPECT_EQ(message(), "Enter valid dimensions between 0 and 10,000 metres.");
    EXPECT_TRUE(file.captions.isEmpty()); // not even asked where
    typeInto("dimension-width", "25");
    find<QToolButton>("floor-export")->click();
    EXPECT_EQ(message(), "Could not write the file. Choose another folder and try again.");
    EXPECT_FALSE(QFile::exists(file.path()));

    // A disk that fills up halfway keeps the earlier export whole.
    ChosenFile earlier(QStringLiteral("plan.json"));
    earlier.write("{}");
    // The same message is expected again, so the one from above has to go first.
    editor->transientMessage()->dismiss();
    {
        // Lives in its own block, so the limit starts after the two bytes "{}" were written and
        // ends before the message and the file are checked.
        const FileSizeLimit fullDisk(8);
        find<QToolButton>("floor-export")->click();
    }
    EXPECT_EQ(message(), "Could not write the file. Choose another folder and try again.");
    EXPECT_EQ(earlier.bytes(), "{}");
}

namespace {

// Turns a fraction of the plan into a whole pixel of the canvas. Multiplying by the width minus
// one puts 1.0 on the last pixel: on a canvas 401 wide, 0.6 gives 240 and 1.4 gives 560, outside
// it. The rounding can shift a point by up to half a pixel. The factor 1.0 makes the int a double,
// as the braces refuse a narrowing conversion.
QPointF canvasPoint(QWidget *canvas, QPointF fraction)
{
    return {qRound(fraction.x() * (canvas->width() - 1)) * 1.0, qRound(fraction.y() * (canvas->height() - 1)) * 1.0};
}

// held is the set of buttons down after the event: left for a press or a drag, none for a release
// or a hover. A move names no button as its cause. sendEvent delivers at once and also for points
// outside the canvas, so a test can drag past the edge and check the state on the next line.
void sendMouse(QWidget *canvas, QEvent::Type type, QPointF fraction, Qt::MouseButtons held)
{
    const QPointF at = canvasPoint(canvas, fraction);
    QMouseEvent event(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
}

} // namespace

TEST_F(FloorEditorScreenTest, SelectMovesRenamesAndDeletesFromPlanAndList)
{
    store(level2Key, R"({"width":20,"length":20,"items":[{"name":"A","type":"Cable","x":0.2,"y":0.2},)"
                     R"({"name":"B","type":"Lift","x":0.6,"y":0.6,"tag":1}],)"
                     R"("zones":[{"name":"Z","type":"No-go zone","points":[[0.7,0.1],[0.95,0.1],[0.95,0.4]]}]})");
    open();
    QWidget *canvas = editor->planPanel()->area()->canvas();
    FloorPlacedList *list = editor->controls()->placedList();
    // A selection is a zone flag and an index within that kind, while list rows count items first
    // and then zones: Z is {true, 0} but row 2.
    const auto selected = [&] { return editor->model().selection(); };

    // The plan chooses in the list, the list on the plan; empty floor
    // chooses nothing.
    clickPlan({0.2, 0.2});
    EXPECT_EQ(selected(), (FloorSelection{false, 0}));
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(list->selectionModel()->isSelected(list->model()->index(0, 0)));
    // At x = 0.9 the slanted edge from (0.7, 0.1) to (0.95, 0.4) lies at y = 0.34, so y = 0.2 is
    // inside the triangle.
    clickPlan({0.9, 0.2}); // inside the zone
    EXPECT_EQ(selected(), (FloorSelection{true, 0}));
    EXPECT_EQ(list->currentIndex().row(), 2);
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_EQ(selected(), (FloorSelection{false, 1}));
    clickPlan({0.4, 0.8});
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_FALSE(list->selectionModel()->hasSelection());

    // Hovering names what lies under the pointer.
    EXPECT_EQ(toolTipAt(canvas, canvasPoint(canvas, {0.2, 0.2}).toPoint()), "A");
    EXPECT_EQ(toolTipAt(canvas, canvasPoint(canvas, {0.9, 0.2}).toPoint()), "Z");

    // A drag moves the item, clamped to the plan, as one step; the list
    // row and the unknown member stay.
    sendMouse(canvas, QEvent::MouseButtonPress, {0.6, 0.6}, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, {0.8, 0.55}, Qt::LeftButton);
    EXPECT_TRUE(editor->planPanel()->area()->isDragging());
    sendMouse(canvas, QEvent::MouseMove, {1.4, 0.5}, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, {1.4, 0.5}, Qt::NoButton);
    // Refers into the document's item list, so it is used only up to the undo; after that the item
    // is looked up again.
    const FloorItem &moved = editor->model().document().items()[1];
    ASSERT_TRUE(moved.position());
    EXPECT_EQ(moved.position()->x(), 1.0);
    // x is clamped to exactly 1, but y comes from a rounded pixel and needs a tolerance.
    EXPECT_NEAR(moved.position()->y(), 0.5, 0.01);
    EXPECT_EQ(moved.json().value("tag", 0), 1);
    EXPECT_EQ(selected(), (FloorSelection{false, 1}));
    editor->undo();
    EXPECT_EQ(editor->model().document().items()[1].position(), QPointF(0.6, 0.6));
    editor->redo();

    // From the keyboard: Enter picks what lies under the cross, Ctrl with
    // the arrows moves it (Shift for finer steps), one step each, clamped.
    canvas->setFocus(Qt::TabFocusReason);
    clickPlan({0.4, 0.4}); // nothing there; the cross follows the click
    EXPECT_EQ(selected(), std::nullopt);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(canvas, Qt::Key_Left);
        QTest::keyClick(canvas, Qt::Key_Up);
    }
    QTest::keyClick(canvas, Qt::Key_Return); // the cross is over A
    ASSERT_EQ(selected(), (FloorSelection{false, 0}));
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(editor->model().document().items()[0].position());
    // The step counts from the item's own 0.2 and not from a rounded pixel, hence the tight
    // tolerance: 0.05 for the plain arrow, 0.01 with Shift.
    EXPECT_NEAR(editor->model().document().items()[0].position()->x(), 0.25, 1e-9);
    EXPECT_NEAR(editor->model().document().items()[0].position()->y(), 0.21, 1e-9);
    editor->undo();
    editor->undo();
    EXPECT_EQ(editor->model().document().items()[0].position(), QPointF(0.2, 0.2));

    // A press without moving moves nothing.
    const QString before = editor->model().document().state();
    sendMouse(canvas, QEvent::MouseButtonPress, {0.2, 0.2}, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, {0.2, 0.2}, Qt::NoButton);
    EXPECT_EQ(editor->model().document().state(), before);

    // A double click renames with the name dialog.
    doubleClickPlan({0.2, 0.2});
    ModalDialog *dialog = waitForDialog("text-input-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("dialog-title")->text(), "Rename item");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("dialog-field")->text(), "A");
    answerName(QStringLiteral("  Main feed "));
    EXPECT_EQ(listedNames(), QStringList({"Main feed", "B", "Z"}));

    // F2 renames the zone chosen in the list; Cancel keeps the name.
    list->setCurrentIndex(list->model()->index(2, 0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    dialog = waitForDialog("text-input-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("dialog-title")->text(), "Rename zone");
    answerName(std::nullopt);
    // The selection belongs to the model, so F2 on the plan renames the zone chosen in the list.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_F2);
    answerName(QStringLiteral("Pit"));
    EXPECT_EQ(listedNames(), QStringList({"Main feed", "B", "Pit"}));

    // Delete on the plan removes the chosen element; undo brings it back.
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(listedNames(), QStringList({"Main feed", "B"}));
    clickPlan({0.2, 0.2});
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(listedNames(), QStringList({"B"}));
    // Four undos take back the two deletions and then the two renames, newest first. The cancelled
    // rename and the changes of selection left no step, or a state would repeat.
    for (const char *names : {"Main feed,B", "Main feed,B,Pit", "Main feed,B,Z", "A,B,Z"}) {
        editor->undo();
        EXPECT_EQ(listedNames().join(','), names);
    }
}

TEST_F(FloorEditorScreenTest, HoverAndSelectionDrawOverTheKeptPlan)
{
    open();
    chooseTool("tool-container");
    clickPlan({0.5, 0.5});
    answerName(QStringLiteral("Box"));
    // With the container tool still chosen, the clicks below would place items instead of
    // selecting.
    chooseTool("tool-select");
    FloorPlanArea *area = editor->planPanel()->area();
    area->grab(); // draws the plan
    // Baseline taken after the first drawing; hovering, selecting and clearing the selection must
    // not raise it.
    const int builds = area->layerBuilds();
    QWidget *canvas = area->canvas();
    sendMouse(canvas, QEvent::MouseMove, {0.5, 0.5}, Qt::NoButton);
    area->grab();
    clickPlan({0.5, 0.5});
    area->grab();
    clickPlan({0.1, 0.1});
    area->grab();
    EXPECT_EQ(area->layerBuilds(), builds);
    // The selection outline is drawn over it: the grab differs with it.
    const QImage plain = area->grab().toImage();
    clickPlan({0.5, 0.5});
    EXPECT_NE(area->grab().toImage(), plain);
    editor->undo(); // the plan changed: drawn again
    // The count rises when the plan is drawn, so the grab has to come before the check.
    area->grab();
    EXPECT_EQ(area->layerBuilds(), builds + 1);
}
