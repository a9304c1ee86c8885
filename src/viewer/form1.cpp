#include "viewer/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

#include "convert/canvas.h"
#include "viewer/identity.h"
#include "viewer/list_columns.h"
#include "viewer/twips.h"

namespace korvane {
namespace {

QFont BoldFont() {
  QFont font(QStringLiteral("Arial"), 9);
  font.setBold(true);
  return font;
}

// Labels show map texts, file names and cache lines: plain text, never guessed to be markup.
QLabel* LabelAt(QWidget* parent, const QRect& geometry, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  return label;
}

constexpr int kInfoLeftTwips = 7770;
constexpr int kListWidthTwips = 10410;

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  Picture4P = new PlacesView(this);
  Frame1 = new QWidget(this);
  menu = new ViewMenu(this);
  splash = new frmSplash(this);
  Timer1 = new QTimer(this);
  logo = MakeLogoSprite();
  setObjectName(QStringLiteral("Form1"));
  setFont(QFont(QStringLiteral("Arial"), 9));
  setFixedSize(kOuterSize);
  Picture4P->move(0, Px(95));
  BuildMainArea();
  BuildInfoArea();
  ShowPlaces(InitialPlacesPanel());
  row_sink_ = std::make_unique<ListRowSink>(*this);
  browser_ = std::make_unique<FolderBrowser>(*row_sink_, *this);
  show_message_ = [](QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);  // a message may name any file
    return static_cast<QMessageBox::StandardButton>(box.exec());
  };
  canvas_ = MakeCanvas();

  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(1500);
  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    splash->Unload();
  });
  connect(Command3, &QPushButton::clicked, this, &Form1::ShowAbout);
  connect(ListView1, &MapListView::RightButtonReleased, this,
          [this](const QPoint& at) { menu->menuView->popup(at); });
  connect(menu, &ViewMenu::ViewChosen, ListView1, &MapListView::SetView);
  connect(menu, &ViewMenu::FilterChosen, this, &Form1::ChooseFilter);
  connect(Picture4P, &PlacesView::TileClicked, this, &Form1::ClickTile);
  connect(ListView1, &MapListView::RowDoubleClicked, this, &Form1::ListView1DblClick);
  connect(ListView1, &MapListView::RowClicked, this, &Form1::ListView1Click);
  connect(ListView1, &MapListView::KeyReleased, this, &Form1::ListView1Click);
  connect(ListView1, &MapListView::KeyTyped, this, &Form1::ListView1Click);
  connect(ListView1, &MapListView::RowEntered, this, &Form1::ListView1Enter);
  connect(ListView1, &MapListView::UpRequested, this, &Form1::ListView1GoUp);
  connect(this, &Form1::MapRowActivated, this,
          [this](int position) { ShowSelectedMap(ListView1->RowName(position)); });
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2Click);
  connect(&slideshow_, &Slideshow::PictureDue, Picture1, &PictureBox::SetPicture);
  connect(&slideshow_, &Slideshow::CounterChanged, this, &Form1::ShowPictureCounter);
}

QMessageBox::StandardButton Form1::MessageBox(QMessageBox::Icon icon, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons) {
  return show_message_(this, icon, title, text, buttons);
}

Form1::~Form1() = default;

void Form1::ShowPictureCounter(int current, int count) {
  Label6->setText(QStringLiteral("%1 of %2").arg(current).arg(count));
}

void Form1::BuildMainArea() {
  Frame1->setObjectName(QStringLiteral("Frame1"));
  ListView1 = new MapListView(Frame1);
  ListView1->setGeometry(TwipsRect(0, 75, kListWidthTwips, 4215));

  // The line's visible part: the rows between the list and the picture area.
  Line1 = new QWidget(Frame1);
  Line1->setGeometry(0, ListView1->geometry().bottom() + 1, Px(7665), 4);
  Line1->setAutoFillBackground(true);
  Line1->setBackgroundRole(QPalette::WindowText);
  Line1->hide();

  Picture3 = new PictureBox(Frame1);
  Picture3->setObjectName(QStringLiteral("Picture3"));
  Picture3->setGeometry(TwipsRect(0, 4350, 7680, 3840));
  Picture1 = new PictureBox(Frame1);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setGeometry(Picture3->geometry());

  LabelNoPicture = LabelAt(Picture3, TwipsRect(210, 1470, 7290, 735));
  QFont status_font(QStringLiteral("Arial"));
  status_font.setPointSizeF(14.25);
  status_font.setBold(true);
  LabelNoPicture->setFont(status_font);
  LabelNoPicture->setAlignment(Qt::AlignCenter);
  QPalette yellow = LabelNoPicture->palette();
  yellow.setColor(QPalette::WindowText, Qt::yellow);
  LabelNoPicture->setPalette(yellow);
  LabelNoPicture->hide();
}

void Form1::BuildInfoArea() {
  const char* const captions[] = {"Map Name :", "Author :", "Game :", "Music :"};
  for (int k = 0; k < 4; ++k) {
    Label3[k] = LabelAt(Frame1, TwipsRect(kInfoLeftTwips, 4350 + 735 * k, 2640, 225),
                        QString::fromLatin1(captions[k]));
    Label4[k] = LabelAt(Frame1, TwipsRect(kInfoLeftTwips, 4665 + 735 * k, 2640, 225));
    Label4[k]->setFont(BoldFont());
  }
  Label5 = LabelAt(Frame1, TwipsRect(kInfoLeftTwips, 7245, 855, 225), QStringLiteral("Picture :"));
  Label6 = LabelAt(Frame1, TwipsRect(8505, 7245, 1800, 225));
  Label6->setFont(BoldFont());

  Frame2 = new QWidget(Frame1);
  Frame2->setGeometry(TwipsRect(kInfoLeftTwips, 7560, 2640, 645));
  Command1 = new QPushButton(QStringLiteral("Reload"), Frame2);
  Command1->setGeometry(TwipsRect(0, 105, 855, 540));
  Command2 = new QPushButton(QStringLiteral("Del picture"), Frame2);
  Command2->setGeometry(TwipsRect(840, 105, 855, 540));
  Command3 = new QPushButton(QStringLiteral("About"), Frame2);
  Command3->setGeometry(TwipsRect(1785, 105, 855, 540));
}

void Form1::SetupColumns() {
  const std::array<double, 4> twips = ColumnWidthsTwips(kListWidthTwips);
  std::array<int, MapListView::kColumnCount> widths{};
  for (size_t column = 0; column < widths.size(); ++column) widths[column] = Px(twips[column]);
  ListView1->SetColumns(widths);
}

void Form1::ShowPlaces(const PlacesPanel& panel) {
  const PlacesGeometry geometry = FitPlaces(panel.last_tile);
  Picture4P->Apply(panel, geometry);
  Frame1->setGeometry(TwipsRect(geometry.frame_left, 0, 10530, 8310));
}

void Form1::ShowAbout() {
  if (!splash->isVisible()) splash->Load(logo.sprite);
}

// A window that is not minimised always keeps its size. The frame's size is only known once
// the window system has framed the window, so the rule runs again whenever it may have changed.
void Form1::KeepFixedSize() {
  if (isMinimized()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize client = kOuterSize - frame;
  if (minimumSize() != client || maximumSize() != client) setFixedSize(client);
  if (size() != client) resize(client);
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepFixedSize();
}

void Form1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepFixedSize();
}

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) KeepFixedSize();
}

void Form1::closeEvent(QCloseEvent* event) {
  slideshow_.Reset();
  // A cross-fade between two steps sees the cleared flag here and returns.
  QCoreApplication::processEvents();
  Timer1->stop();
  splash->Unload();
  event->accept();
}

}  // namespace korvane
