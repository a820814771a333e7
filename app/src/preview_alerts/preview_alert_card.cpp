/*
 * Builds one alert's card from a single reading of the alert: the constructor picks the style,
 * writes title, place and time, and adds a button while the alert is active. The identity is the
 * one part of the alert kept, so a change in the alert calls for a new card. A click alters
 * nothing here; it goes out as clearRequested() with that identity, and the listener does the
 * clearing.
 */
#include "preview_alerts/preview_alert_card.h"

#include "ui/icon_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The selectors depend on the class name and on the object name "alert-title" given in the
// constructor; renaming either one loses the colours.
const char *const activeStyle
    = "PreviewAlertCard { background-color: #0D2234; border: 1px solid #FF6862; border-radius: 14px; }"
      "QLabel#alert-title { color: #FF6862; }";
const char *const clearedStyle
    = "PreviewAlertCard { background-color: #0D2234; border: 1px solid #345064; border-radius: 14px; }"
      "QLabel#alert-title { color: #A5BAC9; }";

// Plain text is forced because subjects and zones are free text, and a label left to guess would
// render a name holding tags as rich text.
QLabel *plainLabel(const QString &text, const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setFont(font);
    return label;
}

} // namespace

PreviewAlertCard::PreviewAlertCard(const PreviewAlert &alert, QWidget *parent)
    : QFrame(parent)
    , m_id(alert.id())
{
    setObjectName(QStringLiteral("alert-") + alert.id());
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(alert.isActive() ? activeStyle : clearedStyle));

    const QString title = QStringLiteral("SIMULATED · ") + previewAlertTypeTitle(alert.type());
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(plainLabel(title, QStringLiteral("alert-title"), textFont(14, 700), this));
    text->addWidget(plainLabel(placeText(alert), QStringLiteral("alert-place"), textFont(13), this));
    text->addWidget(plainLabel(timeText(alert), QStringLiteral("alert-time"), textFont(12), this));
    // Title and place together let a screen reader tell apart two cards of the same type.
    setAccessibleName(title + QLatin1Char(' ') + placeText(alert));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    // The stretch of 1 gives spare width to the text, so the button keeps its own size.
    layout->addLayout(text, 1);

    if (alert.isActive()) {
        m_clear = new QPushButton(QStringLiteral("Clear on this device"), this);
        m_clear->setObjectName(QStringLiteral("clear-") + alert.id());
        m_clear->setAccessibleName(QStringLiteral("Clear on this device: ") + title);
        m_clear->setFocusPolicy(Qt::StrongFocus);
        m_clear->setCursor(Qt::PointingHandCursor);
        connect(m_clear, &QPushButton::clicked, this, [this] { emit clearRequested(m_id); });
        layout->addWidget(m_clear, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
}

QString PreviewAlertCard::placeText(const PreviewAlert &alert)
{
    QString text = QStringLiteral("Level ") + QString::number(alert.level()) + QStringLiteral(" · ")
                   + alert.subject();
    if (!alert.zone().isEmpty())
        text += QStringLiteral(" · ") + alert.zone();
    return text;
}

QString PreviewAlertCard::timeText(const PreviewAlert &alert)
{
    QString text = QStringLiteral("Triggered ") + PreviewAlert::localTimeText(alert.created());
    if (alert.cleared())
        text += QStringLiteral(" · Cleared ") + PreviewAlert::localTimeText(*alert.cleared());
    return text;
}

// Does nothing on a cleared card, which has no button, so callers need not check first.
void PreviewAlertCard::setClearEnabled(bool enabled)
{
    if (m_clear)
        m_clear->setEnabled(enabled);
}
