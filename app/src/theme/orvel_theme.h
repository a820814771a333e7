#pragma once

// The application's look as plain values: colour roles, text styles and the
// styles of the common components. theme_style.h turns a theme into what the
// widget toolkit applies.

#include <QColor>
#include <QRgb>
#include <QString>

struct ThemeTextStyle
{
    qreal size = 14;           // logical pixels
    int weight = 400;          // 100..900
    qreal letterSpacing = 0;   // logical pixels
    qreal lineHeight = 0;      // multiple of the size; 0 = the font's own
    QString family;            // empty = the application font
};

// Colour roles of a light scheme. The roles not set by hand come from the
// seed colour, see tonalColor().
struct ThemeColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
    QColor surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;
};

struct ThemeTypography
{
    ThemeTextStyle displayLarge, displayMedium, displaySmall;
    ThemeTextStyle headlineLarge, headlineMedium, headlineSmall;
    ThemeTextStyle titleLarge, titleMedium, titleSmall;
    ThemeTextStyle bodyLarge, bodyMedium, bodySmall;
    ThemeTextStyle labelLarge, labelMedium, labelSmall;
};

struct ThemeButtonStyle
{
    int paddingAcross = 18;
    int paddingUpDown = 14;
    int cornerRadius = 14;
    ThemeTextStyle label;
};

struct ThemeFieldStyle
{
    QColor fill;
    int paddingAcross = 16;
    int paddingUpDown = 15;
    int cornerRadius = 12;
    QColor outline;
    int outlineWidth = 1;
    int floatingLabelWeight = 700;
    QColor helperColor;
    qreal helperLineHeight = 1.25;
    int helperMaxLines = 2;
};

struct ThemeCardStyle
{
    QColor color;
    int elevation = 0;
    int margin = 0;
    int cornerRadius = 18;
    QColor outline;
    int outlineWidth = 1;
};

struct ThemeChipStyle
{
    QColor outline;
    int outlineWidth = 1;
    bool fullyRounded = true;
};

struct ThemeMessageStyle
{
    QColor background;
    QColor text;
    bool floating = true;
};

struct ThemeDividerStyle
{
    QColor color;
    int thickness = 1;
};

struct ThemeDialogStyle
{
    QColor background;
    int elevation = 12;
    bool tinted = false;
    int cornerRadius = 24;
};

struct ThemeSheetStyle
{
    QColor background;
    bool tinted = true;
    int topCornerRadius = 28;
    int bottomCornerRadius = 0;
};

struct ThemeTitleBarStyle
{
    int elevation = 0;
    int scrolledUnderElevation = 1;
    bool tinted = false;
    bool centreTitle = false;
};

struct ThemeNavigationStyle
{
    int height = 0;        // bar only
    int minWidth = 0;      // rail only
    int minExtendedWidth = 0;
    QColor background;
    QColor indicator;
    bool alwaysShowLabels = true;
    ThemeTextStyle selectedLabel;
    ThemeTextStyle label;
    QColor selectedLabelColor, labelColor;
    QColor selectedIconColor, iconColor;
};

struct OrvelTheme
{
    ThemeColorScheme colors;
    ThemeTypography text;
    QColor windowBackground;
    ThemeButtonStyle filledButton;
    ThemeButtonStyle outlinedButton;
    ThemeFieldStyle field;
    ThemeCardStyle card;
    ThemeChipStyle chip;
    ThemeMessageStyle message;
    ThemeDividerStyle divider;
    ThemeDialogStyle dialog;
    ThemeSheetStyle bottomSheet;
    ThemeTitleBarStyle titleBar;
    ThemeNavigationStyle navigationBar;
    ThemeNavigationStyle navigationRail;
};

inline constexpr QRgb orvelSeedColor = 0xFF216184;

// The keyboard focus ring: its own colour, never the selection's accent or
// outline, and at least 3:1 against the surface it is drawn on (light
// surfaces and the navy title bars; the dark screens and their panels).
inline constexpr QRgb orvelFocusRing = 0xFFC2410C;
inline constexpr QRgb orvelFocusRingOnDark = 0xFFFFB870;

// A tone (0 black .. 100 white) of a key colour: its hue, its saturation
// scaled by `saturationScale`, and the tone as HSL lightness. This simple rule
// stands in for a full tonal palette for the roles not fixed by hand.
QColor tonalColor(const QColor &key, int tone, qreal saturationScale = 1.0);

// The base theme: a light scheme from the seed colour with the component styles.
OrvelTheme orvelTheme();
// The theme the application applies: the base with the site's surfaces,
// cards, bottom sheets, button text and typography.
OrvelTheme orvelSiteTheme();
