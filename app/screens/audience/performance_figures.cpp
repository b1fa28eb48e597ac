/*
 * Turns the service's JSON replies into the figures and Bengali texts of the performance screen.
 * Each function works from its arguments alone, so there is no order of calls to keep. Counts are
 * read through asCount or _li, the structs Health, Badge, Tip and HeroFigures are built from them,
 * and their const methods word the result for display. In several places a list of the wrong
 * length (not 24 hours, not five stars or buckets) is taken as no data.
 */
#include "performance_figures.h"

#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/hour_span.h"
#include "widgets/lux/lux_ui.h"
#include "core/json_fields.h"

namespace perf {

// Null or another non-array gives an empty list, which the callers' length checks then treat as no
// data.
QList<qint64> _li(const Json& v) {
  QList<qint64> out;
  if (v.is_array())
    for (const Json& e : v) out << asCount(e);
  return out;
}

// ---- texts ----

QString _dur(qint64 seconds) {
  if (seconds < 60) return seconds > 0 ? QStringLiteral("১ মিনিটের কম") : QStringLiteral("০ মিনিট");
  // Whole units only, the rest is cut off: 7,320 s gives 2 hours and 120 / 60 = 2 minutes, while
  // 3,600 s shows the hour alone.
  const qint64 hours = seconds / 3600;
  const qint64 minutes = (seconds % 3600) / 60;
  if (hours == 0) return luxBn(minutes) + QStringLiteral(" মিনিট");
  // From 100 hours on the minutes are dropped: 363,000 s is 100 h 50 min and reads as 100 hours.
  if (hours >= 100) return luxBnComma(hours) + QStringLiteral(" ঘণ্টা");
  if (minutes == 0) return luxBn(hours) + QStringLiteral(" ঘণ্টা");
  return luxBn(hours) + QStringLiteral(" ঘণ্টা ") + luxBn(minutes) + QStringLiteral(" মি.");
}

QString _monthLabel(const QString& ym) {
  const QStringList parts = ym.split(u'-');
  if (parts.size() != 2) return ym;
  // Text that does not parse counts as month 1, and the clamp keeps bnMonthName within 1 to 12:
  // "2025-13" reads as December 2025.
  const qint64 month = std::clamp<qint64>(parseWholeNumber(json::of(parts[1])).value_or(1), 1, 12);
  return bnMonthName(int(month)) + u' ' + luxBn(parts[0]);
}

// ---- book health ----

QString Health::label() const {
  switch (band) {
    case HealthBand::great:
      return QStringLiteral("দারুণ");
    case HealthBand::good:
      return QStringLiteral("ভালো");
    case HealthBand::attention:
      return QStringLiteral("মনোযোগ দিন");
    case HealthBand::fresh:
      break;
  }
  // Reached by the fresh band, which leaves the switch through its break; colour() is built the
  // same way.
  return QStringLiteral("নতুন");
}

QColor Health::colour(const LuxColors& c) const {
  switch (band) {
    case HealthBand::great:
      return c.green();
    case HealthBand::good:
      return c.accent();
    case HealthBand::attention:
      return c.amber();
    case HealthBand::fresh:
      break;
  }
  return c.textMuted();
}

QString Health::percentText() const {
  // A book without a score shows a dash, so it can't be mistaken for one that scored 0.
  if (!score) return QStringLiteral("—");
  return luxBn(qint64(std::round(*score * 100.0)));
}

Health _health(const Json& book) {
  const Json& c = json::at(book, "completion");
  // Unknown completion counts as half way.
  const qint64 completion = c.is_null() ? 50 : asCount(c);
  const double rating = asDouble(json::at(book, "rating"));
  const qint64 readers = asCount(json::at(book, "readers"));
  // The share of readers who saved the book. It is 0 without readers, which avoids the division,
  // and is held at 1 if saves exceed readers.
  const double saveShare =
      readers > 0 ? std::clamp(double(asCount(json::at(book, "saves"))) / double(readers), 0.0, 1.0) : 0.0;
  Health h;
  // Needs at least one reader or one rating; otherwise the default Health goes back, with band
  // fresh and no score.
  if (readers <= 0 && asCount(json::at(book, "rating_count")) <= 0) return h;
  // Completion and rating weigh 0.4 each, the save share 0.2. A rating of 0 means unrated and
  // counts as half, not as the worst mark. Completion 80, rating 4.5 and 10 saves from 50 readers
  // give 0.32 + 0.36 + 0.04 = 0.72, which is the good band.
  const double score =
      0.4 * double(completion) / 100.0 + 0.4 * (rating == 0 ? 0.5 : rating / 5.0) + 0.2 * saveShare;
  h.score = score;
  h.band = score >= 0.75 ? HealthBand::great : score >= 0.5 ? HealthBand::good : HealthBand::attention;
  return h;
}

// ---- milestones ----

QList<Badge> _badges(const Json& totals, const Json& insights) {
  const qint64 views = asCount(json::at(totals, "views"));
  const qint64 readers = asCount(json::at(json::at(insights, "readers"), "all"));
  const qint64 followers = asCount(json::at(totals, "followers"));
  const qint64 likes = asCount(json::at(totals, "likes"));
  const qint64 lines = asCount(json::at(insights, "lines_total"));
  // fromUtf8 is needed because the literals arrive as plain char pointers holding emoji and
  // Bengali text.
  const auto b = [](const char* e, const char* t, const char* d, qint64 value, qint64 goal) {
    return Badge{QString::fromUtf8(e), QString::fromUtf8(t), QString::fromUtf8(d), value, goal};
  };
  // The number of entries has to match kBadgeCount. The order counts too, since _nextBadge settles
  // a tie in favour of the earlier entry.
  return {
      b("🌱", "প্রথম পাঠ", "প্রথম ১০টি ভিউ", views, 10),
      b("📖", "শতক পাঠ", "১০০ ভিউ", views, 100),
      b("🔥", "হাজার পাঠের লেখক", "১,০০০ ভিউ", views, 1000),
      b("🚀", "দশ হাজারি", "১০,০০০ ভিউ", views, 10000),
      b("🌟", "লাখপতি পাঠ", "১,০০,০০০ ভিউ", views, 100000),
      b("👥", "পাঠকের মেলা", "৫০ জন আলাদা পাঠক", readers, 50),
      b("🏛️", "পাঠক-সমাজ", "৫০০ জন আলাদা পাঠক", readers, 500),
      b("💜", "প্রথম ভক্ত", "১ জন অনুসারী", followers, 1),
      b("💫", "ভক্তদের দল", "৫০ জন অনুসারী", followers, 50),
      b("👑", "জনপ্রিয় কলম", "৫০০ জন অনুসারী", followers, 500),
      b("⭐", "পাঠকের প্রিয়", "২৫টি ৪–৫ স্টার", likes, 25),
      b("✍️", "মনে রাখার লাইন", "পাঠক ১০টি লাইন সেভ করেছেন", lines, 10),
  };
}

int _nextBadge(const QList<Badge>& badges) {
  int best = -1;
  for (int i = 0; i < badges.size(); ++i) {
    // Reached badges are passed over first, as their progress of 1 or more would beat the others.
    // With 60 views, the 100-view badge stands at 0.6 and the 1,000-view one at 0.06, so the
    // former leads.
    if (badges[i].reached()) continue;
    if (best < 0 || badges[i].progress() > badges[best].progress()) best = i;
  }
  return best;
}

int _reachedCount(const QList<Badge>& badges) {
  return int(std::count_if(badges.begin(), badges.end(), [](const Badge& b) { return b.reached(); }));
}

// ---- tips ----

QList<Tip> _tips(const Json& totals, const Json& insights) {
  QList<Tip> out;
  const auto add = [&out](const char* emoji, const QString& text) {
    out.append({QString::fromUtf8(emoji), text});
  };
  const Json& completion = json::at(insights, "completion");
  const qint64 started = asCount(json::at(completion, "started"));
  const qint64 finished = asCount(json::at(completion, "finished"));
  // Below five started readings the rate says too little. From 0.4 up to just under 0.6 neither
  // tip is given: 5 finished of 10 adds nothing.
  if (started >= 5) {
    const double rate = double(finished) / double(started);
    if (rate < 0.4)
      add("🎣", QStringLiteral("অনেক পাঠক মাঝপথে থেমে যাচ্ছেন — শুরুর পাতাগুলোতে রহস্য বা প্রশ্ন রাখুন, "
                              "অধ্যায়ের শেষে ছোট্ট টান দিন।"));
    else if (rate >= 0.6)
      add("🏆", QStringLiteral("বেশিরভাগ পাঠক আপনার গল্প শেষ পর্যন্ত পড়েন — এটা বড় শক্তি! একই ধাঁচে "
                              "সিরিজ বা দ্বিতীয় খণ্ড ভাবুন।"));
  }
  const qint64 linesTotal = asCount(json::at(insights, "lines_total"));
  if (linesTotal > 0)
    add("✍️", QStringLiteral("পাঠকেরা আপনার ") + luxBnComma(linesTotal) +
                      QStringLiteral("টি লাইন মনে রেখেছেন — ওপরের প্রিয় লাইনগুলোর ধাঁচ আপনার লেখার বিশেষত্ব, "
                                     "পরের গল্পেও রাখুন।"));
  const QList<qint64> hours = _li(json::at(insights, "hours"));
  qint64 hourSum = 0;
  for (qint64 h : hours) hourSum += h;
  // The length check comes with the sum because the label needs a real hour of the day; at least
  // five readings are asked for before one is called the peak.
  if (hours.size() == 24 && hourSum >= 5)
    add("🕘", QStringLiteral("আপনার পাঠকেরা ") + hourSpanLabel(_peakHour(hours)) +
                 QStringLiteral(" সময়ে বেশি পড়েন — নতুন গল্প জমা ও শেয়ার সেই সময়ের আগে করুন।"));
  const QList<qint64> stars = _li(json::at(insights, "stars"));
  qint64 starSum = 0;
  for (qint64 s : stars) starSum += s;
  // The two lowest star counts must make up at least 30 percent of five or more ratings: 2 + 1 of
  // 10 is exactly 30 and gives the tip.
  if (stars.size() == 5 && starSum >= 5 && double(stars[0] + stars[1]) * 100.0 / double(starSum) >= 30.0)
    add("🧭", QStringLiteral("কিছু পাঠক কম স্টার দিয়েছেন — \"কমেন্ট\" ট্যাবে তাঁদের মন্তব্য পড়ে দেখুন, "
                               "ভদ্রভাবে উত্তর দিলে মত বদলায়।"));
  if (asCount(json::at(totals, "followers")) < 10)
    add("💜", QStringLiteral("গল্পের শেষে পাঠককে আপনাকে অনুসরণ করতে বলুন — অনুসারীরা নতুন গল্পের "
                            "নোটিফিকেশন পান।"));
  const qint64 loyal = asCount(json::at(json::at(insights, "readers"), "loyal"));
  if (loyal > 0)
    add("🔁", luxBnComma(loyal) +
                 QStringLiteral(" জন পাঠক আপনার একাধিক বই পড়েছেন — নিয়মিত নতুন গল্প দিলে এঁরাই প্রথম পড়বেন।"));
  // The fallback must stay after the other checks, since it depends on none of them having added a
  // tip.
  if (out.isEmpty())
    add("✨", QStringLiteral("নিয়মিত লিখুন, পাঠকের মন্তব্যের উত্তর দিন — প্রতিটা নতুন গল্প আপনার পাঠক বাড়ায়।"));
  // The checks above add at most six tips, which equals kMaxTips; with a further check, the ones
  // added last would be cut first.
  return out.mid(0, kMaxTips);
}

// ---- hours, buckets ----

QList<qint64> _hours(const Json& insights) {
  const QList<qint64> h = _li(json::at(insights, "hours"));
  return h.size() == 24 ? h : QList<qint64>(24, 0);
}

int _peakHour(const QList<qint64>& hours) {
  int peak = 0;
  // The strict comparison keeps the earlier hour on a tie. An empty list gives 0, so a caller has
  // to check for data itself.
  for (int i = 1; i < hours.size(); ++i)
    if (hours[i] > hours[peak]) peak = i;
  return peak;
}

int _dropOffBucket(const QList<qint64>& buckets) {
  if (buckets.size() != 5) return -1;
  int best = -1;
  // Stops before index 4, the readers who finished, as they did not drop off. {3, 7, 7, 1, 20}
  // gives 1: the first 7 wins and the 20 is not looked at.
  for (int i = 0; i < 4; ++i)
    if (buckets[i] > 0 && (best < 0 || buckets[i] > buckets[best])) best = i;
  return best;
}

QString bucketLabel(int bucket) {
  // Indexed the way _dropOffBucket counts, from the lowest share read at 0 to finished at 4. Its
  // -1 for no result gives an empty string here.
  static const char* labels[] = {"০–২৫%", "২৫–৫০%", "৫০–৭৫%", "৭৫–৯৯%", "শেষ করেছেন"};
  return bucket >= 0 && bucket < 5 ? QString::fromUtf8(labels[bucket]) : QString();
}

// ---- layout ----

int gridColumns(int gridWidth) { return gridWidth >= 760 ? 4 : 2; }

int gridCellWidth(int gridWidth) {
  const int n = gridColumns(gridWidth);
  // Takes off the 10 px gaps between columns, then divides with the remainder dropped: 760 gives
  // (760 - 30) / 4 = 182, and 759 gives (759 - 10) / 2 = 374.
  return std::max(0, (gridWidth - 10 * (n - 1)) / n);
}

// ---- hero ----

HeroFigures _heroFigures(const Json& insights, const Json& trend) {
  HeroFigures f;
  const Json trend30 = mapsArrayOf(json::at(insights, "trend30"));
  // The insights' own series goes first; the separate trend reply stands in only when that one is
  // empty.
  const Json series = trend30.empty() ? mapsArrayOf(trend) : trend30;
  for (const Json& e : series) {
    f.series << asCount(json::at(e, "v"));
    f.total += f.series.last();
  }
  const Json& prev = json::at(insights, "prev30");
  // Null leaves previous unset, which is not the same as 0: caption() picks its wording by this
  // difference.
  if (!prev.is_null()) f.previous = asCount(prev);
  // A previous of 0 would divide by zero, so change stays unset. A total of 112 after 100 gives
  // +12, and 87 gives -13.
  if (f.previous && *f.previous != 0) f.change = double(f.total - *f.previous) * 100.0 / double(*f.previous);
  const Json& rank = json::at(insights, "rank");
  if (rank.is_object()) {
    f.hasRank = true;
    f.rankOf = asCount(json::at(rank, "of"));
    f.rankPosition = asCount(json::at(rank, "position"));
    f.topPercent = asCount(json::at(rank, "top_percent"));
  }
  return f;
}

QString HeroFigures::changeText() const {
  if (!change) return {};
  // The arrow follows the unrounded value, so -0.4 reads as a down arrow with 0%, and no change at
  // all gets the up arrow.
  return (*change >= 0 ? QStringLiteral("▲") : QStringLiteral("▼")) + u' ' +
         luxBn(qint64(std::round(std::abs(*change)))) + u'%';
}

QString HeroFigures::caption() const {
  // Without a previous period the day count comes from the series itself, which may not hold 30
  // entries.
  if (!previous)
    return QStringLiteral("গত ") + luxBn(qint64(series.size())) + QStringLiteral(" দিনে ") +
           luxBnComma(total) + QStringLiteral(" ভিউ");
  QString s = QStringLiteral("গত ৩০ দিনে ") + luxBnComma(total) + QStringLiteral(" ভিউ");
  // A previous of 0 keeps the 30-day wording but leaves out the comparison.
  if (*previous >= 1) s += QStringLiteral(" · তার আগের ৩০ দিনে ছিল ") + luxBnComma(*previous);
  return s;
}

QString HeroFigures::rankLine() const {
  return QStringLiteral("এই মাসে ভেলুমানের ") + luxBn(rankOf) + QStringLiteral(" জন লেখকের মধ্যে আপনি #") +
         luxBn(rankPosition);
}

QString HeroFigures::rankNote() const {
  if (topPercent > 50) return QStringLiteral("আরেকটু এগোলেই সেরা অর্ধেকে পৌঁছে যাবেন");
  return QStringLiteral("সেরা ") + luxBn(topPercent) + QStringLiteral("% লেখকের দলে — দারুণ!");
}

}  // namespace perf
