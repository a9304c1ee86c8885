#include "viewer/splash.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "viewer/artwork.h"
#include "viewer/identity.h"
#include "viewer/twips.h"

namespace korvane {
namespace {

// The window's border takes 3 pixels on every side; the controls sit inside it.
constexpr int kBorder = 3;

QLabel* WhiteLabel(QWidget* parent, double point_size, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(point_size);
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  return label;
}

// Sizes a label to its text; a right-aligned one keeps its right edge where it was placed.
void FitToText(QLabel* label, QRect design, bool right_aligned) {
  const QSize text = label->sizeHint();
  const int width = std::max(design.width(), text.width());
  const int left = right_aligned ? design.right() + 1 - width : design.left();
  label->setGeometry(left, design.top(), width, std::max(design.height(), text.height()));
  if (right_aligned) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

}  // namespace

void StayTop(QWidget* window, bool on_top) {
  const QRect geometry = window->geometry();
  // Changing window flags hides a shown window, so show it again in the same place.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setGeometry(geometry);
  window->show();
}

frmSplash::frmSplash(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint),
      top_strip(new QWidget(this)),
      Frame1(new QFrame(this)),
      imgLogo(new QLabel(Frame1)),
      lblProductName(WhiteLabel(Frame1, 27.75, QString())),
      lblCompanyProduct(WhiteLabel(Frame1, 18, QString::fromLatin1(kAuthorName))),
      lblVersion(WhiteLabel(Frame1, 12, QString())),
      small_picture(new QLabel(Frame1)),
      design_label(WhiteLabel(Frame1, 12, QStringLiteral("Freeware"))) {
  setObjectName(QStringLiteral("frmSplash"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(kBorder);
  setFixedSize(Px(5895), Px(3630));
  setFocusPolicy(Qt::StrongFocus);
  // Like every label of the program, these never guess markup.
  imgLogo->setTextFormat(Qt::PlainText);
  small_picture->setTextFormat(Qt::PlainText);

  const QPoint inside(kBorder, kBorder);
  Frame1->setGeometry(TwipsRect(105, 0, 5685, 3525).translated(inside));
  Frame1->setAutoFillBackground(true);
  QPalette black = Frame1->palette();
  black.setColor(QPalette::Window, Qt::black);
  Frame1->setPalette(black);
  top_strip->setGeometry(TwipsRect(0, -60, 7995, 150).translated(inside));
  top_strip->setAutoFillBackground(true);
  top_strip->raise();

  imgLogo->move(Px(105), Px(160));
  imgLogo->resize(kLogoWidth, kLogoHeight);
  small_picture->setGeometry(TwipsRect(210, 2940, 480, 450));
  small_picture->setPixmap(QPixmap::fromImage(SplashSmallPicture()));
  lblCompanyProduct->setGeometry(TwipsRect(3465, 2625, 1920, 435));
  FitToText(lblCompanyProduct, lblCompanyProduct->geometry(), false);
  design_label->setGeometry(TwipsRect(735, 3045, 810, 285));
  FitToText(design_label, design_label->geometry(), false);

  const std::initializer_list<QWidget*> parts = {
      Frame1,     imgLogo,       lblProductName, lblCompanyProduct,
      lblVersion, small_picture, design_label,   top_strip};
  for (QWidget* part : parts) part->installEventFilter(this);
}

void frmSplash::Load(const QImage& logo) {
  lblVersion->setText(VersionText());
  FitToText(lblVersion, TwipsRect(4515, 3045, 885, 285), true);
  lblProductName->setText(QString::fromLatin1(kProgramTitle));
  FitToText(lblProductName, TwipsRect(3255, 1995, 2115, 660), true);
  imgLogo->setPixmap(QPixmap::fromImage(logo));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  show();
  StayTop(this, true);
}

void frmSplash::Unload() {
  if (!isVisible()) return;
  StayTop(this, false);
  hide();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return QFrame::eventFilter(watched, event);
  }
  // The small picture, the design text and the top strip take their clicks and do nothing, so
  // the panel beneath them never sees those clicks.
  if (watched == small_picture || watched == design_label || watched == top_strip) return true;
  if (type == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) Unload();
  }
  return true;
}

void frmSplash::keyPressEvent(QKeyEvent* /*event*/) { Unload(); }

}  // namespace korvane
