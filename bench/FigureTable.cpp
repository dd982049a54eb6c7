/*
 * Reduces each figure's runs to a median, a minimum and a maximum and prints them as aligned
 * Markdown rows, in the order they were added.
 */
#include "bench/FigureTable.h"

#include <algorithm>
#include <cstdio>

namespace brimbel::bench {

// Sorts its own copy, so the caller's runs keep their order. An even count averages the middle
// two: {4, 1, 3, 2} gives 2.5. No values give 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void FigureTable::Print() const {
  std::printf("| %-52s | %-8s | %10s | %10s | %10s | %4s | %-28s |\n", "figure", "unit", "median",
              "min", "max", "runs", "ratio to floor");
  // Each rule is two wider than its column, for the spaces beside the bars: 52 becomes 54.
  std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(54, '-').c_str(),
              std::string(10, '-').c_str(), std::string(12, '-').c_str(),
              std::string(12, '-').c_str(), std::string(12, '-').c_str(),
              std::string(6, '-').c_str(), std::string(30, '-').c_str());
  for (const Figure& figure : figures_) {
    // Needs at least one run: an empty range has no minimum or maximum.
    const auto [min, max] = std::ranges::minmax(figure.runs);
    std::string ratio;
    // A missing or zero floor leaves the ratio blank, which avoids dividing by zero.
    if (figure.floorMedian && *figure.floorMedian > 0) {
      char text[64];
      std::snprintf(text, sizeof text, "%.2f (%s)", Median(figure.runs) / *figure.floorMedian,
                    figure.floorName.c_str());
      ratio = text;
    }
    std::printf("| %-52s | %-8s | %10.2f | %10.2f | %10.2f | %4zu | %-28s |\n", figure.what.c_str(),
                figure.unit.c_str(), Median(figure.runs), min, max, figure.runs.size(),
                ratio.c_str());
  }
}

}  // namespace brimbel::bench
