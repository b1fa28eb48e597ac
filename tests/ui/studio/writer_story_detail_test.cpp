// The writer's story page: the header status, episode titles, price lines and deadline notes as
// tables; then the page against the fake service: staff tools by role, revision and info pages,
// the two-column width, reloads that keep the cards, the exclusivity choice from the dialog to the
// locked card, the cover change; closing mid-request; renders.
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "widgets/review/rv_time.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "platform/file_selector.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "screens/formats/book_format_editor_screen.h"
#include "screens/studio/story_pricing_editor.h"
#include "screens/studio/writer_edit_episode_screen.h"
#include "screens/studio/writer_story_detail_screen.h"
#include "screens/studio/writer_story_info_screen.h"
#include "screens/studio/writer_story_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/exclusive_widgets.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// The id doubles as the sort_order, so episode 1 is the first one unless extra says otherwise.
// With both counts at 0 the card has no figures to show.
Json storyEpisode(int id, const char* status, Json extra = Json::object()) {
  Json e = {{"id", id}, {"sort_order", id}, {"status", status}, {"edit_count", 0}, {"view_count", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
  return e;
}

// A free story with a blank sub-genre and the price as text. The keys is_exclusive and
// exclusive_chosen are left out, which the page has to take as not chosen yet.
Json detailStory(Json extra = Json::object()) {
  Json s = {{"id", 31},         {"story_title", "কাঁচের ঘর"}, {"story_type", "উপন্যাস"}, {"genre", "রহস্য"},
            {"sub_genre", " "}, {"pricing_type", "ফ্রি"},     {"book_price", "0"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

QByteArray detailBody(Json story, Json episodes) {
  return QByteArray::fromStdString(Json{{"success", true}, {"story", story}, {"episodes", episodes}}.dump());
}

// One episode can decide the header. A needed revision wins over a rejection, and a rejection over
// the rest. Published needs approval throughout, so one pending episode, one without a status or
// an empty list gives "পর্যালোচনায়".
TEST(WriterStoryReadingsTest, HeaderStatusOrder) {
  const bool dark = true;
  struct Case {
    QList<Json> episodes;
    const char* label;
  };
  const Case cases[] = {
      {{}, "পর্যালোচনায়"},
      {{storyEpisode(1, "approved")}, "প্রকাশিত"},
      {{storyEpisode(1, "approved"), Json{{"id", 2}}}, "পর্যালোচনায়"},  // a missing status
      {{storyEpisode(1, "rejected"), storyEpisode(2, "approved")}, "বাতিল"},
      {{storyEpisode(1, "rejected"), storyEpisode(2, "needs_revision")}, "সংশোধন দরকার"},
      {{storyEpisode(1, "pending"), storyEpisode(2, "approved")}, "পর্যালোচনায়"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(WriterStoryDetailScreen::headerStatus(c.episodes, dark).label, u8(c.label));
  }
  // The second argument picks the look. The published colour is checked as an exact value for the
  // light one.
  EXPECT_EQ(WriterStoryDetailScreen::headerStatus({storyEpisode(1, "approved")}, false).colour,
            QColor::fromRgba(0xFF12A26B));
  // The out parameter tells whether the live dot is drawn. It is true after the first call, so the
  // second call must write false and not merely leave it alone.
  bool live = false;
  EXPECT_EQ(WriterStoryDetailScreen::episodeStatus(Json{{"id", 1}}, true, &live).label, u8("পর্যালোচনায়"));
  EXPECT_TRUE(live);
  // A status the page does not know is shown as its raw text instead of being passed off as one of
  // the known ones.
  EXPECT_EQ(WriterStoryDetailScreen::episodeStatus(storyEpisode(1, "held"), true, &live).label,
            QStringLiteral("held"));
  EXPECT_FALSE(live);
  // The first argument counts from zero and the second is the number of episodes: (1, 3) gives
  // part 2, while a single episode is called the whole story.
  EXPECT_EQ(WriterStoryDetailScreen::episodeTitle(0, 1), u8("সম্পূর্ণ গল্প"));
  EXPECT_EQ(WriterStoryDetailScreen::episodeTitle(1, 3), u8("অংশ ২"));
}

// The single sale flag counts only together with the paid type, so a free story with the flag set
// stays free. The flag is understood as 1 or "true", and as not set for "0". A price of 0 means
// that it has yet to be fixed.
TEST(WriterStoryReadingsTest, PricingModeAndPriceLine) {
  struct Case {
    Json story;
    const char* mode;
    const char* line;
  };
  const Case cases[] = {
      {Json{{"pricing_type", "পেইড"}, {"is_single_sale", "0"}}, "পেইড", "মূল্য: পেইড"},
      {Json{{"pricing_type", "পেইড"}, {"is_single_sale", 1}, {"book_price", 0}}, "একক বিক্রি",
       "মূল্য: একক বিক্রি · দাম ঠিক হওয়ার অপেক্ষায়"},
      {Json{{"pricing_type", "পেইড"}, {"is_single_sale", "true"}, {"book_price", "150"}}, "একক বিক্রি",
       "মূল্য: একক বিক্রি · ৳১৫০"},
      {Json{{"pricing_type", "ফ্রি"}, {"is_single_sale", 1}}, "ফ্রি", "মূল্য: ফ্রি"},
      {Json::object(), "ফ্রি", "মূল্য: ফ্রি"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(pricingModeOf(c.story), u8(c.mode));
    EXPECT_EQ(WriterStoryDetailScreen::priceLine(c.story), u8(c.line));
  }
  // Without a story record the mode falls back to free, the same as for an empty one.
  EXPECT_EQ(pricingModeOf(std::nullopt), u8("ফ্রি"));
}

// The colour follows the days left: amber at 4, pink at 3 and below, and teal when the clock is
// paused. Zero and negative days both read as time over.
TEST(WriterStoryReadingsTest, DeadlineNotes) {
  const LuxColors c(true);
  // The middle of the sentence, shared by the running and the expired notes. The rows add the
  // start, and the end with or without the date.
  const char* const rest = " — এর মধ্যে সংশোধন করে জমা না দিলে গল্পটি নিজে থেকে মুছে যাবে";
  struct Case {
    Json episode;
    bool shown;
    QString text;
    QColor colour;
  };
  // The deadline is added in brackets when it can be read as a date with a time, so "2026-12-13"
  // alone is left out. The days may be a whole number or one written in plain digits: null, 2.5,
  // "x" and the Bangla digit give no note, and neither does a pause without days.
  const Case cases[] = {
      {Json{{"writer_days_left", 4}, {"writer_deadline_at", "2026-12-13 21:48:00"}}, true,
       u8("আর ৪ দিন বাকি") + u8(rest) + u8(" (১৩ ডিসে ২০২৬, রাত ৯:৪৮)।"), c.amber()},
      {Json{{"writer_days_left", "3"}}, true, u8("আর ৩ দিন বাকি") + u8(rest) + u8("।"), c.pink()},
      {Json{{"writer_days_left", 0}, {"writer_deadline_at", "2026-12-13"}}, true,
       u8("সময় শেষ হয়ে গেছে") + u8(rest) + u8("।"), c.pink()},
      {Json{{"writer_days_left", -2}}, true, u8("সময় শেষ হয়ে গেছে") + u8(rest) + u8("।"), c.pink()},
      {Json{{"writer_days_left", 5}, {"revision_paused", "1"}}, true,
       u8("ভেলুমান আপনার সময় থামিয়ে রেখেছে — এখন গল্পটি মুছবে না। সুবিধামতো সংশোধন করে জমা দিন (বাকি আছে ৫ "
          "দিন)।"),
       c.teal()},
      {Json{{"revision_paused", true}}, false, {}, {}},
      {Json{{"writer_days_left", nullptr}}, false, {}, {}},
      {Json{{"writer_days_left", "২"}}, false, {}, {}},
      {Json{{"writer_days_left", 2.5}}, false, {}, {}},
      {Json{{"writer_days_left", "x"}}, false, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.episode.dump());
    const auto note = deadlineNoteOf(k.episode, true);
    // ASSERT keeps a wrong answer from reaching the lines that open the optional. Rows that expect
    // no note stop at the continue.
    ASSERT_EQ(note.has_value(), k.shown);
    if (!note) continue;
    EXPECT_EQ(note->text(), k.text);
    EXPECT_EQ(note->colour, k.colour);
  }
}

// The hour is reworded but not shifted to another time zone: 21:48 becomes 9:48 at night and 00:05
// becomes 12:05 at night. Text that cannot be read gives an empty string, which is how a caller
// can tell.
TEST(WriterStoryReadingsTest, BangladeshDateTimeText) {
  struct Case {
    const char* stamp;
    const char* text;
  };
  // The rows fix a name for the part of the day at certain hours: 4 dawn, 6 morning, 12 noon, 16
  // afternoon, 18 evening. Seconds, fractions and a T are accepted, outer blanks are ignored. A
  // month 13, 30 February and a zone offset are refused.
  const Case cases[] = {
      {"2026-12-13 21:48:00", "১৩ ডিসে ২০২৬, রাত ৯:৪৮"},
      {"2027-01-01 00:05:00", "১ জানু ২০২৭, রাত ১২:০৫"},
      {"  2026-03-07 06:05:09  ", "৭ মার্চ ২০২৬, সকাল ৬:০৫"},
      {"2026-05-02T12:30", "২ মে ২০২৬, দুপুর ১২:৩০"},
      {"2026-05-02 04:00:00.25", "২ মে ২০২৬, ভোর ৪:০০"},
      {"2026-05-02 16:10", "২ মে ২০২৬, বিকেল ৪:১০"},
      {"2026-05-02 18:10", "২ মে ২০২৬, সন্ধ্যা ৬:১০"},
      {"2026-05-02 1:10", ""},  // 15 characters
      {"2026-13-02 10:10:00", ""},
      {"2026-02-30 10:10:00", ""},
      {"yesterday at noon!", ""},
      {"2026-05-02 10:10:00+06:00", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(rvBdDateTime(u8(c.stamp)), u8(c.text));
  }
}

// Checks the widths on either side of the switch: at 859 the right column lies below the left one,
// at 860 they stand side by side.
TEST(WriterStoryReadingsTest, TwoColumnsFromEightHundredSixty) {
  auto* body = new StoryDetailBody;
  auto* a = new QLabel(QStringLiteral("left"));
  auto* b = new QLabel(QStringLiteral("right"));
  // With minimum heights of 100 and 300, stacking needs at least 400 while two columns need little
  // more than the taller one. That gap is what the height comparison at the end relies on.
  a->setMinimumHeight(100);
  b->setMinimumHeight(300);
  body->leftColumn()->addWidget(a);
  body->rightColumn()->addWidget(b);
  body->resize(859, body->heightForWidth(859));
  body->show();
  testsupport::settle();
  EXPECT_EQ(body->left()->x(), body->right()->x());
  EXPECT_GT(body->right()->y(), body->left()->geometry().bottom());
  // Kept before the resize, for comparison with the height at 860.
  const int narrowHeight = body->heightForWidth(859);
  body->resize(860, body->heightForWidth(860));
  testsupport::settle();
  EXPECT_EQ(body->left()->width(), StoryDetailBody::kLeftWidth);
  // QRect::right() is the last pixel inside, one less than x plus width: a column at 0 that is 100
  // wide ends at 99. The 1 makes up for it before the gap is added.
  EXPECT_EQ(body->right()->x(), body->left()->geometry().right() + 1 + StoryDetailBody::kGap);
  EXPECT_EQ(body->left()->y(), body->right()->y());
  EXPECT_LT(body->heightForWidth(860), narrowHeight);
  // The body has no parent, so nothing else would delete it. The columns and labels go with it.
  delete body;
}

using StoryCoverPicker = testsupport::FakeFileSelector;

// A one-coloured picture encoded as a real PNG, so that the page can read its size. The buffer has
// to be open for writing before save() and fills bytes directly.
QByteArray storyCoverPng(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor::fromRgb(0x2E, 0x2A, 0x78));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Opens the story page in the app, with a writer signed in and a fake file selector in place of
// the system's dialog. Tests queue the replies, call open() and then wait in loaded().
class WriterStoryDetailTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    signInAs(QStringLiteral("writer"));
    picker = std::make_shared<StoryCoverPicker>();
    // The platform and the fixture share the selector, so a test can change the file to be chosen
    // after the page is already open.
    Platform::setFileSelector(picker);
  }
  void TearDown() override {
    // The base class takes its things down while the fake selector is still installed. After that
    // the platform is cleared, so the next test does not inherit it.
    AppPageTest::TearDown();
    Platform::setFileSelector(nullptr);
  }
  // Replaces the global session user. Call it before open(), so that the page is built for the new
  // role.
  static void signInAs(const QString& role) {
    sessionUser = SessionUser(Json{{"id", 57}, {"name", "সুমন"}, {"role", json::str(role)}});
  }
  // A delay keeps the first load in flight long enough to see its spinner on a busy machine.
  void serve(Json story, Json episodes, int delayMs = 0) {
    FakeResponse reply = FakeResponse::json(detailBody(story, episodes));
    reply.delayMs = delayMs;
    fake.on(QStringLiteral("get_story_details.php"), reply);
  }
  // The app is made once and kept, so width and height count only for the first call or after
  // app.reset(). The page itself is new each time.
  WriterStoryDetailScreen* open(int width = 480, int height = 1000) {
    if (!app) {
      startApp(width, height);
    }
    // Clears the stack, including a story page from an earlier round of the same test, and leaves
    // an empty page for the new one to return to.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    // The id 31 is the one in detailStory() and the one expected later in the sent bodies.
    page = new WriterStoryDetailScreen(31, u8("কাঁচের ঘর"));
    app->navigator()->open(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // First waits for the page to leave its loading state, then for replies still on the way. A
  // failed load also ends the loading state, so true does not mean that a story is there. A
  // deleted page gives false.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); }) &&
           testsupport::waitForReplies();
  }
  QList<QWidget*> visibleNamed(const char* name) const {
    QList<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(page)) out << w;
    return out;
  }
  QWidget* named(const char* name) const {
    // With several matches the last one is taken. None gives null, which the tests use to say that
    // a part is not on the page.
    const auto all = visibleNamed(name);
    return all.isEmpty() ? nullptr : all.last();
  }
  void tap(QWidget* w) {
    // On null this ends the helper with a recorded failure, and the calling test continues with
    // its next line.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QList<Json> updates() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("writer_update_story_info.php")))
      out << Json{{"body", r.body.toStdString()}};
    return out;
  }

  testsupport::Isolation iso;
  // Becomes null by itself when the page is deleted, which the tests of closing in the middle of a
  // request check directly.
  QPointer<WriterStoryDetailScreen> page;
  std::shared_ptr<StoryCoverPicker> picker;
};

// One story with an approved, a returned and a pending episode, so that the differences between
// the cards can be seen side by side.
TEST_F(WriterStoryDetailTest, CardsOfAStoryInRevision) {
  // The flags come once as text and once as a number. Exclusive and chosen together give the tag
  // in the header and the locked card in place of the open question.
  serve(detailStory({{"is_exclusive", "1"}, {"exclusive_chosen", 1}}),
        Json::array({storyEpisode(1, "approved", {{"view_count", 12345}, {"edit_count", "2"}}),
                     storyEpisode(2, "needs_revision",
                                  {{"review_comment", "শেষ দৃশ্যটা আরেকটু লিখুন।"}, {"writer_days_left", 3}}),
                     storyEpisode(3, "pending", {{"view_count", 12345}})}),
        400);
  open();
  // The first load is held back by 400 ms, so the spinner is still there after open() has settled.
  EXPECT_TRUE(named("loadingSpinner"));
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(named("loadingSpinner"));
  auto chip = [](QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("chipLabel"))->text(); };
  // The second episode alone decides the header, although the first is approved and the third is
  // pending.
  EXPECT_EQ(chip(named("headerStatus")), u8("সংশোধন দরকার"));
  EXPECT_TRUE(named("exclusiveTag"));
  EXPECT_EQ(visibleNamed("labelChip").size(), 2);  // the blank sub-genre is left out
  EXPECT_TRUE(named("exclusiveLocked"));
  EXPECT_FALSE(named("exclusiveOpen"));
  const auto revision = visibleNamed("revisionCard");
  ASSERT_EQ(revision.size(), 1);
  auto* rc = qobject_cast<StudioRevisionCard*>(revision[0]);
  // With several episodes the subtitle names the part. For a story of one episode the wording is
  // different, as the next but one test shows.
  EXPECT_EQ(rc->subtitleLabel()->text(), u8("অংশ ২ · ঠিক করে আবার জমা দিন"));
  EXPECT_TRUE(rc->messageLabel()->text().contains(u8("শেষ দৃশ্যটা আরেকটু লিখুন।")));
  ASSERT_TRUE(rc->findChild<QWidget*>(QStringLiteral("deadlineNote")));
  // The note keeps its unformatted text in a property, so the comparison does not depend on the
  // markup of the label.
  EXPECT_TRUE(rc->findChild<QWidget*>(QStringLiteral("deadlineNote"))
                  ->property("plain")
                  .toString()
                  .startsWith(u8("আর ৩ দিন বাকি")));
  const auto cards = visibleNamed("episodeCard");
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("episodeTitle"))->text(), u8("অংশ ২"));
  // The edit count came as the text "2" and the views as the number 12345. Both are written in
  // Bangla digits, the larger one with its separator.
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("episodeInfo"))->text(),
            u8("✎ ২ বার এডিট   👁 ১২,৩৪৫ বার দেখা"));
  // The same 12345 views are not shown on a pending episode, and with no edits either the whole
  // line is left out.
  EXPECT_FALSE(cards[2]->findChild<QLabel*>(QStringLiteral("episodeInfo")));
  EXPECT_TRUE(cards[2]->findChild<QWidget*>(QStringLiteral("liveDot")));
  // The action depends on the status: a returned episode offers the revision button, an approved
  // one the plain edit button.
  EXPECT_TRUE(cards[1]->findChild<QWidget*>(QStringLiteral("revisionButton")));
  EXPECT_TRUE(cards[0]->findChild<QWidget*>(QStringLiteral("editButton")));
  EXPECT_EQ(named("priceLine") ? qobject_cast<QLabel*>(named("priceLine"))->text() : QString(),
            u8("মূল্য: ফ্রি"));
}

TEST_F(WriterStoryDetailTest, HeaderChipsWrapWholeInTheNarrowestColumn) {
  serve(detailStory({{"is_exclusive", "1"},
                     {"exclusive_chosen", 1},
                     {"story_type", "উপন্যাস"},
                     {"genre", "থ্রিলার"},
                     {"sub_genre", "ক্রাইম-সাইকোলজিক্যাল থ্রিলার"}}),
        Json::array({storyEpisode(1, "approved"), storyEpisode(2, "needs_revision")}));
  // One column in a phone-wide window, and the 320-pixel left column of the wide layout.
  for (const int width : {360, 1280}) {
    SCOPED_TRACE(width);
    // Without this open() would keep the first window, and the second width would never be tried.
    app.reset();
    open(width, 1000);
    ASSERT_TRUE(loaded());
    QWidget* card = named("headerCard");
    ASSERT_TRUE(card);
    QList<QWidget*> chips = visibleNamed("labelChip");
    // Type, genre and sub-genre. This sub-genre is long on purpose of the wrap: it cannot share a
    // line with much else in a narrow column.
    ASSERT_EQ(chips.size(), 3);
    chips << named("headerStatus") << named("exclusiveTag");
    const QRect inCard = card->rect();
    for (QWidget* chip : chips) {
      ASSERT_TRUE(chip);
      // Whole: as wide as its text asks, and inside the card.
      EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->objectName().toStdString();
      // The chips may sit in nested widgets, so their place is mapped into the card before it is
      // compared with the card's rectangle.
      const QRect r(chip->mapTo(card, QPoint()), chip->size());
      EXPECT_TRUE(inCard.contains(r)) << chip->objectName().toStdString();
    }
    // The tag follows the status, on its line or the next one, never over it.
    const QRect status(named("headerStatus")->mapTo(card, QPoint()), named("headerStatus")->size());
    const QRect tag(named("exclusiveTag")->mapTo(card, QPoint()), named("exclusiveTag")->size());
    EXPECT_FALSE(status.intersects(tag));
  }
}

// Three loads in one test: a story of one part, a story without episodes and a refused request.
// The log and replies are cleared between them, and open() replaces the page.
TEST_F(WriterStoryDetailTest, OneEpisodeNoEpisodesAndAFailedFirstLoad) {
  serve(detailStory(), Json::array({storyEpisode(1, "needs_revision")}));
  open();
  ASSERT_TRUE(loaded());
  auto* rc = qobject_cast<StudioRevisionCard*>(named("revisionCard"));
  ASSERT_TRUE(rc);
  EXPECT_EQ(rc->subtitleLabel()->text(), u8("সম্পূর্ণ গল্প · ঠিক করে আবার জমা দিলে আবার পর্যালোচনা হবে"));
  // The episode carries no days left, so the revision card is built without a deadline note.
  EXPECT_FALSE(rc->findChild<QWidget*>(QStringLiteral("deadlineNote")));
  EXPECT_EQ(named("episodeCard")->findChild<QLabel*>(QStringLiteral("episodeTitle"))->text(),
            u8("সম্পূর্ণ গল্প"));

  fake.reset();
  serve(detailStory(), Json::array());
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(named("headerStatus")->findChild<QLabel*>(QStringLiteral("chipLabel"))->text(), u8("পর্যালোচনায়"));
  EXPECT_TRUE(named("noEpisodes"));

  fake.reset();
  // A refusal on the first load leaves no story to describe, so the header card is absent. The
  // heading and the empty notice still appear, and the page does not stay on its spinner.
  fake.on(QStringLiteral("get_story_details.php"), FakeResponse::json(R"({"success":false})"));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(named("headerCard"));
  EXPECT_TRUE(named("noEpisodes"));
  EXPECT_TRUE(named("episodesHeading"));
}

// The cover tool is for the admin alone. The layout tool is also for the editor when the author is
// not managed, and for pd_curator when the author is, so those two never share a story.
TEST_F(WriterStoryDetailTest, StaffToolsByRole) {
  struct Case {
    const char* role;
    bool managed;
    bool layout;
    bool cover;
  };
  const Case cases[] = {
      {"reader", false, false, false}, {"writer", false, false, false},     {"editor", false, true, false},
      {"editor", true, false, false},  {"pd_curator", false, false, false}, {"pd_curator", true, true, false},
      {"admin", false, true, true},    {"admin", true, true, true},         {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + (c.managed ? " managed" : ""));
    signInAs(QString::fromLatin1(c.role));
    fake.reset();
    // The flag arrives as text in both cases: "true" must be read as yes and "0" as no, although
    // neither string is empty.
    serve(detailStory({{"is_managed_author", c.managed ? "true" : "0"}}),
          Json::array({storyEpisode(1, "pending")}));
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(named("layoutButton") != nullptr, c.layout);
    EXPECT_EQ(named("coverButton") != nullptr, c.cover);
    // The box around the tools is there only if it has something in it, so a reader or writer does
    // not see an empty frame.
    EXPECT_EQ(named("staffTools") != nullptr, c.layout || c.cover);
  }
  // The layout button opens the editor; its return reloads nothing.
  signInAs(QStringLiteral("editor"));
  fake.reset();
  serve(detailStory(), Json::array({storyEpisode(1, "pending")}));
  open();
  ASSERT_TRUE(loaded());
  // Counted after the page has loaded, as the base for showing that the return from the editor
  // adds nothing.
  const int loads = fake.count(QStringLiteral("get_story_details.php"));
  tap(named("layoutButton"));
  auto* editor = qobject_cast<BookFormatEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->storyId, 31);
  // Lets the requests of the editor page finish first, so that they do not mix with the check
  // after the pop.
  testsupport::waitForReplies();
  // Popped with true on purpose: other pages opened from here cause a reload with that value, this
  // one must not.
  app->navigator()->pop(QVariant(true));
  testsupport::settle();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("get_story_details.php")), loads);
}

TEST_F(WriterStoryDetailTest, RevisionAndInfoPagesGetTheirRecordsAndReloadOnTrue) {
  // The two episodes differ in the type of sort_order: the text "1" for the first, the number 1
  // for the second. Only the number makes the page hand the story on.
  serve(detailStory(), Json::array({storyEpisode(1, "approved", {{"sort_order", "1"}}),
                                    storyEpisode(2, "needs_revision", {{"sort_order", 1}})}));
  open();
  ASSERT_TRUE(loaded());
  const int loads = fake.count(QStringLiteral("get_story_details.php"));
  // sort_order "1" as text: no story record.
  tap(visibleNamed("episodeCard")[0]->findChild<QWidget*>(QStringLiteral("editButton")));
  auto* first = dynamic_cast<WriterEditEpisodeScreen*>(app->navigator()->top());
  ASSERT_TRUE(first);
  EXPECT_EQ(asInt(json::at(first->episode, "id")), 1);
  EXPECT_FALSE(first->story);
  // False stands for leaving without saving. A reload at this point would show up in the exact
  // count at the end.
  app->navigator()->pop(QVariant(false));
  testsupport::settle();
  // The number 1: the story goes along.
  tap(visibleNamed("revisionCard")[0]->findChild<QWidget*>(QStringLiteral("revisionButton")));
  auto* second = dynamic_cast<WriterEditEpisodeScreen*>(app->navigator()->top());
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->story);
  EXPECT_EQ(asText(json::at(*second->story, "story_title")), u8("কাঁচের ঘর"));
  // True stands for a saved change, and the story page answers with exactly one new load.
  app->navigator()->pop(QVariant(true));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return fake.count(QStringLiteral("get_story_details.php")) == loads + 1; }));
  ASSERT_TRUE(loaded());
  // The information card.
  tap(named("infoCard"));
  auto* info = dynamic_cast<WriterStoryInfoScreen*>(app->navigator()->top());
  ASSERT_TRUE(info);
  EXPECT_EQ(asInt(json::at(info->story, "id")), 31);
  // Leaving the information page without a value counts as no change, so the number of loads stays
  // where it was.
  app->navigator()->pop();
  testsupport::settle();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("get_story_details.php")), loads + 1);
}

// A reload works behind the cards that are already there. The spinner belongs to the first load,
// and an unsuccessful reload does not empty the page.
TEST_F(WriterStoryDetailTest, AReloadKeepsTheCards) {
  serve(detailStory(), Json::array({storyEpisode(1, "pending")}));
  open();
  ASSERT_TRUE(loaded());
  // A QPointer to the card itself. Finding some card later would not show that it is the same one
  // and was not rebuilt at the start of the reload.
  QPointer<QWidget> card = named("episodeCard");
  FakeResponse slow = FakeResponse::json(R"({"success":false})");
  // The delay gives time to look at the page while the reload is still under way.
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_story_details.php"), slow);
  page->_loadEpisodes();
  testsupport::settle();
  EXPECT_TRUE(page->isLoading());
  EXPECT_TRUE(card);
  EXPECT_FALSE(named("loadingSpinner"));
  ASSERT_TRUE(loaded());
  // A failed reload keeps the story and its episodes.
  EXPECT_TRUE(named("headerCard"));
  EXPECT_EQ(visibleNamed("episodeCard").size(), 1);
}

TEST_F(WriterStoryDetailTest, ExclusivityChoiceFromTheDialogsToTheLockedCard) {
  // No `exclusive_chosen`: the open card, even for an exclusive story.
  fake.on(QStringLiteral("get_story_details.php"),
          QList<FakeResponse>{
              FakeResponse::json(detailBody(detailStory({{"is_exclusive", 1}}), Json::array())),
              FakeResponse::json(detailBody(detailStory({{"is_exclusive", 1}, {"exclusive_chosen", "true"}}),
                                            Json::array()))});
  // One reply per attempt: refused with a reason, then refused without one. The success at the end
  // is replaced further down by a slower one.
  fake.on(QStringLiteral("writer_update_story_info.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"আগেই বাছাই হয়েছে"})"),
                              FakeResponse::json(R"({"success":false})"),
                              FakeResponse::json(R"({"success":true})")});
  open();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(named("exclusiveOpen"));
  // No answer: the required dialog, nothing sent.
  tap(named("exclusiveConfirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  // Without an answer the confirm button opens a dialog saying that one is required, not the
  // confirmation.
  EXPECT_EQ(app->overlays()->topContent()->objectName(), QStringLiteral("exclusiveRequired"));
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("writer_update_story_info.php")), 0);
  // Pick no, then "আবার দেখি" and a tap outside: nothing sent, the answer kept.
  auto* choice = qobject_cast<ExclusiveChoice*>(named("exclusiveChoice"));
  ASSERT_TRUE(choice);
  tap(choice->option(false));
  // The choice is kept in the page as soon as it is tapped, before anything is confirmed or sent.
  EXPECT_EQ(page->exclusiveChoice(), std::optional<bool>(false));
  tap(named("exclusiveConfirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  // Asked for anew every time a dialog opens, as each confirmation is a card of its own.
  auto* confirm = qobject_cast<ExclusiveConfirmCard*>(app->overlays()->topContent());
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("confirmEmblem"))->text(), u8("🌐"));
  tap(confirm->backButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 0; }));
  tap(named("exclusiveConfirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  app->overlays()->dismissTop();
  testsupport::settle();
  // Going back and dismissing are both a no to sending. The picked answer must survive them, so
  // that the writer need not choose again.
  EXPECT_EQ(fake.count(QStringLiteral("writer_update_story_info.php")), 0);
  EXPECT_EQ(page->exclusiveChoice(), std::optional<bool>(false));
  // Refused with a message, then without one: the message or "সংরক্ষণ হয়নি", the answer kept.
  for (const char* expected : {"আগেই বাছাই হয়েছে", "সংরক্ষণ হয়নি"}) {
    tap(named("exclusiveConfirmButton"));
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
    tap(qobject_cast<ExclusiveConfirmCard*>(app->overlays()->topContent())->confirmButton());
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return snack() == u8(expected); }));
    // After a refusal the page has to be ready for another try: no longer saving, the answer kept
    // and the open card still shown.
    EXPECT_FALSE(page->isSavingExclusive());
    EXPECT_EQ(page->exclusiveChoice(), std::optional<bool>(false));
    EXPECT_TRUE(named("exclusiveOpen"));
  }
  // Yes: the emblem, the body, busy while sending (taps ignored), the snack, the locked card.
  tap(choice->option(true));
  FakeResponse slowOk = FakeResponse::json(R"({"success":true})");
  // Holds the save long enough to see the busy button and to tap it.
  slowOk.delayMs = 300;
  fake.on(QStringLiteral("writer_update_story_info.php"), slowOk);
  tap(named("exclusiveConfirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  confirm = qobject_cast<ExclusiveConfirmCard*>(app->overlays()->topContent());
  EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("confirmEmblem"))->text(), u8("💎"));
  EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("confirmBody"))->text(),
            u8("গল্পটি \"ভেলুমান এক্সক্লুসিভ\" হবে — শুধু ভেলুমানেই থাকবে, আর কোথাও দেওয়া যাবে না।"));
  tap(confirm->confirmButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->isSavingExclusive(); }));
  auto* button = qobject_cast<LuxGradientButton*>(named("exclusiveConfirmButton"));
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isBusy());
  // A tap while the save is running must not open a second confirmation, which could lead to the
  // choice being sent twice.
  tap(button);
  EXPECT_EQ(app->overlays()->count(), 0);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return snack() == u8("💎 গল্পটি এখন ভেলুমান এক্সক্লুসিভ"); }));
  // The locked card comes from the reload after the save: the second story reply is the one with
  // exclusive_chosen set.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return named("exclusiveLocked") != nullptr; }));
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(named("exclusiveOpen"));
  const auto sent = fake.requestsTo(QStringLiteral("writer_update_story_info.php"));
  // Two refused attempts and one accepted. The dialogs that were left without confirming and the
  // tap on the busy button added nothing.
  ASSERT_EQ(sent.size(), 3);
  // The body is a multipart form: the field's name, an empty line, then the value. No is sent as 0
  // and yes as 1.
  EXPECT_TRUE(sent[0].body.contains("name=\"exclusive\"\r\n\r\n0\r\n"));
  EXPECT_TRUE(sent[2].body.contains("name=\"exclusive\"\r\n\r\n1\r\n"));
  EXPECT_TRUE(sent[2].body.contains("name=\"story_id\"\r\n\r\n31\r\n"));
}

TEST_F(WriterStoryDetailTest, AnsweringNoConfirmsWithItsOwnSnack) {
  // The text "0" means not chosen, so the page must show the open card with its confirm button.
  serve(detailStory({{"exclusive_chosen", "0"}}), Json::array());
  fake.on(QStringLiteral("writer_update_story_info.php"), FakeResponse::json(R"({"success":true})"));
  open();
  ASSERT_TRUE(loaded());
  // Sets the answer through the page instead of tapping the option, as the tap is covered by the
  // test before.
  page->setExclusiveChoice(false);
  tap(named("exclusiveConfirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  tap(qobject_cast<ExclusiveConfirmCard*>(app->overlays()->topContent())->confirmButton());
  // Saying no has its own wording. The text with the diamond is kept for a story that becomes
  // exclusive.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return snack() == u8("বাছাই সংরক্ষিত হয়েছে"); }));
  ASSERT_TRUE(loaded());
}

TEST_F(WriterStoryDetailTest, CoverChangeAsAdmin) {
  // The cover button is offered to the admin alone, so the role has to be set before the page
  // opens.
  signInAs(QStringLiteral("admin"));
  serve(detailStory(), Json::array());
  FakeResponse slow = FakeResponse::json(R"({"success":true,"message":"নতুন কভার বসেছে"})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("admin_update_cover.php"), slow);
  open();
  ASSERT_TRUE(loaded());
  const int loads = fake.count(QStringLiteral("get_story_details.php"));
  // 1024 by 1536 is the size used for the accepted picture. The selector hands over this file
  // without a dialog.
  picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), storyCoverPng(1024, 1536)));
  tap(named("coverButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->isUploadingCover(); }));
  auto* busy = qobject_cast<LuxGhostButton*>(named("coverButton"));
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->label(), u8("আপলোড হচ্ছে…"));
  // While the upload runs the button changes its label and is drawn paler, and both are checked
  // before the delayed reply comes in.
  EXPECT_LT(busy->drawnOpacity(), 1.0);
  // The snack is the text sent by the service. The reload after it brings the new cover to the
  // page.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return snack() == u8("নতুন কভার বসেছে"); }));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return fake.count(QStringLiteral("get_story_details.php")) == loads + 1; }));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(qobject_cast<LuxGhostButton*>(named("coverButton"))->label(), u8("কভার বদলান"));
  // A picture of the wrong size: the snack, no reload.
  picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), storyCoverPng(100, 150)));
  tap(named("coverButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isUploadingCover(); }));
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_story_details.php")), loads + 1);
}

// Closes the page during the load, the exclusivity save and the cover upload in turn. In each part
// the page is deleted first and the reply arrives afterwards, so code resuming on a dead page
// would be caught here.
TEST_F(WriterStoryDetailTest, ClosedMidRequestTouchesNothing) {
  // The load.
  FakeResponse slowLoad = FakeResponse::json(detailBody(detailStory(), Json::array()));
  slowLoad.delayMs = 300;
  fake.on(QStringLiteral("get_story_details.php"), slowLoad);
  open();
  // Waits until the request is logged. Popped any earlier, the page might close before it had
  // asked for anything.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_story_details.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  // The page must be truly deleted, not merely off the top, before the late reply is awaited.
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();

  // The exclusivity save.
  fake.reset();
  serve(detailStory({{"exclusive_chosen", "0"}}), Json::array());
  FakeResponse slowSave = FakeResponse::json(R"({"success":true})");
  slowSave.delayMs = 300;
  fake.on(QStringLiteral("writer_update_story_info.php"), slowSave);
  open();
  ASSERT_TRUE(loaded());
  // The choice is set directly, then confirmed by tapping, because the save starts from the
  // dialog.
  page->setExclusiveChoice(true);
  tap(named("exclusiveConfirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  tap(qobject_cast<ExclusiveConfirmCard*>(app->overlays()->topContent())->confirmButton());
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("writer_update_story_info.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  // The save succeeded on the service, but the page that would have announced it is gone, so no
  // snack may appear.
  EXPECT_EQ(snack(), QString());

  // The cover upload.
  signInAs(QStringLiteral("admin"));
  // Clears the log, so that the single story load expected at the end is counted for this part
  // alone.
  fake.reset();
  serve(detailStory(), Json::array());
  FakeResponse slowCover = FakeResponse::json(R"({"success":true})");
  slowCover.delayMs = 300;
  fake.on(QStringLiteral("admin_update_cover.php"), slowCover);
  open();
  ASSERT_TRUE(loaded());
  picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), storyCoverPng(1024, 1536)));
  tap(named("coverButton"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("admin_update_cover.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  // A completed cover change normally loads the story again. The count of 1 is the first load, so
  // the closed page did not ask for another.
  EXPECT_EQ(fake.count(QStringLiteral("get_story_details.php")), 1);
}

TEST_F(WriterStoryDetailTest, RendersDarkAndLightNarrowAndWide) {
  // As admin, so that the staff tools are part of the pictures too.
  signInAs(QStringLiteral("admin"));
  serve(
      detailStory(
          {{"exclusive_chosen", "0"}, {"pricing_type", "পেইড"}, {"is_single_sale", 1}, {"book_price", 150}}),
      Json::array({storyEpisode(1, "approved", {{"view_count", 320}, {"edit_count", 1}}),
                   storyEpisode(2, "needs_revision",
                                {{"review_comment", "দারোগার জেরার অংশটা আরেকটু বাড়ান।"},
                                 {"writer_days_left", 2},
                                 {"writer_deadline_at", "2026-12-20 21:30:00"}})}));
  for (const bool dark : {true, false}) {
    for (const int width : {460, 1000}) {
      // The look comes first and the old window is dropped next, so the app opened below is built
      // with this look and this width.
      ThemeNotifier::isDarkMode.set(dark);
      app.reset();
      open(width, 1500);
      ASSERT_TRUE(loaded());
      testsupport::settle();
      const QString name = QStringLiteral("writer_story_%1_%2").arg(dark ? "dark" : "light").arg(width);
      EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
      // The revision button is drawn orange to pink: its left end is orange.
      QWidget* button = named("revisionButton");
      ASSERT_TRUE(button);
      const QImage img = button->grab().toImage();
      // Twelve pixels in from the left, at half the height of the button's own picture. Much red
      // with little blue is orange, while the pink end would have more blue.
      const QColor left = img.pixelColor(12, img.height() / 2);
      EXPECT_GT(left.red(), 200) << name.toStdString();
      EXPECT_LT(left.blue(), 150) << name.toStdString();
      // Uses the width the body really got, which can be less than the window's. Equal left edges
      // mean one column, and that must hold exactly when the body is below 860.
      EXPECT_EQ(page->body()->left()->x() == page->body()->right()->x(), page->body()->width() < 860);
    }
  }
}

}  // namespace
