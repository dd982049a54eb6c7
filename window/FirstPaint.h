#pragma once

#include <QWidget>
#include <functional>

namespace brimbel {

// Runs the action on the event thread once the widget has been painted for the first time,
// after that paint. For work that must not hold up the first sight of a window.
void AfterFirstPaint(QWidget& widget, std::function<void()> action);

}  // namespace brimbel
