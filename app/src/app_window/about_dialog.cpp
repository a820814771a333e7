/*
 * Builds the modal About panel and reports how the user left it. show() creates the widgets,
 * stacks them in one column and then awaits the dialog's run(); the backup and restore buttons end
 * that wait with their Choice as an int, which show() turns back into a Choice, while Close
 * dismisses the dialog. Neither a backup nor a restore is carried out here: the caller acts on the
 * Choice it gets. Opening the data folder is handled in place and does not finish the dialog.
 */
#include "app_window/about_dialog.h"

#include "key_value_store.h"
#include "ui/icon_glyphs.h"
#include "ui/modal_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The label starts without a parent; the layout it is added to gives it one. The plain text format
// is needed because a QLabel otherwise guesses, and a folder name that looks like markup would be
// drawn as rich text.
QLabel *plainText(const QString &text, const QFont &font, const char *objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// The licence text shipped beside the fonts; the names alone when it is missing.
QString fontLicences()
{
    QString text = QStringLiteral(
        "Roboto (Google): Apache License, Version 2.0.\n"
        "Material Icons (Google): Apache License, Version 2.0.\n");
    QFile licence(QDir(assetDirectory()).filePath(QStringLiteral("licences/Apache-2.0.txt")));
    // A file that exists but cannot be opened is treated like a missing one, with no error shown.
    if (licence.open(QIODevice::ReadOnly))
        text += QLatin1Char('\n') + QString::fromUtf8(licence.readAll());
    return text;
}

} // namespace

QString AboutDialog::version()
{
    // The macro must expand to a string literal, because QStringLiteral works on the literal at
    // compile time.
    return QStringLiteral(ORVEL_VERSION_TEXT);
}

QCoro::Task<AboutDialog::Choice> AboutDialog::show(QWidget *parent)
{
    auto *dialog = new ModalDialog(parent);
    dialog->setObjectName(QStringLiteral("about-dialog"));
    dialog->setAccessibleName(QStringLiteral("About Velmar"));
    dialog->setMaximumPanelWidth(560);

    // Native separators are for display only; the button below asks for the directory again and
    // uses it in Qt's own form.
    const QString folder = QDir::toNativeSeparators(KeyValueStore::directory());
    auto *openFolder = new QPushButton(QStringLiteral("Open data folder"));
    openFolder->setObjectName(QStringLiteral("about-open-folder"));
    // Auto-default is off on the three data buttons, so none of them takes the role that
    // setDefaultButton() gives to Close.
    openFolder->setAutoDefault(false);
    openFolder->setProperty("role", QStringLiteral("outlined"));
    QObject::connect(openFolder, &QPushButton::clicked, dialog, [] {
        // The folder may not exist yet; mkpath() creates it with its parents and also succeeds
        // when it is already there.
        QDir().mkpath(KeyValueStore::directory());
        QDesktopServices::openUrl(QUrl::fromLocalFile(KeyValueStore::directory()));
    });
    auto *backup = new QPushButton(QStringLiteral("Back up data\u2026"));
    backup->setObjectName(QStringLiteral("about-backup"));
    backup->setToolTip(QStringLiteral("Save all local data (floor plans, worker lists, alerts, server address) to one file"));
    backup->setAutoDefault(false);
    backup->setProperty("role", QStringLiteral("outlined"));
    // None is 0, so this finishes with 1 and the restore button with 2.
    QObject::connect(backup, &QPushButton::clicked, dialog, [dialog] { dialog->finish(int(Choice::Backup)); });
    auto *restore = new QPushButton(QStringLiteral("Restore data\u2026"));
    restore->setObjectName(QStringLiteral("about-restore"));
    restore->setToolTip(QStringLiteral("Replace the local data with a backup file; the current data is kept as a copy"));
    restore->setAutoDefault(false);
    restore->setProperty("role", QStringLiteral("outlined"));
    QObject::connect(restore, &QPushButton::clicked, dialog, [dialog] { dialog->finish(int(Choice::Restore)); });

    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("about-close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &ModalDialog::dismiss);

    auto *licences = new QPlainTextEdit(fontLicences());
    licences->setObjectName(QStringLiteral("about-licences"));
    licences->setAccessibleName(QStringLiteral("Font licences"));
    licences->setReadOnly(true);
    // The licence is laid out in fixed columns.
    licences->setLineWrapMode(QPlainTextEdit::NoWrap);
    licences->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The panel is at most 560 wide and its layout takes 24 on each side, which leaves 512 for the
    // 500 asked here.
    licences->setMinimumSize(500, 160);

    auto *dataButtons = new QHBoxLayout;
    dataButtons->addWidget(openFolder);
    dataButtons->addWidget(backup);
    dataButtons->addWidget(restore);
    dataButtons->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(plainText(QString::fromLatin1(productName), textFont(22, 700), "about-product"));
    layout->addWidget(plainText(QStringLiteral("Version ") + version(), textFont(14),
                                "about-version"));
    layout->addWidget(plainText(QStringLiteral("Local data is kept in:"), textFont(13, 600), "about-folder-caption"));
    QLabel *path = plainText(folder, textFont(13), "about-folder");
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(path);
    layout->addLayout(dataButtons);
    layout->addWidget(plainText(QStringLiteral("Font licences"), textFont(13, 600), "about-licences-caption"));
    layout->addWidget(licences, 1);
    layout->addLayout(buttons);
    // Close is both the default button and the focused one, so a key pressed by habit changes no
    // data.
    dialog->setDefaultButton(close);
    close->setFocus();

    // An answer without a value becomes None; a restore arrives as 2 and is cast back to
    // Choice::Restore.
    const std::optional<QVariant> answer = co_await dialog->run();
    co_return answer ? Choice(answer->toInt()) : Choice::None;
}
