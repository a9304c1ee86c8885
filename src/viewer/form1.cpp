#include "viewer/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

#include "convert/canvas.h"
#include "viewer/identity.h"
#include "viewer/list_columns.h"
#include "viewer/twips.h"
#include "viewer/window_layout.h"

namespace korvane {
namespace {

QFont BoldFont() {
  QFont font(QStringLiteral("Arial"), 9);
  font.setBold(true);
  return font;
}

// Labels show map texts, file names and cache lines: plain text, never guessed to be markup.
QLabel* PlainLabel(QWidget* parent, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  Picture4P = new PlacesView(this);
  Frame1 = new QWidget(this);
  menu = new ViewMenu(this);
  splash = new frmSplash(this);
  Timer1 = new QTimer(this);
  logo = MakeLogoSprite();
  setObjectName(QStringLiteral("Form1"));
  setFont(QFont(QStringLiteral("Arial"), 9));
  Picture4P->move(0, Px(95));
  BuildMainArea();
  BuildInfoArea();
  resize(kOuterSize);
  setMinimumSize(kOuterSize);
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

  // The line's visible part: the rows between the list and the picture area.
  Line1 = new QWidget(Frame1);
  Line1->setAutoFillBackground(true);
  Line1->setBackgroundRole(QPalette::WindowText);
  Line1->hide();

  Picture3 = new PictureBox(Frame1);
  Picture3->setObjectName(QStringLiteral("Picture3"));
  Picture1 = new PictureBox(Frame1);
  Picture1->setObjectName(QStringLiteral("Picture1"));

  LabelNoPicture = PlainLabel(Picture3);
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
    Label3[k] = PlainLabel(Frame1, QString::fromLatin1(captions[k]));
    Label4[k] = PlainLabel(Frame1);
    Label4[k]->setFont(BoldFont());
  }
  Label5 = PlainLabel(Frame1, QStringLiteral("Picture :"));
  Label6 = PlainLabel(Frame1);
  Label6->setFont(BoldFont());

  Frame2 = new QWidget(Frame1);
  Command1 = new QPushButton(QStringLiteral("Reload"), Frame2);
  Command1->setGeometry(TwipsRect(0, 105, 855, 540));
  Command2 = new QPushButton(QStringLiteral("Del picture"), Frame2);
  Command2->setGeometry(TwipsRect(840, 105, 855, 540));
  Command3 = new QPushButton(QStringLiteral("About"), Frame2);
  Command3->setGeometry(TwipsRect(1785, 105, 855, 540));
}

void Form1::SetupColumns() {
  // Set for the default width; a wider list gives its room to the Needs column and the names
  // (LayOutControls).
  const std::array<double, 4> twips = ColumnWidthsTwips(kDefaultListWidthTwips);
  std::array<int, MapListView::kColumnCount> widths{};
  for (size_t column = 0; column < widths.size(); ++column) widths[column] = Px(twips[column]);
  constexpr int kNeedsColumnTwips = 1200;
  ListView1->SetColumns(widths, Px(kNeedsColumnTwips));
}

void Form1::ShowPlaces(const PlacesPanel& panel) {
  places_ = panel;
  places_height_ = -1;  // fitted afresh
  LayOutControls();
}

QSize Form1::ExtraSize() const {
  const QSize frame = frameGeometry().size() - geometry().size();
  return size() - (kOuterSize - frame);
}

void Form1::LayOutControls() {
  const QSize extra = ExtraSize();
  const int viewport = PlacesViewportTwips(extra.height());
  if (viewport != places_height_) {
    places_height_ = viewport;
    places_geometry_ = FitPlaces(LastSlot(places_), viewport);
    Picture4P->Apply(places_, places_geometry_);
  }
  const WindowLayout layout = LayOutWindow(extra, places_geometry_.frame_left);
  Frame1->setGeometry(layout.frame);
  ListView1->setGeometry(layout.list);
  ListView1->UseExtraWidth(std::max(0, extra.width()));
  // A line under way keeps its length.
  if (Line1->isHidden()) {
    Line1->setGeometry(layout.progress);
  } else {
    Line1->move(layout.progress.topLeft());
  }
  Picture3->setGeometry(layout.picture);
  Picture1->setGeometry(layout.picture);
  LabelNoPicture->setGeometry(layout.status);
  for (int k = 0; k < 4; ++k) {
    Label3[k]->setGeometry(layout.captions[k]);
    Label4[k]->setGeometry(layout.values[k]);
  }
  Label5->setGeometry(layout.picture_caption);
  Label6->setGeometry(layout.counter);
  Frame2->setGeometry(layout.buttons);
}

void Form1::ShowAbout() {
  if (!splash->isVisible()) splash->Load(logo.sprite);
}

// The window may grow but never be smaller than its default outer size. The frame's size is
// only known once the window system has framed the window, so the rule runs again whenever it
// may have changed.
void Form1::KeepMinimumSize() {
  if (isMinimized()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize client = kOuterSize - frame;
  if (minimumSize() != client) {
    // A window still at its default size keeps to it once the frame is known.
    const bool at_default = size() == minimumSize();
    setMinimumSize(client);
    if (at_default) resize(client);
  }
  if (size().width() < client.width() || size().height() < client.height()) {
    resize(size().expandedTo(client));
  }
  LayOutControls();
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepMinimumSize();
}

void Form1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepMinimumSize();
}

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) KeepMinimumSize();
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
