#include "dpi_scale.h"

QRect scaleToDpi(QPoint origin, QSize size, int dpi)
{
    const double scale = static_cast<double>(dpi) / kLogicalDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return QRect(scaled(origin.x()), scaled(origin.y()), scaled(size.width()), scaled(size.height()));
}
