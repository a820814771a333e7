#include "floor_editor/floor_plan_area.h"

#include "floor_editor/floor_editor_model.h"
#include "floor_editor/floor_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double keyStep = 0.05;
constexpr double fineKeyStep = 0.01;
const QColor cursorColor(0xFF, 0xFF, 0xFF);
} // namespace

FloorPlanArea::FloorPlanArea(const FloorEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("floor-plan-area"));
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("floor-plan"));
    m_canvas->setAccessibleName(QStringLiteral("Floor plan"));
    m_canvas->setAccessibleDescription(
        QStringLiteral("Tap to use the current tool. Arrow keys move the cross, Enter taps at it."));
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->setCursor(Qt::CrossCursor);
    m_canvas->installEventFilter(this);
}

QRectF FloorPlanArea::canvasRect() const
{
    const FloorPlanDocument &document = m_model.document();
    return FloorEditorModel::canvasRect(size(), document.planWidth(), document.planLength());
}

void FloorPlanArea::refresh()
{
    placeCanvas();
    update();
}

void FloorPlanArea::placeCanvas()
{
    const QRectF canvas = canvasRect();
    // One pixel more than the canvas each way, so the right and bottom edges
    // can be tapped too.
    const int left = int(std::floor(canvas.left()));
    const int top = int(std::floor(canvas.top()));
    m_canvas->setGeometry(left, top, int(std::ceil(canvas.right())) - left + 1,
                          int(std::ceil(canvas.bottom())) - top + 1);
}

void FloorPlanArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCanvas();
}

void FloorPlanArea::paintEvent(QPaintEvent *)
{
    const QRectF canvas = canvasRect();
    if (canvas.isEmpty())
        return;
    QPainter painter(this);
    painter.translate(canvas.topLeft());
    const FloorPlanDocument &document = m_model.document();
    FloorPainter(document.items(), document.zones(), m_model.pendingPoints()).paint(painter, canvas.size());

    if (m_canvas->hasFocus() && m_showCursor) {
        const QPointF at(m_cursor.x() * canvas.width(), m_cursor.y() * canvas.height());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(cursorColor, 1.5));
        painter.drawLine(at - QPointF(9, 0), at + QPointF(9, 0));
        painter.drawLine(at - QPointF(0, 9), at + QPointF(0, 9));
    }
}

bool FloorPlanArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_canvas)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    // The second press of a quick pair arrives as a double click; it is a
    // tap too, or the second corner of two quick taps would be lost.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QRectF canvas = canvasRect();
        const QPointF inArea = m_canvas->mapToParent(mouse->position());
        const QPointF point = FloorEditorModel::planPoint(inArea - canvas.topLeft(), canvas.size());
        m_cursor = point;
        // The cross is for the keyboard; over a clicked corner it would hide
        // the corner's dot.
        m_showCursor = false;
        emit tapped(point);
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const double step = key->modifiers().testFlag(Qt::ShiftModifier) ? fineKeyStep : keyStep;
        QPointF move;
        switch (key->key()) {
        case Qt::Key_Left: move = {-step, 0}; break;
        case Qt::Key_Right: move = {step, 0}; break;
        case Qt::Key_Up: move = {0, -step}; break;
        case Qt::Key_Down: move = {0, step}; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            m_showCursor = true;
            update();
            emit tapped(m_cursor);
            return true;
        default:
            return false;
        }
        m_cursor = QPointF(std::clamp(m_cursor.x() + move.x(), 0.0, 1.0),
                           std::clamp(m_cursor.y() + move.y(), 0.0, 1.0));
        m_showCursor = true;
        update();
        return true;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        m_showCursor = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                       || reason == Qt::ShortcutFocusReason;
        update();
        return false;
    }
    case QEvent::FocusOut:
        update();
        return false;
    default:
        return false;
    }
}
