// The carts-and-sales tab's content: the tracking note, the cart-to-purchase rate, eight key
// figures, advice, the purchase funnel, additions against purchases by day, the ranked book lists,
// the unbought carts and the feed of cart and purchase events.
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/flow_layout.h"
#include "core/bn_text.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "crm_parts.h"
#include "crm_thin_panels.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/funnel.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace crm {

using crm_lux::Lux;
using crm_lux::lxD;
using crm_lux::lxFmt;
using crm_lux::lxN;

// Turns hours into a short age, with whole days rounded down from 24 hours on: 23 stays 23 hours,
// 24 and 47 both give 1 day, and 48 gives 2 days.
QString crmCartAge(qint64 hours) {
  if (hours > 23) return toBn(hours / 24) + QStringLiteral(" দিন");
  return toBn(hours) + QStringLiteral(" ঘণ্টা");
}

namespace {

const QString kCartQuote = QStringLiteral("\"");

QString cartQuoted(const Json& title) { return kCartQuote + asText(title) + kCartQuote; }

// A 30-pixel disc tinted with the colour holding its icon.
class CartEventDisc : public PaintedWidget {
 public:
  // The crmColour property repeats the colour, so it can be read from the widget without looking
  // at what is painted.
  CartEventDisc(const QString& icon, const QColor& color) : icon_(icon), color_(color) {
    setFixedSize(30, 30);
    setObjectName(QStringLiteral("crmCartEventDisc"));
    setProperty("crmColour", color);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The pale disc is painted first and the icon over it in the full colour; in the reverse order
    // the tint would lie on the icon.
    p.setBrush(withAlphaPct(color_, 14));
    p.drawEllipse(QRectF(rect()));
    drawIcon(p, QRectF(rect()), icon_, color_, 16);
  }

 private:
  QString icon_;
  QColor color_;
};

// What one feed row needs to describe its event: the words after the person's name, and the colour
// and icon of the disc.
struct CartEventLook {
  QString text;
  QColor color;
  QString icon;
};

// Chooses words, colour and icon by the event's name. The three cart and checkout names are tested
// first, and whatever is left is worded as a purchase, so a new kind of event needs its own branch
// above that point.
CartEventLook cartEventLook(const Lux& lux, const Json& e) {
  const QString event = asText(json::at(e, "event"));
  const Json& title = json::at(e, "story_title");
  if (event == QLatin1String("cart_add"))
    return {QStringLiteral("কার্টে রেখেছেন ") + cartQuoted(title), lux.violet(),
            QStringLiteral("add_shopping_cart")};
  if (event == QLatin1String("cart_remove")) {
    // Only a real boolean counts as an automatic removal; a 1 or a text in this field falls
    // through to the wording that says the person removed the book.
    if (isTruthy(json::at(e, "auto")) && json::at(e, "auto").is_boolean())
      return {cartQuoted(title) + QStringLiteral(" কার্ট থেকে আপনা-আপনি সরেছে"), lux.muted(),
              QStringLiteral("remove_shopping_cart")};
    return {QStringLiteral("কার্ট থেকে সরিয়েছেন ") + cartQuoted(title), lux.red(),
            QStringLiteral("remove_shopping_cart")};
  }
  // The one branch that leaves the title out: it speaks of opening the purchase page, not of a
  // book.
  if (event == QLatin1String("checkout_start"))
    return {QStringLiteral("কেনার পাতা খুলেছেন"), lux.blue(), QStringLiteral("payment")};
  // A purchase waiting for review keeps the green of a completed one and differs by its added
  // words; a revoked one gets added words and turns red.
  const QString status = asText(json::at(e, "status"));
  QString text = QStringLiteral("কিনেছেন ") + cartQuoted(title);
  if (status == QLatin1String("pending_review")) text += QStringLiteral(" — যাচাইয়ের অপেক্ষায়");
  if (status == QLatin1String("revoked")) text += QStringLiteral(" — বাতিল");
  return {text, status == QLatin1String("revoked") ? lux.red() : lux.green(), QStringLiteral("verified")};
}

// Builds the ring card with the cart-to-purchase rate. The comparison and the average delay are
// left out when their figures are missing, so the card can be as short as a heading and one
// sentence.
QWidget* cartRateCard(const Lux& lux, const Json& kpi, const Json& kpiPrev) {
  const Json conv = asMap(json::at(kpi, "conversion"));
  // The references below point into conv and convPrev, so both must stay named locals for as long
  // as rate, prevRate and avg are read.
  const Json& rate = json::at(conv, "rate");
  const Json convPrev = asMap(json::at(kpiPrev, "conversion"));
  const Json& prevRate = json::at(convPrev, "rate");
  // A missing rate and a rate of zero are kept apart: null shows a dash, 0 shows 0%, though the
  // ring is given 0 in both cases.
  const bool hasRate = !rate.is_null();
  QWidget* centre = crmRingFigure(hasRate ? toBn(lxN(rate)) + QStringLiteral("%") : QStringLiteral("—"),
                                  QStringLiteral("crmCartRateText"), QStringLiteral("কেনা হয়েছে"));
  auto* ring = new crm_lux::LuxRing(hasRate ? lxD(rate) : 0.0, 96, lux.green(), centre, 7);
  ring->setObjectName(QStringLiteral("crmCartRing"));

  QList<QWidget*> right{
      new crm_lux::LuxGoldText(QStringLiteral("কার্ট থেকে কেনার হার"), 17),
      crmSmall(QStringLiteral("এই সময়ে প্রথমবার কার্টে রাখা ") +
               crm_lux::lxCount(lxN(json::at(conv, "added_pairs"))) + QStringLiteral("টি বইয়ের ") +
               crm_lux::lxCount(lxN(json::at(conv, "bought_pairs"))) + QStringLiteral("টি পরে কেনা হয়েছে।"))};
  QList<QWidget*> line;
  // Compared only when both periods have a rate; taking a missing one as zero would show a rise or
  // fall that never took place.
  if (hasRate && !prevRate.is_null()) {
    auto* delta = new crm_lux::LuxDelta(double(lxN(rate)), lxN(prevRate));
    delta->setObjectName(QStringLiteral("crmCartRateDelta"));
    line << delta;
  }
  const Json& avg = json::at(conv, "avg_minutes");
  if (!avg.is_null()) {
    // The average comes in minutes and is multiplied by 60 for lxDur(): 90 minutes go in as 5400
    // seconds.
    auto* after =
        crmText(QStringLiteral("গড়ে ") + crm_lux::lxDur(double(lxN(avg)) * 60) + QStringLiteral(" পরে কেনেন"),
                crm_lux::luxFont(11, 700), [](const Lux& l) { return l.goldText(); });
    after->setObjectName(QStringLiteral("crmCartAfter"));
    line << after;
  }
  // With neither a comparison nor an average there is no row at all, which avoids an empty gap
  // under the sentence.
  if (!line.isEmpty()) right << flowRow(line, 10, 6);
  auto* rightBox = columnOf(right, 6);
  auto* body = new QWidget;
  auto* bl = new QHBoxLayout(body);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(16);
  bl->addWidget(ring, 0, Qt::AlignVCenter);
  bl->addWidget(rightBox, 1, Qt::AlignVCenter);
  auto* panel = new crm_lux::LuxPanel(body, {18, 18, 18, 18}, lux.violet(), {}, 24, true);
  auto* shimmer = new crm_lux::LuxShimmer(panel, 24);
  shimmer->setObjectName(QStringLiteral("crmCartRateCard"));
  return shimmer;
}

// Makes the eight tiles from the current and previous figures, the abandoned carts and the daily
// trend. A tile given std::nullopt in place of an earlier figure has nothing to be compared with.
QWidget* cartKpis(const Lux& lux, const Json& reply, const Json& kpi, const Json& prev) {
  // Reads a number one or two levels down: at(kpi, "adds", "n") takes n inside adds, while at(kpi,
  // "user_removes") takes the value directly.
  const auto at = [](const Json& m, const char* a, const char* b = nullptr) {
    const Json& v = json::at(m, a);
    return lxN(b ? json::at(v, b) : v);
  };
  // Makes a formatter that puts the unit after the number. The unit is captured by value, since
  // the tile keeps using the formatter after this function has returned.
  const auto unit = [](const QString& u) {
    return crm_lux::LuxFormatter([u](double v) { return lxFmt(v) + u; });
  };
  // The daily values of the trend, in the order of the reply; they go to the two tiles that count
  // cart additions and purchases, and the others get an empty list.
  QList<double> adds, purchases;
  for (const Json& row : asList(json::at(reply, "trend"))) {
    adds << lxD(json::at(row, "adds"));
    purchases << lxD(json::at(row, "purchases"));
  }
  const Json abandoned = asMap(json::at(reply, "abandoned"));
  const QColor orange = QColor::fromRgba(kCrmOrange);
  // Keyed by tile position counted from 0, so 1, 6 and 7 are the second, seventh and eighth tiles.
  // The same texts go to the tiles and to the grid; moving a tile means changing its key here as
  // well.
  const QHash<int, QString> notes{
      {1, QStringLiteral("আলাদা মানুষ")},
      {6, crm_lux::lxCount(at(abandoned, "items")) + QStringLiteral("টি বই")},
      {7,
       QStringLiteral("বাতিল ") + crm_lux::lxCount(at(kpi, "purchases", "revoked")) + QStringLiteral("টি")}};
  // The last argument of each tile is its position, 0 to 7, and must follow the order of this
  // list.
  QList<QWidget*> tiles{
      new crm_lux::LuxStat(QStringLiteral("কার্টে রাখা হয়েছে"), double(at(kpi, "adds", "n")),
                           unit(QStringLiteral(" বার")), lux.violet(), QStringLiteral("add_shopping_cart"),
                           at(prev, "adds", "n"), std::nullopt, adds, false, 0),
      new crm_lux::LuxStat(QStringLiteral("যতজন কার্টে রেখেছেন"), double(at(kpi, "adds", "u")),
                           unit(QStringLiteral(" জন")), lux.gold(), QStringLiteral("groups"), std::nullopt,
                           notes.value(1), {}, false, 1),
      new crm_lux::LuxStat(QStringLiteral("নিজে সরিয়ে দিয়েছেন"), double(at(kpi, "user_removes")),
                           unit(QStringLiteral(" বার")), lux.red(), QStringLiteral("remove_shopping_cart"),
                           at(prev, "user_removes"), std::nullopt, {}, true, 2),
      new crm_lux::LuxStat(QStringLiteral("কেনার পাতা খুলেছেন"), double(at(kpi, "checkouts", "u")),
                           unit(QStringLiteral(" জন")), lux.blue(), QStringLiteral("payment"),
                           at(prev, "checkouts", "u"), std::nullopt, {}, false, 3),
      new crm_lux::LuxStat(QStringLiteral("কেনা (জমা দেওয়া)"), double(at(kpi, "purchases", "n")),
                           unit(QStringLiteral("টি বই")), lux.green(), QStringLiteral("verified"),
                           at(prev, "purchases", "n"), std::nullopt, purchases, false, 4),
      new crm_lux::LuxStat(QStringLiteral("ক্রেতা"), double(at(kpi, "purchases", "u")),
                           unit(QStringLiteral(" জন")), lux.teal(), QStringLiteral("diamond"),
                           at(prev, "purchases", "u"), std::nullopt, {}, false, 5),
      new crm_lux::LuxStat(QStringLiteral("কার্টে পড়ে আছে (২৪ ঘ+)"), double(at(abandoned, "users")),
                           unit(QStringLiteral(" জন")), orange, QStringLiteral("hourglass_top"), std::nullopt,
                           notes.value(6), {}, false, 6),
      new crm_lux::LuxStat(QStringLiteral("যাচাইয়ের অপেক্ষায়"), double(at(kpi, "purchases", "pending")),
                           unit(QString()), lux.amber(), QStringLiteral("pending_actions"), std::nullopt,
                           notes.value(7), {}, false, 7),
  };
  return crmKpiGrid(tiles, QStringLiteral("crmCartKpi"), 0, notes);
}

// One ranked list: the chip's label, the key kept in the tab's state, and the name of its array in
// the reply. The label is UTF-8 text and the two keys are plain ASCII, which is why they are
// converted differently.
struct CartList {
  const char* chip;
  const char* key;
  const char* replyKey;
};
// The order here is the order of the chips. The first entry is also the fallback when the state
// holds a key that is not in the table.
const CartList kCartLists[] = {
    {"সবচেয়ে বেশি কার্টে", "added", "top_added"},
    {"সবচেয়ে বেশি সরানো", "removed", "top_removed"},
    {"কার্টে পড়ে আছে", "abandoned", "top_abandoned"},
    {"সবচেয়ে বেশি কেনা", "bought", "top_bought"},
};

// Gives a list the colour used for its chip and its bars. "added" has no test of its own and takes
// violet from the last line, as an unknown key would.
QColor cartListColor(const Lux& lux, const QString& key) {
  if (key == QLatin1String("removed")) return lux.red();
  if (key == QLatin1String("abandoned")) return QColor::fromRgba(kCrmOrange);
  if (key == QLatin1String("bought")) return lux.green();
  return lux.violet();
}

// What n counts depends on the list: people for abandoned carts, books for purchases, and times
// for the other two, which also name the people in u. An added book with n 12 and u 9 reads as 12
// times, 9 people.
QString cartListValue(const QString& key, const Json& row) {
  const qint64 n = lxN(json::at(row, "n"));
  if (key == QLatin1String("abandoned")) return toBn(n) + QStringLiteral(" জনের কার্টে");
  if (key == QLatin1String("bought")) return toBn(n) + QStringLiteral("টি");
  return toBn(n) + QStringLiteral(" বার · ") + toBn(lxN(json::at(row, "u"))) + QStringLiteral(" জন");
}

}  // namespace

// Builds the tab from one reply, block by block, into items. The tap handlers hold the tab through
// a QPointer and the date range by value, so a tap after the tab is gone does nothing, and one
// before that opens with the range this content was built for.
QWidget* CrmCartTab::content(const Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  QPointer<CrmCartTab> self(this);
  const QString from = from_, to = to_;
  const Json kpi = asMap(json::at(reply, "kpi"));
  const Json kpiPrev = asMap(json::at(reply, "kpi_prev"));
  const QColor orange = QColor::fromRgba(kCrmOrange);
  QList<QWidget*> items;

  // Null means cart tracking has not begun, so the note explains why cart figures are missing
  // while purchases may already be there.
  if (json::at(reply, "tracking_since").is_null()) {
    auto* note = new crm_lux::LuxNote(
        QStringLiteral("কার্টের হিসাব জমা শুরু হবে নতুন অ্যাপ সংস্করণ চালু হলে। আগের কার্ট পাঠকের ফোনে ছিল, "
                       "তাই সেগুলো দেখা যাবে না। কেনার তথ্য আগে থেকেই আছে।"),
        QStringLiteral("info"), lux.blue());
    note->setObjectName(QStringLiteral("crmCartTrackingNote"));
    items << note;
  }
  {
    auto* card = cartRateCard(lux, kpi, kpiPrev);
    // The wrapper column exists for its margins: it adds the 14 pixels below the card without
    // altering the card itself.
    auto* box = columnOf({card}, 0);
    box->layout()->setContentsMargins(0, 0, 0, 14);
    items << box;
  }
  items << cartKpis(lux, reply, kpi, kpiPrev);
  {
    auto* foot =
        crmSmall(QStringLiteral("\"নিজে সরানো\" গোনায় কেনার পর বা আগেই কেনা বলে আপনা-আপনি সরে যাওয়া "
                                "বাদ। টাকার অঙ্ক এখানে দেখানো হয় না।"));
    foot->setObjectName(QStringLiteral("crmCartFootnote"));
    auto* box = columnOf({foot}, 0);
    box->layout()->setContentsMargins(2, 8, 2, 14);
    items << box;
  }

  const Json& tips = asList(json::at(reply, "tips"));
  // Without advice the whole panel is left out, heading included.
  if (!tips.empty()) {
    QList<QWidget*> rows;
    for (const Json& tip : tips) {
      auto* row = new QWidget;
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(0, 0, 0, 0);
      rl->setSpacing(8);
      // The icon is held at the top so that it stays beside the first line when a tip wraps.
      rl->addWidget(new CommIcon(QStringLiteral("auto_awesome"), 15, [](const Lux& l) { return l.amber(); }),
                    0, Qt::AlignTop);
      auto* text = crmText(
          asText(tip), crm_lux::luxFont(12.5), [](const Lux& l) { return l.ink(); }, 1.5);
      text->setObjectName(QStringLiteral("crmCartTip"));
      rl->addWidget(text, 1);
      rows << row;
    }
    auto* panel = crmSection(QStringLiteral("কী করবেন"), {}, rows, lux.amber(), 8);
    panel->setObjectName(QStringLiteral("crmCartTips"));
    items << panel;
  }

  {
    // The reply's funnel value is handed over as it stands; the steps are not picked or reordered
    // here.
    auto* funnel = new crm_lux::LuxFunnel(json::at(reply, "funnel"), lux.violet());
    funnel->setObjectName(QStringLiteral("crmCartFunnelChart"));
    auto* panel = crmSection(QStringLiteral("কেনার ফানেল"),
                             QStringLiteral("আলাদা মানুষ · গল্প দেখা থেকে কেনা সম্পূর্ণ পর্যন্ত"), {funnel});
    panel->setObjectName(QStringLiteral("crmCartFunnel"));
    items << panel;
  }

  // The field names, the colours and the legend labels are matched by position: adds is violet,
  // purchases is green. Keep the three lists in the same order. With no days in the trend the
  // panel is left out.
  if (const CrmTrend trend = crmTrend(json::at(reply, "trend"), {"adds", "purchases"});
      !trend.labels.isEmpty()) {
    auto* chart = new crm_lux::LuxColumns(
        trend.labels, trend.series, {lux.violet(), lux.green()},
        {QStringLiteral("কার্টে রাখা"), QStringLiteral("কেনা")}, [](int, double v) { return lxFmt(v); }, {},
        {}, 150);
    chart->setObjectName(QStringLiteral("crmCartChart"));
    auto* panel = crmSection(QStringLiteral("দিনে দিনে — কার্টে রাখা বনাম কেনা"), {}, {chart});
    panel->setObjectName(QStringLiteral("crmCartTrend"));
    items << panel;
  }

  // The book lists: a chip chooses one; only a redraw.
  {
    QList<QWidget*> chips;
    // Begins with the first list, so an unknown key in the state still shows a list, although no
    // chip is then marked as selected.
    const CartList* chosen = &kCartLists[0];
    for (const CartList& l : kCartLists) {
      const QString key = QLatin1String(l.key);
      if (state_._topList == key) chosen = &l;
      auto* chip = new crm_lux::LuxChip(
          QString::fromUtf8(l.chip), state_._topList == key,
          [self, key]() {
            // Storing the key is enough to switch, because the arrays of the four lists arrive
            // together in the same reply.
            if (self) self->update([&](_CrmCartTabState& s) { s._topList = key; });
          },
          cartListColor(lux, key));
      chip->setObjectName(QStringLiteral("crmCartListChip"));
      chips << chip;
    }
    const QString key = QLatin1String(chosen->key);
    const Json& rows = asList(json::at(reply, chosen->replyKey));
    QList<QWidget*> body{flowRow(chips, 0, 0)};
    if (rows.empty()) {
      body << new crm_lux::LuxEmpty(QStringLiteral("এই তালিকায় কিছু নেই"));
    } else {
      // The longest bar belongs to the largest n, found by a full pass rather than trusting the
      // order of the rows: 8, 4 and 2 give lengths 1, 0.5 and 0.25. Starting from 1 avoids a
      // division by zero when each n is 0.
      qint64 top = 1;
      for (const Json& r : rows) top = std::max(top, lxN(json::at(r, "n")));
      int i = 0;
      for (const Json& r : rows) {
        // The id and title are copied out here because the tap handler needs them later, when the
        // reply's row may no longer exist.
        const qint64 id = lxN(json::at(r, "id"));
        const QString title = asText(json::at(r, "story_title"));
        auto* bar = new crm_lux::LuxBar(
            title, double(lxN(json::at(r, "n"))) / double(top), cartListValue(key, r),
            cartListColor(lux, key), {},
            [self, id, from, to, title]() {
              if (self) _openStory(self, id, from, to, title);
            },
            nullptr, i++);
        bar->setObjectName(QStringLiteral("crmCartBook"));
        body << bar;
      }
    }
    auto* panel = crmSection(QStringLiteral("বই অনুযায়ী"), {}, body);
    panel->setObjectName(QStringLiteral("crmCartBooks"));
    items << panel;
  }

  // The carts left unbought for more than a day.
  {
    // Kept as a local because list refers into it and is read until the end of this block.
    const Json abandoned = asMap(json::at(reply, "abandoned"));
    const Json& list = asList(json::at(abandoned, "list"));
    QList<QWidget*> body;
    if (list.empty())
      body << new crm_lux::LuxEmpty(QStringLiteral("এখন কারো কার্টে ২৪ ঘণ্টার বেশি বই পড়ে নেই"));
    // Limits the rows to the state's _shown, never below zero or above the list's length. With 30
    // people and _shown at 20, 20 rows are built and the button below offers the other 10.
    const int shown = std::min<int>(int(list.size()), std::max(0, state_._shown));
    for (int i = 0; i < shown; ++i) {
      const Json& r = list[size_t(i)];
      const qint64 id = lxN(json::at(r, "id"));
      QString sub = asText(json::at(r, "email")) + QStringLiteral(" · প্রথমটা রেখেছেন ") +
                    crmCartAge(lxN(json::at(r, "hours"))) + QStringLiteral(" আগে");
      // The mark only adds words to the subtitle; the row stays in the list and still opens the
      // reader.
      if (isTrue(json::at(r, "no_contact"))) sub += QStringLiteral(" · যোগাযোগ নিষেধ");
      auto* person = new crm_lux::LuxPersonRow(
          json::at(r, "name"), sub, toBn(lxN(json::at(r, "items"))) + QStringLiteral("টি বই"),
          [self, id, from, to]() {
            if (self) _openReader(self, id, from, to);
          },
          orange, orange);
      person->setObjectName(QStringLiteral("crmCartPerson"));
      person->setProperty("crmSubtitle", sub);
      body << person;
    }
    // The further people are already in this reply, so the button just raises _shown by kMoreStep
    // and redraws. It disappears once the whole list is shown.
    if (qsizetype(list.size()) > shown) {
      auto* more =
          new CrmMoreButton(crmMoreText(qint64(list.size()) - shown, QStringLiteral(" জন")), [self]() {
            if (self) self->update([](_CrmCartTabState& s) { s._shown += _CrmCartTabState::kMoreStep; });
          });
      body << centredBox(more, {0, 2, 0, 0});
    }
    // Added even when the list above is empty. It opens the segment screen for "cart" with the
    // same date range as this tab.
    auto* campaign = new crm_lux::LuxButton(
        QStringLiteral("এই তালিকায় ক্যাম্পেইন / এক্সপোর্ট"), QStringLiteral("campaign"),
        [self, from, to]() {
          if (self) _luxRoute(self, new CrmSegmentListScreen(QStringLiteral("cart"), from, to, QString()));
        },
        true);
    campaign->setObjectName(QStringLiteral("crmCartCampaign"));
    body << centredBox(campaign, {0, 6, 0, 0});
    // The heading's count is the reply's own users figure, not the number of rows built, so it
    // does not change as more people are unfolded.
    auto* panel =
        crmSection(QStringLiteral("কার্টে রেখে কেনেননি — ") +
                       crm_lux::lxCount(lxN(json::at(abandoned, "users"))) + QStringLiteral(" জন"),
                   QStringLiteral("এখনকার অবস্থা · কে কোন বই কবে রেখেছেন প্রোফাইলে দেখুন"), body, orange);
    panel->setObjectName(QStringLiteral("crmCartIdle"));
    items << panel;
  }

  // The feed.
  {
    const Json& feed = asList(json::at(reply, "feed"));
    QList<QWidget*> body;
    if (feed.empty()) body << new crm_lux::LuxEmpty(QStringLiteral("এখনো কিছু নেই"));
    for (const Json& e : feed) {
      const CartEventLook look = cartEventLook(lux, e);
      // Read out of the event now, so that the tap handler keeps a plain number instead of a
      // reference into the reply.
      const qint64 uid = lxN(json::at(e, "user_id"));
      auto* row = new crm_lux::LuxTapWidget;
      row->setObjectName(QStringLiteral("crmCartEvent"));
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(2, 4, 2, 4);
      rl->setSpacing(10);
      rl->addWidget(new CartEventDisc(look.icon, look.color), 0, Qt::AlignTop);
      // Name and event words are two runs of one text, so they wrap together as a sentence while
      // the name stays bolder.
      auto* text =
          new CommRichText({CommRun{asText(json::at(e, "name")) + QStringLiteral(" "),
                                    crm_lux::luxFont(12, 800), [](const Lux& l) { return l.ink(); }},
                            // The event's colour marks its disc; the words stay in ink.
                            CommRun{look.text, crm_lux::luxFont(12), [](const Lux& l) { return l.ink(); }}},
                           12, 1.4);
      text->setObjectName(QStringLiteral("crmCartEventText"));
      auto* when = crmText(crm_lux::lxWhen(json::at(e, "at")), crm_lux::luxFont(10),
                           [](const Lux& l) { return l.muted(); });
      rl->addWidget(columnOf({text, when}, 2), 1);
      // An event without a user id of at least 1 has no reader to open, so its row gets no tap
      // handler.
      if (uid >= 1)
        row->setOnTap([self, uid, from, to]() {
          if (self) _openReader(self, uid, from, to);
        });
      body << row;
    }
    auto* panel = crmSection(QStringLiteral("সাম্প্রতিক কার্যক্রম"), {}, body);
    panel->setObjectName(QStringLiteral("crmCartFeed"));
    items << panel;
  }

  // The blocks go to the list in the order they were added. reload is moved because this is its
  // last use here.
  return _list(lux, std::move(reload), items, offsets_, QStringLiteral("cart"));
}

}  // namespace crm
