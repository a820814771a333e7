#pragma once

// How far two renderings lie apart, for tests that draw the same view two
// ways and must see the same picture.

#include <QImage>

#include <algorithm>
#include <cstdlib>

// The largest difference of any red, green or blue channel between pixels at
// the same place (0 to 255); 256 when the images differ in size.
inline int worstChannelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// How many pixels differ between two images of one size and format; -1 when
// the size or the format differs. 32-bit images are compared as stored, so
// premultiplied pixels that read back alike still count as different.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        if (a.depth() == 32) {
            const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                count += rowA[x] != rowB[x];
        } else {
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}
