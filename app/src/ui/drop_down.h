#pragma once

// A drop-down in the theme's field look: the arrow is drawn in the field
// itself (the theme hides the style's bevelled button, whose corner did not
// match the rounded field), and the popup is a plain list, so that its rows
// take the theme's height, padding and colours instead of the native menu's.

#include <QComboBox>

class DropDown : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDown(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
