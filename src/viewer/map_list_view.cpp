#include "viewer/map_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "viewer/artwork.h"
#include "viewer/classic_style.h"
#include "viewer/code_page.h"
#include "viewer/icon_name_delegate.h"
#include "viewer/plain_text.h"

namespace korvane {
namespace {

constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// A cell's whole text is its tooltip: a path too long for its column is shortened in the middle.
QStandardItem* Cell(const QString& text, std::optional<Qt::Alignment> alignment) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setToolTip(PlainToolTip(text));
  // The name keeps each view's own alignment: centred under a large icon, left elsewhere.
  if (alignment) item->setTextAlignment(*alignment | Qt::AlignVCenter);
  return item;
}

// Room around a name in the small icon and list views: the icon, its gap and the padding.
constexpr int kListItemPadding = 16;
constexpr QSize kLargeIconSize(32, 32);
constexpr QSize kSmallIconSize(16, 16);
constexpr int kLargeIconColumn = 100;
constexpr int kLargeIconTextLines = 3;
constexpr int kLargeIconSpacing = 4;  // between neighbouring items

// A view that tells the list about keys once it has acted on them itself.
template <class View>
class KeyReportingView : public View {
 public:
  explicit KeyReportingView(MapListView* list) : list_(list) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (list_->TakeKey(*event)) return;
    View::keyPressEvent(event);
    if (!event->text().isEmpty()) emit list_->KeyTyped();
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (list_->TakeRelease(*event)) return;
    View::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) emit list_->KeyReleased();
  }

 private:
  MapListView* list_;
};

// The icon views. Under a large icon a name wraps over a few lines and the selected one is
// shown whole, over the names below it, as the old list control did.
class NameWrappingView : public KeyReportingView<QListView> {
 public:
  using KeyReportingView<QListView>::KeyReportingView;

 protected:
  void paintEvent(QPaintEvent* event) override {
    KeyReportingView<QListView>::paintEvent(event);
    if (viewMode() != IconMode) return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const QModelIndex index = selected.first();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.state |= QStyle::State_Selected;
    const int whole = IconNameDelegate::WholeHeight(option, index.data().toString());
    if (whole <= option.rect.height()) return;
    option.rect.setHeight(whole);
    QPainter painter(viewport());
    painter.fillRect(option.rect, palette().base());
    itemDelegate()->paint(&painter, option, index);
  }

  // The whole name of the selected item may lie over other items: repaint them all.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    KeyReportingView<QListView>::selectionChanged(selected, deselected);
    if (viewMode() == IconMode) viewport()->update();
  }
};

}  // namespace

MapListView::MapListView(QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedWidget(this)),
      icon_view_(new NameWrappingView(this)),
      report_view_(new KeyReportingView<QTreeView>(this)) {
  // The old list control's font: a date fits its column with the control's narrow padding.
  setFont(QFont(QStringLiteral("Arial"), 8));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  model_.setColumnCount(kColumnCount);
  for (int code = 0; code < static_cast<int>(icons_.size()); ++code)
    icons_[code] = ListIconSet(code);

  icon_view_->setModel(&model_);
  icon_view_->setModelColumn(0);
  icon_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  icon_view_->setResizeMode(QListView::Adjust);
  icon_view_->setMovement(QListView::Static);
  icon_view_->setUniformItemSizes(true);
  // Only the large icon view draws through it: the list modes keep one line a name.
  large_icon_delegate_ =
      new IconNameDelegate(kLargeIconColumn - kLargeIconSpacing, kLargeIconTextLines, icon_view_);
  list_delegate_ = new GridItemDelegate(icon_view_);

  report_view_->setModel(&model_);
  report_view_->setSelectionModel(icon_view_->selectionModel());
  report_view_->setRootIsDecorated(false);
  report_view_->setItemsExpandable(false);
  report_view_->setUniformRowHeights(true);
  report_view_->setAllColumnsShowFocus(true);
  report_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  report_view_->setIconSize(kSmallIconSize);
  report_view_->setTextElideMode(Qt::ElideMiddle);
  UseClassicStyle(report_view_);
  report_view_->header()->setStretchLastSection(false);
  report_view_->header()->setSectionsMovable(false);

  stack_->addWidget(icon_view_);
  stack_->addWidget(report_view_);
  Watch(icon_view_);
  Watch(report_view_);
  SetView(kReport);
}

void MapListView::Watch(QAbstractItemView* view) {
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->viewport()->installEventFilter(this);
  connect(view, &QAbstractItemView::doubleClicked, this, [this] { emit RowDoubleClicked(); });
  connect(view, &QAbstractItemView::clicked, this, [this] { emit RowClicked(); });
}

bool MapListView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton)
      emit RightButtonReleased(mouse->globalPosition().toPoint());
  }
  return QWidget::eventFilter(watched, event);
}

void MapListView::SetView(int view) {
  if (view < kLargeIcon || view > kReport) return;
  view_ = view;
  if (view == kReport) {
    stack_->setCurrentWidget(report_view_);
    return;
  }
  const bool large = view == kLargeIcon;
  icon_view_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  icon_view_->setIconSize(large ? kLargeIconSize : kSmallIconSize);
  // Small icons run across the rows, the list runs down the columns.
  icon_view_->setFlow(view == kList ? QListView::TopToBottom : QListView::LeftToRight);
  icon_view_->setWrapping(true);
  icon_view_->setItemDelegate(large ? large_icon_delegate_ : list_delegate_);
  icon_view_->setTextElideMode(large ? Qt::ElideRight : Qt::ElideMiddle);
  icon_view_->setMovement(QListView::Static);
  FitIconGrid();
  stack_->setCurrentWidget(icon_view_);
}

void MapListView::FitIconGrid() {
  const QFontMetrics metrics = icon_view_->fontMetrics();
  if (view_ == kLargeIcon) {
    icon_view_->setGridSize(
        QSize(kLargeIconColumn, kLargeIconSpacing + kLargeIconSize.height() +
                                    kLargeIconTextLines * metrics.lineSpacing() +
                                    3 * IconNameDelegate::kGap));
  } else if (view_ != kReport) {
    // One column width for all, as wide as the longest name needs; each item fills its cell.
    const QSize cell(kSmallIconSize.width() + kListItemPadding + longest_name_,
                     std::max(kSmallIconSize.height(), metrics.height()) + 4);
    list_delegate_->SetSize(cell);
    icon_view_->setGridSize(cell);
  }
}

QAbstractItemView* MapListView::CurrentView() const {
  return view_ == kReport ? static_cast<QAbstractItemView*>(report_view_) : icon_view_;
}

void MapListView::SetColumns(const std::array<int, kColumnCount>& widths, int needs_width) {
  model_.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                                    QStringLiteral("Game Version"), QStringLiteral("Date"),
                                    QStringLiteral("Needs")});
  model_.horizontalHeaderItem(kNeedsColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  report_view_->setColumnWidth(kNeedsColumn, needs_width);
  needs_width_ = needs_width;
  const Qt::Alignment alignments[kColumnCount] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                  Qt::AlignLeft};
  for (int column = 0; column < kColumnCount; ++column) {
    model_.horizontalHeaderItem(column)->setTextAlignment(alignments[column] | Qt::AlignVCenter);
    report_view_->setColumnWidth(column, widths[column]);
  }
}

void MapListView::UseExtraWidth(int pixels) {
  constexpr int kNarrowest = 20;
  const bool needs_shown = needs_width_ > 0 && pixels >= needs_width_;
  report_view_->setColumnHidden(kNeedsColumn, !needs_shown);
  const int name_extra = needs_shown ? pixels - needs_width_ : 0;
  if (name_extra == name_extra_) return;
  report_view_->setColumnWidth(
      0, std::max(kNarrowest, report_view_->columnWidth(0) + name_extra - name_extra_));
  name_extra_ = name_extra;
}

void MapListView::InsertRow(int position, const ListingRow& row) {
  const QString name = FromFileName(row.Name);
  QStandardItem* text = Cell(name, std::nullopt);
  if (row.Icon >= 0 && row.Icon < static_cast<int>(icons_.size())) text->setIcon(icons_[row.Icon]);
  text->setData(row.Icon, kIconRole);
  text->setData(QByteArray::fromStdString(row.Name), kNameRole);
  model_.insertRow(
      std::clamp(position - 1, 0, model_.rowCount()),
      {text, Cell(QString::fromStdString(row.Size), Qt::AlignRight),
       Cell(QString::fromStdString(row.Type), Qt::AlignHCenter),
       Cell(QString::fromStdString(row.Date), Qt::AlignLeft), Cell(QString(), Qt::AlignLeft)});
  const int width = icon_view_->fontMetrics().horizontalAdvance(name);
  if (width > longest_name_) {
    longest_name_ = width;
    FitIconGrid();
  }
}

void MapListView::RemoveRow(int position) {
  if (position >= 1 && position <= RowCount()) model_.removeRow(position - 1);
}

void MapListView::Clear() {
  model_.removeRows(0, model_.rowCount());
  longest_name_ = 0;
  FitIconGrid();
}

int MapListView::RowCount() const { return model_.rowCount(); }

QString MapListView::RowText(int position) const { return SubItem(position, 0); }

QString MapListView::SubItem(int position, int sub_item) const {
  const QStandardItem* item = model_.item(position - 1, sub_item);
  return item ? item->text() : QString();
}

std::string MapListView::RowName(int position) const {
  const QStandardItem* item = model_.item(position - 1, 0);
  return item ? item->data(kNameRole).toByteArray().toStdString() : std::string();
}

int MapListView::RowIcon(int position) const {
  const QStandardItem* item = model_.item(position - 1, 0);
  return item ? item->data(kIconRole).toInt() : 0;
}

void MapListView::SetRowNeeds(int position, const QString& word, const QString& detail) {
  QStandardItem* item = model_.item(position - 1, kNeedsColumn);
  if (item == nullptr) return;
  item->setText(word);
  item->setToolTip(PlainToolTip(detail));
}

void MapListView::SetRowToolTip(int position, const QString& text) {
  for (int column = 0; column < kColumnCount; ++column) {
    if (QStandardItem* item = model_.item(position - 1, column))
      item->setToolTip(PlainToolTip(text));
  }
}

void MapListView::SelectRow(int position) {
  if (position < 1 || position > RowCount()) return;
  const QModelIndex index = model_.index(position - 1, 0);
  icon_view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  CurrentView()->scrollTo(index);
}

int MapListView::SelectedRow() const {
  const QModelIndexList rows = icon_view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

bool MapListView::TakeKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
  const bool up = (key == Qt::Key_Backspace && modifiers == Qt::NoModifier) ||
                  (key == Qt::Key_Up && modifiers == Qt::AltModifier);
  if (!enter && !up) return false;
  taken_key_ = key;
  // A key held down enters or climbs once.
  if (event.isAutoRepeat()) return true;
  if (enter) {
    emit RowEntered();
  } else {
    emit UpRequested();
  }
  return true;
}

bool MapListView::TakeRelease(const QKeyEvent& event) {
  if (taken_key_ == 0 || event.key() != taken_key_) return false;
  if (!event.isAutoRepeat()) taken_key_ = 0;
  return true;
}

void MapListView::SetBusy(bool busy) {
  busy_ = busy;
  const Qt::CursorShape shape = busy ? Qt::WaitCursor : Qt::ArrowCursor;
  icon_view_->viewport()->setCursor(shape);
  report_view_->viewport()->setCursor(shape);
}

}  // namespace korvane
