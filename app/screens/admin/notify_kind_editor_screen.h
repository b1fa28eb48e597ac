#pragma once
// One automatic notification kind for staff: on or off, its rules, its settings, its message texts
// (slots of up to six variants sent in turn) with personal words, a preview filled with the staff
// member's own data, a test on their own phone, save and reset. The page builds its fields once
// from the record and closes with true after a save or reset; leaving with changes asks first.
#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "services/notify_api.h"
#include "widgets/console/console_logic.h"
#include "widgets/gold/gold_page.h"

#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_widgets.h"

class CommSwitch;
class QVBoxLayout;

class NotifyKindEditorScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  static constexpr int kMaxVariants = 6;
  struct Variant {
    CommTextController* title;
    CommTextController* body;
  };
  struct Slot {
    QString key;
    QList<Variant> variants;
  };

  NotifyKindEditorScreen(NotifyKind kindRecord, QList<MailVar> variables);

  QCoro::Task<> _save();
  QCoro::Task<> _doPreview();
  QCoro::Task<> _test();
  QCoro::Task<> _reset();
  QCoro::Task<bool> confirmLeave() override;

  // The message texts as sent: {slot: [[title, body], …]} in slot order, untouched.
  Json _messages() const;
  QString _slotLabel(const QString& key) const;
  bool isGeneral() const { return record_.isGeneral(); }

  const NotifyKind& record() const { return record_; }
  bool enabled() const { return enabled_; }
  bool changed() const { return changed_; }
  bool isSaving() const { return saving_; }
  bool isPreviewing() const { return previewing_; }
  const Json& params() const { return params_; }
  const QList<Slot>& messageSlots() const { return slots_; }
  const Json& previewItems() const { return items_; }
  CommTextController* lastFocused() const { return lastFocused_; }
  // Null when the kind cannot be switched off.
  CommSwitch* toggle() const { return switch_; }

  void addVariant(int slot);
  void removeVariant(int slot, int variant);
  void setParam(const QString& name, const Json& value);
  void setEnabled(bool on);
  void insertVar(const QString& key);
  void openLog();
  void openMail();

 private:
  QWidget* rulesPanel();
  QWidget* slotPanel(int index);
  void rebuildSlot(int index);
  void rebuildPreview();
  void syncButtons();
  void watch(CommTextController* c);
  void markChanged() { changed_ = true; }
  Variant makeVariant(const QString& title, const QString& body);

  NotifyKind record_;
  QList<MailVar> vars_;
  bool enabled_;
  Json params_ = Json::object();
  QList<Slot> slots_;
  bool changed_ = false;
  bool saving_ = false;
  InFlight sends_;  // the test message and the reset
  bool previewing_ = false;
  Json items_ = Json::array();
  QPointer<CommTextController> lastFocused_;
  CommSwitch* switch_ = nullptr;
  CommText* switchText_ = nullptr;
  QList<QPointer<QWidget>> slotBoxes_;
  QPointer<QWidget> previewBox_;
  QPointer<crm_lux::LuxButton> previewButton_;
  QPointer<crm_lux::LuxButton> saveButton_;
};
