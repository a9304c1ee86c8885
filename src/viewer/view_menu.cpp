/*
 * Builds the list's popup menu, a "View" submenu of four views followed by a separator and one
 * entry per game filter, and keeps one check mark in each of the two groups. Each entry's
 * triggered handler moves the mark to that entry and then emits the chosen index.
 */
#include "viewer/view_menu.h"

#include "viewer/classic_style.h"

namespace korvane {
namespace {

// Scans in order and returns the first checked entry's index, so a group with several marks
// reports the lowest.
template <size_t N>
int Checked(const std::array<QAction*, N>& group) {
  for (size_t i = 0; i < N; ++i) {
    if (group[i]->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

template <size_t N>
void CheckOnly(const std::array<QAction*, N>& group, size_t index) {
  // An index of N or more clears every mark in the group.
  for (size_t i = 0; i < N; ++i) group[i]->setChecked(i == index);
}

}  // namespace

ViewMenu::ViewMenu(QWidget* parent)
    : QObject(parent),
      menuView(new QMenu(QStringLiteral("Mnu"), parent)),
      mpop1(menuView->addMenu(QStringLiteral("View"))) {
  const char* const views[] = {"Large Icon", "Small Icon", "List", "Report"};
  for (size_t i = 0; i < mpop11.size(); ++i) {
    mpop11[i] = mpop1->addAction(QString::fromLatin1(views[i]));
    mpop11[i]->setCheckable(true);
    // Marks move before the signal goes out, so a slot that calls CheckedView or CheckedFilter
    // sees the new choice; this also puts back the mark Qt removes when a checked entry is clicked
    // again.
    connect(mpop11[i], &QAction::triggered, this, [this, i] {
      CheckOnly(mpop11, i);
      emit ViewChosen(static_cast<int>(i));
    });
  }
  puste0 = menuView->addSeparator();
  for (size_t i = 0; i < mpop2.size(); ++i) {
    mpop2[i] = menuView->addAction(QString::fromLatin1(
        kGameFilters[i].caption.data(), static_cast<qsizetype>(kGameFilters[i].caption.size())));
    mpop2[i]->setCheckable(true);
    connect(mpop2[i], &QAction::triggered, this, [this, i] {
      CheckOnly(mpop2, i);
      emit FilterChosen(static_cast<int>(i));
    });
  }
  UseClassicStyle(menuView);
  UseClassicStyle(mpop1);
  // Set after the handlers are connected, but setChecked does not emit triggered, so these default
  // marks send no signal.
  mpop11[3]->setChecked(true);
  mpop2[0]->setChecked(true);
}

int ViewMenu::CheckedView() const { return Checked(mpop11); }

int ViewMenu::CheckedFilter() const { return Checked(mpop2); }

}  // namespace korvane
