#include "building_painter.h"

#include "ui/icon_glyphs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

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
                                 std::shared_ptr<const LevelNames> simulatedNames)
    : m_rotation(rotation)
    , m_zoom(zoom)
    , m_level(level)
    , m_selected(std::move(selected))
    , m_marks(marks ? std::move(marks) : std::make_shared<const MarkList>())
    , m_alertLabels(alertLabels ? std::move(alertLabels) : std::make_shared<const Labels>())
    , m_simulatedCounts(simulatedCounts ? std::move(simulatedCounts) : std::make_shared<const Counts>())
    , m_simulatedNames(simulatedNames ? std::move(simulatedNames) : std::make_shared<const LevelNames>())
    , m_sin(std::sin(rotation))
    , m_cos(std::cos(rotation))
{
    m_rank.reserve(size_t(m_marks->size()));
    for (const Mark &mark : *m_marks)
        m_rank.push_back(m_levelMarkCount[mark.level]++);
}

double BuildingPainter::depth(V point) const
{
    return point.x * m_sin + point.z * m_cos;
}

QPointF BuildingPainter::project(V point, QSizeF size) const
{
    const double scale = std::min(size.width() / 5.4, size.height() / 4.2) * m_zoom;
    const double lift = m_level ? base(*m_level) : 0.0;
    return QPointF(size.width() / 2 + (point.x * m_cos - point.z * m_sin) * scale,
                   0.65 * size.height() - ((point.y - lift) - 0.32 * depth(point)) * scale);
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
    const double sideX = m_sin >= 0 ? -halfWidth : halfWidth;
    std::vector<Face> result;
    auto add = [&](std::array<V, 4> corners, QColor color) {
        Face face;
        face.color = color;
        double sum = 0;
        for (const V &corner : corners) {
            face.points.append(project(corner, size));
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
        add({V{-halfWidth, b, -halfLength}, V{halfWidth, b, -halfLength},
             V{halfWidth, top, -halfLength}, V{-halfWidth, top, -halfLength}},
            withOpacity(qRgb(49, 91, 108), 0.95));
        add({V{sideX, b, -halfLength}, V{sideX, b, halfLength}, V{sideX, top, halfLength},
             V{sideX, top, -halfLength}},
            withOpacity(qRgb(33, 68, 89), 0.98));
        const double slab = b + 0.02;
        add({V{-halfWidth, slab, -halfLength}, V{halfWidth, slab, -halfLength},
             V{halfWidth, slab, halfLength}, V{-halfWidth, slab, halfLength}},
            withOpacity(qRgb(112, 147, 151), 0.95));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Face &a, const Face &b) { return a.depth > b.depth; });
    return result;
}

QPainterPath BuildingPainter::workerSide(int level, QSizeF size) const
{
    const double sideX = m_sin >= 0 ? -halfWidth : halfWidth;
    const double b = base(level);
    return path({project(V{sideX, b, -halfLength}, size), project(V{sideX, b, halfLength}, size),
                 project(V{sideX, b + levelHeight, halfLength}, size),
                 project(V{sideX, b + levelHeight, -halfLength}, size)});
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
    const double b = base(mark.level);
    if (m_cos >= 0) {
        const int count = m_levelMarkCount.value(mark.level);
        const double x = count > 1 ? m_rank[size_t(index)] * 2.16 / (count - 1) - 1.08 : 0.0;
        return V{x, b + 0.32, -0.81};
    }
    return V{mark.position.x, b + 0.04, mark.position.z};
}

bool BuildingPainter::markerVisible(qsizetype index, QSizeF size) const
{
    return markerVisible(index, size, sidePanels(size));
}

bool BuildingPainter::markerVisible(qsizetype index, QSizeF size, const SidePanels &panels) const
{
    if (!levelVisible(m_marks->at(index).level))
        return false;
    if (std::abs(m_cos) <= pinMinCos)
        return false;
    const QPointF anchor = project(markerAnchor(index), size);
    for (int n = levelCount; n >= 1; --n) {
        if (panels.paths[n] && panels.bounds[n].contains(anchor) && panels.paths[n]->contains(anchor))
            return false;
    }
    return true;
}

std::optional<QString> BuildingPainter::hit(QPointF point, QSizeF size) const
{
    const SidePanels panels = sidePanels(size);
    for (qsizetype i = m_marks->size() - 1; i >= 0; --i) {
        if (!markerVisible(i, size, panels))
            continue;
        const QPointF offset = project(markerAnchor(i), size) - point;
        if (std::hypot(offset.x(), offset.y()) < hitRadius)
            return m_marks->at(i).label;
    }
    return std::nullopt;
}

bool BuildingPainter::shouldRepaint(const BuildingPainter &old) const
{
    return m_rotation != old.m_rotation || m_zoom != old.m_zoom || m_level != old.m_level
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

void BuildingPainter::paint(QPainter *canvas, QSizeF size) const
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
    paintPins(canvas, size, sidePanels(size));
    canvas->restore();
}

void BuildingPainter::paintGrid(QPainter *canvas, QSizeF size) const
{
    const double h = (m_level ? base(*m_level) : 0.0) - 0.08;
    canvas->setPen(QPen(QColor(0xFF1A3547), 1.0));
    for (int i = -5; i <= 5; ++i) {
        const double at = i * 0.5;
        canvas->drawLine(project(V{at, h, -2.5}, size), project(V{at, h, 2.5}, size));
        canvas->drawLine(project(V{-2.5, h, at}, size), project(V{2.5, h, at}, size));
    }
}

void BuildingPainter::paintFaces(QPainter *canvas, QSizeF size) const
{
    for (const Face &face : faces(size))
        fillAndOutline(canvas, face.points, face.color);
}

void BuildingPainter::details(QPainter *canvas, QSizeF size) const
{
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing);
    canvas->setPen(QPen(withOpacity(0xFFA2C3C8, 0.55), 1.2));
    for (int n = 1; n <= levelCount; ++n) {
        if (!levelVisible(n))
            continue;
        const double b = base(n);
        canvas->save();
        canvas->setClipPath(path({project(V{-halfWidth, b, -halfLength}, size),
                                  project(V{halfWidth, b, -halfLength}, size),
                                  project(V{halfWidth, b + levelHeight, -halfLength}, size),
                                  project(V{-halfWidth, b + levelHeight, -halfLength}, size)}));
        for (int j = 1; j <= 6; ++j) {
            const double x = j * 0.4 - halfWidth;
            canvas->drawLine(project(V{x, b + 0.08, -halfLength}, size),
                             project(V{x, b + 0.59, -halfLength}, size));
        }
        for (double y : {b + 0.12, b + 0.59}) {
            canvas->drawLine(project(V{-halfWidth, y, -halfLength}, size),
                             project(V{halfWidth, y, -halfLength}, size));
        }
        canvas->restore();
    }
    canvas->restore();
}

void BuildingPainter::paintSidePanels(QPainter *canvas, QSizeF size) const
{
    const double sideX = m_sin >= 0 ? -halfWidth : halfWidth;
    for (int n = 1; n <= levelCount; ++n) {
        if (!levelVisible(n))
            continue;
        // The corners of workerSide(n).
        const double b = base(n);
        fillAndOutline(canvas,
                       {project(V{sideX, b, -halfLength}, size), project(V{sideX, b, halfLength}, size),
                        project(V{sideX, b + levelHeight, halfLength}, size),
                        project(V{sideX, b + levelHeight, -halfLength}, size)},
                       QColor(0xFF23485D));
    }
}

void BuildingPainter::paintSimulatedWorkers(QPainter *canvas, QSizeF size) const
{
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

        canvas->save();
        canvas->setClipPath(panel);
        canvas->setFont(labelFont);
        canvas->setPen(QColor(0xFFB4ECFF));
        drawCentred(canvas, labelMetrics, project(V{sideX, b + 0.32, 0}, size),
                    QStringLiteral("SIM ") + QString::number(*count));
        canvas->restore();

        const NameSet names = m_simulatedNames->value(n);
        const qsizetype m = names.size();
        if (m == 0)
            continue;
        canvas->save();
        canvas->setClipPath(panel);
        canvas->setFont(personFont);
        for (qsizetype j = 1; j <= m; ++j) {
            const QPointF dot = project(V{sideX, b + 0.19, j * 1.1 / double(m + 1) - 0.55}, size);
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

void BuildingPainter::paintPins(QPainter *canvas, QSizeF size, const SidePanels &panels) const
{
    // Pins of one look are drawn once into an image and then copied to each
    // place, snapped to the device pixel grid: stroking and text layout per
    // pin would not fit thousands of pins into a frame. Under a rotating or
    // scaling transform the pins are painted one by one.
    const QTransform transform = canvas->transform();
    const bool useSprites = transform.type() <= QTransform::TxTranslate;
    const double ratio = canvas->device() ? canvas->device()->devicePixelRatioF() : 1.0;
    static constexpr double spriteHalf = 24; // the halo (radius 20) with room for anti-aliasing
    QHash<quint64, QImage> sprites;

    for (qsizetype i = 0; i < m_marks->size(); ++i) {
        if (!markerVisible(i, size, panels))
            continue;
        const Mark &mark = m_marks->at(i);
        const QPointF anchor = project(markerAnchor(i), size);
        const bool selected = m_selected == mark.label;
        const bool alerted = m_alertLabels->contains(mark.label);
        if (!useSprites) {
            drawPin(canvas, anchor, mark.type, selected, alerted);
            continue;
        }
        const quint64 key = quint64(mark.type.color) | (quint64(mark.type.icon) << 32)
                            | (quint64(selected) << 48) | (quint64(alerted) << 49);
        auto sprite = sprites.find(key);
        if (sprite == sprites.end()) {
            const int side = int(std::ceil(2 * spriteHalf * ratio));
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter spritePainter(&image);
            spritePainter.setRenderHint(QPainter::Antialiasing);
            spritePainter.setRenderHint(QPainter::TextAntialiasing);
            drawPin(&spritePainter, QPointF(spriteHalf, spriteHalf), mark.type, selected, alerted);
            spritePainter.end();
            sprite = sprites.insert(key, image);
        }
        const QPointF device = transform.map(anchor) * ratio;
        const QPointF snapped = transform.inverted().map(
            QPointF(std::round(device.x()), std::round(device.y())) / ratio);
        canvas->drawImage(snapped - QPointF(spriteHalf, spriteHalf), *sprite);
    }
}
