#pragma once
// The marketing console's reports tab: the e-mail log and the automations' figures.
// For now a plain note stands in for it.
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class _ReportsTab : public QWidget {
 public:
  explicit _ReportsTab(QWidget* parent = nullptr) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(PlaceholderPage::kNote, this), 0, Qt::AlignCenter);
  }
};
