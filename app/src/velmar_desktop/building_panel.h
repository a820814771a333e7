#pragma once

#include <QFrame>
#include <QString>

#include <array>
#include <optional>

class BuildingCanvas;
class ElidedLabel;
class QLabel;
class QPushButton;
class SetupBar;

// The framed building panel of the desktop: caption and title with the
// "3D VIEW" chip, the narrow-window demonstration line, the selection line,
// the alert banner, the building canvas beside the level column, and the
// setup bar.
// It shows what it is told; the desktop owns the state.
class BuildingPanel final : public QFrame
{
    Q_OBJECT

public:
    explicit BuildingPanel(QWidget *parent = nullptr);

    BuildingCanvas *canvas() const { return m_canvas; }
    SetupBar *setupBar() const { return m_setupBar; }
    QPushButton *levelButton(int level) const { return m_levels.at(level - 1); }

    // `highlightedLevel` is the level whose button is highlighted, if any.
    void showState(bool demonstrationLine, const std::optional<QString> &selected, int activeAlerts,
                   std::optional<int> highlightedLevel);

    // "1 SIMULATED ALERT · Tap to review", "2 SIMULATED ALERTS · Tap to review".
    static QString bannerText(int activeAlerts);

signals:
    void levelChosen(int level);
    void alertsRequested();

private:
    QLabel *m_demonstrationLine = nullptr;
    ElidedLabel *m_selection = nullptr;
    QPushButton *m_banner = nullptr;
    BuildingCanvas *m_canvas = nullptr;
    std::array<QPushButton *, 4> m_levels{};
    SetupBar *m_setupBar = nullptr;
};
