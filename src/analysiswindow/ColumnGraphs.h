#pragma once
// The layout of the column graphs of the analysis window's lower picture:
// the spectra, the velocity-frequency graph and the response spectra put
// one column per shown channel side by side, in the user's channel order.
// Each column is drawn in its own coordinates 0 to 1 across; after each
// column the picture's ScaleLeft is lowered by the pitch (GraphLeftMargin),
// so the next column lies that much further right.
//
// The drawings and their readouts take the base scale and the columns from
// here, so a readout always finds the columns where the drawing put them.

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace quorvane::analysiswindow {

enum class ColumnGraph {
  SpectrumScaled,     // spectra on the "Scaled" amplitude axis
  SpectrumRelative,   // spectra on any other amplitude axis
  VelocityFrequency,  // half-cycle points against a criterion
  ResponseSpectra,    // pseudo response velocity spectra
};

// The picture's base horizontal scale for n columns, and the pitch the
// graph sets for them. None: the scale stays as it is (no table row for
// that n). A pitch of none leaves GraphLeftMargin unchanged; `Pitch` is the
// same pitch as the table writes it (0 for none), which the readouts'
// frames keep.
struct ColumnScale {
  double ScaleLeft = 0;
  double ScaleWidth = 1;
  std::optional<float> GraphLeftMargin;
  double Pitch = 0;
};
std::optional<ColumnScale> ColumnBaseScale(ColumnGraph graph, int n);

// The spectrum graph's pitch, whatever the number of columns.
inline constexpr float kSpectrumPitch = 1.25f;

// The channel (0 acoustic, 1 radial, 2 vertical, 3 transverse) a
// ChannelOrder entry names by its first letter, or -1.
int ChannelOfOrderEntry(const QString& entry);

// One shown channel's column: its place from the left (0 first) and where
// it starts in the base scale (place x pitch).
struct Column {
  int channel = 0;
  int place = 0;
  double start = 0;
};

// The columns of the channels marked in `shown` (by channel 0..3), in the
// order of `order`. `seismicOnly` leaves the acoustic channel out.
std::vector<Column> PlaceColumns(const std::array<QString, 4>& order, const std::array<bool, 4>& shown, double pitch,
                                 bool seismicOnly = false);

// The column under the horizontal position X of the base scale, tested in
// the fixed channel order acoustic, radial, vertical, transverse; both
// edges belong to a column. `u` is the position within it (0 to 1).
struct ColumnHit {
  int channel = 0;
  double u = 0;
};
std::optional<ColumnHit> ColumnAt(const std::vector<Column>& columns, double X);

}  // namespace quorvane::analysiswindow
