#pragma once
// The wave form transcription pages: every selected file as one small block
// (name, date, time, peaks and status over its four wave bands, or its three
// bar rows for a bar-graph file), three blocks a row and five rows a page,
// under the title, the heading lines, the page number and the scales line.

#include <QString>
#include <cstdint>
#include <vector>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::transfer {

// What the pages use of the transcription window while they draw.
class TranscriptionHost {
 public:
  virtual ~TranscriptionHost() = default;
  // Fixed Amplitude is chosen (else every file gets scales of its own).
  virtual bool FixedAmplitude() const = 0;
  // Heading line 0..5.
  virtual QString HeadingLine(int index) const = 0;
  // The status line.
  virtual void SetStatus(const QString& text) = 0;
  // A printed document has ended: Cancel disabled; Print, Preview and
  // Headings enabled.
  virtual void PrintedDocumentEnded() = 0;
};

// One file's block as drawn: the upper-cased name, the page, its left edge
// and base line (twips), the status text ("" for none), the samples drawn
// and the seismic and acoustic scales (hundreds of counts).
struct TranscriptionBlock {
  QString file;
  int page = 0;
  double x = 0, b = 0;
  QString status;
  int SampleBound = 0;
  double Ks = 0, Ka = 0;
};

// The layout of a call: the column pitch, the row unit and the blocks.
struct TranscriptionLayout {
  double c = 0, u = 0;
  std::vector<TranscriptionBlock> blocks;
};

// Draws the selected files from `first` (1-based in SelectedFiles; not
// changed) on the workspace's OutputDevice. On the printer the whole
// document to the last file, with page breaks, ending the job; on a page
// picture one page of at most 15 files. It stops at the next test after
// TranscribeCancel became 1. The readers run with ErrorMode 1 for the call
// (no message box for a bad file) and get the caller's ErrorMode back at
// its end. A run-time error shows its description (none for a cancelled
// dialog) and on the printer discards the job. `layout`, when given,
// receives what was drawn where.
void PrintTranscription(shell::Workspace& ws, TranscriptionHost& host, int32_t first,
                        TranscriptionLayout* layout = nullptr);

// A block's status text (0 for none) and the samples it draws, from what
// the read left: a bar-graph file, an overwritten event, a failed read, and
// the record's SampleBound. The last 50 samples are never drawn.
struct BlockStatus {
  int text = 0;
  int sampleBound = 0;
};
BlockStatus StatusOfBlock(bool bar, bool overwritten, bool failed, int sampleBound);

// Texts of the pages.
enum TranscriptionPageText : int {
  kPageTextDate = 822,
  kPageTextTime = 823,
  kPageTextWaveForm = 1115,
  kPageTextBarGraph = 1116,
  kPageTextDataOverwritten = 1178,
  kPageTextProcessing = 4019,
  kPageTextCalibration = 4020,
  kPageTextNoWaveForm = 4021,
  kPageTextTranscriptionTitle = 4022,
  kPageTextPage = 4215,
  kPageTextDecompressFailed = 4237,
  kPageTextPrintingPage = 4238,
  kPageTextFinished = 4239,
  kPageTextScalesFixed = 4240,
  kPageTextTimeLines = 4241,
  kPageTextScalesVariable = 4242,
};

// The files a previewed page holds.
inline constexpr int kFilesPerPage = 15;

}  // namespace quorvane::transfer
