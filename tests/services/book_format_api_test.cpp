// Who may lay out a story as a book, and the book-format service's one failure reply.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/book_format_api.h"

namespace {

// An admin may format everything, an editor only books outside the public domain and a pd_curator
// only those within it; other roles get nothing. The last two rows show that the role must match
// exactly, with no change of case and no trimming.
TEST(BookFormatApiTest, CanFormatTable) {
  struct Case {
    const char* role;
    bool pd, want;
  };
  const std::vector<Case> cases = {
      {"admin", false, true},      {"admin", true, true},        {"editor", false, true},
      {"editor", true, false},     {"pd_curator", false, false}, {"pd_curator", true, true},
      {"sub_admin", false, false}, {"sub_admin", true, false},   {"reader", false, false},
      {"reader", true, false},     {"", false, false},           {"", true, false},
      {"Admin", false, false},     {" editor", false, false},
  };
  for (const Case& c : cases) {
    // Names the role and flag in a failure message, since the rows share one expectation.
    SCOPED_TRACE(std::string(c.role) + (c.pd ? " pd" : ""));
    EXPECT_EQ(BookFormatApi::canFormat(QString::fromUtf8(c.role), c.pd), c.want);
  }
}

TEST(BookFormatApiTest, PostSendsTokenFirstAndFailsWithTheOfflineReply) {
  nettest::Net net;
  sessionToken = QStringLiteral("tok");
  // The replies are used up in order: one good object, then valid JSON that is not an object, then
  // a 500 with plain text.
  net.fs.on(QStringLiteral("book_format.php"),
            QList<FakeResponse>{FakeResponse::json(R"({"success":true,"books":[]})"),
                                FakeResponse::json("[1]"), FakeResponse::text("oops", 500)});
  const ApiReply ok =
      nettest::run(BookFormatApi::_post(Json{{"action", "list"}, {"q", ""}})).value_or(ApiReply());
  EXPECT_TRUE(ok.success());
  // Compares raw bytes, so the token's place before the caller's fields counts too.
  EXPECT_EQ(net.fs.requestsTo(QStringLiteral("book_format.php"))[0].body,
            R"({"token":"tok","action":"list","q":""})");
  for (int i = 0; i < 2; ++i) {
    const ApiReply bad = nettest::run(BookFormatApi::_post(Json{{"action", "list"}})).value_or(ApiReply());
    EXPECT_FALSE(bad.success());
    // Only the start is compared, which leaves room for details after the sentence.
    EXPECT_TRUE(bad.message().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")))
        << bad.message().toStdString();
  }
  // The token is global and would otherwise reach the next test.
  sessionToken.reset();
}

}  // namespace
