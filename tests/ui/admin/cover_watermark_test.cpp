// The cover mark pages driven like a content manager: the console's count, chips, search pause,
// newest-only loads, failures, tags and state pills, and its reloads after the editor; the editor's
// defaults, a book that follows the default design, mode switches, newest-only previews under the
// veil, the size drag, save and the run over all books; pages closed mid-request; renders.
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <map>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/admin/admin_cover_watermark_screen.h"
#include "screens/admin/wm_editor_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/studio/studio_ui.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// All the mark's actions share this one endpoint, so sent() and lastBody() tell requests apart by
// the action field in the JSON body, not by the path.
const QString kWmEp = QStringLiteral("cover_watermark.php");

// PNG is lossless, so the flat colour put in here comes out exactly and a test can tell which
// reply is on screen by reading one pixel.
QByteArray wmPngOf(QColor c) {
  QImage img(19, 28, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Wraps a flat picture as the Base64 field of a preview reply. A delayMs above 0 holds the answer
// back, which is how tests make replies arrive out of order or after the page has closed.
FakeResponse wmImage(QColor c, int delayMs = 0) {
  FakeResponse r =
      FakeResponse::json(json::dump(Json{{"success", true}, {"image", wmPngOf(c).toBase64().toStdString()}}));
  r.delayMs = delayMs;
  return r;
}

// The count is a string by default and a bare 5 sits between the two styles, so the tests that use
// this reply also check that a numeric string is read as a number and that a list entry which is
// no object does no harm.
Json wmSettings(Json count = "12") {
  return Json{{"success", true},
              {"settings", {{"style", "wm2"}, {"pos", "top_left"}, {"size", 50}}},
              {"styles", Json::array({Json{{"key", "wm1"}, {"label", "সোনালি"}, {"image_url", ""}}, 5,
                                      Json{{"key", "wm2"}, {"label", "সাদা"}, {"image_url", ""}}})},
              {"positions", Json::array({Json{{"key", "top_left"}, {"label", "উপরে বামে"}},
                                         Json{{"key", "bottom_right"}, {"label", "নিচে ডানে"}}})},
              {"active_count", count}};
}

// The flags are Json rather than bool so that a test can send 1, "1" or "true" in their place. A
// null mode leaves the key out altogether, which is how a book without its own switch arrives.
Json wmBook(int id, const char* title, Json exclusive, Json pd, Json mode, Json active) {
  Json b{{"id", id}, {"title", title}, {"author", "লেখক"}, {"cover_thumb_url", ""}};
  b["is_exclusive"] = exclusive;
  b["is_pd"] = pd;
  if (!mode.is_null()) b["mode"] = mode;
  b["active"] = active;
  return b;
}

// The total is Json so that it can be sent as a number or as a string, and it is independent of
// how many books the list holds.
QByteArray wmList(const QList<Json>& books, bool more, Json total) {
  Json list = Json::array();
  for (const Json& b : books) list.push_back(b);
  return json::dump(Json{{"success", true}, {"books", list}, {"has_more", more}, {"total", total}});
}

// Serves both pages from a table of scripted replies keyed by action. A test scripts the replies,
// opens a page, drives it through its widgets, and then checks what is shown against what was
// sent. Helpers that open a page only settle the event loop, so a test must wait for the replies
// itself before it checks loaded content.
class CoverMarkPagesTest : public testsupport::AppPageTest {
 protected:
  // The base set-up runs first, then the user and harmless default replies are put in place, so a
  // test scripts only the actions it cares about.
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 3}, {"name", "কন্টেন্ট"}, {"role", "content_manager"}});
    script("settings", FakeResponse::json(json::dump(wmSettings())));
    script("list", FakeResponse::json(wmList({}, false, 0)));
    script("preview", wmImage(Qt::red));
    // The table is looked up anew at each request, so a script() call in the middle of a test
    // takes effect from the next request on. An action without a script gets a plain success.
    fake.fallback([this](const FakeRequest& r) {
      const std::string action = asText(json::at(r.jsonBody(), "action")).toStdString();
      auto it = replies.find(action);
      if (it == replies.end() || it->second.isEmpty()) return FakeResponse::json(R"({"success":true})");
      // A queue is used up from the front, but its last reply is kept and repeated. With green,
      // yellow and blue queued, the fourth preview request and those after it get blue again.
      return it->second.size() > 1 ? it->second.takeFirst() : it->second.first();
    });
  }
  // Replaces whatever was queued for the action instead of adding to it, so leftovers of an
  // earlier script can't reach later requests.
  void script(const std::string& action, QList<FakeResponse> r) { replies[action] = std::move(r); }
  // A single reply is never used up, so it answers each request for the action until the next
  // script() call.
  void script(const std::string& action, FakeResponse r) { replies[action] = {std::move(r)}; }
  // Counts since the start of the test, so checks on a single step take the count before it and
  // compare the difference.
  int sent(const char* action) const {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(kWmEp))
      n += asText(json::at(r.jsonBody(), "action")) == action;
    return n;
  }
  // Each match overwrites the one before, so the last in the recorded order remains. The result is
  // a null Json when the action was never sent.
  Json lastBody(const char* action) const {
    Json out;
    for (const FakeRequest& r : fake.requestsTo(kWmEp))
      if (asText(json::at(r.jsonBody(), "action")) == action) out = r.jsonBody();
    return out;
  }
  // Puts an empty page at the bottom of the stack, so that the page under test can be popped and
  // still leave something beneath it.
  void start(int width = 480, int height = 900) {
    startApp(width, height);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  // Returns while the first requests may still be out, which lets a test look at the loading
  // state. Call consoleLoaded() before checking rows or counts.
  AdminCoverWatermarkScreen* openConsole() {
    start();
    console = new AdminCoverWatermarkScreen;
    app->navigator()->open(console, Navigator::Transition::None);
    testsupport::settle();
    return console;
  }
  // The page's own loading flag is waited for first, then the replies still outstanding. The null
  // check keeps the wait from touching a console that has been deleted.
  bool consoleLoaded() {
    return testsupport::pumpUntil([this]() { return console && !console->isLoading(); }) &&
           testsupport::waitForReplies();
  }
  // Reuses a running app, so the editor can be laid over an open console, and starts one
  // otherwise. Without a book it edits the general settings; with one it edits that book's own
  // choice.
  _WmEditorScreen* openEditor(Json settings, std::optional<Json> book) {
    if (!app) start();
    editor = new _WmEditorScreen(std::move(settings), std::move(book));
    // A fresh box for each editor, so that the result of an earlier one can't pass for this one's.
    // It is filled when the editor leaves the stack.
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(editor, Navigator::Transition::None), result);
    testsupport::settle();
    return editor;
  }
  // Rich text is turned into the plain text a reader would see, so expectations need not know the
  // markup. A missing label gives an empty string.
  static QString shown(const QLabel* l) {
    if (!l) return {};
    if (l->textFormat() != Qt::RichText) return l->text();
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
  }
  // The shown label of that name (the page rebuilds; the widgets it replaced wait hidden to go).
  static QString label(QWidget* in, const char* name) {
    if (!in) return {};
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (l->isVisibleTo(in)) return shown(l);
    return {};
  }
  // Unlike label(), this also returns hidden labels, which lets a test prove that replaced content
  // is gone and not merely out of sight.
  static QStringList labels(QWidget* in, const char* name) {
    QStringList out;
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name))) out << shown(l);
    return out;
  }
  template <typename W = WmChoice>
  W* child(QWidget* in, const QString& name) {
    // Hidden widgets are skipped because a replaced button can share its name with the new one for
    // a moment, and a click on the old one would go nowhere. Without a visible match the null
    // result makes tap() fail.
    for (W* w : in->findChildren<W*>(name))
      if (w->isVisibleTo(in)) return w;
    return nullptr;
  }
  void tap(QWidget* w) {
    // A fatal assertion leaves only this function, so after a missing widget the test is marked as
    // failed but its next lines still run.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  QString snack() const { return app->messenger()->currentText(); }
  // Samples a point halfway across the preview but only 40 pixels down.
  QRgb previewCentre() const {
    return editor->previewBox()->grab().toImage().pixel(_WmEditorScreen::kPreviewW / 2, 40);
  }

  testsupport::Isolation iso;
  // Replies still to be given, per action; the fallback handler takes from it and script() refills
  // it.
  std::map<std::string, QList<FakeResponse>> replies;
  // Guarded pointers become null when Qt deletes the page, which is what the tests that close a
  // page mid-request check.
  QPointer<AdminCoverWatermarkScreen> console;
  QPointer<_WmEditorScreen> editor;
  // Shared with the callback that waits for the editor to close, so the box stays valid for as
  // long as either side holds it.
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

// ---- console ----------------------------------------------------------------------------------

TEST_F(CoverMarkPagesTest, ConsoleShowsCountDefaultsRowsTagsAndStates) {
  // The second book's active flag is the number 1 and the third book uses "1", 1 and "true", so
  // loose truth tests in the page would show up as wrong tags or states. The total comes as a
  // string.
  script("list", FakeResponse::json(wmList(
                     {wmBook(1, "নদীর ওপারে", true, false, Json(), true),
                      wmBook(2, "পুরনো গান", false, true, "off", 1), wmBook(3, "ঝড়", "1", 1, "on", "true")},
                     true, "12")));
  openConsole();
  ASSERT_TRUE(consoleLoaded());
  EXPECT_EQ(console->countLine()->text(), u8("১২ টা কভারে নাম বসানো আছে"));
  // The settings hold only the keys wm2 and top_left; the line must show their labels, looked up
  // in the styles and positions of the same reply.
  EXPECT_EQ(label(console->defaultsCard(), "wmDefaultsLine"), u8("সাদা • উপরে বামে • আকার ৫০%"));
  EXPECT_EQ(shown(console->statusLine()), u8("মোট ১২ টা বই"));
  // Comparing the dumped text fixes the key order as well as the values, so a field added to the
  // request has to be added here too.
  EXPECT_EQ(json::dump(lastBody("list")),
            QByteArray(R"({"token":"tok","action":"list","q":"","filter":"all","offset":0})"));
  struct RowCase {
    QStringList tags;
    QString state;
  };
  // The first book has no mode and reads as automatic. The second has an explicit "off", which
  // turns the tag into the switch's own wording.
  const std::vector<RowCase> rows = {
      {{u8("এক্সক্লুসিভ"), u8("স্বয়ংক্রিয়")}, u8("নাম আছে")},
      {{u8("পাবলিক ডোমেইন"), u8("সুইচ: বন্ধ")}, u8("নাম নেই")},
      {{u8("সুইচ: চালু")}, u8("নাম নেই")},  // only the JSON value true counts for flags and state
  };
  for (int i = 0; i < int(rows.size()); ++i) {
    EXPECT_EQ(labels(console->rowWidget(i), "wmTagText"), rows[i].tags) << i;
    EXPECT_EQ(label(console->rowWidget(i), "wmStateText"), rows[i].state) << i;
  }
  EXPECT_TRUE(console->moreButton());
  // The amber of the exclusive tag, inside its text's box.
  QLabel* tag = console->rowWidget(0)->findChild<QLabel*>(QStringLiteral("wmTagText"));
  ASSERT_TRUE(tag);
  EXPECT_TRUE(tag->styleSheet().contains(QStringLiteral("#ffffc75f"))) << tag->styleSheet().toStdString();
}

TEST_F(CoverMarkPagesTest, CountAbsentIsZeroAndAFailedListKeepsItsRows) {
  Json noCount = wmSettings();
  noCount.erase("active_count");
  script("settings", FakeResponse::json(json::dump(noCount)));
  script("list", FakeResponse::json(wmList({wmBook(1, "ক", false, false, Json(), false)}, true, 1)));
  openConsole();
  ASSERT_TRUE(consoleLoaded());
  EXPECT_EQ(console->countLine()->text(), u8("০ টা কভারে নাম বসানো আছে"));
  struct FailCase {
    QByteArray body;
    QString shown;
  };
  // The first failure carries a message, which is shown as it stands. The second has the string
  // "true" for success, which doesn't count as success, and no message, so the page's own text
  // appears.
  for (const FailCase& c : std::vector<FailCase>{
           {u8(R"({"success":false,"message":"অনুমতি নেই"})").toUtf8(), u8("অনুমতি নেই")},
           {QByteArray(R"({"success":"true"})"), u8("আনা যায়নি")},
       }) {
    script("list", FakeResponse::json(c.body));
    testsupport::run(console->_load(true));
    testsupport::settle();
    EXPECT_EQ(shown(console->statusLine()), c.shown);
    EXPECT_EQ(console->books().size(), 1);
    EXPECT_TRUE(console->rowWidget(0) && console->rowWidget(0)->isVisibleTo(console));
    EXPECT_TRUE(console->moreButton());
  }
  // A successful empty answer differs from a failed one: here the status line says that no book
  // was found.
  script("list", FakeResponse::json(wmList({}, false, 0)));
  testsupport::run(console->_load(true));
  testsupport::settle();
  EXPECT_EQ(shown(console->statusLine()), u8("কোনো বই পাওয়া যায়নি"));
}

TEST_F(CoverMarkPagesTest, SearchWaitsAPauseAndAFilterTapWinsOverAPendingSearch) {
  openConsole();
  ASSERT_TRUE(consoleLoaded());
  // The chosen chip does nothing.
  tap(console->chip(0));
  testsupport::settle();
  EXPECT_EQ(sent("list"), 1);
  console->searchEdit()->setText(u8(" ন"));
  testsupport::settle();
  // Each edit restarts the pause of 350 ms. The first edit is at 0 and the second at 200, so 349
  // ms later, at 549, nothing has been sent; the single step to 550 sends one request, with the
  // spaces around the text trimmed.
  Clock::advance(200);
  console->searchEdit()->setText(u8(" নদ "));
  testsupport::settle();
  Clock::advance(349);
  testsupport::settle();
  EXPECT_EQ(sent("list"), 1);
  // The search's answer comes late; the filter's, asked after it, is the one applied.
  FakeResponse slow =
      FakeResponse::json(wmList({wmBook(9, "পুরোনো খোঁজ", false, false, Json(), false)}, false, 1));
  slow.delayMs = 400;
  // Must be scripted before the clock's last step: the search takes the slow reply from the front
  // of the queue and the filter tap gets the quick one after it.
  script("list",
         QList<FakeResponse>{slow, FakeResponse::json(wmList(
                                       {wmBook(5, "এক্সক্লুসিভ বই", true, false, Json(), true)}, false, 1))});
  Clock::advance(1);
  // Waits only until the search request has gone out, so that the chip is tapped while its answer
  // is still pending.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent("list") == 2; }, 1000, 5000, 0));
  EXPECT_EQ(asText(json::at(lastBody("list"), "q")), u8("নদ"));
  tap(console->chip(2));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent("list") == 3; }, 1000, 5000, 0));
  ASSERT_TRUE(testsupport::waitForReplies());
  // Longer than the search reply's 400 ms delay, so the late answer has had its chance to
  // overwrite the filtered list before the checks below.
  testsupport::processFor(450);
  testsupport::settle();
  EXPECT_EQ(asText(json::at(lastBody("list"), "filter")), QStringLiteral("exclusive"));
  ASSERT_EQ(console->books().size(), 1);
  EXPECT_EQ(asText(json::at(console->books()[0], "title")), u8("এক্সক্লুসিভ বই"));
  EXPECT_TRUE(console->chip(2)->isSelected());
  EXPECT_FALSE(console->chip(0)->isSelected());
}

TEST_F(CoverMarkPagesTest, RowsOpenOnlyWithSettingsAndTheEditorsResultDecidesTheReload) {
  FakeResponse never = FakeResponse::json(R"({"success":false})");
  // With the settings refused, the defaults line keeps its loading text and a row has nothing to
  // hand to an editor.
  script("settings", never);
  script("list", FakeResponse::json(wmList({wmBook(4, "ক", true, false, Json(), true)}, false, 1)));
  openConsole();
  ASSERT_TRUE(consoleLoaded());
  EXPECT_EQ(label(console->defaultsCard(), "wmDefaultsLine"), u8("লোড হচ্ছে..."));
  tap(console->rowWidget(0));
  EXPECT_EQ(app->navigator()->top(), console.data()) << "no editor before the settings arrived";
  script("settings", FakeResponse::json(json::dump(wmSettings())));
  testsupport::run(console->_loadMeta());
  testsupport::settle();
  struct Return {
    bool saved;
    int reloads;
  };
  // The editor's pop value alone decides: false leaves both counts as they were, true asks for
  // settings and list once more each.
  for (const Return& c : {Return{false, 0}, Return{true, 1}}) {
    const int settingsBefore = sent("settings"), listBefore = sent("list");
    tap(console->rowWidget(0));
    auto* opened = dynamic_cast<_WmEditorScreen*>(app->navigator()->top());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(testsupport::waitForReplies());
    // Pops with the value directly, standing in for the editor's own close, so this test doesn't
    // depend on how saving works.
    app->navigator()->pop(QVariant(c.saved));
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->navigator()->top() == console.data(); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(sent("settings") - settingsBefore, c.reloads) << c.saved;
    EXPECT_EQ(sent("list") - listBefore, c.reloads) << c.saved;
  }
}

TEST_F(CoverMarkPagesTest, ConsoleClosedMidRequest) {
  FakeResponse slow = FakeResponse::json(wmList({}, false, 0));
  // Keeps the list request out while the page is popped and deleted.
  slow.delayMs = 300;
  script("list", slow);
  openConsole();
  EXPECT_TRUE(console->isLoading());
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_TRUE(console.isNull());
  ASSERT_TRUE(testsupport::waitForReplies());
  // Outlasts the 300 ms delay, so the answer arrives with the page already gone; a callback that
  // still used the page would show itself here.
  testsupport::processFor(350);
  testsupport::settleAndReap();
}

// ---- editor ------------------------------------------------------------------------------------

TEST_F(CoverMarkPagesTest, EditorDefaultsWithoutSettingsAndABookFollowingTheDefaultDesign) {
  Json bare = wmSettings();
  bare.erase("settings");
  openEditor(bare, std::nullopt);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Without settings the editor falls back to wm1, bottom_right and size 42, and a story_id of 0
  // stands for the general design.
  EXPECT_EQ(
      json::dump(lastBody("preview")),
      QByteArray(
          R"({"token":"tok","action":"preview","story_id":0,"style":"wm1","pos":"bottom_right","size":42})"));
  EXPECT_EQ(editor->sizeHeading()->text(), u8("আকার — কভারের প্রস্থের ৪২%"));
  EXPECT_TRUE(child(editor, QStringLiteral("wmPos_bottom_right"))->isSelected());
  app->navigator()->pop();
  testsupport::settleAndReap();

  openEditor(wmSettings(), wmBook(17, "নদীর ওপারে", true, false, Json(), false));
  ASSERT_TRUE(testsupport::waitForReplies());
  // A book without its own choice is previewed with the general style and position filled in. No
  // size is sent, in keeping with the missing slider checked below, because a book's page doesn't
  // offer one.
  EXPECT_EQ(json::dump(lastBody("preview")),
            QByteArray(R"({"token":"tok","action":"preview","story_id":17,"style":"wm2","pos":"top_left"})"));
  WmChoice* posDefault = child(editor, QStringLiteral("wmPos_default"));
  WmChoice* styleDefault = child(editor, QStringLiteral("wmStyle_default"));
  ASSERT_TRUE(posDefault && styleDefault);
  EXPECT_EQ(posDefault->text(), u8("সাধারণ সেটিং (উপরে বামে)"));
  EXPECT_EQ(styleDefault->text(), u8("সাধারণ সেটিং (সাদা)"));
  EXPECT_TRUE(posDefault->isSelected());
  EXPECT_TRUE(styleDefault->isSelected());
  EXPECT_FALSE(editor->slider());
  script("set", FakeResponse::json(R"({"success":true})"));
  tap(editor->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // The preview used the resolved wm2 and top_left, but what is saved is empty strings. The book
  // thus keeps following the general design instead of freezing today's values, and its missing
  // mode is saved as auto.
  EXPECT_EQ(json::dump(lastBody("set")),
            QByteArray(R"({"token":"tok","action":"set","story_id":17,"mode":"auto","pos":"","style":""})"));
  EXPECT_EQ(result->value->toBool(), true);
  EXPECT_EQ(snack(), u8("সংরক্ষিত"));
}

TEST_F(CoverMarkPagesTest, ModeSwitchChangesOnlyCaptionAndNote) {
  // Exclusive and public domain together, so that auto has to choose between two rules: public
  // domain wins and no mark is set.
  openEditor(wmSettings(), wmBook(3, "ক", true, true, Json(), true));
  ASSERT_TRUE(testsupport::waitForReplies());
  const int previews = sent("preview");
  struct ModeCase {
    const char* key;
    QString caption, note;
  };
  // The book opens in auto, so auto comes last; each tap then really changes the mode.
  const std::vector<ModeCase> cases = {
      {"on", u8("সংরক্ষণ করলে কভারে এভাবে নাম বসবে"), u8("এক্সক্লুসিভ হোক বা না হোক — কভারে নাম বসবে।")},
      {"off", u8("এই সেটিংয়ে কভারে নাম বসবে না — শুধু নমুনা দেখানো হচ্ছে"),
       u8("কভারে কখনো নাম বসবে না, আসল কভার দেখাবে।")},
      // Exclusive and public-domain in auto: no mark.
      {"auto", u8("এই সেটিংয়ে কভারে নাম বসবে না — শুধু নমুনা দেখানো হচ্ছে"),
       u8("পাবলিক ডোমেইন বই — স্বয়ংক্রিয়তে নাম বসে না। বসাতে চাইলে \"চালু\" করুন।")},
  };
  for (const ModeCase& c : cases) {
    tap(child(editor, QStringLiteral("wmMode_") + QLatin1String(c.key)));
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return label(editor, "wmCaption") == c.caption; })) << c.key;
    EXPECT_EQ(label(editor, "wmNote"), c.note) << c.key;
    // The content the tap replaced left the page at once: nothing finds it any more.
    EXPECT_EQ(labels(editor, "wmCaption").size(), 1) << c.key;
  }
  ASSERT_TRUE(testsupport::waitForReplies());
  // The mode isn't part of the preview request, so three switches must leave the count untouched.
  EXPECT_EQ(sent("preview"), previews);
}

TEST_F(CoverMarkPagesTest, OnlyTheNewestPreviewShowsAndTheVeilStaysUntilIt) {
  openEditor(wmSettings(), std::nullopt);
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !editor->previewBusy(); }));
  EXPECT_TRUE(testsupport::near(previewCentre(), Qt::red));
  // The first two answer late with the wrong colours; the third, soon, in blue.
  script("preview",
         QList<FakeResponse>{wmImage(Qt::green, 500), wmImage(Qt::yellow, 450), wmImage(Qt::blue, 100)});
  // The scripted settings list only top_left and bottom_right, yet the other corners must have
  // buttons too for these taps to work.
  for (const char* key : {"top_left", "bottom_left", "top_right"})
    tap(child(editor, QStringLiteral("wmPos_") + QLatin1String(key)));
  EXPECT_TRUE(editor->previewBusy());
  ASSERT_TRUE(testsupport::waitForReplies());
  // Past the slowest delay of 500 ms, so both outdated pictures have arrived before the colour is
  // read.
  testsupport::processFor(550);
  testsupport::settle();
  EXPECT_FALSE(editor->previewBusy());
  EXPECT_TRUE(testsupport::near(previewCentre(), Qt::blue));
  EXPECT_EQ(editor->pos(), QStringLiteral("top_right"));
  // Text that is no Base64, or Base64 of bytes that are no picture: the blue stays.
  for (const char* image : {"@@not base64@@", "aGVsbG8="}) {
    script("preview", FakeResponse::json(json::dump(Json{{"success", true}, {"image", image}})));
    tap(child(editor, QStringLiteral("wmPos_bottom_right")));
    // A reply that can't be shown must still end the busy state, or the veil would stay over the
    // old picture.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return !editor->previewBusy(); }));
    EXPECT_TRUE(testsupport::near(previewCentre(), Qt::blue)) << image;
  }
}

TEST_F(CoverMarkPagesTest, SizeDragShowsTheHeadingLiveAndAsksOnceAtTheEnd) {
  openEditor(wmSettings(), std::nullopt);
  ASSERT_TRUE(testsupport::waitForReplies());
  const int before = sent("preview");
  QSlider* s = editor->slider();
  ASSERT_TRUE(s);
  // Marks the handle as held, so the position changes below count as a drag that hasn't ended.
  s->setSliderDown(true);
  for (int v : {51, 53, 55}) {
    s->setSliderPosition(v);
    testsupport::settle();
  }
  EXPECT_EQ(editor->sizeHeading()->text(), u8("আকার — কভারের প্রস্থের ৫৫%"));
  ASSERT_TRUE(testsupport::waitForReplies());
  // Three steps of the drag moved the heading from 50 to 55 without a single request.
  EXPECT_EQ(sent("preview"), before);
  // Letting go is what triggers the preview, with the last position only.
  s->setSliderDown(false);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("preview") == before + 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // Checked again once the replies are in, so that a second request sent a little later would be
  // caught.
  EXPECT_EQ(sent("preview"), before + 1);
  EXPECT_EQ(json::at(lastBody("preview"), "size"), Json(55));
}

TEST_F(CoverMarkPagesTest, SaveFallbacksAndTheRunOverAllBooksStaysOpen) {
  openEditor(wmSettings(), std::nullopt);
  ASSERT_TRUE(testsupport::waitForReplies());
  struct SaveCase {
    QByteArray reply;
    QString snack;
  };
  script("save_settings", FakeResponse::json(R"({"success":false})"));
  tap(editor->saveButton());
  // The refusal carries no message, so the page's own text is shown; the page stays open and the
  // result box stays empty.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == u8("সংরক্ষণ করা যায়নি"); }));
  EXPECT_FALSE(result->done);
  EXPECT_EQ(
      json::dump(lastBody("save_settings")),
      QByteArray(R"({"token":"tok","action":"save_settings","style":"wm2","pos":"top_left","size":50})"));
  // The run over all books: its message or "হয়নি"; the page stays.
  script("sync_all", FakeResponse::json(R"({"success":false})"));
  tap(editor->syncButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == u8("হয়নি"); }));
  EXPECT_FALSE(editor->changed());
  FakeResponse slowSync = FakeResponse::json(u8(R"({"success":true,"message":"৯টি বইয়ে মিলেছে"})").toUtf8());
  // The delay keeps the run going long enough for the button's busy text to be seen.
  slowSync.delayMs = 200;
  script("sync_all", slowSync);
  tap(editor->syncButton());
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return editor->syncButton()->text() == u8("মিলিয়ে দেওয়া হচ্ছে..."); }));
  // Without an action the button can't start a second run while the first is still out.
  EXPECT_FALSE(editor->syncButton()->hasAction());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == u8("৯টি বইয়ে মিলেছে"); }));
  EXPECT_TRUE(editor->changed());
  EXPECT_FALSE(result->done);
  tap(editor->findChild<StudioCircleButton*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // Nothing was saved through the save button, but the successful run marked the editor as
  // changed, so going back returns true and the opener knows to reload.
  EXPECT_EQ(result->value->toBool(), true);
}

TEST_F(CoverMarkPagesTest, EditorClosedWhileAPreviewIsOut) {
  script("preview", wmImage(Qt::red, 300));
  openEditor(wmSettings(), std::nullopt);
  EXPECT_TRUE(editor->previewBusy());
  tap(editor->findChild<StudioCircleButton*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // An untouched editor returns false even though its preview is still out; only changes count.
  EXPECT_EQ(result->value->toBool(), false);
  testsupport::settleAndReap();
  EXPECT_TRUE(editor.isNull());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::processFor(350);
  testsupport::settleAndReap();
}

TEST_F(CoverMarkPagesTest, RendersOfTheConsoleAndTheEditorInBothModes) {
  script("list", FakeResponse::json(wmList({wmBook(1, "নদীর ওপারে আলো", true, false, Json(), true),
                                            wmBook(2, "পথের গান", false, true, "off", false)},
                                           false, 2)));
  for (bool dark : {true, false}) {
    // Set before the app and its pages are built, so that they are created in the theme being
    // rendered.
    ThemeNotifier::isDarkMode.set(dark);
    openConsole();
    ASSERT_TRUE(consoleLoaded());
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    testsupport::renderToPng(app.get(), QStringLiteral("cover_mark_console_") + mode);
    // The green of the state pill's text inside the first row.
    QWidget* pill = console->rowWidget(0)->findChild<QWidget*>(QStringLiteral("wmState"));
    ASSERT_TRUE(pill);
    const QImage pi = pill->grab().toImage();
    const QColor bg = LuxColors(dark).bg();
    // Reads the pill near its top edge, clear of the text, and checks only that it differs from
    // the page background there.
    EXPECT_FALSE(testsupport::near(pi.pixel(pi.width() / 2, 1), bg, 4)) << "the pill is tinted";
    openEditor(wmSettings(), std::nullopt);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return !editor->previewBusy(); }));
    testsupport::settle();
    testsupport::renderToPng(app.get(), QStringLiteral("cover_mark_editor_") + mode);
    EXPECT_TRUE(testsupport::near(previewCentre(), Qt::red));
    app->navigator()->pop();
    testsupport::settleAndReap();
    // Drops the whole app so that the next round builds a new one in the other theme.
    app.reset();
  }
}

// The demo content manager on the sample service: exclusive books only, the default design's
// preview following the slider, one book turned off, and the run over all books.
TEST(CoverMarkSample, TheDemoContentManagersRound) {
  // Declared before the app, so it is destroyed after it and the service outlives the pages that
  // talk to it.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  ThemeNotifier::isDarkMode.set(true);
  VellumoApp app;
  app.resize(480, 900);
  app.show();
  auto* page = new AdminCoverWatermarkScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // The settings are waited for separately, because the editor below is built from them and the
  // loading flag alone doesn't promise that they arrived.
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->isLoading() && page->settingsReply(); }));
  ASSERT_FALSE(page->books().isEmpty());
  EXPECT_NE(page->countLine()->text(), u8("০ টা কভারে নাম বসানো আছে"));
  QTest::mouseClick(page->chip(2), Qt::LeftButton);
  // The loading flag may still be false from the first load, so the filter is checked with it;
  // otherwise the wait could end before the tap took effect.
  ASSERT_TRUE(testsupport::pumpUntil(
      [page]() { return !page->isLoading() && page->filter() == QLatin1String("exclusive"); }));
  ASSERT_FALSE(page->books().isEmpty());
  for (const Json& b : page->books()) EXPECT_EQ(json::at(b, "is_exclusive"), Json(true));
  testsupport::renderToPng(&app, QStringLiteral("cover_mark_sample_console"));

  auto* editor = new _WmEditorScreen(*page->settingsReply(), std::nullopt);
  app.navigator()->open(editor, Navigator::Transition::None);
  // A preview that failed would also end the busy state, so the wait asks for actual bytes as
  // well.
  ASSERT_TRUE(testsupport::pumpUntil(
      [editor]() { return !editor->previewBusy() && !editor->previewBytes().isEmpty(); }));
  const QByteArray first = editor->previewBytes();
  EXPECT_FALSE(QImage::fromData(first).isNull());
  editor->slider()->setValue(65);
  // Comparing with the first picture's bytes proves that the new size reached the service and came
  // back as a different image.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return !editor->previewBusy() && editor->previewBytes() != first; }));
  testsupport::settle();
  testsupport::renderToPng(&app, QStringLiteral("cover_mark_sample_editor"));
  QTest::mouseClick(editor->syncButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([editor]() { return editor->changed(); }));
  app.navigator()->pop();
  testsupport::settleAndReap();

  // A copy, since the page's list may be replaced by a reload before the identity of the book is
  // needed again.
  const Json book = page->books().first();
  QTest::mouseClick(page->rowWidget(0), Qt::LeftButton);
  ASSERT_TRUE(
      testsupport::pumpUntil([&app]() { return dynamic_cast<_WmEditorScreen*>(app.navigator()->top()); }));
  auto* bookEditor = dynamic_cast<_WmEditorScreen*>(app.navigator()->top());
  ASSERT_TRUE(testsupport::pumpUntil([bookEditor]() { return !bookEditor->previewBusy(); }));
  testsupport::settle();
  for (WmChoice* c : bookEditor->findChildren<WmChoice*>(QStringLiteral("wmMode_off")))
    if (c->isVisibleTo(bookEditor)) QTest::mouseClick(c, Qt::LeftButton);
  testsupport::settle();
  testsupport::renderToPng(&app, QStringLiteral("cover_mark_sample_book"));
  QTest::mouseClick(bookEditor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil(
      [page, &app]() { return app.navigator()->top() == page && !page->isLoading(); }));
  // Returning to the console doesn't prove that its list is fresh, since the loading flag can be
  // read before the reload starts. The wait therefore looks for the saved state itself, finding
  // the book by id rather than by row; a list without the book keeps it waiting.
  ASSERT_TRUE(testsupport::pumpUntil([page, id = json::at(book, "id")]() {
    for (const Json& b : page->books())
      if (json::at(b, "id") == id)
        return json::at(b, "mode") == Json("off") && json::at(b, "active") == Json(false);
    return false;
  }));
  testsupport::settleAndReap();
}

}  // namespace
