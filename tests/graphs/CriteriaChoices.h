#pragma once
// New choices of criteria, as Preferences leaves them, for the tests of the
// criteria views: the seeded criteria they choose among, and what an option
// naming one of them must draw.

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysiswindow/Standardwave.h"
#include "shell/Workspace.h"

namespace quorvane::testing {

// A criterion of the seeded database: its Index, the name its option shows
// and the title its graph draws.
struct SeededCriterion {
  int16_t index;
  const char* name;
  const char* title;
};

inline const std::array<SeededCriterion, 3>& ThreeSeeded() {
  static const std::array<SeededCriterion, 3> seeded = {{
      {0, "USBM RI 8507", "Particle Velocity Versus Frequency - USBM Limits (RI 8507, 1980)"},
      {1, "OSM CFR 30", "Particle Velocity Versus Frequency - OSM Limits (CFR 30, 1987)"},
      {5, "DIN 4150", "DIN 4150"},
  }};
  return seeded;
}

// The title of the seeded criterion an option names; empty for none.
inline QString TitleNamed(const QString& name) {
  for (const SeededCriterion& c : ThreeSeeded())
    if (name == QLatin1String(c.name)) return QString::fromLatin1(c.title);
  return {};
}
inline QString NameOf(int16_t index) {
  for (const SeededCriterion& c : ThreeSeeded())
    if (c.index == index) return QString::fromLatin1(c.name);
  return {};
}

// A change of the choice ("VF Index 1" to 3) with the window open; the view
// shows the last criterion of the choice before (its option clicked).
struct ChoiceChange {
  const char* what;
  std::array<int16_t, 3> before;
  std::array<int16_t, 3> after;
};

inline std::vector<ChoiceChange> ChoiceChanges() {
  return {
      {"the middle one unmarked", {0, 1, 5}, {0, 5, -1}},
      {"the first one unmarked", {0, 1, 5}, {1, 5, -1}},
      {"a third one added", {0, 1, -1}, {0, 1, 5}},
  };
}

inline int LastChosen(const std::array<int16_t, 3>& choice) {
  int last = 0;
  for (int k = 0; k < 3; ++k)
    if (choice[static_cast<size_t>(k)] >= 0) last = k;
  return last;
}

// Every criterion option names the criterion it draws: the options carry
// the names of `choice` ("Not Activated" for an empty slot); the one
// selected names the criterion drawn (`drawnTitle`, the title the graph
// printed) and CriterionIndex, which the pages print; when the options can
// be clicked, each one of a chosen criterion draws that criterion.
inline void ExpectOptionsNameWhatIsDrawn(analysiswindow::Standardwave& w, const std::array<int16_t, 3>& choice,
                                         bool clickable, const std::function<QString()>& drawnTitle,
                                         const std::string& what) {
  const shell::Workspace& ws = w.Ws();
  int selected = -1;
  for (int k = 0; k < 3; ++k) {
    QRadioButton* option = w.OptionAnalysis[static_cast<size_t>(k)];
    const int16_t index = choice[static_cast<size_t>(k)];
    EXPECT_EQ(option->text(), index >= 0 ? NameOf(index) : QStringLiteral("Not Activated")) << what << ", option " << k;
    EXPECT_EQ(option->isEnabled(), clickable && index >= 0) << what << ", option " << k;
    if (option->isChecked()) selected = k;
  }
  ASSERT_GE(selected, 0) << what;
  const QString name = w.OptionAnalysis[static_cast<size_t>(selected)]->text();
  EXPECT_EQ(drawnTitle(), TitleNamed(name)) << what << ", selected " << selected;
  EXPECT_EQ(NameOf(static_cast<int16_t>(ws.CriterionIndex)), name) << what;
  if (!clickable) return;
  for (int k = 0; k < 3; ++k) {
    if (choice[static_cast<size_t>(k)] < 0) continue;
    w.OptionAnalysis[static_cast<size_t>(k)]->click();
    EXPECT_EQ(drawnTitle(), TitleNamed(NameOf(choice[static_cast<size_t>(k)]))) << what << ", clicked " << k;
    EXPECT_EQ(ws.CriterionIndex, choice[static_cast<size_t>(k)]) << what << ", clicked " << k;
  }
}

}  // namespace quorvane::testing
