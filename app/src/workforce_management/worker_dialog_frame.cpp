#include "workforce_management/worker_dialog_frame.h"

#include "ui/icon_glyphs.h"
#include "ui/limited_text_field.h"
#include "ui/signal_awaiter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxPanelWidth = 560;

// Holds the inputs: as tall as they are while the window has room, scrolling
// when it has not, so a short window never squeezes the fields.
class FittingScrollArea final : public QScrollArea
{
public:
    FittingScrollArea()
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus); // no Tab stop that shows nothing
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return {widget() ? widget()->minimumSizeHint().width() : 0, 96};
    }
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return widget()->heightForWidth(width); }
};

} // namespace

WorkerDialogFrame::WorkerDialogFrame(QWidget *parent, const QString &title, const QString &name)
    : ModalDialog(parent)
{
    setObjectName(name);
    setAccessibleName(title);

    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(textFont(20, 700));
    // Wide enough that the hint lines wrap little and the fields keep their height.
    heading->setMinimumWidth(400);

    auto *inputsBox = new QWidget;
    m_inputs = new QVBoxLayout(inputsBox);
    m_inputs->setContentsMargins(0, 0, 0, 0);
    m_inputs->setSpacing(8);
    auto *scroll = new FittingScrollArea;
    scroll->setObjectName(name + QStringLiteral("-scroll"));
    scroll->setWidget(inputsBox);

    m_message = new QLabel;
    m_message->setObjectName(name + QStringLiteral("-message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setProperty("textStyle", QStringLiteral("bodyMedium"));
    m_message->hide();

    m_close = new QPushButton(tr("Close"));
    m_close->setObjectName(name + QStringLiteral("-close"));
    m_close->setProperty("role", QStringLiteral("outlined"));
    m_close->setAutoDefault(false);
    m_main = new QPushButton;
    m_main->setObjectName(name + QStringLiteral("-submit"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (!isBusy())
            dismiss();
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_main);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    setDefaultButton(m_main);
    // Lines that appear or go (a message, the person found) change the card's
    // height; it is placed again once its layout has settled.
    panel()->installEventFilter(this);
    inputsBox->installEventFilter(this);
    m_inputsBox = inputsBox;
    m_scroll = scroll;
}

WorkerDialogFrame::~WorkerDialogFrame() = default;

QCoro::Task<std::optional<QVariant>> WorkerDialogFrame::runUntilGone(ModalDialog *dialog)
{
    QPointer<ModalDialog> alive(dialog);
    std::optional<QVariant> result = co_await dialog->run();
    // run() hands the dialog to deleteLater; its inputs go with it.
    if (alive)
        co_await awaitSignal(alive.data(), &QObject::destroyed);
    co_return result;
}

void WorkerDialogFrame::showEvent(QShowEvent *event)
{
    // The card is sized from its contents' hints when shown: polish them with
    // the style sheet first, or the fields are measured without their padding.
    ensurePolished();
    ModalDialog::showEvent(event);
}

bool WorkerDialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == panel() || watched == m_inputsBox) && event->type() == QEvent::LayoutRequest && !m_refitQueued) {
        m_refitQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refitQueued = false;
            m_scroll->updateGeometry(); // the card's layout keeps the old height until told
            setMaximumPanelWidth(kMaxPanelWidth); // places the card for its contents
        });
    }
    return ModalDialog::eventFilter(watched, event);
}

QLabel *WorkerDialogFrame::addLine(const QString &text, const QString &objectName, const char *textStyle)
{
    auto *line = new QLabel;
    line->setObjectName(objectName);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setText(text);
    line->setProperty("textStyle", QString::fromLatin1(textStyle));
    m_inputs->addWidget(line);
    return line;
}

LimitedTextField *WorkerDialogFrame::addField(const QString &label, const QString &objectName)
{
    auto *field = new LimitedTextField(label);
    field->lineEdit()->setObjectName(objectName);
    field->lineEdit()->setAccessibleName(label);
    m_inputs->addWidget(field);
    return field;
}

void WorkerDialogFrame::holdFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == panel() || !panel()->isAncestorOf(focus))
        return;
    m_keptFocus = focus;
    panel()->setFocus(Qt::OtherFocusReason);
}

void WorkerDialogFrame::showState(const std::optional<QString> &message, bool busy, const QString &mainLabel)
{
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    m_main->setText(mainLabel);
    m_main->setEnabled(!busy);
    m_close->setEnabled(!busy);
    setBusy(busy);
    // Back where the user was, unless they have moved the focus meanwhile.
    if (m_keptFocus && m_keptFocus->isEnabled() && QApplication::focusWidget() == panel()) {
        m_keptFocus->setFocus(Qt::OtherFocusReason);
        m_keptFocus.clear();
    }
}
