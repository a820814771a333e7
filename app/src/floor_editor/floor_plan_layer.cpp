/*
 * Keeps the drawn plan as two images, the ground with zones and pending corners and the top with
 * discs and names over it, and repaints only what changed. A change refreshes its element, which
 * marks the old and new areas dirty and queues the names whose room may have changed; settling
 * that queue decides which names show. The next image() call then paints the marked parts, or
 * everything when the layer is not built. The plan's lists are read live, so they must be changed
 * before apply() is told.
 */
#include "floor_editor/floor_plan_layer.h"

#include "floor_editor/floor_painter.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

constexpr qreal cellSize = 32;
// How far an item's drawing reaches from its centre: the copied square of
// the disc and its soft edge, and a pixel for where the copy lands.
constexpr qreal itemReach = FloorPainter::itemRadius + 3;
// How far a zone's drawing reaches past its corners: the corner dots, the
// edges' width and their soft rims.
constexpr qreal zoneReach = FloorPainter::cornerRadius + 3;
// Past this many marked areas a whole paint is cheaper than the parts.
constexpr qsizetype maxMarks = 256;
constexpr qsizetype maxParts = 48;

// Takes the corners from index `from` on, where -1 counts as 0. A corner at (0.5, 0.5) on a 400 by
// 200 canvas lies at (200, 100) and is widened by zoneReach each way, so even one corner gives an
// area; no corners give a null rectangle.
QRectF boundsOf(const QList<QPointF> &points, qsizetype from, const QSizeF &size)
{
    QRectF bounds;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < points.size(); ++i) {
        const QPointF at(points[i].x() * size.width(), points[i].y() * size.height());
        bounds |= QRectF(at, QSizeF(0, 0)).adjusted(-zoneReach, -zoneReach, zoneReach, zoneReach);
    }
    return bounds;
}

// Unites overlapping rectangles until none overlap.
QList<QRect> merged(QList<QRect> rects)
{
    // Each union starts the search over, because the grown rectangle may now meet one already
    // passed. With the spans 0-10, 20-30 and 8-22, the first misses the second, takes in the third
    // to become 0-22, and then meets the second.
    bool again = true;
    while (again) {
        again = false;
        for (qsizetype i = 0; i < rects.size() && !again; ++i) {
            for (qsizetype j = i + 1; j < rects.size(); ++j) {
                if (rects[i].intersects(rects[j])) {
                    rects[i] |= rects[j];
                    rects.removeAt(j);
                    again = true;
                    break;
                }
            }
        }
    }
    return rects;
}

} // namespace

// The three lists are held by reference and compared with what was last filed or drawn, so they
// must outlive the layer.
FloorPlanLayer::FloorPlanLayer(const QList<FloorItem> &items, const QList<FloorZone> &zones,
                               const QList<QPointF> &pendingPoints)
    : m_items(items)
    , m_zones(zones)
    , m_pendingPoints(pendingPoints)
{}

FloorPlanLayer::~FloorPlanLayer() = default;

void FloorPlanLayer::setGeometry(QSize pixels, qreal ratio, const QRectF &canvas)
{
    // An unchanged geometry keeps the images. Any difference moves each filed rectangle or pixel,
    // so the whole layer is built anew at the next image().
    if (pixels == m_pixels && ratio == m_ratio && canvas == m_canvas)
        return;
    m_pixels = pixels;
    m_ratio = ratio;
    m_canvas = canvas;
    m_built = false;
}

void FloorPlanLayer::apply(const FloorPlanChange &change)
{
    using Kind = FloorPlanChange::Kind;
    // Nothing is filed yet or a rebuild is already due, and that rebuild reads the lists as they
    // then stand.
    if (!m_built)
        return;
    const bool zone = change.kind == Kind::ZoneInserted || change.kind == Kind::ZoneRemoved
                      || change.kind == Kind::ZoneChanged;
    auto &elements = zone ? m_zoneElements : m_itemElements;
    const qsizetype count = zone ? m_zones.size() : m_items.size();
    const qsizetype index = change.index;
    switch (change.kind) {
    case Kind::ItemInserted:
    case Kind::ZoneInserted: {
        // The list already holds the new element, so it must be exactly one longer than what is
        // filed. A mismatch means a change was missed, and leaving the switch drops the layer for
        // a full rebuild.
        if (index < 0 || index > qsizetype(elements.size()) || count != qsizetype(elements.size()) + 1)
            break;
        auto element = std::make_unique<Element>();
        element->zone = zone;
        element->index = index;
        Element &inserted = *element;
        elements.insert(elements.begin() + index, std::move(element));
        // Renumbering comes before refresh(), which reads the plan's lists by index and compares
        // drawing order.
        renumber(elements, index + 1);
        refresh(inserted);
        settleNames();
        if (!zone)
            followHiddenItem();
        return;
    }
    case Kind::ItemRemoved:
    case Kind::ZoneRemoved:
        if (index < 0 || index >= qsizetype(elements.size()) || count != qsizetype(elements.size()) - 1)
            break;
        if (elements[std::size_t(index)].get() == m_hiddenElement)
            m_hiddenElement = nullptr;
        // The element is taken out of the lookups while it still exists, since they hold plain
        // pointers to it. Only after the erase and renumbering do the indices match the shortened
        // list again, which followHiddenItem() needs to read the right items.
        clear(*elements[std::size_t(index)]);
        settleNames();
        elements.erase(elements.begin() + index);
        renumber(elements, index);
        if (!zone)
            followHiddenItem();
        return;
    case Kind::ItemChanged:
    case Kind::ZoneChanged:
        if (index < 0 || index >= qsizetype(elements.size()) || count != qsizetype(elements.size()))
            break;
        refresh(*elements[std::size_t(index)]);
        settleNames();
        return;
    case Kind::Reset:
        break;
    }
    m_built = false;
}

void FloorPlanLayer::setHiddenItem(qsizetype index)
{
    if (index == m_hiddenItem)
        return;
    m_hiddenItem = index;
    if (m_built)
        followHiddenItem();
}

void FloorPlanLayer::followHiddenItem()
{
    // Items coming or going before the hidden one move another item to its
    // index: that one is left out now.
    Element *hidden = m_hiddenItem >= 0 && m_hiddenItem < qsizetype(m_itemElements.size())
                          ? m_itemElements[std::size_t(m_hiddenItem)].get()
                          : nullptr;
    // With item 3 hidden, an insertion at 1 makes the hidden element number 4 and the former
    // number 2 the new 3: the first is drawn again and the second left out.
    if (hidden == m_hiddenElement)
        return;
    Element *was = m_hiddenElement;
    m_hiddenElement = hidden;
    if (was)
        refresh(*was);
    if (hidden)
        refresh(*hidden);
    settleNames();
}

void FloorPlanLayer::renumber(std::vector<std::unique_ptr<Element>> &list, qsizetype from)
{
    for (std::size_t i = std::size_t(from); i < list.size(); ++i)
        list[i]->index = qsizetype(i);
}

// Works out what an element would occupy now without changing it. An item at (0.25, 0.5) on a 400
// by 300 canvas is centred at (100, 150). Hidden items, items without a position and zones without
// corners give no area, disc or name, so they are neither found for painting nor block names.
// Needs m_measure, which rebuild() sets.
FloorPlanLayer::State FloorPlanLayer::stateOf(const Element &element) const
{
    State state;
    const QSizeF size = m_canvas.size();
    if (!element.zone) {
        state.hidden = element.index == m_hiddenItem;
        const FloorItem &item = m_items[element.index];
        const auto position = item.position();
        if (state.hidden || !position)
            return state;
        const QPointF centre(position->x() * size.width(), position->y() * size.height());
        state.painted = QRectF(centre.x() - itemReach, centre.y() - itemReach, 2 * itemReach, 2 * itemReach);
        state.disc = FloorLabelPainter::discRect(*position, size);
        if (!size.isEmpty())
            state.name = FloorLabelPainter::itemCandidate(item, size, *m_measure);
        return state;
    }
    const FloorZone &zone = m_zones[element.index];
    const auto &corners = zone.points();
    if (!corners || corners->isEmpty())
        return state;
    state.painted = boundsOf(*corners, 0, size);
    if (!size.isEmpty())
        state.name = FloorLabelPainter::zoneCandidate(zone, size, *m_measure);
    return state;
}

// Enters the element under its painted area and its name's rectangle. Those rectangles must stay
// as they are until unfile(), which uses the same ones to remove it. The name starts as not shown;
// hasRoom() decides that later.
void FloorPlanLayer::file(Element &element, State state)
{
    element.painted = state.painted;
    element.disc = state.disc;
    element.name = std::move(state.name);
    element.hidden = state.hidden;
    element.shown = false;
    if (!element.painted.isNull())
        m_shapes.insert(&element, element.painted);
    if (element.name)
        m_names.insert(&element, element.name->rect);
}

// Takes the element out of both lookups and marks what it had drawn, so that the old place is
// repainted. A zone dirties the ground, an item or a name only the top.
void FloorPlanLayer::unfile(Element &element)
{
    const auto mark = [&](const QRectF &rect) {
        if (element.zone)
            markGround(rect);
        else
            markTop(rect);
    };
    if (!element.painted.isNull()) {
        m_shapes.remove(&element, element.painted);
        mark(element.painted);
    }
    if (element.name)
        m_names.remove(&element, element.name->rect);
    // Names its disc kept out may have room now, and names after its own.
    if (element.disc)
        queueNamesOver(*element.disc, nullptr);
    // Only a shown name kept others out, and only those after it in drawing order. The rectangles
    // are reset last because the steps above still read them.
    if (element.shown) {
        markTop(FloorLabelPainter::paintedRect(element.name->rect));
        queueNamesOver(element.name->rect, &element);
    }
    element.painted = QRectF();
    element.disc.reset();
    element.name.reset();
    element.shown = false;
}

void FloorPlanLayer::refresh(Element &element)
{
    // Unfiling first marks the old place; the new one is marked after filing, so a moved item is
    // erased where it was and drawn where it is.
    unfile(element);
    file(element, stateOf(element));
    if (!element.painted.isNull()) {
        if (element.zone)
            markGround(element.painted);
        else
            markTop(element.painted);
    }
    // A disc blocks names before and after it alike, hence no order limit here.
    if (element.disc)
        queueNamesOver(*element.disc, nullptr);
    // The flag keeps an element from being in the queue twice.
    if (element.name && !element.queued) {
        element.queued = true;
        m_queue.push_back(&element);
        std::push_heap(m_queue.begin(), m_queue.end(), later);
    }
}

void FloorPlanLayer::clear(Element &element)
{
    unfile(element);
    element.hidden = false;
}

bool FloorPlanLayer::later(const Element *a, const Element *b)
{
    // The standard heap hands out its greatest element, so the comparison is reversed to make the
    // earliest in drawing order come out first.
    return b->before(*a);
}

void FloorPlanLayer::queueNamesOver(const QRectF &rect, const Element *after)
{
    // The lookup is by area, so the exact overlap is tested again. Given `after`, names before it
    // are skipped, because their room does not depend on it.
    m_names.visit(rect, [&](Element *element) {
        if (element->queued || element == after || (after && !after->before(*element))
            || !element->name->rect.intersects(rect))
            return;
        element->queued = true;
        m_queue.push_back(element);
        std::push_heap(m_queue.begin(), m_queue.end(), later);
    });
}

bool FloorPlanLayer::hasRoom(Element &element)
{
    const QRectF rect = element.name->rect;
    // A name shows only when it lies wholly on the canvas, touches no disc and overlaps no shown
    // name that comes before it. Later names are ignored: they are the ones to give way.
    if (!QRectF(QPointF(0, 0), m_canvas.size()).contains(rect))
        return false;
    if (m_shapes.find(rect, [&](const Element *other) { return other->disc && other->disc->intersects(rect); }))
        return false;
    return !m_names.find(rect, [&](const Element *other) {
        return other->shown && other->before(element) && other->name->rect.intersects(rect);
    });
}

void FloorPlanLayer::settleNames()
{
    // Lowest drawing order first: a name's room depends only on names
    // before it, which are settled by then.
    while (!m_queue.empty()) {
        std::pop_heap(m_queue.begin(), m_queue.end(), later);
        Element *element = m_queue.back();
        m_queue.pop_back();
        element->queued = false;
        // The name can be gone by now: refreshing the formerly hidden item may queue the name of
        // the one about to be hidden, whose own refresh then drops it.
        if (!element->name)
            continue;
        const bool shown = hasRoom(*element);
        if (shown == element->shown)
            continue;
        element->shown = shown;
        markTop(FloorLabelPainter::paintedRect(element->name->rect));
        // A flip can pass along a chain. If A covers B and B covers C, removing A shows B, which
        // queues C, and C is then hidden.
        queueNamesOver(element->name->rect, element);
    }
}

void FloorPlanLayer::markGround(const QRectF &rect)
{
    // Beyond the limit the mark is not kept; the next image() paints everything instead.
    if (m_groundDirty.size() >= maxMarks)
        m_built = false;
    else
        m_groundDirty.append(rect);
}

void FloorPlanLayer::markTop(const QRectF &rect)
{
    if (m_topDirty.size() >= maxMarks)
        m_built = false;
    else
        m_topDirty.append(rect);
}

void FloorPlanLayer::markPending()
{
    // Counts the leading corners that are the same in both lists. Going from three corners to four
    // gives 3, so the bounds start at index 2 and take in the edge to the new corner.
    const qsizetype common = std::mismatch(m_pendingDrawn.begin(), m_pendingDrawn.end(), m_pendingPoints.begin(),
                                           m_pendingPoints.end())
                                 .first
                             - m_pendingDrawn.begin();
    if (common == m_pendingDrawn.size() && common == m_pendingPoints.size())
        return;
    // The corners from the first that differs, and the edge into it.
    const QSizeF size = m_canvas.size();
    // Both lists count: the old corners have to be erased and the new ones drawn.
    const QRectF changed = boundsOf(m_pendingDrawn, common - 1, size) | boundsOf(m_pendingPoints, common - 1, size);
    if (!changed.isNull())
        markGround(changed);
    m_pendingDrawn = m_pendingPoints;
}

void FloorPlanLayer::rebuild()
{
    m_queue.clear();
    m_groundDirty.clear();
    m_topDirty.clear();
    // Keeps the stored widths from growing without end as names change: with 100 elements they are
    // dropped once there are more than 456.
    if (m_widths.size() > 2 * (m_items.size() + m_zones.size()) + 256)
        m_widths.clear();
    m_measure.emplace(&m_widths);
    const QRectF bounds = QRectF(QPointF(0, 0), m_canvas.size()).adjusted(-2 * cellSize, -2 * cellSize,
                                                                          2 * cellSize, 2 * cellSize);
    m_shapes.reset(bounds, cellSize);
    m_names.reset(bounds, cellSize);
    m_hiddenElement = nullptr;
    const auto fill = [&](std::vector<std::unique_ptr<Element>> &elements, qsizetype count, bool zone) {
        elements.clear();
        elements.reserve(std::size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            auto element = std::make_unique<Element>();
            element->zone = zone;
            element->index = i;
            file(*element, stateOf(*element));
            if (element->hidden)
                m_hiddenElement = element.get();
            elements.push_back(std::move(element));
        }
    };
    fill(m_itemElements, m_items.size(), false);
    fill(m_zoneElements, m_zones.size(), true);
    // Room is judged only once all elements are filed, since a disc of any of them can block a
    // name. Going through items and then zones in list order settles earlier names first, so no
    // queue is needed.
    for (const auto *elements : {&m_itemElements, &m_zoneElements}) {
        for (const auto &element : *elements) {
            if (element->name)
                element->shown = hasRoom(*element);
        }
    }
    m_pendingDrawn = m_pendingPoints;
    m_built = true;
}

const QImage &FloorPlanLayer::image()
{
    // Only a built layer is compared, as rebuild() takes the pending corners itself. The mark may
    // pass the limit and clear m_built, which is why the flag is tested afresh below.
    if (m_built)
        markPending();
    if (!m_built) {
        rebuild();
        paintAll();
    } else if (!m_groundDirty.isEmpty() || !m_topDirty.isEmpty()) {
        paintParts();
    }
    return m_top;
}

void FloorPlanLayer::paintAll()
{
    m_groundDirty.clear();
    m_topDirty.clear();
    m_ground = QImage(m_pixels, QImage::Format_ARGB32_Premultiplied);
    m_ground.setDevicePixelRatio(m_ratio);
    m_ground.fill(Qt::transparent);
    const bool canvas = !m_canvas.isEmpty();
    FloorPainter plan(m_items, m_zones, m_pendingPoints);
    plan.setHiddenItem(m_hiddenItem);
    if (canvas) {
        QPainter painter(&m_ground);
        painter.translate(m_canvas.topLeft());
        plan.paintGround(painter, m_canvas.size());
    }
    // The ground is kept apart from the discs and names, so that a part of the top can later be
    // restored from it without drawing the zones again.
    m_top = m_ground.copy();
    m_top.setDevicePixelRatio(m_ratio);
    if (canvas) {
        QList<FloorLabelPainter::Label> labels;
        for (const auto *elements : {&m_itemElements, &m_zoneElements}) {
            for (const auto &element : *elements) {
                if (element->shown)
                    labels.append(*element->name);
            }
        }
        QPainter painter(&m_top);
        painter.translate(m_canvas.topLeft());
        plan.paintTop(painter, m_canvas.size());
        FloorLabelPainter::paintLabels(painter, labels);
    }
    ++m_fullPaints;
}

QRect FloorPlanLayer::devicePixels(const QRectF &rect) const
{
    const QRectF area = rect.translated(m_canvas.topLeft());
    // Rounds outwards and adds a pixel on each side, then cuts to the image. With the canvas at 50
    // and a ratio of 1.5, a span from 10.2 to 15.2 becomes 90.3 to 97.8, then pixels 90 to 97, and
    // finally 89 to 98.
    return QRectF(area.topLeft() * m_ratio, area.size() * m_ratio).toAlignedRect().adjusted(-1, -1, 1, 1)
           & QRect(QPoint(0, 0), m_pixels);
}

QRectF FloorPlanLayer::canvasArea(const QRect &pixels) const
{
    // The way back from devicePixels(): pixels 89 to 98 in that example give about 9.3 to 16 on
    // the canvas, which covers the marked span.
    return QRectF(QPointF(pixels.topLeft()) / m_ratio - m_canvas.topLeft(), QSizeF(pixels.size()) / m_ratio);
}

void FloorPlanLayer::paintParts()
{
    QList<QRect> grounds;
    for (const QRectF &rect : std::as_const(m_groundDirty))
        grounds.append(devicePixels(rect));
    // The top contains the ground, so wherever the ground changes the top must be put together
    // again.
    QList<QRect> tops = grounds;
    for (const QRectF &rect : std::as_const(m_topDirty))
        tops.append(devicePixels(rect));
    m_groundDirty.clear();
    m_topDirty.clear();
    grounds.removeIf([](const QRect &rect) { return rect.isEmpty(); });
    tops.removeIf([](const QRect &rect) { return rect.isEmpty(); });
    grounds = merged(grounds);
    tops = merged(tops);
    // A ground part counts twice, once in each list: 20 separate ground parts and 10 further top
    // parts make 50, over the limit of 48.
    if (grounds.size() + tops.size() > maxParts) {
        paintAll();
        return;
    }
    // The parts are drawn on a scratch image of the layer's size, with the
    // very numbers of a full paint, so that everything lands on the same
    // pixels; only the parts are copied over, what is drawn around them is
    // never used.
    if (m_scratch.size() != m_pixels || m_scratch.devicePixelRatio() != m_ratio) {
        m_scratch = QImage(m_pixels, QImage::Format_ARGB32_Premultiplied);
        m_scratch.setDevicePixelRatio(m_ratio);
    }
    // All grounds come first, because paintTop() starts from a copy of the finished ground.
    for (const QRect &part : std::as_const(grounds))
        paintGround(part);
    for (const QRect &part : std::as_const(tops))
        paintTop(part);
    m_lastRedrawn = tops;
    ++m_partialPaints;
}

QList<FloorPlanLayer::Element *> FloorPlanLayer::shapesIn(const QRectF &rect, bool zones)
{
    QList<Element *> found;
    m_shapes.visit(rect, [&](Element *element) {
        if (element->zone == zones && element->painted.intersects(rect))
            found.append(element);
    });
    // Overlapping shapes must be painted in the same order as in a full paint, whatever order the
    // lookup finds them in.
    std::sort(found.begin(), found.end(), [](const Element *a, const Element *b) { return a->before(*b); });
    return found;
}

void FloorPlanLayer::copyPart(const QImage &from, QImage &to, const QRect &part)
{
    // One line length and 4 bytes a pixel serve both images, so they must share size and format,
    // and the part must lie inside them. A part 10 pixels wide at x 89 copies 40 bytes from byte
    // 356 of each line.
    const qsizetype line = from.bytesPerLine();
    const uchar *source = from.constBits();
    // Asking for writable bits detaches a shared image, so a copy of the layer taken earlier keeps
    // its pixels.
    uchar *target = to.bits();
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(target + y * line + part.x() * 4, source + y * line + part.x() * 4,
                    std::size_t(part.width()) * 4);
}

// Call it before the painter is moved to the canvas: the part is given in the image's pixels, not
// in canvas coordinates.
void FloorPlanLayer::clipTo(QPainter &painter, const QRect &part) const
{
    // Only the part is copied out, so nothing needs drawing past it: in a
    // dense plan most of each disc copied in lies outside. A clip on whole
    // device pixels leaves the discs' and names' pixels inside as they
    // would be without it (not the zones': their fill takes another way
    // under a clip, so the ground is drawn unclipped).
    painter.setClipRect(QRectF(QPointF(part.topLeft()) / m_ratio, QSizeF(part.size()) / m_ratio));
}

void FloorPlanLayer::paintGround(const QRect &part)
{
    QList<FloorZone> zones;
    for (const Element *element : shapesIn(canvasArea(part), true))
        zones.append(m_zones[element->index]);
    const qsizetype line = m_scratch.bytesPerLine();
    uchar *bits = m_scratch.bits();
    // Zero bytes are transparent pixels. Clearing is needed for each part, as the scratch image
    // still holds what earlier parts drew past their edges.
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memset(bits + y * line + part.x() * 4, 0, std::size_t(part.width()) * 4);
    {
        const QList<FloorItem> noItems;
        QPainter painter(&m_scratch);
        painter.translate(m_canvas.topLeft());
        FloorPainter plan(noItems, zones, m_pendingPoints);
        // A part is small: handing it to threads costs more than it saves.
        plan.setBandCount(1);
        plan.paintGround(painter, m_canvas.size());
    }
    copyPart(m_scratch, m_ground, part);
}

void FloorPlanLayer::paintTop(const QRect &part)
{
    const QRectF area = canvasArea(part);
    QList<FloorItem> items;
    for (const Element *element : shapesIn(area, false))
        items.append(m_items[element->index]);
    QList<Element *> named;
    // Names are filed by their own rectangle but painted somewhat beyond it, so the search is
    // widened by 8 and the painted rectangle then tested exactly.
    m_names.visit(area.adjusted(-8, -8, 8, 8), [&](Element *element) {
        if (element->shown && FloorLabelPainter::paintedRect(element->name->rect).intersects(area))
            named.append(element);
    });
    std::sort(named.begin(), named.end(), [](const Element *a, const Element *b) { return a->before(*b); });
    QList<FloorLabelPainter::Label> labels;
    labels.reserve(named.size());
    for (const Element *element : std::as_const(named))
        labels.append(*element->name);

    // Overwrites leftovers in the scratch part with the ground, on which the discs and then the
    // names are drawn.
    copyPart(m_ground, m_scratch, part);
    {
        const QList<FloorZone> noZones;
        const QList<QPointF> noCorners;
        QPainter painter(&m_scratch);
        clipTo(painter, part);
        painter.translate(m_canvas.topLeft());
        // A hidden item has no painted area and so is not among these items; the painter needs no
        // hidden index, which would not fit this shorter list anyway.
        FloorPainter plan(items, noZones, noCorners);
        plan.setBandCount(1);
        plan.paintTop(painter, m_canvas.size());
        FloorLabelPainter::paintLabels(painter, labels);
    }
    copyPart(m_scratch, m_top, part);
}
