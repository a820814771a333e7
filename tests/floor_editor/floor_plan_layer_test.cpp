#include "floor_editor/floor_editor_model.h"
#include "floor_editor/floor_label_painter.h"
#include "floor_editor/floor_painter.h"
#include "floor_editor/floor_plan_layer.h"
#include "image_difference.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The plan as a fresh paint draws it, the names over it.
QImage freshPaint(const FloorEditorModel &model, qsizetype hidden, QSize pixels, qreal ratio, const QRectF &canvas)
{
    const FloorPlanDocument &document = model.document();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(canvas.topLeft());
    FloorPainter plan(document.items(), document.zones(), model.pendingPoints());
    plan.setHiddenItem(hidden);
    plan.paint(painter, canvas.size());
    FloorLabelPainter names(document.items(), document.zones());
    names.setHiddenItem(hidden);
    names.paint(painter, canvas.size());
    return image;
}

QStringList shownNames(const FloorEditorModel &model, qsizetype hidden, const QSizeF &canvas)
{
    FloorLabelPainter names(model.document().items(), model.document().zones());
    names.setHiddenItem(hidden);
    QStringList shown;
    for (const FloorLabelPainter::Label &label : names.layout(canvas))
        shown.append(label.text);
    return shown;
}

} // namespace

// After every change of a plan of overlapping items, zones and names, the
// kept layer, drawn again only where the change reached, is pixel for pixel
// what a fresh paint of the whole plan gives, on a canvas placed off whole
// pixels, at 1, 1.5 and 2 device pixels per pixel.
TEST(FloorPlanLayer, PartialRedrawsMatchAFreshPaint)
{
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QRectF canvas(10.5, 8.25, 400, 300);
        const QSize pixels = (QSizeF(421, 317) * ratio).toSize();
        FloorEditorModel model(2);
        FloorPlanLoad load;
        // Alpha's name is kept out by Blocker's disc; Gamma's name, where
        // Alpha's would go, keeps Delta's out. Moving Blocker turns all three
        // round. A yard under them, a triangle over its corner, an item past
        // the edge and one whose disc the outline crosses.
        QList<FloorItem> &items = load.document.items();
        items = {FloorItem("Alpha long name", "Lift", 0.30, 0.50),
                 FloorItem("Gamma", "Container", 0.30, 161.0 / 300),
                 FloorItem("Blocker", "Cable", 0.50, 0.45),
                 FloorItem("Delta", "DB board", 0.30, 171.5 / 300),
                 FloorItem("Edge", "Crane", 0.99, 0.1),
                 FloorItem("Far out", "Lift", 1.2, 0.5)};
        load.document.zones() = {FloorZone("Yard", "Geofence", {{0.2, 0.4}, {0.6, 0.4}, {0.6, 0.7}, {0.2, 0.7}}),
                                 FloorZone("Pit", "No-go zone", {{0.5, 0.6}, {0.75, 0.6}, {0.7, 0.9}})};
        model.finishLoad(std::move(load));

        const FloorPlanDocument &document = model.document();
        FloorPlanLayer layer(document.items(), document.zones(), model.pendingPoints());
        model.setChangeListener([&](const FloorPlanChange &change) { layer.apply(change); });
        layer.setGeometry(pixels, ratio, canvas);
        qsizetype hidden = -1;
        const auto check = [&](const char *what) {
            SCOPED_TRACE(what);
            layer.setHiddenItem(hidden);
            const QImage kept = layer.image();
            EXPECT_EQ(differingPixels(kept, freshPaint(model, hidden, pixels, ratio, canvas)), 0);
        };
        check("whole plan");
        ASSERT_EQ(layer.fullPaints(), 1);
        EXPECT_EQ(shownNames(model, -1, canvas.size()), QStringList({"Gamma", "Blocker"}));

        const QList<std::pair<const char *, std::function<void()>>> steps = {
            {"item added over the yard", [&] { model.addItem("New", "Lift", {0.62, 0.55}); }},
            {"the blocker moved away: three names turn round", [&] { model.moveItem(2, {0.8, 0.85}); }},
            {"the first item removed", [&] { model.removeItem(0); }},
            {"removal undone", [&] { model.undo(); }},
            {"removal redone", [&] { model.redo(); }},
            {"and undone again", [&] { model.undo(); }},
            {"an item renamed", [&] { model.renameItem(3, "Delta with a longer name"); }},
            {"first corner", [&] {
                 model.choose("No-go zone");
                 model.tap({0.1, 0.1});
             }},
            {"second corner", [&] { model.tap({0.45, 0.15}); }},
            {"corner taken back", [&] { model.undoPoint(); }},
            {"third corner", [&] {
                 model.tap({0.4, 0.35});
                 model.tap({0.05, 0.3});
             }},
            {"zone finished over the items", [&] { model.finishZone("Fresh pit"); }},
            {"zone renamed", [&] { model.renameZone(0, "Yard with a name too long"); }},
            {"zone removed", [&] { model.removeZone(1); }},
            {"zone removal undone", [&] { model.undo(); }},
            {"an item left out while dragged", [&] { hidden = 1; }},
            {"an item before it removed while it is", [&] { model.removeItem(0); }},
            {"dropped elsewhere", [&] {
                 model.moveItem(1, {0.32, 0.52});
                 hidden = -1;
             }},
            // Discs piled over each other, as on a crowded plan: each part
            // drawn again holds pieces of discs reaching in from outside it.
            {"a pile of discs", [&] {
                 for (int i = 0; i < 8; ++i)
                     model.addItem(QStringLiteral("Pile %1").arg(i), i % 2 ? "Lift" : "Cable",
                                   {0.1 + 0.013 * i, 0.84 + 0.011 * (i % 3)});
             }},
            {"a disc inside the pile nudged", [&] { model.moveItem(9, {0.147, 0.853}); }},
            {"a disc under the others removed", [&] { model.removeItem(7); }},
        };
        for (const auto &[what, step] : steps) {
            const int partial = layer.partialPaints();
            step();
            check(what);
            if (QByteArray(what).startsWith("the blocker")) {
                EXPECT_EQ(shownNames(model, -1, canvas.size()),
                          QStringList({"Alpha long name", "Blocker", "Delta", "New"}));
            }
            EXPECT_EQ(layer.fullPaints(), 1) << what;
            EXPECT_EQ(layer.partialPaints(), partial + 1) << what;
            // Only around the change: a small part of the image.
            qint64 redrawn = 0;
            for (const QRect &part : layer.lastRedrawn())
                redrawn += qint64(part.width()) * part.height();
            EXPECT_LT(double(redrawn) / (qint64(pixels.width()) * pixels.height()), 0.2) << what;
        }
    }
}
