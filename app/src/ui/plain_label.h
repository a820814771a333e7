#pragma once

// Labels for texts that may come from the user, a stored file or the
// server: always plain text, wrapped, with the style-sheet role the screen's
// dark style picks its colour by.

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

QLabel *plainLabel(const QString &text, const char *role, const QFont &font, QWidget *parent = nullptr);

// Small upper-case captions of the dark screens: Roboto 11 bold, spaced out.
QFont captionFont();
