/*
 * Shows the plan and turns mouse and key input into signals such as picked, tapped and
 * itemDropped, without editing the model itself. A child widget, m_canvas, has the focus and the
 * input, which eventFilter() takes from it; this widget does the painting, first an image kept by
 * m_layer, then the overlays. Positions go from canvas to area coordinates and then to fractions
 * of the plan. A drag lives in m_drag alone until the drop is signalled, and changes to the
 * document have to be reported through planChanged() or planReplaced() to reach the kept image.
 */
#include "floor_editor/floor_plan_area.h"

#include "floor_editor/plan_description.h"

#include "floor_editor/floor_painter.h"
#include "ui/icon_glyphs.h"
#include "ui/plain_text_tool_tip.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
// Fractions of the plan's width or length: 20 presses cross it from edge to edge, or 100 of the
// fine steps taken with Shift.
constexpr double keyStep = 0.05;
constexpr double fineKeyStep = 0.01;
// A press moves an item only once the pointer went this far.
constexpr double dragDistance = 4;
const QColor cursorColor(0xFF, 0xFF, 0xFF);
const QColor selectionColor(0xFF, 0xFF, 0xFF);
const QColor hoverColor(0xFF, 0xFF, 0xFF, 0x80);
} // namespace

FloorPlanArea::FloorPlanArea(const FloorEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_layer(model.document().items(), model.document().zones(), model.pendingPoints())
{
    setObjectName(QStringLiteral("floor-plan-area"));
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // A plain widget that paints nothing, so what the area draws beneath shows through it.
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("floor-plan"));
    m_canvas->setAccessibleName(QStringLiteral("Floor plan"));
    // Stands until the first describe() replaces it with a text made from the model.
    m_canvas->setAccessibleDescription(
        QStringLiteral("Tap to use the current tool. Arrow keys move the cross, Enter taps at it. "
                       "With Select: drag an item or press Ctrl with the arrow keys to move it, F2 renames, Delete removes."));
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->setCursor(Qt::CrossCursor);
    // Lets moves arrive with no button held, which the hover outline needs.
    m_canvas->setMouseTracking(true);
    m_canvas->installEventFilter(this);
}

QRectF FloorPlanArea::canvasRect() const
{
    const FloorPlanDocument &document = m_model.document();
    return FloorEditorModel::canvasRect(size(), document.planWidth(), document.planLength());
}

void FloorPlanArea::describe()
{
    m_canvas->setAccessibleDescription(planDescription(m_model));
}

void FloorPlanArea::refresh()
{
    describe();
    const QRectF before = m_canvas->geometry();
    placeCanvas();
    // The plan is painted by this widget and not by the canvas, so moving the canvas alone would
    // leave the old picture standing.
    if (m_canvas->geometry() != before)
        update();
}

// Call once the document has changed, since the description is read from it. The layer must hear
// of the change before the repaint, which draws the layer's image.
void FloorPlanArea::planChanged(const FloorPlanChange &change)
{
    describe();
    m_layer.apply(change);
    // What was hovered may be gone or elsewhere now.
    m_hovered.reset();
    update();
}

void FloorPlanArea::planReplaced()
{
    describe();
    // With no report of what changed, the whole kept image is given up.
    m_layer.invalidate();
    m_hovered.reset();
    update();
}

void FloorPlanArea::pendingChanged()
{
    describe();
    update();
}

void FloorPlanArea::placeCanvas()
{
    const QRectF canvas = canvasRect();
    // One pixel more than the canvas each way, so the right and bottom edges
    // can be tapped too.
    const int left = int(std::floor(canvas.left()));
    const int top = int(std::floor(canvas.top()));
    // A canvas from 10.4 to 110.2 gives left 10 and width 111 - 10 + 1 = 102, so the widget covers
    // pixels 10 to 111.
    m_canvas->setGeometry(left, top, int(std::ceil(canvas.right())) - left + 1,
                          int(std::ceil(canvas.bottom())) - top + 1);
}

void FloorPlanArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCanvas();
}

bool FloorPlanArea::selectTool() const
{
    return m_model.tool() == QLatin1String(FloorEditorModel::selectTool);
}

QPointF FloorPlanArea::planPointAt(QPointF inArea) const
{
    const QRectF canvas = canvasRect();
    return FloorEditorModel::planPoint(inArea - canvas.topLeft(), canvas.size());
}

// Takes area coordinates, while the model wants them from the canvas's corner. A canvas without
// area holds nothing to hit.
std::optional<FloorSelection> FloorPlanArea::elementAt(QPointF inArea) const
{
    const QRectF canvas = canvasRect();
    if (canvas.isEmpty())
        return std::nullopt;
    return m_model.elementAt(inArea - canvas.topLeft(), canvas.size());
}

const QImage &FloorPlanArea::planImage(qsizetype hiddenItem)
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels, 600 by 450 for an area of 400 by 300 at a ratio of 1.5,
    // while the canvas rectangle stays in the area's units. Geometry and hidden item are both set
    // before image() is asked for.
    m_layer.setGeometry((QSizeF(size()) * ratio).toSize(), ratio, canvasRect());
    m_layer.setHiddenItem(hiddenItem);
    return m_layer.image();
}

void FloorPlanArea::paintEvent(QPaintEvent *)
{
    const QRectF canvas = canvasRect();
    if (canvas.isEmpty())
        return;
    // The item leaves the kept image only once it really moves; a mere press does not change the
    // picture.
    const qsizetype hidden = m_drag && m_drag->moving ? m_drag->index : -1;
    const QImage &plan = planImage(hidden);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), plan);
    // The image covers the whole area and is drawn from its corner; the overlays count from the
    // canvas's corner, so the shift comes between the two.
    painter.translate(canvas.topLeft());
    paintOverlays(painter, canvas.size());
}

void FloorPlanArea::paintOverlays(QPainter &painter, const QSizeF &canvas)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const FloorPlanDocument &document = m_model.document();
    const auto at = [&](QPointF fraction) { return QPointF(fraction.x() * canvas.width(), fraction.y() * canvas.height()); };
    const auto outline = [&](const FloorSelection &element, const QPen &pen) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (!element.zone) {
            // A selection or hover is just an index and may outlast its element, so it is checked
            // against the list before use.
            if (element.index >= document.items().size())
                return;
            QPointF position;
            // While dragged, the item's ring follows the pointer; the document still holds the old
            // place.
            if (m_drag && m_drag->moving && m_drag->index == element.index)
                position = m_drag->point;
            else if (const auto stored = document.items()[element.index].position())
                position = *stored;
            else
                return;
            // Four more than the disc's 14, so the ring of radius 18 stands clear of it.
            const qreal radius = FloorPainter::itemRadius + 4;
            painter.drawEllipse(at(position), radius, radius);
            return;
        }
        if (element.index >= document.zones().size())
            return;
        const auto &corners = document.zones()[element.index].points();
        if (!corners || corners->isEmpty())
            return;
        QPainterPath path(at(corners->first()));
        for (qsizetype i = 1; i < corners->size(); ++i)
            path.lineTo(at((*corners)[i]));
        path.closeSubpath();
        painter.drawPath(path);
    };

    if (m_drag && m_drag->moving && m_drag->index < document.items().size()) {
        // A moved copy in a list of one, drawn by the usual painter so it looks like the other
        // items. FloorPainter keeps references, so these lists must live until paintItems() is
        // done.
        const QList<FloorItem> moved{document.items()[m_drag->index].movedTo(m_drag->point)};
        const QList<FloorZone> noZones;
        const QList<QPointF> noCorners;
        FloorPainter(moved, noZones, noCorners).paintItems(painter, canvas);
    }
    if (m_hovered && m_hovered != m_model.selection())
        outline(*m_hovered, QPen(hoverColor, 1.5));
    if (const auto selection = m_model.selection())
        outline(*selection, QPen(selectionColor, 2));

    if (m_canvas->hasFocus() && m_showCursor) {
        const QPointF cross = at(m_cursor);
        painter.setPen(QPen(cursorColor, 1.5));
        painter.drawLine(cross - QPointF(9, 0), cross + QPointF(9, 0));
        painter.drawLine(cross - QPointF(0, 9), cross + QPointF(0, 9));
    }
}

// True means the event is used up and the canvas does not see it.
bool FloorPlanArea::mouseEvent(QMouseEvent *event)
{
    const QPointF inArea = m_canvas->mapToParent(event->position());
    switch (event->type()) {
    // The second press of a quick pair arrives as a double click; it is a
    // tap too, or the second corner of two quick taps would be lost.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (event->button() != Qt::LeftButton)
            return false;
        const QPointF point = planPointAt(inArea);
        // The arrow keys go on from where the last click was.
        m_cursor = point;
        // The cross is for the keyboard; over a clicked corner it would hide
        // the corner's dot.
        m_showCursor = false;
        m_cursorMoved = false;
        if (!selectTool()) {
            update();
            emit tapped(point);
            return true;
        }
        const auto element = elementAt(inArea);
        // Sent with an empty value too, when the press hit nothing.
        emit picked(element);
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_drag.reset();
            if (element)
                emit renameRequested();
        } else if (element && !element->zone) {
            // Items can be dragged, zones only picked. The drag begins as not moving, so a click
            // without movement drops nothing.
            m_drag = Drag{element->index, inArea, point, false};
        }
        update();
        return true;
    }
    case QEvent::MouseMove: {
        if (m_drag && event->buttons().testFlag(Qt::LeftButton)) {
            // A move of (3, 2) is 3.6 long and still a click; (3, 3) is 4.2 and starts the drag.
            // After that the distance no longer counts, so the item can be brought back close to
            // where it was.
            if (!m_drag->moving && QLineF(m_drag->pressedAt, inArea).length() < dragDistance)
                return true;
            m_drag->moving = true;
            m_drag->point = planPointAt(inArea);
            update();
            return true;
        }
        const auto hovered = elementAt(inArea);
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (event->button() != Qt::LeftButton || !m_drag)
            return false;
        // Copied and cleared before the signal, so whatever the receiver sets off finds no drag
        // under way.
        const Drag drag = *m_drag;
        m_drag.reset();
        if (drag.moving)
            emit itemDropped(drag.index, planPointAt(inArea));
        update();
        return true;
    }
    default:
        return false;
    }
}

bool FloorPlanArea::keyEvent(QKeyEvent *event)
{
    // Works with any tool, but needs a selection and no modifier.
    if (event->modifiers() == Qt::NoModifier && m_model.selection()) {
        if (event->key() == Qt::Key_Delete) {
            emit deleteRequested();
            return true;
        }
        if (event->key() == Qt::Key_F2) {
            emit renameRequested();
            return true;
        }
    }
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? fineKeyStep : keyStep;
    // Ctrl with an arrow moves the chosen item, as a drag would.
    const auto selection = m_model.selection();
    if (event->modifiers().testFlag(Qt::ControlModifier) && selectTool() && selection && !selection->zone) {
        QPointF by;
        switch (event->key()) {
        case Qt::Key_Left: by = {-step, 0}; break;
        case Qt::Key_Right: by = {step, 0}; break;
        case Qt::Key_Up: by = {0, -step}; break;
        case Qt::Key_Down: by = {0, step}; break;
        // Other keys with Ctrl are left to the canvas rather than moving the cross.
        default: return false;
        }
        // An item without a readable position stays put, yet the key counts as handled.
        if (const auto position = m_model.document().items()[selection->index].position())
            emit itemDropped(selection->index, *position + by);
        return true;
    }
    QPointF move;
    switch (event->key()) {
    case Qt::Key_Left: move = {-step, 0}; break;
    case Qt::Key_Right: move = {step, 0}; break;
    case Qt::Key_Up: move = {0, -step}; break;
    case Qt::Key_Down: move = {0, step}; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        m_showCursor = true;
        update();
        if (selectTool()) {
            const QRectF canvas = canvasRect();
            // The model takes pixels from the canvas's corner: a cross at (0.5, 0.25) on 400 by
            // 200 asks at (200, 50).
            emit picked(m_model.elementAt(QPointF(m_cursor.x() * canvas.width(), m_cursor.y() * canvas.height()),
                                          canvas.size()));
        } else if (m_cursorMoved) {
            // Only where the user has moved the cross to: a key meant for
            // another control (the focus having moved on) places nothing.
            emit tapped(m_cursor);
        }
        return true;
    default:
        return false;
    }
    // The cross stops at the edge: 0.98 plus 0.05 becomes 1.
    m_cursor = QPointF(std::clamp(m_cursor.x() + move.x(), 0.0, 1.0), std::clamp(m_cursor.y() + move.y(), 0.0, 1.0));
    m_showCursor = true;
    m_cursorMoved = true;
    update();
    return true;
}

bool FloorPlanArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_canvas)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return mouseEvent(static_cast<QMouseEvent *>(event));
    case QEvent::KeyPress:
        return keyEvent(static_cast<QKeyEvent *>(event));
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto element = elementAt(m_canvas->mapToParent(QPointF(help->pos())));
        const FloorPlanDocument &document = m_model.document();
        // Stays unset when nothing lies under the pointer, and a tip still showing is then hidden.
        std::optional<QString> name;
        if (element)
            name = element->zone ? document.zones()[element->index].name() : document.items()[element->index].name();
        if (name)
            QToolTip::showText(help->globalPos(), plainTextToolTip(*name), m_canvas);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::Leave:
        if (m_hovered) {
            m_hovered.reset();
            update();
        }
        return false;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Back from a dialog or another window, or given back by the
        // program, the cross is as it was.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            m_showCursor = true;
        else if (reason == Qt::MouseFocusReason)
            m_showCursor = false;
        // Each arrival of the focus asks for a fresh arrow key before Enter may place anything,
        // even if the cross is already showing.
        m_cursorMoved = false;
        update();
        return false;
    }
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            m_showCursor = false;
        // The cross is drawn only with the focus, so losing it needs a repaint whatever the
        // reason; m_showCursor survives unless the mouse took the focus.
        update();
        return false;
    default:
        return false;
    }
}
