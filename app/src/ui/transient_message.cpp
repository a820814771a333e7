/*
 * Shows one message at a time over its parent until the timer, the action button or a call to
 * dismiss() takes it away. showMessage() fills in the text and button, sets whether the mouse
 * passes through, places the widget and starts the timer, which also serves as the mark that a
 * message is showing. An event filter on the parent keeps the message placed and on top.
 */
#include "ui/transient_message.h"

#include "ui/icon_glyphs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kMargin = 12;
constexpr int kMaxWidth = 640;
} // namespace

TransientMessage::TransientMessage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("transient-message"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without this a QWidget subclass does not paint the background its style sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral(
        "TransientMessage { background-color: #0A2033; border-radius: 6px; }"
        "QLabel { color: #FFFFFF; background: transparent; }"
        "QPushButton { color: #8FD8F0; background: transparent; border: 2px solid transparent; "
        "border-radius: 4px; padding: 4px 8px; font-weight: 500; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 30); }"
        "QPushButton:focus { border-color: #8FD8F0; }"));

    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(textFont(14));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label, 1);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("transient-message-action"));
    m_action->setFocusPolicy(Qt::StrongFocus);
    m_action->hide();
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Taken out first, because dismiss() clears m_onAction and the action itself may set a new
        // one.
        const std::function<void()> action = std::move(m_onAction);
        m_onAction = {};
        // Comes before the action, so a message that the action shows is not dismissed at once.
        dismiss();
        if (action)
            action();
    });

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TransientMessage::dismiss);
    // The parent must not be null: it is used here and again in place().
    parent->installEventFilter(this);
    hide();
}

void TransientMessage::showMessage(const QString &text)
{
    showMessage(text, QString(), {});
}

void TransientMessage::showMessage(const QString &text, const QString &actionLabel, std::function<void()> action)
{
    // A button needs both a label and a callable; with only one of them the message is shown as
    // plain text.
    const bool offers = !actionLabel.isEmpty() && action;
    m_label->setText(text);
    setAccessibleName(text);
    m_onAction = offers ? std::move(action) : std::function<void()>();
    m_action->setText(actionLabel);
    m_action->setAccessibleName(actionLabel);
    m_action->setVisible(offers);
    setAttribute(Qt::WA_TransparentForMouseEvents, !offers);
    // Placed only after the text and button are set, since the height depends on both.
    place();
    show();
    raise();
    m_timer.start(offers ? 2 * m_durationMs : m_durationMs);
}

void TransientMessage::dismiss()
{
    m_timer.stop();
    m_onAction = {};
    hide();
}

bool TransientMessage::isShowing() const
{
    // The timer, not isVisible(), decides, so a message on a screen that is itself hidden still
    // counts as showing.
    return m_timer.isActive();
}

QString TransientMessage::text() const
{
    return isShowing() ? m_label->text() : QString();
}

void TransientMessage::setDurationForTesting(int ms)
{
    // Takes effect with the next message; a timer already running keeps its time.
    m_durationMs = ms > 0 ? ms : kDurationMs;
}

bool TransientMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded && isVisible())
            raise(); // content added later must not cover the message
    }
    return QWidget::eventFilter(watched, event);
}

void TransientMessage::place()
{
    QWidget *host = parentWidget();
    // A host 800 wide leaves 776, capped at 640, so x is 80; a host 400 wide gives 376 and x 12. A
    // host narrower than both margins gives 0, not a negative width.
    const int width = qMax(0, qMin(host->width() - 2 * kMargin, kMaxWidth));
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - kMargin - height, width, height);
}
