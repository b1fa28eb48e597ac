// The review workspace's action dock and stage actions driven like staff against the fake service:
// the dock per role and state, the bodies the actions send and the row they hand back, the checks
// that keep a dialog open, the final review's sheet, approval per mode, refusals, and closing the
// workspace while an action is out.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "screens/formats/edit_episode_content_screen.h"
#include "screens/review/evaluation_form_screen.h"
#include "screens/review/review_detail_screen.h"
#include "screens/studio/edit_submission_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/workflow/workflow_widgets.h"
#include "widgets/studio/exclusive_widgets.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// The base is a free, pending episode at the reviewer stage with no evaluation. `extra` is laid
// over it and can replace or add members but not remove them; a test that needs a member gone has
// to erase it from the returned row.
Json actionRow(const Json& extra = Json::object()) {
  Json r{{"episode_id", 3101},
         {"story_id", 210},
         {"story_title", "নীল খামের চিঠি"},
         {"author_name", "মৌ সরকার"},
         {"author_bio", "ঢাকার লেখক"},
         {"referral", "MOU5"},
         {"genre", "রহস্য"},
         {"sub_genre", "গোয়েন্দা রহস্য"},
         {"story_type", "উপন্যাস"},
         {"summary", "একটা পুরোনো চিঠির খোঁজ"},
         {"workflow_stage", "reviewer"},
         {"episode_status", "pending"},
         {"pricing_type", "ফ্রি"},
         {"is_single_sale", 0},
         {"book_price", 0},
         {"sort_order", 2},
         {"evaluation_id", nullptr},
         {"eval_required", 0},
         {"content", "চিঠিটা এসেছিল বৃষ্টির দিনে।\nখামটা ছিল নীল।"}};
  // Assignment by key lets `extra` win: `{"sort_order", 1}` turns the base's 2 into 1, while a key
  // the base lacks, such as `eval_story_level`, is added.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// The same members with the same values, in any order.
::testing::AssertionResult sameMembers(const Json& got, const Json& want) {
  // Equal sizes plus every wanted member found with its value also rule out a surplus member in
  // `got`. A null Json, which lastBody() gives when nothing was sent, is not an object and so
  // fails here before the loop.
  bool same = got.is_object() && want.is_object() && got.size() == want.size();
  for (auto it = want.begin(); same && it != want.end(); ++it)
    same = json::at(got, it.key().c_str()) == it.value();
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.dump() << " vs " << want.dump();
}

// A `delayMs` above 0 holds the answer back, which gives a test time to tap or close the screen
// while the request is still out.
FakeResponse okReply(const char* message = "হয়েছে", int delayMs = 0) {
  FakeResponse f = FakeResponse::json(json::dump(Json{{"success", true}, {"message", message}}));
  f.delayMs = delayMs;
  return f;
}

class ReviewActionsTest : public testsupport::AppPageTest {
 protected:
  // Each test starts light, signed in as a reviewer and with a lock that is free. The fallback
  // answers the endpoints a test has not scripted with on(), so a test only scripts the calls it
  // is about.
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionToken = QStringLiteral("tok-a");
    as("reviewer");
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("story_lock.php"))
        return FakeResponse::json(R"({"success":true,"locked":false})");
      // `full` is read when the request arrives, not here, so the screen loads the row given to
      // the latest open().
      if (r.endpoint == QLatin1String("get_review_episode.php"))
        return FakeResponse::json(json::dump(Json{{"success", true}, {"episode", full}}));
      return FakeResponse::json(R"({"success":true})");
    });
  }
  // Overlays and the workspace go first, then outstanding replies are waited for, and only then
  // does the base class tear down. In another order a late reply could arrive while the things it
  // needs are already being destroyed.
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::waitForReplies();
    AppPageTest::TearDown();
    // The theme flag is static and outlives the fixture. A test that stops on a failed ASSERT
    // while in dark mode would otherwise hand it to the next test.
    ThemeNotifier::isDarkMode.set(false);
  }
  // Replaces the signed-in user for the whole process. The tests call it before open(), so the
  // screen is built and loaded under the wanted role.
  static void as(const char* role) {
    sessionUser = SessionUser(Json{{"id", 6}, {"name", "নুসরাত জাহান"}, {"role", role}});
  }
  // Pushes a workspace for `row` and returns once it has loaded. The app is started by the first
  // call and kept for later ones, so `width` and `height` count only while there is no app; a test
  // that needs another size resets `app` first.
  ReviewDetailScreen* open(const Json& row, int width = 760, int height = 1000) {
    if (!app) {
      startApp(width, height);
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    // Must be set before the screen is pushed, because the fallback serves it as the answer to the
    // screen's own load.
    full = row;
    detail = new ReviewDetailScreen(row);
    // A new box for each push, so closed() and returnedRow() speak of this screen and not of one
    // opened earlier in the same test.
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(detail, Navigator::Transition::None), result);
    // The pointer is tested first because the event loop runs between polls and the screen could
    // be deleted there.
    EXPECT_TRUE(testsupport::pumpUntil([this] { return detail && detail->isLoaded(); }));
    testsupport::settle();
    return detail;
  }
  // Returns the first widget of that name which is not hidden inside the workspace, or null.
  // Visibility is judged relative to `detail`, so a hidden duplicate is passed over, and a null
  // result can serve as proof that staff do not see the widget. Needs a live `detail`.
  template <typename T = QWidget>
  T* find(const char* name) const {
    for (T* w : detail->findChildren<T*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(detail)) return w;
    return nullptr;
  }
  // Searches the topmost overlay only and gives null when there is no overlay or no such child.
  // That makes it usable both as a condition to wait for and as a check that a dialog is gone.
  // Unlike find(), it does not look at visibility.
  template <typename T = QWidget>
  T* inOverlay(const char* name) const {
    QWidget* top = app->overlays()->topContent();
    return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // Clicks the middle of the widget and lets the interface settle. The ASSERT leaves this helper
  // only: after a null widget the failure is recorded but the calling test goes on.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // Types at the cursor without clearing, so text already in the field stays. As in tap(), a null
  // editor ends this helper and not the test.
  void type(QPlainTextEdit* e, const QString& text) {
    ASSERT_TRUE(e);
    e->setFocus();
    testsupport::typeText(e, text);
    testsupport::settle();
  }
  // The dock's buttons in order, each as "name:content".
  QStringList dockButtons() const {
    QStringList out;
    QWidget* dock = find("dock");
    if (!dock) return out;
    QList<RvDockButton*> buttons = dock->findChildren<RvDockButton*>();
    // findChildren gives the order of the object tree, not the order on screen. The buttons are
    // therefore sorted by row and then left to right, with positions mapped to the dock because a
    // button may sit in a nested container.
    std::sort(buttons.begin(), buttons.end(), [dock](QWidget* a, QWidget* b) {
      const QPoint pa = a->mapTo(dock, QPoint()), pb = b->mapTo(dock, QPoint());
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (RvDockButton* b : buttons) out << b->objectName() + QStringLiteral(":") + b->content();
    return out;
  }
  // Becomes true when the pushed screen has been popped and its result delivered. Needs an open()
  // before it.
  bool closed() const { return result->done; }
  // Empty while the workspace is open, when it closed without a value, and when reviewResultOf()
  // finds no row in the value.
  std::optional<Json> returnedRow() const {
    return result->done && result->value ? reviewResultOf(*result->value) : std::nullopt;
  }
  // Gives an empty text when no message is showing, so one that has already gone is not mistaken
  // for a current one.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // Null when the endpoint was never called, so a comparison with an expected body fails plainly
  // instead of reading past an empty list.
  Json lastBody(const char* endpoint) const {
    const auto reqs = fake.requestsTo(QString::fromLatin1(endpoint));
    return reqs.isEmpty() ? Json() : reqs.last().jsonBody();
  }

  testsupport::Isolation iso;
  // Goes null by itself when the screen is deleted. Conditions polled across a possible close must
  // test it before use.
  QPointer<ReviewDetailScreen> detail;
  std::shared_ptr<testsupport::Box<QVariant>> result;
  Json full;
};

// Each case opens a workspace of its own in one shared app and compares the whole ordered button
// list, so a surplus or misplaced button fails just like a missing one.
TEST_F(ReviewActionsTest, DocksByRoleStageStatusAndLock) {
  struct Case {
    const char* name;
    const char* role;
    Json extra;
    // Whether the case loses the review lock after loading. A reviewer is then left with the way
    // back alone, while an approver keeps the full dock.
    bool lockLost;
    QStringList buttons;
    const char* note;  // title of the dock note, "" none
    // Whether the approve hint is expected. It goes with a missing evaluation at the reviewer and
    // cm stages: `evaluation_id` null shows it, while an id of 0 or `eval_story_level` "1" counts
    // as evaluated and hides it. The rejected and needs_revision cases have an approve button but
    // no hint.
    bool hint;
  };
  const QString approve = QStringLiteral("approveButton:✅ Approve করুন");
  const QString final = u8("finalButton:ফাইনাল রিভিউ → Manager");
  const QString send = u8("sendButton:📝 এডিটে পাঠান");
  const QString reject = u8("rejectButton:✕ বাতিল করুন");
  const QString more = u8("moreButton:•••");
  const QString del = u8("deleteButton:🗑");
  // A reviewer has action buttons only for a pending episode at the reviewer stage; at the editor
  // or cm stage there is a waiting note, and once the episode is approved, rejected or back at the
  // writer there is no dock at all. For approvers the set narrows with stage and status, and the
  // labels of the reject and more buttons change with it.
  const Case cases[] = {
      {"reviewer at the reviewer", "reviewer", Json::object(), false, {final, send, reject, more}, "", false},
      {"reviewer, editor stage",
       "reviewer",
       Json{{"workflow_stage", "editor"}},
       false,
       {},
       "অপেক্ষা করুন",
       false},
      {"reviewer, cm stage",
       "reviewer",
       Json{{"workflow_stage", "cm"}},
       false,
       {},
       "Content Manager-এর অপেক্ষায়",
       false},
      {"reviewer, approved", "reviewer", Json{{"episode_status", "approved"}}, false, {}, "", false},
      {"reviewer, rejected", "reviewer", Json{{"episode_status", "rejected"}}, false, {}, "", false},
      {"reviewer, at the writer",
       "reviewer",
       Json{{"episode_status", "needs_revision"}},
       false,
       {},
       "",
       false},
      {"reviewer, lock lost",
       "reviewer",
       Json::object(),
       true,
       {u8("dockBack:← তালিকায় ফিরে যান")},
       "",
       false},
      {"approver at the reviewer",
       "content_manager",
       Json::object(),
       false,
       {approve, final, send, reject, more},
       "",
       true},
      {"approver, lock lost", "admin", Json::object(), true, {approve, final, send, reject, more}, "", true},
      {"approver with an evaluation 0",
       "content_manager",
       Json{{"evaluation_id", 0}},
       false,
       {approve, final, send, reject, more},
       "",
       false},
      {"approver, story-level evaluation",
       "content_manager",
       Json{{"eval_story_level", "1"}},
       false,
       {approve, final, send, reject, more},
       "",
       false},
      {"approver, cm stage",
       "content_manager",
       Json{{"workflow_stage", "cm"}},
       false,
       {approve, send, reject, more},
       "",
       true},
      {"approver, editor stage",
       "sub_admin",
       Json{{"workflow_stage", "editor"}},
       false,
       {reject, more},
       "",
       false},
      {"approver, approved first episode",
       "content_manager",
       Json{{"episode_status", "approved"}, {"sort_order", 1}},
       false,
       {u8("dockEditInfo:🛠️ গল্পের তথ্য সম্পাদনা"),
        u8("rejectButton:✕ বাতিল করুন"), del},
       "",
       false},
      {"approver, approved later episode",
       "content_manager",
       Json{{"episode_status", "approved"}},
       false,
       {u8("rejectButton:✕ বাতিল করুন (কারণসহ)"), del},
       "",
       false},
      {"approver, rejected",
       "content_manager",
       Json{{"episode_status", "rejected"}},
       false,
       {approve, u8("moreButton:••• আরও কাজ")},
       "",
       false},
      {"approver, at the writer",
       "content_manager",
       Json{{"episode_status", "needs_revision"}},
       false,
       {approve, reject, more},
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    as(c.role);
    open(actionRow(c.extra));
    if (c.lockLost) {
      // The loss is reported to the screen directly instead of through a service reply. Any
      // overlay that follows is then closed, so the dock is read in the state staff are left with.
      detail->_onLockLost(u8("রাশেদ"));
      testsupport::settle();
      app->overlays()->closeAll();
      testsupport::settle();
    }
    EXPECT_EQ(dockButtons(), c.buttons);
    auto* note = find<QLabel>("dockNoteTitle");
    // An empty `note` matches a missing title, because a null QString equals an empty one.
    EXPECT_EQ(note ? note->text() : QString(), u8(c.note));
    EXPECT_EQ(find("approveHint") != nullptr, c.hint);
    // The dock itself must exist exactly when it has something to show. `*c.note` is the first
    // character of the title and is zero for "", so no buttons and no note means no dock.
    const bool anyDock = !c.buttons.isEmpty() || *c.note;
    EXPECT_EQ(find("dock") != nullptr, anyDock);
    // One button after a lost lock is the reviewer's case. The admin's lost-lock case still has
    // five and is not asked for the tag.
    if (c.lockLost && c.buttons.size() == 1) {
      EXPECT_TRUE(find("lockLostTag"));
    }
    // The prefix takes in both approved cases, first and later episode, which are the ones with a
    // delete button.
    if (QString::fromUtf8(c.name).startsWith(QStringLiteral("approver, approved"))) {
      auto* d = find("deleteButton");
      ASSERT_TRUE(d);
      EXPECT_EQ(d->width(), 46);
    }
    // The screen is popped and reaped so that the next case does not stack its workspace on top of
    // this one.
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

// Every case walks the same path: dock button, dialog, text, confirmation, request, then the
// workspace closing with the changed row as its result.
TEST_F(ReviewActionsTest, ActionsSendTheirBodiesAndHandBackTheRow) {
  struct Case {
    const char* name;
    const char* role;
    const char* dockButton;
    const char* target;  // "writer" to switch the send sheet, "" none
    const char* typed;
    const char* endpoint;
    // Compared as a whole, so a member sent in addition fails the case as well.
    Json body;
    // Only the members listed here are checked in the returned row; the rest of the row is left
    // open.
    Json change;
  };
  // The first text has spaces around it, yet both the body and the row expect it trimmed. The two
  // endpoints differ in shape: review_action.php takes `comment` and an explicit null `story_id`,
  // while workflow_action.php takes `message` and no story id.
  const Case cases[] = {
      {"reject", "reviewer", "rejectButton", "", "  গল্পটা আমাদের নীতির বাইরে  ", "review_action.php",
       Json{{"token", "tok-a"},
            {"action", "reject"},
            {"episode_id", 3101},
            {"story_id", nullptr},
            {"comment", "গল্পটা আমাদের নীতির বাইরে"}},
       Json{{"episode_status", "rejected"},
            {"episode_review_comment", "গল্পটা আমাদের নীতির বাইরে"},
            {"workflow_stage", "reviewer"}}},
      {"to the writer", "reviewer", "sendButton", "writer", "শেষ দৃশ্যটা আবার লিখুন", "review_action.php",
       Json{{"token", "tok-a"},
            {"action", "request_revision"},
            {"episode_id", 3101},
            {"story_id", nullptr},
            {"comment", "শেষ দৃশ্যটা আবার লিখুন"}},
       Json{{"episode_status", "needs_revision"},
            {"episode_review_comment", "শেষ দৃশ্যটা আবার লিখুন"},
            {"workflow_stage", "reviewer"}}},
      {"to the editor", "reviewer", "sendButton", "", "লাইন ২-এর বানান", "workflow_action.php",
       Json{{"token", "tok-a"},
            {"action", "send_to_editor"},
            {"episode_id", 3101},
            {"message", "লাইন ২-এর বানান"}},
       Json{{"workflow_stage", "editor"}, {"editor_message", "লাইন ২-এর বানান"}, {"editor_done", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    as(c.role);
    // The service's own message has to reach staff: the same text is expected in the snack after
    // the workspace has closed.
    fake.on(QString::fromLatin1(c.endpoint), okReply("পাঠানো হয়েছে"));
    open(actionRow());
    tap(find(c.dockButton));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return app->overlays()->count() == 1; }));
    // The sheet opens with the editor chosen, so only the writer's case needs a tap on an option.
    if (*c.target) tap(inOverlay("writerOption"));
    type(inOverlay<QPlainTextEdit>(QString::fromLatin1(c.dockButton) == QLatin1String("rejectButton")
                                       ? "rejectReason"
                                       : "sendMessage"),
         u8(c.typed));
    // The sheet's send button has the same name as the dock's. inOverlay() looks in the overlay
    // only, so the one inside the sheet is pressed.
    tap(inOverlay(QString::fromLatin1(c.dockButton) == QLatin1String("rejectButton") ? "confirmButton"
                                                                                     : "sendButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return closed(); }));
    EXPECT_TRUE(sameMembers(lastBody(c.endpoint), c.body));
    const auto row = returnedRow();
    ASSERT_TRUE(row);
    for (auto it = c.change.begin(); it != c.change.end(); ++it) {
      EXPECT_EQ(json::at(*row, it.key().c_str()), it.value()) << it.key();
    }
    EXPECT_EQ(snack(), u8("পাঠানো হয়েছে"));
    // Hidden so that the next case cannot pass on this case's message.
    app->messenger()->hide();
  }
}

TEST_F(ReviewActionsTest, BlankTextsKeepTheDialogWithWhatWasTyped) {
  open(actionRow());
  tap(find("rejectButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("rejectReason"); }));
  // Spaces alone count as blank, and they must still be in the field after the refusal: the check
  // trims a copy and not what was typed.
  type(inOverlay<QPlainTextEdit>("rejectReason"), u8("   "));
  tap(inOverlay("confirmButton"));
  EXPECT_EQ(snack(), u8("কারণ লিখুন"));
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
  ASSERT_TRUE(inOverlay("rejectReason"));
  EXPECT_EQ(inOverlay<QPlainTextEdit>("rejectReason")->toPlainText(), u8("   "));
  app->overlays()->closeAll();
  testsupport::settle();
  // The send sheet: blank refused; the message kept across the switch, the preview follows it.
  tap(find("sendButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("sendMessage"); }));
  // Nothing has been typed here, so this covers the empty field where the reject dialog covered
  // spaces. The missing preview then shows that it belongs to the writer's choice only.
  tap(inOverlay("sendButton"));
  EXPECT_EQ(snack(), u8("বার্তা লিখুন"));
  EXPECT_FALSE(inOverlay("writerPreview"));
  EXPECT_EQ(inOverlay<QLabel>("messageLabel")->text(), u8("Editor-এর জন্য বার্তা"));
  tap(inOverlay("writerOption"));
  auto* preview = inOverlay<StudioRevisionCard>("writerPreview");
  ASSERT_TRUE(preview);
  // With no message yet, the preview card shows a bracketed placeholder where the text will go.
  EXPECT_TRUE(preview->messageLabel()->text().contains(u8("(এখানে আপনার বার্তা দেখাবে)")));
  type(inOverlay<QPlainTextEdit>("sendMessage"), u8("সংলাপ ঠিক করুন"));
  // The card is looked up again rather than reached through `preview`, so the check holds even if
  // typing replaces the card.
  EXPECT_TRUE(
      inOverlay<StudioRevisionCard>("writerPreview")->messageLabel()->text().contains(u8("সংলাপ ঠিক করুন")));
  EXPECT_EQ(inOverlay<QLabel>("messageLabel")->text(), u8("লেখকের জন্য বার্তা"));
  // Switching back must drop the preview but keep the message, since both targets share one text
  // field.
  tap(inOverlay("editorOption"));
  EXPECT_EQ(inOverlay<QPlainTextEdit>("sendMessage")->toPlainText(), u8("সংলাপ ঠিক করুন"));
  EXPECT_FALSE(inOverlay("writerPreview"));
  // Checked last so that it covers the whole test: neither a refused confirmation nor a switch of
  // target may reach the service.
  EXPECT_TRUE(fake.requestsTo(QStringLiteral("workflow_action.php")).isEmpty());
  EXPECT_TRUE(fake.requestsTo(QStringLiteral("review_action.php")).isEmpty());
}

// On a short window the send sheet with the writer's preview takes the window's height and
// scrolls: nothing in it is squeezed below its height, the option cards do not overlap, and the
// send button can be scrolled to and sends.
TEST_F(ReviewActionsTest, TheSendSheetScrollsOnAShortWindow) {
  fake.on(QStringLiteral("review_action.php"), okReply("পাঠানো হয়েছে"));
  // Two heights too short for the sheet with its preview, and one where all of it fits.
  for (const QSize size : {QSize(1280, 640), QSize(1280, 720), QSize(760, 1000)}) {
    SCOPED_TRACE(size.height());
    // open() uses the size only when it starts the app, so the old app has to go before each new
    // size.
    app.reset();
    open(actionRow(), size.width(), size.height());
    tap(find("sendButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("writerOption"); }));
    tap(inOverlay("writerOption"));
    type(inOverlay<QPlainTextEdit>("sendMessage"), u8("শেষ দৃশ্যটা আবার লিখুন,\nসংলাপগুলো আরেকটু স্বাভাবিক করুন।"));
    QWidget* sheet = app->overlays()->topContent();
    ASSERT_TRUE(sheet);
    // The sheet's rectangle in window coordinates. QRect::bottom() is top + height - 1, so a sheet
    // flush with the lower edge of a 640 pixel window gives 639.
    const QRect inWindow(sheet->mapTo(app.get(), QPoint()), sheet->size());
    EXPECT_GE(inWindow.top(), 0);
    EXPECT_LE(inWindow.bottom(), app->height());
    QWidget* editor = inOverlay("editorOption");
    QWidget* writer = inOverlay("writerOption");
    ASSERT_TRUE(editor && writer);
    // geometry() is relative to the parent, so this comparison is valid only while both cards
    // share one parent.
    EXPECT_LE(editor->geometry().bottom(), writer->geometry().top());
    for (QWidget* w : {editor, writer, inOverlay("writerPreview"), inOverlay("sendMessage")}) {
      ASSERT_TRUE(w);
      // The height a wrapping text needs depends on the width it was given, so heightForWidth() is
      // asked at the current width; widgets without that rule fall back to their minimum size
      // hint.
      const int needs =
          w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
      // An explicitly set minimum height is not part of the hint, so the larger of the two is
      // required.
      EXPECT_GE(w->height(), std::max(needs, w->minimumHeight())) << w->objectName().toStdString();
    }
    auto* scroll = inOverlay<QScrollArea>("sendScroll");
    ASSERT_TRUE(scroll);
    QWidget* send = inOverlay("sendButton");
    scroll->ensureWidgetVisible(send);
    testsupport::settle();
    // The button's rectangle as seen through the viewport. It has to lie inside entirely, so a
    // button that is still partly cut off after scrolling fails.
    const QRect shown(send->mapTo(scroll->viewport(), QPoint()), send->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
        << shown.y() << " in " << scroll->viewport()->height();
    // Where the sheet fits, it is only as tall as its content and nothing scrolls.
    if (size.height() >= 1000) {
      EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    }
    // The fake's count runs on from one window size to the next, so the send is measured against
    // the count just before it.
    const int before = fake.count(QStringLiteral("review_action.php"));
    tap(send);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return closed(); }));
    EXPECT_EQ(fake.count(QStringLiteral("review_action.php")), before + 1);
    app->messenger()->hide();
  }
}

// The option cards stay the same cards across a choice and ease to the new look: right after a
// tap the chosen card's check is still coming in, then it is whole.
TEST_F(ReviewActionsTest, TheSendOptionsEaseToTheChoice) {
  open(actionRow());
  tap(find("sendButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("writerOption"); }));
  // QPointers go null if the sheet deletes the cards, so the comparisons after the tap also catch
  // cards that were rebuilt instead of updated.
  QPointer<QWidget> writer = inOverlay("writerOption");
  QPointer<QWidget> editor = inOverlay("editorOption");
  // Animations are a process-wide switch that the other tests expect to be off. The guard turns
  // them off again on every way out, including a failed ASSERT.
  const auto restore = qScopeGuard([] { AnimDriver::setAnimationsDisabled(true); });
  // Switched on only now, with the sheet already open, so that the choice is the change being
  // watched and not the opening.
  AnimDriver::setAnimationsDisabled(false);
  const QImage before = writer->grab().toImage();
  // Clicked directly because tap() settles afterwards, which could let the change run on before it
  // is looked at.
  QTest::mouseClick(writer, Qt::LeftButton, {}, writer->rect().center());
  ASSERT_EQ(inOverlay("writerOption"), writer.data());
  ASSERT_EQ(inOverlay("editorOption"), editor.data());
  // The check circle's middle: empty before, the card's orange once the change has run.
  const QColor orange = QColor::fromRgba(0xFFFF9F5A);
  const QPoint dot(writer->width() - 22, 19);
  // grab() returns device pixels while `dot` is in logical ones. For a card 300 wide the dot is
  // (278, 19), which becomes (556, 38) at a ratio of 2.
  const auto at = [&dot](const QImage& img) { return img.pixel(dot * img.devicePixelRatio()); };
  // The wide tolerance makes this check strict: before the tap the pixel must not be even roughly
  // orange. The wait below uses a narrow one, so it ends only when the colour has practically
  // arrived.
  EXPECT_FALSE(bool(testsupport::near(at(before), orange, 40)));
  int frames = 0;
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    // Counts the polls. A card that changed at once would match on the first poll and leave this
    // at 1.
    ++frames;
    return bool(testsupport::near(at(writer->grab().toImage()), orange, 8));
  }));
  EXPECT_GT(frames, 1);  // not there at once: it eased in
}

TEST_F(ReviewActionsTest, ARefusalLeavesTheWorkspaceOpenAndUnchanged) {
  struct Case {
    const char* reply;
    const char* snack;
  };
  // Without a message the screen falls back to its general error text. In the second reply
  // `success` is the string "true", which must not pass for the boolean, and the service's message
  // is shown as an error.
  const Case cases[] = {
      {R"({"success":false})", "সমস্যা হয়েছে"},
      {R"({"success":"true","message":"পর্বটি এখন রিভিউয়ের ধাপে নেই।"})", "পর্বটি এখন রিভিউয়ের ধাপে নেই।"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snack);
    fake.on(QStringLiteral("review_action.php"), FakeResponse::json(c.reply));
    open(actionRow());
    tap(find("rejectButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("rejectReason"); }));
    type(inOverlay<QPlainTextEdit>("rejectReason"), u8("কারণ"));
    tap(inOverlay("confirmButton"));
    // Waits for both the end of the busy state and the snack, so the checks below look at the
    // screen after the reply has been handled.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !detail->isBusy() && app->messenger()->isShowing(); }));
    testsupport::settle();
    EXPECT_EQ(snack(), u8(c.snack));
    EXPECT_FALSE(closed());
    // The row is only to change after an accepted action. A status already switched here would
    // show staff a rejection the service never made.
    EXPECT_EQ(asText(json::at(detail->ep(), "episode_status")), QStringLiteral("pending"));
    EXPECT_FALSE(detail->isChanged());
    EXPECT_TRUE(find("rejectButton"));
    app->messenger()->hide();
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(ReviewActionsTest, DeletingTheWholeStory) {
  as("content_manager");
  // The replies are used in order: the first confirmation is refused, the second accepted.
  fake.on(QStringLiteral("review_action.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":false})"), okReply("গল্পটি মুছে ফেলা হয়েছে।")});
  open(actionRow({{"episode_status", "approved"}}));
  // After the refusal the workspace must still be usable, so the second round starts again from
  // the same dock button.
  for (int attempt = 0; attempt < 2; ++attempt) {
    tap(find("deleteButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("confirmButton"); }));
    EXPECT_EQ(inOverlay<QLabel>("dialogBody")->text(),
              u8("\"নীল খামের চিঠি\" (পুরো গল্প) স্থায়ীভাবে মুছে ফেলতে চান?"));
    tap(inOverlay("confirmButton"));
    // Expects one request for each confirmation, that is 1 after the first round and 2 after the
    // second.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return fake.count(QStringLiteral("review_action.php")) == attempt + 1; }));
    // No busy layer for the delete.
    EXPECT_FALSE(detail && detail->isBusy());
    // The two rounds end differently: the refusal only shows a message, the success closes the
    // workspace.
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return attempt == 0 ? app->messenger()->isShowing() : closed(); }));
  }
  // Deleting addresses the story, so `story_id` is 210 and `episode_id` is null, the reverse of
  // what a rejection sends.
  EXPECT_TRUE(sameMembers(lastBody("review_action.php"), Json{{"token", "tok-a"},
                                                              {"action", "delete"},
                                                              {"episode_id", nullptr},
                                                              {"story_id", 210},
                                                              {"comment", ""}}));
  // The result is not a row but only the id of the deleted story, so the caller can tell a removal
  // from a change. Comparing optionals also fails when nothing was returned.
  EXPECT_EQ(returnedRow(), std::optional<Json>(Json{{"deleted_story_id", 210}}));
}

// The delete runs without the busy layer: a second tap and confirmation while it is out asks and
// sends nothing, so the story is deleted once and the workspace closes once.
TEST_F(ReviewActionsTest, ASecondDeleteWhileTheFirstIsOutSendsNothing) {
  as("content_manager");
  FakeResponse slow = okReply("গল্পটি মুছে ফেলা হয়েছে।");
  // Long enough for the second tap to fall between the request and its reply.
  slow.delayMs = 300;
  fake.on(QStringLiteral("review_action.php"), slow);
  open(actionRow({{"episode_status", "approved"}}));
  tap(find("deleteButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("confirmButton"); }));
  tap(inOverlay("confirmButton"));
  // Waits until the first request has reached the service; tapping earlier would not test the case
  // of a delete that is out.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return fake.count(QStringLiteral("review_action.php")) == 1; }));
  ASSERT_TRUE(detail);
  tap(find("deleteButton"));
  testsupport::settle();
  EXPECT_FALSE(inOverlay("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return closed(); }));
  // Replies are waited for before counting, so a second request that was sent late would still be
  // seen.
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("review_action.php")), 1);
  EXPECT_EQ(returnedRow(), std::optional<Json>(Json{{"deleted_story_id", 210}}));
}

TEST_F(ReviewActionsTest, FinalReviewSheetOrTheFormAtOnce) {
  struct Case {
    const char* name;
    Json extra;
    const char* note;
    const char* summaryLabel;
  };
  // The note follows the pricing and whether an evaluation exists, the button label only the
  // evaluation: with an id it offers to replace the summary, without one to add it. In the
  // single-sale case the pricing type is still the base row's free one, yet the flag "1" alone
  // makes the story count as paid.
  const Case cases[] = {
      {"given", Json{{"evaluation_id", 5}}, "এই গল্পের Content Evaluation Summary আগেই দেওয়া আছে।",
       "📋 সামারি বদলে পাঠান"},
      {"paid", Json{{"pricing_type", "পেইড"}},
       "এই পেইড গল্পের Content Evaluation Summary আগেই দেওয়া হয়েছে — তাই আর লাগবে না।",
       "📋 সামারিসহ পাঠান (ঐচ্ছিক)"},
      {"single-sale flag", Json{{"is_single_sale", "1"}, {"eval_story_level", "1"}},
       "এই পেইড গল্পের Content Evaluation Summary আগেই দেওয়া হয়েছে — তাই আর লাগবে না।",
       "📋 সামারিসহ পাঠান (ঐচ্ছিক)"},
      {"free", Json::object(), "এটা ফ্রি গল্প — Content Evaluation Summary দেওয়া ঐচ্ছিক।",
       "📋 সামারিসহ পাঠান (ঐচ্ছিক)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(actionRow(c.extra));
    tap(find("finalButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("finalNote"); }));
    EXPECT_EQ(inOverlay<QLabel>("finalNote")->text(), u8("ℹ️ ") + u8(c.note));
    // WfButton wraps the real button, so the label is read from the inner one, and further down
    // the click goes there too.
    EXPECT_EQ(inOverlay<WfButton>("summaryButton")->button()->text(), u8(c.summaryLabel));
    app->overlays()->closeAll();
    testsupport::settle();
    // Opening the sheet and closing it without a choice must send nothing. No case in this loop
    // sends, so the total stays at 0 throughout.
    EXPECT_EQ(fake.count(QStringLiteral("workflow_action.php")), 0);
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
  // Sent now: the episode id alone; the row at the content manager.
  fake.on(QStringLiteral("workflow_action.php"), okReply("পাঠানো হয়েছে"));
  open(actionRow());
  tap(find("finalButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("sendNowButton"); }));
  tap(inOverlay<WfButton>("sendNowButton")->button());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return closed(); }));
  EXPECT_EQ(lastBody("workflow_action.php"),
            (Json{{"token", "tok-a"}, {"action", "send_to_cm"}, {"episode_id", 3101}}));
  EXPECT_EQ(asText(json::at(*returnedRow(), "workflow_stage")), QStringLiteral("cm"));
  // Without `eval_required` the summary is required: the form opens at once, no sheet.
  Json row = actionRow();
  // actionRow() cannot leave a member out, so it is erased afterwards. A missing member and the
  // base row's 0 mean opposite things here: 0 makes the summary optional.
  row.erase("eval_required");
  open(row);
  tap(find("finalButton"));
  auto* form = qobject_cast<EvaluationFormScreen*>(app->navigator()->top());
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->mandatory);
  // Shows that the form came straight from the dock button and not by way of the sheet.
  EXPECT_EQ(app->overlays()->count(), 0);
}

// The pricing in the row decides three things together: the wording of the dialog, the body sent
// and the row handed back. Each case is refused once and then accepted.
TEST_F(ReviewActionsTest, ApprovalPerMode) {
  as("content_manager");
  struct Case {
    const char* name;
    Json extra;
    const char* dialog;
    Json body;
    Json change;
  };
  // A single sale is stored as the paid type plus a flag, but sent as a pricing type of its own
  // with the price 120; the returned row is split back into the stored form. For a free story the
  // leftover price 80 and the old price note are dropped, and 0 and "" are sent. A reviewer at
  // work changes only the dialog, where the name appears trimmed; the body is the same as for any
  // free story.
  const Case cases[] = {
      {"single sale", Json{{"pricing_type", "পেইড"}, {"is_single_sale", 1}, {"book_price", 120}},
       "গল্পটি পাঠকদের জন্য প্রকাশিত হবে — একক বিক্রয়, মূল্য ৳১২০।",
       Json{{"token", "tok-a"},
            {"action", "approve"},
            {"episode_id", 3101},
            {"pricing_type", "একক বিক্রি"},
            {"price", 120},
            {"price_reason", ""}},
       Json{{"episode_status", "approved"},
            {"pricing_type", "পেইড"},
            {"is_single_sale", 1},
            {"book_price", 120}}},
      {"free", Json{{"book_price", 80}, {"price_note", "পুরোনো কারণ"}}, "গল্পটি পাঠকদের জন্য প্রকাশিত হবে — ফ্রি।",
       Json{{"token", "tok-a"},
            {"action", "approve"},
            {"episode_id", 3101},
            {"pricing_type", "ফ্রি"},
            {"price", 0},
            {"price_reason", ""}},
       Json{{"episode_status", "approved"},
            {"pricing_type", "ফ্রি"},
            {"is_single_sale", 0},
            {"book_price", 0},
            {"episode_review_comment", ""}}},
      {"free, a reviewer at work", Json{{"review_locked_by", " আরিফ হোসেন "}, {"review_locked_by_id", 4}},
       "গল্পটি পাঠকদের জন্য প্রকাশিত হবে — ফ্রি।\n\n🔒 এখন রিভিউ চলছে — আরিফ হোসেন এই গল্পটি রিভিউ করছেন।",
       Json{{"token", "tok-a"},
            {"action", "approve"},
            {"episode_id", 3101},
            {"pricing_type", "ফ্রি"},
            {"price", 0},
            {"price_reason", ""}},
       Json{{"episode_status", "approved"}, {"pricing_type", "ফ্রি"}}},
      {"paid", Json{{"pricing_type", "পেইড"}},
       "গল্পটি পাঠকদের জন্য প্রকাশিত হবে — পেইড, কিন্তু দাম না দিলে কেউ কিনতে পারবে না।",
       Json{{"token", "tok-a"},
            {"action", "approve"},
            {"episode_id", 3101},
            {"pricing_type", "পেইড"},
            {"price", 0},
            {"price_reason", ""}},
       Json{{"pricing_type", "পেইড"}, {"is_single_sale", 0}, {"book_price", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripted afresh for each case, so each one begins with the refusal again.
    fake.on(QStringLiteral("review_action.php"),
            QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})"),
                                okReply("প্রকাশিত")});
    open(actionRow(c.extra));
    // Refused first: the dock stays as it was.
    for (int attempt = 0; attempt < 2; ++attempt) {
      tap(find("approveButton"));
      ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("confirmButton"); }));
      EXPECT_EQ(inOverlay<QLabel>("dialogBody")->text(), u8(c.dialog));
      // The count carries over from earlier cases and attempts, hence the comparison with the
      // value just before the tap.
      const int before = fake.count(QStringLiteral("review_action.php"));
      tap(inOverlay("confirmButton"));
      // The request is waited for first. Polling isBusy() straight away could succeed before the
      // screen had become busy at all.
      ASSERT_TRUE(testsupport::pumpUntil(
          [&] { return fake.count(QStringLiteral("review_action.php")) == before + 1; }));
      ASSERT_TRUE(testsupport::pumpUntil([&] { return attempt == 0 ? !detail->isBusy() : closed(); }));
      testsupport::settle();
      if (attempt == 0) {
        EXPECT_EQ(snack(), u8("অনুমতি নেই"));
        EXPECT_TRUE(find("approveButton"));
        EXPECT_FALSE(detail->isChanged());
      }
    }
    // This is the body of the accepted attempt, the last one sent. It shows that the refusal
    // before it left nothing changed in what is sent.
    EXPECT_TRUE(sameMembers(lastBody("review_action.php"), c.body));
    const auto row = returnedRow();
    ASSERT_TRUE(row);
    for (auto it = c.change.begin(); it != c.change.end(); ++it) {
      EXPECT_EQ(json::at(*row, it.key().c_str()), it.value()) << it.key();
    }
    app->messenger()->hide();
  }
}

TEST_F(ReviewActionsTest, StoryInfoEditGetsTheMapAndReloadsOnTrue) {
  as("content_manager");
  // Null `author_bio` is there to show that it is turned into an empty text. `sort_order` 1
  // matters because the dock offers the story's details only on the first episode.
  open(actionRow(
      {{"episode_status", "approved"}, {"sort_order", 1}, {"author_bio", nullptr}, {"is_serial", "1"}}));
  const int loads = fake.count(QStringLiteral("get_review_episode.php"));
  tap(find("dockEditInfo"));
  auto* editor = qobject_cast<EditSubmissionScreen*>(app->navigator()->top());
  ASSERT_TRUE(editor);
  QStringList keys;
  for (auto it = editor->submission.begin(); it != editor->submission.end(); ++it)
    keys << QString::fromStdString(it.key());
  // The exact list in order, not a subset. `core_idea` and `is_series` are not in the row above
  // but must still be in the map handed to the editor.
  EXPECT_EQ(keys, (QStringList{"id", "referral", "author_name", "author_bio", "story_title", "summary",
                               "genre", "sub_genre", "story_type", "pricing_type", "core_idea", "is_serial",
                               "is_series", "first_episode_content"}));
  // The id is the story's 210 and not the episode's 3101, because the editor works on the story.
  EXPECT_EQ(json::at(editor->submission, "id"), Json(210));
  EXPECT_EQ(json::at(editor->submission, "author_bio"), Json(""));
  EXPECT_EQ(asText(json::at(editor->submission, "first_episode_content")),
            u8("চিঠিটা এসেছিল বৃষ্টির দিনে।\nখামটা ছিল নীল।"));
  // Stands in for a saved edit: the editor closes with true, and the workspace has to load its
  // episode again.
  app->navigator()->pop(QVariant(true));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return fake.count(QStringLiteral("get_review_episode.php")) == loads + 1; }));
  // The reload marks the workspace as changed but leaves it open, since editing the details is not
  // a decision on the episode.
  EXPECT_TRUE(detail->isChanged());
  EXPECT_FALSE(closed());
}

// A self edit takes the story's edit lock first: held by the editor, the dialog names them and no
// editor opens; free, the text editor opens and the lock goes back when it closes. A double tap
// asks for the lock once.
TEST_F(ReviewActionsTest, SelfEditTakesTheEditLockFirst) {
  as("sub_admin");
  const Json row = actionRow({{"workflow_stage", "editor"}});
  // Where lockCalls() starts counting. The lambda holds it by reference, so moving it forward
  // later hides the calls made before that point.
  qsizetype from = 0;
  // Lists the `kind` of every lock request with this action, in order, so one comparison checks
  // both how many there were and what they were for.
  auto lockCalls = [this, &from](const char* action) {
    QStringList kinds;
    const auto calls = fake.requestsTo(QStringLiteral("story_lock.php"));
    for (qsizetype i = from; i < calls.size(); ++i)
      if (asText(json::at(calls[i].jsonBody(), "action")) == QLatin1String(action))
        kinds << asText(json::at(calls[i].jsonBody(), "kind"));
    return kinds;
  };
  // Held by the editor.
  fake.on(
      QStringLiteral("story_lock.php"),
      FakeResponse::json(json::dump(Json{{"success", false}, {"locked", true}, {"locked_by", "নাসরিন হক"}})));
  open(row);
  tap(find("selfEditButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay<QLabel>("lockText"); }));
  EXPECT_TRUE(
      inOverlay<QLabel>("lockText")->text().startsWith(u8("নাসরিন হক এই গল্পটি এই মুহূর্তে এডিট করছেন।")));
  EXPECT_EQ(lockCalls("acquire"), QStringList{QStringLiteral("edit")});
  // The workspace is still the top page, so a refused lock did not open the text editor underneath
  // the dialog.
  EXPECT_EQ(app->navigator()->top(), detail.data());
  app->overlays()->closeAll();
  testsupport::settle();
  app->navigator()->pop();
  testsupport::settleAndReap();

  // Free: one acquire for a double tap, the editor opens, the lock goes back with it.
  fake.on(QStringLiteral("story_lock.php"), FakeResponse::json(R"({"success":true,"locked":false})"));
  // Skips the requests of the first half, which would otherwise add their own acquire to the
  // count.
  from = fake.requestsTo(QStringLiteral("story_lock.php")).size();
  open(row);
  QWidget* button = find("selfEditButton");
  ASSERT_TRUE(button);
  // Two direct clicks with no settling in between, so the second falls before the first lock
  // request has been answered. tap() would let the events run after each click.
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return qobject_cast<EditEpisodeContentScreen*>(app->navigator()->top()) != nullptr; }));
  testsupport::settle();
  EXPECT_EQ(lockCalls("acquire"), QStringList{QStringLiteral("edit")});
  // The lock has to be kept for as long as the editor is open; giving it back early would let
  // someone else edit the same text.
  EXPECT_TRUE(lockCalls("release").isEmpty());
  app->navigator()->pop();
  // The release is a request of its own, sent as the editor closes, so it is polled for and not
  // expected at once.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return lockCalls("release").size() == 1; }));
  EXPECT_EQ(lockCalls("release"), QStringList{QStringLiteral("edit")});
  EXPECT_EQ(app->navigator()->top(), detail.data());
}

TEST_F(ReviewActionsTest, ClosedWhileAnActionIsOutTouchesNothing) {
  as("content_manager");
  // The delay keeps the approval out long enough for the workspace to be closed and deleted before
  // the answer comes.
  fake.on(QStringLiteral("review_action.php"), okReply("প্রকাশিত", 400));
  open(actionRow());
  tap(find("approveButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return inOverlay("confirmButton"); }));
  tap(inOverlay("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return fake.count(QStringLiteral("review_action.php")) == 1; }));
  // Confirms that the screen really is in the middle of the action; otherwise the pop below would
  // test nothing.
  EXPECT_TRUE(detail->isBusy());
  app->navigator()->pop();
  testsupport::settleAndReap();
  // The late reply must arrive within this test, so that a handler touching the deleted screen
  // would show up here.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(app->messenger()->isShowing());
  EXPECT_TRUE(closed());
  // The box may hold no value or an invalid one. Either way the caller gets no row, since the
  // screen was left before the outcome was known.
  EXPECT_FALSE(result->value && result->value->isValid());
}

TEST_F(ReviewActionsTest, DockRendersForEachRole) {
  struct Case {
    const char* role;
    Json extra;
    const char* name;
  };
  const Case cases[] = {
      {"reviewer", Json::object(), "reviewer"},
      {"reviewer", Json{{"workflow_stage", "editor"}}, "reviewer_waiting"},
      {"content_manager", Json::object(), "approver"},
      {"content_manager", Json{{"episode_status", "approved"}, {"sort_order", 1}}, "approver_published"}};
  // Two themes, two widths and four states make sixteen renders, each with a picture name of its
  // own.
  for (const bool dark : {true, false})
    for (const int width : {420, 1200})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(width) + (dark ? "dark" : "light"));
        ThemeNotifier::isDarkMode.set(dark);
        as(c.role);
        // The old workspace is replaced and reaped while its app still exists. Only then is the
        // app reset, which makes open() start a new one with this width.
        if (app) {
          app->navigator()->replaceAll(new Page, Navigator::Transition::None);
          testsupport::settleAndReap();
        }
        app.reset();
        open(actionRow(c.extra), width, 900);
        const QString name = QStringLiteral("review_dock_%1_%2_%3")
                                 .arg(QString::fromLatin1(c.name))
                                 .arg(width)
                                 .arg(dark ? "dark" : "light");
        EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
        QWidget* dock = find("dock");
        ASSERT_TRUE(dock);
        // The first button is filled (emerald, gold) or the note's bar is drawn: colour inside the dock.
        const QImage shot = app->grab().toImage();
        const QList<RvDockButton*> buttons = dock->findChildren<RvDockButton*>();
        // The waiting reviewer has a note and no buttons, so there the check ends with the dock
        // being present.
        if (!buttons.isEmpty() && buttons[0]->isFilled()) {
          // A point 6 pixels below the button's upper edge at half its width, mapped to the window
          // because the picture is of the whole app.
          const QPoint at = buttons[0]->mapTo(app.get(), QPoint(buttons[0]->width() / 2, 6));
          // QColor's saturation runs from 0 for grey to 255. Above 90 means a distinct colour was
          // painted, without tying the check to one theme's exact shade.
          EXPECT_GT(shot.pixelColor(at * shot.devicePixelRatio()).saturation(), 90);
        }
      }
}

}  // namespace
