#include "shell/FolderLists.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shell/TextRoom.h"

namespace quorvane::shell {

void FillDriveList(QComboBox& drives) {
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) drives.addItem(volume.rootPath());
}

QString FolderError(const QString& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator listing(std::filesystem::path(folder.toStdString()), ec);
  if (!ec) return {};
  return QString::fromStdString(ec.message()) + QStringLiteral(": ") + folder;
}

namespace {

// Keeps a folder list's column as wide as its names, and follows its chosen
// folder while the model reads the folders on the way in the background: a
// fresh model knows the folder's own row at once but not its neighbours,
// which arrive later, unsorted, and are sorted after that. Each arrival,
// each sort, and the list's showing and resizing move the rows under a
// scroll made before: the list scrolls to its folder again, until the user
// scrolls, clicks or types in it.
//
// The column is measured here, once the tree has laid out the rows the
// model holds, and not by the header on its own timer: that one measures
// the rows the tree held before, and the model may have deleted some of
// them since (a file that vanished from a watched folder).
class FolderFollower final : public QObject {
 public:
  FolderFollower(QTreeView& tree, QFileSystemModel& model) : QObject(&tree), tree_(tree), model_(model) {
    setObjectName(QStringLiteral("FolderFollower"));
    connect(&model, &QFileSystemModel::directoryLoaded, this, [this] { FollowSoon(); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { FollowSoon(); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { FollowSoon(); });
    connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { FollowSoon(); });
    connect(&tree, &QTreeView::expanded, this, [this] { FollowSoon(); });
    connect(&tree, &QTreeView::collapsed, this, [this] { FollowSoon(); });
    tree.installEventFilter(this);
    tree.viewport()->installEventFilter(this);
    for (QScrollBar* bar : {tree.verticalScrollBar(), tree.horizontalScrollBar()})
      connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) { path_.clear(); });
  }

  void Start(const QString& path) {
    path_ = path;
    Follow();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Resize:
        FollowSoon();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
        path_.clear();  // the user takes over
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Once the model and the tree have done with what changed: a model in
  // the middle of its own update is not read.
  void FollowSoon() {
    if (waiting_) return;
    waiting_ = true;
    QTimer::singleShot(0, this, [this] {
      waiting_ = false;
      Follow();
    });
  }

  // The column measured; the tree scrolled to its folder: the row in the
  // middle, the names from their start.
  void Follow() {
    if (busy_) return;
    const QModelIndex index = path_.isEmpty() ? QModelIndex() : model_.index(path_);
    busy_ = true;
    if (index.isValid()) {
      if (tree_.currentIndex() != index) tree_.setCurrentIndex(index);
      tree_.scrollTo(index, QAbstractItemView::PositionAtCenter);  // opens the folders on its way
    }
    // The rows as the model holds them now, before their names are measured.
    tree_.doItemsLayout();
    tree_.resizeColumnToContents(0);
    if (!index.isValid()) {
      busy_ = false;
      return;
    }
    // The scroll bars' ranges follow the new width now, not at the next
    // layout pass, so the scroll below is not cut to the old range.
    tree_.doItemsLayout();
    tree_.scrollTo(index, QAbstractItemView::PositionAtCenter);
    QScrollBar* across = tree_.horizontalScrollBar();
    across->setValue(0);
    // The list scrolls across only for a folder so deep that it starts in
    // the right half of the list: every other name shows from its start,
    // and a long name is cut at its end, never a letter off the start of
    // each name above and beside it ("ome" for "home"). A deeper folder is
    // scrolled to so that its name shows whole, and with it the names of as
    // many of the folders above it as fit beside it, the nearest first; no
    // further than that, so that what lies left stays in sight. A name
    // wider than the list shows from its start.
    const int view = tree_.viewport()->width();
    const QRect own = tree_.visualRect(index);
    if (!own.isValid() || own.left() <= view / 2) {
      busy_ = false;
      return;
    }
    int low = 0, high = across->maximum();
    for (QModelIndex at = index; at.isValid(); at = at.parent()) {
      const QRect row = tree_.visualRect(at);
      if (!row.isValid()) continue;
      const int from = std::max(low, row.left() + ItemRoomWidth(tree_, at) - view);
      const int to = std::min(high, row.left());
      if (from <= to) {
        low = from;
        high = to;
      } else if (at == index) {
        low = high = std::clamp(row.left(), low, high);
      }
    }
    across->setValue(low);
    busy_ = false;
  }

  QTreeView& tree_;
  QFileSystemModel& model_;
  QString path_;
  bool busy_ = false;
  bool waiting_ = false;
};

FolderFollower* FollowerOf(QTreeView& tree) {
  return dynamic_cast<FolderFollower*>(
      tree.findChild<QObject*>(QStringLiteral("FolderFollower"), Qt::FindDirectChildrenOnly));
}

}  // namespace

QFileSystemModel* ShowFolders(QTreeView& tree) {
  auto* model = new QFileSystemModel(&tree);
  model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath(QDir::rootPath());
  tree.setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) tree.hideColumn(c);
  tree.setHeaderHidden(true);
  // The column is as wide as its names: a deep folder scrolls across.
  tree.header()->setStretchLastSection(false);
  tree.header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree.setIndentation(std::min(tree.indentation(), 14));
  new FolderFollower(tree, *model);
  return model;
}

QString WidestDownloadName() { return QStringLiteral("SN6553520261231340.BAR"); }

void ShowDriveOf(QComboBox& drives, const QString& folder) {
  const int drive = drives.findText(QStorageInfo(folder).rootPath());
  if (drive >= 0) drives.setCurrentIndex(drive);
}

void ShowFolder(QTreeView& tree, QFileSystemModel& model, const QString& path) {
  FolderFollower* follower = FollowerOf(tree);
  if (!follower) follower = new FolderFollower(tree, model);
  follower->Start(QDir(path).absolutePath());
}

// ---- FolderPicker ----

FolderPicker::FolderPicker(QComboBox& drives, QTreeView& tree) : drives_(drives), tree_(tree) {
  FillDriveList(drives);
  model_ = ShowFolders(tree);
}

QString FolderPicker::FolderWithSeparator() const {
  return folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/');
}

QString FolderPicker::FolderAt(const QModelIndex& index) const { return model_->filePath(index); }

bool FolderPicker::Show(const QString& folder) {
  if (folder.isEmpty() || !FolderError(folder).isEmpty()) return false;
  folder_ = QDir(folder).absolutePath();
  ShowAgain();
  if (shown) shown(FolderWithSeparator());
  return true;
}

bool FolderPicker::Choose(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString error = FolderError(folder);
  if (error.isEmpty()) return Show(folder);
  if (inform) inform(error);
  ShowAgain();
  return false;
}

void FolderPicker::ShowAgain() {
  if (folder_.isEmpty()) return;
  ShowFolder(tree_, *model_, folder_);
  ShowDriveOf(drives_, folder_);
}

}  // namespace quorvane::shell
