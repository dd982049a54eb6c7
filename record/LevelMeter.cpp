/*
 * Shows a linear peak on a decibel scale shifted up by kFloorDb.
 */
#include "record/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace brimbel {
namespace {

constexpr int kFloorDb = 60;

}  // namespace

LevelMeter::LevelMeter(QWidget* parent) : QProgressBar(parent) {
  setRange(0, kFloorDb);
  setTextVisible(false);
  setAccessibleName("Level");
  Rest();
}

void LevelMeter::ShowPeak(float peak) {
  // Zero has no logarithm and counts as the floor; a peak of 0.1 is -20 dB and shows as 40.
  const double db = peak > 0 ? 20 * std::log10(peak) : -kFloorDb;
  setValue(std::clamp(static_cast<int>(std::lround(db)) + kFloorDb, 0, kFloorDb));
}

void LevelMeter::Rest() { setValue(0); }

}  // namespace brimbel
