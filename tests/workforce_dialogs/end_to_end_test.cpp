// The dialogs through the real client against the people server, which
// applies each request identity at most once.

#include "server_fixture.h"

#include "api_client/orvel_api_client.h"
#include "test_support.h"
#include "ui/limited_text_field.h"
#include "workforce_management/add_company_dialog.h"
#include "workforce_management/add_worker_dialog.h"
#include "workforce_management/company_picker.h"
#include "workforce_management/edit_worker_dialog.h"
#include "workforce_management/use_existing_worker_dialog.h"
#include "workforce_management/worker_dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// The workforce screen as the dialogs see it, on a signed-in client.
class ServerHost final : public QWidget, public WorkforceDialogHost
{
public:
    // The loader runs inside the constructor, through reload(), so it must already work when the
    // host is made.
    ServerHost(int port, const std::string &token, std::function<Json()> load)
        : m_client(QStringLiteral("http://127.0.0.1:%1").arg(port))
        , m_load(std::move(load))
    {
        m_client.setToken(QString::fromStdString(token));
        reload();
        resize(800, 700);
        show();
    }

    OrvelApiClient *client() const override { return const_cast<OrvelApiClient *>(&m_client); }
    QString siteId() const override { return QStringLiteral("alpha"); }
    const WorkforceDirectory *currentDirectory() const override { return m_directory.get(); }
    QWidget *dialogParent() const override { return const_cast<ServerHost *>(this); }
    QObject *hostObject() override { return this; }
    QCoro::Task<std::optional<QString>> addContractor() override
    {
        const std::optional<QString> added = co_await runAddCompanyDialog(this);
        // Runs before the result is handed back, so the caller finds the new company in the
        // directory. It also runs when the dialog was cancelled.
        reload();
        co_return added;
    }

    // Replaces the whole directory, so a pointer got from person() must not be used after this.
    void reload() { m_directory = std::make_shared<WorkforceDirectory>(m_load()); }
    // Gives the first person with this reference, or null. The pointer leads into the current
    // directory.
    const WorkforceJson *person(const QString &ref) const
    {
        for (const WorkforceJson &p : m_directory->people())
            if (workforceMemberText(p, "personRef") == ref)
                return &p;
        return nullptr;
    }

private:
    OrvelApiClient m_client;
    std::function<Json()> m_load;
    std::shared_ptr<WorkforceDirectory> m_directory;
};

// If the wait runs out, this returns what the last look found: null, or a dialog that is still
// hidden. Callers check for null.
template<typename Dialog>
Dialog *shown(QWidget *host)
{
    Dialog *dialog = nullptr;
    waitUntil([&] {
        dialog = host->findChild<Dialog *>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

class DialogsAgainstServer : public ServerFixture
{
protected:
    // The base set-up and start() come first, because the host needs the port and loads a snapshot
    // while it is being built.
    void SetUp() override
    {
        ServerFixture::SetUp();
        start();
        host = std::make_unique<ServerHost>(m_port, alphaToken(), [this] { return snapshot(); });
    }

    // The host goes first, since its loader calls back into this fixture and its client talks to
    // the fixture's server.
    void TearDown() override
    {
        host.reset();
        ServerFixture::TearDown();
    }

    std::unique_ptr<ServerHost> host;
    bool done = false;
};

// Takes the task by value, so it lives in this coroutine's frame while awaited. If the task
// throws, done stays false and the test's wait runs out.
QCoro::Task<> markDone(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

TEST_F(DialogsAgainstServer, AddsAWorkerWithACompanyMadeOnTheSpot)
{
    markDone(runAddWorkerDialog(host.get()), &done);
    AddWorkerDialog *dialog = shown<AddWorkerDialog>(host.get());
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Nadia Petrova"));
    QTest::mouseClick(dialog->addCompanyButton(), Qt::LeftButton);
    AddCompanyDialog *company = shown<AddCompanyDialog>(host.get());
    ASSERT_TRUE(company);
    company->nameField()->setText(QStringLiteral("Fresh Formwork"));
    QTest::mouseClick(company->mainButton(), Qt::LeftButton);
    // The test does not touch the picker itself, so this text shows that the worker dialog has
    // chosen the company just made.
    ASSERT_TRUE(waitUntil([&] { return dialog->companyPicker()->currentText() == "Fresh Formwork"; }, 10000));

    // Read before the save, because the dialog is gone once the save is confirmed.
    const QString companyId = dialog->companyPicker()->choice().value_or(QString());
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
    host->reload();
    const WorkforceJson *added = nullptr;
    for (const WorkforceJson &p : host->currentDirectory()->people())
        if (workforceMemberText(p, "displayName") == "Nadia Petrova")
            added = &p;
    ASSERT_TRUE(added);
    EXPECT_TRUE(workforceMemberText(*added, "personRef").startsWith("worker-"));
    EXPECT_EQ(workforceMemberText(*added, "contractorId"), companyId);
    // Without this, a worker saved with no company would pass the check above, as two empty
    // strings are equal.
    EXPECT_FALSE(companyId.isEmpty());
}

TEST_F(DialogsAgainstServer, EditWhoseReplyWasLostIsAppliedOnceOnRetry)
{
    // A copy, because reload() below replaces the directory. Its revision is the starting point
    // for the last check.
    const WorkforceJson person = *host->person(QStringLiteral("R-007")); // ID "crew/7 a"
    markDone(runEditWorkerDialog(host.get(), person), &done);
    EditWorkerDialog *dialog = shown<EditWorkerDialog>(host.get());
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Slash Person Renamed"));
    // Set once the dialog is open and just before the click, so that the first save is the request
    // it acts on.
    m_server->switches().update(Json{{"dropAfterApply", 1}});
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog->mainButton()->text() == "Retry same save"; }, 15000));
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith("Not confirmed: "));

    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    host->reload();
    const WorkforceJson *edited = host->person(QStringLiteral("R-007"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(workforceMemberText(*edited, "displayName"), "Slash Person Renamed");
    const int before = person.value("revision", 0);
    // The name alone would look right after one or two applications. The revision tells them
    // apart: a second one would give before + 2.
    EXPECT_EQ(edited->value("revision", 0), before + 1);
}

TEST_F(DialogsAgainstServer, AttachesAWorkerOfAnotherSite)
{
    markDone(runUseExistingWorkerDialog(host.get()), &done);
    UseExistingWorkerDialog *dialog = shown<UseExistingWorkerDialog>(host.get());
    ASSERT_TRUE(dialog);
    dialog->referenceField()->setText(QStringLiteral("B-100"));
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    // The dialog's message is printed on failure, as it holds the reason the lookup gave nobody.
    ASSERT_TRUE(waitUntil([&] { return dialog->found().has_value(); }, 10000))
        << dialog->messageLabel()->text().toStdString();
    EXPECT_EQ(dialog->foundName()->text(), "Berta");
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
    // The directory is a snapshot taken earlier, so the new member shows up only after loading
    // again.
    host->reload();
    EXPECT_TRUE(host->person(QStringLiteral("B-100")));
}
