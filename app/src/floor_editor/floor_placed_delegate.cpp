/*
 * Paints a row of the placed list from the model's name and type texts, and fixes where the row's
 * remove button lies. The list's hit test and tooltip ask the same removeRect() that paint() draws
 * by, so the button seen and the button clicked stay one. Which button is hovered is the list's
 * state, read here at paint time.
 */
#include "floor_editor/floor_placed_delegate.h"

#include "floor_editor/floor_placed_list.h"
#include "floor_editor/floor_placed_list_model.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor cardColor(0xFF102A3D);
const QColor cardBorder(0xFF1E4055);
const QColor chosenColor(0xFF173B4E);
const QColor accent(0xFF4AD5E9);
const QColor nameColor(0xFFFFFFFF);
const QColor typeColor(0xFF91AABD);
const QColor hoverColor(0xFF1E4055);

} // namespace

FloorPlacedDelegate::FloorPlacedDelegate(FloorPlacedList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{}

QRect FloorPlacedDelegate::removeRect(const QRect &row)
{
    const int side = 32;
    // In a row 300 wide from x 0, right() is 299, so the button covers x 261 to 292.
    return {row.right() - 6 - side, row.center().y() - side / 2, side, side};
}

QSize FloorPlacedDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), FloorPlacedList::rowHeight};
}

void FloorPlacedDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // One painter serves row after row in the list's paintEvent(), so font, pen and brush must not
    // leak into the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool chosen = option.state.testFlag(QStyle::State_Selected);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus) && m_list->hasFocus();
    painter->setPen(QPen(chosen ? accent : cardBorder, chosen ? 2 : 1));
    painter->setBrush(chosen ? chosenColor : cardColor);
    // The half-pixel inset keeps a one-pixel border sharp and inside the row; the two-pixel border
    // of a chosen row needs another half to stay inside.
    painter->drawRoundedRect(chosen ? card.adjusted(0.5, 0.5, -0.5, -0.5) : card, 12, 12);
    if (focused) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(nameColor, 1, Qt::DotLine));
        painter->drawRoundedRect(card.adjusted(3, 3, -3, -3), 9, 9);
    }

    const QRect remove = removeRect(option.rect);
    // Starts 12 in and ends 8 before the button: in a row 300 wide the button is at 261, so the
    // texts get 241.
    const QRect texts(option.rect.left() + 12, option.rect.top() + 8, remove.left() - option.rect.left() - 20,
                      option.rect.height() - 16);
    const QFont nameFont = textFont(14, 700);
    const QFont typeFont = textFont(13);
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    painter->setPen(nameColor);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(QRect(texts.left(), texts.top(), texts.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      nameMetrics.elidedText(name, Qt::ElideRight, texts.width()));
    painter->setFont(typeFont);
    painter->setPen(typeColor);
    const QFontMetrics typeMetrics(typeFont);
    painter->drawText(QRect(texts.left(), texts.top() + nameMetrics.height() + 2, texts.width(),
                            typeMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      typeMetrics.elidedText(index.data(FloorPlacedListModel::TypeRole).toString(),
                                             Qt::ElideRight, texts.width()));

    if (m_list->m_hoveredRemove == index.row()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(hoverColor);
        painter->drawRoundedRect(remove, 8, 8);
    }
    // Made at the first paint and shared by the rows painted after it.
    static const QIcon close = glyphIcon(Glyph::Close, typeColor);
    close.paint(painter, remove.adjusted(6, 6, -6, -6));
    painter->restore();
}
