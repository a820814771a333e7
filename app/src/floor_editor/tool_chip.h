#pragma once

// A tool chip of the floor editor on its dark panel: rounded, outlined, and
// highlighted in the accent colour 0xFF4AD5E9 while it is the current tool.
// clicked() is emitted for every press, also on the chip already selected;
// whether it becomes selected is the screen's decision (setChecked).

#include <QAbstractButton>

class ToolChip final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QRgb accentColor = 0xFF4AD5E9;

    explicit ToolChip(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The screen decides the selection; a press must not toggle it.
    void nextCheckState() override {}
};
