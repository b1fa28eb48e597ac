#pragma once
// The marketing console's automation list.
// For now a plain note stands in for it.
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class FlowsTab : public QWidget {
 public:
  explicit FlowsTab(QWidget* parent = nullptr) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(PlaceholderPage::kNote, this), 0, Qt::AlignCenter);
  }
};
