#pragma once

// A label of plain text that lays its text out once for each answer about
// its size. QLabel lays the text out afresh for every answer: three times for
// its size hints, and again for each height its layouts ask at a width,
// which they do for the same few widths over and over while a window is laid
// out (the most costly step of building a screen full of text). Here
// - a single-line label measures its text once for both size hints;
// - a wrapped label remembers its height for the last widths asked.
// What is remembered is dropped as soon as anything a size depends on
// differs: the text, the font, the margins, the frame, the alignment. Rich
// text, pixmaps, selectable text and mnemonics are measured by QLabel.

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

class TextLabel final : public QLabel
{
public:
    explicit TextLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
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
        int focus = 0;
        bool wordWrap = false;
        bool buddy = false;
        bool pixmap = false;

        bool operator==(const Inputs &other) const = default;
    };
    Inputs inputs() const;
    // Forgets every remembered answer when an input changed since they were
    // given.
    void refresh() const;
    // A single line of plain text, measured here; everything else QLabel
    // measures.
    bool measuresItself() const;
    QSize singleLineSize() const;

    struct Answer
    {
        int width = 0;
        int height = 0;
    };
    mutable Inputs m_inputs;
    mutable std::optional<QSize> m_singleLine;
    mutable std::array<Answer, 8> m_answers{};
    mutable int m_answerCount = 0;
    mutable int m_nextAnswer = 0;
};
