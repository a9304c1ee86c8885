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
  if (drawn_.isNull()) return;
  // A box larger than the default shows the picture larger by as much, smoothly; at the
  // default size every pixel is the picture's own.
  if (width() == kDefaultWidth) {
    painter.drawImage(QPoint(0, 0), drawn_);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double scale = static_cast<double>(width()) / kDefaultWidth;
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(drawn_.size()) * scale), drawn_);
}

}  // namespace korvane
