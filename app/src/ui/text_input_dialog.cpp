/*
 * Builds a small form inside a modal dialog and turns the way it ends into an optional string. The
 * coroutine sets everything up first and then waits in run(); the confirm handler ends that wait
 * through finish(), the cancel button through dismiss().
 */
#include "ui/text_input_dialog.h"

#include "ui/icon_glyphs.h"
#include "ui/limited_text_field.h"
#include "ui/modal_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The strings come by value, so the coroutine frame owns them across the wait, whatever happens to
// the caller's copies.
QCoro::Task<std::optional<QString>> textInputDialog(QWidget *parent, QString title, QString label,
                                                    QString initial, int maxLength, QString confirmLabel,
                                                    QString cancelLabel)
{
    auto *dialog = new ModalDialog(parent);
    dialog->setObjectName(QStringLiteral("text-input-dialog"));
    dialog->setAccessibleName(title);

    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    // A title such as "<b>A</b>" appears character for character instead of being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(textFont(20, 700));
    auto *field = new LimitedTextField(label, maxLength);
    field->lineEdit()->setObjectName(QStringLiteral("dialog-field"));
    field->setText(initial);

    auto *cancel = new QPushButton(cancelLabel);
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    cancel->setAutoDefault(false);
    // Outlined, so the filled button is the one Enter presses.
    cancel->setProperty("role", QStringLiteral("outlined"));
    auto *confirm = new QPushButton(confirmLabel);
    confirm->setObjectName(QStringLiteral("dialog-confirm"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, field] {
        // "  Cable 1 " finishes with "Cable 1"; three blanks trim to nothing, so finish() is not
        // called.
        const QString text = field->text().trimmed();
        if (!text.isEmpty())
            dialog->finish(text);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto *layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(field);
    layout->addLayout(buttons);
    dialog->setDefaultButton(confirm);
    field->lineEdit()->setFocus();
    // Typing now replaces the whole initial text. Setting a line edit's text clears its selection,
    // so this must follow the setText() above.
    field->lineEdit()->selectAll();

    const auto answer = co_await dialog->run();
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString();
}
