/*
 * Puts a small cache in front of QLabel::heightForWidth(). Each call first compares a snapshot of
 * the label's properties with the stored one, so no setter has to report a change.
 */
#include "ui/wrapping_label.h"

#include <algorithm>

WrappingLabel::WrappingLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

WrappingLabel::Inputs WrappingLabel::inputs() const
{
    // Filled by position: keep the order of the fields in Inputs, as swapped ints would still
    // compile.
    return {text(),
            font(),
            contentsMargins(),
            minimumSize(),
            margin(),
            indent(),
            frameWidth(),
            logicalDpiY(),
            int(alignment()),
            int(textFormat()),
            int(textInteractionFlags()),
            int(layoutDirection()),
            wordWrap(),
            buddy() != nullptr};
}

int WrappingLabel::heightForWidth(int width) const
{
    Inputs now = inputs();
    if (!(now == m_inputs)) {
        m_inputs = std::move(now);
        m_answerCount = 0;
        m_nextAnswer = 0;
    }
    const auto end = m_answers.begin() + m_answerCount;
    const auto known = std::find_if(m_answers.begin(), end, [width](const Answer &a) { return a.width == width; });
    if (known != end)
        return known->height;
    const int height = QLabel::heightForWidth(width);
    m_answers[std::size_t(m_nextAnswer)] = {width, height};
    // The slots form a ring: a ninth width overwrites the first, while the count stays at 8.
    m_nextAnswer = (m_nextAnswer + 1) % int(m_answers.size());
    m_answerCount = std::min(m_answerCount + 1, int(m_answers.size()));
    return height;
}
