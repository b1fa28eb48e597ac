#pragma once
// The editor of one one-off campaign: a stored record (an empty object for a new one) and a preset
// audience with its label (each empty for none).
// For now the shared placeholder page stands in for it.
#include <QString>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class CampaignEditorScreen : public PlaceholderPage {
 public:
  CampaignEditorScreen(Json record, QString presetAud, QString presetLabel)
      : PlaceholderPage(QStringLiteral("CampaignEditorScreen")),
        record_(std::move(record)),
        presetAud_(std::move(presetAud)),
        presetLabel_(std::move(presetLabel)) {}
  const Json& record() const { return record_; }
  const QString& presetAudience() const { return presetAud_; }
  const QString& presetLabel() const { return presetLabel_; }

 private:
  Json record_;
  QString presetAud_, presetLabel_;
};
