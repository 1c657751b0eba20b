// The line pacer of the simulated seismograph and modem, on made-up times.
#include <gtest/gtest.h>

#include <string>

#include "support/LinePacer.h"

namespace quorvane::testsupport {
namespace {

using namespace std::chrono_literals;

TEST(LinePacer, BytesTakeTheirTimeAndComeInBatches) {
  const LinePacer::TimePoint t0{};
  EXPECT_EQ(LinePacer::ByteTime(9600), 1041666ns);
  EXPECT_EQ(LinePacer::ByteTime(0), 0ns);

  LinePacer pacer;
  std::string out;
  pacer.Add(std::string(40, 'a'), t0);
  pacer.Release(t0 + 15ms, 1ms, out);
  EXPECT_EQ(out, "") << "fifteen bytes are not a batch yet";
  EXPECT_EQ(pacer.NextDue(1ms), t0 + 16ms);
  pacer.Release(t0 + 16ms, 1ms, out);
  EXPECT_EQ(out.size(), 16u);
  pacer.Release(t0 + 31ms, 1ms, out);
  EXPECT_EQ(out.size(), 16u);
  pacer.Release(t0 + 39ms, 1ms, out);
  EXPECT_EQ(out.size(), 39u) << "a batch or more: all that has come";
  pacer.Release(t0 + 40ms, 1ms, out);
  EXPECT_EQ(out.size(), 40u) << "the last bytes of a reply whatever their number";
  EXPECT_TRUE(pacer.Empty());
  EXPECT_EQ(pacer.NextDue(1ms), std::nullopt);

  // A reply queued while the line still carries another follows it; one
  // queued on an idle line starts when it is queued.
  out.clear();
  pacer.Add(std::string(16, 'b'), t0 + 100ms);
  pacer.Add(std::string(16, 'c'), t0 + 105ms);
  pacer.Release(t0 + 131ms, 1ms, out);
  EXPECT_EQ(out, std::string(16, 'b'));
  pacer.Release(t0 + 132ms, 1ms, out);
  EXPECT_EQ(out, std::string(16, 'b') + std::string(16, 'c'));
  pacer.Add("d", t0 + 500ms);
  pacer.Release(t0 + 500ms, 1ms, out);
  EXPECT_EQ(out.back(), 'c');
  pacer.Release(t0 + 501ms, 1ms, out);
  EXPECT_EQ(out.back(), 'd');
}

TEST(LinePacer, APauseHoldsBackWhatFollowsIt) {
  const LinePacer::TimePoint t0{};
  LinePacer pacer;
  std::string out;
  pacer.Add("first half", t0);
  pacer.Pause(300ms);
  pacer.Add("second half", t0);
  pacer.Release(t0, 0ns, out);
  EXPECT_EQ(out, "first half");
  EXPECT_EQ(pacer.NextDue(0ns), t0 + 300ms);
  pacer.Release(t0 + 299ms, 0ns, out);
  EXPECT_EQ(out, "first half");
  pacer.Release(t0 + 300ms, 0ns, out);
  EXPECT_EQ(out, "first halfsecond half");

  // Paced, the pause starts once the bytes before it have been carried.
  out.clear();
  const LinePacer::TimePoint t1 = t0 + 1s;
  pacer.Add(std::string(16, 'x'), t1);
  pacer.Pause(100ms);
  pacer.Add(std::string(16, 'y'), t1);
  pacer.Release(t1 + 115ms, 1ms, out);
  EXPECT_EQ(out, std::string(16, 'x'));
  EXPECT_EQ(pacer.NextDue(1ms), t1 + 132ms);
  pacer.Release(t1 + 132ms, 1ms, out);
  EXPECT_EQ(out, std::string(16, 'x') + std::string(16, 'y'));

  // What the line has not carried goes when the call ends.
  pacer.Add("lost", t1 + 2s);
  pacer.Clear();
  EXPECT_TRUE(pacer.Empty());
}

}  // namespace
}  // namespace quorvane::testsupport
