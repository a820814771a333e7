/*
 * The main button drives two steps: submit() looks up the typed reference while m_found is empty,
 * and attaches the person in m_found once there is one. The steps record their progress in
 * m_found, m_alreadyMember, m_lookingUp and m_change, and render() draws the dialog from these,
 * called directly or through the changed signal of m_change. Editing the reference empties
 * m_found, so the next press is a lookup again. After a wait the coroutines check that the dialog
 * still exists before they touch it.
 */
#include "workforce_management/use_existing_worker_dialog.h"

#include "ui/limited_text_field.h"
#include "workforce_management/worker_requests.h"
#include "workforce_management/workforce_dialog_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text matters for the name and reference from the server: HTML tags in them show as typed
// instead of being rendered. The label has no parent until a layout takes it.
QLabel *plainLabel(const char *objectName, const char *textStyle)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("textStyle", QString::fromLatin1(textStyle));
    return label;
}

} // namespace

UseExistingWorkerDialog::UseExistingWorkerDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender,
                                                 QWidget *parent)
    : WorkerDialogFrame(parent, tr("Use existing worker"), QStringLiteral("use-existing-worker-dialog"))
    , m_host(host)
    , m_hostObject(host ? host->hostObject() : nullptr)
    , m_sender(std::move(sender))
{
    m_change = new WorkforceChange(WorkforceChangeTexts::attachWorker(), this);
    addLine(tr("Enter the exact worker reference. Other sites, companies and assignment history are not searched or "
               "displayed."),
            QStringLiteral("use-existing-hint"));
    m_reference = addField(tr("Exact worker reference"), QStringLiteral("existing-worker-reference"));

    m_foundBox = new QWidget;
    auto *foundColumn = new QVBoxLayout(m_foundBox);
    foundColumn->setContentsMargins(0, 0, 0, 0);
    foundColumn->setSpacing(4);
    m_foundName = plainLabel("existing-worker-name", "titleMedium");
    m_foundReference = plainLabel("existing-worker-ref", "bodyMedium");
    m_foundLine = plainLabel("existing-worker-line", "bodyMedium");
    foundColumn->addWidget(m_foundName);
    foundColumn->addWidget(m_foundReference);
    foundColumn->addWidget(m_foundLine);
    m_foundBox->hide();
    inputs()->addWidget(m_foundBox);

    connect(m_reference, &LimitedTextField::textChanged, this, &UseExistingWorkerDialog::onReferenceEdited);
    connect(mainButton(), &QPushButton::clicked, this, [this] { submit(); });
    connect(m_change, &WorkforceChange::changed, this, &UseExistingWorkerDialog::render);
    m_reference->lineEdit()->setFocus();
    render();
}

void UseExistingWorkerDialog::onReferenceEdited()
{
    // What was found belongs to the reference it was found for.
    m_found.reset();
    m_alreadyMember = false;
    m_change->setMessage(std::nullopt); // redraws
}

void UseExistingWorkerDialog::render()
{
    // A pending change locks the field too: a retry must concern the same person, and an edit
    // would empty m_found. The main button stays enabled then, since it goes by working() alone.
    const bool open = !working() && !m_change->pending();
    if (!open)
        holdFocus();
    m_reference->setEnabled(open);
    m_foundBox->setVisible(m_found.has_value());
    if (m_found) {
        m_foundName->setText(workforceMemberText(*m_found, "displayName"));
        m_foundReference->setText(tr("Reference: ") + workforceMemberText(*m_found, "personRef"));
        m_foundLine->setText(QString::fromUtf8(m_alreadyMember ? alreadyMemberLine : confirmLine));
    }
    // m_found is still set while an attachment runs or awaits a retry, so it is tested after both;
    // tested first, it would show submitLabel in those states.
    QString label;
    if (working())
        label = m_change->texts().busyLabel;
    else if (m_change->pending())
        label = m_change->texts().retryLabel;
    else if (m_found)
        label = m_change->texts().submitLabel;
    else
        label = tr("Find worker");
    showState(m_change->message(), working(), label);
    mainButton()->setVisible(!m_alreadyMember);
}

QCoro::Task<> UseExistingWorkerDialog::submit()
{
    // m_host is a raw pointer, so m_hostObject tells whether it may still be used; both steps read
    // siteId() from it before their first wait.
    if (working() || m_alreadyMember || !m_hostObject)
        co_return;
    const QString reference = m_reference->text().trimmed();
    if (reference.isEmpty()) {
        m_change->setMessage(QString::fromLatin1(WorkerRequests::lookupCheck));
        co_return;
    }
    if (m_found)
        co_await attach();
    else
        co_await lookup(reference);
}

QCoro::Task<> UseExistingWorkerDialog::lookup(QString reference)
{
    // Set before the redraw and the wait, so a second press finds working() true and returns at
    // the first check of submit().
    m_lookingUp = true;
    m_change->setMessage(std::nullopt); // redraws as working
    QPointer<UseExistingWorkerDialog> self(this);
    std::exception_ptr failure;
    WorkforceJson person;
    bool alreadyMember = false;
    // Arguments of a co_await are named: g++ 12 destroys the captures of a
    // lambda written inside a co_await expression twice.
    const QString method = QStringLiteral("POST");
    const QString path = workforceBasePath(m_host->siteId()) + QStringLiteral("/workers/lookup");
    const WorkforceJson body = WorkerRequests::lookupBody(reference);
    // The copy in the coroutine frame lasts until the reply is in, even if the dialog and its
    // m_sender are destroyed meanwhile.
    const WorkforceChange::Sender send = m_sender;
    try {
        const WorkforceJson reply = co_await send(method, path, body);
        person = WorkerRequests::lookupPerson(reply, reference);
        alreadyMember = WorkerRequests::lookupAlreadyMember(reply);
    } catch (...) {
        // Kept for later because reporting it touches m_change, and self must be checked first. A
        // failed request and a reply refused by lookupPerson() both arrive here.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before setMessage() or render(), which would otherwise draw the dialog as still
    // working.
    m_lookingUp = false;
    if (failure) {
        const QString description = workforceFailureDescription(failure);
        m_change->setMessage(workforceRequestRejected(failure)
                                 ? tr("Request rejected: ") + description + tr(". Check the reference and try again.")
                                 : tr("Could not look up the worker: ") + description
                                       + tr(". No membership was changed."));
        co_return;
    }
    m_found = std::move(person);
    m_alreadyMember = alreadyMember;
    render();
}

QCoro::Task<> UseExistingWorkerDialog::attach()
{
    // The body builder and the confirmation below use this copy, so neither depends on m_found
    // staying set during the wait.
    const WorkforceJson found = *m_found;
    QPointer<UseExistingWorkerDialog> self(this);
    const QString method = QStringLiteral("POST");
    const QString path = workforceBasePath(m_host->siteId()) + QStringLiteral("/workers/attach");
    const WorkforceChange::BodyBuilder build = [found](const QString &requestId) {
        return WorkerRequests::attachBody(requestId, found);
    };
    const WorkforceChange::ReplyCheck check = [](const WorkforceJson &reply, const WorkforceJson &sent) {
        WorkerRequests::checkAttachReply(reply, sent);
    };
    const auto reply = co_await m_change->submit(m_sender, method, path, build, check);
    if (!self)
        co_return;
    // The host hears of the confirmed attachment before the dialog finishes, and is skipped if it
    // went away during the wait.
    if (reply) {
        if (m_hostObject)
            m_host->changeConfirmed({tr("Worker added to this site."), workforceMemberText(found, "id"),
                                     workforceMemberText(found, "personRef")});
        finish();
        co_return;
    }
    // A refusal drops the pending change; the next press looks the reference up again.
    if (!m_change->pending()) {
        m_found.reset();
        m_alreadyMember = false;
        render();
    }
}
