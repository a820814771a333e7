/*
 * Keeps a window's normal rectangle and maximised flag in QSettings and puts them back at the next
 * start. restore() picks a screen and passes the stored rectangle through fitted(), which is plain
 * arithmetic; save() writes the same two keys. Where placesItsWindow is false both return at once.
 */
#include "app_window/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char *geometryKey = "window/geometry";
constexpr const char *maximisedKey = "window/maximized";

// On Windows the Win32 host's window is the top level; the view inside it,
// which is all the application sees, is not ours to place.
#ifdef Q_OS_WIN
constexpr bool placesItsWindow = false;
#else
constexpr bool placesItsWindow = true;
#endif

QSettings settings()
{
    // QSettings cannot be copied; returning a temporary works because C++17 builds it directly in
    // the caller's variable.
    return QSettings(QStringLiteral(ORVEL_COMPANY_NAME), QStringLiteral(ORVEL_PRODUCT_NAME));
}

} // namespace

// For an area of 1280 x 720 at 0,0 and the default minimum, a 900 x 400 window wanted at 1000,600
// becomes 900 x 500 at 380,220.
QRect WindowGeometry::fitted(const QRect &wanted, const QRect &available, QSize minimum)
{
    if (!available.isValid())
        return wanted;
    // The inner min() keeps the lower bound from passing the upper one, which std::clamp requires:
    // in an area 640 wide both bounds are 640.
    const int width = std::clamp(wanted.width(), std::min(minimum.width(), available.width()), available.width());
    const int height
        = std::clamp(wanted.height(), std::min(minimum.height(), available.height()), available.height());
    // Left plus width is used because QRect::right() is one less than that.
    const int x = std::clamp(wanted.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(wanted.y(), available.top(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}

void WindowGeometry::restore(QWidget *window)
{
    if (!placesItsWindow || !window)
        return;
    window->setMinimumSize(minimumSize);
    QSettings stored = settings();
    QRect wanted = stored.value(QLatin1String(geometryKey)).toRect();
    if (!wanted.isValid())
        wanted = window->geometry();
    // The screen the saved place is on, or the window's own when that
    // screen is gone.
    QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(fitted(wanted, screen->availableGeometry()));
    // Maximised last, so that the fitted rectangle is what the window returns to.
    if (stored.value(QLatin1String(maximisedKey)).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void WindowGeometry::save(const QWidget *window)
{
    if (!placesItsWindow || !window)
        return;
    QSettings stored = settings();
    // Full screen is stored as maximised; in both states geometry() would give the enlarged
    // rectangle.
    const bool maximised = window->isMaximized() || window->isFullScreen();
    stored.setValue(QLatin1String(geometryKey), maximised ? window->normalGeometry() : window->geometry());
    stored.setValue(QLatin1String(maximisedKey), maximised);
}

void WindowGeometry::clearSaved()
{
    QSettings stored = settings();
    stored.remove(QLatin1String(geometryKey));
    stored.remove(QLatin1String(maximisedKey));
}
