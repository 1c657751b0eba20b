#pragma once
// The frequency band of the spectrum, criteria and response views: the
// band boxes LowHz and UpHz over their bars VscrollFrequency(0) and (1).
// The bars' change handler writes their value into the boxes; the user may
// type other values into the boxes. The graphs read and check the band
// from the boxes each time they draw.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;

namespace quorvane::analysiswindow {

// A box's number as typed and its whole number of hertz (halves to even);
// none for text that is not a number or lies outside the 16-bit range.
struct Hertz {
  double typed = 0;
  int16_t whole = 0;
};
std::optional<Hertz> HertzOf(const QLineEdit* box);

class Standardwave;

// A band in whole hertz, and the numbers it came from: the boxes' numbers
// as typed (the axes of the log-log graphs run between them; once the band
// is shown in the boxes, the whole numbers), or the bars' values.
struct Band {
  int16_t low = 0;
  int16_t high = 0;
  double typedLow = 0;
  double typedHigh = 0;
};

// What the band checks test beside the order of the bounds.
struct BandRules {
  int sampleRate = 0;       // the upper bound may reach half of it
  bool logarithmic = false; // the lower bound must be 1 or more
  // The lower-bound check reads the number as typed rather than its whole
  // value (the criteria graph's axis starts at the typed number).
  bool typedLowerBound = false;
  // The graph maps its axis over the band as typed and takes only its
  // checks, ticks and points in whole hertz (the converted criteria graph):
  // a band that passes stays in the boxes as typed.
  bool keepsTyped = false;
};

// Band check texts.
enum BandText : int {
  kTextLowNotNumber = 1614,
  kTextHighNotNumber = 1615,
  kTextLowAboveHigh = 1616,
  kTextHighAboveHalfRate = 1617,
  kTextLowBelowOne = 1618,
};

class BandControls {
 public:
  explicit BandControls(Standardwave& w) : w_(w) {}

  // The bars' ranges; Min is the top end (it may exceed Max).
  void SetLowRange(int min, int max);
  void SetHighRange(int min, int max);
  void SetLowMax(int max);

  // Puts a stored band on the bars, and so into the boxes. A value outside
  // a bar's range pins the bar at its end without an error, and the box
  // keeps the stored value.
  void Put(int low, int high);
  void PutLow(int low);
  void PutHigh(int high);

  // Puts the band a view last drew back on the bars and boxes, as Put(),
  // except that a box already showing that end as typed ("5.4" for 5)
  // keeps its text: a graph mapped over the band as typed draws it again as
  // typed.
  void Restore(int low, int high);

  // The bars' values.
  Band Bars() const;

  // The band the boxes hold, as whole hertz (halves to even), or the
  // number of the check it fails, in the order: text that is not a number
  // or lies outside the 16-bit range (1614, 1615), lower above upper
  // (1616), upper above half the sample rate (1617), on the logarithmic
  // axis a lower bound under 1 (1618).
  // Equal bounds pass. Shows no message and changes nothing.
  struct Checked {
    std::optional<Band> band;
    int failure = 0;  // text number, 0 when the band passes
  };
  Checked Read(const BandRules& rules) const;

  // Read() with the refusal shown: its message, and after 1618 the lower
  // bar and box set to 1, a band not drawn yet that the next command draws
  // first (CommitTypedBand). A band that passes is shown in the boxes
  // (Shown()), unless the rules keep it as typed.
  std::optional<Band> Check(const BandRules& rules);

  // The band a drawing takes is whole hertz: a box whose text is not its
  // whole number ("2.5", "2,5", "02") shows that number, and the band's
  // typed numbers become the whole ones, so that the boxes, the graph, the
  // pages and the files all state the band the values were taken over. The
  // bars stay where they are.
  Band Shown(const Band& band);

 private:
  Standardwave& w_;
};

// The band rules of the view shown (the check its graph's drawing runs);
// none in a view without the band boxes.
std::optional<BandRules> ViewBandRules(Standardwave& w);

// Connects the upper band box's focus: entering it selects its text from
// the start; leaving it by Tab, a click or a focus move from code runs
// `leave` (a focus lost to a message box or another window runs nothing).
// The leave belongs to the view that shows the box: a box hidden by a
// change of view, or left in another view than the one it was entered in,
// runs nothing.
void WatchUpperBandBox(Standardwave& w, std::function<void()> leave);

// Draws the band graphs of the view shown with the band of the boxes, as
// leaving UpHz does: the spectrum, the criteria graph, the response
// spectra, the converted spectra and criteria graph, and the compared
// spectra and criteria graphs (both separate graphs, or the overlaid one).
// A band the drawing took is no longer pending. Returns the number of the
// band's refusal, 0 when the band was taken (or the view has no band).
int DrawViewBand(Standardwave& w);

// A band entered into LowHz or UpHz and not drawn yet (typed, put there by
// a bar the user moved, or the 1 Hz a refusal put into LowHz), as a command
// of the window finds it before it acts: the view's graphs are drawn with
// it (DrawViewBand), or the band is checked as the view's graph checks it.
// True when the band was taken or nothing was pending; false after the
// refusal's message, with the box at fault in the focus and its text kept.
bool CommitTypedBand(Standardwave& w);

}  // namespace quorvane::analysiswindow
