/*
 * Paints one clickable worker row by hand from a small view: a tracker flag, a title and a
 * subtitle. setView stores the view and schedules a repaint; paintEvent then combines it with the
 * button's own state (enabled, down, hovered, focused). The size hints and the painting share the
 * same paddings and box sizes, so the two must change together. Row height follows from the fonts
 * and not from the texts, which is why a new view needs no new layout.
 */
#include "workforce_management/workforce_person_row.h"

#include "theme/orvel_theme.h"

#include "ui/icon_glyphs.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kPadAcross = 16;
constexpr int kPadUpDown = 10;
constexpr int kIconBox = 32;
constexpr int kGap = 16;
constexpr int kChevronBox = 24;

QFont titleFont()
{
    return textFont(16, 500);
}

QFont subtitleFont()
{
    return textFont(14);
}

} // namespace

WorkforcePersonRow::WorkforcePersonRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("workforce-person"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void WorkforcePersonRow::setView(const WorkforcePersonRowView &view)
{
    // An unchanged view costs no repaint. The flag lets the first view through even when it equals
    // the default-made one.
    if (m_viewSet && view.holdsTracker == m_view.holdsTracker && view.title == m_view.title
        && view.subtitle == m_view.subtitle)
        return;
    m_viewSet = true;
    // Copies of its own, not shares: the texts come from a list index made
    // and freed on a worker thread, and one of them freed here, amid the
    // index's freed memory, had this thread hand all that memory back to
    // the system (tens of milliseconds).
    m_view.holdsTracker = view.holdsTracker;
    m_view.title = QString(view.title.constData(), view.title.size());
    m_view.subtitle = QString(view.subtitle.constData(), view.subtitle.size());
    setAccessibleName(m_view.title);
    setAccessibleDescription(m_view.subtitle);
    update();
}

QSize WorkforcePersonRow::sizeHint() const
{
    const int title = QFontMetrics(titleFont()).height();
    const int subtitle = QFontMetrics(subtitleFont()).lineSpacing();
    // 16 + 32 + 16 + 200 + 16 + 24 + 16 = 320 wide, of which 200 is left for text. The height
    // always reserves two subtitle lines.
    return {kPadAcross + kIconBox + kGap + 200 + kGap + kChevronBox + kPadAcross,
            kPadUpDown + title + 2 + 2 * subtitle + kPadUpDown};
}

QSize WorkforcePersonRow::minimumSizeHint() const
{
    return {kPadAcross * 2 + kIconBox + kChevronBox + kGap, sizeHint().height()};
}

void WorkforcePersonRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor ink = palette().color(group, QPalette::WindowText);
    // A disabled row gets no wash, even under the mouse. Pressed wins over hover and focus with
    // the stronger alpha.
    if (isEnabled() && (isDown() || underMouse() || hasFocus())) {
        QColor wash = ink;
        wash.setAlpha(isDown() ? 30 : 14);
        painter.fillRect(rect(), wash);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(orvelFocusRing), 2));
        // Half of the 2-wide pen falls on either side of the outline, so the inset of 1 keeps the
        // whole ring inside the widget.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

    painter.setPen(ink);
    const QRect icon(kPadAcross, 0, kIconBox, height());
    painter.setFont(iconFont(24));
    painter.drawText(icon, Qt::AlignCenter, glyphText(m_view.holdsTracker ? Glyph::Badge : Glyph::PersonOutline));
    const QRect chevron(width() - kPadAcross - kChevronBox, 0, kChevronBox, height());
    painter.setFont(iconFont(22));
    painter.drawText(chevron, Qt::AlignCenter, glyphText(Glyph::ChevronRight));

    const int left = icon.right() + 1 + kGap;
    // At width 320 the text starts at 64 and the chevron at 280, which leaves 280 - 16 - 64 = 200.
    // At the minimum width of 104 the sum is -16, hence the floor of 0.
    const int textWidth = qMax(0, chevron.left() - kGap - left);
    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    int y = kPadUpDown;
    painter.setFont(title);
    painter.drawText(QRect(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_view.title, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 2;

    const QFont subtitle = subtitleFont();
    const QFontMetrics subtitleMetrics(subtitle);
    QColor soft = ink;
    // Scales the ink's own alpha instead of setting a fixed one, so a translucent disabled ink
    // stays fainter still.
    soft.setAlphaF(ink.alphaF() * 0.72);
    painter.setPen(soft);
    painter.setFont(subtitle);
    // Each line is elided by itself, so a long company name cannot push out the badge line.
    for (const QString &line : m_view.subtitle.split(QLatin1Char('\n'))) {
        painter.drawText(QRect(left, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(line, Qt::ElideRight, textWidth));
        y += subtitleMetrics.lineSpacing();
    }
}

void WorkforcePersonRow::keyPressEvent(QKeyEvent *event)
{
    // Space is left to the base class; Return and Enter are added here. animateClick shows the row
    // pressed and emits clicked a moment later, not within this call.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void WorkforcePersonRow::enterEvent(QEnterEvent *event)
{
    // paintEvent reads underMouse(), so the wash needs a repaint when the pointer comes or goes.
    update();
    QAbstractButton::enterEvent(event);
}

void WorkforcePersonRow::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}
