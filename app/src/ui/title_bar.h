#pragma once

// The flat bar at the top of a screen: a back button (only while the screen
// can be popped), the title at the start, and action buttons on the right.
//
//     titleBar()->setTitle(tr("Level 2 setup"));
//     QPushButton *save = titleBar()->addTextAction(tr("Save"), Glyph::Save, "save-floor");
//     QToolButton *refresh = titleBar()->addIconAction(Glyph::Refresh, tr("Refresh assignments"),
//                                                      "refresh-assignments");
//
// Every Screen has one (Screen::titleBar()); the back button asks the
// screen to pop through Screen::tryPop().

#include "ui/icon_glyphs.h"

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

class TitleBar final : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title); // shown as plain text
    QString title() const;

    void setBackVisible(bool visible);
    bool isBackVisible() const;
    QToolButton *backButton() const { return m_back; }

    // Actions are added from left to right at the end of the bar; the bar
    // takes ownership. The returned buttons carry the object name given.
    void addActionWidget(QWidget *widget);
    QToolButton *addIconAction(Glyph glyph, const QString &toolTip, const QString &objectName);
    QPushButton *addTextAction(const QString &text, Glyph glyph, const QString &objectName);

signals:
    void backRequested();

private:
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_actions = nullptr;
};
