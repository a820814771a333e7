/*
 * Checks that a text field counts and cuts its text by the characters a reader sees, and that a
 * one-line prompt gives back trimmed text or nothing. The field tests use both the field's own
 * calls and its inner line edit, since typing and pasting go through the latter. The prompt runs
 * as a coroutine while the test works its widgets, so the event loop must turn before its answer
 * can be read.
 */
#include "ui/limited_text_field.h"
#include "ui/modal_dialog.h"
#include "ui/text_input_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each of these is one character on screen but several QChars: 4 for thumbsUpToned and for flag, 8
// for family and 2 for eAcute. A count by QString::size() would give other numbers than the tests
// expect.
const QString thumbsUpToned = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // 👍🏽
const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");          // 🇩🇪
const QString family = QString::fromUtf8(
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // 👨‍👩‍👧
const QString eAcute = QStringLiteral("e") + QChar(0x0301);
} // namespace

TEST(LimitedTextField, CountsCharactersAsTheUserSeesThem)
{
    const std::vector<std::pair<QString, int>> cases = {
        {"", 0}, {"abc", 3}, {eAcute, 1}, {thumbsUpToned, 1}, {flag, 1}, {family, 1}, {"a" + family + "b", 3},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(LimitedTextField::visibleLength(text), expected);
    }
    EXPECT_EQ(LimitedTextField::leftVisible("ab" + thumbsUpToned + "c", 3), "ab" + thumbsUpToned);
    // A character that does not fit is left out whole: family would be the third, so the two
    // letters stay alone.
    EXPECT_EQ(LimitedTextField::leftVisible("ab" + family, 2), "ab");
    EXPECT_EQ(LimitedTextField::leftVisible("ab", 5), "ab");
}

TEST(LimitedTextField, KeepsToTheLimitWithoutCuttingACharacter)
{
    LimitedTextField field("Name", 5);
    field.show();
    field.setText("abcd" + thumbsUpToned + "zz");
    EXPECT_EQ(field.text(), "abcd" + thumbsUpToned);
    EXPECT_EQ(field.counterText(), "5/5");

    // Typing into the full field is refused, wherever the cursor is.
    field.lineEdit()->setFocus();
    // With the cursor inside the text, a field that inserted first and cut the end afterwards
    // would lose the emoji and move the cursor to 2.
    field.lineEdit()->setCursorPosition(1);
    QTest::keyClick(field.lineEdit(), Qt::Key_X);
    EXPECT_EQ(field.text(), "abcd" + thumbsUpToned);
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 1);

    // Deleting makes room; a long paste is cut to what fits.
    field.lineEdit()->end(false);
    // Nothing here relies on how many presses an emoji takes; the bound of 8 ends the loop if the
    // text never becomes "abc".
    for (int i = 0; i < 8 && field.text() != "abc"; ++i)
        QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "abc");
    EXPECT_EQ(field.counterText(), "3/5");
    field.lineEdit()->insert(flag + family + "more");
    EXPECT_EQ(field.text(), "abc" + flag + family);
    EXPECT_EQ(field.length(), 5);
}

TEST(LimitedTextField, ErrorReplacesHelperAndPasswordsAreObscured)
{
    LimitedTextField field("Password");
    field.show();
    field.setHelperText("At least 8 characters");
    // The label is picked by position, so this depends on the order in which the field creates its
    // labels.
    auto *foot = field.findChildren<QLabel *>().at(1);
    EXPECT_EQ(foot->text(), "At least 8 characters");
    field.setErrorText("Wrong password");
    EXPECT_EQ(foot->text(), "Wrong password");
    field.setErrorText({});
    EXPECT_EQ(foot->text(), "At least 8 characters");
    EXPECT_TRUE(field.findChild<QLabel *>("counter")->isHidden()); // no limit, no counter

    field.setObscured(true);
    field.setText("secret");
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.lineEdit()->displayText(), QString(6, QChar(0x2022)));
    EXPECT_EQ(field.text(), "secret");
}

TEST(TextInputDialog, GivesTheTrimmedTextAndRefusesBlanks)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The outer optional tells that the coroutine has ended, the inner one whether the dialog gave
    // a text.
    std::optional<std::optional<QString>> result;
    auto ask = [](QWidget *parent, std::optional<std::optional<QString>> *out) -> QCoro::Task<> {
        *out = co_await textInputDialog(parent, "Add Cable", "Name", "Cable", 60);
    };

    ask(&window, &result);
    ModalDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = window.findChild<ModalDialog *>("text-input-dialog");
        return dialog && dialog->isVisible();
    }));
    auto *edit = dialog->findChild<QLineEdit *>("dialog-field");
    EXPECT_EQ(edit->text(), "Cable");
    EXPECT_EQ(dialog->focusWidget(), edit);

    edit->setText("   ");
    QTest::mouseClick(dialog->findChild<QPushButton *>("dialog-confirm"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(result.has_value());

    edit->setText("  Main feed  ");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->value_or("none"), "Main feed");
    // Run pending deleteLater() calls now, or the search by name below could find the closed
    // dialog instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    result.reset();
    ask(&window, &result);
    ASSERT_TRUE(waitUntil([&] {
        dialog = window.findChild<ModalDialog *>("text-input-dialog");
        return dialog && dialog->isVisible();
    }));
    QTest::keyClick(dialog->findChild<QLineEdit *>("dialog-field"), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
}
