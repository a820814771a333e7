#pragma once

// Icon glyphs by meaning. Every screen and painter takes its icons from this
// one table, drawn with the icon font shipped in the asset folder.

#include <QFont>
#include <QString>

enum class Glyph {
    Worker,            // worker in a hard hat
    Cable,
    ElectricalServices,
    InventoryBox,
    Lift,
    ObjectView3d,      // three-dimensional object view
    Warning,
    Shield,
    VerifiedUser,      // shield with a tick
    PoliceCar,
    Person,
    PersonOutline,
    PersonAdd,
    PersonSearch,
    People,
    Groups,
    Badge,
    Bell,
    BellRinging,
    NoEntry,
    Block,
    DrawingPen,
    Edit,
    Timeline,
    Info,
    Minus,
    Plus,
    Refresh,
    Reset,             // circular arrow
    Save,
    Grid,
    Place,
    AddBusiness,
    History,
    ChevronRight,
    Search,
    ArrowBack,         // title bar back button
    Close,
    Download,          // export to a file
    Undo,
    Redo,
    Upload,            // import from a file
    ExpandMore,        // the arrow of a drop-down
};

// The one-character text that draws the glyph in the icon font.
QString glyphText(Glyph glyph);

// The icon font at a pixel size. Loads the shipped fonts on first use.
QFont iconFont(qreal pixelSize);

// The text font ("Roboto") at a pixel size and weight.
QFont textFont(qreal pixelSize, int weight = 400);

// Registers the icon font and Roboto from the asset folder beside the
// application library (falling back to the system's copies). Safe to call
// more than once and from any thread (a call while another thread registers
// waits for it); true when the icon font is available.
bool ensureAppFonts();

// The asset folder beside the application library ("assets").
QString assetDirectory();
