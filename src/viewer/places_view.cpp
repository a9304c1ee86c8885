#include "viewer/places_view.h"

#include <QMouseEvent>
#include <algorithm>

#include "viewer/artwork.h"
#include "viewer/code_page.h"
#include "viewer/plain_text.h"
#include "viewer/text_fit.h"
#include "viewer/twips.h"

namespace korvane {

PlacesView::PlacesView(QWidget* parent)
    : QWidget(parent), VScroll1(new QScrollBar(Qt::Vertical, this)), Picture1P(new QWidget(this)) {
  setObjectName(QStringLiteral("Picture4P"));
  resize(Px(kNarrowViewportWidth), Px(kViewportHeight));
  Picture1P->setObjectName(QStringLiteral("Picture1P"));
  Picture1P->setGeometry(TwipsRect(0, 0, 1400, kViewportHeight));
  Picture1P->setAutoFillBackground(true);
  Picture1P->setBackgroundRole(QPalette::Dark);

  for (int n = 0; n < kPlaceTileCount; ++n) {
    auto* tile = new QFrame(Picture1P);
    tile->setObjectName(QStringLiteral("Picture2_%1").arg(n));
    tile->setGeometry(TwipsRect(0, kTilePitch * n, kTileWidth, kTileHeight));
    tile->setAutoFillBackground(true);
    tile->setBackgroundRole(QPalette::Dark);
    tile->setForegroundRole(QPalette::WindowText);  // a black border, not a light one
    tile->setFocusPolicy(Qt::ClickFocus);
    tile->setFrameStyle(QFrame::NoFrame);
    // No label guesses markup: a caption is a folder's or a volume's name.
    auto* image = new QLabel(tile);
    image->setTextFormat(Qt::PlainText);
    image->setGeometry(TwipsRect(315, 105, 480, 480));
    auto* label = new QLabel(tile);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(TwipsRect(20, 630, 1065, 435));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::HighlightedText);
    const std::initializer_list<QWidget*> parts = {tile, image, label};
    for (QWidget* part : parts) part->installEventFilter(this);
    Picture2[n] = tile;
    Image1[n] = image;
    Label2[n] = label;
  }

  VScroll1->setGeometry(TwipsRect(kScrollBarLeft, 0, kScrollBarWidth, kScrollBarHeight));
  VScroll1->setSingleStep(2);
  VScroll1->setPageStep(10);
  VScroll1->raise();
  connect(VScroll1, &QScrollBar::valueChanged, this,
          [this](int value) { Picture1P->move(0, Px(StripTop(value))); });
}

void PlacesView::Apply(const PlacesPanel& panel, const PlacesGeometry& geometry) {
  // A tile is wider than what the viewport shows and reaches under the next one; the border of
  // the chosen tile must show on all four sides, so each tile keeps to its visible part.
  const int visible_width = geometry.scroll_visible ? kScrollBarLeft : geometry.viewport_width;
  const QSize tile_size(Px(std::min(kTileWidth, visible_width)),
                        Px(std::min(kTileHeight, kTilePitch)));
  const std::array<int, kPlaceTileCount> slot_of = TileSlots(panel);
  for (int n = 0; n < kPlaceTileCount; ++n) {
    const PlaceTile& tile = panel.tiles[n];
    if (slot_of[n] >= 0) Picture2[n]->move(0, Px(kTilePitch * slot_of[n]));
    const QString caption = FromFileName(tile.caption);
    QLabel* label = Label2[n];
    const int lines = std::max(1, label->height() / label->fontMetrics().lineSpacing());
    label->setText(FitToLines(caption, label->font(), label->width(), lines));
    Picture2[n]->setToolTip(PlainToolTip(caption));
    Picture2[n]->resize(tile_size);
    Image1[n]->setPixmap(QPixmap::fromImage(TilePictureImage(tile.picture)));
    paths_[n] = tile.path;
    Picture2[n]->setVisible(tile.visible);
  }
  Picture1P->resize(Picture1P->width(), Px(geometry.strip_height));
  VScroll1->resize(VScroll1->width(),
                   Px(geometry.viewport_height - kViewportHeight + kScrollBarHeight));
  VScroll1->setRange(0, std::max(0, geometry.scroll_maximum));
  VScroll1->setVisible(geometry.scroll_visible);
  resize(Px(geometry.viewport_width), Px(geometry.viewport_height));
}

std::string PlacesView::Path(int tile) const {
  return tile >= 0 && tile < kPlaceTileCount ? paths_[tile] : std::string();
}

void PlacesView::MarkTile(int chosen, int last) {
  for (int n = 0; n <= std::min(last, kPlaceTileCount - 1); ++n) {
    Picture2[n]->setFrameStyle(n == chosen ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    Picture2[n]->setLineWidth(1);
  }
}

bool PlacesView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* widget = static_cast<QWidget*>(watched);
    if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
      for (int n = 0; n < kPlaceTileCount; ++n) {
        if (watched == Picture2[n] || watched == Image1[n] || watched == Label2[n]) {
          emit TileClicked(n);
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvane
