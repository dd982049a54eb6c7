#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimbel::bench {

// One measured quantity: every run's value, and where it makes sense the same quantity of the
// floor it is compared with (a bare window, one device period, the dice alone).
struct Figure {
  std::string what;
  std::string unit;
  std::vector<double> runs;
  std::string floorName = {};
  std::optional<double> floorMedian = {};
};

double Median(std::vector<double> values);

// Collects figures and prints them as one Markdown table: median, min and max over the runs,
// and the median's ratio to its floor.
class FigureTable {
 public:
  void Add(Figure figure) { figures_.push_back(std::move(figure)); }
  void Print() const;

 private:
  std::vector<Figure> figures_;
};

}  // namespace brimbel::bench
