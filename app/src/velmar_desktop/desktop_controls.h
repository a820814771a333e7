#pragma once

// Colours and builders of the controls that recur on the desktop screen:
// section, level and filter buttons that can be highlighted, colour chips,
// legend rows, square icon buttons and captions.

#include "ui/icon_glyphs.h"

#include <QColor>
#include <QRgb>
#include <QString>

class ColourChip;
class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace DesktopColours {
inline constexpr QRgb background = 0xFF071625;
inline constexpr QRgb sidePanel = 0xFF0D2234;
inline constexpr QRgb panel = 0xFF0A1D2E;
inline constexpr QRgb panelBorder = 0xFF1E3A4E;
inline constexpr QRgb rule = 0xFF1B3346;
inline constexpr QRgb accent = 0xFF4AD5E9;
inline constexpr QRgb muted = 0xFF91AABD;
inline constexpr QRgb warning = 0xFFFFC76A;
inline constexpr QRgb alertActive = 0xFFFF6862;
inline constexpr QRgb banner = 0xFF622B30;
inline constexpr QRgb cableYellow = 0xFFFFBD13;
inline constexpr QRgb darkGlyph = 0xFF152333;
} // namespace DesktopColours

// How a toggle-like button looks when highlighted and when not. A zero
// background means none.
struct ToggleColours final
{
    QRgb highlightedText = DesktopColours::accent;
    QRgb highlightedBorder = DesktopColours::accent;
    QRgb highlightedBackground = 0;
    QRgb text = 0;
    QRgb border = 0;
    QRgb background = 0;
};

// The section buttons: accent on 0xFF173B4E when highlighted.
const ToggleColours &sectionColours();
// The level buttons of the level column.
const ToggleColours &levelColours();
// The level filter buttons of the setup bar.
const ToggleColours &filterColours();
// The level page and floor workers buttons (never highlighted).
const ToggleColours &actionColours();

// Applies the look and records it in the dynamic property "highlighted".
void setHighlighted(QAbstractButton *button, bool highlighted, const ToggleColours &colours);
bool isHighlighted(const QAbstractButton *button);

// A section button: bold size 11, at least 44 high, identified by
// "section-" and its text in lower case with spaces as "-".
QPushButton *sectionButton(const QString &text, QWidget *parent);

// A status chip in one colour (text bold size 10 in the colour, fill at
// opacity 0.1, border at 0.4).
ColourChip *chip(const QString &text, QRgb colour, QWidget *parent);

// A legend row: a rounded 28 x 28 square in `colour` holding `glyph` at
// size 17 (dark on the cable yellow, white otherwise), then `text` in
// white, size 12, weight 600.
QWidget *legend(QRgb colour, const QString &text, Glyph glyph, QWidget *parent);

// A square icon button with the glyph at size 18.
QToolButton *icon(Glyph glyph, const QString &accessibleName, QWidget *parent);

// Small upper-case text in the muted colour with letter spacing.
QLabel *caption(const QString &text, QWidget *parent, qreal size = 10);
// White bold text.
QLabel *title(const QString &text, QWidget *parent, qreal size = 18);
// Plain wrapped text.
QLabel *bodyText(const QString &text, QRgb colour, qreal size, QWidget *parent, int weight = 400);
