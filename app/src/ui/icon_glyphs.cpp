/*
 * Turns glyph names into characters and hands out the icon and text fonts. Both font functions go
 * through ensureAppFonts(), which registers the font files once per process, from the asset folder
 * or else from the system's paths. The asset folder is found from the location of the binary that
 * contains this code. Callers combine glyphText() with iconFont(), since the characters are only
 * meaningful in that font.
 */
#include "ui/icon_glyphs.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <dlfcn.h>

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a glyph without
// an entry. Entries must fit in 16 bits, because glyphText() builds its text from a single QChar.
char16_t codepoint(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Worker: return 0xEA3D;
    case Glyph::Cable: return 0xEFE6;
    case Glyph::ElectricalServices: return 0xF102;
    case Glyph::InventoryBox: return 0xE1A1;
    case Glyph::Lift: return 0xF1A0;
    case Glyph::ObjectView3d: return 0xE9FE;
    case Glyph::Warning: return 0xE002;
    case Glyph::Shield: return 0xE9E0;
    case Glyph::VerifiedUser: return 0xE8E8;
    case Glyph::PoliceCar: return 0xEF56;
    case Glyph::Person: return 0xE7FD;
    case Glyph::PersonOutline: return 0xE7FF;
    case Glyph::PersonAdd: return 0xE7FE;
    case Glyph::PersonSearch: return 0xF106;
    case Glyph::People: return 0xE7FB;
    case Glyph::Groups: return 0xF233;
    case Glyph::Badge: return 0xEA67;
    case Glyph::Bell: return 0xE7F4;
    case Glyph::BellRinging: return 0xE7F7;
    case Glyph::NoEntry: return 0xE644;
    case Glyph::Block: return 0xE14B;
    case Glyph::DrawingPen: return 0xE746;
    case Glyph::Edit: return 0xE3C9;
    case Glyph::Timeline: return 0xE922;
    case Glyph::Info: return 0xE88E;
    case Glyph::Minus: return 0xE15B;
    case Glyph::Plus: return 0xE145;
    case Glyph::Refresh: return 0xE5D5;
    case Glyph::Reset: return 0xF053;
    case Glyph::Save: return 0xE161;
    case Glyph::Grid: return 0xE3EC;
    case Glyph::Place: return 0xE55F;
    case Glyph::AddBusiness: return 0xE729;
    case Glyph::History: return 0xE889;
    case Glyph::ChevronRight: return 0xE5CC;
    case Glyph::Search: return 0xE8B6;
    case Glyph::ArrowBack: return 0xE5C4;
    case Glyph::Close: return 0xE5CD;
    case Glyph::Download: return 0xE2C4;
    case Glyph::Undo: return 0xE166;
    case Glyph::Redo: return 0xE15A;
    case Glyph::Upload: return 0xE2C6;
    case Glyph::ExpandMore: return 0xE5CF;
    }
    // Reached only by a value outside the enum, which gets the same character as Glyph::Info.
    return 0xE88E;
}

// Family names as stored inside the font files, not file names: loadFonts() looks for the icon
// family by this name and iconFont() requests it.
const char *const iconFamily = "Material Icons";
const char *const textFamily = "Roboto";

// Tries each font in the asset folder first and at its system path second. The result speaks for
// the icon font alone; a missing Roboto file does not make it false.
bool loadFonts()
{
    const QString fonts = QDir(assetDirectory()).filePath(QStringLiteral("fonts"));
    const struct { const char *shipped; const char *system; } files[] = {
        {"MaterialIcons-Regular.ttf",
         "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"},
        {"Roboto-Regular.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"},
        {"Roboto-Medium.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"},
        {"Roboto-Bold.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"},
        {"Roboto-Black.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf"},
    };
    // Of fonts of the same family and style the one registered last is used.
    // Reading the system's fonts first lets ours win over their copies: the
    // system's icon font may be a WOFF2 file, unpacked anew at every start.
    QFontDatabase::families();
    bool iconLoaded = false;
    for (const auto &file : files) {
        QString path = QDir(fonts).filePath(QString::fromLatin1(file.shipped));
        if (!QFileInfo::exists(path))
            path = QString::fromLatin1(file.system);
        // The id is -1 when the file is missing or unreadable; the loop then just goes on to the
        // next font.
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(iconFamily)))
            iconLoaded = true;
    }
    // Even if no file brought the icon family, a copy installed on the system under that name will
    // do.
    return iconLoaded || QFontDatabase::families().contains(QLatin1String(iconFamily));
}

} // namespace

QString assetDirectory()
{
    // The assets stand beside the library that holds this function.
    Dl_info info{};
    // dladdr() names the binary that contains the given address, here this function's own. A
    // library at /opt/app/lib/libapp.so gives /opt/app/lib/assets, so moving this function into
    // another library moves the folder too.
    if (dladdr(reinterpret_cast<const void *>(&assetDirectory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("assets"));
    // Without that answer the path is relative to the working directory.
    return QStringLiteral("data/assets");
}

bool ensureAppFonts()
{
    // The first result is kept for the life of the process, so a failed load is not tried again.
    static const bool loaded = loadFonts();
    return loaded;
}

QString glyphText(Glyph glyph)
{
    return QString(QChar(codepoint(glyph)));
}

QFont iconFont(qreal pixelSize)
{
    ensureAppFonts();
    QFont font(QString::fromLatin1(iconFamily));
    // Qt takes whole pixel sizes above zero only: 15.5 becomes 16, and 0.2 is raised to 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    // Keeps Qt from taking a character this font lacks from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont textFont(qreal pixelSize, int weight)
{
    ensureAppFonts();
    QFont font(QString::fromLatin1(textFamily));
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    return font;
}
