/*
 * Gathers drawing operations into the pages of a job and paints finished jobs into a PDF.
 * PrintJobSurface opens a job lazily, adds operations to its last page and hands the job on at
 * EndDoc. PdfJobSink keeps one file, writer and painter across jobs, so later jobs add pages to
 * the same document. PaintJob does the painting through a PagePainter. The file is finished in
 * Commit; a sink destroyed before that abandons it.
 */
#include "platform/drawing/PrintJob.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "common/RuntimeError.h"
#include "platform/drawing/PagePainter.h"

namespace quorvane::platform {

// Twips become points at 20 to one. Paper of 16838 by 11906 twips is landscape, so the size is
// stored as 595.3 by 841.9 points and the orientation turns it back. Square paper counts as
// portrait.
QPageLayout PaperLayout(QSizeF paperTwips, bool exact) {
  const bool landscape = paperTwips.width() > paperTwips.height();
  const QSizeF portrait = landscape ? paperTwips.transposed() : paperTwips;
  const QPageSize size(portrait / 20.0, QPageSize::Point, QString(),
                       exact ? QPageSize::ExactMatch : QPageSize::FuzzyMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void PrintJobSurface::Start() {
  if (job_) return;
  job_.emplace();
  // The paper is read once here; PhysicalSize then reports this size until the job ends, whatever
  // the printer's paper becomes.
  job_->paper = paper_();
  job_->pages.emplace_back();
}

void PrintJobSurface::Draw(const DrawOp& op) {
  if (const auto* mark = std::get_if<MarkOp>(&op.body)) {
    switch (mark->mark) {
      case Mark::Cls:
        return;  // a printer has nothing to clear
      case Mark::NewPage:
        // Start already makes page one, so a NewPage that comes first leaves a blank page before
        // the new one.
        Start();
        job_->pages.emplace_back();
        return;
      case Mark::KillDoc:
        job_.reset();
        return;
      case Mark::EndDoc:
        if (job_) {
          // The job is moved out and the member emptied before delivery, so a deliver_ that throws
          // leaves no job open.
          PrintJob job = std::move(*job_);
          job_.reset();
          deliver_(std::move(job));
        }
        return;
    }
  }
  Start();
  job_->pages.back().push_back(op);
}

void PaintJob(const PrintJob& job, QPainter& painter, QSizeF pixels, const TextMetrics& metrics,
              const std::function<void()>& newPage) {
  PagePainter page(painter, job.paper, pixels, metrics, false);
  page.GatherLines(true);
  bool first = true;
  for (const auto& ops : job.pages) {
    if (!first) newPage();
    first = false;
    for (const DrawOp& op : ops) page.Paint(op);
    // Lines still gathered belong to this page; flushed after newPage they would land on the next
    // one.
    page.Flush();
  }
}

PdfJobSink::PdfJobSink(QString path, TextMetrics metrics, int dpi)
    : path_(std::move(path)), metrics_(std::move(metrics)), dpi_(dpi) {}

PdfJobSink::~PdfJobSink() { Abort(); }

void PdfJobSink::Deliver(PrintJob&& job) {
  const QPageLayout layout = PaperLayout(job.paper);
  if (!writer_) {
    file_ = std::make_unique<WholeFile>(path_);
    if (!file_->Open()) {
      const WriteFailure failure = file_->Failure();
      file_.reset();
      throw SaveError(failure);
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(dpi_);
    writer_->setCreator(QStringLiteral("Quorvane"));
    // The file takes the first job's name as its title.
    if (!job.name.isEmpty()) writer_->setTitle(job.name);
    writer_->setPageLayout(layout);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) throw RuntimeError(kErrPrinter);
  } else {
    // The layout has to be set before newPage, as the writer applies it to the page that starts
    // next. Jobs on different paper can thus share one file.
    writer_->setPageLayout(layout);
    writer_->newPage();
  }
  // There are 1440 twips to an inch: at 1200 dpi, paper 12240 twips wide gives 10200 pixels.
  PaintJob(job, *painter_, job.paper * (dpi_ / 1440.0), metrics_, [this] { writer_->newPage(); });
  pages_ += static_cast<int>(job.pages.size());
}

// Takes things down in order of use: the painter ends while its writer lives, and the writer goes
// before the file it writes to. Commit and Abort call this before they finish or abandon the file.
void PdfJobSink::Close() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  writer_.reset();
}

void PdfJobSink::Commit() {
  if (!file_) return;
  Close();
  const bool ok = file_->Finish();
  // The cause is read before the file object is released, because SaveError needs it afterwards.
  const WriteFailure failure = ok ? WriteFailure{} : file_->Failure();
  file_.reset();
  if (!ok) throw SaveError(failure);
}

void PdfJobSink::Abort() {
  Close();
  if (file_) file_->Abandon();
  file_.reset();
}

}  // namespace quorvane::platform
