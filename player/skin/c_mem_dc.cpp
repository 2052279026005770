#include "skin/c_mem_dc.h"

#include <QWidget>

#include "skin/skin_drawing.h"

c_mem_dc::c_mem_dc(QWidget* window, QPainter& target, const QRect& rect, bool copy_background) {
  begin(window, target, rect, copy_background);
}

c_mem_dc::~c_mem_dc() {
  end();
}

void c_mem_dc::begin(QWidget* window, QPainter& target, const QRect& rect, bool copy_background) {
  end();
  target_ = &target;
  rect_ = rect.isEmpty() && window ? window->rect() : rect;
  copy_background_ = copy_background;
  surface_ = QPixmap(rect_.size().expandedTo(QSize(1, 1)));
  surface_.fill(Qt::transparent);
  painter_.begin(&surface_);
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setFont(create_font(QStringLiteral("Tahoma"), 13, false));
  painter_.translate(-rect_.topLeft());
}

void c_mem_dc::end() {
  if (!target_) return;
  painter_.end();
  target_->save();
  target_->setCompositionMode(copy_background_ ? QPainter::CompositionMode_SourceOver
                                               : QPainter::CompositionMode_Source);
  target_->drawPixmap(rect_.topLeft(), surface_);
  target_->restore();
  surface_ = QPixmap();
  target_ = nullptr;
}
