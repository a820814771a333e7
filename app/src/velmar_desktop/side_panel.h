#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// The side panel of the desktop, on 0xFF0D2234: the overview texts, the
// floor summary of the selected level, the selection card, the icon key,
// the area and route symbols, the load warning and the preview notes.
// Scrolling is up to the container; the desktop owns the state.
class SidePanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideWidth = 300;

    explicit SidePanel(QWidget *parent = nullptr);

    // Puts `summary` (taking it over) in the summary slot in place of the
    // one there, or empties the slot when null.
    void setSummary(QWidget *summary);
    QWidget *summary() const { return m_summary; }

    void showState(const std::optional<QString> &selected, bool loadSkipped);

    static constexpr const char *loadWarningText = "Some saved asset positions could not be loaded.";

private:
    QVBoxLayout *m_summarySlot = nullptr;
    QPointer<QWidget> m_summary;
    QWidget *m_selectionCard = nullptr;
    QLabel *m_selectedLabel = nullptr;
    QLabel *m_warning = nullptr;
};
