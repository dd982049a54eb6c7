#pragma once

#include <QObject>

class QAction;
class QKeyEvent;

namespace brimbel {

// Throws away what the learner does with mouse, keyboard, wheel or touch, for whatever object
// it filters; painting, timers and the window's close request go through untouched. An action
// let through still works as the learner reaches it: its shortcut keys, and the menus holding it
// with the key that opens them.
class UserInputFilter : public QObject {
 public:
  using QObject::QObject;

  static bool IsUserInput(const QEvent& event);

  // The action must outlive the filter.
  void LetThrough(QAction& action) { letThrough_ = &action; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ReachesTheActionLetThrough(const QObject* watched, const QEvent& event) const;
  bool IsKeyOfTheActionLetThrough(const QKeyEvent& key) const;

  QAction* letThrough_ = nullptr;
};

}  // namespace brimbel
