// crm_v2.php "overview" over the generated readers of crm_sample.h: the period's health score and
// its parts, a few insights, the key figures against the previous equal period, the reading
// funnel, the lifecycle groups, the weekday by hour heat map, six weekly cohorts, readers at risk
// and readers back after a long gap, and the glossary.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "crm_sample.h"
#include "endpoints.h"

namespace sample::crm {

namespace {

// Output form for the cohort, at-risk and reactivated dates; the request's "from" is parsed with
// the same pattern.
QString overviewYmd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Real reading (a minute and more) of a reader between two days before today, both included.
qint64 overviewSeconds(const Reader& r, int newest, int oldest) {
  qint64 s = 0;
  for (const ReadDay& d : r.reads)
    if (d.daysAgo >= newest && d.daysAgo <= oldest && d.seconds >= 60) s += d.seconds;
  return s;
}

// Distinct days, over all time, that hold at least one record of 60 seconds or more. Sorted
// ascending by days ago, so first() is the latest reading day and last() the very first one. The
// list is empty for a reader without such a record, which callers check before using either end.
QList<int> overviewDays(const Reader& r) {
  QList<int> days;
  for (const ReadDay& d : r.reads)
    if (d.seconds >= 60 && !days.contains(d.daysAgo)) days.append(d.daysAgo);
  std::sort(days.begin(), days.end());  // newest first
  return days;
}

// Scaling by 1000 before rounding and dividing by 10 after it keeps one decimal: 1 of 3 becomes
// 333, then 33.3. An empty whole gives 0 instead of a division by zero.
double overviewPct(qint64 part, qint64 whole) {
  return whole > 0 ? std::round(double(part) * 1000 / double(whole)) / 10 : 0;
}

// The upper limit matters for the scaled health parts: an activity of 70 times 1.6 is 112 and is
// cut to 100.
int overviewClamp(double v) { return int(std::clamp(std::lround(v), 0L, 100L)); }

// The score drives the mean, while raw is the text shown beside it and keeps the figure before
// scaling.
Json overviewPart(const char* label, int score, const QString& raw) {
  Json o = Json::object();
  o["label"] = label;
  o["score"] = score;
  o["raw"] = json::of(raw);
  return o;
}

// The levels used below are good, warn and info.
Json overviewInsight(const char* level, const QString& title, const QString& evidence,
                     const QString& action) {
  Json o = Json::object();
  o["level"] = level;
  o["title"] = json::of(title);
  o["evidence"] = json::of(evidence);
  o["action"] = json::of(action);
  return o;
}

}  // namespace

// All windows are held as days before today, even when the period ends earlier, because the
// reading records count that way too. The current window is newest to oldest, and the previous one
// is the span days directly behind it. The counters are filled first, since health, insights and
// funnel all draw on them.
SampleReply overviewAction(SampleContext& ctx, const Json& body, const Json&) {
  const QDate todayBd = today();
  const QDate asOf = asOfDay(body);
  const QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  const int newest = int(asOf.daysTo(todayBd));
  // With today the 20th, the period's end the 18th and from the 12th, newest is 2, oldest is 8,
  // span is 7 and the previous window is 9 to 15. A missing or unreadable from gives seven days,
  // and the max keeps span at 1 or more when from lies after the end.
  const int oldest = std::max(newest, from.isValid() ? int(from.daysTo(todayBd)) : newest + 6);
  const int span = oldest - newest + 1;
  const QList<Reader>& all = readers(ctx);

  // Key figures.
  qint64 activeNow = 0, activePrev = 0, retained = 0;
  qint64 newAccounts = 0, activated = 0, sameDay = 0, withinWeek = 0, later = 0;
  qint64 newPrev = 0, activatedPrev = 0, returning = 0;
  for (const Reader& r : all) {
    const bool now = overviewSeconds(r, newest, oldest) >= 60;
    const bool before = overviewSeconds(r, oldest + 1, oldest + span) >= 60;
    activeNow += now;
    activePrev += before;
    retained += now && before;
    const QList<int> days = overviewDays(r);
    // Returning needs two separate reading days inside the period; two sittings on one day count
    // once, because the day list has no duplicates.
    if (now &&
        std::count_if(days.begin(), days.end(), [&](int d) { return d >= newest && d <= oldest; }) >= 2)
      ++returning;
    // The largest days-ago value is the earliest reading. It is looked up over all time, and -1
    // stands for a reader who has never read for a minute.
    const auto firstRead = [&]() { return days.isEmpty() ? -1 : days.last(); };
    if (r.joinedDaysAgo >= newest && r.joinedDaysAgo <= oldest) {
      ++newAccounts;
      if (firstRead() >= 0) {
        ++activated;
        // Days from joining to the first real reading: joined 10 days ago and first read 7 days
        // ago gives 3, which falls within the week.
        const int after = r.joinedDaysAgo - firstRead();
        if (after <= 0)
          ++sameDay;
        else if (after <= 7)
          ++withinWeek;
        else
          ++later;
      }
    } else if (r.joinedDaysAgo > oldest && r.joinedDaysAgo <= oldest + span) {
      ++newPrev;
      // A previous-period account counts as activated when its first reading is older than the
      // current window, so a first reading made in the current period does not raise the earlier
      // rate.
      activatedPrev += firstRead() >= 0 && firstRead() > oldest;
    }
  }
  Json fields = Json::object();

  // The funnel: reader × story pairs of the period.
  QHash<QPair<qint64, qint64>, qint64> pairs;
  // Every record in the period adds to its pair, short ones included, unlike in overviewSeconds.
  // Three records of 30 seconds on one story make 90 and pass the 60-second step below.
  for (const Reader& r : all)
    for (const ReadDay& d : r.reads)
      if (d.daysAgo >= newest && d.daysAgo <= oldest) pairs[{r.id, d.storyId}] += d.seconds;
  qint64 opened = 0, started = 0, half = 0, finished = 0;
  // The steps are cumulative: a pair with 1300 seconds counts as opened, started and half, but not
  // finished. So no step can exceed the one before it.
  for (const qint64 secs : std::as_const(pairs)) {
    ++opened;
    started += secs >= 60;
    half += secs >= 1200;
    finished += secs >= 2400;
  }

  // Health: five parts of 0..100 and their mean.
  const qint64 joined =
      std::count_if(all.begin(), all.end(), [&](const Reader& r) { return r.joinedDaysAgo >= newest; });
  // The base is the accounts that had joined by the end of the period, so later ones do not lower
  // the share.
  const double activity = overviewPct(activeNow, joined);
  const double retention = overviewPct(retained, activePrev);
  const double finishing = overviewPct(finished, started);
  const double again = overviewPct(returning, activeNow);
  // No change scores 50. Going from 10 new accounts to 15 gives 75, doubling gives 100 and none at
  // all gives 0. Without earlier accounts there is no ratio, so fixed scores of 80 or 40 stand in.
  const double growth =
      newPrev > 0 ? 50 + 50 * double(newAccounts - newPrev) / double(newPrev) : (newAccounts ? 80 : 40);
  struct Part {
    const char* label;
    int score;
    QString raw;
  };
  // The factors let a part reach 100 before its share does: activity at 62.5%, retention at about
  // 83.3% and finishing at about 66.7%. The list order is also the order in the reply.
  const QList<Part> parts{
      {"সক্রিয়তা", overviewClamp(activity * 1.6), toBn(qint64(std::lround(activity))) + QStringLiteral("%")},
      {"ধরে রাখা", overviewClamp(retention * 1.2),
       toBn(qint64(std::lround(retention))) + QStringLiteral("%")},
      {"শেষ করা", overviewClamp(finishing * 1.5), toBn(qint64(std::lround(finishing))) + QStringLiteral("%")},
      {"বারবার ফেরা", overviewClamp(again), toBn(qint64(std::lround(again))) + QStringLiteral("%")},
      {"বৃদ্ধি", overviewClamp(growth), toBn(newAccounts) + QStringLiteral(" নতুন")},
  };
  Json health = Json::object();
  Json partList = Json::array();
  int sum = 0;
  // Points into parts, which is const and outlives the use below. The strict comparison in the
  // loop keeps the earlier part when two share the lowest score.
  const Part* weakest = &parts.first();
  for (const Part& p : parts) {
    partList.push_back(overviewPart(p.label, p.score, p.raw));
    sum += p.score;
    if (p.score < weakest->score) weakest = &p;
  }
  // Parts adding up to 312 give 62.4, so 62, which falls in the middle label from 45 to 69.
  const int score = int(std::lround(double(sum) / double(parts.size())));
  health["score"] = score;
  health["label"] = score >= 70 ? "ভালো চলছে" : (score >= 45 ? "মোটামুটি — উন্নতির জায়গা আছে" : "নজর দরকার");
  health["parts"] = std::move(partList);
  health["weakest"] = weakest->label;
  fields["health"] = std::move(health);

  // Insights.
  Json insights = Json::array();
  if (activeNow >= activePrev)
    insights.push_back(overviewInsight("good", QStringLiteral("সক্রিয় পাঠক বেড়েছে"),
                                       toBn(activePrev) + QStringLiteral(" থেকে ") + toBn(activeNow) +
                                           QStringLiteral(" জন, আগের সমান সময়ের তুলনায়"),
                                       QStringLiteral("নতুন পর্বের নোটিফিকেশন একই সময়ে চালু রাখুন")));
  else
    insights.push_back(overviewInsight("warn", QStringLiteral("সক্রিয় পাঠক কমেছে"),
                                       toBn(activePrev) + QStringLiteral(" থেকে ") + toBn(activeNow) +
                                           QStringLiteral(" জন, আগের সমান সময়ের তুলনায়"),
                                       QStringLiteral("ঝুঁকির তালিকার পাঠকদের পছন্দের লেখকের নতুন গল্প পাঠান")));
  // Sent whatever the figures are; the evidence quotes the half and finished counts of the funnel.
  insights.push_back(overviewInsight(
      "warn", QStringLiteral("অর্ধেকের পর অনেকে থেমে যাচ্ছেন"),
      toBn(half) + QStringLiteral(" জোড়া অর্ধেক পড়া, শেষ ") + toBn(finished) + QStringLiteral(" জোড়া"),
      QStringLiteral("দীর্ঘ গল্পের মাঝের পর্বে \"পরের পর্ব\" মনে করানো ইমেইল দিন")));
  // Constant text, not worked out from the heat map filled further down.
  insights.push_back(overviewInsight("info", QStringLiteral("রাতেই সবচেয়ে বেশি পড়া"),
                                     QStringLiteral("রাত ৯টা থেকে ১১টার মধ্যে পড়া খোলা সবচেয়ে বেশি"),
                                     QStringLiteral("নতুন পর্ব সন্ধ্যা ৮টার দিকে প্রকাশ করুন")));
  fields["insights"] = std::move(insights);

  fields["active_now"] = activeNow;
  fields["active_prev"] = activePrev;
  // Null tells "nobody to retain" apart from a real 0%. The health part uses 0 in the same case.
  if (activePrev > 0)
    fields["retention"] = retention;
  else
    fields["retention"] = nullptr;
  fields["retained"] = retained;
  Json activation = Json::object();
  // Without new accounts the rate key is left out here, while activation_prev sends it as null.
  if (newAccounts > 0) activation["rate"] = overviewPct(activated, newAccounts);
  activation["new_accounts"] = newAccounts;
  activation["activated"] = activated;
  activation["same_day"] = sameDay;
  activation["within_week"] = withinWeek;
  activation["later"] = later;
  fields["activation"] = std::move(activation);
  Json activationPrev = Json::object();
  activationPrev["rate"] = newPrev > 0 ? Json(overviewPct(activatedPrev, newPrev)) : Json(nullptr);
  activationPrev["new_accounts"] = newPrev;
  fields["activation_prev"] = std::move(activationPrev);

  Json funnel = Json::array();
  // Appends to funnel, so the calls set the order of the steps and must come before funnel is
  // moved into fields.
  const auto step = [&](const char* label, qint64 value, bool tracked) {
    Json o = Json::object();
    o["label"] = label;
    o["value"] = value;
    o["tracked"] = tracked;
    funnel.push_back(std::move(o));
  };
  step("গল্প খুলেছেন", opened, true);
  step("মন দিয়ে পড়া শুরু (৬০ সে+)", started, true);
  step("অর্ধেক পড়েছেন", half, true);
  step("শেষ করেছেন", finished, true);
  // The false flag marks this 0 as not measured rather than as a count.
  step("পরের বই কিনেছেন", 0, false);
  fields["funnel"] = std::move(funnel);

  fields["segments"] = segmentEntries(ctx, asOf);

  // Weekday (Sunday first) by hour.
  qint64 cells[7][24] = {};
  // Reaches 21 days further back than the period, so a 7-day period fills the map from 28 days. It
  // counts records, not seconds. The hour check keeps the column index inside the row, and Qt's
  // Sunday, 7, becomes row 0 through the remainder.
  for (const Reader& r : all)
    for (const ReadDay& d : r.reads)
      if (d.daysAgo >= newest && d.daysAgo <= oldest + 21 && d.hour >= 0 && d.hour < 24)
        ++cells[todayBd.addDays(-d.daysAgo).dayOfWeek() % 7][d.hour];
  Json heatmap = Json::array();
  for (const auto& row : cells) {
    Json r = Json::array();
    for (const qint64 c : row) r.push_back(c);
    heatmap.push_back(std::move(r));
  }
  fields["heatmap"] = std::move(heatmap);

  // Six weekly cohorts of first readers, oldest first, ending with the week of the period's end.
  Json cohorts = Json::array();
  for (int k = 5; k >= 0; --k) {
    // With newest 0, k = 5 covers days 35 to 41 and k = 0 covers days 0 to 6.
    const int weekNewest = newest + 7 * k;
    const int weekOldest = weekNewest + 6;
    QList<const Reader*> members;
    for (const Reader& r : all) {
      // Membership goes by the first real reading, not by the joining day, so a reader belongs to
      // one cohort at most.
      const QList<int> days = overviewDays(r);
      if (!days.isEmpty() && days.last() >= weekNewest && days.last() <= weekOldest) members.append(&r);
    }
    Json c = Json::object();
    c["start"] = json::of(overviewYmd(todayBd.addDays(-weekOldest)));
    c["end"] = json::of(overviewYmd(todayBd.addDays(-weekNewest)));
    c["size"] = members.size();
    Json weeks = Json::array();
    // Steps one week at a time towards today and stops before a window would start in the future.
    // With newest 0, the oldest cohort gets five entries, the one at k = 2 gets two and the latest
    // gets none.
    for (int i = 1; i <= 5 && weekNewest - 7 * i >= 0; ++i) {
      const int wNewest = weekNewest - 7 * i;
      qint64 back = 0;
      for (const Reader* r : members) back += overviewSeconds(*r, wNewest, wNewest + 6) >= 60;
      // An empty cohort gets null for each week, which also avoids dividing by zero. Three of
      // eight members back gives 37.5, sent as 38.
      if (members.isEmpty())
        weeks.push_back(nullptr);
      else
        weeks.push_back(qint64(std::lround(double(back) * 100 / double(members.size()))));
    }
    c["weeks"] = std::move(weeks);
    cohorts.push_back(std::move(c));
  }
  fields["cohorts"] = std::move(cohorts);

  // Readers at risk, the most reading before first; and readers back after two weeks and more.
  QList<std::pair<qint64, Json>> risk;
  Json back = Json::array();
  for (const Reader& r : all) {
    const QString group = lifecycleOf(r, asOf);
    const QList<int> days = overviewDays(r);
    // Both branches call first(), which needs a non-empty list.
    if (days.isEmpty()) continue;
    if (group == QLatin1String("at_risk")) {
      const int last = days.first();
      // The base is the 28 days ending on the last reading day: a last reading 10 days ago covers
      // days 10 to 37. The seconds below use the same window.
      qint64 baseDays = 0;
      for (int d : days) baseDays += d >= last && d < last + 28;
      Json o = Json::object();
      o["id"] = r.id;
      o["name"] = json::of(r.name);
      o["last_read"] = json::of(overviewYmd(todayBd.addDays(-last)));
      o["base_days"] = baseDays;
      const qint64 secs = overviewSeconds(r, last, last + 27);
      o["base_secs"] = secs;
      risk.append(std::make_pair(secs, std::move(o)));
    } else if (group == QLatin1String("reactivated")) {
      const int last = days.first();
      // The days ascend, so this finds the newest reading at least a week old, and the entry
      // before it is the return. Days 2, 4, 25 and 30 give left 25, back 4 and a gap of 21.
      const auto left = std::find_if(days.begin(), days.end(), [](int d) { return d >= 7; });
      Json o = Json::object();
      o["id"] = r.id;
      o["name"] = json::of(r.name);
      if (left != days.end()) {
        const int backDay = *std::prev(left);
        o["gap"] = *left - backDay;
        o["left_date"] = json::of(overviewYmd(todayBd.addDays(-*left)));
        o["back_date"] = json::of(overviewYmd(todayBd.addDays(-backDay)));
      } else {
        o["gap"] = nullptr;
        o["left_date"] = nullptr;
      }
      o["last_read"] = json::of(overviewYmd(todayBd.addDays(-last)));
      back.push_back(std::move(o));
    }
  }
  // Stable, so readers with equal seconds keep the order of the reader list.
  std::stable_sort(risk.begin(), risk.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json riskList = Json::array();
  for (auto& r : risk) riskList.push_back(std::move(r.second));
  fields["at_risk"] = std::move(riskList);
  fields["reactivated"] = std::move(back);

  // The numbers in these texts are written by hand; changing the 60-second tests above means
  // changing the wording here as well.
  Json definitions = Json::object();
  definitions["সক্রিয় পাঠক"] = "সময়ের মধ্যে মোট অন্তত ৬০ সেকেন্ড পড়েছেন এমন পাঠক";
  definitions["ধরে রাখার হার"] = "আগের সমান সময়ের সক্রিয় পাঠকদের মধ্যে যাঁরা এবারও পড়েছেন";
  definitions["পড়া শুরুর হার"] = "এই সময়ে খোলা নতুন অ্যাকাউন্টের মধ্যে যাঁরা অন্তত একবার মন দিয়ে পড়েছেন";
  definitions["ফানেল"] = "প্রতিটা ধাপ পাঠক ও গল্পের জোড়া গোনে; একজন দুটো গল্প পড়লে দুই জোড়া";
  definitions["কোহর্ট"] = "যে সপ্তাহে প্রথম পড়েছেন সেই সপ্তাহের দল; পরের প্রতি সপ্তাহে দলের কত % আবার পড়েছেন";
  definitions["ঝুঁকিতে"] = "৭ দিন কিছু পড়েননি, শেষ পড়া ৮ থেকে ২০ দিন আগে";
  fields["definitions"] = std::move(definitions);
  // A fixed 90 days before today, independent of the chosen period and of the reading records.
  fields["tracking_since"] = json::of(overviewYmd(todayBd.addDays(-90)));
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm
