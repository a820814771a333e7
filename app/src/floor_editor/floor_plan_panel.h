#pragma once

// The plan panel of the floor editor: the header ("LEVEL 2  /  FLOOR PLAN"
// and the applied dimensions, a grid icon at the right), the drawing area
// with the "floor-plan" canvas, and the hint for the current tool.

#include <QPointF>
#include <QWidget>

class FloorEditorModel;
class FloorPlanArea;
class QLabel;

class FloorPlanPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit FloorPlanPanel(const FloorEditorModel &model, QWidget *parent = nullptr);

    FloorPlanArea *area() const { return m_area; }
    void refresh();

signals:
    void tapped(QPointF point);

private:
    const FloorEditorModel &m_model;
    QLabel *m_header = nullptr;
    QLabel *m_dimensions = nullptr;
    FloorPlanArea *m_area = nullptr;
    QLabel *m_hint = nullptr;
};
