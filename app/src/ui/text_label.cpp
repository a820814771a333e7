/*
 * Remembers a label's size answers and hands to QLabel what it does not measure itself. Each size
 * question first calls refresh(), which compares a snapshot of the label's properties with the
 * stored one and drops the answers when they differ. The two size hints then share one measured
 * size for a single line, while heightForWidth() searches a small ring of width and height pairs.
 */
#include "ui/text_label.h"

#include <QStyle>

#include <algorithm>

TextLabel::TextLabel(QWidget *parent)
    : QLabel(parent)
{
}

// The values must follow the field order of Inputs. A property that affects a size but is not
// listed here would let an outdated answer through.
TextLabel::Inputs TextLabel::inputs() const
{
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
            int(focusPolicy()),
            wordWrap(),
            buddy() != nullptr,
            !pixmap().isNull()};
}

void TextLabel::refresh() const
{
    Inputs now = inputs();
    if (now == m_inputs)
        return;
    m_inputs = std::move(now);
    m_singleLine.reset();
    // Resetting the count is enough to forget the heights: the search stops at m_answerCount, and
    // old pairs are overwritten later.
    m_answerCount = 0;
    m_nextAnswer = 0;
}

// Reads the stored snapshot, not the live label, so refresh() has to run first.
bool TextLabel::measuresItself() const
{
    // QLabel lays out rich text, selectable text and a label that takes the
    // focus through a text document of its own.
    return !m_inputs.wordWrap && !m_inputs.buddy && !m_inputs.pixmap && !m_inputs.text.isEmpty()
           && m_inputs.format == Qt::PlainText && m_inputs.focus == Qt::NoFocus
           && !(m_inputs.interaction & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable));
}

// As QLabel measures a line of plain text; without wrapping the width it is
// given does not matter, so its three measurements agree.
QSize TextLabel::singleLineSize() const
{
    const QFontMetrics metrics = fontMetrics();
    const int align = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int indentation = indent();
    // A negative indent means an automatic one, used only with a frame. With an "x" 9 wide and a
    // margin of 2 it is 9 - 4 = 5, so a left-aligned label gets 4 + 5 = 9 of horizontal space.
    if (indentation < 0 && frameWidth())
        indentation = metrics.horizontalAdvance(QLatin1Char('x')) - 2 * margin();
    if (indentation > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += indentation;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += indentation;
    }
    const QMargins contents = contentsMargins();
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const int width = 2000 - horizontal - (contents.left() + contents.right());
    const QRect bounds = metrics.boundingRect(0, 0, width, 2000, flags, text());
    const QSize size(bounds.width() + horizontal + contents.left() + contents.right(),
                     bounds.height() + vertical + contents.top() + contents.bottom());
    return size.expandedTo(minimumSize());
}

QSize TextLabel::sizeHint() const
{
    // Polishing can change the font through a style sheet, so it comes before the snapshot is
    // taken.
    ensurePolished();
    refresh();
    if (!measuresItself())
        return QLabel::sizeHint();
    if (!m_singleLine)
        m_singleLine = singleLineSize();
    return *m_singleLine;
}

QSize TextLabel::minimumSizeHint() const
{
    ensurePolished();
    refresh();
    if (!measuresItself())
        return QLabel::minimumSizeHint();
    return sizeHint();
}

int TextLabel::heightForWidth(int width) const
{
    refresh();
    const auto end = m_answers.begin() + m_answerCount;
    const auto known = std::find_if(m_answers.begin(), end, [width](const Answer &a) { return a.width == width; });
    if (known != end)
        return known->height;
    const int height = QLabel::heightForWidth(width);
    m_answers[std::size_t(m_nextAnswer)] = {width, height};
    // The ninth different width overwrites slot 0: the index goes from 7 back to 0 while the count
    // stays at 8.
    m_nextAnswer = (m_nextAnswer + 1) % int(m_answers.size());
    m_answerCount = std::min(m_answerCount + 1, int(m_answers.size()));
    return height;
}
