#include <QCoreApplication>

#include "viewer/code_page.h"
#include "viewer/form1.h"
#include "viewer/image_bridge.h"
#include "viewer/progress_line.h"
#include "viewer/twips.h"

namespace korvane {

void Form1::ClearInfoLabels() {
  for (QLabel* label : Label4) label->clear();
  Label6->clear();
}

void Form1::ShowInfoLabels() {
  for (size_t k = 0; k < Label4.size(); ++k) Label4[k]->setText(state_.InfoLines[k]);
}

void Form1::ClearPictureList() { slideshow_.Clear(); }

void Form1::StopSlideshow() {
  slideshow_.Pause();
  Picture1->SetPicture(Picture3->Picture());
  LabelNoPicture->hide();
}

void Form1::ShowNoPicture() {
  Picture1->SetPicture(Picture3->Picture());
  // The status label lies on Picture3, under Picture1, which shows the same blank picture.
  Picture1->hide();
  LabelNoPicture->setText(QStringLiteral("No Picture"));
  LabelNoPicture->show();
  Label6->setText(QStringLiteral("No Picture"));
}

void Form1::ResetMapView() {
  slideshow_.Reset();
  ClearInfoLabels();
  StopSlideshow();
}

void Form1::SetStatus(std::string_view first, std::string_view second) {
  // Either line may name the map.
  const QString shown = first.empty() && second.empty()
                            ? QString()
                            : FromFileName(std::string(first)) + QLatin1Char('\n') +
                                  FromFileName(std::string(second));
  LabelNoPicture->setText(shown);
  LabelNoPicture->show();
  // The label lies on Picture3; a text to read must not stay hidden under Picture1.
  if (!shown.isEmpty()) Picture1->hide();
}

void Form1::ShowProgress(std::int64_t done, std::int64_t total) {
  // As long as the picture is wide: at the default size, as the twips say.
  const int length = Px(ProgressTwips(done, total)) * Picture3->width() / PictureBox::kDefaultWidth;
  Line1->resize(std::max(0, length), Line1->height());
  Line1->show();
}

void Form1::ProgressEnded() { Line1->hide(); }

void Form1::ScanStarted() {
  Line1->hide();
  Picture1->hide();
}

void Form1::WideningStarted() { Picture1->hide(); }

void Form1::ProcessEvents() { QCoreApplication::processEvents(); }

// Picture1 keeps the canvas even while it is hidden, so the rendering is there when shown.
void Form1::RepaintCanvas() {
  Picture1->SetPicture(ToQImage(canvas_));
  Picture1->repaint();
}

void Form1::ShowMapInfo(const std::string& title, const std::string& author,
                        const std::string& game, const std::string& music) {
  const std::string* texts[] = {&title, &author, &game, &music};
  for (size_t k = 0; k < Label4.size(); ++k) Label4[k]->setText(FromCodePage(*texts[k]));
}

void Form1::DisableWindow() { input_gate_.Close(); }

}  // namespace korvane
