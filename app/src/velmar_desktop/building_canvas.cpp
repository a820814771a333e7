/*
 * Turns mouse, touch, wheel and key events into changes of m_state, and paints the result through
 * a painter made by the factory. Changes of the view run through the apply and zoom methods, which
 * update the state, mark the painter stale with refresh() and then emit viewChanged(). The painter
 * is rebuilt lazily in currentPainter(), so code here calls that, directly or through
 * keyboardPin(), before it dereferences m_painter. Mouse, touch and touchpad gestures each keep
 * their own progress fields but share the one view state.
 */
#include "building_canvas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include "theme/orvel_theme.h"
#include "ui/plain_text_tool_tip.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// One wheel notch zooms by this factor.
constexpr double wheelZoomFactor = 1.1;
// The frame of a canvas reached from the keyboard.
const QColor keyboardFocusColour(orvelFocusRingOnDark);
// A key press turns as far as a drag of this many pixels.
constexpr double keyDragPixels = 12.5;
// The ring around the pin reached from the keyboard (the pin spans 17 above
// its anchor to 15 below).
constexpr double pinRingRadius = 20;

bool beyondDragDistance(QPointF from, QPointF to)
{
    // The distance is the sum of both axes: with a drag distance of 10, a move of 6 across and 4
    // down already counts.
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}

} // namespace

BuildingCanvas::BuildingCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("building-model"));
    setAccessibleName(tr("Building model"));
    setAccessibleDescription(tr("Drag to rotate, drag with the right button or Shift to pan, wheel or pinch to"
                                " zoom; Down and Up step through the pins, Enter or a tap selects one"));
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt does not clear the widget before a paint, so paintEvent() has to cover every pixel, even
    // when there is no painter.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BuildingCanvas::setPainterFactory(PainterFactory factory)
{
    m_factory = std::move(factory);
    // Dropped at once, unlike in refresh(): with an empty factory nothing would replace the old
    // painter, and it would go on being drawn.
    m_painter.reset();
    m_stale = true;
    update();
}

void BuildingCanvas::refresh()
{
    // A drag sends more moves than frames are painted: the painter is made
    // once, for the frame, instead of once per change.
    m_stale = true;
    update();
}

const std::optional<BuildingPainter> &BuildingCanvas::currentPainter() const
{
    // Without a factory the stale flag stays set and the result is empty. The returned reference
    // is to the member itself, so its content changes with the first call after a refresh().
    if (m_stale && m_factory) {
        m_painter = m_factory();
        m_stale = false;
    }
    return m_painter;
}

void BuildingCanvas::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    if (!currentPainter()) {
        canvas.fillRect(rect(), QColor::fromRgba(background));
        return;
    }
    m_painter->paint(&canvas, QSizeF(size()), &m_layer);
    if (const std::optional<qsizetype> pin = keyboardPin(); pin && hasFocus()) {
        const QPointF anchor = m_painter->project(m_painter->markerAnchor(*pin), QSizeF(size()));
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(QPen(keyboardFocusColour, 2));
        canvas.setBrush(Qt::NoBrush);
        // The pin reaches 17 up and 15 down, so its middle lies 1 above the anchor. The ring needs
        // only focus, however it was gained, while the frame below needs Tab.
        canvas.drawEllipse(anchor - QPointF(0, 1), pinRingRadius, pinRingRadius);
    }
    if (m_keyboardFocus && hasFocus()) {
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(QPen(keyboardFocusColour, 2));
        canvas.setBrush(Qt::NoBrush);
        // Inset by 1, half the pen's width, so the whole line falls inside the widget.
        canvas.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void BuildingCanvas::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void BuildingCanvas::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

bool BuildingCanvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Touch events are consumed here, so Qt does not turn them into mouse events that would
        // drag a second time.
        handleTouch(static_cast<QTouchEvent *>(event));
        return true;
    case QEvent::NativeGesture:
        handleNativeGesture(static_cast<QNativeGestureEvent *>(event));
        return true;
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<qsizetype> pin
            = currentPainter() ? m_painter->hitIndex(QPointF(help->pos()), QSizeF(size())) : std::nullopt;
        if (!pin) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QPoint anchor
            = m_painter->project(m_painter->markerAnchor(*pin), QSizeF(size())).toPoint();
        const int reach = int(BuildingPainter::hitRadius);
        // The tip hides once the pointer leaves this square around the pin, given in the canvas's
        // own coordinates.
        showPinToolTip(*pin, help->globalPos(), QRect(anchor - QPoint(reach, reach), QSize(2 * reach, 2 * reach)));
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void BuildingCanvas::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    const bool pan = button == Qt::RightButton || button == Qt::MiddleButton
                     || (button == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    // While one button is held, a press of another is passed on and cannot restart the gesture;
    // the release handler waits for the first button for the same reason.
    if ((button != Qt::LeftButton && !pan) || m_pressed) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_panning = pan;
    m_pressButton = button;
    m_dragging = false;
    m_pressPosition = m_lastPosition = event->position();
    m_state.beginGesture();
    setCursor(pan ? Qt::SizeAllCursor : Qt::ClosedHandCursor);
    event->accept();
}

void BuildingCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF position = event->position();
    if (!m_dragging && beyondDragDistance(m_pressPosition, position))
        m_dragging = true;
    if (!m_dragging)
        return;
    // The first update counts from the press, so a drag turns by its full length.
    const QPointF delta = position - m_lastPosition;
    m_lastPosition = position;
    if (m_panning)
        applyPan(delta);
    else
        applyDrag(delta.x());
}

void BuildingCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != m_pressButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The distance is checked once more because the release may lie further off than the last move
    // event reported.
    const bool wasTap = !m_panning && !m_dragging && !beyondDragDistance(m_pressPosition, event->position());
    m_pressed = false;
    m_dragging = false;
    m_panning = false;
    m_pressButton = Qt::NoButton;
    setCursor(Qt::OpenHandCursor);
    if (wasTap)
        tap(event->position());
}

bool BuildingCanvas::insideScrollingPage() const
{
    // Only a page that can scroll now: the wide row sits in a scroll area
    // that scrolls only in a window too short for it.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
            area && area->verticalScrollBar()->maximum() > 0)
            return true;
    }
    return false;
}

void BuildingCanvas::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent, which is how the scroll area gets it.
    if (!(event->modifiers() & Qt::ControlModifier) && insideScrollingPage()) {
        event->ignore(); // the page scrolls
        return;
    }
    const QPoint delta = event->angleDelta();
    // Qt reports 120 per notch: 120 zooms by 1.1, -240 by 1.1 to the power -2, about 0.83. A
    // sideways delta counts only when there is no vertical one.
    const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    event->accept();
    if (steps == 0)
        return;
    m_state.beginGesture();
    applyPinch(std::pow(wheelZoomFactor, steps), event->position());
}

void BuildingCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        applyDrag(-keyDragPixels);
        break;
    case Qt::Key_Right:
        applyDrag(keyDragPixels);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    case Qt::Key_Down:
        stepPin(1);
        break;
    case Qt::Key_Up:
        stepPin(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const std::optional<qsizetype> pin = keyboardPin()) {
            // A copy, not a reference: a slot of markTapped may have the painter, and the marks
            // with it, replaced.
            const QString label = m_painter->marks().at(*pin).label;
            m_state.setSelected(label);
            refresh();
            emit markTapped(label);
        } else {
            QWidget::keyPressEvent(event);
        }
        break;
    case Qt::Key_Escape:
        // The first Escape lets go of the pin; without a pin the key goes to the base class, so a
        // parent can still act on it.
        if (keyboardPin()) {
            m_keyPin.reset();
            QToolTip::hideText();
            update();
        } else {
            QWidget::keyPressEvent(event);
        }
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

std::optional<qsizetype> BuildingCanvas::keyboardPin() const
{
    // The index is checked against the size before at() uses it, since a reload can shorten the
    // list. A failed check leaves m_keyPin set, so a pin hidden by a side panel is back once the
    // model has turned away.
    if (!m_keyPin || !currentPainter() || *m_keyPin >= m_painter->marks().size()
        || m_painter->marks().at(*m_keyPin).label != m_keyPinLabel
        || !m_painter->markerVisible(*m_keyPin, QSizeF(size())))
        return std::nullopt;
    return m_keyPin;
}

void BuildingCanvas::stepPin(int direction)
{
    if (!currentPainter())
        return;
    // Pins panned or zoomed off the canvas are not in sight either.
    std::vector<qsizetype> visible = m_painter->visibleMarks(QSizeF(size()));
    const QRectF area(rect());
    std::erase_if(visible, [&](qsizetype i) {
        return !area.contains(m_painter->project(m_painter->markerAnchor(i), QSizeF(size())));
    });
    if (visible.empty()) {
        m_keyPin.reset();
        update();
        return;
    }
    // From the pin reached last, or from before the first one; round at the ends.
    const std::optional<qsizetype> current = keyboardPin();
    qsizetype next;
    if (!current) {
        next = direction > 0 ? visible.front() : visible.back();
    } else if (direction > 0) {
        // The indices are in ascending order, so a binary search works even if the current pin is
        // not among them, as when it was panned off the canvas. With 2, 5 and 9 visible, Down goes
        // from 5 to 9 and from 9 round to 2; from a missing 6, Down gives 9 and Up gives 5.
        const auto after = std::upper_bound(visible.begin(), visible.end(), *current);
        next = after == visible.end() ? visible.front() : *after;
    } else {
        const auto at = std::lower_bound(visible.begin(), visible.end(), *current);
        next = at == visible.begin() ? visible.back() : *(at - 1);
    }
    m_keyPin = next;
    m_keyPinLabel = m_painter->marks().at(next).label;
    update();
    const QPointF anchor = m_painter->project(m_painter->markerAnchor(next), QSizeF(size()));
    showPinToolTip(next, mapToGlobal((anchor + QPointF(0, pinRingRadius)).toPoint()), QRect());
}

void BuildingCanvas::showPinToolTip(qsizetype index, QPoint at, QRect area)
{
    QToolTip::showText(at, plainTextToolTip(BuildingPainter::describe(m_painter->marks().at(index))),
                       this, area);
}

void BuildingCanvas::handleTouch(QTouchEvent *event)
{
    event->accept();
    QPointF focal;
    QList<QPointF> down;
    for (const QEventPoint &point : event->points()) {
        if (point.state() != QEventPoint::Released)
            down.append(point.position());
    }
    // Handled before the empty check, so that a cancelled touch can never end as a tap.
    if (event->type() == QEvent::TouchCancel) {
        m_touchPoints = 0;
        return;
    }
    if (down.isEmpty()) {
        // All fingers lifted: a single finger that stayed put is a tap.
        const bool wasTap = event->type() == QEvent::TouchEnd && !m_touchMoved && m_touchPoints == 1;
        m_touchPoints = 0;
        if (wasTap)
            tap(m_touchStart);
        return;
    }
    for (const QPointF &p : down)
        focal += p;
    focal /= double(down.size());
    double span = 0;
    for (const QPointF &p : down)
        span += std::hypot(p.x() - focal.x(), p.y() - focal.y());
    // The mean distance of the fingers from their centre: two fingers 100 apart give 50, and
    // spread to 150 apart give 75, a scale of 1.5.
    span /= double(down.size());

    const int count = int(down.size());
    // With fingers at x 100 and 300 the centre is 200; lifting one moves it by 100, which would
    // turn the model if the measures were kept. Marking the touch as moved also keeps the last
    // finger's lift from counting as a tap.
    if (event->type() == QEvent::TouchBegin || count != m_touchPoints) {
        // A new gesture, or fingers added or lifted: measure from here on.
        if (event->type() == QEvent::TouchBegin) {
            m_touchMoved = false;
            m_touchStart = focal;
        } else {
            m_touchMoved = true;
        }
        m_touchPoints = count;
        m_touchLast = focal;
        m_pinchStartSpan = span;
        m_state.beginGesture();
        return;
    }
    if (count >= 2) {
        // Fingers on one spot give a span of 0, which cannot be divided by.
        if (m_pinchStartSpan > 0)
            applyPinch(span / m_pinchStartSpan, focal);
        return;
    }
    if (!m_touchMoved && beyondDragDistance(m_touchStart, focal))
        m_touchMoved = true;
    if (!m_touchMoved)
        return;
    const double dx = focal.x() - m_touchLast.x();
    m_touchLast = focal;
    applyDrag(dx);
}

void BuildingCanvas::handleNativeGesture(QNativeGestureEvent *event)
{
    event->accept();
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_nativePinch = true;
        m_nativeScale = 1;
        m_state.beginGesture();
        break;
    case Qt::ZoomNativeGesture:
        // A zoom that arrives without a begin event starts the gesture itself.
        if (!m_nativePinch) {
            m_nativePinch = true;
            m_nativeScale = 1;
            m_state.beginGesture();
        }
        // Each event carries only its own increment, while applyPinch() takes the scale since
        // beginGesture(): two events of 0.1 make 1.21.
        m_nativeScale *= 1 + event->value();
        if (m_nativeScale > 0)
            applyPinch(m_nativeScale, event->position());
        break;
    case Qt::EndNativeGesture:
        m_nativePinch = false;
        break;
    default:
        break;
    }
}

void BuildingCanvas::applyDrag(double dx)
{
    // Turning needs no clampPan(): the limits follow the middle of the building's box, which lies
    // on the axis it turns about.
    m_state.dragBy(dx);
    refresh();
    emit viewChanged();
}

void BuildingCanvas::applyPinch(double scale, QPointF focal)
{
    m_state.pinchTo(scale, fromCentre(focal));
    // Must come before refresh(): clampPan() may have a stale painter rebuilt while the pan is
    // still unlimited, and refresh() then marks that painter stale again.
    clampPan();
    refresh();
    emit viewChanged();
}

void BuildingCanvas::zoomIn()
{
    m_state.zoomIn();
    clampPan();
    refresh();
    emit viewChanged();
}

void BuildingCanvas::zoomOut()
{
    m_state.zoomOut();
    clampPan();
    refresh();
    emit viewChanged();
}

void BuildingCanvas::applyPan(QPointF delta)
{
    m_state.setPan(m_state.pan() + delta);
    clampPan();
    refresh();
    emit viewChanged();
}

QPointF BuildingCanvas::fromCentre(QPointF point) const
{
    // Zoom and pan are measured from the canvas centre: on a canvas of 400 by 300, (300, 200)
    // becomes (100, 50).
    return point - QPointF(width() / 2.0, height() / 2.0);
}

void BuildingCanvas::clampPan()
{
    // Only the geometry matters here, so no marks are needed; the level
    // filter is the desktop's, as last drawn.
    const std::optional<int> level = currentPainter() ? m_painter->level() : std::nullopt;
    // Rotation and zoom come from the state, because m_painter may predate the change being
    // applied.
    const BuildingPainter geometry(m_state.rotation(), m_state.zoom(), level, std::nullopt, nullptr,
                                   nullptr, nullptr, nullptr);
    m_state.setPan(geometry.clampPan(m_state.pan(), QSizeF(size())));
}

void BuildingCanvas::tap(QPointF point)
{
    if (!currentPainter())
        return;
    if (!m_state.tap(*m_painter, point, QSizeF(size())))
        return;
    refresh();
    // Sent after refresh(), so a slot that asks for currentPainter() gets one made with the new
    // selection.
    emit markTapped(*m_state.selected());
}
