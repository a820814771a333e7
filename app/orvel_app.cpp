#include "orvel_app.h"

#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "ui/icon_glyphs.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "ui/title_bar.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The logo tile of the header: the part of the logo image drawn at 80 x 75.8
// from (-18, -5), cut to a white rounded tile of 40 x 46.
QPixmap logoTile(qreal devicePixelRatio)
{
    const QSize tile(40, 46);
    QPixmap pixmap(tile * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), tile), 8, 8);
    painter.setClipPath(clip);
    painter.fillPath(clip, Qt::white);
    const QPixmap logo(QDir(assetDirectory()).filePath(QStringLiteral("velmar-logo.png")));
    if (!logo.isNull())
        painter.drawPixmap(QRectF(-18, -5, 80, 75.8), logo, QRectF(logo.rect()));
    return pixmap;
}

// Stands in for the desktop screen until it exists: its header bar on its
// background, so the window is not empty.
Screen *createPlaceholderDesktop()
{
    auto *screen = new Screen;
    screen->setObjectName(QStringLiteral("home-screen"));
    screen->titleBar()->hide();
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF071625));
    screen->setPalette(palette);

    auto *header = new QWidget(screen->body());
    header->setObjectName(QStringLiteral("desktop-header"));
    header->setFixedHeight(72);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);

    auto *logo = new QLabel(header);
    logo->setAccessibleName(QStringLiteral("Velmar shield logo"));
    logo->setPixmap(logoTile(header->devicePixelRatioF()));
    logo->setFixedSize(40, 46);
    row->addWidget(logo);

    auto *title = new QLabel(QStringLiteral("VELMAR"), header);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = textFont(24, 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(title);

    row->addStretch(1);
    auto *caption = new QLabel(QStringLiteral("SITE VISUALISATION"), header);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(textFont(11, 700));
    caption->setStyleSheet(QStringLiteral("color: #91AABD;"));
    row->addWidget(caption);
    row->addStretch(1);

    auto *rule = new QWidget(screen->body());
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, QColor::fromRgba(0xFF1B3346));
    rule->setPalette(rulePalette);

    auto *layout = new QVBoxLayout(screen->body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(rule);
    layout->addStretch(1);
    return screen;
}

} // namespace

OrvelApp::OrvelApp(const QString &apiUrl, QWidget *parent)
    : QWidget(parent)
    , m_apiUrl(apiUrl)
{
    setObjectName(QStringLiteral("orvel-app"));
    setWindowTitle(QString::fromLatin1(title));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    applyTheme(orvelSiteTheme(), qobject_cast<QApplication *>(QCoreApplication::instance()));

    m_navigation = new NavigationStack(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigation);
    m_navigation->setRoot(createHomeScreen());
}

Screen *OrvelApp::createHomeScreen() const
{
    // The desktop screen, given m_apiUrl, goes here once it exists.
    return createPlaceholderDesktop();
}

bool OrvelApp::event(QEvent *event)
{
    // Name the window we end up in, whoever created it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        if (QWidget *top = window(); top != this)
            top->setWindowTitle(QString::fromLatin1(title));
    }
    return QWidget::event(event);
}
