#pragma once

// Turns an OrvelTheme into what Qt Widgets apply: a palette and a style sheet.
//
// Widgets pick up the component styles by class, or by the dynamic property
// "role" where Qt has no class of its own:
//   QPushButton                     filled button
//   QPushButton[role="outlined"]    outlined button
//   QPushButton[role="chip"], QLabel[role="chip"]   chip (rounded ends)
//   QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox   text fields
//   QLabel[role="fieldLabel"]       floating label of a field
//   QLabel[role="fieldHelp"]        explanatory line under a field
//   QFrame[role="card"]             card
//   QFrame[role="divider"], and QFrame with shape HLine/VLine   divider
//   QDialog                         dialog
//   QFrame[role="bottomSheet"]      bottom sheet
//   QFrame[role="titleBar"], QLabel[role="titleBarTitle"]   title bar
//   QLabel[role="message"], QFrame[role="message"]   transient message
//   QFrame[role="navigationBar"] / [role="navigationRail"] with
//   QToolButton children (checked = selected)   navigation
//   QLabel[textStyle="headlineLarge"] etc.   a text style of the typography

#include "theme/orvel_theme.h"

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

QPalette themePalette(const OrvelTheme &theme);
QString themeStyleSheet(const OrvelTheme &theme);

// A text style as a font, letter spacing included (style sheets cannot set it).
QFont themeFont(const ThemeTextStyle &style);

// Applies palette, style sheet and the application font to the whole
// application.
void applyTheme(const OrvelTheme &theme, QApplication *application);
