/*
 * Collects a new worker's name, reference, company and crew, posts them through a WorkforceChange
 * and reports the confirmed worker to the host before finishing. The change's changed signal
 * drives render(). submit() and addCompany() are coroutines that keep out of each other's way: the
 * first returns while a company is being added, the second while the change has its inputs closed.
 * Both watch the dialog and the host through QPointers, since either may be destroyed during a
 * wait.
 */
#include "workforce_management/add_worker_dialog.h"

#include "ui/glyph_icon.h"
#include "ui/limited_text_field.h"
#include "workforce_management/company_picker.h"
#include "workforce_management/worker_requests.h"
#include "workforce_management/workforce_dialog_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddWorkerDialog::AddWorkerDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, QWidget *parent)
    : WorkerDialogFrame(parent, tr("Add a worker"), QStringLiteral("add-worker-dialog"))
    , m_host(host)
    , m_hostObject(host ? host->hostObject() : nullptr)
    , m_sender(std::move(sender))
{
    m_change = new WorkforceChange(WorkforceChangeTexts::addWorker(), this);
    addLine(tr("Search existing workers first. A worker can be added without issuing a device."),
            QStringLiteral("add-worker-hint"));
    m_name = addField(tr("Full name"), QStringLiteral("worker-name"));
    m_reference = addField(tr("Worker reference (optional)"), QStringLiteral("worker-reference"));

    auto *companyLabel = new QLabel(tr("Company / subcontractor"));
    companyLabel->setProperty("role", QStringLiteral("fieldLabel"));
    inputs()->addWidget(companyLabel);
    // The lambda below captures this guard and the host by value instead of the dialog; once the
    // host's object is gone, the picker gets a null directory and the host pointer is not used.
    QPointer<QObject> hostObject = m_hostObject;
    m_company = new CompanyPicker(
        [host, hostObject]() -> const WorkforceDirectory * { return hostObject ? host->currentDirectory() : nullptr; },
        true);
    m_company->setObjectName(QStringLiteral("worker-company"));
    m_company->setAccessibleName(tr("Company / subcontractor"));
    companyLabel->setBuddy(m_company);
    inputs()->addWidget(m_company);

    m_addCompany = new QPushButton(glyphIcon(Glyph::AddBusiness, palette().color(QPalette::ButtonText)),
                                   tr("Add company"));
    m_addCompany->setObjectName(QStringLiteral("add-company"));
    m_addCompany->setProperty("role", QStringLiteral("outlined"));
    // In a QDialog, an auto-default button can take the Enter key meant for the main button.
    m_addCompany->setAutoDefault(false);
    inputs()->addWidget(m_addCompany, 0, Qt::AlignLeft);

    m_team = addField(tr("Crew / trade (optional)"), QStringLiteral("worker-team"));

    connect(mainButton(), &QPushButton::clicked, this, [this] { submit(); });
    connect(m_addCompany, &QPushButton::clicked, this, [this] { addCompany(); });
    connect(m_change, &WorkforceChange::changed, this, &AddWorkerDialog::render);
    m_name->lineEdit()->setFocus();
    render();
}

void AddWorkerDialog::render()
{
    const bool open = m_change->inputsEnabled();
    if (!open)
        holdFocus();
    m_name->setEnabled(open);
    m_reference->setEnabled(open);
    m_company->setEnabled(open);
    m_addCompany->setEnabled(open);
    m_team->setEnabled(open);
    m_company->refresh();
    showState(m_change->message(), m_change->saving(), m_change->submitLabel());
}

QCoro::Task<> AddWorkerDialog::submit()
{
    // Adding a company does not go through m_change, so saving() says nothing about it; the
    // separate flag stops a worker from being sent before the new company can be chosen.
    if (m_change->saving() || m_addingCompany || !m_hostObject)
        co_return;
    const QString name = m_name->text();
    const QString reference = m_reference->text();
    const std::optional<QString> company = m_company->choice();
    const QString team = m_team->text();
    // Only the name and reference are checked; a missing company or an empty crew is passed on to
    // the request body as it is.
    if (!WorkerRequests::addWorkerInputsValid(name, reference)) {
        m_change->setMessage(QString::fromLatin1(WorkerRequests::addWorkerCheck));
        co_return;
    }
    QPointer<AddWorkerDialog> self(this);
    // Arguments of a co_await are named: g++ 12 destroys the captures of a
    // lambda written inside a co_await expression twice.
    const QString method = QStringLiteral("POST");
    const QString path = workforceBasePath(m_host->siteId()) + QStringLiteral("/workers");
    const WorkforceChange::BodyBuilder build = [name, reference, company, team](const QString &requestId) {
        return WorkerRequests::addWorkerBody(requestId, name, reference, company, team);
    };
    // Left empty because finish() needs no value from the reply, which is tested below only for
    // being there.
    const WorkforceChange::ReplyCheck noCheck;
    const auto reply = co_await m_change->submit(m_sender, method, path, build, noCheck);
    if (!self || !reply)
        co_return;
    // If the host went away during the request, only its notice is skipped and the dialog still
    // finishes.
    if (m_hostObject && m_change->confirmed())
        m_host->changeConfirmed({tr("Worker added."), QString(), workforceMemberText(*m_change->confirmed(), "personRef")});
    finish();
}

QCoro::Task<> AddWorkerDialog::addCompany()
{
    if (!m_change->inputsEnabled() || m_addingCompany || !m_hostObject)
        co_return;
    m_addingCompany = true;
    QPointer<AddWorkerDialog> self(this);
    std::optional<QString> added;
    // An exception that escaped here would leave m_addingCompany set, and both submit() and
    // addCompany() would then return at once for good.
    try {
        added = co_await m_host->addContractor();
    } catch (...) {
        added.reset(); // the host reports its own failures
    }
    // The flag is a member, so the dialog has to be known alive before it is cleared; the host is
    // tested separately afterwards.
    if (!self)
        co_return;
    m_addingCompany = false;
    if (!m_hostObject)
        co_return;
    // The host has reloaded its directory by now, so the new company is listed.
    m_company->refresh();
    // Choosing comes after the refresh, when the ID is in the list; without an ID nothing is
    // selected here.
    if (added)
        m_company->setChoice(*added);
}
