/*
 * Lays cards out in a wrapping row and gives them one common width, taken from the row's width,
 * and one common height, that of the tallest card. Adding a card and resizing the row both end in
 * fitCards(), which skips the work when the width is the one it last fitted.
 */
#include "floor_stats/floor_stat_card_row.h"

#include "ui/flow_layout.h"

#include <QLayout>
#include <QResizeEvent>

#include <cmath>

FloorStatCardRow::FloorStatCardRow(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new FlowLayout(this, spacing, spacing);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

qreal FloorStatCardRow::cardWidth(int available)
{
    if (available >= wideRowWidth)
        return wideCardWidth;
    // Below 12 the half would be negative, so it is held at 0; fitCards() then raises it to 1
    // pixel.
    return qMax(0.0, (available - spacing) / 2.0);
}

void FloorStatCardRow::addCard(QWidget *card)
{
    card->setParent(this);
    m_cards.append(card);
    m_layout->addWidget(card);
    // The row may be as wide as before, so the remembered width is cleared or the new card would
    // not be fitted.
    m_fittedFor = -1;
    fitCards(width());
}

void FloorStatCardRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCards(event->size().width());
}

void FloorStatCardRow::fitCards(int available)
{
    if (available == m_fittedFor)
        return;
    m_fittedFor = available;
    // Whole pixels: two halves of an odd width still fit beside each other.
    const int cardWidth = qMax(1, int(std::floor(FloorStatCardRow::cardWidth(available))));
    int height = 0;
    for (QWidget *card : std::as_const(m_cards)) {
        card->setFixedWidth(cardWidth);
        const QLayout *layout = card->layout();
        // Wrapped text gets taller as the card gets narrower, so the height is asked for at the
        // new width.
        const int needed = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth)
                                                                 : card->sizeHint().height();
        height = qMax(height, needed);
    }
    for (QWidget *card : std::as_const(m_cards))
        card->setFixedHeight(height);
    m_layout->invalidate();
}
