#include "floor_editor/floor_painter.h"

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_zone_raster.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPolygonF>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

QPointF at(const QSizeF &size, QPointF fraction)
{
    return {fraction.x() * size.width(), fraction.y() * size.height()};
}

// Drawing straight onto an image at device resolution through a plain
// uniform scale, which is how screens paint: then shapes can be drawn into
// scratch images aligned to the target's device pixels and laid on it.
bool drawsOnImagePixels(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QTransform transform = painter.deviceTransform();
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster && device
           && device->devType() == QInternal::Image && transform.type() <= QTransform::TxScale
           && transform.m11() > 0 && transform.m11() == transform.m22() && transform.m11() <= 8
           && !painter.hasClipping();
}

// Zones can be drawn straight into the image's pixels by FloorZoneRaster:
// an image it draws on, with nothing QPainter would add to a fill.
bool drawsZonesOnPixels(QPainter &painter)
{
    return drawsOnImagePixels(painter)
           && static_cast<const QImage *>(painter.device())->format() == QImage::Format_ARGB32_Premultiplied
           && painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && painter.testRenderHint(QPainter::Antialiasing);
}

// Runs `draw` with the world transform set so that coordinates are the
// target's device pixels.
template<typename Draw>
void inDevicePixels(QPainter &painter, Draw &&draw)
{
    const QTransform world = painter.worldTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted() * world);
    draw();
    painter.setWorldTransform(world);
}

// What an item's disc image depends on: its kind's colour and glyph, the
// device pixel ratio, the glyph's font and the image format.
struct ItemSpriteKey
{
    static constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QRgb color;
    int glyph;
    qreal scale;
    QString fontKey;
    bool operator==(const ItemSpriteKey &) const = default;
};

size_t qHash(const ItemSpriteKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.glyph, key.scale, key.fontKey);
}

// Item disc images kept between paints, shared by every painter and thread.
// Bounded: a few zoom levels of a few kinds fit many times over, and past
// the bound the store starts afresh rather than growing with each zoom.
constexpr qsizetype keptItemSpriteLimit = 64;

struct KeptItemSprites
{
    QMutex mutex;
    QHash<ItemSpriteKey, QImage> images;
};

KeptItemSprites &keptItemSprites()
{
    static KeptItemSprites kept;
    return kept;
}

template<typename Draw>
QImage keptItemSprite(const ItemSpriteKey &key, Draw &&draw)
{
    KeptItemSprites &store = keptItemSprites();
    const QMutexLocker lock(&store.mutex);
    QHash<ItemSpriteKey, QImage> &kept = store.images;
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    if (kept.size() >= keptItemSpriteLimit)
        kept.clear();
    return *kept.insert(key, draw());
}

} // namespace

// Fills polygons with a colour at a quarter of its opacity. Qt blends a
// translucent solid fill span by span through its thread pool, which for
// many small zones costs ten times an opaque fill of the same area. Here the
// polygon is drawn opaque (Qt's quick path) into a scratch image at device
// resolution, aligned to the device pixels of the target, and that image is
// laid on the target at a quarter opacity: the same coverage and colour, at
// the cost of an opaque fill and one image blend.
class FloorTintFill
{
public:
    static constexpr qreal opacity = 0.25;

    explicit FloorTintFill(QPainter &painter)
        : m_usable(drawsOnImagePixels(painter))
    {
        if (m_usable) {
            m_target = QRect(QPoint(0, 0), static_cast<const QImage *>(painter.device())->size());
            m_kept = m_target;
        }
    }

    // Onto a band's image: the scratch is cut to `target` (the whole
    // image's rectangle, in the band's coordinates) as on one thread, and
    // only the part inside `kept` is laid on.
    FloorTintFill(QPainter &painter, const QRect &target, const QRect &kept)
        : m_usable(drawsOnImagePixels(painter))
        , m_target(target)
        , m_kept(kept)
    {}

    void fill(QPainter &painter, const QList<QPointF> &points, QColor color)
    {
        if (!m_usable) {
            QColor tint = color;
            tint.setAlphaF(float(opacity));
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawPolygon(points.constData(), int(points.size()));
            return;
        }
        const QTransform device = painter.deviceTransform();
        const QRect bounds = device.map(QPolygonF(points)).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1)
                             & m_target;
        if (bounds.isEmpty())
            return;
        const QRect kept = bounds & m_kept;
        if (kept.isEmpty())
            return;
        if (m_scratch.width() < bounds.width() || m_scratch.height() < bounds.height()) {
            m_scratchPainter.reset();
            m_scratch = QImage(bounds.size().expandedTo(m_scratch.size()), QImage::Format_ARGB32_Premultiplied);
        }
        if (!m_scratchPainter) {
            m_scratchBits = m_scratch.bits();
            m_scratchPainter = std::make_unique<QPainter>(&m_scratch);
            m_scratchPainter->setRenderHint(QPainter::Antialiasing);
            m_scratchPainter->setPen(Qt::NoPen);
            m_scratchClipped = false;
        }
        // Only the rows that are laid on are cleared and drawn; a row's
        // coverage does not depend on the rows around it.
        const QRect rows(kept.topLeft() - bounds.topLeft(), kept.size());
        const qsizetype stride = m_scratch.bytesPerLine();
        for (int y = rows.top(); y <= rows.bottom(); ++y)
            std::memset(m_scratchBits + y * stride + rows.left() * 4, 0, std::size_t(rows.width()) * 4);
        QPainter &scratch = *m_scratchPainter;
        if (rows.height() != bounds.height()) {
            scratch.resetTransform();
            scratch.setClipRect(rows);
            m_scratchClipped = true;
        } else if (m_scratchClipped) {
            scratch.setClipping(false);
            m_scratchClipped = false;
        }
        scratch.setTransform(device * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        scratch.setBrush(color);
        scratch.drawPolygon(points.constData(), int(points.size()));
        const qreal oldOpacity = painter.opacity();
        painter.setOpacity(oldOpacity * opacity);
        inDevicePixels(painter, [&] {
            painter.drawImage(kept.topLeft(), m_scratch, QRect(kept.topLeft() - bounds.topLeft(), kept.size()));
        });
        painter.setOpacity(oldOpacity);
    }

private:
    bool m_usable = false;
    QRect m_target;
    QRect m_kept;
    QImage m_scratch;
    uchar *m_scratchBits = nullptr;
    // Open across zones rather than opened for each.
    std::unique_ptr<QPainter> m_scratchPainter;
    bool m_scratchClipped = false;
};

// The corner dots of zones as copies of a dot drawn once per colour and
// quarter-pixel offset, so that thousands of corners cost a copy each
// instead of a rasterised circle each; a corner lies within an eighth of a
// pixel of where it would be drawn directly.
class FloorDotSprites
{
public:
    static constexpr int steps = 4;

    FloorDotSprites(QPainter &painter, qreal radius)
        : m_usable(drawsOnImagePixels(painter))
        , m_radius(radius)
    {
        if (m_usable) {
            m_scale = painter.deviceTransform().m11();
            m_extent = int(std::ceil((radius + 1) * m_scale));
        }
        // Copies are laid on without QPainter's per-image work where it
        // would add nothing.
        if (drawsZonesOnPixels(painter))
            m_image = static_cast<QImage *>(painter.device());
    }

    void draw(QPainter &painter, const QList<QPointF> &centres, QColor color)
    {
        if (!m_usable) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            for (const QPointF &centre : centres)
                painter.drawEllipse(centre, m_radius, m_radius);
            return;
        }
        const QTransform device = painter.deviceTransform();
        inDevicePixels(painter, [&] {
            for (const QPointF &centre : centres) {
                const QPointF at = device.map(centre);
                if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > 1e6
                    || std::abs(at.y()) > 1e6)
                    continue;
                const double x = std::round(at.x() * steps) / steps;
                const double y = std::round(at.y() * steps) / steps;
                const double left = std::floor(x);
                const double top = std::floor(y);
                const int phaseX = int((x - left) * steps);
                const int phaseY = int((y - top) * steps);
                if (m_image)
                    FloorZoneRaster::layImage(*m_image, QPoint(int(left) - m_extent, int(top) - m_extent),
                                              sprite(color, phaseX, phaseY));
                else
                    painter.drawImage(QPointF(left - m_extent, top - m_extent), sprite(color, phaseX, phaseY));
            }
        });
    }

private:
    const QImage &sprite(QColor color, int phaseX, int phaseY)
    {
        const quint64 key = (quint64(color.rgba()) << 8) | quint64(phaseX * steps + phaseY);
        auto found = m_sprites.find(key);
        if (found != m_sprites.end())
            return *found;
        const int side = 2 * m_extent + 2;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter target(&image);
        target.setRenderHint(QPainter::Antialiasing);
        target.setPen(Qt::NoPen);
        target.setBrush(color);
        const QPointF centre(m_extent + double(phaseX) / steps, m_extent + double(phaseY) / steps);
        target.drawEllipse(centre, m_radius * m_scale, m_radius * m_scale);
        target.end();
        return *m_sprites.insert(key, std::move(image));
    }

    bool m_usable = false;
    QImage *m_image = nullptr;
    qreal m_radius = 0;
    qreal m_scale = 1;
    int m_extent = 0;
    QHash<quint64, QImage> m_sprites;
};

namespace {

// Many zones or items on a large image are drawn in horizontal bands at
// once. Every band draws the elements that reach its rows, in list order and
// each one whole, into an image of its own in the target's coordinates, and
// keeps only its own rows: the rasteriser then sees the same shapes, clipped
// at the same image borders, as in one pass (an edge cut at a band's border
// would be rasterised from its cut ends, moving its soft rim).
// Below these counts the copies of band rows cost more than the threads
// save.
constexpr qsizetype zonesForBands = 256;
constexpr qsizetype itemsForBands = 4096;
constexpr int bandRows = 64;
constexpr int maxBands = 12;

// Its own pool: a long task elsewhere in the global pool must not hold up a
// frame.
Q_GLOBAL_STATIC(QThreadPool, bandPool)

struct Band
{
    int top = 0;
    int bottom = 0;
};

// An element that can show on the image, the device rows its drawing can
// touch (bottom excluded), and roughly what drawing one of its rows costs.
struct Reach
{
    qsizetype index = 0;
    int top = 0;
    int bottom = 0;
    qreal rowCost = 1;
};

// The rows from `top` to `bottom` (device pixels) of an image `rows` high,
// widened by `margin` for what is drawn around them, or nothing when they
// miss the image.
std::optional<Reach> reachOf(qsizetype index, qreal top, qreal bottom, qreal margin, int rows, qreal rowCost)
{
    if (!std::isfinite(top) || !std::isfinite(bottom)) // whatever it draws, every band draws it as one pass would
        return Reach{index, 0, rows, 1};
    const int first = int(std::clamp(std::floor(top - margin), 0.0, qreal(rows)));
    const int last = int(std::clamp(std::ceil(bottom + margin), 0.0, qreal(rows)));
    if (first >= last)
        return std::nullopt;
    return Reach{index, first, last, std::isfinite(rowCost) ? std::clamp(rowCost, 1.0, 1e6) : 1.0};
}

// Borders between at most `bands` bands of an image `rows` rows of `width`
// pixels, so that the band with the most drawing has as little as can be:
// the frame waits for it. A band draws every element it touches whole, so
// a band much thinner than the elements is no cheaper; the rows themselves
// cost a little for their copies.
QList<Band> balancedBands(const QList<Reach> &reaches, int rows, int width, int bands)
{
    // A band from row t to row y draws the elements that start above y and
    // end below t: startedAbove[y] - endedAbove[t], plus its rows.
    std::vector<qreal> startedAbove(std::size_t(rows) + 1, 0);
    std::vector<qreal> endedAbove(std::size_t(rows) + 1, 0);
    for (const Reach &reach : reaches) {
        const qreal cost = reach.rowCost * (reach.bottom - reach.top);
        startedAbove[std::size_t(reach.top) + 1] += cost;
        endedAbove[std::size_t(reach.bottom)] += cost;
    }
    for (std::size_t y = 1; y <= std::size_t(rows); ++y) {
        startedAbove[y] += startedAbove[y - 1];
        endedAbove[y] += endedAbove[y - 1];
    }
    const qreal rowCost = width / 64.0;
    const auto work = [&](int top, int bottom) {
        return startedAbove[std::size_t(bottom)] - endedAbove[std::size_t(top)] + rowCost * (bottom - top);
    };
    // Bands of at most `most` each, greedily from the top.
    const auto cut = [&](qreal most) {
        QList<Band> parts;
        for (int top = 0; top < rows;) {
            int low = top + 1;
            int high = rows;
            while (low < high) {
                const int middle = (low + high + 1) / 2;
                if (work(top, middle) <= most)
                    low = middle;
                else
                    high = middle - 1;
            }
            parts.append(Band{top, low});
            top = low;
        }
        return parts;
    };
    qreal low = 0;
    qreal high = work(0, rows);
    for (int step = 0; step < 40 && high - low > high * 1e-3; ++step) {
        const qreal middle = (low + high) / 2;
        if (cut(middle).size() <= bands)
            high = middle;
        else
            low = middle;
    }
    return cut(high);
}

// Calls draw(part, indices) once for each band on the band pool, where part
// paints like `painter` onto the band's image and indices are the elements
// that reach the band, in list order.
template<typename Draw>
void drawInBands(QPainter &painter, int bands, const QList<Reach> &reaches, const Draw &draw)
{
    auto *image = static_cast<QImage *>(painter.device());
    const int rows = image->height();
    const int width = image->width();
    const QList<Band> parts = balancedBands(reaches, rows, width, bands);
    const QTransform device = painter.deviceTransform();
    const QPainter::RenderHints hints = painter.renderHints();
    uchar *bits = image->bits();
    const std::size_t stride = std::size_t(image->bytesPerLine());
    const QImage::Format format = image->format();
    if (bandPool->maxThreadCount() < maxBands)
        bandPool->setMaxThreadCount(maxBands);
    QtConcurrent::blockingMap(bandPool(), parts, [&](const Band &band) {
        if (band.top >= band.bottom)
            return;
        QList<qsizetype> indices;
        int top = band.top;
        int bottom = band.bottom;
        for (const Reach &reach : reaches) {
            if (reach.bottom <= band.top || reach.top >= band.bottom)
                continue;
            indices.append(reach.index);
            top = std::min(top, reach.top);
            bottom = std::max(bottom, reach.bottom);
        }
        if (indices.isEmpty())
            return;
        // Rows from 0 to `top` are never touched, so the memory they are
        // given is never used.
        const std::unique_ptr<uchar[]> memory(new uchar[stride * std::size_t(bottom)]);
        const std::size_t own = stride * std::size_t(band.top);
        const std::size_t ownEnd = stride * std::size_t(band.bottom);
        std::memset(memory.get() + stride * std::size_t(top), 0, own - stride * std::size_t(top));
        std::memcpy(memory.get() + own, bits + own, ownEnd - own);
        std::memset(memory.get() + ownEnd, 0, stride * std::size_t(bottom) - ownEnd);
        {
            QImage view(memory.get(), width, bottom, qsizetype(stride), format);
            QPainter part(&view);
            part.setRenderHints(hints);
            part.setTransform(device);
            draw(part, QRect(0, band.top, width, band.bottom - band.top), indices);
        }
        std::memcpy(bits + own, memory.get() + own, ownEnd - own);
    });
}

// The device coordinates a zone's corners span on a canvas of `size`.
struct CornerSpan
{
    qreal left = qInf();
    qreal top = qInf();
    qreal right = -qInf();
    qreal bottom = -qInf();
};

CornerSpan cornerSpan(const QList<QPointF> &corners, const QTransform &device, const QSizeF &size)
{
    CornerSpan span;
    for (const QPointF &corner : corners) {
        const QPointF at = device.map(QPointF(corner.x() * size.width(), corner.y() * size.height()));
        span.left = std::min(span.left, at.x());
        span.right = std::max(span.right, at.x());
        span.top = std::min(span.top, at.y());
        span.bottom = std::max(span.bottom, at.y());
    }
    return span;
}

// How far a zone's drawing reaches beyond its corners, in device pixels:
// the corner dots, the edges' width and square caps, their soft rims.
qreal zoneReach(const QTransform &device)
{
    return (FloorPainter::cornerRadius + 2) * std::max(std::abs(device.m11()), std::abs(device.m22())) + 3;
}

} // namespace

FloorPainter::FloorPainter(const QList<FloorItem> &items, const QList<FloorZone> &zones,
                           const QList<QPointF> &pendingPoints)
    : m_items(items)
    , m_zones(zones)
    , m_pendingPoints(pendingPoints)
{}

void FloorPainter::paint(QPainter &painter, const QSizeF &size) const
{
    paintGround(painter, size);
    paintTop(painter, size);
}

void FloorPainter::paintGround(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(backgroundColor));

    painter.setPen(QPen(QColor::fromRgba(gridColor), 1));
    for (int i = 1; i <= 9; ++i) {
        const qreal x = w * i / 10;
        const qreal y = h * i / 10;
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }

    const int bands = bandCount(painter, m_zones.size() >= zonesForBands);
    if (bands > 1)
        paintZonesInBands(painter, size, bands);
    else
        paintZones(painter, size);
    FloorDotSprites dots(painter, cornerRadius);
    paintZone(painter, size, m_pendingPoints, QColor::fromRgba(zoneColor), nullptr, dots);
    painter.restore();
}

int FloorPainter::bandCount(QPainter &painter, bool many) const
{
    if (m_bandCount == 1 || (m_bandCount == 0 && !many) || !drawsOnImagePixels(painter)
        || painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return 1;
    const int rows = static_cast<const QImage *>(painter.device())->height();
    if (m_bandCount > 1)
        return std::clamp(m_bandCount, 1, std::max(rows, 1));
    return std::clamp(std::min(QThread::idealThreadCount(), rows / bandRows), 1, maxBands);
}

void FloorPainter::paintZones(QPainter &painter, const QSizeF &size) const
{
    const QTransform device = painter.deviceTransform();
    // Zones wholly off the image are skipped: the margin holds the corner
    // dots, the edges' width and their soft rims.
    const qreal margin = (cornerRadius + 2) * std::max(std::abs(device.m11()), std::abs(device.m22()));
    const QRectF target = drawsOnImagePixels(painter)
                              ? QRectF(QPointF(0, 0), static_cast<const QImage *>(painter.device())->size())
                                    .adjusted(-margin, -margin, margin, margin)
                              : QRectF();
    FloorTintFill tint(painter);
    FloorDotSprites dots(painter, cornerRadius);
    std::optional<FloorZoneRaster> raster;
    if (drawsZonesOnPixels(painter)) {
        auto *image = static_cast<QImage *>(painter.device());
        raster.emplace(*image, 0, image->height());
    }
    for (const FloorZone &zone : m_zones) {
        const auto &corners = zone.points();
        if (!corners)
            continue;
        if (!target.isNull() && !corners->isEmpty()) {
            const CornerSpan span = cornerSpan(*corners, device, size);
            if (span.bottom < target.top() || span.top > target.bottom() || span.right < target.left()
                || span.left > target.right())
                continue;
        }
        paintZone(painter, size, *corners, QColor::fromRgba(zone.isNoGo() ? noGoZoneColor : zoneColor), &tint,
                  dots, raster ? &*raster : nullptr);
    }
}

void FloorPainter::paintZonesInBands(QPainter &painter, const QSizeF &size, int bands) const
{
    const QTransform device = painter.deviceTransform();
    const QSize image = static_cast<const QImage *>(painter.device())->size();
    const qreal margin = zoneReach(device);
    const bool rasterUsable = drawsZonesOnPixels(painter);
    QList<Reach> reaches;
    reaches.reserve(m_zones.size());
    for (qsizetype i = 0; i < m_zones.size(); ++i) {
        const auto &corners = m_zones[i].points();
        if (!corners || corners->isEmpty())
            continue;
        const CornerSpan span = cornerSpan(*corners, device, size);
        if (span.right + margin < 0 || span.left - margin > image.width())
            continue;
        // Its fill and edges cost about its width in each row.
        if (const auto reach
            = reachOf(i, span.top, span.bottom, margin, image.height(), span.right - span.left + 2 * margin))
            reaches.append(*reach);
    }
    drawInBands(painter, bands, reaches, [&](QPainter &part, const QRect &kept, const QList<qsizetype> &zones) {
        FloorTintFill tint(part, QRect(QPoint(0, 0), image), kept);
        FloorDotSprites dots(part, cornerRadius);
        std::optional<FloorZoneRaster> raster;
        if (rasterUsable)
            raster.emplace(*static_cast<QImage *>(part.device()), kept.top(), kept.bottom() + 1);
        for (const qsizetype index : zones) {
            const FloorZone &zone = m_zones[index];
            paintZone(part, size, *zone.points(), QColor::fromRgba(zone.isNoGo() ? noGoZoneColor : zoneColor), &tint,
                      dots, raster ? &*raster : nullptr);
        }
    });
}

void FloorPainter::paintTop(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Item copies land on whole device pixels rather than being resampled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    paintItems(painter, size);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(outlineColor), 2));
    painter.drawRect(QRectF(0, 0, size.width(), size.height()));
    painter.restore();
}

void FloorPainter::forgetKeptItemImages()
{
    KeptItemSprites &store = keptItemSprites();
    const QMutexLocker lock(&store.mutex);
    store.images.clear();
}

void FloorPainter::paintItems(QPainter &painter, const QSizeF &size) const
{
    // Where the canvas maps to device pixels by a plain uniform scale, which
    // is how screens paint, each kind's disc with its glyph is drawn once
    // into an image at device resolution and every item is a copy of it:
    // rasterising an anti-aliased disc and a glyph for every item costs
    // several times as much. Those images are kept between paints, so a
    // redraw of a few items renders no disc at all.
    const QFont font = iconFont(glyphSize);
    const QList<AssetKind> &kinds = assetKinds();
    // Each kind's glyph is laid out once per paint, and only when a disc is
    // drawn as a shape.
    struct Layout
    {
        std::array<QString, 5> glyphs;
        std::array<QPointF, 5> baselineOffsets;
    };
    std::optional<Layout> layout;
    const auto laidOut = [&]() -> const Layout & {
        if (!layout) {
            layout.emplace();
            const QFontMetricsF metrics(font);
            for (std::size_t row = 0; row < layout->glyphs.size(); ++row) {
                layout->glyphs[row] = glyphText(kinds[qsizetype(row)].glyph);
                // The centre of the laid-out box lies on the item's centre.
                layout->baselineOffsets[row] = QPointF(-metrics.horizontalAdvance(layout->glyphs[row]) / 2,
                                                       -metrics.height() / 2 + metrics.ascent());
            }
        }
        return *layout;
    };
    const auto drawDisc = [&](QPainter &target, QPointF centre, std::size_t row) {
        const Layout &glyphs = laidOut();
        target.setPen(Qt::NoPen);
        target.setBrush(QColor::fromRgba(kinds[qsizetype(row)].color));
        target.drawEllipse(centre, itemRadius, itemRadius);
        target.setFont(font);
        target.setPen(QColor::fromRgba(0xFFFFFFFF));
        target.drawText(centre + glyphs.baselineOffsets[row], glyphs.glyphs[row]);
    };

    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    // Vector outputs (PDF, pictures) and large zooms get real shapes.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    const bool copies = raster && device.type() <= QTransform::TxScale && scale > 0 && scale <= 8
                        && scale == device.m22();
    // Half the copied square: the disc and a pixel for its soft edge.
    const qreal extent = itemRadius + 1;
    // This paint's copies, taken from the kept ones on the calling thread
    // before any band starts; bands only read them.
    std::array<QImage, 5> sprites;
    const auto sprite = [&](std::size_t row) -> const QImage & {
        QImage &image = sprites[row];
        if (image.isNull()) {
            const AssetKind &kind = kinds[qsizetype(row)];
            const ItemSpriteKey key{kind.color, int(kind.glyph), scale, font.key()};
            image = keptItemSprite(key, [&] {
                const int side = int(std::ceil(2 * extent * scale));
                QImage drawn(side, side, ItemSpriteKey::format);
                drawn.setDevicePixelRatio(scale);
                drawn.fill(Qt::transparent);
                QPainter target(&drawn);
                target.setRenderHint(QPainter::Antialiasing);
                target.setRenderHint(QPainter::TextAntialiasing);
                drawDisc(target, QPointF(extent, extent), row);
                return drawn;
            });
        }
        return image;
    };

    // Bands draw copies only (they need an image at device resolution), of
    // sprites drawn here beforehand.
    const int bands = bandCount(painter, m_items.size() >= itemsForBands);
    if (bands > 1) {
        const qreal margin = extent * scale + 2;
        const int rows = static_cast<const QImage *>(painter.device())->height();
        QList<Reach> reaches;
        reaches.reserve(m_items.size());
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const auto position = m_items[i].position();
            if (!position || i == m_hiddenItem)
                continue;
            sprite(std::size_t(m_items[i].kindRow()));
            const qreal y = device.map(at(size, *position)).y();
            if (const auto reach = reachOf(i, y, y, margin, rows, 2 * margin))
                reaches.append(*reach);
        }
        drawInBands(painter, bands, reaches, [&](QPainter &part, const QRect &, const QList<qsizetype> &items) {
            const std::array<QImage, 5> copied = sprites; // each thread reads its own image objects
            for (const qsizetype index : items) {
                const FloorItem &item = m_items[index];
                part.drawImage(at(size, *item.position()) - QPointF(extent, extent),
                               copied[std::size_t(item.kindRow())]);
            }
        });
        return;
    }

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const FloorItem &item = m_items[i];
        const auto position = item.position();
        if (!position || i == m_hiddenItem)
            continue;
        const auto row = std::size_t(item.kindRow());
        const QPointF centre = at(size, *position);
        if (copies)
            painter.drawImage(centre - QPointF(extent, extent), sprite(row));
        else
            drawDisc(painter, centre, row);
    }
}

void FloorPainter::paintZone(QPainter &painter, const QSizeF &size, const QList<QPointF> &corners,
                             QColor color, FloorTintFill *fill, FloorDotSprites &dots, FloorZoneRaster *raster) const
{
    const bool closed = fill != nullptr;
    if (corners.isEmpty())
        return;
    for (const QPointF &corner : corners) {
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return;
    }
    QList<QPointF> points;
    points.reserve(corners.size());
    for (const QPointF &corner : corners)
        points.append(at(size, corner));
    if (closed && raster) {
        const QTransform device = painter.deviceTransform();
        QList<QPointF> devicePoints;
        devicePoints.reserve(points.size());
        for (const QPointF &point : points)
            devicePoints.append(device.map(point));
        if (FloorZoneRaster::accepts(devicePoints.constData(), devicePoints.size()))
            raster->tint(devicePoints.constData(), devicePoints.size(), color.rgba());
        else
            fill->fill(painter, points, color);
    } else if (closed) {
        fill->fill(painter, points, color);
    }
    // The edges as separate segments rasterise at less than half the cost of
    // a stroked path; every join lies under a corner dot, so the join style
    // never shows.
    QList<QLineF> edges;
    edges.reserve(points.size());
    for (qsizetype i = 1; i < points.size(); ++i)
        edges.append(QLineF(points[i - 1], points[i]));
    if (closed && points.size() > 1)
        edges.append(QLineF(points.last(), points.first()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2));
    painter.drawLines(edges.constData(), int(edges.size()));
    dots.draw(painter, points, color);
}
