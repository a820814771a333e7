#include "workforce_management/workforce_person_row.h"

#include "ui/icon_glyphs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

WorkforcePersonRow::WorkforcePersonRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("workforce-person"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_icon = plainLabel(this);
    m_icon->setFont(iconFont(24));
    m_icon->setFixedWidth(32);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = plainLabel(this);
    m_title->setProperty("textStyle", QStringLiteral("titleMedium"));
    m_subtitle = plainLabel(this);
    m_subtitle->setProperty("textStyle", QStringLiteral("bodyMedium"));
    m_chevron = plainLabel(this);
    m_chevron->setFont(iconFont(22));
    m_chevron->setText(glyphText(Glyph::ChevronRight));

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->setSpacing(16);
    layout->addWidget(m_icon);
    layout->addLayout(texts, 1);
    layout->addWidget(m_chevron);
}

void WorkforcePersonRow::setView(const WorkforcePersonRowView &view)
{
    if (m_viewSet && view.holdsTracker == m_holdsTracker && view.title == m_title->text()
        && view.subtitle == m_subtitle->text())
        return;
    m_viewSet = true;
    m_holdsTracker = view.holdsTracker;
    m_icon->setText(glyphText(view.holdsTracker ? Glyph::Badge : Glyph::PersonOutline));
    m_title->setText(view.title);
    m_subtitle->setText(view.subtitle);
    setAccessibleName(view.title);
    setAccessibleDescription(view.subtitle);
}

QString WorkforcePersonRow::title() const
{
    return m_title->text();
}

QString WorkforcePersonRow::subtitle() const
{
    return m_subtitle->text();
}

QSize WorkforcePersonRow::sizeHint() const
{
    return layout()->sizeHint();
}

void WorkforcePersonRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    if (isDown() || underMouse() || hasFocus()) {
        QColor wash = ink;
        wash.setAlpha(isDown() ? 30 : 14);
        painter.fillRect(rect(), wash);
    }
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void WorkforcePersonRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
