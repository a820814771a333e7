/*
 * Fills a form from one person's JSON record and sends the edited values as a PATCH. The
 * constructor builds the fields and connects the main button to submit() and the change object's
 * changed signal to render(), which locks or opens the inputs and shows the current message and
 * button text. submit() copies the inputs, checks the name and waits for the reply; with a reply
 * it tells the host and closes, without one the dialog stays open. The host is used only while its
 * guarded object still exists.
 */
#include "workforce_management/edit_worker_dialog.h"

#include "ui/worker_switch.h"
#include "ui/limited_text_field.h"
#include "workforce_management/company_picker.h"
#include "workforce_management/worker_requests.h"
#include "workforce_management/workforce_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, const char *textStyle)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setProperty("textStyle", QString::fromLatin1(textStyle));
    return label;
}

// A member's text, or empty when it is absent or null.
QString textOrEmpty(const WorkforceJson &person, const char *key)
{
    return workforceMemberAbsent(person, key) ? QString() : workforceMemberText(person, key);
}

} // namespace

EditWorkerDialog::EditWorkerDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, WorkforceJson person,
                                   QWidget *parent)
    : WorkerDialogFrame(parent, tr("Edit worker"), QStringLiteral("edit-worker-dialog"))
    , m_host(host)
    , m_hostObject(host ? host->hostObject() : nullptr)
    , m_sender(std::move(sender))
    , m_person(std::move(person))
{
    m_change = new WorkforceChange(WorkforceChangeTexts::editWorker(), this);
    m_referenceLine = addLine(tr("Reference: ") + workforceMemberText(m_person, "personRef"),
                              QStringLiteral("edit-worker-reference"));
    m_name = addField(tr("Full name"), QStringLiteral("worker-name"));
    // An absent name starts empty rather than as the word null, which a save
    // would otherwise write back as the worker's name.
    m_name->setText(textOrEmpty(m_person, "displayName"));

    auto *companyLabel = new QLabel(tr("Company / subcontractor"));
    companyLabel->setProperty("role", QStringLiteral("fieldLabel"));
    inputs()->addWidget(companyLabel);
    // The picker's timer calls this for as long as the picker lives, so the host pointer is
    // followed only while the guarded object exists. After that the picker gets null and lists no
    // contractors, apart from a row for the current choice.
    QPointer<QObject> hostObject = m_hostObject;
    m_company = new CompanyPicker(
        [host, hostObject]() -> const WorkforceDirectory * { return hostObject ? host->currentDirectory() : nullptr; },
        false);
    m_company->setObjectName(QStringLiteral("worker-company"));
    m_company->setAccessibleName(tr("Company / subcontractor"));
    companyLabel->setBuddy(m_company);
    // An absent or null company leaves the picker on "Not assigned"; setting its text as the
    // choice would list the word null as a company.
    if (!workforceMemberAbsent(m_person, "contractorId"))
        m_company->setChoice(workforceMemberText(m_person, "contractorId"));
    inputs()->addWidget(m_company);

    m_team = addField(tr("Crew / trade"), QStringLiteral("worker-team"));
    m_team->setText(textOrEmpty(m_person, "team"));

    auto *activeRow = new QHBoxLayout;
    auto *activeTexts = new QVBoxLayout;
    activeTexts->setSpacing(2);
    auto *activeLabel = plainLabel(tr("Active on this site"), "titleSmall");
    activeTexts->addWidget(activeLabel);
    auto *activeLine = plainLabel(tr("Return the Brisel before deactivating. Historical assignments remain unchanged."),
                                  "bodySmall");
    activeLine->setObjectName(QStringLiteral("worker-active-line"));
    activeTexts->addWidget(activeLine);
    m_active = new WorkerSwitch;
    m_active->setObjectName(QStringLiteral("worker-active"));
    m_active->setAccessibleName(tr("Active on this site"));
    // The switch starts off for an explicit false alone. A record with no "active" member, or with
    // one that is not a boolean, opens as active, and submit() passes that on unless the user
    // changes it.
    m_active->setChecked(!(m_person.contains("active") && m_person["active"].is_boolean()
                           && !m_person["active"].get<bool>()));
    activeRow->addLayout(activeTexts, 1);
    activeRow->addWidget(m_active, 0, Qt::AlignVCenter);
    inputs()->addLayout(activeRow);

    connect(mainButton(), &QPushButton::clicked, this, [this] { submit(); });
    connect(m_change, &WorkforceChange::changed, this, &EditWorkerDialog::render);
    m_name->lineEdit()->setFocus();
    // render() otherwise waits for a changed signal, so this first call sets the button text and
    // the enabled states.
    render();
}

void EditWorkerDialog::render()
{
    const bool open = m_change->inputsEnabled();
    // Comes before the fields are disabled, since Qt takes the focus away from a widget that gets
    // disabled.
    if (!open)
        holdFocus();
    m_name->setEnabled(open);
    m_company->setEnabled(open);
    m_team->setEnabled(open);
    m_active->setEnabled(open);
    m_company->refresh();
    showState(m_change->message(), m_change->saving(), m_change->submitLabel());
}

QCoro::Task<> EditWorkerDialog::submit()
{
    // A second press during a save is dropped, and so is one after the host has gone, because the
    // path below needs the host's site ID.
    if (m_change->saving() || !m_hostObject)
        co_return;
    // Read before the wait, into locals that the body builder copies. The builder holds no pointer
    // to the dialog, so it does not depend on the dialog still being there.
    const QString name = m_name->text();
    const QString team = m_team->text();
    const std::optional<QString> company = m_company->choice();
    const bool active = m_active->isChecked();
    if (!WorkerRequests::editWorkerInputsValid(name)) {
        m_change->setMessage(QString::fromLatin1(WorkerRequests::editWorkerCheck));
        co_return;
    }
    const WorkforceJson person = m_person;
    // The dialog can be deleted while the request is out; self turns null then, and no member may
    // be touched before it is tested.
    QPointer<EditWorkerDialog> self(this);
    // Arguments of a co_await are named: g++ 12 destroys the captures of a
    // lambda written inside a co_await expression twice.
    const QString method = QStringLiteral("PATCH");
    const QString path = WorkerRequests::editWorkerPath(workforceBasePath(m_host->siteId()), person);
    const WorkforceChange::BodyBuilder build = [person, name, team, company, active](const QString &requestId) {
        return WorkerRequests::editWorkerBody(requestId, person, name, team, company, active);
    };
    const WorkforceChange::ReplyCheck noCheck;
    const auto reply = co_await m_change->submit(m_sender, method, path, build, noCheck);
    if (!self || !reply)
        co_return;
    // The host is tested again because it too may have gone during the wait. It is told before
    // finish() closes the dialog.
    if (m_hostObject)
        m_host->changeConfirmed({tr("Worker details saved."), workforceMemberText(person, "id"), QString()});
    finish();
}
