#pragma once

// What the worker and company dialogs share: the title, a column for their
// inputs, the one-line message beneath them, and the "Close" and main
// buttons at the foot. The dialog refuses to close while busy.

#include "ui/modal_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class LimitedTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;

class WorkerDialogFrame : public ModalDialog
{
    Q_OBJECT

public:
    // `name` prefixes the automation identifiers: name + "-close", "-submit", "-message".
    WorkerDialogFrame(QWidget *parent, const QString &title, const QString &name);
    ~WorkerDialogFrame() override;

    // Shows the dialog and completes once it is completely gone (deleted),
    // with what it finished with.
    static QCoro::Task<std::optional<QVariant>> runUntilGone(ModalDialog *dialog);

    QPushButton *closeButton() const { return m_close; }
    QPushButton *mainButton() const { return m_main; }
    QLabel *messageLabel() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QVBoxLayout *inputs() const { return m_inputs; }
    QLabel *addLine(const QString &text, const QString &objectName, const char *textStyle = "bodyMedium");
    LimitedTextField *addField(const QString &label, const QString &objectName);
    // Call before locking the inputs: the focus waits on the card instead of
    // walking from one disabled control to the next (and out of reach), and
    // showState() gives it back once that control is enabled again.
    void holdFocus();
    // Shows the message (hidden when none) and the buttons for the state.
    void showState(const std::optional<QString> &message, bool busy, const QString &mainLabel);

private:
    QWidget *m_inputsBox = nullptr;
    QWidget *m_scroll = nullptr;
    QVBoxLayout *m_inputs = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_main = nullptr;
    QPointer<QWidget> m_keptFocus;
    bool m_refitQueued = false;
};
