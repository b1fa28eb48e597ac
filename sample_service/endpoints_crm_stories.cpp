// crm_v2.php "stories", "story" and "categories" over the generated readers of crm_sample.h: the
// period's stories ranked by seven measures, one story's analysis (parts for serials, days and its
// readers), and reading by category (every category of a story, or its first alone) and by kind.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "crm_sample.h"
#include "endpoints.h"

namespace sample::crm {

namespace {

// Gathers the generated readers' read days, carts and purchases by story and turns them into a
// ranking, one story's page or category rows. A request first becomes a span of days before today,
// and before() gives the equal span it is compared with. storyFiguresOf scans the readers for one
// story and span, and storyEntry joins two such scans with cart and sales counts. The ranking and
// the story page both take their figures from storyEntry, so they agree for the same span. Started
// and completed rest on a reader's seconds summed over the span, not on single read days.
struct StorySpan {
  int newest = 0;
  int oldest = 6;
  int length() const { return oldest - newest + 1; }
  bool has(int ago) const { return ago >= newest && ago <= oldest; }
  // Ends the day before this span begins, with the same length: 0 to 6 has length 7 and gives 7 to
  // 13.
  StorySpan before() const { return {oldest + 1, oldest + length()}; }
};

// Bad or missing dates do not fail here. A last day in the future is pulled back to today, a
// missing from gives seven days, and a from later than the last day gives that single day, so
// oldest is never below newest. With a last day three days ago and no from, the span is 3 to 9.
StorySpan storySpanOf(const Json& body) {
  const QDate todayBd = today();
  const QDate asOf = asOfDay(body);
  const QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  const int newest = std::max(0, int(asOf.daysTo(todayBd)));
  const int oldest = std::max(newest, from.isValid() ? int(from.daysTo(todayBd)) : newest + 6);
  return {newest, oldest};
}

QString storyYmd(int ago) { return today().addDays(-ago).toString(QStringLiteral("yyyy-MM-dd")); }

struct SampleStory {
  qint64 id = 0;
  Json raw;
};

// Each kept story carries its own copy of the JSON. storyAction searches this same list, so a
// story filtered out here is answered there as not found.
QList<SampleStory> sampleStories(SampleContext& ctx) {
  QList<SampleStory> out;
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list)
    if (approved(s) && idOf(s) > 0) out.append({idOf(s), s});
  return out;
}

// What the readers did with one story in a span.
struct StoryFigures {
  QHash<qint64, qint64> secsBy;  // reader → seconds
  qint64 opens = 0, secs = 0;
  qint64 readers() const { return secsBy.size(); }
  // The threshold applies to the reader's total: two read days of 40 seconds make 80 and count as
  // started.
  qint64 started() const {
    return std::count_if(secsBy.begin(), secsBy.end(), [](qint64 s) { return s >= 60; });
  }
  // The limit lies above that of started(), so completed() can never exceed it and the rates built
  // on the two stay within 0 to 100.
  qint64 completed() const {
    return std::count_if(secsBy.begin(), secsBy.end(), [](qint64 s) { return s >= 2400; });
  }
};

// Scans the reads of all readers on each call, so the cost grows with stories times reads. A
// reader gets an entry in secsBy even for a few seconds, so readers() counts who opened the story
// and started() who stayed. opens rises by one per read day, whatever its length.
StoryFigures storyFiguresOf(const QList<Reader>& all, qint64 id, const StorySpan& span) {
  StoryFigures f;
  for (const Reader& r : all)
    for (const ReadDay& d : r.reads)
      if (d.storyId == id && span.has(d.daysAgo)) {
        f.secsBy[r.id] += d.seconds;
        f.secs += d.seconds;
        ++f.opens;
      }
  return f;
}

// Keeps one decimal: 1 of 3 gives 333.3, then 333, then 33.3. A whole of zero gives 0 instead of a
// division by zero.
double storyRate(qint64 part, qint64 whole) {
  return whole > 0 ? std::round(double(part) * 1000 / double(whole)) / 10 : 0;
}

Json storyEntry(const QList<Reader>& all, const SampleStory& s, const StorySpan& span) {
  const StoryFigures now = storyFiguresOf(all, s.id, span);
  const StoryFigures prev = storyFiguresOf(all, s.id, span.before());
  const bool paid = asText(json::at(s.raw, "pricing_type")) == QStringLiteral("পেইড");
  qint64 adds = 0, removes = 0, sales = 0;
  for (const Reader& r : all) {
    for (const CartItem& c : r.carts)
      if (c.storyId == s.id) {
        adds += span.has(c.daysAgo);
        // Adding and removing have their own days, so an item put in the cart before the span and
        // removed within it counts under removes alone.
        removes += c.end == CartItem::End::Removed && span.has(c.endDaysAgo);
      }
    for (const Purchase& p : r.purchases) sales += p.storyId == s.id && span.has(p.daysAgo);
  }
  Json e = Json::object();
  e["id"] = s.id;
  e["story_title"] = json::at(s.raw, "story_title");
  e["author_name"] = json::at(s.raw, "author_name");
  e["story_type"] = json::at(s.raw, "story_type");
  e["paid"] = paid;
  // A new hit has no reader in the previous span and at least 3 now. It gets no momentum, since
  // growth from zero cannot be divided; from 4 readers to 6 momentum is 50.
  e["is_new_hit"] = prev.readers() == 0 && now.readers() >= 3;
  if (prev.readers() > 0)
    e["momentum"] =
        qint64(std::llround(double(now.readers() - prev.readers()) * 100 / double(prev.readers())));
  e["completion_rate"] = storyRate(now.completed(), now.started());
  // Derived, not recorded: 5 read days by 3 readers give 8 clicks. Clicks are thus never fewer
  // than readers, so the funnel in storyAction does not widen from one step to the next.
  e["clicks"] = now.opens + now.readers();
  e["readers"] = now.readers();
  e["secs"] = now.secs;
  e["avg_secs"] = now.readers() ? now.secs / now.readers() : 0;
  e["started"] = now.started();
  e["completed"] = now.completed();
  // A whole percent, unlike completion_rate: 1 completed of 3 started gives 33.3 there and 67
  // here.
  e["dropoff_rate"] =
      now.started()
          ? qint64(std::llround(double(now.started() - now.completed()) * 100 / double(now.started())))
          : 0;
  qint64 progress = 0;
  // Thirty seconds stand for one percent, so 1500 seconds give 50, and from 3000 on it stays at
  // 100. The cap is per reader, so one very long read cannot lift the average for the rest.
  for (const qint64 secs : now.secsBy) progress += std::min<qint64>(100, secs / 30);
  e["avg_progress"] = now.readers() ? progress / now.readers() : 0;
  e["readers_prev"] = prev.readers();
  e["cart_adds"] = adds;
  e["cart_removes"] = removes;
  e["sales"] = sales;
  return e;
}

}  // namespace

SampleReply storiesAction(SampleContext& ctx, const Json& body, const Json&) {
  const StorySpan span = storySpanOf(body);
  const QList<Reader>& all = readers(ctx);
  QList<Json> list;
  for (const SampleStory& s : sampleStories(ctx)) {
    Json e = storyEntry(all, s, span);
    // Sales alone keep a story in the list, so one bought but not opened in the span still shows.
    if (asInt(json::at(e, "readers")) > 0 || asInt(json::at(e, "sales")) > 0) list.append(std::move(e));
  }
  const QString sort = asText(json::at(body, "sort"));
  constexpr qint64 kMinStarted = 2;
  const auto num = [](const Json& e, const char* key) { return asDouble(json::at(e, key)); };
  // Ties keep the order of the stories file, and a missing or unknown sort falls through to
  // readers.
  std::stable_sort(list.begin(), list.end(), [&](const Json& a, const Json& b) {
    if (sort == QLatin1String("completion") || sort == QLatin1String("dropoff")) {
      // Stories with fewer than 2 started readers go behind the others, so a single reader's 100
      // percent does not lead the list. Within each of the two groups the rate decides.
      const bool ea = num(a, "started") >= kMinStarted, eb = num(b, "started") >= kMinStarted;
      if (ea != eb) return ea;
      const char* key = sort == QLatin1String("completion") ? "completion_rate" : "dropoff_rate";
      return num(a, key) > num(b, key);
    }
    if (sort == QLatin1String("rising")) return num(a, "momentum") > num(b, "momentum");
    if (sort == QLatin1String("secs")) return num(a, "secs") > num(b, "secs");
    if (sort == QLatin1String("clicks")) return num(a, "clicks") > num(b, "clicks");
    if (sort == QLatin1String("sales")) return num(a, "sales") > num(b, "sales");
    return num(a, "readers") > num(b, "readers");
  });
  Json stories = Json::array();
  for (Json& e : list) stories.push_back(std::move(e));
  Json fields = Json::object();
  // Read before stories is moved into fields below, after which its size could not be relied on.
  fields["total"] = qint64(stories.size());
  fields["min_started"] = kMinStarted;
  fields["stories"] = std::move(stories);
  return SampleReply::ok(std::move(fields));
}

SampleReply storyAction(SampleContext& ctx, const Json& body, const Json& viewer) {
  const StorySpan span = storySpanOf(body);
  const QList<Reader>& all = readers(ctx);
  const qint64 id = asInt(json::at(body, "story_id"));
  const QList<SampleStory> stories = sampleStories(ctx);
  const auto it =
      std::find_if(stories.begin(), stories.end(), [&](const SampleStory& s) { return s.id == id; });
  if (it == stories.end()) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"));
  const Json e = storyEntry(all, *it, span);
  // The entry carries only totals, so the scans are repeated here for the seconds per reader,
  // which the new readers and the reader list need.
  const StoryFigures now = storyFiguresOf(all, id, span);
  const StoryFigures prev = storyFiguresOf(all, id, span.before());
  Json fields = Json::object();
  fields["from"] = json::of(storyYmd(span.oldest));
  fields["to"] = json::of(storyYmd(span.newest));
  fields["story"] = Json{{"story_title", json::at(it->raw, "story_title")},
                         {"author_name", json::at(it->raw, "author_name")},
                         {"story_type", json::at(it->raw, "story_type")},
                         {"pricing_type", json::at(it->raw, "pricing_type")}};
  qint64 fresh = 0;
  // Compared with the previous span only, so someone who last read the story long before that
  // counts as new. The rest are returning, and the two add up to readers().
  for (auto r = now.secsBy.begin(); r != now.secsBy.end(); ++r) fresh += !prev.secsBy.contains(r.key());
  Json totals = Json::object();
  for (const char* key : {"completion_rate", "clicks", "readers", "secs", "avg_secs", "started", "completed"})
    totals[key] = json::at(e, key);
  totals["click_users"] = now.readers();
  totals["opens"] = now.opens;
  totals["new_readers"] = fresh;
  totals["returning_readers"] = now.readers() - fresh;
  fields["totals"] = std::move(totals);
  const auto step = [](const char* label, qint64 value, bool tracked) {
    return Json{{"label", label}, {"value", value}, {"tracked", tracked}};
  };
  Json funnel = Json::array();
  funnel.push_back(step("গল্পের পাতা দেখেছেন", asInt(json::at(e, "clicks")), true));
  funnel.push_back(step("পড়া খুলেছেন", now.readers(), true));
  funnel.push_back(step("প্রকৃত পড়া শুরু", now.started(), true));
  funnel.push_back(step("পুরো শেষ", now.completed(), true));
  fields["funnel"] = std::move(funnel);

  // Counts items left in carts whatever day they were added, so this figure does not follow the
  // span as adds and removes do.
  qint64 inCart = 0;
  for (const Reader& r : all)
    for (const CartItem& c : r.carts) inCart += c.storyId == id && c.end == CartItem::End::Left;
  Json cart = Json::object();
  cart["adds"] = json::at(e, "cart_adds");
  cart["add_users"] = json::at(e, "cart_adds");
  cart["removes"] = json::at(e, "cart_removes");
  cart["in_cart_now"] = inCart;
  cart["sold"] = json::at(e, "sales");
  if (asInt(json::at(e, "clicks")) > 0)
    cart["view_to_buy"] = storyRate(asInt(json::at(e, "sales")), asInt(json::at(e, "clicks")));
  fields["cart"] = std::move(cart);

  // Serials have parts, each read by fewer than the one before.
  Json parts = Json::array();
  if (isTruthy(json::at(it->raw, "is_serial"))) {
    const char* const titles[] = {"শুরুর কথা", "অচেনা ডাক", "মাঝরাতের চিঠি", "শেষ সিদ্ধান্ত", "ভোরের আলো"};
    // Readers are carried in tenths so that small numbers fade gradually. With 10 readers the
    // value runs 100, 82, 47, 38, 31 and shows 10, 8, 4, 3 and 3, with the sharper drop after the
    // second part. A serial nobody read starts from 1.
    qint64 readersLeft = std::max<qint64>(now.readers(), 1) * 10;
    for (int i = 0; i < 5; ++i) {
      const qint64 n = readersLeft / 10;
      parts.push_back(Json{{"episode_title", titles[i]},
                           {"readers", n},
                           {"secs", n * (600 - i * 40)},
                           {"avg_pct", 82 - i * 6},
                           {"completion_rate", 74 - i * 9}});
      readersLeft = readersLeft * (i == 1 ? 58 : 82) / 100;
    }
  } else {
    // One part stands for the whole story, and its rate loses the decimal: 33.3 becomes 33.
    parts.push_back(Json{{"episode_title", json::at(it->raw, "story_title")},
                         {"readers", now.readers()},
                         {"secs", now.secs},
                         {"avg_pct", json::at(e, "avg_progress")},
                         {"completion_rate", qint64(asDouble(json::at(e, "completion_rate")))}});
  }
  fields["parts"] = std::move(parts);

  Json trend = Json::array();
  // At most 31 points, ending at the span's newest day: for 0 to 89 the loop starts at 30.
  // Counting down puts the oldest day first, and a day without reads still gets zeros.
  for (int ago = std::min(span.oldest, span.newest + 30); ago >= span.newest; --ago) {
    QSet<qint64> who;
    qint64 secs = 0;
    for (const Reader& r : all)
      for (const ReadDay& d : r.reads)
        if (d.storyId == id && d.daysAgo == ago) {
          who.insert(r.id);
          secs += d.seconds;
        }
    trend.push_back(
        Json{{"key", json::str(storyYmd(ago))}, {"readers", qint64(who.size())}, {"seconds", secs}});
  }
  fields["trend"] = std::move(trend);

  QList<QPair<qint64, qint64>> top;  // seconds, reader id
  for (auto r = now.secsBy.begin(); r != now.secsBy.end(); ++r) top.append({r.value(), r.key()});
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json list = Json::array();
  // Cut to 12 before the lookup, so names and addresses are searched only for the readers shown.
  for (const auto& [secs, rid] : top.mid(0, 12)) {
    const auto r = std::find_if(all.begin(), all.end(), [&](const Reader& x) { return x.id == rid; });
    if (r == all.end()) continue;
    list.push_back(Json{{"id", rid},
                        {"name", json::str(r->name)},
                        {"email", json::str(shownEmail(viewer, r->email))},
                        {"progress", std::min<qint64>(100, secs / 30)},
                        {"secs", secs}});
  }
  fields["readers"] = std::move(list);
  return SampleReply::ok(std::move(fields));
}

SampleReply categoriesAction(SampleContext& ctx, const Json& body, const Json&) {
  const StorySpan span = storySpanOf(body);
  const bool primary = asText(json::at(body, "mode")) == QLatin1String("primary");
  const QList<Reader>& all = readers(ctx);
  const QList<SampleStory> stories = sampleStories(ctx);
  // started and completed count a reader again for each story, while who holds a person once for
  // the group. stories counts those filed under the name, storiesRead those opened in the span.
  struct Tally {
    qint64 secs = 0, opens = 0, started = 0, completed = 0;
    QSet<qint64> who;
    QSet<qint64> storiesRead;
    qint64 stories = 0;
  };
  QHash<QString, Tally> byCat, byType;
  qint64 allSecs = 0;
  for (const SampleStory& s : stories) {
    QStringList cats;
    for (const Json& c : asList(json::at(s.raw, "cats"))) cats << asText(c);
    // Otherwise a story counts in full under each of its categories, so their shares can add up to
    // more than 100.
    if (primary) cats = cats.mid(0, 1);
    const StoryFigures f = storyFiguresOf(all, s.id, span);
    // Added once per story and outside add, so the base of share does not grow with the number of
    // categories a story has.
    allSecs += f.secs;
    const auto add = [&](Tally& t) {
      ++t.stories;
      t.secs += f.secs;
      t.opens += f.opens;
      t.started += f.started();
      t.completed += f.completed();
      for (auto r = f.secsBy.begin(); r != f.secsBy.end(); ++r) t.who.insert(r.key());
      if (f.readers() > 0) t.storiesRead.insert(s.id);
    };
    for (const QString& c : cats) add(byCat[c]);
    add(byType[asText(json::at(s.raw, "story_type"))]);
  }
  const auto row = [&](const QString& name, const Tally& t, const Json& icon, bool full) {
    Json o = Json::object();
    o["name"] = json::of(name);
    if (full) o["icon"] = icon;
    o["secs"] = t.secs;
    o["readers"] = qint64(t.who.size());
    o["avg_secs_per_reader"] = t.who.isEmpty() ? 0 : t.secs / qint64(t.who.size());
    o["completion_rate"] =
        t.started ? qint64(std::llround(double(t.completed) * 100 / double(t.started))) : 0;
    o["share"] = allSecs ? qint64(std::llround(double(t.secs) * 100 / double(allSecs))) : 0;
    if (full) {
      o["opens"] = t.opens;
      o["active_stories"] = qint64(t.storiesRead.size());
      o["stories"] = t.stories;
      // Divides by the stories read, not by all in the group, and keeps two decimals: 7 readers
      // over 3 stories give 2.33.
      o["avg_readers_per_story"] =
          t.storiesRead.isEmpty()
              ? 0.0
              : std::round(double(t.who.size()) * 100 / double(t.storiesRead.size())) / 100;
    }
    return o;
  };
  // Twelve of the catalogue's categories: eight read in the period, four not.
  const Json& catalogue = asList(json::at(ctx.data(QStringLiteral("catalogue")), "categories"));
  QList<Json> read, unread;
  for (const Json& c : catalogue) {
    const QString name = asText(json::at(c, "name"));
    // A category without stories has no entry, and value() gives an empty Tally without adding one
    // to byCat.
    const Tally t = byCat.value(name);
    (t.secs > 0 || !t.who.isEmpty() ? read : unread).append(row(name, t, json::at(c, "icon"), true));
  }
  Json cats = Json::array();
  for (const Json& c : read.mid(0, 8)) cats.push_back(c);
  // The catalogue's stories touch nearly every category: the last four shown stand for the
  // categories whose stories nobody opened in the period.
  for (Json c : (unread + read.mid(8)).mid(0, 4)) {
    // Read categories past the eighth can land here with real figures, so the reading figures are
    // cleared. name, icon and stories keep their values.
    for (const char* key :
         {"secs", "readers", "avg_secs_per_reader", "completion_rate", "share", "opens", "active_stories"})
      c[key] = 0;
    // Written as 0.0 so that it stays a floating-point number, as in the rows above.
    c["avg_readers_per_story"] = 0.0;
    cats.push_back(std::move(c));
  }
  Json types = Json::array();
  // Stories without a type are tallied under an empty name, which gets no row, though their
  // seconds still count in the base of share.
  for (auto t = byType.begin(); t != byType.end(); ++t)
    if (!t.key().isEmpty()) types.push_back(row(t.key(), t.value(), Json(), false));
  std::sort(types.begin(), types.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "secs")) > asInt(json::at(b, "secs"));
  });
  Json fields = Json::object();
  fields["categories"] = std::move(cats);
  fields["types"] = std::move(types);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm
