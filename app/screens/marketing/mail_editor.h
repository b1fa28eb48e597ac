#pragma once
// What the step editor and the journey e-mail editor share: the draft and the field that last had
// the focus (the variable chips insert there), the test address, the busy flag over save, preview
// and test, the bottom bar, the preview card with the service's rendering, and the leave guard.
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_frame.h"

class MailDraft;
class PuField;
class QVBoxLayout;
class ScrollList;

class MailEditorPage : public PuPage {
  Q_OBJECT
 public:
  MailDraft* draft() const { return draft_; }
  bool isBusy() const { return busy_; }
  // The switch or setting rows changed (the draft keeps its own flag).
  bool settingsChanged() const { return changed_; }
  bool hasChanges() const;
  PuTextController* lastFocused() const { return lastFocus_; }
  PuTextController* testAddress() const { return to_; }
  // The preview fields once a preview succeeded.
  const std::optional<Json>& previewFields() const { return preview_; }

  QCoro::Task<> _save();
  QCoro::Task<> _doPreview();
  QCoro::Task<> _test();
  QCoro::Task<bool> confirmLeave() override;

 protected:
  MailEditorPage(const QString& title, const QString& subtitle, MailDraft* draft, const QString& meEmail);

  virtual QCoro::Task<ApiReply> sendSave() = 0;
  virtual QCoro::Task<ApiReply> sendPreview() = 0;
  virtual QCoro::Task<ApiReply> sendTest() = 0;

  void markChanged() { changed_ = true; }
  void clearChanged() { changed_ = false; }
  // Remembers the field that took the focus.
  void focused(PuTextController* c) { lastFocus_ = c; }
  // The card "প্রিভিউ ও পরীক্ষা" (its subtitle when given) with the slot above the address field
  // that the step editor fills with its A/B choice; a given head stands in place of the card's own.
  QWidget* previewCard(const QString& subtitle, QWidget* head = nullptr);
  QVBoxLayout* previewTopSlot() const { return top_; }
  // The variable chips of `vars`, inserting into the last focused field.
  QWidget* varChips(const Json& vars);
  // The body: a widget the subclass lays out.
  QWidget* host() const { return body(); }
  virtual void busyChanged() {}
  void setBusy(bool busy);
  // The bottom bar's row (an editor with other buttons fills its own and calls it again).
  virtual void fillBar();
  QWidget* barHolder() const { return barHolder_; }
  // The label of the test button, read by previewCard.
  QString testLabel_ = QStringLiteral("পরীক্ষার ইমেইল পাঠান");

 private:
  void fillButtons();
  void fillPreview();

  MailDraft* draft_;
  PuTextController* to_;
  QPointer<PuTextController> lastFocus_;
  bool busy_ = false;
  bool changed_ = false;
  std::optional<Json> preview_;
  QWidget* barHolder_;
  QVBoxLayout* top_ = nullptr;
  QPointer<QWidget> buttons_;
  QPointer<QWidget> previewHolder_;
};

// The editors' cards laid into a new list in `host`'s layout, replacing `list`: one column, or the first
// three cards on the left and the rest on the right (3:2).
void mailEditorArrange(QWidget* host, const QList<QWidget*>& cards, bool twoColumns,
                       QPointer<ScrollList>& list);

// A card of the editors: head (title, optional subtitle) over its children.
QWidget* mailEditorCard(const QString& title, const QString& subtitle, const QList<QWidget*>& children,
                        const QString& name);
