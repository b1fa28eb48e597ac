/*
 * Shows the campaign list as cards under filter chips and runs the actions each status allows.
 * State lives in list_, filter_, error_ and loading_; a change to them becomes visible through
 * rebuild(), which makes the widgets anew instead of patching them. _load() fetches the records
 * and, on the first success, may open the editor for the preset audience. Edit, stop and delete
 * work on a copy of a record, wait for the person or the service, and then reload. After such a
 * wait a page guard is checked before any member is touched, because the tab may be gone by then.
 */
#include "screens/marketing/campaigns_tab.h"

#include <QHBoxLayout>
#include <QTimer>
#include <utility>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

// The text, colour tone and icon of a status badge, kept together so that one lookup decides all
// three.
struct CampaignBadgeLook {
  QString text;
  PuTone tone;
  QString icon;
};

CampaignBadgeLook campaignBadgeOf(const QString& status) {
  if (status == u"draft") return {QStringLiteral("খসড়া"), PuTone::neutral, QStringLiteral("edit_note")};
  if (status == u"scheduled") return {QStringLiteral("সময়সূচিতে"), PuTone::primary, QStringLiteral("event")};
  // Both statuses share one badge, matching the "live" group that _group() puts them in.
  if (status == u"queued" || status == u"sending")
    return {QStringLiteral("যাচ্ছে"), PuTone::warn, QStringLiteral("schedule_send")};
  if (status == u"done") return {QStringLiteral("শেষ"), PuTone::good, QStringLiteral("check_circle")};
  if (status == u"cancelled") return {QStringLiteral("থামানো"), PuTone::crit, QStringLiteral("stop_circle")};
  // A status not listed above is shown as its raw text in a neutral tone, so it stays visible on
  // the card.
  return {status, PuTone::neutral, QStringLiteral("radio_button_unchecked")};
}

// The name, or the subject when the name is empty.
QString campaignHeading(const Json& c) {
  const QString name = asText(json::at(c, "name"));
  return name.isEmpty() ? asText(json::at(c, "subject")) : name;
}

// The name, or the subject only when the record has no name at all.
QString campaignTitle(const Json& c) {
  return c.contains("name") ? asText(json::at(c, "name")) : asText(json::at(c, "subject"));
}

PuLabel* campaignFigure(const QString& text, const QString& name,
                        std::function<QColor(const Pu&)> colour = {}) {
  auto* l = new PuLabel(
      text,
      [colour](const Pu& pu) {
        PuTextStyle s = pu.small();
        // Without a colour function the small style keeps its own colour. With one, the colour is
        // worked out from the look handed to the style callback, not fixed when the label is made.
        if (colour) s.color = colour(pu);
        return s;
      },
      1);
  l->setObjectName(name);
  return l;
}

// Lays the items out in a flow layout. Only the first spacing follows `gap`; the second stays 6.
QWidget* campaignFlowRow(const QList<QWidget*>& items, const QString& name, int gap = 6) {
  auto* w = new QWidget;
  w->setObjectName(name);
  auto* fl = new FlowLayout(w, gap, 6);
  for (QWidget* i : items) fl->addWidget(i);
  return w;
}

}  // namespace

CampaignsTab::CampaignsTab(QString presetAud, QString presetLabel, std::function<void()> onChanged,
                           QWidget* parent)
    : QWidget(parent),
      presetAud_(std::move(presetAud)),
      presetLabel_(std::move(presetLabel)),
      onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("CampaignsTab"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // loading_ starts as true and list_ as empty, so this first build shows the loading state before
  // the request in _load() is sent.
  rebuild();
  _load();
}

// The results must match the chip keys in content(), since both the chip counts and the row filter
// compare against them. For example, "queued" gives "live" while "draft" stays "draft".
QString CampaignsTab::_group(const QString& status) {
  if (status == u"queued" || status == u"sending") return QStringLiteral("live");
  return status;
}

QString CampaignsTab::noteText(qint64 runEmails) {
  return QStringLiteral("ইমেইল সার্ভারের সীমা মেনে প্রতি ১৫ মিনিটে প্রায় ") + toBn(runEmails) +
         QStringLiteral(
             "টা করে যায় (অটোমেশনের পর যতটা বাকি থাকে), শুধু ইমেইলের সময়ে। নতুন গল্প, উৎসবের অফার, "
             "লেখক-প্রতিযোগিতা — নির্দিষ্ট দলকে নিজে লিখে পাঠানোর জন্য।");
}

QColor CampaignsTab::failedColour(bool dark) { return QColor::fromRgba(dark ? 0xFFFCA5A5 : 0xFFB42318); }

// Filters the records already held, without a new request. An empty key shows all groups.
void CampaignsTab::setFilter(const QString& key) {
  filter_ = key;
  rebuild();
}

// Builds the view from the current members, so callers set list_, error_, loading_ or filter_
// first and call this last. The retry callback goes through a QPointer because it can fire after
// the tab is destroyed.
void CampaignsTab::rebuild() {
  QPointer<CampaignsTab> self(this);
  QWidget* shown = puState(
      list_.empty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->_load();
      });
  puSwapList(layout(), scroll_, shown, QStringLiteral("campaignsList"),
             weakReload(this, &CampaignsTab::_load));
}

QWidget* CampaignsTab::content() {
  QPointer<CampaignsTab> self(this);
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("campaignChips"));
  auto* cl = new FlowLayout(chips, 0, 0);
  // The keys are group names from _group(), and the empty key stands for all. Cancelled campaigns
  // have no chip of their own, so among the chips they appear only under the empty key.
  const std::pair<const char*, QString> keys[] = {{"", QStringLiteral("সব")},
                                                  {"draft", QStringLiteral("খসড়া")},
                                                  {"scheduled", QStringLiteral("সময়সূচিতে")},
                                                  {"live", QStringLiteral("যাচ্ছে")},
                                                  {"done", QStringLiteral("শেষ")}};
  for (const auto& [key, label] : keys) {
    const QString k = QString::fromLatin1(key);
    // Counted over the whole list, not the filtered one, so the figures stay the same whichever
    // chip is chosen. With 2 queued and 3 sending campaigns the "live" chip shows 5.
    qint64 count = 0;
    for (const Json& c : list_)
      if (k.isEmpty() || _group(asText(json::at(c, "status"))) == k) ++count;
    auto* chip = new PuChip(
        label, filter_ == k,
        [self, k]() {
          if (self) self->setFilter(k);
        },
        count);
    chip->setObjectName(QStringLiteral("chip_") + (k.isEmpty() ? QStringLiteral("all") : k));
    cl->addWidget(chip);
  }
  top->addWidget(chips, 1);
  auto* add = new PuButton(QStringLiteral("নতুন ক্যাম্পেইন"), QStringLiteral("add"),
                           [self]() {
                             // An empty object marks a new campaign for _edit(), which then hands
                             // over the preset audience as well.
                             if (self) self->_edit(Json::object());
                           },
                           {.primary = true});
  add->setObjectName(QStringLiteral("newCampaign"));
  top->addWidget(add, 0, Qt::AlignTop);
  col->addLayout(top);
  col->addSpacing(6);
  auto* note = new PuNote(noteText(runEmails_), QStringLiteral("speed"), PuTone::primary);
  note->setObjectName(QStringLiteral("runNote"));
  col->addWidget(note);

  // Counts the rows really added, so the empty card appears both when there are no campaigns and
  // when the filter matches none of them.
  int shown = 0;
  for (const Json& c : list_) {
    // An entry that is not an object gets no row, since _row() reads its fields by name.
    if (!c.is_object()) continue;
    if (!filter_.isEmpty() && _group(asText(json::at(c, "status"))) != filter_) continue;
    col->addWidget(_row(c));
    ++shown;
  }
  if (shown == 0) {
    auto* empty = new PuEmpty(QStringLiteral("এখানে কোনো ক্যাম্পেইন নেই"), QStringLiteral("campaign"));
    empty->setObjectName(QStringLiteral("campaignsEmpty"));
    auto* card = new PuCard(empty);
    col->addWidget(card);
  }
  return column;
}

// Builds one card from top to bottom: heading and badge, audience badges, delivery figures, then
// the footer. The status alone decides which buttons appear; the delivery part also needs a total
// above zero.
QWidget* CampaignsTab::_row(const Json& c) {
  QPointer<CampaignsTab> self(this);
  const QString status = asText(json::at(c, "status"));
  const qint64 id = crm_lux::lxN(json::at(c, "id"));
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);

  // 1. Heading, subjects and the status badge.
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* heading = new PuLabel(campaignHeading(c), [](const Pu& pu) { return pu.h(15); });
  heading->setObjectName(QStringLiteral("campaignHeading"));
  texts->addWidget(heading);
  QString subj = QStringLiteral("বিষয়: ") + asText(json::at(c, "subject"));
  const QString b = asText(json::at(c, "subject_b"));
  // The second subject is added only when there is one, so a campaign without a B variant shows a
  // single subject.
  if (!b.isEmpty()) subj += QStringLiteral("  ·  B: ") + b;
  auto* subject = new PuLabel(
      subj, [](const Pu& pu) { return pu.body(pu.softText(), 13); }, 2);
  subject->setObjectName(QStringLiteral("campaignSubject"));
  texts->addWidget(subject);
  head->addLayout(texts, 1);
  const CampaignBadgeLook look = campaignBadgeOf(status);
  auto* badge = new PuBadge(look.text, look.tone, look.icon);
  badge->setObjectName(QStringLiteral("statusBadge"));
  head->addWidget(badge, 0, Qt::AlignTop);
  col->addLayout(head);

  // 2. To whom, when, whom left out.
  QList<QWidget*> badges;
  auto* to = new PuBadge(QStringLiteral("কাকে: ") + asText(json::at(c, "audience_label")), PuTone::neutral);
  to->setObjectName(QStringLiteral("audienceBadge"));
  badges << to;
  const Json& local = json::at(c, "scheduled_local");
  // The start time is shown only while the campaign still waits for it; in the other statuses the
  // field is ignored even when filled.
  if (status == u"scheduled" && !local.is_null()) {
    auto* when = new PuBadge(QStringLiteral("যাবে: ") + puWhen(local), PuTone::primary);
    when->setObjectName(QStringLiteral("whenBadge"));
    badges << when;
  }
  const qint64 exclude = crm_lux::lxN(json::at(c, "exclude_days"));
  // Zero means nobody is left out for recent mail, so no badge is made. A value of 7 names the
  // people mailed in the last 7 days.
  if (exclude > 0) {
    auto* ex = new PuBadge(QStringLiteral("শেষ ") + toBn(exclude) + QStringLiteral(" দিনে ইমেইল পাওয়ারা বাদ"),
                           PuTone::neutral);
    ex->setObjectName(QStringLiteral("excludeBadge"));
    badges << ex;
  }
  col->addWidget(campaignFlowRow(badges, QStringLiteral("campaignBadges")));

  // 3. Delivery.
  const qint64 total = crm_lux::lxN(json::at(c, "total"));
  // Drafts and scheduled campaigns have no delivery to show yet. The check on total also keeps the
  // division for the bar away from zero: 30 sent of 120 gives a share of 0.25.
  if (status != u"draft" && status != u"scheduled" && total > 0) {
    const qint64 sent = crm_lux::lxN(json::at(c, "sent"));
    auto* bar = new PuHBar(QStringLiteral("পাঠানো"), QString(),
                           crm_lux::lxCount(sent) + u'/' + crm_lux::lxCount(total),
                           double(sent) / double(total), Pu::now().toneAccent(PuTone::primary));
    bar->setObjectName(QStringLiteral("sentBar"));
    col->addWidget(bar);
    QList<QWidget*> figures;
    figures << campaignFigure(QStringLiteral("খোলা ") +
                                  crm_lux::lxCount(crm_lux::lxN(json::at(c, "opened"))) +
                                  QStringLiteral(" (") + puPct(json::at(c, "open_rate")) + u')',
                              QStringLiteral("figOpened"))
            << campaignFigure(
                   QStringLiteral("ক্লিক ") + crm_lux::lxCount(crm_lux::lxN(json::at(c, "clicked"))),
                   QStringLiteral("figClicked"))
            << campaignFigure(QStringLiteral("৭ দিনে ফিরেছেন ") +
                                  crm_lux::lxCount(crm_lux::lxN(json::at(c, "returned"))),
                              QStringLiteral("figReturned"));
    // Failed and skipped counts appear only above zero, unlike the opened, clicked and returned
    // figures, which show even at 0.
    if (crm_lux::lxN(json::at(c, "failed")) > 0)
      figures << campaignFigure(
          QStringLiteral("যায়নি ") + crm_lux::lxCount(crm_lux::lxN(json::at(c, "failed"))),
          QStringLiteral("figFailed"), [](const Pu& pu) { return failedColour(pu.isDark); });
    if (crm_lux::lxN(json::at(c, "skipped")) > 0)
      figures << campaignFigure(
          QStringLiteral("বাদ ") + crm_lux::lxCount(crm_lux::lxN(json::at(c, "skipped"))),
          QStringLiteral("figSkipped"), [](const Pu& pu) { return pu.mutedText(); });
    col->addWidget(campaignFlowRow(figures, QStringLiteral("campaignFigures"), 14));
    const Json& ab = json::at(c, "ab");
    // A null "ab" means there are no figures per variant, and the line is left out.
    if (!ab.is_null()) {
      auto* line =
          campaignFigure(QStringLiteral("A/B: A ") + puPct(json::at(json::at(ab, "A"), "open_rate")) +
                             QStringLiteral(" খোলা · B ") + puPct(json::at(json::at(ab, "B"), "open_rate")) +
                             QStringLiteral(" খোলা"),
                         QStringLiteral("abLine"), [](const Pu& pu) { return pu.accent(); });
      col->addWidget(line);
    }
  }

  // 4. Footer and actions.
  auto* foot = new QHBoxLayout;
  foot->setSpacing(8);
  auto* by = new PuLabel(
      asText(json::at(c, "created_by_name")) + QStringLiteral(" · ") + puWhen(json::at(c, "created_at")),
      [](const Pu& pu) { return pu.small(); }, 1);
  by->setObjectName(QStringLiteral("campaignBy"));
  foot->addWidget(by, 1, Qt::AlignVCenter);
  // The button callbacks need their own copy: `c` refers into list_, which _load() replaces, and a
  // button can be pressed long after this method has returned.
  const Json record = c;
  if (status == u"draft") {
    auto* del = new PuButton(QStringLiteral("মুছুন"), QStringLiteral("delete"),
                             [self, record]() {
                               if (self) self->_delete(record);
                             },
                             {.small = true, .ghost = true});
    del->setObjectName(QStringLiteral("deleteButton"));
    foot->addWidget(del);
    auto* open = new PuButton(QStringLiteral("খুলুন"), QStringLiteral("edit"),
                              [self, record]() {
                                if (self) self->_edit(record);
                              },
                              {.small = true});
    open->setObjectName(QStringLiteral("openButton"));
    foot->addWidget(open);
  }
  // Stopping is offered as long as mail may still go out. A campaign in "sending" gets this button
  // and the log button below; "queued" and "scheduled" get only this one.
  if (status == u"queued" || status == u"sending" || status == u"scheduled") {
    auto* stop = new PuButton(QStringLiteral("থামান"), QStringLiteral("stop"),
                              [self, record]() {
                                if (self) self->_cancel(record);
                              },
                              {.small = true});
    stop->setObjectName(QStringLiteral("stopButton"));
    foot->addWidget(stop);
  }
  if (status == u"done" || status == u"cancelled" || status == u"sending") {
    auto* log = new PuButton(QStringLiteral("লগ"), QStringLiteral("receipt_long"),
                             [self, record]() {
                               if (self) self->_log(record);
                             },
                             {.small = true});
    log->setObjectName(QStringLiteral("logButton"));
    foot->addWidget(log);
  }
  col->addLayout(foot);

  // Stays empty except for drafts, where a tap on the card does the same as the open button.
  std::function<void()> tap;
  if (status == u"draft")
    tap = [self, record]() {
      if (self) self->_edit(record);
    };
  auto* card = new PuCard(box, {16, 16, 16, 14}, {0, 0, 0, 12}, tap);
  card->setObjectName(QStringLiteral("campaign_") + QString::number(id));
  return card;
}

// Fetches the campaigns and redraws. Loads can overlap, through a pull to reload, a retry or a
// finished action, so each one takes a guard with loadSeq_ before it waits.
QCoro::Task<> CampaignsTab::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // Only an empty list is redrawn as loading; when rows are there they stay on screen until the
  // reply arrives.
  if (list_.empty()) rebuild();
  const ApiReply reply = co_await MailApi::campaigns();
  // A load that no longer counts leaves here without changing anything, loading_ included, as that
  // flag then belongs to the newer load.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    const Json& l = reply["campaigns"];
    // Anything but an array becomes an empty one, so the loops in content() can rely on the type.
    list_ = l.is_array() ? l : Json::array();
    // When the reply lacks the figure, the last known one stays; before any reply that is the
    // starting value of 40.
    if (reply.data.contains("run_emails")) runEmails_ = crm_lux::lxN(reply["run_emails"]);
    error_.reset();
  } else {
    // A failure leaves list_ as it was and always sets a text, falling back to a general one when
    // the service gives none.
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
  }
  rebuild();
  // presetOpened_ is set before the editor opens, so later loads, such as the one after saving,
  // don't open it again. A failed first load leaves it unset, and a successful retry still opens
  // the editor.
  if (!presetOpened_ && !presetAud_.isEmpty() && reply.success()) {
    presetOpened_ = true;
    if (presetHeld_)
      presetDue_ = true;
    else
      openPresetSoon();
  }
}

void CampaignsTab::holdPreset(bool held) {
  presetHeld_ = held;
  // Reading and clearing presetDue_ in one step means a second release opens nothing. If the load
  // hasn't finished yet, the flag is still false and _load() opens the editor itself later.
  if (!held && std::exchange(presetDue_, false)) openPresetSoon();
}

void CampaignsTab::openPresetSoon() {
  QPointer<CampaignsTab> self(this);
  // The zero timer opens the editor from the event loop, after the running call has returned. With
  // `this` as context the timer is dropped when the tab is destroyed.
  QTimer::singleShot(0, this, [self]() {
    if (self) self->_edit(Json::object());
  });
}

// Takes the record by value, as a coroutine can outlive the caller's object.
QCoro::Task<> CampaignsTab::_edit(Json record) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Must be read before the record is moved into the editor below.
  const bool isNew = record.empty();
  const QString aud = isNew ? presetAud_ : QString();
  const QString label = isNew ? presetLabel_ : QString();
  auto* editor = new CampaignEditorScreen(std::move(record), aud, label);
  const QVariant r = co_await nav->push(editor);
  if (!guard) co_return;
  // Only a real boolean true counts as stored; an empty or other answer leaves the list as it is.
  if (r.typeId() == QMetaType::Bool && r.toBool()) {
    // Not awaited, so onChanged_ runs without waiting for the new list.
    _load();
    if (onChanged_) onChanged_();
  }
}

QCoro::Task<> CampaignsTab::_cancel(Json record) {
  // The ticket is held for the whole coroutine, question and reload included, so a second tap for
  // the same campaign ends at once. _delete() draws on the same writes_, which keeps the two
  // actions from overlapping on one id.
  const InFlight::Ticket ticket = writes_.take(crm_lux::lxN(json::at(record, "id")));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool yes = co_await puConfirm(
      this, QStringLiteral("বাকিটা থামাবেন?"),
      QStringLiteral("যাঁদের কাছে এখনো যায়নি তাঁদের কাছে আর যাবে না। যা গেছে তা ফেরানো যায় না।"),
      QStringLiteral("থামান"), true);
  if (!guard || !yes) co_return;
  const ApiReply reply = co_await MailApi::campaignCancel(crm_lux::lxN(json::at(record, "id")));
  if (!guard) co_return;
  // The service's message is shown and the list reloaded whether or not the stop succeeded,
  // because the campaign may have moved on meanwhile.
  puToast(this, reply["message"]);
  co_await _load();
}

// Runs in the same order as _cancel(): ticket, guard, question, request, reload. The guard is
// checked after each wait that is followed by use of the tab.
QCoro::Task<> CampaignsTab::_delete(Json record) {
  const InFlight::Ticket ticket = writes_.take(crm_lux::lxN(json::at(record, "id")));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const QString text = u'"' + campaignTitle(record) + QStringLiteral("\" মুছে যাবে।");
  const bool yes = co_await puConfirm(this, QStringLiteral("খসড়া মুছবেন?"), text, QStringLiteral("মুছুন"), true);
  if (!guard || !yes) co_return;
  const ApiReply reply = co_await MailApi::campaignDelete(crm_lux::lxN(json::at(record, "id")));
  if (!guard) co_return;
  puToast(this, reply["message"]);
  co_await _load();
}

QCoro::Task<> CampaignsTab::_log(Json record) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Opens the log without waiting for an answer, as reading it changes nothing here; that is why
  // no guard or reload is needed.
  nav->open(new MailLogScreen(QString(), crm_lux::lxN(json::at(record, "id")), 0, campaignTitle(record)));
}
