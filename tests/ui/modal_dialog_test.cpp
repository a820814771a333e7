/*
 * Checks how modal dialogs and bottom sheets end: with a value, without one, by their parent's
 * destruction, or not at all while busy. A coroutine awaits run() or confirmDialog() and writes
 * the outcome to an optional, while the test sends keys and clicks and then waits for that
 * optional to fill. The wait must come before the outcome is read, and the optional must outlive
 * the coroutine that writes to it.
 */
#include "ui/bottom_sheet.h"
#include "ui/modal_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Holds a visible parent window of 800 by 600 and the outcome of the dialog last started.
class ModalDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
    }

    // Starts the dialog's run() and keeps what it gives in `result`.
    void start(ModalDialog *dialog)
    {
        // The lambda has no captures because it is gone when start() returns, while the coroutine
        // may still be suspended; parameters are copied into the coroutine's own frame.
        auto run = [](ModalDialog *d, std::optional<std::optional<QVariant>> *out) -> QCoro::Task<> {
            *out = co_await d->run();
        };
        run(dialog, &result);
        // A failed assertion here leaves start() only; the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    }

    // A dialog with a text field and an OK button that finishes with the text.
    ModalDialog *textDialog(ModalDialog *dialog)
    {
        auto *field = new QLineEdit(QStringLiteral("typed"));
        auto *ok = new QPushButton(QStringLiteral("OK"));
        QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, field] { dialog->finish(field->text()); });
        auto *layout = new QVBoxLayout(dialog->panel());
        layout->addWidget(field);
        layout->addWidget(ok);
        dialog->setDefaultButton(ok);
        // Focus comes after addWidget(), which has made the field a child of the panel, so that
        // the dialog's focusWidget() is the field when it opens.
        field->setFocus();
        return dialog;
    }

    std::unique_ptr<QWidget> window;
    // Empty while the dialog is open. Once run() ends, the outer optional is set and the inner one
    // holds the value from finish(), or nothing after a dismissal.
    std::optional<std::optional<QVariant>> result;
};

} // namespace

TEST_F(ModalDialogTest, EnterFinishesWithTheValueAndTheDialogIsDeletedAfterwards)
{
    for (bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "sheet" : "dialog");
        result.reset();
        QPointer<ModalDialog> dialog = textDialog(sheet ? new BottomSheet(window.get())
                                                        : new ModalDialog(window.get()));
        start(dialog);
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->geometry(), window->geometry()); // the scrim covers the window
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(result->has_value());
        EXPECT_EQ((*result)->toString(), "typed");
        // The deletion is deferred, so it has to be carried out here before the QPointer can be
        // seen to turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST_F(ModalDialogTest, SheetSitsAtTheFootOfTheWindow)
{
    auto *sheet = textDialog(new BottomSheet(window.get()));
    start(sheet);
    const QRect panel = sheet->panel()->geometry();
    EXPECT_EQ(panel.bottom(), sheet->rect().bottom());
    EXPECT_GT(panel.top(), 0);
    sheet->dismiss();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
}

TEST_F(ModalDialogTest, DismissalsGiveNoValueAndAreRefusedWhileBusy)
{
    // The same steps run for each way out. The scrim click at (5, 5) lands in the dialog's top
    // left corner, outside the panel.
    const std::vector<std::pair<const char *, std::function<void(ModalDialog *)>>> dismissals = {
        {"escape", [](ModalDialog *d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }},
        {"scrim click", [](ModalDialog *d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"window close", [](ModalDialog *d) { d->close(); }},
        {"reject", [](ModalDialog *d) { d->reject(); }},
    };
    for (bool sheet : {false, true}) {
        for (const auto &[name, dismissal] : dismissals) {
            SCOPED_TRACE(std::string(name) + (sheet ? " sheet" : " dialog"));
            result.reset();
            ModalDialog *dialog = textDialog(sheet ? new BottomSheet(window.get()) : new ModalDialog(window.get()));
            start(dialog);

            dialog->setBusy(true);
            dismissal(dialog);
            // Gives a wrongly accepted dismissal the chance to take effect before the checks.
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(result.has_value());

            // A click on the panel itself never dismisses.
            dialog->setBusy(false);
            // The point lies near the panel's lower left edge to keep clear of the OK button,
            // whose click would finish the dialog with a value.
            QTest::mouseClick(dialog->panel(), Qt::LeftButton, {}, QPoint(10, dialog->panel()->height() - 5));
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->isVisible());

            dismissal(dialog);
            ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
            EXPECT_FALSE(result->has_value());
        }
    }
}

TEST_F(ModalDialogTest, ProgramMayCloseABusyDialog)
{
    ModalDialog *dialog = textDialog(new ModalDialog(window.get()));
    start(dialog);
    dialog->setBusy(true);
    // Busy refuses the dismissals tested above but not finish(), which still delivers its value.
    dialog->finish(QStringLiteral("saved"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->value().toString(), "saved");
}

TEST_F(ModalDialogTest, DestroyedWhileOpenGivesNoValue)
{
    ModalDialog *dialog = textDialog(new ModalDialog(window.get()));
    start(dialog);
    window.reset(); // takes the dialog with it
    // The dialog pointer dangles from here on, so the outcome is read from result alone.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
}

// Enter and Space on a focused button press that button, as a click does;
// Enter elsewhere presses the filled one.
TEST_F(ModalDialogTest, ConfirmDialogIsTrueOnlyForTheConfirmButton)
{
    // A null button leaves the focus where the dialog put it. Enter then confirms, but with the
    // focus on dialog-cancel it gives false, so the focused button goes before the default one.
    const std::vector<std::tuple<const char *, const char *, bool>> cases = {
        {"dialog-confirm", "click", true},  {"dialog-cancel", "click", false}, {"dialog-confirm", "enter", true},
        {"dialog-cancel", "enter", false},  {"dialog-cancel", "space", false}, {nullptr, "escape", false},
        {nullptr, "enter", true},
    };
    for (const auto &[button, how, expected] : cases) {
        SCOPED_TRACE(std::string(button ? button : "focus") + " " + how);
        // Made anew for each round; the coroutine keeps its address, so the round has to wait for
        // the answer before it ends.
        std::optional<bool> answer;
        auto ask = [](QWidget *parent, std::optional<bool> *out) -> QCoro::Task<> {
            *out = co_await confirmDialog(parent, "Discard unsaved changes?",
                                          "Save the floor before leaving to keep your changes.", "Discard",
                                          "Keep editing");
        };
        ask(window.get(), &answer);
        ModalDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            dialog = window->findChild<ModalDialog *>("confirm-dialog");
            return dialog && dialog->isVisible();
        }));
        const std::string action = how;
        QWidget *target = dialog->focusWidget();
        if (button) {
            target = dialog->findChild<QPushButton *>(button);
            target->setFocus(Qt::TabFocusReason);
        }
        if (action == "click")
            QTest::mouseClick(target, Qt::LeftButton);
        else
            QTest::keyClick(target, action == "enter"   ? Qt::Key_Return
                                    : action == "space" ? Qt::Key_Space
                                                        : Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ModalDialogFocus, TheOpenerHasTheKeyboardAgainAfterTheDialogCloses)
{
    QWidget window;
    auto *opener = new QPushButton(QStringLiteral("Open"), &window);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() reports a widget in the active window, so activation must come
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    opener->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), opener);

    auto *dialog = new ModalDialog(opener);
    auto *inside = new QPushButton(QStringLiteral("Inside"), dialog->panel());
    std::optional<std::optional<QVariant>> answer;
    auto ask = [](ModalDialog *d, std::optional<std::optional<QVariant>> *out) -> QCoro::Task<> {
        *out = co_await d->run();
    };
    ask(dialog, &answer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // The focus may return later than the answer, hence a second wait; on failure the message
    // names the class that has the focus instead.
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == opener; }, 1000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}
