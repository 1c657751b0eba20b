#pragma once
// The main window's status bar as the other windows reach it: they write
// their activity into its fourth panel, read that text back, write the
// second panel, and size themselves by the bar's height. The main window puts its own bar here;
// until it does (and in tests) a plain text with no height stands in.

#include <QString>

namespace quorvane::shell {

class StatusPanel {
 public:
  virtual ~StatusPanel() = default;
  // Panel 4's text.
  virtual void SetText(const QString& text) { text_ = text; }
  virtual QString Text() const { return text_; }
  // Panel 2's text (the criteria editor writes its caption there) as a
  // window last wrote it.
  virtual void SetPanel2Text(const QString& text) { panel2_ = text; }
  QString Panel2Text() const { return panel2_; }
  // The bar's height in twips.
  virtual double HeightTwips() const { return heightTwips_; }
  void SetHeightTwips(double twips) { heightTwips_ = twips; }

 private:
  QString text_;
  QString panel2_;
  double heightTwips_ = 0;
};

}  // namespace quorvane::shell
