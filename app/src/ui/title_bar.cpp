/*
 * Lays out a row of a back button, a title that takes the spare width and a nested row of actions.
 * The bar pops nothing itself: a click on the back button is passed on as backRequested, which
 * Screen connects to its own pop request. Both button builders end in addActionWidget(), so
 * actions stand in the order of the calls.
 */
#include "ui/title_bar.h"

#include "ui/glyph_icon.h"
#include "ui/screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
const QColor kIconColor(0x0A, 0x20, 0x33);
} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("title-bar"));
    setMinimumHeight(56);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolTip(tr("Back (Esc or Alt+Left)"));
    m_back->setIcon(glyphIcon(Glyph::ArrowBack, kIconColor));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAutoRaise(true);
    m_back->setFocusPolicy(Qt::StrongFocus);
    // Hidden explicitly, so it does not appear along with the bar; setBackVisible(true) has to
    // show it.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &TitleBar::backRequested);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(textFont(20, 700));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With its width hint ignored, a long title cannot force the window wider; it gets the room
    // the buttons leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_actions = new QHBoxLayout;
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(4);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 12, 4);
    layout->setSpacing(8);
    layout->addWidget(m_back);
    layout->addWidget(m_title, 1);
    layout->addLayout(m_actions);
}

// Names the parent too when that is a Screen; under another kind of parent only the title label is
// named.
void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
    // The screen holds the focus at times (while a control of it is
    // disabled); a screen reader then names it by its title.
    if (auto *screen = qobject_cast<Screen *>(parentWidget()))
        screen->setAccessibleName(title);
}

QString TitleBar::title() const
{
    return m_title->text();
}

void TitleBar::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
}

bool TitleBar::isBackVisible() const
{
    // isHidden() reads the button's own state, so this holds even before the window is shown, when
    // isVisible() would still be false.
    return !m_back->isHidden();
}

void TitleBar::addActionWidget(QWidget *widget)
{
    // m_actions sits inside the bar's own layout, so adding a widget makes the bar its parent.
    m_actions->addWidget(widget);
}

QToolButton *TitleBar::addIconAction(Glyph glyph, const QString &toolTip, const QString &objectName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    // The button shows only an icon, so the tool tip text also serves as its name for screen
    // readers.
    button->setAccessibleName(toolTip);
    button->setIcon(glyphIcon(glyph, kIconColor));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    addActionWidget(button);
    return button;
}

QPushButton *TitleBar::addTextAction(const QString &text, Glyph glyph, const QString &objectName)
{
    auto *button = new QPushButton(glyphIcon(glyph, kIconColor), text, this);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setFlat(true);
    button->setFocusPolicy(Qt::StrongFocus);
    addActionWidget(button);
    return button;
}
