#pragma once

// One worker on the floor worker list: a person icon, the name and the
// status line, and for listed names in setup mode a detection switch and a
// remove button. The card only reports the user's actions; the screen
// decides what they do.

#include "floor_workers/floor_workers_state.h"

#include <QFrame>

class QLabel;
class QToolButton;
class WorkerSwitch;

class FloorWorkerCard final : public QFrame
{
    Q_OBJECT

public:
    struct Controls
    {
        bool shown = false;         // setup mode, listed name
        bool switchEnabled = false;
        bool removeEnabled = false;
    };

    FloorWorkerCard(const FloorWorkersState::Card &card, Controls controls, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QLabel *statusLabel() const { return m_status; }
    WorkerSwitch *detectionSwitch() const { return m_switch; }
    QToolButton *removeButton() const { return m_remove; }

signals:
    void switchToggled(const QString &name, bool on);
    void removeRequested(const QString &name);

private:
    QString m_name;
    QLabel *m_status = nullptr;
    WorkerSwitch *m_switch = nullptr;
    QToolButton *m_remove = nullptr;
};
