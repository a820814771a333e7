#include "floor_workers/plain_text_tool_tip.h"

QString plainTextToolTip(const QString &text)
{
    // Escaped inside one unwrapped paragraph: shown character for character.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
