/*
 * Builds the page about one reader, together with the wording, colour and link helpers it draws
 * on. A loader asks for the "reader" data of the user and date range, and its builder callback
 * passes the reply to sections(), which turns it into an ordered list of cards. Display choices
 * such as the expanded history and the timeline length live in s_, outside the cards, so they
 * survive a rebuild of the widgets. A successful tag or contact change goes through _tag(), which
 * raises the reload key and replaces the loader, so the new state is read from a fresh reply
 * instead of being patched in. Callbacks that may run later hold the page through a QPointer or a
 * page guard and stop when it has gone.
 */
#include "crm_reader_profile_screen.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/json_fields.h"
#include "core/ui/flow_layout.h"
#include "core/ui/grapheme_field.h"
#include "core/ui/holders.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/share_fallback.h"
#include "crm_parts.h"
#include "crm_v2_widgets.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "services/crm_api.h"
#include "widgets/colour_label.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"
#include "widgets/icons/category_icons.h"
#include "core/ui/toast.h"

using crm::crmText;
using crm_lux::Lux;
using crm_lux::lxD;
using crm_lux::lxFmt;
using crm_lux::lxN;

namespace crm {

// Turns an hour of the day into a Bengali phrase of day part and twelve-hour number. A null hour
// means none is known and gets its own sentence. For instance 0 reads "রাত ১২টা", 13 reads "দুপুর
// ১টা" and 18 reads "সন্ধ্যা ৬টা".
QString crmFavouriteHour(const Json& hour) {
  if (hour.is_null()) return QStringLiteral("প্রিয় সময় এখনো জানা নেই");
  const qint64 h = lxN(hour);
  QString part;
  // The bounds are inclusive and tested in rising order, so each branch starts one hour after the
  // one before it: 5 to 11 is morning, 12 to 14 noon, 15 to 17 afternoon, 18 and 19 evening. Hours
  // from 20 on share the night word with those up to 4.
  if (h <= 4)
    part = QStringLiteral("রাত");
  else if (h <= 11)
    part = QStringLiteral("সকাল");
  else if (h <= 14)
    part = QStringLiteral("দুপুর");
  else if (h <= 17)
    part = QStringLiteral("বিকাল");
  else if (h <= 19)
    part = QStringLiteral("সন্ধ্যা");
  else
    part = QStringLiteral("রাত");
  // The remainder of a negative number is negative in C++, so 12 is added before the second
  // remainder: -1 becomes 11. Both midnight and noon come out as 0 here, and the next line turns
  // that into 12 as on a clock face.
  qint64 twelve = ((h % 12) + 12) % 12;
  if (twelve == 0) twelve = 12;
  return QStringLiteral("প্রিয় সময়: ") + part + QStringLiteral(" ") + toBn(twelve) + QStringLiteral("টা");
}

// Null and 0 mean different things: null is a reader who has not read at all, 0 is one who read
// today. Other values are printed as a day count, so 3 gives "৩ দিন আগে শেষ পড়া".
QString crmDaysSince(const Json& daysSince) {
  if (daysSince.is_null()) return QStringLiteral("কখনো পড়েননি");
  const qint64 n = lxN(daysSince);
  return n == 0 ? QStringLiteral("আজই পড়েছেন") : toBn(n) + QStringLiteral(" দিন আগে শেষ পড়া");
}

// The thresholds belong to the better band: 70 is green, 69 and 40 are amber, 39 is red.
// identity() uses the result for both the ring round the avatar and the score badge, which keeps
// the two in step.
QColor crmEngagementColor(qint64 score, const Lux& lux) {
  if (score >= 70) return lux.green();
  if (score >= 40) return lux.amber();
  return lux.red();
}

// Gives a mailto link with a ready subject, or an empty QUrl when the address does not pass the
// checks. Callers take the empty result as "no link": identity() then gives the mail button no
// action. An address already carrying something like "?cc=" is refused whole, not trimmed.
QUrl crmMailLink(const QString& address) {
  // One plain address: one "@", nothing that adds recipients, headers or a path.
  if (address.count(QLatin1Char('@')) != 1 || address.contains(QStringLiteral("***"))) return {};
  if (address.startsWith(QLatin1Char('@')) || address.endsWith(QLatin1Char('@'))) return {};
  // These characters have a meaning in a mailto URL or in a recipient list: "?" opens the query,
  // "&" parts its fields, "#" opens a fragment, and "," and ";" part recipients. Line breaks are
  // caught by isSpace(), other control characters by their category.
  for (const QChar c : address)
    if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("?&#,;%/").contains(c))
      return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  QUrlQuery query;
  // QUrlQuery expects values that are already percent-encoded, so the Bengali subject is encoded
  // before it is added.
  query.addQueryItem(QStringLiteral("subject"),
                     QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("ভেলুমান থেকে"))));
  // The query is handed over fully encoded, which is what StrictMode demands. Strict parsing makes
  // the URL invalid on a malformed query instead of repairing it, and the isValid() test below
  // turns that into the empty result.
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url.isValid() ? url : QUrl();
}

// Writes the plain-text summary that exportSummary() shares: identity, totals, purchases,
// preferences, advice and then the reading history, one line each. Unlike the history card, which
// starts with eight stories, the list here runs through the whole history of the reply. Dates are
// written as the reply gives them, without the long Bengali form used on the cards.
QString crmReaderExport(const Json& reply) {
  const Json user = asMap(json::at(reply, "user"));
  const Json segment = asMap(json::at(reply, "segment"));
  const Json lifetime = asMap(json::at(reply, "lifetime"));
  const Json insights = asMap(json::at(reply, "insights"));
  const Json purchases = asMap(json::at(reply, "purchases"));
  QString out;
  const auto line = [&](const QString& s) { out += s + QLatin1Char('\n'); };
  line(QStringLiteral("পাঠক: ") + textAt(user, "name") + QStringLiteral(" (") + textAt(user, "email") +
       QStringLiteral(")"));
  line(QStringLiteral("যোগদান: ") + textAt(user, "joined") + QStringLiteral(" · ভাগ: ") +
       textAt(segment, "name") + QStringLiteral(" · উৎস: ") +
       textAt(asMap(json::at(reply, "acquisition")), "label") + QStringLiteral(" · এনগেজমেন্ট: ") +
       QString::number(lxN(json::at(insights, "engagement"))) + QStringLiteral("/100"));
  line(QStringLiteral("মোট পড়ার সময়: ") + crm_lux::lxDur(double(lxN(json::at(lifetime, "seconds")))) +
       QStringLiteral(" · সক্রিয় দিন: ") + textAt(lifetime, "active_days") + QStringLiteral(" · গল্প: ") +
       textAt(lifetime, "stories") + QStringLiteral(" · শেষ করা: ") + textAt(lifetime, "completed_stories"));
  line(QStringLiteral("কেনা বই: ") + textAt(purchases, "count") + QStringLiteral("টি"));
  QStringList prefs;
  // Takes the first three preferences in the order of the reply, with no sorting here. With fewer
  // the line is just shorter, and with none it ends after its label.
  for (const Json& p : asList(json::at(reply, "preferences"))) {
    if (prefs.size() == 3) break;
    prefs << textAt(p, "name") + QStringLiteral(" ") + textAt(p, "pct") + QStringLiteral("%");
  }
  line(QStringLiteral("পছন্দ: ") + prefs.join(QStringLiteral(", ")));
  line(QStringLiteral("পরামর্শ: ") + textAt(insights, "next_action"));
  line(QString());
  line(QStringLiteral("পড়ার ইতিহাস:"));
  for (const Json& h : asList(json::at(reply, "history")))
    line(QStringLiteral("- ") + textAt(h, "story_title") + QStringLiteral(" — ") + textAt(h, "progress") +
         QStringLiteral("% · ") + crm_lux::lxDur(double(lxN(json::at(h, "secs")))) +
         QStringLiteral(" · শেষ পড়া ") + textAt(h, "last_read"));
  return out;
}

namespace {

// A tag badge: a long press or a right click removes the tag at once.
class RpTagBadge : public crm_lux::LuxBadge {
 public:
  // How long the left button must stay down before the tag goes. A press of 300 ms ends in a
  // release that stops the timer, so an ordinary click removes nothing.
  static constexpr qint64 kHoldMs = 550;
  RpTagBadge(const QString& tag, const QColor& color, std::function<void()> onRemove)
      : LuxBadge(QStringLiteral("# ") + tag, color), onRemove_(std::move(onRemove)) {
    setObjectName(QStringLiteral("crmTagBadge"));
    setProperty("crmTag", tag);
    hold_ = new ClockTimer(this);
    // The timer is stopped before the callback, so one hold asks for one removal even if the
    // button stays down longer.
    QObject::connect(hold_, &ClockTimer::timeout, this, [this]() {
      hold_->stop();
      if (onRemove_) onRemove_();
    });
  }

 protected:
  // A right click acts on the press itself and returns without starting the timer, so the same
  // click cannot also count as a hold.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) {
      if (onRemove_) onRemove_();
      return;
    }
    if (e->button() == Qt::LeftButton) hold_->start(kHoldMs, false);
  }
  // Qt sends the release to the widget that took the press, even when the pointer has left it
  // meanwhile, so letting go outside the badge cancels the hold as well.
  void mouseReleaseEvent(QMouseEvent*) override { hold_->stop(); }

 private:
  std::function<void()> onRemove_;
  ClockTimer* hold_;
};

// A card of the cart history: a faint gradient of its state colour (12 % to 2 %) inside a border of
// it at 35 %.
class RpCartCard : public QWidget {
 public:
  explicit RpCartCard(const QColor& color) : color_(color) { setObjectName(QStringLiteral("crmCartCard")); }
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the middle of the 1-pixel pen inside the widget. On a card 100
    // wide the outline runs from 0.5 to 99.5 and the stroke covers 0 to 100; without the inset its
    // outer half would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, withAlphaPct(color_, 12));
    fill.setColorAt(1, withAlphaPct(color_, 2));
    p.setPen(QPen(withAlphaPct(color_, 35), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 14, 14);
  }

 private:
  QColor color_;
};

// The rail of a timeline row: stub, disc with the kind's icon, and the line down.
class RpRail : public PaintedWidget {
 public:
  // The first and last flags decide which pieces of line are drawn: the first row has no stub
  // above the disc, the last has no line below it. The disc ends at 32 pixels from the top, so the
  // minimum height of 44 leaves at least 12 pixels for the line down.
  RpRail(const QString& icon, const QColor& color, bool first, bool last)
      : icon_(icon), color_(color), first_(first), last_(last) {
    setObjectName(QStringLiteral("crmTimelineRail"));
    setFixedWidth(30);
    setMinimumHeight(44);
  }
  bool last() const { return last_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The palette is read at each paint, so the line's colours follow the current theme, while the
    // disc keeps the colour given when the row was built.
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() / 2.0;
    const QRectF disc(cx - 12, 8, 24, 24);
    if (!first_) p.fillRect(QRectF(cx - 1, 0, 2, disc.top()), lux.line());
    // The line runs from the disc to the bottom edge of the rail, however tall the row's text
    // makes it, and fades from gold to the plain line colour. That is also the colour of the next
    // row's stub, so the two read as one line.
    if (!last_) {
      QLinearGradient g(0, disc.bottom(), 0, height());
      g.setColorAt(0, withAlphaPct(lux.gold(), 50));
      g.setColorAt(1, lux.line());
      p.fillRect(QRectF(cx - 1, disc.bottom(), 2, height() - disc.bottom()), g);
    }
    p.setPen(QPen(withAlphaPct(color_, 50), 1));
    p.setBrush(withAlphaPct(color_, 15));
    p.drawEllipse(disc);
    drawIcon(p, disc, icon_, color_, 14);
  }

 private:
  QString icon_;
  QColor color_;
  bool first_, last_;
};

// A row of an icon, texts and an optional trailing widget; tappable when given a tap.
crm_lux::LuxTapWidget* rpRow(const QString& icon, const QColor& iconColor, const QList<QWidget*>& texts,
                             QWidget* trailing, std::function<void()> onTap) {
  // The shared row of the cards below. An empty icon name leaves the icon out, a null trailing
  // widget is skipped, and without a tap function the row is left without a tap handler. Widgets
  // passed in become children of the row through its layouts, so a caller must not reuse them
  // elsewhere.
  auto* row = new crm_lux::LuxTapWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(4, 6, 4, 6);
  rl->setSpacing(10);
  if (!icon.isEmpty())
    rl->addWidget(new CommIcon(icon, 20, [iconColor](const Lux&) { return iconColor; }), 0, Qt::AlignVCenter);
  auto* col = columnOf(texts, 2);
  // With the Ignored policy the column's own text width no longer counts, so a long title gives
  // way to the trailing widget instead of pushing the row wider than the page.
  col->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  rl->addWidget(col, 1);
  if (trailing) rl->addWidget(trailing, 0, Qt::AlignVCenter);
  if (onTap) row->setOnTap(std::move(onTap));
  return row;
}

CommText* rpInk(const QString& text, double px = 13, int weight = 700, int lines = 1) {
  return crmText(
      text, crm_lux::luxFont(px, weight), [](const Lux& l) { return l.ink(); }, 0, lines);
}

QWidget* _factChip(const QString& icon, const QString& text) {
  auto* chip = new CrmTint(Lux::now().line(), 16);
  chip->setObjectName(QStringLiteral("crmFactChip"));
  chip->setProperty("crmText", text);
  auto* l = new QHBoxLayout(chip);
  l->setContentsMargins(10, 6, 12, 6);
  l->setSpacing(6);
  l->addWidget(new CommIcon(icon, 15, [](const Lux& x) { return x.gold(); }));
  l->addWidget(crmText(
      text, crm_lux::luxFont(11.5, 700), [](const Lux& x) { return x.ink(); }, 0, 1));
  return chip;
}

// One captioned ring of the rhythm card, with nothing in its middle. The box is wider than its
// 70-pixel ring so that captions of different length leave the rings evenly spaced; three boxes of
// 110 with two gaps of 28 need 386 pixels to stay on one line.
QWidget* _ringStat(const QString& label, qint64 value, const QColor& color) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  auto* ring = new crm_lux::LuxRing(double(value), 70, color, nullptr, 6);
  col->addWidget(ring, 0, Qt::AlignHCenter);
  auto* text = crmText(label, crm_lux::luxFont(11, 800), [](const Lux& l) { return l.muted(); });
  text->setAlignment(Qt::AlignHCenter);
  col->addWidget(text);
  box->setFixedWidth(110);
  return box;
}

// Ties an event type of the timeline to its icon and colour. The colour is kept as a role number
// because the real colours come from the palette, which differs by theme and is not known when
// this constant table is set up.
struct RpKind {
  const char* type;
  const char* icon;
  int role;  // 0 gold 1 blue 2 green 3 red 4 violet 5 teal 6 muted 7 amber
};
// Types are matched by exact text in _tlRow(), and each stands here once. A new event type needs a
// row of its own, or it shows as a muted circle. For example "buy_revoked" gives the cancel icon
// and role 3, which rpRole() turns into red.
const RpKind kRpKinds[] = {{"join", "person_add", 0},
                           {"read", "menu_book", 1},
                           {"complete", "check_circle", 2},
                           {"certificate", "workspace_premium", 0},
                           {"buy", "book", 2},
                           {"buy_revoked", "cancel", 3},
                           {"cart_add", "add_shopping_cart", 4},
                           {"cart_remove", "remove_shopping_cart", 3},
                           {"checkout_start", "payment", 1},
                           {"wishlist_add", "bookmark_add", 5},
                           {"story_view", "visibility", 6},
                           {"msg_push", "notifications_active", 7},
                           {"msg_email", "mark_email_read", 1},
                           {"returned", "replay_circle_filled", 5}};

// Role 6 has no case of its own: it reaches the default, as does a number outside the table's
// range, and both give the muted colour.
QColor rpRole(const Lux& lux, int role) {
  switch (role) {
    case 0:
      return lux.gold();
    case 1:
      return lux.blue();
    case 2:
      return lux.green();
    case 3:
      return lux.red();
    case 4:
      return lux.violet();
    case 5:
      return lux.teal();
    case 7:
      return lux.amber();
    default:
      return lux.muted();
  }
}

// Gives the Bengali wording of a delivery status. A status without an entry is returned as it
// came, so a new one shows up in its raw form and does not vanish from the row.
QString rpStatusText(const QString& status) {
  static const QHash<QString, QString> words{
      {QStringLiteral("sent"), QStringLiteral("গেছে")},
      {QStringLiteral("failed"), QStringLiteral("যায়নি")},
      {QStringLiteral("stopped"), QStringLiteral("লাগেনি — নিজেই ফিরেছেন")},
      {QStringLiteral("no_app"), QStringLiteral("অ্যাপ নেই")},
      {QStringLiteral("optout"), QStringLiteral("ইমেইল বন্ধ")},
      {QStringLiteral("noemail"), QStringLiteral("ইমেইল নেই")}};
  return words.value(status, status);
}

}  // namespace

}  // namespace crm

// ---- the page ----

CrmReaderProfileScreen::CrmReaderProfileScreen(qint64 userId, QString from, QString to, QWidget* parent)
    : LuxPage(kTitle, nullptr, {}, parent), userId_(userId), from_(std::move(from)), to_(std::move(to)) {
  // The offset store must exist before makeLoader(), whose builder hands it to the list. As a
  // child of the page it outlasts the single loaders, which are replaced after a tag change.
  setObjectName(QStringLiteral("crmReaderProfile"));
  offsets_ = new ScrollOffsetStore(this);
  makeLoader();
}

// Called once by the constructor and again by _tag() after a successful change. The caller raises
// s_._reloadKey first; this method just reads it.
void CrmReaderProfileScreen::makeLoader() {
  // A new key: a new loader with its loading view, and the list back at the top.
  QPointer<CrmReaderProfileScreen> self(this);
  Json params = Json::object();
  params["user_id"] = userId_;
  // The key is copied into the builder and becomes part of the list's name, for instance
  // "reader-3". A loader keeps that name through its own rebuilds, so opening more history stays
  // under the same scroll entry, while a new loader gets a new name.
  const int key = s_._reloadKey;
  loader_ = new crm::_V2Loader(
      QStringLiteral("reader"), from_, to_, params,
      [self, key](const Lux& lux, const Json& reply, crm::_V2Loader::Reload reload) -> QWidget* {
        if (!self) return nullptr;
        return crm::_list(lux, std::move(reload), self->sections(lux, reply), self->offsets_,
                          QStringLiteral("reader-%1").arg(key));
      },
      false);
  loader_->setProperty("crmReloadKey", key);
  setBody(loader_);
}

// Adds a tag, or removes it when `remove` is set, and then reloads the page. The badges, the add
// dialog and the contact switch come through here, the switch with the tag "no_contact". Callers
// in identity() do not wait for the task, so failures have to be reported from inside.
QCoro::Task<> CrmReaderProfileScreen::_tag(QString tag, bool remove) {
  // The ticket is taken per tag and stays in the coroutine until it returns. When none is given,
  // the call ends before a request is sent, so a second tap on the same tag does not ask twice.
  const InFlight::Ticket ticket = tagging_.take(tag);
  if (!ticket) co_return;
  Json params = Json::object();
  params["user_id"] = userId_;
  params["tag"] = json::str(tag);
  if (remove) params["remove"] = true;
  // Made before the await, because after it the page may be gone and `this` no longer usable. For
  // that reason the guard is asked before a member is touched again.
  const PageGuard guard(this);
  const ApiReply reply = co_await CrmApi::v2(QStringLiteral("tag"), params, from_, to_);
  // A page covered by another one is still there: the change is shown on it. Only a page that was
  // closed meanwhile stops.
  if (!guard.open()) co_return;
  // On success nothing is edited in place. The key goes up before makeLoader() reads it, and the
  // fresh reply then brings the new tags, the contact state and whatever depends on them.
  if (reply.success()) {
    ++s_._reloadKey;
    makeLoader();
    co_return;
  }
  const QString message = reply.message();
  pages::_toast(this, message.isEmpty() ? kRefused : message, {.whileOpen = false});
}

// Asks for a tag in a dialog and passes it to _tag(). The dialog card is remembered in tagDialog_
// while it is open and cleared once the answer is in.
QCoro::Task<> CrmReaderProfileScreen::_addTag() {
  const crm::CrmTagDialog dialog =
      crm::crmTagDialog({.prefix = QStringLiteral("crmTag"),
                         .title = QStringLiteral("ট্যাগ / ক্যাম্পেইন যোগ"),
                         .note = QString(),
                         .placeholder = QStringLiteral("যেমন: ভিআইপি, ডিসেম্বর অফার"),
                         .minWidth = 340,
                         .confirmText = QStringLiteral("যোগ করুন"),
                         .confirmIcon = QStringLiteral("add"),
                         .confirmName = QStringLiteral("crmTagAdd")});
  QWidget* card = dialog.card;
  tagDialog_ = card;
  dialog.field->setFocus();
  QPointer<CrmReaderProfileScreen> self(this);
  // The page can be destroyed while the dialog is open, so from here on it is reached through the
  // QPointer and not through `this`.
  const QVariant result = co_await showAppDialog(this, card, true);
  if (!self) co_return;
  self->tagDialog_ = nullptr;
  const QString tag = result.toString();
  // A dialog closed without a value gives an empty string here, so cancelling and confirming
  // nothing both end without a request.
  if (tag.isEmpty()) co_return;
  co_await self->_tag(tag, false);
}

// The order of the appends is the order on the page. The next-action and recommendation cards
// return null when they have nothing to say and are left out; the favourites, purchases, cart and
// history cards stay and show a line of their own when empty.
QList<QWidget*> CrmReaderProfileScreen::sections(const Lux& lux, const Json& reply) {
  const Json insights = asMap(json::at(reply, "insights"));
  const Json user = asMap(json::at(reply, "user"));
  QList<QWidget*> items;
  items << identity(lux, reply);
  if (QWidget* next = nextActionCard(lux, insights)) items << next;
  items << figuresCard(lux, reply, insights);
  items << rhythmCard(lux, insights);
  items << _commsPanel(lux, json::at(reply, "messages"), isTrue(json::at(reply, "email_optout")),
                       json::at(reply, "returns"), asText(json::at(user, "name")),
                       isTrue(json::at(reply, "no_contact")));
  items << favouritesCard(lux, reply);
  if (QWidget* recs = recommendationsCard(lux, insights)) items << recs;
  items << purchasesCard(lux, reply);
  items << cartCard(lux, reply);
  items << historyCard(lux, reply);
  items << timelineCard(lux, reply);
  return items;
}

// Makes the tap action that opens a story. The range and title are copied into it, since it runs
// long after the reply's widgets were built, and it does nothing once the page has gone.
std::function<void()> CrmReaderProfileScreen::storyOpener(qint64 id, const QString& title) {
  QPointer<CrmReaderProfileScreen> self(this);
  const QString from = from_, to = to_;
  return [self, id, from, to, title]() {
    if (self) crm::_openStory(self, id, from, to, title);
  };
}

QWidget* CrmReaderProfileScreen::nextActionCard(const Lux& lux, const Json& insights) {
  const Json& next = json::at(insights, "next_action");
  // A null, a number or an object here counts as no advice, just like an empty string. Null is
  // returned then, and sections() must check for it.
  if (!next.is_string() || asText(next).isEmpty()) return nullptr;
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(12);
  // The sparkle on a round gold badge.
  auto* badge = new crm::CrmTint(lux.gold(), 20);
  badge->setObjectName(QStringLiteral("crmNextActionBadge"));
  badge->setFixedSize(40, 40);
  auto* bl = new QVBoxLayout(badge);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(new CommIcon(QStringLiteral("auto_awesome"), 22, [](const Lux& l) { return l.gold(); }), 0,
                Qt::AlignCenter);
  rl->addWidget(badge, 0, Qt::AlignTop);
  auto* text = crmText(
      asText(next), crm_lux::luxFont(12.5), [](const Lux& l) { return l.ink(); }, 1.45);
  text->setObjectName(QStringLiteral("crmNextAction"));
  rl->addWidget(columnOf({crm::rpInk(QStringLiteral("পরবর্তী সেরা পদক্ষেপ"), 13.5, 800), text}, 4), 1);
  auto* panel = new crm_lux::LuxPanel(row, crm_lux::LuxPanel::usualPadding(), lux.amber());
  panel->setObjectName(QStringLiteral("crmNextActionPanel"));
  return panel;
}

// The four headline figures. The large numbers cover the reader's whole time, while the small line
// beneath gives a narrower or related figure: reading time in the page's period, active days in
// the last 28, stories finished, and the best streak. The last argument numbers the tiles from 0
// in display order.
QWidget* CrmReaderProfileScreen::figuresCard(const Lux& lux, const Json& reply, const Json& insights) {
  const Json lifetime = asMap(json::at(reply, "lifetime"));
  const auto n = [](const Json& m, const char* k) { return lxN(json::at(m, k)); };
  QList<QWidget*> tiles{
      new crm_lux::LuxStat(
          QStringLiteral("মোট পড়ার সময়"), double(n(lifetime, "seconds")),
          [](double v) { return crm_lux::lxDur(v); }, lux.green(), QStringLiteral("timer"), std::nullopt,
          QStringLiteral("এই সময়ে ") + crm_lux::lxDur(double(n(asMap(json::at(reply, "period")), "seconds"))),
          {}, false, 0),
      new crm_lux::LuxStat(
          QStringLiteral("সক্রিয় দিন"), double(n(lifetime, "active_days")), [](double v) { return lxFmt(v); },
          lux.gold(), QStringLiteral("calendar_month"), std::nullopt,
          QStringLiteral("শেষ ২৮ দিনে ") + toBn(n(insights, "days28")) + QStringLiteral(" দিন"), {}, false,
          1),
      new crm_lux::LuxStat(
          QStringLiteral("গল্প পড়েছেন"), double(n(lifetime, "stories")), [](double v) { return lxFmt(v); },
          lux.blue(), QStringLiteral("menu_book"), std::nullopt,
          QStringLiteral("পুরো শেষ ") + toBn(n(lifetime, "completed_stories")) + QStringLiteral("টি"), {},
          false, 2),
      new crm_lux::LuxStat(
          QStringLiteral("চলতি ধারাবাহিকতা"), lxD(json::at(insights, "streak")),
          [](double v) { return toBn(qint64(std::llround(v))) + QStringLiteral(" দিন"); }, lux.amber(),
          QStringLiteral("local_fire_department"), std::nullopt,
          QStringLiteral("সর্বোচ্চ ") + toBn(n(insights, "best_streak")) + QStringLiteral(" দিন"), {}, false,
          3)};
  return crm::crmKpiGrid(tiles, QStringLiteral("crmReaderKpi"), 14);
}

// Shows the three parts of the engagement score and four facts about habits. Nothing is computed
// from the parts here: the total shown in identity() comes ready from the reply, and the weights
// in the subtitle are text. By those weights, parts of 80, 60 and 40 make 32 + 21 + 10 = 63. If
// the formula changes at its source, this subtitle must be changed by hand.
QWidget* CrmReaderProfileScreen::rhythmCard(const Lux& lux, const Json& insights) {
  const Json parts = asMap(json::at(insights, "engagement_parts"));
  // Centred with wide gaps; a narrow window takes the third ring onto a line of its own.
  QWidget* rings =
      flowRow({crm::_ringStat(QStringLiteral("সাম্প্রতিকতা"), lxN(json::at(parts, "recency")), lux.blue()),
               crm::_ringStat(QStringLiteral("নিয়মিততা"), lxN(json::at(parts, "frequency")), lux.gold()),
               crm::_ringStat(QStringLiteral("গভীরতা"), lxN(json::at(parts, "depth")), lux.violet())},
              28, 12, Qt::AlignHCenter | Qt::AlignTop);
  rings->setObjectName(QStringLiteral("crmRhythmRings"));
  const Json& risk = json::at(insights, "risk");
  QList<QWidget*> facts{
      crm::_factChip(QStringLiteral("schedule"), crm::crmFavouriteHour(json::at(insights, "hour"))),
      crm::_factChip(
          QStringLiteral("timer"),
          QStringLiteral("প্রতি বৈঠকে গড়ে ") + crm_lux::lxDur(double(lxN(json::at(insights, "avg_session"))))),
      crm::_factChip(QStringLiteral("shield"),
                     QStringLiteral("হারানোর ঝুঁকি: ") + asText(risk, QStringLiteral("—"))),
      crm::_factChip(QStringLiteral("history"), crm::crmDaysSince(json::at(insights, "days_since")))};
  auto* panel = crm::crmSection(QStringLiteral("পাঠকের ছন্দ"),
                                QStringLiteral("এনগেজমেন্ট স্কোর = সাম্প্রতিকতা ৪০% + নিয়মিততা ৩৫% + গভীরতা ২৫%"),
                                {rings, flowRow(facts, 8, 8)});
  panel->setObjectName(QStringLiteral("crmRhythm"));
  return panel;
}

// Ranks follow the order of the reply; nothing is sorted here. The first three entries get a rank
// word and a gold bar, later ones the bare name in grey.
QWidget* CrmReaderProfileScreen::favouritesCard(const Lux& lux, const Json& reply) {
  const Json& prefs = asList(json::at(reply, "preferences"));
  QList<QWidget*> rows;
  if (prefs.empty()) rows << new crm_lux::LuxEmpty(QStringLiteral("এখনো বলা যাচ্ছে না"));
  const QString ranks[] = {QStringLiteral("১ম"), QStringLiteral("২য়"), QStringLiteral("৩য়")};
  int i = 0;
  for (const Json& p : prefs) {
    const QString name = asText(json::at(p, "name"));
    const qint64 pct = lxN(json::at(p, "pct"));
    // The bar wants a fraction and the label a percentage, so a share of 45 is passed as 0.45 and
    // printed as "৪৫%". The index test comes before `ranks[i]` is read, which keeps the fourth
    // entry from reaching past the three words.
    auto* bar = new crm_lux::LuxBar(
        i < 3 ? ranks[i] + QStringLiteral(" · ") + name : name, double(pct) / 100.0,
        toBn(pct) + QStringLiteral("%"), i < 3 ? lux.gold() : crm::crmGrey(lux.isDark),
        crm_lux::lxDur(double(lxN(json::at(p, "secs")))), {},
        new CategoryIconBadge(name, asText(json::at(p, "icon")), std::nullopt, 28, i == 0, false), i);
    bar->setObjectName(QStringLiteral("crmFavourite"));
    rows << bar;
    ++i;
  }
  auto* panel = crm::crmSection(
      QStringLiteral("পছন্দের ক্যাটাগরি"),
      QStringLiteral("পড়ার সময়ের ভাগ · একাধিক ক্যাটাগরির গল্পে যোগফল ১০০%-এর বেশি হতে পারে"), rows);
  panel->setObjectName(QStringLiteral("crmFavourites"));
  return panel;
}

// Returns null for an empty list, so the card disappears instead of showing an empty state. A
// story whose "paid" is not true is labelled free, in green.
QWidget* CrmReaderProfileScreen::recommendationsCard(const Lux& lux, const Json& insights) {
  const Json& recs = asList(json::at(insights, "recommendations"));
  if (recs.empty()) return nullptr;
  QList<QWidget*> rows;
  for (const Json& r : recs) {
    const bool paid = isTrue(json::at(r, "paid"));
    auto* row =
        crm::rpRow(QStringLiteral("bookmark_add"), lux.teal(),
                   {crm::rpInk(asText(json::at(r, "story_title"))),
                    crm::crmSmall(asText(json::at(r, "author_name")) + QStringLiteral(" · শেষ ৩০ দিনে ") +
                                      crm_lux::lxCount(lxN(json::at(r, "readers"))) + QStringLiteral(" পাঠক"),
                                  1)},
                   new crm_lux::LuxBadge(paid ? QStringLiteral("পেইড") : QStringLiteral("ফ্রি"),
                                         paid ? lux.violet() : lux.green()),
                   storyOpener(lxN(json::at(r, "id")), asText(json::at(r, "story_title"))));
    row->setObjectName(QStringLiteral("crmRecommendation"));
    rows << row;
  }
  auto* panel =
      crm::crmSection(QStringLiteral("এই পাঠককে যা পড়তে বলা যায়"),
                      QStringLiteral("পছন্দের ক্যাটাগরির জনপ্রিয় গল্প, যা এখনো পড়েননি"), rows, lux.teal());
  panel->setObjectName(QStringLiteral("crmRecommendations"));
  return panel;
}

QWidget* CrmReaderProfileScreen::purchasesCard(const Lux& lux, const Json& reply) {
  const Json purchases = asMap(json::at(reply, "purchases"));
  const Json& list = asList(json::at(purchases, "list"));
  QList<QWidget*> rows;
  if (list.empty()) rows << new crm_lux::LuxEmpty(QStringLiteral("এখনো কোনো বই কেনেননি"));
  for (const Json& p : list) {
    const QString status = asText(json::at(p, "status"));
    // "verified" and "revoked" are matched exactly. Whatever else the status holds, an empty one
    // included, is shown as still waiting, so a new status needs a branch here to get its own
    // wording.
    auto* badge = status == QLatin1String("verified")
                      ? new crm_lux::LuxBadge(QStringLiteral("যাচাই হয়েছে"), lux.green())
                  : status == QLatin1String("revoked")
                      ? new crm_lux::LuxBadge(QStringLiteral("বাতিল"), lux.red())
                      : new crm_lux::LuxBadge(QStringLiteral("অপেক্ষায়"), lux.amber());
    auto* row =
        crm::rpRow(QStringLiteral("book"), lux.gold(),
                   {crm::rpInk(asText(json::at(p, "story_title"))),
                    crm::crmSmall(crm_lux::lxWhen(json::at(p, "created_at")), 1)},
                   badge, storyOpener(lxN(json::at(p, "story_id")), asText(json::at(p, "story_title"))));
    row->setObjectName(QStringLiteral("crmPurchase"));
    rows << row;
  }
  // The number in the heading is the reply's own count, not the length of the list below it, so
  // the two can differ when the list holds fewer purchases than were counted.
  auto* panel = crm::crmSection(
      QStringLiteral("কেনা বই — ") + toBn(lxN(json::at(purchases, "count"))) + QStringLiteral("টি"), {},
      rows);
  panel->setObjectName(QStringLiteral("crmPurchases"));
  return panel;
}

// One card per story that has been in the cart, coloured by its state. Inside, the events are
// listed in a fixed order: first added, added again, removed, bought.
QWidget* CrmReaderProfileScreen::cartCard(const Lux& lux, const Json& reply) {
  const Json& cart = asList(json::at(reply, "cart"));
  QList<QWidget*> cards;
  if (cart.empty())
    cards << new crm_lux::LuxEmpty(QStringLiteral("কার্টের কোনো তথ্য নেই (নতুন অ্যাপ সংস্করণ থেকে জমা হয়)"));
  for (const Json& c : cart) {
    const QString state = asText(json::at(c, "state"));
    const bool bought = state == QLatin1String("bought");
    // Bought is green and removed is red; a different state counts as still in the cart and gets
    // orange. The badge further down makes the same choice for its wording, so a new state must be
    // handled in both places.
    const QColor color = bought                              ? lux.green()
                         : state == QLatin1String("removed") ? lux.red()
                                                             : QColor::fromRgba(crm::kCrmOrange);
    QList<QWidget*> lines;
    auto* head = new QWidget;
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* title = crm::rpInk(asText(json::at(c, "story_title")));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(title, 1);
    hl->addWidget(new crm_lux::LuxBadge(bought ? QStringLiteral("কিনেছেন")
                                        : state == QLatin1String("removed") ? QStringLiteral("সরিয়েছেন")
                                                                            : QStringLiteral("এখনো কার্টে"),
                                        color));
    lines << head;
    QStringList texts;
    // Appends a line to `lines` at once, so the order of the calls below is the order on the card.
    // It holds `lines` by reference and may not be kept beyond this turn of the loop.
    const auto event = [&](const QString& icon, const QString& label, const Json& at) {
      auto* l = crm::rpRow(
          icon, color, {crm::crmSmall(label + QStringLiteral(": ") + crm_lux::lxWhen(at), 1)}, nullptr, {});
      l->setObjectName(QStringLiteral("crmCartLine"));
      l->setProperty("crmText", label);
      lines << l;
    };
    event(QStringLiteral("add_shopping_cart"), QStringLiteral("প্রথম রেখেছেন"), json::at(c, "first_added_at"));
    // Equal times mean the story was put in the cart once, so a second line would repeat the
    // first. Only a differing later time is shown as "added again".
    if (asText(json::at(c, "added_at")) != asText(json::at(c, "first_added_at")))
      event(QStringLiteral("replay"), QStringLiteral("আবার রেখেছেন"), json::at(c, "added_at"));
    // A book that was bought in the end does not show its earlier removal as an event. The removal
    // still counts below: with one removal before the purchase, the counts line appears and names
    // it.
    if (!json::at(c, "removed_at").is_null() && !bought)
      event(QStringLiteral("remove_shopping_cart"), QStringLiteral("সরিয়েছেন"), json::at(c, "removed_at"));
    if (!json::at(c, "bought_at").is_null())
      event(QStringLiteral("verified"), QStringLiteral("কিনেছেন"), json::at(c, "bought_at"));
    const qint64 adds = lxN(json::at(c, "add_count")), removes = lxN(json::at(c, "remove_count"));
    // One add and no removal is the plain case that the first line already tells, so the counts
    // are left out. Two adds, or a single removal, bring them in.
    if (adds > 1 || removes > 0) {
      auto* counts = crm::crmSmall(toBn(adds) + QStringLiteral(" বার রেখেছেন · ") + toBn(removes) +
                                   QStringLiteral(" বার সরিয়েছেন"));
      counts->setObjectName(QStringLiteral("crmCartCounts"));
      lines << counts;
    }
    auto* card = new crm::RpCartCard(color);
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(12, 10, 12, 10);
    cl->addWidget(columnOf(lines, 2));
    cards << card;
  }
  auto* panel = crm::crmSection(QStringLiteral("কার্টের ইতিহাস"), {}, cards, lux.violet(), 8);
  panel->setObjectName(QStringLiteral("crmCartHistory"));
  return panel;
}

// Lists the stories read, eight at first and the full list once the toggle is pressed. The rows
// keep the reply's order.
QWidget* CrmReaderProfileScreen::historyCard(const Lux& lux, const Json& reply) {
  QPointer<CrmReaderProfileScreen> self(this);
  const Json& history = asList(json::at(reply, "history"));
  QList<QWidget*> rows;
  if (history.empty()) rows << new crm_lux::LuxEmpty(QStringLiteral("কিছু পড়েননি"));
  const int shown = s_._showAllHistory ? int(history.size()) : std::min<int>(8, int(history.size()));
  for (int i = 0; i < shown; ++i) {
    const Json& h = history[size_t(i)];
    const qint64 progress = lxN(json::at(h, "progress"));
    auto* pct = crm::rpInk(toBn(progress) + QStringLiteral("%"), 10, 800);
    pct->setAlignment(Qt::AlignCenter);
    // The ring is filled by the progress, but its colour depends on the "completed" flag alone: a
    // story at 100 percent without the flag stays gold.
    auto* ring = new crm_lux::LuxRing(double(progress), 42,
                                      isTrue(json::at(h, "completed")) ? lux.green() : lux.gold(), pct, 4);
    QString sub = asText(json::at(h, "author_name")) + QStringLiteral(" · শেষ পড়া ") +
                  bnLongDate(json::at(h, "last_read"));
    const qint64 total = lxN(json::at(h, "parts_total"));
    // Part numbers make sense only for a story in several parts, so totals of 0 and 1 add nothing.
    // With 2 of 5 read the subtitle gains "২/৫ অংশ", followed by the last part's name if it is a
    // non-empty text.
    if (total >= 2) {
      sub += QStringLiteral(" · ") + toBn(lxN(json::at(h, "parts_read"))) + QStringLiteral("/") +
             toBn(total) + QStringLiteral(" অংশ");
      const QString last = asText(json::at(h, "last_part"));
      if (json::at(h, "last_part").is_string() && !last.isEmpty())
        sub += QStringLiteral(" · শেষ অংশ: ") + last;
    }
    auto* secs = crmText(crm_lux::lxDur(double(lxN(json::at(h, "secs")))), crm_lux::luxFont(12, 800),
                         [](const Lux& l) { return l.green(); });
    auto* row =
        crm::rpRow({}, QColor(), {crm::rpInk(asText(json::at(h, "story_title"))), crm::crmSmall(sub, 2)},
                   secs, storyOpener(lxN(json::at(h, "story_id")), asText(json::at(h, "story_title"))));
    // rpRow() was given no icon, so the ring takes the free place at the front. The cast relies on
    // rpRow() installing a QHBoxLayout on the row; changing the layout there would break this
    // line.
    static_cast<QHBoxLayout*>(row->layout())->insertWidget(0, ring, 0, Qt::AlignVCenter);
    row->setObjectName(QStringLiteral("crmHistoryRow"));
    row->setProperty("crmSubtitle", sub);
    rows << row;
  }
  // With 20 stories the button offers the remaining 12. It stays after expanding, since it is then
  // the way back to the short list. The flag is flipped before the rebuild because this method
  // reads it when the card is made again.
  if (history.size() > 8) {
    auto* toggle = new crm::CrmMoreButton(
        s_._showAllHistory
            ? QStringLiteral("কম দেখান")
            : QStringLiteral("সব দেখুন (") + toBn(qint64(history.size()) - 8) + QStringLiteral("টি)"),
        [self]() {
          if (!self) return;
          self->s_._showAllHistory = !self->s_._showAllHistory;
          self->loader_->rebuild();
        });
    toggle->setObjectName(QStringLiteral("crmHistoryToggle"));
    rows << centredBox(toggle);
  }
  auto* panel = crm::crmSection(QStringLiteral("পড়ার ইতিহাস"),
                                toBn(qint64(history.size())) + QStringLiteral("টি গল্প"), rows);
  panel->setObjectName(QStringLiteral("crmHistory"));
  return panel;
}

// Shows the activity in portions, so that a long record does not create its widgets at once. Each
// press of the button adds 40 rows and builds the cards again.
QWidget* CrmReaderProfileScreen::timelineCard(const Lux& lux, const Json& reply) {
  QPointer<CrmReaderProfileScreen> self(this);
  const Json& timeline = asList(json::at(reply, "timeline"));
  QList<QWidget*> rows;
  const int count = int(timeline.size());
  // The limit is held between 0 and the number of events, so the loop cannot run past the list.
  // With 130 events and a limit of 40 the button counts 90 more; after one press the limit is 80
  // and 50 remain.
  const int shown = std::min(count, std::max(0, s_._tlShown));
  // "Last" means the last row shown, not the last event, so the rail ends neatly above the button.
  // When more rows are added, the same event is built again with its line running on.
  for (int i = 0; i < shown; ++i) rows << _tlRow(lux, asMap(timeline[size_t(i)]), i == 0, i == shown - 1);
  if (count > shown) {
    auto* more = new crm::CrmMoreButton(crm::crmMoreText(count - shown, QStringLiteral("টি")), [self]() {
      if (!self) return;
      self->s_._tlShown += 40;
      self->loader_->rebuild();
    });
    more->setObjectName(QStringLiteral("crmTimelineMore"));
    rows << centredBox(more);
  }
  auto* panel = crm::crmSection(QStringLiteral("কার্যক্রমের টাইমলাইন"),
                                QStringLiteral("পড়ার ঘটনা দিনে একবার (সেদিন মোট কতক্ষণ)"), rows, QColor(), 0);
  panel->setObjectName(QStringLiteral("crmTimeline"));
  return panel;
}

// Builds one event: the rail on the left, the text and its time on the right. The circle and muted
// colour set first are the fallback for a type that kRpKinds does not list.
QWidget* CrmReaderProfileScreen::_tlRow(const Lux& lux, const Json& e, bool first, bool last) {
  const QString type = asText(json::at(e, "type"));
  QString icon = QStringLiteral("circle");
  QColor color = lux.muted();
  for (const crm::RpKind& k : crm::kRpKinds)
    if (type == QLatin1String(k.type)) {
      icon = QLatin1String(k.icon);
      color = crm::rpRole(lux, k.role);
    }
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("crmTimelineRow"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(10);
  auto* rail = new crm::RpRail(icon, color, first, last);
  row->setProperty("crmLast", last);
  rl->addWidget(rail);
  auto* text = crmText(
      asText(json::at(e, "text")), crm_lux::luxFont(12.5), [](const Lux& l) { return l.ink(); }, 1.35);
  auto* when = crmText(crm_lux::lxWhen(json::at(e, "at"), isTrue(json::at(e, "date_only"))),
                       crm_lux::luxFont(10), [](const Lux& l) { return l.muted(); });
  auto* col = columnOf({text, when}, 2);
  // The 8 pixels on top match the disc's distance from the top of the rail, so text and disc start
  // level. The 10 below part the texts of neighbouring rows, while the rail's line passes through
  // that space without a break.
  col->layout()->setContentsMargins(0, 8, 0, 10);
  rl->addWidget(col, 1);
  return row;
}

// The head card: who the reader is, the segment and score, the tags, and the actions. The mail and
// export buttons are for admins; the tag button and the contact switch are there for others too.
// The contact state is taken from the reply's "no_contact" field, not from the tag list.
QWidget* CrmReaderProfileScreen::identity(const Lux& lux, const Json& reply) {
  QPointer<CrmReaderProfileScreen> self(this);
  const Json user = asMap(json::at(reply, "user"));
  const Json segment = asMap(json::at(reply, "segment"));
  const Json insights = asMap(json::at(reply, "insights"));
  const Json referral = asMap(json::at(reply, "referral"));
  const bool noContact = isTrue(json::at(reply, "no_contact"));
  const qint64 score = lxN(json::at(insights, "engagement"));
  const QColor engage = crm::crmEngagementColor(score, lux);
  const QColor segC = crm::segColor(asText(json::at(segment, "key")), lux.isDark);
  const QString email = asText(json::at(user, "email"));

  auto* avatar = new crm_lux::LuxAvatar(json::at(user, "name"), segC, 62);
  auto* ring = new crm_lux::LuxRing(double(score), 84, engage, avatar, 5);
  ring->setObjectName(QStringLiteral("crmEngagementRing"));
  QList<QWidget*> right{new crm_lux::LuxGoldText(asText(json::at(user, "name")), 19)};
  auto* mail = new QLabel(email);
  // The address comes from the reply, so it is shown as plain text; by default a QLabel would
  // render something that looks like markup. Selecting by mouse lets it be copied.
  mail->setTextFormat(Qt::PlainText);
  mail->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mail->setObjectName(QStringLiteral("crmReaderEmail"));
  mail->setFont(crm_lux::luxFont(12));
  mail->setStyleSheet(colourRule(lux.muted()));
  right << mail;
  const Json& label = json::at(asMap(json::at(reply, "acquisition")), "label");
  right << crm::crmSmall(QStringLiteral("যোগ দিয়েছেন ") + bnLongDate(json::at(user, "joined")) +
                         QStringLiteral(" · এসেছেন: ") + asText(label, QStringLiteral("—")));
  // The inviter is shown if the entry is a non-empty object. Unless its "sure" field is true, the
  // name is followed by "(সম্ভাব্য)", which marks the invitation as likely but not established.
  const Json& invited = json::at(referral, "invited_by");
  if (invited.is_object() && !invited.empty())
    right << crm::crmSmall(
        QStringLiteral("🤝 বন্ধুর আমন্ত্রণে এসেছেন: ") +
        asText(json::at(invited, "name")) +
        (isTrue(json::at(invited, "sure")) ? QString() : QStringLiteral(" (সম্ভাব্য)")));
  if (lxN(json::at(referral, "brought")) > 0)
    right << crm::crmSmall(QStringLiteral("🤝 ") + crm_lux::lxCount(lxN(json::at(referral, "brought"))) +
                           QStringLiteral(" জন বন্ধু এনেছেন · ") +
                           crm_lux::lxCount(lxN(json::at(referral, "brought_readers"))) +
                           QStringLiteral(" জন পড়া শুরু করেছেন"));
  auto* top = new QWidget;
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(16);
  tl->addWidget(ring, 0, Qt::AlignTop);
  auto* rightBox = columnOf(right, 4);
  rightBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tl->addWidget(rightBox, 1);

  QList<QWidget*> badges;
  const auto badge = [&](const QString& text, const QColor& c, const char* name) {
    auto* b = new crm_lux::LuxBadge(text, c);
    b->setObjectName(QLatin1String(name));
    badges << b;
  };
  badge(asText(json::at(segment, "name")), segC, "crmSegmentBadge");
  badge(QStringLiteral("এনগেজমেন্ট ") + toBn(score) + QStringLiteral("/১০০"), engage, "crmEngagementBadge");
  if (isTrue(json::at(segment, "paying"))) badge(QStringLiteral("ক্রেতা"), lux.gold(), "crmBuyerBadge");
  if (noContact) badge(QStringLiteral("যোগাযোগ করবেন না"), lux.red(), "crmNoContactBadge");
  // Set for tags that get a removable badge, and later decides whether the hint about holding a
  // tag is shown. "no_contact" is passed over because it already has its red badge above and its
  // own switch below; a reader with just that tag sees no hint.
  bool anyTag = false;
  for (const Json& t : asList(json::at(reply, "tags"))) {
    // An entry that is no object, or names no tag, has nothing to show or remove.
    const QString tag = t.is_object() ? asText(json::at(t, "tag")) : QString();
    if (tag.isEmpty() || tag == QLatin1String("no_contact")) continue;
    anyTag = true;
    badges << new crm::RpTagBadge(tag, lux.violet(), [self, tag]() {
      if (self) self->_tag(tag, true);
    });
  }

  QList<QWidget*> buttons;
  if (crm::_isAdmin()) {
    // A reader who must not be contacted gets an empty link, the same result as an unusable
    // address. Both leave the button in place but without an action; only the first changes its
    // wording.
    const QUrl link = noContact ? QUrl() : crm::crmMailLink(email);
    auto* mailBtn = new crm_lux::LuxButton(
        noContact ? QStringLiteral("যোগাযোগ নিষেধ") : QStringLiteral("ইমেইল করুন"), QStringLiteral("mail"),
        link.isEmpty() ? std::function<void()>() : [link]() {
          if (auto launcher = Platform::urlLauncher()) launcher->launch(link);
        },
        !link.isEmpty());
    mailBtn->setObjectName(QStringLiteral("crmMailButton"));
    mailBtn->setProperty("crmLink", link.toString(QUrl::FullyEncoded));
    buttons << mailBtn;
  }
  auto* tagBtn = new crm_lux::LuxButton(QStringLiteral("ট্যাগ / ক্যাম্পেইন"), QStringLiteral("label"), [self]() {
    if (self) self->_addTag();
  });
  tagBtn->setObjectName(QStringLiteral("crmTagButton"));
  buttons << tagBtn;
  // One button for both directions. The current state is passed as the `remove` argument: when the
  // block is on, the tap removes the "no_contact" tag, otherwise it adds it. The label changes
  // with the reload that follows a success, so a refused request leaves it as it was.
  auto* block = new crm_lux::LuxButton(
      noContact ? QStringLiteral("যোগাযোগ আবার চালু") : QStringLiteral("যোগাযোগ করবেন না"),
      noContact ? QStringLiteral("notifications_active") : QStringLiteral("block"), [self, noContact]() {
        if (self) self->_tag(QStringLiteral("no_contact"), noContact);
      });
  block->setObjectName(QStringLiteral("crmContactSwitch"));
  buttons << block;
  if (crm::_isAdmin()) {
    // The reply is a reference that belongs to the builder's call, while the button may be pressed
    // much later, so the action keeps a copy. The export therefore matches what this card was
    // built from.
    const Json held = reply;
    auto* exportBtn =
        new crm_lux::LuxButton(QStringLiteral("এক্সপোর্ট"), QStringLiteral("share"), [self, held]() {
          if (self) self->exportSummary(held);
        });
    exportBtn->setObjectName(QStringLiteral("crmExportButton"));
    buttons << exportBtn;
  }

  QList<QWidget*> parts{top, flowRow(badges, 6, 6), crm::crmSmall(asText(json::at(segment, "desc"))),
                        flowRow(buttons, 8, 8)};
  if (anyTag) {
    auto* hint = crm::crmSmall(QStringLiteral("ট্যাগ সরাতে ট্যাগে চেপে ধরে রাখুন।"));
    hint->setObjectName(QStringLiteral("crmTagHint"));
    parts << hint;
  }
  auto* panel = new crm_lux::LuxPanel(columnOf(parts, 10), {18, 18, 18, 18}, segC, {}, 22, true);
  auto* shimmer = new crm_lux::LuxShimmer(panel, 22);
  shimmer->setObjectName(QStringLiteral("crmIdentity"));
  return shimmer;
}

void CrmReaderProfileScreen::exportSummary(const Json& reply) {
  const QString name = asText(json::at(asMap(json::at(reply, "user")), "name"));
  shareTextOrCopy(this, crm::crmReaderExport(reply), QStringLiteral("ভেলুমান পাঠক — ") + name);
}

// Gathers the contact side of the page: delivery counts, buttons to write to this reader or read
// the logs, the latest messages, and the reader's returns after a break.
QWidget* CrmReaderProfileScreen::_commsPanel(const Lux& lux, const Json& messages, bool emailOptout,
                                             const Json& returns, const QString& name, bool noContact) {
  QPointer<CrmReaderProfileScreen> self(this);
  const qint64 id = userId_;
  // A reader without a name is shown in the console as "পাঠক #42", while the audience "user:42" is
  // what identifies them. The logs are given the plain name, which may be empty.
  const QString label = name.isEmpty() ? QStringLiteral("পাঠক #") + QString::number(id) : name;
  const QString audience = QStringLiteral("user:") + QString::number(id);
  const Json& list = asList(messages);
  // The counts run over the full message list, although at most eight rows are drawn below. Push
  // and email count messages with the status "sent"; the opened count takes those with an opening
  // time, whatever their channel.
  qint64 push = 0, mails = 0, opened = 0;
  for (const Json& m : list) {
    const QString ch = asText(json::at(m, "channel")), st = asText(json::at(m, "status"));
    push += ch == QLatin1String("push") && st == QLatin1String("sent");
    mails += ch == QLatin1String("email") && st == QLatin1String("sent");
    opened += !json::at(m, "opened_at").is_null();
  }
  QList<QWidget*> items;
  QList<QWidget*> badges{emailOptout ? new crm_lux::LuxBadge(QStringLiteral("ইমেইল বন্ধ করেছেন"), lux.red())
                                     : new crm_lux::LuxBadge(QStringLiteral("ইমেইল চালু"), lux.green()),
                         new crm_lux::LuxBadge(QStringLiteral("নোটিফিকেশন ") + toBn(push), lux.amber()),
                         new crm_lux::LuxBadge(QStringLiteral("ইমেইল ") + toBn(mails), lux.blue()),
                         new crm_lux::LuxBadge(QStringLiteral("খোলা ") + toBn(opened), lux.gold())};
  for (QWidget* b : badges) b->setObjectName(QStringLiteral("crmCommsBadge"));
  items << flowRow(badges, 6, 6);

  QList<QWidget*> buttons;
  const auto button = [&](const QString& text, const QString& icon, bool enabled, std::function<void()> tap,
                          const char* objName) {
    // A button that is not enabled is still shown, but with an empty function in place of its
    // action.
    auto* b = new crm_lux::LuxButton(text, icon, enabled ? std::move(tap) : std::function<void()>());
    b->setObjectName(QLatin1String(objName));
    buttons << b;
  };
  // Returns the tap action instead of opening the page now. Route and argument are copied into it,
  // because the locals of this method are gone by the time the button is pressed.
  const auto open = [self](PageRoute route, QVariant argument) {
    return [self, route, argument]() {
      if (self) PageRoutes::open(self, route, argument);
    };
  };
  const QVariant toAudience = QVariant::fromValue(ConsoleStart{0, {}, audience, label});
  const QVariant toLog = QVariant::fromValue(ReaderLog{id, name});
  // Two separate questions: the permission decides whether a button exists, the reader's state
  // whether it works. Blocked contact disables both kinds of sending, the email opt-out only the
  // mail button. The log buttons stay usable in either case, since reading them sends nothing.
  if (commCanPush())
    button(QStringLiteral("নোটিফিকেশন পাঠান"), QStringLiteral("notifications_active"), !noContact,
           open(PageRoute::pushConsole, toAudience), "crmSendPush");
  if (commCanMail())
    button(QStringLiteral("ইমেইল পাঠান"), QStringLiteral("forward_to_inbox"), !noContact && !emailOptout,
           open(PageRoute::mailConsole, toAudience), "crmSendMail");
  if (commCanPush())
    button(QStringLiteral("নোটিফিকেশনের লগ"), QStringLiteral("receipt_long"), true,
           open(PageRoute::notifyLog, toLog), "crmPushLog");
  if (commCanMail())
    button(QStringLiteral("ইমেইলের লগ"), QStringLiteral("mail"), true, open(PageRoute::mailLog, toLog),
           "crmMailLog");
  if (!buttons.isEmpty()) items << flowRow(buttons, 8, 8);
  if (noContact) {
    auto* note = crm::crmSmall(QStringLiteral("\"যোগাযোগ করবেন না\" চালু — তাই হাতে পাঠানো বন্ধ।"));
    note->setObjectName(QStringLiteral("crmNoContactNote"));
    items << note;
  }
  if (list.empty()) items << new crm_lux::LuxEmpty(QStringLiteral("এখনো কোনো স্বয়ংক্রিয় বার্তা যায়নি"));
  int n = 0;
  for (const Json& m : list) {
    // The counter is compared before it is raised, so indexes 0 to 7 are drawn and the ninth
    // message ends the loop.
    if (n++ == 8) break;
    const bool email = asText(json::at(m, "channel")) == QLatin1String("email");
    const QString st = asText(json::at(m, "status"));
    // Sent messages take the colour of their channel, the same blue and amber as the count badges
    // above. "stopped" is green because its wording says the reader came back unprompted; the
    // remaining statuses are muted.
    const QColor c = st == QLatin1String("sent")      ? (email ? lux.blue() : lux.amber())
                     : st == QLatin1String("stopped") ? lux.green()
                                                      : lux.muted();
    QList<QWidget*> texts{crm::rpInk(asText(json::at(m, "emoji")) + QStringLiteral(" ") +
                                         asText(json::at(m, "label")) + QStringLiteral(" · ") +
                                         crm::rpStatusText(st),
                                     12.5, 800)};
    const QString subject = asText(json::at(m, "subject"));
    if (json::at(m, "subject").is_string() && !subject.isEmpty()) texts << crm::crmSmall(subject, 1);
    QString when = crm_lux::lxWhen(json::at(m, "created_at"));
    // A null time means that it has not happened. The two remarks are tested separately, so a
    // message can carry one, both or neither.
    if (!json::at(m, "opened_at").is_null()) when += QStringLiteral(" · খুলেছেন");
    if (!json::at(m, "clicked_at").is_null()) when += QStringLiteral(" · বোতাম চেপেছেন");
    auto* whenText = crm::crmSmall(when, 1);
    whenText->setObjectName(QStringLiteral("crmMessageWhen"));
    texts << whenText;
    auto* row = crm::rpRow(email ? QStringLiteral("mail_outline") : QStringLiteral("notifications_none"), c,
                           texts, nullptr, {});
    row->setObjectName(QStringLiteral("crmMessageRow"));
    items << row;
  }
  const Json& back = asList(returns);
  // Without a recorded return the heading is left out too. Otherwise up to eight returns follow,
  // each with the day of leaving, the day of coming back and the gap in days as the reply states
  // it.
  if (!back.empty()) {
    items << crmText(QStringLiteral("ফিরে আসার ইতিহাস"), crm_lux::luxFont(13, 800),
                     [](const Lux& l) { return l.teal(); });
    int k = 0;
    for (const Json& r : back) {
      if (k++ == 8) break;
      auto* row = crm::rpRow(
          QStringLiteral("replay"), lux.teal(),
          {crm::crmSmall(QStringLiteral("গিয়েছিলেন ") + bnLongDate(json::at(r, "left")) +
                         QStringLiteral(" → ফিরলেন ") + bnLongDate(json::at(r, "back")))},
          new crm_lux::LuxBadge(toBn(lxN(json::at(r, "gap"))) + QStringLiteral(" দিন পর"), lux.teal()), {});
      row->setObjectName(QStringLiteral("crmReturnRow"));
      items << row;
    }
  }
  auto* panel = crm::crmSection(QStringLiteral("যোগাযোগ ও ফিরে আসা"),
                                QStringLiteral("পাঠক-যাত্রায় কী গেছে, খুলেছেন কিনা, কতবার কত দিন পর ফিরেছেন · "
                                               "এখান থেকেই এই পাঠককে নোটিফিকেশন বা ইমেইল পাঠানো যায়"),
                                items, lux.blue(), 8);
  panel->setObjectName(QStringLiteral("crmCommsPanel"));
  return panel;
}
