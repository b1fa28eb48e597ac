#pragma once
// The marketing console's campaign list. With a preset audience it opens the campaign editor for it once,
// after its first successful load; `onChanged` runs after the editor stored a campaign.
// For now a plain note stands in for it.
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "screens/shell/placeholder_page.h"

class CampaignsTab : public QWidget {
 public:
  CampaignsTab(QString presetAud, QString presetLabel, std::function<void()> onChanged,
               QWidget* parent = nullptr)
      : QWidget(parent),
        presetAud_(std::move(presetAud)),
        presetLabel_(std::move(presetLabel)),
        onChanged_(std::move(onChanged)) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(PlaceholderPage::kNote, this), 0, Qt::AlignCenter);
  }
  const QString& presetAudience() const { return presetAud_; }
  const QString& presetLabel() const { return presetLabel_; }

 private:
  QString presetAud_, presetLabel_;
  std::function<void()> onChanged_;
};
