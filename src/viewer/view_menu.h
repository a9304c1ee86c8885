#pragma once

#include <QAction>
#include <QMenu>
#include <array>

#include "browser/game_filters.h"

namespace korvane {

// The list's popup menu: the "View" submenu with the four views, a separator and the game
// filters. Each group carries one check mark; choosing an entry moves it there.
class ViewMenu : public QObject {
  Q_OBJECT

 public:
  explicit ViewMenu(QWidget* parent);

  QMenu* menuView;
  QMenu* mpop1;
  std::array<QAction*, 4> mpop11;
  QAction* puste0;
  std::array<QAction*, kGameFilters.size()> mpop2;

  // The entry that carries the check mark, -1 when none does.
  int CheckedView() const;
  int CheckedFilter() const;

 signals:
  void ViewChosen(int index);
  void FilterChosen(int index);
};

}  // namespace korvane
