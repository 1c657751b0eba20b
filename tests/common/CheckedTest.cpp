// Arithmetic that fails as the classic run-time did.
#include "common/Checked.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorvane {
namespace {

// Each case runs a call that must throw a RuntimeError and compares its number, since callers tell
// the faults apart by number and not by type.
TEST(CheckedArithmetic, RaisesWhatTheClassicRunTimeRaised) {
  struct Case {
    const char* what;
    std::function<void()> f;
    int error;
  };
  // Two values make index 2 the first one past the end, the nearest wrong index above.
  const std::vector<double> values{1, 2};
  const Case cases[] = {
      {"division by zero", [] { Divide(3, 0); }, kErrDivisionByZero},
      {"log of zero", [] { Log(0); }, kErrInvalidArgument},
      {"log10 of a negative", [] { Log10(-1); }, kErrInvalidArgument},
      {"root of a negative", [] { Sqr(-4); }, kErrInvalidArgument},
      {"16-bit overflow", [] { CInt(40000); }, kErrOverflow},
      {"infinity", [] { Finite(1.0 / 0.0); }, kErrOverflow},
      {"index", [&] { At(values, 2); }, kErrSubscript},
      {"negative index", [&] { At(values, -1); }, kErrSubscript},
      {"not a number", [] { TextToNumber("12a"); }, kErrTypeMismatch},
      {"empty", [] { TextToNumber("  "); }, kErrTypeMismatch},
      {"not whole", [] { TextToWhole("3.5"); }, kErrTypeMismatch},
  };
  for (const Case& c : cases) {
    try {
      c.f();
      // Reached only when the call did not throw; without it a missing error would pass unnoticed.
      ADD_FAILURE() << c.what;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), c.error) << c.what;
    }
  }
  EXPECT_DOUBLE_EQ(TextToNumber(" 2003 "), 2003);
  EXPECT_EQ(TextToWhole("05"), 5);
  // A half goes to the even neighbour, so 2.5 gives 2 and not 3.
  EXPECT_EQ(CInt(2.5), 2);
}

}  // namespace
}  // namespace quorvane
