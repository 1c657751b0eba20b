#pragma once
// The program's tool windows by their names ("AutomaticProcessing",
// "Createsummary", "Communications_Find", ...). Each window registers a
// factory at start; the main window opens a window only through it, and a
// command whose window is not registered stays disabled. Tests register
// fakes.

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace quorvane::shell {

class ToolWindows {
 public:
  using Factory = std::function<std::unique_ptr<QDialog>(QWidget* owner)>;

  void Register(const QString& name, Factory factory) { factories_.insert(name, std::move(factory)); }
  void Unregister(const QString& name) { factories_.remove(name); }
  bool Has(const QString& name) const { return factories_.contains(name); }
  QStringList Names() const { return factories_.keys(); }
  // A new window of `name` over `owner`, or none when it is not registered.
  std::unique_ptr<QDialog> Make(const QString& name, QWidget* owner) const {
    const auto it = factories_.constFind(name);
    return it == factories_.cend() ? nullptr : (*it)(owner);
  }

 private:
  QMap<QString, Factory> factories_;
};

}  // namespace quorvane::shell
