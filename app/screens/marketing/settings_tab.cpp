/*
 * Shows the general mail settings as a form built from the parameter descriptions in the reply,
 * and saves the edits. The first showing starts _load(), which fills defs_, values_ and mail_ and
 * then calls rebuild(), where content() makes the rows. An edit goes through setValue() into
 * values_ and sets dirty_, which wakes the save button. _save() sends values_ and, when that
 * succeeds, loads everything again.
 */
#include "screens/marketing/settings_tab.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/mail_health_bar.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_params.h"
#include "widgets/mail_console/pu_widgets.h"

// The order matters: content() puts the sender badges into the group at index 2 and names each
// card by its index. The keys must equal the parameter names in the reply; a key without a match
// gets no row.
const QList<_SettingsTab::Group>& _SettingsTab::groups() {
  static const QList<Group> all{
      {QStringLiteral("পাঠকের সম্মান (ভদ্রতার সীমা)"),
       QStringLiteral("সব অটোমেশন ও ক্যাম্পেইনে প্রযোজ্য"),
       {QStringLiteral("daily_email"), QStringLiteral("weekly_cap"), QStringLiteral("email_hour_from"),
        QStringLiteral("email_hour_to"), QStringLiteral("sunset_days")}},
      {QStringLiteral("স্মার্ট পাঠানো"), QString(), {QStringLiteral("smart_time"), QStringLiteral("ab_min")}},
      {QStringLiteral("প্রেরক ও প্রযুক্তি"),
       QString(),
       {QStringLiteral("run_emails"), QStringLiteral("app_link"), QStringLiteral("reader_count")}},
  };
  return all;
}

// The sender and the last hour's count are always listed; the host and port come between them only
// when config_found is true, so the list has two or three texts.
QStringList _SettingsTab::badgeTexts(const Json& mail) {
  QStringList out;
  out << QStringLiteral("প্রেরক: ") + asText(json::at(mail, "from_name")) + QStringLiteral(" <") +
             asText(json::at(mail, "from_email")) + u'>';
  if (isTrue(json::at(mail, "config_found")))
    out << asText(json::at(mail, "host")) + u':' + luxBn(crm_lux::lxN(json::at(mail, "port")));
  out << QStringLiteral("শেষ ১ ঘণ্টায় ") + crm_lux::lxCount(crm_lux::lxN(json::at(mail, "sent_last_hour"))) +
             QStringLiteral("টা");
  return out;
}

_SettingsTab::_SettingsTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SettingsTab"));
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// Loading waits until the tab is first shown, so creating it costs no request. started_ is set
// before the call and never cleared, so hiding and showing the tab again does not reload it or
// overwrite edits.
void _SettingsTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  _load();
}

void _SettingsTab::setValue(const QString& key, const Json& value) {
  // Switches are stored as numbers, true as 1 and false as 0; other values are stored as they
  // come.
  values_[key.toStdString()] = value.is_boolean() ? Json(value.get<bool>() ? 1 : 0) : value;
  dirty_ = true;
  // The row is found by the name content() gave it and receives the stored form of the value. If
  // there is no such row, the value is still kept and will be saved.
  if (auto* row = findChild<PuParamRow*>(QStringLiteral("setting_") + key))
    row->setValue(values_[key.toStdString()]);
  // Only the button is made again. A full rebuild would destroy the row in which the edit is being
  // made.
  fillSave();
}

QWidget* _SettingsTab::content() {
  QPointer<_SettingsTab> self(this);
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* health = new MailHealthBar(mail_);
  health->setObjectName(QStringLiteral("mailHealth"));
  col->addWidget(health);

  for (int g = 0; g < groups().size(); ++g) {
    const Group& group = groups()[g];
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    bl->addWidget(new PuCardHead(group.title, group.subtitle));
    if (g == 2) {
      auto* badges = new QWidget;
      badges->setObjectName(QStringLiteral("senderBadges"));
      auto* flow = new FlowLayout(badges, 6, 6);
      flow->setContentsMargins(0, 8, 0, 6);
      for (const QString& text : badgeTexts(mail_)) flow->addWidget(new PuBadge(text, PuTone::neutral));
      bl->addWidget(badges);
    }
    // Rows follow the order of the group's keys, not that of the reply. A parameter named in no
    // group has no row, but its value is in values_ all the same and is sent back with a save.
    for (const QString& key : group.keys) {
      const Json* spec = nullptr;
      for (const Json& d : defs_)
        if (d.is_object() && textForm(json::at(d, "name")) == key) {
          spec = &d;
          break;
        }
      if (!spec) continue;
      auto* row = new PuParamRow(ParamSpec(*spec), json::at(values_, key), [self, key](const Json& v) {
        if (self) self->setValue(key, v);
      });
      row->setObjectName(QStringLiteral("setting_") + key);
      bl->addWidget(row);
    }
    auto* card = new PuCard(box);
    card->setObjectName(QStringLiteral("settingsGroup%1").arg(g));
    col->addWidget(card);
  }

  auto* guideBox = new QWidget;
  auto* gl = new QHBoxLayout(guideBox);
  gl->setContentsMargins(0, 0, 0, 0);
  gl->setSpacing(12);
  gl->addWidget(new PuGlyph(QStringLiteral("menu_book"), 22, [](const Pu& pu) { return pu.accent(); }), 0,
                Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(new PuLabel(QStringLiteral("পুরো গাইড"), [](const Pu& pu) { return pu.h(14.5); }));
  texts->addWidget(new PuLabel(QStringLiteral("অটোমেশন কীভাবে কাজ করে, ইমেইল চালু করার ধাপ, SPF/DKIM"),
                               [](const Pu& pu) { return pu.small(); }));
  gl->addLayout(texts, 1);
  gl->addWidget(new PuGlyph(QStringLiteral("chevron_right"), 20, [](const Pu& pu) { return pu.mutedText(); }),
                0, Qt::AlignVCenter);
  auto* guide = new PuCard(guideBox, {16, 14, 16, 14}, {0, 0, 0, 12}, [self]() {
    if (!self) return;
    PageRoutes::open(self, PageRoute::crmGuide, QStringLiteral("মার্কেটিং"));
  });
  guide->setObjectName(QStringLiteral("guideCard"));
  col->addWidget(guide);

  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("saveHolder"));
  auto* hl = new QVBoxLayout(holder);
  hl->setContentsMargins(0, 4, 0, 0);
  // Must be set before fillSave(), which returns at once while there is no holder and would leave
  // the form without a button.
  saveHolder_ = holder;
  col->addWidget(holder);
  fillSave();
  return column;
}

// Makes the button anew from two flags. Unedited, it has no tap action; edited, a tap saves;
// during a save the label changes and the action is gone again. Every change of dirty_ or saving_
// on a visible form has to be followed by this call.
void _SettingsTab::fillSave() {
  if (!saveHolder_) return;
  clearLayout(saveHolder_->layout());
  QPointer<_SettingsTab> self(this);
  std::function<void()> tap;
  if (dirty_ && !saving_)
    tap = [self]() {
      if (self) self->_save();
    };
  save_ = new PuButton(saving_ ? QStringLiteral("সংরক্ষণ হচ্ছে…") : QStringLiteral("সংরক্ষণ করুন"),
                       QStringLiteral("check"), std::move(tap), {.primary = true});
  save_->setObjectName(QStringLiteral("settingsSave"));
  save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  saveHolder_->layout()->addWidget(save_);
}

void _SettingsTab::rebuild() {
  QPointer<_SettingsTab> self(this);
  // Both are cleared before the new state is built, because content() sets them again. When the
  // loading or error state is shown instead they stay null, and fillSave() then does nothing.
  saveHolder_ = nullptr;
  save_ = nullptr;
  QWidget* shown = puState(
      defs_.empty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->_load();
      });
  puSwapList(lay_, list_, shown, QStringLiteral("settingsList"), weakReload(this, &_SettingsTab::_load));
}

QCoro::Task<> _SettingsTab::_load() {
  const PageGuard guard(this);
  loading_ = true;
  // Only an empty form shows the loading state; a refresh leaves the rows in place until the reply
  // is there.
  if (defs_.empty()) rebuild();
  const ApiReply reply = co_await MailApi::settings();
  if (!guard) co_return;
  loading_ = false;
  if (!reply.success()) {
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
    // The rows stay as they are, edits included.
    if (defs_.empty()) rebuild();
    co_return;
  }
  defs_ = asList(reply["params"]);
  mail_ = asMap(reply["mail"]);
  // A successful load starts again from the values in the reply, so edits not yet saved are
  // replaced.
  values_ = Json::object();
  for (const Json& d : defs_)
    if (d.is_object()) values_[textForm(json::at(d, "name")).toStdString()] = json::at(d, "value");
  // Cleared before rebuild(), since fillSave() reads it while the form is being made.
  dirty_ = false;
  error_.reset();
  rebuild();
}

QCoro::Task<> _SettingsTab::_save() {
  // Stops a second save while one is running and a save without edits.
  if (saving_ || !dirty_) co_return;
  const PageGuard guard(this);
  saving_ = true;
  fillSave();
  // The whole set of values is sent, not just the changed ones.
  const ApiReply reply = co_await MailApi::autoSave(QStringLiteral("general"), std::nullopt, values_);
  if (!guard) co_return;
  saving_ = false;
  // After a failure dirty_ is still true, so the button becomes active again and the same edits
  // can be sent once more.
  fillSave();
  puToast(this, reply["message"]);
  // Reading the settings back clears dirty_ and shows what is now stored. If this load fails, the
  // edited rows stay as they are and the button stays active.
  if (reply.success()) co_await _load();
}
