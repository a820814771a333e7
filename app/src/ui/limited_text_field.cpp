/*
 * A line edit with a label above it and a helper or error text and a counter below. Every change
 * of the line edit's text arrives in onEdited(), which either accepts it, updates the foot and
 * passes the signal on, or puts a shortened text back, which then arrives the same way. Lengths
 * are counted in grapheme clusters, while cursor positions and string sizes are in UTF-16 units,
 * so the two must not be mixed.
 */
#include "ui/limited_text_field.h"

#include "ui/icon_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

// Border plus padding is the same with and without focus, 1 + 13 and 2 + 12 vertically, 1 + 15 and
// 2 + 14 horizontally, so the text does not jump. The last rule matches the dynamic property that
// setErrorText() sets.
const char *const kFieldStyle =
    "QLineEdit { background: #FFFEFA; border: 1px solid #D8DED9; border-radius: 12px;"
    " padding: 13px 15px; color: #0A2033; }"
    // The focus ring's colour, 2 wide; the padding gives the width back.
    "QLineEdit:focus { border: 2px solid #C2410C; padding: 12px 14px; }"
    "QLineEdit:disabled { color: #8A979E; background: #F0F1EC; }"
    "QLineEdit[lineedit-error=\"true\"] { border: 1px solid #D63A3A; }";

} // namespace

// A negative limit becomes 0, which means no limit.
LimitedTextField::LimitedTextField(const QString &label, int maxLength, QWidget *parent)
    : QWidget(parent)
    , m_maxLength(qMax(0, maxLength))
{
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(textFont(13, 700));
    m_edit = new QLineEdit(this);
    m_edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
    m_edit->setFont(textFont(15));
    m_label->setBuddy(m_edit);

    m_helper = new QLabel(this);
    m_helper->setTextFormat(Qt::PlainText);
    m_helper->setWordWrap(true);
    m_helper->setFont(textFont(12));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("counter"));
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setFont(textFont(12));
    m_counter->setStyleSheet(QStringLiteral("color: #617078;"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(16, 0, 4, 0);
    // The helper takes all spare width, which keeps the counter at the right end.
    foot->addWidget(m_helper, 1);
    foot->addWidget(m_counter, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addLayout(foot);

    connect(m_edit, &QLineEdit::textChanged, this, &LimitedTextField::onEdited);
    setLabel(label);
    // Gives the helper and counter their first text and visibility, since nothing has been edited
    // yet.
    updateFoot();
}

QString LimitedTextField::text() const
{
    return m_edit->text();
}

void LimitedTextField::setText(const QString &text)
{
    // A text given by the program is cut, not refused.
    m_accepted.clear();
    // The limit is tested first because leftVisible() with 0 would return an empty text. With a
    // limit of 5, "abcdefg" reaches the line edit as "abcde".
    m_edit->setText(m_maxLength > 0 ? leftVisible(text, m_maxLength) : text);
}

void LimitedTextField::setLabel(const QString &label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    m_edit->setAccessibleName(label);
}

void LimitedTextField::setHelperText(const QString &text)
{
    m_helperText = text;
    updateFoot();
}

void LimitedTextField::setErrorText(const QString &text)
{
    m_errorText = text;
    m_edit->setProperty("lineedit-error", !text.isEmpty());
    m_edit->setStyleSheet(QString::fromLatin1(kFieldStyle)); // re-polish for the property
    updateFoot();
}

QString LimitedTextField::errorText() const
{
    return m_errorText;
}

// Replaces the line edit's input method hints in both directions, so hints a caller has set
// through lineEdit() are lost. The hidden-text hints ask on-screen keyboards not to predict or
// store what is typed.
void LimitedTextField::setObscured(bool obscured)
{
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    if (obscured) {
        m_edit->setStyleSheet(QString::fromLatin1(kFieldStyle)
                              + QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
        m_edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                    | Qt::ImhNoAutoUppercase);
    } else {
        m_edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        m_edit->setInputMethodHints(Qt::ImhNone);
    }
}

void LimitedTextField::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

int LimitedTextField::length() const
{
    return visibleLength(m_edit->text());
}

QString LimitedTextField::counterText() const
{
    if (m_maxLength <= 0)
        return {};
    return QStringLiteral("%1/%2").arg(length()).arg(m_maxLength);
}

int LimitedTextField::visibleLength(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The finder starts at 0 and returns the end of each cluster, then -1. For "e", a combining
    // accent and "x" it gives 2, 3 and -1, so the count is 2 although the string holds 3 units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString LimitedTextField::leftVisible(const QString &text, int max)
{
    if (max <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < max) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before the limit, so all of it fits.
        if (next < 0)
            return text;
        end = next;
        ++count;
    }
    // The cut falls on the end of a cluster: with a maximum of 1, an "e" followed by a combining
    // accent keeps both units.
    return text.left(end);
}

// Compares the new text with the last accepted one to tell a refused edit from a cut one. With a
// limit of 5, an "x" typed into "abcde" restores "abcde", while "defg" pasted after "abc" leaves
// "abcde".
void LimitedTextField::onEdited(const QString &text)
{
    if (m_maxLength > 0 && visibleLength(text) > m_maxLength) {
        // Typing into a full field is refused; a long paste is cut.
        const bool wasFull = visibleLength(m_accepted) == m_maxLength;
        // Read before setText(), which moves the cursor to the end.
        const int cursor = m_edit->cursorPosition();
        const QString kept = wasFull ? m_accepted : leftVisible(text, m_maxLength);
        const int overflow = int(text.size() - kept.size());
        m_edit->setText(kept); // comes back here within the limit
        // Steps back by the units dropped. After "x" was typed at position 2 of "abcde" the cursor
        // stands at 3 and returns to 2; the bounds cover a drop larger than the cursor's position.
        m_edit->setCursorPosition(qBound(0, cursor - overflow, int(kept.size())));
        // The nested call has already updated the foot and emitted the signal, so listeners do not
        // see the overlong text.
        return;
    }
    m_accepted = text;
    updateFoot();
    emit textChanged(text);
}

// An error takes the helper text's place and colour until it is emptied; the helper text is kept
// meanwhile and comes back.
void LimitedTextField::updateFoot()
{
    const bool error = !m_errorText.isEmpty();
    m_helper->setText(error ? m_errorText : m_helperText);
    m_helper->setStyleSheet(error ? QStringLiteral("color: #D63A3A;") : QStringLiteral("color: #617078;"));
    m_helper->setVisible(error || !m_helperText.isEmpty());
    m_counter->setText(counterText());
    m_counter->setVisible(m_maxLength > 0);
}
