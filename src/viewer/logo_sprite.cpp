#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>

#include "viewer/artwork.h"
#include "viewer/artwork_canvas.h"
#include "viewer/identity.h"

namespace korvane {
namespace {

// Keeps the drawing clear of the rows that the corner places cut off (12 at the top, 10 at
// the bottom), so the logo stays whole wherever it lands.
QImage DrawLogoPicture() {
  QImage picture(kLogoWidth, kLogoHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 26));
  p.drawEllipse(QRectF(10, 24, 80, 80));
  DrawEmblem(p, QRectF(14, 28, 72, 72), QColor(250, 176, 40), QColor(120, 50, 0));

  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(40);
  const QString title = QString::fromLatin1(kProgramTitle).toUpper();
  const qreal room = 150;
  const qreal width = QFontMetricsF(font).horizontalAdvance(title);
  if (width > room) font.setPixelSize(std::max(8, static_cast<int>(40 * room / width)));
  QPainterPath text;
  text.addText(QPointF(98, 76), font, title);
  QLinearGradient metal(0, 46, 0, 78);
  metal.setColorAt(0, QColor(255, 236, 140));
  metal.setColorAt(1, QColor(232, 112, 20));
  p.setPen(QPen(QColor(70, 24, 0), 2.5));
  p.setBrush(metal);
  p.drawPath(text);

  QFont small(QStringLiteral("Arial"));
  small.setBold(true);
  small.setPixelSize(15);
  p.setFont(small);
  p.setPen(QColor(230, 230, 236));
  p.drawText(QRectF(98, 84, 150, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("maps viewer"));
  return picture;
}

}  // namespace

LogoSprite SpriteFromPicture(const QImage& picture) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  LogoSprite logo{QImage(source.size(), QImage::Format_RGB888),
                  QImage(source.size(), QImage::Format_RGB888)};
  for (int y = 0; y < source.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const QRgb pixel = line[x];
      const bool opaque = qAlpha(pixel) >= 128;
      // Premultiplied colour is the colour laid over black, which is what the sprite needs.
      logo.sprite.setPixel(x, y, opaque ? qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) : 0);
      logo.mask.setPixel(x, y, opaque ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
  }
  return logo;
}

LogoSprite MakeLogoSprite() { return SpriteFromPicture(DrawLogoPicture()); }

void StampLogo(QImage& target, const LogoSprite& logo, QPoint at) {
  if (target.isNull() || logo.sprite.isNull() || logo.mask.size() != logo.sprite.size()) return;
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32) {
    target = target.convertToFormat(QImage::Format_RGB32);
  }
  const QRect area = QRect(at, logo.sprite.size()).intersected(QRect(QPoint(0, 0), target.size()));
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb mask = logo.mask.pixel(x - at.x(), y - at.y());
      const QRgb sprite = logo.sprite.pixel(x - at.x(), y - at.y());
      line[x] = (line[x] & (mask | 0xff000000u)) ^ (sprite & 0x00ffffffu);
    }
  }
}

}  // namespace korvane
