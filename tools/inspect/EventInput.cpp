/*
 * Takes a command's single file path and reads that event into a workspace the caller owns. Both
 * readers fill the workspace through Read and then look at its status text, where "F" marks a
 * failed read. They differ in what they do with a damaged event.
 */
#include "inspect/EventInput.h"

#include <iostream>

#include "analysis/ZeroLineFilter.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"

namespace quorvane::tools {

bool TakeFileArgument(const std::string& arg, std::string& file) {
  if ((!arg.empty() && arg[0] == '-') || !file.empty()) return false;
  file = arg;
  return true;
}

namespace {

void Read(const std::string& file, const StringTable& strings, eventfile::EventWorkspace& ws) {
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  ws.Current.EventFileName = file;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  ws.Current.CurrentFileName = file.substr(file.find_last_of('/') + 1);
  eventfile::ReadEvent(ws, env);
}

}  // namespace

bool ReadEventFile(const std::string& file, const StringTable& strings, eventfile::EventWorkspace& ws) {
  Read(file, strings, ws);
  if (ws.Status.TextBuffer != "F") return true;
  std::cerr << "cannot read " << file << "\n";
  return false;
}

bool ReadEventFileAsRead(const std::string& file, const StringTable& strings, eventfile::EventWorkspace& ws) {
  Read(file, strings, ws);
  if (ws.Status.TextBuffer != "F") return true;
  eventfile::CurrentEvent& ev = ws.Current;
  if (ws.Status.Verdict != eventfile::FileVerdict::Damaged || ev.SampleBound <= 50) {
    std::cerr << "cannot read " << file << "\n";
    return false;
  }
  std::cerr << file << ": " << eventfile::DamageText(ev, &strings, {}, false) << "\n";
  ev.LeftSample = 0;
  ev.RightSample = analysis::LastSampleRead(ev, ev.SampleBound - 50);
  return true;
}

}  // namespace quorvane::tools
