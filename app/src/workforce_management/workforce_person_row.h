#pragma once

// One worker in the workforce list: a badge or person icon, the name, a
// two-line subtitle (company, badge) and a chevron. A button: click, Space
// or Enter opens the worker's tracker sheet. It paints itself (no child
// widgets), since a large site shows many.

#include "workforce_management/workforce_screen_state.h"

#include <QAbstractButton>

class WorkforcePersonRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WorkforcePersonRow(QWidget *parent = nullptr);

    void setView(const WorkforcePersonRowView &view);
    bool holdsTracker() const { return m_view.holdsTracker; }
    QString title() const { return m_view.title; }
    QString subtitle() const { return m_view.subtitle; }

    // Position of the person in the list shown.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    WorkforcePersonRowView m_view;
    bool m_viewSet = false;
    int m_index = -1;
};
