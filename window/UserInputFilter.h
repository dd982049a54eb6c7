#pragma once

#include <QObject>

namespace brimbel {

// Throws away what the learner does with mouse, keyboard, wheel or touch, for whatever object
// it filters; painting, timers and the window's close request go through untouched.
class UserInputFilter : public QObject {
 public:
  using QObject::QObject;

  static bool IsUserInput(const QEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace brimbel
