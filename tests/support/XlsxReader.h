#pragma once
// Reads back the first worksheet of an .xlsx workbook for the tests: the
// cells with their values, the style of each written cell, the column
// widths and the row heights. Knows just what the exports write.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace quorvane::testsupport {

struct XlsxCell {
  bool isText = false;  // a text cell; else a number, or blank when `blank`
  bool blank = false;
  QString text;
  double number = 0;
  // The style.
  bool bold = false;
  double size = 11;
  QString align;         // "right", "centerContinuous", ... ; empty: general
  QString numberFormat;  // empty: general
};

struct XlsxSheet {
  std::map<std::pair<int, int>, XlsxCell> cells;  // (row, column) from 1
  std::map<int, double> widths;                   // column from 1, as stored
  std::map<int, double> heights;                  // row from 1, the rows given a height
  int formats = 0;                                // cell formats in the styles part
  bool ok = false;
  QString error;

  const XlsxCell* At(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
  }
  QString Text(int row, int column) const {
    const XlsxCell* c = At(row, column);
    return c && c->isText ? c->text : QString();
  }
};

// The archive's entries by name (deflated or stored); none when damaged.
std::optional<std::map<QString, QByteArray>> ReadZip(const QByteArray& archive);

XlsxSheet ReadXlsx(const QString& path);

}  // namespace quorvane::testsupport
