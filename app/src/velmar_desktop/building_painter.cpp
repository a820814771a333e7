#include "building_painter.h"

#include "floor_editor/floor_painter.h"
#include "velmar_desktop/pin_states.h"
#include "velmar_desktop/sprite_batch.h"
#include "ui/icon_glyphs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int levelCount = 4;
constexpr double halfWidth = 1.4;
constexpr double halfLength = 0.8;
constexpr double levelHeight = 0.64;

// Side panels are drawn only beyond these turns away from a straight view.
constexpr double panelMinSin = 0.05;
constexpr double workersMinSin = 0.15;
// Near a quarter turn pins would stand edge-on: none are shown.
constexpr double pinMinCos = 0.08;

const QColor outlineColor(0xFF7197A5);

// The fit: the building turns about its vertical axis within this radius
// (the worker dots stand just outside the side walls, pins just in front of
// the front walls), and it is this high from level 1's floor to the top of
// level 4, its centre at half that height.
const double turnRadius = std::hypot(1.405, 0.81);
constexpr double buildingTop = (levelCount - 1) * 0.68 + levelHeight;
constexpr double buildingMiddle = buildingTop / 2;

double base(int level)
{
    return (level - 1) * 0.68;
}

QColor withOpacity(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(opacity));
    return color;
}

// Draws `text` with the centre of its laid-out box on `centre`.
void drawCentred(QPainter *canvas, const QFontMetricsF &metrics, QPointF centre, const QString &text)
{
    const double width = metrics.horizontalAdvance(text);
    const double top = centre.y() - metrics.height() / 2;
    canvas->drawText(QPointF(centre.x() - width / 2, top + metrics.ascent()), text);
}

// Fills a face or panel and draws its outline. The fill is not anti-aliased:
// the anti-aliased outline, 1.2 wide and centred on the edge, covers its
// border. The outline goes as separate lines, which the raster engine draws
// far faster than a stroked closed path of the same shape.
void fillAndOutline(QPainter *canvas, const QList<QPointF> &points, const QColor &fill)
{
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing, false);
    canvas->setPen(Qt::NoPen);
    canvas->setBrush(fill);
    canvas->drawPolygon(points.constData(), int(points.size()));
    canvas->restore();
    QList<QLineF> edges;
    edges.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        edges.append(QLineF(points[i], points[(i + 1) % points.size()]));
    canvas->setPen(QPen(outlineColor, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    canvas->drawLines(edges);
}

// Shared empty inputs, so painters made without them compare as unchanged.
const SiteZoneListPtr &noZones()
{
    static const SiteZoneListPtr empty = std::make_shared<const SiteZoneList>();
    return empty;
}

const std::shared_ptr<const QSet<QString>> &noLabels()
{
    static const std::shared_ptr<const QSet<QString>> empty = std::make_shared<const QSet<QString>>();
    return empty;
}

} // namespace

// The worker side panels of the visible levels for one canvas size; empty
// when the panels are not drawn at this rotation.
struct BuildingPainter::SidePanels
{
    std::array<std::optional<QPainterPath>, levelCount + 1> paths;
    std::array<QRectF, levelCount + 1> bounds;
};

BuildingPainter::BuildingPainter(double rotation, double zoom, std::optional<int> level,
                                 std::optional<QString> selected, MarkListPtr marks,
                                 std::shared_ptr<const Labels> alertLabels,
                                 std::shared_ptr<const Counts> simulatedCounts,
                                 std::shared_ptr<const LevelNames> simulatedNames, QPointF pan,
                                 SiteZoneListPtr zones, std::shared_ptr<const Labels> zoneAlertLabels)
    : m_rotation(rotation)
    , m_zoom(zoom)
    , m_pan(pan)
    , m_level(level)
    , m_selected(std::move(selected))
    , m_marks(marks ? std::move(marks) : std::make_shared<const MarkList>())
    , m_alertLabels(alertLabels ? std::move(alertLabels) : std::make_shared<const Labels>())
    , m_simulatedCounts(simulatedCounts ? std::move(simulatedCounts) : std::make_shared<const Counts>())
    , m_simulatedNames(simulatedNames ? std::move(simulatedNames) : std::make_shared<const LevelNames>())
    , m_zones(zones ? std::move(zones) : noZones())
    , m_zoneAlertLabels(zoneAlertLabels ? std::move(zoneAlertLabels) : noLabels())
    , m_sin(std::sin(rotation))
    , m_cos(std::cos(rotation))
{
    // Ranks place pins only along the front walls.
    if (m_cos >= 0) {
        m_rank.reserve(size_t(m_marks->size()));
        for (const Mark &mark : *m_marks)
            m_rank.push_back(m_levelMarkCount[mark.level]++);
    }
}

double BuildingPainter::depth(V point) const
{
    return point.x * m_sin + point.z * m_cos;
}

QPointF BuildingPainter::baseProject(V point, QSizeF size) const
{
    const double scale = std::min(size.width() / 5.4, size.height() / 4.2) * m_zoom;
    const double lift = m_level ? base(*m_level) : 0.0;
    return QPointF(size.width() / 2 + (point.x * m_cos - point.z * m_sin) * scale,
                   0.65 * size.height() - ((point.y - lift) - 0.32 * depth(point)) * scale);
}

double BuildingPainter::fitScale(QSizeF size)
{
    // The fit holds for every rotation, so turning never resizes the building:
    // across, the turning radius either side; down, the height plus the
    // oblique drop of the radius at the front and at the back.
    const double margin = std::min(fitMargin, 0.1 * std::min(size.width(), size.height()));
    const double across = (size.width() - 2 * margin) / (2 * turnRadius);
    const double down = (size.height() - 2 * margin) / (buildingTop + 2 * 0.32 * turnRadius);
    return std::max(1e-6, std::min(across, down));
}

BuildingPainter::Frame BuildingPainter::frame(QSizeF size, QPointF pan) const
{
    // The base projection scaled about the building's middle, which then
    // lands on the canvas centre moved by the pan. The middle stays where it
    // is when a level is lowered to level 1's place, so the grid does too.
    Frame f;
    f.cos = m_cos;
    f.sin = m_sin;
    f.scale = fitScale(size) * m_zoom;
    f.originX = size.width() / 2 + pan.x();
    f.originY = size.height() / 2 + pan.y() + buildingMiddle * f.scale;
    f.lift = m_level ? base(*m_level) : 0.0;
    return f;
}

BuildingPainter::Frame BuildingPainter::frame(QSizeF size) const
{
    return frame(size, clampPan(m_pan, size));
}

QPointF BuildingPainter::clampPan(QPointF pan, QSizeF size) const
{
    const Frame unpanned = frame(size, QPointF());
    const int lowest = m_level ? *m_level : 1;
    const int highest = m_level ? *m_level : levelCount;
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double top = left;
    double bottom = right;
    for (double y : {base(lowest), base(highest) + levelHeight}) {
        for (double x : {-halfWidth, halfWidth}) {
            for (double z : {-halfLength, halfLength}) {
                const QPointF p = unpanned.map(V{x, y, z});
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
        }
    }
    // The middle of the box stays on the canvas; the box's outline is
    // symmetric about it, so about a quarter of the building stays in sight.
    const double middleX = (left + right) / 2;
    const double middleY = (top + bottom) / 2;
    return QPointF(std::clamp(pan.x(), -middleX, size.width() - middleX),
                   std::clamp(pan.y(), -middleY, size.height() - middleY));
}

QPointF BuildingPainter::project(V point, QSizeF size) const
{
    return frame(size).map(point);
}

QPainterPath BuildingPainter::path(const QList<QPointF> &points)
{
    QPainterPath result;
    if (points.isEmpty())
        return result;
    result.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        result.lineTo(points[i]);
    result.closeSubpath();
    return result;
}

std::vector<Face> BuildingPainter::faces(QSizeF size) const
{
    const Frame f = frame(size);
    const double sideX = m_sin >= 0 ? -halfWidth : halfWidth;
    std::vector<Face> result;
    auto add = [&](int level, bool floor, std::array<V, 4> corners, QColor color) {
        Face face;
        face.color = color;
        face.level = level;
        face.floor = floor;
        double sum = 0;
        for (const V &corner : corners) {
            face.points.append(f.map(corner));
            sum += depth(corner);
        }
        face.depth = sum / 4;
        result.push_back(std::move(face));
    };
    for (int n = 1; n <= levelCount; ++n) {
        if (!levelVisible(n))
            continue;
        const double b = base(n);
        const double top = b + levelHeight;
        add(n, false, {V{-halfWidth, b, -halfLength}, V{halfWidth, b, -halfLength},
             V{halfWidth, top, -halfLength}, V{-halfWidth, top, -halfLength}},
            withOpacity(qRgb(49, 91, 108), 0.95));
        add(n, false, {V{sideX, b, -halfLength}, V{sideX, b, halfLength}, V{sideX, top, halfLength},
             V{sideX, top, -halfLength}},
            withOpacity(qRgb(33, 68, 89), 0.98));
        const double slab = b + 0.02;
        add(n, true, {V{-halfWidth, slab, -halfLength}, V{halfWidth, slab, -halfLength},
             V{halfWidth, slab, halfLength}, V{-halfWidth, slab, halfLength}},
            withOpacity(qRgb(112, 147, 151), 0.95));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Face &a, const Face &b) { return a.depth > b.depth; });
    return result;
}

QPainterPath BuildingPainter::workerSide(int level, QSizeF size) const
{
    const Frame f = frame(size);
    const double sideX = m_sin >= 0 ? -halfWidth : halfWidth;
    const double b = base(level);
    return path({f.map(V{sideX, b, -halfLength}), f.map(V{sideX, b, halfLength}),
                 f.map(V{sideX, b + levelHeight, halfLength}),
                 f.map(V{sideX, b + levelHeight, -halfLength})});
}

BuildingPainter::SidePanels BuildingPainter::sidePanels(QSizeF size) const
{
    SidePanels panels;
    if (m_sin == 0 || std::abs(m_sin) <= panelMinSin)
        return panels;
    for (int n = 1; n <= levelCount; ++n) {
        if (!levelVisible(n))
            continue;
        panels.paths[n] = workerSide(n, size);
        panels.bounds[n] = panels.paths[n]->boundingRect();
    }
    return panels;
}

std::optional<int> BuildingPainter::hitWorkerSide(QPointF point, QSizeF size) const
{
    const SidePanels panels = sidePanels(size);
    for (int n = levelCount; n >= 1; --n) {
        if (panels.paths[n] && panels.paths[n]->contains(point))
            return n;
    }
    return std::nullopt;
}

V BuildingPainter::markerAnchor(qsizetype index) const
{
    const Mark &mark = m_marks->at(index);
    return markerAnchor(mark, index, m_cos >= 0 ? m_levelMarkCount.value(mark.level) : 0);
}

V BuildingPainter::markerAnchor(const Mark &mark, qsizetype index, int levelMarks) const
{
    const double b = base(mark.level);
    if (m_cos >= 0) {
        const double x = levelMarks > 1 ? m_rank[size_t(index)] * 2.16 / (levelMarks - 1) - 1.08 : 0.0;
        return V{x, b + 0.32, -0.81};
    }
    return V{mark.position.x, b + 0.04, mark.position.z};
}

bool BuildingPainter::markerVisible(qsizetype index, QSizeF size) const
{
    return markerVisible(index, frame(size), sidePanels(size));
}

bool BuildingPainter::markerVisible(qsizetype index, const Frame &f, const SidePanels &panels) const
{
    if (!levelVisible(m_marks->at(index).level))
        return false;
    if (std::abs(m_cos) <= pinMinCos)
        return false;
    // Only the pin's own level's panel stands in front of it; and an alerted
    // asset must stay in sight.
    const int level = m_marks->at(index).level;
    if (level < 1 || level > levelCount)
        return true;
    const auto &panel = panels.paths[size_t(level)];
    if (!panel || m_alertLabels->contains(m_marks->at(index).label))
        return true;
    const QPointF anchor = f.map(markerAnchor(index));
    return !(panels.bounds[size_t(level)].contains(anchor) && panel->contains(anchor));
}

std::optional<QString> BuildingPainter::hit(QPointF point, QSizeF size) const
{
    const std::optional<qsizetype> index = hitIndex(point, size);
    return index ? std::optional<QString>(m_marks->at(*index).label) : std::nullopt;
}

std::optional<qsizetype> BuildingPainter::hitIndex(QPointF point, QSizeF size) const
{
    const SidePanels panels = sidePanels(size);
    const Frame f = frame(size);
    for (qsizetype i = m_marks->size() - 1; i >= 0; --i) {
        if (!markerVisible(i, f, panels))
            continue;
        const QPointF offset = f.map(markerAnchor(i)) - point;
        if (std::hypot(offset.x(), offset.y()) < hitRadius)
            return i;
    }
    return std::nullopt;
}

std::vector<qsizetype> BuildingPainter::visibleMarks(QSizeF size) const
{
    const SidePanels panels = sidePanels(size);
    const Frame f = frame(size);
    std::vector<qsizetype> result;
    for (qsizetype i = 0; i < m_marks->size(); ++i) {
        if (markerVisible(i, f, panels))
            result.push_back(i);
    }
    return result;
}

QString BuildingPainter::describe(const Mark &mark)
{
    // The label is the name, " · Level " and the level.
    const QString suffix = QStringLiteral(" \u00B7 Level ") + QString::number(mark.level);
    const QString name = mark.label.endsWith(suffix) ? mark.label.chopped(suffix.size()) : mark.label;
    return name + QLatin1Char('\n') + mark.type.name + QStringLiteral(" \u00B7 Level ")
           + QString::number(mark.level);
}

bool BuildingPainter::shouldRepaint(const BuildingPainter &old) const
{
    return m_rotation != old.m_rotation || m_zoom != old.m_zoom || m_pan != old.m_pan
           || m_level != old.m_level || m_zones != old.m_zones
           || m_zoneAlertLabels != old.m_zoneAlertLabels
           || m_selected != old.m_selected || m_marks != old.m_marks
           || m_alertLabels != old.m_alertLabels || m_simulatedCounts != old.m_simulatedCounts
           || m_simulatedNames != old.m_simulatedNames;
}

QPainterPath BuildingPainter::pinPath(QPointF anchor)
{
    const double px = anchor.x();
    const double py = anchor.y();
    QPainterPath pin;
    pin.moveTo(px, py + 15);
    pin.cubicTo(px - 4, py + 10, px - 13, py + 3, px - 13, py - 4);
    // The upper half circle of radius 13 around (px, py - 4), left to right.
    pin.arcTo(QRectF(px - 13, py - 17, 26, 26), 180, -180);
    pin.cubicTo(px + 13, py + 3, px + 4, py + 10, px, py + 15);
    pin.closeSubpath();
    return pin;
}

void BuildingPainter::paint(QPainter *canvas, QSizeF size, Layer *layer) const
{
    const double ratio = canvas->device() ? canvas->device()->devicePixelRatioF() : 1.0;
    const bool pinsShown = std::abs(m_cos) > pinMinCos && !m_marks->isEmpty();
    // The layer is drawn in device pixels; under a turning or scaling
    // transform the building is drawn directly.
    if (!layer || canvas->transform().type() > QTransform::TxTranslate) {
        paintStatic(canvas, size);
        if (pinsShown) {
            const auto states = PinStates::follow(nullptr, m_marks, m_alertLabels, m_selected);
            paintPins(canvas, size, sidePanels(size), *states);
        }
        return;
    }
    // A crowd of pins is drawn on threads, which takes an image: on a widget
    // or pixmap the frame is drawn on the layer's own and then copied. It
    // covers the canvas, so only an opaque background keeps the picture the
    // same.
    const QSize pixels = (size * ratio).toSize();
    const QImage::Format format
        = layer->m_background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const int deviceType = canvas->device() ? canvas->device()->devType() : QInternal::UnknownDevice;
    const bool onFrame = pinsShown && m_marks->size() >= SpriteBatch::itemsForThreads
                         && layer->m_background.alpha() == 255 && canvas->transform().isIdentity()
                         && (deviceType == QInternal::Widget || deviceType == QInternal::Pixmap);
    const auto fit = [&](QImage &image) {
        if (image.size() != pixels || image.format() != format)
            image = QImage(pixels, format);
        image.setDevicePixelRatio(ratio);
    };
    std::optional<QPainter> framePainter;
    QPainter *target = canvas;
    if (onFrame) {
        fit(layer->m_frame);
        target = &framePainter.emplace(&layer->m_frame);
    }
    const auto copyStatic = [&] {
        if (onFrame)
            std::memcpy(layer->m_frame.bits(), layer->m_image.constBits(), size_t(layer->m_image.sizeInBytes()));
        else
            canvas->drawImage(QPointF(0, 0), layer->m_image);
    };
    const bool fits = layer->m_key && layerFits(*layer->m_key, size, ratio);
    // Only turning, zooming and panning make a drag's frames; any other new
    // view (the canvas's first, resized, another level, new simulated
    // workers) goes to the layer at once, so that the frame a window opens
    // or settles with is the one its later frames copy.
    const bool settled = !layer->m_key
                         || (layer->m_key->rotation == m_rotation && layer->m_key->zoom == m_zoom
                             && layer->m_key->pan == clampPan(m_pan, layer->m_key->size));
    if (fits && layer->m_drawn) {
        copyStatic();
    } else if (fits || settled) {
        // The second frame of the same view: from now on it is copied.
        layer->m_key = Layer::Key{m_rotation, m_zoom, clampPan(m_pan, size), m_level, size, ratio,
                                  m_simulatedCounts, m_simulatedNames, m_zones, m_zoneAlertLabels};
        fit(layer->m_image);
        layer->m_image.fill(layer->m_background);
        QPainter staticPainter(&layer->m_image);
        paintStatic(&staticPainter, size);
        staticPainter.end();
        layer->m_drawn = true;
        copyStatic();
    } else {
        // A new view, as in every frame of a drag: drawn in place (on the
        // canvas, or the frame), which saves filling and copying a whole
        // image when it changes again.
        layer->m_key = Layer::Key{m_rotation, m_zoom, clampPan(m_pan, size), m_level, size, ratio,
                                  m_simulatedCounts, m_simulatedNames, m_zones, m_zoneAlertLabels};
        layer->m_drawn = false;
        if (layer->m_background.alpha() != 0)
            target->fillRect(QRectF(QPointF(), size), layer->m_background);
        paintStatic(target, size);
    }
    if (pinsShown) {
        layer->m_pins = PinStates::follow(layer->m_pins, m_marks, m_alertLabels, m_selected);
        paintPins(target, size, sidePanels(size), *layer->m_pins);
    }
    if (onFrame) {
        framePainter->end();
        canvas->drawImage(QPointF(0, 0), layer->m_frame);
    }
}

bool BuildingPainter::layerFits(const Layer::Key &key, QSizeF size, double ratio) const
{
    const auto same = [](const auto &a, const auto &b) { return a == b || *a == *b; };
    return key.rotation == m_rotation && key.zoom == m_zoom && key.pan == clampPan(m_pan, size)
           && key.level == m_level && key.size == size && key.ratio == ratio
           && same(key.counts, m_simulatedCounts) && same(key.names, m_simulatedNames)
           && same(key.zones, m_zones) && same(key.zoneAlerts, m_zoneAlertLabels);
}

void BuildingPainter::paintStatic(QPainter *canvas, QSizeF size) const
{
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing);
    canvas->setRenderHint(QPainter::TextAntialiasing);
    paintGrid(canvas, size);
    paintFaces(canvas, size);
    details(canvas, size);
    if (std::abs(m_sin) > panelMinSin)
        paintSidePanels(canvas, size);
    if (std::abs(m_sin) > workersMinSin)
        paintSimulatedWorkers(canvas, size);
    canvas->restore();
}

void BuildingPainter::paintGrid(QPainter *canvas, QSizeF size) const
{
    const Frame f = frame(size);
    const double h = (m_level ? base(*m_level) : 0.0) - 0.08;
    canvas->setPen(QPen(QColor(0xFF1A3547), 1.0));
    for (int i = -5; i <= 5; ++i) {
        const double at = i * 0.5;
        canvas->drawLine(f.map(V{at, h, -2.5}), f.map(V{at, h, 2.5}));
        canvas->drawLine(f.map(V{-2.5, h, at}), f.map(V{2.5, h, at}));
    }
}

void BuildingPainter::paintFaces(QPainter *canvas, QSizeF size) const
{
    const Frame f = frame(size);
    for (const Face &face : faces(size)) {
        fillAndOutline(canvas, face.points, face.color);
        // On the floor itself, so the walls and slabs in front cover them.
        if (face.floor)
            paintZones(canvas, f, face.level);
    }
}

QString BuildingPainter::zoneLabel(const QString &zone, int level)
{
    return zone + QStringLiteral(" \u00B7 Level ") + QString::number(level);
}

void BuildingPainter::paintZones(QPainter *canvas, const Frame &f, int level) const
{
    const double y = base(level) + 0.02;
    for (const SiteZone &zone : *m_zones) {
        if (zone.level != level)
            continue;
        QRgb rgb = zone.noGo ? FloorPainter::noGoZoneColor : FloorPainter::zoneColor;
        if (!m_zoneAlertLabels->isEmpty() && m_zoneAlertLabels->contains(zoneLabel(zone.name, level)))
            rgb = zoneAlertColor;
        QPolygonF corners;
        corners.reserve(zone.points.size());
        for (const QPointF &p : zone.points)
            corners.append(f.map(V{p.x() * 2.8 - halfWidth, y, p.y() * 1.6 - halfLength}));
        canvas->setPen(QPen(QColor::fromRgba(rgb), 2));
        canvas->setBrush(withOpacity(rgb, 0.25));
        canvas->drawPolygon(corners);
    }
}

void BuildingPainter::details(QPainter *canvas, QSizeF size) const
{
    // The lines lie on the front wall's plane, which the projection keeps
    // flat: the vertical ones end inside the wall and the horizontal ones on
    // its edges, with flat ends, so no clip to the wall is needed.
    const Frame f = frame(size);
    QList<QLineF> vertical;
    QList<QLineF> horizontal;
    for (int n = 1; n <= levelCount; ++n) {
        if (!levelVisible(n))
            continue;
        const double b = base(n);
        for (int j = 1; j <= 6; ++j) {
            const double x = j * 0.4 - halfWidth;
            vertical.append(QLineF(f.map(V{x, b + 0.08, -halfLength}), f.map(V{x, b + 0.59, -halfLength})));
        }
        for (double y : {b + 0.12, b + 0.59})
            horizontal.append(QLineF(f.map(V{-halfWidth, y, -halfLength}), f.map(V{halfWidth, y, -halfLength})));
    }
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing);
    const QColor colour = withOpacity(0xFFA2C3C8, 0.55);
    canvas->setPen(QPen(colour, 1.2));
    canvas->drawLines(vertical);
    canvas->setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::FlatCap));
    canvas->drawLines(horizontal);
    canvas->restore();
}

void BuildingPainter::paintSidePanels(QPainter *canvas, QSizeF size) const
{
    const Frame f = frame(size);
    const double sideX = m_sin >= 0 ? -halfWidth : halfWidth;
    for (int n = 1; n <= levelCount; ++n) {
        if (!levelVisible(n))
            continue;
        // The corners of workerSide(n).
        const double b = base(n);
        fillAndOutline(canvas,
                       {f.map(V{sideX, b, -halfLength}), f.map(V{sideX, b, halfLength}),
                        f.map(V{sideX, b + levelHeight, halfLength}),
                        f.map(V{sideX, b + levelHeight, -halfLength})},
                       QColor(0xFF23485D));
    }
}

void BuildingPainter::paintSimulatedWorkers(QPainter *canvas, QSizeF size) const
{
    const Frame f = frame(size);
    const double sideX = m_sin >= 0 ? -1.405 : 1.405;
    const QFont labelFont = textFont(9, 700);
    const QFontMetricsF labelMetrics(labelFont);
    const QFont personFont = iconFont(12);
    const QFontMetricsF personMetrics(personFont);
    const QString person = glyphText(Glyph::Person);

    for (int n = 1; n <= levelCount; ++n) {
        const auto count = m_simulatedCounts->constFind(n);
        if (!levelVisible(n) || count == m_simulatedCounts->cend())
            continue;
        const double b = base(n);
        const QPainterPath panel = workerSide(n, size);
        // Clipping to the panel costs a mask; only what pokes out needs it
        // (the panel is convex, so a box with its corners inside is inside).
        const QPolygonF outline = panel.toFillPolygon();
        const auto inside = [&](const QRectF &box) {
            return outline.containsPoint(box.topLeft(), Qt::OddEvenFill)
                   && outline.containsPoint(box.topRight(), Qt::OddEvenFill)
                   && outline.containsPoint(box.bottomLeft(), Qt::OddEvenFill)
                   && outline.containsPoint(box.bottomRight(), Qt::OddEvenFill);
        };

        const QString label = QStringLiteral("SIM ") + QString::number(*count);
        const QPointF labelAt = f.map(V{sideX, b + 0.32, 0});
        const double labelWidth = labelMetrics.horizontalAdvance(label);
        canvas->save();
        // Room for the glyphs' overhang beyond their advance.
        if (!inside(QRectF(labelAt.x() - labelWidth / 2 - 2, labelAt.y() - labelMetrics.height() / 2,
                           labelWidth + 4, labelMetrics.height())))
            canvas->setClipPath(panel);
        canvas->setFont(labelFont);
        canvas->setPen(QColor(0xFFB4ECFF));
        drawCentred(canvas, labelMetrics, labelAt, label);
        canvas->restore();

        const NameSet names = m_simulatedNames->value(n);
        const qsizetype m = names.size();
        if (m == 0)
            continue;
        canvas->save();
        const QPointF first = f.map(V{sideX, b + 0.19, 1.1 / double(m + 1) - 0.55});
        const QPointF last = f.map(V{sideX, b + 0.19, m * 1.1 / double(m + 1) - 0.55});
        const QRectF dots = QRectF(first, last).normalized().adjusted(-9, -9, 9, 9);
        if (!inside(dots))
            canvas->setClipPath(panel);
        canvas->setFont(personFont);
        for (qsizetype j = 1; j <= m; ++j) {
            const QPointF dot = f.map(V{sideX, b + 0.19, j * 1.1 / double(m + 1) - 0.55});
            canvas->setPen(Qt::NoPen);
            canvas->setBrush(QColor(0xFF1686EE));
            canvas->drawEllipse(dot, 8, 8);
            canvas->setPen(Qt::white);
            drawCentred(canvas, personMetrics, dot, person);
        }
        canvas->restore();
    }
}

void BuildingPainter::drawPin(QPainter *canvas, QPointF anchor, const MarkerType &type,
                              bool selected, bool alerted)
{
    static constexpr QRgb cableColor = 0xFFFFBD13;
    if (alerted) {
        canvas->setPen(Qt::NoPen);
        canvas->setBrush(withOpacity(0xFFFF3838, 0.35));
        canvas->drawEllipse(anchor, 20, 20);
    }
    const QPainterPath pin = pinPath(anchor);
    canvas->fillPath(pin, QColor::fromRgba(type.color));
    canvas->strokePath(pin, selected ? QPen(Qt::white, 2) : QPen(QColor(0, 0, 0, 97), 1));

    const QFont glyphFont = iconFont(15);
    const QFontMetricsF glyphMetrics(glyphFont);
    const QString glyph = glyphText(type.icon);
    canvas->setFont(glyphFont);
    canvas->setPen(type.color == cableColor ? QColor(0xFF172432) : QColor(Qt::white));
    const double width = glyphMetrics.horizontalAdvance(glyph);
    canvas->drawText(QPointF(anchor.x() - width / 2, anchor.y() - 11 + glyphMetrics.ascent()), glyph);
}

namespace {

using Sprite = SpriteBatch::Sprite;

// Pre-rendered pins and halos, kept for the life of the program: a handful
// of looks (kind, selected or not) per device pixel ratio.
// Held by pointer, so a sprite stays where it is while others are added.
QHash<quint64, std::shared_ptr<const Sprite>> &spriteCache()
{
    static QHash<quint64, std::shared_ptr<const Sprite>> cache;
    return cache;
}

// An image just big enough for what `draw` paints within `left`, `up`,
// `right` and `down` logical pixels of the anchor.
template<typename Draw>
Sprite renderSprite(double ratio, double left, double up, double right, double down, Draw draw)
{
    const QPoint anchor(int(std::ceil(left * ratio)), int(std::ceil(up * ratio)));
    const QSize pixels(anchor.x() + int(std::ceil(right * ratio)), anchor.y() + int(std::ceil(down * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(&painter, QPointF(anchor) / ratio);
    painter.end();
    return Sprite(std::move(image), anchor);
}

} // namespace

void BuildingPainter::paintPins(QPainter *canvas, QSizeF size, const SidePanels &panels,
                                const PinStates &states) const
{
    if (std::abs(m_cos) <= pinMinCos || m_marks->isEmpty())
        return;
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing);
    canvas->setRenderHint(QPainter::TextAntialiasing);
    // Pins of one look are drawn once into a tight image and then copied to
    // each place, snapped to the device pixel grid: stroking and text layout
    // per pin would not fit thousands of pins into a frame. Under a turning
    // or scaling transform the pins are painted one by one.
    const QTransform transform = canvas->transform();
    const bool useSprites = transform.type() <= QTransform::TxTranslate;
    const QPointF shift(transform.dx(), transform.dy());
    const double ratio = canvas->device() ? canvas->device()->devicePixelRatioF() : 1.0;
    const quint64 ratioKey = quint64(std::lround(ratio * 1000)) << 50;
    QHash<quint64, std::shared_ptr<const Sprite>> &sprites = spriteCache();
    const auto spriteFor = [&](quint64 key, auto render) -> const Sprite & {
        auto found = sprites.find(key | ratioKey);
        if (found == sprites.end())
            found = sprites.insert(key | ratioKey, std::make_shared<const Sprite>(render()));
        return **found;
    };
    // The halo reaches 20 around the anchor; the pin 13 across, 17 up and 15
    // down, and its outline one more; one pixel each way for anti-aliasing.
    const Sprite &halo = spriteFor(quint64(1) << 49, [&] {
        return renderSprite(ratio, 21, 21, 21, 21, [](QPainter *p, QPointF at) {
            p->setPen(Qt::NoPen);
            p->setBrush(withOpacity(0xFFFF3838, 0.35));
            p->drawEllipse(at, 20, 20);
        });
    });
    // Per kind, plain and selected; found when first needed.
    std::vector<const Sprite *> looks(states.kinds().size() * 2, nullptr);
    std::array<int, levelCount + 1> levelMarks{};
    for (int n = 1; n <= levelCount; ++n)
        levelMarks[size_t(n)] = m_levelMarkCount.value(n);

    const Frame f = frame(size);
    const Mark *marks = m_marks->constData();
    SpriteBatch batch;
    if (useSprites)
        batch.reserve(m_marks->size() + m_alertLabels->size());
    for (qsizetype i = 0; i < m_marks->size(); ++i) {
        const Mark &mark = marks[i];
        if (!levelVisible(mark.level))
            continue;
        const bool known = mark.level >= 1 && mark.level <= levelCount;
        const int count = m_cos < 0 ? 0 : known ? levelMarks[size_t(mark.level)] : m_levelMarkCount.value(mark.level);
        const QPointF anchor = f.map(markerAnchor(mark, i, count));
        const quint8 flags = states.flags(i);
        const bool alerted = flags & PinStates::alerted;
        // As markerVisible: only the pin's own level's panel hides it.
        if (!alerted && known) {
            const auto &panel = panels.paths[size_t(mark.level)];
            if (panel && panels.bounds[size_t(mark.level)].contains(anchor) && panel->contains(anchor))
                continue;
        }
        const bool selected = flags & PinStates::selected;
        if (!useSprites) {
            drawPin(canvas, anchor, mark.type, selected, alerted);
            continue;
        }
        const QPointF device = (anchor + shift) * ratio;
        const QPoint snapped(int(std::lround(device.x())), int(std::lround(device.y())));
        if (alerted)
            batch.add(halo, snapped);
        const quint32 kind = states.kind(i);
        const Sprite *&sprite = looks[kind * 2 + (selected ? 1 : 0)];
        if (!sprite) {
            const MarkerType &type = states.kinds()[kind];
            const quint64 key = quint64(type.color) | (quint64(type.icon) << 32) | (quint64(selected) << 48);
            sprite = &spriteFor(key, [&] {
                return renderSprite(ratio, 15, 19, 15, 17, [&](QPainter *p, QPointF at) {
                    drawPin(p, at, type, selected, false);
                });
            });
        }
        batch.add(*sprite, snapped);
    }
    if (useSprites)
        batch.draw(canvas, ratio, shift, QRectF(shift * ratio, size * ratio).toAlignedRect());
    canvas->restore();
}
