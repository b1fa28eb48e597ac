// The category and tag pickers hosted in a small form, driven like a writer against the fake
// service: adding and cutting tags, suggestions and their pause, the category sheet's limits and
// results; the story helpers; renders of both, and the pickers against the sample service.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/studio/story_taxonomy.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/studio/taxonomy_picker.h"
#include "support/app_page_test.h"

namespace {

// Waits in real time, the virtual clock standing still.
bool waitPickers(const std::function<bool()>& done, int ms = 3000) {
  // QElapsedTimer runs on real time, so the loop ends even though nothing advances Clock. Each
  // pass handles events for at most about 5 ms before the condition is asked again.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < testsupport::realBudget(ms))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more after the loop, so a condition that came true in the very last pass of events
  // still counts as success.
  return done();
}

// The embedding form: holds the lists, stores what the fields hand back and passes it in again.
class PickerForm : public Page {
 public:
  explicit PickerForm(QList<qint64> ids = {}, QStringList tags = {})
      : ids(std::move(ids)), tags(std::move(tags)) {
    // The colours are read once, while the form is built. A test that wants the other theme has to
    // set it before it opens the form.
    const LuxColors colors = LuxColors::current();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(14);
    // this->ids names the member. The parameter of the same name has been moved from by now and
    // would give the field an empty list.
    categories = new CategoryPickerField(
        this->ids,
        [this](QList<qint64> next) {
          // The callback uses the categories pointer, which is assigned only once the field's
          // constructor has returned. It is therefore good for hand-offs that come after
          // construction, such as a confirmed sheet.
          ++categoryCalls;
          this->ids = next;
          categories->setSelectedIds(next);
        },
        colors);
    tagField = new TagInputField(
        this->tags,
        [this](QStringList next) {
          ++tagCalls;
          // The list is stored first and then passed back in, so the field shows what its owner
          // holds. A test can compare form->tags with the whole list after every change.
          this->tags = next;
          tagField->setTags(next);
        },
        colors);
    l->addWidget(categories);
    l->addWidget(tagField);
    l->addStretch(1);
    // Without the automatic fill a plain widget would not paint the Window colour set below, and
    // the renders would show whatever lies behind the form.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.bg());
    setPalette(pal);
  }
  QList<qint64> ids;
  QStringList tags;
  // Counts the hand-offs, which the lists alone cannot show: a field that hands back an unchanged
  // list and one that hands back nothing leave the same ids or tags.
  int categoryCalls = 0, tagCalls = 0;
  CategoryPickerField* categories;
  TagInputField* tagField;
};

// Nine categories, of which a writer may pick six. Ids 1 to 6 are active with an empty "auto"; 7
// and 9 carry an automatic kind and 8 is inactive. Tests wait for known() to reach 9, while the
// sheet offers only 6.
QByteArray categoriesBody() {
  Json cats = Json::array();
  const char* names[] = {"রহস্য", "রোমান্স", "ইতিহাস", "বিজ্ঞান", "ভৌতিক", "কবিতা"};
  // Ids start at one, so names[i] belongs to id i + 1: "রোমান্স" is names[1] and id 2, "বিজ্ঞান"
  // is names[3] and id 4. The sheet tests rely on this pairing.
  for (int i = 0; i < 6; ++i)
    cats.push_back({{"id", i + 1}, {"name", names[i]}, {"icon", ""}, {"is_active", 1}, {"auto", ""}});
  cats.push_back({{"id", 7}, {"name", "চিরায়ত"}, {"icon", ""}, {"is_active", 1}, {"auto", "pd"}});
  cats.push_back({{"id", 8}, {"name", "বন্ধ"}, {"icon", ""}, {"is_active", 0}, {"auto", ""}});
  cats.push_back({{"id", 9}, {"name", "উপন্যাস"}, {"icon", ""}, {"is_active", 1}, {"auto", "type:উপন্যাস"}});
  return QByteArray::fromStdString(
      Json({{"success", true}, {"categories", cats}, {"total_books", 40}}).dump());
}

// An empty list still gives a successful answer, with an empty "tags" array. That is the default
// route of the fixture.
QByteArray tagsBody(const QStringList& names) {
  Json tags = Json::array();
  for (const QString& n : names) tags.push_back({{"name", n.toStdString()}});
  return QByteArray::fromStdString(Json({{"success", true}, {"tags", tags}}).dump());
}

QString queryOf(const FakeRequest& r) { return asText(json::at(r.jsonBody(), "q")); }

class TaxonomyPickerTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    // The base set-up runs first and the routes are added afterwards. TaxonomyApi is reset here
    // and again in TearDown, so that no test starts from what an earlier one loaded.
    AppPageTest::SetUp();
    TaxonomyApi::resetForTests();
    fake.on(QStringLiteral("get_categories.php"), FakeResponse::json(categoriesBody()));
    // No suggestions unless a test asks for them. Such a test replaces this route before it calls
    // open(), because the field sends its first query by itself once the pause has passed.
    fake.on(QStringLiteral("story_taxonomy.php"), FakeResponse::json(tagsBody({})));
  }
  void TearDown() override {
    AppPageTest::TearDown();
    TaxonomyApi::resetForTests();
  }
  // May be called repeatedly in one test, as the table and render loops do. Each call starts the
  // app at the given size and builds a new form, whose hand-off counters begin at zero again.
  PickerForm* open(QList<qint64> ids = {}, QStringList tags = {}, int width = 520, int height = 760) {
    startApp(width, height);
    form = new PickerForm(std::move(ids), std::move(tags));
    app->navigator()->replaceAll(form, Navigator::Transition::None);
    testsupport::settle();
    return form;
  }
  // Lets the suggestion pause pass and the answer arrive.
  void pause(qint64 ms = 300) {
    // Two clocks are at work. The virtual one moves past the pause so that the request is sent,
    // then real time is waited out until no send is in flight. The last settle lets the widgets
    // take in the answer.
    Clock::advance(ms);
    testsupport::settle();
    waitPickers([]() { return testsupport::sendsInFlight() == 0; });
    testsupport::settle();
  }
  // Null when the topmost overlay is something other than a category sheet, or when there is none.
  // Tests check the pointer before using it.
  CategorySheet* sheet() const { return qobject_cast<CategorySheet*>(app->overlays()->topContent()); }
  // An empty string stands for "no snack bar showing", so a table row can state silence as its
  // expected text.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }

  testsupport::Isolation iso;
  // Becomes null by itself when the form is deleted, whether by the app or by a test that deletes
  // it on purpose.
  QPointer<PickerForm> form;
};

TEST_F(TaxonomyPickerTest, AddingTagsTable) {
  const QString a30(30, QLatin1Char('a'));
  const QString grin = QString::fromUtf8("😀");
  // One row: the tags held before, the text put into the input before Return, the complete list
  // expected afterwards, and the snack bar text, empty for none.
  struct Case {
    const char* name;
    QStringList held;
    QString typed;
    QStringList want;
    QString snack;
  };
  QStringList nine;
  for (int i = 0; i < 9; ++i) nine << QStringLiteral("ট্যাগ%1").arg(i);
  // Lengths count UTF-16 units. After 29 letters the emoji takes units 30 and 31, so a cut at 30
  // would halve it and all of it goes; "কি" is dropped likewise, its vowel sign being unit 31. A
  // cut that ends in a blank is trimmed to 29. Duplicates are compared after the cut: thirty a's
  // plus "z" becomes the held tag. The snack bar appears only when a usable new tag finds no room,
  // so a duplicate or a one-letter piece at ten stays silent.
  const std::vector<Case> cases = {
      {"comma splits",
       {},
       QStringLiteral("নদী, পাহাড়"),
       {QStringLiteral("নদী"), QStringLiteral("পাহাড়")},
       {}},
      {"arabic comma splits",
       {},
       QStringLiteral("গ্রাম،শহর"),
       {QStringLiteral("গ্রাম"), QStringLiteral("শহর")},
       {}},
      {"hash becomes a space", {}, QStringLiteral("#রহস্য#গল্প"), {QStringLiteral("রহস্য গল্প")}, {}},
      {"blank runs collapse", {}, QStringLiteral("  দুই    শব্দ  "), {QStringLiteral("দুই শব্দ")}, {}},
      {"one-letter pieces dropped", {}, QStringLiteral("a, b"), {}, {}},
      {"same in another case dropped",
       {QStringLiteral("Mystery")},
       QStringLiteral("mystery"),
       {QStringLiteral("Mystery")},
       {}},
      {"nine plus three", nine, QStringLiteral("নতুন১, নতুন২, নতুন৩"),
       nine + QStringList{QStringLiteral("নতুন১")}, QStringLiteral("সর্বোচ্চ 10টা ট্যাগ দেওয়া যায়")},
      {"ten plus a duplicate says nothing",
       nine + QStringList{QStringLiteral("দশ")},
       QStringLiteral("দশ, x"),
       nine + QStringList{QStringLiteral("দশ")},
       {}},
      {"40 units cut to 30", {}, a30 + QStringLiteral("bbbbbbbbbb"), {a30}, {}},
      {"a cut inside a surrogate pair",
       {},
       QString(29, QLatin1Char('c')) + grin + QStringLiteral("dd"),
       {QString(29, QLatin1Char('c'))},
       {}},
      {"a cut inside a grapheme",
       {},
       QString(29, QLatin1Char('e')) + QStringLiteral("কি") + QStringLiteral("ff"),
       {QString(29, QLatin1Char('e'))},
       {}},
      {"a cut leaving a trailing blank",
       {},
       QString(29, QLatin1Char('g')) + QStringLiteral(" hhh"),
       {QString(29, QLatin1Char('g'))},
       {}},
      {"a cut equal to a held tag", {a30}, a30 + QStringLiteral("z"), {a30}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open({}, c.held);
    TagInputField* f = form->tagField;
    f->input()->setFocus();
    f->input()->setText(c.typed);
    QTest::keyClick(f->input(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(form->tags, c.want);
    EXPECT_GE(form->tagCalls, 1);  // handed on also when nothing was added
    EXPECT_EQ(f->input()->text(), QString());
    EXPECT_EQ(snack(), c.snack);
    // Rules that hold for the list in every row: at most 30 units, no half of a surrogate pair at
    // the end, no blanks at either end.
    for (const QString& t : form->tags) {
      EXPECT_LE(t.size(), 30);
      EXPECT_FALSE(t.back().isHighSurrogate());
      EXPECT_EQ(t, t.trimmed());
    }
  }
}

TEST_F(TaxonomyPickerTest, TypingACommaAddsRemovalDropsTheFirstEqualAndTheHintChangesAtTen) {
  // The same tag twice, at places 0 and 2. The form passes the list in directly, so the adding
  // rules that drop duplicates are not applied to it.
  open({}, {QStringLiteral("নদী"), QStringLiteral("গ্রাম"), QStringLiteral("নদী")});
  TagInputField* f = form->tagField;
  testsupport::typeText(f->input(), QStringLiteral("পাহাড়"));
  // Letters alone hand nothing on; the comma typed next is what turns the text into a tag.
  EXPECT_EQ(form->tagCalls, 0);
  testsupport::typeText(f->input(), QStringLiteral(","));
  testsupport::settle();
  EXPECT_EQ(form->tags, (QStringList{"নদী", "গ্রাম", "নদী", "পাহাড়"}));
  EXPECT_EQ(f->input()->text(), QString());
  // The close mark of the third chip removes the first "নদী".
  ASSERT_TRUE(f->tagCloseMark(2));
  QTest::mouseClick(f->tagCloseMark(2), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(form->tags, (QStringList{"গ্রাম", "নদী", "পাহাড়"}));
  EXPECT_EQ(f->input()->placeholderText(), QStringLiteral("ট্যাগ লিখে Enter বা কমা (,) চাপুন — যেমন গোয়েন্দা"));
  // Three tags are held and seven are typed, which makes exactly ten. The last piece has no comma
  // after it, so it needs the Return below.
  testsupport::typeText(f->input(), QStringLiteral("কক, খখ, গগ, ঘঘ, ঙঙ, চচ, ছছ"));
  QTest::keyClick(f->input(), Qt::Key_Return);
  testsupport::settle();
  ASSERT_EQ(form->tags.size(), 10);
  EXPECT_EQ(f->input()->placeholderText(), QStringLiteral("সর্বোচ্চ ট্যাগ দেওয়া হয়েছে"));
  // At ten only the hint changes. The input stays enabled, and further text is answered by the
  // adding rules.
  EXPECT_TRUE(f->input()->isEnabled());
}

TEST_F(TaxonomyPickerTest, SuggestionsWaitForThePauseLeaveHeldTagsOutAndOnlyTheNewestCounts) {
  QStringList many;
  for (int i = 0; i < 15; ++i) many << QStringLiteral("ট্যাগ%1").arg(i);
  fake.on(QStringLiteral("story_taxonomy.php"), FakeResponse::json(tagsBody(QStringList{"নদী"} + many)));
  open({}, {QStringLiteral("নদী"), QStringLiteral("ট্যাগ0")});
  TagInputField* f = form->tagField;
  // Nothing is asked before the pause, then the empty query once.
  Clock::advance(290);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("story_taxonomy.php")), 0);
  // 290 + 10 ms reaches exactly 300, so the request must go out at that moment and not before.
  pause(10);
  ASSERT_EQ(fake.count(QStringLiteral("story_taxonomy.php")), 1);
  EXPECT_EQ(queryOf(fake.requestsTo(QStringLiteral("story_taxonomy.php"))[0]), QString());
  // At most twelve, held tags left out whatever the letter case.
  QStringList want = many.mid(1, 12);
  // The service returns 16 names and two of them, "নদী" and "ট্যাগ0", are held. Of the 14 left,
  // "ট্যাগ1" to "ট্যাগ12" are shown and the last two fall off.
  EXPECT_EQ(f->visibleSuggestions(), want);
  EXPECT_TRUE(f->suggestionRow()->isVisible());
  // Typing restarts the pause: one request for the last text, trimmed.
  testsupport::typeText(f->input(), QStringLiteral("ট্য"));
  // 200 ms is short of the pause, so these first letters must not be asked for on their own. If
  // they were, the count below would be three: the opening query, this one and the full text.
  Clock::advance(200);
  testsupport::settle();
  testsupport::typeText(f->input(), QStringLiteral("াগ "));
  pause(300);
  const auto asked = fake.requestsTo(QStringLiteral("story_taxonomy.php"));
  ASSERT_EQ(asked.size(), 2);
  // The trailing blank typed after the word is not sent.
  EXPECT_EQ(queryOf(asked[1]), QStringLiteral("ট্যাগ"));
  // A tap on a suggestion adds it, and the empty query is asked again after the pause.
  ASSERT_TRUE(f->suggestionChip(0));
  QTest::mouseClick(f->suggestionChip(0), Qt::LeftButton);
  testsupport::settle();
  // The fake gives the same names for every query, so the first chip is again "ট্যাগ1", the first
  // name that is not held.
  EXPECT_EQ(form->tags.last(), many[1]);
  pause(300);
  EXPECT_EQ(queryOf(fake.requestsTo(QStringLiteral("story_taxonomy.php")).last()), QString());

  // A slow answer to an older query arrives after the newer one: it is dropped.
  FakeResponse slow = FakeResponse::json(tagsBody({QStringLiteral("পুরোনো")}));
  slow.delayMs = 400;
  // The list is answered in order: the first request gets the slow answer, the second the
  // immediate one. The older answer therefore lands last.
  fake.on(QStringLiteral("story_taxonomy.php"),
          QList<FakeResponse>{slow, FakeResponse::json(tagsBody({QStringLiteral("নতুন")}))});
  testsupport::typeText(f->input(), QStringLiteral("পু"));
  Clock::advance(300);
  testsupport::settle();
  testsupport::typeText(f->input(), QStringLiteral("ন"));
  Clock::advance(300);
  // Both answers must have arrived before the check. Stopping at the first would pass without the
  // late one ever being put to the test.
  ASSERT_TRUE(waitPickers([]() { return testsupport::sendsInFlight() == 0; }, 5000));
  testsupport::settle();
  EXPECT_EQ(f->suggestions(), QStringList{QStringLiteral("নতুন")});
}

TEST_F(TaxonomyPickerTest, FieldClosedWhileSuggestionsAreOnTheirWayTouchesNothing) {
  FakeResponse slow = FakeResponse::json(tagsBody({QStringLiteral("নদী")}));
  slow.delayMs = 300;
  fake.on(QStringLiteral("story_taxonomy.php"), slow);
  open();
  Clock::advance(300);
  // Waits until the request has reached the service, so that the form is deleted with an answer
  // still pending and not before anything was sent.
  ASSERT_TRUE(waitPickers([this]() { return fake.count("story_taxonomy.php") == 1; }));
  delete form.data();
  // The answer now arrives with no field left to receive it. A reply handler that still reached
  // for the field would touch freed memory here.
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("story_taxonomy.php")), 1);
}

TEST_F(TaxonomyPickerTest, CategorySheetOffersLimitsAndHandsBack) {
  open({2, 42});  // 42 is not known: "…" and it counts toward three
  // All nine categories count as known, the inactive and automatic ones included. Before they
  // arrive the chips have no names to show.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return form->categories->known().size() == 9; }));
  testsupport::settle();
  EXPECT_EQ(form->categories->chipTexts(), (QStringList{"★ রোমান্স", "…"}));
  QTest::mouseClick(form->categories, Qt::LeftButton, {}, QPoint(20, 20));
  testsupport::settle();
  CategorySheet* s = sheet();
  ASSERT_TRUE(s);
  // Only active categories without an automatic kind, in the service's order.
  QList<qint64> offered;
  // From the nine known ones, 7 and 9 fall out for their automatic kind and 8 for being inactive.
  for (const TaxCategory& c : s->shown()) offered << c.id;
  EXPECT_EQ(offered, (QList<qint64>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s->trayTexts(), (QStringList{"প্রধান ★ রোমান্স", "2. …"}));
  // The unknown id 42 takes a place too: with 2 that makes two of three, so one more pick fits.
  EXPECT_EQ(s->counterLabel()->text(), QStringLiteral("2/3"));
  // A third pick, then a fourth is refused with the snack bar and changes nothing.
  emit s->tile(4)->tapped();
  EXPECT_EQ(s->selection(), (QList<qint64>{2, 42, 4}));
  // The badge shows the place in the selection, not the id: 4 stands third in {2, 42, 4}.
  EXPECT_EQ(s->tile(4)->badgeText(), QStringLiteral("3"));
  emit s->tile(5)->tapped();
  EXPECT_EQ(s->selection(), (QList<qint64>{2, 42, 4}));
  EXPECT_EQ(snack(), QStringLiteral("সর্বোচ্চ 3টা ক্যাটাগরি বাছা যায়"));
  // Rank 0 means not picked; the refused tile must not keep a number.
  EXPECT_EQ(s->tile(5)->rank(), 0);
  // The pill of an unknown id does nothing; removing the primary promotes the next one.
  EXPECT_EQ(s->tile(2)->badgeText(), QStringLiteral("★"));
  // Tapping a picked tile takes it out, and those behind it move up in order. {2, 42, 4} becomes
  // {42, 4}: the unknown id is now primary and the badge of 4 falls from 3 to 2.
  emit s->tile(2)->tapped();
  EXPECT_EQ(s->selection(), (QList<qint64>{42, 4}));
  EXPECT_EQ(s->tile(4)->badgeText(), QStringLiteral("2"));
  emit s->tile(3)->tapped();
  EXPECT_EQ(s->selection(), (QList<qint64>{42, 4, 3}));
  // Search filters by name exactly as typed.
  testsupport::typeText(s->searchEdit(), QStringLiteral("  বিজ্ঞান "));
  testsupport::settle();
  // The blanks around the typed word do not hinder the match. The one hit is id 4, the fourth name
  // in the list.
  ASSERT_EQ(s->shown().size(), 1);
  EXPECT_EQ(s->shown()[0].id, 4);
  testsupport::typeText(s->searchEdit(), QStringLiteral("x"));
  testsupport::settle();
  EXPECT_TRUE(s->noMatchLabel()->isVisible());
  EXPECT_EQ(s->noMatchLabel()->text(), QStringLiteral("এই নামে কোনো ক্যাটাগরি নেই"));
  // The search narrows only what is shown. With no tile matching, the three picks still stand and
  // are counted on the button.
  EXPECT_EQ(s->confirmButton()->label(), QStringLiteral("ঠিক আছে · 3টা বাছাই"));
  // Dismissing hands nothing.
  app->overlays()->dismissTop();
  testsupport::settle();
  // The sheet edits its own selection. Three tiles were tapped with effect, yet the form has heard
  // nothing and keeps {2, 42}.
  EXPECT_EQ(form->categoryCalls, 0);
  EXPECT_EQ(form->ids, (QList<qint64>{2, 42}));
  // Confirm after removing everything hands [].
  QTest::mouseClick(form->categories, Qt::LeftButton, {}, QPoint(20, 20));
  testsupport::settle();
  // Fetched anew because the dismissed sheet is no longer the one on top. This one starts from the
  // field's list {2, 42} and not from the abandoned picks.
  s = sheet();
  ASSERT_TRUE(s);
  emit s->tile(2)->tapped();
  EXPECT_EQ(s->trayTexts(), (QStringList{"প্রধান ★ …"}));
  // The unknown id's pill cannot be removed from the tray; confirm hands the rest.
  s->confirm();
  testsupport::settle();
  EXPECT_EQ(form->categoryCalls, 1);
  EXPECT_EQ(form->ids, QList<qint64>{42});
  QTest::mouseClick(form->categories, Qt::LeftButton, {}, QPoint(20, 20));
  testsupport::settle();
  s = sheet();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->confirmButton()->label(), QStringLiteral("ঠিক আছে · 1টা বাছাই"));
  app->overlays()->dismissTop();
  testsupport::settle();
  // Set from outside, so the callback does not run: the call count stays at one and form->ids
  // still holds {42}. The next sheet opens with category 1 picked.
  form->categories->setSelectedIds({1});
  QTest::mouseClick(form->categories, Qt::LeftButton, {}, QPoint(20, 20));
  testsupport::settle();
  s = sheet();
  ASSERT_TRUE(s);
  emit s->tile(1)->tapped();
  EXPECT_EQ(s->confirmButton()->label(), QStringLiteral("ঠিক আছে"));
  QTest::mouseClick(s->confirmButton(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(form->categoryCalls, 2);
  // An empty selection can be confirmed and is handed on as an empty list, replacing the {42}
  // stored earlier.
  EXPECT_TRUE(form->ids.isEmpty());
}

TEST(StoryTaxonomyTest, GenreLineAndWithCurrent) {
  // An empty part leaves no separator behind, and the story type is put in front only when the
  // second argument asks for it. The same type without that argument gives the genre alone.
  EXPECT_EQ(genreLine(Json{{"genre", "রহস্য"}, {"sub_genre", ""}}), QStringLiteral("রহস্য"));
  EXPECT_EQ(genreLine(Json{{"genre", "রহস্য"}, {"sub_genre", ""}, {"story_type", "উপন্যাস"}}, true),
            QStringLiteral("উপন্যাস › রহস্য"));
  EXPECT_EQ(genreLine(Json{{"genre", "রহস্য"}, {"story_type", "উপন্যাস"}}), QStringLiteral("রহস্য"));
  // A null part is skipped like an empty one, while a number is turned into text.
  EXPECT_EQ(genreLine(Json{{"genre", nullptr}, {"sub_genre", 3}}), QStringLiteral("3"));
  EXPECT_EQ(genreLine(Json::object(), true), QString());
  const QStringList types = {"ছোট গল্প", "উপন্যাস", "কবিতা"};
  // A value missing from the list is added at its end, so a choice box can still show it. An
  // absent, empty or already listed value leaves the list as it is.
  EXPECT_EQ(withCurrent(types, QStringLiteral("নাটক")), (QStringList{"ছোট গল্প", "উপন্যাস", "কবিতা", "নাটক"}));
  EXPECT_EQ(withCurrent(types, QString()), types);
  EXPECT_EQ(withCurrent(types, std::nullopt), types);
  EXPECT_EQ(withCurrent(types, QStringLiteral("কবিতা")), types);
}

TEST_F(TaxonomyPickerTest, RendersFieldsAndSheetNarrowAndWideDarkAndLight) {
  fake.on(QStringLiteral("story_taxonomy.php"),
          FakeResponse::json(tagsBody({"গোয়েন্দা", "নদী", "পাহাড়", "ভূত", "রাত", "শহর"})));
  struct Case {
    bool dark;
    int width;
    const char* name;
  };
  for (const Case& c : {Case{true, 420, "pickers_dark_narrow"}, Case{false, 420, "pickers_light_narrow"},
                        Case{true, 900, "pickers_dark_wide"}, Case{false, 900, "pickers_light_wide"}}) {
    SCOPED_TRACE(c.name);
    // Has to come before open(), since the form reads its colours while it is built.
    ThemeNotifier::isDarkMode.set(c.dark);
    TaxonomyApi::resetForTests();
    // Category 3 comes first and is thus the primary one; the badge check further down looks at
    // tile 3 for that reason.
    open({3, 1}, {QStringLiteral("গোয়েন্দা"), QStringLiteral("পুরান ঢাকা")}, c.width, 820);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return form->categories->known().size() == 9; }));
    pause(300);
    ASSERT_FALSE(form->tagField->visibleSuggestions().isEmpty());
    testsupport::renderToPng(app.get(), QString::fromLatin1(c.name));
    QImage img = app->grab().toImage();
    // The primary chip is filled with the studio gradient: its left end is violet-ish, white text.
    QWidget* chip = form->categories->box()->findChild<QWidget*>(QStringLiteral("categoryChip"));
    ASSERT_TRUE(chip);
    // Six pixels in from the right end at half height. The widget position is used directly as an
    // image position, which fits a device pixel ratio of 1.
    const QPoint at = chip->mapTo(app.get(), QPoint(chip->width() - 6, chip->height() / 2));
    const QColor px = QColor::fromRgb(img.pixel(at));
    EXPECT_GT(px.red(), 150) << px.name().toStdString();  // toward the pink end of the gradient
    EXPECT_GT(px.blue(), 80) << px.name().toStdString();
    // The sheet: its own fill colour at the top beside the handle.
    QTest::mouseClick(form->categories, Qt::LeftButton, {}, QPoint(20, 20));
    testsupport::settle();
    CategorySheet* s = sheet();
    ASSERT_TRUE(s);
    // The height is 84 % of the parent's. For a parent 820 high that is int(688.8) = 688, so 686
    // to 690 pass.
    EXPECT_NEAR(s->height(), int(s->parentWidget()->height() * 0.84), 2);
    // Grabbed again, as the first image was taken before the sheet opened.
    img = app->grab().toImage();
    testsupport::renderToPng(app.get(), QString::fromLatin1(c.name) + QStringLiteral("_sheet"));
    const QPoint top = s->mapTo(app.get(), QPoint(s->width() / 2 + 60, 6));
    EXPECT_TRUE(testsupport::near(img.pixel(top), argb(c.dark ? 0xFF0E1019 : 0xFFF7F6FC), 4));
    // The primary tile carries the gradient badge at its top right.
    CategoryTile* primary = s->tile(3);
    ASSERT_TRUE(primary);
    const QPoint badge = primary->mapTo(app.get(), QPoint(primary->width() - 17, 16));
    const QColor b = QColor::fromRgb(img.pixel(badge));
    EXPECT_GT(b.blue(), 150) << b.name().toStdString();
    // Closes the sheet before the next row builds its own form, so that sheet() cannot find one
    // left from this row.
    app->overlays()->closeAll();
    testsupport::settle();
  }
}

TEST(TaxonomyPickerSampleTest, PickersShowSampleCategoriesAndSuggestions) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  TaxonomyApi::resetForTests();
  ASSERT_TRUE(sample.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  ThemeNotifier::isDarkMode.set(true);
  // Declared after sample and so destroyed before it: the service is still there while the app
  // shuts down.
  VellumoApp app;
  app.resize(560, 860);
  app.show();
  auto* form = new PickerForm({}, {});
  app.navigator()->replaceAll(form, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([form]() { return form->categories->known().size() > 5; }));
  // Twelve is the most the row shows, so waiting for that number means the sample service offered
  // at least as many tags.
  ASSERT_TRUE(testsupport::pumpUntil([form]() { return form->tagField->visibleSuggestions().size() == 12; }));
  // Tags used before, filtered by what is typed.
  testsupport::typeText(form->tagField->input(), QStringLiteral("নদী"));
  ASSERT_TRUE(testsupport::pumpUntil([form]() { return form->tagField->suggestions().size() == 1; }));
  EXPECT_EQ(form->tagField->suggestions(), QStringList{QStringLiteral("নদী")});
  QTest::keyClick(form->tagField->input(), Qt::Key_Return);
  // Checked with no event loop pass in between: the tag is handed on within the key press itself.
  EXPECT_EQ(form->tags, QStringList{QStringLiteral("নদী")});
  QTest::mouseClick(form->categories, Qt::LeftButton, {}, QPoint(20, 20));
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
  auto* s = qobject_cast<CategorySheet*>(app.overlays()->topContent());
  ASSERT_TRUE(s);
  EXPECT_GE(s->shown().size(), 10);
  for (const TaxCategory& c : s->shown())
    EXPECT_TRUE(c.active && c.autoKind.isEmpty()) << c.name.toStdString();
  // Taps the first and the third tile of whatever the service offers, so the test does not depend
  // on particular ids. It needs at least three, which the check for ten above covers.
  emit s->tile(s->shown()[0].id)->tapped();
  emit s->tile(s->shown()[2].id)->tapped();
  testsupport::renderToPng(&app, QStringLiteral("pickers_sample_sheet"));
  s->confirm();
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(form->ids.size(), 2);
  testsupport::renderToPng(&app, QStringLiteral("pickers_sample"));
  // Puts an empty page in place of the form and lets the events run out before TaxonomyApi is
  // reset. The form pointer is not used after this.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
  TaxonomyApi::resetForTests();
}

}  // namespace
