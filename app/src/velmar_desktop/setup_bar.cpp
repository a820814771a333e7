/*
 * Builds a wrapping bar of level filters, action buttons, zoom buttons and a hint, and turns
 * clicks into signals. A click does not change the bar itself: the owner answers a signal by
 * calling showState(), which sets the highlight, the visibility and the texts. The constructor
 * ends with such a call, so the bar starts with "All" highlighted and no level selected.
 */
#include "velmar_desktop/setup_bar.h"

#include "ui/flow_layout.h"
#include "ui/glyph_icon.h"
#include "velmar_desktop/desktop_controls.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

SetupBar::SetupBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setup-bar"));
    auto *flow = new FlowLayout(this, 8, 8);
    flow->setCentred(true);
    flow->setContentsMargins(10, 6, 10, 10);

    auto *heading = caption(QStringLiteral("SITE SETUP"), this);
    heading->setMinimumHeight(44);
    flow->addWidget(heading);

    // Index 0 is the "All" filter and 1 to 4 are the levels; the same index gives the object name,
    // the emitted value and the place in m_filters.
    for (int level = 0; level <= 4; ++level) {
        const QString text = level == 0 ? QStringLiteral("All") : QString::number(level);
        auto *button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("filter-level-")
                              + (level == 0 ? QStringLiteral("all") : QString::number(level)));
        button->setAccessibleName(level == 0 ? QStringLiteral("All levels")
                                             : QStringLiteral("Level ") + QString::number(level));
        button->setFont(textFont(12, 700));
        button->setMinimumSize(44, 44);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        setHighlighted(button, false, filterColours());
        // The level is captured by value, as the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, level] {
            emit filterChosen(level == 0 ? std::nullopt : std::optional<int>(level));
        });
        flow->addWidget(button);
        m_filters[level] = button;
    }

    // Makes a button without text, since the wording depends on the mode and comes from
    // showState(). It starts hidden because both buttons made here act on a selected level.
    const auto actionButton = [this](const char *objectName) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setFont(textFont(12, 700));
        button->setMinimumHeight(44);
        button->setIconSize(QSize(18, 18));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        setHighlighted(button, false, actionColours());
        button->hide();
        return button;
    };
    m_levelPage = actionButton("open-level-page");
    connect(m_levelPage, &QPushButton::clicked, this, &SetupBar::levelPageRequested);
    flow->addWidget(m_levelPage);
    m_workers = actionButton("worker-side-button");
    // This icon is the same in both modes, so it is set once; that of the level page button
    // changes in showState().
    m_workers->setIcon(glyphIcon(Glyph::People, QColor::fromRgba(DesktopColours::accent)));
    connect(m_workers, &QPushButton::clicked, this, &SetupBar::workersRequested);
    flow->addWidget(m_workers);

    QToolButton *zoomOut = icon(Glyph::Minus, QStringLiteral("Zoom out"), this);
    zoomOut->setObjectName(QStringLiteral("zoom-out"));
    connect(zoomOut, &QToolButton::clicked, this, &SetupBar::zoomOutRequested);
    flow->addWidget(zoomOut);
    QToolButton *zoomIn = icon(Glyph::Plus, QStringLiteral("Zoom in"), this);
    zoomIn->setObjectName(QStringLiteral("zoom-in"));
    connect(zoomIn, &QToolButton::clicked, this, &SetupBar::zoomInRequested);
    flow->addWidget(zoomIn);
    QToolButton *reset = icon(Glyph::Reset, QStringLiteral("Reset view"), this);
    reset->setObjectName(QStringLiteral("reset-view"));
    connect(reset, &QToolButton::clicked, this, &SetupBar::resetRequested);
    flow->addWidget(reset);

    m_hint = bodyText(QString(), DesktopColours::muted, 11, this);
    m_hint->setObjectName(QStringLiteral("setup-hint"));
    m_hint->setWordWrap(false);
    m_hint->setMinimumHeight(44);
    flow->addWidget(m_hint);

    // m_shownInfoMode is still empty here, so this call fills in the texts whichever mode is
    // passed.
    showState(std::nullopt, false);
}

void SetupBar::showState(std::optional<int> selectedLevel, bool infoMode)
{
    for (int level = 0; level <= 4; ++level) {
        // "All" has an empty value of its own, which equals an empty selection: with level 2
        // selected only button 2 is highlighted, with none only "All". Info mode highlights no
        // filter, yet the selection still decides which action buttons are visible.
        const std::optional<int> own = level == 0 ? std::nullopt : std::optional<int>(level);
        setHighlighted(m_filters[level], !infoMode && own == selectedLevel, filterColours());
    }

    m_levelPage->setVisible(selectedLevel.has_value());
    m_workers->setVisible(selectedLevel.has_value());
    // Texts and icons depend on the mode alone, so a mere change of level skips this block. An
    // empty optional differs from both true and false.
    if (m_shownInfoMode != infoMode) {
        m_shownInfoMode = infoMode;
        const QColor glyphColour = QColor::fromRgba(DesktopColours::accent);
        m_levelPage->setText(infoMode ? QStringLiteral("Open site info") : QStringLiteral("Edit floor setup"));
        m_levelPage->setIcon(glyphIcon(infoMode ? Glyph::Info : Glyph::Edit, glyphColour));
        // The accessible name is set along with the text; otherwise a screen reader would go on
        // announcing the previous mode.
        m_levelPage->setAccessibleName(m_levelPage->text());
        m_workers->setText(infoMode ? QStringLiteral("Floor workers (local info)")
                                    : QStringLiteral("Floor workers (local setup)"));
        m_workers->setAccessibleName(m_workers->text());
        m_hint->setText(infoMode ? QStringLiteral("Select a level, then open site info")
                                 : QStringLiteral("Select a level, then edit its setup"));
    }
}
