#include "cache/cache_names.h"
#include "cache/map_cache.h"
#include "platform/case_insensitive_files.h"
#include "platform/file_exists.h"
#include "viewer/form1.h"

namespace korvane {

void Form1::Command1Click() {
  const int row = SelectedMapRow();
  if (row == 0) return;
  const std::string cache = CachePath();
  const std::string base = MapBaseName(ListView1->RowName(row));
  const std::string info_path = cache + InfoFileName(base);
  if (!FileExistsIgnoringCase(info_path)) return;  // nothing cached, nothing to reload
  // The view is about to be replaced; a fade under way ends at its next step.
  slideshow_.End();
  ClearInfoLabels();
  BeginBusy();
  RemoveMapFromCache(cache, base);
  ReopenMap();
  EndBusy();
  ListView1->CurrentView()->setFocus();
}

void Form1::Command2Click() {
  if (slideshow_.Current() <= 0) return;
  slideshow_.End();
  const ListImage* shown = slideshow_.Shown();
  if (shown == nullptr) return;
  const std::string path = shown->tag;
  if (!FileExists(path)) return;
  // Whatever a fade left half drawn, the question is about this picture.
  Picture1->SetPicture(shown->picture);
  Picture1->repaint();
  const QMessageBox::StandardButton answer =
      MessageBox(QMessageBox::Question, QStringLiteral("Question"),
                 QStringLiteral("Delete visible picture ?"), QMessageBox::Yes | QMessageBox::No);
  if (answer == QMessageBox::Yes) {
    RemoveCachedFile(path);
    ProcessEvents();
    ReopenMap();
    ListView1->CurrentView()->setFocus();
  } else if (slideshow_.Count() > 0) {
    slideshow_.StartFromFirst();
  }
}

void Form1::ReopenMap() { ListView1DblClick(); }

}  // namespace korvane
