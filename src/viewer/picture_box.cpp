#include "viewer/picture_box.h"

#include <QPainter>

namespace korvane {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  drawn_ = picture;  // shared until someone draws
  update();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(16, 16, 20));
  if (!drawn_.isNull()) painter.drawImage(QPoint(0, 0), drawn_);
}

}  // namespace korvane
