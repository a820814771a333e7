/*
 * Lays out the bar once, from left to right, and lets showState adapt it to the window width, the
 * alert count and the demonstration flag. The constructor ends with a showState call of its own,
 * which gives the alerts button its first icon. Clicks on the logo and the alerts button are
 * passed on as signals and change nothing here.
 */
#include "velmar_desktop/desktop_header.h"

#include "ui/badge.h"
#include "ui/colour_chip.h"
#include "ui/glyph_icon.h"
#include "ui/text_label.h"
#include "velmar_desktop/desktop_controls.h"
#include "velmar_desktop/velmar_logo_mark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

DesktopHeader::DesktopHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop-header"));
    setFixedHeight(barHeight);
    // The caption and the chip give way in narrow windows, so the header
    // must not hold the window at the width they need.
    setMinimumWidth(1);

    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the last pixel row, where paintEvent draws the
    // rule.
    row->setContentsMargins(16, 0, 16, 1);
    row->setSpacing(12);

    m_logo = new VelmarLogoMark(this);
    connect(m_logo, &VelmarLogoMark::activated, this, &DesktopHeader::demonstrationRequested);
    row->addWidget(m_logo);

    auto *name = new TextLabel(this);
    name->setObjectName(QStringLiteral("desktop-title"));
    name->setTextFormat(Qt::PlainText);
    name->setText(QStringLiteral("VELMAR"));
    QFont nameFont = textFont(24, 700);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(name);

    // The two stretches centre the caption in the space between the title and the alerts button,
    // not in the window. With the caption hidden they still push the button and chip to the right.
    row->addStretch(1);
    m_caption = caption(QStringLiteral("SITE VISUALISATION"), this, 11);
    m_caption->setObjectName(QStringLiteral("site-visualisation"));
    row->addWidget(m_caption);
    row->addStretch(1);

    m_alerts = new QToolButton(this);
    m_alerts->setObjectName(QStringLiteral("open-alerts"));
    m_alerts->setToolTip(QStringLiteral("Simulated alerts"));
    m_alerts->setAccessibleName(QStringLiteral("Simulated alerts"));
    m_alerts->setIconSize(QSize(24, 24));
    m_alerts->setFixedSize(44, 44);
    m_alerts->setFocusPolicy(Qt::StrongFocus);
    m_alerts->setCursor(Qt::PointingHandCursor);
    m_alerts->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-radius: 22px; background: transparent; }"
        "QToolButton:hover { background: #173B4E; }"
        "QToolButton:focus { border: 2px solid #FFB870; }"));
    connect(m_alerts, &QToolButton::clicked, this, &DesktopHeader::alertsRequested);
    // The badge is a child of the button and not an item of the row, so it takes no width of its
    // own.
    m_badge = new Badge(m_alerts);
    row->addWidget(m_alerts);

    m_chip = chip(QStringLiteral("LOCAL PLAN"), DesktopColours::warning, this);
    m_chip->setObjectName(QStringLiteral("simulation-state"));
    row->addWidget(m_chip);

    // The width here is the one from before any layout; the caption and chip settle at the next
    // call, which brings the window's width.
    showState(width(), 0, false);
}

// At a width of 450 the caption shows and the chip does not; from 480 both show, and below 420
// neither does.
void DesktopHeader::showState(int windowWidth, int activeAlerts, bool demonstrationActive)
{
    m_caption->setVisible(windowWidth >= captionMinWidth);
    m_chip->setVisible(windowWidth >= chipMinWidth);
    // Set even while the chip is hidden, so it is right when the window widens.
    m_chip->setText(demonstrationActive ? QStringLiteral("SIMULATION ACTIVE")
                                        : QStringLiteral("LOCAL PLAN"));
    // The icon, badge and description depend on the count alone, so they are redone only when it
    // changes. m_shownAlerts starts at -1, which makes even a first count of 0 pass this test.
    if (activeAlerts != m_shownAlerts) {
        m_shownAlerts = activeAlerts;
        const QRgb colour = activeAlerts > 0 ? DesktopColours::alertActive : DesktopColours::muted;
        m_alerts->setIcon(glyphIcon(Glyph::Bell, QColor::fromRgba(colour)));
        m_badge->setCount(activeAlerts);
        m_alerts->setAccessibleDescription(activeAlerts > 0 ? QString::number(activeAlerts)
                                                                  + QStringLiteral(" active")
                                                            : QString());
    }
}

void DesktopHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(DesktopColours::rule));
}
