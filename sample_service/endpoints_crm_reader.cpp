// crm_v2.php "reader" and "tag" over the generated readers of crm_sample.h: one reader's profile
// (identity, group, engagement and rhythm, favourites, recommendations, purchases, cart history,
// reading history, timeline, messages and returns) and the tags of the run, kept in memory.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "crm_sample.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample::crm {

namespace {

// The static is filled once, on the first call, and lives until the process ends, so tags changed
// by tagAction show up in later reader and list replies. A mutable reference is returned on
// purpose: value() reads without changing the store, while operator[] adds an entry for an unknown
// id.
QHash<qint64, QStringList>& readerTagStore(SampleContext& ctx) {
  static QHash<qint64, QStringList> store = [&]() {
    QHash<qint64, QStringList> s;
    for (const Reader& r : readers(ctx)) s.insert(r.id, r.tags);
    // A few readers carry campaign tags from the start.
    s[1003] << QStringLiteral("ভিআইপি");
    // operator[] adds to the tags the reader already has, or creates the entry if the id is not
    // there.
    s[1008] << QStringLiteral("ডিসেম্বর অফার");
    s[1012] << QStringLiteral("ভিআইপি") << QStringLiteral("ডিসেম্বর অফার");
    return s;
  }();
  return store;
}

// Counts from today, not from the request's as-of day; 0 is today.
QString readerDay(int ago) { return today().addDays(-ago).toString(QStringLiteral("yyyy-MM-dd")); }
// Hour and minute are padded to two digits, so hour 9 with the default minute gives "09:10:00".
QString readerStamp(int ago, int hour, int minute = 10) {
  return readerDay(ago) +
         QStringLiteral(" %1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Filled by position in readerStories, so the order of the fields matters there.
struct ReaderStory {
  QString title, author;
  bool paid = false;
  QStringList cats;
  QString icon;
};

// Accepts the data either as a bare list or as an object with a "stories" list. The map is rebuilt
// on each call and returned by value; if an id occurs twice, the later story replaces the earlier
// one.
QHash<qint64, ReaderStory> readerStories(SampleContext& ctx) {
  QHash<qint64, ReaderStory> out;
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list) {
    // A story is paid when its pricing type is exactly this word; any other value leaves it
    // unpaid. The categories start empty and are added below.
    ReaderStory st{asText(json::at(s, "story_title")),
                   asText(json::at(s, "author_name")),
                   asText(json::at(s, "pricing_type")) == QStringLiteral("পেইড"),
                   {},
                   {}};
    for (const Json& c : asList(json::at(s, "cats"))) st.cats << asText(c);
    out.insert(idOf(s), st);
  }
  return out;
}

}  // namespace

// Returns a copy; an unknown id gives an empty list and leaves the store as it was.
QStringList readerTags(SampleContext& ctx, qint64 id) { return readerTagStore(ctx).value(id); }

// Adds or removes one tag in the shared store. The reader is checked before the store is touched,
// because the operator[] below would otherwise create an entry for an id that belongs to nobody.
SampleReply tagAction(SampleContext& ctx, const Json& body, const Json&) {
  const qint64 id = asInt(json::at(body, "user_id"));
  const QString tag = asText(json::at(body, "tag")).trimmed();
  const auto& all = readers(ctx);
  if (std::none_of(all.begin(), all.end(), [&](const Reader& r) { return r.id == id; }))
    return SampleReply::fail(QStringLiteral("পাঠক পাওয়া যায়নি।"));
  // Blank input is already empty here because of the trim. The limit counts QString's UTF-16
  // units, so combining Bangla signs use up length too.
  if (tag.isEmpty() || tag.size() > 80) return SampleReply::fail(QStringLiteral("ট্যাগটি ঠিক নেই।"));
  QStringList& tags = readerTagStore(ctx)[id];
  // A value equal to JSON true removes; otherwise the tag is added. Repeating either request
  // changes nothing more: removing an absent tag has no effect, and a tag already present is not
  // added twice.
  if (json::at(body, "remove") == Json(true))
    tags.removeAll(tag);
  else if (!tags.contains(tag))
    tags << tag;
  return SampleReply::ok();
}

// Builds the whole profile in one pass. The per-story totals, last days and reading days are
// gathered first, because insights, favourites, history, timeline and returns all reuse them. The
// request's dates affect the "period" figure; the group, streaks and risk are measured from today.
// The viewer is used to decide how the email is shown.
SampleReply readerAction(SampleContext& ctx, const Json& body, const Json& viewer) {
  const qint64 id = asInt(json::at(body, "user_id"));
  const auto& all = readers(ctx);
  const auto it = std::find_if(all.begin(), all.end(), [&](const Reader& r) { return r.id == id; });
  if (it == all.end()) return SampleReply::fail(QStringLiteral("পাঠক পাওয়া যায়নি।"));
  const Reader& r = *it;
  const QHash<qint64, ReaderStory> stories = readerStories(ctx);
  const QDate asOf = asOfDay(body);
  const QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  // The max with 0 turns an as-of day in the future into today. Without a valid from the period is
  // 30 days, for example days 0 to 29.
  const int newest = std::max(0, int(asOf.daysTo(today())));
  const int oldest = std::max(newest, from.isValid() ? int(from.daysTo(today())) : newest + 29);
  const QStringList tags = readerTagStore(ctx).value(id);
  // Contact blocking is an ordinary tag, so adding or removing "no_contact" through tagAction
  // switches this flag.
  const bool noContact = tags.contains(QStringLiteral("no_contact"));

  Json fields = Json::object();
  fields["user"] = Json{{"name", json::str(r.name)},
                        {"email", json::str(shownEmail(viewer, r.email))},
                        {"joined", json::str(readerStamp(r.joinedDaysAgo, 20))}};
  const QString group = lifecycleOf(r, today());
  // Takes the name and description from the entry whose key matches the reader's group; with no
  // match the reply has no "segment" key.
  for (const Json& g : segmentEntries(ctx, today()))
    if (asText(json::at(g, "key")) == group)
      fields["segment"] = Json{{"key", json::str(group)},
                               {"name", json::at(g, "name")},
                               {"desc", json::at(g, "desc")},
                               {"paying", isPaying(r, today())}};
  const char* const sources[] = {"ফেসবুক পোস্ট", "বন্ধুর কাছে শুনে", "ইউটিউব", "গুগলে খুঁজে", "বইমেলা"};
  Json acquisition = Json::object();
  // Derived from the id, so a reader keeps the same source between calls. Id 1001 leaves 1 when
  // divided by 5 and gets the second entry; id 1002 divides by 6 and gets no label.
  if (r.id % 6 != 0) acquisition["label"] = sources[r.id % 5];
  fields["acquisition"] = std::move(acquisition);
  Json referral = Json::object();
  // Ids divisible by 7 have an inviter, picked three places past the id and wrapped to the size of
  // the list. Those divisible by 14 are marked sure: 1008 is, 1001 is not.
  if (r.id % 7 == 0)
    referral["invited_by"] =
        Json{{"name", json::str(all[size_t((r.id + 3) % all.size())].name)}, {"sure", r.id % 14 == 0}};
  if (r.id % 9 == 0) {
    referral["brought"] = 3;
    referral["brought_readers"] = 2;
  }
  fields["referral"] = std::move(referral);

  // Reading, all time and in the period.
  qint64 secsAll = 0, secsPeriod = 0;
  // Any record makes its day count here, even one under a minute, so active days can exceed the
  // reading days of the overview. The set removes repeated days, and hours counts records rather
  // than seconds.
  QSet<int> days;
  QHash<qint64, qint64> byStory;
  QHash<qint64, int> lastDay;
  QHash<int, int> hours;
  for (const ReadDay& d : r.reads) {
    secsAll += d.seconds;
    if (d.daysAgo >= newest && d.daysAgo <= oldest) secsPeriod += d.seconds;
    days.insert(d.daysAgo);
    byStory[d.storyId] += d.seconds;
    // contains() has to come first: operator[] on a missing story would insert 0, which would read
    // as "today".
    if (!lastDay.contains(d.storyId) || d.daysAgo < lastDay[d.storyId]) lastDay[d.storyId] = d.daysAgo;
    ++hours[d.hour];
  }
  // One reader has read far more than the rest: thirty stories of history and a long timeline.
  const bool avid = r.id == 1001;
  // Tops up the story maps to 30 entries for this one id. Neither secsAll nor days is touched, so
  // total seconds and active days still come from the real records.
  if (avid) {
    int ago = 2;
    for (auto s = stories.begin(); s != stories.end() && byStory.size() < 30; ++s)
      if (!byStory.contains(s.key())) {
        // Spreads the made-up time from 900 to 3299 seconds, so some stories pass the 2400-second
        // finish mark and some do not. Story 10 gets 900 + 370 = 1270.
        byStory[s.key()] = 900 + (s.key() * 37) % 2400;
        lastDay[s.key()] = ago;
        // Places the added stories three days apart: 2, 5, 8 days ago and so on.
        ago += 3;
      }
  }
  qint64 completed = 0;
  // Same 2400-second limit as "completed" in the history below, so the two agree.
  for (const qint64 s : std::as_const(byStory)) completed += s >= 2400;
  fields["lifetime"] = Json{{"seconds", secsAll},
                            {"active_days", qint64(days.size())},
                            {"stories", qint64(byStory.size())},
                            {"completed_stories", completed}};
  fields["period"] = Json{{"seconds", secsPeriod}};

  int in28 = 0, streak = 0, best = 0, run = 0;
  QList<int> sorted(days.begin(), days.end());
  std::sort(sorted.begin(), sorted.end());
  for (int d : sorted) in28 += d < 28;
  // Walks back from today over 400 days. run is the length of the current unbroken stretch and
  // falls to 0 at each day without reading.
  for (int d = 0; d < 400; ++d) {
    if (days.contains(d)) {
      ++run;
      best = std::max(best, run);
    } else {
      // run can equal d only if all days from today back to d - 1 were read. With days 0, 1 and 2
      // read, the gap at 3 finds run 3 and sets streak to 3; a later stretch is shorter than its
      // distance from today and leaves streak alone.
      if (d <= run) streak = run;
      run = 0;
    }
  }
  // When today has no reading, the loop leaves streak at 0, because day 0 is itself a gap. Reading
  // yesterday raises it to 1.
  if (days.contains(0) || days.contains(1)) streak = std::max(streak, 1);
  // Days since the latest reading, with -1 for a reader who has no records. The checks on since
  // below depend on that sign.
  const int since = sorted.isEmpty() ? -1 : sorted.first();
  // Loses 4 points a day: 10 days away leaves 60, and from 25 days on it is 0.
  const int recency = since < 0 ? 0 : std::max(0, 100 - since * 4);
  // Sixteen reading days in the last 28 give the full 100; eight give 50.
  const int frequency = std::min(100, in28 * 100 / 16);
  // Average seconds per active day divided by 20, so 2000 seconds a day reaches 100. The max keeps
  // the divisor at 1 or more.
  const int depth =
      int(std::min<qint64>(100, byStory.isEmpty() ? 0 : secsAll / std::max<qint64>(1, days.size()) / 20));
  Json insights = Json::object();
  // The weights add up to 1, so the result stays between 0 and 100. Recency 60, frequency 100 and
  // depth 40 give 24 + 35 + 10 = 69.
  insights["engagement"] = int(std::lround(recency * 0.4 + frequency * 0.35 + depth * 0.25));
  insights["engagement_parts"] = Json{{"recency", recency}, {"frequency", frequency}, {"depth", depth}};
  // The advice follows the reader's own figures: away for weeks, a cart waiting, or reading well.
  const bool waitingCart = holdsCart(r, today());
  // The order decides: an absence of more than 20 days wins over a waiting cart. The text stays
  // empty for a reader who has never read and holds no cart.
  QString action;
  if (since > 20)
    action = QStringLiteral("অনেকদিন পড়েননি — প্রিয় লেখকের নতুন পর্ব দিয়ে ফিরিয়ে আনুন।");
  else if (waitingCart)
    action = QStringLiteral("কার্টে রাখা বইয়ের জন্য ছোট একটা মনে করানো ইমেইল দিন।");
  else if (since >= 0)
    action = QStringLiteral("পছন্দের ক্যাটাগরির নতুন গল্পের খবর দিয়ে একটা নোটিফিকেশন পাঠান।");
  insights["next_action"] = json::str(action);
  insights["days28"] = in28;
  insights["streak"] = streak;
  insights["best_streak"] = std::max(best, streak);
  // The hour with the most records. Qt's hash iterator compares by value, while key() gives the
  // hour; the check is needed because an empty hash has no element to take a key from. Among equal
  // counts the choice follows hash order.
  if (!hours.isEmpty())
    insights["hour"] = std::max_element(hours.begin(), hours.end()).key();
  else
    insights["hour"] = nullptr;
  // Divides by the number of records, not days, so two sittings on one day count as two. Days
  // being non-empty means there is at least one record.
  insights["avg_session"] = days.isEmpty() ? 0 : secsAll / qint64(r.reads.size());
  // More than 20 days away is the highest level, 8 to 20 the middle one and 0 to 7 the lowest; a
  // dash marks a reader without records.
  insights["risk"] = since < 0 ? "—" : since > 20 ? "বেশি" : since > 7 ? "মাঝারি" : "কম";
  if (since >= 0) insights["days_since"] = since;
  Json recs = Json::array();
  // Takes up to three stories the reader has no time on, chosen by the remainder of story id plus
  // reader id. For reader 1001, stories 4, 9 and 14 qualify. The hash has no fixed order, so which
  // three come first is not guaranteed.
  for (auto s = stories.begin(); s != stories.end() && recs.size() < 3; ++s)
    if (!byStory.contains(s.key()) && (s.key() + r.id) % 5 == 0)
      recs.push_back(Json{{"id", s.key()},
                          {"story_title", json::str(s->title)},
                          {"author_name", json::str(s->author)},
                          {"readers", qint64(ledger::storyFigures(ctx, s.key()).readers.size())},
                          {"paid", s->paid}});
  insights["recommendations"] = std::move(recs);
  fields["insights"] = std::move(insights);

  // Favourite categories by reading time.
  QHash<QString, qint64> byCat;
  // A story gives its full time to each of its categories, so the percentages can add up to more
  // than 100. A story missing from the data has no categories and adds nothing.
  for (auto s = byStory.begin(); s != byStory.end(); ++s)
    for (const QString& c : stories.value(s.key()).cats) byCat[c] += s.value();
  QList<QPair<qint64, QString>> cats;
  for (auto c = byCat.begin(); c != byCat.end(); ++c) cats.append({c.value(), c.key()});
  std::sort(cats.begin(), cats.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json prefs = Json::array();
  // mid() accepts a shorter list, so fewer than six categories need no extra check.
  for (const auto& [secs, name] : cats.mid(0, 6))
    prefs.push_back(
        Json{{"name", json::str(name)},
             {"pct",
              secsAll ? qint64(std::llround(double(secs) * 100 / double(std::max<qint64>(secsAll, 1)))) : 0},
             {"secs", secs}});
  fields["preferences"] = std::move(prefs);

  // History, newest first.
  QList<qint64> order = byStory.keys();
  std::sort(order.begin(), order.end(),
            [&](qint64 a, qint64 b) { return lastDay.value(a) < lastDay.value(b); });
  Json history = Json::array();
  for (qint64 sid : order) {
    const qint64 secs = byStory.value(sid);
    // One point per 30 seconds, full at 3000. The completed flag follows its own limit of 2400
    // seconds, which is 80 on this scale.
    const qint64 progress = std::min<qint64>(100, secs / 30);
    // Story ids divisible by 3 are shown as five-part serials. Each 20 points of progress is one
    // part, so 65 gives 3, and the minimum of 1 covers a serial that was just opened.
    const bool serial = sid % 3 == 0;
    Json h = Json{{"story_id", sid},
                  {"story_title", json::str(stories.value(sid).title)},
                  {"author_name", json::str(stories.value(sid).author)},
                  {"progress", progress},
                  {"completed", secs >= 2400},
                  {"last_read", json::str(readerDay(lastDay.value(sid)))},
                  {"parts_total", serial ? 5 : 1},
                  {"parts_read", serial ? std::max<qint64>(1, progress / 20) : 1},
                  {"last_part", serial ? "মাঝরাতের চিঠি" : ""},
                  {"secs", secs}};
    history.push_back(std::move(h));
  }
  fields["history"] = std::move(history);

  Json bought = Json::array();
  // A purchase from today or yesterday is pending whatever its story. Older ones are revoked when
  // the story id divides by 11 and verified otherwise.
  for (const Purchase& p : r.purchases)
    bought.push_back(
        Json{{"story_id", p.storyId},
             {"story_title", json::str(stories.value(p.storyId).title)},
             {"status", p.daysAgo <= 1 ? "pending_review" : (p.storyId % 11 == 0 ? "revoked" : "verified")},
             {"created_at", json::str(readerStamp(p.daysAgo, 21, 40))}});
  fields["purchases"] = Json{{"count", qint64(r.purchases.size())}, {"list", bought}};

  Json cart = Json::array();
  for (const CartItem& c : r.carts) {
    // The first adding is placed two days before the latest one, which goes with the fixed add
    // count of 2.
    Json e = Json{{"story_title", json::str(stories.value(c.storyId).title)},
                  {"state", c.end == CartItem::End::Bought    ? "bought"
                            : c.end == CartItem::End::Removed ? "removed"
                                                              : "in_cart"},
                  {"first_added_at", json::str(readerStamp(c.daysAgo + 2, 22))},
                  {"added_at", json::str(readerStamp(c.daysAgo, 22))},
                  {"add_count", 2},
                  {"remove_count", c.end == CartItem::End::Removed ? 1 : 0}};
    // An item has one end state, so at most one of removed_at and bought_at holds a time; both are
    // null while it is still in the cart.
    e["removed_at"] =
        c.end == CartItem::End::Removed ? Json(json::str(readerStamp(c.endDaysAgo, 23))) : Json();
    e["bought_at"] = c.end == CartItem::End::Bought ? Json(json::str(readerStamp(c.endDaysAgo, 23))) : Json();
    cart.push_back(std::move(e));
  }
  fields["cart"] = std::move(cart);

  // The timeline, newest first: reading days, carts, purchases and the join.
  struct Ev {
    int ago;
    int hour;
    Json row;
  };
  QList<Ev> events;
  // Appends to events by reference. dateOnly is passed as true for the reading records, telling
  // the receiver that the day is what counts.
  const auto ev = [&](int ago, int hour, const char* type, const QString& text, bool dateOnly = false) {
    events.append({ago, hour,
                   Json{{"type", type},
                        {"text", json::str(text)},
                        {"at", json::str(readerStamp(ago, hour))},
                        {"date_only", dateOnly}}});
  };
  // Judged record by record: one sitting of 2400 seconds makes a "complete" entry, while the same
  // time spread over several sittings does not. Minutes are rounded down, so 150 seconds shows 2.
  for (const ReadDay& d : r.reads)
    ev(d.daysAgo, d.hour, d.seconds >= 2400 ? "complete" : "read",
       QStringLiteral("পড়েছেন \"") + stories.value(d.storyId).title + QStringLiteral("\" — ") +
           QString::number(d.seconds / 60) + QStringLiteral(" মিনিট"),
       true);
  // Fills up to 100 events before carts, purchases and the join are added, so the timeline ends up
  // longer than that. It stops because ev grows events on each turn. The entries go back two days
  // at a time and cycle through the history, and the max avoids a remainder by zero.
  if (avid)
    for (int i = 0; events.size() < 100; ++i)
      ev(3 + i * 2, 8 + i % 12, i % 4 == 0 ? "story_view" : "read",
         QStringLiteral("দেখেছেন \"") +
             stories.value(order.value(i % std::max<qsizetype>(1, order.size()))).title +
             QStringLiteral("\""));
  for (const CartItem& c : r.carts)
    ev(c.daysAgo, 22, "cart_add",
       QStringLiteral("কার্টে রেখেছেন \"") + stories.value(c.storyId).title + QStringLiteral("\""));
  for (const Purchase& p : r.purchases)
    ev(p.daysAgo, 21, "buy",
       QStringLiteral("কিনেছেন \"") + stories.value(p.storyId).title + QStringLiteral("\""));
  ev(r.joinedDaysAgo, 20, "join", QStringLiteral("অ্যাকাউন্ট খুলেছেন"));
  // Within a day the later hour comes first. The sort is stable, so events at the same hour keep
  // the order they were added in: reading, carts, purchases, then the join.
  std::stable_sort(events.begin(), events.end(),
                   [](const Ev& a, const Ev& b) { return a.ago != b.ago ? a.ago < b.ago : a.hour > b.hour; });
  Json timeline = Json::array();
  for (const Ev& e : events) timeline.push_back(e.row);
  fields["timeline"] = std::move(timeline);

  Json tagList = Json::array();
  for (const QString& t : tags) tagList.push_back(Json{{"tag", json::str(t)}});
  fields["tags"] = std::move(tagList);
  fields["no_contact"] = noContact;
  // Comes from the reader's own record, separately from the no_contact tag; either can be set
  // without the other.
  fields["email_optout"] = r.optedOut;

  // The kinds below are repeated in turn to build the list. The status of the cart reminder
  // depends on the reader's opt-out; the others are fixed.
  Json messages = Json::array();
  const struct {
    const char* channel;
    const char* status;
    const char* emoji;
    const char* label;
    const char* subject;
  } kinds[] = {{"push", "sent", "📚", "নতুন পর্বের খবর", ""},
               {"email", "sent", "✉️", "সাপ্তাহিক বাছাই", "এই সপ্তাহের সেরা পাঁচ গল্প"},
               {"push", "stopped", "🔔", "ফিরে আসার ডাক", ""},
               {"email", r.optedOut ? "optout" : "sent", "🛒", "কার্টের কথা মনে করানো",
                "আপনার কার্টে একটি বই অপেক্ষা করছে"},
               {"push", "no_app", "🎉", "উৎসবের অফার", ""}};
  // Five to ten messages, depending on the id: 1002 gets 5 and 1001 gets 10. They lie four days
  // apart, at 2, 6 and 10 days ago and so on.
  for (int i = 0; i < int(std::size(kinds)) + int(r.id % 6); ++i) {
    const auto& k = kinds[i % std::size(kinds)];
    Json m = Json{{"channel", k.channel}, {"status", k.status},
                  {"emoji", k.emoji},     {"label", k.label},
                  {"subject", k.subject}, {"created_at", json::str(readerStamp(2 + i * 4, 19))}};
    // Opening needs an even position and the status "sent"; clicking needs a multiple of 4, which
    // is always even, so a clicked message is also an opened one. The times keep that order: sent
    // 19:10, opened 20:10, clicked 20:30.
    m["opened_at"] = i % 2 == 0 && QLatin1String(k.status) == QLatin1String("sent")
                         ? Json(json::str(readerStamp(2 + i * 4, 20)))
                         : Json();
    m["clicked_at"] = i % 4 == 0 && QLatin1String(k.status) == QLatin1String("sent")
                          ? Json(json::str(readerStamp(2 + i * 4, 20, 30)))
                          : Json();
    messages.push_back(std::move(m));
  }
  fields["messages"] = std::move(messages);

  Json returns = Json::array();
  // The days ascend, so entry i is the older side of the gap. Reading 3 and 20 days ago gives left
  // 20, back 3 and gap 17. Starting from the newest days means the limit of 8 keeps the latest
  // returns.
  for (int i = 1; i < sorted.size(); ++i)
    if (sorted[i] - sorted[i - 1] >= 14 && returns.size() < 8)
      returns.push_back(Json{{"left", json::str(readerDay(sorted[i]))},
                             {"back", json::str(readerDay(sorted[i - 1]))},
                             {"gap", sorted[i] - sorted[i - 1]}});
  fields["returns"] = std::move(returns);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm

namespace sample::crm {

namespace {
// Advice by segment key. Segments without an entry here keep the empty text set in
// segmentListAction.
const struct {
  const char* key;
  const char* action;
} kListActions[] = {{"at_risk", "একটা ব্যক্তিগত ইমেইলে প্রিয় ক্যাটাগরির নতুন গল্প দিন।"},
                    {"cart", "কার্টের বইয়ের প্রথম অংশ ফ্রি পড়ার লিংক পাঠান।"},
                    {"inactive", "ফিরে আসার অফার দিয়ে একটা ক্যাম্পেইন চালান।"}};
}  // namespace

// Lists the readers of one segment, optionally narrowed by a tag. Membership is judged on the
// as-of day, while the 28-day figures in the rows count back from today.
SampleReply segmentListAction(SampleContext& ctx, const Json& body, const Json& viewer) {
  const QString segment = asText(json::at(body, "segment"));
  const QString tag = asText(json::at(body, "tag"));
  const QDate asOf = asOfDay(body);
  Json meta = Json::object();
  // An unknown segment leaves name and desc out of meta.
  for (const Json& g : segmentEntries(ctx, asOf))
    if (asText(json::at(g, "key")) == segment) {
      meta["name"] = json::at(g, "name");
      meta["desc"] = json::at(g, "desc");
    }
  // Set before the loop so that the key is present even when no advice matches.
  meta["action"] = "";
  for (const auto& a : kListActions)
    if (segment == QLatin1String(a.key)) meta["action"] = a.action;
  Json list = Json::array();
  QStringList allTags;
  qint64 count = 0;
  for (const Reader& r : readers(ctx)) {
    // A reader has one lifecycle group, but paying and cart are separate tests, so the same reader
    // can appear in those lists and in a lifecycle list.
    const QString group = lifecycleOf(r, asOf);
    const bool in = segment == QLatin1String("paying") ? isPaying(r, asOf)
                    : segment == QLatin1String("cart") ? holdsCart(r, asOf)
                                                       : group == segment;
    if (!in) continue;
    // Tags and count are collected before the tag filter. The reply therefore still offers all
    // tags of the segment and its full size while the list shows just the matching readers; moving
    // the filter up would shrink both.
    const QStringList tags = readerTags(ctx, r.id);
    for (const QString& t : tags)
      if (!allTags.contains(t)) allTags << t;
    ++count;
    if (!tag.isEmpty() && !tags.contains(tag)) continue;
    qint64 secs28 = 0;
    QSet<int> days;
    // -1 means no record seen yet. The latest day is searched over all records, so a reader last
    // seen 40 days ago still gets a date while both 28-day figures are 0.
    int last = -1;
    for (const ReadDay& d : r.reads) {
      if (d.daysAgo < 28) {
        secs28 += d.seconds;
        days.insert(d.daysAgo);
      }
      if (last < 0 || d.daysAgo < last) last = d.daysAgo;
    }
    qint64 inCart = 0;
    // Counts the items that were neither bought nor removed, the same ones readerAction reports as
    // "in_cart".
    for (const CartItem& c : r.carts) inCart += c.end == CartItem::End::Left;
    Json row = Json::object();
    row["id"] = r.id;
    row["name"] = json::str(r.name);
    row["email"] = json::str(shownEmail(viewer, r.email));
    row["joined"] = json::str(readerDay(r.joinedDaysAgo));
    // Null for a reader without records, since -1 would otherwise turn into tomorrow's date.
    row["last_read"] = last < 0 ? Json() : Json(json::str(readerDay(last)));
    row["days28"] = qint64(days.size());
    row["secs28"] = secs28;
    row["bought"] = qint64(r.purchases.size());
    row["cart_items"] = inCart;
    row["tags"] = json::ofList(tags);
    row["no_contact"] = tags.contains(QStringLiteral("no_contact"));
    row["email_optout"] = r.optedOut;
    list.push_back(std::move(row));
  }
  Json fields = Json::object();
  fields["meta"] = std::move(meta);
  fields["count"] = count;
  fields["readers"] = std::move(list);
  fields["all_tags"] = json::ofList(allTags);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm
