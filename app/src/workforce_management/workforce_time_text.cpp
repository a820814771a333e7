#include "workforce_management/workforce_time_text.h"

#include <QDateTime>

QString workforceTimeText(const WorkforceJson &value)
{
    static const QString unknown = QStringLiteral("Time unknown");
    if (!value.is_string())
        return unknown;
    const QString text = QString::fromStdString(value.get_ref<const std::string &>());
    // Qt reads an offset or "Z" when present and local time otherwise.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return unknown;
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
