#pragma once
// The line under a download, watched for the end of the connection to the
// unit: the modem's "NO CARRIER" on a line of its own among everything the
// download takes or throws away, the carrier detect line falling during a
// call, and the serial device going away. While it is armed, Loss() says
// what it found; the exchanges then end the download at once instead of
// talking on to a modem that has hung up (it only echoes what it is sent).

#include <string>
#include <string_view>

#include "instrument/ByteLine.h"

namespace quorvane::instrument {

class CallWatch : public LineWrapper {
 public:
  explicit CallWatch(ByteLine& inner) : LineWrapper(inner) {}

  // Starts watching afresh: nothing found yet, and the carrier detect line
  // is watched when it is up now (a call is up on a port with status lines).
  void Arm();
  void Disarm() { armed_ = false; }
  bool IsArmed() const { return armed_; }

  // Arms the watch while it lives.
  class Armed {
   public:
    explicit Armed(CallWatch& watch) : watch_(watch) { watch_.Arm(); }
    ~Armed() { watch_.Disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;

   private:
    CallWatch& watch_;
  };

  int BytesWaiting() override;
  std::string TakeAll() override;
  // What is thrown away is looked at first.
  void DiscardInput() override;
  bool WaitForData(int ms) override;
  LineLoss Loss() const override;

 private:
  void Scan(std::string_view bytes);
  void LookAtCarrier();

  bool armed_ = false;
  LineLoss loss_ = LineLoss::None;
  bool carrierWatched_ = false;
  std::string lineText_;  // the line the bytes are on, while it could still be a modem result
  bool longLine_ = false;  // the line is longer than any modem result
};

}  // namespace quorvane::instrument
