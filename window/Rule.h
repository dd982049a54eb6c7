#pragma once

#include <QFrame>

namespace brimbel {

// The horizontal rule of a written column sum. It only draws; the answer box already tells a
// screen reader the whole problem, so the rule is kept out of its way: reported as a separator
// that is not showing, which readers skip, rather than as the unnamed frame Qt would report.
class Rule : public QFrame {
  Q_OBJECT

 public:
  explicit Rule(QWidget* parent);
};

}  // namespace brimbel
