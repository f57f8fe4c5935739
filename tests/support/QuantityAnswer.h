#pragma once

// The quantity prompt of a test, registered as frmAskQty: answers its opener with the
// quantity the test gives, read when the prompt runs.

#include <QDialog>
#include <QPointer>
#include <QVariantMap>
#include <functional>

#include "core/Openers.h"

namespace testsupport {

class QuantityAnswer : public QDialog, public Openers::Dialog {
 public:
  explicit QuantityAnswer(std::function<double()> qty) : qty_(std::move(qty)) {}
  explicit QuantityAnswer(double qty) : qty_([qty] { return qty; }) {}
  void SetOpener(QWidget* opener, const QVariantMap&) override { opener_ = opener; }
  int exec() override {
    if (auto* target = dynamic_cast<Openers::QuantityOpener*>(opener_.data())) target->SetQty(qty_());
    return Accepted;
  }

 private:
  std::function<double()> qty_;
  QPointer<QWidget> opener_;
};

}  // namespace testsupport
