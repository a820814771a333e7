/*
 * Shows the worker names stored for one level with their simulated detection, and in setup mode
 * lets the user change both. The display is drawn from m_state: load(), simulationUpdated(),
 * setSimulated() and write() change it and call rebuild(), which has buildList() make the rows
 * anew. Names go to the key-value store first and into m_state after a successful write, whereas a
 * switch changes m_state at once and is then reported through m_onSimulatedChanged. The coroutines
 * hold a QPointer to the screen and test it before using members after a wait.
 */
#include "floor_workers/floor_workers.h"

#include "floor_workers/floor_worker_card.h"
#include "key_value_store.h"
#include "ui/busy_indicator.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"
#include "ui/navigation_stack.h"
#include "ui/plain_label.h"
#include "ui/text_input_dialog.h"
#include "ui/title_bar.h"
#include "worker_simulation/simulation_holder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QColor background(0xFF071625);

const char *const contentStyle
    = "#workers-content, #workers-column { background-color: #071625; }"
      "QLabel { color: #C1D4DF; background: transparent; }"
      "QLabel[role=\"caption\"] { color: #91AABD; }"
      "QLabel[role=\"title\"] { color: #FFFFFF; }"
      "QLabel[role=\"muted\"] { color: #91AABD; }"
      "QPushButton#add-worker { background-color: #173B4E; color: #4AD5E9; border: 1px solid #4AD5E9;"
      "  border-radius: 14px; padding: 12px 18px; font-weight: 700; }"
      "QPushButton#add-worker:focus { border: 2px solid #FFFFFF; }"
      "QPushButton#add-worker:disabled { background-color: transparent; color: #91AABD;"
      "  border-color: #345064; }";

// Widgets are taken out of view at once and deleted later, since a rebuild
// may run inside the signal of one of them.
void clearLayout(QLayout *layout)
{
    // takeAt() hands over the item but not its widget, so the two are deleted separately. A nested
    // layout is its own item: it is emptied first and then deleted here once. A spacer has neither
    // widget nor layout and is simply deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Without a parent the old widget is out of reach of findChild() in buildList(), which
            // could otherwise return it in place of its successor of the same name.
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

} // namespace

QString FloorWorkers::storageKey(int level)
{
    // Level 3 gives "velmar.floor.workers.v1.3". A change to this text would leave the names
    // already saved out of reach.
    return QStringLiteral("velmar.floor.workers.v1.") + QString::number(level);
}

FloorWorkers::FloorWorkers(int level, bool infoMode, SimulationHolder *simulation,
                           SimulatedChanged onSimulatedChanged, QObject *simulationOwner, QWidget *parent)
    : Screen(parent)
    , m_level(level)
    , m_infoMode(infoMode)
    , m_simulation(simulation)
    , m_onSimulatedChanged(std::move(onSimulatedChanged))
    , m_hasSimulationOwner(simulationOwner != nullptr)
    , m_simulationOwner(simulationOwner)
{
    setObjectName(QStringLiteral("floor-workers"));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, background);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);

    TitleBar *bar = titleBar();
    bar->setTitle(QStringLiteral("Level ") + QString::number(level) + QStringLiteral(" · ")
                  + (infoMode ? QStringLiteral("Worker information") : QStringLiteral("Worker access")));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("TitleBar { background-color: #071625; border-bottom: 1px solid #173B4E; }"
                                      "QLabel { color: #FFFFFF; }"));
    bar->backButton()->setIcon(glyphIcon(Glyph::ArrowBack, Qt::white));

    m_bodyLayout = new QVBoxLayout(body());
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);

    auto *busy = new BusyIndicator(body());
    busy->setObjectName(QStringLiteral("workers-busy"));
    busy->setColour(QColor(0xFF4AD5E9));
    busy->setAccessibleName(QStringLiteral("Loading workers"));
    m_busy = busy;
    m_bodyLayout->addWidget(m_busy, 1, Qt::AlignCenter);

    m_loadError = plainLabel(QString::fromLatin1(loadFailedText), nullptr, textFont(15, 600), body());
    m_loadError->setObjectName(QStringLiteral("workers-load-error"));
    m_loadError->setStyleSheet(QStringLiteral("color: #FF6862;"));
    m_loadError->setAlignment(Qt::AlignCenter);
    m_loadError->hide();
    m_bodyLayout->addWidget(m_loadError, 1, Qt::AlignCenter);

    // The simulation is optional. Its current value is read here so that m_state is right from the
    // start, without waiting for a change.
    if (m_simulation) {
        m_state.simulated = FloorWorkersState::simulatedOn(*m_simulation->value(), m_level);
        m_state.demonstrationActive = m_simulation->value()->demonstrationActive();
        // The listener captures this, so it must not outlast the screen. releaseSimulation() runs
        // on closing and again in the destructor for that reason.
        m_listenerId = m_simulation->addListener([this] { simulationUpdated(); });
    }
    connect(this, &Screen::closed, this, [this] { releaseSimulation(); });

    // Needs m_busy, m_loadError and m_bodyLayout, which are set above. It precedes load(), which
    // may finish without waiting and then calls rebuild() itself.
    rebuild();
    load();
}

FloorWorkers::~FloorWorkers()
{
    // Does nothing if closing the screen has already released the listener, because m_listenerId
    // is 0 by then.
    releaseSimulation();
}

void FloorWorkers::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // The navigation stack is not known in the constructor, so its root is taken as the owner when
    // the screen is shown. An owner given to the constructor is kept, a root already taken is not
    // replaced, and a screen that is itself the root does not become its own owner.
    if (!m_hasSimulationOwner && navigation() && navigation()->root() != this) {
        m_simulationOwner = navigation()->root();
        m_hasSimulationOwner = true;
    }
}

void FloorWorkers::releaseSimulation()
{
    // A null m_simulationOwner can mean that no owner was ever known or that a known one is gone;
    // m_hasSimulationOwner tells the two apart. In the second case the simulation is left alone,
    // as it may have gone with its owner.
    if (m_listenerId && m_simulation && (!m_hasSimulationOwner || m_simulationOwner))
        m_simulation->removeListener(m_listenerId);
    // Zero makes a second call harmless and also lets simulationUpdated() return early.
    m_listenerId = 0;
}

QCoro::Task<> FloorWorkers::load()
{
    QPointer<FloorWorkers> self(this);
    // Worked out before the first wait, so that no member is needed until self has been tested.
    const QString key = storageKey(m_level);
    QStringList workers;
    bool failed = false;
    try {
        KeyValueStore *store = co_await KeyValueStore::open();
        // A store that cannot be had is a failure, but a key without a value is not: it just gives
        // an empty list.
        if (!store)
            failed = true;
        else
            workers = store->getStringList(key).value_or(QStringList());
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self)
        co_return;
    m_state.workers = workers;
    m_state.loadFailed = failed;
    // Cleared after a failure too, or rebuild() would go on showing the busy indicator instead of
    // the error text.
    m_state.loading = false;
    rebuild();
}

void FloorWorkers::simulationUpdated()
{
    if (!m_listenerId || !m_simulation)
        return;
    const WorkerSimulationPtr value = m_simulation->value();
    // Replaces the whole set, so a change made by setSimulated() gives way to what the simulation
    // now holds.
    m_state.simulated = FloorWorkersState::simulatedOn(*value, m_level);
    m_state.demonstrationActive = value->demonstrationActive();
    rebuild();
}

void FloorWorkers::setSimulated(const QString &name, bool on)
{
    if (m_infoMode || !m_state.switchesEnabled() || !m_state.workers.contains(name))
        return;
    // m_state is changed before the callback runs, so the switch shows its new position even when
    // no callback is set.
    if (on)
        m_state.simulated.insert(name);
    else
        m_state.simulated.removeIf([&name](const QString &entry) { return entry == name; });
    // name refers to a member of the card that sent the signal. rebuild() removes that card, yet
    // name stays valid for the callback below because clearLayout() only schedules the deletion.
    rebuild();
    // The desktop publishes a new simulation, which calls simulationUpdated()
    // before this returns.
    if (m_onSimulatedChanged)
        m_onSimulatedChanged(name, on);
}

QCoro::Task<> FloorWorkers::add()
{
    QPointer<FloorWorkers> self(this);
    const std::optional<QString> name
        = co_await textInputDialog(this, QStringLiteral("Add worker"), QStringLiteral("Worker name"), QString(),
                                   maximumNameLength);
    if (!self || !name)
        co_return;
    const QString trimmed = name->trimmed();
    // Tested after the dialog has closed, since loading or saving may have begun or ended while it
    // was open.
    if (trimmed.isEmpty() || m_infoMode || m_state.loading || m_state.loadFailed || m_state.saving)
        co_return;
    // Compared after trimming, so that a name with spaces around it cannot be added beside the
    // same name without them.
    if (m_state.isListedIgnoringCase(trimmed)) {
        showMessage(QString::fromLatin1(duplicateText));
        co_return;
    }
    // Works on a copy, because m_state.workers has to keep the stored names until write() has
    // saved the new list.
    QStringList next = m_state.workers;
    next.append(trimmed);
    co_await write(next);
}

// Saves the new list and then takes it over. The list is passed by value because the coroutine
// outlives the call: the remove button passes a temporary, and a reference to it would dangle
// after the first wait.
QCoro::Task<> FloorWorkers::write(QStringList next)
{
    QPointer<FloorWorkers> self(this);
    const QString key = storageKey(m_level);
    const QStringList before = m_state.workers;
    // Set before the first wait. The rebuild disables the add and remove buttons, and add() also
    // refuses while this is set, so they do not start a second save meanwhile.
    m_state.saving = true;
    rebuild();

    // Stays false for a null store, a refused write or an exception, which lead to the same
    // message.
    bool written = false;
    try {
        KeyValueStore *store = co_await KeyValueStore::open();
        if (store)
            written = co_await store->setStringList(key, next);
    } catch (const std::exception &) {
        written = false;
    }
    if (!self)
        co_return;

    if (written) {
        // Switches off the workers that were taken out, now that the store has the new list. If
        // the old list is A, B and the new one is A, only B is looked at, and the callback gets B
        // with false if it may be on.
        for (const QString &name : before) {
            // During the demonstration `simulated` holds its names, not the
            // switches, so a removed worker may be switched on unseen.
            const bool mayBeOn = m_state.demonstrationActive || m_state.simulated.contains(name);
            if (!next.contains(name) && mayBeOn && m_onSimulatedChanged) {
                m_onSimulatedChanged(name, false);
                // The callback runs code outside this screen and could cause its deletion, so self
                // is tested again before the loop reads m_state.
                if (!self)
                    co_return;
            }
        }
        m_state.workers = next;
    } else {
        showMessage(QString::fromLatin1(saveFailedText));
    }
    // Cleared after success and failure alike, or the add and remove buttons would stay disabled.
    m_state.saving = false;
    rebuild();
}

void FloorWorkers::rebuild()
{
    // One of three things is visible: the indicator while loading, then either the error or the
    // list. A failure flag does not show during loading.
    m_busy->setVisible(m_state.loading);
    m_loadError->setVisible(!m_state.loading && m_state.loadFailed);
    const bool showList = !m_state.loading && !m_state.loadFailed;
    if (!showList) {
        if (m_scroll)
            m_scroll->hide();
        return;
    }
    // The scroll area and its column are made when the list is first needed and then kept; later
    // calls replace only the rows. buildList() relies on m_column and m_columnLayout being set
    // here.
    if (!m_scroll) {
        m_scroll = new QScrollArea(body());
        m_scroll->setObjectName(QStringLiteral("workers-scroll"));
        // Not a Tab stop of its own (it showed no focus); focusing a card's
        // control scrolls it into view.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("workers-content"));
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet(QString::fromLatin1(contentStyle));
        m_scroll->setWidget(content);
        auto *centring = new QHBoxLayout(content);
        centring->setContentsMargins(0, 0, 0, 0);
        m_column = new QWidget(content);
        m_column->setObjectName(QStringLiteral("workers-column"));
        m_column->setMaximumWidth(maximumColumnWidth);
        m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The column grows to its maximum width, then stays in the middle.
        centring->addStretch(1);
        centring->addWidget(m_column, 1000);
        centring->addStretch(1);
        m_columnLayout = new QVBoxLayout(m_column);
        m_columnLayout->setContentsMargins(20, 20, 20, 28);
        m_columnLayout->setSpacing(10);
        m_bodyLayout->addWidget(m_scroll, 1);
    }
    m_scroll->show();
    buildList();
}

void FloorWorkers::buildList()
{
    // Keyboard focus stays on the same control across the rebuild.
    QString focusName;
    // Noted before clearLayout(), which hides the old widgets and so takes the focus away from
    // them.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_column->isAncestorOf(focus))
        focusName = focus->objectName();

    clearLayout(m_columnLayout);
    QWidget *column = m_column;
    QVBoxLayout *layout = m_columnLayout;

    layout->addWidget(plainLabel(QStringLiteral("WORKERS"), "caption", captionFont(), column));
    QLabel *count = plainLabel(m_state.simulatedCountText(), "title", textFont(26, 700), column);
    count->setObjectName(QStringLiteral("workers-simulated-count"));
    layout->addWidget(count);
    QLabel *counts = plainLabel(m_state.countsText(), "muted", textFont(13), column);
    counts->setObjectName(QStringLiteral("workers-counts"));
    layout->addWidget(counts);

    // Information mode leaves out this button, the controls on the cards and the hint; the counts
    // and the cards themselves remain.
    if (!m_infoMode) {
        auto *addButton = new QPushButton(QStringLiteral("Add worker"), column);
        addButton->setObjectName(QStringLiteral("add-worker"));
        addButton->setAccessibleName(addButton->text());
        addButton->setIcon(glyphIcon(Glyph::PersonAdd, QColor(0xFF4AD5E9)));
        addButton->setIconSize(QSize(28, 20)); // room between the glyph and the text
        addButton->setFont(textFont(14, 700));
        addButton->setFocusPolicy(Qt::StrongFocus);
        addButton->setCursor(Qt::PointingHandCursor);
        addButton->setEnabled(!m_state.saving);
        connect(addButton, &QPushButton::clicked, this, [this] { add(); });
        layout->addSpacing(4);
        layout->addWidget(addButton, 0, Qt::AlignLeft);
    }

    layout->addSpacing(6);
    if (m_state.isEmpty()) {
        QLabel *empty = plainLabel(QString::fromLatin1(emptyText), "muted", textFont(14), column);
        empty->setObjectName(QStringLiteral("workers-empty"));
        layout->addWidget(empty);
    }

    // One set of controls serves the whole list. It does not tell listed names from others; the
    // card itself leaves its controls out when its name is not listed.
    FloorWorkerCard::Controls controls;
    controls.shown = !m_infoMode;
    controls.switchEnabled = m_state.switchesEnabled();
    controls.removeEnabled = !m_state.saving;
    for (const FloorWorkersState::Card &card : m_state.cards()) {
        auto *widget = new FloorWorkerCard(card, controls, column);
        connect(widget, &FloorWorkerCard::switchToggled, this, &FloorWorkers::setSimulated);
        // The name stays in m_state until the shorter list has been saved, so the worker is still
        // shown if the save fails.
        connect(widget, &FloorWorkerCard::removeRequested, this,
                [this](const QString &name) { write(m_state.without(name)); });
        layout->addWidget(widget);
    }

    // Goes by the listed names alone, since a worker who is not listed has a card without switch
    // or remove button.
    if (!m_infoMode && !m_state.workers.isEmpty()) {
        QLabel *hint = plainLabel(m_state.hintText(), "muted", textFont(12), column);
        hint->setObjectName(QStringLiteral("workers-hint"));
        layout->addWidget(hint);
    }
    layout->addSpacing(8);
    QLabel *note = plainLabel(QStringLiteral("Live worker positions, attendance and access enforcement are not "
                                            "connected."),
                             "muted", textFont(12), column);
    note->setObjectName(QStringLiteral("workers-note"));
    layout->addWidget(note);
    layout->addStretch(1);

    if (!focusName.isEmpty()) {
        // Finds the new control by the old one's object name. The focus is not restored if the
        // control is gone, as after a removal, or is disabled, as the remove buttons are during a
        // save.
        if (QWidget *again = column->findChild<QWidget *>(focusName); again && again->isEnabled())
            again->setFocus();
    }
}
