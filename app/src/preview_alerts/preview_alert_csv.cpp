/*
 * Turns a list of alerts into the bytes of a CSV file. Each field passes through up to two steps
 * in a fixed order: free text is first made harmless as a formula, then appendCell() adds the
 * separator and any quoting. Times are written by previewAlertCsvTime() in the caller's zone.
 */
#include "preview_alerts/preview_alert_csv.h"

#include <QDateTime>

namespace {

// A cell a spreadsheet would take for a formula is kept as text, so a name
// typed on a plan cannot run anything when the file is opened.
QString neutralised(const QString &text)
{
    // Only the first character counts: "-12" becomes "'-12", while "A-12" stays. The empty test
    // comes first because front() needs a character.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

void appendCell(QString &row, const QString &cell)
{
    // The comma depends on text already in the row, so later empty cells still get theirs.
    if (!row.isEmpty())
        row += QLatin1Char(',');
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
        || cell.contains(QLatin1Char('\r'))) {
        row += QLatin1Char('"');
        // Quotes inside are doubled, on a copy because replace() edits in place: 5" pipe becomes
        // "5"" pipe".
        row += QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        row += QLatin1Char('"');
    } else {
        row += cell;
    }
}

} // namespace

QString previewAlertCsvTime(PreviewAlert::Instant instant, const QTimeZone &zone)
{
    const qint64 micros = instant.time_since_epoch().count();
    // Rounds down, since division truncates towards zero: -1500 microseconds give -1 - 1 = -2
    // milliseconds.
    const qint64 millis = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, zone);
    // Taken at this very instant, so it follows daylight saving. An offset of -12600 seconds is
    // 210 minutes, written -03:30.
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray previewAlertsCsv(const QList<PreviewAlert> &alerts, const QTimeZone &zone)
{
    QString text = QStringLiteral("id,type,level,subject,zone,created,cleared\r\n");
    for (const PreviewAlert &alert : alerts) {
        QString row;
        appendCell(row, neutralised(alert.id()));
        appendCell(row, previewAlertTypeName(alert.type()));
        appendCell(row, QString::number(alert.level()));
        appendCell(row, neutralised(alert.subject()));
        appendCell(row, neutralised(alert.zone()));
        appendCell(row, previewAlertCsvTime(alert.created(), zone));
        appendCell(row, alert.cleared() ? previewAlertCsvTime(*alert.cleared(), zone) : QString());
        text += row;
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
