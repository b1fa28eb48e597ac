#pragma once
// One e-mail step of an automation: whether it runs, its day (between its neighbours' days), the
// smart send time, the e-mail with an optional second subject, the step's last 90 days, preview and
// test. Everything comes from the automation page's reply; a successful save closes with true.
#include <QPointer>
#include <QString>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_editor.h"
#include "widgets/mail_console/pu_widgets.h"

class PuParamRow;
class PuSeg;
class ScrollList;

class FlowStepEditorScreen : public MailEditorPage {
  Q_OBJECT
 public:
  static constexpr int kTwoColumnsFrom = 980;

  FlowStepEditorScreen(const Json& flowDetail, int stepIndex, const Json& ruleValues);

  const Json& step() const { return s_; }
  QString kind() const;
  QString stepKey() const;
  bool isSchedule() const { return schedule_; }
  qint64 minDays() const { return minDays_; }
  qint64 maxDays() const { return maxDays_; }
  bool on() const { return on_; }
  bool smart() const { return smart_; }
  qint64 days() const { return days_; }
  const QString& variant() const { return variant_; }
  void setVariant(const QString& v);

  PuParamRow* onRow() const { return onRow_; }
  PuParamRow* daysRow() const { return daysRow_; }
  PuParamRow* smartRow() const { return smartRow_; }
  PuSeg* variantChoice() const { return seg_; }
  bool isTwoColumns() const { return twoColumns_; }
  ScrollList* list() const { return list_; }

  // "A: ১২০ পাঠানো · ৪২% খোলা    B: …" of a step's stats; empty without A and B.
  static QString abLine(const Json& stats);

 protected:
  QCoro::Task<ApiReply> sendSave() override;
  QCoro::Task<ApiReply> sendPreview() override;
  QCoro::Task<ApiReply> sendTest() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* whenCard();
  QWidget* statsCard();
  void arrange(bool twoColumns);
  void syncVariantChoice();

  Json flow_;
  Json s_;
  int index_ = 0;
  Json rules_;
  Json vars_;
  bool schedule_ = false;
  qint64 minDays_ = 0;
  qint64 maxDays_ = 60;
  bool on_ = false;
  bool smart_ = false;
  qint64 days_ = 0;
  QString variant_ = QStringLiteral("A");
  PuParamRow* onRow_ = nullptr;
  PuParamRow* daysRow_ = nullptr;
  PuParamRow* smartRow_ = nullptr;
  QPointer<PuSeg> seg_;
  QList<QWidget*> cards_;
  QPointer<ScrollList> list_;
  bool twoColumns_ = false;
  bool arranged_ = false;
};
