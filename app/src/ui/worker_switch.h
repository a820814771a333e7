#pragma once

// An on/off switch: a rounded track with a round thumb, accent-coloured
// while on. Checkable; Space toggles it from the keyboard.

#include <QAbstractButton>

class WorkerSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WorkerSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
