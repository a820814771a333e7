/*
 * Builds the two themes as plain values, with no state shared between calls. orvelTheme() fills
 * colours and text styles first, because some component styles copy from them; orvelSiteTheme()
 * takes that result and overwrites parts of it. These are copies, not links: a colour role or text
 * style changed later does not reach a component that took its value earlier.
 */
#include "orvel_theme.h"

#include <algorithm>

QColor tonalColor(const QColor &key, int tone, qreal saturationScale)
{
    const QColor hsl = key.toHsl();
    // Qt reports the hue of a grey as -1, which fromHslF() does not accept. Zero does no harm in
    // its place, as a grey has no saturation.
    const qreal hue = std::max<qreal>(hsl.hslHueF(), 0);
    const qreal saturation = std::clamp(hsl.hslSaturationF() * saturationScale, 0.0, 1.0);
    // Tone 90 becomes lightness 0.9, and tones outside 0 to 100 are clamped. At 0 and 100 the
    // result is black or white whatever the key. The key's own lightness and alpha are not used;
    // the result is opaque.
    return QColor::fromHslF(float(hue), float(saturation), float(std::clamp(tone, 0, 100) / 100.0))
        .toRgb();
}

namespace {

ThemeTextStyle textStyle(qreal size, int weight, qreal letterSpacing, qreal lineHeight)
{
    ThemeTextStyle style;
    style.size = size;
    style.weight = weight;
    style.letterSpacing = letterSpacing;
    style.lineHeight = lineHeight;
    return style;
}

QColor rotated(const QColor &key, int degrees)
{
    const QColor hsl = key.toHsl();
    // The hue wraps at 360: 330 turned by 60 gives 30. The seed's hue of about 201 becomes about
    // 261, with saturation and lightness kept.
    return QColor::fromHsl((std::max(hsl.hslHue(), 0) + degrees) % 360, hsl.hslSaturation(),
                           hsl.lightness())
        .toRgb();
}

ThemeColorScheme seededScheme()
{
    const QColor seed = QColor::fromRgba(orvelSeedColor);
    const QColor secondary = QColor::fromRgba(0xFF78ABC5);
    const QColor tertiary = rotated(seed, 60);
    const QColor error = QColor::fromRgba(0xFFD63A3A);
    // Neutral tones keep a trace of the seed's hue.
    constexpr qreal neutral = 0.08;
    // Both factors scale the seed's saturation of about 0.6: 0.08 leaves about 0.05, and 0.16
    // about 0.1.
    constexpr qreal neutralVariant = 0.16;

    ThemeColorScheme c;
    c.primary = seed;
    // Tone 100 is plain white for any key, so onPrimary, onSecondary, onTertiary and onError come
    // out the same.
    c.onPrimary = tonalColor(seed, 100);
    c.primaryContainer = tonalColor(seed, 90);
    c.onPrimaryContainer = tonalColor(seed, 10);
    c.secondary = secondary;
    c.onSecondary = tonalColor(secondary, 100);
    c.secondaryContainer = tonalColor(secondary, 90);
    c.onSecondaryContainer = tonalColor(secondary, 10);
    // The turned colour serves only as a key: it still has the seed's lightness of about 32, which
    // tone 40 replaces.
    c.tertiary = tonalColor(tertiary, 40);
    c.onTertiary = tonalColor(tertiary, 100);
    c.tertiaryContainer = tonalColor(tertiary, 90);
    c.onTertiaryContainer = tonalColor(tertiary, 10);
    c.error = error;
    c.onError = tonalColor(error, 100);
    c.errorContainer = tonalColor(error, 90);
    c.onErrorContainer = tonalColor(error, 10);
    c.surface = QColor::fromRgba(0xFFFFFEFA);
    c.onSurface = tonalColor(seed, 10, neutral);
    c.onSurfaceVariant = tonalColor(seed, 30, neutralVariant);
    // From here the containers darken step by step, from 100 down to 90, so that a higher one
    // stands out more from the light surface.
    c.surfaceContainerLowest = tonalColor(seed, 100, neutral);
    c.surfaceContainerLow = tonalColor(seed, 96, neutral);
    c.surfaceContainer = tonalColor(seed, 94, neutral);
    c.surfaceContainerHigh = tonalColor(seed, 92, neutral);
    c.surfaceContainerHighest = tonalColor(seed, 90, neutral);
    c.outline = tonalColor(seed, 50, neutralVariant);
    c.outlineVariant = tonalColor(seed, 80, neutralVariant);
    c.inverseSurface = tonalColor(seed, 20, neutral);
    c.onInverseSurface = tonalColor(seed, 95, neutral);
    c.inversePrimary = tonalColor(seed, 80);
    c.shadow = Qt::black;
    c.scrim = Qt::black;
    return c;
}

// The toolkit's standard type scale.
ThemeTypography standardTypography()
{
    ThemeTypography t;
    // The line height is a factor, not pixels: 57 at 1.12 gives lines of about 64 pixels.
    t.displayLarge = textStyle(57, 400, -0.25, 1.12);
    t.displayMedium = textStyle(45, 400, 0, 1.16);
    t.displaySmall = textStyle(36, 400, 0, 1.22);
    t.headlineLarge = textStyle(32, 400, 0, 1.25);
    t.headlineMedium = textStyle(28, 400, 0, 1.29);
    t.headlineSmall = textStyle(24, 400, 0, 1.33);
    t.titleLarge = textStyle(22, 400, 0, 1.27);
    t.titleMedium = textStyle(16, 500, 0.15, 1.5);
    t.titleSmall = textStyle(14, 500, 0.1, 1.43);
    t.bodyLarge = textStyle(16, 400, 0.5, 1.5);
    t.bodyMedium = textStyle(14, 400, 0.25, 1.43);
    t.bodySmall = textStyle(12, 400, 0.4, 1.33);
    t.labelLarge = textStyle(14, 500, 0.1, 1.43);
    t.labelMedium = textStyle(12, 500, 0.5, 1.33);
    t.labelSmall = textStyle(11, 500, 0.5, 1.45);
    return t;
}

ThemeTextStyle roboto(qreal size, int weight)
{
    // The zero line height leaves the spacing of lines to the font.
    ThemeTextStyle style = textStyle(size, weight, 0, 0);
    style.family = QStringLiteral("Roboto");
    return style;
}

// Shared by the bar and the rail, which differ in these two colours and in their sizes. The sizes
// stay 0 here, so the caller has to set them. `unselected` colours both label and icon.
ThemeNavigationStyle navigation(QRgb indicator, QRgb unselected)
{
    ThemeNavigationStyle n;
    n.background = QColor::fromRgba(0xFF0A2033);
    n.indicator = QColor::fromRgba(indicator);
    n.selectedLabel = roboto(12, 600);
    n.label = roboto(12, 400);
    n.selectedLabelColor = Qt::white;
    n.labelColor = QColor::fromRgba(unselected);
    n.selectedIconColor = Qt::white;
    n.iconColor = QColor::fromRgba(unselected);
    return n;
}

} // namespace

OrvelTheme orvelTheme()
{
    OrvelTheme t;
    t.colors = seededScheme();
    t.text = standardTypography();
    t.windowBackground = QColor::fromRgba(0xFFF5F3EC);

    ThemeButtonStyle button;
    button.label = t.text.labelLarge;
    // Only the buttons' copy becomes 800; labelLarge in the type scale keeps its 500.
    button.label.weight = 800;
    t.filledButton = button;
    t.outlinedButton = button;

    t.field.fill = QColor::fromRgba(0xFFFFFEFA);
    t.field.outline = QColor::fromRgba(0xFFD8DED9);
    t.field.helperColor = QColor::fromRgba(0xFF617078);

    t.card.color = QColor::fromRgba(0xFFFFFEFA);
    t.card.cornerRadius = 18;
    t.card.outline = QColor::fromRgba(0xFFDCE5EA);

    t.chip.outline = QColor::fromRgba(0xFFD5E0E6);

    t.message.background = QColor::fromRgba(0xFF0A2033);
    t.message.text = Qt::white;

    t.divider.color = QColor::fromRgba(0xFFD8DED9);

    t.dialog.background = QColor::fromRgba(0xFFF5F3EC);

    // The toolkit's standard sheet until the site theme sets its own.
    t.bottomSheet.background = t.colors.surfaceContainerLow;

    // qRgb() sets full alpha, so this equals 0xFF244C65. An indicator written as a number must
    // carry its own FF, since fromRgba() takes the alpha as given.
    t.navigationBar = navigation(qRgb(36, 76, 101), 0xFFB8CBD7);
    t.navigationBar.height = 68;
    t.navigationRail = navigation(0xFF153A52, 0xFFA9BBC7);
    t.navigationRail.minWidth = 76;
    t.navigationRail.minExtendedWidth = 232;
    return t;
}

OrvelTheme orvelSiteTheme()
{
    OrvelTheme t = orvelTheme();

    t.colors.surface = QColor::fromRgba(0xFFFFFEFA);
    // With a lightness of about 93.5 this is darker than surfaceContainer at 94, so in this theme
    // the container roles no longer run from lightest to darkest.
    t.colors.surfaceContainerLowest = QColor::fromRgba(0xFFF0F1EC);
    t.colors.primaryContainer = QColor::fromRgba(0xFFDCECF3);
    t.colors.onPrimaryContainer = QColor::fromRgba(0xFF0A2033);
    t.colors.outlineVariant = QColor::fromRgba(0xFFDFE5E4);

    t.text.headlineLarge.weight = 700;
    // Only weight and spacing change in the headlines; size and line height remain those of the
    // base.
    t.text.headlineLarge.letterSpacing = -0.6;
    t.text.headlineMedium.weight = 700;
    t.text.headlineMedium.letterSpacing = -0.4;
    t.text.titleLarge.weight = 700;
    t.text.titleMedium.weight = 700;
    // This does not reach the buttons, whose labels were copied from labelLarge in orvelTheme();
    // they are set on their own below.
    t.text.labelLarge.weight = 700;
    // Body lines move closer together: 16 pixels at 1.45 give 23.2 instead of 24.
    t.text.bodyLarge.lineHeight = 1.45;
    t.text.bodyMedium.lineHeight = 1.4;

    // Replaces the whole style, not just the weight: the family becomes Roboto, the letter spacing
    // drops from 0.1 to 0 and the line height returns to the font's own.
    t.filledButton.label = roboto(14, 700);
    t.outlinedButton.label = roboto(14, 700);

    t.card.color = QColor::fromRgba(0xFFFFFEFA);
    t.card.cornerRadius = 20;
    t.card.outline = QColor::fromRgba(0xFFDEE1DB);

    // Takes the place of the surfaceContainerLow copy made in the base theme. Tinting has to be
    // switched off explicitly, as ThemeSheetStyle starts with it on; the two radii repeat that
    // struct's defaults.
    t.bottomSheet.background = QColor::fromRgba(0xFFFFFEFA);
    t.bottomSheet.tinted = false;
    t.bottomSheet.topCornerRadius = 28;
    t.bottomSheet.bottomCornerRadius = 0;
    return t;
}
