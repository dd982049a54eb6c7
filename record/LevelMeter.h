#pragma once

#include <QProgressBar>

namespace brimbel {

// How loud the input is while a take is recorded: a bar from -60 dB to full scale, empty at
// rest.
class LevelMeter : public QProgressBar {
  Q_OBJECT

 public:
  explicit LevelMeter(QWidget* parent = nullptr);

  // The loudest sample of the latest run, within full scale.
  void ShowPeak(float peak);
  void Rest();
};

}  // namespace brimbel
