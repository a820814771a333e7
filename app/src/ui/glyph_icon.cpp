/*
 * Wraps a glyph of the icon font in a QIcon. QIcon asks the engine to paint or to fill a pixmap,
 * and both end in the same paint(), which draws the glyph as text.
 */
#include "ui/glyph_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws the glyph at whatever size the icon is asked for, so it never
// scales a bitmap.
class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(Glyph glyph, const QColor &color)
        : m_glyph(glyph)
        , m_color(color)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // Scales the colour's own opacity, so a colour at 0.5 goes to 0.19 when disabled. Other
        // modes, and the on and off states, look alike.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setPen(color);
        // The shorter side sets the size, so the glyph fits: a rectangle of 24 by 16 gets a 16
        // pixel glyph in its middle.
        painter->setFont(iconFont(qMin(rect.width(), rect.height())));
        painter->drawText(rect, Qt::AlignCenter, glyphText(m_glyph));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so it is cleared before the glyph is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon needs an engine of its own when a shared icon is about to be changed.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }

private:
    Glyph m_glyph;
    QColor m_color;
};

} // namespace

QIcon glyphIcon(Glyph glyph, const QColor &color)
{
    ensureAppFonts();
    return QIcon(new GlyphIconEngine(glyph, color));
}
