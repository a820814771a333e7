/*
 * Tests for a painter that projects a turnable four-level building, with its pins, worker panels
 * and floor zones, onto a canvas, finds what lies under a point, and can keep a layer between
 * frames. Most tests fill an Inputs, let painterFor build a painter from it, and compare projected
 * points, hits or rendered pixels with expected values. Geometry comes first, then visibility and
 * hits, then painted colours, and last the frames drawn through a kept layer. Model points place
 * the floor of level n at (n - 1) * 0.68, a step that recurs in the expected coordinates.
 */
#include "velmar_desktop/building_painter.h"

#include "image_difference.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Pixel expectations such as (540, 546) for the model's origin belong to this size; another size
// needs new numbers.
const QSizeF canvas(1080, 840);
// In radians. The cosine is about -0.83 and the sine about 0.56, so at this angle pins stand on
// the slabs rather than on the front wall, and the worker panels at x -1.4 are drawn. Tests that
// need another situation set their own angle.
constexpr double startRotation = 2.55;

// Turns plan fractions from 0 to 1 into model coordinates centred on the building's axis: level 2
// at plan (0.9, 0.9) becomes x 1.12, y 1.33, z 0.64. The label carries the level, and alerts and
// selection are matched against this full text, so tests must spell it the same way.
Mark mark(const QString &name, int level, double planX = 0.5, double planY = 0.5,
          int typeRow = 1)
{
    Mark result;
    result.position = V{planX * 2.8 - 1.4, (level - 1) * 0.68 + 0.65, planY * 1.6 - 0.8};
    result.label = name + QStringLiteral(" \u00B7 Level ") + QString::number(level);
    // Used as a direct index, so typeRow has to be an existing row of markerTypes(). The colour
    // tests rely on rows 1 and 2 having different glyph colours.
    result.type = markerTypes()[size_t(typeRow)];
    result.level = level;
    return result;
}

// Plain values with usable defaults, so a test sets just the fields it is about. The defaults give
// the whole building at the start angle, without marks, alerts, zones or simulated workers.
struct Inputs
{
    double rotation = startRotation;
    double zoom = 1;
    // No value shows the whole building; a number shows that level alone.
    std::optional<int> level;
    std::optional<QString> selected;
    MarkList marks;
    QSet<QString> alerts;
    // No value reaches the painter as a null pointer, meaning nothing has been published. A map of
    // zeros is a different state: the level labels are then drawn, though without dots.
    std::optional<QMap<int, int>> counts;
    LevelNames names;
    SiteZoneList zones;
    QSet<QString> zoneAlerts;
};

// Copies the inputs into new shared objects on each call. Two painters built from equal Inputs
// therefore never share pointers, which matters because shouldRepaint treats an equal copy as a
// change; tests about pointer identity call the constructor themselves.
BuildingPainter painterFor(const Inputs &in)
{
    return BuildingPainter(in.rotation, in.zoom, in.level, in.selected,
                           std::make_shared<const MarkList>(in.marks),
                           std::make_shared<const QSet<QString>>(in.alerts),
                           in.counts ? std::make_shared<const QMap<int, int>>(*in.counts) : nullptr,
                           std::make_shared<const LevelNames>(in.names), QPointF(),
                           std::make_shared<const SiteZoneList>(in.zones),
                           std::make_shared<const QSet<QString>>(in.zoneAlerts));
}

// Paints without a layer onto opaque black, so results depend on the painter alone and two images
// can be compared pixel by pixel.
QImage render(const BuildingPainter &painter)
{
    QImage image(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter qp(&image);
    painter.paint(&qp, canvas);
    return image;
}

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
}

} // namespace

TEST(BuildingPainter, BaseProjectionOfTheStartView)
{
    const BuildingPainter painter = painterFor({});
    // The values follow from 200 px per model unit before fitting. For (-1.4, 0, -0.8), x * cos -
    // z * sin is 1.162 + 0.446 = 1.608, so the point lands 321.64 px right of 540. Raising y by
    // 0.64 moves it up by 128 px, from 538.53 to 410.53.
    const struct
    {
        V point;
        QPointF expected;
    } cases[] = {
        {V{0, 0, 0}, QPointF(540, 546)},
        {V{-1.4, 0, -0.8}, QPointF(861.64, 538.53)},
        {V{1.4, 0, -0.8}, QPointF(396.81, 638.47)},
        {V{-1.4, 0.64, -0.8}, QPointF(861.64, 410.53)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        const QPointF p = painter.baseProject(c.point, canvas);
        EXPECT_NEAR(p.x(), c.expected.x(), 0.02);
        EXPECT_NEAR(p.y(), c.expected.y(), 0.02);
    }
    // The fit keeps the shape: fitted points are the base ones scaled alike
    // in both directions.
    const QPointF a = painter.project(V{-1.4, 0, -0.8}, canvas) - painter.project(V{1.4, 0, -0.8}, canvas);
    // Differences of two projected points cancel any shift, so a and b can differ only by the
    // scale. Equal ratios in x and y then show that the fit does not stretch the picture.
    const QPointF b = painter.baseProject(V{-1.4, 0, -0.8}, canvas) - painter.baseProject(V{1.4, 0, -0.8}, canvas);
    EXPECT_NEAR(a.x() / b.x(), a.y() / b.y(), 1e-9);
}

namespace {

// Everything the view draws at fixed positions of the model: the walls and
// slabs, the worker panels with their dots, and pins (with halo) at the
// corners of every level.
QRectF drawnBounds(const BuildingPainter &painter, QSizeF size)
{
    // Starts as a null rectangle, which Qt ignores when uniting. The first shape is taken as it
    // is, and the canvas origin is not pulled into the bounds.
    QRectF bounds;
    for (const Face &face : painter.faces(size))
        bounds |= BuildingPainter::path(face.points).boundingRect();
    for (int level = 1; level <= 4; ++level) {
        // With a level selected the other levels' panels are not on the canvas, so counting them
        // would make the bounds too large.
        if (!painter.level() || painter.level() == level)
            bounds |= painter.workerSide(level, size).boundingRect();
    }
    for (qsizetype i = 0; i < painter.marks().size(); ++i) {
        if (painter.level() && painter.marks()[i].level != painter.level())
            continue;
        const QPointF anchor = painter.project(painter.markerAnchor(i), size);
        bounds |= BuildingPainter::pinPath(anchor).boundingRect();
        // The halo reaches further than the pin, whose outline extends 17 px up, 15 px down and 13
        // px sideways from the anchor, hence a square of 20 px each way.
        bounds |= QRectF(anchor - QPointF(20, 20), QSizeF(40, 40));
    }
    return bounds;
}

// Eight marks at the plan extremes of the lowest and the highest level. These push pins furthest
// out, so levels 2 and 3 need no marks of their own.
MarkList cornerMarks()
{
    MarkList marks;
    for (int level : {1, 4})
        for (double x : {0.0, 1.0})
            for (double y : {0.0, 1.0})
                marks.append(mark(QString("c%1%2").arg(x).arg(y), level, x, y));
    return marks;
}

} // namespace

TEST(BuildingPainter, ZoomOneFitsTheWholeBuildingWithAMargin)
{
    const QSizeF sizes[] = {{1080, 840}, {900, 420}, {1400, 500}, {420, 760}, {300, 240}};
    // Includes angles where a wall is seen edge-on, such as 0 and pi, and negative ones, so that
    // the fit is tried on both wide and narrow outlines.
    const double rotations[] = {2.55, 0, 0.5, 1.2, std::numbers::pi, -0.7, -2.0, -std::numbers::pi / 2};
    for (const QSizeF &size : sizes) {
        // Collected per canvas size over all rotations, because a single angle may show the
        // building narrow while another fills the canvas.
        double fullest = 0;
        for (double rotation : rotations) {
            for (std::optional<int> level : {std::optional<int>(), std::optional<int>(4)}) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at "
                                                << rotation << " level " << level.value_or(0));
                Inputs in;
                in.rotation = rotation;
                in.level = level;
                in.marks = cornerMarks();
                const BuildingPainter painter = painterFor(in);
                const QRectF drawn = drawnBounds(painter, size);
                // Two pixels on each side must stay free, so an outline touching the border
                // already fails.
                const QRectF inner = QRectF(QPointF(), size).adjusted(2, 2, -2, -2);
                EXPECT_TRUE(inner.contains(drawn)) << drawn.x() << "," << drawn.y() << " "
                                                   << drawn.width() << "x" << drawn.height();
                // A single level is much lower than the building and says nothing about how well
                // the whole fits, so it is left out of the fill measure.
                if (!level) {
                    QRectF building;
                    for (const Face &face : painter.faces(size))
                        building |= BuildingPainter::path(face.points).boundingRect();
                    fullest = std::max({fullest, building.width() / size.width(),
                                        building.height() / size.height()});
                }
            }
        }
        // Not fitted into a corner of the canvas: the building fills it
        // across or down at some rotation.
        EXPECT_GT(fullest, 0.75) << size.width() << "x" << size.height();
    }
}

TEST(BuildingPainter, TurningKeepsTheBuildingsSizeAndMiddle)
{
    // The fit does not depend on the rotation, so dragging never makes the
    // building breathe: a wall's height on the canvas stays the same.
    for (double rotation : {2.55, 0.3, -1.0}) {
        Inputs in;
        in.rotation = rotation;
        const BuildingPainter painter = painterFor(in);
        const QPointF low = painter.project(V{0, 0, 0}, canvas);
        // 2.68 is the top of level 4's walls: three steps of 0.68 plus a wall height of 0.64. Both
        // points lie on the rotation axis, so turning must not move them.
        const QPointF high = painter.project(V{0, 2.68, 0}, canvas);
        EXPECT_NEAR(low.y() - high.y(), 2.68 * BuildingPainter::fitScale(canvas), 1e-9);
        // The middle of the building's height, not its floor, sits at the centre of the canvas.
        EXPECT_NEAR((low.y() + high.y()) / 2, canvas.height() / 2, 1e-9);
        EXPECT_NEAR(low.x(), canvas.width() / 2, 1e-9);
    }
}

TEST(BuildingPainter, SortsFacesByDepthStably)
{
    const std::vector<Face> faces = painterFor({}).faces(canvas);
    // Three faces for each of four levels. ASSERT stops the test on another count, since the loops
    // below index up to 11.
    ASSERT_EQ(faces.size(), 12u);
    // Depth is x * sin + z * cos at the start angle: the wall at z -0.8 gives 0.664, the slabs 0,
    // and the side walls at x -1.4 give -0.781. Faces are ordered from the largest depth down, and
    // the four levels of a group tie, so their order depends on a stable sort.
    const double expectedDepth[] = {0.664, 0.0, -0.781};
    for (int group = 0; group < 3; ++group) {
        for (int level = 0; level < 4; ++level) {
            const Face &face = faces[size_t(group * 4 + level)];
            EXPECT_NEAR(face.depth, expectedDepth[group], 0.001) << group << " " << level;
        }
    }
    // Within a group, level 1 (lowest on the canvas) comes first.
    EXPECT_GT(faces[0].points[0].y(), faces[3].points[0].y());
    // Side walls at x -1.4: the first corner projects like (-1.4, 0, -0.8).
    expectNear(faces[8].points[0], painterFor({}).project(V{-1.4, 0, -0.8}, canvas));
    EXPECT_EQ(faces[0].color.rgb(), qRgb(49, 91, 108));
    EXPECT_NEAR(faces[0].color.alphaF(), 0.95, 0.005);
}

TEST(BuildingPainter, SelectedLevelIsDrawnAloneAtTheFirstLevelsPlace)
{
    Inputs in;
    in.level = 3;
    const BuildingPainter painter = painterFor(in);
    EXPECT_EQ(painter.faces(canvas).size(), 3u);
    // Level 3's floor is at 2 * 0.68 = 1.36. With that level alone it has to project to where
    // level 1's floor lies in the full view.
    expectNear(painter.project(V{0, 2 * 0.68, 0}, canvas), painterFor({}).project(V{0, 0, 0}, canvas));
}

TEST(BuildingPainter, PinsSpreadAlongTheFrontWallByRank)
{
    Inputs in;
    in.rotation = 0.5; // front wall facing the viewer
    // All five marks share one plan position, so the spread can come only from their rank. The
    // level 4 mark is inserted in the middle of the list to show that ranks are counted per level
    // and not by list index.
    for (int i = 0; i < 5; ++i) {
        in.marks.append(mark(QString("m%1").arg(i), 2, 0.9, 0.9));
        if (i == 2)
            in.marks.append(mark("alone", 4, 0.1, 0.1));
    }
    const BuildingPainter painter = painterFor(in);
    // Five pins stand 0.54 apart and centred on 0. With one pin on a level the same rule gives x
    // 0, as the level 4 mark shows.
    const double expectedX[] = {-1.08, -0.54, 0, 0.54, 1.08};
    int rank = 0;
    for (qsizetype i = 0; i < in.marks.size(); ++i) {
        const V anchor = painter.markerAnchor(i);
        if (in.marks[i].level == 4) {
            // An exact comparison. The plan position (0.1, 0.1) has no influence on the wall, and
            // z -0.81 puts the pin just in front of the wall at -0.8.
            EXPECT_EQ(anchor, (V{0, 3 * 0.68 + 0.32, -0.81}));
            continue;
        }
        // The rank advances for level 2 marks alone, since the level 4 mark has left the loop body
        // by now.
        EXPECT_NEAR(anchor.x, expectedX[rank++], 1e-9);
        EXPECT_DOUBLE_EQ(anchor.y, 0.68 + 0.32);
        EXPECT_DOUBLE_EQ(anchor.z, -0.81);
    }

    // Seen from behind, pins stand on the slab at the plan position.
    in.rotation = startRotation;
    // The same marks, now with a negative cosine: the anchor returns to x 1.12, z 0.64, at 0.04
    // above level 2's floor, and the spread no longer applies.
    const V onSlab = painterFor(in).markerAnchor(0);
    EXPECT_NEAR(onSlab.x, 0.9 * 2.8 - 1.4, 1e-9);
    EXPECT_NEAR(onSlab.y, 0.68 + 0.04, 1e-9);
    EXPECT_NEAR(onSlab.z, 0.9 * 1.6 - 0.8, 1e-9);
}

// Covers three separate reasons for hiding a pin: a wall seen nearly edge-on, a level filter, and
// the pin's own side panel. An alert lifts the last one but not the other two.
TEST(BuildingPainter, PinVisibilityRules)
{
    // Near a quarter turn the cosine equals the sine of the remaining angle: half - 0.081 gives
    // about 0.0809, just above the limit of 0.08, and half - 0.07 gives about 0.0699, below it.
    const double half = std::numbers::pi / 2;
    const struct
    {
        const char *what;
        double rotation;
        std::optional<int> level;
        Mark subject;
        bool visible;
        bool alerted = false;
    } cases[] = {
        {"plain view", startRotation, {}, mark("a", 2), true},
        {"cos just above 0.08", half - 0.081, {}, mark("a", 2, 0.5, 0.5), true},
        {"cos at 0.07", half - 0.07, {}, mark("a", 2), false},
        {"cos at -0.07", half + 0.07, {}, mark("a", 2), false},
        {"other level filtered", startRotation, 3, mark("a", 2), false},
        {"its level filtered", startRotation, 2, mark("a", 2), true},
        {"behind the side panel", startRotation, {}, mark("edge", 1, 0.0, 0.5), false},
        {"panels not drawn, sin 0.03", std::numbers::pi - 0.03, {}, mark("edge", 1, 0.0, 0.5), true},
        {"alerted, behind the side panel", startRotation, {}, mark("edge", 1, 0.0, 0.5), true, true},
        {"alerted, other level filtered", startRotation, 3, mark("a", 2), false, true},
        {"alerted, cos at 0.07", half - 0.07, {}, mark("a", 2), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in;
        in.rotation = c.rotation;
        in.level = c.level;
        in.marks = {c.subject};
        // Alerts are matched by the full label, level included, not by the mark's index.
        if (c.alerted)
            in.alerts = {c.subject.label};
        const BuildingPainter painter = painterFor(in);
        EXPECT_EQ(painter.markerVisible(0, canvas), c.visible);
        const QPointF anchor = painter.project(painter.markerAnchor(0), canvas);
        // Hit testing must agree with visibility, so a hidden pin cannot be picked even exactly at
        // its anchor.
        EXPECT_EQ(painter.hit(anchor, canvas).has_value(), c.visible);
    }
}

TEST(BuildingPainter, OnlyAPinsOwnLevelsPanelHidesIt)
{
    // Plan positions of levels 2 to 4 whose pins land on another level's
    // panel at the start view, on a coarse grid of the plan.
    int onOtherPanel = 0;
    for (int level = 2; level <= 4; ++level) {
        // Steps of 0.05 over the plan, 21 by 21 positions for each level, with a single mark at a
        // time so that no other pin can answer the hit.
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                Inputs in;
                in.marks = {mark("p", level, i / 20.0, j / 20.0)};
                const BuildingPainter painter = painterFor(in);
                const QPointF anchor = painter.project(painter.markerAnchor(0), canvas);
                bool other = false;
                for (int panel = 1; panel <= 4; ++panel)
                    other = other || (panel != level && painter.workerSide(panel, canvas).contains(anchor));
                // Keeps just the positions on a foreign panel that are clear of the pin's own one;
                // on its own panel a pin may rightly be hidden.
                if (!other || painter.workerSide(level, canvas).contains(anchor))
                    continue;
                ++onOtherPanel;
                SCOPED_TRACE(testing::Message() << "level " << level << " at " << i << "," << j);
                EXPECT_TRUE(painter.markerVisible(0, canvas));
                EXPECT_TRUE(painter.hit(anchor, canvas).has_value());
            }
        }
    }
    // Guards against an empty run: if the geometry changed so that hardly any pin met a foreign
    // panel, the checks inside the loop would pass without testing anything.
    EXPECT_GT(onOtherPanel, 20);
}

TEST(BuildingPainter, WorkerSidePanelsAreHitOnlyWhenDrawn)
{
    Inputs in;
    BuildingPainter painter = painterFor(in);
    // The middle of level 2's panel: one level step up, then half of the 0.64 wall height.
    const QPointF level2Panel = painter.project(V{-1.4, 0.68 + 0.32, 0}, canvas);
    EXPECT_EQ(painter.hitWorkerSide(level2Panel, canvas), 2);
    EXPECT_EQ(painter.hitWorkerSide(QPointF(5, 5), canvas), std::nullopt);
    in.level = 3; // level 3 now stands where level 1 was
    // The point comes from the unfiltered painter, where it is the middle of level 1's panel. The
    // answer must be the level shown there now, 3, and not the slot's old number.
    EXPECT_EQ(painterFor(in).hitWorkerSide(painter.project(V{-1.4, 0.32, 0}, canvas), canvas), 3);

    in = {};
    in.rotation = std::numbers::pi - 0.04;
    painter = painterFor(in);
    EXPECT_EQ(painter.hitWorkerSide(painter.project(V{1.4, 0.32, 0}, canvas), canvas), std::nullopt);
}

TEST(BuildingPainter, HitReachAndTopmostMark)
{
    Inputs in;
    // The first two marks share level and plan position and so have the same anchor; the later one
    // in the list is on top and has to win the hit.
    in.marks = {mark("under", 1, 0.5, 0.5), mark("over", 1, 0.5, 0.5), mark("far", 1, 0.9, 0.9)};
    const BuildingPainter painter = painterFor(in);
    const QPointF anchor = painter.project(painter.markerAnchor(0), canvas);
    EXPECT_EQ(painter.hit(anchor, canvas), QStringLiteral("over \u00B7 Level 1"));
    EXPECT_EQ(painter.hit(anchor + QPointF(21, 0), canvas), QStringLiteral("over \u00B7 Level 1"));
    EXPECT_EQ(painter.hit(anchor + QPointF(0, -21), canvas), QStringLiteral("over \u00B7 Level 1"));
    // Together with the hits at 21 px this pins the reach down to between 21 and 22 px around the
    // anchor.
    EXPECT_EQ(painter.hit(anchor + QPointF(22, 0), canvas), std::nullopt);
}

TEST(BuildingPainter, RepaintsUnlessEverythingIsTheSame)
{
    // The shared objects are kept in variables because the comparison is by pointer. Passing the
    // same ones again must not cause a repaint.
    const auto marks = std::make_shared<const MarkList>(MarkList{mark("a", 1)});
    const auto labels = std::make_shared<const QSet<QString>>();
    const auto counts = std::make_shared<const QMap<int, int>>();
    const auto names = std::make_shared<const LevelNames>();
    const BuildingPainter old(2.55, 1, 2, QString("a"), marks, labels, counts, names);
    EXPECT_FALSE(BuildingPainter(2.55, 1, 2, QString("a"), marks, labels, counts, names).shouldRepaint(old));

    // Each entry differs from the old painter in one argument. The copied mark list and the new
    // empty containers hold equal contents, yet a new object is enough to require a repaint.
    const BuildingPainter changed[] = {
        {2.56, 1, 2, QString("a"), marks, labels, counts, names},
        {2.55, 1.1, 2, QString("a"), marks, labels, counts, names},
        {2.55, 1, std::nullopt, QString("a"), marks, labels, counts, names},
        {2.55, 1, 2, std::nullopt, marks, labels, counts, names},
        {2.55, 1, 2, QString("a"), std::make_shared<const MarkList>(*marks), labels, counts, names},
        {2.55, 1, 2, QString("a"), marks, std::make_shared<const QSet<QString>>(), counts, names},
        {2.55, 1, 2, QString("a"), marks, labels, std::make_shared<const QMap<int, int>>(), names},
        {2.55, 1, 2, QString("a"), marks, labels, counts, std::make_shared<const LevelNames>()},
        {2.55, 1, 2, QString("a"), marks, labels, counts, names, QPointF(0, 1)},
        {2.55, 1, 2, QString("a"), marks, labels, counts, names, {}, std::make_shared<const SiteZoneList>()},
        {2.55, 1, 2, QString("a"), marks, labels, counts, names, {}, nullptr, std::make_shared<const QSet<QString>>()},
    };
    for (const BuildingPainter &painter : changed)
        EXPECT_TRUE(painter.shouldRepaint(old));
}

TEST(BuildingPainter, PinOutlineFollowsTheArcOverTheTop)
{
    // The anchor is inside the pin, not at its tip: the outline runs from 17 px above to 15 px
    // below and 13 px to each side. An arc swept the wrong way round would miss the top edge.
    const QPainterPath pin = BuildingPainter::pinPath(QPointF(100, 100));
    const QRectF bounds = pin.boundingRect();
    EXPECT_NEAR(bounds.top(), 100 - 17, 0.01);
    EXPECT_NEAR(bounds.bottom(), 100 + 15, 0.01);
    EXPECT_NEAR(bounds.left(), 87, 0.01);
    EXPECT_NEAR(bounds.right(), 113, 0.01);
    EXPECT_TRUE(pin.contains(QPointF(100, 90)));
    // Within the bounding box but beside the narrowing lower part, so a plain rectangle or ellipse
    // of the same size would not do.
    EXPECT_FALSE(pin.contains(QPointF(88, 110)));
}

namespace {

// The darkest and brightest channel values in a small square.
struct Square
{
    int minChannel = 255; // of the brightest pixel
    int maxRed = 0;
};

// For each pixel the smallest channel is taken, then the largest of these over the square, so a
// high minChannel means that some pixel is nearly white. A pixel (255, 40, 40) gives 40 while
// (240, 240, 240) gives 240. maxRed may come from a different pixel. Sampling a square absorbs
// rounding and antialiasing.
Square look(const QImage &image, QPointF at, int radius = 1)
{
    // Must start at zero because both values grow by max; the member default of 255 would hide
    // every result.
    Square result{0, 0};
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const QColor c = image.pixelColor(qRound(at.x()) + dx, qRound(at.y()) + dy);
            result.minChannel = std::max(result.minChannel, std::min({c.red(), c.green(), c.blue()}));
            result.maxRed = std::max(result.maxRed, c.red());
        }
    }
    return result;
}

int countPixels(const QImage &image, QRect area, const std::function<bool(QColor)> &matches)
{
    int count = 0;
    // QRect's right() and bottom() are the last pixels inside, so the loops include them.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(BuildingPainter, PaintsOutlineHaloAndGlyphColours)
{
    Inputs in;
    // Row 2 has a white glyph and row 1 a dark one, which the counts at the end tell apart.
    in.marks = {mark("board", 1, 0.5, 0.5, 2), mark("cable", 1, 0.8, 0.5, 1)};
    const BuildingPainter plainPainter = painterFor(in);
    const QImage plain = render(plainPainter);
    const QPointF board = plainPainter.project(plainPainter.markerAnchor(0), canvas);
    const QPointF cable = plainPainter.project(plainPainter.markerAnchor(1), canvas);

    in.selected = QStringLiteral("board \u00B7 Level 1");
    in.alerts = {QStringLiteral("board \u00B7 Level 1")};
    const QImage marked = render(painterFor(in));

    // Selected: a white outline over the top of the pin.
    EXPECT_LT(look(plain, board - QPointF(0, 17)).minChannel, 180);
    EXPECT_GT(look(marked, board - QPointF(0, 17)).minChannel, 230);
    // Alert: a red halo below the pin's tip.
    EXPECT_GT(look(marked, board + QPointF(0, 18), 0).maxRed,
              look(plain, board + QPointF(0, 18), 0).maxRed + 30);

    // A 15 by 15 px square centred 4 px above the anchor, the middle of the pin's round part. It
    // stays inside the 13 px radius at its sides, so a selection outline is not mistaken for a
    // glyph.
    const auto glyphArea = [](QPointF at) { return QRect(qRound(at.x()) - 7, qRound(at.y()) - 11, 15, 15); };
    const auto dark = [](QColor c) { return c.red() < 70 && c.green() < 80 && c.blue() < 90; };
    const auto white = [](QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() > 220; };
    EXPECT_GT(countPixels(plain, glyphArea(cable), dark), 5);
    EXPECT_EQ(countPixels(plain, glyphArea(cable), white), 0);
    EXPECT_GT(countPixels(plain, glyphArea(board), white), 5);
    EXPECT_EQ(countPixels(plain, glyphArea(board), dark), 0);
}

TEST(BuildingPainter, PinsFollowAScaledCanvas)
{
    Inputs in;
    in.marks = {mark("board", 1, 0.5, 0.5, 2)};
    in.selected = QStringLiteral("board \u00B7 Level 1");
    const BuildingPainter painter = painterFor(in);
    const QPointF board = painter.project(painter.markerAnchor(0), canvas);

    // Twice the logical size, with the painter scaled by 2 but still told the logical canvas.
    // Sample points are therefore computed in logical pixels and multiplied by 2.
    QImage image((canvas * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter qp(&image);
    qp.scale(2, 2);
    painter.paint(&qp, canvas);
    // Ends painting before the pixels are read.
    qp.end();
    EXPECT_GT(look(image, (board - QPointF(0, 17)) * 2).minChannel, 230); // white outline
    // 10 px left at the height of the round part's centre: inside the radius of 13, outside the
    // glyph's 7, so the plain fill colour is expected exactly.
    const QColor fill = image.pixelColor(((board + QPointF(-10, -4)) * 2).toPoint());
    EXPECT_EQ(fill.rgb(), QColor(0xFFEF2924).rgb());
}

TEST(BuildingPainter, SimulatedLabelsOnlyAfterPublication)
{
    Inputs in;
    const BuildingPainter painter = painterFor(in);
    const QImage before = render(painter);
    // Level 1 has a count of zero on purpose: its label must still appear once counts exist, but
    // no dot.
    in.counts = QMap<int, int>{{1, 0}, {2, 2}, {3, 0}, {4, 0}};
    in.names = {{2, NameSet({"Anna", "Ben"})}};
    const QImage after = render(painterFor(in));

    const auto textColour = [](QColor c) { return c.blue() > 200 && c.green() > 180 && c.red() > 120; };
    // Takes the position from the first painter, which is valid for both images because counts and
    // names do not move the projection.
    const auto around = [&](V at, int w, int h) {
        const QPointF p = painter.project(at, canvas);
        return QRect(qRound(p.x()) - w / 2, qRound(p.y()) - h / 2, w, h);
    };
    const QRect label1 = around(V{-1.405, 0.32, 0}, 40, 14);
    EXPECT_EQ(countPixels(before, label1, textColour), 0);
    EXPECT_GT(countPixels(after, label1, textColour), 5);

    // Level 2's two dots at z -0.1833 and 0.1833.
    const auto blueDot = [](QColor c) { return c.red() < 60 && c.green() > 100 && c.blue() > 200; };
    // Dots divide a span of 1.1 around z 0 evenly: with two workers they stand at one and two
    // thirds of it. A single dot would be in the middle, which is where level 1 is checked for
    // none.
    for (double z : {-0.55 + 1.1 / 3, -0.55 + 2.2 / 3})
        EXPECT_GT(countPixels(after, around(V{-1.405, 0.68 + 0.19, z}, 12, 12), blueDot), 10);
    EXPECT_EQ(countPixels(after, around(V{-1.405, 0.19, 0}, 12, 12), blueDot), 0);
}

TEST(BuildingPainter, ZonesLieOnTheirLevelsFloorInTheirColours)
{
    // A square zone in the middle of level 4's floor, its edge sampled half
    // way along one side (plan y 0.3) and its fill at the middle.
    const auto zone = [](bool noGo, int level = 4) {
        return SiteZone{QStringLiteral("Pit"), noGo, level,
                        {QPointF(0.3, 0.3), QPointF(0.7, 0.3), QPointF(0.7, 0.7), QPointF(0.3, 0.7)}};
    };
    const V edge{0, 3 * 0.68 + 0.02, 0.3 * 1.6 - 0.8};
    const V middle{0, 3 * 0.68 + 0.02, 0};
    const QImage bare = render(painterFor({}));
    const auto distance = [](QColor a, QColor b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    };
    // The smallest distance within 2 px of the point, since a thin antialiased line seldom falls
    // exactly on the rounded pixel.
    const auto nearest = [&](const QImage &image, QPointF at, QColor colour) {
        int best = 255;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                best = std::min(best, distance(image.pixelColor(qRound(at.x()) + dx, qRound(at.y()) + dy), colour));
        return best;
    };
    // An alert replaces the colour of both kinds of zone with the same red. It is found by name
    // and level together, so an alert for level 3 leaves the zone of the same name on level 4
    // unchanged.
    const struct
    {
        const char *what;
        SiteZone subject;
        QSet<QString> zoneAlerts;
        std::optional<int> level;
        QRgb outline;
    } cases[] = {
        {"no-go zone", zone(true), {}, {}, 0xFFFF514C},
        {"geofence", zone(false), {}, {}, 0xFF4AD5E9},
        {"alerted geofence", zone(false), {QStringLiteral("Pit \u00B7 Level 4")}, {}, 0xFFFF6862},
        {"alerted no-go zone", zone(true), {QStringLiteral("Pit \u00B7 Level 4")}, {}, 0xFFFF6862},
        {"alert of another level", zone(true), {QStringLiteral("Pit \u00B7 Level 3")}, {}, 0xFFFF514C},
        {"level 4 shown alone", zone(true), {}, 4, 0xFFFF514C},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in;
        in.zones = {c.subject};
        in.zoneAlerts = c.zoneAlerts;
        in.level = c.level;
        const BuildingPainter painter = painterFor(in);
        const QImage image = render(painter);
        // A level shown alone is drawn at another place, so its floor colour must come from a
        // picture with the same filter; the full view would show something else at that pixel.
        const QImage reference = c.level ? render(painterFor([&] { Inputs r; r.level = c.level; return r; }()))
                                         : bare;
        EXPECT_LE(nearest(image, painter.project(edge, canvas), QColor(c.outline)), 12);
        // A light fill: the floor shows through, tinted.
        const QPointF at = painter.project(middle, canvas);
        const QColor floor = reference.pixelColor(at.toPoint());
        const QColor tinted = image.pixelColor(at.toPoint());
        // The lower bound proves that there is a fill, the upper one that it is translucent enough
        // for the floor to remain visible.
        EXPECT_GT(distance(tinted, floor), 10);
        EXPECT_LT(distance(tinted, floor), 60);
    }

    // Only on its own level's floor: with another level shown it is gone.
    Inputs other;
    other.zones = {zone(true)};
    other.level = 2;
    Inputs plain;
    plain.level = 2;
    EXPECT_EQ(render(painterFor(other)), render(painterFor(plain)));

    // Under the pins: a pin standing on the zone's edge covers it.
    Inputs pinned;
    pinned.zones = {zone(true)};
    pinned.marks = {mark("on edge", 4, 0.5, 0.3, 2)};
    const BuildingPainter pinPainter = painterFor(pinned);
    const QPointF pin = pinPainter.project(pinPainter.markerAnchor(0), canvas);
    // The pin's anchor is on the zone's edge at z -0.32. 8 px to the left is pin body without
    // glyph, so any outline drawn over the pin would change this exact colour.
    EXPECT_EQ(render(pinPainter).pixelColor((pin + QPointF(-8, -4)).toPoint()).rgb(), QColor(0xFFEF2924).rgb());
}

TEST(BuildingPainter, OpeningAndResizedViewsAreTheFramesLaterOnesCopy)
{
    // A window shows its first frame until something changes: that frame is
    // the layer's copy, bit for bit what the next frames of the view show.
    // The same for a view resized or with new simulated workers; a turned
    // view is a drag's frame.
    const QColor background(0xFF0A1D2E);
    // Shared by the three views on purpose, so the second and third start from a layer holding the
    // previous view.
    BuildingPainter::Layer layer(background);
    const auto frame = [&](const BuildingPainter &painter, QSize size) {
        // As in a widget's paint: placed in its window, clipped to what its
        // children leave of it.
        const QPoint at(27, 199);
        // Leaves a magenta border around the view. Painting at a wrong offset or outside the clip
        // would change it or leave magenta inside.
        QImage image(size + QSize(at.x(), at.y()) * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter qp(&image);
        qp.translate(at);
        // Set after the translation, so the region is in the view's own coordinates. The hole of
        // 54 by 44 px stands for a child widget and moves with the width.
        qp.setClipRegion(QRegion(QRect(QPoint(), size)) - QRegion(size.width() - 80, 180, 54, 44));
        painter.paint(&qp, QSizeF(size), &layer);
        return image;
    };
    Inputs in;
    in.marks = {mark("a", 1, 0.2, 0.3, 2), mark("b", 4, 0.7, 0.6, 1)};
    Inputs simulated = in;
    simulated.counts = QMap<int, int>{{1, 2}, {2, 0}, {3, 0}, {4, 1}};
    const struct {
        const char *what;
        Inputs inputs;
        QSize size;
    } views[] = {
        {"first", in, QSize(680, 499)},
        {"resized", in, QSize(670, 521)},
        {"simulated workers", simulated, QSize(670, 521)},
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.what);
        const BuildingPainter painter = painterFor(view.inputs);
        const QImage first = frame(painter, view.size);
        EXPECT_EQ(first, frame(painter, view.size));
        EXPECT_EQ(first, frame(painter, view.size));
    }
}

TEST(BuildingPainter, KeptLayerDrawsWhatAFreshPaintDraws)
{
    // A canvas paints every frame with the layer it keeps; whatever changed
    // between frames, each frame must look as if drawn from scratch.
    const QColor background(0xFF0A1D2E);
    // The reference: background filled by hand and no layer, so nothing can be left over from an
    // earlier frame.
    const auto direct = [&](const BuildingPainter &painter, QSizeF size) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter qp(&image);
        painter.paint(&qp, size);
        return image;
    };
    BuildingPainter::Layer layer(background);
    const auto layered = [&](const BuildingPainter &painter, QSizeF size) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta); // the layer must cover all of it
        QPainter qp(&image);
        painter.paint(&qp, size, &layer);
        return image;
    };

    Inputs base;
    base.marks = {mark("a", 1, 0.2, 0.3, 2), mark("b", 4, 0.7, 0.6, 1), mark("c", 2, 0.5, 0.5, 3)};
    base.counts = QMap<int, int>{{1, 1}, {2, 0}, {3, 0}, {4, 2}};
    base.names = {{1, NameSet({"Anna"})}, {4, NameSet({"Ben", "Cara"})}};
    base.zones = {SiteZone{"Pit", true, 1, {QPointF(0.1, 0.1), QPointF(0.5, 0.1), QPointF(0.3, 0.5)}}};
    const QSizeF small(540, 420);
    const struct
    {
        const char *what;
        std::function<void(Inputs &)> change;
        QSizeF size = QSizeF(540, 420);
    } cases[] = {
        {"nothing", [](Inputs &) {}},
        {"rotation", [](Inputs &in) { in.rotation = 0.4; }},
        {"zoom", [](Inputs &in) { in.zoom = 1.3; }},
        {"level", [](Inputs &in) { in.level = 4; }},
        {"simulated count", [](Inputs &in) { (*in.counts)[1] = 3; }},
        {"simulated names", [](Inputs &in) { in.names[1] = NameSet({"Dan"}); }},
        {"zones", [](Inputs &in) { in.zones[0].noGo = false; }},
        {"zone alert", [](Inputs &in) { in.zoneAlerts = {"Pit \u00B7 Level 1"}; }},
        {"pin alert", [](Inputs &in) { in.alerts = {"a \u00B7 Level 1"}; }},
        {"selection", [](Inputs &in) { in.selected = "b \u00B7 Level 4"; }},
        {"size", [](Inputs &) {}, QSizeF(500, 440)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the layer to the base view before each change, so that a stale part would show up
        // whatever the previous case left behind.
        for (int frame = 0; frame < 3; ++frame) // fill the layer with the old view
            layered(painterFor(base), small);
        // A copy, so a change made by one case does not carry over to the next.
        Inputs next = base;
        c.change(next);
        const QImage expected = direct(painterFor(next), c.size);
        // Checks each stage separately, as an error may appear only once the layer is reused. One
        // step per channel is allowed for rounding.
        for (int frame = 0; frame < 3; ++frame) // drawn in place, into the layer, copied
            EXPECT_LE(worstChannelDifference(layered(painterFor(next), c.size), expected), 1) << "frame " << frame;
    }
}

TEST(BuildingPainter, KeptPinStatesFollowTheMarksAlertsAndSelection)
{
    // The canvas keeps the pins' alert and selection states between frames:
    // a new alert set, a renamed mark or a new selection must show in the
    // next frame, also when the other inputs are the very same objects.
    const QColor background(0xFF0A1D2E);
    BuildingPainter::Layer layer(background);
    // Calls the constructor directly to pass the same shared objects to several painters;
    // painterFor would create new ones each time and hide a state kept too long.
    const auto painter = [](const MarkListPtr &marks, const std::shared_ptr<const QSet<QString>> &alerts,
                            std::optional<QString> selected) {
        return BuildingPainter(startRotation, 1, std::nullopt, std::move(selected), marks, alerts, nullptr, nullptr);
    };
    const auto draw = [&](const BuildingPainter &p, BuildingPainter::Layer *with) {
        QImage image(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter qp(&image);
        p.paint(&qp, canvas, with);
        return image;
    };
    const auto marks = std::make_shared<const MarkList>(
        MarkList{mark("a", 1, 0.2, 0.3, 2), mark("b", 1, 0.7, 0.6, 3), mark("c", 2, 0.5, 0.5, 1)});
    MarkList renamedList = *marks;
    // The alert set still names b, so after the renaming no mark matches it and the halo has to
    // disappear although the set is the same object.
    renamedList[1].label = QStringLiteral("d \u00B7 Level 1");
    const auto renamed = std::make_shared<const MarkList>(renamedList);
    const auto alertA = std::make_shared<const QSet<QString>>(QSet<QString>{"a \u00B7 Level 1"});
    const auto alertB = std::make_shared<const QSet<QString>>(QSet<QString>{"b \u00B7 Level 1"});
    // Equal contents in a new object, to check that the states come out right when only the
    // pointer differs.
    const auto alertBAgain = std::make_shared<const QSet<QString>>(*alertB);
    const std::optional<QString> none;
    const struct
    {
        const char *what;
        BuildingPainter painter;
    } frames[] = {
        {"alert on a", painter(marks, alertA, none)},
        {"alert on b, same marks", painter(marks, alertB, none)},
        {"b renamed, same alerts", painter(renamed, alertB, none)},
        {"b back, an equal alert set", painter(marks, alertBAgain, none)},
        {"a selected", painter(marks, alertBAgain, QStringLiteral("a \u00B7 Level 1"))},
        {"c selected", painter(marks, alertBAgain, QStringLiteral("c \u00B7 Level 2"))},
        {"nothing selected, no alerts", painter(marks, nullptr, none)},
    };
    QImage previous;
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        const QImage expected = draw(f.painter, nullptr);
        // Without a visible difference a stale frame would equal the expected one and the step
        // would prove nothing. The first comparison is with a null image.
        EXPECT_NE(expected, previous); // every step changes the picture
        // The first frame must notice the change, and the second must reuse the kept states
        // correctly.
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_EQ(draw(f.painter, &layer), expected) << "frame " << frame;
        previous = expected;
    }
}
