// The loading states of the staff audience pages, with scripted service operations on virtual
// time: what a reply sets, what a failure keeps, the search pause, quiet reloads and replies of
// replaced loads.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "screens/audience/audience_loaders.h"
#include "support/test_support.h"

namespace {

QString audU(const char* s) { return QString::fromUtf8(s); }

// A scripted operation: each call answers the next reply after its delay (virtual time).
struct Script {
  QList<std::pair<qint64, Json>> replies;
  QList<QStringList> calls;
  int next = 0;
  QCoro::Task<ApiReply> answer(QStringList args) {
    calls << args;
    const auto [delay, body] = replies.value(std::min<int>(next++, int(replies.size()) - 1));
    co_await Clock::delay(delay);
    co_return ApiReply(body);
  }
};

}  // namespace

TEST(AudienceLoadersTest, ReadersSearchKeepsStoriesOnFailureAndDropsReplacedReplies) {
  testsupport::Isolation iso;
  Script s;
  s.replies = {{0, {{"success", true}, {"stories", Json::array({{{"id", 1}}})}}},
               {0, {{"success", false}, {"message", "x"}}},
               {500, {{"success", true}, {"stories", Json::array({{{"id", 2}}})}}},
               {10, {{"success", true}, {"stories", Json::array({{{"id", 3}}})}}},
               {0, {{"success", true}}}};
  StoryReadersScreenState st([&s](QString q) { return s.answer({q}); });
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_FALSE(st.loading || st.failed);
  EXPECT_EQ(st.stories.size(), 1u);
  st.searchText = QStringLiteral("  নদী ");
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_TRUE(st.failed);
  EXPECT_EQ(asInt(json::at(json::at(st.stories, qsizetype(0)), "id")), 1);  // kept
  // An older answer after a newer request is dropped.
  auto older = st._load();
  auto newer = st._load();
  ASSERT_TRUE(testsupport::run(std::move(newer)));
  ASSERT_TRUE(testsupport::run(std::move(older)));
  EXPECT_EQ(asInt(json::at(json::at(st.stories, qsizetype(0)), "id")), 3);
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_TRUE(st.stories.empty());  // no list counts as empty
  EXPECT_EQ(s.calls[0], QStringList{QString()});
  EXPECT_EQ(s.calls[1], QStringList{audU("নদী")});
}

TEST(AudienceLoadersTest, ReadersReportKeepsTheWholeReplyOrTheMessage) {
  testsupport::Isolation iso;
  Script s;
  s.replies = {{0, {{"success", true}, {"story", {{"id", 7}}}}},
               {0, {{"success", false}}},
               {0, {{"success", false}, {"message", "নেই"}}}};
  StoryReadersDetailScreenState st(7, [&s](qint64 id) { return s.answer({QString::number(id)}); });
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_EQ(asInt(json::at(json::at(st.report, "story"), "id")), 7);
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_EQ(st.error, audU("লোড করা যায়নি"));
  EXPECT_TRUE(st.report.contains("story"));
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_EQ(st.error, audU("নেই"));
  EXPECT_EQ(s.calls[0], QStringList{QStringLiteral("7")});
}

TEST(AudienceLoadersTest, VerificationCountsSearchPauseAndQuietReload) {
  testsupport::Isolation iso;
  Script s;
  const Json list = {{"success", true},
                     {"total", "57"},
                     {"verified", 12},
                     {"writers", Json::array({{{"id", 1}}, "not a writer", {{"id", 2}}})}};
  s.replies = {{0, list}};
  WriterVerificationScreenState st([&s](QString f, QString q) { return s.answer({f, q}); });
  ASSERT_TRUE(testsupport::run(st._load()));
  EXPECT_EQ(st.total, 57);
  EXPECT_EQ(st.verified, 12);
  EXPECT_EQ(st.writers.size(), 2);
  const std::pair<Json, qint64> counts[] = {{"57", 57},  {57, 57},     {57.5, 0},
                                            {"57.5", 0}, {nullptr, 0}, {"x", 0}};
  for (const auto& [v, n] : counts) EXPECT_EQ(exactWholeNumberOf(v), n) << v.dump();
  // Five keystrokes within 400 ms of each other: one request, 400 ms after the last.
  const int before = int(s.calls.size());
  for (const char* t : {"র", "রা", "রাক", "রাকি", "রাকিব"}) {
    st.setSearchText(audU(t));
    Clock::advance(300);
  }
  EXPECT_EQ(s.calls.size(), before);
  Clock::advance(100);
  testsupport::settle();
  ASSERT_EQ(s.calls.size(), before + 1);
  EXPECT_EQ(s.calls.last(), (QStringList{QStringLiteral("all"), audU("রাকিব")}));
  // A chip loads at once with the search text.
  st.setFilter(QStringLiteral("verified"));
  Clock::advance(1);
  testsupport::settle();
  EXPECT_FALSE(st.loading);
  EXPECT_EQ(s.calls.last(), (QStringList{QStringLiteral("verified"), audU("রাকিব")}));
  // A quiet load keeps the list on screen; a failure keeps the counts and the list.
  s.replies = {{50, {{"success", false}}}};
  s.next = 0;
  bool sawLoading = false;
  QObject::connect(&st, &WriterVerificationScreenState::changed, [&]() { sawLoading |= st.loading; });
  auto quiet = st._load(true);
  EXPECT_FALSE(st.loading);
  ASSERT_TRUE(testsupport::run(std::move(quiet)));
  EXPECT_FALSE(sawLoading);
  EXPECT_EQ(st.error, audU("লোড করা যায়নি।"));
  EXPECT_EQ(st.total, 57);
  EXPECT_EQ(st.writers.size(), 2);
  s.next = 0;
  auto loud = st._load();
  EXPECT_TRUE(st.loading);
  EXPECT_FALSE(st.error.has_value());
  ASSERT_TRUE(testsupport::run(std::move(loud)));
}
