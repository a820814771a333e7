/*
 * Turns the shared palette into styled widgets. Colours travel as QRgb values and become style
 * sheet text through css and backgroundCss. The look of a toggle button lives in its style sheet
 * and its state in a dynamic property, both written by setHighlighted, so callers should change
 * the state through that function alone. The builders create their widget under the given parent
 * and leave placing it in a layout to the caller.
 */
#include "velmar_desktop/desktop_controls.h"

#include "theme/orvel_theme.h"
#include "ui/colour_chip.h"
#include "ui/glyph_icon.h"
#include "ui/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

// HexRgb drops the alpha byte: 0xFF4AD5E9 becomes "#4ad5e9". A translucent colour would therefore
// come out opaque.
QString css(QRgb colour)
{
    return QColor::fromRgba(colour).name(QColor::HexRgb);
}

// Zero is compared as the whole value, alpha included, so opaque black, 0xFF000000, still gives
// "#000000" and not "transparent".
QString backgroundCss(QRgb colour)
{
    return colour == 0 ? QStringLiteral("transparent") : css(colour);
}

// The rounded square of a legend row, with its glyph.
QPixmap legendSwatch(QRgb colour, Glyph glyph, qreal devicePixelRatio)
{
    // The size is in logical pixels. At a ratio of 2 the pixmap holds 56 x 56 device pixels, and
    // since the ratio is set before the painter starts, the drawing below keeps using 28 x 28
    // coordinates.
    const QSize size(28, 28);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, and the rounded square leaves its corners unpainted, so
    // they have to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 7, 7);
    // The square was drawn without a pen to avoid an outline; text is drawn with the pen, so one
    // has to be set again here.
    painter.setPen(colour == DesktopColours::cableYellow ? QColor::fromRgba(DesktopColours::darkGlyph)
                                                         : QColor(Qt::white));
    painter.setFont(iconFont(17));
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, glyphText(glyph));
    return pixmap;
}

} // namespace

// The set is created on the first call and shared from then on, so the returned reference stays
// valid. The values follow the field order of ToggleColours: highlighted text, border and
// background, then the same three for the plain state.
const ToggleColours &sectionColours()
{
    static const ToggleColours colours{DesktopColours::accent, DesktopColours::accent, 0xFF173B4E,
                                       0xFFB7CDD9, 0xFF345064, 0};
    return colours;
}

const ToggleColours &levelColours()
{
    static const ToggleColours colours{DesktopColours::accent, DesktopColours::accent, 0xFF174356,
                                       0xFFC1D4DF, 0xFF36566A, 0xFF102A3D};
    return colours;
}

// Both backgrounds are zero, so highlighting shows in the text and border alone.
const ToggleColours &filterColours()
{
    static const ToggleColours colours{DesktopColours::accent, DesktopColours::accent, 0,
                                       DesktopColours::muted, 0xFF345064, 0};
    return colours;
}

const ToggleColours &actionColours()
{
    static const ToggleColours colours{DesktopColours::accent, DesktopColours::accent, 0,
                                       0xFFD7E6EE, 0xFF345064, 0xFF102A3D};
    return colours;
}

// Rebuilds the button's whole style sheet from the three colours of the requested state; any style
// sheet set on the button before is replaced.
void setHighlighted(QAbstractButton *button, bool highlighted, const ToggleColours &colours)
{
    // The property is missing until the first call, and a missing property reads as false. Without
    // the isValid test a new button set to false would return here unstyled. A repeated call with
    // the same state does nothing, even if other colours are passed.
    if (button->property("highlighted").isValid() && isHighlighted(button) == highlighted)
        return;
    button->setProperty("highlighted", highlighted);
    const QRgb text = highlighted ? colours.highlightedText : colours.text;
    const QRgb border = highlighted ? colours.highlightedBorder : colours.border;
    const QRgb fill = highlighted ? colours.highlightedBackground : colours.background;
    const QString selector = QString::fromLatin1(button->metaObject()->className());
    // The hover and focus rules carry equal weight, so the later one wins: a focused button keeps
    // its focus ring while the pointer is over it.
    button->setStyleSheet(
        QStringLiteral("%1 { color: %2; border: 1px solid %3; background: %4; border-radius: 12px;"
                       " padding: 6px 14px; }"
                       "%1:hover { border-color: %5; }"
                       "%1:focus { border: 2px solid %6; }")
            .arg(selector, css(text), css(border), backgroundCss(fill), css(DesktopColours::accent),
                 css(orvelFocusRingOnDark)));
}

bool isHighlighted(const QAbstractButton *button)
{
    return button->property("highlighted").toBool();
}

QPushButton *sectionButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // "Site Info" would become "section-site-info". toLower returns a new string, so the visible
    // text keeps its case.
    button->setObjectName(QStringLiteral("section-") + text.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    button->setAccessibleName(text);
    button->setFont(textFont(11, 700));
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    setHighlighted(button, false, sectionColours());
    return button;
}

ColourChip *chip(const QString &text, QRgb colour, QWidget *parent)
{
    return new ColourChip(text, QColor::fromRgba(colour), parent);
}

QWidget *legend(QRgb colour, const QString &text, Glyph glyph, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setAccessibleName(text);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    auto *swatch = new QLabel(row);
    swatch->setFixedSize(28, 28);
    // The swatch is drawn once, for the pixel ratio the row reports while it is being built.
    swatch->setPixmap(legendSwatch(colour, glyph, row->devicePixelRatioF()));
    swatch->setAccessibleName(text);
    layout->addWidget(swatch);
    auto *name = bodyText(text, 0xFFFFFFFF, 12, row, 600);
    // bodyText turns wrapping on; a legend name stays on one line.
    name->setWordWrap(false);
    layout->addWidget(name, 1);
    return row;
}

QToolButton *icon(Glyph glyph, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // The button shows no text, so the accessible name and the tooltip are what put its purpose
    // into words.
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setIcon(glyphIcon(glyph, QColor::fromRgba(0xFFD7E6EE)));
    button->setIconSize(QSize(18, 18));
    // The fixed size keeps the button from growing when hover or focus widens the border from 1 to
    // 2 pixels.
    button->setFixedSize(44, 44);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #345064; border-radius: 12px; background: #102A3D; }"
        "QToolButton:hover { border: 2px solid #4AD5E9; }"
        "QToolButton:focus { border: 2px solid #FFB870; }"
        "QToolButton:pressed { background: #173B4E; }"));
    return button;
}

QLabel *caption(const QString &text, QWidget *parent, qreal size)
{
    auto *label = new TextLabel(parent);
    // Plain text stops QLabel from guessing the format, so markup in the text is shown literally.
    // The case is not changed here: callers pass the text already in capitals.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = textFont(size, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(DesktopColours::muted)));
    return label;
}

// Goes through bodyText, so a long title wraps.
QLabel *title(const QString &text, QWidget *parent, qreal size)
{
    return bodyText(text, 0xFFFFFFFF, size, parent, 700);
}

QLabel *bodyText(const QString &text, QRgb colour, qreal size, QWidget *parent, int weight)
{
    auto *label = new TextLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setFont(textFont(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(colour)));
    return label;
}
