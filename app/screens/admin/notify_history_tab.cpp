/*
 * Shows what was pushed to readers by hand and folds the older sends in and out. The first show
 * starts reload(), which awaits the history reply, swaps in both lists on success and ends in
 * rebuild(). That makes the whole body anew from campaigns_, old_, error_, loading_ and unfolded_,
 * so a change to one of them reaches the screen through a rebuild. content() lays out the list and
 * has _camp() draw each campaign; a tap on the fold header flips unfolded_ and takes the same
 * path.
 */
#include "screens/admin/notify_history_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/admin/notify_log_screen.h"
#include "services/notify_api.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;
using crm_lux::lxCount;
using crm_lux::lxN;

namespace {

// The folded section's header: the count and an arrow, a tap folds or unfolds.
class HistoryFoldHeader : public crm_lux::LuxTapWidget {
 public:
  // The arrow is fixed when the header is built. A tap need not update it, because setUnfolded()
  // rebuilds the body and a new header with it.
  HistoryFoldHeader(const QString& text, bool open, std::function<void()> onTap) {
    setObjectName(QStringLiteral("oldHeader"));
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 10, 4, 10);
    auto* label = new CommText(text, luxFont(13, 800), [](const Lux& l) { return l.muted(); });
    label->setObjectName(QStringLiteral("oldHeaderText"));
    row->addWidget(label, 1);
    row->addWidget(new CommIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                                [](const Lux& l) { return l.muted(); }));
  }
};

}  // namespace

_NotifyHistoryTab::_NotifyHistoryTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("notifyHistoryTab"));
  setAttribute(Qt::WA_TranslucentBackground);
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // loading_ starts true and both lists start empty, so this first body stands for a load in
  // progress although the constructor sends no request.
  rebuild();
}

// A tab can be shown many times, but started_ lets the first show alone load. reload() sets the
// flag too, so a reload asked for earlier is not doubled here. The returned task can be dropped: a
// QCoro task starts at once and runs on without its handle.
void _NotifyHistoryTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  reload();
}

// One look colours the badge, the bar and the panel of a card alike. A status outside the four
// known ones is shown as its raw text in amber, so a new server value stays visible.
_NotifyHistoryTab::StatusLook _NotifyHistoryTab::statusLook(const QString& status) {
  const Lux lux = Lux::now();
  if (status == u"done") return {QStringLiteral("পাঠানো শেষ"), lux.green()};
  if (status == u"failed") return {QStringLiteral("যায়নি"), lux.red()};
  if (status == u"queued") return {QStringLiteral("অপেক্ষায়"), lux.amber()};
  if (status == u"sending") return {QStringLiteral("যাচ্ছে…"), lux.amber()};
  return {status, lux.amber()};
}

QString _NotifyHistoryTab::opensText(const Json& campaign) {
  const qint64 opened = lxN(json::at(campaign, "opened"));
  const qint64 sent = lxN(json::at(campaign, "sent"));
  if (opened < 1) return QStringLiteral("০");
  QString out = lxCount(opened);
  // 100.0 makes this a floating division before the rounding: 7 opens of 30 sends give 23.3 and so
  // 23%, 1 of 8 gives 12.5 and so 13%. Without a send the count stands alone, which also avoids
  // dividing by zero.
  if (sent >= 1)
    out += QStringLiteral(" (") + toBn(QString::number(std::llround(opened * 100.0 / sent))) +
           QStringLiteral("%)");
  return out;
}

void _NotifyHistoryTab::setUnfolded(bool unfolded) {
  unfolded_ = unfolded;
  rebuild();
}

QCoro::Task<> _NotifyHistoryTab::reload() {
  started_ = true;
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // With both lists empty the error view (a retry) gives way to the progress indicator at once.
  if (campaigns_.isEmpty() && old_.isEmpty()) rebuild();
  const ApiReply reply = co_await NotifyApi::history();
  // The tab may have been destroyed during the await, so no member is touched before this check.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    // Cleared only once the new reply is in, so the cards stay up during the wait and a failed
    // reply leaves both lists intact.
    campaigns_.clear();
    old_.clear();
    for (const Json& c : asList(reply["campaigns"])) campaigns_ << c;
    for (const Json& o : asList(reply["old"])) old_ << o;
    error_.reset();
  } else {
    const QString message = asText(reply["message"]);
    error_ = message.isEmpty() ? QStringLiteral("লোড হয়নি") : message;
    // Lists on screen stay as they are, without a word.
    if (!campaigns_.isEmpty() || !old_.isEmpty()) co_return;
  }
  rebuild();
}

void _NotifyHistoryTab::rebuild() {
  QPointer<_NotifyHistoryTab> self(this);
  QWidget* body = commState(
      campaigns_.isEmpty() && old_.isEmpty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->reload();
      });
  // The tap behind a rebuild can come from a widget inside the old body, such as the fold header.
  // Deleting the body on the spot would destroy that widget under its own handler, hence
  // retireWidget(). On the first call body_ is still null.
  if (body_) retireWidget(body_);
  body_ = body;
  lay_->addWidget(body);
}

QWidget* _NotifyHistoryTab::_camp(const Json& raw) {
  const Lux lux = Lux::now();
  const Json c = asMap(raw);
  const StatusLook look = statusLook(asText(json::at(c, "status")));
  const bool everyone = asText(json::at(c, "audience")) == u"all";
  const qint64 total = lxN(json::at(c, "total"));
  const qint64 sent = lxN(json::at(c, "sent"));
  const qint64 failed = lxN(json::at(c, "failed"));
  const qint64 story = lxN(json::at(c, "story_id"));
  QBoxLayout* col = nullptr;
  QWidget* box = layoutBox(&col, true, 6);
  QBoxLayout* head = nullptr;
  QWidget* headRow = layoutBox(&head, false, 8);
  head->addWidget(
      new CommText(asText(json::at(c, "title")), luxFont(14, 800), [](const Lux& l) { return l.ink(); }), 1);
  auto* badge = new crm_lux::LuxBadge(look.text, look.color);
  badge->setObjectName(QStringLiteral("campStatus"));
  head->addWidget(badge, 0, Qt::AlignTop);
  col->addWidget(headRow);
  auto* body = new CommText(
      asText(json::at(c, "body")), luxFont(12.5), [](const Lux& l) { return l.muted(); }, 1.45, 3);
  col->addWidget(body);
  // The bar needs a total to divide by, and a send to everyone gets a chip with the total instead.
  // The casts keep the fraction: 45 of 60 fills 0.75, where whole numbers would give 0 until the
  // last send. The failure line is nested here, so it appears only beneath a bar.
  if (!everyone && total > 0) {
    auto* bar = new crm_lux::LuxBar(asText(json::at(c, "audience_label")), double(sent) / double(total),
                                    lxCount(sent) + u'/' + lxCount(total), look.color);
    bar->setObjectName(QStringLiteral("campBar"));
    col->addWidget(bar);
    if (failed >= 1) {
      auto* line =
          new CommText(lxCount(failed) + QStringLiteral(" জনের ফোনে পৌঁছায়নি (অ্যাপ মুছে ফেলা / পুরনো ফোন)"),
                       luxFont(11.5), [](const Lux& l) { return l.red(); });
      line->setObjectName(QStringLiteral("campFailed"));
      col->addWidget(line);
    }
  }
  QBoxLayout* minis = nullptr;
  QWidget* miniRow = layoutBox(&minis, false, 0);
  miniRow->setObjectName(QStringLiteral("campChips"));
  if (everyone)
    minis->addWidget(
        commMini(QStringLiteral("যাবে"), QStringLiteral("সবার ফোনে (") + lxCount(total) + u')', lux.blue()));
  minis->addWidget(commMini(QStringLiteral("খুলেছেন"), opensText(c), lux.green()));
  if (story > 0)
    minis->addWidget(commMini(QStringLiteral("গল্প"), u'#' + toBn(QString::number(story)), lux.amber()));
  minis->addStretch(1);
  col->addWidget(miniRow);
  col->addWidget(new CommText(asText(json::at(c, "created_by_name")) + QStringLiteral(" · ") +
                                  crm_lux::lxWhen(json::at(c, "created_at")),
                              luxFont(11.5), [](const Lux& l) { return l.muted(); }));
  auto* panel = new crm_lux::LuxPanel(box, crm_lux::LuxPanel::usualPadding(), look.color);
  panel->setObjectName(QStringLiteral("campCard"));
  return panel;
}

QWidget* _NotifyHistoryTab::content() {
  const Lux lux = Lux::now();
  QPointer<_NotifyHistoryTab> self(this);
  QList<QWidget*> items;
  auto* log = new CommLinkCard(
      QStringLiteral("receipt_long"), QStringLiteral("স্বয়ংক্রিয় নোটিফিকেশনের লগ"),
      QStringLiteral("শেষ ৩০ দিনে কাকে কখন কোন নোটিফিকেশন গেছে — পাঠকের নামে চাপ দিলে পাঠক CRM-এর প্রোফাইল।"),
      lux.gold(), QStringLiteral("খুলুন"), [self]() {
        if (Navigator* nav = self ? Navigator::of(self) : nullptr) nav->open(new NotifyLogScreen({}, {}, 0));
      });
  log->setObjectName(QStringLiteral("logLink"));
  items << log;
  items << new crm_lux::LuxTitle(
      QStringLiteral("হাতে পাঠানো"),
      QStringLiteral("নতুন পাঠান ট্যাব থেকে যা গেছে · খোলা = নোটিফিকেশনে চেপে অ্যাপে এসেছেন"));
  // Only the manual sends are missing here: old_ may still have entries, and its section then
  // follows this note.
  if (campaigns_.isEmpty()) {
    auto* empty = new crm_lux::LuxEmpty(kNothing);
    empty->setObjectName(QStringLiteral("historyEmpty"));
    items << empty;
  }
  for (const Json& c : campaigns_) items << _camp(c);
  if (!old_.isEmpty()) {
    items << new HistoryFoldHeader(
        QStringLiteral("পুরনো ব্যবস্থায় পাঠানো (") + toBn(QString::number(old_.size())) + u')', unfolded_,
        [self]() {
          if (self) self->setUnfolded(!self->isUnfolded());
        });
    // The old cards are built only while unfolded, so folding drops them from the list and
    // unfolding makes them again from old_.
    if (unfolded_)
      for (const Json& raw : old_) {
        const Json o = asMap(raw);
        QBoxLayout* col = nullptr;
        QWidget* box = layoutBox(&col, true, 4);
        col->addWidget(new CommText(asText(json::at(o, "title")), luxFont(13, 800),
                                    [](const Lux& l) { return l.ink(); }));
        col->addWidget(new CommText(
            asText(json::at(o, "body")), luxFont(12), [](const Lux& l) { return l.muted(); }, 1.4, 2));
        col->addWidget(new CommText(asText(json::at(o, "created_by_name")) + QStringLiteral(" · ") +
                                        crm_lux::lxWhen(json::at(o, "created_at")) + QStringLiteral(" · ") +
                                        lxCount(lxN(json::at(o, "sent"))) + u'/' +
                                        lxCount(lxN(json::at(o, "total"))),
                                    luxFont(11), [](const Lux& l) { return l.muted(); }));
        auto* panel = new crm_lux::LuxPanel(box, QMargins(14, 12, 14, 12), lux.line());
        panel->setObjectName(QStringLiteral("oldSend"));
        items << panel;
      }
  }
  ScrollList* list = commList(items, weakReload(this, &_NotifyHistoryTab::reload));
  list->setObjectName(QStringLiteral("historyList"));
  return list;
}
