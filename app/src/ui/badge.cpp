/*
 * Paints a small count over a corner of its parent widget and follows that widget's width through
 * an event filter. A change of count recomputes text, visibility and place together, since the
 * size depends on the text.
 */
#include "ui/badge.h"

#include "ui/icon_glyphs.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

// The target must not be null: it becomes the parent, and its events are watched from here on.
Badge::Badge(QWidget *target)
    : QWidget(target)
{
    setObjectName(QStringLiteral("badge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(textFont(10, 700));
    target->installEventFilter(this);
    hide();
}

void Badge::setCount(int count)
{
    // Negative counts become 0, which hides the badge.
    m_count = qMax(0, count);
    setAccessibleName(text());
    setVisible(m_count > 0);
    if (m_count > 0) {
        place();
        raise();
    }
    update();
}

QString Badge::text() const
{
    if (m_count <= 0)
        return {};
    return m_count > 99 ? QStringLiteral("99+") : QString::number(m_count);
}

void Badge::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize Badge::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 2;
    // Never narrower than high, so a single digit sits in a circle and longer text in a pill.
    return {qMax(height, metrics.horizontalAdvance(text()) + 8), height};
}

void Badge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    const QRectF area = rect();
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

bool Badge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Passes the event on, so the target still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void Badge::place()
{
    const QSize size = sizeHint();
    const QWidget *target = parentWidget();
    // On a target narrower than the badge, x stays at 0.
    setGeometry(qMax(0, target->width() - size.width()), 0, size.width(), size.height());
}
