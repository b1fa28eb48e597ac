// One episode's whole road through the sample service, driven from the workspace's dock: the
// reviewer sends it to the editor, the editor completes it, the reviewer fills the evaluation and
// sends it on, the content manager approves it with a price; another goes back to its writer and a
// third is rejected.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/review/evaluation_form_screen.h"
#include "screens/review/pricing_policy_widgets.h"
#include "screens/review/review_detail_pricing.h"
#include "screens/review/review_detail_screen.h"
#include "services/review_episode.h"
#include "services/workflow_api.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

using testsupport::u8;

class ReviewRoadSample : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::resetReviewState();
    ASSERT_TRUE(loop.listening);
    app = std::make_unique<VellumoApp>();
    app->resize(760, 1000);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  void TearDown() override {
    app->overlays()->closeAll();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    app.reset();
    sample::resetReviewState();
    ThemeNotifier::isDarkMode.set(false);
  }
  Json record(qint64 episodeId) {
    SampleContext ctx(SampleService::defaultDataDir());
    return sample::reviewEpisode(ctx, episodeId).value_or(Json::object());
  }
  // Signs in and opens the workspace with the row the list would hand over.
  void open(const char* who, const char* password, qint64 episodeId) {
    ASSERT_TRUE(loop.signIn(QString::fromLatin1(who), QString::fromLatin1(password)));
    Json row = record(episodeId);
    row.erase("content");
    detail = new ReviewDetailScreen(row);
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(detail, Navigator::Transition::None), result);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return detail && detail->isLoaded(); }));
    testsupport::settle();
  }
  QWidget* dockButton(const char* name) const {
    return detail->findChild<QWidget*>(QString::fromLatin1(name));
  }
  template <typename T = QWidget>
  T* inOverlay(const char* name) const {
    QWidget* top = app->overlays()->topContent();
    return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  void type(QWidget* w, const QString& text) {
    ASSERT_TRUE(w);
    w->setFocus();
    testsupport::typeText(w, text);
    testsupport::settle();
  }
  bool closedWithRow() {
    return testsupport::pumpUntil([this] { return result->done; }) && result->value &&
           reviewResultOf(*result->value).has_value();
  }

  testsupport::SampleOnLoopback loop;
  std::unique_ptr<VellumoApp> app;
  QPointer<ReviewDetailScreen> detail;
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

TEST_F(ReviewRoadSample, OneEpisodeFromTheReviewerToPublished) {
  // A new part of a paid book: its first summary needs the evaluation.
  // The reviewer hands it to the editor.
  open("reviewer@vellumo.test", "reviewer123", 2009);
  tap(dockButton("sendButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("sendMessage"); }));
  type(inOverlay("sendMessage"), u8("তৃতীয় লাইনের বানান দেখুন"));
  tap(inOverlay("sendButton"));
  ASSERT_TRUE(closedWithRow());
  EXPECT_EQ(asText(record(2009)["workflow_stage"]), QStringLiteral("editor"));
  // The editor completes it.
  ASSERT_TRUE(loop.signIn(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")));
  ASSERT_TRUE(testsupport::run(WorkflowApi::editorDone(2009)).value_or(ApiReply()).success());
  EXPECT_EQ(asText(record(2009)["workflow_stage"]), QStringLiteral("reviewer"));
  // The reviewer fills the required evaluation and sends it on.
  open("reviewer@vellumo.test", "reviewer123", 2009);
  tap(dockButton("finalButton"));
  auto* form = qobject_cast<EvaluationFormScreen*>(app->navigator()->top());
  ASSERT_TRUE(form);
  for (int i = 0; i < 5; ++i) {
    auto* input = static_cast<CriterionScoreInput*>(form->criterionInput(i));
    tap(input->scoreButton(8));
  }
  type(form->noteField(), u8("প্লট টানটান, শেষটা মনে থাকে।"));
  tap(form->submitButton());
  ASSERT_TRUE(closedWithRow());
  const Json atCm = record(2009);
  EXPECT_EQ(asText(atCm["workflow_stage"]), QStringLiteral("cm"));
  EXPECT_FALSE(json::at(atCm, "evaluation_id").is_null());
  EXPECT_DOUBLE_EQ(asDouble(atCm["weighted_q"]), 8.0);
  // The content manager approves it as a single sale.
  open("content_manager@vellumo.test", "content123", 2009);
  detail->pricing()->_selectMode(rv::kModeSingle);
  testsupport::settle();
  detail->pricing()->priceField()->setText(QStringLiteral("55"));
  detail->pricing()->reasonField()->setPlainText(u8("এই দামেই ভালো চলবে"));
  tap(dockButton("approveButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("confirmButton"); }));
  tap(inOverlay("confirmButton"));
  ASSERT_TRUE(closedWithRow());
  const Json published = record(2009);
  EXPECT_EQ(asText(published["episode_status"]), QStringLiteral("approved"));
  EXPECT_EQ(asInt(published["book_price"]), 55);
  EXPECT_EQ(asInt(published["is_single_sale"]), 1);
}

TEST_F(ReviewRoadSample, BackToTheWriterAndRejected) {
  // Story 110 is held by another reviewer: the content manager, who takes no lock, sends it back.
  open("content_manager@vellumo.test", "content123", 2002);
  tap(dockButton("sendButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("writerOption"); }));
  tap(inOverlay("writerOption"));
  type(inOverlay("sendMessage"), u8("দ্বিতীয় অধ্যায়ের সংলাপ আরেকটু স্বাভাবিক করুন।"));
  tap(inOverlay("sendButton"));
  ASSERT_TRUE(closedWithRow());
  const Json atWriter = record(2002);
  EXPECT_EQ(asText(atWriter["episode_status"]), QStringLiteral("needs_revision"));
  EXPECT_EQ(asInt(atWriter["writer_days_left"]), 14);
  EXPECT_EQ(asText(atWriter["episode_review_comment"]), u8("দ্বিতীয় অধ্যায়ের সংলাপ আরেকটু স্বাভাবিক করুন।"));

  open("reviewer@vellumo.test", "reviewer123", 2001);
  tap(dockButton("rejectButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("rejectReason"); }));
  type(inOverlay("rejectReason"), u8("লেখাটি অন্য জায়গায় আগেই প্রকাশিত।"));
  tap(inOverlay("confirmButton"));
  ASSERT_TRUE(closedWithRow());
  EXPECT_EQ(asText(record(2001)["episode_status"]), QStringLiteral("rejected"));
}

}  // namespace
