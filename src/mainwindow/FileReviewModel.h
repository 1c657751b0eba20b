#pragma once
// The list grid's model of the file review list: the eleven columns, the
// mark column's "X", the row colours by kind and the captions.

#include <QAbstractTableModel>
#include <QColor>

#include "mainwindow/FileReviewList.h"
#include "shell/Workspace.h"

namespace quorvane::mainwindow {

// The grid's view of the file review list.
class FileReviewModel : public QAbstractTableModel {
 public:
  FileReviewModel(const FileReviewList& list, shell::Workspace& ws, QObject* parent)
      : QAbstractTableModel(parent), list_(list), ws_(ws) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : list_.Count(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kReviewColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= list_.Count()) return {};
    const FileRow& row = list_.Rows()[static_cast<size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        if (index.column() == Col_Selected) return list_.IsMarked(index.row()) ? QStringLiteral("X") : QString();
        return row.Col[static_cast<size_t>(index.column())];
      case Qt::ForegroundRole:
        return RowColor(row);
      case Qt::ToolTipRole:
        // A long name may be cut in its column; its tool tip holds it whole.
        if (index.column() == Col_FileName && !row.Col[Col_FileName].isEmpty()) return ToolTipLines(row.Col[Col_FileName]);
        return {};
      case Qt::TextAlignmentRole:
        if (index.column() == Col_Selected) return int(Qt::AlignCenter);
        if (index.column() == Col_FileName) return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (index.column() >= Col_Date && index.column() <= Col_Air) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const int ids[kReviewColumns] = {4129, 1158, 4116, 4103, 4104, 4119, 4120, 1161, 1161, 921, 4131};
    QString text = ws_.Text(ids[section]);
    if (section == Col_PPVInch) text += " (in/s)";
    if (section == Col_PPVMetric) text += " (mm/s)";
    return text;
  }
  // A text in lines of at most kToolTipLine characters, so that a tool tip
  // with the longest file name still fits on the screen.
  static constexpr int kToolTipLine = 48;
  static QString ToolTipLines(const QString& text) {
    QStringList lines;
    for (qsizetype at = 0; at < text.size(); at += kToolTipLine) lines << text.mid(at, kToolTipLine);
    return lines.join('\n');
  }
  QColor RowColor(const FileRow& row) const {
    const auto& c = ws_.settings.Colors;
    switch (row.kind) {
      case RowKind::Failed: return QColor(192, 192, 192);
      case RowKind::Overwritten:
      case RowKind::Damaged: return shell::ColorOf(c.ColorBad);
      case RowKind::Calibration: return shell::ColorOf(c.ColorCalibration);
      default: return shell::ColorOf(c.ColorNormal);
    }
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Refresh() {
    if (list_.Count() > 0) emit dataChanged(index(0, 0), index(list_.Count() - 1, kReviewColumns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, kReviewColumns - 1);
  }

 private:
  const FileReviewList& list_;
  shell::Workspace& ws_;
};

}  // namespace quorvane::mainwindow
