#include "window/OptionChoice.h"

#include <QAbstractButton>
#include <memory>
#include <utility>

namespace brimbel {

void RunWhenChosen(QAbstractButton* option, QObject* context, std::function<void()> action) {
  // Every click starts with a press. A click that selects the button has already run the
  // action through `toggled`; only a click on the selected button, which toggles nothing, runs
  // it through `clicked`.
  auto selectedWhenPressed = std::make_shared<bool>(false);
  QObject::connect(option, &QAbstractButton::pressed, context,
                   [option, selectedWhenPressed] { *selectedWhenPressed = option->isChecked(); });
  QObject::connect(option, &QAbstractButton::toggled, context, [action](bool selected) {
    if (selected) action();
  });
  QObject::connect(option, &QAbstractButton::clicked, context,
                   [selectedWhenPressed, action = std::move(action)] {
                     if (*selectedWhenPressed) action();
                   });
}

}  // namespace brimbel
