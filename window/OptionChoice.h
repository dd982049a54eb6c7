#pragma once

#include <functional>

class QAbstractButton;
class QObject;

namespace brimbel {

// Runs `action` once each time the option button becomes selected, however that happens: a
// click, Space, an arrow key, or an assistive tool's "Toggle", which selects the button without
// clicking it. A click on the button that is already selected runs the action too, as a click
// always has. The connections end with `context`.
void RunWhenChosen(QAbstractButton* option, QObject* context, std::function<void()> action);

}  // namespace brimbel
