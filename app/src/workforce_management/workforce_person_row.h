#pragma once

// One worker in the workforce list: a badge or person icon, the name, a
// two-line subtitle (company, badge) and a chevron. A button: click, Space
// or Enter opens the worker's tracker sheet.

#include "workforce_management/workforce_screen_state.h"

#include <QAbstractButton>

class QLabel;

class WorkforcePersonRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WorkforcePersonRow(QWidget *parent = nullptr);

    void setView(const WorkforcePersonRowView &view);
    bool holdsTracker() const { return m_holdsTracker; }
    QString title() const;
    QString subtitle() const;

    // Position of the person in the list shown.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_chevron = nullptr;
    bool m_holdsTracker = false;
    bool m_viewSet = false;
    int m_index = -1;
};
