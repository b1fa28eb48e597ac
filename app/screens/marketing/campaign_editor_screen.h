#pragma once
// The editor of one one-off campaign in four steps (audience, text, when, preview and test): a
// stored record (an empty object for a new one) and a preset audience with its label (each empty
// for none). It closes with true once the campaign is stored on the service (after a send at once;
// on leaving whenever it holds an id), else with false; the opener reloads on true.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>
#include <optional>
#include <utility>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_editor.h"
#include "widgets/mail_console/pu_widgets.h"

struct MailCampaignSave;
class PuParamRow;
class PuSeg;
class ScrollList;

class CampaignEditorScreen : public MailEditorPage {
  Q_OBJECT
 public:
  static inline const QString kLeaveCampaignText =
      QStringLiteral("বদলানো লেখা হারিয়ে যাবে। চাইলে আগে \"খসড়া রাখুন\" চাপুন।");
  static inline const QString kTooSoon = QStringLiteral("সময়টা অন্তত কয়েক মিনিট পরের হতে হবে");

  // From this body width the preview and test step stands beside the other three.
  static constexpr int kTwoColumnsFrom = 980;

  CampaignEditorScreen(Json record, QString presetAud, QString presetLabel);

  const Json& record() const { return record_; }
  const QString& presetAudience() const { return presetAud_; }
  const QString& presetLabel() const { return presetLabel_; }

  qint64 id() const { return id_; }
  // What closing answers now: the campaign is stored.
  bool result() const { return id_ > 0; }
  PuTextController* nameField() const { return name_; }
  const QString& audience() const { return aud_; }
  const QString& audienceLabel() const { return audLabel_; }
  const std::optional<qint64>& count() const { return count_; }
  qint64 excludeDays() const { return exclude_; }
  const QString& when() const { return when_; }
  QDate atDate() const { return atDate_; }
  QTime atTime() const { return atTime_; }
  // The start time as "YYYY-MM-DD HH:MM".
  QString _atStr() const;
  const QString& variant() const { return variant_; }
  void setVariant(const QString& v);
  const Json& vars() const { return vars_; }
  PuParamRow* excludeRow() const { return excludeRow_; }
  PuSeg* whenChoice() const { return whenSeg_; }
  PuSeg* variantChoice() const { return seg_; }
  ScrollList* list() const { return list_; }
  bool isTwoColumns() const { return twoColumns_; }
  // What a test or a preview sends: the draft's e-mail, its subject B's for variant B.
  Json testContent() const;
  // The text of the send question.
  QString sendQuestion() const;

  // "YYYY-MM-DD HH:MM" (or longer) as a day and time in Bangladesh; nothing when it is shorter or does
  // not read.
  static std::optional<std::pair<QDate, QTime>> _parseLocal(const QString& text);

  QCoro::Task<> _save(bool send);
  QCoro::Task<> _pick();
  QCoro::Task<> _pickTime();
  QCoro::Task<bool> confirmLeave() override;

 protected:
  QCoro::Task<ApiReply> sendSave() override;
  QCoro::Task<ApiReply> sendPreview() override;
  QCoro::Task<ApiReply> sendTest() override;
  void fillBar() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* audienceStep();
  QWidget* textStep();
  QWidget* whenStep();
  void fillAudience();
  void fillWhen();
  void fillVars();
  void syncVariantChoice();
  void setTitleById();
  void arrange(bool twoColumns);
  MailCampaignSave body(bool send) const;
  QCoro::Task<> _refreshCount();
  QCoro::Task<> loadVars();

  Json record_;
  QString presetAud_, presetLabel_;
  bool isNew_ = true;
  qint64 id_ = 0;
  PuTextController* name_;
  QString aud_;
  QString audLabel_;
  std::optional<qint64> count_;
  qint64 exclude_ = 0;
  QString when_ = QStringLiteral("now");
  QDate atDate_;
  QTime atTime_;
  QString variant_ = QStringLiteral("A");
  Json vars_ = Json::array();
  QPointer<QWidget> audHolder_;
  QPointer<QWidget> whenHolder_;
  QPointer<QWidget> varsHolder_;
  PuParamRow* excludeRow_ = nullptr;
  QPointer<PuSeg> whenSeg_;
  QPointer<PuSeg> seg_;
  QPointer<ScrollList> list_;
  QList<QWidget*> cards_;
  bool twoColumns_ = false;
  bool arranged_ = false;
};
