/*
 * Shows modal dialogs as a panel on a dimmed cover over the parent's window and hands the answer
 * to a coroutine. A caller fills the panel and awaits run(), which opens the dialog and resumes
 * when it has finished. Buttons end it through finish() with a value or dismiss() without one,
 * while Escape, a press on the scrim and the window's close button are refused as long as the
 * dialog is busy. An event filter on the host window keeps the cover in place. The confirm and
 * notice dialogs at the end are built on this same path.
 */
#include "ui/modal_dialog.h"

#include "ui/icon_glyphs.h"
#include "ui/signal_awaiter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kScreenMargin = 24;
constexpr int kSheetMaxWidth = 640;
const QColor kScrim(0, 0, 0, 82);

// The dialog's card or sheet: paints its rounded background and keeps
// clicks on it from reaching the scrim.
class DialogPanel final : public QWidget
{
public:
    DialogPanel(ModalDialog::Placement placement, QWidget *parent)
        : QWidget(parent)
        , m_placement(placement)
    {
        setObjectName(QStringLiteral("dialog-panel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF area = rect();
        QPainterPath path;
        if (m_placement == ModalDialog::Placement::Centre) {
            painter.setBrush(QColor(0xF5, 0xF3, 0xEC));
            path.addRoundedRect(area, 24, 24);
        } else {
            // Top corners rounded, bottom square.
            painter.setBrush(QColor(0xFF, 0xFE, 0xFA));
            // The shape reaches 28 below the panel, so its lower rounded corners fall outside and
            // the cut at the panel's edge leaves a straight bottom. For a panel 200 high the shape
            // is 228 high and its lower curves begin at 200.
            path.addRoundedRect(area.adjusted(0, 0, 0, 28), 28, 28);
            path = path.intersected([&] {
                QPainterPath clip;
                clip.addRect(area);
                return clip;
            }());
        }
        painter.drawPath(path);
    }

    // An ignored press would travel on to the dialog, the parent widget.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    ModalDialog::Placement m_placement;
};

} // namespace

ModalDialog::ModalDialog(QWidget *parent, Placement placement)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_placement(placement)
{
    // Lets the host window show through the half-transparent scrim and around the panel's round
    // corners.
    setAttribute(Qt::WA_TranslucentBackground);
    m_panel = new DialogPanel(placement, this);
    if (parent) {
        // The cover goes over the whole top-level window, whichever widget inside it was given as
        // parent.
        m_host = parent->window();
        m_host->installEventFilter(this);
    }
}

ModalDialog::~ModalDialog() = default;

// Runs the dialog once: when it has finished, the dialog deletes itself, so a caller must not use
// it afterwards. The result is empty unless the dialog was accepted, and otherwise holds what
// finish() stored, so a closing without an answer can be told from any value.
QCoro::Task<std::optional<QVariant>> ModalDialog::run()
{
    QPointer<ModalDialog> self(this);
    // The control that opened the dialog gets the keyboard back when it
    // closes; without a window manager nothing reactivates the window under
    // it, and the keys would go nowhere.
    QPointer<QWidget> opener = QApplication::focusWidget();
    // Set up before open(), so that the signal cannot come before someone waits for it.
    auto finished = awaitSignal(this, &QDialog::finished);
    open();
    const auto code = co_await std::move(finished);
    // The dialog may have been destroyed during the wait, for example along with its parent. No
    // member may be touched before this test.
    if (!self || !code)
        co_return std::nullopt;
    // The opener may have been deleted, hidden or disabled in the meantime, and a widget inside
    // this closing dialog is no use as a target.
    if (opener && opener->isVisible() && opener->isEnabled() && !isAncestorOf(opener)) {
        opener->window()->activateWindow();
        opener->setFocus(Qt::OtherFocusReason);
    }
    // Deletion waits for the event loop. That keeps m_value readable below, and lets finish() and
    // dismiss() still reset their flag after the call that emitted finished().
    deleteLater();
    if (std::get<0>(*code) != QDialog::Accepted)
        co_return std::nullopt;
    co_return m_value;
}

// The value is stored before accept(), because run() reads it once finished() is emitted. During
// the call the flag lifts the busy checks in reject() and closeEvent(), so the program can close a
// dialog that the user cannot.
void ModalDialog::finish(const QVariant &value)
{
    m_value = value;
    m_closingByProgram = true;
    accept();
    m_closingByProgram = false;
}

void ModalDialog::dismiss()
{
    m_closingByProgram = true;
    // Calls the base class directly and so passes by the busy check in reject(). A button
    // connected to dismiss() therefore works while the dialog is busy.
    QDialog::reject();
    m_closingByProgram = false;
}

void ModalDialog::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

// Leaves one default button at most. The search covers only widgets already inside the dialog, so
// call this after the buttons are in the panel's layout.
void ModalDialog::setDefaultButton(QPushButton *button)
{
    for (QPushButton *other : findChildren<QPushButton *>())
        other->setDefault(other == button);
}

void ModalDialog::setMaximumPanelWidth(int width)
{
    m_maxPanelWidth = width;
    placePanel();
}

// QDialog calls this for Escape and mousePressEvent() for the scrim; while busy both do nothing.
void ModalDialog::reject()
{
    if (m_busy && !m_closingByProgram)
        return;
    QDialog::reject();
}

void ModalDialog::showEvent(QShowEvent *event)
{
    // The event filter skips a hidden dialog, so the host may have moved or been resized since;
    // the geometry is taken anew before the dialog appears.
    coverHost();
    QDialog::showEvent(event);
}

void ModalDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placePanel();
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    // Without a host the panel fills the dialog, and there is nothing to dim.
    if (!m_host)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kScrim);
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    // Only presses on the scrim arrive here; the panel keeps its own.
    if (event->button() == Qt::LeftButton && !m_panel->geometry().contains(event->position().toPoint()))
        reject();
    event->accept();
}

void ModalDialog::closeEvent(QCloseEvent *event)
{
    if (m_busy && !m_closingByProgram) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    // A focused button that is not the default one lets Enter pass; it
    // presses that button, as Space and a click do, never the default one.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto *button = qobject_cast<QAbstractButton *>(focusWidget());
    if (enter && button && isAncestorOf(button) && button->isEnabled() && button->isVisible()) {
        // A held key repeats; the repeats are swallowed so that one press gives one click.
        if (!event->isAutoRepeat())
            button->animateClick();
        event->accept();
        return;
    }
    // Everything else keeps QDialog's handling, such as Escape, or Enter in a text field pressing
    // the default button.
    QDialog::keyPressEvent(event);
}

// Only watches: the host still gets its events, as the base class's answer is passed on.
bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        coverHost();
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::coverHost()
{
    if (m_host) {
        setGeometry(m_host->geometry());
    } else {
        // Without a window to cover, the dialog is just its panel.
        const QSize hint = m_panel->sizeHint().expandedTo(QSize(320, 0));
        resize(qMin(hint.width(), m_maxPanelWidth), hint.height());
    }
    // Needed even after the resize, since an unchanged size brings no resize event.
    placePanel();
}

void ModalDialog::placePanel()
{
    if (!m_host) {
        m_panel->setGeometry(rect());
        return;
    }
    const QSize area = size();
    const QSize hint = m_panel->sizeHint();
    if (m_placement == Placement::Centre) {
        // In a window 360 wide the margins leave 312. With a panel maximum of 480 and a window
        // 1000 wide, a hint of 200 is widened to 320 and one of 700 is cut to 480. The inner
        // minimum lets a narrow window win over the 320.
        const int maxWidth = qMax(0, qMin(m_maxPanelWidth, area.width() - 2 * kScreenMargin));
        const int width = qMin(qMax(hint.width(), qMin(320, maxWidth)), maxWidth);
        // Wrapped text gets taller as it gets narrower, so the width has to be settled first.
        int height = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : hint.height();
        height = qMin(height, area.height() - 2 * kScreenMargin);
        m_panel->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    } else {
        const int width = qMin(area.width(), kSheetMaxWidth);
        int height = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : hint.height();
        // Nine tenths of the window at most: in one of 800 by 600 a tall sheet is 640 by 540 and
        // starts at x 80, y 60.
        height = qMin(height, area.height() * 9 / 10);
        m_panel->setGeometry((area.width() - width) / 2, area.height() - height, width, height);
    }
}

namespace {

// A dialog named `objectName` with a title and a text in its panel; the
// caller adds its buttons to the layout given back.
QVBoxLayout *textDialog(ModalDialog *dialog, const QString &title, const QString &text, const QString &objectName)
{
    dialog->setObjectName(objectName);
    dialog->setAccessibleName(title);

    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    // Plain text shows names or messages containing markup as they are instead of interpreting
    // them.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(textFont(20, 700));
    auto *body = new QLabel(text);
    body->setObjectName(QStringLiteral("dialog-text"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setFont(textFont(14));

    // Installing the layout on the panel makes it the parent of the labels and of the buttons
    // added later, so they go when the dialog goes.
    auto *layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(body);
    return layout;
}

} // namespace

// The texts are taken by value because a coroutine can outlive the caller's arguments; references
// could dangle once it is suspended. True comes only from the confirm button; cancelling, Escape,
// the scrim and a destroyed dialog all give false.
QCoro::Task<bool> confirmDialog(QWidget *parent, QString title, QString text, QString confirmLabel,
                                QString cancelLabel, ConfirmDefault byDefault, QString objectName)
{
    auto *dialog = new ModalDialog(parent);
    QVBoxLayout *layout = textDialog(dialog, title, text, objectName);

    auto *cancel = new QPushButton(cancelLabel);
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    auto *confirm = new QPushButton(confirmLabel);
    confirm->setObjectName(QStringLiteral("dialog-confirm"));
    QPushButton *preferred = byDefault == ConfirmDefault::Confirm ? confirm : cancel;
    QPushButton *other = preferred == confirm ? cancel : confirm;
    // Push buttons in a dialog become the default on focus unless this is turned off. Enter on the
    // focused other button still presses it, through keyPressEvent().
    other->setAutoDefault(false);
    // Outlined, so the filled button is the one Enter presses.
    other->setProperty("role", QStringLiteral("outlined"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->finish(true); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // Comes after addLayout(), which has put the buttons into the dialog where setDefaultButton()
    // can find them.
    dialog->setDefaultButton(preferred);
    // Chosen before the dialog is shown, so that the keyboard starts on the preferred button and
    // not on the first in tab order.
    preferred->setFocus();

    const auto answer = co_await dialog->run();
    co_return answer.has_value() && answer->toBool();
}

// Has a single button and drops the result, so the caller goes on in the same way however the
// notice was closed.
QCoro::Task<> noticeDialog(QWidget *parent, QString title, QString text, QString buttonLabel, QString objectName)
{
    auto *dialog = new ModalDialog(parent);
    QVBoxLayout *layout = textDialog(dialog, title, text, objectName);
    auto *close = new QPushButton(buttonLabel);
    close->setObjectName(QStringLiteral("dialog-confirm"));
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->finish(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    dialog->setDefaultButton(close);
    close->setFocus();
    co_await dialog->run();
}
