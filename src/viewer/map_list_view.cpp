#include "viewer/map_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "viewer/artwork.h"
#include "viewer/code_page.h"

namespace korvane {
namespace {

constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

QStandardItem* Cell(const QString& text, Qt::Alignment alignment) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

// A view that tells the list about keys once it has acted on them itself.
template <class View>
class KeyReportingView : public View {
 public:
  explicit KeyReportingView(MapListView* list) : list_(list) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    View::keyPressEvent(event);
    if (!event->text().isEmpty()) emit list_->KeyTyped();
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    View::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) emit list_->KeyReleased();
  }

 private:
  MapListView* list_;
};

}  // namespace

MapListView::MapListView(QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedWidget(this)),
      icon_view_(new KeyReportingView<QListView>(this)),
      report_view_(new KeyReportingView<QTreeView>(this)) {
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

  report_view_->setModel(&model_);
  report_view_->setSelectionModel(icon_view_->selectionModel());
  report_view_->setRootIsDecorated(false);
  report_view_->setItemsExpandable(false);
  report_view_->setUniformRowHeights(true);
  report_view_->setAllColumnsShowFocus(true);
  report_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  report_view_->setIconSize(QSize(16, 16));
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
  icon_view_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  // Small icons run across the rows, the list runs down the columns.
  icon_view_->setFlow(view == kList ? QListView::TopToBottom : QListView::LeftToRight);
  icon_view_->setWrapping(true);
  icon_view_->setGridSize(large ? QSize(90, 60) : QSize());
  icon_view_->setWordWrap(large);
  icon_view_->setMovement(QListView::Static);
  stack_->setCurrentWidget(icon_view_);
}

QAbstractItemView* MapListView::CurrentView() const {
  return view_ == kReport ? static_cast<QAbstractItemView*>(report_view_) : icon_view_;
}

void MapListView::SetColumns(const std::array<int, kColumnCount>& widths) {
  model_.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                                    QStringLiteral("Game Version"), QStringLiteral("Date")});
  const Qt::Alignment alignments[kColumnCount] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                  Qt::AlignLeft};
  for (int column = 0; column < kColumnCount; ++column) {
    model_.horizontalHeaderItem(column)->setTextAlignment(alignments[column] | Qt::AlignVCenter);
    report_view_->setColumnWidth(column, widths[column]);
  }
}

void MapListView::InsertRow(int position, const ListingRow& row) {
  QStandardItem* text = Cell(FromFileName(row.Name), Qt::AlignLeft);
  if (row.Icon >= 0 && row.Icon < static_cast<int>(icons_.size())) text->setIcon(icons_[row.Icon]);
  text->setData(row.Icon, kIconRole);
  text->setData(QByteArray::fromStdString(row.Name), kNameRole);
  model_.insertRow(std::clamp(position - 1, 0, model_.rowCount()),
                   {text, Cell(QString::fromStdString(row.Size), Qt::AlignRight),
                    Cell(QString::fromStdString(row.Type), Qt::AlignHCenter),
                    Cell(QString::fromStdString(row.Date), Qt::AlignLeft)});
}

void MapListView::RemoveRow(int position) {
  if (position >= 1 && position <= RowCount()) model_.removeRow(position - 1);
}

void MapListView::Clear() { model_.removeRows(0, model_.rowCount()); }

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

void MapListView::SetBusy(bool busy) {
  busy_ = busy;
  const Qt::CursorShape shape = busy ? Qt::WaitCursor : Qt::ArrowCursor;
  icon_view_->viewport()->setCursor(shape);
  report_view_->viewport()->setCursor(shape);
}

}  // namespace korvane
