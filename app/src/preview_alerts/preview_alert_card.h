#pragma once

#include "preview_alerts/preview_alert.h"

#include <QFrame>

class QLabel;
class QPushButton;

// One alert on the alerts screen: red while active, grey once cleared. Active
// cards carry the button that clears the alert on this device.
class PreviewAlertCard final : public QFrame
{
    Q_OBJECT

public:
    explicit PreviewAlertCard(const PreviewAlert &alert, QWidget *parent = nullptr);

    // "Level 2 · Feeder A", with " · " and the zone for zone alerts.
    static QString placeText(const PreviewAlert &alert);
    // "Triggered <local time>", and " · Cleared <local time>" once cleared.
    static QString timeText(const PreviewAlert &alert);

    const QString &alertId() const { return m_id; }
    // Nothing for a cleared alert.
    QPushButton *clearButton() const { return m_clear; }
    void setClearEnabled(bool enabled);

signals:
    void clearRequested(const QString &id);

private:
    QString m_id;
    QPushButton *m_clear = nullptr;
};
