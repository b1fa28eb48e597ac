/*
 * Draws the analysis of readers who came back after a break, as a compact card and as a full page
 * with filters. Both turn a "returns" reply into fresh widgets on each build and share the bucket
 * bars with their colours. The page keeps its choices in one state struct: a new minimum gap
 * changes the request, while the bucket, the message filter and the row count work on the reply
 * already held. Its setters change the state first and then tell the loader to rebuild, which runs
 * content() again, so chips, bars and list are drawn from the same choices.
 */
#include "crm_returns.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/scroll_list.h"
#include "core/bn_text.h"
#include "screens/crm/crm_parts.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;
using crm_lux::lxD;
using crm_lux::lxN;

namespace crm {

namespace {
const QString kReturnsTitle = QStringLiteral("ফিরে আসার বিশ্লেষণ");

// The trailing stretch takes the spare width, so the items stay packed at the start instead of
// spreading out. The row does not wrap. The box is returned without a parent and must be put in a
// layout by the caller.
QWidget* rowOf(const QList<QWidget*>& items, int spacing) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (QWidget* w : items) row->addWidget(w);
  row->addStretch(1);
  return box;
}

}  // namespace

// The limits are tested from the highest down, so the first hit decides: a `min` of 15 is orange,
// 8 fails the first test and is amber, 4 is teal, 2 is green. Key "1" has to be tested before
// them, or a small `min` would turn it green like a real break.
QColor crmBucketColor(const Json& bucket, const Lux& lux) {
  if (asText(json::at(bucket, "key")) == QLatin1String("1")) return crmGrey(lux.isDark);
  const qint64 min = lxN(json::at(bucket, "min"));
  if (min > 14) return QColor::fromRgba(kCrmOrange);
  if (min > 7) return lux.amber();
  if (min > 3) return lux.teal();
  return lux.green();
}

// The bar lengths are shares of the largest count, not of the total: counts of 40 and 10 give a
// full bar and a quarter bar. The callback receives the bucket's key, and the caller decides what
// a tap means and passes the selection back on the next build.
QWidget* _returnBuckets(const Lux& lux, const Json& buckets, const std::optional<QString>& selected,
                        std::function<void(const QString&)> onTap) {
  const Json& list = asList(buckets);
  // Starting at 1 keeps the division below defined when the list is empty or its counts are zero.
  qint64 top = 1;
  for (const Json& b : list) top = std::max(top, lxN(json::at(b, "n")));
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("crmReturnBuckets"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  // Counts the bars drawn, not the list entries: a skipped entry leaves the loop before the
  // increment, so the numbers have no holes.
  int index = 0;
  for (const Json& b : list) {
    if (!b.is_object()) continue;
    const QString key = asText(json::at(b, "key"));
    const qint64 n = lxN(json::at(b, "n"));
    std::function<void()> tap;
    // The callback and the key are copied into the closure, because a tap comes long after this
    // loop has ended. Without onTap the function stays empty.
    if (onTap) tap = [onTap, key]() { onTap(key); };
    auto* bar = new crm_lux::LuxBar(
        asText(json::at(b, "label")), double(n) / double(top), crm_lux::lxCount(n) + QStringLiteral(" বার"),
        crmBucketColor(b, lux),
        key == QLatin1String("1") ? QStringLiteral("টানা পড়া — বিরতি নয়, তুলনার জন্য দেখানো") : QString(), tap,
        nullptr, index++);
    bar->setObjectName(QStringLiteral("crmBucket_") + key);
    // No selection counts as a match for every bar, so nothing is dimmed until a bucket is chosen.
    const bool full = !selected || *selected == key;
    // The strength is also kept as a property, since a bar at full strength gets no effect object
    // to read it from.
    bar->setProperty("crmOpacity", full ? 1.0 : 0.45);
    if (!full) {
      auto* fade = new QGraphicsOpacityEffect(bar);
      fade->setOpacity(0.45);
      bar->setGraphicsEffect(fade);
    }
    col->addWidget(bar);
  }
  return box;
}

// ---- the card ----

CrmReturnsPanel::CrmReturnsPanel(QString from, QString to, QWidget* parent)
    : CrmPeriodPanel(QStringLiteral("returns"), std::move(from), std::move(to), parent) {
  setObjectName(QStringLiteral("crmReturnsPanel"));
  // Loading starts here and not in the base constructor, because a virtual call made there would
  // not reach this class's build().
  startLoading();
}

// Collects the card's parts in one list in a fixed order: title, badges, bars, then the examples
// and the closing line. The spacing loop near the end relies on those positions.
QWidget* CrmReturnsPanel::build(const Lux& lux, const Json& reply) {
  const Json summary = asMap(json::at(reply, "summary"));
  QList<QWidget*> items;
  auto* open = new CommIcon(QStringLiteral("open_in_full"), 15, [](const Lux& l) { return l.teal(); });
  items << new crm_lux::LuxTitle(
      kReturnsTitle, QStringLiteral("অন্তত ১ দিন না পড়ে আবার ফিরেছেন — কত দিন পর, কবে গিয়েছিলেন, কবে ফিরলেন"),
      open, lux.teal());
  QList<QWidget*> badges{
      new crm_lux::LuxBadge(
          crm_lux::lxCount(lxN(json::at(summary, "events"))) + QStringLiteral(" বার ফিরেছেন"), lux.teal()),
      new crm_lux::LuxBadge(crm_lux::lxCount(lxN(json::at(summary, "readers"))) + QStringLiteral(" জন পাঠক"),
                            lux.gold())};
  // A null median means there is no usual gap to state, so the badge is left out instead of
  // showing a number.
  if (!json::at(summary, "median_gap").is_null())
    badges << new crm_lux::LuxBadge(
        QStringLiteral("সাধারণত ") + toBn(lxN(json::at(summary, "median_gap"))) + QStringLiteral(" দিন পর"),
        lux.blue());
  // The badge shows the rate but depends on the count, so it is missing when no return followed a
  // message.
  if (lxN(json::at(summary, "nudged")) > 0)
    badges << new crm_lux::LuxBadge(
        toBn(lxN(json::at(summary, "nudged_rate"))) + QStringLiteral("% বার্তা পাওয়ার পর"), lux.amber());
  for (QWidget* b : badges) b->setObjectName(QStringLiteral("crmReturnsBadge"));
  items << rowOf(badges, 8);
  // With no selection and no callback the bars are a plain picture at full strength. Choosing a
  // bucket belongs to the full page.
  items << _returnBuckets(lux, json::at(reply, "buckets"), std::nullopt, {});
  const Json& events = asList(json::at(reply, "events"));
  // The tap closures below may run after the panel is destroyed. The guarded pointer is null by
  // then and they do nothing.
  QPointer<CrmReturnsPanel> self(this);
  int shown = 0;
  for (const Json& e : events) {
    // Entries that are not objects do not use up one of the four places, because the counter rises
    // after this test.
    if (!e.is_object() || shown >= 4) continue;
    ++shown;
    QString subtitle = QStringLiteral("গিয়েছিলেন ") + bnLongDate(json::at(e, "left")) +
                       QStringLiteral(" → ফিরলেন ") + bnLongDate(json::at(e, "back"));
    const Json& nudge = json::at(e, "nudge");
    // Here a channel other than "email" reads as a notification, so a further channel would need a
    // case of its own.
    if (!nudge.is_null())
      subtitle +=
          QStringLiteral(" · ") +
          (asText(json::at(nudge, "channel")) == QLatin1String("email") ? QStringLiteral("ইমেইলের")
                                                                        : QStringLiteral("নোটিফিকেশনের")) +
          QStringLiteral(" পর");
    // The id is copied now, while the dates are read from the panel at the moment of the tap, so a
    // period changed in between is the one passed on.
    const qint64 id = lxN(json::at(e, "id"));
    auto* row = new crm_lux::LuxPersonRow(
        json::at(e, "name"), subtitle, toBn(lxN(json::at(e, "gap"))) + QStringLiteral(" দিন পর"),
        [self, id]() {
          if (self) _openReader(self, id, self->from_, self->to_);
        },
        lux.teal(), lux.teal());
    row->setObjectName(QStringLiteral("crmReturnExample"));
    items << row;
  }
  // The "see all" line is added only under at least one example. It carries no tap of its own
  // here; the tap that opens the page is given to the panel.
  if (shown > 0) {
    auto* more = new CommText(QStringLiteral("সব দেখতে চাপুন →"), luxFont(11.5, 700),
                              [](const Lux& l) { return l.goldText(); });
    more->setAlignment(Qt::AlignHCenter);
    more->setObjectName(QStringLiteral("crmReturnsMore"));
    items << more;
  }
  // 8 between the title and the badges, 10 above the gap bars, 6 above the examples.
  auto* column = new QWidget;
  auto* cl = new QVBoxLayout(column);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  // The gaps go by list position: 0 is the title, 1 the badges, 2 the bars, 3 the first example. A
  // widget inserted earlier shifts them, and index 3 exists only when there was an example.
  for (int i = 0; i < items.size(); ++i) {
    if (i == 1) cl->addSpacing(8);
    if (i == 2) cl->addSpacing(10);
    if (i == 3) cl->addSpacing(6);
    cl->addWidget(items[i]);
  }
  auto* panel = new crm_lux::LuxPanel(
      column, crm_lux::LuxPanel::usualPadding(), lux.teal(),
      [self]() {
        // The full page gets the panel's period as it is at the tap, so both views cover the same
        // days.
        if (self) _luxRoute(self, new CrmReturnsScreen(self->from_, self->to_));
      },
      20, false);
  panel->setObjectName(QStringLiteral("crmReturnsCard"));
  return panel;
}

// ---- the page ----

QList<Json> crmReturnsShown(const Json& reply, const _CrmReturnsScreenState& s) {
  // The bounds stay empty when no bucket is chosen and also when the chosen key is not in this
  // reply. In both cases the gap test lets everything through instead of emptying the list.
  std::optional<std::pair<qint64, qint64>> bounds;
  if (s._bucket)
    for (const Json& b : asList(json::at(reply, "buckets")))
      if (b.is_object() && asText(json::at(b, "key")) == *s._bucket) {
        bounds = {lxN(json::at(b, "min")), lxN(json::at(b, "max"))};
        break;
      }
  QList<Json> out;
  for (const Json& e : asList(json::at(reply, "events"))) {
    if (!e.is_object()) continue;
    const qint64 gap = lxN(json::at(e, "gap"));
    // Both ends belong to the bucket: with `min` 4 and `max` 7, gaps of 4 and 7 stay while 3 and 8
    // are dropped.
    if (bounds && (gap < bounds->first || gap > bounds->second)) continue;
    if (s._nudgedOnly && !json::at(e, "nudge").is_object()) continue;
    out << e;
  }
  return out;
}

// The first request uses the default minimum gap from the state struct, the same value the chips
// compare with, so the lit chip and the loaded reply agree from the start.
CrmReturnsScreen::CrmReturnsScreen(QString from, QString to, QWidget* parent)
    : LuxPage(kReturnsTitle, nullptr, {}, parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("CrmReturnsScreen"));
  QPointer<CrmReturnsScreen> self(this);
  // The members are passed on, not the parameters, which have been moved from by this point.
  loader_ = new _V2Loader(
      QStringLiteral("returns"), from_, to_, Json{{"min_gap", s_._minGap}},
      [self](const Lux& lux, const Json& reply, _V2Loader::Reload reload) -> QWidget* {
        return self ? self->content(lux, reply, std::move(reload)) : nullptr;
      },
      false);
  setBody(loader_);
}

// Colours are taken while the widgets are built, so a changed look needs a rebuild of the page's
// content.
void CrmReturnsScreen::lookChanged() { loader_->rebuild(); }

// Drops the chosen bucket because its key was picked from the reply for the old gap. The message
// filter is kept, since it does not depend on the buckets.
void CrmReturnsScreen::setMinGap(int gap) {
  s_._minGap = gap;
  s_._bucket.reset();
  // A new gap is a new request; until it comes the held list redraws without the bucket.
  loader_->setArgs(QStringLiteral("returns"), from_, to_, Json{{"min_gap", gap}});
  loader_->rebuild();
}

// Works as a switch: the first tap on a bar selects its bucket, a second tap on it clears the
// choice, and a tap on another bar moves it. An empty optional is not equal to a key, so the first
// tap selects.
void CrmReturnsScreen::tapBucket(const QString& key) {
  if (s_._bucket == key)
    s_._bucket.reset();
  else
    s_._bucket = key;
  // The list is about to hold different returns, so rows opened with the "more" button are folded
  // back to the first 40.
  s_._shown = _CrmReturnsScreenState::kFirstShown;
  loader_->rebuild();
}

// Needs no request: the reply holds returns with and without a message, and crmReturnsShown()
// sorts them out on the rebuild.
void CrmReturnsScreen::setNudgedOnly(bool on) {
  s_._nudgedOnly = on;
  loader_->rebuild();
}

// The number may run past the list, and content() caps it. With 120 returns the steps are 40, then
// 90, then 140, which draws all 120.
void CrmReturnsScreen::showMore() {
  s_._shown += _CrmReturnsScreenState::kMoreStep;
  loader_->rebuild();
}

// Builds the whole page from the reply and the current choices. The widgets keep no choice of
// their own, so a setter needs no more than a state change and a rebuild to bring everything into
// line.
QWidget* CrmReturnsScreen::content(const Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  const Json summary = asMap(json::at(reply, "summary"));
  QPointer<CrmReturnsScreen> self(this);
  QList<QWidget*> items;

  // Header.
  {
    const QColor teal = QColor::fromRgba(lux.isDark ? 0xFF3FD0C0 : 0xFF2A7F77);
    auto* title = new crm_lux::LuxGoldText(
        bnLongDate(json::at(reply, "from")) + QStringLiteral(" — ") + bnLongDate(json::at(reply, "to")), 16);
    auto* text = crmSmall(
        QStringLiteral(
            "একজন পাঠক কোনো দিন পড়লেন, তারপর কয়েক দিন পড়লেন না, তারপর আবার পড়লেন — সেই \"আবার পড়ার "
            "দিন\"টাই একটা ফিরে আসা। প্রতিটা ফেরায় দেখানো হয়: কবে শেষ পড়ে গিয়েছিলেন, কবে ফিরলেন, মাঝখানে কত "
            "দিন, আর মাঝে ভেলুমান থেকে নোটিফিকেশন/ইমেইল গিয়েছিল কিনা।"),
        lux);
    auto* panel = new crm_lux::LuxPanel(columnOf({title, text}, 6), crm_lux::LuxPanel::usualPadding(), teal,
                                        {}, 20, true);
    items << new crm_lux::LuxShimmer(panel, 20);
  }

  // Figures.
  {
    const auto pick = [&](quint32 dark, quint32 light) {
      return QColor::fromRgba(lux.isDark ? dark : light);
    };
    const Json& median = json::at(summary, "median_gap");
    const Json& avg = json::at(summary, "avg_gap");
    const Json& rate = json::at(summary, "nudged_rate");
    // Copied into the formatter below, which runs later than this block and could not use a
    // reference to the local.
    const bool hasMedian = !median.is_null();
    std::optional<QString> avgNote;
    // The average goes through as text, so a fraction in the reply survives. Read with lxN() it
    // would become a whole number.
    if (!avg.is_null()) avgNote = QStringLiteral("গড় ") + toBn(asText(avg)) + QStringLiteral(" দিন");
    std::optional<QString> rateNote;
    if (!rate.is_null()) rateNote = toBn(lxN(rate)) + QStringLiteral("% ফেরা");
    const auto fmt = crm_lux::LuxFormatter([](double v) { return crm_lux::lxFmt(v); });
    QList<QWidget*> tiles{
        new crm_lux::LuxStat(QStringLiteral("ফিরে আসা (মোট বার)"), double(lxN(json::at(summary, "events"))),
                             fmt, pick(0xFF3FD0C0, 0xFF2A7F77), QStringLiteral("replay"), std::nullopt,
                             std::nullopt, {}, false, 0),
        new crm_lux::LuxStat(QStringLiteral("যতজন পাঠক ফিরেছেন"), double(lxN(json::at(summary, "readers"))),
                             fmt, pick(0xFFD4AF37, 0xFFA3843F), QStringLiteral("people"), std::nullopt,
                             std::nullopt, {}, false, 1),
        new crm_lux::LuxStat(
            QStringLiteral("সাধারণ বিরতি (মাঝামাঝি)"), hasMedian ? lxD(median) : 0,
            [hasMedian](double v) {
              // Without a median the tile's value is 0. The dash keeps that from being read as a
              // gap of zero days.
              return hasMedian ? toBn(qint64(std::llround(v))) + QStringLiteral(" দিন") : QStringLiteral("—");
            },
            pick(0xFF5EA6F0, 0xFF2F6AA8), QStringLiteral("hourglass_bottom"), std::nullopt, avgNote, {},
            false, 2),
        new crm_lux::LuxStat(QStringLiteral("বার্তা পাওয়ার পর ফিরেছেন"),
                             double(lxN(json::at(summary, "nudged"))), fmt, pick(0xFFF0B14A, 0xFFA66A12),
                             QStringLiteral("drafts"), std::nullopt, rateNote, {}, false, 3),
    };
    // The indexes follow the order of the tile list above, so a tile added or moved there must be
    // matched here.
    tiles[2]->setObjectName(QStringLiteral("crmReturnsMedian"));
    tiles[2]->setProperty("crmNote", avgNote.value_or(QString()));
    tiles[3]->setProperty("crmNote", rateNote.value_or(QString()));
    auto* holder = new QWidget;
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 14);
    hl->addWidget(crm_lux::luxGrid(holder, tiles));
    items << holder;
  }

  // Minimum gap.
  {
    QList<QWidget*> chips;
    // setMinGap() also takes other values: they are requested in the same way, but none of these
    // chips is lit for them.
    for (const int gap : {1, 2, 3, 7, 14}) {
      const QString label =
          gap == 1 ? QStringLiteral("পরদিনও ধরে") : toBn(qint64(gap)) + QStringLiteral("+ দিন বিরতি");
      auto* chip = new crm_lux::LuxChip(
          label, s_._minGap == gap,
          [self, gap]() {
            if (self) self->setMinGap(gap);
          },
          lux.teal());
      chip->setObjectName(QStringLiteral("crmGap_%1").arg(gap));
      chips << chip;
    }
    items << rowOf(chips, 0);
  }

  // Buckets.
  items << new crm_lux::LuxPanel(
      columnOf({new crm_lux::LuxTitle(QStringLiteral("কত দিন পর ফিরেছেন"),
                                      QStringLiteral("বারে চাপ দিলে শুধু ওই বিরতির পাঠক · আবার চাপলে সবাই")),
                _returnBuckets(lux, json::at(reply, "buckets"), s_._bucket,
                               [self](const QString& key) {
                                 if (self) self->tapBucket(key);
                               })},
               8));

  // Everyone or only after a message.
  {
    // The two chips are one either-or choice: both read `_nudgedOnly` with opposite sense, so
    // exactly one is lit. Tapping the lit one sets the value it already has.
    auto* all = new crm_lux::LuxChip(QStringLiteral("সবাই"), !s_._nudgedOnly, [self]() {
      if (self) self->setNudgedOnly(false);
    });
    all->setObjectName(QStringLiteral("crmNudgedAll"));
    auto* nudged = new crm_lux::LuxChip(
        QStringLiteral("শুধু বার্তা পাওয়ার পর ফিরেছেন"), s_._nudgedOnly,
        [self]() {
          if (self) self->setNudgedOnly(true);
        },
        QColor::fromRgba(lux.isDark ? 0xFFF0B14A : 0xFFA66A12), QStringLiteral("drafts"));
    nudged->setObjectName(QStringLiteral("crmNudgedOnly"));
    items << rowOf({all, nudged}, 0);
  }

  // The list.
  {
    // The filters run over the whole reply before the rows are cut. The title therefore counts
    // every return that passes, not just the rows drawn.
    const QList<Json> shown = crmReturnsShown(reply, s_);
    QList<QWidget*> rows{
        new crm_lux::LuxTitle(QStringLiteral("পাঠকের তালিকা"),
                              crm_lux::lxCount(shown.size()) + QStringLiteral("টি ফেরা · সবশেষ আগে"))};
    rows.first()->setObjectName(QStringLiteral("crmReturnsListTitle"));
    if (shown.isEmpty()) rows << new crm_lux::LuxEmpty(QStringLiteral("এই বাছাইয়ে কেউ নেই"));
    const int count = std::min<int>(int(shown.size()), s_._shown);
    for (int i = 0; i < count; ++i) rows << returnRow(lux, shown[i]);
    // The button names what is still hidden: with 95 returns and 40 rows drawn it counts 55. It
    // disappears once the rows reach the end of the list.
    if (shown.size() > count) {
      auto* more = new CrmMoreButton(crmMoreText(shown.size() - count, QStringLiteral("টি")), [self]() {
        if (self) self->showMore();
      });
      more->setObjectName(QStringLiteral("crmReturnsMoreButton"));
      rows << centredBox(more, {0, 4, 0, 0});
    }
    items << new crm_lux::LuxPanel(columnOf(rows, 6));
  }
  return _list(lux, std::move(reload), items);
}

// Lays out one return in three parts: avatar, text column and the gap in days. The text column
// alone has a stretch, so it takes the spare width and the number stays at the far edge.
QWidget* CrmReturnsScreen::returnRow(const Lux& lux, const Json& e) {
  const QColor teal = lux.teal();
  auto* row = new crm_lux::LuxTapWidget;
  row->setObjectName(QStringLiteral("crmReturnRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(2, 6, 2, 6);
  h->setSpacing(10);
  h->addWidget(new crm_lux::LuxAvatar(json::at(e, "name"), teal, 36), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  col->addWidget(new CommText(
      asText(json::at(e, "name")), luxFont(13, 800), [](const Lux& l) { return l.ink(); }, 0, 1));
  // Each date after its mark: leaving in the muted colour, coming back in teal.
  const auto dated = [&lux](const QString& icon, std::function<QColor(const Lux&)> colour,
                            const QString& text, const char* name) {
    // The helper holds the look by reference, which works because it is called only within this
    // method and is not stored.
    auto* line = new QWidget;
    line->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(line);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* mark = new CommIcon(icon, 13, std::move(colour));
    mark->setObjectName(QStringLiteral("crmReturnMark"));
    l->addWidget(mark, 0, Qt::AlignVCenter);
    l->addWidget(crmSmall(text, lux, 1), 1);
    return line;
  };
  col->addWidget(dated(
      QStringLiteral("logout"), [](const Lux& l) { return l.small().color; },
      QStringLiteral("গিয়েছিলেন ") + bnLongDate(json::at(e, "left")), "crmReturnLeft"));
  col->addWidget(dated(
      QStringLiteral("login"), [](const Lux& l) { return l.teal(); },
      QStringLiteral("ফিরলেন ") + bnLongDate(json::at(e, "back")) + QStringLiteral(" · সেদিন ") +
          crm_lux::lxDur(double(lxN(json::at(e, "secs")))) + QStringLiteral(" পড়েছেন"),
      "crmReturnBack"));
  const Json& nudge = json::at(e, "nudge");
  // A return without a message gets no badge, so its row is one line shorter.
  if (nudge.is_object()) {
    QString text =
        (asText(json::at(nudge, "channel")) == QLatin1String("email") ? QStringLiteral("ইমেইল")
                                                                      : QStringLiteral("নোটিফিকেশন")) +
        QStringLiteral(" পেয়ে ফিরেছেন · ") + asText(json::at(nudge, "label"));
    const Json& opened = json::at(nudge, "opened");
    // The words about opening are added only for a message marked as opened. Otherwise the badge
    // is silent on it and does not claim the message was left unread.
    if (isTrue(opened)) text += QStringLiteral(" · খুলেছিলেন");
    auto* badge = new crm_lux::LuxBadge(text, QColor::fromRgba(lux.isDark ? 0xFFF0B14A : 0xFFA66A12));
    badge->setObjectName(QStringLiteral("crmNudgeBadge"));
    col->addWidget(badge, 0, Qt::AlignLeft);
  }
  h->addLayout(col, 1);
  auto* gap = new QVBoxLayout;
  gap->setSpacing(0);
  gap->addWidget(new CommText(toBn(lxN(json::at(e, "gap"))), luxFont(20, 900), teal), 0, Qt::AlignHCenter);
  gap->addWidget(crmSmall(QStringLiteral("দিন পর"), lux, 1), 0, Qt::AlignHCenter);
  h->addLayout(gap);
  const qint64 id = lxN(json::at(e, "id"));
  // A row without a positive id has no profile to lead to. It gets neither the tap nor the hand
  // cursor, so it does not look clickable.
  if (id > 0) {
    QPointer<CrmReturnsScreen> self(this);
    row->setOnTap([self, id]() {
      if (self) _openReader(self, id, self->from_, self->to_);
    });
    row->setCursor(Qt::PointingHandCursor);
  }
  return row;
}

}  // namespace crm
