/*
 * Shows how reader invitations turn into clicks, sign-ups and reading, as a full page and as a
 * short card whose button opens that page. Both draw the same ReferralFunnel, and both take their
 * figures from one JSON object. On the page, setDays() and the pull on the list lead to _load(),
 * which stores the reply in results_, and rebuild() then makes every widget again from it. days_
 * is the period asked for and shownDays_ the period of the stored figures; they may differ only
 * while a request is running.
 */
#include "screens/marketing/referral_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/flow_layout.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"

namespace {

QColor refBlue() { return Pu::now().toneAccent(PuTone::primary); }

// Puts the heading and then the given widgets, in their order, into one card. The layout makes the
// children part of the card, so the caller must not delete or reuse them. The name goes on the
// card itself.
QWidget* refCard(const QString& title, const QString& subtitle, const QList<QWidget*>& children,
                 const QString& name) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(new PuCardHead(title, subtitle));
  for (QWidget* c : children) col->addWidget(c);
  auto* card = new PuCard(box);
  card->setObjectName(name);
  return card;
}

}  // namespace

// ---- funnel ---------------------------------------------------------------------------------------

QString ReferralFunnel::signupLine(const Json& r) {
  // The probable part is what remains of all sign-ups after the sure ones: 10 sign-ups with 7 sure
  // give 3. With 3 sign-ups and 5 sure it is -2, and then the minus sign is written here and
  // lxCount gets 2.
  const qint64 sure = crm_lux::lxN(r, "signups_sure");
  const qint64 probable = crm_lux::lxN(r, "signups") - sure;
  return QStringLiteral("নিশ্চিত ") + crm_lux::lxCount(sure) + QStringLiteral(" · সম্ভাব্য ") +
         (probable < 0 ? QStringLiteral("-") + crm_lux::lxCount(-probable) : crm_lux::lxCount(probable));
}

ReferralFunnel::ReferralFunnel(const Json& r, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReferralFunnel"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  const qint64 clicks = crm_lux::lxN(r, "link_clicks"), signups = crm_lux::lxN(r, "signups"),
               readers = crm_lux::lxN(r, "readers");
  // Bars are measured against the largest of the three figures, not against the clicks, so no
  // share exceeds 1 even when sign-ups outnumber clicks. Clicks 40, sign-ups 10 and readers 5 give
  // 1.0, 0.25 and 0.125; clicks 4 and sign-ups 8 give 0.5 and 1.0. When all are zero the share is
  // 0.0, which avoids dividing by zero.
  const qint64 largest = std::max({clicks, signups, readers});
  const auto share = [largest](qint64 v) { return largest <= 0 ? 0.0 : double(v) / double(largest); };
  const QColor blue = refBlue();
  bars_ << new PuHBar(QStringLiteral("বন্ধু লিংকে চাপ দিয়েছেন"),
                      crm_lux::lxCount(crm_lux::lxN(r, "sharers")) + QStringLiteral(" জন পাঠকের লিংক থেকে"),
                      crm_lux::lxCount(clicks), share(clicks), blue)
        << new PuHBar(QStringLiteral("নতুন অ্যাকাউন্ট খুলেছেন"), signupLine(r), crm_lux::lxCount(signups),
                      share(signups), blue)
        << new PuHBar(QStringLiteral("পড়া শুরু করেছেন"), QStringLiteral("অন্তত ১ মিনিট পড়েছেন"),
                      crm_lux::lxCount(readers), share(readers), blue);
  // The layout hands the bars to this widget, which deletes them with itself. bars_ only keeps
  // pointers to them, in the order clicks, sign-ups, readers.
  for (PuHBar* b : bars_) col->addWidget(b);
}

// ---- summary card ---------------------------------------------------------------------------------

QString ReferralResultCard::summaryLine(const Json& r) {
  // Without sign-ups there is nobody to take a reading rate from, so a plain sentence replaces the
  // percentages; "0%" would suggest that newcomers came and did not read.
  if (crm_lux::lxN(r, "signups") == 0)
    return QStringLiteral("এখনো কোনো বন্ধু আমন্ত্রণ-লিংক থেকে অ্যাকাউন্ট খোলেননি।");
  return QStringLiteral("নতুন আসাদের ") + crm_lux::lxCount(crm_lux::lxN(r, "read_rate")) +
         QStringLiteral("% পড়া শুরু করেছেন · ") + crm_lux::lxCount(crm_lux::lxN(r, "inviters")) +
         QStringLiteral(" জন পাঠক অন্তত ১ জন বন্ধু এনেছেন");
}

ReferralResultCard::ReferralResultCard(const Json& r, QWidget* parent)
    : PuCard(new QWidget, {16, 16, 16, 16}, {0, 0, 0, 12}, {}, QColor(), 14, parent) {
  setObjectName(QStringLiteral("ReferralResultCard"));
  auto* col = new QVBoxLayout(child());
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  QPointer<ReferralResultCard> self(this);
  auto* more = new PuButton(QStringLiteral("বিস্তারিত"), {},
                            [self]() {
                              // The navigator is looked up at the tap, because the card may not
                              // yet stand inside a page while it is being constructed. The screen
                              // is created only once a navigator is found, so a tap without one
                              // does nothing and leaves no stray page behind.
                              if (!self) return;
                              if (Navigator* nav = Navigator::of(self)) nav->open(new ReferralScreen);
                            },
                            {.small = true, .ghost = true});
  more->setObjectName(QStringLiteral("referralMore"));
  col->addWidget(new PuCardHead(QStringLiteral("বন্ধু আনার ফলাফল"), QStringLiteral("শুরু থেকে এখন পর্যন্ত"), more));
  col->addWidget(new ReferralFunnel(r));
  auto* line = new PuLabel(summaryLine(r), [](const Pu& pu) { return pu.small(); });
  line->setObjectName(QStringLiteral("referralSummary"));
  col->addWidget(line);
}

// ---- page -----------------------------------------------------------------------------------------

ReferralScreen::ReferralScreen()
    : PuPage(QStringLiteral("🤝 বন্ধু আনার ফলাফল"),
             QStringLiteral("কে নতুন এলেন, তাঁরা পড়ছেন কিনা"), new QWidget) {
  setObjectName(QStringLiteral("ReferralScreen"));
  auto* lay = new QVBoxLayout(body());
  lay->setContentsMargins(0, 0, 0, 0);
  // results_ is still an empty object here. Drawing it first puts the period picker and the cards
  // in place before the reply arrives.
  rebuild();
  // The task is not awaited: it runs up to its first wait inside this call and finishes later from
  // the event loop.
  _load();
}

// The keys are parameters because one entry can name two people: the newcomer under "name" and
// "user_id", the inviter under "inviter_name" and "inviter_id". A nameless entry with id 42
// becomes "পাঠক #42".
QString ReferralScreen::nameOf(const Json& e, const char* nameKey, const char* idKey) {
  const Json& n = json::at(e, nameKey);
  if (n.is_string() && !asText(n).isEmpty()) return asText(n);
  return QStringLiteral("পাঠক #") + QString::number(crm_lux::lxN(json::at(e, idKey)));
}

// days_ must be set before the call, since _load() reads it at its start. Nothing is redrawn here;
// the figures change when the reply comes. Choosing the current period again simply loads it
// again.
void ReferralScreen::setDays(int days) {
  days_ = days;
  _load();
}

QCoro::Task<> ReferralScreen::_load() {
  // Only the newest period's answer is shown: a slow older one must not overwrite it.
  const PageGuard guard = PageGuard::newLoad(this, loadSeq2_);
  // Neither this flag nor error_ is drawn by rebuild(), so the old figures stand unchanged during
  // the wait.
  loading_ = true;
  error_.clear();
  // One copy serves the request, the comparison and shownDays_, so all three speak of the same
  // period whatever happens to the member during the wait.
  const int days = days_;
  const ApiReply reply = co_await MailApi::referral(days);
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    results_ = asMap(reply["referral"]);
    // Changes only together with results_, so it always tells which period the stored figures
    // cover.
    shownDays_ = days;
  } else {
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
    // The figures stay, and so does the period they belong to: a chip over another period's
    // figures would read as that period's result. A failed pull of the same period says nothing.
    if (days != shownDays_) {
      days_ = shownDays_;
      puToast(this, error_);
    }
  }
  // Needed after a failure too: the picker is made from days_, so only a redraw moves it back to
  // the restored period.
  rebuild();
}

void ReferralScreen::rebuild() {
  QPointer<ReferralScreen> self(this);
  const Json& r = results_;
  QList<QWidget*> children;
  // Values and labels pair up by position, and 0 stands for all time. The chosen value travels
  // through setDays() to the request unchanged.
  auto* seg = new PuSeg(
      {0, 7, 30, 90},
      {QStringLiteral("সব সময়"), QStringLiteral("৭ দিন"), QStringLiteral("৩০ দিন"), QStringLiteral("৯০ দিন")},
      days_, [self](const QVariant& v) {
        if (self) self->setDays(v.toInt());
      });
  seg->setObjectName(QStringLiteral("referralPeriod"));
  auto* segRow = new QWidget;
  auto* sl = new QHBoxLayout(segRow);
  sl->setContentsMargins(0, 0, 0, 12);
  sl->addWidget(seg);
  sl->addStretch(1);
  children << segRow;
  QList<QWidget*> kpis{
      new PuKpi(QStringLiteral("লিংকে চাপ"), crm_lux::lxCount(crm_lux::lxN(r, "link_clicks")),
                QStringLiteral("ads_click"),
                crm_lux::lxCount(crm_lux::lxN(r, "sharers")) + QStringLiteral(" জনের লিংক")),
      new PuKpi(QStringLiteral("নতুন অ্যাকাউন্ট"), crm_lux::lxCount(crm_lux::lxN(r, "signups")),
                QStringLiteral("person_add"),
                QStringLiteral("চাপের ") + crm_lux::lxCount(crm_lux::lxN(r, "signup_rate")) + u'%'),
      new PuKpi(QStringLiteral("পড়া শুরু করেছেন"), crm_lux::lxCount(crm_lux::lxN(r, "readers")),
                QStringLiteral("menu_book"),
                QStringLiteral("নতুনদের ") + crm_lux::lxCount(crm_lux::lxN(r, "read_rate")) + u'%'),
      new PuKpi(QStringLiteral("বই কিনেছেন"), crm_lux::lxCount(crm_lux::lxN(r, "buyers")),
                QStringLiteral("shopping_bag"), QStringLiteral("নতুন আসাদের মধ্যে"))};
  // Names pair with the figures above by index. A figure added there needs its name at the same
  // place here, or the loop would read past the end of this list.
  const QStringList kpiNames{QStringLiteral("kpiClicks"), QStringLiteral("kpiSignups"),
                             QStringLiteral("kpiReaders"), QStringLiteral("kpiBuyers")};
  for (int i = 0; i < kpis.size(); ++i) kpis[i]->setObjectName(kpiNames[i]);
  children << puGrid(kpis);
  auto* funnelCard = new PuCard(new ReferralFunnel(r));
  funnelCard->setObjectName(QStringLiteral("funnelCard"));
  children << funnelCard;

  QList<QWidget*> topRows;
  const Json& top = asList(json::at(r, "top"));
  for (size_t i = 0; i < top.size(); ++i) {
    const Json& e = top[i];
    auto* count = new PuLabel(
        crm_lux::lxCount(crm_lux::lxN(e, "signups")), [](const Pu& pu) { return pu.num(15); }, 1,
        Qt::AlignRight);
    // The row gets a small object of its own: the id passes through as it came, while the name has
    // already been through nameOf(), so a reader without a name still has something to show.
    Json row = Json{{"user_id", json::at(e, "user_id")}, {"name", json::of(nameOf(e, "name", "user_id"))}};
    topRows << new _PersonRow(row,
                              crm_lux::lxCount(crm_lux::lxN(e, "signups")) + QStringLiteral(" জন এনেছেন · ") +
                                  crm_lux::lxCount(crm_lux::lxN(e, "readers")) + QStringLiteral(" জন পড়ছেন"),
                              i + 1 == top.size(), count, {.personIcon = true});
  }
  // The placeholder goes into the same list as the rows, so the card keeps its heading and place
  // on the page when there are no inviters.
  if (topRows.isEmpty())
    topRows << new PuEmpty(QStringLiteral("এখনো কেউ নেই"), QStringLiteral("waving_hand"));
  children << refCard(QStringLiteral("সবচেয়ে বেশি বন্ধু এনেছেন"), QStringLiteral("চাপ দিলে পাঠকের প্রোফাইল"),
                      topRows, QStringLiteral("topCard"));

  QList<QWidget*> recentRows;
  const Json& recent = asList(json::at(r, "recent"));
  for (size_t i = 0; i < recent.size(); ++i) {
    const Json& e = recent[i];
    // The two badges are independent: one tells whether the newcomer reads, the other how the
    // invitation was matched. The minutes are shown only when started_reading is true; the minutes
    // themselves do not decide it.
    const bool reading = isTrue(json::at(e, "started_reading"));
    const bool sure = isTrue(json::at(e, "sure"));
    auto* readBadge = reading ? new PuBadge(QStringLiteral("পড়া শুরু করেছেন · ") +
                                                crm_lux::lxCount(crm_lux::lxN(e, "read_minutes")) +
                                                QStringLiteral(" মিনিট"),
                                            PuTone::good, QStringLiteral("check"))
                              : new PuBadge(QStringLiteral("এখনো পড়া শুরু করেননি"), PuTone::warn,
                                            QStringLiteral("hourglass_empty"));
    readBadge->setObjectName(QStringLiteral("readBadge"));
    auto* matchBadge =
        sure ? new PuBadge(QStringLiteral("নিশ্চিত মিল"), PuTone::neutral, QStringLiteral("verified"))
             : new PuBadge(QStringLiteral("সম্ভাব্য মিল"), PuTone::neutral, QStringLiteral("help"));
    matchBadge->setObjectName(QStringLiteral("matchBadge"));
    // A flow row lets the second badge drop to a new line when the page is too narrow for both. It
    // is passed to the row as its lower part, beneath the text.
    QWidget* badges = flowRow({readBadge, matchBadge}, 6, 6);
    badges->setObjectName(QStringLiteral("recentBadges"));
    badges->layout()->setContentsMargins(0, 4, 0, 0);
    auto* chevron =
        new PuGlyph(QStringLiteral("chevron_right"), 18, [](const Pu& pu) { return pu.mutedText(); });
    chevron->setObjectName(QStringLiteral("recentChevron"));
    Json row = Json{{"user_id", json::at(e, "user_id")}, {"name", json::of(nameOf(e, "name", "user_id"))}};
    // The name on the row is the newcomer's, while the line under it names the inviter and how
    // long ago the newcomer joined.
    auto* person = new _PersonRow(row,
                                  QStringLiteral("এনেছেন: ") + nameOf(e, "inviter_name", "inviter_id") +
                                      QStringLiteral(" · ") + crm_lux::lxAgo(json::at(e, "joined_at")),
                                  i + 1 == recent.size(), chevron, {.below = badges});
    person->setObjectName(QStringLiteral("recentRow"));
    recentRows << person;
  }
  if (recentRows.isEmpty())
    recentRows << new PuEmpty(QStringLiteral("এখনো কেউ আসেননি"), QStringLiteral("person_add_disabled"));
  children << refCard(QStringLiteral("বন্ধুর আমন্ত্রণে নতুন যাঁরা এলেন"),
                      QStringLiteral("সবশেষ আগে · চাপ দিলে প্রোফাইল"), recentRows,
                      QStringLiteral("recentCard"));
  // The 72 hours, 7 days and 1 minute in this note are fixed text that nothing in this class
  // computes. If the counting rules change, the wording has to be changed by hand, along with the
  // "1 minute" line in the funnel.
  auto* note = new PuNote(
      QStringLiteral(
          "কীভাবে গোনা হয়: পাঠক ইমেইলের বোতাম চেপে নিজের আমন্ত্রণ-লিংক বন্ধুকে পাঠান। বন্ধু সেই লিংক থেকে "
          "Play Store-এ গিয়ে অ্যাপ নামালে অ্যাপ প্রথমবার খোলার সময় জানিয়ে দেয় কার লিংক — এটা \"নিশ্চিত "
          "মিল\"। কোনো কারণে তা না পেলে, লিংকে চাপের ৭২ ঘণ্টার মধ্যে একই ইন্টারনেট সংযোগ থেকে অ্যাকাউন্ট "
          "খুললে \"সম্ভাব্য মিল\" ধরা হয়। শুধু নতুন অ্যাকাউন্ট (৭ দিনের কম পুরনো) গোনা হয়। \"পড়া শুরু\" মানে "
          "অন্তত ১ মিনিট কোনো গল্প পড়েছেন।"),
      QStringLiteral("info"), PuTone::primary);
  note->setObjectName(QStringLiteral("referralNote"));
  children << note;
  // A pull runs the same _load() and so asks again for the period in days_.
  ScrollList* list = puList(children, weakReload(this, &ReferralScreen::_load));
  list->setObjectName(QStringLiteral("referralList"));
  // The whole list is replaced on each rebuild, so pointers to its rows or cards must not be kept
  // across a load.
  swapScrollList(body()->layout(), list_, list);
}
