/*
 * Runs a TextLabel and a QLabel through the same changes and compares their size hints, minimum
 * size hints and heights for a width after each one. Both labels live through a whole list of
 * steps, so changes pile up and a size remembered before a step would show up as a difference
 * after it. One list is run for a single line and for wrapped text; shorter lists cover switching
 * between the two and other kinds of content.
 */
#include "ui/text_label.h"

#include "test_support.h"

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Change = std::function<void(QLabel *)>;

// One change to a label, with the words that name it in a failure message. It takes a QLabel
// pointer so that the same function serves both labels.
struct Step
{
    const char *what;
    Change apply;
};

// Applies the steps to a TextLabel and to a QLabel alike and expects the
// same answers about their sizes after each.
void expectAnswersAsAQLabel(const std::vector<Step> &steps)
{
    TextLabel measuring;
    QLabel plain;
    // 60 and 140 come back after other widths were asked for, so an answer kept for one width must
    // not be given for another. 0 is the edge case.
    const int widths[] = {60, 140, 60, 300, 140, 0};
    for (const Step &step : steps) {
        step.apply(&measuring);
        step.apply(&plain);
        EXPECT_EQ(measuring.sizeHint(), plain.sizeHint()) << "after " << step.what;
        EXPECT_EQ(measuring.minimumSizeHint(), plain.minimumSizeHint()) << "after " << step.what;
        EXPECT_EQ(measuring.hasHeightForWidth(), plain.hasHeightForWidth()) << "after " << step.what;
        for (const int width : widths)
            EXPECT_EQ(measuring.heightForWidth(width), plain.heightForWidth(width))
                << "after " << step.what << ", at width " << width;
    }
}

const QString longText = QStringLiteral("Rotate the model to explore. Use Site Info, Site Setup and People to view "
                                        "or change information.");

// Order matters, as no step undoes the ones before it unless it says so. The frame step sets the
// margin to 0 and the indent to -1 again, since with a negative indent QLabel works out the indent
// from the frame and the font.
const std::vector<Step> changes = {
    {"the text", [](QLabel *l) { l->setText(QStringLiteral("Short")); }},
    {"a longer text", [](QLabel *l) { l->setText(longText + QLatin1Char(' ') + longText); }},
    {"the font", [](QLabel *l) { QFont f = l->font(); f.setPixelSize(23); f.setLetterSpacing(QFont::AbsoluteSpacing, 1.4); l->setFont(f); }},
    {"a style sheet font", [](QLabel *l) { l->setStyleSheet(QStringLiteral("font-size: 9px; font-weight: bold;")); }},
    {"the contents margins", [](QLabel *l) { l->setContentsMargins(7, 5, 9, 11); }},
    {"the margin", [](QLabel *l) { l->setMargin(6); }},
    {"the indent", [](QLabel *l) { l->setIndent(12); }},
    {"a frame", [](QLabel *l) { l->setIndent(-1); l->setMargin(0); l->setFrameStyle(QFrame::Box | QFrame::Plain); l->setLineWidth(4); }},
    {"the alignment", [](QLabel *l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
    {"the direction", [](QLabel *l) { l->setLayoutDirection(Qt::RightToLeft); }},
    // QLabel keeps the size hints it had (a text change makes it measure).
    {"a minimum size", [](QLabel *l) { l->setMinimumSize(150, 90); l->setText(QStringLiteral("Lift")); }},
    {"an empty text", [](QLabel *l) { l->setText(QString()); }},
    {"the text again", [](QLabel *l) { l->setText(QStringLiteral("Cable route")); }},
};

// The list is taken by value, so the shared changes are added to a copy and stay as they are for
// the next run.
std::vector<Step> startingWith(std::vector<Step> first)
{
    first.insert(first.end(), changes.begin(), changes.end());
    return first;
}

// What a size is remembered by changes with each of its inputs, for a line
// of text and for wrapped text, and a label that turns from one into the
// other.
TEST(TextLabel, AnswersAsAQLabelThroughEveryChange)
{
    // With the format fixed to plain text, QLabel does not examine each new text for rich text.
    const Change plainText = [](QLabel *l) {
        l->setTextFormat(Qt::PlainText);
        l->setText(longText);
    };
    {
        SCOPED_TRACE("a single line");
        expectAnswersAsAQLabel(startingWith({{"the start", plainText}}));
    }
    {
        SCOPED_TRACE("wrapped");
        expectAnswersAsAQLabel(startingWith({{"the start", plainText},
                                             {"wrapping", [](QLabel *l) { l->setWordWrap(true); }}}));
    }
    {
        SCOPED_TRACE("wrapping turned on and off");
        // The text stays the same throughout, so only the wrapping can tell a remembered size that
        // it no longer holds.
        expectAnswersAsAQLabel({{"the start", plainText},
                                {"wrapping", [](QLabel *l) { l->setWordWrap(true); }},
                                {"no wrapping", [](QLabel *l) { l->setWordWrap(false); }},
                                {"wrapping again", [](QLabel *l) { l->setWordWrap(true); }}});
    }
}

// Texts QLabel lays out another way are measured as QLabel does.
TEST(TextLabel, MeasuresOtherTextsAsAQLabel)
{
    // Steps mostly come in pairs, into a special state and out of it again. The labels have no
    // parent, so each becomes its own buddy, and with a buddy set the ampersand marks a shortcut
    // and is not drawn. The pixmap comes last because it replaces the text.
    expectAnswersAsAQLabel({
        {"rich text", [](QLabel *l) { l->setText(QStringLiteral("<b>Bold</b> and plain")); }},
        {"plain text", [](QLabel *l) { l->setTextFormat(Qt::PlainText); }},
        {"selectable text", [](QLabel *l) { l->setTextInteractionFlags(Qt::TextSelectableByMouse); }},
        {"not selectable", [](QLabel *l) { l->setTextInteractionFlags(Qt::NoTextInteraction); }},
        {"focus", [](QLabel *l) { l->setFocusPolicy(Qt::StrongFocus); }},
        {"no focus", [](QLabel *l) { l->setFocusPolicy(Qt::NoFocus); }},
        {"a mnemonic with a buddy", [](QLabel *l) { l->setText(QStringLiteral("&Name")); l->setBuddy(l->parentWidget() ? l->parentWidget() : l); }},
        {"a pixmap", [](QLabel *l) { QPixmap p(33, 17); p.fill(Qt::red); l->setPixmap(p); }},
    });
}

} // namespace
