#pragma once
// The print-job back end. A job gathers its pages from the first drawing
// call and goes out whole on EndDoc; KillDoc discards it. Where it goes is a
// JobSink: a printer, or a PDF file that collects every job of one print
// command and is written only when the command ends well.

#include <QSizeF>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/drawing/Surface.h"
#include "platform/drawing/TextMetrics.h"
#include "platform/files/WholeFile.h"

class QPageLayout;
class QPainter;
class QPdfWriter;

namespace quorvane::platform {

struct PrintJob {
  QSizeF paper;  // twips, in the job's orientation
  // Each page's operations; a deque, so a page of many thousand strokes
  // grows without moving what it holds.
  std::vector<std::deque<DrawOp>> pages;
  // The document name the printer system lists the job under and a PDF
  // takes as its title; empty: unnamed.
  QString name;
};

class JobSink {
 public:
  virtual ~JobSink() = default;
  // A finished job; a failure raises a RuntimeError.
  virtual void Deliver(PrintJob&& job) = 0;
  // The print command ended well: what was held back goes out.
  virtual void Commit() {}
  // The print command ended in an error: nothing held back goes out.
  virtual void Abort() {}
};

class PrintJobSurface final : public Surface {
 public:
  // `paper`: the printer's paper in its orientation now, in twips.
  // `deliver`: where a finished job goes.
  PrintJobSurface(std::function<QSizeF()> paper, std::function<void(PrintJob&&)> deliver)
      : paper_(std::move(paper)), deliver_(std::move(deliver)) {}

  QSizeF PhysicalSize() const override { return job_ ? job_->paper : paper_(); }
  void Draw(const DrawOp& op) override;
  bool JobOpen() const { return job_.has_value(); }
  // Drops an unfinished job without a trace.
  void Discard() { job_.reset(); }

 private:
  void Start();

  std::function<QSizeF()> paper_;
  std::function<void(PrintJob&&)> deliver_;
  std::optional<PrintJob> job_;
};

// Paints jobs into one PDF file, written whole on Commit (or not at all, with
// error 75 naming the file and the cause).
// Nothing is written when no job came or the command was aborted.
class PdfJobSink final : public JobSink {
 public:
  PdfJobSink(QString path, TextMetrics metrics, int dpi = 1200);
  ~PdfJobSink() override;
  void Deliver(PrintJob&& job) override;
  void Commit() override;
  void Abort() override;
  int PagesWritten() const { return pages_; }
  const QString& Path() const { return path_; }

 private:
  void Close();

  QString path_;
  TextMetrics metrics_;
  int dpi_;
  std::unique_ptr<WholeFile> file_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  int pages_ = 0;
};

// The page layout of a job's paper (twips, in its orientation) without
// margins; a landscape paper is the portrait size turned. `exact` keeps the
// size as it is (a PDF); otherwise a standard size within a point takes its
// name, as a printer's queue knows it.
QPageLayout PaperLayout(QSizeF paperTwips, bool exact = true);

// Paints a job's pages with `painter`, whose device is `pixels` large for
// the job's paper; `newPage` runs between two pages.
void PaintJob(const PrintJob& job, QPainter& painter, QSizeF pixels, const TextMetrics& metrics,
              const std::function<void()>& newPage);

}  // namespace quorvane::platform
