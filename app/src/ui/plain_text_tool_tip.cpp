#include "ui/plain_text_tool_tip.h"

#include <QTextDocument>

QString plainTextToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped inside one unwrapped paragraph: shown character for character.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
