/*
 * Checks FloorPainter by painting plans into images and looking at their pixels. The first tests
 * probe single pixels, chosen inside or just outside a shape, and compare them through near with
 * plain colours or with those worked out by blend. The later ones compare whole images: a paint
 * using kept disc images must match a first paint, and a plan cut into bands must match the same
 * plan in one band. Kept disc images outlive a painter, so the test about them clears them
 * explicitly before each comparison.
 */
#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_painter.h"
#include "image_difference.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Json = nlohmann::ordered_json;

// 205 × 105: the first grid lines fall on pixel centres (20.5 and 10.5), so
// they cover whole pixels.
const QSize canvas(205, 105);

QImage paint(const QList<FloorItem> &items, const QList<FloorZone> &zones,
             const QList<QPointF> &pending = {})
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    // Starting transparent makes unpainted spots visible to near, which demands full opacity.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FloorPainter(items, zones, pending).paint(painter, QSizeF(canvas));
    painter.end();
    return image;
}

QRgb blend(QRgb under, QRgb over, double alpha)
{
    // Adding 0.5 before the cut to int rounds to the nearest value: 255 under 74 at 0.25 is 191.25
    // + 18.5 + 0.5 = 210.25, so 210.
    const auto mix = [&](int a, int b) { return int(a * (1 - alpha) + b * alpha + 0.5); };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)),
                mix(qBlue(under), qBlue(over)));
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 3)
{
    // The tolerance holds for each colour channel by itself and leaves room for rounding and
    // antialiasing. Alpha has none: a pixel that was not fully painted fails whatever its colour.
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance && qAlpha(actual) == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << QString::number(actual, 16).toStdString() << " is not near "
           << QString::number(expected, 16).toStdString();
}

FloorItem itemFrom(const char *json)
{
    // The result is dereferenced unchecked, so the text must be something fromJson accepts. An
    // object without a position is accepted too; it is the painter that skips it.
    return *FloorItem::fromJson(Json::parse(json));
}

FloorZone zoneFrom(const char *json)
{
    return *FloorZone::fromJson(Json::parse(json));
}

} // namespace

// The order matters to other code here: the band test picks kinds by index from 0 to 4. Names are
// matched with their case, so "cable" falls back to the custom item just as "Crane" does.
TEST(AssetKinds, TableOrderAndUnknownKinds)
{
    QStringList names;
    for (const AssetKind &kind : assetKinds())
        names << kind.name;
    EXPECT_EQ(names, QStringList({"Cable", "DB board", "Container", "Lift", "Custom item"}));
    EXPECT_EQ(assetKindFor(QStringLiteral("Lift")).color, 0xFF862DC0);
    EXPECT_EQ(assetKindFor(QStringLiteral("Crane")).name, "Custom item");
    EXPECT_EQ(assetKindFor(std::string_view("cable")).name, "Custom item");
    EXPECT_EQ(assetKindFor(std::string_view("DB board")).glyph, Glyph::ElectricalServices);
}

TEST(FloorPainter, EmptyPlanShowsBackgroundGridAndOutline)
{
    const QImage image = paint({}, {});
    EXPECT_TRUE(near(image.pixel(5, 5), FloorPainter::backgroundColor));
    EXPECT_TRUE(near(image.pixel(100, 50), FloorPainter::backgroundColor));
    EXPECT_TRUE(near(image.pixel(20, 5), FloorPainter::gridColor));   // x = 205·1/10
    EXPECT_TRUE(near(image.pixel(5, 10), FloorPainter::gridColor));   // y = 105·1/10
    EXPECT_TRUE(near(image.pixel(184, 60), FloorPainter::gridColor)); // x = 205·9/10
    EXPECT_TRUE(near(image.pixel(0, 50), FloorPainter::outlineColor));
    // With a height of 105 the last row is 104, so this is the bottom edge.
    EXPECT_TRUE(near(image.pixel(100, 104), FloorPainter::outlineColor));
}

TEST(FloorPainter, ItemsAreDiscsOfTheirKindWithAWhiteGlyph)
{
    // The centre is (102.5, 52.5), and toPoint rounds it to (103, 53); the offsets below count
    // from there.
    const QPointF centre(0.5 * canvas.width(), 0.5 * canvas.height());
    const QImage image = paint({FloorItem("Board", "DB board", 0.5, 0.5),
                                FloorItem("Hand typed", "Crane", 0.25, 0.5)},
                               {});
    // Inside the disc, outside the glyph's box.
    EXPECT_TRUE(near(image.pixel(centre.toPoint() + QPoint(12, 0)), 0xFFEF2924));
    EXPECT_TRUE(near(image.pixel(centre.toPoint() - QPoint(0, 12)), 0xFFEF2924));
    // Pixel 120 has its middle at 120.5, which is 18 to the right of the disc's centre and so past
    // its rim.
    EXPECT_TRUE(near(image.pixel(centre.toPoint() + QPoint(17, 0)), FloorPainter::backgroundColor));
    // An unknown kind is a grey custom item.
    EXPECT_TRUE(near(image.pixel(QPoint(51 + 12, 52)), 0xFF7C8C9A));

    // The glyph is white and centred: white pixels lie around the centre,
    // balanced to within a pixel or two.
    int whites = 0;
    double sumX = 0;
    double sumY = 0;
    for (int y = int(centre.y()) - 10; y <= int(centre.y()) + 10; ++y) {
        for (int x = int(centre.x()) - 10; x <= int(centre.x()) + 10; ++x) {
            // A tolerance of 10 counts nearly pure white and leaves out the glyph's blended edge
            // pixels.
            if (near(image.pixel(x, y), 0xFFFFFFFF, 10)) {
                ++whites;
                // Half a pixel is added because pixel x covers x to x + 1, which makes the mean
                // comparable with a centre at 102.5.
                sumX += x + 0.5;
                sumY += y + 0.5;
            }
        }
    }
    // Stops the test before the divisions below could divide by zero, and asks for more than a few
    // stray pixels.
    ASSERT_GT(whites, 10);
    EXPECT_NEAR(sumX / whites, centre.x(), 2.5);
    EXPECT_NEAR(sumY / whites, centre.y(), 2.5);
}

TEST(FloorPainter, DrawingOrder)
{
    // Later items cover earlier ones; items cover zones; an item at (0, 0)
    // is centred on the corner.
    const QList<FloorZone> zones = {
        FloorZone("Everything", "No-go zone", {{0, 0}, {1, 0}, {1, 1}, {0, 1}})};
    const QImage image = paint({FloorItem("a", "Cable", 0.5, 0.5), FloorItem("b", "Lift", 0.5, 0.5),
                                FloorItem("corner", "Container", 0, 0)},
                               zones);
    // Both discs share one centre, so the purple of the Lift shows that the later item is on top.
    EXPECT_TRUE(near(image.pixel(102 + 12, 52), 0xFF862DC0));
    EXPECT_TRUE(near(image.pixel(8, 8), 0xFF00A348));
    // About 16.8 pixels from the middle of the discs, so outside them: here the zone's tint over
    // the background is what remains.
    EXPECT_TRUE(near(image.pixel(118, 47), blend(FloorPainter::backgroundColor, 0xFFFF514C, 0.25)));
}

TEST(FloorPainter, FinishedZonesAreTintedAndTheZoneBeingDrawnIsOpen)
{
    // In pixels the corners are (20.5, 10.5), (184.5, 10.5) and (102.5, 94.5).
    const QList<QPointF> triangle = {{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}};
    // Pixels away from the grid lines.
    const QPoint inside(95, 37);
    // The closing edge passes x = 53.5 at y = 10.5 + 33 / 82 · 84, about 44.3, which lies in this
    // pixel.
    const QPoint onClosingEdge(53, 44);
    const QRgb background = FloorPainter::backgroundColor;

    const QImage noGo = paint({}, {FloorZone("Pit", "No-go zone", triangle)});
    EXPECT_TRUE(near(noGo.pixel(inside), blend(background, 0xFFFF514C, 0.25)));
    // The closing edge from the last corner back to the first is stroked.
    EXPECT_TRUE(near(noGo.pixel(onClosingEdge), 0xFFFF514C, 60));

    const QImage fence = paint({}, {FloorZone("Fence", "Geofence", triangle)});
    EXPECT_TRUE(near(fence.pixel(inside), blend(background, 0xFF4AD5E9, 0.25)));

    // The same corners while drawing: not filled, no closing edge, dots at
    // every corner.
    const QImage open = paint({}, {}, triangle);
    EXPECT_TRUE(near(open.pixel(inside), background));
    EXPECT_TRUE(near(open.pixel(onClosingEdge), background));
    EXPECT_TRUE(near(open.pixel(QPointF(0.9 * 205, 0.1 * 105).toPoint()), 0xFF4AD5E9, 10));

    // One corner: a dot of radius 4 and no line.
    const QImage single = paint({}, {}, {{0.45, 0.45}});
    // The dot's centre is (92.25, 47.25). The two pixels checked after this one lie about 6 to the
    // right and 7 below, past the radius of 4.
    EXPECT_TRUE(near(single.pixel(92, 47), 0xFF4AD5E9, 10));
    EXPECT_TRUE(near(single.pixel(98, 47), background));
    EXPECT_TRUE(near(single.pixel(92, 54), background));
}

TEST(FloorPainter, ElementsWithoutUsableMembersAreSkipped)
{
    const QList<FloorItem> items = {
        itemFrom(R"({"name":"no position","type":"Cable"})"),
        itemFrom(R"({"name":"text x","type":"Cable","x":"0.5","y":0.5})"),
        itemFrom(R"({"type":"Cable","x":null,"y":0.5})"),
        itemFrom(R"({})"),
    };
    // One bad point drops the whole zone, not just that point: too few or too many numbers, a text
    // or an object are each enough. An empty list of points draws nothing either.
    const QList<FloorZone> zones = {
        zoneFrom(R"({"name":"no points","type":"Geofence"})"),
        zoneFrom(R"({"type":"Geofence","points":"abc"})"),
        zoneFrom(R"({"type":"Geofence","points":[[0.1,0.1],[0.9],[0.5,0.9]]})"),
        zoneFrom(R"({"type":"Geofence","points":[[0.1,0.1],[0.9,"a"],[0.5,0.9]]})"),
        zoneFrom(R"({"type":"Geofence","points":[[0.1,0.1],[0.9,0.1,0.3],[0.5,0.9]]})"),
        zoneFrom(R"({"type":"Geofence","points":[[0.1,0.1],{"x":1},[0.5,0.9]]})"),
        zoneFrom(R"({"points":[]})"),
    };
    // Comparing whole images catches a stray mark anywhere, not just at chosen pixels.
    EXPECT_EQ(paint(items, zones), paint({}, {}));

    // Members it does not need may be anything: a kind that is no string is
    // a custom item, integer coordinates are read as numbers.
    const QImage drawn = paint({itemFrom(R"({"type":7,"x":0,"y":1})")},
                               {zoneFrom(R"({"type":null,"points":[[0,0],[1,0],[1,1]]})")});
    // The item sits on the bottom left corner at (0, 105), and this pixel is about 11 from it,
    // inside the quarter of the disc that is visible.
    EXPECT_TRUE(near(drawn.pixel(8, 97), 0xFF7C8C9A));
    // The zone's slanted side passes x = 150.5 at about y = 77, so row 30 is well inside. Its
    // colour shows that a zone whose type is null is drawn like a geofence.
    EXPECT_TRUE(near(drawn.pixel(150, 30), blend(FloorPainter::backgroundColor, 0xFF4AD5E9, 0.25)));
}

TEST(FloorPainter, ItemsUnderScaledAndRotatedCanvases)
{
    const QList<FloorItem> items = {FloorItem("Board", "DB board", 0.5, 0.5)};
    // A high-density screen: two device pixels per logical pixel.
    QImage dense(canvas * 2, QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter is made, so that the painter works in logical pixels and the
    // same canvas size fits both screens.
    dense.setDevicePixelRatio(2);
    dense.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&dense);
        FloorPainter(items, {}, {}).paint(painter, QSizeF(canvas));
    }
    // The centre is at device pixel (205, 105), and 24 device pixels are 12 logical ones. The next
    // check is 15 across and 7 down in logical pixels, about 16.6 away and off the disc.
    EXPECT_TRUE(near(dense.pixel(205 + 24, 105), 0xFFEF2924));
    EXPECT_TRUE(near(dense.pixel(205 + 30, 105 + 14), FloorPainter::backgroundColor));

    // A canvas turned a quarter turn still draws the disc around the centre.
    QImage turned(QSize(105, 205), QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
        QPainter painter(&turned);
        // Calls made later act on the points first: the rotation takes (x, y) to (-y, x) and the
        // shift makes it (105 - y, x). The centre (102.5, 52.5) therefore lands on (52.5, 102.5).
        painter.translate(105, 0);
        painter.rotate(90);
        FloorPainter(items, {}, {}).paint(painter, QSizeF(canvas));
    }
    EXPECT_TRUE(near(turned.pixel(52, 102 + 12), 0xFFEF2924));
    EXPECT_TRUE(near(turned.pixel(40, 112), FloorPainter::backgroundColor));
}

// Disc images are kept between paints: a paint after others at other
// device pixel ratios, or of other kinds, draws what a first paint draws.
TEST(FloorPainter, KeptItemImagesGiveTheFirstPaintsPixels)
{
    const QList<FloorItem> items = {FloorItem("Board", "DB board", 0.3, 0.5), FloorItem("Lift", "Lift", 0.7, 0.5)};
    const QList<FloorItem> others = {FloorItem("Cable", "Cable", 0.3, 0.5), FloorItem("Box", "Container", 0.7, 0.5),
                                     FloorItem("Odd", "Custom item", 0.5, 0.5)};
    const auto paintAt = [&](const QList<FloorItem> &plan, qreal ratio) {
        // toSize rounds to the nearest whole pixel: at 1.5 the width 307.5 becomes 308.
        QImage image((QSizeF(canvas) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FloorPainter(plan, {}, {}).paint(painter, QSizeF(canvas));
        painter.end();
        return image;
    };
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        // The reference must be a real first paint, so images kept by earlier tests or rounds are
        // dropped.
        FloorPainter::forgetKeptItemImages();
        const QImage first = paintAt(items, ratio);
        for (const qreal before : {1.0, 1.5, 2.0, 3.0}) {
            FloorPainter::forgetKeptItemImages();
            // At another ratio the same kinds are painted first, which would expose an image found
            // by its kind alone. At the same ratio other kinds go first, which would expose one
            // found by its ratio alone.
            paintAt(before == ratio ? others : items, before);
            EXPECT_EQ(differingPixels(paintAt(items, ratio), first), 0) << "after a paint at " << before;
        }
    }
}

TEST(FloorPainter, ManyZonesOnThreadsDrawTheSamePixelsAsOnOne)
{
    // Zones overlapping each other and the borders between bands, some
    // partly or wholly off the canvas, on a plain and a dense screen.
    QList<FloorZone> zones;
    // The multipliers spread the zones without chance: x runs from -0.15 to 1.04 and y from -0.2
    // to 1.09. Zone 0 starts at (-0.15, -0.2) and ends left of and above the canvas, while zone 1
    // starts at (0.22, 0.33).
    for (int i = 0; i < 300; ++i) {
        const double x = (i * 37 % 120) / 100.0 - 0.15;
        const double y = (i * 53 % 130) / 100.0 - 0.2;
        zones.append(FloorZone(QString::number(i), i % 3 ? "Geofence" : "No-go zone",
                               {{x, y}, {x + 0.13, y + 0.01}, {x + 0.11, y + 0.09}, {x - 0.02, y + 0.07}}));
    }
    const QList<FloorItem> items = {FloorItem("Board", "DB board", 0.5, 0.5)};
    const QList<QPointF> pending = {{0.2, 0.3}, {0.6, 0.35}};
    const QSize size(640, 500);
    for (const qreal ratio : {1.0, 2.0}) {
        const auto draw = [&](bool threads) {
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            FloorPainter plan(items, zones, pending);
            // One band is the reference; 0 is the value used here for painting on threads.
            plan.setBandCount(threads ? 0 : 1);
            plan.paint(painter, QSizeF(size));
            return image;
        };
        EXPECT_EQ(differingPixels(draw(true), draw(false)), 0) << "ratio " << ratio;
    }
}

TEST(FloorPainter, PlansInAnyNumberOfBandsDrawExactlyTheOneThreadPixels)
{
    // Random plans of zones large and small, thin and tall, with a few to
    // many corners, and items, reaching past every border; on canvases
    // placed at a fractional offset as the editor places them, at several
    // densities, cut into bands of a few rows up to many.
    struct Case
    {
        quint32 seed;
        QSize size;
        qreal ratio;
        QPointF offset;
        int bands;
    };
    // The last row has 90 · 2 = 180 device rows for 12 bands, about 15 each if shared evenly, so
    // many shapes cross a border between bands.
    const Case cases[] = {
        {1, {640, 480}, 1, {}, 2},          {2, {640, 480}, 1, {}, 7},
        {3, {333, 517}, 2, {}, 3},          {4, {801, 257}, 1.5, {3.25, 7.6}, 5},
        {5, {300, 200}, 3, {0.5, 11.3}, 16}, {6, {517, 300}, 1.25, {2.7, 0.4}, 4},
        {7, {120, 700}, 1, {}, 40},         {8, {700, 90}, 2, {1.5, 1.5}, 12},
    };
    for (const Case &test : cases) {
        // The plan is built once per case from its seed and then drawn twice, so both images show
        // the same shapes.
        QRandomGenerator random(test.seed);
        QList<FloorZone> zones;
        for (int i = 0; i < 200; ++i) {
            const double x = random.generateDouble() * 1.3 - 0.15;
            const double y = random.generateDouble() * 1.3 - 0.15;
            // Every seventh zone may be up to 0.8 wide and every fifth up to 0.9 tall, so some
            // span several bands; the rest stay below 0.15.
            const double width = random.generateDouble() * (i % 7 ? 0.15 : 0.8);
            const double height = random.generateDouble() * (i % 5 ? 0.15 : 0.9);
            QList<QPointF> corners;
            // The upper bound is exclusive, so a zone gets 1 to 7 corners, and shapes with too few
            // corners for an area are covered as well.
            for (int k = random.bounded(1, 8); k > 0; --k)
                corners.append({x + random.generateDouble() * width, y + random.generateDouble() * height});
            zones.append(FloorZone(QString::number(i), i % 3 ? "Geofence" : "No-go zone", corners));
        }
        QList<FloorItem> items;
        for (int i = 0; i < 80; ++i)
            items.append(FloorItem(QString::number(i), assetKinds()[i % 5].name, random.generateDouble() * 1.1 - 0.05,
                                   random.generateDouble() * 1.1 - 0.05));
        const QList<QPointF> pending = {{0.1, 0.9}, {0.7, 0.2}};
        const auto draw = [&](int bands) {
            // The image has to hold the shifted plan plus a spare pixel. In case 4 the width is
            // 801 + 3.25 + 1 = 805.25, times 1.5 is 1207.875, rounded to 1208.
            const QSizeF logical = QSizeF(test.size) + QSizeF(test.offset.x(), test.offset.y()) + QSizeF(1, 1);
            QImage image((logical * test.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(test.ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // With a fractional offset the plan's edges fall between device pixels: 7.6 at a ratio
            // of 1.5 is 11.4 rows. Bands that rounded their borders differently from the single
            // band would show up here.
            painter.translate(test.offset);
            FloorPainter plan(items, zones, pending);
            plan.setBandCount(bands);
            plan.paint(painter, QSizeF(test.size));
            return image;
        };
        EXPECT_EQ(differingPixels(draw(test.bands), draw(1)), 0) << "seed " << test.seed << ", " << test.bands << " bands";
    }
}
