#pragma once

// The floor editor on a navigation stack, with helpers that act as a user
// would: click the plan, answer the name dialog, choose tools, save.

#include "floor_editor/dimension_field.h"
#include "floor_editor/floor_editor.h"
#include "floor_editor/floor_editor_controls.h"
#include "floor_editor/floor_placed_list.h"
#include "floor_editor/floor_plan_area.h"
#include "floor_editor/floor_plan_panel.h"
#include "floor_editor/floor_plan_storage.h"
#include "key_value_store.h"
#include "key_value_store_file.h"
#include "ui/modal_dialog.h"
#include "ui/plain_text_tool_tip.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "ui/title_bar.h"
#include "ui/transient_message.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QHelpEvent>
#include <QToolTip>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

inline const QString level2Key = QStringLiteral("velmar.floor.preview.v1.2");

class FloorEditorScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from an empty store in a usable folder, whatever
        // ran before it in this process (a test that blocks the folder).
        KeyValueStore::resetForTesting();
        KeyValueStoreFile::setFailingStepForTesting(std::nullopt);
        const QString folder = KeyValueStore::directory();
        ASSERT_FALSE(folder.isEmpty()); // QDir("") would be the working folder
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        stack = std::make_unique<NavigationStack>();
        stack->resize(1200, 800);
        stack->setRoot(new Screen);
        stack->show();
    }

    void TearDown() override
    {
        stack.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Writes still under way land before the next test drops the store.
        runTask(runTask(KeyValueStore::open())->flush());
        QCoreApplication::processEvents();
    }

    static void store(const QString &key, const QString &value)
    {
        KeyValueStore *kv = runTask(KeyValueStore::open());
        ASSERT_TRUE(runTask(kv->setString(key, value)));
    }

    static std::optional<QString> stored(const QString &key)
    {
        return runTask(KeyValueStore::open())->getString(key);
    }

    // Pushes the editor of a level and waits until it has loaded.
    FloorEditor *open(int level = 2)
    {
        editor = new FloorEditor(level);
        closed = false;
        QObject::connect(editor, &Screen::closed, [this](const QVariant &) { closed = true; });
        pushing.emplace(stack->push(editor));
        EXPECT_TRUE(waitUntil([&] { return editor && editor->model().isLoaded(); }));
        QCoreApplication::processEvents();
        return editor;
    }

    template<typename T = QWidget>
    T *find(const char *name) const
    {
        return editor->findChild<T *>(QString::fromLatin1(name));
    }

    QString message() const
    {
        return editor->transientMessage()->isShowing() ? editor->transientMessage()->text() : QString();
    }

    ModalDialog *visibleDialog(const char *name) const
    {
        for (ModalDialog *dialog : editor->findChildren<ModalDialog *>(QString::fromLatin1(name))) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    ModalDialog *waitForDialog(const char *name) const
    {
        ModalDialog *dialog = nullptr;
        waitUntil([&] { return (dialog = visibleDialog(name)) != nullptr; });
        return dialog;
    }

    // Answers the open name dialog with a text (or cancels it).
    void answerName(std::optional<QString> text)
    {
        ModalDialog *dialog = waitForDialog("text-input-dialog");
        ASSERT_NE(dialog, nullptr);
        if (text) {
            dialog->findChild<QLineEdit *>("dialog-field")->setText(*text);
            dialog->findChild<QPushButton *>("dialog-confirm")->click();
        } else {
            dialog->findChild<QPushButton *>("dialog-cancel")->click();
        }
        ASSERT_TRUE(waitUntil([&] { return !visibleDialog("text-input-dialog") && !editor->isAskingName(); }));
    }

    void chooseTool(const char *id)
    {
        auto *chip = find<QAbstractButton>(id);
        ASSERT_NE(chip, nullptr) << id;
        chip->click();
    }

    // Clicks the canvas widget at a point given in fractions of its size:
    // 0 is its first pixel, 1 its last.
    void clickPlan(QPointF fraction)
    {
        QWidget *canvas = editor->planPanel()->area()->canvas();
        const QPointF at(qRound(fraction.x() * (canvas->width() - 1)), qRound(fraction.y() * (canvas->height() - 1)));
        // Sent directly: QTest takes the point (0, 0) for the widget's centre.
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
        QCoreApplication::sendEvent(canvas, &release);
    }

    // Clicks twice in quick succession: the window turns the second press
    // into a double click.
    void doubleClickPlan(QPointF fraction)
    {
        QWidget *canvas = editor->planPanel()->area()->canvas();
        const QPointF at(qRound(fraction.x() * (canvas->width() - 1)), qRound(fraction.y() * (canvas->height() - 1)));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &event);
        }
    }

    void save()
    {
        QPushButton *button = editor->saveButton();
        ASSERT_TRUE(button->isEnabled());
        bool finished = false;
        auto connection = QObject::connect(editor, &FloorEditor::saveFinished, [&](bool) { finished = true; });
        button->click();
        // A refused save ends within the click; one that started ends with
        // saveFinished.
        if (!finished && editor->model().isSaving()) {
            EXPECT_TRUE(waitUntil([&] { return finished; })) << "the save did not end";
        }
        QObject::disconnect(connection);
    }

    void typeInto(const char *fieldId, const QString &text)
    {
        auto *edit = find<QLineEdit>(fieldId);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    QStringList listedNames() const
    {
        QStringList names;
        const QAbstractItemModel *rows = editor->controls()->placedList()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            names.append(rows->index(row, 0).data().toString());
        return names;
    }

    // Sends the window's events for a click (or a double click's second
    // press) on a row's remove button.
    void sendToRemove(int row, QEvent::Type type)
    {
        FloorPlacedList *list = editor->controls()->placedList();
        const QPointF at = list->removeButtonRect(row).center();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }

    void clickRemove(int row)
    {
        sendToRemove(row, QEvent::MouseButtonPress);
        sendToRemove(row, QEvent::MouseButtonRelease);
    }

    // The tooltip shown when the pointer rests at a point of a widget.
    static QString toolTipAt(QWidget *widget, QPoint at)
    {
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::unique_ptr<NavigationStack> stack;
    QPointer<FloorEditor> editor;
    std::optional<QCoro::Task<QVariant>> pushing;
    bool closed = false;
};

