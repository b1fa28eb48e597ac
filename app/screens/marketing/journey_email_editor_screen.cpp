/*
 * Builds the editor page for the first e-mail of a reader journey and sends its contents to the
 * mail service. The constructor copies the journey into journey_, its switch into on_ and its
 * setting values into params_. The rows report edits through callbacks that update these members,
 * mark the page as changed and show the stored value back. Saving sends the switch, the settings
 * and the draft, while preview and test send the draft without the other two.
 */
#include "screens/marketing/journey_email_editor_screen.h"

#include <QVBoxLayout>

#include "core/ui/scroll_list.h"
#include "screens/marketing/mail_draft.h"
#include "services/mail_api.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

// The kit's switch tells on and off as true and false; the service keeps its settings as 1 and 0.
Json journeySettingValue(const Json& v) {
  // Only real booleans are turned into numbers; numbers and texts from other kinds of rows pass
  // unchanged.
  if (v.is_boolean()) return Json(v.get<bool>() ? 1 : 0);
  return v;
}

}  // namespace

JourneyEmailEditorScreen::JourneyEmailEditorScreen(const Json& journey, const Json& vars,
                                                   const QString& meEmail)
    : MailEditorPage(QStringLiteral("ধাপ ১ · ") + asText(json::at(journey, "label")),
                     QStringLiteral("পাঠক-যাত্রার প্রথম ইমেইল"),
                     new MailDraft(asMap(json::at(journey, "email"))), meEmail),
      journey_(asMap(journey)) {
  // The base class is built before journey_, so its arguments above read the parameter; from here
  // on the member copy is used.
  setObjectName(QStringLiteral("JourneyEmailEditorScreen"));
  const Json& email = json::at(journey_, "email_on");
  on_ = isTrue(email);
  // Filled before the rows are made, because each row starts from params_[name]. Settings nobody
  // touches are sent back on save with the value they came with.
  for (const Json& p : asList(json::at(journey_, "params")))
    if (p.is_object()) params_[textForm(json::at(p, "name")).toStdString()] = json::at(p, "value");

  QPointer<JourneyEmailEditorScreen> self(this);
  auto* note = new PuNote(noteText(journey_), QStringLiteral("schedule"), PuTone::primary);
  note->setObjectName(QStringLiteral("journeyNote"));

  QList<QWidget*> rows;
  // Kept out of rows_ because its value travels as on_ and not as an entry of params_.
  switchRow_ = new PuParamRow(
      ParamSpec(Json{{"label", "ইমেইল চালু"},
                     {"type", "bool"},
                     {"help", "বন্ধ করলে শুধু নোটিফিকেশন যায় (পরের ধাপগুলো তবুও চলে, যদি অটোমেশন চালু থাকে)"}}),
      Json(on_), [self](const Json& v) {
        if (!self) return;
        // Stored before markChanged(), so whatever reacts to the change already finds the new
        // state.
        self->on_ = consoleBoolOn(v);
        self->markChanged();
        self->switchRow_->setValue(Json(self->on_));
      });
  switchRow_->setObjectName(QStringLiteral("emailOnRow"));
  rows << switchRow_;
  for (const Json& p : asList(json::at(journey_, "params"))) {
    if (!p.is_object()) continue;
    const std::string name = textForm(json::at(p, "name")).toStdString();
    // Taken before the row is appended, so it is the row's own position in rows_. Skipped entries
    // that are not objects do not count. The callback finds its row by this number, as the pointer
    // is not yet set while the row is being constructed.
    const int index = int(rows_.size());
    // The row reports through the page, which stores the value and shows it back.
    auto* real = new PuParamRow(ParamSpec(p), params_[name], [self, name, index](const Json& v) {
      if (!self) return;
      self->params_[name] = journeySettingValue(v);
      self->markChanged();
      // The row is given the stored form, so a switch turned on reports true and gets 1 back.
      if (index < self->rows_.size()) self->rows_[index]->setValue(self->params_[name]);
    });
    real->setObjectName(QStringLiteral("journeySetting_") + QString::fromStdString(name));
    rows_ << real;
    rows << real;
  }
  auto onFocus = [self](PuTextController* c) {
    if (self) self->focused(c);
  };
  auto* tail =
      new PuLabel(QStringLiteral("নোটিফিকেশনের লেখা ও কারা পান (শর্ত) — বদলানো হয় নোটিফিকেশন সেকশনে।"),
                  [](const Pu& pu) { return pu.small(); });
  tail->setObjectName(QStringLiteral("journeyTail"));
  QList<QWidget*> children{
      note,
      mailEditorCard(QStringLiteral("চালু ও সময়"), QString(), rows, QStringLiteral("switchCard")),
      mailEditorCard(QStringLiteral("ইমেইলের লেখা"), QString(), mailDraftFields(draft(), onFocus),
                     QStringLiteral("textCard")),
      mailEditorCard(QStringLiteral("ব্যক্তিগত শব্দ"), QString(), {varChips(vars)}, QStringLiteral("varsCard")),
      previewCard(QString()),
      tail};
  auto* lay = new QVBoxLayout(host());
  lay->setContentsMargins(0, 0, 0, 0);
  ScrollList* list = puList(children);
  list->setObjectName(QStringLiteral("editorList"));
  lay->addWidget(list);
}

QString JourneyEmailEditorScreen::noteText(const Json& journey) {
  QString s = asText(json::at(journey, "when"));
  const Json& push = json::at(journey, "push_on");
  if (!isTrue(push)) s += QStringLiteral(" (এই যাত্রার নোটিফিকেশন এখন বন্ধ — শর্ত মিললে সরাসরি ইমেইল যায়।)");
  return s;
}

QCoro::Task<ApiReply> JourneyEmailEditorScreen::sendSave() {
  return MailApi::autoSave(kind(), on_, params_, draft()->email());
}

// Uses the texts as they stand in the draft now, not the e-mail the journey came with.
QCoro::Task<ApiReply> JourneyEmailEditorScreen::sendPreview() {
  return MailApi::autoPreview(kind(), draft()->email());
}

QCoro::Task<ApiReply> JourneyEmailEditorScreen::sendTest() {
  return MailApi::autoTest(kind(), draft()->email(), testAddress()->text());
}
