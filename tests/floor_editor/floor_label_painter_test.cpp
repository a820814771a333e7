/*
 * Checks which item and zone names FloorLabelPainter::layout places on a canvas, and where.
 * Positions in a plan are fractions of the canvas, so they are multiplied by its size to get
 * pixels.
 */
#include "floor_editor/floor_label_painter.h"
#include "floor_editor/floor_painter.h"

#include <gtest/gtest.h>

// Which names get room on a 400 × 300 canvas, and where.
TEST(FloorLabelPainter, NamesGoBesideItemsAndInsideZonesWhereThereIsRoom)
{
    const QSizeF canvas(400, 300);
    struct Row
    {
        const char *what;
        QList<FloorItem> items;
        QList<FloorZone> zones;
        QStringList shown;
    };
    // On this canvas the square runs from 40 to 240 across and from 30 to 180 down; the sliver is
    // only 8 pixels wide.
    const QList<QPointF> big = {{0.1, 0.1}, {0.6, 0.1}, {0.6, 0.6}, {0.1, 0.6}};
    const QList<QPointF> sliver = {{0.1, 0.1}, {0.12, 0.1}, {0.12, 0.6}};
    // At 0.99 the disc's centre is at 396, which leaves 4 pixels to its right. Hidden loses its
    // name because the disc of Next is centred 20 pixels to the right at the same height. First
    // and Second are 6 pixels apart in height, and the earlier item wins.
    const QList<Row> rows = {
        {"alone", {FloorItem("Board", "DB board", 0.5, 0.5)}, {}, {"Board"}},
        {"at the right edge: no room", {FloorItem("Board", "DB board", 0.99, 0.5)}, {}, {}},
        {"another disc where the name would go",
         {FloorItem("Hidden", "Lift", 0.5, 0.5), FloorItem("Next", "Cable", 0.55, 0.5)}, {}, {"Next"}},
        {"a name already placed keeps its room",
         {FloorItem("First long name", "Lift", 0.2, 0.5), FloorItem("Second", "Cable", 0.2, 0.52)}, {},
         {"First long name"}},
        {"zone large enough", {}, {FloorZone("Crane pit", "No-go zone", big)}, {"Crane pit"}},
        {"zone too narrow", {}, {FloorZone("Crane pit", "No-go zone", sliver)}, {}},
        {"blank names are not drawn", {FloorItem("", "Cable", 0.5, 0.5)}, {FloorZone("", "Geofence", big)}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QStringList shown;
        const QList<FloorLabelPainter::Label> labels = FloorLabelPainter(row.items, row.zones).layout(canvas);
        for (const FloorLabelPainter::Label &label : labels) {
            shown.append(label.text);
            EXPECT_TRUE(QRectF(QPointF(0, 0), canvas).contains(label.rect));
        }
        EXPECT_EQ(shown, row.shown);
    }

    // Beside the disc, centred on its height; inside the zone, centred.
    const QList<FloorItem> items = {FloorItem("Board", "DB board", 0.5, 0.5)};
    const QList<FloorZone> zones = {FloorZone("Pit", "No-go zone", big)};
    const QList<FloorLabelPainter::Label> labels = FloorLabelPainter(items, zones).layout(canvas);
    // Items come before zones in the result, which the indexes below rely on; the assert keeps
    // them in range.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_DOUBLE_EQ(labels[0].rect.left(), 200 + FloorPainter::itemRadius + FloorLabelPainter::gap);
    EXPECT_DOUBLE_EQ(labels[0].rect.center().y(), 150);
    // 0.35 is midway between 0.1 and 0.6, so the name is centred at (140, 105).
    EXPECT_DOUBLE_EQ(labels[1].rect.center().x(), 0.35 * 400);
    EXPECT_DOUBLE_EQ(labels[1].rect.center().y(), 0.35 * 300);
}
