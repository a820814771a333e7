#pragma once

#include <QComboBox>

// A drop-down field for the dark alerts screen: the styled field has no
// arrow of its own, so this one draws a chevron at its right end. A current
// text too long for the field is cut with an ellipsis.
class PreviewAlertPicker final : public QComboBox
{
    Q_OBJECT

public:
    explicit PreviewAlertPicker(QWidget *parent = nullptr);

    // The current text as the field shows it at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
