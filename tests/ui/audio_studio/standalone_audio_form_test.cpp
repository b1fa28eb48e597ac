// The audio-only book form driven like a content manager: the cover's exact size and byte limit,
// the checks in their order, the price read in ASCII digits only, the multipart form read back
// field by field, the owner search with its pause, six rows and account names, the id it closes
// with, closing mid-request, and renders in both modes.
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <gtest/gtest.h>

#include "audio_studio_fixture.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/standalone_audio_form.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using abtest::ok;
using abtest::refused;
using abtest::reply;
using testsupport::u8;

// Encodes a one-colour picture as real PNG bytes in memory, so the form's checks have a true
// header and picture to read. The tests vary only the size; 1024×1536 is the one the form accepts.
QByteArray pngOf(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor::fromRgba(0xFF3A2F7A));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// id is a Json so that a test can pass it as a string, such as the "0" that must not count as an
// owner. extra replaces defaults or adds keys like account_name.
Json author(Json id, const char* name, Json extra = Json::object()) {
  Json a = {{"id", id}, {"name", name}, {"picture", ""}, {"books", 4}};
  for (auto it = extra.begin(); it != extra.end(); ++it) a[it.key()] = it.value();
  return a;
}

// result, from the base fixture, tells how the form ended: done turns true once it has closed, and
// value holds the id it closed with, or an invalid QVariant when it was left without one.
class StandaloneFormTest : public abtest::StudioTest {
 protected:
  StandaloneAudioForm* openForm(int width = 480, int height = 900) {
    form = push(new StandaloneAudioForm, width, height);
    return form;
  }
  // Picks the file as the platform picker hands it: its path, name and bytes.
  void pickCoverFile(const QString& path) {
    files->imagePath = path;
    tap(form->coverTile());
    // The count grows with each pick, so a test that picks more than once sets imagePicks back to
    // 0 first; otherwise this wait would end before the new pick.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return files->imagePicks > 0; }));
    testsupport::settle();
  }
  // Fills in enough for a free story to pass every check; no price is needed, as the form is free
  // until setPaid(true). The spaces around the title are there to be trimmed from the request.
  void fillValid() {
    form->setCover(pngOf(1024, 1536), QStringLiteral("cover.png"));
    form->titleField()->edit()->setText(u8("  শীতের রাতের রূপকথা "));
    form->summaryField()->area()->setPlainText(u8("সাতটি রূপকথা"));
    form->setOwner(author(21, "অনন্যা দাস"));
    form->setCategories({3, 7});
    form->setTags({u8("রূপকথা"), u8("ছোটদের")});
    testsupport::settle();
  }
  QPointer<StandaloneAudioForm> form;
};

TEST_F(StandaloneFormTest, TheCoverMustBeExactlyTheSizeWithinTwoMebibytesAndAPicture) {
  openForm();
  const QByteArray exact = pngOf(1024, 1536);
  struct Case {
    QString name;
    QByteArray start;
    qint64 size;
    const char* message;  // nullptr: accepted
  };
  // size is the whole length of the file, with start at its beginning; -1 leaves start as it is.
  // The limit is 2 × 1024 × 1024 = 2,097,152 bytes, which is still accepted, while one byte more
  // is refused. The picture size is exact: one pixel row too few or the two sides swapped is
  // refused as well.
  const QList<Case> cases = {
      {"short.png", pngOf(1024, 1535), -1, "কভার ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে (আপনার ছবি: 1024×1535)।"},
      {"wide.png", pngOf(1536, 1024), -1, "কভার ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে (আপনার ছবি: 1536×1024)।"},
      {"notes.png", "just some words, not a picture", -1, "ছবিটা পড়া যায়নি। JPG, PNG বা WEBP দিন।"},
      // A kind the message does not name, and a PNG whose header promises the size but whose picture
      // is cut off.
      {"cover.gif", QByteArray("GIF89a\x00\x04\x00\x06\x80\x00\x00", 13), 4096,
       "ছবিটা পড়া যায়নি। JPG, PNG বা WEBP দিন।"},
      {"cut.png", exact.left(exact.size() / 2), -1, "ছবিটা পড়া যায়নি। JPG, PNG বা WEBP দিন।"},
      {"big.png", exact, 2'097'153, "কভার ছবি ২ MB-এর বেশি হতে পারবে না — ছোট করে আবার দিন।"},
      {"limit.png", exact, 2'097'152, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name.toStdString());
    // Clears what the last case left behind. An old cover would spoil the check that a refused
    // file leaves none, and an old message could pass for the new one, since several cases expect
    // the same text.
    form->setCover({}, {});
    testsupport::settle();
    app->messenger()->hideCurrent();
    files->imagePicks = 0;
    const QString path = fileOf(k.name, k.start, k.size);
    pickCoverFile(path);
    if (k.message) {
      EXPECT_EQ(snack(), u8(k.message));
      EXPECT_TRUE(form->coverBytes().isEmpty());
    } else {
      EXPECT_EQ(form->coverBytes().size(), k.size);
      EXPECT_EQ(form->coverName(), k.name);
      EXPECT_FALSE(app->messenger()->isShowing());
    }
  }
}

TEST_F(StandaloneFormTest, ChecksRunInOrderAndNothingIsSentUntilAllPass) {
  on(QStringLiteral("create_standalone"), ok({{"id", 93}}));
  openForm();
  struct Step {
    std::function<void(StandaloneAudioForm*)> before;
    const char* message;
  };
  // The steps build on one another: the form keeps each change, so every tap gets past the checks
  // already met and stops at the next, in the order cover, title, owner, category, price. An owner
  // whose id is "0" counts as no owner.
  const QList<Step> steps = {
      {[](StandaloneAudioForm*) {}, "কভার ছবি দিন (১০২৪×১৫৩৬)"},
      {[](StandaloneAudioForm* f) { f->setCover(pngOf(1024, 1536), "c.png"); }, "বইয়ের নাম দিন"},
      {[](StandaloneAudioForm* f) { f->titleField()->edit()->setText(u8(" নাম ")); },
       "লেখকের নাম লিখে তালিকা থেকে লেখক বাছাই করুন"},
      {[](StandaloneAudioForm* f) { f->setOwner(author("0", "শূন্য")); },
       "লেখকের নাম লিখে তালিকা থেকে লেখক বাছাই করুন"},
      {[](StandaloneAudioForm* f) { f->setOwner(author(21, "অনন্যা দাস")); }, "অন্তত একটা ক্যাটাগরি বাছুন"},
      {[](StandaloneAudioForm* f) {
         // Both changes belong to one step. A poem passes the category check without a category,
         // and a paid book brings in the price check, which the still empty price then fails.
         f->setPaid(true);
         f->setStoryType(u8("কবিতা"));
       },
       "দাম ৳৫ থেকে ৳২০০০-এর মধ্যে দিন"},
      {[](StandaloneAudioForm* f) { f->priceField()->edit()->setText(u8("১৫০")); },
       "দাম ৳৫ থেকে ৳২০০০-এর মধ্যে দিন"},
      {[](StandaloneAudioForm* f) { f->priceField()->edit()->setText(QStringLiteral("2001")); },
       "দাম ৳৫ থেকে ৳২০০০-এর মধ্যে দিন"},
      {[](StandaloneAudioForm* f) { f->priceField()->edit()->setText(QStringLiteral("4")); },
       "দাম ৳৫ থেকে ৳২০০০-এর মধ্যে দিন"},
  };
  // The last three prices fail for different reasons: Bengali digits are not read as a number,
  // 2001 is just above the range of 5 to 2000, and 4 is just below it.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message);
    s.before(form);
    testsupport::settle();
    app->messenger()->hideCurrent();
    tap(form->submitButton());
    EXPECT_EQ(snack(), u8(s.message));
    EXPECT_TRUE(sent(QStringLiteral("create_standalone")).isEmpty());
  }
  // A poem needs no category; "150" in ASCII digits passes.
  form->priceField()->edit()->setText(QStringLiteral(" 150 "));
  tap(form->submitButton());
  ASSERT_TRUE(until([this]() { return result->done; }));
  const QByteArray body = sent(QStringLiteral("create_standalone")).first().body;
  EXPECT_EQ(abtest::partValue(body, "book_price"), QStringLiteral("150"));
  EXPECT_EQ(abtest::partValue(body, "category_ids"), QString());
  EXPECT_EQ(abtest::partValue(body, "story_type"), u8("কবিতা"));
  // The form closes with the id from the reply, which is what the screen that opened it receives.
  EXPECT_EQ(result->value->toLongLong(), 93);
}

TEST_F(StandaloneFormTest, TheFormGoesAsOneMultipartRequestInItsOrder) {
  on(QStringLiteral("create_standalone"), ok({{"id", "94"}}));
  openForm();
  fillValid();
  form->priceField()->edit()->setText(QStringLiteral("300"));  // ignored while free
  tap(form->findChild<QWidget*>(QStringLiteral("freeChip")));
  // Each switch is tapped once. Chaptered and exclusive both start off, so one tap turns them on.
  for (QAbstractButton* sw : form->findChildren<QAbstractButton*>(QStringLiteral("switch"))) tap(sw);
  testsupport::settle();
  EXPECT_TRUE(form->isChaptered());
  EXPECT_TRUE(form->isExclusive());
  tap(form->submitButton());
  ASSERT_TRUE(until([this]() { return result->done; }));
  const QByteArray body = sent(QStringLiteral("create_standalone")).first().body;
  QStringList names;
  for (const auto& [name, file] : abtest::partsOf(body)) names << name;
  EXPECT_EQ(names,
            (QStringList{"token", "action", "story_title", "summary", "story_type", "category_ids", "tags",
                         "pricing_type", "book_price", "exclusive", "chaptered", "owner_id", "cover_image"}));
  // The second member of a part is its file name. The cover goes last and keeps the name given to
  // setCover().
  EXPECT_EQ(abtest::partsOf(body).last().second, QStringLiteral("cover.png"));
  // The values show what becomes of the input: the title is trimmed, categories and tags are
  // joined with commas, the 300 typed earlier goes out as 0 because the book is free, and the
  // switches become "1". story_type is the form's initial choice, as fillValid() sets none.
  const QList<QPair<QString, QString>> values = {{"token", "tok"},
                                                 {"action", "create_standalone"},
                                                 {"story_title", u8("শীতের রাতের রূপকথা")},
                                                 {"summary", u8("সাতটি রূপকথা")},
                                                 {"story_type", u8("ছোট গল্প")},
                                                 {"category_ids", "3,7"},
                                                 {"tags", u8("রূপকথা,ছোটদের")},
                                                 {"pricing_type", u8("ফ্রি")},
                                                 {"book_price", "0"},
                                                 {"exclusive", "1"},
                                                 {"chaptered", "1"},
                                                 {"owner_id", "21"}};
  for (const auto& [name, value] : values)
    EXPECT_EQ(abtest::partValue(body, name), value) << name.toStdString();
  EXPECT_EQ(result->value->toLongLong(), 94);
}

TEST_F(StandaloneFormTest, ARefusedCreateKeepsTheFormAndAReplyWithoutIdClosesWithZero) {
  // The three replies are used up in order, one per tap: a refusal without a message, which brings
  // the form's own text, a refusal with one, and a success that has no id.
  on(QStringLiteral("create_standalone"), {reply(refused(nullptr)), reply(refused("কভারটি নেওয়া গেল না")),
                                           reply(ok({{"message", "তৈরি হয়েছে"}}))});
  openForm();
  fillValid();
  tap(form->submitButton());
  ASSERT_TRUE(until([this]() { return !form->isSaving(); }));
  EXPECT_EQ(snack(), u8("তৈরি করা যায়নি"));
  // The spaces are still there: trimming applies to the request and leaves the field as it was
  // typed.
  EXPECT_EQ(form->titleField()->edit()->text(), u8("  শীতের রাতের রূপকথা "));
  app->messenger()->hideCurrent();
  tap(form->submitButton());
  ASSERT_TRUE(
      until([this]() { return sent(QStringLiteral("create_standalone")).size() == 2 && !form->isSaving(); }));
  EXPECT_EQ(snack(), u8("কভারটি নেওয়া গেল না"));
  EXPECT_FALSE(result->done);
  tap(form->submitButton());
  ASSERT_TRUE(until([this]() { return result->done; }));
  // A success without an id still closes the form, and its result reads as 0.
  EXPECT_EQ(result->value->toLongLong(), 0);
}

TEST_F(StandaloneFormTest, WhileSavingTheFormTakesNoInputAndTheButtonSpins) {
  // The 300 ms delay holds the form in its saving state long enough to look at it and tap again.
  on(QStringLiteral("create_standalone"), ok({{"id", 5}}), 300);
  openForm();
  fillValid();
  tap(form->submitButton());
  EXPECT_TRUE(form->isSaving());
  EXPECT_TRUE(form->submitButton()->isBusy());
  EXPECT_FALSE(form->body()->isEnabled());
  // A second tap during the request must not send another, or one form would create two
  // audiobooks; the count of 1 at the end shows that it did not.
  tap(form->submitButton());
  ASSERT_TRUE(until([this]() { return result->done; }));
  EXPECT_EQ(sent(QStringLiteral("create_standalone")).size(), 1);
}

TEST_F(StandaloneFormTest, TheAuthorSearchWaitsItsPauseShowsSixAndNamesOtherAccounts) {
  Json many = Json::array();
  for (int i = 1; i <= 8; ++i) many.push_back(author(i, "লেখক"));
  // Three of the eight authors are replaced to vary the line under the name. A public-domain
  // author gets that mark, an account name is added only when it differs from the author's name,
  // and a missing book count reads as 0.
  many[0] = author(1, "রবীন্দ্রনাথ ঠাকুর", {{"public_domain", true}, {"account_name", "রবীন্দ্রনাথ ঠাকুর"}});
  many[1] = author(2, "রফিকুল ইসলাম", {{"account_name", "রফিক"}});
  many[2] = {{"id", 3}, {"name", "অনামী"}};
  on(QStringLiteral("authors"), ok({{"authors", many}}));
  openForm();
  abstudio::AuthorSearchField* field = form->authorField();
  QLineEdit* edit = field->edit();
  edit->setFocus();
  testsupport::typeText(edit, u8("রব"));
  // Only 200 ms of the 250 ms pause have passed when the text is erased. The 400 ms that follow
  // would have let the search go out, so its absence shows that emptying the field cancels it.
  Clock::advance(200);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  Clock::advance(400);
  testsupport::settle();
  EXPECT_TRUE(sent(QStringLiteral("authors")).isEmpty()) << "typed and erased within the pause";
  testsupport::typeText(edit, u8(" র "));
  // One millisecond short of the pause: the field already reports loading, though no request has
  // gone out. The single millisecond after it sends the search, with the spaces around the letter
  // trimmed.
  Clock::advance(249);
  testsupport::settle();
  EXPECT_TRUE(field->isLoading());
  EXPECT_TRUE(sent(QStringLiteral("authors")).isEmpty());
  Clock::advance(1);
  ASSERT_TRUE(until([field]() { return !field->isLoading(); }));
  ASSERT_EQ(sent(QStringLiteral("authors")).size(), 1);
  EXPECT_EQ(json::at(sent(QStringLiteral("authors")).first().jsonBody(), "q"), Json("র"));
  EXPECT_EQ(field->rows().size(), 8);
  // All eight authors are kept in rows(), but only six get a row on screen.
  EXPECT_EQ(field->shownRows(), 6);
  const QStringList lines = labels(field, "authorRowLine");
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], u8("পাবলিক ডোমেইন · ৪টি বই"));
  EXPECT_EQ(lines[1], u8("৪টি বই · অ্যাকাউন্ট: রফিক"));
  EXPECT_EQ(lines[2], u8("০টি বই"));
  // A pick shows the card; "বদলান" empties the field again.
  tap(field->resultRow(1));
  ASSERT_TRUE(field->card());
  EXPECT_EQ(label(field->card(), "authorName"), u8("রফিকুল ইসলাম"));
  // isVisibleTo(form) asks whether the field would be visible with the form shown, so the answer
  // does not depend on the state of the window around it.
  EXPECT_FALSE(field->edit()->isVisibleTo(form));
  tap(field->card()->findChild<QWidget*>(QStringLiteral("changeAuthor")));
  EXPECT_FALSE(field->card());
  EXPECT_TRUE(field->edit()->isVisibleTo(form));
  EXPECT_EQ(field->edit()->text(), QString());
  // Nothing found: the note under the field.
  on(QStringLiteral("authors"), refused(nullptr));
  testsupport::typeText(edit, u8("ক"));
  Clock::advance(250);
  ASSERT_TRUE(until([field]() { return !field->isLoading(); }));
  // A refused search ends like one without matches: loading stops and the note appears.
  EXPECT_TRUE(field->noAuthorNote()->isVisibleTo(form));
}

// An author name being typed, with its results, stays while a cover is picked or the theme changes;
// the title typed before stays too, and the same fields take the input.
TEST_F(StandaloneFormTest, ACoverOrAThemeKeepsTheAuthorBeingTypedAndItsResults) {
  Json two = Json::array({author(1, "রবীন্দ্রনাথ ঠাকুর"), author(2, "রবিউল হক")});
  on(QStringLiteral("authors"), ok({{"authors", two}}));
  for (const char* what : {"a cover", "a theme change"}) {
    SCOPED_TRACE(what);
    // Each pass starts in dark mode, so that setting it to false below is a real change of theme.
    ThemeNotifier::isDarkMode.set(true);
    openForm();
    QApplication::setActiveWindow(app.get());
    // Taken before the change and compared after it: equal pointers prove that the very same
    // widgets are in use, not rebuilt ones with the text copied over. A destroyed field would
    // leave its QPointer null.
    QPointer<abstudio::StudioField> title = form->titleField();
    title->edit()->setText(u8("শীতের রাত"));
    QPointer<abstudio::AuthorSearchField> field = form->authorField();
    QLineEdit* edit = field->edit();
    edit->setFocus();
    testsupport::typeText(edit, u8("রব"));
    Clock::advance(abstudio::AuthorSearchField::kPauseMs);
    ASSERT_TRUE(until([&]() { return field && !field->isLoading() && field->shownRows() == 2; }));
    if (std::string(what) == "a cover")
      form->setCover(pngOf(1024, 1536), QStringLiteral("cover.png"));
    else
      ThemeNotifier::isDarkMode.set(false);
    // Lets pending deletions run, so a field that had been replaced would be gone by the time of
    // the checks.
    testsupport::settleAndReap();
    EXPECT_EQ(form->authorField(), field.data());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->edit()->text(), u8("রব"));
    EXPECT_EQ(field->shownRows(), 2);
    EXPECT_EQ(app->focusWidget(), field->edit());
    EXPECT_EQ(form->titleField(), title.data());
    EXPECT_EQ(form->titleField()->text(), u8("শীতের রাত"));
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
  // The theme is global and the last pass leaves it light, so it is put back to dark.
  ThemeNotifier::isDarkMode.set(true);
}

TEST_F(StandaloneFormTest, ClosingTheFormMidRequestTouchesNothing) {
  on(QStringLiteral("create_standalone"), ok({{"id", 5}}), 300);
  openForm();
  fillValid();
  tap(form->submitButton());
  // The form may close only once the request is out, so that its reply comes in after the form has
  // gone.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return sent(QStringLiteral("create_standalone")).size() == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(form);
  ASSERT_TRUE(testsupport::waitForReplies());
  // 350 ms outlasts the 300 ms delay of the reply.
  testsupport::processFor(350);
  testsupport::settleAndReap();
  EXPECT_TRUE(result->done);
  // The form was popped without a value. The late reply with id 5 must not change that result.
  EXPECT_FALSE(result->value->isValid());
}

TEST_F(StandaloneFormTest, RendersOfTheFormInBothModes) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    openForm(480, 1500);
    fillValid();
    form->setPaid(true);
    form->priceField()->edit()->setText(QStringLiteral("120"));
    testsupport::settle();
    testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("standalone_form_dark") : QStringLiteral("standalone_form_light"));
    const QImage shot = testsupport::rendered(app.get());
    // The chosen price chip is filled in the text colour, inside its stadium.
    auto* paid = form->findChild<LuxChip*>(QStringLiteral("paidChip"));
    ASSERT_TRUE(paid);
    EXPECT_TRUE(paid->isSelected());
    // At half its height a stadium reaches its full width, so a point six pixels in from the left
    // already lies on the fill; nearer the top or bottom the curve would leave it outside.
    const QPoint inside = paid->mapTo(app.get(), QPoint(6, paid->height() / 2));
    EXPECT_TRUE(testsupport::near(shot.pixel(inside), LuxColors(dark).text(), 24));
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

}  // namespace
