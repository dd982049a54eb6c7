/*
 * Draws a plain horizontal line and gives it its own accessible interface, which Qt obtains
 * through a factory matched by class name.
 */
#include "window/Rule.h"

#include <QAccessibleWidget>

namespace brimbel {
namespace {

class HiddenSeparator : public QAccessibleWidget {
 public:
  explicit HiddenSeparator(QWidget* rule) : QAccessibleWidget(rule, QAccessible::Separator) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // Only this flag is forced; the others stay as Qt computes them.
    state.invisible = true;
    return state;
  }
};

QAccessibleInterface* RuleAccessible(const QString& className, QObject* object) {
  // Null leaves other classes to Qt's remaining factories.
  if (className != QLatin1String(Rule::staticMetaObject.className())) return nullptr;
  return new HiddenSeparator(static_cast<QWidget*>(object));
}

}  // namespace

Rule::Rule(QWidget* parent) : QFrame(parent) {
  QAccessible::installFactory(&RuleAccessible);  // once: Qt ignores a factory it already has
  setFrameShape(QFrame::HLine);
  setFrameShadow(QFrame::Plain);
}

}  // namespace brimbel
