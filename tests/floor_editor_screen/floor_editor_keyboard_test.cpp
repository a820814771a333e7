#include "floor_editor_screen_fixture.h"

#include "accessible_actions.h"
#include "floor_editor/tool_chip.h"

// Saving from the keyboard: while Save is disabled, Space and Enter place
// nothing on the plan, and the focus is on Save again afterwards.
TEST_F(FloorEditorScreenTest, SaveFromTheKeyboardKeepsTheFocusOffThePlan)
{
    open();
    chooseTool("tool-geofence");
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    bool finished = false;
    QObject::connect(editor, &FloorEditor::saveFinished, [&](bool) { finished = true; });
    editor->saveButton()->setFocus(Qt::TabFocusReason);
    // Held, so that the keys surely come while the save runs.
    auto held = runTask(KeyValueStore::open())->holdWritesForTesting();
    QTest::keyClick(editor->saveButton(), Qt::Key_Space);
    ASSERT_FALSE(editor->saveButton()->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(editor->model().pendingPoints().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), editor->saveButton());
}

// The plan takes a key press as a tap only once the user has moved the cross
// there: given the focus otherwise, Enter or Space shows the cross only.
TEST_F(FloorEditorScreenTest, TheKeyboardPlacesOnlyWhereTheCrossWasMoved)
{
    open();
    chooseTool("tool-geofence");
    QWidget *canvas = editor->planPanel()->area()->canvas();
    const struct
    {
        Qt::FocusReason reason;
        Qt::Key key;
    } arrivals[] = {{Qt::OtherFocusReason, Qt::Key_Space}, {Qt::TabFocusReason, Qt::Key_Return},
                    {Qt::MouseFocusReason, Qt::Key_Enter}};
    for (const auto &arrival : arrivals) {
        editor->saveButton()->setFocus();
        canvas->setFocus(arrival.reason);
        QTest::keyClick(canvas, arrival.key);
        EXPECT_TRUE(editor->model().pendingPoints().isEmpty()) << arrival.reason;
        EXPECT_TRUE(editor->planPanel()->area()->isCursorShown()) << arrival.reason;
    }
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Space);
    QTest::keyClick(canvas, Qt::Key_Return); // the cross stays where it was moved
    ASSERT_EQ(editor->model().pendingPoints().size(), 2);
    EXPECT_NEAR(editor->model().pendingPoints()[0].x(), 0.45, 1e-9);

    clickPlan({0.25, 0.25});
    QTest::keyClick(canvas, Qt::Key_Space);
    EXPECT_EQ(editor->model().pendingPoints().size(), 3) << "after a click only the click placed a corner";
}

// Through the accessibility interface a tool chip's Toggle and Press choose
// its tool as a click does (the hint follows), and every chip reports as
// checked exactly when its tool is the editor's.
TEST_F(FloorEditorScreenTest, ToolChipsActOnTheirAccessibilityActions)
{
    open();
    const QList<ToolChip *> chips = editor->findChildren<ToolChip *>();
    ASSERT_GE(chips.size(), 7);
    const QString actions[] = {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
    for (const QString &action : actions) {
        for (ToolChip *chosen : chips) {
            ASSERT_TRUE(doAccessibleAction(chosen, action)) << chosen->text().toStdString();
            EXPECT_EQ(editor->model().tool(), chosen->text()) << action.toStdString();
            EXPECT_EQ(find<QLabel>("plan-hint")->text(), editor->model().hint());
            for (ToolChip *chip : chips)
                EXPECT_EQ(accessibleChecked(chip), chip == chosen) << chip->text().toStdString();
        }
    }
    // Toggling the chosen chip again keeps it chosen, as a click does.
    ASSERT_TRUE(doAccessibleAction(chips.first(), QAccessibleActionInterface::toggleAction()));
    ASSERT_TRUE(doAccessibleAction(chips.first(), QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(editor->model().tool(), chips.first()->text());
    EXPECT_TRUE(accessibleChecked(chips.first()));
}

// Placing an asset from the keyboard asks its name in a dialog; back on the
// plan, the cross still shows where the focus and the next place are.
TEST_F(FloorEditorScreenTest, TheCrossStaysShownAfterTheNameOfAKeyboardPlacedAsset)
{
    open();
    chooseTool("tool-cable");
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    QWidget *canvas = editor->planPanel()->area()->canvas();
    canvas->setFocus(Qt::TabFocusReason);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Return);
    answerName(QStringLiteral("Feeder B"));
    ASSERT_TRUE(waitUntil([&] { return canvas->hasFocus(); })) << "the focus went back elsewhere";
    EXPECT_TRUE(editor->planPanel()->area()->isCursorShown());
    // Where the window comes back only after the dialog hands the focus to
    // its opener, the focus arrives from the program.
    canvas->clearFocus();
    canvas->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(editor->planPanel()->area()->isCursorShown()) << "given back by the program";
    // A click elsewhere ends the keyboard's turn.
    QTest::mouseClick(find<QWidget>("dimension-width"), Qt::LeftButton);
    canvas->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(editor->planPanel()->area()->isCursorShown()) << "after a click elsewhere";
}
