/*
 * Shows whom marketing e-mail can reach, built from a single overview reply. The constructor
 * starts _load, which stores the reply in data_ and calls rebuild; rebuild passes content() to
 * puState and swaps the resulting widget into lay_. The static helpers turn the same Json into
 * figures and lines without touching the tab, so content() can call them while it builds. Widgets
 * are made anew on each rebuild, and their callbacks hold a QPointer to the tab and check it
 * before use. Taps on groups and tags meet in _mail, which opens the campaign editor.
 */
#include "screens/marketing/audience_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/dash_parts.h"
#include "screens/marketing/optout_screen.h"
#include "services/mail_api.h"
#include "theme/app_theme.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

// Both members point at string literals, so nothing has to be freed. The flow text is UTF-8 and
// needs fromUtf8 when it becomes a QString.
struct AudienceServed {
  const char* spec;
  const char* flow;
};

// The specs are compared whole, with their "seg:" prefix. A group missing from this table still
// gets its bar, with an empty line for the automation.
const AudienceServed kAudienceServed[] = {
    {"seg:new", "ওয়েলকাম সিরিজ"},     {"seg:never", "প্রথম গল্প পড়ানো"},
    {"seg:active", "নিউজলেটার"},      {"seg:regular", "প্রথম ক্রেতা · VIP"},
    {"seg:reactivated", "নিউজলেটার"}, {"seg:at_risk", "হারানোর ঝুঁকিতে"},
    {"seg:inactive", "ফিরিয়ে আনা"},   {"seg:paying", "কেনার পরের যত্ন · VIP"},
    {"seg:cart", "কার্ট ফেরানো"},
};

}  // namespace

// lay_ has to exist before _load, because _load calls rebuild before its first wait. A theme
// change rebuilds from the stored data_ and sends no request.
_AudienceTab::_AudienceTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("audienceTab"));
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { rebuild(); });
  _load();
}

qint64 _AudienceTab::reachable(const Json& data) {
  for (const Json& g : asList(json::at(data, "segments"))) {
    const Json& spec = json::at(g, "spec");
    if (spec.is_string() && asText(spec) == u"all") return crm_lux::lxN(g, "count");
  }
  return 0;
}

// Fewer than one account gives no line, which also keeps the division away from zero. With 150
// reachable of 600 accounts, puPct receives 25.0; the double factor prevents whole-number
// division.
std::optional<QString> _AudienceTab::reachLine(const Json& data) {
  const qint64 users = crm_lux::lxN(data, "users");
  if (users < 1) return std::nullopt;
  return QStringLiteral("মোট অ্যাকাউন্টের ") + puPct(Json(double(reachable(data)) * 100.0 / double(users)));
}

// A day count below 1 means that the rule is off. With 90 the line says that nothing was opened in
// 90 days.
QString _AudienceTab::sunsetLine(const Json& data) {
  const qint64 days = crm_lux::lxN(data, "sunset_days");
  if (days < 1) return QStringLiteral("সানসেট বন্ধ");
  return toBn(days) + QStringLiteral(" দিনে একটাও খোলেননি");
}

QString _AudienceTab::servedBy(const QString& spec) {
  for (const AudienceServed& s : kAudienceServed)
    if (spec == QLatin1String(s.spec)) return QString::fromUtf8(s.flow);
  return {};
}

// The empty record makes the editor treat this as a new campaign, so it takes spec and label as
// its starting audience. Without a navigator the tap does nothing.
void _AudienceTab::_mail(const QString& spec, const QString& label) {
  if (Navigator* nav = Navigator::of(this)) nav->open(new CampaignEditorScreen(Json::object(), spec, label));
}

// Finds the bars by the object name that content() gives them; the search goes down through the
// card they sit in. Until there is a list the result is empty.
QList<PuHBar*> _AudienceTab::groupBars() const {
  if (!list_) return {};
  return list_->content()->findChildren<PuHBar*>(QStringLiteral("groupBar"));
}

QList<PuChip*> _AudienceTab::tagChips() const {
  if (!list_) return {};
  return list_->content()->findChildren<PuChip*>(QStringLiteral("tagChip"));
}

QCoro::Task<> _AudienceTab::_load() {
  // Every reply that comes while the tab lives is applied.
  const PageGuard guard(this);
  loading_ = true;
  // The waiting state is drawn only when there are no figures yet. During a reload the present
  // figures stay on the page.
  if (data_.empty()) rebuild();
  const ApiReply reply = co_await MailApi::audienceOverview();
  // The tab may be destroyed during the request, so no member is touched before this check.
  if (!guard) co_return;
  // Cleared before rebuild, which passes the flag on to puState.
  loading_ = false;
  if (reply.success()) {
    data_ = reply.data;
    error_.reset();
  } else {
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
    if (!data_.empty()) co_return;  // the old figures stay, without a notice
  }
  rebuild();
}

// content is handed over as a function, so the page's widgets are built only if puState asks for
// them. The second function is the retry, and the list's own reload also leads to _load.
void _AudienceTab::rebuild() {
  QPointer<_AudienceTab> self(this);
  QWidget* state = puState(
      data_.empty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->_load();
      });
  puSwapList(lay_, list_, state, QStringLiteral("audienceList"), weakReload(this, &_AudienceTab::_load));
}

// Builds the whole page from data_, top to bottom in the order in which items is filled. The
// object names matter: groupBars and tagChips look their widgets up by them.
QWidget* _AudienceTab::content() {
  QPointer<_AudienceTab> self(this);
  const Json& d = data_;
  QList<QWidget*> items;
  auto* note = new PuNote(
      QStringLiteral(
          "দলগুলো পাঠক CRM থেকে আসে। সংখ্যা = যাঁদের ইমেইল পাঠানো যায় (ঠিক ইমেইল আছে, ইমেইল বন্ধ করেননি, "
          "\"যোগাযোগ করবেন না\" নেই)। যেকোনো দলে চাপলে তাদের জন্য ক্যাম্পেইন লেখা যায়।"),
      QStringLiteral("info"), PuTone::primary);
  note->setObjectName(QStringLiteral("audienceNote"));
  items << note;

  QList<QWidget*> kpis{
      new PuKpi(QStringLiteral("ইমেইল পাঠানো যায়"), crm_lux::lxCount(reachable(d)),
                QStringLiteral("mark_email_read"), reachLine(d).value_or(QString())),
      new PuKpi(QStringLiteral("ইমেইল বন্ধ করেছেন"), crm_lux::lxCount(crm_lux::lxN(d, "optouts")),
                QStringLiteral("unsubscribe"),
                QStringLiteral("শেষ ৩০ দিনে নতুন ") + crm_lux::lxCount(crm_lux::lxN(d, "optouts_new"))),
      new PuKpi(QStringLiteral("সানসেট (থামানো)"), crm_lux::lxCount(crm_lux::lxN(d, "sunset")),
                QStringLiteral("bedtime"), sunsetLine(d))};
  // Matched to kpis by index, so the two lists must keep the same length and order.
  const char* const names[] = {"kpiReach", "kpiOptouts", "kpiSunset"};
  for (int i = 0; i < kpis.size(); ++i) kpis[i]->setObjectName(QString::fromLatin1(names[i]));
  auto* grid = columnOf({puGrid(kpis, 12, 3)});
  grid->layout()->setContentsMargins(0, 0, 0, 12);
  items << grid;

  // The lifecycle groups.
  QList<Json> groups;
  for (const Json& g : asList(json::at(d, "segments"))) {
    const Json m = asMap(g);
    // The "all" entry that feeds the first figure lacks this prefix, so it gets no bar of its own.
    if (asText(json::at(m, "spec")).startsWith(QLatin1String("seg:"))) groups << m;
  }
  // Starting at 1 keeps the bar's division valid when there are no groups or all counts are 0.
  // With counts 40 and 10 the bars fill to 1.0 and 0.25.
  qint64 largest = 1;
  for (const Json& g : groups) largest = std::max(largest, crm_lux::lxN(g, "count"));
  QList<QWidget*> groupItems{new PuCardHead(QStringLiteral("পাঠক CRM-এর দল"),
                                            QStringLiteral("কোন অটোমেশন কাকে দেখছে · চাপলে ক্যাম্পেইন"))};
  for (const Json& g : groups) {
    const QString spec = asText(json::at(g, "spec"));
    const QString label = asText(json::at(g, "label"));
    const qint64 count = crm_lux::lxN(g, "count");
    std::function<void()> tap;
    // A group with nobody in it keeps an empty function, so its bar starts no campaign.
    if (count != 0)
      tap = [self, spec, label]() {
        if (self) self->_mail(spec, label);
      };
    auto* bar = new PuHBar(label, servedBy(spec), crm_lux::lxCount(count), double(count) / double(largest),
                           mailBlue(2), tap);
    bar->setObjectName(QStringLiteral("groupBar"));
    bar->setProperty("spec", spec);
    groupItems << bar;
  }
  auto* groupCard = new PuCard(columnOf(groupItems, 2));
  groupCard->setObjectName(QStringLiteral("groupCard"));
  items << groupCard;

  // The tags, every one of them tappable.
  const Json& tags = asList(json::at(d, "tags"));
  // Without tags the whole card is left out, heading included.
  if (!tags.empty()) {
    QList<QWidget*> chips;
    for (const Json& raw : tags) {
      const Json t = asMap(raw);
      const QString spec = asText(json::at(t, "spec"));
      // The prefixed label goes to the campaign editor, where it stands without this card's
      // heading; the chip itself shows the bare label.
      const QString label = QStringLiteral("ট্যাগ: ") + asText(json::at(t, "label"));
      auto* chip = new PuChip(
          asText(json::at(t, "label")), false,
          [self, spec, label]() {
            if (self) self->_mail(spec, label);
          },
          crm_lux::lxN(t, "count"), QStringLiteral("sell"));
      chip->setObjectName(QStringLiteral("tagChip"));
      chip->setProperty("spec", spec);
      chips << chip;
    }
    auto* tagCard =
        new PuCard(columnOf({new PuCardHead(QStringLiteral("ট্যাগ"), QStringLiteral("পাঠক CRM-এ দেওয়া ট্যাগ")),
                             flowRow(chips, 0, 0, Qt::AlignLeft | Qt::AlignVCenter)},
                            10));
    tagCard->setObjectName(QStringLiteral("tagCard"));
    items << tagCard;
  }

  // The opt-out list.
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(12);
  rl->addWidget(new PuGlyph(QStringLiteral("unsubscribe"), 22,
                            [](const Pu& pu) { return pu.toneAccent(PuTone::crit); }),
                0, Qt::AlignVCenter);
  auto* title = new PuLabel(
      QStringLiteral("যাঁরা ইমেইল বন্ধ করেছেন"), [](const Pu& pu) { return pu.h(14.5, {.w = 700}); }, 1);
  auto* line = new PuLabel(QStringLiteral("কারা, কবে, কীভাবে — এঁদের কাছে আর কোনো ইমেইল যায় না"),
                           [](const Pu& pu) { return pu.small(); });
  rl->addWidget(columnOf({title, line}, 2), 1);
  rl->addWidget(new PuGlyph(QStringLiteral("chevron_right"), 20, [](const Pu& pu) { return pu.mutedText(); }),
                0, Qt::AlignVCenter);
  // The navigator is looked up at the moment of the tap, after checking that the tab still exists.
  auto* optCard = new PuCard(row, {16, 14, 16, 14}, {0, 0, 0, 12}, [self]() {
    if (Navigator* nav = self ? Navigator::of(self) : nullptr) nav->open(new OptoutScreen);
  });
  optCard->setObjectName(QStringLiteral("optoutCard"));
  items << optCard;
  return columnOf(items);
}
