// The submission wizard driven like a writer: the header and its progress, each step's controls and
// what they change, the text figures and the reader's preview, the leave question, the success
// dialog that alone closes the page, closing it mid-request, and renders of every step.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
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
#include "screens/admin/pd_author_editor_screen.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/story_submission_widgets.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/pd_author_picker.h"
#include "widgets/people/pd_avatar.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_success.h"
#include "widgets/studio/taxonomy_picker.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

using WizardPicker = testsupport::FakeFileSelector;

// Encodes a one-colour picture, so the tests that use it as a cover differ only in width and
// height. The buffer writes into bytes, which is declared first and therefore outlives it.
QByteArray wizardPng(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor::fromRgb(0xC2, 0x4B, 0x6A));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Each test gets a fresh fixture. The usual order is to adjust sessionUser and the fake replies,
// call open(), change the form or click widgets, then check the page, the overlays, the messenger
// or result.
class SubmissionScreenTest : public testsupport::AppPageTest {
 protected:
  // The base set-up comes first, then the defaults that a test may override before open(): a plain
  // writer as session user, and a category list that can be served.
  void SetUp() override {
    AppPageTest::SetUp();
    picker = std::make_shared<WizardPicker>();
    // The file selector is process-wide state, which is why TearDown sets it back to null. The
    // fixture keeps its own pointer so a test can decide which file the next pick returns.
    Platform::setFileSelector(picker);
    sessionUser = SessionUser(Json{{"id", 57}, {"name", "সুমন"}, {"role", "writer"}});
    TaxonomyApi::resetForTests();
    // Category ids 4 and 5 are the ones the page can offer; fillOwn() picks 4, so the two must
    // stay in step.
    fake.on(QStringLiteral("get_categories.php"),
            FakeResponse::json(u8(R"({"success":true,"categories":[{"id":4,"name":"রহস্য","icon":"🔍"},
                                  {"id":5,"name":"প্রেম","icon":"💗"}]})")
                                   .toUtf8()));
  }
  void TearDown() override {
    AppPageTest::TearDown();
    Platform::setFileSelector(nullptr);
    TaxonomyApi::resetForTests();
  }
  // Starts a new app and puts the wizard on top of it. It may be called several times in one test:
  // page and result are replaced, so later checks concern the newest wizard. The session user must
  // be set beforehand.
  StorySubmissionScreen* open(bool fromFile = false, std::optional<Json> author = std::nullopt,
                              int width = 480, int height = 900) {
    startApp(width, height);
    // An empty page goes underneath so that popping the wizard leaves something on the navigator.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new StorySubmissionScreen(fromFile, std::move(author));
    // A new box for each opening keeps an earlier wizard's answer from being taken for this one's.
    // Its done flag turns true when the pushed page is popped, and value then holds what pop
    // passed.
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(page, Navigator::Transition::None), result);
    testsupport::settle();
    return page;
  }
  // Searches the matches from the back, so when several visible widgets share a name the last one
  // found wins. Gives null when the page is gone, has no step content or shows no such widget,
  // which lets the tests use it for absence checks too.
  QWidget* named(const char* name) const {
    if (!page) return nullptr;
    // isVisibleTo(page) asks whether the widget would show if the page did, so a widget hidden by
    // itself or by a parent inside the page is passed over.
    const auto all = page->findChildren<QWidget*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisibleTo(page) && page->stepContent() &&
          (page->stepContent()->isAncestorOf(*it) || !page->stepContent()->isAncestorOf(*it)))
        return *it;
    return nullptr;
  }
  // Keeps the order of findChildren and drops hidden widgets, for names that repeat, such as chips
  // and tiles.
  QList<QWidget*> all(const char* name) const {
    QList<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(page)) out << w;
    return out;
  }
  // Reads a label as the user would. The fullText property wins when it is set, then rich text is
  // stripped of its markup, and plain text is returned as it is. Null or a widget that is not a
  // label gives an empty string, so a missing label shows up as a failed comparison.
  static QString plain(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l) return {};
    const QVariant full = l->property("fullText");
    if (full.isValid()) return full.toString();
    QTextDocument d;
    d.setHtml(l->text());
    return l->textFormat() == Qt::RichText ? d.toPlainText() : l->text();
  }
  // Clicks the centre and lets the page settle, so the next line sees the result. The assertion
  // returns from this helper alone: with a null widget the test is marked as failed but carries on
  // with its next line.
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  // The file is closed when f goes out of scope at the return, so its bytes are on disk before a
  // caller hands the path to the picker.
  QString file(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }
  // Fills the four steps well enough for the progress to reach 100%. It writes to the form
  // directly and not through the fields, so tests that look at the widgets call _goTo() afterwards
  // to show the new values.
  void fillOwn() {
    StorySubmissionForm& f = page->form();
    f.authorName = u8("নীলা সেন");
    f.referral = QStringLiteral("VLM-1");
    f.title = u8("কাঁচের ঘর");
    f.coverBytes = wizardPng(1024, 1536);
    f.categoryIds = {4};
    f.exclusive = true;
    f.text = u8("পুরো গল্প");
  }
  // Looks for the colour in the label's style sheet in its #AARRGGBB spelling. A label that wrote
  // the same amber in another notation would not be recognised.
  static bool amber(QLabel* l, const LuxColors& c) {
    return l->styleSheet().contains(c.amber().name(QColor::HexArgb));
  }

  testsupport::Isolation iso;
  QTemporaryDir dir;
  std::shared_ptr<WizardPicker> picker;
  // Guarded pointer: it turns null when the navigator deletes the page, and named() relies on
  // that.
  QPointer<StorySubmissionScreen> page;
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

// Follows one form from empty to ready to send. The order matters, because the blank name left in
// the middle is what makes the first jump to the last step fail.
TEST_F(SubmissionScreenTest, HeaderFollowsTheStepAndTheFilledParts) {
  open();
  EXPECT_EQ(page->stepLine()->text(), u8("ধাপ ১ / ৪ · পরিচিতি"));
  EXPECT_EQ(page->percentLabel()->text(), u8("০%"));
  EXPECT_EQ(page->mainButton()->label(), u8("পরের ধাপ  →"));
  EXPECT_FALSE(page->backButton()->isVisibleTo(page));
  EXPECT_FALSE(named("whoTabs"));  // a writer has no public-domain tab
  EXPECT_FALSE(named("savedIdentity"));
  // Typing the name follows into the preview card; the referral completes the first part.
  auto* name = qobject_cast<StudioInputField*>(named("authorNameField"));
  ASSERT_TRUE(name);
  QTest::mouseClick(name->edit(), Qt::LeftButton);
  testsupport::typeText(name->edit(), u8("ক্ষমা"));
  testsupport::settle();
  EXPECT_EQ(plain(named("previewName")), u8("ক্ষমা"));
  // The initial is a whole written letter: ক্ষ is three code units (ক, the joining sign, ষ), and
  // taking the first unit alone would give ক.
  EXPECT_EQ(static_cast<StudioInitialAvatar*>(named("previewAvatar"))->initial(), u8("ক্ষ"));
  auto* referral = qobject_cast<StudioInputField*>(named("referralField"));
  testsupport::typeText(referral->edit(), QStringLiteral("VLM-9"));
  testsupport::settle();
  // One finished part out of four: 1 / 4 = 0.25, shown as ২৫% and held by the ring as the same
  // fraction.
  EXPECT_EQ(page->percentLabel()->text(), u8("২৫%"));
  EXPECT_DOUBLE_EQ(page->ring()->value(), 0.25);
  name->edit()->clear();
  // A single blank counts as no name. The preview returns to its placeholder and the first part is
  // open again, so the progress drops from 25% to 0 although the referral is still filled.
  testsupport::typeText(name->edit(), QStringLiteral(" "));
  testsupport::settle();
  EXPECT_EQ(plain(named("previewName")), u8("আপনার লেখক-নাম"));
  EXPECT_EQ(page->percentLabel()->text(), u8("০%"));
  // The bio counter has no maximum and never warns.
  auto* bio = qobject_cast<SubmissionAreaField*>(named("authorBioField"));
  bio->edit()->setPlainText(QString(900, QChar(u'ক')));
  testsupport::settle();
  auto* counter = qobject_cast<QLabel*>(all("counter").last());
  EXPECT_EQ(plain(counter), u8("৯০০ অক্ষর"));
  EXPECT_FALSE(amber(counter, LuxColors(true)));

  // The step dots move through the rules; the last step's button sends.
  page->stepDots()->setFocus();
  // Asks for the last step while the name is blank. The rules stop at the first step that is not
  // filled, so the form stays on step 0 and names the missing field.
  page->form()._tapStep(3);
  testsupport::settle();
  EXPECT_EQ(page->form().step, 0);
  EXPECT_EQ(app->messenger()->currentText(), u8("লেখকের নাম দিন"));
  fillOwn();
  // The same jump now goes straight from step 0 to step 3, because the steps in between satisfy
  // their rules as well.
  page->form()._tapStep(3);
  testsupport::settle();
  EXPECT_EQ(page->stepLine()->text(), u8("ধাপ ৪ / ৪ · গল্পের লেখা"));
  EXPECT_EQ(page->mainButton()->label(), u8("✨ জমা দিন"));
  EXPECT_TRUE(page->backButton()->isVisibleTo(page));
  EXPECT_EQ(page->percentLabel()->text(), u8("১০০%"));
  tap(page->backButton());
  // Back moves one step down, from 3 to 2, and not to step 0 where the jump began.
  EXPECT_EQ(page->form().step, 2);
}

TEST_F(SubmissionScreenTest, SavedIdentityAndPublicDomainVariantsOfStepOne) {
  // The admin role brings the tabs, and the saved name and referral bring the shortcut. Both have
  // to be in the session before the page is built.
  sessionUser =
      SessionUser(Json{{"id", 1}, {"role", "admin"}, {"saved_author_name", "নীলা"}, {"saved_referral", "R"}});
  open();
  ASSERT_TRUE(named("whoTabs"));
  EXPECT_EQ(plain(named("previewName")), u8("নীলা"));
  // Prefilling from the saved identity on opening is silent; the message below belongs to the tap
  // on the shortcut.
  EXPECT_FALSE(app->messenger()->isShowing());
  qobject_cast<StudioInputField*>(named("authorNameField"))->edit()->setText(QStringLiteral("x"));
  // The field and the form both hold x before the tap, so the shortcut has to overwrite the two of
  // them. The field is checked next, the form's copy further down.
  page->form().authorName = QStringLiteral("x");
  tap(named("savedIdentity"));
  EXPECT_EQ(qobject_cast<StudioInputField*>(named("authorNameField"))->edit()->text(), u8("নীলা"));
  EXPECT_EQ(app->messenger()->currentText(), u8("সংরক্ষিত লেখক তথ্য বসানো হয়েছে ✓"));
  // The public-domain tab: the pick box; an author chosen; back to the own name keeps both.
  auto* tabs = qobject_cast<StudioSegmented*>(named("whoTabs"));
  // The segments are areas of one widget and not child buttons, so the click is aimed at the
  // middle of the wanted segment's rectangle.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(1).center().toPoint());
  testsupport::settle();
  EXPECT_TRUE(page->form().pd);
  // The key tells the two variants of the same step apart: step 0 with the public-domain side on
  // gives 0-1.
  EXPECT_EQ(page->stepKey(), QStringLiteral("0-1"));
  ASSERT_TRUE(named("choosePd"));
  page->form().choose(Json{{"id", 9}, {"name", "রবীন্দ্রনাথ ঠাকুর"}, {"lifespan", " ১৮৬১–১৯৪১ "}, {"bio", ""}});
  testsupport::settle();
  EXPECT_EQ(plain(named("pdName")), u8("রবীন্দ্রনাথ ঠাকুর"));
  EXPECT_TRUE(named("changePd"));
  // The tabs are looked up again because changing the variant or the author may have rebuilt the
  // step, and the earlier pointer could be stale.
  tabs = qobject_cast<StudioSegmented*>(named("whoTabs"));
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(0).center().toPoint());
  testsupport::settle();
  EXPECT_FALSE(page->form().pd);
  EXPECT_EQ(page->form().authorName, u8("নীলা"));
  EXPECT_TRUE(page->form().chosenAuthor.has_value());

  // Opened for an author: no tabs, no change button, whoever opens it.
  open(false, Json{{"id", 3}, {"name", "বেগম রোকেয়া"}});
  // The session is still the admin who had the tabs a moment ago, so their absence comes from the
  // author handed to the page and not from the role.
  EXPECT_FALSE(named("whoTabs"));
  EXPECT_FALSE(named("changePd"));
  EXPECT_EQ(plain(named("pdName")), u8("বেগম রোকেয়া"));
}

// Takes the picker through loading, searching, a cancelled editor and a saved one. The same sheet
// has to survive the cancelled round, so its pointer is kept across it.
TEST_F(SubmissionScreenTest, ThePickerSearchesAndCreatesAnAuthorOnTheSpot) {
  sessionUser = SessionUser(Json{{"id", 5}, {"role", "pd_curator"}});
  // Three entries test the parsing: one with blanks around its values and a count given as text,
  // one with an empty name and a null count, and a bare string in place of a record.
  fake.on(
      QStringLiteral("admin_pd_authors.php"),
      FakeResponse::json(u8(R"({"success":true,"authors":[{"id":1,"name":" বঙ্কিম ","lifespan":" ১৮৩৮–১৮৯৪ ",
                                "story_count":"2"},{"id":2,"name":"","story_count":null},"not an author"]})")
                             .toUtf8()));
  open();
  // A curator lands on the public-domain variant without touching a tab, so the pick box is there
  // at once.
  tap(named("choosePd"));
  PdPickerSheet* sheet = nullptr;
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    sheet = qobject_cast<PdPickerSheet*>(app->overlays()->topContent());
    return sheet && !sheet->isLoading();
  }));
  // Three entries came in and two rows are shown: the bare string is dropped, while the record
  // with an empty name is kept.
  ASSERT_EQ(sheet->rows().size(), 2);
  QStringList metas;
  for (QLabel* l : sheet->findChildren<QLabel*>(QStringLiteral("pdRowMeta"))) metas << l->text();
  // The lifespan is trimmed and joined to the count by a bullet; without a lifespan the bullet
  // goes too. The text "2" reads as ২ and null as ০.
  EXPECT_EQ(metas, (QStringList{u8("১৮৩৮–১৮৯৪ • ২টি গল্প"), u8("০টি গল্প")}));
  EXPECT_EQ(static_cast<PdAvatar*>(sheet->rowWidget(1)->findChild<PdAvatar*>())->initial(),
            QStringLiteral("?"));
  // Blanks only search with the empty query.
  sheet->search()->edit()->setText(QStringLiteral("   "));
  // The first request was the load on opening, so the second is the one caused by typing. Three
  // blanks are trimmed and q goes out empty.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("admin_pd_authors.php")) == 2; }));
  EXPECT_EQ(asText(json::at(fake.requestsTo(QStringLiteral("admin_pd_authors.php")).last().jsonBody(), "q")),
            QString());
  // The search reply must be in before the editor opens, so that the later checks on the sheet do
  // not race with a list still loading.
  ASSERT_TRUE(testsupport::waitForReplies());
  // "নতুন লেখক": the editor comes up over everything; back without saving leaves the sheet as it was.
  tap(sheet->findChild<QWidget*>(QStringLiteral("newAuthor")));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<PdAuthorEditorScreen*>(app->navigator()->top()); }));
  auto* editor = dynamic_cast<PdAuthorEditorScreen*>(app->navigator()->top());
  EXPECT_TRUE(editor->pickMode);
  EXPECT_FALSE(editor->author.has_value());
  // The overlay layer is hidden while the editor is on top, not emptied. After the pop the same
  // sheet is back, with the three blanks still in its search field.
  EXPECT_FALSE(app->overlays()->isVisible());
  app->navigator()->pop();
  testsupport::settle();
  EXPECT_TRUE(app->overlays()->isVisible());
  EXPECT_EQ(app->overlays()->topContent(), sheet);
  EXPECT_EQ(sheet->search()->edit()->text(), QStringLiteral("   "));
  // A record saved in pick mode is the sheet's answer at once.
  tap(sheet->findChild<QWidget*>(QStringLiteral("newAuthor")));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<PdAuthorEditorScreen*>(app->navigator()->top()); }));
  // The editor's answer travels as JSON text, so the test pops the same form: a dumped record
  // whose id, 77, must end up as the form's author id.
  app->navigator()->pop(QString::fromUtf8(json::dump(Json{{"id", 77}, {"name", "নতুন লেখক"}})));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->form().chosenAuthor.has_value(); }));
  EXPECT_EQ(page->form()._pdId(), 77);
  // No row was tapped. The sheet closed itself as soon as the new record came back.
  EXPECT_EQ(app->overlays()->count(), 0);
  testsupport::settle();
  EXPECT_EQ(plain(named("pdName")), u8("নতুন লেখক"));
}

// Covers the picture first and the summary second. The wide picture is refused only after a good
// one is in place, which is what shows that a refusal leaves the earlier cover alone.
TEST_F(SubmissionScreenTest, StoryStepCoverChipsAndSummaryLimit) {
  open();
  page->form().step = 1;
  page->form()._goTo(1);
  testsupport::settle();
  QList<QWidget*> chips = all("reqChip");
  ASSERT_EQ(chips.size(), 4);
  for (QWidget* c : chips) EXPECT_FALSE(static_cast<SubmissionReqChip*>(c)->isOk());
  EXPECT_EQ(plain(named("coverHeading")), u8("কভারের নিয়ম"));
  EXPECT_TRUE(qobject_cast<StudioDashedBox*>(named("coverBox")));
  picker->alwaysChoose(file(QStringLiteral("cover.png"), wizardPng(1024, 1536)));
  tap(named("coverBox"));
  // The picked file is handled asynchronously, so the test waits for the bytes to reach the form
  // before it reads the chips.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->form().coverBytes.has_value(); }));
  testsupport::settle();
  chips = all("reqChip");
  ASSERT_EQ(chips.size(), 4);
  for (QWidget* c : chips) EXPECT_TRUE(static_cast<SubmissionReqChip*>(c)->isOk());
  EXPECT_EQ(plain(named("coverHeading")), u8("কভার ঠিক আছে ✓"));
  // The box keeps its name in both states. Empty it is the dashed box checked above; with a
  // picture it carries the floating property instead.
  EXPECT_TRUE(named("coverBox")->property("floating").toBool());
  EXPECT_EQ(app->messenger()->currentText(), u8("গল্পের কভার যুক্ত হয়েছে ✓"));
  // A refused second picture: its alert, and the first stays shown.
  picker->alwaysChoose(file(QStringLiteral("wide.png"), wizardPng(1536, 1024)));
  tap(named("coverBox"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  // Answers the alert. It has to be closed before the page underneath can be checked and used
  // again.
  tap(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("choice0")));
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_TRUE(named("coverBox")->property("floating").toBool());
  EXPECT_EQ(page->form().coverFileName, QStringLiteral("cover.png"));

  // The summary takes no 501st letter; its counter (UTF-16 units) warns from 451.
  auto* summary = qobject_cast<SubmissionAreaField*>(named("summaryField"));
  ASSERT_TRUE(summary);
  summary->edit()->setPlainText(QString(450, QChar(u'ক')));
  auto* counter = qobject_cast<QLabel*>(named("summaryCounter"));
  // 450 is 90% of 500 and still counts as calm; the change to amber comes with the next letter,
  // 451.
  EXPECT_EQ(plain(counter), u8("৪৫০ / ৫০০"));
  EXPECT_FALSE(amber(counter, LuxColors(true)));
  summary->edit()->setPlainText(QString(451, QChar(u'ক')));
  EXPECT_TRUE(amber(counter, LuxColors(true)));
  summary->edit()->setPlainText(QString(501, QChar(u'ক')));
  // The longer text is cut to its first 500 letters and not refused as a whole, and the field and
  // the form agree on the result.
  EXPECT_EQ(summary->text().size(), 500);
  EXPECT_EQ(page->form().summary.size(), 500);
  // Conjuncts: 500 of them hold more code units than the maximum, and the counter says so.
  const QString kshma = u8("ক্ষ");
  // The limit counts written letters while the counter counts code units. ক্ষ is one letter of
  // three units, so 501 of them are cut to 500, and 500 × 3 = 1500 is shown against ৫০০.
  summary->edit()->setPlainText(kshma.repeated(501));
  EXPECT_EQ(page->form().summary, kshma.repeated(500));
  EXPECT_EQ(plain(counter), luxBn(1500) + u8(" / ৫০০"));
}

TEST_F(SubmissionScreenTest, ExclusivityCardsShowTheirWholeTextAtEveryWidth) {
  // One wide and one narrow window, because the text wraps differently in each and the cards must
  // grow to fit. The width is put in the trace, so a failure says which one broke.
  for (const int width : {1280, 480}) {
    SCOPED_TRACE(width);
    open(false, std::nullopt, width, 720);
    fillOwn();
    // fillOwn() answers the exclusivity question; clearing it shows the cards with neither one
    // chosen.
    page->form().exclusive.reset();
    page->form()._goTo(2);
    testsupport::settle();
    auto* choice = qobject_cast<ExclusiveChoice*>(named("exclusiveChoice"));
    ASSERT_TRUE(choice);
    for (const bool yes : {true, false}) {
      ExclusiveOption* card = choice->option(yes);
      ASSERT_TRUE(card);
      // Every line of its text has the room it needs, and the chips sit inside the card.
      for (QLabel* l : card->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(card) || !l->wordWrap()) continue;
        // heightForWidth gives the height the wrapped text needs at its present width. A label
        // lower than that would cut off its last lines.
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
      }
      const QRect inCard = card->rect();
      // The chip's corner is mapped into the card's coordinates first, since its own position is
      // relative to the chip row.
      for (QWidget* chip : card->chips()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(inCard.contains(QRect(chip->mapTo(card, QPoint()), chip->size()))) << yes;
    }
  }
}

TEST_F(SubmissionScreenTest, TypePriceAndExclusivityStep) {
  open();
  fillOwn();
  page->form().exclusive.reset();
  page->form()._goTo(2);
  testsupport::settle();
  EXPECT_FALSE(named("poetryLine"));
  // Tiles of one kind share an object name and are told apart by their value property. An unknown
  // value gives null, which tap() reports as a failure.
  auto tile = [this](const char* kind, const QString& value) -> QWidget* {
    for (QWidget* w : all(kind))
      if (w->property("value").toString() == value) return w;
    return nullptr;
  };
  tap(tile("typeTile", u8("কবিতা")));
  EXPECT_TRUE(named("poetryLine"));
  EXPECT_TRUE(static_cast<SubmissionTile*>(tile("typeTile", u8("কবিতা")))->isChosen());
  tap(tile("typeTile", u8("উপন্যাস")));
  EXPECT_FALSE(named("poetryLine"));
  // Moving on from poetry removes its line but leaves the form's genre at কবিতা.
  EXPECT_EQ(page->form().genre, u8("কবিতা"));

  // Own name: the core idea is kept across the price toggles.
  EXPECT_FALSE(named("coreIdeaField"));
  tap(tile("priceTile", u8("একক বিক্রি")));
  auto* idea = qobject_cast<SubmissionAreaField*>(named("coreIdeaField"));
  ASSERT_TRUE(idea);
  EXPECT_FALSE(named("priceField"));
  idea->edit()->setPlainText(u8("মূলভাব"));
  // The counter counts code units: মূলভাব has six (ম, ূ, ল, ভ, া, ব), although it reads as four
  // letters.
  EXPECT_EQ(plain(named("coreIdeaCounter")), u8("৬ অক্ষর"));
  tap(tile("priceTile", u8("ফ্রি")));
  EXPECT_FALSE(named("coreIdeaField"));
  tap(tile("priceTile", u8("একক বিক্রি")));
  // The first field disappeared when free was chosen, so this is looked up anew. Its text comes
  // from the form, which kept it in the meantime.
  EXPECT_EQ(qobject_cast<SubmissionAreaField*>(named("coreIdeaField"))->text(), u8("মূলভাব"));

  // The exclusivity mark turns into the tick as soon as an answer is chosen.
  EXPECT_TRUE(named("exclusivePill"));
  EXPECT_FALSE(named("exclusiveTick"));
  auto* choice = qobject_cast<ExclusiveChoice*>(named("exclusiveChoice"));
  // The answer chosen here is no, so the tick stands for an answered question and not for a yes.
  tap(choice->option(false));
  EXPECT_EQ(page->form().exclusive, std::optional<bool>(false));
  EXPECT_FALSE(named("exclusivePill"));
  EXPECT_TRUE(named("exclusiveTick"));

  // Three tags show ৩ / ১০.
  auto* tags = qobject_cast<TagInputField*>(named("tagField"));
  // One string with commas becomes three separate tags.
  tags->_add(u8("রাত, নদী, ভয়"));
  testsupport::settle();
  EXPECT_EQ(page->form().tags.size(), 3);
  EXPECT_EQ(plain(named("tagCounter")), u8("৩ / ১০"));
  EXPECT_FALSE(named("pdCategoryLine"));
  EXPECT_FALSE(named("pdExclusiveNote"));

  // A public-domain story: the classic-literature line, the note instead of the choice, the price.
  page->form().pd = true;
  page->form().chosenAuthor = Json{{"id", 2}};
  page->form()._goTo(2);
  testsupport::settle();
  EXPECT_TRUE(named("pdCategoryLine"));
  EXPECT_TRUE(named("pdExclusiveNote"));
  EXPECT_FALSE(named("exclusiveChoice"));
  EXPECT_TRUE(named("priceField"));
  EXPECT_FALSE(named("coreIdeaField"));
}

TEST_F(SubmissionScreenTest, TextStepFiguresDocumentCardAndPreview) {
  open();
  fillOwn();
  page->form().text.clear();
  page->form()._goTo(3);
  testsupport::settle();
  // Reads the tiles in their order on the page. Typed text and a loaded document fill the same
  // three tiles, but the middle figure has a different source in each mode.
  auto figures = [this]() {
    QStringList out;
    for (QWidget* w : all("counterTile")) out << w->property("value").toString();
    return out;
  };
  // Empty text gives zero in all three places; the rounding up seen below does not turn nothing
  // into one.
  EXPECT_EQ(figures(), (QStringList{u8("০"), u8("০"), u8("০")}));
  auto* text = qobject_cast<SubmissionAreaField*>(named("textField"));
  ASSERT_TRUE(text);
  text->edit()->setPlainText(u8("শব্দ ").repeated(181));
  testsupport::settle();
  // The last two figures fit a rounding up by 180 and by 250 words: 181 / 180 gives 2, and 181 /
  // 250 gives 1.
  EXPECT_EQ(figures(), (QStringList{u8("১৮১"), u8("২"), u8("১")}));
  text->edit()->setPlainText(u8("  এক\t\tদুই\n\n\nতিন ") + u8(" শব্দ").repeated(12342));
  testsupport::settle();
  // A run of blanks, tabs or line breaks separates words once, so 3 + 12342 = 12345 words. Then
  // 12345 / 180 = 68.6 gives 69, and 12345 / 250 = 49.4 gives 50.
  EXPECT_EQ(figures(), (QStringList{u8("১২,৩৪৫"), u8("৬৯"), u8("৫০")}));

  // Document mode: the pick box, then the loaded card with the service's counts and the preview.
  auto* modes = qobject_cast<StudioSegmented*>(named("textModes"));
  QTest::mouseClick(modes, Qt::LeftButton, {}, modes->segmentRect(0).center().toPoint());
  testsupport::settle();
  // The typed text is still in the form at this point, yet the pick box shows, because the loaded
  // card also needs a document title.
  EXPECT_TRUE(page->form()._fileMode);
  EXPECT_TRUE(named("pickDocx"));  // no document title yet
  StorySubmissionForm& f = page->form();
  f.docTitle = QStringLiteral("my story");
  f.docWords = 500;
  f.docParagraphs = 1234;
  f.text = QString(520, QChar(u'ক'));
  f._goTo(3);
  testsupport::settle();
  ASSERT_TRUE(named("loadedCard"));
  // The text is one unbroken run of letters, so 500 and 1,234 can only come from the stored
  // document counts. The last figure follows the word count: 500 / 250 = 2.
  EXPECT_EQ(figures(), (QStringList{u8("৫০০"), u8("১,২৩৪"), u8("২")}));
  // Exactly 520 code units are shown whole, with no dots at the end; the drop cap and the rest
  // together give back the text.
  EXPECT_EQ(plain(named("dropCap")) + plain(named("readerRest")), QString(520, QChar(u'ক')));
  f.text = u8("ক্ষমা") + QString(516, QChar(u'খ'));  // 521 code units
  f._goTo(3);
  testsupport::settle();
  EXPECT_EQ(plain(named("dropCap")), u8("ক্ষ"));
  // One unit too many, so the preview stops at 520 and adds the dots: 3 units in the drop cap, 2
  // in মা, and 515 of the 516 that follow.
  EXPECT_EQ(plain(named("readerRest")), u8("মা") + QString(515, QChar(u'খ')) + u8("…"));
  // Cleared in typing mode: the pick box comes back.
  f.text = QStringLiteral("  ");
  f._goTo(3);
  testsupport::settle();
  // The document title and counts are still set here. Blank text alone is enough to bring the pick
  // box back.
  EXPECT_TRUE(named("pickDocx"));
  EXPECT_FALSE(named("loadedCard"));
}

TEST_F(SubmissionScreenTest, LeavingATypedFormAsksFirst) {
  open();
  // A fresh form leaves at once.
  tap(named("backButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // Leaving by the back button pops without a value, so the caller gets an invalid QVariant,
  // unlike the true that follows a published story.
  EXPECT_FALSE(result->value->isValid());

  // A second wizard with its own result box; the done flag read below is not the one the first
  // page set.
  open();
  page->form()._goTo(1);
  testsupport::settle();
  auto* title = qobject_cast<StudioInputField*>(named("titleField"));
  QTest::mouseClick(title->edit(), Qt::LeftButton);
  // Real key presses go through the focused field, so the form learns of the change in the way it
  // does from a writer.
  testsupport::typeText(title->edit(), u8("ঘর"));
  testsupport::settle();
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  tap(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("cancelButton")));
  EXPECT_EQ(app->navigator()->top(), page.data());
  // Cancel closes the question alone: the page stays on top and its caller is still waiting.
  EXPECT_FALSE(result->done);
  tap(page->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  tap(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
}

TEST_F(SubmissionScreenTest, ThePublishedDialogAloneClosesThePageWithTrue) {
  sessionUser = SessionUser(Json{{"id", 5}, {"role", "pd_curator"}});
  FakeResponse reply = FakeResponse::json(R"({"success":true,"published":true})");
  // The delay keeps the first request open while the second tap lands, so the single request
  // counted below shows that a busy button sends nothing more.
  reply.delayMs = 150;
  fake.on(QStringLiteral("submit_story.php"), reply);
  open();
  fillOwn();
  // The form is already on the public-domain side for a curator, so setting the author is enough,
  // and the dialog can name him.
  page->form().chosenAuthor = Json{{"id", 9}, {"name", "রবীন্দ্রনাথ ঠাকুর"}};
  page->form()._goTo(3);
  testsupport::settle();
  tap(page->mainButton());
  tap(page->mainButton());  // a second tap while the first is on its way
  EXPECT_TRUE(page->mainButton()->isBusy());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  EXPECT_EQ(fake.count(QStringLiteral("submit_story.php")), 1);
  auto* success = qobject_cast<StudioSuccess*>(app->overlays()->topContent());
  ASSERT_TRUE(success);
  QStringList texts;
  for (QLabel* l : success->findChildren<QLabel*>()) texts << plain(l);
  EXPECT_TRUE(texts.contains(u8("চিরায়ত গল্পটি প্রকাশিত হয়েছে")));
  EXPECT_TRUE(texts.join('|').contains(u8("রবীন্দ্রনাথ ঠাকুর")));
  // Extra time with the dialog open shows that it neither closes by itself nor takes the page
  // along.
  testsupport::settle(6, 500);
  EXPECT_FALSE(result->done);
  EXPECT_EQ(app->navigator()->top(), page.data());
  tap(success->button());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // The value true tells the caller that the story was sent; it is passed on when the dialog's
  // button is pressed.
  EXPECT_EQ(*result->value, QVariant(true));
}

TEST_F(SubmissionScreenTest, AFailedSubmissionStaysOnTheLastStep) {
  // A 500 status with an HTML body is neither a success nor JSON, so the page has to fall back to
  // its connection message.
  fake.on(QStringLiteral("submit_story.php"), FakeResponse::text("<html>oops</html>", 500));
  open();
  fillOwn();
  page->form()._goTo(3);
  testsupport::settle();
  tap(page->mainButton());
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("submit_story.php")) == 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // The reply arriving and the form taking note of it are separate moments. Waiting for the flag
  // to clear keeps the checks below from running too early.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->form().submitting; }));
  EXPECT_TRUE(app->messenger()->currentText().startsWith(u8("সংযোগ করা যাচ্ছে না।")));
  EXPECT_EQ(page->form().step, 3);
  EXPECT_FALSE(page->mainButton()->isBusy());
  EXPECT_FALSE(result->done);
}

// Pops the page twice with a request open, once while reading a document and once while sending.
// The replies are successes, so a page that still acted on them would leave visible traces.
TEST_F(SubmissionScreenTest, ClosingDuringAnExtractionOrASubmissionAppliesNothing) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"text":"late","words":3})");
  // 400 ms leaves time to see the waiting state and pop the page before the reply arrives.
  slow.delayMs = 400;
  fake.on(QStringLiteral("extract_docx.php"), slow);
  fake.on(QStringLiteral("submit_story.php"), slow);
  open(true);
  fillOwn();
  // Without its text the step offers the pick box, which the extraction starts from.
  page->form().text.clear();
  page->form()._goTo(3);
  testsupport::settle();
  // These are the four opening bytes of a ZIP file, the container a .docx uses. The length is
  // given explicitly, and the reply is faked, so no real document is needed.
  picker->alwaysChoose(file(QStringLiteral("late.docx"), QByteArray("PK\x03\x04", 4)));
  tap(named("pickDocx"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->form().reading; }));
  EXPECT_TRUE(named("readingCard"));
  QPointer<StorySubmissionScreen> first = page;
  app->navigator()->pop();
  // The late reply has to arrive after the pop for the test to mean something; settleAndReap()
  // then clears away the closed page before the checks.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(app->messenger()->isShowing());

  open();
  fillOwn();
  page->form()._goTo(3);
  testsupport::settle();
  tap(page->mainButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->form().submitting; }));
  app->navigator()->pop();
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_FALSE(app->messenger()->isShowing());
  // A submission that finishes after the page is closed must not write the author's name into the
  // session either.
  EXPECT_TRUE(sessionUser->savedAuthorName().isEmpty());
}

TEST_F(SubmissionScreenTest, AStepSlidesInAndTheCoverFloats) {
  // Animations are switched on for this test and off again at its end. Clock::advance() moves
  // them, so the stages below do not depend on how fast the machine is.
  AnimDriver::setAnimationsDisabled(false);
  open();
  fillOwn();
  page->form()._goTo(1);
  testsupport::settle();
  // The values right after the change of step serve as the starting point: the entrance has hardly
  // begun and the veil still covers more than half.
  const double early = page->stepEntrance();
  const double veiled = page->veilOpacity();
  const int x0 = page->stepContent()->x();
  EXPECT_LT(early, 0.5);
  EXPECT_GT(veiled, 0.5);
  Clock::advance(160);
  testsupport::settle();
  EXPECT_GT(page->stepEntrance(), early);
  EXPECT_LT(page->veilOpacity(), veiled);
  // x gets smaller as the entrance proceeds, so the new step comes in from the right.
  EXPECT_LT(page->stepContent()->x(), x0);
  Clock::advance(400);
  testsupport::settle();
  // 160 + 400 = 560 ms after the start the entrance has ended at exactly 1 and the veil at exactly
  // 0, with no remainder left over.
  EXPECT_DOUBLE_EQ(page->stepEntrance(), 1.0);
  EXPECT_EQ(page->veilOpacity(), 0.0);
  QWidget* cover = named("coverBox");
  ASSERT_TRUE(cover);
  const QImage a = testsupport::rendered(cover);
  // The entrance is over by now, so a difference between the two pictures comes from the cover's
  // own floating.
  Clock::advance(2000);
  testsupport::settle();
  const QImage b = testsupport::rendered(cover);
  EXPECT_GT(testsupport::pixelsApart(a, b, 60), 50);
  AnimDriver::setAnimationsDisabled(true);
}

// The core-idea part grows in over 280 ms when single sale is chosen and shrinks away when free is
// chosen again; the chosen price tile glows below its card, the other does not.
TEST_F(SubmissionScreenTest, ThePricePartGrowsAndShrinksAndTheChosenTileGlows) {
  AnimDriver::setAnimationsDisabled(false);
  open();
  fillOwn();
  page->form()._goTo(2);
  // Lets the step's entrance finish first, so that the price part is the movement being measured.
  Clock::advance(600);
  testsupport::settle();
  auto tile = [this](const QString& value) -> SubmissionTile* {
    for (QWidget* w : all("priceTile"))
      if (w->property("value").toString() == value) return static_cast<SubmissionTile*>(w);
    return nullptr;
  };
  tap(tile(u8("একক বিক্রি")));
  QWidget* extra = named("priceExtra");
  ASSERT_TRUE(extra);
  // The part itself keeps its full size; its parent is the wrapper whose height is animated.
  QWidget* grow = extra->parentWidget();
  // The height the content needs at the wrapper's width, used as the target for the open state.
  const int full =
      extra->hasHeightForWidth() ? extra->heightForWidth(grow->width()) : extra->sizeHint().height();
  ASSERT_GT(full, 40);
  // Asks the wrapper for the height it wants at this moment, which follows the animation before
  // the layout has applied it.
  const auto heightNow = [](QWidget* w) { return w->heightForWidth(w->width()); };
  EXPECT_LT(heightNow(grow), 6) << "starts closed";
  Clock::advance(100);
  testsupport::settle();
  // 100 of the 280 ms have passed, so the height must lie clearly between closed and open; a jump
  // to either end fails here.
  const int mid = heightNow(grow);
  EXPECT_GT(mid, 6);
  EXPECT_LT(mid, full - 4);
  Clock::advance(300);
  testsupport::settle();
  // 100 + 300 = 400 ms is past the 280 ms, so the full height is reached and stays.
  EXPECT_EQ(heightNow(grow), full);
  EXPECT_EQ(grow->height(), full) << "laid out at its whole height";

  // The glow's room below the chosen card is tinted; below the other it is the page.
  const auto below = [](SubmissionTile* t) {
    const QImage img = testsupport::rendered(t);
    const QRectF card = t->cardRect();
    return QColor::fromRgb(img.pixel(int(card.center().x()), int(card.bottom()) + 5));
  };
  EXPECT_GT(below(tile(u8("একক বিক্রি"))).saturation(), 15);
  EXPECT_LT(below(tile(u8("ফ্রি"))).saturation(), 5);

  tap(tile(u8("ফ্রি")));
  EXPECT_FALSE(named("priceExtra"));
  // The closing part goes by another name while it shrinks, so a lookup of priceExtra is empty at
  // once although the old part is still on the screen.
  QWidget* going = named("priceExtraGoing");
  ASSERT_TRUE(going);
  EXPECT_GE(heightNow(going), full - 6) << "starts open";
  Clock::advance(100);
  testsupport::settle();
  EXPECT_LT(heightNow(going), full - 4);
  Clock::advance(300);
  testsupport::settle();
  // The shrunken wrapper still exists at height 0 and can be asked; its height is what shows that
  // no gap remains.
  EXPECT_EQ(heightNow(going), 0);
  AnimDriver::setAnimationsDisabled(true);
}

// Two modes, two widths and four steps give 16 pictures, and the two extra variants add 8 more.
// Besides drawing without trouble, the background and the reader's paper are checked by colour.
TEST_F(SubmissionScreenTest, EveryStepRendersNarrowAndWideInBothModes) {
  for (const bool dark : {true, false}) {
    for (const int width : {420, 1100}) {
      // The mode is set before the page is opened, so the widgets are built in it from the start.
      ThemeNotifier::isDarkMode.set(dark);
      open(false, std::nullopt, width, 900);
      fillOwn();
      page->form().summary = u8("নদীর ধারে এক পুরোনো বাড়ি, আর তার কাঁচের জানালায় রাতের পর রাত জ্বলে থাকা আলো।");
      page->form().tags = {u8("রহস্য")};
      page->form().docTitle = u8("কাঁচের ঘর");
      page->form().docWords = 1234;
      page->form().docParagraphs = 18;
      page->form().text =
          u8("ক্ষণিকের আলোয় ভেসে উঠল পুরোনো বাড়িটা। জানালার কাঁচে জমে থাকা ধুলো সরিয়ে মিতালি দেখল, ভেতরে "
             "কেউ একজন বসে আছে।");
      for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(dark).arg(width).arg(step).toStdString());
        // Document mode is on for the last step alone, where the title and counts set above fill
        // the loaded card.
        page->form()._fileMode = step == 3;
        page->form()._goTo(step);
        // Clears away the widgets of the step before, so that the picture holds the new step by
        // itself.
        testsupport::settleAndReap();
        const QString name =
            QStringLiteral("story_submission_%1_%2_%3").arg(step + 1).arg(dark ? "dark" : "light").arg(width);
        EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
        const QImage img = app->grab().toImage();
        // The page's own background at the left edge, below the header.
        EXPECT_TRUE(testsupport::near(img.pixel(2, 300), LuxColors(dark).bg(), 40)) << [&]() {
          std::string chain;
          for (QWidget* at = app->childAt(2, 300); at; at = at->parentWidget())
            chain += std::string(at->metaObject()->className()) + "#" + at->objectName().toStdString() + " " +
                     std::to_string(at->x()) + "," + std::to_string(at->y()) + " " +
                     std::to_string(at->width()) + "x" + std::to_string(at->height()) +
                     (at->isVisible() ? "" : " hidden") + " < ";
          return chain;
        }();
        if (step == 2) {
          // The price and the exclusivity choice at the foot of the step.
          page->form().pricing = submission::kSingleSale;
          page->form().coreIdea = u8("এক পুরোনো বাড়ির রহস্য আর একটা না-শেষ হওয়া গান।");
          page->form()._goTo(2);
          testsupport::settleAndReap();
          // The scroll range follows from the laid-out content, so the maximum is read after the
          // step has settled with its extra field.
          page->scrollArea()->verticalScrollBar()->setValue(
              page->scrollArea()->verticalScrollBar()->maximum());
          testsupport::settle();
          EXPECT_FALSE(testsupport::renderToPng(app.get(), name + QStringLiteral("_foot")).isEmpty());
          // Back to free, because the same form goes on to the last step in the next round.
          page->form().pricing = submission::kFree;
        }
        if (step == 0) {
          page->form().pd = true;
          page->form().chosenAuthor = Json{
              {"id", 9001}, {"name", "রবীন্দ্রনাথ ঠাকুর"}, {"lifespan", "১৮৬১–১৯৪১"}, {"bio", "কবি ও গল্পকার।"}};
          page->form()._goTo(0);
          testsupport::settleAndReap();
          EXPECT_FALSE(testsupport::renderToPng(app.get(), name + QStringLiteral("_pd")).isEmpty());
          // The own-name side is restored so that steps 2 to 4 are drawn as a writer's; the chosen
          // author may stay, since the flag decides.
          page->form().pd = false;
        }
        if (step == 3) {
          QWidget* paper = named("readerPage");
          ASSERT_TRUE(paper);
          // The point is near the paper's left edge at half its height, away from the text, and is
          // mapped to the window because the picture was taken of the whole app.
          const QPoint inside = paper->mapTo(app.get(), QPoint(12, paper->height() / 2));
          // The paper may lie below the visible part of the window, where the picture has no pixel
          // to read.
          if (inside.y() < img.height()) {
            // The same paper colour is expected in both modes: the reader's page does not follow
            // the dark theme.
            EXPECT_TRUE(testsupport::near(img.pixel(inside), argb(SubmissionReaderPage::kPaper), 8));
          }
        }
      }
    }
  }
}

}  // namespace
