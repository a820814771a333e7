/*
 * Shows the site's workers with a search box and a company filter, and opens the dialogs that
 * change them. User input and finished loads alter m_state, and render() then brings the widgets
 * in line with it. Dialogs run as coroutines: each leaves a confirmation behind, the page reloads,
 * and only then is the confirmation shown, so that it can be checked against the new list. Because
 * the page may be deleted during any wait, the coroutines hold a QPointer to it and test that
 * before going on. Rows are made in batches as the list is scrolled, with row i showing the person
 * at m_visible[i].
 */
#include "workforce_management/workforce_management_page.h"

#include "api_client/orvel_api_client.h"
#include "ui/busy_indicator.h"
#include "ui/drop_down.h"
#include "ui/glyph_icon.h"
#include "ui/modal_dialog.h"
#include "ui/refresh_list.h"
#include "ui/signal_awaiter.h"
#include "ui/title_bar.h"
#include "workforce_management/tracker_sheet.h"
#include "workforce_management/workforce_load.h"
#include "workforce_management/workforce_person_row.h"

#if __has_include("workforce_management/worker_dialogs.h")
#include "workforce_management/worker_dialogs.h"
// Lets the page build with or without the worker dialogs; without them the actions below show a
// message instead.
#define ORVEL_HAS_WORKER_DIALOGS 1
#else
#define ORVEL_HAS_WORKER_DIALOGS 0
#endif

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QKeySequence>
#include <QScrollArea>
#include <QShortcut>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFloatingMargin = 20;
constexpr Qt::Key kRefreshKey = Qt::Key_F5;
constexpr int kListFootRoom = 88; // keeps the last row clear of the floating button

// A free function with its own copies of everything, so the request does not depend on the page or
// on the Sender that started it. The client is tested here because a dialog may send long after
// the Sender was made.
QCoro::Task<WorkforceJson> sendWith(QPointer<OrvelApiClient> client, QString method, QString path,
                                    std::optional<WorkforceJson> body)
{
    if (!client)
        throw OrvelClientDisposedFailure();
    QCoro::Task<WorkforceJson> reply = client->request(std::move(method), std::move(path), std::move(body));
    co_return co_await std::move(reply);
}

// Tests the page when the callback runs, not when it is made; with the page gone it finishes
// without doing anything.
QCoro::Task<> refreshIfShown(QPointer<WorkforceManagementPage> page)
{
    if (page)
        co_await page->refreshAll();
}

QLabel *plainLabel(const QString &text, const char *textStyle, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so that characters such as < in a message or a name are shown and not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setProperty("textStyle", QString::fromLatin1(textStyle));
    return label;
}

} // namespace

// Builds the widgets, connects them and starts the first load. The signals are connected only
// after all widgets exist, since their handlers end in render(), which touches nearly every one of
// them.
WorkforceManagementPage::WorkforceManagementPage(OrvelApiClient *client, QString siteId,
                                                 std::function<QCoro::Task<>()> onWorkforceChanged, QWidget *parent)
    : Screen(parent)
    , m_client(client)
    , m_siteId(std::move(siteId))
    , m_onWorkforceChanged(std::move(onWorkforceChanged))
{
    setObjectName(QStringLiteral("workforce-management"));
    titleBar()->setTitle(tr("People & Brisels"));
    m_refresh = titleBar()->addIconAction(Glyph::Refresh, tr("Refresh assignments"),
                                          QStringLiteral("refresh-assignments"));
    m_refresh->setAccessibleName(tr("Refresh assignments"));
    m_refresh->setToolTip(tr("Refresh assignments (%1)").arg(QKeySequence(kRefreshKey).toString(QKeySequence::NativeText)));

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(16, 8, 16, 0);
    layout->setSpacing(10);

    m_progress = makeIndeterminateProgressBar(body());
    layout->addWidget(m_progress);

    m_error = plainLabel(QString(), "bodyMedium", body());
    m_error->setObjectName(QStringLiteral("workforce-error"));
    m_error->setStyleSheet(QStringLiteral("color: #B3261E;"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_error);

    m_search = new QLineEdit(body());
    m_search->setObjectName(QStringLiteral("workforce-search"));
    m_search->setPlaceholderText(tr("Name, reference, company or trade"));
    m_search->setAccessibleName(tr("Name, reference, company or trade"));
    m_search->setClearButtonEnabled(true);
    m_search->setToolTip(tr("Search workers (%1)").arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    m_search->addAction(glyphIcon(Glyph::Search, palette().color(QPalette::PlaceholderText)),
                        QLineEdit::LeadingPosition);
    layout->addWidget(m_search);

    auto *companyLabel = plainLabel(tr("Company / subcontractor"), "labelLarge", body());
    layout->addWidget(companyLabel);
    m_company = new DropDown(body());
    m_company->setObjectName(QStringLiteral("company-filter"));
    m_company->setAccessibleName(tr("Company / subcontractor"));
    companyLabel->setBuddy(m_company);
    layout->addWidget(m_company);

    m_available = plainLabel(QString(), "bodyMedium", body());
    m_available->setObjectName(QStringLiteral("available-brisels"));
    layout->addWidget(m_available);

    m_useExisting = new QPushButton(glyphIcon(Glyph::PersonSearch, palette().color(QPalette::ButtonText)),
                                    tr("Use existing worker"), body());
    m_useExisting->setObjectName(QStringLiteral("use-existing-worker"));
    m_useExisting->setProperty("role", QStringLiteral("outlined"));
    layout->addWidget(m_useExisting, 0, Qt::AlignLeft);

    m_list = new RefreshList(body());
    m_list->setObjectName(QStringLiteral("workforce-list"));
    m_list->setAccessibleName(tr("Workers"));
    // The foot room goes on the layout inside the scroll area, so it scrolls with the rows instead
    // of shortening the visible list.
    if (QLayout *rows = m_list->scrollArea()->widget()->layout())
        rows->setContentsMargins(0, 0, 0, kListFootRoom);
    layout->addWidget(m_list, 1);

    // Belongs to no layout: it floats over the list, and placeAddWorker() sets its position by
    // hand.
    m_addWorker = new QPushButton(glyphIcon(Glyph::PersonAdd, Qt::white), tr("Add worker"), body());
    m_addWorker->setObjectName(QStringLiteral("add-worker"));
    m_addWorker->setAccessibleName(tr("Add worker"));
    // The filter reports when the body is resized or shown. It is installed after the button is
    // made because placeAddWorker() uses the button.
    body()->installEventFilter(this);

    connect(m_refresh, &QToolButton::clicked, this, [this] { refreshAll(); });
    connect(m_search, &QLineEdit::textChanged, this, &WorkforceManagementPage::setQuery);
    connect(m_company, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Filling the box also changes its index. Without this flag those changes would be taken
        // for a choice by the user and call render() from within itself.
        if (m_fillingCompanies)
            return;
        // Entry 0 stands for no filter, and -1 is what an empty box reports; both clear the
        // filter.
        setCompanyFilter(index <= 0 ? std::nullopt : std::optional<QString>(m_company->itemData(index).toString()));
    });
    connect(m_useExisting, &QPushButton::clicked, this, [this] { attachExisting(); });
    connect(m_addWorker, &QPushButton::clicked, this, [this] { addWorker(); });
    connect(m_list, &RefreshList::refreshRequested, this, [this] { refreshFromPull(); });
    connect(m_list->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &WorkforceManagementPage::onListScrolled);
    // Also when the rows do not yet fill the list.
    connect(m_list->scrollArea()->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { onListScrolled(m_list->scrollArea()->verticalScrollBar()->value()); });

    // Window-wide, so that they work wherever the focus is on this screen;
    // only while it is the screen shown (a dialog or sheet is a window of
    // its own and keeps its keys).
    auto *reload = new QShortcut(QKeySequence(kRefreshKey), this);
    connect(reload, &QShortcut::activated, this, [this] {
        // The shortcut does not pass through the refresh button, so the button's disabled state
        // has to be checked here again.
        if (isVisible() && m_state.refreshEnabled())
            refreshAll();
    });
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        if (!isVisible())
            return;
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    render();
    // A QCoro task starts at once and runs to its first wait, so the page already shows the
    // loading state when the constructor returns. The task object may be dropped; the load goes on
    // without it.
    load();
}

WorkforceManagementPage::~WorkforceManagementPage() = default;

// The lambda is no coroutine itself: it passes its captured client on as an argument, so a running
// request needs nothing from the lambda.
WorkforceChange::Sender WorkforceManagementPage::sender() const
{
    return [client = m_client](QString method, QString path, WorkforceJson body) {
        return sendWith(client, std::move(method), std::move(path), std::optional<WorkforceJson>(std::move(body)));
    };
}

// Loads may overlap. If load 1 is waiting when load 2 starts, the generation becomes 2; load 1
// then ends without touching the state, and the progress bar stays until load 2 is done. Failures
// are put into m_state.error and not thrown, so callers carry on after a failed load as well.
QCoro::Task<> WorkforceManagementPage::load()
{
    QPointer<WorkforceManagementPage> self(this);
    const quint64 generation = ++m_loadGeneration;
    m_state.loading = true;
    render();

    WorkforceLoaded loaded;
    std::exception_ptr failure;
    try {
        // A reply that a newer load has overtaken is not even parsed.
        const std::function<bool()> stillWanted = [self, generation] {
            return self && generation == self->m_loadGeneration;
        };
        QCoro::Task<WorkforceLoaded> loading = loadWorkforce(m_client, m_siteId, stillWanted);
        loaded = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Only the newest load speaks: an older one that ends later holds an
    // older snapshot (or an outdated failure). The busy state is the newest
    // load's, so it ends when that one does.
    if (generation != m_loadGeneration)
        co_return;
    m_state.loading = false;
    // An empty result without a failure comes only from an unwanted load, and those have returned
    // above. No directory here therefore means that failure is set.
    if (loaded.directory) {
        m_state.adopt(std::move(loaded.directory), std::move(loaded.index));
        m_state.error.reset();
    } else {
        // What happened, then what to do about it.
        QString text = workforceFailureDescription(failure);
        // Adds the full stop only where it is missing: "Unknown error" becomes "Unknown error."
        // before the advice follows.
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        // The directory of the last good load is left in place, so a failed refresh does not empty
        // the list.
        m_state.error = text + QStringLiteral(" Check that the people server can be reached, then refresh (F5).");
    }
    render();
}

// Reloads this page, then tells the owner through its callback. The callback runs after a failed
// load too.
QCoro::Task<> WorkforceManagementPage::refreshAll()
{
    QPointer<WorkforceManagementPage> self(this);
    co_await load();
    if (!self)
        co_return;
    // A local copy, because the page and its member may be destroyed while the callback is still
    // running.
    const std::function<QCoro::Task<>()> changed = m_onWorkforceChanged;
    if (changed)
        co_await changed();
}

QCoro::Task<> WorkforceManagementPage::refreshFromPull()
{
    QPointer<WorkforceManagementPage> self(this);
    co_await refreshAll();
    if (self)
        m_list->setRefreshing(false);
}

// Gives the result only when the dialog object is really destroyed, not merely closed, so that
// whatever the caller does next never overlaps with the old dialog.
QCoro::Task<std::optional<QVariant>>
WorkforceManagementPage::managedDialog(std::function<ModalDialog *(QWidget *parent)> builder)
{
    ModalDialog *dialog = builder(this);
    // Connected before the dialog runs, so its deletion is never missed.
    auto gone = awaitSignal(dialog, &QObject::destroyed);
    std::optional<QVariant> result = co_await dialog->run();
    co_await std::move(gone);
    co_return result;
}

// Takes its own copy of the person, since a reload during the sheet may replace the directory it
// came from. The sheet reports a confirmed change while it is open; the text waits in
// m_confirmation until the reload at the end.
QCoro::Task<> WorkforceManagementPage::manage(WorkforceJson person)
{
    if (!m_state.directory)
        co_return;
    QPointer<WorkforceManagementPage> self(this);
    // Shares ownership, so the snapshot the sheet was opened with outlives any reload that happens
    // meanwhile.
    const std::shared_ptr<const WorkforceDirectory> directory = m_state.directory;
    const WorkforceChange::Sender send = sender();
    const QString base = workforceBasePath(m_siteId);
    const std::function<QCoro::Task<>()> refresh = [self] { return refreshIfShown(self); };
    const QString personId = workforceMemberText(person, "id");
    // Captures copies and the guarded pointer, not the page itself, because the sheet's callbacks
    // may fire after the page is gone.
    const std::function<ModalDialog *(QWidget *)> builder = [=](QWidget *parent) -> ModalDialog * {
        auto *sheet = new TrackerSheet(parent, person, directory, send, base, refresh);
        connect(sheet, &TrackerSheet::changeConfirmed, sheet, [self, personId](const QString &text) {
            if (self)
                self->changeConfirmed({text, personId, QString()});
        });
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> sheet = managedDialog(builder);
    const std::optional<QVariant> result = co_await std::move(sheet);
    if (!self)
        co_return;
    // A sheet closed without a result gives no value, which counts as no edit.
    const bool edit = result && result->toString() == QLatin1String(TrackerSheet::editResult);
    // The reload starts here and runs on while the edit dialog is open; the wait for it comes
    // further down. The edit dialog therefore starts from the person as known before the reload.
    QCoro::Task<> refreshing = refreshAll();
    if (edit) {
        QCoro::Task<> editing = editWorker(person);
        co_await std::move(editing);
    }
    co_await std::move(refreshing);
    // If editWorker() has already shown the confirmation, it is used up and this call does
    // nothing.
    if (self)
        showConfirmation();
}

// Reloads whether or not the dialog saved anything; showConfirmation() stays silent when no change
// was reported.
QCoro::Task<> WorkforceManagementPage::editWorker(WorkforceJson person)
{
#if ORVEL_HAS_WORKER_DIALOGS
    QPointer<WorkforceManagementPage> self(this);
    QCoro::Task<> editing = runEditWorkerDialog(this, std::move(person));
    co_await std::move(editing);
    if (self)
        co_await refreshAll();
    if (self)
        showConfirmation();
#else
    Q_UNUSED(person);
    showMessage(tr("Editing worker details is not available in this version."));
    co_return;
#endif
}

QCoro::Task<> WorkforceManagementPage::addWorker()
{
    // Asks the state again instead of relying on the button being hidden.
    if (!m_state.addWorkerVisible())
        co_return;
#if ORVEL_HAS_WORKER_DIALOGS
    QPointer<WorkforceManagementPage> self(this);
    co_await runAddWorkerDialog(this);
    if (self)
        co_await refreshAll();
    if (self)
        showConfirmation();
#else
    showMessage(tr("Adding workers is not available in this version."));
    co_return;
#endif
}

QCoro::Task<> WorkforceManagementPage::attachExisting()
{
    if (!m_state.useExistingEnabled())
        co_return;
#if ORVEL_HAS_WORKER_DIALOGS
    QPointer<WorkforceManagementPage> self(this);
    co_await runUseExistingWorkerDialog(this);
    if (self)
        co_await refreshAll();
    if (self)
        showConfirmation();
#else
    showMessage(tr("Using an existing worker is not available in this version."));
    co_return;
#endif
}

// Uses load() and not refreshAll(), so the owner's callback is not run in the middle of the dialog
// that asked for a company. The ID is returned even if the page has gone in the meantime.
QCoro::Task<std::optional<QString>> WorkforceManagementPage::addContractor()
{
#if ORVEL_HAS_WORKER_DIALOGS
    QPointer<WorkforceManagementPage> self(this);
    std::optional<QString> id = co_await runAddCompanyDialog(this);
    if (self)
        co_await load();
    if (self && id)
        showMessage(tr("Company added."));
    co_return id;
#else
    showMessage(tr("Adding companies is not available in this version."));
    co_return std::nullopt;
#endif
}

// Only stores the confirmation; a second one before the next showConfirmation() replaces the
// first.
void WorkforceManagementPage::changeConfirmed(const WorkforceConfirmation &confirmation)
{
    m_confirmation = confirmation;
}

// Gives the index in people(), not the row in the list. The reference is used only when there is
// no ID, and with neither there is no position.
std::optional<size_t> WorkforceManagementPage::positionOf(const WorkforceConfirmation &confirmation) const
{
    if (!m_state.directory || (confirmation.personId.isEmpty() && confirmation.personRef.isEmpty()))
        return std::nullopt;
    const std::vector<WorkforceJson> &people = m_state.directory->people();
    for (size_t i = 0; i < people.size(); ++i) {
        const bool match = confirmation.personId.isEmpty()
                               ? workforceMemberText(people[i], "personRef") == confirmation.personRef
                               : workforceMemberText(people[i], "id") == confirmation.personId;
        if (match)
            return i;
    }
    return std::nullopt;
}

void WorkforceManagementPage::showConfirmation()
{
    if (!m_confirmation)
        return;
    // Taken out before anything is shown, so each confirmation appears once even when two
    // coroutines end by calling this.
    const WorkforceConfirmation confirmation = *std::exchange(m_confirmation, std::nullopt);
    const std::optional<size_t> at = positionOf(confirmation);
    // The search relies on m_visible being in ascending order. A confirmation whose worker is not
    // in the directory gets the plain message, since there would be no row to show.
    if (!at || std::binary_search(m_visible.begin(), m_visible.end(), *at)) {
        showMessage(confirmation.text);
        return;
    }
    QPointer<WorkforceManagementPage> self(this);
    showMessage(confirmation.text + QLatin1Char(' ') + tr("The search or company filter hides this worker."),
                tr("Show"), [self, confirmation] {
                    // The button may be pressed much later. The callback carries the confirmation
                    // and not the position, because a reload can move the worker.
                    if (self)
                        self->reveal(confirmation);
                });
}

// Clears both filters, finds the worker afresh and makes enough rows to reach it.
void WorkforceManagementPage::reveal(const WorkforceConfirmation &confirmation)
{
    // Both setters render before they return, so m_visible is already the unfiltered list when it
    // is searched below.
    setQuery(QString());
    setCompanyFilter(std::nullopt);
    const std::optional<size_t> at = positionOf(confirmation);
    if (!at)
        return;
    const auto shown = std::lower_bound(m_visible.begin(), m_visible.end(), *at);
    if (shown == m_visible.end() || *shown != *at)
        return;
    // With m_visible {0, 2, 5} and the worker at 5, the row is 2, and fillRows(3) makes rows 0 to
    // 2 if they do not exist yet.
    const size_t row = size_t(shown - m_visible.begin());
    fillRows(row + 1);
    // Rows just made are shown by the list later, and the list takes its new
    // length after that: the focus needs the row shown now, the scrolling
    // waits for the new length.
    m_list->showNewRows();
    // Guarded, because a render before the timer fires may delete this row.
    QPointer<WorkforcePersonRow> target(m_rows[row]);
    target->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this, target] {
        if (target)
            m_list->scrollArea()->ensureWidgetVisible(target);
    });
}

// Keeps the box and the state equal. A query set by code goes to the box first, whose textChanged
// calls this again with matching text; typing arrives here with the texts already equal. Either
// way the state is set and drawn once.
void WorkforceManagementPage::setQuery(const QString &query)
{
    if (m_search->text() != query) {
        m_search->setText(query); // comes back here through textChanged
        return;
    }
    m_state.query = query;
    render();
}

void WorkforceManagementPage::setCompanyFilter(const std::optional<QString> &companyId)
{
    m_state.companyFilter = companyId;
    render();
}

void WorkforceManagementPage::render()
{
    m_refresh->setEnabled(m_state.refreshEnabled());
    m_progress->setVisible(m_state.loading);
    m_error->setText(m_state.error.value_or(QString()));
    m_error->setVisible(m_state.error.has_value());
    // Must come before renderRows(): it may drop a filter whose company is gone, and the rows are
    // chosen by that filter.
    renderCompanies();
    m_available->setText(m_state.availableLine());
    m_useExisting->setEnabled(m_state.useExistingEnabled());
    renderRows();
    m_addWorker->setVisible(m_state.addWorkerVisible());
    placeAddWorker();
}

// Has a short path for an unchanged directory, where only the selected entry can differ, and a
// full one after a reload. The count test sends the first call down the full path, when both
// directories are still null and would compare equal.
void WorkforceManagementPage::renderCompanies()
{
    if (m_company->count() > 0 && m_companiesDirectory == m_state.directory) {
        const int shown = m_state.companyFilter ? m_company->findData(*m_state.companyFilter) : 0;
        // findData() gives -1 for a company that is not in the box; the selection is then left
        // alone.
        if (shown >= 0 && shown != m_company->currentIndex()) {
            m_fillingCompanies = true;
            m_company->setCurrentIndex(shown);
            m_fillingCompanies = false;
        }
        return;
    }
    // Stays set to the end, since clear(), addItem() and setCurrentIndex() can each report a new
    // index.
    m_fillingCompanies = true;
    const std::vector<WorkforceCompanyEntry> entries = m_state.companyEntries();
    // A reload mostly brings the same companies: the entries are only made
    // again when they differ (hundreds of them cost milliseconds).
    bool same = m_company->count() == int(entries.size());
    for (size_t i = 0; same && i < entries.size(); ++i)
        same = m_company->itemText(int(i)) == entries[i].label && m_company->itemData(int(i)).toString() == entries[i].value;
    if (!same) {
        m_company->clear();
        for (const WorkforceCompanyEntry &entry : entries)
            m_company->addItem(entry.label, entry.value);
    }
    // Entry 0 is the choice without a filter, so the search starts at 1 and falls back to 0.
    // Before the first directory arrives a filter is kept, as there is nothing yet to judge it by.
    int shown = 0;
    for (size_t i = 1; i < entries.size() && m_state.companyFilter; ++i) {
        if (entries[i].value == *m_state.companyFilter) {
            shown = int(i);
            break;
        }
    }
    // A company the new snapshot no longer has cannot be chosen any more.
    if (shown == 0 && m_state.companyFilter && m_state.directory)
        m_state.companyFilter.reset();
    m_company->setCurrentIndex(shown);
    m_companiesDirectory = m_state.directory;
    m_fillingCompanies = false;
}

// Works in two independent parts: the rows are redone only when the directory, query or filter has
// changed, while enabling and disabling follows the state on every call. A load that merely starts
// or fails therefore costs no rebuilding.
void WorkforceManagementPage::renderRows()
{
    const bool enabled = m_state.rowsEnabled();
    const bool same = m_rowsDrawn && m_rowsDirectory == m_state.directory && m_rowsQuery == m_state.query
                      && m_rowsFilter == m_state.companyFilter;
    if (!same) {
        m_visible = m_state.visibleIndices();
        // Surplus rows go from the end, so the remaining ones keep their indices. This has to
        // happen before the loop below, which reads m_visible[i] for each row left.
        while (m_rows.size() > m_visible.size()) {
            delete m_rows.back();
            m_rows.pop_back();
        }
        if (m_visible.empty() && !m_empty) {
            m_empty = plainLabel(QString(), "bodyLarge", nullptr);
            m_empty->setObjectName(QStringLiteral("no-matching-workers"));
            m_empty->setContentsMargins(16, 16, 16, 16);
            m_list->insertRow(0, m_empty);
        } else if (!m_visible.empty() && m_empty) {
            delete m_empty;
            m_empty = nullptr;
        }
        // Rows already made are reused, so a reload keeps the scrolled length.
        const size_t target = std::min(m_visible.size(), std::max(size_t(kRowBatch), m_rows.size()));
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i]->setView(m_state.rowViewAt(m_visible[i]));
        // Makes only the missing rows. With 400 visible workers and 120 rows already made, and a
        // batch no larger than that, the target stays 120 and nothing is added.
        fillRows(target);
        m_rowsDirectory = m_state.directory;
        m_rowsQuery = m_state.query;
        m_rowsFilter = m_state.companyFilter;
        m_rowsDrawn = true;
    }
    // Set on every call, as the wording is taken from the state, which can change while the list
    // stays empty.
    if (m_empty)
        m_empty->setText(m_state.emptyText());
    if (enabled != m_rowsEnabled) {
        if (!enabled) {
            // A focused widget that is disabled hands the focus to the next
            // one, and the scroll area follows it: disabling the rows one by
            // one walked the focus, and the list, down to the last row. The
            // list holds the focus meanwhile. The window's focus is asked,
            // not the application's: after a sheet the load starts while the
            // sheet still has the focus, and the window gives its focus back
            // to the row when the sheet is gone.
            const auto focused = std::find(m_rows.begin(), m_rows.end(), window()->focusWidget());
            if (focused != m_rows.end()) {
                m_focusedRow = *focused;
                m_list->setFocus(Qt::OtherFocusReason);
            }
        }
        for (WorkforcePersonRow *row : m_rows)
            row->setEnabled(enabled);
        // Set after the loop; rows made later by fillRows() start with this value.
        m_rowsEnabled = enabled;
        if (enabled) {
            // Back to the row, unless the user has moved the focus meanwhile.
            if (m_focusedRow && window()->focusWidget() == m_list->scrollArea())
                m_focusedRow->setFocus(Qt::OtherFocusReason);
            // Forgotten even if the focus was not given back, so that a later load cannot pull the
            // focus to an old row.
            m_focusedRow.clear();
        }
    }
}

// Takes the wanted total, not the number to add, and limits it to the visible workers; a total
// already reached does nothing.
void WorkforceManagementPage::fillRows(size_t count)
{
    count = std::min(count, m_visible.size());
    while (m_rows.size() < count) {
        auto *row = new WorkforcePersonRow;
        row->setIndex(int(m_rows.size()));
        row->setEnabled(m_rowsEnabled);
        row->setView(m_state.rowViewAt(m_visible[m_rows.size()]));
        // The index is set once and stays right, because rows are added and removed only at the
        // end. The row looks up its person at the time of the click, so a reused row opens whoever
        // it shows now.
        connect(row, &QAbstractButton::clicked, this, [this, row] { openRow(row->index()); });
        m_list->addRow(row);
        m_rows.push_back(row);
    }
}

void WorkforceManagementPage::onListScrolled(int value)
{
    const QScrollBar *bar = m_list->scrollArea()->verticalScrollBar();
    // Adds a batch once less than a page is left below: with a maximum of 1000 and a page of 400,
    // from 600 on. When the rows do not fill the list the maximum is 0 and the test holds at once;
    // each batch changes the range and calls this again, until the list is full or the workers run
    // out.
    if (m_rows.size() < m_visible.size() && value >= bar->maximum() - bar->pageStep())
        fillRows(m_rows.size() + kRowBatch);
}

void WorkforceManagementPage::openRow(int index)
{
    if (!m_state.rowsEnabled() || index < 0 || size_t(index) >= m_visible.size())
        return;
    // m_visible holds positions in the directory it was computed from; renderRows() recomputes it
    // whenever the directory changes, which keeps this lookup in step.
    manage(m_state.directory->people()[m_visible[size_t(index)]]);
}

// In a body of 400 by 700 with a button of 120 by 40, the corner lands at 260, 640, which leaves
// the margin of 20 on the right and below. raise() keeps the button above the list it overlaps.
void WorkforceManagementPage::placeAddWorker()
{
    const QSize hint = m_addWorker->sizeHint();
    m_addWorker->setGeometry(body()->width() - hint.width() - kFloatingMargin,
                             body()->height() - hint.height() - kFloatingMargin, hint.width(), hint.height());
    m_addWorker->raise();
}

// Only watches: the event is always passed on, so the body still handles its own resizing and
// showing.
bool WorkforceManagementPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == body() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeAddWorker();
    return Screen::eventFilter(watched, event);
}
