/*
 * Builds a screen on which a user raises simulated alerts, clears them and exports them as CSV.
 * The pickers write the user's choices into m_state, and a press of the trigger passes these to
 * the store, which owns the alerts. The store's changed signal leads back to refresh(), which
 * derives labels, enabled states and cards from m_state and the store together. Loading,
 * simulating and clearing are coroutines that can outlive the page, so each holds a QPointer to it
 * and checks that before touching members after a wait. Code that changes m_state calls
 * rebuildPickers() before refresh() when the level, scenario or options changed.
 */
#include "preview_alerts/preview_alerts_page.h"

#include "key_value_store.h"
#include "key_value_store_file.h"
#include "preview_alerts/preview_alert_card.h"
#include "preview_alerts/preview_alert_csv.h"
#include "preview_alerts/preview_alert_picker.h"
#include "preview_alerts/preview_alert_store.h"
#include "ui/file_chooser.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"
#include "ui/plain_label.h"
#include "ui/plain_text_tool_tip.h"
#include "ui/title_bar.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The same tone is spelled #071625 in the style sheets below; change them together, or the palette
// and the styled areas no longer match.
const QColor background(0xFF071625);

// The # selectors match object names set in buildView(), and the PreviewAlertCard selectors match
// the class name, so renaming either silently drops its styling. The bracketed selectors match a
// dynamic property called role.
const char *const contentStyle
    = "#alerts-content { background-color: #071625; }"
      "QLabel { color: #C1D4DF; background: transparent; }"
      "QLabel[role=\"caption\"] { color: #FF6862; }"
      "QLabel[role=\"title\"] { color: #FFFFFF; }"
      "QLabel[role=\"muted\"] { color: #91AABD; }"
      "QLabel[role=\"error\"] { color: #FF6862; }"
      "QLabel[role=\"heading\"] { color: #FF6862; }"
      "QLabel[role=\"history\"] { color: #91AABD; }"
      "QComboBox { background-color: #0D2234; color: #FFFFFF; border: 1px solid #345064;"
      "  border-radius: 12px; padding: 10px 36px 10px 14px; combobox-popup: 0; }"
      "QComboBox:focus { border: 2px solid #FFB870; }"
      "QComboBox:disabled { color: #91AABD; }"
      "QComboBox::drop-down { subcontrol-origin: margin; width: 32px; border: none;"
      "  background: transparent; }"
      "QComboBox QAbstractItemView { background-color: #0D2234; color: #FFFFFF;"
      "  selection-background-color: #173B4E; border: 1px solid #345064; outline: none; }"
      "QComboBox QAbstractItemView::item { min-height: 32px; padding: 4px 10px; }"
      "QPushButton#simulate-alert { background-color: #B72D2A; color: #FFFFFF; border: none;"
      "  border-radius: 14px; padding: 14px 18px; font-weight: 700; }"
      "QPushButton#simulate-alert:focus { border: 2px solid #FFFFFF; }"
      "QPushButton#simulate-alert:disabled { background-color: #4A2328; color: #A5BAC9; }"
      "PreviewAlertCard QPushButton { background-color: transparent; color: #FF6862;"
      "  border: 1px solid #FF6862; border-radius: 12px; padding: 8px 14px; font-weight: 700; }"
      "PreviewAlertCard QPushButton:focus { border: 2px solid #FFFFFF; }"
      "PreviewAlertCard QPushButton:disabled { color: #91AABD; border-color: #345064; }";

// Empties a layout for rebuildCards(). Taking a card out of the layout does not remove it from its
// parent widget, so that is done separately here.
void clearLayout(QVBoxLayout *layout)
{
    // Cards may be removed from inside their own button's signal, so they
    // leave the view now and are deleted later.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A layout item that is a spacer or a nested layout has no widget; then the item alone is
        // deleted.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Without a parent the old card is out of the page's object tree at once. Otherwise
            // the findChild() in clearAlert() could still meet its button before the deferred
            // deletion has run.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands over ownership of the item. Deleting the item does not delete the widget
        // it wrapped.
        delete item;
    }
}


// Fills a picker with texts, showing `current` when it is among them.
void fillPicker(QComboBox *picker, const QStringList &choices, const std::optional<QString> &current)
{
    // Adding the first entry to an empty combo box makes it current and emits currentIndexChanged.
    // Unblocked, that would store the first entry as if the user had chosen it.
    const QSignalBlocker blocker(picker);
    picker->clear();
    for (const QString &choice : choices) {
        picker->addItem(choice, choice);
        picker->setItemData(picker->count() - 1, plainTextToolTip(choice), Qt::ToolTipRole);
    }
    // With choices A, B, C and current B the index is 1. No current value, or one that is not in
    // the list, gives -1, and the first entry is shown instead.
    const int index = current ? int(choices.indexOf(*current)) : -1;
    picker->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

PreviewAlertsPage::PreviewAlertsPage(PreviewAlertStore *store, int level, QWidget *parent)
    : Screen(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("preview-alerts"));
    // A level of 3 is kept, while 0 or levelCount + 1 becomes 1. The floor picker depends on this
    // range, since it uses level - 1 as its index.
    m_state.level = level >= 1 && level <= PreviewAlertChoices::levelCount ? level : 1;

    // This must come first: rebuildPickers() and refresh() use the widgets it creates without
    // checking them for null.
    buildView();
    rebuildPickers();
    if (m_store)
        connect(m_store, &PreviewAlertStore::changed, this, &PreviewAlertsPage::refresh);
    // Called directly because the store may have nothing new to signal. The loading flag is still
    // set, so the trigger starts out disabled.
    refresh();
    // The coroutine runs at once up to its first wait and then returns here. Dropping the returned
    // task does not cancel it; it finishes later from the event loop.
    loadOptions();
}

PreviewAlertsPage::~PreviewAlertsPage() = default;

// Runs once, from the constructor. It creates the fixed widgets and two empty card lists; text and
// visibility that depend on state are filled in by rebuildPickers() and refresh().
void PreviewAlertsPage::buildView()
{
    QPalette dark = palette();
    dark.setColor(QPalette::Window, background);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    TitleBar *bar = titleBar();
    bar->setTitle(QStringLiteral("Alerts · simulation"));
    // A QWidget subclass does not paint a style sheet background by itself unless this attribute
    // is set.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral(
        "TitleBar { background-color: #071625; border-bottom: 1px solid #173B4E; }"
        "QLabel { color: #FFFFFF; }"));
    bar->backButton()->setIcon(glyphIcon(Glyph::ArrowBack, Qt::white));
    m_export = bar->addIconAction(Glyph::Download, QStringLiteral("Export alert history (CSV)"),
                                  QStringLiteral("export-alerts"));
    m_export->setIcon(glyphIcon(Glyph::Download, Qt::white));
    connect(m_export, &QToolButton::clicked, this, &PreviewAlertsPage::exportHistory);

    auto *scroll = new QScrollArea(body());
    scroll->setObjectName(QStringLiteral("alerts-scroll"));
    // Not a Tab stop of its own (it shows no focus); a focused control scrolls into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same dark scroll bar as the desktop's panels.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: #071625; }"
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: #2A4B60; border-radius: 3px; min-height: 32px; }"
        "QScrollBar::handle:vertical:hover { background: #345064; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    auto *bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(scroll);

    // Made without a parent because setWidget() below gives it to the scroll area, which then owns
    // it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("alerts-content"));
    content->setAccessibleName(tr("Simulated alerts"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QString::fromLatin1(contentStyle));
    // Holds the focus while the trigger is disabled (see simulateAlert).
    content->setFocusPolicy(Qt::ClickFocus);
    scroll->setWidget(content);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 28);
    column->setSpacing(10);

    column->addWidget(plainLabel(QStringLiteral("SIMULATED ALERTS"), "caption", textFont(11, 700), content));
    column->addWidget(plainLabel(QStringLiteral("Test the alert flow"), "title", textFont(22, 700), content));
    column->addWidget(plainLabel(QStringLiteral("These alerts are manually simulated. Devices and no-go "
                                               "zone detection are not connected."),
                                "muted", textFont(13), content));

    // Starts empty and hidden; refresh() shows it while the store reports a load error.
    m_loadError = plainLabel(QString(), "error", textFont(13, 600), content);
    m_loadError->setObjectName(QStringLiteral("alerts-load-error"));
    m_loadError->hide();
    column->addWidget(m_loadError);

    column->addSpacing(6);
    m_floor = addPicker(column, QStringLiteral("Floor"), QStringLiteral("alert-floor"));
    // The level is stored as item data and sits at index level - 1, so level 3 is at index 2.
    // pickLevel() reads the data, while rebuildPickers() relies on the index.
    for (int n = 1; n <= PreviewAlertChoices::levelCount; ++n)
        m_floor->addItem(QStringLiteral("Level ") + QString::number(n), n);
    m_floor->setCurrentIndex(m_state.level - 1);
    // Connected after the picker is filled and set. An earlier signal would run pickLevel() and
    // reach rebuildPickers() while the other pickers are still null.
    connect(m_floor, &QComboBox::currentIndexChanged, this, &PreviewAlertsPage::pickLevel);

    // rebuildPickers() selects an entry by int(type), so the order of previewAlertTypes has to
    // follow the enum values, counted from zero.
    m_scenario = addPicker(column, QStringLiteral("Scenario"), QStringLiteral("alert-scenario"));
    for (PreviewAlertType type : previewAlertTypes)
        m_scenario->addItem(previewAlertTypeTitle(type), int(type));
    connect(m_scenario, &QComboBox::currentIndexChanged, this, &PreviewAlertsPage::pickScenario);

    // The caption is kept in m_subjectLabel because its text is the category of the current
    // scenario and changes with it.
    m_subject = addPicker(column, subjectCategory(), QStringLiteral("alert-subject"), &m_subjectLabel);
    // Records the user's pick. Nothing else on the page depends on the subject before the trigger
    // is pressed, so no refresh is needed; index -1 means no entry is selected and leaves the
    // value alone.
    connect(m_subject, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_state.chosenSubject = m_subject->itemData(index).toString();
    });
    // The row is kept so that caption and picker can be hidden together when the scenario is not
    // the zone one.
    m_zone = addPicker(column, QString::fromLatin1(PreviewAlertChoices::zoneCategory),
                       QStringLiteral("alert-zone"), nullptr, &m_zoneRow);
    connect(m_zone, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_state.chosenZone = m_zone->itemData(index).toString();
    });

    column->addWidget(plainLabel(QStringLiteral("If no matching item is saved, an example is used for the test."),
                                "muted", textFont(12), content));

    m_trigger = new QPushButton(QStringLiteral("Trigger simulated alert"), content);
    m_trigger->setObjectName(QStringLiteral("simulate-alert"));
    m_trigger->setAccessibleName(m_trigger->text());
    m_trigger->setIcon(glyphIcon(Glyph::BellRinging, Qt::white));
    m_trigger->setFont(textFont(14, 700));
    m_trigger->setFocusPolicy(Qt::StrongFocus);
    m_trigger->setCursor(Qt::PointingHandCursor);
    connect(m_trigger, &QPushButton::clicked, this, [this] { simulateAlert(); });
    column->addWidget(m_trigger);

    column->addSpacing(14);
    m_activeHeading = plainLabel(QString(), "heading", textFont(11, 700), content);
    m_activeHeading->setObjectName(QStringLiteral("active-alerts-heading"));
    column->addWidget(m_activeHeading);
    column->addWidget(plainLabel(QStringLiteral("Each alert stays here until cleared on this device. "
                                               "While the app is open it requests an alert sound every "
                                               "10 seconds."),
                                "muted", textFont(12), content));
    m_noActive = plainLabel(QStringLiteral("No active alerts."), "muted", textFont(13), content);
    m_noActive->setObjectName(QStringLiteral("no-active-alerts"));
    column->addWidget(m_noActive);
    // A layout is not a widget, so the cards placed in it are children of the content widget, as
    // are the labels around it.
    m_activeList = new QVBoxLayout;
    m_activeList->setSpacing(10);
    column->addLayout(m_activeList);

    m_historyHeading = plainLabel(QStringLiteral("CLEARED HISTORY"), "history", textFont(11, 700), content);
    m_historyHeading->setObjectName(QStringLiteral("cleared-history-heading"));
    column->addSpacing(6);
    column->addWidget(m_historyHeading);
    m_historyList = new QVBoxLayout;
    m_historyList->setSpacing(10);
    column->addLayout(m_historyList);
    // Takes up spare height, so that a short page stays at the top instead of spreading out.
    column->addStretch(1);
}

// Adds a captioned picker as one row and returns it empty; the caller fills and connects it. The
// two out pointers may be null and are written just for callers that need the caption or the whole
// row later.
QComboBox *PreviewAlertsPage::addPicker(QVBoxLayout *layout, const QString &label,
                                        const QString &objectName, QLabel **labelOut,
                                        QWidget **rowOut)
{
    // The layout must already be installed on a widget, which becomes the parent of the row.
    auto *row = new QWidget(layout->parentWidget());
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(4);
    QLabel *caption = plainLabel(label, "muted", textFont(12, 700), row);
    auto *picker = new PreviewAlertPicker(row);
    picker->setObjectName(objectName);
    picker->setAccessibleName(label);
    picker->setFocusPolicy(Qt::StrongFocus);
    // Long names are cut with an ellipsis rather than widening the column.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    // Ignored makes the picker take the width of the column whatever its own size hint says.
    picker->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    caption->setBuddy(picker);
    rowLayout->addWidget(caption);
    rowLayout->addWidget(picker);
    layout->addWidget(row);
    if (labelOut)
        *labelOut = caption;
    if (rowOut)
        *rowOut = row;
    return picker;
}

QString PreviewAlertsPage::subjectCategory() const
{
    return previewAlertTypeCategory(m_state.type);
}

// A subject or zone name belongs to one level, so both choices are dropped before
// rebuildPickers(), which then falls back to the first entry of the new level.
void PreviewAlertsPage::pickLevel(int index)
{
    if (index < 0)
        return;
    m_state.level = m_floor->itemData(index).toInt();
    m_state.chosenSubject.reset();
    m_state.chosenZone.reset();
    rebuildPickers();
    refresh();
}

// The subject list depends on the scenario's category, so an earlier choice no longer applies and
// is dropped before the pickers are filled again.
void PreviewAlertsPage::pickScenario(int index)
{
    if (index < 0)
        return;
    m_state.type = PreviewAlertType(m_scenario->itemData(index).toInt());
    m_state.chosenSubject.reset();
    m_state.chosenZone.reset();
    rebuildPickers();
    refresh();
}

void PreviewAlertsPage::rebuildPickers()
{
    {
        // Blocked because setting an index would otherwise call pickLevel() or pickScenario(),
        // which erase the chosen names and call this method again. The inner scope ends the
        // blocking as soon as both are set.
        const QSignalBlocker floorBlocker(m_floor);
        m_floor->setCurrentIndex(m_state.level - 1);
        const QSignalBlocker scenarioBlocker(m_scenario);
        m_scenario->setCurrentIndex(int(m_state.type));
    }
    const QString category = subjectCategory();
    m_subjectLabel->setText(category);
    m_subject->setAccessibleName(category);
    fillPicker(m_subject, m_state.options.choices(m_state.level, category), m_state.chosenSubject);

    // The zone picker is filled even while its row is hidden; visibility alone depends on the
    // scenario.
    const bool zoneScenario = m_state.type == PreviewAlertType::zone;
    m_zoneRow->setVisible(zoneScenario);
    fillPicker(m_zone,
               m_state.options.choices(m_state.level,
                                       QString::fromLatin1(PreviewAlertChoices::zoneCategory)),
               m_state.chosenZone);
}

void PreviewAlertsPage::refresh()
{
    // A missing store counts as not ready, which leaves the trigger disabled and the lists empty.
    const bool ready = m_store && m_store->isReady();
    const bool saving = m_store && m_store->isSaving();
    const std::optional<QString> loadError = m_store ? m_store->loadError() : std::nullopt;

    m_loadError->setVisible(loadError.has_value());
    m_loadError->setText(loadError.value_or(QString()));

    // simulateAlert() tests this enabled state instead of repeating the conditions, so a new
    // reason to refuse an alert belongs here.
    m_trigger->setEnabled(!m_state.loading && !m_state.busy && ready && !saving && !loadError);

    const QList<PreviewAlert> events = m_store ? m_store->events() : QList<PreviewAlert>();
    // Rebuilding replaces the cards and disturbs the focus, so it is skipped while the events are
    // unchanged. The flag forces the first build, when an empty list would equal the initial
    // m_shownEvents.
    if (!m_cardsShown || events != m_shownEvents)
        rebuildCards(events);

    // With five events of which two are active, the heading ends in 2 and the history heading
    // shows, as 2 < 5. With no events, 0 < 0 is false and it stays hidden.
    int activeCount = 0;
    for (const PreviewAlert &alert : events)
        activeCount += alert.isActive() ? 1 : 0;
    m_activeHeading->setText(QStringLiteral("ACTIVE ALERTS · ") + QString::number(activeCount));
    m_noActive->setVisible(activeCount == 0);
    m_historyHeading->setVisible(activeCount < events.size());

    // Comes after the rebuild so that newly made cards also get the current state.
    for (int i = 0; i < m_activeList->count(); ++i) {
        if (auto *card = qobject_cast<PreviewAlertCard *>(m_activeList->itemAt(i)->widget()))
            card->setClearEnabled(!saving);
    }
}

void PreviewAlertsPage::rebuildCards(const QList<PreviewAlert> &events)
{
    // Read before the lists are emptied, because hiding the focused card moves the focus
    // elsewhere. The test looks one step up, so it recognises direct children of a card.
    QWidget *focused = focusWidget();
    const bool focusInCards = focused && qobject_cast<PreviewAlertCard *>(focused->parentWidget());

    clearLayout(m_activeList);
    clearLayout(m_historyList);
    QWidget *content = m_activeHeading->parentWidget();
    // Active and cleared alerts each keep the order in which the store lists them.
    for (const PreviewAlert &alert : events) {
        auto *card = new PreviewAlertCard(alert, content);
        if (alert.isActive()) {
            connect(card, &PreviewAlertCard::clearRequested, this,
                    [this](const QString &id) { clearAlert(id); });
            m_activeList->addWidget(card);
        } else {
            m_historyList->addWidget(card);
        }
    }
    // The snapshot refresh() compares with next time; it must match the cards just built.
    m_shownEvents = events;
    m_cardsShown = true;

    // Keep keyboard users in the list when the card they were on went away.
    if (focusInCards) {
        // The first active card's clear button is preferred; the trigger is the fallback when no
        // active alert remains.
        QWidget *next = m_trigger;
        if (m_activeList->count() > 0) {
            if (auto *card = qobject_cast<PreviewAlertCard *>(m_activeList->itemAt(0)->widget()))
                next = card->clearButton();
        }
        next->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> PreviewAlertsPage::loadOptions()
{
    // The page can be closed while the store opens. The pointer then turns null, and the coroutine
    // ends without touching members.
    QPointer<PreviewAlertsPage> self(this);
    PreviewAlertChoices options;
    try {
        KeyValueStore *store = co_await KeyValueStore::open();
        if (!self)
            co_return;
        options = PreviewAlertChoices::read(*store);
    } catch (const std::exception &) {
        // Without the store the pickers offer their example names.
    }
    // Needed besides the check above: when open() throws, control arrives here without having
    // passed that one.
    if (!self)
        co_return;
    // Reached after a failed read too, with default options, so a failure does not leave the
    // trigger disabled for good.
    m_state.options = std::move(options);
    m_state.loading = false;
    rebuildPickers();
    refresh();
}

QCoro::Task<> PreviewAlertsPage::simulateAlert()
{
    if (!m_store || !m_trigger->isEnabled())
        co_return;
    const QString category = subjectCategory();
    // The argument of value_or() is evaluated even when a subject was chosen, so choices() must
    // return at least one entry for constFirst() to be valid. That first entry is also the one the
    // picker shows when nothing was chosen.
    const QString subject = m_state.chosenSubject.value_or(
        m_state.options.choices(m_state.level, category).constFirst());
    // Stays a null string for scenarios other than the zone one.
    QString zone;
    if (m_state.type == PreviewAlertType::zone) {
        zone = m_state.chosenZone.value_or(
            m_state.options
                .choices(m_state.level, QString::fromLatin1(PreviewAlertChoices::zoneCategory))
                .constFirst());
    }

    // Disabling the focused trigger would hand the focus on to a clear
    // button, scrolling to it, and a second key press would then clear an
    // alert. The page holds the focus meanwhile and gives it back after.
    const bool triggerFocused = m_trigger->hasFocus();
    // Has to happen before refresh() below disables the trigger.
    if (triggerFocused)
        m_trigger->parentWidget()->setFocus(Qt::OtherFocusReason);
    // Set before the wait, so the refresh disables the trigger and a second press cannot start
    // another save meanwhile.
    m_state.busy = true;
    refresh();
    QPointer<PreviewAlertsPage> self(this);
    bool saved = true;
    try {
        co_await m_store->simulate(m_state.type, m_state.level, subject, zone);
    } catch (const std::exception &) {
        saved = false;
    }
    if (!self)
        co_return;
    showMessage(saved ? QStringLiteral("Simulated alert created on this device.")
                      : QStringLiteral("Could not save the alert."));
    // Cleared after success and failure alike. The refresh that follows must come before the focus
    // is given back, since it decides whether the trigger is enabled.
    m_state.busy = false;
    refresh();
    // Unless the user has moved on meanwhile.
    if (triggerFocused && focusWidget() == m_trigger->parentWidget() && m_trigger->isEnabled())
        m_trigger->setFocus(Qt::OtherFocusReason);
}

// The id is taken by value: the coroutine still needs it after the wait, when the card that sent
// it may be gone.
QCoro::Task<> PreviewAlertsPage::clearAlert(QString id)
{
    if (!m_store)
        co_return;
    // The clear buttons are disabled while the store saves, which would hand
    // the focus on out of the list; the page holds it meanwhile.
    QWidget *content = m_trigger->parentWidget();
    QWidget *focused = focusWidget();
    const bool keyboardInCards = focused && qobject_cast<PreviewAlertCard *>(focused->parentWidget());
    // Done before the store starts saving, as by then the buttons may already be disabled.
    if (keyboardInCards)
        content->setFocus(Qt::OtherFocusReason);
    QPointer<PreviewAlertsPage> self(this);
    bool cleared = true;
    try {
        co_await m_store->clear(id);
    } catch (const std::exception &) {
        cleared = false;
    }
    if (!self)
        co_return;
    if (!cleared)
        showMessage(QStringLiteral("Could not clear the alert."));
    // If the focus has left the content widget, the user moved on and it is not pulled back. A
    // card that stayed is found by its button's object name, made of "clear-" and the alert's id.
    if (keyboardInCards && focusWidget() == content) {
        // Back to the same alert when it stayed, else the next one, else the trigger.
        QWidget *next = findChild<QPushButton *>(QStringLiteral("clear-") + id);
        if (!next && m_activeList->count() > 0) {
            if (auto *card = qobject_cast<PreviewAlertCard *>(m_activeList->itemAt(0)->widget()))
                next = card->clearButton();
        }
        // A button can be disabled still, for instance while the store is busy with another save;
        // then the trigger is tried.
        if (!next || !next->isEnabled())
            next = m_trigger;
        next->setFocus(Qt::OtherFocusReason);
    }
}

void PreviewAlertsPage::exportHistory()
{
    // Before the store is ready its list may be incomplete, so nothing is exported yet.
    if (!m_store || !m_store->isReady()) {
        showMessage(QStringLiteral("The alerts are still being read. Try again in a moment."));
        return;
    }
    const QString suggested = QStringLiteral("velmar-alerts-%1.csv")
                                  .arg(QDate::currentDate().toString(Qt::ISODate));
    const QString path = FileChooser::saveFileName(this, QStringLiteral("Export alert history"), suggested,
                                                   QStringLiteral("CSV files (*.csv)"));
    // An empty path means the user cancelled, which needs no message.
    if (path.isEmpty())
        return;
    // The events are fetched after the chooser returns, so the file holds the list as it stands
    // then, active alerts included.
    const QByteArray csv = previewAlertsCsv(m_store->events());
    // QSaveFile's commit() alone renames a file cut short by a full disk
    // over the old one.
    const bool written = KeyValueStoreFile::replace(path, csv.toStdString()).isEmpty();
    // replace() reports a problem as text, so an empty result counts as success.
    showMessage(written ? QStringLiteral("Alert history exported.")
                        : QStringLiteral("Could not write the file. Choose another folder and try again."));
}
