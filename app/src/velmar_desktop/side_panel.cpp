/*
 * Builds one column of texts, cards and legend rows, most of it fixed once constructed. Two
 * methods change it later: setSummary() swaps the widget in a slot kept free near the top, and
 * showState() shows or hides the selection card and the load warning, which both start hidden. The
 * marker legend is made from markerTypes(), so it follows that table.
 */
#include "velmar_desktop/side_panel.h"

#include "velmar_desktop/desktop_controls.h"
#include "velmar_desktop/marker_type.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #1E3A4E; border: none;"));
    return line;
}

} // namespace

SidePanel::SidePanel(QWidget *parent)
    : QWidget(parent)
{
    // The name must match the selector in the style sheet, which keeps the background from
    // applying to the child widgets. A QWidget subclass paints a style sheet background only with
    // WA_StyledBackground set.
    setObjectName(QStringLiteral("side-panel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#side-panel { background: #0D2234; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(8);

    column->addWidget(caption(QStringLiteral("SITE OVERVIEW"), this));
    column->addWidget(title(QStringLiteral("Building preview"), this, 18));
    column->addWidget(bodyText(QStringLiteral("Rotate the model to explore. Use Site Info, Site Setup and "
                                              "People to view or change information."),
                               0xFFB7CDD9, 12, this));

    // This empty layout holds the place between the introduction and the selection card, so
    // setSummary() can add its widget without working out an index in the column.
    m_summarySlot = new QVBoxLayout;
    m_summarySlot->setContentsMargins(0, 6, 0, 0);
    column->addLayout(m_summarySlot);

    m_selectionCard = new QFrame(this);
    m_selectionCard->setObjectName(QStringLiteral("selection-card"));
    // The selector keeps the border on the card alone; QLabel is a QFrame too, so a bare rule
    // would frame the labels inside as well.
    m_selectionCard->setStyleSheet(QStringLiteral("#selection-card { background: #102A3D; border: 1px solid"
                                                  " #2A4B60; border-radius: 14px; }"));
    auto *card = new QVBoxLayout(m_selectionCard);
    card->setContentsMargins(14, 12, 14, 12);
    card->setSpacing(4);
    card->addWidget(caption(QStringLiteral("SELECTION"), m_selectionCard));
    m_selectedLabel = title(QString(), m_selectionCard, 15);
    m_selectedLabel->setObjectName(QStringLiteral("selection-label"));
    card->addWidget(m_selectedLabel);
    card->addWidget(bodyText(QStringLiteral("Saved asset \u00B7 local floor plan"), DesktopColours::muted, 12,
                             m_selectionCard));
    m_selectionCard->hide();
    column->addSpacing(4);
    column->addWidget(m_selectionCard);

    column->addSpacing(6);
    column->addWidget(rule(this));
    column->addWidget(caption(QStringLiteral("ICON KEY"), this));
    for (const MarkerType &type : markerTypes())
        column->addWidget(legend(type.color, type.name, type.icon, this));

    column->addSpacing(6);
    column->addWidget(caption(QStringLiteral("AREA & ROUTE SYMBOLS"), this));
    // These symbols are not marker kinds, so their colours and glyphs are given here and not taken
    // from the table.
    column->addWidget(legend(0xFFEC342B, QStringLiteral("No-go zone"), Glyph::NoEntry, this));
    column->addWidget(legend(0xFF2395FF, QStringLiteral("Custom zone"), Glyph::DrawingPen, this));
    column->addWidget(legend(DesktopColours::cableYellow, QStringLiteral("Cable route"), Glyph::Timeline, this));

    m_warning = bodyText(QString::fromLatin1(loadWarningText), DesktopColours::warning, 12, this);
    m_warning->setObjectName(QStringLiteral("load-warning"));
    m_warning->hide();
    column->addSpacing(4);
    column->addWidget(m_warning);

    column->addSpacing(6);
    QLabel *preview = caption(QStringLiteral("PREVIEW MODE"), this);
    preview->setStyleSheet(QStringLiteral("color: #4AD5E9; background: transparent;"));
    column->addWidget(preview);
    column->addWidget(bodyText(QStringLiteral("Assets reflect saved floor plans. Worker icons and counts are "
                                              "simulated; live detection, alerts and armed response are not "
                                              "connected."),
                               0xFFB7CDD9, 12, this));
    // The stretch takes up spare height, so the contents stay packed at the top of a tall
    // container.
    column->addStretch(1);
}

void SidePanel::setSummary(QWidget *summary)
{
    // Without this test, passing the current summary again would schedule it for deletion and then
    // put it back in the slot.
    if (m_summary == summary)
        return;
    if (m_summary) {
        // deleteLater() takes effect only back in the event loop, so the old widget is hidden now
        // to keep it from showing beside the new one.
        m_summary->hide();
        m_summary->deleteLater();
    }
    m_summary = summary;
    if (summary) {
        summary->setParent(this);
        m_summarySlot->addWidget(summary);
        // setParent() hides the widget, so it has to be shown again.
        summary->show();
    }
}

void SidePanel::showState(const std::optional<QString> &selected, bool loadSkipped)
{
    // With no selection the label keeps its last text, which is not seen because the card is
    // hidden.
    m_selectionCard->setVisible(selected.has_value());
    if (selected)
        m_selectedLabel->setText(*selected);
    m_warning->setVisible(loadSkipped);
}
