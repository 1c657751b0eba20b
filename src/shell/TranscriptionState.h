#pragma once
// What the wave form transcription shares between its window and its
// pages: the cancel word, and the two fixed scales the window hands over
// before every drawing. The workspace owns one.

#include <cstdint>

namespace quorvane::shell {

struct TranscriptionState {
  // 1 stops the running transcription at its next test.
  int16_t TranscribeCancel = 0;
  // The window's in/s and dB boxes as read before the pages were drawn; in
  // fields of their own, so the report pages' full scales keep their units
  // (hundredths of in/s and pascals).
  float TranscribeSeisScale = 1;   // in/s
  float TranscribeAirScale = 120;  // dB
};

}  // namespace quorvane::shell
