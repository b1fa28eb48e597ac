#pragma once
// White text on a painted pill: the cart's count in the top bar and the order hero's chip.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QRectF>
#include <functional>

struct LuxPillLook {
  QFont font{};
  QMargins padding{};
  // What fills the pill's box; with a valid edge the box sits on the half-pixel grid inside a
  // one-pixel line of that colour.
  std::function<QBrush(const QRectF& box)> fill{};
  QColor edge{};
};

class LuxPillLabel : public QLabel {
  Q_OBJECT
 public:
  LuxPillLabel(const QString& text, LuxPillLook look, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  LuxPillLook look_;
};
