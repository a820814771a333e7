/*
 * Collects a company name and an optional reference, posts them through a WorkforceChange and
 * finishes with the new contractor's ID. The change object holds the saving state and the message,
 * and its changed signal drives render(), which brings the fields and button in line. submit() is
 * a coroutine, so the dialog may be gone when it resumes.
 */
#include "workforce_management/add_company_dialog.h"

#include "ui/limited_text_field.h"
#include "workforce_management/worker_requests.h"
#include "workforce_management/workforce_dialog_host.h"

#include <QLineEdit>
#include <QPushButton>

AddCompanyDialog::AddCompanyDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, QWidget *parent)
    : WorkerDialogFrame(parent, tr("Add company / subcontractor"), QStringLiteral("add-company-dialog"))
    , m_host(host)
    , m_hostObject(host ? host->hostObject() : nullptr)
    , m_sender(std::move(sender))
{
    m_change = new WorkforceChange(WorkforceChangeTexts::addCompany(), this);
    m_name = addField(tr("Company name"), QStringLiteral("company-name"));
    m_reference = addField(tr("Company reference (optional)"), QStringLiteral("company-reference"));
    connect(mainButton(), &QPushButton::clicked, this, [this] { submit(); });
    connect(m_change, &WorkforceChange::changed, this, &AddCompanyDialog::render);
    m_name->lineEdit()->setFocus();
    render();
}

void AddCompanyDialog::render()
{
    const bool open = m_change->inputsEnabled();
    // Comes before the fields are disabled, because Qt moves the focus away from a widget that
    // becomes disabled.
    if (!open)
        holdFocus();
    m_name->setEnabled(open);
    m_reference->setEnabled(open);
    showState(m_change->message(), m_change->saving(), m_change->submitLabel());
}

QCoro::Task<> AddCompanyDialog::submit()
{
    // m_hostObject turns null when the host's object is destroyed, so m_host is used only after
    // this test.
    if (m_change->saving() || !m_hostObject)
        co_return;
    const QString name = m_name->text();
    const QString reference = m_reference->text();
    if (!WorkerRequests::addCompanyInputsValid(name)) {
        m_change->setMessage(QString::fromLatin1(WorkerRequests::addCompanyCheck));
        co_return;
    }
    QPointer<AddCompanyDialog> self(this);
    // Arguments of a co_await are named: g++ 12 destroys the captures of a
    // lambda written inside a co_await expression twice.
    const QString method = QStringLiteral("POST");
    const QString path = workforceBasePath(m_host->siteId()) + QStringLiteral("/contractors");
    // The builder owns copies of both texts, so it does not depend on the fields when it is
    // called.
    const WorkforceChange::BodyBuilder build = [name, reference](const QString &requestId) {
        return WorkerRequests::addCompanyBody(requestId, name, reference);
    };
    const WorkforceChange::ReplyCheck check = [](const WorkforceJson &reply, const WorkforceJson &) {
        WorkerRequests::contractorIdOf(reply);
    };
    const auto reply = co_await m_change->submit(m_sender, method, path, build, check);
    // The dialog is tested first, as its members must not be touched if it was destroyed during
    // the wait; an empty reply returns without finishing.
    if (!self || !reply)
        co_return;
    finish(WorkerRequests::contractorIdOf(*reply));
}
