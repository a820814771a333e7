/*
 * Compares the height for a width of a WrappingLabel with that of a wrapped QLabel after each of a
 * list of changes. The changes are applied to the same two labels one after another and add up, so
 * a height kept from an earlier state would differ from the freshly set up answer.
 */
#include "ui/wrapping_label.h"

#include "test_support.h"

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A remembered height stays right through every change it depends on: the
// label answers as a plain wrapped QLabel set up the same way does.
TEST(WrappingLabel, AnswersAsAPlainLabelThroughEveryChange)
{
    const QString longText = QStringLiteral("Rotate the model to explore. Use Site Info, Site Setup and People "
                                            "to view or change information.");
    WrappingLabel remembering;
    QLabel plain;
    plain.setWordWrap(true);
    // The cast gives both entries the type QLabel *, without which the list has no common type to
    // loop over.
    for (QLabel *label : {static_cast<QLabel *>(&remembering), &plain}) {
        label->setTextFormat(Qt::PlainText);
        label->setText(longText);
    }
    // Nothing here turned wrapping on for this label; it has to come with it.
    ASSERT_TRUE(remembering.wordWrap());
    // The first entry changes nothing and so compares the labels as they were set up.
    const struct
    {
        const char *change;
        std::function<void(QLabel *)> apply;
    } changes[] = {
        {"none", [](QLabel *) {}},
        {"text", [](QLabel *l) { l->setText(QStringLiteral("Short")); }},
        {"longer text", [&](QLabel *l) { l->setText(longText + QLatin1Char(' ') + longText); }},
        {"font", [](QLabel *l) { QFont f = l->font(); f.setPixelSize(23); l->setFont(f); }},
        {"style sheet font", [](QLabel *l) { l->setStyleSheet(QStringLiteral("font-size: 9px;")); }},
        {"contents margins", [](QLabel *l) { l->setContentsMargins(7, 5, 9, 11); }},
        {"margin", [](QLabel *l) { l->setMargin(6); }},
        {"indent", [](QLabel *l) { l->setIndent(12); }},
        {"frame", [](QLabel *l) { l->setFrameStyle(QFrame::Box | QFrame::Plain); l->setLineWidth(4); }},
        {"minimum size", [](QLabel *l) { l->setMinimumSize(150, 90); }},
        {"no wrapping", [](QLabel *l) { l->setWordWrap(false); }},
    };
    // Widths are repeated with others in between, to ask both for a remembered height and for a
    // new one.
    const int widths[] = {60, 140, 60, 300, 140};
    for (const auto &change : changes) {
        change.apply(&remembering);
        change.apply(&plain);
        for (const int width : widths)
            EXPECT_EQ(remembering.heightForWidth(width), plain.heightForWidth(width))
                << "after changing " << change.change << ", at width " << width;
    }
}

} // namespace
