/*
 * Turns differences between two looks at the serial line into event codes, and applies a fixed
 * rule to a code. Start arms a timer that runs Poll; Poll compares the line with what the last
 * look left in lastLines_ and lastWaiting_ and sends each finding through Inject to onEvent.
 * ApplyPortEvent stands apart from the polling and changes only the caller's mode flag and line.
 */
#include "instrument/PortEvents.h"

#include <utility>

namespace quorvane::instrument {

const std::map<int, PortEventRule>& PortEventRules() {
  static const std::map<int, PortEventRule> rules = [] {
    const PortEventRule list[] = {
        {kPortCtsChange, "clear-to-send changed", "", true, false},
        {kPortDsrChange, "data-set-ready changed", "", true, false},
        {kPortCdChange, "carrier detect changed", "", true, false},
        {kPortRing, "ring", "", true, false},
        {kPortEndOfFile, "end-of-file character", "", true, false},
        {kPortBreak, "break", "", false, false},
        {kPortCtsTimeout, "clear-to-send timeout", "Clear to Send Timeout", false, false},
        {kPortDsrTimeout, "data-set-ready timeout", "Data Set Ready Timeout", false, false},
        {kPortFraming, "framing error", "", false, false},
        {kPortOverrun, "port overrun", "Port Overrun", false, false},
        {kPortCdTimeout, "carrier-detect timeout", "Carrier Detect Timeout", false, false},
        {kPortReceiveOverflow, "receive buffer overflow", "Receive Buffer Overflow", true, true},
        {kPortParity, "parity error", "", true, false},
        {kPortTransmitFull, "transmit buffer full", "", true, false},
        {kPortDeviceLost, "device lost", "Device Lost", false, true},
    };
    std::map<int, PortEventRule> byCode;
    for (const PortEventRule& rule : list) byCode.emplace(rule.code, rule);
    return byCode;
  }();
  return rules;
}

std::optional<std::string> ApplyPortEvent(int code, std::string& modeFlag, ByteLine& line) {
  const auto& rules = PortEventRules();
  const auto found = rules.find(code);
  if (found == rules.end()) return std::nullopt;
  const PortEventRule& rule = found->second;
  // The flag is set before the text is chosen, because the flag is that text: code 1008 returns
  // "Receive Buffer Overflow".
  if (!rule.modeFlag.empty()) modeFlag = std::string(rule.modeFlag);
  if (rule.clearInput) line.DiscardInput();
  if (!rule.showMessage) return std::nullopt;
  // An injected loss on a line that still works has no system text and falls through to "Device
  // Lost".
  if (code == kPortDeviceLost && line.DeviceLost() && !line.ErrorText().empty()) return line.ErrorText();
  return modeFlag;
}

PortEvents::PortEvents(ByteLine& line) : line_(line) {
  timer_.callOnTimeout([this] { Poll(); });
}

void PortEvents::Start(std::chrono::milliseconds interval) {
  lost_ = false;
  statusLines_ = true;
  // With no earlier state, the first look only records the lines and raises no change.
  lastLines_.reset();
  lastWaiting_ = 0;
  timer_.start(interval);
}

void PortEvents::Stop() { timer_.stop(); }

void PortEvents::Inject(int code) {
  if (onEvent) onEvent(code);
}

void PortEvents::Poll() {
  if (held_ > 0 || lost_) return;
  if (line_.DeviceLost()) {
    // Set before the handler runs, so a handler that lets the timer fire again does not get the
    // loss twice.
    lost_ = true;
    Inject(kPortDeviceLost);
    return;
  }
  // What arrived first: a modem's "NO CARRIER" comes with the carrier's
  // drop, and the carrier's rule clears the receive buffer.
  if (line_.Notification()) {
    const int waiting = line_.BytesWaiting();
    // Bytes the handler left raise nothing while their count stays the same: after 5 left over, 5
    // waiting is silent and 8 raises an event.
    if (waiting > 0 && waiting != lastWaiting_) Inject(kPortReceive);
    // What the handler left is seen; what arrived while it ran is not, and
    // raises the next event (a modem's "CONNECT" right after its echo).
    lastWaiting_ = line_.BytesBuffered();
  }
  // The receive handler may have taken a hold; leaving here keeps lastLines_ old, so the change is
  // still found later.
  if (held_ > 0) return;
  if (statusLines_) {
    const std::optional<ModemLines> now = line_.ModemStatus();
    if (!now) {
      // A device that reports no status is not asked again until Start.
      statusLines_ = false;
    } else {
      const std::optional<ModemLines> before = std::exchange(lastLines_, now);
      if (before) {
        if (now->cts != before->cts) Inject(kPortCtsChange);
        if (now->dsr != before->dsr) Inject(kPortDsrChange);
        if (now->cd != before->cd) Inject(kPortCdChange);
        // Only the rise of RI counts, where the other lines report both directions.
        if (now->ri && !before->ri) Inject(kPortRing);
      }
    }
  }
}

}  // namespace quorvane::instrument
