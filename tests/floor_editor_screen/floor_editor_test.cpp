/*
 * Runs the whole floor editor on a shown navigation stack, with a real key-value store that the
 * fixture empties before each test. A test usually stores a plan or starts without one, opens
 * level 2, acts through the fixture's helpers and then compares what the widgets show, what the
 * model holds and what the store returns. Loading, writing, the dialogs and leaving end later than
 * the call that starts them, so the tests wait for a condition and not for a fixed time. The order
 * counts: a plan is edited after it has loaded, and a name dialog is answered before the next
 * step. Some tests hold the store's reading or make its write fail.
 */
#include "floor_editor_screen_fixture.h"
#include "key_value_store_file.h"

TEST_F(FloorEditorScreenTest, SavedPlanOpensWithItsValuesAndLeavesAtOnce)
{
    // Not the form the editor writes itself: whole numbers without a decimal, and the keys "extra"
    // and "note" that it has no use for. Neither may count as damage or as an unsaved change.
    store(level2Key, R"({"width":30,"length":12.5,"extra":1,"items":[{"name":"Main board","type":"DB board",)"
                     R"("x":0.5,"y":0.25,"note":"by hand"}],"zones":[{"name":"Pit","type":"No-go zone",)"
                     R"("points":[[0,0],[1,0],[1,1]]}]})");
    open();
    EXPECT_EQ(editor->titleBar()->title(), "Level 2 setup");
    EXPECT_EQ(find<QLineEdit>("dimension-width")->text(), "30.0");
    EXPECT_EQ(find<QLineEdit>("dimension-length")->text(), "12.5");
    EXPECT_EQ(find<QLineEdit>("dimension-width")->accessibleName(), "Width in metres");
    EXPECT_EQ(find<QLabel>("plan-header")->text(), "LEVEL 2  /  FLOOR PLAN");
    EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), "30.0 m × 12.5 m");
    // The caption counts zones too: one item and one zone make 2.
    EXPECT_EQ(find<QLabel>("placed-items-caption")->text(), "PLACED ITEMS · 2");
    EXPECT_EQ(listedNames(), QStringList({"Main board", "Pit"}));
    FloorPlacedList *list = editor->controls()->placedList();
    EXPECT_EQ(toolTipAt(list->viewport(), list->removeButtonRect(0).center()), "Remove Main board");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(message(), QString());

    editor->tryExit();
    // Closing without a question shows that the plan is not taken as changed merely because its
    // stored text differs from the text the editor would write.
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(visibleDialog("discard-dialog"), nullptr);
}

TEST_F(FloorEditorScreenTest, BackDuringLoadingDoesNothing)
{
    // The store is read afresh; a fast disk could end that within the push,
    // so the reading is held until the test has pressed Back.
    KeyValueStore::resetForTesting();
    auto reading = KeyValueStore::holdReadingForTesting();
    // open() cannot be used here: it waits for the plan to load, which cannot happen while the
    // reading is held.
    editor = new FloorEditor(1);
    pushing.emplace(stack->push(editor));
    ASSERT_FALSE(editor->model().isLoaded());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(find("floor-editor-busy")->isVisible());
    editor->tryExit();
    // Gives an exit that was only queued the chance to happen, so that the checks below would
    // notice it.
    QCoreApplication::processEvents();
    reading.reset();
    ASSERT_TRUE(waitUntil([&] { return editor->model().isLoaded(); }));
    QCoreApplication::processEvents();
    // editor is a QPointer and turns null when the screen is deleted, so this also catches an exit
    // that came late.
    EXPECT_FALSE(editor.isNull());
    EXPECT_EQ(stack->top(), editor.data());
    EXPECT_FALSE(find("floor-editor-busy")->isVisible());
    // A level without a plan shows the defaults.
    EXPECT_EQ(find<QLineEdit>("dimension-width")->text(), "20");
    // The defaults stand in the fields without a decimal, unlike a stored 30, which is shown as
    // 30.0.
    EXPECT_EQ(find<QLineEdit>("dimension-length")->text(), "15");
    EXPECT_TRUE(find("no-items")->isVisible());
}

TEST_F(FloorEditorScreenTest, PlacedItemIsNamedSavedAsCompactJsonAndLeavingNoLongerAsks)
{
    open();
    EXPECT_EQ(find<QLabel>("plan-hint")->text(), "Choose a tool to place an asset or draw a zone.");
    clickPlan({0.5, 0.5}); // Select: nothing
    EXPECT_EQ(visibleDialog("text-input-dialog"), nullptr);

    chooseTool("tool-db-board");
    EXPECT_TRUE(find<QAbstractButton>("tool-db-board")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("tool-select")->isChecked());
    EXPECT_EQ(find<QLabel>("plan-hint")->text(), "Tap the plan to place DB board.");

    // The first and the last pixel are used because they have to give exactly 0.0 and 1.0 in the
    // stored text; a last pixel just short of 1 would show up there.
    clickPlan({0, 0});
    ModalDialog *dialog = waitForDialog("text-input-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("dialog-title")->text(), "Add DB board");
    auto *field = dialog->findChild<QLineEdit *>("dialog-field");
    EXPECT_EQ(field->text(), "DB board");
    // Asks the dialog and not the application, so the check does not depend on the window being
    // active.
    EXPECT_EQ(dialog->focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return); // the kind as the name
    ASSERT_TRUE(waitUntil([&] { return !visibleDialog("text-input-dialog") && !editor->isAskingName(); }));

    clickPlan({1, 1}); // the far corner of the canvas
    // The spaces around the name are dropped before it is listed and stored.
    answerName(QStringLiteral("  Corner lift  "));

    EXPECT_EQ(listedNames(), QStringList({"DB board", "Corner lift"}));
    save();
    EXPECT_EQ(message(), "Level 2 saved on this device.");
    // The full text is compared: compact, with the keys in a fixed order, and the items in the
    // order they were placed.
    EXPECT_EQ(stored(level2Key),
              R"({"width":20.0,"length":15.0,"items":[{"name":"DB board","type":"DB board","x":0.0,"y":0.0},)"
              R"({"name":"Corner lift","type":"DB board","x":1.0,"y":1.0}],"zones":[]})");
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    editor->tryExit();
    // The saved plan equals the one on screen, so leaving asks nothing; a question would keep the
    // screen open and this wait would fail.
    ASSERT_TRUE(waitUntil([&] { return closed; }));
}

TEST_F(FloorEditorScreenTest, NameDialogRefusesBlankNamesAndCancelAddsNothing)
{
    open();
    chooseTool("tool-cable");
    clickPlan({0.3, 0.3});
    ModalDialog *dialog = waitForDialog("text-input-dialog");
    ASSERT_NE(dialog, nullptr);
    // Spaces alone count as blank, so confirming has to leave the dialog open.
    dialog->findChild<QLineEdit *>("dialog-field")->setText("    ");
    dialog->findChild<QPushButton *>("dialog-confirm")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog->findChild<QLineEdit *>("dialog-field"), Qt::Key_Escape);
    // Waits for the dialog to go and for the editor to finish asking, so that the next click on
    // the plan can open a new dialog.
    ASSERT_TRUE(waitUntil([&] { return !visibleDialog("text-input-dialog") && !editor->isAskingName(); }));

    clickPlan({0.3, 0.3});
    // The second way out, the Cancel button; Escape was the first. Neither may leave an item
    // behind.
    answerName(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(editor->model().document().items().size(), 0);
}

TEST_F(FloorEditorScreenTest, NamesOfAnyScriptAndJsonCharactersRoundTrip)
{
    // Holds what could be lost on the way: quotes and a backslash, which JSON must escape, a tab,
    // markup that a label could interpret, several scripts, and an emoji made of two code points.
    const QString name = QString::fromUtf8("Щит \"A\\B\" / <b>x</b> 配電盤 👷🏽\t€");
    open();
    chooseTool("tool-custom-item");
    clickPlan({0.25, 0.75});
    answerName(name);
    save();
    ASSERT_TRUE(stored(level2Key));
    // In this raw string \t is a backslash and a letter: the tab is stored as an escape, while the
    // slash, the letters and the emoji are stored as they are.
    EXPECT_TRUE(stored(level2Key)->contains(QString::fromUtf8(R"("name":"Щит \"A\\B\" / <b>x</b> 配電盤 👷🏽\t€")")))
        << stored(level2Key)->toStdString();
    editor->tryExit();
    ASSERT_TRUE(waitUntil([&] { return closed; }));

    // A new editor reads the name back from the store, which proves the other half of the round
    // trip.
    open();
    EXPECT_EQ(listedNames(), QStringList({name}));

    // Names take at most 60 characters as the user sees them.
    const QString sixty = QString(59, QChar(0x0416)) + QString::fromUtf8("👷🏽");
    chooseTool("tool-cable");
    clickPlan({0.5, 0.5});
    // The 59 letters and the emoji make 60 visible characters but 63 UTF-16 units, as the emoji
    // takes four. The x is the 61st character and is cut off. A limit counted in units would stop
    // after 60 and split the emoji.
    answerName(sixty + QStringLiteral("x"));
    EXPECT_EQ(listedNames(), QStringList({name, sixty}));
    FloorPlacedList *list = editor->controls()->placedList();
    // Shown as typed, markup and all.
    EXPECT_EQ(toolTipAt(list->viewport(), list->removeButtonRect(0).center()),
              plainTextToolTip(QStringLiteral("Remove ") + name));
    // The list tells assistive technology the kind as well as the name.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), name + ", Custom item");
}

TEST_F(FloorEditorScreenTest, ZoneIsDrawnFinishedAndNamedThroughTheControls)
{
    open();
    chooseTool("tool-no-go-zone");
    EXPECT_EQ(find<QLabel>("plan-hint")->text(), "Tap at least 3 points on the plan, then select Finish zone.");
    EXPECT_FALSE(find("zone-controls")->isVisible());
    clickPlan({0.1, 0.1});
    // The zone's controls appear with the first corner, not with the choice of the tool.
    EXPECT_TRUE(find("zone-controls")->isVisible());
    EXPECT_EQ(find<QLabel>("zone-points")->text(), "1 points");
    clickPlan({0.9, 0.1});

    // Two corners are one too few, so a message comes in place of the name dialog and both corners
    // stay.
    find<QPushButton>("zone-finish")->click();
    EXPECT_EQ(message(), "Add at least three points to the zone.");
    EXPECT_EQ(editor->model().pendingPoints().size(), 2);

    chooseTool("tool-no-go-zone"); // even the current chip
    EXPECT_EQ(message(), "Finish or cancel the current zone first.");
    chooseTool("tool-lift");
    EXPECT_EQ(editor->model().tool(), "No-go zone");
    // The refusal has to show on the chips as well: the clicked chip may not look chosen while the
    // model keeps the old tool.
    EXPECT_TRUE(find<QAbstractButton>("tool-no-go-zone")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("tool-lift")->isChecked());

    clickPlan({0.5, 0.9});
    EXPECT_EQ(find<QLabel>("zone-points")->text(), "3 points");
    find<QPushButton>("zone-finish")->click();
    ModalDialog *dialog = waitForDialog("text-input-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("dialog-title")->text(), "Name No-go zone");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("dialog-field")->text(), "No-go zone");
    answerName(std::nullopt); // the corners stay
    EXPECT_EQ(editor->model().pendingPoints().size(), 3);

    // Undo takes back the last corner only, 3 to 2, and the next click makes the zone complete
    // again.
    find<QPushButton>("zone-undo-point")->click();
    EXPECT_EQ(find<QLabel>("zone-points")->text(), "2 points");
    clickPlan({0.5, 0.9});
    find<QPushButton>("zone-finish")->click();
    answerName(QStringLiteral("Crane pit"));
    EXPECT_FALSE(editor->model().isDrawingZone());
    EXPECT_FALSE(find("zone-controls")->isVisible());
    EXPECT_EQ(listedNames(), QStringList({"Crane pit"}));
    ASSERT_EQ(editor->model().document().zones().size(), 1);
    EXPECT_EQ(editor->model().document().zones()[0].points()->size(), 3);

    // Cancel drops an unfinished zone; removing works while drawing.
    clickPlan({0.2, 0.2});
    clickRemove(0);
    EXPECT_TRUE(listedNames().isEmpty());
    find<QPushButton>("zone-cancel")->click();
    EXPECT_FALSE(editor->model().isDrawingZone());
    // Cancelling drops the corners but keeps the tool, so a new zone can be started at once.
    EXPECT_EQ(editor->model().tool(), "No-go zone");
}

TEST_F(FloorEditorScreenTest, LeavingWithUnsavedChangesAsksAndKeepEditingKeepsEverything)
{
    open();
    chooseTool("tool-container");
    clickPlan({0.4, 0.6});
    answerName(QStringLiteral("Tools"));
    typeInto("dimension-width", "33");
    const QString before = editor->model().document().state();

    // Enter keeps editing too: the default answer never loses anything.
    for (const char *answer : {"keep", "escape", "enter"}) {
        SCOPED_TRACE(answer);
        editor->tryExit();
        ModalDialog *dialog = waitForDialog("discard-dialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel *>("dialog-title")->text(), "Discard unsaved changes?");
        EXPECT_EQ(dialog->findChild<QLabel *>("dialog-text")->text(),
                  "Save the floor before leaving to keep your changes.");
        // The first two answers are the Cancel button and Escape. Enter goes to whichever widget
        // the dialog gave the focus, so it tests the default answer.
        if (QString(answer) == "keep")
            dialog->findChild<QPushButton *>("dialog-cancel")->click();
        else
            QTest::keyClick(dialog->focusWidget(), QString(answer) == "enter" ? Qt::Key_Return : Qt::Key_Escape);
        // The request to leave has to end too, not just the dialog, before the next round calls
        // tryExit again.
        ASSERT_TRUE(waitUntil([&] { return !visibleDialog("discard-dialog") && !editor->isPopRequestRunning(); }));
        EXPECT_FALSE(closed);
        EXPECT_EQ(editor->model().document().state(), before);
        EXPECT_EQ(find<QLineEdit>("dimension-width")->text(), "33");
        EXPECT_EQ(listedNames(), QStringList({"Tools"}));
    }

    editor->tryExit();
    ModalDialog *dialog = waitForDialog("discard-dialog");
    ASSERT_NE(dialog, nullptr);
    // Confirming is the one answer here that leaves, and it discards the item and the typed width.
    dialog->findChild<QPushButton *>("dialog-confirm")->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(stored(level2Key), std::nullopt); // nothing was written behind the user's back
}

TEST_F(FloorEditorScreenTest, UnfinishedZoneAloneAsksButAnEqualFieldValueDoesNot)
{
    open();
    // Equal in value to the default 20, so the corner placed next is the only reason for the
    // question.
    typeInto("dimension-width", "20.0");
    chooseTool("tool-geofence");
    clickPlan({0.5, 0.5});
    editor->tryExit();
    ModalDialog *dialog = waitForDialog("discard-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>("dialog-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return !editor->isPopRequestRunning(); }));

    find<QPushButton>("zone-cancel")->click();
    // The field still reads 20.0 here; with the zone gone, that text alone must not bring up the
    // dialog.
    editor->tryExit();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(visibleDialog("discard-dialog"), nullptr);
}

TEST_F(FloorEditorScreenTest, FailedSaveKeepsThePlanAndSaysSo)
{
    open();
    chooseTool("tool-lift");
    clickPlan({0.5, 0.5});
    answerName(QStringLiteral("Hoist"));
    typeInto("dimension-length", "30");

    // The store's folder becomes a plain file, so the write cannot land.
    const QString folder = KeyValueStore::directory();
    // The next line deletes the folder with all it holds, so the test must stop here if there is
    // no folder name.
    ASSERT_FALSE(folder.isEmpty());
    QDir(folder).removeRecursively();
    // Removing the folder says nothing about its parent, which has to exist before a file can be
    // created in it.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The helper waits for saveFinished, which comes after a failed write as well.
    save();
    EXPECT_EQ(message(), "Could not save this level.");
    EXPECT_EQ(listedNames(), QStringList({"Hoist"}));
    EXPECT_EQ(find<QLineEdit>("dimension-length")->text(), "30");
    EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), "20.0 m × 30.0 m"); // the applied size stays
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    editor->tryExit();
    // The failed save has not made the plan count as saved, so leaving still asks.
    ASSERT_NE(waitForDialog("discard-dialog"), nullptr);
    EXPECT_FALSE(closed);
}

// A discarded plan once stayed in the store's memory after a failed save: the
// desktop showed it as saved and the next write of anything put it on disk.
TEST_F(FloorEditorScreenTest, DiscardAfterAFailedSaveLeavesTheSavedPlan)
{
    const QString saved = R"({"width":20.0,"length":10.0,"items":[],"zones":[]})";
    store(level2Key, saved);
    open();
    chooseTool("tool-lift");
    clickPlan({0.5, 0.5});
    answerName(QStringLiteral("Hoist"));

    // Fails one step of the write and leaves the folder usable, unlike the blocked folder in the
    // test above, because a later write in this test has to succeed.
    KeyValueStoreFile::setFailingStepForTesting(KeyValueStoreFile::Step::Flush);
    save();
    // The setting is static and outlives the save, so it is cleared before anything else is
    // written.
    KeyValueStoreFile::setFailingStepForTesting(std::nullopt);
    EXPECT_EQ(message(), "Could not save this level.");
    // Read through the open store, so a value left in its memory by the failed save would show
    // here.
    EXPECT_EQ(stored(level2Key), saved);

    editor->tryExit();
    ModalDialog *dialog = waitForDialog("discard-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>("dialog-confirm")->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(stored(level2Key), saved);

    // Writing another key saves the store's contents again, which would bring out a discarded plan
    // still kept in memory.
    store(QStringLiteral("velmar.preview.alerts.v1"), QStringLiteral("[]"));
    QFile file(KeyValueStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks into the file itself, as the store's own answers would not show what really reached
    // the disk.
    EXPECT_FALSE(file.readAll().contains("Hoist"));
}

// A save of a partly read plan once dropped what had not been read, for good.
TEST_F(FloorEditorScreenTest, DamagedDocumentShowsTheReadMessageAndKeepsWhatCouldBeTaken)
{
    // The size and the items are well formed, but zones is a number where a list belongs, so the
    // plan can be read only in part.
    const QString damaged = R"({"width":40,"length":10,"items":[{"name":"A","type":"Cable","x":0.5,"y":0.5}],"zones":7})";
    const QString backupKey = FloorPlanStorage::backupKeyName(2);
    store(level2Key, damaged);
    open();
    EXPECT_EQ(message(), "Saved floor data could not be read. Saving keeps a backup of the saved plan first.");
    EXPECT_EQ(find<QLineEdit>("dimension-width")->text(), "40.0");
    EXPECT_EQ(listedNames(), QStringList({"A"}));
    const QRectF canvas = editor->planPanel()->area()->canvasRect();
    // The canvas already has the shape of the plan that was read: 40 / 10 = 4.
    EXPECT_NEAR(canvas.width() / canvas.height(), 4.0, 1e-9);

    // Clears the first message, so that one shown a second time would be noticed.
    editor->transientMessage()->dismiss();
    chooseTool("tool-cable");
    EXPECT_EQ(message(), QString()); // shown once, not again

    save();
    const QString saved = R"({"width":40.0,"length":10.0,"items":[{"name":"A","type":"Cable","x":0.5,"y":0.5}],"zones":[]})";
    EXPECT_EQ(stored(level2Key), saved);
    // The backup is the stored text as it was, with the part that could not be read, and not the
    // editor's version of it.
    EXPECT_EQ(stored(backupKey), damaged);

    // The backup is made once; a plan read in full is saved as it always was.
    store(backupKey, QStringLiteral("earlier"));
    // The backup now holds a marker. A second backup, from this save or from the one after
    // reopening, would overwrite it.
    save();
    editor->tryExit();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // The saved plan can be read in full now, so the new editor has no message to show.
    open();
    EXPECT_EQ(message(), QString());
    typeInto("dimension-width", "41");
    save();
    EXPECT_EQ(stored(level2Key), QString(saved).replace("40.0", "41.0"));
    EXPECT_EQ(stored(backupKey), QString("earlier"));
}

TEST_F(FloorEditorScreenTest, PanelsStandSideBySideFrom850)
{
    open();
    // Passes the limit in both directions, so the way back to the stacked layout is checked too.
    for (int width : {849, 850, 849}) {
        SCOPED_TRACE(width);
        stack->resize(width, 900);
        QCoreApplication::processEvents();
        // The layout is judged by the width of the body, so the sizes above are only right if the
        // body fills the stack.
        ASSERT_EQ(editor->body()->width(), width);
        QWidget *plan = editor->planPanel();
        QWidget *controls = editor->controls();
        ASSERT_TRUE(plan->isVisible());
        ASSERT_TRUE(controls->isVisible());
        // Both rectangles are mapped into the body, since positions relative to different parents
        // could not be compared.
        const QRect planRect(plan->mapTo(editor->body(), QPoint(0, 0)), plan->size());
        const QRect controlsRect(controls->mapTo(editor->body(), QPoint(0, 0)), controls->size());
        if (width >= 850) {
            EXPECT_TRUE(editor->isWideLayout());
            // QRect::right() is the last column inside the rectangle, so panels that touch without
            // a gap pass as well.
            EXPECT_GE(controlsRect.left(), planRect.right());
            EXPECT_EQ(find("floor-controls-scroll")->width(), 340);
        } else {
            EXPECT_FALSE(editor->isWideLayout());
            EXPECT_GE(controlsRect.top(), planRect.bottom());
            EXPECT_EQ(plan->height(), 500);
        }
    }
}

TEST_F(FloorEditorScreenTest, DimensionFieldsAcceptTheNumberSyntaxOnlyAtSave)
{
    struct Row
    {
        const char *text;
        std::optional<const char *> storedWidth; // none: refused
    };
    // A comma is refused both as a decimal sign and between thousands. Zero is out of range but
    // 10000 is still in it. 1e5 means 100000 and is too large, while 1E1 is stored as 10.0.
    const QList<Row> rows = {
        {"1,5", std::nullopt},   {"10,000", std::nullopt}, {"0", std::nullopt},     {"-5", std::nullopt},
        {"10000.5", std::nullopt}, {"abc", std::nullopt},  {"1e5", std::nullopt},   {"Infinity", std::nullopt},
        {"", std::nullopt},      {"10000", "10000.0"},     {"0.001", "0.001"},      {"+7", "7.0"},
        {".5", "0.5"},           {"5.", "5.0"},            {" 12.5 ", "12.5"},      {"1E1", "10.0"},
    };
    open();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // A message left over from the row before could otherwise pass for this row's.
        editor->transientMessage()->dismiss();
        typeInto("dimension-width", QString::fromLatin1(row.text));
        // The refused rows come first, so nothing is stored yet while they run, and a refused save
        // must leave it that way.
        const auto before = stored(level2Key);
        const QString drawnBefore = find<QLabel>("plan-dimensions")->text();
        save();
        if (!row.storedWidth) {
            EXPECT_EQ(message(), "Enter valid dimensions between 0 and 10,000 metres.");
            EXPECT_EQ(stored(level2Key), before);
            EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), drawnBefore);
            // A refused text stays in the field as typed, so the user can correct it.
            EXPECT_EQ(find<QLineEdit>("dimension-width")->text(), QString::fromLatin1(row.text));
        } else {
            EXPECT_EQ(message(), "Level 2 saved on this device.");
            // Only the start is compared: the stored form of the width, followed by the length
            // that no row changes.
            EXPECT_TRUE(stored(level2Key)->startsWith(QStringLiteral("{\"width\":") + *row.storedWidth
                                                      + QStringLiteral(",\"length\":15.0,")))
                << stored(level2Key)->toStdString();
        }
    }
}

TEST_F(FloorEditorScreenTest, NewWidthMovesNothingUntilSaveThenItemsKeepTheirFractions)
{
    open();
    chooseTool("tool-cable");
    clickPlan({0.5, 0.5});
    answerName(QStringLiteral("Feed"));
    // A copy, so that the comparison at the end is with the position before the save.
    const auto placedAt = editor->model().document().items()[0].position();
    const QRectF before = editor->planPanel()->area()->canvasRect();
    typeInto("dimension-width", "60");
    QCoreApplication::processEvents();
    // Typing alone must not redraw the plan: the canvas follows the size that was last applied,
    // not the text in the field.
    EXPECT_EQ(editor->planPanel()->area()->canvasRect(), before);
    EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), "20.0 m × 15.0 m");

    save();
    const QRectF after = editor->planPanel()->area()->canvasRect();
    // The shape goes from 20 / 15 to 60 / 15 = 4. The item keeps its fraction of the plan, so it
    // stays in the middle although its distance in metres has changed.
    EXPECT_NEAR(after.width() / after.height(), 4.0, 1e-9);
    EXPECT_EQ(find<QLabel>("plan-dimensions")->text(), "60.0 m × 15.0 m");
    EXPECT_EQ(editor->model().document().items()[0].position(), placedAt);
}

TEST_F(FloorEditorScreenTest, SaveWhileDrawingIsRefusedAfterTheDimensionCheck)
{
    open();
    chooseTool("tool-no-go-zone");
    clickPlan({0.5, 0.5});
    typeInto("dimension-length", "x");
    // Both reasons to refuse hold here, and the size is reported first. Once the length is right,
    // the zone's message follows.
    save();
    EXPECT_EQ(message(), "Enter valid dimensions between 0 and 10,000 metres.");
    typeInto("dimension-length", "15");
    save();
    EXPECT_EQ(message(), "Finish or cancel the zone before saving.");
    // Neither refusal may write anything, and the corner already placed is kept.
    EXPECT_EQ(stored(level2Key), std::nullopt);
    EXPECT_TRUE(editor->model().isDrawingZone());
}

TEST_F(FloorEditorScreenTest, SaveIsDisabledWhileWritingAndLaterEditsCountAsUnsaved)
{
    open();
    bool finished = false;
    QObject::connect(editor, &FloorEditor::saveFinished, [&](bool) { finished = true; });
    // Clicked directly, because the save() helper would wait for the end and the time in between
    // could not be looked at.
    editor->saveButton()->click();
    ASSERT_FALSE(finished); // the write runs in the background
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    typeInto("dimension-width", "25"); // editing goes on meanwhile
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // The text to write was fixed when the save began, so the width typed meanwhile is not in it.
    EXPECT_EQ(stored(level2Key), R"({"width":20.0,"length":15.0,"items":[],"zones":[]})");

    editor->tryExit();
    // The field says 25 and the store 20.0, so the finished save must not mark the later edit as
    // saved.
    EXPECT_NE(waitForDialog("discard-dialog"), nullptr);
    EXPECT_FALSE(closed);
}

TEST_F(FloorEditorScreenTest, PlanCanBeTappedFromTheKeyboard)
{
    open();
    chooseTool("tool-geofence");
    QWidget *canvas = editor->planPanel()->area()->canvas();
    // Strong focus means that both Tab and a click can bring the focus to the plan.
    EXPECT_EQ(canvas->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(canvas, Qt::Key_Right);                       // the cross starts in the middle
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);       // finer step
    QTest::keyClick(canvas, Qt::Key_Return);
    // An arrow key moves the cross by 0.05 and with Shift by 0.01, so the first corner is at 0.5 +
    // 0.05 = 0.55 and 0.5 - 0.01 = 0.49. Thirty steps to the left would cover 1.5, far more than
    // the 0.55 there is.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(canvas, Qt::Key_Left);                    // stops at the edge
    QTest::keyClick(canvas, Qt::Key_Space);
    ASSERT_EQ(editor->model().pendingPoints().size(), 2);
    EXPECT_NEAR(editor->model().pendingPoints()[0].x(), 0.55, 1e-9);
    EXPECT_NEAR(editor->model().pendingPoints()[0].y(), 0.49, 1e-9);
    // Compared exactly, as the edge is 0 itself; the sums of steps above need a tolerance.
    EXPECT_EQ(editor->model().pendingPoints()[1].x(), 0.0);
}

TEST_F(FloorEditorScreenTest, QuickTapsEachAddACornerAndOnlyTheKeyboardShowsTheCross)
{
    open();
    chooseTool("tool-geofence");
    FloorPlanArea *area = editor->planPanel()->area();
    // Focus that comes from the mouse must not bring up the cross.
    area->canvas()->setFocus(Qt::MouseFocusReason);
    doubleClickPlan({0.25, 0.25}); // the same spot twice
    doubleClickPlan({0.75, 0.25});
    // The second press of a double click counts as a tap of its own, so two double clicks make
    // four corners.
    ASSERT_EQ(editor->model().pendingPoints().size(), 4);
    EXPECT_EQ(editor->model().pendingPoints()[0], editor->model().pendingPoints()[1]);
    EXPECT_EQ(find<QLabel>("zone-points")->text(), "4 points");
    // A cross left over a clicked corner would hide its dot.
    EXPECT_FALSE(area->isCursorShown());
    QTest::keyClick(area->canvas(), Qt::Key_Down);
    EXPECT_TRUE(area->isCursorShown());
    // A click takes over from the keyboard and hides the cross again.
    clickPlan({0.5, 0.5});
    EXPECT_FALSE(area->isCursorShown());
}

TEST_F(FloorEditorScreenTest, DoubleClickOnRemoveTakesOutOnlyTheRowAimedAt)
{
    store(level2Key, R"({"width":20,"length":15,"items":[{"name":"A","type":"Cable","x":0.1,"y":0.1},)"
                     R"({"name":"B","type":"Lift","x":0.2,"y":0.2}],"zones":[{"name":"C","type":"Geofence",)"
                     R"("points":[[0,0],[1,0],[1,1]]}]})");
    open();
    // The window sends press, release, double click, release; after the
    // first click the next row's button lies under the pointer.
    sendToRemove(0, QEvent::MouseButtonPress);
    sendToRemove(0, QEvent::MouseButtonRelease);
    EXPECT_EQ(listedNames(), QStringList({"B", "C"}));
    // Row 0 is B by now. Its button receives the second half of the double click, which was meant
    // for A, and must ignore it.
    sendToRemove(0, QEvent::MouseButtonDblClick);
    sendToRemove(0, QEvent::MouseButtonRelease);
    EXPECT_EQ(listedNames(), QStringList({"B", "C"}));
    // A deliberate click on it still removes it.
    clickRemove(0);
    EXPECT_EQ(listedNames(), QStringList({"C"}));
}

TEST_F(FloorEditorScreenTest, RemovingARowKeepsTheListWhereItWas)
{
    QString items;
    // Fourteen rows make the controls taller than their scroll area. The comma is put before every
    // item but the first, which keeps the list valid JSON.
    for (int i = 0; i < 14; ++i)
        items += QStringLiteral(R"(%1{"name":"Item %2","type":"Cable","x":0.5,"y":0.5})").arg(i ? "," : "").arg(i);
    store(level2Key, QStringLiteral(R"({"width":20,"length":15,"items":[%1],"zones":[]})").arg(items));
    open();
    auto *scroll = find<QScrollArea>("floor-controls-scroll");
    ASSERT_NE(scroll, nullptr);
    // Without room to scroll, the check that the list did not jump would pass without proving
    // anything.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    FloorPlacedList *list = editor->controls()->placedList();
    list->setFocus(Qt::MouseFocusReason);
    clickRemove(0);
    // Lets a delayed layout or scroll happen before the position is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(listedNames().first(), "Item 1");
    // The list keeps the focus, and did not jump.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list);
    // From the keyboard: Delete takes out the chosen row, the next one is
    // chosen in its place.
    list->setCurrentIndex(list->model()->index(3, 0));
    // With Item 0 gone, row 3 holds Item 4. After Delete, rows 2 and 3 hold Item 3 and Item 5, and
    // the current row is still 3.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(listedNames().mid(2, 2), QStringList({"Item 3", "Item 5"}));
    EXPECT_EQ(list->currentIndex().row(), 3);
}
