#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QLabel;

// The logo tile of the desktop header: a white rounded tile of 40 x 46
// showing the part of the logo image drawn at 80 x 75.8 from (-18, -5).
//
// For assistive tools it is a button "Start five-minute employee
// simulation" holding the image "Velmar shield logo". A double click, or
// activating the button (Enter or Space while focused, or the accessibility
// press action), emits activated(); a single click only focuses it, so a
// stray click never starts a demonstration.
class VelmarLogoMark final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int tileWidth = 40;
    static constexpr int tileHeight = 46;

    explicit VelmarLogoMark(QWidget *parent = nullptr);

    // The tile as drawn, for the given device pixel ratio.
    static QPixmap tile(qreal devicePixelRatio);

    QSize sizeHint() const override;

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_image = nullptr;
};
