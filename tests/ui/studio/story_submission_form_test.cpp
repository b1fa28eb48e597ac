// The submission wizard's rules without a page: how it starts for each kind of user, every step's
// rule with its message, the moves between steps, the cover and document checks (size from the disk
// first), the values sent for an own-name and a public-domain story, and what follows the reply.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/prefs.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "screens/studio/story_submission_form.h"
#include "services/docx_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "support/test_support.h"

namespace {

using testsupport::u8;

// Runs the submission wizard's form object without a page, against a local fake service, a fake
// file selector and temporary files. The fixture signs a user in first, because a form takes its
// starting values from the session when it is built, and its hooks write toasts, alerts and
// outcomes into lists. Tests fill the form's fields directly, call a step, pick or send method,
// and compare those lists, the form's state and the multipart body the service received. Session,
// transport, category cache and file selector are shared by the whole process, so they are reset
// after each test.
TaxCategory taxCategory(qint64 id, const char* name) {
  TaxCategory c;
  c.id = id;
  c.name = QString::fromUtf8(name);
  return c;
}

using WizardFiles = testsupport::FakeFileSelector;

// Encodes a one-colour picture in memory. If Qt has no writer for the format, the result stays
// empty, which the cover test checks for WEBP before relying on it.
QByteArray imageBytes(int w, int h, const char* format) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor::fromRgb(0x6A, 0x4B, 0xC2));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes;
}

// A GIF of that size, written by hand (Qt reads GIF but does not write it): one colour, no pixels
// coded, so the reader fills the picture with its background.
QByteArray gifOf(int w, int h) {
  QByteArray g("GIF89a");
  // Writes a number as two bytes, low byte first: 1024 is 0x0400 and becomes 00 04.
  const auto le16 = [&g](int v) {
    g.append(char(v & 0xFF));
    g.append(char((v >> 8) & 0xFF));
  };
  le16(w);
  le16(h);
  g.append(char(0x80)).append(char(0)).append(char(0));
  // The length is given explicitly because the data contains zero bytes, which would otherwise end
  // the string early.
  g.append(QByteArray("\x2E\x2A\x78\x00\x00\x00", 6));
  g.append(char(0x2C));
  le16(0);
  le16(0);
  // The size is written a second time, for the picture itself, and has to match the one given for
  // the whole canvas above.
  le16(w);
  le16(h);
  g.append(char(0)).append(char(2)).append(QByteArray("\x01\x2C\x00", 3)).append(char(0x3B));
  return g;
}

// The multipart text fields of a body, by name (the file parts by their file name).
QMap<QString, QString> formValues(const QByteArray& body) {
  // Splits a body at its own boundary and maps each part's name to its value. If a name occurs
  // twice, the later part replaces the earlier one.
  QMap<QString, QString> out;
  const qsizetype lineEnd = body.indexOf("\r\n");
  // The first line of the body is the boundary, so no header is needed. Later boundaries follow a
  // line break, and putting that break into the delimiter keeps it out of the values.
  const QByteArray delimiter = "\r\n" + body.left(lineEnd);
  qsizetype pos = lineEnd + 2;
  while (pos > 0 && pos < body.size()) {
    const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
    const qsizetype next = body.indexOf(delimiter, headEnd);
    // Stops at the end or at a body that is cut off. After the closing boundary there is no
    // further header block, so the loop ends here too.
    if (headEnd < 0 || next < 0) break;
    const QByteArray head = body.mid(pos, headEnd - pos);
    // The 6 is the length of name=" and leads to the first character of the name. As filename="
    // contains the same letters, this relies on name standing before filename in the header.
    const qsizetype n = head.indexOf("name=\"") + 6;
    const QString name = QString::fromUtf8(head.mid(n, head.indexOf('"', n) - n));
    const qsizetype fn = head.indexOf("filename=\"");
    // A file part is represented by its file name, cut from between the quotes (10 is the length
    // of filename="). Other parts give their body, which starts 4 bytes after the header because
    // of the blank line.
    out[name] = fn >= 0 ? QString::fromUtf8(head.mid(fn + 10, head.indexOf('"', fn + 10) - fn - 10))
                        : QString::fromUtf8(body.mid(headEnd + 4, next - headEnd - 4));
    // Skips the boundary and the two characters after it, which are a line break between parts.
    pos = next + delimiter.size() + 2;
  }
  return out;
}

// Holds the service, the files and the records the hooks write to. The forms' hooks point back at
// the fixture, so a form must not be used after its test has ended.
class SubmissionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    files = std::make_shared<WizardFiles>();
    Platform::setFileSelector(files);
    sessionToken = QStringLiteral("tok");
    // Every test starts as a plain writer; a test that needs another role signs in again before it
    // makes a form.
    signIn("writer");
    // Categories are cached for the whole process, so leftovers from another test would change the
    // genre a form works out.
    TaxonomyApi::resetForTests();
  }
  void TearDown() override {
    Platform::setFileSelector(nullptr);
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    TaxonomyApi::resetForTests();
  }
  // Replaces the whole session user, so saved fields from an earlier sign-in vanish. Entries in
  // extra are added last and override the basic ones.
  static void signIn(const char* role, Json extra = Json::object()) {
    Json u = {{"id", 57}, {"name", "সুমন"}, {"role", role}};
    for (auto it = extra.begin(); it != extra.end(); ++it) u[it.key()] = it.value();
    sessionUser = SessionUser(u);
  }
  // A form whose hooks write down what it showed.
  std::unique_ptr<StorySubmissionForm> make(bool fromFile = false,
                                            std::optional<Json> author = std::nullopt) {
    // A preset author is moved into the form, which then starts in public-domain mode; without one
    // the user's role decides.
    auto f = std::make_unique<StorySubmissionForm>(fromFile, std::move(author));
    f->onToast = [this](QString t) { toasts << t; };
    f->onAlert = [this](QString title, QString message) -> QCoro::Task<> {
      // Title and message are joined with a bar, so one string comparison covers both parts of an
      // alert.
      alerts << title + QStringLiteral(" | ") + message;
      // Finishes at once, as if the person had closed the dialog immediately, so the form's
      // coroutine goes on without waiting.
      co_return;
    };
    f->onExclusiveRequired = [this]() -> QCoro::Task<> {
      ++exclusiveDialogs;
      co_return;
    };
    f->onSuccess = [this](bool published) -> QCoro::Task<> {
      successes << published;
      co_return;
    };
    f->onDone = [this]() { ++done; };
    return f;
  }
  // An own-name story that passes every step.
  static void fillOwn(StorySubmissionForm& f) {
    // The stray spaces in this and other fields are deliberate: the submission test expects the
    // trimmed values to be sent.
    f.authorName = u8("  নীলা সেন ");
    f.authorBio = u8("গল্প লিখি ");
    f.referral = QStringLiteral(" VLM-ABC-1234-001 ");
    f.title = u8(" কাঁচের ঘর ");
    f.summary = u8("এক রাতের গল্প");
    // These bytes are not a picture. Setting them directly skips the checks made when a cover is
    // picked, and the step rule only asks whether there is a cover.
    f.coverBytes = QByteArray("cover");
    f.coverFileName = QStringLiteral("c.png");
    f.categoryIds = {4, 2};
    f.tags = {u8("রহস্য"), u8("রাত")};
    f.exclusive = true;
    f.text = u8("  পুরো গল্প এখানে।  ");
  }
  // Writes the bytes under the given name in the temporary folder, which is removed with the
  // fixture, and returns the full path for the file selector.
  QString path(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return f.fileName();
  }
  bool validate(StorySubmissionForm& f, int step) {
    // Running the coroutine gives an optional, and one without a result counts as passed.
    return testsupport::run(f._validateStep(step)).value_or(true);
  }

  testsupport::Isolation iso;
  FakeService fake;
  QTemporaryDir dir;
  std::shared_ptr<WizardFiles> files;
  QStringList toasts, alerts;
  QList<bool> successes;
  int exclusiveDialogs = 0;
  int done = 0;
};

// Goes through the roles: a preset author or a curator starts in the public domain, an admin may
// switch to it, and for a plain writer the switch has no effect.
TEST_F(SubmissionFormTest, StartsByWhoOpensItAndWithWhatAuthor) {
  // The id is text here and must still come out as the number 17.
  const Json tagore = {{"id", "17"}, {"name", "রবীন্দ্রনাথ"}, {"bio", "কবি"}};
  signIn("writer");
  auto preset = make(false, tagore);
  EXPECT_TRUE(preset->pd);
  EXPECT_EQ(preset->_pdId(), 17);
  signIn("pd_curator");
  auto curator = make();
  EXPECT_TRUE(curator->pd);
  EXPECT_FALSE(curator->chosenAuthor.has_value());
  curator->setPd(false);  // a curator always submits in the public domain
  EXPECT_TRUE(curator->pd);
  signIn("admin");
  auto admin = make(true);
  EXPECT_FALSE(admin->pd);
  EXPECT_TRUE(admin->_canPd());
  EXPECT_TRUE(admin->_fileMode);
  admin->setPd(true);
  EXPECT_TRUE(admin->pd);
  signIn("writer");
  auto writer = make();
  writer->setPd(true);
  EXPECT_FALSE(writer->pd);
  EXPECT_FALSE(writer->_hasSavedIdentity());

  // A saved identity fills the fields at once and silently; the chip fills them again with its toast.
  signIn("writer",
         {{"saved_author_name", "নীলা সেন"}, {"saved_author_bio", "গল্পকার"}, {"saved_referral", "VLM-1"}});
  auto saved = make();
  EXPECT_EQ(saved->authorName, u8("নীলা সেন"));
  EXPECT_EQ(saved->authorBio, u8("গল্পকার"));
  EXPECT_EQ(saved->referral, QStringLiteral("VLM-1"));
  EXPECT_TRUE(toasts.isEmpty());
  // One field is changed and another emptied, so the chip has to restore both kinds and not just
  // fill the blank ones.
  saved->authorName = u8("অন্য নাম");
  saved->referral.clear();
  saved->_useSavedIdentity();
  EXPECT_EQ(saved->authorName, u8("নীলা সেন"));
  EXPECT_EQ(saved->referral, QStringLiteral("VLM-1"));
  EXPECT_EQ(toasts, QStringList{u8("সংরক্ষিত লেখক তথ্য বসানো হয়েছে ✓")});
  // The saved identity as filled in is nothing to lose on leaving; a change to it, or a title, is.
  EXPECT_FALSE(saved->hasInput());
  saved->authorBio = u8("গল্পকার, কবি");
  EXPECT_TRUE(saved->hasInput());
  // Puts the saved identity back first, so the title alone is what makes the form count as having
  // input.
  saved->_useSavedIdentity();
  saved->title = u8("কাঁচের ঘর");
  EXPECT_TRUE(saved->hasInput());
  // White space alone is a saved name.
  signIn("writer", {{"saved_author_name", " "}});
  EXPECT_TRUE(make()->_hasSavedIdentity());
}

// Each case starts from a form that passes every step and spoils one thing, so the single expected
// toast can be tied to that rule.
TEST_F(SubmissionFormTest, EveryStepRuleShowsItsOwnMessage) {
  struct Case {
    const char* name;
    std::function<void(StorySubmissionForm&)> change;
    int step;
    const char* message;  // nullptr: passes
  };
  const Case cases[] = {
      {"own name missing", [](auto& f) { f.authorName = QStringLiteral("  "); }, 0, "লেখকের নাম দিন"},
      {"referral missing", [](auto& f) { f.referral = QStringLiteral(" \t"); }, 0, "রেফারেল কোড আবশ্যক"},
      {"pd without author", [](auto& f) { f.pd = true; }, 0, "পাবলিক ডোমেইন লেখক বাছাই করুন"},
      {"pd author id text",
       [](auto& f) {
         // A public-domain author needs a usable numeric id; the text "x" counts as no author
         // chosen.
         f.pd = true;
         f.chosenAuthor = Json{{"id", "x"}};
       },
       0, "পাবলিক ডোমেইন লেখক বাছাই করুন"},
      {"pd author",
       [](auto& f) {
         f.pd = true;
         // The form's own author name may be empty here, because the chosen author takes its place
         // in public-domain mode.
         f.authorName.clear();
         f.chosenAuthor = Json{{"id", 3}};
       },
       0, nullptr},
      {"title missing", [](auto& f) { f.title = QStringLiteral(" "); }, 1, "গল্পের নাম দিন"},
      {"cover missing", [](auto& f) { f.coverBytes.reset(); }, 1,
       "গল্পের কভার ছবি দেওয়া বাধ্যতামূলক — কভার ছবি বেছে নিন"},
      {"no category", [](auto& f) { f.categoryIds.clear(); }, 2, "অন্তত একটা ক্যাটাগরি বাছুন"},
      {"single sale without idea",
       [](auto& f) {
         // A single sale asks for a core idea, and one made only of spaces does not count.
         f.pricing = submission::kSingleSale;
         f.coreIdea = QStringLiteral(" ");
       },
       2, "\"একক বিক্রি\"-র জন্য গল্পের মূলভাব লিখুন — এটা বাধ্যতামূলক"},
      {"single sale with idea",
       [](auto& f) {
         f.pricing = submission::kSingleSale;
         f.coreIdea = QStringLiteral("x");
       },
       2, nullptr},
      {"typing without text", [](auto& f) { f.text = QStringLiteral("\n "); }, 3,
       "গল্পের সম্পূর্ণ লেখা দিন — এটা ছাড়া গল্প জমা দেওয়া যাবে না"},
      {"document without title", [](auto& f) { f._fileMode = true; }, 3,
       "গল্পের .docx ফাইলটি দিন — এটা ছাড়া গল্প জমা দেওয়া যাবে না"},
      {"document",
       [](auto& f) {
         // Document mode goes by the document title, which a successful extraction sets. Typed
         // text alone does not pass, as the previous case shows, and neither does a title with
         // empty text.
         f._fileMode = true;
         f.docTitle = QStringLiteral("x");
       },
       3, nullptr},
      {"document with empty text",
       [](auto& f) {
         f._fileMode = true;
         f.docTitle = QStringLiteral("x");
         f.text.clear();
       },
       3, "গল্পের .docx ফাইলটি দিন — এটা ছাড়া গল্প জমা দেওয়া যাবে না"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    auto f = make();
    fillOwn(*f);
    c.change(*f);
    // Checking a step must not trim or otherwise alter the title the person typed.
    const QString before = f->title;
    EXPECT_EQ(validate(*f, c.step), c.message == nullptr);
    EXPECT_EQ(toasts, c.message ? QStringList{u8(c.message)} : QStringList{});
    EXPECT_EQ(f->title, before);
  }

  // The public-domain price, only for a single sale.
  struct Price {
    const char* text;
    bool passes;
  };
  // Both ends of the range, 5 and 100, are allowed and spaces around the number are ignored. A
  // sign or Bengali digits make the price invalid: "+5" and "৫০" are refused although their values
  // lie inside the range.
  for (const Price& p : {Price{"4", false}, Price{"5", true}, Price{" 100 ", true}, Price{"101", false},
                         Price{"abc", false}, Price{"", false}, Price{"+5", false}, Price{"৫০", false}}) {
    SCOPED_TRACE(p.text);
    toasts.clear();
    auto f = make();
    fillOwn(*f);
    f->pd = true;
    f->exclusive.reset();  // not asked of a public-domain story
    f->pricing = submission::kSingleSale;
    f->price = u8(p.text);
    EXPECT_EQ(validate(*f, 2), p.passes);
    EXPECT_EQ(toasts, p.passes
                          ? QStringList{}
                          : QStringList{u8("চিরায়ত বইটি সরাসরি প্রকাশ হবে — ৳৫ থেকে ৳১০০-এর মধ্যে দাম দিন")});
    // The same price text, valid or not, no longer matters once the story is free.
    f->pricing = submission::kFree;
    EXPECT_TRUE(validate(*f, 2));
  }

  // No exclusivity answer: the dialog, no toast, and the step stays.
  toasts.clear();
  auto f = make();
  fillOwn(*f);
  // An unset answer is not the same as false: false is a valid choice, while unset opens the
  // dialog.
  f->exclusive.reset();
  EXPECT_FALSE(validate(*f, 2));
  EXPECT_EQ(exclusiveDialogs, 1);
  EXPECT_TRUE(toasts.isEmpty());
}

// Going forward checks every step on the way, not just the one being left, and the form stays at
// the first that fails with that step's message.
TEST_F(SubmissionFormTest, TappingALaterDotStopsAtTheFirstStepThatLacksSomething) {
  auto f = make();
  testsupport::run(f->_tapStep(3));
  EXPECT_EQ(f->step, 0);
  EXPECT_EQ(toasts, QStringList{u8("লেখকের নাম দিন")});
  toasts.clear();
  f->authorName = u8("নীলা");
  f->referral = QStringLiteral("R1");
  f->title = u8("ঘর");
  // The first step now passes, so the form moves on to step 1. The title there is filled in, which
  // leaves the cover as the first thing lacking.
  testsupport::run(f->_tapStep(3));
  EXPECT_EQ(f->step, 1);
  EXPECT_EQ(toasts, QStringList{u8("গল্পের কভার ছবি দেওয়া বাধ্যতামূলক — কভার ছবি বেছে নিন")});
  // Back to an earlier dot needs nothing; "next" from step 1 is refused the same way.
  toasts.clear();
  testsupport::run(f->_tapStep(0));
  EXPECT_EQ(f->step, 0);
  EXPECT_TRUE(toasts.isEmpty());
  // With everything filled in, one tap carries the form from step 0 to step 3 through all the
  // checks between them.
  fillOwn(*f);
  testsupport::run(f->_tapStep(3));
  EXPECT_EQ(f->step, 3);
  // Going back moves a single step, from 3 to 2.
  f->back();
  EXPECT_EQ(f->step, 2);
}

// Four parts count 25 each, and a part counts only when everything it needs is there. A name
// without a referral, or a title without a cover, adds nothing.
TEST_F(SubmissionFormTest, FilledPercentCountsWholeParts) {
  auto f = make();
  EXPECT_EQ(f->_filledPct(), 0);
  f->authorName = u8("নীলা");
  EXPECT_EQ(f->_filledPct(), 0);  // the referral is part of it
  f->referral = QStringLiteral("R");
  EXPECT_EQ(f->_filledPct(), 25);
  f->title = u8("ঘর");
  EXPECT_EQ(f->_filledPct(), 25);
  f->coverBytes = QByteArray("c");
  EXPECT_EQ(f->_filledPct(), 50);
  f->categoryIds = {1};
  EXPECT_EQ(f->_filledPct(), 50);  // an own-name story also needs the exclusivity answer
  // False is an answer, so the category part is complete and the total rises from 50 to 75.
  f->exclusive = false;
  EXPECT_EQ(f->_filledPct(), 75);
  f->pricing = submission::kSingleSale;  // price and core idea do not count
  f->text = QStringLiteral("x");
  EXPECT_EQ(f->_filledPct(), 100);
  // Switching to the public domain makes the first part depend on the chosen author instead of the
  // name and referral, so it drops out and 100 becomes 75.
  f->pd = true;  // the public-domain step counts the chosen author
  EXPECT_EQ(f->_filledPct(), 75);
  f->chosenAuthor = Json{{"id", 9}};
  // The exclusivity answer is taken away again to show that a public-domain story is complete
  // without it.
  f->exclusive.reset();
  EXPECT_EQ(f->_filledPct(), 100);
}

// Covers go through the size limit, then the decoder, then the pixel dimensions. Each case expects
// either the stored bytes with one toast, or one alert and no cover.
TEST_F(SubmissionFormTest, CoverIsCheckedBySizeThenDecodedFromItsBytes) {
  const QByteArray png = imageBytes(1024, 1536, "PNG");
  // The size cases pad this picture up to the limit, so it has to be smaller than 2 MiB or the
  // padding length would be negative.
  ASSERT_LT(png.size(), 2'097'152);
  // Proves that Qt can decode the hand-written GIF, so its refusal below comes from the form's
  // choice of formats and not from a broken file.
  ASSERT_EQ(QImage::fromData(gifOf(1024, 1536)).size(), QSize(1024, 1536)) << "a GIF Qt itself reads";
  ASSERT_FALSE(imageBytes(1024, 1536, "WEBP").isEmpty());
  const QString refused = u8("কভার ছবি গ্রহণ করা হয়নি | ");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString alert;  // empty: accepted
  };
  // Zero bytes after the end of a PNG change its size but not the picture. So 2097152 bytes are
  // accepted and 2097153 are refused, although the message rounds that size to 2.00 MB. The
  // landscape case has the right numbers the wrong way round.
  const Case cases[] = {
      {"exactly 2 MiB", png + QByteArray(2'097'152 - png.size(), '\0'), {}},
      {"one byte more", png + QByteArray(2'097'153 - png.size(), '\0'),
       refused + u8("ছবির সাইজ ২ MB-এর বেশি হতে পারবে না।\nআপনার ছবি: 2.00 MB।\nছবিটা ছোট (compress) করে "
                    "আবার দিন।")},
      {"landscape", imageBytes(1536, 1024, "PNG"),
       refused +
           u8("কভার অবশ্যই ২:৩ পোর্ট্রেট এবং ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে।\nআপনার ছবি: 1536×1024 পিক্সেল।")},
      {"jpeg", imageBytes(1024, 1536, "JPEG"), {}},
      {"webp", imageBytes(1024, 1536, "WEBP"), {}},
      {"junk", QByteArray("not a picture at all"),
       refused + u8("ছবিটা পড়া যায়নি। JPG, PNG বা WEBP ছবি দিন।")},
      {"svg of the right size",
       QByteArray(
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"1536\"><rect width=\"1024\" "
           "height=\"1536\"/></svg>"),
       refused + u8("ছবিটা পড়া যায়নি। JPG, PNG বা WEBP ছবি দিন।")},
      {"gif", gifOf(1024, 1536), refused + u8("ছবিটা পড়া যায়নি। JPG, PNG বা WEBP ছবি দিন।")},
      {"png cut short", png.left(png.size() / 2), refused + u8("ছবিটা পড়া যায়নি। JPG, PNG বা WEBP ছবি দিন।")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    alerts.clear();
    auto f = make();
    // Every case uses the same name with a meaningless extension, so only the bytes can decide the
    // format.
    files->alwaysChoose(path(QStringLiteral("pick.img"), c.bytes));
    testsupport::run(f->_pickCoverImage());
    if (c.alert.isEmpty()) {
      EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
      ASSERT_TRUE(f->coverBytes.has_value());
      // The cover is kept byte for byte, padding included, and is not encoded again.
      EXPECT_EQ(*f->coverBytes, c.bytes);
      EXPECT_EQ(f->coverFileName, QStringLiteral("pick.img"));
      EXPECT_EQ(toasts, QStringList{u8("গল্পের কভার যুক্ত হয়েছে ✓")});
    } else {
      EXPECT_EQ(alerts, QStringList{c.alert});
      EXPECT_FALSE(f->coverBytes.has_value());
      EXPECT_TRUE(toasts.isEmpty());
    }
  }
  // A refusal keeps the earlier cover; a cancelled pick changes nothing.
  auto f = make();
  files->alwaysChoose(path(QStringLiteral("good.png"), png));
  testsupport::run(f->_pickCoverImage());
  // After a good cover come a refused picture and then a cancelled pick. Neither may clear or
  // replace the bytes or the file name.
  files->alwaysChoose(path(QStringLiteral("wide.png"), imageBytes(1536, 1024, "PNG")));
  testsupport::run(f->_pickCoverImage());
  files->alwaysCancel();
  testsupport::run(f->_pickCoverImage());
  ASSERT_TRUE(f->coverBytes.has_value());
  EXPECT_EQ(*f->coverBytes, png);
  EXPECT_EQ(f->coverFileName, QStringLiteral("good.png"));
  // A picture far over the limit is refused, its MB figure from its size.
  QFile big(dir.filePath(QStringLiteral("huge.png")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(png);
  // Stretches the file without writing 3 MB. 5243 / 1048576 is just over 0.005, so the size is
  // just over 3.005 and is shown rounded up as 3.01.
  ASSERT_TRUE(big.resize(3 * 1048576 + 5243));  // 3.005 MB
  big.close();
  alerts.clear();
  files->alwaysChoose(big.fileName());
  testsupport::run(f->_pickCoverImage());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_TRUE(alerts[0].contains(u8("আপনার ছবি: 3.01 MB।")));
  EXPECT_EQ(*f->coverBytes, png);
}

// Follows a document from its name and size to the service's reply and checks that a refusal at
// any stage leaves an earlier document in place.
TEST_F(SubmissionFormTest, DocumentsAreCheckedByNameAndSizeThenExtracted) {
  // The three kinds of unusable file, and an empty .docx.
  struct Pick {
    const char* name;
    QByteArray bytes;
    const char* toast;
  };
  const Pick picks[] = {
      {"notes.doc", "PK", "এটা পুরনো .doc ফাইল। Word-এ খুলে \"Save As\" দিয়ে .docx করে নিন, তারপর আবার বাছুন।"},
      {"notes.pdf", "PK", "শুধু Word (.docx) ফাইল নেওয়া যায়। আপনি বেছেছেন: notes.pdf"},
      {"x.docx.bak", "PK", "শুধু Word (.docx) ফাইল নেওয়া যায়। আপনি বেছেছেন: x.docx.bak"},
      {"empty.docx", "", "ফাইলটা পড়া যায়নি। আবার চেষ্টা করুন।"},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.name);
    toasts.clear();
    auto f = make(true);
    // The name alone settles the first three cases, whose content is never looked at. In
    // x.docx.bak only the last extension counts.
    files->alwaysChoose(path(QString::fromUtf8(p.name), p.bytes));
    testsupport::run(f->_pickDocx());
    EXPECT_EQ(toasts, QStringList{u8(p.toast)});
    EXPECT_FALSE(f->reading);
  }
  // None of the four picks may have reached the service.
  EXPECT_EQ(fake.count(QStringLiteral("extract_docx.php")), 0);

  // Over 10 MB from the size on disk: refused before anything is read or sent.
  QFile big(dir.filePath(QStringLiteral("Big.DOCX")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // One byte over the limit. The name is valid, with its extension in capitals, so the size is
  // what causes the refusal.
  ASSERT_TRUE(big.resize(kMaxDocxBytes + 1));
  big.close();
  toasts.clear();
  auto f = make(true);
  files->alwaysChoose(big.fileName());
  testsupport::run(f->_pickDocx());
  EXPECT_EQ(toasts, QStringList{u8("ফাইল ১০ MB-এর বেশি হতে পারবে না")});
  EXPECT_EQ(fake.count(QStringLiteral("extract_docx.php")), 0);
  // The limit itself is still allowed. This calls the picker directly, without a form, so nothing
  // is sent to the service.
  const DocxPick atLimit = [&]() {
    QFile edge(dir.filePath(QStringLiteral("edge.docx")));
    edge.open(QIODevice::WriteOnly);
    edge.resize(kMaxDocxBytes);
    edge.close();
    files->alwaysChoose(edge.fileName());
    return *testsupport::run(pickDocxFile());
  }();
  ASSERT_TRUE(atLimit.file.has_value());
  EXPECT_EQ(atLimit.file->bytes.size(), kMaxDocxBytes);

  // Refused extractions: the service's message, or the fallback; an earlier document stays.
  fake.on(QStringLiteral("extract_docx.php"),
          {FakeResponse::json(
               R"({"success":true,"text":" প্রথম লাইন\n\nদ্বিতীয় ","words":"500","paragraphs":2.7})"),
           FakeResponse::json(u8(R"({"success":false,"message":"ফাইল ভাঙা"})").toUtf8(), 422),
           FakeResponse::json(R"({"success":"true"})"), FakeResponse::text("<html>busy</html>", 502)});
  // The name has leading spaces, a double underscore and a capital extension. The title made from
  // it is cleaned up, while the upload keeps the name as it is on disk.
  files->alwaysChoose(path(QStringLiteral("  my_first__story.DOCX"), QByteArray("PK\x03\x04", 4)));
  // The title has to be empty for the document's name to be copied into it.
  f->title.clear();
  testsupport::run(f->_pickDocx());
  EXPECT_EQ(f->docTitle, QStringLiteral("my first story"));
  EXPECT_EQ(f->title, QStringLiteral("my first story"));
  EXPECT_EQ(f->text, u8(" প্রথম লাইন\n\nদ্বিতীয় "));
  // The word count came as the text "500" and is still read as a number.
  EXPECT_EQ(f->docWords, 500);
  EXPECT_EQ(f->docParagraphs, 0);  // 2.7 is not a whole number
  const QList<FakeRequest> sent = fake.requestsTo(QStringLiteral("extract_docx.php"));
  ASSERT_EQ(sent.size(), 1);
  const QMap<QString, QString> parts = formValues(sent[0].body);
  EXPECT_EQ(parts.value(QStringLiteral("token")), QStringLiteral("tok"));
  EXPECT_EQ(parts.value(QStringLiteral("docx")), QStringLiteral("  my_first__story.DOCX"));
  // The three remaining replies are used up in order: a refusal with its own message, a success
  // that is the text "true" and so does not count, and an HTML page with status 502 whose code
  // goes into the message.
  for (const QString& expected :
       {u8("ফাইল নেওয়া যায়নি | ফাইল ভাঙা"), u8("ফাইল নেওয়া যায়নি | কিছু একটা ভুল হয়েছে।"),
        u8("ফাইল নেওয়া যায়নি | সার্ভার এখন ব্যস্ত বা ফাইল নেওয়া যাচ্ছে না। একটু পরে আবার "
           "চেষ্টা করুন। [কোড: 502]")}) {
    alerts.clear();
    testsupport::run(f->_pickDocx());
    EXPECT_EQ(alerts, QStringList{expected});
    EXPECT_EQ(f->docTitle, QStringLiteral("my first story"));
    // The count from the earlier document is still there, so a refused file did not overwrite part
    // of it.
    EXPECT_EQ(f->docWords, 500);
    EXPECT_FALSE(f->reading);
  }

  // A title already typed is kept; the document title is made from the name.
  fake.on(QStringLiteral("extract_docx.php"), FakeResponse::json(R"({"success":true,"text":"x"})"));
  f->title = u8("আমার নাম");
  files->alwaysChoose(path(QStringLiteral("a_b.docx"), QByteArray("PK\x03\x04", 4)));
  testsupport::run(f->_pickDocx());
  EXPECT_EQ(f->title, u8("আমার নাম"));
  EXPECT_EQ(f->docTitle, QStringLiteral("a b"));
  // The new reply has no word count, so the figure becomes 0 and the 500 of the previous document
  // does not linger.
  EXPECT_EQ(f->docWords, 0);

  struct Name {
    const char* in;
    const char* out;
  };
  // One extension is removed and each run of underscores and white space becomes a single space. A
  // name that is nothing but .docx stays as it is, and a.docx.docx loses only its last extension.
  for (const Name& n :
       {Name{"  my_first__story.DOCX ", "my first story"}, Name{".docx", ".docx"},
        Name{"a.docx.docx", "a.docx"}, Name{"গল্প_এক\t দুই.docx", "গল্প এক দুই"}, Name{"plain", "plain"}})
    EXPECT_EQ(StorySubmissionForm::_titleFromFileName(u8(n.in)), u8(n.out)) << n.in;
}

// Minutes and pages are rounded up, and only a text without words gives 0. So 3 words make one
// minute and one page, 181 words make two minutes, and 251 words start a second page.
TEST_F(SubmissionFormTest, TypedTextFigures) {
  struct Case {
    QString text;
    qint64 words, minutes, pages;
  };
  const QString word = u8("শব্দ ");
  // Words are also separated by a no-break space, a line separator and an em space, as the fourth
  // row shows, and runs of white space count once.
  const Case cases[] = {
      {QString(), 0, 0, 0},
      {QStringLiteral(" \n\t "), 0, 0, 0},
      {u8("  এক\t\tদুই \n\n তিন  "), 3, 1, 1},
      {u8("এক\u00A0দুই\u2028তিন\u2003চার"), 4, 1, 1},
      {word.repeated(181), 181, 2, 1},
      {word.repeated(250), 250, 2, 1},
      {word.repeated(251), 251, 2, 2},
  };
  for (const Case& c : cases) {
    const qint64 w = countWords(c.text);
    EXPECT_EQ(w, c.words);
    EXPECT_EQ(StorySubmissionForm::minutesOf(w), c.minutes);
    EXPECT_EQ(StorySubmissionForm::pagesOf(w), c.pages);
  }
  // An exact multiple of 250 must not start another page: 500 words are 2 pages, not 3.
  EXPECT_EQ(StorySubmissionForm::pagesOf(500), 2);
}

// Sends four stories and reads the fields back from the multipart body. Each case starts from the
// own-name story and lists only the fields it cares about.
TEST_F(SubmissionFormTest, SubmittedValuesForOwnNameAndPublicDomain) {
  // Only category 4 is known. A story with category 99 therefore finds no name and falls back to a
  // default genre.
  TaxonomyApi::cache = QList<TaxCategory>{taxCategory(4, "থ্রিলার")};
  fake.on(QStringLiteral("submit_story.php"), FakeResponse::json(R"({"success":true,"published":false})"));
  struct Case {
    const char* name;
    std::function<void(StorySubmissionForm&)> change;
    QMap<QString, QString> expect;  // "-": the field is not sent
  };
  const Case cases[] = {
      {"own name, free",
       [](auto&) {},
       {{"referral", "VLM-ABC-1234-001"},
        {"author_name", u8("নীলা সেন")},
        {"author_bio", u8("গল্প লিখি")},
        {"story_title", u8("কাঁচের ঘর")},
        {"first_episode_content", u8("পুরো গল্প এখানে।")},
        {"first_episode_title", ""},
        {"genre", u8("থ্রিলার")},
        {"sub_genre", u8("রহস্য")},
        {"pricing_type", u8("ফ্রি")},
        {"is_single_sale", "0"},
        {"core_idea", ""},
        {"exclusive", "1"},
        {"pd_author_id", "-"},
        {"book_price", "-"},
        {"category_ids", "[4,2]"},
        {"cover_image", "c.png"}}},
      {"own name, single sale, from a document",
       [](auto& f) {
         f.pricing = submission::kSingleSale;
         f.coreIdea = u8(" মূলভাব ");
         // A price typed for an own-name story is not sent, even for a single sale; only the
         // public-domain case sends one.
         f.price = QStringLiteral("50");
         f.exclusive = false;
         f._fileMode = true;
         // In document mode the document's title is sent as the first episode's title; a typed
         // story sends it empty.
         f.docTitle = QStringLiteral("my story");
         f.categoryIds = {99};
         f.tags.clear();
       },
       {{"pricing_type", u8("পেইড")},
        {"is_single_sale", "1"},
        {"core_idea", u8("মূলভাব")},
        {"exclusive", "0"},
        {"book_price", "-"},
        {"first_episode_title", "my story"},
        {"genre", u8("রোমান্স")},
        {"sub_genre", ""}}},
      {"public domain, single sale",
       [](auto& f) {
         // The author's name, id and bio come from the chosen record, and the bio keeps its
         // spaces. The own-name referral, core idea and exclusivity answer are still set on the
         // form but must not be sent.
         f.pd = true;
         f.chosenAuthor = Json{{"id", "17"}, {"name", "রবীন্দ্রনাথ ঠাকুর"}, {"bio", " কবি "}};
         f.pricing = submission::kSingleSale;
         f.coreIdea = QStringLiteral("ignored");
         f.price = QStringLiteral(" 60 ");
         f.categoryIds = {99};
       },
       {{"referral", "PUBLIC-DOMAIN"},
        {"author_name", u8("রবীন্দ্রনাথ ঠাকুর")},
        {"author_bio", u8(" কবি ")},
        {"core_idea", ""},
        {"exclusive", "0"},
        {"pd_author_id", "17"},
        {"book_price", "60"},
        {"genre", u8("চিরায়ত গল্প")}}},
      {"public domain, free, poetry",
       [](auto& f) {
         f.pd = true;
         f.chosenAuthor = Json{{"id", 9}};
         // A price left over from an earlier choice must not be sent, because the story is free.
         f.price = QStringLiteral("60");
         f._setType(submission::kPoetry);
         f.categoryIds = {99};
       },
       {{"author_name", ""},
        {"book_price", "-"},
        {"pd_author_id", "9"},
        {"genre", u8("চিরায়ত কবিতা")},
        {"story_type", u8("কবিতা")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = fake.count(QStringLiteral("submit_story.php"));
    auto f = make();
    fillOwn(*f);
    // Step 3 is the last one, so moving on from it submits the story.
    f->step = 3;
    c.change(*f);
    ASSERT_TRUE(testsupport::run(f->_next()));
    const QList<FakeRequest> sent = fake.requestsTo(QStringLiteral("submit_story.php"));
    // The service keeps the requests of earlier cases, so the count is compared with the one taken
    // before, and the last entry is read.
    ASSERT_EQ(sent.size(), before + 1);
    const QMap<QString, QString> got = formValues(sent.last().body);
    for (auto it = c.expect.begin(); it != c.expect.end(); ++it) {
      // Absent and empty are different things here: a dash asks that the field is not in the body
      // at all, while an empty string has to be compared as a value.
      if (it.value() == QLatin1String("-"))
        EXPECT_FALSE(got.contains(it.key())) << it.key().toStdString();
      else
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
    }
  }
}

// Follows how the genre is worked out when categories are unknown, when the type changes and when
// the story moves to the public domain.
TEST_F(SubmissionFormTest, GenreFollowsTheTypeAndThePrimaryCategory) {
  auto f = make();
  EXPECT_EQ(f->_primaryCat(), u8("রোমান্স"));  // nothing cached
  f->categoryIds = {4};
  EXPECT_EQ(f->_primaryCat(), u8("রোমান্স"));
  // A cache that is loaded but empty must behave like one that was never loaded: both give the
  // default name.
  TaxonomyApi::cache = QList<TaxCategory>{};
  EXPECT_EQ(f->_primaryCat(), u8("রোমান্স"));
  TaxonomyApi::cache = QList<TaxCategory>{taxCategory(3, "ভৌতিক"), taxCategory(4, "রহস্য")};
  EXPECT_EQ(f->_primaryCat(), u8("রহস্য"));
  f->categoryIds = {3, 4};
  EXPECT_EQ(f->_primaryCat(), u8("ভৌতিক"));
  f->categoryIds.clear();
  // Choosing poetry sets a poetry genre. Changing to a novel afterwards leaves it alone, so the
  // genre does not swing back with the type.
  f->_setType(submission::kPoetry);
  EXPECT_EQ(f->genre, u8("কবিতা"));
  f->_setType(submission::kNovel);
  EXPECT_EQ(f->genre, u8("কবিতা"));
  EXPECT_EQ(f->_effGenre(), u8("কবিতা"));
  // A genre already set to another kind of verse survives choosing poetry again.
  f->genre = u8("ছড়া");
  f->_setType(submission::kPoetry);
  EXPECT_EQ(f->genre, u8("ছড়া"));
  // In the public domain the effective genre follows the type alone, and the genre field, still
  // holding the kind of verse set above, is ignored.
  f->pd = true;
  EXPECT_EQ(f->_effGenre(), u8("চিরায়ত কবিতা"));
  f->_setType(submission::kShortStory);
  EXPECT_EQ(f->_effGenre(), u8("চিরায়ত গল্প"));
}

// The service answers three sends of one form with two failures and a success, which also shows
// that a failed send can simply be tried again.
TEST_F(SubmissionFormTest, SuccessKeepsTheIdentityForThisRunOnlyFailureKeepsEverything) {
  fake.on(QStringLiteral("submit_story.php"),
          {FakeResponse::json(u8(R"({"success":false,"message":"রেফারেল কোড ভুল"})").toUtf8()),
           FakeResponse::json(R"({"success":false})"),
           FakeResponse::json(R"({"success":true,"published":"1"})")});
  auto f = make();
  fillOwn(*f);
  f->step = 3;
  testsupport::run(f->_next());
  EXPECT_EQ(toasts, QStringList{u8("রেফারেল কোড ভুল")});
  // The form stays on its last step with both sending flags down; otherwise the next attempt would
  // be blocked.
  EXPECT_EQ(f->step, 3);
  EXPECT_FALSE(f->submitting);
  EXPECT_FALSE(f->isSending());
  EXPECT_EQ(done, 0);
  testsupport::run(f->_next());
  EXPECT_EQ(toasts.last(), u8("কিছু একটা ভুল হয়েছে।"));
  EXPECT_TRUE(successes.isEmpty());
  testsupport::run(f->_next());
  // The story was accepted, but published counts only as a real boolean, so the text "1" is
  // reported as not published.
  EXPECT_EQ(successes, QList<bool>{false});  // "1" is not exactly true
  EXPECT_EQ(done, 1);
  EXPECT_EQ(sessionUser->savedAuthorName(), u8("নীলা সেন"));
  EXPECT_EQ(asText(json::at(sessionUser->data, "saved_referral")), QStringLiteral("VLM-ABC-1234-001"));
  // The identity goes into the session user in memory and is not written to the stored
  // preferences, so it does not survive a restart.
  EXPECT_FALSE(Prefs::main().contains(kAuthUserKey));
  // The next opening in this run starts with them.
  auto again = make();
  EXPECT_EQ(again->authorName, u8("নীলা সেন"));
  EXPECT_EQ(again->authorBio, u8("গল্প লিখি"));

  // A public-domain story writes nothing into the user record.
  signIn("admin");
  fake.on(QStringLiteral("submit_story.php"), FakeResponse::json(R"({"success":true,"published":true})"));
  auto pd = make();
  fillOwn(*pd);
  pd->pd = true;
  // The admin has just signed in without saved fields, so a null name at the end proves that the
  // public-domain story wrote nothing, although the form held an own name too.
  pd->chosenAuthor = Json{{"id", 3}, {"name", "x"}};
  pd->step = 3;
  testsupport::run(pd->_next());
  EXPECT_EQ(successes.last(), true);
  EXPECT_TRUE(json::at(sessionUser->data, "saved_author_name").is_null());
}

// Two moves from the last step begin before either has finished. The second must end without
// sending, and the outcome is reported only once.
TEST_F(SubmissionFormTest, TwoQuickTapsSendOneStory) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // The delay keeps the first request under way while the second tap is handled.
  slow.delayMs = 300;
  fake.on(QStringLiteral("submit_story.php"), slow);
  auto f = make();
  fillOwn(*f);
  f->step = 3;
  auto first = f->_next();
  auto second = f->_next();  // before the first has raised the submitting flag
  // The sending state is already visible here, before any event has been processed, and this is
  // what stops the second tap.
  EXPECT_TRUE(f->isSending());
  testsupport::run(std::move(second));
  testsupport::run(std::move(first));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return done == 1; }));
  EXPECT_EQ(fake.count(QStringLiteral("submit_story.php")), 1);
  EXPECT_FALSE(f->isSending());
}

// Closes the page once during an extraction and once during a submission. Both replies are
// successes, so anything that changed afterwards would show up.
TEST_F(SubmissionFormTest, ALateReplyAfterThePageClosedChangesNothing) {
  // One reply serves both services: it carries the success flag they share and the text that only
  // the extraction uses.
  FakeResponse slow = FakeResponse::json(R"({"success":true,"text":"late","words":3})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("extract_docx.php"), slow);
  fake.on(QStringLiteral("submit_story.php"), slow);
  bool shown = true;
  auto f = make(true);
  // The form asks this hook whether its page is still there. The flag is captured by reference, so
  // the test can close and reopen the page while a request is running.
  f->isShown = [&shown]() { return shown; };
  files->alwaysChoose(path(QStringLiteral("late.docx"), QByteArray("PK\x03\x04", 4)));
  auto reading = f->_pickDocx();
  EXPECT_TRUE(f->reading);
  shown = false;
  testsupport::run(std::move(reading));
  // The reply contained "late", which must have been dropped because the page was gone when it
  // arrived.
  EXPECT_TRUE(f->text.isEmpty());
  EXPECT_TRUE(f->docTitle.isEmpty());
  shown = true;
  fillOwn(*f);
  // The form was made for a document, but the dropped reply left no document title. Without the
  // switch to typed text the last step would be refused and nothing sent.
  f->_fileMode = false;
  f->step = 3;
  auto sending = f->_next();
  // Waits until the request is really being submitted, so the page closes in the middle of it and
  // not before it starts.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return f->submitting; }));
  shown = false;
  testsupport::run(std::move(sending));
  // Lets outstanding replies arrive first; otherwise the empty lists below might only mean that
  // nothing had come yet.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(successes.isEmpty());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(toasts.isEmpty());
  // Even the saved identity stays unwritten, although the service accepted the story.
  EXPECT_TRUE(sessionUser->savedAuthorName().isEmpty());
}

}  // namespace
