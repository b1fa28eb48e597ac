#pragma once
// The sample service's readers for the CRM console: about sixty readers made by a fixed generator
// over the sample catalogue (joining dates over fourteen months, reading days, carts and purchases),
// with every date counted back from today in Bangladesh time, so the console always shows a
// recent, believable picture. Every CRM action reads the same readers.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "sample_service.h"

namespace sample::crm {

struct ReadDay {
  int daysAgo = 0;  // before today
  qint64 storyId = 0;
  int seconds = 0;  // 60 and more is real reading
  int hour = 0;     // 0..23, Bangladesh time
};

struct CartItem {
  enum class End { Left, Removed, Bought };
  int daysAgo = 0;  // when it was added
  qint64 storyId = 0;
  End end = End::Left;
  int endDaysAgo = 0;  // when it was removed or bought
};

struct Purchase {
  int daysAgo = 0;
  qint64 storyId = 0;
  qint64 price = 0;
};

struct Reader {
  qint64 id = 0;
  QString name;
  QString email;
  int joinedDaysAgo = 0;
  QList<ReadDay> reads;  // newest first
  QList<CartItem> carts;
  QList<Purchase> purchases;
  QStringList tags;  // "no_contact" blocks manual sends
  bool optedOut = false;
};

// Today's date in Bangladesh (UTC+6), by the app clock.
QDate today();
// The readers, made once per run.
const QList<Reader>& readers(SampleContext& ctx);
// The staff roles that may read the CRM: admin, sub_admin, content_manager.
bool maySeeCrm(const Json& user);
// The address as this viewer may see it: whole for admins, "r***@domain" for the rest.
QString shownEmail(const Json& viewer, const QString& email);
// The exclusive lifecycle group of a reader as of a day ("new", "active", "regular",
// "reactivated", "at_risk", "inactive"), or "never" when they never read for real by then, or ""
// when they had not joined yet.
QString lifecycleOf(const Reader& r, const QDate& asOf);
// Whether the reader counts as paying or as holding a cart as of a day.
bool isPaying(const Reader& r, const QDate& asOf);
bool holdsCart(const Reader& r, const QDate& asOf);

}  // namespace sample::crm

namespace sample::crm {
// crm_v2.php "live" and "returns" (endpoints_crm_live.cpp).
SampleReply liveAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply returnsAction(SampleContext& ctx, const Json& body, const Json& user);
}  // namespace sample::crm

namespace sample::crm {
// The last day of a request's period, no later than today.
QDate asOfDay(const Json& body);
// The lifecycle groups with their names, descriptions and counts as of a day (endpoints_crm.cpp).
Json segmentEntries(SampleContext& ctx, const QDate& asOf);
// crm_v2.php "overview" (endpoints_crm_overview.cpp).
SampleReply overviewAction(SampleContext& ctx, const Json& body, const Json& user);
}  // namespace sample::crm

namespace sample::crm {
// Story titles of the sample catalogue by id.
QHash<qint64, QString> crmStoryTitles(SampleContext& ctx);
// crm_v2.php "growth" and "cart" (endpoints_crm_growth.cpp).
SampleReply growthAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply cartAction(SampleContext& ctx, const Json& body, const Json& user);
// crm_v2.php "stories", "story" and "categories" (endpoints_crm_stories.cpp).
SampleReply storiesAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply storyAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply categoriesAction(SampleContext& ctx, const Json& body, const Json& user);
// crm_v2.php "reader" and "tag", and the tags a reader holds in this run (endpoints_crm_reader.cpp).
SampleReply readerAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply tagAction(SampleContext& ctx, const Json& body, const Json& user);
QStringList readerTags(SampleContext& ctx, qint64 id);
// crm_v2.php "segment_list": one group's readers, or those of them with a tag.
SampleReply segmentListAction(SampleContext& ctx, const Json& body, const Json& user);
}  // namespace sample::crm

namespace sample::crm {
// crm_segments.php "counts", "cohorts" and "list", admins only (endpoints_crm_segments.cpp).
SampleReply segmentsCountsAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply segmentsCohortsAction(SampleContext& ctx, const Json& body, const Json& user);
SampleReply segmentsListAction(SampleContext& ctx, const Json& body, const Json& user);
}  // namespace sample::crm
