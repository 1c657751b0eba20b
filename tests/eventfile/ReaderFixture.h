#pragma once
// A temporary folder of event files and a reader set up as the main window
// sets it up; the worked example header the reader tests build on.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"

namespace quorvane::eventfile {

class RecordingSink : public InformationSink {
 public:
  void Clear() override {
    lines.clear();
    ++clears;
  }
  void PrintLine(const std::string& s) override { lines.push_back(s); }
  std::vector<std::string> lines;
  int clears = 0;
};

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("quorvane-reader-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    env.strings = &strings;
    env.SelectedFiles = &selected;
    env.batchWindow = &sink;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream f(dir_ / name, std::ios::binary);
    f << bytes;
    return name;
  }

  // Reads `name` the way the main window's display procedure does.
  void Read(const std::string& name, const std::string& mode = "") {
    ws.Current.EventFileName = (dir_ / name).string();
    ws.Current.CurrentFileName = name;
    ws.Status.TextBuffer.clear();
    ws.Status.ModeFlag = mode;
    ReadEvent(ws, env);
  }

  std::filesystem::path dir_;
  StringTable strings = StringTable::BuiltIn();
  std::vector<std::string> selected;
  RecordingSink sink;
  ReaderEnvironment env;
  EventWorkspace ws;
};

// The worked example header in its text form: an event of 28 May 2003 at
// 09:07, 1024 samples per second, gain 0.5, acoustic range 2, a heading block.
inline constexpr char kExampleHex[] =
    "00123456140A02112150012C00C80064123400000000000000000000007B0100005000967C051C038907800013880400";

// Replaces header byte n (1-based) in the text form of a header.
inline std::string WithByte(std::string hex, int n, unsigned value) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", value);
  hex.replace(static_cast<size_t>(2 * n - 2), 2, buf);
  return hex;
}

inline std::string BytesOfHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

}  // namespace quorvane::eventfile
