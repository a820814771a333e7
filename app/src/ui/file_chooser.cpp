/*
 * Both requests first look at one shared replacement function and open a native dialog only when
 * it is empty.
 */
#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

// The function-local static gives the requests and the setter the same object, built at first use.
// An empty std::function tests as false, which is what selects the dialogs.
FileChooser::Chooser &testChooser()
{
    static FileChooser::Chooser chooser;
    return chooser;
}

// Documents by default: the data folder is no place for a user's exports.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

QString FileChooser::saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                                  const QString &filter)
{
    if (testChooser())
        return testChooser()(caption, suggestedName);
    // Joining the name to the folder makes the dialog open there with the name filled in.
    return QFileDialog::getSaveFileName(parent, caption, QDir(startFolder()).filePath(suggestedName), filter);
}

QString FileChooser::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    if (testChooser())
        return testChooser()(caption, QString());
    return QFileDialog::getOpenFileName(parent, caption, startFolder(), filter);
}

void FileChooser::setChooserForTesting(Chooser chooser)
{
    testChooser() = std::move(chooser);
}
