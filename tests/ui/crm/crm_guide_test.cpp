// The CRM guide: the catalogue against the guide's own texts (section count, items per section,
// every title and question, the short answers quoted word for word), and the page driven like a
// reader: opened on a topic, searched, sections opened by hand and reset by a new query.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "widgets/gold/backdrops.h"
#include "screens/crm/crm_guide_catalogue.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/crm/crm_screen.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using testsupport::u8;

// Expected wording of one section. It carries no id: a section is matched by its position in
// guideFixture() and each question by its position in the list, so an entry inserted in the middle
// shifts the comparison for everything after it.
struct GuideFixtureSec {
  QString title;
  QStringList questions;
};

// Titles and questions in the guide's order, as its authors wrote them.
const QList<GuideFixtureSec>& guideFixture() {
  static const QList<GuideFixtureSec> all{
      {u8("শুরুর কথা"),
       {u8("পাঠক CRM কী"), u8("কারা দেখতে পারেন"), u8("তারিখ বাছাই"), u8("টাকার অঙ্ক নেই"),
        u8("তথ্য কবে থেকে")}},
      {u8("মূল শব্দের মানে (সংজ্ঞা)"),
       {u8("প্রকৃত পড়া"), u8("সক্রিয় পাঠক"), u8("পাঠক বনাম বার"), u8("ক্লিক"), u8("খোলা"), u8("পুরো গল্প শেষ"),
        u8("একই পাঠক"), u8("ফিরে আসা")}},
      {u8("⚡ লাইভ ট্যাব"), {u8("এই মুহূর্তে সক্রিয়"), u8("আজকের হিসাব"), u8("সরাসরি ধারা")}},
      {u8("সারসংক্ষেপ ট্যাব"),
       {u8("প্ল্যাটফর্মের স্বাস্থ্য (০–১০০)"), u8("কী বদলেছে · কেন · কী করবেন"), u8("মূল হার"), u8("পড়ার ফানেল"),
        u8("পাঠকের জীবনচক্র"), u8("কখন পড়েন (হিটম্যাপ)"), u8("কোহর্ট"), u8("হারিয়ে যাওয়ার ঝুঁকিতে"),
        u8("ফিরে এসেছেন (১৪+ দিন)"), u8("ফিরে আসার বিশ্লেষণ"), u8("পড়ার মূল সংখ্যা")}},
      {u8("বৃদ্ধি ট্যাব"), {u8("বিক্রি (সংখ্যায়)"), u8("চার ধরনের পাঠক"), u8("পাঠক কোথা থেকে আসছেন"), u8("ধারা")}},
      {u8("গল্প ট্যাব"), {u8("৮টা মাপকাঠি"), u8("গতি"), u8("র্যাংকিং"), u8("গল্পের বিস্তারিত")}},
      {u8("ক্যাটাগরি ট্যাব"), {u8("দুইভাবে দেখা"), u8("মাপকাঠি"), u8("পারফরম্যান্স বনাম পছন্দ")}},
      {u8("পাঠক ট্যাব ও পাঠকের ভাগ"),
       {u8("নতুন পাঠক"), u8("সক্রিয় পাঠক"), u8("নিয়মিত পাঠক"), u8("ফিরে আসা পাঠক"), u8("ঝুঁকিতে থাকা পাঠক"),
        u8("নিষ্ক্রিয় পাঠক"), u8("ক্রেতা / কার্টে রেখে কেনেননি / এখনো পড়েননি"), u8("ভাগের তালিকা"),
        u8("পাঠকের প্রোফাইল")}},
      {u8("কার্ট ও বিক্রি ট্যাব"),
       {u8("কার্ট থেকে কেনার হার"), u8("কে কী করলেন"), u8("কার্টে রেখে কেনেননি"), u8("বই অনুযায়ী")}},
      {u8("তিন সেকশনের সংযোগ — পাঠক CRM ⇨ নোটিফিকেশন ⇨ মার্কেটিং লিড"),
       {u8("কে কী করে"), u8("একটা থেকে আরেকটায় যাওয়া"), u8("CRM থেকে সরাসরি পাঠানো"), u8("কে কোনটা দেখেন")}},
      {u8("🔔 নোটিফিকেশন সেকশন"),
       {u8("ড্যাশবোর্ড"), u8("স্বয়ংক্রিয় — তিন ভাগ"), u8("একটা নোটিফিকেশন বদলানো"), u8("সাধারণ নিয়ম"),
        u8("নতুন পাঠান"), u8("অনেকজনকে পাঠালে"), u8("ইতিহাস ও লগ"), u8("খোলা কীভাবে গোনা হয়")}},
      {u8("পাঠক-যাত্রা (নোটিফিকেশন → ইমেইল)"),
       {u8("কীভাবে কাজ করে"), u8("কোথায় কী বদলাবেন"), u8("🌸 স্বাগতম"), u8("🚪 পড়া শুরু হয়নি"),
        u8("🛍️ কার্টে রেখে কেনেননি"), u8("💛 কেনার ধন্যবাদ"),
        u8("⚠️ হারানোর ঝুঁকিতে"), u8("💤 পড়া ছেড়ে দিয়েছেন"),
        u8("🔁 ফিরে আসার ধন্যবাদ"), u8("ব্যক্তিগত শব্দ"), u8("চালুর আগের ঘটনা")}},
      {u8("✉️ মার্কেটিং লিড — ইমেইল ও অটোমেশন"),
       {u8("চেহারা"),
        u8("ড্যাশবোর্ড"),
        u8("পাঠকের যাত্রাপথ"),
        u8("অটোমেশন কী"),
        u8("লিড লালন"),
        u8("রূপান্তর"),
        u8("অসাধারণ অভিজ্ঞতা"),
        u8("আজীবন মূল্য ও রেফারেল"),
        u8("বন্ধু আনার ফলাফল"),
        u8("ফিরিয়ে আনা"),
        u8("নির্ধারিত সময়ের"),
        u8("একটা অটোমেশন খুললে"),
        u8("একটা ধাপ বদলানো"),
        u8("বাড়তি ব্যক্তিগত শব্দ"),
        u8("A/B পরীক্ষা"),
        u8("স্মার্ট সময়"),
        u8("ভদ্রতার সীমা ও অগ্রাধিকার"),
        u8("সানসেট"),
        u8("চালুর আগের ঘটনা"),
        u8("ক্যাম্পেইন"),
        u8("দর্শক"),
        u8("রিপোর্ট ও লগ"),
        u8("সেটিংস"),
        u8("ফলাফলের মানে"),
        u8("ইমেইল বন্ধ করা")}},
      {u8("অফিসিয়াল ইমেইল সেটআপ (একবারই)"),
       {u8("১. পাসওয়ার্ডসহ ফাইল"), u8("২. সার্ভারের ঠিকানা"), u8("৩. স্প্যামে না যাওয়ার জন্য"), u8("৪. পরীক্ষা"),
        u8("৫. Cron")}},
      {u8("গোপনীয়তা ও নিরাপত্তা"), {u8("কী জমা থাকে"), u8("কে কী দেখেন"), u8("পাঠকের সম্মান")}},
      {u8("প্রশ্নোত্তর ও সমস্যা"),
       {u8("ইমেইল যাচ্ছে না"), u8("ইমেইল স্প্যামে যাচ্ছে"), u8("নোটিফিকেশন যাচ্ছে না"),
        u8("পুরনো নোটিফিকেশন ব্যবস্থা"), u8("সংখ্যা কেন ০")}},
  };
  return all;
}

// Points at one answer by zero-based section and item. {7, 4}, for example, is the eighth section
// and its fifth question, the readers at risk who last read 8–20 days ago. The pairs hold only
// while sections and questions keep their order, so reordering the guide means renumbering them.
struct GuideQuoted {
  int section;
  int item;
  QString answer;
};

// The answers that are short definitions, word for word.
const QList<GuideQuoted>& guideQuoted() {
  static const QList<GuideQuoted> all{
      {1, 1, u8("বাছাই করা সময়ের মধ্যে অন্তত একদিন প্রকৃত পড়া আছে।")},
      {1, 3, u8("গল্পের পাতা (বিস্তারিত পাতা) খোলা।")},
      {1, 4, u8("পড়ার পাতা খোলা।")},
      {3, 8, u8("বড় বিরতির পর ফেরা পাঠক — কবে গিয়েছিলেন, কবে ফিরলেন, কত দিন পর।")},
      {7, 0, u8("গত ১৪ দিনের মধ্যে প্রথমবার প্রকৃত পড়া শুরু করেছেন।")},
      {7, 1, u8("শেষ ৭ দিনে পড়েছেন, তবে এখনো নিয়মিত নন।")},
      {7, 2, u8("শেষ ২৮ দিনে অন্তত ৪ দিন পড়েছেন এবং শেষ ৭ দিনেও পড়েছেন।")},
      {7, 3, u8("শেষ ৭ দিনে পড়েছেন, তার আগে অন্তত ১৪ দিন বিরতি ছিল।")},
      {7, 4, u8("শেষ ৭ দিন পড়েননি, শেষ পড়া ৮–২০ দিন আগে।")},
      {7, 5, u8("২১ দিনের বেশি কিছু পড়েননি।")},
      {7, 6,
       u8("এই তিনটা বাকি ভাগের সাথে মিলেও থাকতে পারে: অন্তত একটা বই কিনেছেন; কার্টে ২৪ ঘণ্টার বেশি বই রেখে "
          "কেনেননি; অ্যাকাউন্ট আছে কিন্তু কখনো প্রকৃত পড়া নেই।")},
      {8, 3, u8("সবচেয়ে বেশি কার্টে রাখা, সবচেয়ে বেশি সরানো, কার্টে পড়ে আছে, সবচেয়ে বেশি কেনা।")},
      {14, 1,
       u8("পুরো ইমেইল ঠিকানা শুধু Admin। ইমেইলের পাসওয়ার্ড সার্ভারের গোপন ফোল্ডারে — অ্যাপে বা ডাটাবেসে নয়।")},
  };
  return all;
}

TEST(CrmGuideCatalogue, SectionsItemsTitlesAndQuestionsAsWritten) {
  const QList<crm::_Sec>& cat = crm::crmGuideCatalogue();
  // Fatal rather than EXPECT, since the loop below indexes counts and guideFixture() by s. Both
  // have 16 entries, and a longer catalogue would read past their ends.
  ASSERT_EQ(cat.size(), 16);
  // Written out apart from the fixture, so that an item dropped from both the catalogue and the
  // fixture still fails. The numbers add up to the 112 checked at the end.
  const QList<int> counts{5, 8, 3, 11, 4, 4, 3, 9, 4, 4, 8, 11, 25, 5, 3, 5};
  int total = 0;
  for (int s = 0; s < cat.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(cat[s].items.size(), counts[s]);
    EXPECT_EQ(cat[s].title, guideFixture()[s].title);
    EXPECT_FALSE(cat[s].icon.isEmpty());
    // Must stop here on a mismatch: the loop runs over the catalogue's items but reads the
    // fixture's questions at the same index.
    ASSERT_EQ(cat[s].items.size(), guideFixture()[s].questions.size());
    for (int i = 0; i < cat[s].items.size(); ++i) {
      EXPECT_EQ(cat[s].items[i].question, guideFixture()[s].questions[i]) << i;
      EXPECT_FALSE(cat[s].items[i].answer.trimmed().isEmpty()) << i;
    }
    total += int(cat[s].items.size());
  }
  EXPECT_EQ(total, 112);
  // Comes after the per-section checks because the pairs index the catalogue directly. A failure
  // prints the pair as section/item, such as 7/4.
  for (const GuideQuoted& q : guideQuoted())
    EXPECT_EQ(cat[q.section].items[q.item].answer, q.answer) << q.section << "/" << q.item;
}

TEST(CrmGuideCatalogue, FilterKeepsMatchingItemsOrWholeSectionsOnATitle) {
  const QList<crm::_Sec>& cat = crm::crmGuideCatalogue();
  // No query: everything, open only where the topic is part of the title (case-sensitive).
  auto all = CrmGuideScreen::_filter(cat, u8("  "), u8("মার্কেটিং"));
  // Two spaces count as no query, so nothing is filtered out and a result's position equals its
  // catalogue index. That equality is what lets .at(9) below stand for catalogue section 9.
  ASSERT_EQ(all.size(), 16);
  QList<int> open;
  for (const auto& s : all) {
    // A result carries indexes instead of texts: section points into the catalogue and items into
    // that section's list. Titles and questions have to be read back from cat.
    EXPECT_EQ(s.items.size(), cat[s.section].items.size());
    if (s.expanded) open << s.section;
  }
  // Sections 9 and 12 are the two whose titles hold the topic word; the other fourteen stay closed
  // but are still listed.
  EXPECT_EQ(open, (QList<int>{9, 12}));
  // Section 9 has "CRM" in its title in capitals, so a lower-case topic leaves it closed, while
  // the query below ignores case.
  EXPECT_TRUE(CrmGuideScreen::_filter(cat, {}, u8("crm")).at(9).expanded == false);
  // Capitals find what lower case finds.
  const auto upper = CrmGuideScreen::_filter(cat, u8(" CRM "), {});
  const auto lower = CrmGuideScreen::_filter(cat, u8("crm"), {});
  ASSERT_EQ(upper.size(), lower.size());
  for (int i = 0; i < upper.size(); ++i) EXPECT_EQ(upper[i].items, lower[i].items);
  // A title match keeps every item of that section, and every shown section is open.
  const auto mail = CrmGuideScreen::_filter(cat, u8("ইমেইল"), {});
  // Records that the title branch ran at least once; without it the loop would pass on an empty
  // result.
  bool sawTitle = false;
  for (const auto& s : mail) {
    EXPECT_TRUE(s.expanded);
    if (cat[s.section].title.contains(u8("ইমেইল"))) {
      sawTitle = true;
      EXPECT_EQ(s.items.size(), cat[s.section].items.size()) << s.section;
    } else {
      for (int i : s.items) {
        const auto& it = cat[s.section].items[i];
        // Question and answer are joined by a space, and the searched word has none, so a match
        // found here lies wholly in one of the two.
        EXPECT_TRUE((it.question + u' ' + it.answer).contains(u8("ইমেইল")));
      }
    }
  }
  EXPECT_TRUE(sawTitle);
  EXPECT_TRUE(CrmGuideScreen::_filter(cat, u8("zzzqqq"), {}).isEmpty());
}

class CrmGuideTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    // Switched before the base SetUp, so whatever that starts already runs on the virtual clock.
    // RendersInBothLooks depends on it to hold an animation near its start and then move it on
    // with Clock::advance.
    Clock::useVirtualTime();
    CrmUiTest::SetUp();
  }
  // Puts a new page alone on the navigator and lets it settle, so its sections can be read at
  // once. replaceAll drops the page opened before, so a pointer from an earlier call must not be
  // used after the next one.
  CrmGuideScreen* open(const QString& topic = {}) {
    auto* page = new CrmGuideScreen(topic);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  static QStringList openTitles(CrmGuideScreen* page) {
    QStringList out;
    for (CrmGuideSection* s : page->sections())
      if (s->isExpanded()) out << s->title();
    return out;
  }
  // Enters the query through key events, the way a reader would, rather than through setSearch.
  // The old text is selected and removed first; with an empty text nothing is typed after that,
  // which is how a test clears the query. Sections may be rebuilt by this, so fetch them from the
  // page again afterwards.
  static void type(CrmGuideScreen* page, const QString& text) {
    QLineEdit* field = page->searchField()->field();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    testsupport::typeText(field, text);
    testsupport::settle();
  }
};

TEST_F(CrmGuideTest, OpensOnTheMarketingTopic) {
  CrmGuideScreen* page = open(u8("মার্কেটিং"));
  EXPECT_EQ(page->topic(), u8("মার্কেটিং"));
  EXPECT_EQ(page->sections().size(), 16);
  EXPECT_EQ(
      openTitles(page),
      (QStringList{
          u8("তিন সেকশনের সংযোগ — পাঠক CRM ⇨ নোটিফিকেশন ⇨ মার্কেটিং লিড"),
          u8("✉️ মার্কেটিং লিড — ইমেইল ও অটোমেশন")}));
  // Item counts in ASCII digits; the first section has five.
  EXPECT_EQ(page->sections().first()->countText(), u8("5টি বিষয়"));
  EXPECT_EQ(page->sections().at(12)->countText(), u8("25টি বিষয়"));
  // The same count is read from the label the reader sees, as countText() alone would not show
  // that it reaches the screen.
  EXPECT_EQ(page->sections().first()->findChild<CommText*>(QStringLiteral("guideSectionCount"))->text(),
            u8("5টি বিষয়"));
  // The console's header opens it without a topic: all closed.
  CrmGuideScreen* plain = open();
  EXPECT_TRUE(openTitles(plain).isEmpty());
}

TEST_F(CrmGuideTest, SearchShowsMatchesOpenAndResetsHandOpenedSections) {
  CrmGuideScreen* page = open();
  // Open one by hand: a tap on its header.
  CrmGuideSection* first = page->sections().first();
  EXPECT_EQ(first->arrowColor(), crm_lux::Lux::now().muted());
  QTest::mouseClick(first->header(), Qt::LeftButton);
  EXPECT_TRUE(first->isExpanded());
  EXPECT_EQ(first->arrowColor(), crm_lux::Lux::now().gold());
  // isVisible() also depends on every ancestor being shown, so this proves the body is on screen,
  // not just that the section's flag changed.
  EXPECT_TRUE(first->findChild<QWidget*>(QStringLiteral("guideSectionBody"))->isVisible());

  // A query met by one answer alone: that item only, open.
  type(page, u8("notification_cron"));
  ASSERT_EQ(page->sections().size(), 1);
  CrmGuideSection* only = page->sections().first();
  EXPECT_EQ(only->title(), u8("অফিসিয়াল ইমেইল সেটআপ (একবারই)"));
  // The section has five questions, but only the one whose answer matched remains, and the count
  // follows the filtered list: 1, not 5.
  EXPECT_EQ(only->questions(), QStringList{u8("৫. Cron")});
  EXPECT_EQ(only->countText(), u8("1টি বিষয়"));
  EXPECT_TRUE(only->isExpanded());
  ASSERT_EQ(only->answers().size(), 1);
  EXPECT_TRUE(only->answers().first()->textInteractionFlags() & Qt::TextSelectableByMouse);
  // Closing it by hand holds while the query stays…
  QTest::mouseClick(only->header(), Qt::LeftButton);
  EXPECT_FALSE(only->isExpanded());
  // Setting the same text again must not count as a new query, or the section would spring open as
  // it does for a fresh one. The section is then read from the page again instead of through only,
  // which keeps the check valid if the page rebuilt its sections.
  page->setSearch(page->searchText());
  EXPECT_FALSE(page->sections().first()->isExpanded());

  // …a title match keeps all items of its section.
  type(page, u8("লাইভ"));
  bool sawLive = false;
  for (CrmGuideSection* s : page->sections()) {
    EXPECT_TRUE(s->isExpanded());
    if (s->title() == u8("⚡ লাইভ ট্যাব")) {
      sawLive = true;
      EXPECT_EQ(s->questions().size(), 3);
      EXPECT_EQ(s->countText(), u8("3টি বিষয়"));
    }
  }
  EXPECT_TRUE(sawLive);

  // Back to an empty query: the sections the user opened before are closed again.
  type(page, QString());
  EXPECT_EQ(page->sections().size(), 16);
  // Includes the first section, opened by hand at the start: that choice does not survive the
  // queries in between.
  EXPECT_TRUE(openTitles(page).isEmpty());

  // Nothing found: the header, the field and the empty state.
  type(page, u8("কোনোকিছুইনেই"));
  EXPECT_TRUE(page->sections().isEmpty());
  ASSERT_TRUE(page->emptyState());
  EXPECT_EQ(page->emptyState()->text(), u8("কিছু পাওয়া যায়নি"));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("guideHeader")));
  EXPECT_TRUE(page->searchField()->isVisible());
  EXPECT_EQ(page->searchField()->field()->text(), u8("কোনোকিছুইনেই"));
}

TEST_F(CrmGuideTest, TheConsoleHeaderOpensTheGuide) {
  auto* crm = new CrmScreen;
  app->navigator()->replaceAll(crm, Navigator::Transition::None);
  testsupport::settle();
  QWidget* guide = crm->findChild<QWidget*>(QStringLiteral("crmGuide"));
  ASSERT_TRUE(guide);
  QTest::mouseClick(guide, Qt::LeftButton);
  testsupport::settle();
  // The cast gives null when another kind of page is on top, so the assertion covers both a click
  // that went nowhere and one that opened something else.
  auto* page = dynamic_cast<CrmGuideScreen*>(app->navigator()->top());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->topic().isEmpty());
  EXPECT_EQ(page->searchField()->hint(), CrmGuideScreen::kHint);
}

TEST_F(CrmGuideTest, RendersInBothLooks) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    CrmGuideScreen* page = open(u8("মার্কেটিং"));
    testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("crm_guide_topic_dark") : QStringLiteral("crm_guide_topic_light"));
    // With motion on, the sections rise into place and are then drawn straight.
    AnimDriver::setAnimationsDisabled(false);
    // Typing makes the matching sections appear under a running reveal. Although type() settles,
    // the virtual clock stays still, so the first picture below catches the reveal before its end.
    type(page, u8("ফিরে আসা"));
    auto* reveal = page->sections().first()->parentWidget();
    ASSERT_TRUE(dynamic_cast<crm_lux::LuxReveal*>(reveal));
    const QImage early = testsupport::rendered(app.get());
    // Moves the clock 1500 ms on, after which the sections stand in place. The two pictures have
    // to differ, or nothing had been moving.
    Clock::advance(1500);
    testsupport::settle();
    EXPECT_GT(testsupport::pixelsApart(early, testsupport::rendered(app.get()), 8), 100);
    // Motion goes off before the picture is saved, and stays off for the page that the next look
    // opens.
    AnimDriver::setAnimationsDisabled(true);
    testsupport::renderToPng(app.get(),
                             dark ? QStringLiteral("crm_guide_dark") : QStringLiteral("crm_guide_light"));
    const QImage img = testsupport::rendered(app.get());
    // The header's badge is gold inside its disc, left of its icon.
    QWidget* badge = page->findChild<QWidget*>(QStringLiteral("guideBadge"));
    ASSERT_TRUE(badge);
    // Mapped to the app window, because the picture covers the window and not the badge alone.
    const QPoint c = badge->mapTo(app.get(), badge->rect().center());
    const QColor inDisc = img.pixelColor(c + QPoint(-18, 0));
    // The sample lies 18 pixels left of the centre to miss the icon. Gold has much more red than
    // blue: a colour such as (212, 175, 55) gives 157, while a grey gives 0 and fails the limit of
    // 60.
    EXPECT_GT(inDisc.red() - inDisc.blue(), 60) << inDisc.name().toStdString();
    // Sections sit under the header card.
    QWidget* header = page->findChild<QWidget*>(QStringLiteral("guideHeader"));
    ASSERT_TRUE(header);
    ASSERT_FALSE(page->sections().isEmpty());
    EXPECT_GT(page->sections().first()->mapTo(app.get(), QPoint()).y(),
              header->mapTo(app.get(), QPoint()).y());
  }
}

}  // namespace
