#pragma once

// Remembers the main window's size, place and maximised state between runs
// (in the platform's usual settings place, not in the product's store file)
// and keeps the window inside the screen it opens on.

#include <QRect>
#include <QSize>

class QWidget;

class WindowGeometry final
{
public:
    // Below this the screens no longer fit their controls.
    static constexpr QSize minimumSize{760, 500};

    // `wanted` moved and, where it must, shrunk so that it lies inside
    // `available`, never below `minimum` (nor above the available size).
    static QRect fitted(const QRect &wanted, const QRect &available, QSize minimum = minimumSize);

    // Gives the window its minimum size and the geometry saved by the last
    // run (or its present one), fitted to the available area of its screen.
    static void restore(QWidget *window);
    // Saves the window's normal geometry and whether it is maximised.
    static void save(const QWidget *window);
    // Forgets what was saved; the next run opens as on the first.
    static void clearSaved();
};
