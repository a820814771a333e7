#pragma once

// Modal dialogs and bottom sheets that give back a value.
//
// The dialog covers its parent's window with a dimmed scrim and shows its
// panel on it: a card in the middle (background 0xFFF5F3EC, corners 24), or,
// for BottomSheet, a panel at the foot (0xFFFFFEFA, top corners 28). Content
// goes into panel(). Enter presses the default button, Escape or a click on
// the scrim dismisses, unless the dialog is busy.
//
//     auto *dialog = new ModalDialog(this);           // always with new
//     auto *layout = new QVBoxLayout(dialog->panel());
//     ...
//     connect(addButton, &QPushButton::clicked, dialog, [dialog, field] {
//         dialog->finish(field->text());
//     });
//     QPointer<MyScreen> self(this);
//     const std::optional<QVariant> name = co_await dialog->run();
//     if (!self || !name)
//         co_return;                                  // dismissed, or we were closed
//
// run() shows the dialog window-modally (no nested event loop) and completes
// when it closes: with the value given to finish(), or std::nullopt when it
// was dismissed or destroyed. The dialog is then hidden and deleted later;
// its widgets stay valid until the continuation after co_await returns to
// the event loop.
//
// While a request is in flight call setBusy(true): Escape, the scrim, the
// window's close and reject() are ignored until setBusy(false). Disabling the
// inputs is the dialog's own choice (see busyChanged). finish() and
// dismiss() still close it, since they are the program's decision.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <optional>

class QPushButton;

class ModalDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Placement { Centre, Bottom };

    explicit ModalDialog(QWidget *parent, Placement placement = Placement::Centre);
    ~ModalDialog() override;

    QWidget *panel() const { return m_panel; }

    QCoro::Task<std::optional<QVariant>> run();

    void finish(const QVariant &value = {}); // closes with a value
    void dismiss();                          // closes without one, even while busy

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    // The button that Enter presses.
    void setDefaultButton(QPushButton *button);

    // The widest the centred card gets (the sheet is at most 640 wide).
    void setMaximumPanelWidth(int width);

    // A request to close from the user, as Escape or a scrim click makes it.
    void reject() override;

signals:
    void busyChanged(bool busy);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void coverHost();
    void placePanel();

    Placement m_placement;
    QWidget *m_panel = nullptr;
    QPointer<QWidget> m_host;
    QVariant m_value;
    bool m_busy = false;
    bool m_closingByProgram = false;
    int m_maxPanelWidth = 560;
};

// A plain question: title, text and two buttons. True only when the user
// pressed the confirm button; Escape, the scrim or cancel give false.
//
//     if (!co_await confirmDialog(this, tr("Discard unsaved changes?"),
//                                 tr("Save the floor before leaving to keep your changes."),
//                                 tr("Discard"), tr("Keep editing")))
//         co_return false;
//
// For a question whose "yes" loses something (discarding changes), pass
// ConfirmDefault::Cancel: Enter and the first focus then go to the cancel
// button, which becomes the filled one.
enum class ConfirmDefault { Confirm, Cancel };
QCoro::Task<bool> confirmDialog(QWidget *parent, QString title, QString text, QString confirmLabel,
                                QString cancelLabel, ConfirmDefault byDefault = ConfirmDefault::Confirm,
                                QString objectName = QStringLiteral("confirm-dialog"));

// A notice: title, text and one button that closes it, as do Enter, Escape
// and the scrim. Completes when it closes.
QCoro::Task<> noticeDialog(QWidget *parent, QString title, QString text, QString buttonLabel,
                           QString objectName = QStringLiteral("notice-dialog"));
