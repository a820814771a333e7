/*
 * Checks the base and site themes at three levels: their stored values, the readability of their
 * colours, and the style sheet and font made from them. The value tests only read the structures
 * that orvelTheme() and orvelSiteTheme() return. The style sheet tests show real widgets while a
 * Qt message handler gathers complaints in a shared list. Each of those clears the list first and
 * puts the previous handler back before it asserts.
 */
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Table expectations must hold a QColor to equal what the getters return; a bare QRgb would be
// stored as an unsigned integer. The top byte is alpha, so each value needs its leading FF to be
// opaque.
QVariant c(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

// Undoes the sRGB curve for each channel, then weights the channels by how bright they look. The
// weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor &color)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
           + 0.0722 * channel(color.blueF());
}

// The order of the colours does not matter, as the lighter one always goes on top. Equal colours
// give 1; black and white give 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(OrvelTheme, ValuesOfBaseAndSiteTheme)
{
    const OrvelTheme base = orvelTheme();
    const OrvelTheme site = orvelSiteTheme();
    using Get = std::function<QVariant(const OrvelTheme &)>;
    // A row may pack several fields into one QVariant, with points and rectangles as mere
    // containers: QRect(18, 14, 18, 14) is the across and up-down padding of the filled button,
    // then of the outlined one. In the text rows booleans print as 1 or 0, and the leading space
    // in " 14 800" comes from an empty font family.
    const struct
    {
        const char *what;
        // The getters are generic lambdas without captures, so one getter serves both themes.
        Get get;
        QVariant base;
        // Compared in every row, unlike base, so it has to be set even where the base value is
        // left out.
        QVariant site;
    } cases[] = {
        {"primary", [](auto &t) { return QVariant(t.colors.primary); }, c(0xFF216184), c(0xFF216184)},
        {"secondary", [](auto &t) { return QVariant(t.colors.secondary); }, c(0xFF78ABC5), c(0xFF78ABC5)},
        {"surface", [](auto &t) { return QVariant(t.colors.surface); }, c(0xFFFFFEFA), c(0xFFFFFEFA)},
        {"error", [](auto &t) { return QVariant(t.colors.error); }, c(0xFFD63A3A), c(0xFFD63A3A)},
        {"lowest container", [](auto &t) { return QVariant(t.colors.surfaceContainerLowest); },
         QVariant(), c(0xFFF0F1EC)},
        {"primary container", [](auto &t) { return QVariant(t.colors.primaryContainer); }, QVariant(),
         c(0xFFDCECF3)},
        {"on primary container", [](auto &t) { return QVariant(t.colors.onPrimaryContainer); },
         QVariant(), c(0xFF0A2033)},
        {"faint outline", [](auto &t) { return QVariant(t.colors.outlineVariant); }, QVariant(),
         c(0xFFDFE5E4)},
        {"window", [](auto &t) { return QVariant(t.windowBackground); }, c(0xFFF5F3EC), c(0xFFF5F3EC)},
        {"headline large", [](auto &t) { return QVariant(QPointF(t.text.headlineLarge.weight, t.text.headlineLarge.letterSpacing)); },
         QVariant(), QPointF(700, -0.6)},
        {"headline medium", [](auto &t) { return QVariant(QPointF(t.text.headlineMedium.weight, t.text.headlineMedium.letterSpacing)); },
         QVariant(), QPointF(700, -0.4)},
        {"title weights", [](auto &t) { return QVariant(QPoint(t.text.titleLarge.weight, t.text.titleMedium.weight)); },
         QVariant(), QPoint(700, 700)},
        {"label large", [](auto &t) { return QVariant(t.text.labelLarge.weight); }, QVariant(), 700},
        {"body line heights", [](auto &t) { return QVariant(QPointF(t.text.bodyLarge.lineHeight, t.text.bodyMedium.lineHeight)); },
         QVariant(), QPointF(1.45, 1.4)},
        {"button spacing", [](auto &t) { return QVariant(QRect(t.filledButton.paddingAcross, t.filledButton.paddingUpDown, t.outlinedButton.paddingAcross, t.outlinedButton.paddingUpDown)); },
         QRect(18, 14, 18, 14), QRect(18, 14, 18, 14)},
        {"button radius", [](auto &t) { return QVariant(QPoint(t.filledButton.cornerRadius, t.outlinedButton.cornerRadius)); },
         QPoint(14, 14), QPoint(14, 14)},
        {"button label", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3").arg(t.filledButton.label.family).arg(t.filledButton.label.size).arg(t.filledButton.label.weight)); },
         " 14 800", "Roboto 14 700"},
        {"outlined label", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3").arg(t.outlinedButton.label.family).arg(t.outlinedButton.label.size).arg(t.outlinedButton.label.weight)); },
         " 14 800", "Roboto 14 700"},
        {"field", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(t.field.fill.name(), t.field.outline.name()).arg(t.field.outlineWidth).arg(t.field.paddingAcross).arg(t.field.paddingUpDown).arg(t.field.cornerRadius).arg(t.field.floatingLabelWeight)); },
         "#fffefa #d8ded9 1 16 15 12 700", "#fffefa #d8ded9 1 16 15 12 700"},
        {"field help", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3").arg(t.field.helperColor.name()).arg(t.field.helperLineHeight).arg(t.field.helperMaxLines)); },
         "#617078 1.25 2", "#617078 1.25 2"},
        {"card", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(t.card.color.name(), t.card.outline.name()).arg(t.card.outlineWidth).arg(t.card.cornerRadius).arg(t.card.elevation).arg(t.card.margin)); },
         "#fffefa #dce5ea 1 18 0 0", "#fffefa #dee1db 1 20 0 0"},
        {"chip", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3").arg(t.chip.outline.name()).arg(t.chip.outlineWidth).arg(t.chip.fullyRounded)); },
         "#d5e0e6 1 1", "#d5e0e6 1 1"},
        {"message", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3").arg(t.message.background.name(), t.message.text.name()).arg(t.message.floating)); },
         "#0a2033 #ffffff 1", "#0a2033 #ffffff 1"},
        {"divider", [](auto &t) { return QVariant(QStringLiteral("%1 %2").arg(t.divider.color.name()).arg(t.divider.thickness)); },
         "#d8ded9 1", "#d8ded9 1"},
        {"dialog", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3 %4").arg(t.dialog.background.name()).arg(t.dialog.elevation).arg(t.dialog.tinted).arg(t.dialog.cornerRadius)); },
         "#f5f3ec 12 0 24", "#f5f3ec 12 0 24"},
        {"bottom sheet", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3 %4").arg(t.bottomSheet.background.name()).arg(t.bottomSheet.tinted).arg(t.bottomSheet.topCornerRadius).arg(t.bottomSheet.bottomCornerRadius)); },
         QVariant(), "#fffefa 0 28 0"},
        {"title bar", [](auto &t) { return QVariant(QStringLiteral("%1 %2 %3 %4").arg(t.titleBar.elevation).arg(t.titleBar.scrolledUnderElevation).arg(t.titleBar.tinted).arg(t.titleBar.centreTitle)); },
         "0 1 0 0", "0 1 0 0"},
        {"navigation bar", [](auto &t) { const auto &n = t.navigationBar; return QVariant(QStringLiteral("%1 %2 %3 %4 %5 %6/%7 %8 %9").arg(n.height).arg(n.background.name(QColor::HexArgb), n.indicator.name(QColor::HexArgb)).arg(n.alwaysShowLabels).arg(n.selectedLabel.family).arg(n.selectedLabel.size).arg(n.selectedLabel.weight).arg(n.label.weight).arg(n.labelColor.name() + " " + n.selectedLabelColor.name() + " " + n.iconColor.name() + " " + n.selectedIconColor.name())); },
         "68 #ff0a2033 #ff244c65 1 Roboto 12/600 400 #b8cbd7 #ffffff #b8cbd7 #ffffff",
         "68 #ff0a2033 #ff244c65 1 Roboto 12/600 400 #b8cbd7 #ffffff #b8cbd7 #ffffff"},
        {"navigation rail", [](auto &t) { const auto &n = t.navigationRail; return QVariant(QStringLiteral("%1/%2 %3 %4 %5 %6/%7 %8 %9").arg(n.minWidth).arg(n.minExtendedWidth).arg(n.background.name(), n.indicator.name(), n.label.family).arg(n.label.size).arg(n.selectedLabel.weight).arg(n.label.weight).arg(n.labelColor.name() + " " + n.selectedLabelColor.name() + " " + n.iconColor.name() + " " + n.selectedIconColor.name())); },
         "76/232 #0a2033 #153a52 Roboto 12/600 400 #a9bbc7 #ffffff #a9bbc7 #ffffff",
         "76/232 #0a2033 #153a52 Roboto 12/600 400 #a9bbc7 #ffffff #a9bbc7 #ffffff"},
    };
    for (const auto &row : cases) {
        // All rows share the same two assertions, so the trace is what tells which row failed.
        SCOPED_TRACE(row.what);
        // An invalid expectation: the base theme leaves the value to the seed.
        if (row.base.isValid()) {
            EXPECT_EQ(row.get(base), row.base) << row.get(base).toString().toStdString();
        }
        EXPECT_EQ(row.get(site), row.site) << row.get(site).toString().toStdString();
    }
}

TEST(OrvelTheme, SiteThemeChangesOnlyItsOwnValues)
{
    // The themes are compared with each other and not with fixed numbers, so a change that reaches
    // both alike still passes.
    OrvelTheme base = orvelTheme();
    const OrvelTheme site = orvelSiteTheme();
    // Generated roles the site theme does not set stay as generated.
    EXPECT_EQ(site.colors.onSurface, base.colors.onSurface);
    EXPECT_EQ(site.colors.outline, base.colors.outline);
    EXPECT_EQ(site.colors.secondaryContainer, base.colors.secondaryContainer);
    EXPECT_EQ(site.text.titleSmall.weight, base.text.titleSmall.weight);
    EXPECT_EQ(site.text.bodySmall.lineHeight, base.text.bodySmall.lineHeight);
}

TEST(OrvelTheme, GeneratedRolesAreReadable)
{
    // The list holds copies of both themes for the whole loop, which keeps the reference taken
    // below valid.
    for (const OrvelTheme &t : {orvelTheme(), orvelSiteTheme()}) {
        const ThemeColorScheme &s = t.colors;
        // Text comes first and its background second. onSurfaceVariant is measured on the highest
        // container, the darkest of the three compared below.
        const std::pair<QColor, QColor> pairs[] = {
            {s.onPrimary, s.primary},
            {s.onPrimaryContainer, s.primaryContainer},
            {s.onSecondaryContainer, s.secondaryContainer},
            {s.onTertiary, s.tertiary},
            {s.onTertiaryContainer, s.tertiaryContainer},
            {s.onError, s.error},
            {s.onErrorContainer, s.errorContainer},
            {s.onSurface, s.surface},
            {s.onSurfaceVariant, s.surfaceContainerHighest},
            {s.onInverseSurface, s.inverseSurface},
        };
        for (const auto &[text, background] : pairs) {
            // An unset QColor reads as black and could pass the ratio on a light background, so
            // validity is checked first. ASSERT ends the test here, as a ratio would mean nothing.
            ASSERT_TRUE(text.isValid() && background.isValid());
            // On a pure white background, 4.0 allows text a luminance of at most 1.05 / 4 - 0.05 =
            // 0.2125.
            EXPECT_GE(contrast(text, background), 4.0)
                << text.name().toStdString() << " on " << background.name().toStdString();
        }
        // Containers rise from lowest to highest emphasis.
        EXPECT_GT(luminance(s.surfaceContainerLow), luminance(s.surfaceContainer));
        // More emphasis means darker here. The comparison is strict, so two containers of equal
        // luminance fail.
        EXPECT_GT(luminance(s.surfaceContainer), luminance(s.surfaceContainerHighest));
    }
    // The ends of the tone scale lose the seed's hue altogether: 100 is pure white and 0 pure
    // black.
    EXPECT_EQ(tonalColor(QColor::fromRgba(orvelSeedColor), 100), QColor(Qt::white));
    EXPECT_EQ(tonalColor(QColor::fromRgba(orvelSeedColor), 0), QColor(Qt::black));
    // A middle tone is needed to compare hues, since white and black have none (hslHue() gives
    // -1). Hues are whole degrees and must match exactly.
    EXPECT_EQ(tonalColor(QColor::fromRgba(orvelSeedColor), 40).hslHue(),
              QColor::fromRgba(orvelSeedColor).hslHue());
}

namespace {

// A Qt message handler is a plain function and cannot capture, so the list lives outside the tests
// and keeps its content from one to the next until cleared.
QStringList s_warnings;

// Critical and fatal messages are gathered along with warnings. Nothing is passed on to the
// previous handler, so a message caught here is seen only through the list.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform's own notes are not about the style sheet.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains("propagateSizeHints"))
        s_warnings.append(message);
}

// The role is set before the widget is shown, because Qt matches property selectors when it
// polishes a widget; a later change would need a new polish. Returning the widget lets the call
// sit inside addWidget().
QWidget *withRole(QWidget *widget, const char *role)
{
    widget->setProperty("role", QString::fromLatin1(role));
    return widget;
}

} // namespace

TEST(ThemeStyle, StyleSheetAppliesWithoutWarnings)
{
    s_warnings.clear();
    // Installed before the sheet is built and applied, so that complaints raised while setting it
    // are caught too.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const QString styleSheet = themeStyleSheet(orvelSiteTheme());
    applyTheme(orvelSiteTheme(), qApp);

    QWidget root;
    // Adding a widget to this layout makes root its parent, so the widgets created below are freed
    // with root.
    auto *layout = new QVBoxLayout(&root);
    layout->addWidget(new QPushButton("Filled"));
    layout->addWidget(withRole(new QPushButton("Outlined"), "outlined"));
    layout->addWidget(withRole(new QPushButton("Chip"), "chip"));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QComboBox);
    layout->addWidget(withRole(new QLabel("help"), "fieldHelp"));
    layout->addWidget(withRole(new QFrame, "card"));
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    layout->addWidget(withRole(new QFrame, "bottomSheet"));
    layout->addWidget(withRole(new QLabel("title"), "titleBarTitle"));
    layout->addWidget(withRole(new QLabel("message"), "message"));
    auto *bar = withRole(new QFrame, "navigationBar");
    auto *item = new QToolButton(bar);
    item->setCheckable(true);
    // Checked, so that rules for the checked state come into play as well.
    item->setChecked(true);
    // A layout constructed with a parent widget installs itself there, which is why bar->layout()
    // is valid on the next line.
    new QHBoxLayout(bar);
    bar->layout()->addWidget(item);
    layout->addWidget(bar);
    auto *heading = new QLabel("Heading");
    heading->setProperty("textStyle", "headlineLarge");
    layout->addWidget(heading);
    // A child of root that lives on the stack: declared after root, it is destroyed first and
    // leaves root's children, so root does not try to delete it.
    QDialog dialog(&root);
    root.show();
    dialog.show();
    // Lets polishing and layout take place while the handler is still installed; the heights
    // checked below depend on it.
    QApplication::processEvents();

    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
    EXPECT_EQ(qApp->styleSheet(), styleSheet);
    // The palette is separate from the style sheet, so this shows that applyTheme() sets both. The
    // colour is the window value from the table above.
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(0xF5, 0xF3, 0xEC));
    // The rules reach the widgets.
    EXPECT_EQ(line->height(), 1);
    // The navigation bar height from the theme table, here measured on a laid-out widget.
    EXPECT_EQ(bar->height(), 68);
    EXPECT_EQ(dialog.palette().color(dialog.backgroundRole()), QColor(0xF5, 0xF3, 0xEC));
    // The sheet belongs to the whole application and would otherwise style the widgets of later
    // tests in this process.
    qApp->setStyleSheet(QString());
}

TEST(ThemeStyle, BrokenRuleIsNoticed)
{
    // Guards the check above: a sheet Qt cannot parse does produce a warning.
    s_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QWidget widget;
    // The added rule is never closed. The sheet is set on this widget and not on the application,
    // so it goes away with it.
    widget.setStyleSheet(themeStyleSheet(orvelSiteTheme()) + "QLabel { color: ");
    // Qt may put off parsing a sheet until the widget is polished, so it is shown before the
    // handler is put back.
    widget.show();
    QApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(s_warnings.isEmpty());
}

TEST(ThemeStyle, TextStyleAsFont)
{
    const QFont font = themeFont(orvelSiteTheme().text.headlineLarge);
    // A QFont sized in points would give -1 here, so this also proves that the size was set in
    // pixels.
    EXPECT_EQ(font.pixelSize(), 32);
    EXPECT_EQ(font.weight(), QFont::Bold);
    // QFont keeps spacing in steps of 1/64, so -0.6 comes back as -38/64 = -0.59375, which the
    // tolerance admits.
    EXPECT_NEAR(font.letterSpacing(), -0.6, 0.01);
    // QFont's default type is a percentage, under which the same number would mean something else.
    EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
}
