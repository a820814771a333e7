/*
 * Shows the companies of whatever directory the callback returns at that moment, and keeps the
 * chosen ID in m_choice apart from the row index, so the choice survives when rows move. refresh()
 * builds the wanted rows with entries() and passes them to fill() when they differ from those
 * shown; the timer, the show event and the opening popup go through it. A user's pick and
 * setChoice() change m_choice and emit choiceChanged, while a refill does neither.
 */
#include "workforce_management/company_picker.h"

#include <QAbstractItemView>
#include <QTimer>

namespace {

// How often an open dialog looks for a reloaded directory.
constexpr int kPollMs = 300;

} // namespace

CompanyPicker::CompanyPicker(std::function<const WorkforceDirectory *()> directory, bool activeOnly,
                             QWidget *parent)
    : DropDown(parent)
    , m_directory(std::move(directory))
    , m_activeOnly(activeOnly)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(18);
    // m_filling drops the index changes that fill() causes by clearing and adding rows; without it
    // a redraw would overwrite the choice with the first row's value.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0 || index >= int(m_entries.size()))
            return;
        if (m_entries[index].value == m_choice)
            return;
        m_choice = m_entries[index].value;
        emit choiceChanged();
    });
    // The screen gives no signal when its directory is replaced; a cheap look
    // at the entries keeps an open dialog in step with a reload.
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] {
        // A refill clears the rows, so it waits while the list is open and the user may be
        // pointing at one.
        if (isVisible() && !view()->isVisible())
            refresh();
    });
    m_poll->start();
    refresh();
}

CompanyPicker::~CompanyPicker()
{
    // The combo box empties its model after our members are gone; its index
    // signals must not reach them.
    blockSignals(true);
}

std::vector<CompanyEntry> CompanyPicker::entries(const WorkforceDirectory *directory, bool activeOnly,
                                                 const std::optional<QString> &choice)
{
    std::vector<CompanyEntry> result;
    result.push_back({QString::fromLatin1(notAssigned), std::nullopt});
    // No choice counts as listed, because the "Not assigned" row already stands for it.
    bool chosenListed = !choice;
    if (directory) {
        for (const WorkforceJson &contractor : directory->contractors()) {
            if (activeOnly && contractor.contains("active") && contractor["active"].is_boolean()
                && !contractor["active"].get<bool>())
                continue;
            const QString value = workforceMemberText(contractor, "id");
            result.push_back({workforceMemberText(contractor, "name"), value});
            if (choice && *choice == value)
                chosenListed = true;
        }
    }
    if (!chosenListed)
        result.push_back({*choice, choice});
    return result;
}

void CompanyPicker::setChoice(const std::optional<QString> &choice)
{
    if (choice == m_choice && currentIndex() >= 0)
        return;
    m_choice = choice;
    fill(entries(m_directory ? m_directory() : nullptr, m_activeOnly, m_choice));
    emit choiceChanged();
}

void CompanyPicker::refresh()
{
    std::vector<CompanyEntry> next = entries(m_directory ? m_directory() : nullptr, m_activeOnly, m_choice);
    if (next == m_entries && currentIndex() >= 0)
        return;
    fill(std::move(next));
}

void CompanyPicker::fill(std::vector<CompanyEntry> entries)
{
    m_filling = true;
    m_entries = std::move(entries);
    clear();
    // Row 0, "Not assigned", is the fallback; entries() adds a row for an unlisted choice, so a
    // set choice finds its match.
    int chosen = 0;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        addItem(m_entries[i].label, m_entries[i].value.value_or(QString()));
        if (m_entries[i].value == m_choice)
            chosen = i;
    }
    setCurrentIndex(chosen);
    m_filling = false;
}

void CompanyPicker::showPopup()
{
    refresh();
    DropDown::showPopup();
}

void CompanyPicker::showEvent(QShowEvent *event)
{
    refresh();
    DropDown::showEvent(event);
}
