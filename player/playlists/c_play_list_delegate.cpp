#include "playlists/c_play_list_delegate.h"

#include <QPainter>

#include "playlists/c_list_ctrl_ex.h"

namespace {

constexpr int text_padding = 3;

}  // namespace

c_play_list_delegate::c_play_list_delegate(c_list_ctrl_ex& list)
    : QStyledItemDelegate(&list), list_(list) {}

void c_play_list_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const int row = index.row();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QRect cell = option.rect;
  painter->save();
  painter->fillRect(cell, selected       ? selected_background
                          : row % 2 == 0 ? even_background
                                         : odd_background);
  const QColor text = selected                       ? selected_text
                      : row == list_.current_index() ? current_text
                                                     : normal_text;
  QRect text_rect = cell;
  if (index.column() == 0) {
    paint_number_area(*painter, cell, row, selected, text);
    text_rect.setLeft(cell.left() + number_width);
  }
  text_rect.adjust(text_padding, 0, -text_padding, 0);
  painter->setFont(option.font);
  painter->setPen(text);
  const QString elided =
      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text_rect.width());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
  if (list_.dragging() && row == list_.drag_target_row()) {
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), selected_background);
  }
  painter->restore();
}

void c_play_list_delegate::paint_number_area(QPainter& painter, const QRect& cell, int row,
                                             bool selected, const QColor& text) const {
  if (!selected && row == list_.current_index() && list_.shows_playing_marker()) {
    row_images_.draw(painter, 0, cell.topLeft());
    return;
  }
  painter.setPen(text);
  painter.drawText(QRect(cell.left() + 2, cell.top() + 4, number_width, cell.height() - 4),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::number(row + 1));
}

QSize c_play_list_delegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), row_height};
}
