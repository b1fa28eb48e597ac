#pragma once
// The cart buttons of the browse header and the story page's top bar. Stand-in: empty until the
// cart pages land.
#include <QWidget>

#include "widgets/lux/lux_ui.h"

class CartButton : public QWidget {
 public:
  explicit CartButton(const LuxColors& colors, QWidget* parent = nullptr) : QWidget(parent) {
    Q_UNUSED(colors);
    setFixedSize(0, 0);
  }
};

class LuxCartButton : public QWidget {
 public:
  explicit LuxCartButton(const LuxColors& colors, bool onImage = false, QWidget* parent = nullptr)
      : QWidget(parent) {
    Q_UNUSED(colors);
    Q_UNUSED(onImage);
    setFixedSize(0, 0);
  }
};
