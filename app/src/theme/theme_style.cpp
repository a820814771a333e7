/*
 * Turns an OrvelTheme into a font, a palette and a style sheet for Qt Widgets. applyTheme() is the
 * way in: it has the palette and the sheet built and sets them on the application along with the
 * base font. The sheet is plain text joined rule by rule, with small helpers for the fragments
 * that several rules share. Where two equally specific rules match a widget the later one wins, so
 * the order of the rules is part of the result. Property selectors are matched when a widget is
 * polished, so a widget whose property changes later has to be polished again.
 */
#include "theme/theme_style.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace {

QString css(const QColor &color)
{
    // The hex form has no place for alpha, so it serves opaque colours only. Black at 38 percent
    // takes the other path and comes out as rgba(0, 0, 0, 97).
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Gives bare declarations without a selector, each closed by a semicolon, so that callers can put
// them anywhere inside a rule. Size 14 and weight 500 give "font-size: 14px; font-weight: 500;".
QString font(const ThemeTextStyle &style)
{
    QString rule = QStringLiteral("font-size: %1px; font-weight: %2;")
                       .arg(style.size)
                       .arg(style.weight);
    // Without a family of its own the style says nothing about it, and the widget keeps the family
    // it has from the application font.
    if (!style.family.isEmpty())
        rule += QStringLiteral(" font-family: \"%1\";").arg(style.family);
    return rule;
}

// Joins what filled and outlined buttons have in common, the box and the label font, with the
// colours that tell them apart. The colours must arrive finished: closed by a semicolon, because
// padding follows directly, and with their own markers filled.
QString buttonRules(const QString &selector, const ThemeButtonStyle &b, const QString &colours)
{
    // The first arg() fills %1 and %2 in one pass; each later one takes the lowest marker still in
    // the text. A %1 left over inside the colours would therefore receive the first padding value
    // and shift the rest.
    return QStringLiteral("%1 { %2 padding: %3px %4px; border-radius: %5px; %6 }\n")
        .arg(selector, colours)
        .arg(b.paddingUpDown)
        .arg(b.paddingAcross)
        .arg(b.cornerRadius)
        .arg(font(b.label));
}

// Writes the rules of one navigation frame and of the tool buttons at any depth inside it. The
// role must equal the "role" property set on the frame.
QString navigationRules(const QString &role, const ThemeNavigationStyle &n)
{
    const QString frame = QStringLiteral("QFrame[role=\"%1\"]").arg(role);
    // A positive height pins the frame, as minimum and maximum are the same number (one arg()
    // fills both places). With a height of 0 or less the frame is free to stretch and only gets a
    // least width.
    QString size = n.height > 0 ? QStringLiteral("min-height: %1px; max-height: %1px;").arg(n.height)
                                : QStringLiteral("min-width: %1px;").arg(n.minWidth);
    // All eight values go in with one arg() call, so nothing inserted is searched for markers
    // again. The checked rules outrank the plain button rule by their extra state and change only
    // what they name; the last one paints the indicator behind the selected button.
    return QStringLiteral("%1 { background: %2; border: none; %3 }\n"
                          "%1 QToolButton { background: transparent; border: none; color: %4; %5 }\n"
                          "%1 QToolButton:checked { color: %6; %7 }\n"
                          "%1 QToolButton:checked { background: %8; border-radius: 16px; }\n")
        .arg(frame, css(n.background), size, css(n.labelColor), font(n.label),
             css(n.selectedLabelColor), font(n.selectedLabel), css(n.indicator));
}

} // namespace

// Maps the theme's colours to palette roles, for widgets and painting code that read the palette
// and not the style sheet. setColor() without a group writes the active, inactive and disabled
// groups alike, so the disabled exceptions have to come after the plain assignments.
QPalette themePalette(const OrvelTheme &theme)
{
    const ThemeColorScheme &c = theme.colors;
    QPalette p;
    p.setColor(QPalette::Window, theme.windowBackground);
    p.setColor(QPalette::WindowText, c.onSurface);
    // Qt paints the inside of entry widgets and item views with Base, so it follows the field fill
    // and not the window background.
    p.setColor(QPalette::Base, theme.field.fill);
    p.setColor(QPalette::AlternateBase, c.surfaceContainerLowest);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.primary);
    p.setColor(QPalette::BrightText, c.error);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.primary);
    p.setColor(QPalette::ToolTipBase, theme.message.background);
    p.setColor(QPalette::ToolTipText, theme.message.text);
    // Qt styles draw bevels and frame lines from the roles Light to Shadow.
    p.setColor(QPalette::Light, c.surfaceContainerLowest);
    p.setColor(QPalette::Midlight, c.outlineVariant);
    p.setColor(QPalette::Mid, c.outline);
    p.setColor(QPalette::Dark, c.onSurfaceVariant);
    p.setColor(QPalette::Shadow, c.shadow);
    QColor disabledText = c.onSurface;
    disabledText.setAlphaF(0.38f);
    // Replaces the text colours in the disabled group only. Button text gives up its primary
    // colour here too and fades like the rest.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

// Collects the rules in cascade order: a general rule first, then its states, then the variants
// chosen by property. When adding a rule, check which earlier ones it ties with, since it will
// override them.
QString themeStyleSheet(const OrvelTheme &t)
{
    const ThemeColorScheme &c = t.colors;
    // Both disabled colours are onSurface with a replaced alpha, so they blend with the surface
    // below them, light or dark. css() writes them in the rgba() form.
    QColor disabledFill = c.onSurface;
    disabledFill.setAlphaF(0.12f);
    QColor disabledText = c.onSurface;
    disabledText.setAlphaF(0.38f);

    QString s;
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; padding: 6px 8px; }\n")
             .arg(css(t.message.background), css(t.message.text));

    // Buttons.
    s += buttonRules(QStringLiteral("QPushButton"), t.filledButton,
                     // A transparent border of the focus width, so that the focus
                     // ring does not shrink the label's room.
                     QStringLiteral("background: %1; color: %2; border: 2px solid transparent;")
                         .arg(css(c.primary), css(c.onPrimary)));
    // lighter(112) multiplies the HSV value by 1.12 and darker(115) divides it by 1.15, so a value
    // of 100 becomes 112 under the mouse and about 87 while pressed.
    s += QStringLiteral("QPushButton:hover { background: %1; }\n")
             .arg(css(c.primary.lighter(112)));
    // Has to follow the hover rule: a button held down with the mouse matches both, and with equal
    // weight the later one wins.
    s += QStringLiteral("QPushButton:pressed { background: %1; }\n").arg(css(c.primary.darker(115)));
    // The ring colour comes from a constant and not from the theme passed in. fromRgba() keeps the
    // alpha of the number, which the QColor constructor would drop.
    const QColor ring = QColor::fromRgba(orvelFocusRing);
    s += QStringLiteral("QPushButton:focus { outline: none; border: 2px solid %1; }\n").arg(css(ring));
    // Stands after hover and pressed for the same reason. The busy rule below has one more
    // attribute in its selector and so outranks this one.
    s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n")
             .arg(css(disabledFill), css(disabledText));
    // A button busy with its own action (its label says so, e.g.
    // "Connecting…") is disabled but keeps a legible label.
    s += QStringLiteral("QPushButton[busy=\"true\"]:disabled { background: %1; color: %2; }\n")
             .arg(css(c.primary), css(c.onPrimary));
    // Title-bar icons (back, actions) sit on light and dark bars alike: a
    // neutral translucent hover never hides a white or a dark glyph.
    s += QStringLiteral("TitleBar QToolButton { background: transparent; border: 2px solid transparent; "
                        "border-radius: 8px; padding: 2px; }\n"
                        "TitleBar QToolButton:hover { background: rgba(127, 127, 127, 64); }\n"
                        "TitleBar QToolButton:focus { border-color: %1; }\n")
             .arg(css(ring));
    // An attribute weighs as much as a state, so this rule, coming later, beats the background of
    // QPushButton:hover and the colours of QPushButton:disabled. That is why the outlined button
    // needs state rules of its own below.
    s += buttonRules(QStringLiteral("QPushButton[role=\"outlined\"]"), t.outlinedButton,
                     QStringLiteral("background: transparent; color: %1; border: 1px solid %2;")
                         .arg(css(c.primary), css(c.outline)));
    s += QStringLiteral("QPushButton[role=\"outlined\"]:hover { background: %1; }\n")
             .arg(css(c.primaryContainer));
    // After the outlined rule, or its 1-wide outline would hide the focus.
    s += QStringLiteral("QPushButton[role=\"outlined\"]:focus { border: 2px solid %1; padding: %2px %3px; }\n")
             .arg(css(ring))
             .arg(t.outlinedButton.paddingUpDown - 1)
             .arg(t.outlinedButton.paddingAcross - 1);
    // Only the border colour changes, so the width set by the outlined rule stays and the button
    // keeps its size when disabled.
    s += QStringLiteral("QPushButton[role=\"outlined\"]:disabled { background: transparent; "
                        "color: %1; border-color: %2; }\n")
             .arg(css(disabledText), css(disabledFill));

    // Text fields.
    const ThemeFieldStyle &f = t.field;
    // The single arg() calls fill %1 to %6 in turn and the last call takes the remaining three, so
    // the calls must stay in the order of the marker numbers.
    s += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox "
                        "{ background: %1; border: %2px solid %3; border-radius: %4px; "
                        "padding: %5px %6px; color: %7; selection-background-color: %8; "
                        "selection-color: %9; }\n")
             .arg(css(f.fill))
             .arg(f.outlineWidth)
             .arg(css(f.outline))
             .arg(f.cornerRadius)
             .arg(f.paddingUpDown)
             .arg(f.paddingAcross)
             .arg(css(c.onSurface), css(c.primary), css(c.onPrimary));
    // The focus and error outlines are 2 wide; the padding gives back the
    // difference, so a focused field does not push the layout around.
    const int grow = qMax(0, 2 - f.outlineWidth);
    // With an outline of 1 and a padding of 12, grow is 1 and the kept padding 11: 1 + 12 and 2 +
    // 11 both make 13. The lower bound of 0 keeps negative padding out of the sheet; a field
    // without padding then does grow by the difference.
    const QString keptPadding = QStringLiteral("padding: %1px %2px;")
                                    .arg(qMax(0, f.paddingUpDown - grow))
                                    .arg(qMax(0, f.paddingAcross - grow));
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, "
                        "QSpinBox:focus, QDoubleSpinBox:focus { border: 2px solid %1; %2 }\n")
             .arg(css(QColor::fromRgba(orvelFocusRing)), keptPadding);
    // Ties with the focus rule above and comes later, so a field in error keeps the error outline
    // while it has the focus.
    s += QStringLiteral("QLineEdit[error=\"true\"], QPlainTextEdit[error=\"true\"] "
                        "{ border: 2px solid %1; %2 }\n")
             .arg(css(c.error), keptPadding);
    // Drop-downs: the arrow sits in the field itself, no bevelled button
    // with a corner of its own; the popup is a themed list with rows that
    // fit a finger or a 2x screen.
    // A popup of at most the drop-down's visible rows with a scroll bar, not
    // one as tall as the window with scrolling arrows.
    s += QStringLiteral("QComboBox { padding-right: %1px; combobox-popup: 0; }\n"
                        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; "
                        "width: 28px; border: none; background: transparent; }\n"
                        "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }\n")
             .arg(f.paddingAcross + 24);
    // QComboBoxPrivateContainer is Qt's internal frame around the popup list, and it carries the
    // border so that the list inside needs none. The three item rules use the same side padding of
    // 12, so the text stays in place when a row is hovered or selected.
    s += QStringLiteral("QComboBoxPrivateContainer { background: %1; border: 1px solid %3; }\n"
                        "QComboBox QAbstractItemView { background: %1; color: %2; border: none; "
                        "padding: 4px 0px; outline: none; "
                        "selection-background-color: %4; selection-color: %5; }\n"
                        "QComboBox QAbstractItemView::item { min-height: 36px; padding: 0px 12px; "
                        "border: none; }\n"
                        "QComboBox QAbstractItemView::item:hover { background: %6; padding: 0px 12px; }\n"
                        "QComboBox QAbstractItemView::item:selected { background: %4; color: %5; "
                        "padding: 0px 12px; }\n")
             .arg(css(c.surfaceContainerLowest), css(c.onSurface), css(c.outlineVariant),
                  css(c.primaryContainer), css(c.onPrimaryContainer), css(c.surfaceContainerHigh));
    // Scroll bars: a slim rounded thumb on a clear track, no arrow buttons;
    // the grey reads on light and dark screens alike.
    s += QStringLiteral("QScrollBar:vertical { background: transparent; width: 12px; margin: 0px; border: none; }\n"
                        "QScrollBar:horizontal { background: transparent; height: 12px; margin: 0px; border: none; }\n"
                        "QScrollBar::handle:vertical { background: rgba(127, 127, 127, 120); min-height: 32px; "
                        "margin: 2px 3px; border-radius: 3px; }\n"
                        "QScrollBar::handle:horizontal { background: rgba(127, 127, 127, 120); min-width: 32px; "
                        "margin: 3px 2px; border-radius: 3px; }\n"
                        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(127, 127, 127, 190); }\n"
                        "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; "
                        "background: transparent; }\n"
                        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n");
    // Sets the weight alone; size and colour of the label come from elsewhere.
    s += QStringLiteral("QLabel[role=\"fieldLabel\"] { font-weight: %1; }\n").arg(f.floatingLabelWeight);
    // Line height and the two-line limit are the label's own layout; see
    // ThemeFieldStyle for the values.
    s += QStringLiteral("QLabel[role=\"fieldHelp\"] { color: %1; font-size: 12px; }\n")
             .arg(css(f.helperColor));
    // Uses the same colour as the error outline of the field, so that message and outline belong
    // together.
    s += QStringLiteral("QLabel[role=\"fieldError\"] { color: %1; font-size: 12px; }\n")
             .arg(css(c.error));

    // Cards, chips, dividers.
    s += QStringLiteral("QFrame[role=\"card\"] { background: %1; border: %2px solid %3; "
                        "border-radius: %4px; margin: %5px; }\n")
             .arg(css(t.card.color))
             .arg(t.card.outlineWidth)
             .arg(css(t.card.outline))
             .arg(t.card.cornerRadius)
             .arg(t.card.margin);
    // Chips are 32 high; a radius of half that gives fully rounded ends.
    s += QStringLiteral("QPushButton[role=\"chip\"], QLabel[role=\"chip\"] { background: transparent; "
                        "color: %1; border: %2px solid %3; border-radius: 16px; min-height: 30px; "
                        "padding: 0px 12px; font-size: 14px; font-weight: 500; }\n")
             .arg(css(c.onSurfaceVariant))
             .arg(t.chip.outlineWidth)
             .arg(css(t.chip.outline));
    // Outranks the chip rule above by its extra state, which is what replaces the transparent
    // background. Labels have no checked state, so this is for push buttons.
    s += QStringLiteral("QPushButton[role=\"chip\"]:checked { background: %1; color: %2; }\n")
             .arg(css(c.primaryContainer), css(c.onPrimaryContainer));
    // The shapes 4 and 5 are QFrame::HLine and QFrame::VLine. This rule treats them alike as lying
    // lines of a fixed height.
    s += QStringLiteral("QFrame[role=\"divider\"], QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] "
                        "{ background: %1; border: none; min-height: %2px; max-height: %2px; }\n")
             .arg(css(t.divider.color))
             .arg(t.divider.thickness);
    // Turns the standing line around: it lifts the height limits of the rule above (16777215 is
    // Qt's largest widget size) and pins the width instead. It must come after that rule, as both
    // are equally specific.
    s += QStringLiteral("QFrame[frameShape=\"5\"] { min-height: 0px; max-height: 16777215px; "
                        "min-width: %1px; max-width: %1px; }\n")
             .arg(t.divider.thickness);

    // Dialogs and sheets. A top-level dialog window cannot round its corners;
    // the radius applies to dialogs drawn inside the window.
    s += QStringLiteral("QDialog { background: %1; }\n").arg(css(t.dialog.background));
    s += QStringLiteral("QFrame[role=\"dialog\"] { background: %1; border: none; border-radius: %2px; }\n")
             .arg(css(t.dialog.background))
             .arg(t.dialog.cornerRadius);
    const ThemeSheetStyle &sheet = t.bottomSheet;
    // The upper two corners share one radius and the lower two another, so a sheet can be rounded
    // at the top and square at the foot.
    s += QStringLiteral("QFrame[role=\"bottomSheet\"] { background: %1; border: none; "
                        "border-top-left-radius: %2px; border-top-right-radius: %2px; "
                        "border-bottom-left-radius: %3px; border-bottom-right-radius: %3px; }\n")
             .arg(css(sheet.background))
             .arg(sheet.topCornerRadius)
             .arg(sheet.bottomCornerRadius);

    // Title bars: flat, no tint; the title stands at the start.
    s += QStringLiteral("QFrame[role=\"titleBar\"] { background: %1; border: none; }\n")
             .arg(css(t.windowBackground));
    // Adds the dividing line to the title bar rule and leaves its background alone. The line
    // appears or goes only once the bar is polished again after scrolledUnder has changed.
    s += QStringLiteral("QFrame[role=\"titleBar\"][scrolledUnder=\"true\"] "
                        "{ border-bottom: 1px solid %1; }\n")
             .arg(css(c.outlineVariant));
    // font() ends with a semicolon, so the next declaration can follow directly. Qt writes a
    // qproperty- value when it polishes the label, which replaces an alignment set in code before
    // that.
    s += QStringLiteral("QLabel[role=\"titleBarTitle\"] { %1 qproperty-alignment: 'AlignLeft | AlignVCenter'; }\n")
             .arg(font(t.text.titleLarge));

    // Transient messages.
    s += QStringLiteral("QLabel[role=\"message\"], QFrame[role=\"message\"] { background: %1; "
                        "color: %2; border-radius: 8px; padding: 14px 16px; }\n")
             .arg(css(t.message.background), css(t.message.text));

    // Navigation.
    s += navigationRules(QStringLiteral("navigationBar"), t.navigationBar);
    s += navigationRules(QStringLiteral("navigationRail"), t.navigationRail);

    // Text styles by name.
    const std::pair<const char *, const ThemeTextStyle *> styles[] = {
        {"displayLarge", &t.text.displayLarge},   {"displayMedium", &t.text.displayMedium},
        {"displaySmall", &t.text.displaySmall},   {"headlineLarge", &t.text.headlineLarge},
        {"headlineMedium", &t.text.headlineMedium}, {"headlineSmall", &t.text.headlineSmall},
        {"titleLarge", &t.text.titleLarge},       {"titleMedium", &t.text.titleMedium},
        {"titleSmall", &t.text.titleSmall},       {"bodyLarge", &t.text.bodyLarge},
        {"bodyMedium", &t.text.bodyMedium},       {"bodySmall", &t.text.bodySmall},
        {"labelLarge", &t.text.labelLarge},       {"labelMedium", &t.text.labelMedium},
        {"labelSmall", &t.text.labelSmall},
    };
    // Each name must match the label's textStyle property exactly; a label with a name missing
    // from the table gets no rule here. A new text style needs its own row above.
    for (const auto &[name, style] : styles)
        s += QStringLiteral("QLabel[textStyle=\"%1\"] { %2 }\n").arg(QLatin1String(name), font(*style));
    return s;
}

// Builds the font for code that paints or measures text itself, where style sheet rules do not
// reach.
QFont themeFont(const ThemeTextStyle &style)
{
    QFont f(style.family.isEmpty() ? QStringLiteral("Roboto") : style.family);
    // Pixel sizes are whole numbers, so 14.5 becomes 15. Qt refuses a size of 0 or less with a
    // warning and the font keeps its default size.
    f.setPixelSize(qRound(style.size));
    f.setWeight(QFont::Weight(style.weight));
    // Absolute spacing is added between letters in pixels; at 0 the font's own spacing stays
    // untouched.
    if (style.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

// May be called again with another theme, since each of the three settings replaces the one
// before. Without an application it does nothing.
void applyTheme(const OrvelTheme &theme, QApplication *application)
{
    if (!application)
        return;
    // Starts from the current font, so whatever is not set here, such as the weight, carries over.
    QFont base = application->font();
    base.setFamily(QStringLiteral("Roboto"));
    base.setPixelSize(int(theme.text.bodyMedium.size));
    application->setFont(base);
    application->setPalette(themePalette(theme));
    // Comes last because setting the sheet restyles the widgets, which then already find the new
    // font and palette.
    application->setStyleSheet(themeStyleSheet(theme));
}
