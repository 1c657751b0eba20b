#pragma once
// A two-dimensional array with inclusive bounds on both indexes, such as
// (channel 1 to 3, point 0 to M). Reading or writing outside the bounds is a
// subscript failure.

#include <vector>

#include "common/RuntimeError.h"

namespace quorvane::analysis {

template <typename T>
class Grid {
 public:
  Grid() = default;
  Grid(int rowFirst, int rowLast, int colFirst, int colLast) { Reset(rowFirst, rowLast, colFirst, colLast); }

  // Re-creates the grid zero-filled. Empty ranges are allowed (last < first).
  void Reset(int rowFirst, int rowLast, int colFirst, int colLast) {
    rowFirst_ = rowFirst;
    rowLast_ = rowLast;
    colFirst_ = colFirst;
    colLast_ = colLast;
    const long long rows = rowLast >= rowFirst ? rowLast - rowFirst + 1 : 0;
    const long long cols = colLast >= colFirst ? colLast - colFirst + 1 : 0;
    data_.assign(static_cast<size_t>(rows * cols), T{});
  }
  void Clear() { Reset(0, -1, 0, -1); }

  bool Empty() const { return data_.empty(); }
  int RowFirst() const { return rowFirst_; }
  int RowLast() const { return rowLast_; }
  int ColFirst() const { return colFirst_; }
  int ColLast() const { return colLast_; }
  bool Inside(long long row, long long col) const {
    return row >= rowFirst_ && row <= rowLast_ && col >= colFirst_ && col <= colLast_;
  }

  T& operator()(long long row, long long col) {
    if (!Inside(row, col)) throw RuntimeError(kErrSubscript);
    return data_[Index(row, col)];
  }
  T operator()(long long row, long long col) const {
    if (!Inside(row, col)) throw RuntimeError(kErrSubscript);
    return data_[Index(row, col)];
  }

  // The row's storage, indexed from ColFirst(); for tight loops that have
  // checked their range already.
  T* RowData(long long row) {
    if (row < rowFirst_ || row > rowLast_ || Empty()) throw RuntimeError(kErrSubscript);
    return data_.data() + Index(row, colFirst_);
  }
  const T* RowData(long long row) const {
    if (row < rowFirst_ || row > rowLast_ || Empty()) throw RuntimeError(kErrSubscript);
    return data_.data() + Index(row, colFirst_);
  }

 private:
  size_t Index(long long row, long long col) const {
    return static_cast<size_t>((row - rowFirst_) * (colLast_ - colFirst_ + 1) + (col - colFirst_));
  }
  int rowFirst_ = 0, rowLast_ = -1, colFirst_ = 0, colLast_ = -1;
  std::vector<T> data_;
};

// A one-dimensional array with inclusive bounds.
template <typename T>
class Row {
 public:
  Row() = default;
  Row(int first, int last) { Reset(first, last); }
  void Reset(int first, int last) {
    first_ = first;
    last_ = last;
    data_.assign(last >= first ? static_cast<size_t>(last - first + 1) : 0, T{});
  }
  bool Empty() const { return data_.empty(); }
  int First() const { return first_; }
  int Last() const { return last_; }
  bool Inside(long long i) const { return i >= first_ && i <= last_; }
  T& operator[](long long i) {
    if (!Inside(i)) throw RuntimeError(kErrSubscript);
    return data_[static_cast<size_t>(i - first_)];
  }
  T operator[](long long i) const {
    if (!Inside(i)) throw RuntimeError(kErrSubscript);
    return data_[static_cast<size_t>(i - first_)];
  }

 private:
  int first_ = 0, last_ = -1;
  std::vector<T> data_;
};

}  // namespace quorvane::analysis
