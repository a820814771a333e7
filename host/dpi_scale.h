#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Logical pixels are 96 per inch.
inline constexpr int kLogicalDpi = 96;

// The window rectangle in physical pixels for an origin and size in logical
// pixels on a monitor of `dpi`: each product with dpi / 96 is truncated
// toward zero.
QRect scaleToDpi(QPoint origin, QSize size, int dpi);
