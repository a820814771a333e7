#include "floor_editor_screen_fixture.h"

#include <QKeySequence>

namespace {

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
    EXPECT_EQ(undo->accessibleName(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    chooseTool("tool-cable");
    clickPlan({0.2, 0.2});
    answerName(QStringLiteral("First"));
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
    const auto savedText = stored(level2Key);

    struct Row
    {
        QKeySequence keys;
        QStringList names;
        bool unsaved;
    };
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
    QTest::keyClick(width, Qt::Key_End);
    QTest::keyClicks(width, "5");
    EXPECT_EQ(width->text(), "205");
    QTest::keyClick(width, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(width->text(), "20");
    EXPECT_EQ(listedNames(), QStringList({"Hoist"}));
}
