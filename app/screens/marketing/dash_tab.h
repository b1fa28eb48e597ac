#pragma once
// The marketing console's dashboard: the mail channel's health and the period's figures. `onSwitchTab`
// moves the console to another tab; `reload` loads the chosen period again.
// For now a plain note stands in for it.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "screens/shell/placeholder_page.h"

class _DashTab : public QWidget {
 public:
  explicit _DashTab(std::function<void(int)> onSwitchTab, QWidget* parent = nullptr)
      : QWidget(parent), onSwitchTab_(std::move(onSwitchTab)) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(PlaceholderPage::kNote, this), 0, Qt::AlignCenter);
  }
  void reload() {}

 private:
  std::function<void(int)> onSwitchTab_;
};
