#pragma once
// The places a record reply can break off at, named as a user meets them
// (inside the header, mid-wave, inside "#CalDate", the last bar ...), and
// what the record a download keeps from such a reply is, measured by its
// own header. For the tests of the downloads that must save a record only
// when it came whole.

#include <string>
#include <vector>

#include "eventfile/RecordMeasure.h"

namespace quorvane::testsupport {

// A blast record with six heading lines (number `n`, its own seed), as a
// unit sends it, without the line end that closes the reply: its heading
// block right behind its wave data, as the unit's memory holds it
// (`native`), or with trailers behind its wave data ("#Comments" and the
// block, "#CalDate" and "03/14/2026"); each in the binary and in the printed
// form, where the block stays behind the wave data and "#CalDate" follows.
struct WaveRecordForms {
  std::string native, trailers;                // binary
  std::string printedNative, printedTrailers;  // printed, each with its own CR LF
  std::string block;                           // the 240 characters of the heading lines
};
WaveRecordForms MakeWaveRecordForms(int n, int recordLength = 512);

// A bar-graph record of `bars` bars (number `n`, its own seed) as a unit
// sends it: its header line "#BIN" and the number, its block and bars.
std::string MakeUnitBarRecord(int n, int bars);

struct RecordCut {
  std::string what;  // "mid-wave", "inside #CalDate", ...
  size_t at = 0;     // the reply holds the record's bytes before this one (the record's size: all of them)
  // What the record the download keeps (Kept) is by its own header; a
  // bar-graph record is whole only when no byte is missing.
  eventfile::RecordMeasure measure = eventfile::RecordMeasure::Whole;
};

// The record a download keeps of a reply that holds the bytes of `record`
// before `at`: from its "#" on, its last byte left off (the closing line end
// of a whole reply).
std::string Kept(const std::string& record, size_t at);

// The places a wave-form record (`record` as the unit sends it, binary or
// printed, with the line end that closes the reply) breaks off at: whole;
// inside its header, just after it, in the middle of the wave data, before
// its last wave byte; inside its heading lines (`block`, the 240 characters);
// the last byte before its line end; and where it holds them, before and
// inside "#Comments" and "#CalDate", or else before its heading block.
std::vector<RecordCut> WaveRecordCuts(const std::string& record, bool printed, const std::string& block);

// The places a bar-graph record (as the unit sends it, with the line end
// that closes the reply, CR LF in the printed form) breaks off at: its
// header line, its record block, the middle of its bars, inside its last
// bar; and whole.
std::vector<RecordCut> BarRecordCuts(const std::string& record, bool printed);

}  // namespace quorvane::testsupport
