// The public-domain author pages driven like a curator: the list with its search pause, newest-only
// loads, next pages and failures; the editor's two forms, its photo limit, save, pick mode, delete
// rules and story chips; the avatar's initial; the picker's pause and dismissal; pages closed
// mid-request; and renders of all three in both modes.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "screens/admin/admin_pd_authors_screen.h"
#include "screens/admin/pd_author_editor_screen.h"
#include "services/net_client.h"
#include "services/pd_author_api.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/people/pd_author_picker.h"
#include "widgets/people/pd_avatar.h"
#include "widgets/people/verified_badge.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_status_chip.h"
#include "widgets/studio/studio_ui.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

const QString kPdEp = QStringLiteral("admin_pd_authors.php");

using PdPhotoSelector = testsupport::FakeFileSelector;

// Builds an author record. The tick is taken as Json because the tests send true, "1" and 1, which
// the pages must tell apart.
Json pdRecord(int id, const char* name, Json verified = false, int stories = 0, int published = 0,
              const char* life = "") {
  return Json{{"id", id},
              {"name", name},
              {"bio", "পরিচিতি"},
              {"lifespan", life},
              {"is_verified", verified},
              {"profile_picture_url", ""},
              {"story_count", stories},
              {"approved_count", published}};
}

// Builds the reply to a list request. The total is Json since the service may send it as a number
// or as text such as "22".
QByteArray pdList(const QList<Json>& rows, bool more, Json total) {
  Json list = Json::array();
  for (const Json& r : rows) list.push_back(r);
  return json::dump(Json{{"success", true}, {"authors", list}, {"has_more", more}, {"total", total}});
}

// Builds the reply to a get request: the author together with the stories the editor lists.
QByteArray pdGet(const Json& author, const QList<Json>& stories) {
  Json list = Json::array();
  for (const Json& s : stories) list.push_back(s);
  return json::dump(Json{{"success", true}, {"author", author}, {"stories", list}});
}

// The id goes out as text, unlike the author's id, which is a number.
Json pdStory(int id, const char* title, const char* status) {
  return Json{{"id", QString::number(id).toStdString()},
              {"story_title", title},
              {"status", status},
              {"story_type", "ছোট গল্প"},
              {"genre", "সামাজিক"},
              {"cover_url", ""}};
}

// Holds what the list, editor and picker tests share: a fake file selector, a signed-in curator,
// and guarded pointers to the page under test. A test queues its replies first, opens a page, and
// then waits with listLoaded() or editorLoaded() before it looks.
class PdAuthorPagesTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    photos = std::make_shared<PdPhotoSelector>();
    Platform::setFileSelector(photos);
    sessionUser = SessionUser(Json{{"id", 3}, {"name", "কিউরেটর"}, {"role", "pd_curator"}});
  }
  void TearDown() override {
    AppPageTest::TearDown();
    Platform::setFileSelector(nullptr);
  }
  // Puts an empty page at the bottom, so the page under test can be popped and the navigator still
  // has one to show.
  void start(int width = 480, int height = 900) {
    startApp(width, height);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  AdminPdAuthorsScreen* openList(int width = 480, int height = 900) {
    start(width, height);
    list = new AdminPdAuthorsScreen;
    app->navigator()->open(list, Navigator::Transition::None);
    testsupport::settle();
    return list;
  }
  // Pushes an editor and keeps its answer in a new box, so result->done tells whether that editor
  // has closed. A running app is used again, and the width then has no effect; a test that wants
  // another width drops the app first.
  PdAuthorEditorScreen* openEditor(std::optional<Json> author, bool pick = false, int width = 480) {
    if (!app) start(width, 900);
    editor = new PdAuthorEditorScreen(std::move(author), pick);
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(editor, Navigator::Transition::None), result);
    testsupport::settle();
    return editor;
  }
  // Waits for the page's own flag as well as for the replies. The null check makes it fail by
  // running out of time when the page has been closed.
  bool listLoaded() {
    return testsupport::pumpUntil([this]() { return list && !list->isLoading(); }) &&
           testsupport::waitForReplies();
  }
  bool editorLoaded() {
    return testsupport::pumpUntil([this]() { return editor && !editor->isLoadingStories(); }) &&
           testsupport::waitForReplies();
  }
  // A label's text as shown (the line-height markup taken off).
  static QString shown(const QLabel* l) {
    // Other labels give their text as it is. Rich text goes through a document, so the expected
    // strings need no markup.
    if (l->textFormat() != Qt::RichText) return l->text();
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
  }
  // A missing label gives an empty text, which fails a comparison instead of crashing the test.
  static QString label(QWidget* in, const char* name) {
    auto* l = in ? in->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? shown(l) : QString();
  }
  // Gathers the visible labels of that name, so one that exists but is hidden does not count as
  // shown.
  static QStringList labels(QWidget* in, const char* name) {
    QStringList out;
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (l->isVisibleTo(in)) out << shown(l);
    return out;
  }
  // The null check leaves this helper alone, not the calling test, but it does record the failure
  // and keeps the click from reaching a null widget.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // Returns the current text without asking whether the message is still showing.
  QString snack() const { return app->messenger()->currentText(); }
  void typeName(const QString& name) {
    editor->nameField()->edit()->setText(name);
    testsupport::settle();
  }

  testsupport::Isolation iso;
  std::shared_ptr<PdPhotoSelector> photos;
  QPointer<AdminPdAuthorsScreen> list;
  QPointer<PdAuthorEditorScreen> editor;
  // Shared with the navigator's pending answer, so the box is still there if that answer comes
  // after a test has moved on to another editor.
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

// ---- list ---------------------------------------------------------------------------------------------

TEST_F(PdAuthorPagesTest, ListShowsHeaderRowsTicksAndTheEmptyTexts) {
  // Three forms of the tick: true, "1" and 1. The total comes as the text "22" and still has to be
  // read as a number, and the first life span has blanks around it.
  fake.on(kPdEp, FakeResponse::json(pdList({pdRecord(1, "রবীন্দ্রনাথ ঠাকুর", true, 3, 2, " ১৮৬১–১৯৪১ "),
                                            pdRecord(2, "শরৎচন্দ্র", "1"), pdRecord(3, "লালন", 1, 0, 0)},
                                           false, "22")));
  openList();
  ASSERT_TRUE(listLoaded());
  EXPECT_EQ(list->subtitle()->text(), u8("চিরায়ত সাহিত্য • মোট ২২ জন লেখক"));
  ASSERT_EQ(list->rows().size(), 3);
  // Compares the whole body, so an extra key or another order would fail as well. The first load
  // asks with an empty query at offset 0.
  EXPECT_EQ(json::dump(fake.requestsTo(kPdEp).first().jsonBody()),
            QByteArray(R"({"token":"tok","action":"list","q":"","offset":0})"));
  // The tick only for the JSON value true.
  EXPECT_TRUE(list->rowWidget(0)->findChild<VerifiedBadge*>());
  EXPECT_FALSE(list->rowWidget(1)->findChild<VerifiedBadge*>());
  EXPECT_FALSE(list->rowWidget(2)->findChild<VerifiedBadge*>());
  EXPECT_TRUE(list->rowWidget(0)->findChild<VerifiedBadge*>()->isGold());
  // The blanks that the record had around the life span are gone in the row.
  EXPECT_EQ(label(list->rowWidget(0), "pdRowLife"), u8("১৮৬১–১৯৪১"));
  // Without a life span the row has no such label at all, so no empty line is left in its place.
  EXPECT_FALSE(list->rowWidget(1)->findChild<QLabel*>(QStringLiteral("pdRowLife")));
  EXPECT_EQ(label(list->rowWidget(0), "pdRowCounts"), u8("৩টি গল্প • ২টি প্রকাশিত"));
  EXPECT_EQ(label(list->rowWidget(1), "pdRowCounts"), u8("০টি গল্প • ০টি প্রকাশিত"));
  EXPECT_FALSE(list->moreButton());
  // Nothing at all: the text that sends staff to the button; nothing for a query: its own text.
  fake.on(kPdEp, FakeResponse::json(pdList({}, false, 0)));
  // Loads again from the start without going through the search field, and returns when the load
  // is done.
  testsupport::run(list->_load(true));
  testsupport::settle();
  EXPECT_EQ(labels(list, "pdListEmpty"), QStringList{u8("এখনো কোনো লেখক যুক্ত হয়নি — \"নতুন লেখক\" চাপুন")});
  EXPECT_EQ(list->subtitle()->text(), u8("চিরায়ত সাহিত্য • মোট ০ জন লেখক"));
  list->searchEdit()->setText(u8(" নেই "));
  // The third request is the one the search sends, after the opening load and the direct one.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(kPdEp) == 3 && !list->isLoading(); }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // The query travels trimmed: " নেই " is sent as "নেই".
  EXPECT_EQ(asText(json::at(fake.requestsTo(kPdEp).last().jsonBody(), "q")), u8("নেই"));
  EXPECT_EQ(labels(list, "pdListEmpty"), QStringList{u8("এই নামে কোনো লেখক নেই")});
}

// The second change comes 200 ms after the first, and 349 ms later there is still no new request.
// That is 549 ms after the first change, so a pause that did not start again would have fired by
// then. The one last millisecond completes 350.
TEST_F(PdAuthorPagesTest, SearchWaitsAPauseAndBlanksSearchEveryone) {
  fake.on(kPdEp, FakeResponse::json(pdList({pdRecord(1, "ক")}, false, 1)));
  openList();
  ASSERT_TRUE(listLoaded());
  list->searchEdit()->setText(u8("র"));
  testsupport::settle();
  Clock::advance(200);
  list->searchEdit()->setText(QStringLiteral("   "));
  testsupport::settle();
  Clock::advance(349);
  testsupport::settle();
  EXPECT_EQ(fake.count(kPdEp), 1) << "the pause starts again with every change";
  Clock::advance(1);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(kPdEp) == 2; }, 1000, 5000, 0));
  // A field of blanks is sent as an empty query, which asks for everyone.
  EXPECT_EQ(json::at(fake.requestsTo(kPdEp).last().jsonBody(), "q"), Json(""));
  EXPECT_EQ(list->query(), QString());
}

// Presses for the next page twice while the first answer is held back, then checks that failures
// leave the rows alone. A load that has been overtaken must change neither the rows nor the total.
TEST_F(PdAuthorPagesTest, OnlyTheNewestLoadAppliesAndMorePagesAppendOnce) {
  fake.on(kPdEp, FakeResponse::json(pdList({pdRecord(1, "ক"), pdRecord(2, "খ")}, true, 5)));
  openList();
  ASSERT_TRUE(listLoaded());
  ASSERT_TRUE(list->moreButton());
  // Two presses before any answer: both ask at the rows held; the older answer is dropped whole.
  FakeResponse slow = FakeResponse::json(pdList({pdRecord(3, "গ-পুরোনো")}, true, 5));
  // Holds the first answer back for 400 ms, so the second one, sent without delay, overtakes it.
  slow.delayMs = 400;
  fake.on(kPdEp, QList<FakeResponse>{slow, FakeResponse::json(pdList({pdRecord(4, "ঘ")}, false, "5"))});
  tap(list->moreButton());
  // Waits until the first press has reached the service before pressing again, so the slow answer
  // goes to the first request and the quick one to the second.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(kPdEp) == 2; }, 1000, 5000, 0));
  tap(list->moreButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(kPdEp) == 3; }, 1000, 5000, 0));
  ASSERT_TRUE(testsupport::waitForReplies());
  // Runs past the 400 ms, so the old answer has had its time to arrive before the rows are
  // compared.
  testsupport::processFor(450);
  testsupport::settle();
  // Skips the opening load. Both presses ask at offset 2, the two rows held at that time, since
  // the first had not been answered when the second was sent.
  for (const FakeRequest& r : fake.requestsTo(kPdEp).mid(1))
    EXPECT_EQ(json::at(r.jsonBody(), "offset"), Json(2));
  QStringList names;
  for (const Json& r : list->rows()) names << asText(json::at(r, "name"));
  // The record with id 3 came in the overtaken answer and is missing; id 4 is there once.
  EXPECT_EQ(names, (QStringList{u8("ক"), u8("খ"), u8("ঘ")}));
  // The answer that counted said has_more false, so the button goes, although the late one said
  // true.
  EXPECT_FALSE(list->moreButton());
  // A failed search keeps the rows under its message; a failure without one says "আনা যায়নি".
  fake.on(kPdEp, FakeResponse::json(u8(R"({"success":false,"message":"অনুমতি নেই"})").toUtf8()));
  testsupport::run(list->_load(true));
  testsupport::settle();
  EXPECT_EQ(labels(list, "pdListError"), QStringList{u8("অনুমতি নেই")});
  EXPECT_EQ(list->rows().size(), 3);
  // Counts the rows on the screen too, because the data could stay while the page showed nothing
  // but the error.
  int shownRows = 0;
  for (QWidget* w : list->findChildren<QWidget*>(QStringLiteral("pdAuthorRow")))
    shownRows += w->isVisibleTo(list);
  EXPECT_EQ(shownRows, 3);
  // A reply that is valid JSON but not an object gets the connection text, not the general failure
  // text that the next case gives.
  fake.on(kPdEp, FakeResponse::json("[]"));
  testsupport::run(list->_load(true));
  testsupport::settle();
  ASSERT_EQ(labels(list, "pdListError").size(), 1);
  EXPECT_TRUE(labels(list, "pdListError").first().startsWith(u8("সংযোগ করা যাচ্ছে না।")));
  fake.on(kPdEp, FakeResponse::json(R"({"success":false})"));
  testsupport::run(list->_load(true));
  testsupport::settle();
  EXPECT_EQ(labels(list, "pdListError"), QStringList{u8("আনা যায়নি")});
  // The total is still the 5 of the last good answer, which came as the text "5". The three
  // failures did not reset it.
  EXPECT_EQ(list->total(), 5);
}

TEST_F(PdAuthorPagesTest, ReturningFromTheEditorReloadsAndClosingMidRequestTouchesNothing) {
  fake.on(kPdEp, FakeResponse::json(pdList({pdRecord(7, "ক")}, false, 1)));
  openList();
  ASSERT_TRUE(listLoaded());
  tap(list->rowWidget(0));
  auto* opened = dynamic_cast<PdAuthorEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->pickMode);
  EXPECT_EQ(PdAuthorApi::idOf(*opened->author), 7);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Taken after the editor's own request has been answered, so the one further request seen after
  // the pop is the list's reload.
  const int before = fake.count(kPdEp);
  app->navigator()->pop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return fake.count(kPdEp) == before + 1; }));
  ASSERT_TRUE(listLoaded());
  // The button for a new author opens the same editor with no record, which is what makes it the
  // form for a new one.
  tap(list->newButton());
  opened = dynamic_cast<PdAuthorEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->author.has_value());
  app->navigator()->pop();
  testsupport::settle();
  // Closed while its list is on the way.
  FakeResponse slow = FakeResponse::json(pdList({pdRecord(8, "খ")}, false, 1));
  slow.delayMs = 300;
  fake.on(kPdEp, slow);
  // Returns while the answer is still 300 ms away; the check below makes sure the list is closed
  // in the middle of a load.
  testsupport::run(list->_load(true), 0, 50);
  EXPECT_TRUE(list->isLoading());
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_TRUE(list.isNull());
  ASSERT_TRUE(testsupport::waitForReplies());
  // Goes past the delay, so the answer arrives when the list no longer exists. Nothing is compared
  // afterwards: the test passes by running through to its end.
  testsupport::processFor(350);
  testsupport::settleAndReap();
}

// ---- editor -------------------------------------------------------------------------------------------

TEST_F(PdAuthorPagesTest, EditorFormsTitlesButtonsAndTheNameRule) {
  // The form for a new author: no profile, bin, stories or note, and a question mark for an
  // initial as long as no name is typed.
  openEditor(std::nullopt);
  EXPECT_EQ(editor->titleLabel()->text(), u8("নতুন পাবলিক ডোমেইন লেখক"));
  EXPECT_EQ(editor->saveButton()->label(), u8("লেখক যুক্ত করুন"));
  EXPECT_FALSE(editor->profileAction());
  EXPECT_FALSE(editor->deleteAction());
  EXPECT_FALSE(editor->findChild<QWidget*>(QStringLiteral("pdStories")));
  EXPECT_FALSE(editor->findChild<QWidget*>(QStringLiteral("pdExistingNote")));
  EXPECT_EQ(editor->avatar()->initial(), QStringLiteral("?"));
  ASSERT_TRUE(editor->findChild<QWidget*>(QStringLiteral("pdCameraBadge")));
  EXPECT_TRUE(editor->findChild<QWidget*>(QStringLiteral("pdCameraBadge"))->isVisibleTo(editor));
  // The initial follows the typed name.
  typeName(u8("  কিরণ"));
  // The blanks in front are skipped, so the letter comes from the name and not from the space
  // before it.
  EXPECT_EQ(editor->avatar()->initial(), u8("ক"));
  typeName(QStringLiteral("   "));
  tap(editor->saveButton());
  EXPECT_EQ(snack(), u8("লেখকের নাম দিন"));
  // The name rule stops the save before a request is sent, and opening an empty editor asks for
  // nothing either.
  EXPECT_EQ(fake.count(kPdEp), 0);
  // An existing author: the fields and the switch from the record; "1" is no tick.
  app->navigator()->pop();
  // Makes sure the first editor is deleted before the pointer is set to the next one.
  testsupport::settleAndReap();
  // The service answers with a shorter name than the record handed to the editor. The field must
  // keep the one it was opened with, as a load coming in late could otherwise wipe out what the
  // curator has typed.
  fake.on(kPdEp, FakeResponse::json(pdGet(pdRecord(5, "খ"), {})));
  openEditor(pdRecord(5, "খনা", "1", 0, 0, "৮০০–৮৮০"));
  ASSERT_TRUE(editorLoaded());
  EXPECT_EQ(editor->titleLabel()->text(), u8("লেখকের তথ্য"));
  EXPECT_EQ(editor->saveButton()->label(), u8("তথ্য সংরক্ষণ করুন"));
  EXPECT_EQ(editor->nameField()->edit()->text(), u8("খনা")) << "a load never rewrites the fields";
  EXPECT_EQ(editor->lifeField()->edit()->text(), u8("৮০০–৮৮০"));
  EXPECT_EQ(editor->bioField()->text(), u8("পরিচিতি"));
  EXPECT_FALSE(editor->verifiedSwitch()->value());
  EXPECT_TRUE(editor->findChild<QWidget*>(QStringLiteral("pdExistingNote")));
  // An editor opened with a record asks for the author by id, which also brings the stories.
  EXPECT_EQ(json::dump(fake.requestsTo(kPdEp).last().jsonBody()),
            QByteArray(R"({"token":"tok","action":"get","id":5})"));
  EXPECT_EQ(label(editor, "pdNoStories"), u8("এখনো কোনো গল্প নেই"));
  EXPECT_EQ(label(editor, "pdStoryCount"), u8("০টি"));
}

// The limit is 3 × 1024 × 1024 = 3,145,728 bytes and is itself still allowed. The two files are
// filled with different letters, so the test can tell which one the editor holds.
TEST_F(PdAuthorPagesTest, PhotoOfExactlyTheLimitIsKeptOneByteMoreIsRefused) {
  openEditor(std::nullopt);
  photos->alwaysChoose(photos->writeFile(QStringLiteral("author.jpg"), QByteArray(3'145'728, 'x')));
  tap(editor->findChild<QWidget*>(QStringLiteral("pdPhoto")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return editor->photo().has_value(); }));
  ASSERT_NE(photos->last(), nullptr);
  // The editor asks the selector for a picture of at most 800 by 800 at quality 88.
  EXPECT_EQ(photos->last()->options.maxWidth, 800);
  EXPECT_EQ(photos->last()->options.maxHeight, 800);
  EXPECT_EQ(photos->last()->options.quality, 88);
  EXPECT_EQ(editor->photo()->size(), 3'145'728);
  EXPECT_EQ(editor->photoName(), QStringLiteral("author.jpg"));
  photos->alwaysChoose(photos->writeFile(QStringLiteral("big.jpg"), QByteArray(3'145'729, 'y')));
  tap(editor->findChild<QWidget*>(QStringLiteral("pdPhoto")));
  // The choice is read after the tap returns, so the refusal is waited for by its message.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !snack().isEmpty(); }));
  EXPECT_EQ(snack(), u8("ছবি ৩ MB-এর বেশি হতে পারবে না"));
  EXPECT_EQ(editor->photo()->at(0), 'x') << "the earlier choice stays";
  // Closing the selector without a choice is neither a removal nor an error: the photo held before
  // stays.
  photos->alwaysCancel();
  tap(editor->findChild<QWidget*>(QStringLiteral("pdPhoto")));
  EXPECT_EQ(editor->photo()->size(), 3'145'728);
}

TEST_F(PdAuthorPagesTest, ANewAuthorSavedBecomesTheExistingFormAndPickModeClosesWithTheRecord) {
  const Json stored = pdRecord(31, "নতুন লেখক", true);
  // The first reply answers the save; the second answers the load that the editor starts by itself
  // once it has an id.
  fake.on(kPdEp,
          QList<FakeResponse>{FakeResponse::json(json::dump(Json{{"success", true}, {"author", stored}})),
                              FakeResponse::json(pdGet(stored, {pdStory(40, "প্রথম গল্প", "pending")}))});
  openEditor(std::nullopt);
  typeName(u8(" নতুন লেখক "));
  tap(editor->verifiedSwitch());
  EXPECT_TRUE(editor->isVerifiedOn());
  EXPECT_TRUE(editor->verifiedSwitch()->value());
  tap(editor->saveButton());
  // The id changes from 0 to 31 when the save is answered, and the stories come after that, hence
  // two separate waits.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return editor->_id() == 31; }));
  ASSERT_TRUE(editorLoaded());
  EXPECT_EQ(snack(), u8("সংরক্ষিত"));
  EXPECT_EQ(editor->titleLabel()->text(), u8("লেখকের তথ্য"));
  EXPECT_EQ(editor->saveButton()->label(), u8("তথ্য সংরক্ষণ করুন"));
  EXPECT_TRUE(editor->profileAction());
  EXPECT_FALSE(editor->deleteAction()) << "a story is listed";
  EXPECT_EQ(editor->stories().size(), 1);
  // Outside pick mode a save keeps the page open, so nothing has been answered to the page below.
  EXPECT_FALSE(result->done);
  // The save form carried the trimmed name and the id "0".
  const QByteArray form = fake.requestsTo(kPdEp).first().body;
  // The fields travel as form parts, where a blank line comes before the value and a line break
  // ends it. With both in the search, a name that kept its blanks would not match.
  EXPECT_TRUE(form.contains(u8("name=\"name\"\r\n\r\nনতুন লেখক\r\n").toUtf8()));
  // An id of 0 tells the service to make a new author.
  EXPECT_TRUE(form.contains("name=\"id\"\r\n\r\n0\r\n"));
  // In pick mode the same save closes the page with the record as its JSON text.
  app->navigator()->pop();
  testsupport::settleAndReap();
  fake.on(kPdEp, FakeResponse::json(
                     json::dump(Json{{"success", true}, {"message", "যুক্ত হয়েছে"}, {"author", stored}})));
  openEditor(std::nullopt, true);
  typeName(u8("নতুন লেখক"));
  tap(editor->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // The answer is a text holding the record as JSON, so a caller has to parse it before use.
  ASSERT_EQ(result->value->typeId(), QMetaType::QString);
  EXPECT_EQ(json::parse(result->value->toString().toUtf8()), stored);
  // A reply without a record keeps the author new: the next save makes another.
  fake.on(kPdEp, FakeResponse::json(R"({"success":true})"));
  // The pick-mode editor has closed itself by now, so this one opens without a pop before it.
  openEditor(std::nullopt);
  typeName(u8("ক"));
  tap(editor->saveButton());
  // The fourth request is this save; the earlier ones were the first save, its load, and the save
  // in pick mode. Waiting for isSaving() to end makes sure the reply has been handled as well.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !editor->isSaving() && fake.count(kPdEp) == 4; }));
  EXPECT_EQ(editor->_id(), 0);
  EXPECT_EQ(editor->titleLabel()->text(), u8("নতুন পাবলিক ডোমেইন লেখক"));
}

// Follows the bin through its rules: hidden during the load, hidden while a story is listed, then
// shown and asking first. What is known about stories comes from the load, so the bin cannot be
// offered before that is done.
TEST_F(PdAuthorPagesTest, DeleteOnlyWithoutStoriesAndNotWhileLoadingAfterTheQuestion) {
  FakeResponse slow = FakeResponse::json(pdGet(pdRecord(5, "খ"), {pdStory(9, "গল্প", "approved")}));
  // Keeps the load open for 200 ms, long enough to look at the page in between.
  slow.delayMs = 200;
  fake.on(kPdEp, slow);
  openEditor(pdRecord(5, "খ"));
  EXPECT_TRUE(editor->isLoadingStories());
  EXPECT_FALSE(editor->deleteAction()) << "not while stories load";
  ASSERT_TRUE(editorLoaded());
  EXPECT_FALSE(editor->deleteAction()) << "not while a story is listed";
  EXPECT_TRUE(editor->profileAction());
  // No stories: the bin asks first; "না" keeps everything.
  fake.on(kPdEp, FakeResponse::json(pdGet(pdRecord(5, "খ"), {})));
  // Loads the same editor again, this time with no stories in the reply, which brings the bin out.
  testsupport::run(editor->_loadFull());
  testsupport::settle();
  ASSERT_TRUE(editor->deleteAction());
  tap(editor->deleteAction());
  QWidget* dialog = app->overlays()->topContent();
  ASSERT_TRUE(dialog);
  QStringList texts;
  for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(u8("লেখক মুছবেন?")));
  EXPECT_TRUE(texts.contains(u8("শুধু যে লেখকের কোনো গল্প নেই, তাঁকেই মোছা যায়।")));
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), u8("না"));
  // The number of requests before the question is answered. A "no" must leave it as it is, and the
  // two tries below count on from it.
  const int asked = fake.count(kPdEp);
  tap(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")));
  EXPECT_EQ(fake.count(kPdEp), asked);
  // A refusal keeps the editor; a yes that succeeds closes it without a result.
  fake.on(kPdEp, QList<FakeResponse>{
                     FakeResponse::json(u8(R"({"success":false,"message":"গল্প আছে"})").toUtf8()),
                     FakeResponse::json(u8(R"({"success":true,"message":"মুছে ফেলা হয়েছে"})").toUtf8())});
  // The first round is refused by the service, the second succeeds. After the refusal the editor
  // and its bin must still be there, or the second tap would have nothing to press.
  for (int i = 0; i < 2; ++i) {
    tap(editor->deleteAction());
    QWidget* d = app->overlays()->topContent();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(), u8("মুছুন"));
    tap(d->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    // asked + 1 + i is one more request per round, so a delete sent twice would miss the expected
    // count.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return fake.count(kPdEp) == asked + 1 + i; }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(json::dump(fake.requestsTo(kPdEp).last().jsonBody()),
              QByteArray(R"({"token":"tok","action":"delete","id":5})"));
    EXPECT_EQ(snack(), i == 0 ? u8("গল্প আছে") : u8("মুছে ফেলা হয়েছে"));
    // False after the refusal and true after the success: the page closes when the author is
    // really gone.
    EXPECT_EQ(result->done, i == 1);
  }
  // The page closes with an empty value, so the page that opened it is not handed the record of a
  // deleted author.
  EXPECT_FALSE(result->value->isValid());
}

TEST_F(PdAuthorPagesTest, StoryChipsByStatusAndClosingMidLoad) {
  const LuxColors dark(true), light(false);
  struct Look {
    const char* status;
    const char* label;
    QColor colour;
  };
  for (const Look& c : {Look{"pending", "পর্যালোচনায়", QColor(0xFF, 0xC7, 0x5F)},
                        Look{"approved", "প্রকাশিত", QColor(0x34, 0xD3, 0x99)},
                        Look{"rejected", "বাতিল", QColor(0xF8, 0x71, 0x71)},
                        Look{"needs_revision", "সংশোধন প্রয়োজন", QColor(0xFB, 0x92, 0x3C)},
                        Look{"draft", "draft", dark.textMuted()}}) {
    // The four known statuses have a label and a colour of their own. An unknown one such as
    // "draft" shows its raw text in the muted colour.
    const auto look = PdAuthorEditorScreen::statusLook(QString::fromUtf8(c.status), dark);
    EXPECT_EQ(look.label, u8(c.label));
    EXPECT_EQ(look.colour, c.colour) << c.status;
  }
  // The muted colour comes from the colours passed in, so the light set gives the light one.
  EXPECT_EQ(PdAuthorEditorScreen::statusLook(QStringLiteral("odd"), light).colour, light.textMuted());
  fake.on(kPdEp, FakeResponse::json(pdGet(pdRecord(5, "খ"), {pdStory(9, "প্রকাশিত গল্প", "approved"),
                                                             pdStory(10, "ফেরত", "needs_revision")})));
  openEditor(pdRecord(5, "খ"));
  ASSERT_TRUE(editorLoaded());
  const auto chips = editor->findChildren<StudioTintChip*>(QStringLiteral("pdStatusChip"));
  ASSERT_EQ(chips.size(), 2);
  EXPECT_EQ(chips[0]->tint(), QColor(0x34, 0xD3, 0x99));
  // 38 of 255 is about 15 % for the filling, and 102 of 255 is 40 % for the border, both of the
  // same tint.
  EXPECT_EQ(chips[0]->fillColour().alpha(), 38);
  EXPECT_EQ(chips[0]->borderColour().alpha(), 102);
  EXPECT_EQ(label(editor, "pdStoryCount"), u8("২টি"));
  // Closed while the author loads: the late answer touches nothing.
  app->navigator()->pop();
  testsupport::settleAndReap();
  FakeResponse slow = FakeResponse::json(pdGet(pdRecord(6, "গ"), {}));
  slow.delayMs = 300;
  fake.on(kPdEp, slow);
  openEditor(pdRecord(6, "গ"));
  // Confirms that the load is still running; otherwise the pop below would close a page with
  // nothing on the way.
  EXPECT_TRUE(editor->isLoadingStories());
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_TRUE(editor.isNull());
  // Lets the late answer come in with the editor already deleted. Reaching the end of the test is
  // the check.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
}

// ---- avatar and picker ----------------------------------------------------------------------------

TEST(PdAvatarInitial, FirstCodePointOfTheTrimmedName) {
  // The third case starts with a letter that takes two UTF-16 units in a QString. Taking the first
  // QChar would cut it in half, so the initial must be read by code point. Names that are blank or
  // missing give a question mark.
  struct Case {
    QString name;
    QString initial;
  };
  for (const Case& c :
       {Case{u8("কিরণ"), u8("ক")}, Case{u8("  রবি "), u8("র")},
        Case{QString::fromUcs4(U"\U0001D49Cbc"), QString::fromUcs4(U"\U0001D49C")},
        Case{QStringLiteral("   "), QStringLiteral("?")}, Case{QString(), QStringLiteral("?")}})
    EXPECT_EQ(PdAvatar::initialOf(Json{{"name", c.name.toStdString()}}), c.initial) << c.name.toStdString();
  EXPECT_EQ(PdAvatar::initialOf(Json::object()), QStringLiteral("?"));
  PdAvatar big(Json{{"name", "ক"}}, 104);
  EXPECT_EQ(big.size(), QSize(104, 104));
}

// The picker waits 300 ms after a change, against 350 ms in the list. Nothing is sent at 299 ms,
// and one more millisecond sends the search.
TEST_F(PdAuthorPagesTest, PickerWaitsAPauseAndDismissalAnswersNone) {
  fake.on(kPdEp, FakeResponse::json(pdList({pdRecord(1, "ক")}, false, 1)));
  start();
  auto box = std::make_shared<testsupport::Box<std::optional<Json>>>();
  // The picker answers later, so its value goes into a box that the test reads after the sheet has
  // closed.
  testsupport::storeInto<std::optional<Json>>(pickPdAuthor(app->navigator()->top()), box);
  PdPickerSheet* sheet = nullptr;
  // Looks the sheet up anew on each try, as it may not be on top yet, and waits for its first load
  // as well.
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    sheet = qobject_cast<PdPickerSheet*>(app->overlays()->topContent());
    return sheet && !sheet->isLoading();
  }));
  ASSERT_TRUE(testsupport::waitForReplies());
  sheet->search()->edit()->setText(u8("ক"));
  testsupport::settle();
  Clock::advance(299);
  testsupport::settle();
  EXPECT_EQ(fake.count(kPdEp), 1);
  Clock::advance(1);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(kPdEp) == 2; }, 1000, 5000, 0));
  // A new search starts from the first row and does not carry on from the rows already shown.
  EXPECT_EQ(json::at(fake.requestsTo(kPdEp).last().jsonBody(), "offset"), Json(0));
  ASSERT_TRUE(testsupport::waitForReplies());
  app->overlays()->dismissTop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  // The picker does answer when it is dismissed, but with no author, so the caller is not left
  // waiting.
  EXPECT_FALSE(box->value->has_value());
}

// ---- renders --------------------------------------------------------------------------------------

TEST_F(PdAuthorPagesTest, RendersOfTheListEditorAndPickerInBothModes) {
  const QList<Json> rows = {pdRecord(1, "রবীন্দ্রনাথ ঠাকুর", true, 3, 2, "১৮৬১–১৯৪১"),
                            pdRecord(2, "বেগম রোকেয়া সাখাওয়াত হোসেন", true, 1, 1, "১৮৮০–১৯৩২"),
                            pdRecord(3, "মাইকেল মধুসূদন দত্ত", false, 0, 0, "১৮২৪–১৮৭৩"),
                            pdRecord(4, "ঈশ্বরচন্দ্র বিদ্যাসাগর", false, 2, 1)};
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    // Set before the pages are opened, so that each of them is built in the mode being rendered.
    ThemeNotifier::isDarkMode.set(dark);
    const LuxColors c(dark);
    for (const int width : {420, 1100}) {
      // Drops the replies and the counts of the round before; the list is rendered twice per mode,
      // narrow and wide.
      fake.reset();
      fake.on(kPdEp, FakeResponse::json(pdList(rows, true, 22)));
      openList(width, 860);
      ASSERT_TRUE(listLoaded());
      testsupport::settle();
      const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
      EXPECT_FALSE(
          testsupport::renderToPng(app.get(), QStringLiteral("pd_authors_list_%1_%2").arg(mode).arg(width))
              .isEmpty());
      // The gold tick of the first row: its disc is gold inside.
      auto* tick = list->rowWidget(0)->findChild<VerifiedBadge*>();
      ASSERT_TRUE(tick);
      const QImage t = tick->grab().toImage();
      // Reads a fifth of the way down on the middle line, inside the disc. Gold shows as red well
      // above blue, so a grey or blue tick would fail.
      const QColor centre = t.pixelColor(t.width() / 2, int(t.height() * 0.2));
      EXPECT_GT(centre.red(), centre.blue() + 40) << centre.name().toStdString();
      // Besides freeing the window for the next width, this lets openEditor() below start an app
      // of its own, since it keeps a running one.
      app.reset();
    }
    fake.reset();
    fake.on(kPdEp, FakeResponse::json(pdGet(rows[0], {pdStory(9, "নদীতীরের আখ্যান", "approved"),
                                                      pdStory(10, "পোস্টমাস্টারের চিঠি", "pending"),
                                                      pdStory(11, "মেঘ ও রৌদ্র", "needs_revision"),
                                                      pdStory(12, "জীবিত ও মৃত", "rejected")})));
    openEditor(rows[0], false, 560);
    // Makes the window taller than the start gives, so that the form and its four stories have
    // room in the picture.
    app->resize(560, 1500);
    ASSERT_TRUE(editorLoaded());
    testsupport::settle();
    EXPECT_FALSE(
        testsupport::renderToPng(app.get(), QStringLiteral("pd_author_editor_%1")
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))
            .isEmpty());
    // The pending chip is filled with its colour at 15 % over the card.
    auto* chip = editor->findChildren<StudioTintChip*>(QStringLiteral("pdStatusChip")).value(1);
    ASSERT_TRUE(chip);
    const QImage ci = chip->grab().toImage();
    // Steps in by half the height plus 3 px to get past the rounded end, and stays near the top,
    // above the text.
    const QColor inside = ci.pixelColor(3 + ci.height() / 2, 2);
    // On plain grey, red plus green equals twice the blue. The tint has 255 + 199 = 454 against 2
    // × 95 = 190, so 15 % of it over grey adds about 40 to the difference, and a chip without its
    // filling would fail.
    EXPECT_GT(inside.red() + inside.green(), 2 * inside.blue()) << inside.name().toStdString();
    app.reset();
    fake.reset();
    fake.on(kPdEp, FakeResponse::json(pdList(rows, false, 4)));
    start(480, 860);
    auto box = std::make_shared<testsupport::Box<std::optional<Json>>>();
    testsupport::storeInto<std::optional<Json>>(pickPdAuthor(app->navigator()->top()), box);
    PdPickerSheet* sheet = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      sheet = qobject_cast<PdPickerSheet*>(app->overlays()->topContent());
      return sheet && !sheet->isLoading();
    }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_FALSE(
        testsupport::renderToPng(app.get(), QStringLiteral("pd_author_picker_%1")
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))
            .isEmpty());
    const QImage s = sheet->grab().toImage();
    // Reads 4 px above the bottom edge on the middle line, where the sheet's own background must
    // show in the colour of the mode.
    EXPECT_TRUE(testsupport::near(s.pixel(s.width() / 2, s.height() - 4), c.bg(), 6));
    // Closes the sheet and lets it be deleted before the app goes, so the picker's answer is
    // settled while its page still exists.
    app->overlays()->closeAll();
    testsupport::settleAndReap();
    app.reset();
  }
}

}  // namespace
