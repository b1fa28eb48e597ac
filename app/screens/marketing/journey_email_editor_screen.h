#pragma once
// The first e-mail of a reader journey: its switch, the journey's own settings and the e-mail
// (no second subject), with preview and test. A successful save closes with true.
#include <QList>
#include <QString>

#include "core/json.h"
#include "screens/marketing/mail_editor.h"

class PuNote;
class PuParamRow;

class JourneyEmailEditorScreen : public MailEditorPage {
  Q_OBJECT
 public:
  JourneyEmailEditorScreen(const Json& journey, const Json& vars, const QString& meEmail);

  QString kind() const { return asText(json::at(journey_, "kind")); }
  bool on() const { return on_; }
  const Json& params() const { return params_; }
  // The journey's `when`, with the notice when its notification is not exactly on.
  static QString noteText(const Json& journey);
  PuParamRow* switchRow() const { return switchRow_; }
  const QList<PuParamRow*>& settingRows() const { return rows_; }

 protected:
  QCoro::Task<ApiReply> sendSave() override;
  QCoro::Task<ApiReply> sendPreview() override;
  QCoro::Task<ApiReply> sendTest() override;

 private:
  Json journey_;
  bool on_ = false;
  Json params_ = Json::object();
  PuParamRow* switchRow_ = nullptr;
  QList<PuParamRow*> rows_;
};
