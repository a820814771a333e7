/*
 * Builds the panel's widgets once, in the constructor, as a single column from top to bottom;
 * after that showState changes their visibility, text and highlighting. Clicks run the other way:
 * the banner and the level buttons emit signals and alter nothing here, so a chosen level looks
 * chosen only once showState is called with it. Level numbers run from 1 to 4, while m_levels is
 * indexed from 0.
 */
#include "velmar_desktop/building_panel.h"

#include "ui/colour_chip.h"
#include "velmar_desktop/building_canvas.h"
#include "velmar_desktop/desktop_controls.h"
#include "velmar_desktop/elided_label.h"
#include "velmar_desktop/setup_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BuildingPanel::BuildingPanel(QWidget *parent)
    : QFrame(parent)
{
    // The style sheet below selects by this name, so the fill and border stay on this frame and do
    // not spread to the widgets inside it. The two strings have to change together.
    setObjectName(QStringLiteral("building-panel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#building-panel { background: #0A1D2E; border: 1px solid #1E3A4E;"
                                 " border-radius: 18px; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *headings = new QVBoxLayout;
    headings->setSpacing(2);
    headings->addWidget(caption(QStringLiteral("BUILDING OVERVIEW"), this));
    headings->addWidget(title(QStringLiteral("Site model"), this, 18));
    top->addLayout(headings, 1);
    top->addWidget(chip(QStringLiteral("3D VIEW"), DesktopColours::accent, this), 0, Qt::AlignTop);
    column->addLayout(top);

    m_demonstrationLine = bodyText(QStringLiteral("EMPLOYEE SIMULATION ACTIVE"), DesktopColours::warning,
                                   10, this, 700);
    m_demonstrationLine->setObjectName(QStringLiteral("simulation-active-line"));
    // Hidden widgets take no room in the column, so this line, the selection and the banner leave
    // no gap until showState reveals them.
    m_demonstrationLine->hide();
    column->addWidget(m_demonstrationLine);

    m_selection = new ElidedLabel(this);
    m_selection->setObjectName(QStringLiteral("selected-asset"));
    m_selection->setFont(textFont(12, 600));
    m_selection->setColour(QColor::fromRgba(DesktopColours::accent));
    m_selection->hide();
    column->addWidget(m_selection);

    m_banner = new QPushButton(this);
    m_banner->setObjectName(QStringLiteral("alert-banner"));
    m_banner->setFont(textFont(11, 700));
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->setFocusPolicy(Qt::StrongFocus);
    m_banner->setMinimumHeight(36);
    m_banner->setStyleSheet(QStringLiteral(
        "QPushButton { background: #622B30; color: white; border: none; border-radius: 10px;"
        " padding: 8px 12px; text-align: left; }"
        "QPushButton:hover { background: #74333A; }"
        "QPushButton:focus { border: 2px solid white; }"));
    m_banner->hide();
    connect(m_banner, &QPushButton::clicked, this, &BuildingPanel::alertsRequested);
    column->addWidget(m_banner);

    auto *view = new QHBoxLayout;
    view->setSpacing(12);
    m_canvas = new BuildingCanvas(this);
    m_canvas->setMinimumSize(120, 160);
    view->addWidget(m_canvas, 1);

    auto *levels = new QVBoxLayout;
    levels->setSpacing(8);
    // Equal stretches above and below keep the caption and buttons vertically centred beside the
    // canvas.
    levels->addStretch(1);
    levels->addWidget(caption(QStringLiteral("SITE INFO"), this, 9), 0, Qt::AlignHCenter);
    // Counts down so that L4 ends up on top and L1 at the bottom, like storeys. The slot is still
    // level - 1: L4 goes to m_levels[3].
    for (int level = 4; level >= 1; --level) {
        auto *button = new QPushButton(QStringLiteral("L") + QString::number(level), this);
        button->setObjectName(QStringLiteral("stats-level-") + QString::number(level));
        button->setAccessibleName(QStringLiteral("Level ") + QString::number(level) + QStringLiteral(" site info"));
        button->setFont(textFont(12, 700));
        button->setMinimumSize(52, 44);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        setHighlighted(button, false, levelColours());
        // The level is captured by value, so each button keeps reporting its own number after the
        // loop has moved on.
        connect(button, &QPushButton::clicked, this, [this, level] { emit levelChosen(level); });
        levels->addWidget(button);
        m_levels[level - 1] = button;
    }
    levels->addStretch(1);
    view->addLayout(levels);
    column->addLayout(view, 1);

    m_setupBar = new SetupBar(this);
    column->addWidget(m_setupBar);
}

void BuildingPanel::showState(bool demonstrationLine, const std::optional<QString> &selected,
                              int activeAlerts, std::optional<int> highlightedLevel)
{
    m_demonstrationLine->setVisible(demonstrationLine);
    // Without a selection the label is hidden and keeps its old text; the text is replaced when a
    // new selection arrives.
    m_selection->setVisible(selected.has_value());
    if (selected)
        m_selection->setText(QStringLiteral("Selected: ") + *selected);
    m_banner->setVisible(activeAlerts > 0);
    // The text is set even for a count of zero, when the banner is hidden. It must come before the
    // next line, which copies it as the accessible name.
    m_banner->setText(bannerText(activeAlerts));
    m_banner->setAccessibleName(m_banner->text());
    // An empty optional equals no level, so it clears all four buttons. With 3, m_levels[2] is
    // highlighted and the others are cleared.
    for (int level = 1; level <= 4; ++level)
        setHighlighted(m_levels[level - 1], highlightedLevel == level, levelColours());
}

// Only a count of exactly 1 takes the singular; 0 gives "0 SIMULATED ALERTS".
QString BuildingPanel::bannerText(int activeAlerts)
{
    return QString::number(activeAlerts) + QStringLiteral(" SIMULATED ")
           + (activeAlerts == 1 ? QStringLiteral("ALERT") : QStringLiteral("ALERTS"))
           + QStringLiteral(" \u00B7 Tap to review");
}
