#pragma once

#include <QWidget>

class Badge;
class ColourChip;
class QLabel;
class QToolButton;
class VelmarLogoMark;

// The header bar of the desktop: logo mark, title, the "SITE VISUALISATION"
// caption in a wide window, the alerts button with its badge and, in a
// window at least 480 wide, the chip telling whether a demonstration runs.
// It shows what it is told; the desktop owns the state.
class DesktopHeader final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 72;
    static constexpr int captionMinWidth = 420;
    static constexpr int chipMinWidth = 480;

    explicit DesktopHeader(QWidget *parent = nullptr);

    // `windowWidth` is the width of the whole screen.
    void showState(int windowWidth, int activeAlerts, bool demonstrationActive);

    VelmarLogoMark *logo() const { return m_logo; }
    QToolButton *alertsButton() const { return m_alerts; }

signals:
    void demonstrationRequested();
    void alertsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VelmarLogoMark *m_logo = nullptr;
    QLabel *m_caption = nullptr;
    QToolButton *m_alerts = nullptr;
    Badge *m_badge = nullptr;
    ColourChip *m_chip = nullptr;
    int m_shownAlerts = -1;
};
