#pragma once

// Icons drawn from the icon font, for buttons that take a QIcon.
//
//     saveButton->setIcon(glyphIcon(Glyph::Save, Qt::white));
//
// The icon renders the glyph sharply at every requested size.

#include "ui/icon_glyphs.h"

#include <QColor>
#include <QIcon>

QIcon glyphIcon(Glyph glyph, const QColor &color);
