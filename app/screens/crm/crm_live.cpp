/*
 * Turns the "live" reply into widgets in two sizes: a full tab with counters, hot stories and a
 * feed, and a one-row strip that leads elsewhere by a tap. Each hands a content() method to a
 * _V2Loader, which fetches the reply and calls it to build the widgets; content() makes them all
 * anew and keeps nothing between replies. The small functions at the top map events, counts and
 * times to words, and the feed rows and their plain-text form share the same runs. The tab's
 * period is also passed on to the story and reader screens opened from it.
 */
#include "crm_live.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/flow_layout.h"
#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;
using crm_lux::lxN;

namespace crm {

// The event name decides icon, colour and verb together. The counters in CrmLiveTab::content
// repeat the same names, icons and colours, so a change here belongs there too, or a counter will
// no longer look like its feed rows.
CrmLiveVerb crmLiveVerb(const QString& event, const Lux& lux) {
  if (event == QLatin1String("read_open"))
    return {QStringLiteral("chrome_reader_mode"), lux.gold(), QStringLiteral("পড়ছেন")};
  if (event == QLatin1String("story_view"))
    return {QStringLiteral("visibility"), lux.blue(), QStringLiteral("দেখছেন")};
  if (event == QLatin1String("cart_add"))
    return {QStringLiteral("add_shopping_cart"), lux.violet(), QStringLiteral("কার্টে রাখলেন")};
  if (event == QLatin1String("checkout_start"))
    return {QStringLiteral("payment"), lux.green(), QStringLiteral("কেনার পাতায়")};
  // An event not listed above still gets a row: a muted circle and an empty verb, which
  // liveFeedRuns leaves out.
  return {QStringLiteral("circle"), lux.muted(), QString()};
}

// Zero and negative counts give the calm heading. The limit of 1 is the same one that turns the
// strip's dot green and fills the tab's ring.
QString crmLiveHeading(qint64 active15) {
  if (active15 < 1) return QStringLiteral("এই মুহূর্তে শান্ত");
  return QStringLiteral("এই মুহূর্তে ") + crm_lux::lxCount(active15) + QStringLiteral(" জন ভেলুমানে");
}

// Prefers the relative time and falls back to the absolute one when lxAgo has nothing to say about
// the value.
QString crmFeedWhen(const Json& at) {
  const QString ago = crm_lux::lxAgo(at);
  return ago.isEmpty() ? crm_lux::lxWhen(at) : ago;
}

namespace {

// The runs of a feed row: the name in heavy type, the verb in bold of its colour, the quoted title.
QList<CommRun> liveFeedRuns(const Json& entry, const Lux& lux) {
  // The verb's colour is copied into its closure, because the runs outlive v. It is settled by the
  // lux given here, while the name and title ask for the ink colour of the Lux they are handed.
  const CrmLiveVerb v = crmLiveVerb(asText(json::at(entry, "event")), lux);
  const QColor color = v.color;
  // The name and the verb each carry their own trailing space, so leaving out the verb or the
  // title needs no change to the others. With name "A", event cart_add and title "X" the runs
  // read: A কার্টে রাখলেন "X".
  QList<CommRun> runs{{asText(json::at(entry, "name")) + QLatin1Char(' '), luxFont(12.5, 900),
                       [](const Lux& l) { return l.ink(); }}};
  if (!v.verb.isEmpty())
    runs << CommRun{v.verb + QLatin1Char(' '), luxFont(12.5, 700), [color](const Lux&) { return color; }};
  const QString title = asText(json::at(entry, "story_title"));
  if (!title.isEmpty())
    runs << CommRun{QLatin1Char('"') + title + QLatin1Char('"'), luxFont(12.5),
                    [](const Lux& l) { return l.ink(); }};
  return runs;
}

}  // namespace

// Joins the very runs a row draws, so the two cannot drift apart. Trimming removes the space left
// after the name or verb when no title follows, and the one in front when the name is empty.
QString crmFeedText(const Json& entry) {
  QString text;
  for (const CommRun& run : liveFeedRuns(entry, Lux::now())) text += run.text;
  return text.trimmed();
}

namespace {

QWidget* _miniCount(const Lux& lux, const QString& icon, const QString& label, qint64 value,
                    const QColor& color) {
  auto* box = new CrmTint(color, 14);
  box->setObjectName(QStringLiteral("crmMiniCount"));
  // A tile of one width: four in a row where they fit, wrapping where they do not.
  box->setFixedWidth(118);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(12, 10, 12, 10);
  col->setSpacing(4);
  // The colour is captured by value, since the icon asks for it long after this function has
  // returned.
  col->addWidget(new CommIcon(icon, 18, [color](const Lux&) { return color; }));
  auto* count = new crm_lux::LuxCount(
      double(value), [](double v) { return crm_lux::lxFmt(v); },
      crm_lux::LuxTextStyle{18, 900, 1.2, QColor()}, 1300);
  col->addWidget(count);
  col->addWidget(crmSmall(label, lux, 1));
  return box;
}

}  // namespace

// ---- the tab ----

CrmLiveTab::CrmLiveTab(QString from, QString to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("crmLiveTab"));
  // The builder runs whenever a reply arrives, so it holds a guarded pointer and yields no widget
  // once the tab is gone.
  QPointer<CrmLiveTab> self(this);
  // The lambda exists to pass the loader's reload function on to content(), which hands it to the
  // list. The strip has no use for it and takes panelBuilder instead.
  loader_ =
      fillWith(this, new _V2Loader(
                         QStringLiteral("live"), from_, to_, Json::object(),
                         [self](const Lux& lux, const Json& reply, _V2Loader::Reload reload) -> QWidget* {
                           return self ? self->content(lux, reply, std::move(reload)) : nullptr;
                         },
                         false, kLiveTabEveryMs));
}

// Keeps the loader and only gives it new arguments. The stored period must change as well, because
// the taps on stories and readers read it from the tab.
void CrmLiveTab::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(QStringLiteral("live"), from_, to_, Json::object());
}

// Builds the panels from top to bottom; their order in items is their order on the page. The reply
// is read only during this call, so closures that run later, such as the taps, copy the values
// they need.
QWidget* CrmLiveTab::content(const Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  QList<QWidget*> items;
  const qint64 active = lxN(json::at(reply, "active_15m"));

  // Now.
  {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    auto* centre = new QWidget;
    auto* cc = new QVBoxLayout(centre);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(0);
    auto* count = new crm_lux::LuxCount(
        double(active), [](double v) { return crm_lux::lxFmt(v); },
        crm_lux::LuxTextStyle{24, 900, 1.1, QColor()}, 1300);
    count->setObjectName(QStringLiteral("crmLiveActive"));
    cc->addWidget(count, 0, Qt::AlignHCenter);
    cc->addWidget(crmSmall(QStringLiteral("জন"), lux), 0, Qt::AlignHCenter);
    // The ring is a lamp rather than a proportion: one active reader fills it to 100 just as fifty
    // do, and none leaves it at 0. The number itself stands in the centre.
    auto* ring = new crm_lux::LuxRing(active >= 1 ? 100 : 0, 92, lux.green(), centre, 7);
    ring->setObjectName(QStringLiteral("crmLiveRing"));
    h->addWidget(ring, 0, Qt::AlignVCenter);
    auto* text = new QWidget;
    auto* tc = new QVBoxLayout(text);
    tc->setContentsMargins(0, 0, 0, 0);
    tc->setSpacing(4);
    auto* liveRow = new QHBoxLayout;
    liveRow->setSpacing(6);
    liveRow->addWidget(new crm_lux::LuxPulse(lux.green(), 8), 0, Qt::AlignVCenter);
    liveRow->addWidget(new CommText(QStringLiteral("লাইভ"), luxFont(11, 800), lux.green()), 0,
                       Qt::AlignVCenter);
    liveRow->addStretch(1);
    tc->addLayout(liveRow);
    tc->addWidget(new crm_lux::LuxGoldText(QStringLiteral("এই মুহূর্তে সক্রিয়"), 19));
    auto* note = crmSmall(QStringLiteral("শেষ ১৫ মিনিটে গল্প দেখেছেন/পড়েছেন। শেষ ১ ঘণ্টায় ") +
                              crm_lux::lxCount(lxN(json::at(reply, "active_60m"))) +
                              QStringLiteral(" জন। প্রতি মিনিটে নিজে হালনাগাদ হয়।"),
                          lux);
    note->setObjectName(QStringLiteral("crmLiveNote"));
    tc->addWidget(note);
    h->addWidget(text, 1, Qt::AlignVCenter);
    auto* panel = new crm_lux::LuxPanel(row, crm_lux::LuxPanel::usualPadding(), lux.green(), {}, 20, true);
    items << new crm_lux::LuxShimmer(panel, 20);
  }

  // Today against yesterday.
  {
    const auto fmt = crm_lux::LuxFormatter([](double v) { return crm_lux::lxFmt(v); });
    // The first two tiles hand over yesterday's figure for comparison. The other two have none, so
    // they pass nullopt and a caption in its place. The last argument is the tile's position, 0 to
    // 3, and needs adjusting when a tile is added or moved.
    QList<QWidget*> tiles{
        new crm_lux::LuxStat(QStringLiteral("আজকের পাঠক"), double(lxN(json::at(reply, "readers_today"))), fmt,
                             lux.gold(), QStringLiteral("people"), lxN(json::at(reply, "readers_yesterday")),
                             std::nullopt, {}, false, 0),
        new crm_lux::LuxStat(
            QStringLiteral("আজকের পড়ার সময়"), double(lxN(json::at(reply, "seconds_today"))),
            [](double v) { return crm_lux::lxDur(v); }, lux.green(), QStringLiteral("timer"),
            lxN(json::at(reply, "seconds_yesterday")), std::nullopt, {}, false, 1),
        new crm_lux::LuxStat(
            QStringLiteral("আজ পড়া হয়েছে"), double(lxN(json::at(reply, "stories_today"))),
            [](double v) { return crm_lux::lxFmt(v) + QStringLiteral("টি গল্প"); }, lux.blue(),
            QStringLiteral("menu_book"), std::nullopt, QStringLiteral("আলাদা গল্প"), {}, false, 2),
        new crm_lux::LuxStat(
            QStringLiteral("আজ নতুন অ্যাকাউন্ট"), double(lxN(json::at(reply, "new_users_today"))), fmt,
            lux.amber(), QStringLiteral("person_add"), std::nullopt,
            QStringLiteral("আজ কেনা ") + crm_lux::lxCount(lxN(json::at(reply, "purchases_today"))) +
                QStringLiteral("টি বই"),
            {}, false, 3),
    };
    auto* holder = new QWidget;
    // The holder exists for its bottom margin, which sets the grid apart from the next panel.
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 14);
    hl->addWidget(crm_lux::luxGrid(holder, tiles));
    items << holder;
  }

  // Today's events.
  {
    const Json events = asMap(json::at(reply, "events_today"));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new crm_lux::LuxTitle(QStringLiteral("আজকের কার্যক্রম"),
                                         QStringLiteral("আজ সকাল থেকে এখন পর্যন্ত (সার্ভারের ঘড়ি)")));
    QList<QWidget*> tiles;
    // Ties a key of events_today to its looks, so a further counter is one more line in the table.
    // The key is a plain pointer, which suits string literals because they live as long as the
    // program.
    struct Counter {
      const char* key;
      QString label;
      QString icon;
      QColor color;
    };
    const Counter counters[] = {
        {"story_view", QStringLiteral("গল্পের পাতা দেখা"), QStringLiteral("visibility"), lux.blue()},
        {"read_open", QStringLiteral("পড়ার পাতা খোলা"), QStringLiteral("chrome_reader_mode"), lux.gold()},
        {"cart_add", QStringLiteral("কার্টে রাখা"), QStringLiteral("add_shopping_cart"), lux.violet()},
        {"checkout_start", QStringLiteral("কেনার পাতা খোলা"), QStringLiteral("payment"), lux.green()},
    };
    for (const Counter& c : counters)
      tiles << _miniCount(lux, c.icon, c.label, lxN(json::at(events, c.key)), c.color);
    QWidget* row = flowRow(tiles, 8, 8);
    row->setObjectName(QStringLiteral("crmMiniCounts"));
    col->addWidget(row);
    items << new crm_lux::LuxPanel(box);
  }

  // The stories read most today.
  const Json& hot = asList(json::at(reply, "hot"));
  // Without hot stories the whole panel is left out, whereas the feed below keeps its panel and
  // shows an empty state.
  if (!hot.empty()) {
    // Starting at 1 keeps the division for the bars away from zero. Counts of 8, 4 and 2 give bars
    // of 1, 0.5 and 0.25; if all are 0 the bars are simply empty.
    qint64 top = 1;
    // Looks through all entries instead of taking the first, so the bar lengths do not depend on
    // the order of the reply. The ranks do: they follow that order, and nothing is sorted here.
    for (const Json& e : hot) top = std::max(top, lxN(json::at(e, "u")));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(
        new crm_lux::LuxTitle(QStringLiteral("🔥 আজ সবচেয়ে বেশি পড়া হচ্ছে"), {}, nullptr, lux.amber()));
    int i = 0;
    QPointer<CrmLiveTab> self(this);
    for (const Json& raw : hot) {
      const Json e = asMap(raw);
      const qint64 id = lxN(json::at(e, "id"));
      const QString title = asText(json::at(e, "story_title"));
      const qint64 u = lxN(json::at(e, "u"));
      auto* bar = new crm_lux::LuxBar(
          toBn(qint64(i + 1)) + QStringLiteral(". ") + title, double(u) / double(top),
          crm_lux::lxCount(u) + QStringLiteral(" জন"), lux.amber(),
          crm_lux::lxDur(double(lxN(json::at(e, "s")))),
          [self, id, title]() {
            // An entry without a positive id is still drawn, but its tap does nothing. The period
            // is read at the moment of the tap, so it is the tab's current one, while id and title
            // were copied when the bar was built.
            if (self && id > 0)
              _luxRoute(self, new CrmStoryDetailScreen(id, self->from(), self->to(), title));
          },
          nullptr, i);
      bar->setObjectName(QStringLiteral("crmHotBar"));
      col->addWidget(bar);
      ++i;
    }
    items << new crm_lux::LuxPanel(box, crm_lux::LuxPanel::usualPadding(), lux.amber());
  }

  // The feed.
  {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(
        new crm_lux::LuxTitle(QStringLiteral("সরাসরি ধারা"), QStringLiteral("সবশেষ ঘটনা সবার উপরে")));
    const Json& feed = asList(json::at(reply, "feed"));
    if (feed.empty())
      col->addWidget(new crm_lux::LuxEmpty(QStringLiteral("নতুন অ্যাপ সংস্করণ থেকে এখানে ঘটনা আসতে শুরু করবে")));
    int i = 0;
    // The running index sets how slowly a row slides in: 400 for the first and 400 + 60 * 5 = 700
    // for the sixth. Rows keep the order of the reply, so the newest-first promise in the subtitle
    // rests on the sender.
    for (const Json& raw : feed) col->addWidget(_liveRow(lux, asMap(raw), i++));
    items << new crm_lux::LuxPanel(box);
  }
  return _list(lux, std::move(reload), items);
}

// Builds one feed row: a tinted disc with the event's icon, then the runs of liveFeedRuns over the
// time. The verb is looked up here again only for the icon and the disc's colour.
QWidget* CrmLiveTab::_liveRow(const Lux& lux, const Json& entry, int index) {
  const CrmLiveVerb v = crmLiveVerb(asText(json::at(entry, "event")), lux);
  auto* row = new crm_lux::LuxTapWidget;
  row->setObjectName(QStringLiteral("crmFeedRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(4, 6, 4, 6);
  h->setSpacing(10);
  // A corner radius of 17 is half of the fixed 34 by 34 size, which makes the tint a circle; the
  // two numbers must change together.
  auto* disc = new CrmTint(v.color, 17);
  disc->setFixedSize(34, 34);
  auto* dl = new QVBoxLayout(disc);
  dl->setContentsMargins(0, 0, 0, 0);
  const QColor color = v.color;
  dl->addWidget(new CommIcon(v.icon, 16, [color](const Lux&) { return color; }), 0, Qt::AlignCenter);
  h->addWidget(disc, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* text = new CommRichText(liveFeedRuns(entry, lux), 12.5, 1.35);
  text->setMaxLines(2);
  text->setObjectName(QStringLiteral("crmFeedText"));
  texts->addWidget(text);
  auto* when = crmSmall(crmFeedWhen(json::at(entry, "at")), lux, 1);
  when->setObjectName(QStringLiteral("crmFeedWhen"));
  texts->addWidget(when);
  h->addLayout(texts, 1);
  const qint64 userId = lxN(json::at(entry, "user_id"));
  // Only an event with a user id of at least 1 has a reader to open. Other rows get neither the
  // tap handler nor the hand cursor, so they do not look clickable.
  if (userId >= 1) {
    QPointer<CrmLiveTab> self(this);
    // The id is copied, as the entry is gone by the time of a tap, and the guarded pointer covers
    // a tab that has been destroyed.
    row->setOnTap([self, userId]() {
      if (self) _openReader(self, userId, self->from(), self->to());
    });
    row->setCursor(Qt::PointingHandCursor);
  }
  // Slides in from the right while fading in, the later rows a little slower.
  return new crm_lux::LuxReveal(row, crm_lux::LuxReveal::Slide{QPointF(18, 0), 400 + 60 * qint64(index)});
}

// ---- the strip ----

CrmLiveStrip::CrmLiveStrip(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("crmLiveStrip"));
  // The strip asks for the same "live" reply as the tab, but with empty period strings and its own
  // refresh interval.
  loader_ =
      fillWith(this, new _V2Loader(QStringLiteral("live"), QString(), QString(), Json::object(),
                                   panelBuilder(this, &CrmLiveStrip::content), true, kLiveStripEveryMs));
}

QWidget* CrmLiveStrip::content(const Lux& lux, const Json& reply) {
  const qint64 active = lxN(json::at(reply, "active_15m"));
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  // Uses the same limit as crmLiveHeading, so a grey dot goes with the calm heading and a green
  // one with a count.
  auto* dot = new crm_lux::LuxPulse(active >= 1 ? lux.green() : crmGrey(lux.isDark), 10);
  dot->setObjectName(QStringLiteral("crmStripDot"));
  h->addWidget(dot, 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  auto* heading = new CommText(
      crmLiveHeading(active), luxFont(14, 900), [](const Lux& l) { return l.ink(); }, 0, 1);
  heading->setObjectName(QStringLiteral("crmStripHeading"));
  col->addWidget(heading);
  col->addWidget(crmSmall(
      QStringLiteral("আজ ") + crm_lux::lxCount(lxN(json::at(reply, "readers_today"))) +
          QStringLiteral(" জন পড়েছেন · ") + crm_lux::lxDur(double(lxN(json::at(reply, "seconds_today")))) +
          QStringLiteral(" · নতুন অ্যাকাউন্ট ") + crm_lux::lxCount(lxN(json::at(reply, "new_users_today"))),
      lux, 1));
  h->addLayout(col, 1);
  h->addWidget(new crm_lux::LuxBadge(QStringLiteral("লাইভ"), lux.green()), 0, Qt::AlignVCenter);
  h->addWidget(new CommIcon(QStringLiteral("chevron_right"), 18, [](const Lux& l) { return l.muted(); }), 0,
               Qt::AlignVCenter);
  QPointer<CrmLiveStrip> self(this);
  // The whole panel is the tap target. The handler checks that the strip still exists and that a
  // callback was given, because calling an empty std::function throws.
  auto* panel = new crm_lux::LuxPanel(
      row, QMargins(14, 12, 14, 12), lux.green(),
      [self]() {
        if (self && self->onTap_) self->onTap_();
      },
      20, true);
  panel->setObjectName(QStringLiteral("crmStripPanel"));
  // The shimmer gets the same corner radius as the panel it wraps, 20, so that their outlines
  // agree.
  return new crm_lux::LuxShimmer(panel, 20);
}

}  // namespace crm
