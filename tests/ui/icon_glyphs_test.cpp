#include "ui/icon_glyphs.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <gtest/gtest.h>

TEST(AppFonts, TheShippedFontsAreTheOnesDrawn)
{
    // The system may have copies of the same families (the icon font also as
    // WOFF2, which is unpacked at every start): ours are the ones used.
    ASSERT_TRUE(ensureAppFonts());
    const struct {
        const char *file;
        QFont font;
    } cases[] = {
        {"MaterialIcons-Regular.ttf", iconFont(24)},
        {"Roboto-Regular.ttf", textFont(14, 400)},
        {"Roboto-Bold.ttf", textFont(14, 700)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(QDir(assetDirectory()).filePath(QStringLiteral("fonts/") + QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRawFont shipped(file.readAll(), 24);
        const QRawFont drawn = QRawFont::fromFont(c.font);
        ASSERT_TRUE(shipped.isValid());
        ASSERT_TRUE(drawn.isValid());
        for (const char *table : {"head", "glyf", "loca"})
            EXPECT_EQ(drawn.fontTable(table), shipped.fontTable(table)) << table;
    }
}
