#pragma once
// Samples of an event by (channel, sample index), sample indexes 0..bound.

#include <cstdint>
#include <vector>

#include "common/RuntimeError.h"

namespace quorvane::eventfile {

template <typename T>
class SampleArray {
 public:
  SampleArray() = default;
  // Channels 0..channels-1, samples 0..bound, all 0. A negative bound is a
  // subscript failure.
  SampleArray(int channels, int bound) { Reset(channels, bound); }

  void Reset(int channels, int bound) {
    if (channels < 0 || bound < 0) throw RuntimeError(kErrSubscript);
    channels_ = channels;
    bound_ = bound;
    data_.assign(static_cast<size_t>(channels) * (static_cast<size_t>(bound) + 1), T{});
  }
  void Clear() {
    channels_ = 0;
    bound_ = -1;
    data_.clear();
  }

  int Channels() const { return channels_; }
  int Bound() const { return bound_; }
  bool Empty() const { return channels_ == 0; }

  // Checked access: an index outside the array is a subscript failure.
  T& At(int channel, int sample) {
    if (!Inside(channel, sample)) throw RuntimeError(kErrSubscript);
    return (*this)(channel, sample);
  }
  T At(int channel, int sample) const {
    if (!Inside(channel, sample)) throw RuntimeError(kErrSubscript);
    return (*this)(channel, sample);
  }
  bool Inside(int channel, int sample) const {
    return channel >= 0 && channel < channels_ && sample >= 0 && sample <= bound_;
  }

  T& operator()(int channel, int sample) { return data_[Index(channel, sample)]; }
  T operator()(int channel, int sample) const { return data_[Index(channel, sample)]; }

  // One channel's samples 0..bound.
  const T* Row(int channel) const { return data_.data() + Index(channel, 0); }

 private:
  size_t Index(int channel, int sample) const {
    return static_cast<size_t>(channel) * (static_cast<size_t>(bound_) + 1) + static_cast<size_t>(sample);
  }
  int channels_ = 0;
  int bound_ = -1;
  std::vector<T> data_;
};

}  // namespace quorvane::eventfile
