#pragma once

// The drawing area of the floor editor: the plan drawn by FloorPainter on a
// canvas scaled to the plan's proportions and centred, 50 pixels off each
// way. The canvas itself is a child widget named "floor-plan" that turns
// taps into plan fractions. Discs near an edge are drawn past the canvas,
// which is why the area paints and the canvas only takes input.
//
// From the keyboard the canvas shows a cross that the arrow keys move
// (Shift for finer steps); Enter or Space taps at it.

#include <QPointF>
#include <QWidget>

class FloorEditorModel;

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

    // Places the canvas for the present plan size; call after a change.
    void refresh();

signals:
    void tapped(QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCanvas();

    const FloorEditorModel &m_model;
    QWidget *m_canvas = nullptr;
    QPointF m_cursor{0.5, 0.5};
    // Shown while the keyboard drives the canvas, not after a click.
    bool m_showCursor = false;
};
