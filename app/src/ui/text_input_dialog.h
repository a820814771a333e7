#pragma once

// A modal dialog asking for one line of text: title, a labelled field with
// a length limit and counter, cancel and confirm buttons.
//
//     const std::optional<QString> name =
//         co_await textInputDialog(this, tr("Add Cable"), tr("Name"), tr("Cable"), 60);
//     if (!self || !name) co_return;
//
// The field holds `initial`, has the focus and its text selected. Confirm
// (or Enter) gives the text trimmed at both ends; with nothing left it does
// nothing and the dialog stays open. Cancel, Escape or the scrim give
// std::nullopt. Object names: "text-input-dialog", the line edit
// "dialog-field", the buttons "dialog-confirm" and "dialog-cancel".

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

QCoro::Task<std::optional<QString>> textInputDialog(QWidget *parent, QString title, QString label,
                                                    QString initial, int maxLength,
                                                    QString confirmLabel = QStringLiteral("Add"),
                                                    QString cancelLabel = QStringLiteral("Cancel"));
