/*
 * Builds wrapping labels that show markup literally, and a letter-spaced caption font.
 */
#include "ui/plain_label.h"

#include "ui/icon_glyphs.h"
#include "ui/text_label.h"

#include <QLabel>

QLabel *plainLabel(const QString &text, const char *role, const QFont &font, QWidget *parent)
{
    auto *label = new TextLabel(parent);
    // Set before the text, so markup in it is never parsed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setFont(font);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QFont captionFont()
{
    QFont font = textFont(11, 700);
    // Adds 1.2 pixels between letters, whatever the font size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}
