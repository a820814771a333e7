#pragma once

#include "preview_alerts/preview_alert.h"

#include <QByteArray>
#include <QList>
#include <QTimeZone>

// The alert history as CSV for a spreadsheet: a header row, then one row per
// alert in list order (newest first) with the saved fields. Times are ISO
// 8601 in the given zone with its offset (local time by default); an active
// alert's "cleared" cell is empty. UTF-8 with a byte order mark, since
// spreadsheets on Windows otherwise read the names as their code page.
QByteArray previewAlertsCsv(const QList<PreviewAlert> &alerts,
                            const QTimeZone &zone = QTimeZone::systemTimeZone());

// One instant as YYYY-MM-DDTHH:MM:SS.mmm+HH:MM in the zone.
QString previewAlertCsvTime(PreviewAlert::Instant instant, const QTimeZone &zone);
