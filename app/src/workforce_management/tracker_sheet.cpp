/*
 * Lays out one worker's tracker details and carries out issue, swap and return. Widgets feed the
 * chosen MAC into m_model; the model decides the texts and enabled states, and render() applies
 * them whenever m_change reports a change. perform() is the one path to the server: it checks the
 * selection, asks for confirmation of a new change, sends it and, once a reply arrives, announces
 * it, closes the sheet and runs the refresh. A change left pending blocks the picker and the edit
 * button, so it can be sent again but not altered.
 */
#include "workforce_management/tracker_sheet.h"

#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"

#include "ui/drop_down.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Names and reasons come from the directory's data; plain text format keeps Qt from rendering
// markup that such a text may contain.
QLabel *plainLabel(const QString &text, const char *textStyle, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setProperty("textStyle", QString::fromLatin1(textStyle));
    return label;
}

// One assignment of the history: an icon, the tracker, the times and reason.
QWidget *historyRow(const TrackerHistoryEntry &entry)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("assignment-history-entry"));
    auto *icon = new QLabel(row);
    icon->setTextFormat(Qt::PlainText);
    icon->setFont(iconFont(22));
    icon->setText(glyphText(entry.open ? Glyph::Badge : Glyph::History));
    icon->setFixedWidth(30);
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(entry.title, "titleSmall"));
    texts->addWidget(plainLabel(entry.subtitle, "bodySmall"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    // Joins both texts on the row itself, so assistive technology can announce the assignment as
    // one item.
    row->setAccessibleName(entry.title + QLatin1Char(' ') + entry.subtitle);
    return row;
}

} // namespace

TrackerSheet::TrackerSheet(QWidget *parent, WorkforceJson person, std::shared_ptr<const WorkforceDirectory> directory,
                           WorkforceChange::Sender sender, QString basePath, std::function<QCoro::Task<>()> refreshAll)
    : ModalDialog(parent, Placement::Bottom)
    , m_model(std::move(person), std::move(directory))
    , m_sender(std::move(sender))
    , m_basePath(std::move(basePath))
    , m_refreshAll(std::move(refreshAll))
{
    setObjectName(QStringLiteral("tracker-sheet"));
    setAccessibleName(m_model.heading());
    // The issue texts are a starting value; perform() sets the ones for its action before it
    // sends.
    m_change = new WorkforceChange(WorkforceChangeTexts::issueTracker(), this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);

    auto *heading = plainLabel(m_model.heading(), "headlineSmall");
    heading->setObjectName(QStringLiteral("tracker-sheet-name"));
    column->addWidget(heading);
    auto *details = plainLabel(m_model.detailLine(), "bodyMedium");
    details->setObjectName(QStringLiteral("tracker-sheet-details"));
    column->addWidget(details);

    m_edit = new QPushButton(glyphIcon(Glyph::Edit, palette().color(QPalette::ButtonText)), tr("Edit worker details"));
    m_edit->setObjectName(QStringLiteral("edit-worker"));
    m_edit->setProperty("role", QStringLiteral("outlined"));
    // Keeps this button from taking Enter as an auto-default button; the main action is made the
    // default further down.
    m_edit->setAutoDefault(false);
    column->addWidget(m_edit, 0, Qt::AlignLeft);

    if (m_model.inactive()) {
        auto *inactive = plainLabel(QString::fromUtf8(TrackerSheetModel::inactiveLine), "bodyMedium");
        inactive->setObjectName(QStringLiteral("inactive-worker"));
        column->addWidget(inactive);
    }
    auto *issued = plainLabel(m_model.issuedLine(), "titleMedium");
    issued->setObjectName(QStringLiteral("issued-brisel"));
    column->addWidget(issued);

    auto *pickerLabel = plainLabel(tr("Available Brisel"), "labelLarge");
    column->addWidget(pickerLabel);
    m_picker = new DropDown;
    m_picker->setObjectName(QStringLiteral("available-brisel"));
    m_picker->setAccessibleName(tr("Available Brisel"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(18);
    m_picker->view()->setTextElideMode(Qt::ElideRight);
    for (const TrackerChoice &choice : m_model.choices())
        m_picker->addItem(choice.label, choice.value);
    // Adding the first item to an empty combo box selects it, so the index is reset here. The
    // signal is connected further down, so neither step reaches the model and no tracker counts as
    // chosen until the user picks one.
    m_picker->setCurrentIndex(-1); // blank until a tracker is chosen
    pickerLabel->setBuddy(m_picker);
    column->addWidget(m_picker);

    m_main = new QPushButton(glyphIcon(Glyph::Badge, Qt::white), QString());
    m_main->setObjectName(QStringLiteral("tracker-main-action"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_main, 1);
    // The return button exists only for a worker who holds a tracker. m_return stays null
    // otherwise, so code that uses it tests it first.
    if (m_model.current()) {
        m_return = new QPushButton;
        m_return->setObjectName(QStringLiteral("tracker-return"));
        m_return->setProperty("role", QStringLiteral("outlined"));
        m_return->setAutoDefault(false);
        buttons->addWidget(m_return, 1);
    }
    column->addLayout(buttons);

    m_message = plainLabel(QString(), "bodyMedium");
    m_message->setObjectName(QStringLiteral("tracker-sheet-message"));
    m_message->hide();
    column->addWidget(m_message);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(plainLabel(tr("Assignment history"), "titleMedium"));
    column->addWidget(plainLabel(tr("Assignment history is not a confirmed attendance total."), "bodySmall"));
    buildHistory(column);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tracker-sheet-scroll"));
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop that shows nothing
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The sheet's own colour shows through; tall enough for most workers'
    // contents without scrolling (the sheet itself is kept within the window).
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll = scroll;
    auto *outer = new QVBoxLayout(panel());
    // Room on the right and at the top, so a scroll bar clears the rounded corner.
    outer->setContentsMargins(0, 14, 6, 0);
    outer->addWidget(scroll);

    // Leaving for the edit dialog would drop a change that is in flight or waiting for a retry, so
    // the click does nothing then, even if the button was still enabled.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (!m_change->saving() && !m_change->pending())
            finish(QString::fromLatin1(editResult));
    });
    // Index -1 means a blank picker and clears the model's MAC; any other row hands over the MAC
    // stored as its item data, not the label.
    connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.setSelectedMac(index < 0 ? std::nullopt : std::optional<QString>(m_picker->itemData(index).toString()));
    });
    // The model is asked for its action at the moment of the click, not when the button is
    // connected.
    connect(m_main, &QPushButton::clicked, this, [this] { perform(m_model.mainAction()); });
    if (m_return)
        connect(m_return, &QPushButton::clicked, this, [this] { perform(QStringLiteral("return")); });
    connect(m_change, &WorkforceChange::changed, this, &TrackerSheet::render);
    setDefaultButton(m_main);
    // The main and return buttons were created without text; this first call fills them in.
    render();
}

TrackerSheet::~TrackerSheet() = default;

void TrackerSheet::showEvent(QShowEvent *event)
{
    // Measured once styled: before that the contents' hints are short, and
    // the sheet opened with a scroll bar for contents that fit.
    ensurePolished();
    // Contents that want 500 pixels get a minimum of 500 and need no scrolling; contents that want
    // 900 get 640 and scroll.
    m_scroll->setMinimumHeight(qMin(m_scroll->widget()->sizeHint().height(), 640));
    ModalDialog::showEvent(event);
}

void TrackerSheet::buildHistory(QVBoxLayout *layout)
{
    for (const TrackerHistoryEntry &entry : m_model.historyEntries())
        layout->addWidget(historyRow(entry));
}

// Goes through the combo box so that its index signal updates the model too. A MAC that is not
// among the free trackers leaves the selection as it was.
void TrackerSheet::selectMac(const QString &mac)
{
    const int index = m_picker->findData(mac);
    if (index >= 0)
        m_picker->setCurrentIndex(index);
}

// Brings the widgets in line with the model and the change object. It keeps no state of its own,
// so it can be called at any time after construction.
void TrackerSheet::render()
{
    const TrackerSheetControls controls = m_model.controls(m_change->saving(), m_change->pending());
    m_main->setText(controls.mainLabel);
    m_main->setEnabled(controls.mainEnabled);
    if (m_return) {
        m_return->setText(controls.returnLabel);
        m_return->setEnabled(controls.returnEnabled);
    }
    m_picker->setEnabled(controls.pickerEnabled);
    m_edit->setEnabled(controls.editEnabled);
    const std::optional<QString> &message = m_change->message();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    setBusy(m_change->saving());
}

// Runs one action from press to refresh. The action is taken by value because the coroutine uses
// it after it has been suspended. While a change is pending, just the same action gets through:
// with an "issue" stored, pressing return ends without sending anything.
QCoro::Task<> TrackerSheet::perform(QString action)
{
    if (m_change->saving())
        co_return;
    // A return needs no selection, as it concerns the tracker already held; issue and swap need a
    // MAC for the request body.
    if (action != QLatin1String("return") && !m_model.selectedMac()) {
        m_change->setMessage(QString::fromLatin1(TrackerSheetModel::selectFirstMessage));
        co_return;
    }
    // A stored change is only ever sent again as it was.
    if (m_change->pending() && QString::fromStdString(m_change->pending()->value("action", std::string())) != action)
        co_return;
    QPointer<TrackerSheet> self(this);
    if (!m_change->pending()) {
        // A retry skips the question, since the user confirmed that change before it was first
        // sent.
        QCoro::Task<bool> asking = confirmDialog(this, m_model.confirmTitle(action), m_model.confirmText(action),
                                                 tr("Confirm"), tr("Cancel"));
        const bool confirmed = co_await std::move(asking);
        if (!self || !confirmed)
            co_return;
        // A second press may have sent the change while we asked.
        if (m_change->saving())
            co_return;
    }
    // Set after the confirmation, so a cancelled question leaves the texts of the previous action
    // in place. An action other than "return" or "swap" is worded as an issue.
    m_change->setTexts(action == QLatin1String("return") ? WorkforceChangeTexts::returnTracker()
                       : action == QLatin1String("swap") ? WorkforceChangeTexts::swapTracker()
                                                         : WorkforceChangeTexts::issueTracker());
    // Named values, not temporaries of a co_await expression: g++ 12
    // destroys such temporaries wrongly when the coroutine resumes.
    const TrackerSheetModel model = m_model;
    // The builder works on a copy of the model, so the body reflects the selection at this moment
    // and does not need the sheet to exist.
    const WorkforceChange::BodyBuilder build = [model, action](const QString &requestId) {
        return model.requestBody(action, requestId);
    };
    const QString path = m_basePath + QStringLiteral("/assignments");
    QCoro::Task<std::optional<WorkforceJson>> sending = m_change->submit(m_sender, QStringLiteral("POST"), path, build);
    const auto reply = co_await std::move(sending);
    // self is tested first, because the sheet may have been deleted during the wait. Without a
    // reply the sheet stays open, with the choice still in place.
    if (!self || !reply)
        co_return;
    // Emitted before finish(), while the sheet certainly still exists to send the signal.
    emit changeConfirmed(action == QLatin1String("return") ? tr("Brisel returned.")
                         : action == QLatin1String("swap")   ? tr("Brisel swapped.")
                                                             : tr("Brisel issued."));
    // Keep what the refresh needs: the sheet is deleted once it has closed.
    const std::function<QCoro::Task<>()> refreshAll = m_refreshAll;
    finish();
    // From here on only locals are used. The copied function also has to outlive the wait, because
    // a lambda coroutine reads its captures from the function object while it runs.
    if (refreshAll)
        co_await refreshAll();
}
