#pragma once

// A small status chip in one colour: the text in that colour, bold, size 10,
// on the colour at opacity 0.1 with a border at opacity 0.4, fully rounded.
// It is a label, not a control.
//
//     auto *mode = new ColourChip(tr("LOCAL PLAN"), QColor(0xFF, 0xC7, 0x6A), header);
//     mode->setText(tr("SIMULATION ACTIVE"));

#include <QColor>
#include <QWidget>

class ColourChip final : public QWidget
{
    Q_OBJECT

public:
    ColourChip(const QString &text, const QColor &colour, QWidget *parent = nullptr);

    void setText(const QString &text); // plain text
    QString text() const { return m_text; }
    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};
