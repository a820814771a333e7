/*
 * Drives the building canvas with mouse, wheel, touch, gesture and key events and checks its view
 * state, its signals and its pixels. Input changes the view state; the canvas then has a factory
 * make a painter from that state, and the painter both draws the model and tells where a point of
 * it lies on the canvas. After a direct change to the view state, refresh() brings the painter in
 * line again. Tests find pins by projecting their anchors, so few positions are written out.
 */
#include "velmar_desktop/building_canvas.h"
#include "theme/orvel_theme.h"
#include "image_difference.h"

#include <QColor>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Plan coordinates run from 0 to 1 and are mapped to x from -1.4 to 1.4 and z from -0.8 to 0.8, so
// (0.5, 0.5) is the middle, at x 0 and z 0. The label is also what a selection and markTapped
// carry. The tool tip tests expect the type used here to read "Cable".
Mark markAt(const QString &name, double planX, double planY)
{
    Mark mark;
    mark.position = V{planX * 2.8 - 1.4, 0.65, planY * 1.6 - 0.8};
    mark.label = name + QStringLiteral(" \u00B7 Level 1");
    mark.type = markerTypes()[1];
    mark.level = 1;
    return mark;
}

// A canvas drawn from its own view state and a fixed list of marks, as
// the desktop would wire it.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_canvas.resize(1080, 840);
        // The state is read anew on each call, so every painter shows the rotation, zoom, pan and
        // selection of the moment it is made.
        m_canvas.setPainterFactory([this] {
            const BuildingViewState &view = m_canvas.viewState();
            return BuildingPainter(view.rotation(), view.zoom(), std::nullopt, view.selected(),
                                   m_marks, nullptr, nullptr, nullptr, view.pan());
        });
        m_canvas.show();
    }

    // Gives a pin's place in canvas coordinates. It refreshes first, so the place fits the present
    // view, and it is out of date after the next turn, zoom or pan.
    QPointF anchorOf(qsizetype index)
    {
        m_canvas.refresh();
        const BuildingPainter &painter = *m_canvas.currentPainter();
        return painter.project(painter.markerAnchor(index), QSizeF(m_canvas.size()));
    }

    // The last move lands exactly on the end point, since i reaches steps. Multiplying before
    // dividing keeps rounding from adding up along the way.
    void drag(QPoint from, QPoint to, int steps)
    {
        QTest::mousePress(&m_canvas, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(&m_canvas, from + (to - from) * i / steps);
        QTest::mouseRelease(&m_canvas, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Sends a wheel turn at (500, 400), which is off the centre of the canvas at (540, 420). Qt
    // counts the angle in eighths of a degree, so 120 is one notch of a common wheel. The accepted
    // flag tells whether the canvas took the turn.
    void sendWheel(int angle, Qt::KeyboardModifiers modifiers, bool *accepted)
    {
        QWheelEvent wheel(QPointF(500, 400), m_canvas.mapToGlobal(QPointF(500, 400)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&m_canvas, &wheel);
        *accepted = wheel.isAccepted();
    }

    // For a zoom gesture the value is a relative change: 0.5 means half as large again, -0.2 a
    // fifth smaller.
    void sendNative(Qt::NativeGestureType type, double value)
    {
        QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2,
                                    QPointF(500, 400), QPointF(500, 400),
                                    m_canvas.mapToGlobal(QPointF(500, 400)), value, QPointF());
        QCoreApplication::sendEvent(&m_canvas, &gesture);
    }

    // The first two pins are 0.02 apart in plan, 0.056 in the model, so they overlap on the
    // canvas; the third stands apart. Declared before the canvas, the list is destroyed after it.
    MarkListPtr m_marks = std::make_shared<const MarkList>(
        MarkList{markAt("under", 0.5, 0.5), markAt("over", 0.52, 0.5), markAt("side", 0.9, 0.2)});
    BuildingCanvas m_canvas;
};

} // namespace

TEST(BuildingViewState, NormalisesRotationIntoMinusPiToPi)
{
    // The upper end belongs to the range: 3 pi comes out as pi and not as -pi. Beyond an end, a
    // full turn is taken off or added.
    const struct
    {
        double in;
        double out;
    } cases[] = {{0.5, 0.5}, {pi + 0.1, -pi + 0.1}, {3 * pi, pi}, {-pi - 0.2, pi - 0.2}};
    for (const auto &c : cases)
        EXPECT_NEAR(BuildingViewState::normalizeRotation(c.in), c.out, 1e-12) << c.in;
}

TEST(BuildingViewState, ZoomStaysWithinLimits)
{
    BuildingViewState state;
    // Each step adds 0.1, so five of them go from 1 to the upper limit.
    for (int i = 0; i < 5; ++i)
        state.zoomIn();
    EXPECT_DOUBLE_EQ(state.zoom(), 1.5);
    state.zoomIn();
    EXPECT_DOUBLE_EQ(state.zoom(), 1.5);
    // Nine steps down from 1.5 would give 0.6, which is held at 0.65.
    for (int i = 0; i < 9; ++i)
        state.zoomOut();
    EXPECT_DOUBLE_EQ(state.zoom(), 0.65);
    state.zoomOut();
    EXPECT_DOUBLE_EQ(state.zoom(), 0.65);

    // A pinch scales the zoom it started from, not the running one.
    state.zoomIn(); // 0.75
    state.beginGesture();
    state.pinchTo(1.2);
    state.pinchTo(1.4);
    // The second factor replaces the first: 0.75 * 1.4 = 1.05, where scaling the running zoom
    // would give 0.9 * 1.4 = 1.26.
    EXPECT_NEAR(state.zoom(), 0.75 * 1.4, 1e-12);
    EXPECT_NEAR(state.zoomAtGestureStart(), 0.75, 1e-12);
    // 0.75 * 3 = 2.25, held at the upper limit.
    state.pinchTo(3);
    EXPECT_DOUBLE_EQ(state.zoom(), 1.5);

    state.setSelected(QString("x"));
    state.reset();
    EXPECT_DOUBLE_EQ(state.rotation(), 2.55);
    EXPECT_DOUBLE_EQ(state.zoom(), 1);
    EXPECT_FALSE(state.selected());
}

TEST_F(CanvasFixture, IdentifiesItselfAndShowsTheGrabHand)
{
    EXPECT_EQ(m_canvas.objectName(), "building-model");
    EXPECT_FALSE(m_canvas.accessibleName().isEmpty());
    EXPECT_EQ(m_canvas.cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(&m_canvas, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(m_canvas.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&m_canvas, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(m_canvas.cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(CanvasFixture, DragRightTurnsTheModelAndWrapsPastPi)
{
    QSignalSpy changed(&m_canvas, &BuildingCanvas::viewChanged);
    drag(QPoint(300, 400), QPoint(400, 430), 10); // vertical movement does nothing
    // 100 pixels turn the model by 0.8, or 0.008 a pixel, with nothing lost at the start of the
    // drag. 2.55 + 0.8 = 3.35 is past pi, so a full turn is taken off, which leaves about -2.93.
    EXPECT_NEAR(m_canvas.viewState().rotation(), 2.55 + 0.8 - 2 * pi, 1e-9);
    EXPECT_GE(changed.count(), 1);

    drag(QPoint(400, 400), QPoint(300, 400), 4);
    EXPECT_NEAR(m_canvas.viewState().rotation(), 2.55, 1e-9);
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 1);
}

TEST_F(CanvasFixture, TapSelectsTheTopmostPinAndEmptySpaceKeepsIt)
{
    QSignalSpy tapped(&m_canvas, &BuildingCanvas::markTapped);
    // The point halfway between the overlapping pins lies on both, so the tap has to choose.
    const QPointF between = (anchorOf(0) + anchorOf(1)) / 2;
    QTest::mouseClick(&m_canvas, Qt::LeftButton, Qt::NoModifier, between.toPoint());
    ASSERT_EQ(tapped.count(), 1);
    const QString over = QStringLiteral("over \u00B7 Level 1");
    EXPECT_EQ(tapped.at(0).at(0).toString(), over);
    EXPECT_EQ(m_canvas.viewState().selected(), over);
    EXPECT_EQ(m_canvas.currentPainter()->selected(), over);

    QTest::mouseClick(&m_canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(m_canvas.viewState().selected(), over);
    // Neither click may have turned the model, though each began as a drag would.
    EXPECT_DOUBLE_EQ(m_canvas.viewState().rotation(), 2.55);

    // A drag that ends on a pin is no tap.
    drag(anchorOf(2).toPoint() - QPoint(60, 0), anchorOf(2).toPoint(), 3);
    EXPECT_EQ(tapped.count(), 1);
}

TEST_F(CanvasFixture, WheelZoomsAndInsideAScrollingPageOnlyWithCtrl)
{
    bool accepted = false;
    sendWheel(120, Qt::NoModifier, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_NEAR(m_canvas.viewState().zoom(), 1.1, 1e-12);
    sendWheel(-240, Qt::ControlModifier, &accepted);
    EXPECT_TRUE(accepted);
    // The wheel multiplies by 1.1 for each 120, unlike the fixed steps of the buttons. Two notches
    // back divide by 1.1 * 1.1 = 1.21, to about 0.909.
    EXPECT_NEAR(m_canvas.viewState().zoom(), 1.1 / 1.21, 1e-12);
    // Ten notches would take the zoom to about 0.35, far below the lower limit.
    for (int i = 0; i < 10; ++i)
        sendWheel(-120, Qt::NoModifier, &accepted);
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 0.65);

    // Where the page scrolls, a plain wheel is the page's.
    m_canvas.viewState().reset();
    QScrollArea page;
    auto *content = new QWidget;
    m_canvas.setParent(content);
    // The content is made 1000 pixels taller than the canvas, so the page surely has something to
    // scroll.
    content->resize(m_canvas.width(), m_canvas.height() + 1000);
    page.setWidget(content);
    page.resize(400, 300);
    page.show();
    QCoreApplication::processEvents();
    sendWheel(120, Qt::NoModifier, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 1);
    sendWheel(120, Qt::ControlModifier, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_NEAR(m_canvas.viewState().zoom(), 1.1, 1e-12);
    // The canvas is a member of the fixture. Left in the page, it would be deleted as a child when
    // the page goes out of scope, and then destroyed a second time.
    m_canvas.setParent(nullptr);
}

TEST_F(CanvasFixture, ZoomKeepsThePointUnderThePointerOrTheCentre)
{
    // sendWheel turns the wheel at (500, 400); a pin placed there must stay.
    const QPointF pointer(500, 400);
    const QSizeF size(m_canvas.size());
    m_canvas.refresh();
    const BuildingPainter &before = *m_canvas.currentPainter();
    // Kept for the end of the test, where it shows that zooming about the centre did move other
    // points.
    const QPointF corner = before.project(V{-1.4, 0, -0.8}, size);
    bool accepted = false;
    // The zoom goes 1.1, 1.331, 1.21 and then to 1.5, as 1.21 * 1.331 = 1.61 is over the limit.
    // The ratio below is therefore taken from the zoom reached and not from the angle.
    for (int angle : {120, 240, -120, 360}) {
        SCOPED_TRACE(angle);
        const QPointF cornerBefore = m_canvas.currentPainter()->project(V{-1.4, 0, -0.8}, size);
        const double zoomBefore = m_canvas.viewState().zoom();
        sendWheel(angle, Qt::NoModifier, &accepted);
        const QPointF cornerAfter = m_canvas.currentPainter()->project(V{-1.4, 0, -0.8}, size);
        // The corner moved away from (or towards) the pointer by the zoom's ratio.
        const double ratio = m_canvas.viewState().zoom() / zoomBefore;
        EXPECT_NEAR(cornerAfter.x(), pointer.x() + (cornerBefore.x() - pointer.x()) * ratio, 1e-6);
        EXPECT_NEAR(cornerAfter.y(), pointer.y() + (cornerBefore.y() - pointer.y()) * ratio, 1e-6);
    }
    // The pointer was off the centre, so the point under it can only stay in place when the view
    // is panned as well.
    EXPECT_NE(m_canvas.viewState().pan(), QPointF());

    // The buttons zoom about the centre: the building's middle stays there.
    m_canvas.viewState().reset();
    m_canvas.zoomIn();
    m_canvas.zoomIn();
    m_canvas.zoomIn();
    // This point of the model projects to the centre of the 1080 by 840 canvas when there is no
    // pan.
    const QPointF middle = m_canvas.currentPainter()->project(V{0, 1.34, 0}, size);
    EXPECT_NEAR(middle.x(), 540, 1e-9);
    EXPECT_NEAR(middle.y(), 420, 1e-9);
    EXPECT_NE(m_canvas.currentPainter()->project(V{-1.4, 0, -0.8}, size), corner);
}

TEST_F(CanvasFixture, RightMiddleOrShiftDragPansAndTheBuildingStaysInSight)
{
    // Three ways to begin a pan, each of which has to behave the same in every respect below.
    const struct
    {
        const char *what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"right", Qt::RightButton, Qt::NoModifier},
        {"middle", Qt::MiddleButton, Qt::NoModifier},
        {"shift", Qt::LeftButton, Qt::ShiftModifier},
    };
    QSignalSpy tapped(&m_canvas, &BuildingCanvas::markTapped);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_canvas.viewState().reset();
        const QPointF before = anchorOf(2);
        const QPoint from(300, 300);
        QTest::mousePress(&m_canvas, c.button, c.modifiers, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(&m_canvas, from + QPoint(10, -5) * i);
        EXPECT_EQ(m_canvas.cursor().shape(), Qt::SizeAllCursor);
        QTest::mouseRelease(&m_canvas, c.button, c.modifiers, from + QPoint(40, -20));
        EXPECT_EQ(m_canvas.cursor().shape(), Qt::OpenHandCursor);
        // The shift drag uses the left button too, so this tells a pan from a turn.
        EXPECT_DOUBLE_EQ(m_canvas.viewState().rotation(), 2.55);
        const QPointF moved = anchorOf(2) - before;
        // The pin follows the pointer pixel for pixel: four moves of (10, -5) make (40, -20).
        EXPECT_NEAR(moved.x(), 40, 1e-9);
        EXPECT_NEAR(moved.y(), -20, 1e-9);

        // Far off to the side, at most zoom: a strip of the building stays.
        m_canvas.zoomIn();
        QTest::mousePress(&m_canvas, c.button, c.modifiers, QPoint(1000, 800));
        QTest::mouseMove(&m_canvas, QPoint(600, 500));
        QTest::mouseMove(&m_canvas, QPoint(5, 5));
        QTest::mouseRelease(&m_canvas, c.button, c.modifiers, QPoint(5, 5));
        // The building's extent on the canvas is the union of the bounds of its projected faces,
        // whether they are in sight or not.
        QRectF building;
        for (const Face &face : m_canvas.currentPainter()->faces(QSizeF(m_canvas.size())))
            building |= BuildingPainter::path(face.points).boundingRect();
        const QRectF seen = building & QRectF(m_canvas.rect());
        // The pan is limited so that at least half of the width and half of the height stay on the
        // canvas; the small allowance is for rounding.
        EXPECT_GE(seen.width(), building.width() / 2 - 1e-6);
        EXPECT_GE(seen.height(), building.height() / 2 - 1e-6);
        // Dragging back responds at once, from the limit.
        const QPointF limit = m_canvas.viewState().pan();
        QTest::mousePress(&m_canvas, c.button, c.modifiers, QPoint(5, 5));
        QTest::mouseMove(&m_canvas, QPoint(25, 5));
        QTest::mouseRelease(&m_canvas, c.button, c.modifiers, QPoint(25, 5));
        // Had the far drag's overshoot been kept, the 20 pixels back would be used up on it and
        // the building would not move.
        EXPECT_NEAR(m_canvas.viewState().pan().x(), limit.x() + 20, 1e-9);
    }
    // A pan that ends where it started selects nothing.
    QTest::mouseClick(&m_canvas, Qt::RightButton, Qt::NoModifier, anchorOf(2).toPoint());
    // The spy has counted since before the first case, so none of the pans may have passed for a
    // tap either.
    EXPECT_EQ(tapped.count(), 0);

    m_canvas.viewState().reset();
    EXPECT_EQ(m_canvas.viewState().pan(), QPointF());
}

TEST_F(CanvasFixture, TouchpadPinchScalesFromTheZoomAtItsStart)
{
    sendNative(Qt::BeginNativeGesture, 0);
    sendNative(Qt::ZoomNativeGesture, 0.5);
    sendNative(Qt::ZoomNativeGesture, 1.0 / 3); // 1.5 × 4/3: doubled
    sendNative(Qt::EndNativeGesture, 0);
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 1.5);

    m_canvas.viewState().reset();
    sendNative(Qt::BeginNativeGesture, 0);
    sendNative(Qt::ZoomNativeGesture, -0.2);
    // Changes multiply within one gesture: 1 - 0.2 = 0.8, then 0.8 * (1 - 0.375) = 0.5, which is
    // held at 0.65.
    EXPECT_NEAR(m_canvas.viewState().zoom(), 0.8, 1e-12);
    sendNative(Qt::ZoomNativeGesture, -0.375); // halved
    sendNative(Qt::EndNativeGesture, 0);
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 0.65);
    EXPECT_DOUBLE_EQ(m_canvas.viewState().rotation(), 2.55);
}

TEST_F(CanvasFixture, TouchPinchAndOneFingerDrag)
{
    QPointingDevice *screen = QTest::createTouchDevice();
    // Points chained in one statement are sent as one touch event when the statement ends, so both
    // fingers arrive together, 100 pixels apart. Spans of 200 and then 50 pixels give factors of 2
    // and 0.5 against that start, and the limits hold them at 1.5 and 0.65.
    QTest::touchEvent(&m_canvas, screen).press(0, QPoint(400, 400)).press(1, QPoint(500, 400));
    QTest::touchEvent(&m_canvas, screen).move(0, QPoint(350, 400)).move(1, QPoint(550, 400));
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 1.5); // span doubled
    QTest::touchEvent(&m_canvas, screen).move(0, QPoint(425, 400)).move(1, QPoint(475, 400));
    EXPECT_DOUBLE_EQ(m_canvas.viewState().zoom(), 0.65); // span halved
    QTest::touchEvent(&m_canvas, screen).release(0, QPoint(425, 400)).release(1, QPoint(475, 400));
    // The fingers moved sideways as well, yet two fingers must not turn the model.
    EXPECT_DOUBLE_EQ(m_canvas.viewState().rotation(), 2.55);

    QTest::touchEvent(&m_canvas, screen).press(0, QPoint(200, 300));
    for (int x = 225; x <= 300; x += 25)
        QTest::touchEvent(&m_canvas, screen).move(0, QPoint(x, 300));
    QTest::touchEvent(&m_canvas, screen).release(0, QPoint(300, 300));
    // One finger turns by the same 0.8 for 100 pixels as the mouse does.
    EXPECT_NEAR(m_canvas.viewState().rotation(), 2.55 + 0.8 - 2 * pi, 1e-9);

    QSignalSpy tapped(&m_canvas, &BuildingCanvas::markTapped);
    // Worked out after the drag, since the turn has moved the pins.
    const QPoint pin = anchorOf(2).toPoint();
    QTest::touchEvent(&m_canvas, screen).press(0, pin);
    QTest::touchEvent(&m_canvas, screen).release(0, pin);
    // After the drag the pins stand on the front wall; whichever is there is picked.
    EXPECT_EQ(tapped.count(), 1);
}

TEST_F(CanvasFixture, KeyboardTurnsAndZooms)
{
    QSignalSpy changed(&m_canvas, &BuildingCanvas::viewChanged);
    QTest::keyClick(&m_canvas, Qt::Key_Right);
    EXPECT_NEAR(m_canvas.viewState().rotation(), 2.55 + 0.1, 1e-9);
    QTest::keyClick(&m_canvas, Qt::Key_Left);
    QTest::keyClick(&m_canvas, Qt::Key_Left);
    EXPECT_NEAR(m_canvas.viewState().rotation(), 2.45, 1e-9);
    QTest::keyClick(&m_canvas, Qt::Key_Plus);
    EXPECT_NEAR(m_canvas.viewState().zoom(), 1.1, 1e-12);
    QTest::keyClick(&m_canvas, Qt::Key_Minus);
    QTest::keyClick(&m_canvas, Qt::Key_Minus);
    // Keys add or take off a fixed 0.1, as the buttons do: 1.1, 1.0, 0.9.
    EXPECT_NEAR(m_canvas.viewState().zoom(), 0.9, 1e-12);
    // One signal for each of the six keys.
    EXPECT_EQ(changed.count(), 6);
}

TEST_F(CanvasFixture, FramedInTheFocusRingOnlyWhenReachedWithTab)
{
    m_canvas.activateWindow();
    // A widget gets the focus only in an active window, so without this the cases below would say
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_canvas));
    // Takes a fresh picture on each call and reads a pixel in the middle of the top edge, where
    // the ring runs.
    const auto edgeColour = [this] { return QColor(m_canvas.grab().toImage().pixel(540, 1)); };
    const QColor accent = QColor::fromRgba(orvelFocusRingOnDark);

    const std::vector<std::pair<Qt::FocusReason, bool>> cases = {
        {Qt::TabFocusReason, true},
        {Qt::BacktabFocusReason, true},
        {Qt::MouseFocusReason, false},
        {Qt::OtherFocusReason, false},
    };
    for (const auto &[reason, framed] : cases) {
        SCOPED_TRACE(int(reason));
        // Setting the focus on a widget that has it already sends no event, so the new reason
        // would go unnoticed.
        m_canvas.clearFocus();
        m_canvas.setFocus(reason);
        EXPECT_EQ(edgeColour() == accent, framed);
    }
    m_canvas.clearFocus();
    EXPECT_NE(edgeColour(), accent);
}

TEST_F(CanvasFixture, HoveringAPinShowsItsNameKindAndLevel)
{
    // Away from the pins the event is passed on, so no tool tip is shown.
    const auto hover = [this](QPointF at) {
        QHelpEvent help(QEvent::ToolTip, at.toPoint(), m_canvas.mapToGlobal(at.toPoint()));
        QCoreApplication::sendEvent(&m_canvas, &help);
        // A tool tip from an earlier call may still be up, so its text counts only when the canvas
        // accepted this event.
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover(anchorOf(2) + QPointF(5, -5)), QStringLiteral("side\nCable \u00B7 Level 1"));
    // Overlapping pins: the one drawn on top.
    EXPECT_EQ(hover((anchorOf(0) + anchorOf(1)) / 2), QStringLiteral("over\nCable \u00B7 Level 1"));
    EXPECT_EQ(hover(QPointF(5, 5)), QString());
}

TEST_F(CanvasFixture, KeyboardStepsThroughVisiblePinsAndEnterSelects)
{
    // The buttons on either side give Tab somewhere to come from and to go to.
    QWidget window;
    auto *before = new QPushButton("before", &window);
    auto *after = new QPushButton("after", &window);
    auto *row = new QHBoxLayout(&window);
    row->addWidget(before);
    m_canvas.setParent(&window);
    row->addWidget(&m_canvas);
    row->addWidget(after);
    QWidget::setTabOrder(before, &m_canvas);
    QWidget::setTabOrder(&m_canvas, after);
    window.resize(1300, 860);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    m_canvas.setFocus(Qt::TabFocusReason);
    QSignalSpy tapped(&m_canvas, &BuildingCanvas::markTapped);

    // The first Down starts at pin 0. Past the last pin Down goes back to 0, and from there Up
    // goes to the last.
    const std::vector<std::pair<Qt::Key, qsizetype>> steps = {
        {Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Up, 1},
    };
    for (const auto &[key, pin] : steps) {
        QTest::keyClick(&m_canvas, key);
        EXPECT_EQ(m_canvas.keyboardPin(), pin);
    }
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("over\nCable \u00B7 Level 1"));
    // The reached pin is ringed in the focus colour.
    const QPointF ring = anchorOf(1) + QPointF(20, -1);
    const QImage shot = m_canvas.grab().toImage();
    bool accent = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            accent = accent || QColor(shot.pixel(ring.toPoint() + QPoint(dx, dy))) == QColor::fromRgba(orvelFocusRingOnDark);
    EXPECT_TRUE(accent);
    // Stepping to a pin only points it out; nothing is selected before Enter.
    EXPECT_TRUE(tapped.isEmpty());

    QTest::keyClick(&m_canvas, Qt::Key_Return);
    ASSERT_EQ(tapped.count(), 1);
    EXPECT_EQ(tapped.at(0).at(0).toString(), QStringLiteral("over \u00B7 Level 1"));
    EXPECT_EQ(m_canvas.viewState().selected(), QStringLiteral("over \u00B7 Level 1"));

    // Escape lets go of the pin; Enter then selects nothing.
    QTest::keyClick(&m_canvas, Qt::Key_Escape);
    EXPECT_EQ(m_canvas.keyboardPin(), std::nullopt);
    // Space selects as Enter does, so it too must do nothing without a pin.
    QTest::keyClick(&m_canvas, Qt::Key_Space);
    EXPECT_EQ(tapped.count(), 1);

    // Pins that are not shown are not reached: near a quarter turn none are.
    m_canvas.viewState().setRotation(std::numbers::pi / 2);
    m_canvas.refresh();
    QTest::keyClick(&m_canvas, Qt::Key_Down);
    EXPECT_EQ(m_canvas.keyboardPin(), std::nullopt);

    // The canvas is one Tab stop, whatever pin was reached.
    m_canvas.viewState().reset();
    m_canvas.refresh();
    QTest::keyClick(&m_canvas, Qt::Key_Down);
    ASSERT_TRUE(m_canvas.keyboardPin());
    QTest::keyClick(&m_canvas, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Takes the canvas out again before the window is destroyed, which would otherwise delete it
    // with its children.
    m_canvas.setParent(nullptr);
}

TEST_F(CanvasFixture, ADragMakesOnePainterPerFrameAndPaintsAllOfTheCanvas)
{
    int made = 0;
    // The same painter as the fixture's, with a count of how often one is asked for.
    m_canvas.setPainterFactory([this, &made] {
        ++made;
        const BuildingViewState &view = m_canvas.viewState();
        return BuildingPainter(view.rotation(), view.zoom(), std::nullopt, view.selected(), m_marks, nullptr,
                               nullptr, nullptr, view.pan());
    });
    m_canvas.grab();
    // The grab above has made the first painter, which is not to be counted.
    made = 0;
    // Moves arrive faster than frames: five of them, then one frame.
    QTest::mousePress(&m_canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 400));
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(&m_canvas, QPoint(300 + 10 * i, 400));
    // A move only changes the view state; making a painter is left to the next frame.
    EXPECT_EQ(made, 0);
    m_canvas.grab(); // one frame
    EXPECT_EQ(made, 1);
    // Five moves of 10 pixels turn by 50 * 0.008 = 0.4, all of it in the one painter. Reading it
    // makes no other, as the unchanged count below shows.
    EXPECT_NEAR(m_canvas.currentPainter()->rotation(), BuildingViewState::normalizeRotation(2.55 + 0.4), 1e-9);
    EXPECT_EQ(made, 1);
    QTest::mouseRelease(&m_canvas, Qt::LeftButton, Qt::NoModifier, QPoint(350, 400));

    // Opaque: it paints its own background, so nothing under it is repainted.
    EXPECT_TRUE(m_canvas.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(m_canvas.grab().toImage().pixel(2, m_canvas.height() - 3), BuildingCanvas::background);
}

TEST_F(CanvasFixture, ACrowdOfPinsLooksAsPaintedStraightOnAnImage)
{
    // Thousands of pins are drawn on threads, on the canvas through an image
    // of its own: each frame of a turn, drawn anew, into the layer or copied
    // from it, must look as the painter draws on an image directly.
    MarkList crowd;
    QSet<QString> alerts;
    // The steps spread the pins evenly without chance, so each run is the same. 101 and 97 share
    // no factor, so a place comes up again only after 101 * 97 = 9797 pins and no two of these
    // 3000 coincide.
    for (int i = 0; i < 3000; ++i) {
        Mark mark = markAt(QStringLiteral("m%1").arg(i), (i * 37 % 101) / 100.0, (i * 53 % 97) / 96.0);
        mark.type = markerTypes()[size_t(i % 10)];
        // Every fiftieth pin is an alert, 60 in all.
        if (i % 50 == 0)
            alerts.insert(mark.label);
        crowd.append(mark);
    }
    const auto marks = std::make_shared<const MarkList>(crowd);
    const auto alertLabels = std::make_shared<const QSet<QString>>(alerts);
    // One pin is selected, so its different look is compared too.
    m_canvas.viewState().setSelected(crowd[7].label);
    m_canvas.setPainterFactory([&] {
        const BuildingViewState &view = m_canvas.viewState();
        return BuildingPainter(view.rotation(), view.zoom(), std::nullopt, view.selected(), marks, alertLabels,
                               nullptr, nullptr, view.pan());
    });
    for (const double rotation : {2.55, 0.5}) { // pins on the floors, along the walls
        SCOPED_TRACE(rotation);
        m_canvas.viewState().setRotation(rotation);
        m_canvas.refresh();
        QImage expected(m_canvas.size(), QImage::Format_ARGB32_Premultiplied);
        // The painter draws over what is there, so the image starts with the background that the
        // canvas paints for itself.
        expected.fill(QColor::fromRgba(BuildingCanvas::background));
        QPainter direct(&expected);
        m_canvas.currentPainter()->paint(&direct, QSizeF(m_canvas.size()));
        // Painting has to be finished before the image is read for the comparison.
        direct.end();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_LE(worstChannelDifference(m_canvas.grab().toImage(), expected), 1) << "frame " << frame;
    }
}
