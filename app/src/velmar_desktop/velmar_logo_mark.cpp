/*
 * Draws a focusable logo tile and turns deliberate gestures on it into activated(). The picture is
 * rendered in the constructor and shown by a child label, while paintEvent adds just the focus
 * ring around it. Keyboard and accessibility activation run through clicked(), which is connected
 * to activated(); the mouse handlers bypass the base class, and a left double click emits the
 * signal directly.
 */
#include "velmar_desktop/velmar_logo_mark.h"

#include "theme/orvel_theme.h"
#include "ui/icon_glyphs.h"

#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Room around the tile for the focus ring.
constexpr int ringMargin = 3;

} // namespace

VelmarLogoMark::VelmarLogoMark(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("simulation-logo"));
    setAccessibleName(QStringLiteral("Start five-minute employee simulation"));
    setToolTip(QStringLiteral("Double-click to simulate employees for five minutes"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());

    m_image = new QLabel(this);
    m_image->setAccessibleName(QStringLiteral("Velmar shield logo"));
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->setGeometry(ringMargin, ringMargin, tileWidth, tileHeight);
    m_image->setPixmap(tile(devicePixelRatioF()));

    // Keyboard and assistive activation arrive as clicks; mouse clicks do not
    // (see the mouse handlers).
    connect(this, &QAbstractButton::clicked, this, &VelmarLogoMark::activated);
}

QPixmap VelmarLogoMark::tile(qreal devicePixelRatio)
{
    const QSize size(tileWidth, tileHeight);
    // The pixmap is sized in device pixels but painted in tile units: at a ratio of 1.5 it holds
    // 60 x 69 pixels, while drawing still spans 40 x 46.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), 8, 8);
    painter.setClipPath(clip);
    painter.fillPath(clip, Qt::white);
    // Read as the PNG it is: left to guess the format, the reader loads every
    // image format plugin to ask each whether it knows the file.
    QImageReader reader(QDir(assetDirectory()).filePath(QStringLiteral("velmar-logo.png")), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap logo = QPixmap::fromImage(reader.read());
    // A logo that cannot be read leaves the plain white tile.
    if (!logo.isNull())
        painter.drawPixmap(QRectF(-18, -5, 80, 75.8), logo, QRectF(logo.rect()));
    return pixmap;
}

QSize VelmarLogoMark::sizeHint() const
{
    return {tileWidth + 2 * ringMargin, tileHeight + 2 * ringMargin};
}

void VelmarLogoMark::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(orvelFocusRingOnDark), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred 1 inside the edge, so the ring fills the outer 2 of the 3
    // margin units and leaves 1 free before the tile.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

void VelmarLogoMark::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    event->accept();
}

void VelmarLogoMark::mouseReleaseEvent(QMouseEvent *event)
{
    // Neither press nor release calls the base handler, so the mouse never puts the button down
    // and never causes clicked().
    event->accept();
}

void VelmarLogoMark::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit activated();
}

void VelmarLogoMark::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the keypad carries KeypadModifier, so that has to be allowed too; with Ctrl,
        // Shift or Alt held the key goes to the base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            click();
            return;
        }
        break;
    default:
        break;
    }
    // Space goes through the button's own handling (press and release).
    QAbstractButton::keyPressEvent(event);
}
