/*
 * Registers a factory through which Qt gets the accessible interface of a Form1, whose busy state
 * is read from the window at each query.
 */
#include "window/Form1Accessible.h"

#include <QAccessibleWidget>

#include "window/Form1.h"

namespace brimbel {
namespace {

class Form1Accessible : public QAccessibleWidget {
 public:
  explicit Form1Accessible(Form1* form) : QAccessibleWidget(form, QAccessible::Window) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = static_cast<const Form1*>(widget())->Busy();
    return state;
  }
};

QAccessibleInterface* MakeForm1Accessible(const QString& className, QObject* object) {
  // Qt asks the factory about other classes too; null leaves those to Qt's other factories.
  if (className != QLatin1String(Form1::staticMetaObject.className())) return nullptr;
  return new Form1Accessible(static_cast<Form1*>(object));
}

}  // namespace

void InstallForm1Accessible() {
  // The static is initialized once, so repeated calls install a single factory.
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&MakeForm1Accessible);
    return true;
  }();
}

}  // namespace brimbel
