// The e-mail draft the editors share: how it reads a record, when it is valid and dirty, what it
// sends, and the fields it builds with and without the A/B subject pair.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "screens/marketing/mail_draft.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/mail_console/pu_field.h"

namespace {

using testsupport::u8;

// GoogleTest builds a new fixture for each test, so iso exists before SetUp runs and is destroyed
// only after the test body and TearDown.
class MailDraftTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  testsupport::Isolation iso;
};

// A field counts as filled when something is left after trimming, so " \n\t " fails while the
// single letter "ক" passes. A null heading reads as empty, but the number 0 and the boolean true
// pass as text.
TEST_F(MailDraftTest, ValidNeedsSubjectHeadingAndBodyBeyondBlanks) {
  const struct {
    Json email;
    bool valid;
  } cases[] = {
      {Json{{"subject", "স্বাগতম"}, {"heading", "নতুন গল্প"}}, false},
      {Json{{"subject", "স্বাগতম"}, {"heading", "নতুন গল্প"}, {"body", " \n\t "}}, false},
      {Json{{"subject", "স্বাগতম"}, {"heading", "নতুন গল্প"}, {"body", "ক"}}, true},
      {Json{{"subject", "  "}, {"heading", "নতুন গল্প"}, {"body", "লেখা"}}, false},
      {Json{{"subject", "স"}, {"heading", nullptr}, {"body", "লেখা"}}, false},
      {Json{{"subject", 7}, {"heading", 0}, {"body", true}}, true},  // numbers read as their text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email.dump());
    MailDraft draft(c.email);
    EXPECT_EQ(draft.valid(), c.valid);
    // Reading a record is not an edit: the draft starts clean even when the record is invalid.
    EXPECT_FALSE(draft.dirty());
  }
}

// The input has ps first and lacks three of the keys. The output still follows the fixed order,
// with missing and null values as "", the number 5 as "5", and id and status dropped.
TEST_F(MailDraftTest, EmailKeepsTheSevenKeysInOrderAsTyped) {
  MailDraft draft(Json{{"ps", "শেষে"},
                       {"id", 12},
                       {"subject", "  বিষয়  "},
                       {"button", 5},
                       {"heading", nullptr},
                       {"status", "draft"}},
                  QStringLiteral("খ"));
  const Json e = draft.email();
  // Comparing the dumped bytes makes the key order and the untrimmed spaces around the subject
  // part of the check.
  EXPECT_EQ(
      QByteArray::fromStdString(e.dump()),
      QByteArray(
          R"({"subject":"  বিষয়  ","preheader":"","badge":"","heading":"","body":"","button":"5","ps":"শেষে"})"));
  EXPECT_EQ(draft.subjectB()->text(), QStringLiteral("খ"));
  // Subject B is the eighth controller and stands apart: it is not in this list, and its "খ" does
  // not appear in the e-mail above.
  EXPECT_EQ(draft.controllers().size(), 7);
}

TEST_F(MailDraftTest, AnyChangeOfTheEightControllersMakesItDirty) {
  // The first two changes leave the text alone and only move the caret or selection, yet they must
  // raise the flag as well.
  const std::vector<std::pair<const char*, std::function<void(MailDraft&)>>> changes = {
      {"caret", [](MailDraft& d) { d.controller(QStringLiteral("heading"))->setSelection(0, 0); }},
      {"selection", [](MailDraft& d) { d.controller(QStringLiteral("body"))->setSelection(0, 2); }},
      {"text", [](MailDraft& d) { d.controller(QStringLiteral("ps"))->setText(QStringLiteral("x")); }},
      {"subject B", [](MailDraft& d) { d.subjectB()->replaceSelection(QStringLiteral("খ")); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Each change gets its own draft, since a flag left raised by one change would hide that the
    // next one failed to raise it.
    MailDraft draft(Json{{"heading", "শিরোনাম"}, {"body", "লেখা"}});
    change(draft);
    EXPECT_TRUE(draft.dirty());
  }
  // Typing into a field of the page raises it too.
  MailDraft draft(Json::object());
  // Declared after the draft, so the host and the fields it owns are destroyed first, while the
  // controllers still exist.
  QWidget host;
  auto* lay = new QVBoxLayout(&host);
  for (QWidget* f : mailDraftFields(&draft, {}, true)) lay->addWidget(f);
  host.show();
  auto* b = host.findChild<PuField*>(QStringLiteral("mailField_subject_b"));
  ASSERT_TRUE(b);
  // Building and showing the fields must not raise the flag by itself; otherwise the check after
  // typing would prove nothing.
  EXPECT_FALSE(draft.dirty());
  testsupport::typeText(b->lineEdit(), QStringLiteral("B"));
  EXPECT_TRUE(draft.dirty());
  EXPECT_EQ(draft.subjectB()->text(), QStringLiteral("B"));
}

TEST_F(MailDraftTest, FieldsCarryTheirCaptionsAndTheAbPairItsTagsHintAndHelp) {
  const struct {
    bool ab;
    const char* help;
  } cases[] = {{false, ""}, {true, ""}, {true, "B জিতলে পরের বার থেকে সবাই B পাবেন"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.help);
    MailDraft draft(Json::object());
    PuTextController* focused = nullptr;
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    const QList<QWidget*> fields = mailDraftFields(
        &draft, [&](PuTextController* ctl) { focused = ctl; }, c.ab, u8(c.help));
    // The count is seven with and without A/B, because the pair is one widget standing in for the
    // single subject field.
    ASSERT_EQ(fields.size(), 7);
    for (QWidget* f : fields) lay->addWidget(f);
    host.resize(600, 1200);
    host.show();
    // Gives an empty string both for a field that is not there and for one without a label, so an
    // empty result does not tell the two apart.
    auto caption = [&](const char* key) {
      auto* f = host.findChild<PuField*>(QStringLiteral("mailField_") + QString::fromLatin1(key));
      return f && f->labelWidget() ? f->labelWidget()->text() : QString();
    };
    EXPECT_EQ(caption("heading"), u8("বড় শিরোনাম"));
    EXPECT_EQ(caption("body"),
              u8("মূল লেখা — ফাঁকা লাইন = নতুন অনুচ্ছেদ · \"• \" দিয়ে শুরু = তালিকা · **লেখা** = সোনালি মোটা"));
    EXPECT_EQ(host.findChild<PuField*>(QStringLiteral("mailField_body"))->maxLines(), 14);
    auto* b = host.findChild<PuField*>(QStringLiteral("mailField_subject_b"));
    if (!c.ab) {
      EXPECT_EQ(caption("subject"), u8("বিষয় (Subject)"));
      EXPECT_FALSE(b);
      EXPECT_FALSE(host.findChild<QWidget*>(QStringLiteral("mailAbPair")));
    } else {
      // In the pair the subject field has no caption of its own; one shared caption,
      // mailAbCaption, carries it.
      EXPECT_EQ(caption("subject"), QString());
      auto* pairCaption = host.findChild<PuLabel*>(QStringLiteral("mailAbCaption"));
      ASSERT_TRUE(pairCaption);
      EXPECT_EQ(pairCaption->text(), u8("বিষয় (Subject) — A/B পরীক্ষা"));
      ASSERT_TRUE(b);
      EXPECT_EQ(b->lineEdit()->placeholderText(), u8("ঐচ্ছিক — দিলে অর্ধেক পাঠক B পাবেন"));
      // A help widget that is absent and one that is hidden both count as no help. The expected
      // side is true only when the case's help text has a first character.
      EXPECT_EQ(b->helpWidget() != nullptr && !b->helpWidget()->isHidden(), *c.help != '\0');
      QStringList tags;
      for (QObject* t : host.findChildren<QWidget*>(QStringLiteral("mailAbTag"))) tags << t->objectName();
      EXPECT_EQ(tags.size(), 2);
      b->lineEdit()->setFocus();
      // Lets pending window and focus events arrive before the callback's result is read.
      QApplication::processEvents();
      EXPECT_EQ(focused, draft.subjectB());
    }
    host.findChild<PuField*>(QStringLiteral("mailField_ps"))->textEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(focused, draft.controller(QStringLiteral("ps")));
  }
}

TEST_F(MailDraftTest, TheInboxPreviewShowsTheServicesFields) {
  PuInboxPreview preview(Json{{"subject", "রুমানা, স্বাগতম"}, {"heading", "নতুন গল্প"}, {"body", "প্রথম পর্ব"}});
  preview.resize(520, preview.sizeHint().height());
  auto* caption = preview.findChild<PuLabel*>(QStringLiteral("inboxCaption"));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), u8("পাঠক যেমন দেখবেন (ভেলুমানের নিজস্ব টেমপ্লেট)"));
  auto* mail = preview.findChild<CommEmailPreview*>();
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->part("mailHeading"));
  // Anything but a map previews an empty mail.
  PuInboxPreview empty(Json("x"));
  EXPECT_TRUE(empty.findChild<CommEmailPreview*>());
}

}  // namespace
