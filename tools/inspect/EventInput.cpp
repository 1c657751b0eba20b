#include "inspect/EventInput.h"

#include <iostream>

#include "eventfile/EventReader.h"

namespace quorvane::tools {

bool TakeFileArgument(const std::string& arg, std::string& file) {
  if ((!arg.empty() && arg[0] == '-') || !file.empty()) return false;
  file = arg;
  return true;
}

bool ReadEventFile(const std::string& file, const StringTable& strings, eventfile::EventWorkspace& ws) {
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  ws.Current.EventFileName = file;
  ws.Current.CurrentFileName = file.substr(file.find_last_of('/') + 1);
  eventfile::ReadEvent(ws, env);
  if (ws.Status.TextBuffer != "F") return true;
  std::cerr << "cannot read " << file << "\n";
  return false;
}

}  // namespace quorvane::tools
