#pragma once

// The drawing area of the floor editor: the plan drawn by FloorPainter, with
// the names beside items and inside zones, on a canvas scaled to the plan's
// proportions and centred, 50 pixels off each way. The canvas itself is a
// child widget named "floor-plan" that turns taps into plan fractions. Discs
// near an edge are drawn past the canvas, which is why the area paints and
// the canvas only takes input.
//
// The plan is drawn once into a layer and kept; a change of the plan (told
// with planChanged()) redraws only where it changed. Hovering, the selection
// outline, a dragged item and the keyboard cross are drawn over the layer,
// so they never redraw the plan.
//
// With the Select tool a press picks the element under the pointer, a drag
// moves a picked item (so do Ctrl and the arrow keys), a double click asks
// to rename; Delete and F2 ask to remove or rename the selection. Hovering an element shows its name.
// From the keyboard the canvas shows a cross that the arrow keys move
// (Shift for finer steps); Enter or Space taps at it once it has been moved
// (with the Select tool: picks what lies under it).

#include "floor_editor/floor_editor_model.h"
#include "floor_editor/floor_plan_layer.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

class FloorPlanArea final : public QWidget
{
    Q_OBJECT

public:
    explicit FloorPlanArea(const FloorEditorModel &model, QWidget *parent = nullptr);

    QWidget *canvas() const { return m_canvas; }
    // The keyboard cross is drawn (the canvas has focus from the keyboard).
    bool isCursorShown() const { return m_canvas->hasFocus() && m_showCursor; }
    // The canvas in this widget's coordinates, with fractional size.
    QRectF canvasRect() const;
    // An item is being dragged.
    bool isDragging() const { return m_drag.has_value(); }
    // How often the plan layer was drawn, whole or in part.
    int layerBuilds() const { return m_layer.fullPaints() + m_layer.partialPaints(); }

    // Places the canvas for the present plan size; call after a change.
    void refresh();
    // The items or zones changed as `change` says: redraw where they did.
    void planChanged(const FloorPlanChange &change);
    // A plan taken over whole: draw it anew.
    void planReplaced();
    // The zone being drawn changed (the layer finds where).
    void pendingChanged();
    // Only the selection changed: redraw its outline.
    void selectionChanged()
    {
        describe();
        update();
    }

signals:
    void tapped(QPointF point);
    // With the Select tool: the element pressed on, or none.
    void picked(std::optional<FloorSelection> element);
    void itemDropped(qsizetype index, QPointF point);
    void renameRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The canvas's accessible description follows what it shows.
    void describe();
    struct Drag
    {
        qsizetype index = 0;
        QPointF pressedAt; // in the area's coordinates
        QPointF point;     // plan fractions where it would land
        bool moving = false;
    };

    void placeCanvas();
    bool selectTool() const;
    QPointF planPointAt(QPointF inArea) const;
    std::optional<FloorSelection> elementAt(QPointF inArea) const;
    const QImage &planImage(qsizetype hiddenItem);
    void paintOverlays(QPainter &painter, const QSizeF &canvas);
    bool mouseEvent(QMouseEvent *event);
    bool keyEvent(QKeyEvent *event);

    const FloorEditorModel &m_model;
    QWidget *m_canvas = nullptr;
    QPointF m_cursor{0.5, 0.5};
    // Shown while the keyboard drives the canvas, not after a click.
    bool m_showCursor = false;
    // The arrow keys moved the cross since the focus came or the last click;
    // until then Enter and Space place nothing.
    bool m_cursorMoved = false;
    std::optional<Drag> m_drag;
    std::optional<FloorSelection> m_hovered;

    FloorPlanLayer m_layer;
};
