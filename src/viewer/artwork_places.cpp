#include <QPolygonF>

#include "viewer/artwork.h"
#include "viewer/artwork_canvas.h"

namespace korvane {
namespace {

const QColor kCase(196, 200, 206);
const QColor kCaseEdge(84, 88, 96);

// The flat box every drive but the floppy and the chip is drawn in.
void DrawDriveCase(QPainter& p, double top) {
  p.setPen(QPen(kCaseEdge, 1));
  p.setBrush(kCase);
  p.drawPolygon(
      QPolygonF({{2, top + 5}, {8, top}, {30, top}, {30, top + 8}, {24, top + 13}, {2, top + 13}}));
  p.setBrush(kCase.darker(115));
  p.drawPolygon(QPolygonF({{24, top + 5}, {30, top}, {30, top + 8}, {24, top + 13}}));
  p.setBrush(kCase.lighter(110));
  p.drawPolygon(QPolygonF({{2, top + 5}, {8, top}, {30, top}, {24, top + 5}}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 200, 60));
  p.drawRect(QRectF(19, top + 8, 3, 2));
}

void DrawUnknownDrive(QPainter& p) {
  DrawDriveCase(p, 14);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(17);
  p.setFont(font);
  p.setPen(QColor(215, 20, 20));
  p.drawText(QRectF(6, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawFloppy(QPainter& p) {
  p.setPen(QPen(QColor(20, 24, 40), 1));
  p.setBrush(QColor(44, 56, 110));
  p.drawPolygon(QPolygonF({{4, 3}, {26, 3}, {29, 6}, {29, 29}, {4, 29}}));
  p.setBrush(QColor(190, 196, 204));
  p.drawRect(QRectF(10, 3, 12, 9));
  p.setBrush(QColor(44, 56, 110));
  p.drawRect(QRectF(17, 5, 3, 5));
  p.setBrush(QColor(245, 245, 240));
  p.drawRect(QRectF(8, 16, 17, 12));
  p.setPen(QPen(QColor(150, 150, 160), 0.8));
  for (double y : {20.0, 23.0, 26.0}) p.drawLine(QPointF(10, y), QPointF(23, y));
}

void DrawHardDisk(QPainter& p) { DrawDriveCase(p, 10); }

void DrawNetworkDisk(QPainter& p) {
  DrawDriveCase(p, 4);
  p.setPen(QPen(QColor(40, 60, 120), 1.6));
  p.drawLine(QPointF(14, 17), QPointF(14, 25));
  p.drawLine(QPointF(3, 25), QPointF(29, 25));
  p.setPen(QPen(QColor(20, 30, 70), 1));
  p.setBrush(QColor(80, 130, 220));
  p.drawRect(QRectF(10, 23, 8, 6));
}

void DrawOpticalDrive(QPainter& p) {
  DrawDriveCase(p, 16);
  p.setPen(QPen(QColor(120, 120, 140), 1));
  QRadialGradient shine(QPointF(15, 12), 11);
  shine.setColorAt(0, QColor(250, 250, 255));
  shine.setColorAt(0.6, QColor(190, 210, 240));
  shine.setColorAt(1, QColor(220, 190, 240));
  p.setBrush(shine);
  p.drawEllipse(QPointF(16, 12), 11, 8);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 12), 2.5, 1.8);
}

void DrawMemoryChip(QPainter& p) {
  p.setPen(QPen(QColor(150, 150, 150), 1.4));
  for (double x = 7; x <= 25; x += 3.6) {
    p.drawLine(QPointF(x, 4), QPointF(x, 28));
  }
  p.setPen(QPen(QColor(10, 10, 10), 1));
  p.setBrush(QColor(34, 36, 40));
  p.drawRoundedRect(QRectF(4, 8, 24, 16), 1.5, 1.5);
  p.setBrush(QColor(70, 72, 80));
  p.drawEllipse(QPointF(8, 12), 1.4, 1.4);
  p.setPen(QColor(40, 190, 90));
  p.drawLine(QPointF(11, 20), QPointF(24, 20));
}

void DrawDesktop(QPainter& p) {
  p.setPen(QPen(QColor(50, 50, 56), 1));
  p.setBrush(QColor(90, 94, 104));
  p.drawRoundedRect(QRectF(2, 3, 28, 20), 2, 2);
  QLinearGradient sky(0, 5, 0, 21);
  sky.setColorAt(0, QColor(60, 130, 230));
  sky.setColorAt(1, QColor(20, 70, 160));
  p.setBrush(sky);
  p.drawRect(QRectF(4, 5, 24, 16));
  p.setBrush(QColor(250, 230, 120));
  p.drawRect(QRectF(6, 7, 3, 3));
  p.drawRect(QRectF(6, 12, 3, 3));
  p.setBrush(QColor(90, 94, 104));
  p.drawPolygon(QPolygonF({{13, 23}, {19, 23}, {21, 28}, {11, 28}}));
  p.drawRect(QRectF(8, 28, 16, 2));
}

void DrawDocuments(QPainter& p) {
  DrawOpenFolderBack(p);
  p.setPen(QPen(QColor(120, 120, 130), 0.8));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 4, 15, 17));
  p.drawRect(QRectF(10, 6, 15, 16));
  for (double y : {10.0, 13.0, 16.0}) p.drawLine(QPointF(12, y), QPointF(23, y));
  DrawOpenFolderFront(p, 16);
}

}  // namespace

QImage TilePictureImage(TilePicture picture) {
  switch (picture) {
    case TilePicture::kGame2004:
      return ListIcon(6, 32);
    case TilePicture::kGameOther:
      return ListIcon(7, 32);
    default:
      break;
  }
  return DrawOnGrid(32, 32, [picture](QPainter& p) {
    switch (picture) {
      case TilePicture::kDesktop:
        DrawDesktop(p);
        break;
      case TilePicture::kDocuments:
        DrawDocuments(p);
        break;
      case TilePicture::kDriveRemovable:
        DrawFloppy(p);
        break;
      case TilePicture::kDriveFixed:
        DrawHardDisk(p);
        break;
      case TilePicture::kDriveRemote:
        DrawNetworkDisk(p);
        break;
      case TilePicture::kDriveCdRom:
        DrawOpticalDrive(p);
        break;
      case TilePicture::kDriveRamDisk:
        DrawMemoryChip(p);
        break;
      default:
        DrawUnknownDrive(p);
        break;
    }
  });
}

QImage SplashSmallPicture() {
  return DrawOnGrid(32, 30, [](QPainter& p) {
    DrawEmblem(p, QRectF(2, 2, 28, 28), QColor(250, 170, 40), QColor(90, 40, 0));
  });
}

}  // namespace korvane
