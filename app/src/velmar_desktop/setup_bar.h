#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

// The centred, wrapping setup bar of the desktop: the level filter, the
// level page and floor workers buttons of the selected level, the zoom and
// reset buttons and the hint. It shows what it is told; the desktop owns
// the state.
class SetupBar final : public QWidget
{
    Q_OBJECT

public:
    explicit SetupBar(QWidget *parent = nullptr);

    void showState(std::optional<int> selectedLevel, bool infoMode);

    // 0 is "All".
    QPushButton *filterButton(int level) const { return m_filters.at(level); }
    QPushButton *levelPageButton() const { return m_levelPage; }
    QPushButton *workersButton() const { return m_workers; }

signals:
    // No level for "All".
    void filterChosen(std::optional<int> level);
    void levelPageRequested();
    void workersRequested();
    void zoomOutRequested();
    void zoomInRequested();
    void resetRequested();

private:
    std::array<QPushButton *, 5> m_filters{};
    QPushButton *m_levelPage = nullptr;
    QPushButton *m_workers = nullptr;
    QLabel *m_hint = nullptr;
    std::optional<bool> m_shownInfoMode;
};
