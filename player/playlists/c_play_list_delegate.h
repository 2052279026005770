#pragma once

#include <QStyledItemDelegate>

#include "skin/c_image_list.h"

class c_list_ctrl_ex;

// Draws the rows of a play list the player's way: striped backgrounds, a green selection,
// the row number (or the playing marker) in front of the titles, and, while a row is
// dragged, the line below which it will land. Rows are 21 pixels high.
class c_play_list_delegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int row_height = 21;
  static constexpr int number_width = 18;
  static inline const QColor selected_background{75, 177, 48};
  static inline const QColor even_background{255, 255, 255};
  static inline const QColor odd_background{236, 233, 242};
  static inline const QColor selected_text{255, 255, 255};
  static inline const QColor normal_text{131, 127, 141};
  static inline const QColor current_text{76, 177, 49};

  explicit c_play_list_delegate(c_list_ctrl_ex& list);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void paint_number_area(QPainter& painter, const QRect& cell, int row, bool selected,
                         const QColor& text) const;

  c_list_ctrl_ex& list_;
  // Bitmap 148: image 0 is the playing marker.
  c_image_list row_images_{148, 20, 20};
};
