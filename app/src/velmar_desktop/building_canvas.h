#pragma once

#include "velmar_desktop/building_painter.h"
#include "velmar_desktop/building_view_state.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QNativeGestureEvent;
class QTouchEvent;

// The canvas of the building view. It holds the view state (rotation,
// zoom, selection) and turns gestures into changes of it:
// - a left-button drag, or a one-finger touch drag, turns the model;
// - a right- or middle-button drag, or a left-button drag with Shift, pans;
// - a two-finger touch pinch, a touchpad pinch and the wheel zoom it about
//   the pointer; inside a scrolling page only Ctrl + wheel does, and a plain
//   wheel is left to the page;
// - a press and release that does not move beyond the drag distance is a
//   tap, which selects the pin under it;
// - Left/Right turn and +/- zoom from the keyboard; reached with Tab, the
//   canvas is framed in the focus ring colour;
// - Down/Up step through the visible pins (the canvas stays one Tab stop),
//   ringing the pin and showing its tool tip, and Enter or Space selects it;
//   Escape lets go of the pin;
// - hovering a pin shows its name, kind and level as a tool tip.
//
// It paints with the painter the desktop builds from its whole state:
//
//     canvas->setPainterFactory([this] { return makeBuildingPainter(); });
//     connect(canvas, &BuildingCanvas::viewChanged, this, &Desktop::redraw);
//     connect(canvas, &BuildingCanvas::markTapped, this, &Desktop::redraw);
//     // in redraw(): canvas->refresh();
//
// makeBuildingPainter() reads canvas->viewState() for rotation, zoom and
// selection. The signals follow the change of the view state.
class BuildingCanvas final : public QWidget
{
    Q_OBJECT

public:
    using PainterFactory = std::function<BuildingPainter()>;

    explicit BuildingCanvas(QWidget *parent = nullptr);

    BuildingViewState &viewState() { return m_state; }
    const BuildingViewState &viewState() const { return m_state; }

    // The building panel's colour: the canvas paints all of itself, so a
    // repaint of the canvas touches nothing under it.
    static constexpr QRgb background = 0xFF0A1D2E;

    void setPainterFactory(PainterFactory factory);
    // The view changed: the next paint (or currentPainter()) makes one new
    // painter from the current state, however many changes came first.
    void refresh();

    // The zoom buttons and keys: one step about the canvas centre.
    void zoomIn();
    void zoomOut();

    // The painter of the current state, if there is a factory.
    const std::optional<BuildingPainter> &currentPainter() const;

    // The index in the marks of the pin reached with Down/Up, while it is
    // still shown.
    std::optional<qsizetype> keyboardPin() const;

signals:
    // Rotation or zoom changed by a gesture or a key.
    void viewChanged();
    // A tap selected the mark with this label.
    void markTapped(const QString &label);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void handleTouch(QTouchEvent *event);
    void handleNativeGesture(QNativeGestureEvent *event);
    void applyDrag(double dx);
    void applyPinch(double scale, QPointF focal);
    void applyPan(QPointF delta);
    // The view state's pan limited to what keeps the building in sight.
    void clampPan();
    QPointF fromCentre(QPointF point) const;
    bool insideScrollingPage() const;
    void tap(QPointF point);
    void stepPin(int direction);
    void showPinToolTip(qsizetype index, QPoint at, QRect area);

    BuildingViewState m_state;
    PainterFactory m_factory;
    // Made when first needed after a refresh.
    mutable std::optional<BuildingPainter> m_painter;
    mutable bool m_stale = true;
    // The static building of the last paint, reused while the view stays.
    BuildingPainter::Layer m_layer{QColor::fromRgba(background)};

    // Mouse drag.
    // The canvas was reached with Tab, so it shows that it takes the keys.
    bool m_keyboardFocus = false;
    // The pin reached from the keyboard: its index and, to notice a reload
    // that moved it, its label.
    std::optional<qsizetype> m_keyPin;
    QString m_keyPinLabel;

    bool m_pressed = false;
    bool m_dragging = false;
    bool m_panning = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPointF m_pressPosition;
    QPointF m_lastPosition;

    // Touch drag and pinch.
    int m_touchPoints = 0;
    bool m_touchMoved = false;
    QPointF m_touchStart;
    QPointF m_touchLast;
    double m_pinchStartSpan = 0;

    // Touchpad pinch: the scale since its start.
    bool m_nativePinch = false;
    double m_nativeScale = 1;
};
