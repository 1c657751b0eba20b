#include "instrument/CallWatch.h"

#include "instrument/ModemLine.h"

namespace quorvane::instrument {
namespace {

// A modem result line is short: its text and a few blanks around it.
constexpr size_t kLongestResultLine = 20;

}  // namespace

void CallWatch::Arm() {
  armed_ = true;
  loss_ = LineLoss::None;
  lineText_.clear();
  longLine_ = false;
  const std::optional<ModemLines> lines = inner_.ModemStatus();
  carrierWatched_ = lines && lines->cd;
}

int CallWatch::BytesWaiting() {
  const int waiting = inner_.BytesWaiting();
  LookAtCarrier();
  return waiting;
}

std::string CallWatch::TakeAll() {
  std::string bytes = inner_.TakeAll();
  Scan(bytes);
  return bytes;
}

void CallWatch::DiscardInput() {
  if (armed_ && inner_.BytesWaiting() > 0) Scan(inner_.TakeAll());
  inner_.DiscardInput();
}

bool CallWatch::WaitForData(int ms) {
  const bool data = inner_.WaitForData(ms);
  LookAtCarrier();
  return data;
}

LineLoss CallWatch::Loss() const {
  if (!armed_) return LineLoss::None;
  if (loss_ != LineLoss::None) return loss_;
  return inner_.DeviceLost() ? LineLoss::DeviceGone : LineLoss::None;
}

// The modem prints its result on a line of its own, CR LF before and after
// it; a record's bytes hold no such line.
void CallWatch::Scan(std::string_view bytes) {
  if (!armed_) return;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!longLine_ && loss_ == LineLoss::None && ModemResultOf(lineText_) == ModemResult::NoCarrier)
        loss_ = LineLoss::NoCarrier;
      lineText_.clear();
      longLine_ = false;
    } else if (!longLine_) {
      if (lineText_.size() < kLongestResultLine) {
        lineText_ += c;
      } else {
        longLine_ = true;
        lineText_.clear();
      }
    }
  }
}

void CallWatch::LookAtCarrier() {
  if (!armed_ || !carrierWatched_ || loss_ != LineLoss::None) return;
  const std::optional<ModemLines> lines = inner_.ModemStatus();
  if (lines && !lines->cd) loss_ = LineLoss::CarrierDropped;
}

}  // namespace quorvane::instrument
