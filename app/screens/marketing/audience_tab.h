#pragma once
// The marketing console's audience tab: reachable readers, opt-outs, groups and tags.
// For now a plain note stands in for it.
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class _AudienceTab : public QWidget {
 public:
  explicit _AudienceTab(QWidget* parent = nullptr) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(PlaceholderPage::kNote, this), 0, Qt::AlignCenter);
  }
};
