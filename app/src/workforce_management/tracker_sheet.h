#pragma once

// The tracker sheet of one worker: who they are, the tracker they hold, the
// free trackers of the snapshot it opened with and their assignment history.
// Issues, swaps and returns a tracker as one confirmed change request each;
// an unconfirmed change is retried unchanged. The sheet refuses to close
// while a request is in flight.
//
//     auto *sheet = new TrackerSheet(parent, person, directory, sender, base, refreshAll);
//     const std::optional<QVariant> result = co_await sheet->run();
//     if (result && result->toString() == TrackerSheet::editResult) ... // open the edit dialog

#include "ui/modal_dialog.h"
#include "workforce_management/tracker_sheet_model.h"
#include "workforce_management/workforce_change.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class TrackerSheet final : public ModalDialog
{
    Q_OBJECT

public:
    // The result of run() when the user chose "Edit worker details".
    static constexpr const char *editResult = "edit";

    // `basePath` is the site base path; `refreshAll` refreshes the screen after
    // a confirmed change and must itself check that the screen still exists.
    TrackerSheet(QWidget *parent, WorkforceJson person, std::shared_ptr<const WorkforceDirectory> directory,
                 WorkforceChange::Sender sender, QString basePath, std::function<QCoro::Task<>()> refreshAll);
    ~TrackerSheet() override;

    // "issue", "swap" or "return".
    QCoro::Task<> perform(QString action);

    const TrackerSheetModel &model() const { return m_model; }
    const WorkforceChange *change() const { return m_change; }
    // Chooses a free tracker as the drop-down does.
    void selectMac(const QString &mac);

    QPushButton *mainButton() const { return m_main; }
    QPushButton *returnButton() const { return m_return; }
    QPushButton *editButton() const { return m_edit; }
    QComboBox *picker() const { return m_picker; }
    QLabel *messageLabel() const { return m_message; }

signals:
    // A change the server confirmed, in the user's words ("Brisel issued.").
    void changeConfirmed(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildHistory(QVBoxLayout *layout);
    void render();

    TrackerSheetModel m_model;
    WorkforceChange::Sender m_sender;
    QString m_basePath;
    std::function<QCoro::Task<>()> m_refreshAll;
    WorkforceChange *m_change = nullptr;

    QPushButton *m_edit = nullptr;
    QComboBox *m_picker = nullptr;
    QPushButton *m_main = nullptr;
    QPushButton *m_return = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
};
