#pragma once

// A word-wrapped label that remembers its height for the last widths asked.
// While a window is laid out its layouts ask each label for its height at
// the same few widths over and over, and QLabel lays its text out afresh for
// every answer (the most costly step of building a screen full of text).
// What is remembered is dropped as soon as anything the height depends on
// differs: the text, the font, the margins, the frame, the alignment.

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

class WrappingLabel final : public QLabel
{
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

private:
    struct Inputs
    {
        QString text;
        QFont font;
        QMargins contents;
        QSize minimum;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        int dpi = 0;
        int alignment = 0;
        int format = 0;
        int interaction = 0;
        int direction = 0;
        bool wordWrap = false;
        bool buddy = false;

        bool operator==(const Inputs &other) const = default;
    };
    Inputs inputs() const;

    struct Answer
    {
        int width = 0;
        int height = 0;
    };
    mutable Inputs m_inputs;
    mutable std::array<Answer, 8> m_answers{};
    mutable int m_answerCount = 0;
    mutable int m_nextAnswer = 0;
};
