#pragma once

#include <QRect>

namespace brimbel {

// Positions and sizes are kept in twips; Qt lays widgets out in device-independent pixels, which
// are 1/96 inch, so 15 twips make one. Qt's own high-DPI scaling then keeps the window in
// proportion on any screen.
inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) {
  return (twips + (twips >= 0 ? kTwipsPerPixel / 2 : -kTwipsPerPixel / 2)) / kTwipsPerPixel;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

}  // namespace brimbel
