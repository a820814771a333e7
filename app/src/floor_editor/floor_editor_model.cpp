/*
 * Holds one level's plan while it is edited, together with the chosen tool, the selection and the
 * corners of a zone not yet finished. Changes to items, zones or the plan as a whole are written
 * as a FloorPlanEdit and pass through record(), which stores the edit in the history and hands it
 * to apply(). apply() alters the document, corrects the selection and then tells the listener;
 * undo() and redo() enter at apply() and so record nothing new. Corners stay outside the history
 * until finishZone() turns them into one edit. Saving takes two calls, beginSave() for the text
 * and finishSave() for the outcome, and the text last saved decides whether there is anything to
 * discard.
 */
#include "floor_editor/floor_editor_model.h"

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_painter.h"
#include "floor_editor/number_text.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

// The order here is the order of the chips in the controls panel. choose() accepts only names from
// this list.
QStringList FloorEditorModel::tools()
{
    QStringList names{QString::fromLatin1(selectTool)};
    for (const AssetKind &kind : assetKinds())
        names.append(kind.name);
    names.append(QString::fromLatin1(noGoZoneTool));
    names.append(QString::fromLatin1(geofenceTool));
    return names;
}

bool FloorEditorModel::isZoneTool(const QString &tool)
{
    return tool == QLatin1String(noGoZoneTool) || tool == QLatin1String(geofenceTool);
}

bool FloorEditorModel::isAssetTool(const QString &tool)
{
    return std::any_of(assetKinds().begin(), assetKinds().end(),
                       [&](const AssetKind &kind) { return kind.name == tool; });
}

FloorEditorModel::FloorEditorModel(int level)
    : m_level(level)
    , m_tool(QString::fromLatin1(selectTool))
{}

// The saved state is taken from the document just read, not from the stored text, so that later
// comparisons are between texts produced the same way. The listener is not told; the caller has to
// show the plan itself.
void FloorEditorModel::finishLoad(FloorPlanLoad load)
{
    m_document = std::move(load.document);
    m_savedState = m_document.state();
    m_loaded = true;
}

// The tool may not change during a drawing, because finishZone() takes the zone's kind from
// m_tool. An unknown name is ignored and also gives no message, so an empty result does not prove
// that the tool was changed.
std::optional<QString> FloorEditorModel::choose(const QString &tool)
{
    if (isDrawingZone())
        return QString::fromLatin1(zoneInProgressMessage);
    if (tools().contains(tool))
        m_tool = tool;
    return std::nullopt;
}

// A corner is stored at once, but an asset needs a name first: the result asks the caller to get
// one and then to call addItem() with the same point. The point is kept as given, in fractions of
// the plan.
FloorEditorModel::TapResult FloorEditorModel::tap(QPointF point)
{
    if (isZoneTool(m_tool)) {
        m_pendingPoints.append(point);
        return TapResult::CornerAdded;
    }
    if (isAssetTool(m_tool))
        return TapResult::AskItemName;
    return TapResult::Nothing;
}

void FloorEditorModel::addItem(const QString &name, const QString &kind, QPointF point)
{
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::InsertItem;
    // The index is the current size, so the item goes to the end of the list, where elementAt()
    // looks first.
    edit.index = m_document.items().size();
    edit.itemAfter = FloorItem(name, kind, point.x(), point.y());
    record(std::move(edit));
}

void FloorEditorModel::undoPoint()
{
    if (!m_pendingPoints.isEmpty())
        m_pendingPoints.removeLast();
}

void FloorEditorModel::cancelZone()
{
    m_pendingPoints.clear();
}

// Changes nothing, so it can be asked before the user is troubled for a name. Two corners give the
// message, three give none.
std::optional<QString> FloorEditorModel::checkFinishZone() const
{
    if (m_pendingPoints.size() < 3)
        return QString::fromLatin1(tooFewPointsMessage);
    return std::nullopt;
}

bool FloorEditorModel::finishZone(const QString &name)
{
    // Checked again here, because the corners may have changed between an earlier check and the
    // arrival of the name.
    if (checkFinishZone() || !isZoneTool(m_tool))
        return false;
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::InsertZone;
    edit.index = m_document.zones().size();
    edit.zoneAfter = FloorZone(name, m_tool, m_pendingPoints);
    // Cleared after the corners are copied into the edit and before it is recorded, so the
    // listener already finds the drawing finished when it hears of the new zone.
    m_pendingPoints.clear();
    record(std::move(edit));
    return true;
}

void FloorEditorModel::removeItem(qsizetype index)
{
    if (index < 0 || index >= m_document.items().size())
        return;
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::RemoveItem;
    edit.index = index;
    // The edit keeps a full copy of the item, without which undo could not bring it back.
    edit.itemBefore = m_document.items()[index];
    record(std::move(edit));
}

void FloorEditorModel::removeZone(qsizetype index)
{
    if (index < 0 || index >= m_document.zones().size())
        return;
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::RemoveZone;
    edit.index = index;
    edit.zoneBefore = m_document.zones()[index];
    record(std::move(edit));
}

void FloorEditorModel::moveItem(qsizetype index, QPointF point)
{
    if (index < 0 || index >= m_document.items().size())
        return;
    // A drag past the edge stops at it: (1.2, -0.1) becomes (1.0, 0.0).
    const QPointF clamped(std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0));
    const FloorItem &item = m_document.items()[index];
    // A move to the same place leaves no undo step. An item that has no position yet differs from
    // any point, so it gets one here.
    if (item.position() == clamped)
        return;
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::ChangeItem;
    edit.index = index;
    edit.itemBefore = item;
    edit.itemAfter = item.movedTo(clamped);
    record(std::move(edit));
}

void FloorEditorModel::renameItem(qsizetype index, const QString &name)
{
    if (index < 0 || index >= m_document.items().size())
        return;
    const FloorItem &item = m_document.items()[index];
    // Confirming an unchanged name must not cost the user an undo step that does nothing.
    if (item.name() == name)
        return;
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::ChangeItem;
    edit.index = index;
    edit.itemBefore = item;
    edit.itemAfter = item.renamed(name);
    record(std::move(edit));
}

void FloorEditorModel::renameZone(qsizetype index, const QString &name)
{
    if (index < 0 || index >= m_document.zones().size())
        return;
    const FloorZone &zone = m_document.zones()[index];
    if (zone.name() == name)
        return;
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::ChangeZone;
    edit.index = index;
    edit.zoneBefore = zone;
    edit.zoneAfter = zone.renamed(name);
    record(std::move(edit));
}

void FloorEditorModel::removeSelected()
{
    if (!m_selection)
        return;
    if (m_selection->zone)
        removeZone(m_selection->index);
    else
        removeItem(m_selection->index);
}

void FloorEditorModel::renameSelected(const QString &name)
{
    if (!m_selection)
        return;
    if (m_selection->zone)
        renameZone(m_selection->index, name);
    else
        renameItem(m_selection->index, name);
}

// Both plans are kept whole, so that the replacement is a single step in the history. They are
// shared and constant: copying the edit, as record() does, does not copy the plans.
void FloorEditorModel::replacePlan(FloorPlanDocument plan)
{
    FloorPlanEdit edit;
    edit.kind = FloorPlanEdit::Kind::ReplacePlan;
    edit.planBefore = std::make_shared<const FloorPlanDocument>(m_document);
    edit.planAfter = std::make_shared<const FloorPlanDocument>(std::move(plan));
    record(std::move(edit));
}

// apply() only carries edits out forwards, so takeUndo() has to hand over the edit already turned
// round, for example a removal for an insertion. False means there was nothing to take back.
bool FloorEditorModel::undo()
{
    const auto edit = m_history.takeUndo();
    if (!edit)
        return false;
    apply(*edit);
    return true;
}

bool FloorEditorModel::redo()
{
    const auto edit = m_history.takeRedo();
    if (!edit)
        return false;
    apply(*edit);
    return true;
}

// An index out of range leaves the present selection as it was, while an empty value clears it.
// The listener hears of plan changes only, not of this.
void FloorEditorModel::select(std::optional<FloorSelection> selection)
{
    if (selection) {
        const qsizetype count = selection->zone ? m_document.zones().size() : m_document.items().size();
        if (selection->index < 0 || selection->index >= count)
            return;
    }
    m_selection = selection;
}

// Finds what lies under a position in canvas pixels. Items come before zones, so an item inside a
// zone can still be picked, and both lists are searched from the end, so the latest of several
// overlapping elements wins.
std::optional<FloorSelection> FloorEditorModel::elementAt(QPointF position, QSizeF canvas) const
{
    const QList<FloorItem> &items = m_document.items();
    const double reach = FloorPainter::itemRadius * FloorPainter::itemRadius;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const auto at = items[i].position();
        if (!at)
            continue;
        // Distances are compared squared, in pixels. On a 400 by 200 canvas an item at (0.5, 0.5)
        // lies at (200, 100); a position of (203, 104) gives 9 + 16 = 25, a hit if the radius is 5
        // or more.
        const double dx = at->x() * canvas.width() - position.x();
        const double dy = at->y() * canvas.height() - position.y();
        if (dx * dx + dy * dy <= reach)
            return FloorSelection{false, i};
    }
    const QList<FloorZone> &zones = m_document.zones();
    for (qsizetype i = zones.size() - 1; i >= 0; --i) {
        const auto &corners = zones[i].points();
        if (!corners || corners->size() < 3)
            continue;
        QPolygonF outline;
        outline.reserve(corners->size());
        for (const QPointF &corner : *corners)
            outline.append(QPointF(corner.x() * canvas.width(), corner.y() * canvas.height()));
        // The outline need not repeat its first corner, as containsPoint() closes it. With the
        // odd-even rule, a part that a self-crossing outline encloses twice counts as outside.
        if (outline.containsPoint(position, Qt::OddEvenFill))
            return FloorSelection{true, i};
    }
    return std::nullopt;
}

std::optional<QString> FloorEditorModel::selectedName() const
{
    if (!m_selection)
        return std::nullopt;
    // The index needs no check: select() admits only existing elements, and apply() keeps the
    // index right as the lists change.
    return m_selection->zone ? m_document.zones()[m_selection->index].name()
                             : m_document.items()[m_selection->index].name();
}

void FloorEditorModel::record(FloorPlanEdit edit)
{
    // Recorded first, so that whoever hears of the change can already undo it.
    const FloorPlanEdit applied = edit;
    m_history.record(std::move(edit));
    apply(applied);
}

// The order in each case matters: the document first, then the selection, then the listener, which
// may read both and must find them agreeing.
void FloorEditorModel::apply(const FloorPlanEdit &edit)
{
    using Kind = FloorPlanEdit::Kind;
    using Change = FloorPlanChange::Kind;
    const qsizetype index = edit.index;
    // The selection follows its element while others come and go.
    const auto shift = [&](bool zone, qsizetype by) {
        if (!m_selection || m_selection->zone != zone)
            return;
        // Suppose item 3 is selected. Inserting at 1 or at 3 makes it 4, removing 1 makes it 2,
        // removing 3 clears the selection, and removing 5 changes nothing. Zones are numbered
        // separately, so a change to items never shifts a selected zone.
        if (by < 0 && m_selection->index == index)
            m_selection.reset();
        else if (m_selection->index >= index)
            m_selection->index += by;
    };
    switch (edit.kind) {
    case Kind::InsertItem:
        m_document.items().insert(index, *edit.itemAfter);
        shift(false, 1);
        notify(Change::ItemInserted, index);
        return;
    case Kind::RemoveItem:
        m_document.items().removeAt(index);
        shift(false, -1);
        notify(Change::ItemRemoved, index);
        return;
    case Kind::ChangeItem: {
        const auto position = edit.itemAfter->position();
        // Moves the old item to the new position and compares: if the result equals the new item,
        // nothing but the place differs. A rename gives false, and so does an item left without a
        // position.
        const bool onlyMoved = position && edit.itemBefore->movedTo(*position) == *edit.itemAfter;
        m_document.items()[index] = *edit.itemAfter;
        notify(Change::ItemChanged, index, onlyMoved);
        return;
    }
    case Kind::InsertZone:
        m_document.zones().insert(index, *edit.zoneAfter);
        shift(true, 1);
        notify(Change::ZoneInserted, index);
        return;
    case Kind::RemoveZone:
        m_document.zones().removeAt(index);
        shift(true, -1);
        notify(Change::ZoneRemoved, index);
        return;
    case Kind::ChangeZone:
        m_document.zones()[index] = *edit.zoneAfter;
        notify(Change::ZoneChanged, index);
        return;
    case Kind::ReplacePlan:
        m_document = *edit.planAfter;
        // The old index would refer to some unrelated element of the new plan.
        m_selection.reset();
        notify(Change::Reset, 0);
        return;
    }
}

void FloorEditorModel::notify(FloorPlanChange::Kind kind, qsizetype index, bool onlyMoved)
{
    if (m_listener)
        m_listener(FloorPlanChange{kind, index, onlyMoved});
}

// Refuses before touching anything, so a refused save leaves the plan and m_saving unchanged.
FloorEditorModel::SaveStart FloorEditorModel::beginSave()
{
    SaveStart start;
    if (!m_document.dimensionsValid()) {
        start.refusal = QString::fromLatin1(dimensionsMessage);
        return start;
    }
    if (isDrawingZone()) {
        start.refusal = QString::fromLatin1(unfinishedZoneSaveMessage);
        return start;
    }
    // Must come before state() is taken, so that the stored text carries the dimensions the user
    // typed.
    m_document.applyDimensions();
    m_saving = true;
    start.text = m_document.state();
    return start;
}

// Takes the text that was written rather than the present state, so edits made while the write was
// running still count as unsaved. After a failure the earlier saved state stays, and leaving still
// asks.
QString FloorEditorModel::finishSave(bool written, const QString &text)
{
    m_saving = false;
    if (!written)
        return QString::fromLatin1(saveFailedMessage);
    m_savedState = text;
    return savedMessage();
}

// An unfinished zone does not stand in the way here, unlike in beginSave(); its corners are not
// part of the document.
std::optional<QString> FloorEditorModel::exportRefusal() const
{
    if (!m_document.dimensionsValid())
        return QString::fromLatin1(dimensionsMessage);
    return std::nullopt;
}

bool FloorEditorModel::needsDiscardQuestion() const
{
    // Contents are compared, not a count of edits, so undoing back to the saved plan removes the
    // question.
    return isDrawingZone() || m_document.state() != m_savedState;
}

QString FloorEditorModel::title() const
{
    return QStringLiteral("Level ") + QString::number(m_level) + QStringLiteral(" setup");
}

QString FloorEditorModel::planHeader() const
{
    return QStringLiteral("LEVEL ") + QString::number(m_level) + QStringLiteral("  /  FLOOR PLAN");
}

QString FloorEditorModel::dimensionsText() const
{
    return oneDecimalText(m_document.planWidth()) + QStringLiteral(" m × ")
           + oneDecimalText(m_document.planLength()) + QStringLiteral(" m");
}

QString FloorEditorModel::hint() const
{
    if (isZoneTool(m_tool))
        return QStringLiteral("Tap at least 3 points on the plan, then select Finish zone.");
    if (isAssetTool(m_tool))
        return QStringLiteral("Tap the plan to place ") + m_tool + QLatin1Char('.');
    return QStringLiteral("Choose a tool to place an asset or draw a zone.");
}

QString FloorEditorModel::pointsText() const
{
    return QString::number(m_pendingPoints.size()) + QStringLiteral(" points");
}

// Zones are counted too: three items and two zones give 5.
QString FloorEditorModel::placedCaption() const
{
    return QStringLiteral("PLACED ITEMS · ")
           + QString::number(m_document.items().size() + m_document.zones().size());
}

QString FloorEditorModel::savedMessage() const
{
    return QStringLiteral("Level ") + QString::number(m_level) + QStringLiteral(" saved on this device.");
}

// Fits the plan into the area at one scale for both directions. With 400 by 300 left after the
// margin, a 20 by 10 plan gets min(20, 30) = 20 pixels per metre and a canvas of 400 by 200,
// centred in the full area.
QRectF FloorEditorModel::canvasRect(QSizeF area, double planWidth, double planLength)
{
    // The comparisons are negated so that NaN is caught along with zero and negative sizes; the
    // caller then gets an empty rectangle.
    if (!(planWidth > 0) || !(planLength > 0) || !std::isfinite(planWidth) || !std::isfinite(planLength))
        return {};
    // At least one pixel remains, so an area smaller than the margin cannot make the scale zero or
    // negative.
    const double width = std::max(1.0, area.width() - canvasMargin);
    const double height = std::max(1.0, area.height() - canvasMargin);
    const double scale = std::min(width / planWidth, height / planLength);
    const QSizeF canvas(planWidth * scale, planLength * scale);
    return {QPointF((area.width() - canvas.width()) / 2, (area.height() - canvas.height()) / 2), canvas};
}

// The position counts from the canvas's own corner, not from that of the area around it. On a 400
// pixel wide canvas, 300 gives 0.75, and -10 or 450 end at 0 or 1. A canvas without extent gives 0
// instead of a division by zero.
QPointF FloorEditorModel::planPoint(QPointF position, QSizeF canvas)
{
    const auto fraction = [](double distance, double extent) {
        if (!(extent > 0))
            return 0.0;
        return std::clamp(distance / extent, 0.0, 1.0);
    };
    return {fraction(position.x(), canvas.width()), fraction(position.y(), canvas.height())};
}
