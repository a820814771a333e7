#pragma once

#include <QComboBox>

// A drop-down field for the dark alerts screen: the styled field has no
// arrow of its own, so this one draws a chevron at its right end.
class PreviewAlertPicker final : public QComboBox
{
    Q_OBJECT

public:
    explicit PreviewAlertPicker(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
