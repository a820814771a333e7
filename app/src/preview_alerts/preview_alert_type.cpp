/*
 * Maps each alert type to its saved name, its title and its subject's category, and maps the saved
 * name back.
 */
#include "preview_alerts/preview_alert_type.h"

QString previewAlertTypeName(PreviewAlertType type)
{
    // Without a default case compilers can warn about an unhandled enumerator; the return below
    // serves values outside the enum.
    switch (type) {
    case PreviewAlertType::cable:
        return QStringLiteral("cable");
    case PreviewAlertType::board:
        return QStringLiteral("board");
    case PreviewAlertType::zone:
        return QStringLiteral("zone");
    }
    return {};
}

// Searches through previewAlertTypeName(), so both directions share one set of names. The match is
// exact: "Cable" finds nothing.
std::optional<PreviewAlertType> previewAlertTypeFromName(const QString &name)
{
    for (PreviewAlertType type : previewAlertTypes) {
        if (previewAlertTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}

QString previewAlertTypeTitle(PreviewAlertType type)
{
    switch (type) {
    case PreviewAlertType::cable:
        return QStringLiteral("Cable theft");
    case PreviewAlertType::board:
        return QStringLiteral("DB board opened");
    case PreviewAlertType::zone:
        return QStringLiteral("Worker in no-go zone");
    }
    return {};
}

QString previewAlertTypeCategory(PreviewAlertType type)
{
    switch (type) {
    case PreviewAlertType::cable:
        return QStringLiteral("Cable");
    case PreviewAlertType::board:
        return QStringLiteral("DB board");
    // The subject of a zone alert is the worker; the zone is a separate field of the alert.
    case PreviewAlertType::zone:
        return QStringLiteral("Worker");
    }
    return {};
}
