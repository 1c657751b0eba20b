#pragma once
// The small pictures of one file, drawn on any OutputDevice from a record
// and the display settings:
// - the preview of an event: a heading line of name, date, time and peaks,
//   then the four channels in the display order, each scaled to its header
//   peak;
// - the preview of a bar-graph record: a heading of start and end, then the
//   acoustic, seismic and vector-sum bars;
// - the thumbnails of an event and of a bar-graph record.
//
// A drawing step that fails (a scale without width, a sample outside the
// loaded samples) is left out and the next step runs, so a damaged record
// gives a partial picture and never an error.

#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "eventfile/EventRecords.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::previews {

// What the pictures take of the settings and the texts.
struct PreviewStyle {
  std::array<QString, 4> ChannelOrder{QStringLiteral("Acoustic"), QStringLiteral("Radial"), QStringLiteral("Vertical"),
                                      QStringLiteral("Transverse")};
  int32_t ColorAcoustic = 0;  // 0x00BBGGRR
  int32_t ColorRadial = 0;
  int32_t ColorVertical = 0;
  int32_t ColorTransverse = 0;
  int32_t ColorVS = 0;
  float SeismicDefault = 0.2f;  // in/s, the bar preview's seismic scale without a peak
  QString SeisText = QStringLiteral("Seis");                  // 4136
  QString AirText = QStringLiteral("Air");                    // 4137
  QString NoWaveForm = QStringLiteral("No Wave Form");        // 4139
  QString NoBarGraph = QStringLiteral("No Bar Graph");        // 4176
  QString SelectedText = QStringLiteral("Selected");          // 4129
  NumberLocale numbers;
  DateLocale dates;
};

// The style of the program's settings and current language.
PreviewStyle PreviewStyleOf(const shell::Workspace& ws);

// The colour of a damaged file's note (0x00BBGGRR: red).
inline constexpr int32_t kDamageColor = 0x0000FF;

// The event preview of `ev` (its header fields and samples). `readFailed`:
// the read of the samples failed, and the picture says so under the heading.
// `damage`: the note of a damaged file, whose samples are those read; the
// heading ends with it. With `readFailed`, `damage` holds the words for a
// file that is no event file, which follow its name in place of any value.
void DrawWaveForm(platform::OutputDevice& d, const eventfile::CurrentEvent& ev, const QString& fileName,
                  bool readFailed, const PreviewStyle& style, const QString& damage = {});

// The full scales the bar preview used (the bar-graph window keeps the same
// two values).
struct BarScales {
  int16_t BarAirScale = 120;  // dB
  float BarSeisScale = 0;     // 1.5 x the peak in hundredths of in/s, or SeismicDefault as it stands
};

// The bar-graph preview of `bar`; its start date and time and its seismic
// scale are those of `start` (the bar reader puts them there). A record
// without bars clears the picture. A seismic full scale of 0 draws the
// baselines and labels without seismic or vector-sum bars. `damage`: the
// note of a damaged record, whose bars are those read; the heading ends
// with it, in red (a damaged record without a bar read shows its heading).
BarScales DrawBarGraph(platform::OutputDevice& d, const eventfile::BarEvent& bar,
                       const eventfile::CurrentEvent& start, const QString& fileName, const PreviewStyle& style,
                       const QString& damage = {});

// An event thumbnail. An event without samples, or whose samples were not
// all loaded, shows the "No Wave Form" text; an event too short for a time
// scale shows the channel letters only. A damaged file (`damage`, its note)
// shows the samples read with its note over them.
void DrawEventThumbnail(platform::OutputDevice& d, const eventfile::CurrentEvent& ev, const PreviewStyle& style,
                        const QString& damage = {});
// A bar-graph thumbnail; a record without bars shows the "No Bar Graph" text.
// A damaged record (`damage`, its note) shows the bars read with its note
// over them, or the note alone when no bar was read.
void DrawBarThumbnail(platform::OutputDevice& d, const eventfile::BarEvent& bar, const PreviewStyle& style,
                      const QString& damage = {});
// The text of a thumbnail whose file could not be read, at the current point.
void DrawThumbnailText(platform::OutputDevice& d, const QString& text);

// The name as a thumbnail's title shows it: without its extension, and a
// name of more than 15 characters as its first five, "..." and the three
// before the extension.
QString ThumbnailName(const QString& fileName);
// The title line of a thumbnail: the name, the date and the time; a date or
// time that is no date or time is left out.
QString ThumbnailTitle(const QString& fileName, const eventfile::CurrentEvent& ev, const PreviewStyle& style);

// The selection label: its font, colour, and the top-left of its text in
// the device's current scale (the top right corner of the picture, placed
// by the width of the English word, as the label always was).
platform::FontSpec SelectionLabelFont();
inline constexpr int32_t kSelectionLabelColor = 0x000080;  // dark red
QPointF SelectionLabelAt(const platform::OutputDevice& d);

// The short date of texts of numbers, or an empty text when they are no
// date; the short time likewise.
QString ShortDateOf(const std::string& year, const std::string& month, const std::string& day,
                    const DateLocale& dates);
QString ShortTimeOf(const std::string& hour, const std::string& minute);

}  // namespace quorvane::previews
