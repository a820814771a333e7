#include "floor_editor/floor_editor_model.h"

#include "floor_editor/asset_kind.h"
#include "floor_editor/number_text.h"

#include <algorithm>
#include <cmath>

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

void FloorEditorModel::finishLoad(FloorPlanLoad load)
{
    m_document = std::move(load.document);
    m_savedState = m_document.state();
    m_loaded = true;
}

std::optional<QString> FloorEditorModel::choose(const QString &tool)
{
    if (isDrawingZone())
        return QString::fromLatin1(zoneInProgressMessage);
    if (tools().contains(tool))
        m_tool = tool;
    return std::nullopt;
}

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
    m_document.items().append(FloorItem(name, kind, point.x(), point.y()));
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

std::optional<QString> FloorEditorModel::checkFinishZone() const
{
    if (m_pendingPoints.size() < 3)
        return QString::fromLatin1(tooFewPointsMessage);
    return std::nullopt;
}

bool FloorEditorModel::finishZone(const QString &name)
{
    if (checkFinishZone() || !isZoneTool(m_tool))
        return false;
    m_document.zones().append(FloorZone(name, m_tool, m_pendingPoints));
    m_pendingPoints.clear();
    return true;
}

void FloorEditorModel::removeItem(qsizetype index)
{
    if (index >= 0 && index < m_document.items().size())
        m_document.items().removeAt(index);
}

void FloorEditorModel::removeZone(qsizetype index)
{
    if (index >= 0 && index < m_document.zones().size())
        m_document.zones().removeAt(index);
}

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
    m_document.applyDimensions();
    m_saving = true;
    start.text = m_document.state();
    return start;
}

QString FloorEditorModel::finishSave(bool written, const QString &text)
{
    m_saving = false;
    if (!written)
        return QString::fromLatin1(saveFailedMessage);
    m_savedState = text;
    return savedMessage();
}

bool FloorEditorModel::needsDiscardQuestion() const
{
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

QString FloorEditorModel::placedCaption() const
{
    return QStringLiteral("PLACED ITEMS · ")
           + QString::number(m_document.items().size() + m_document.zones().size());
}

QString FloorEditorModel::savedMessage() const
{
    return QStringLiteral("Level ") + QString::number(m_level) + QStringLiteral(" saved on this device.");
}

QRectF FloorEditorModel::canvasRect(QSizeF area, double planWidth, double planLength)
{
    if (!(planWidth > 0) || !(planLength > 0) || !std::isfinite(planWidth) || !std::isfinite(planLength))
        return {};
    const double width = std::max(1.0, area.width() - canvasMargin);
    const double height = std::max(1.0, area.height() - canvasMargin);
    const double scale = std::min(width / planWidth, height / planLength);
    const QSizeF canvas(planWidth * scale, planLength * scale);
    return {QPointF((area.width() - canvas.width()) / 2, (area.height() - canvas.height()) / 2), canvas};
}

QPointF FloorEditorModel::planPoint(QPointF position, QSizeF canvas)
{
    const auto fraction = [](double distance, double extent) {
        if (!(extent > 0))
            return 0.0;
        return std::clamp(distance / extent, 0.0, 1.0);
    };
    return {fraction(position.x(), canvas.width()), fraction(position.y(), canvas.height())};
}
