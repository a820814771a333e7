#pragma once

#include "preview_alerts/preview_alert.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QTimer;

// Raised by simulate() and clear() when the change cannot be saved. A failure
// raised by the key-value store itself is passed on as it is.
class PreviewAlertSaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The simulated alerts of this device, saved in the key-value store, with a
// reminder sound while any alert is active.
//
// Listeners connect to the changed() signal; it carries nothing, they read
// the store. dispose() disconnects every listener and no further signal is
// emitted.
class PreviewAlertStore final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *storageKey = "velmar.preview.alerts.v1";
    static constexpr const char *loadErrorText
        = "Saved alerts could not be read. New alerts are disabled to protect existing data.";
    static constexpr const char *notReadyText = "Alerts are not ready to save.";
    static constexpr const char *saveFailedText = "Save failed";
    static constexpr std::chrono::milliseconds reminderPeriod{10000};

    explicit PreviewAlertStore(QObject *parent = nullptr);
    ~PreviewAlertStore() override;

    // Reads the saved alerts once; never fails. A saved list that cannot be
    // read leaves the store empty with loadError() set, refusing all changes.
    QCoro::Task<> load();

    // The alerts not yet cleared, newest first.
    QList<PreviewAlert> active() const;
    // Every alert, active and cleared, newest first.
    QList<PreviewAlert> events() const { return m_alerts; }
    bool isReady() const { return m_ready; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool isDisposed() const { return m_disposed; }
    bool isReminderRunning() const { return m_reminder != nullptr; }

    // Adds an alert at the front and saves the list. Throws
    // PreviewAlertSaveError (or the key-value store's error) when refused or
    // not saved; the list is then unchanged.
    QCoro::Task<> simulate(PreviewAlertType type, int level, QString subject, QString zone);
    // Marks the active alert with this identity cleared and saves the list.
    // Fails as simulate() does.
    QCoro::Task<> clear(QString id);

    // Final: stops the reminder and drops every listener. Saves in flight
    // complete on disk but are not adopted.
    void dispose();

    // Tests: replace the alert sound and the reminder's period.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }
    void setReminderPeriod(std::chrono::milliseconds period) { m_period = period; }

signals:
    void changed();

private:
    // The single way the list changes after loading.
    QCoro::Task<> commit(QList<PreviewAlert> next);
    void syncReminder();
    void beep();
    void notify();

    QList<PreviewAlert> m_alerts;
    bool m_loading = false;
    bool m_ready = false;
    bool m_saving = false;
    std::optional<QString> m_loadError;
    bool m_disposed = false;
    QTimer *m_reminder = nullptr;
    qint64 m_sequence = 0;
    std::function<void()> m_beep;
    std::chrono::milliseconds m_period = reminderPeriod;
};
