#include "floor_editor/floor_discard_dialog.h"

#include "ui/icon_glyphs.h"
#include "ui/modal_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<bool> askDiscardFloorChanges(QWidget *parent)
{
    auto *dialog = new ModalDialog(parent);
    dialog->setObjectName(QStringLiteral("discard-dialog"));
    const QString title = QStringLiteral("Discard unsaved changes?");
    dialog->setAccessibleName(title);

    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(textFont(20, 700));
    auto *text = new QLabel(QStringLiteral("Save the floor before leaving to keep your changes."));
    text->setObjectName(QStringLiteral("dialog-text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(textFont(14));

    auto *keep = new QPushButton(QStringLiteral("Keep editing"));
    keep->setObjectName(QStringLiteral("dialog-cancel"));
    auto *discard = new QPushButton(QStringLiteral("Discard"));
    discard->setObjectName(QStringLiteral("dialog-confirm"));
    discard->setAutoDefault(false);
    discard->setProperty("role", QStringLiteral("outlined"));
    QObject::connect(keep, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
    QObject::connect(discard, &QPushButton::clicked, dialog, [dialog] { dialog->finish(true); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(keep);
    buttons->addWidget(discard);
    auto *layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addLayout(buttons);
    dialog->setDefaultButton(keep);
    keep->setFocus();

    const auto answer = co_await dialog->run();
    co_return answer.has_value() && answer->toBool();
}
