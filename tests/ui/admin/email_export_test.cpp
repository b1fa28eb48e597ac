// The e-mail list export: the service's replies (refusal, not an object), counts as numbers, text
// and fractions, disabled cards, the staff role in requests and file names, saving (cancel, the
// extension added or kept, an existing longer name asked about, the busy key across cards),
// cleaned and guarded file contents, the raw copy, closing mid-save, and a render in both looks.
#include <QApplication>
#include <QDateTime>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "core/clock.h"
#include "core/files.h"
#include "core/prefs.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "main.h"
#include "platform/file_selector.h"
#include "platform/platform.h"
#include "qt_platform.h"
#include "support/real_file_dialog.h"
#include "screens/admin/email_export_screen.h"
#include "services/email_export_api.h"
#include "services/email_only_files.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "support/app_page_test.h"
#include "widgets/email_list_card.h"

namespace {

using testsupport::u8;

// The save dialog: answers a path (nothing: cancelled), optionally after a while of virtual time.
class ExportSaveDialog : public FileSelector {
 public:
  std::optional<QString> answer;
  // Counted in the clock's virtual milliseconds, so a positive value keeps saveFile suspended
  // until a test moves the clock on. That gives a test the time to close the page while the dialog
  // is still open. With 0 the answer comes without suspending.
  qint64 holdMs = 0;
  QString suggested;
  QList<FileTypeFilter> filters;
  // Counts the save dialogs asked for. A refused list must leave it at 0, and the mid-save test
  // waits for it to reach 1, which tells that the fetch is over and the dialog is what the export
  // now waits on.
  int calls = 0;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<QStringList> openFiles(QString, QList<FileTypeFilter>) override { co_return {}; }
  // The call, the suggested name and the filters are recorded before the wait, so a test can read
  // them while the dialog is still held. The answer is read after the wait, so a path set during
  // the hold would be the one returned. The object is used again after suspending and must
  // therefore outlive the hold; the fixture's shared pointer sees to that.
  QCoro::Task<std::optional<QString>> saveFile(QString, QString name, QList<FileTypeFilter> f) override {
    ++calls;
    suggested = name;
    filters = f;
    const qint64 hold = holdMs;
    if (hold > 0) co_await Clock::delay(hold);
    std::optional<QString> copy = answer;
    co_return copy;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions) override { co_return std::nullopt; }
};

// One number, one number as text and one fraction, to run the three ways a count is read. The
// fraction 12.5 counts as 0, which is what turns the staff card off. Under staff_by_role,
// sub_admin is left out on purpose, so a chosen role without an entry can be checked as well.
const char* kCounts =
    R"({"success":true,"readers":120,"writers":"12","staff":12.5,"staff_by_role":{"moderator":3,"editor":"2"}})";

class EmailExportTest : public testsupport::AppPageTest {
 protected:
  // The clock and the file selector are set before the app starts. The virtual time is 04:00 UTC,
  // which is 10:00 in Dhaka, so the date is 2025-03-07 in both zones and the expected file names
  // hold whichever of the two is used.
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    // 7 March 2025, morning in Dhaka.
    Clock::useVirtualTime(QDateTime(QDate(2025, 3, 7), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
    // This exact text comes back in the request bodies that the first test compares byte for byte,
    // so changing it here means changing it there.
    sessionToken = QStringLiteral("t-x");
    dialog = std::make_shared<ExportSaveDialog>();
    Platform::setFileSelector(dialog);
    startApp(700, 1100);
  }
  // The file selector is set for the whole process, not for one app, so it has to be cleared here.
  // Otherwise a later test could be answered by this fixture's dialog.
  void TearDown() override {
    AppPageTest::TearDown();
    Platform::setFileSelector(nullptr);
  }
  // Opening the page starts the first counts load, so the reply for it must be registered before
  // this call; tests that need a list afterwards replace the reply once open() is back. It waits
  // for loading to end and then lets the layout settle. The check is an EXPECT because a function
  // that returns a value cannot hold an ASSERT.
  EmailExportScreen* open() {
    auto* page = new EmailExportScreen;
    app->navigator()->open(page, Navigator::Transition::None);
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return !page->state().loading; }, 1, 8000, 0));
    testsupport::settle();
    return page;
  }
  // Builds the object name from the card and the action, so staff and xls give export_staff_xls.
  // The page's busy key joins the same two parts with a bar instead, as in writers|docx. The
  // result is null while the cards are not on the page, as in the error view.
  LuxGhostButton* button(EmailExportScreen* page, const QString& group, const QString& key) {
    return page->findChild<LuxGhostButton*>(QStringLiteral("export_") + group + u'_' + key);
  }
  // Looks the button up afresh for each press, because choosing a role rebuilds the body and would
  // leave a kept pointer stale. A disabled button fails here instead of swallowing the click. A
  // failed ASSERT leaves just this helper, not the test that called it, so the caller's own checks
  // still run.
  void press(EmailExportScreen* page, const QString& group, const QString& key) {
    LuxGhostButton* b = button(page, group, key);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->hasTap()) << qPrintable(group + key);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }
  // Waiting for an empty busy key is enough because the click sets the key before press() returns.
  // If the operation began later, this could see the empty key from before it and report the end
  // too early.
  bool idle(EmailExportScreen* page) {
    return testsupport::pumpUntil([&]() { return page->state().busy.isEmpty(); }, 1, 8000, 0);
  }
  QString toastText() const { return app->messenger()->currentText(); }
  // Picks out the list requests by the quoted word in the raw body, since counts and lists go to
  // the same endpoint. The order of sending is kept, so last() is the newest; it needs at least
  // one list request to have gone out.
  QList<FakeRequest> lists() const {
    QList<FakeRequest> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("export_emails.php")))
      if (r.body.contains("\"list\"")) out << r;
    return out;
  }
  // Gives a marker text for a file that cannot be opened, so in an exact comparison a missing file
  // is told apart from an empty one.
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  testsupport::Isolation iso;
  std::shared_ptr<ExportSaveDialog> dialog;
  // A fresh folder for each test, as the fixture is built anew each time, and deleted with its
  // contents when the fixture goes. Tests can therefore reuse file names without meeting each
  // other's files.
  QTemporaryDir dir;
};

// Calls the service functions directly, with no page involved. The queued replies are used up in
// order, one per call: the code word forbidden becomes a fixed Bengali sentence, an array where an
// object is due becomes the wrong-answer message, and other text from the server passes through
// unchanged.
TEST_F(EmailExportTest, ServiceRepliesRefusalAndNotAnObject) {
  fake.on(QStringLiteral("export_emails.php"),
          {FakeResponse::json(R"({"success":false,"message":"forbidden"})"), FakeResponse::json("[1,2]"),
           FakeResponse::json(R"({"success":false,"message":"অন্য কিছু"})")});
  const ApiReply refused = *testsupport::run(EmailExportApi::counts());
  EXPECT_FALSE(refused.success());
  EXPECT_EQ(refused.message(), u8("এই তালিকা শুধু অ্যাডমিন ও সাব-অ্যাডমিন নিতে পারেন।"));
  const ApiReply list = *testsupport::run(EmailExportApi::list(QStringLiteral("readers"), QString()));
  EXPECT_EQ(list.message(), u8("সার্ভার থেকে সঠিক উত্তর আসেনি।"));
  const ApiReply other =
      *testsupport::run(EmailExportApi::list(QStringLiteral("staff"), QStringLiteral("editor")));
  EXPECT_EQ(other.message(), u8("অন্য কিছু"));
  const auto sent = fake.requestsTo(QStringLiteral("export_emails.php"));
  ASSERT_EQ(sent.size(), 3);
  // The bodies are compared as raw bytes, so the order of the keys counts too: token, action,
  // group, role. The empty role given for the readers is left out of the body altogether and not
  // sent as an empty text.
  EXPECT_EQ(sent[0].body, R"({"token":"t-x","action":"counts"})");
  EXPECT_EQ(sent[1].body, R"({"token":"t-x","action":"list","group":"readers"})");
  EXPECT_EQ(sent[2].body, R"({"token":"t-x","action":"list","group":"staff","role":"editor"})");
}

TEST_F(EmailExportTest, CountsAsNumbersTextAndFractionsAndDisabledCards) {
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(kCounts));
  EmailExportScreen* page = open();
  EXPECT_EQ(page->_count(QStringLiteral("readers")), 120);
  EXPECT_EQ(page->_count(QStringLiteral("writers")), 12);
  EXPECT_EQ(page->_count(QStringLiteral("staff")), 0);  // 12.5
  // The labels come in the order of the cards, readers, writers, staff, which is what the indexes
  // below rely on. The numbers are shown in Bengali digits, and the staff fraction shows as zero.
  const auto counts = page->findChildren<QLabel*>(QStringLiteral("exportCount"));
  ASSERT_EQ(counts.size(), 3);
  EXPECT_EQ(counts[0]->text(), u8("১২০ জন"));
  EXPECT_EQ(counts[1]->text(), u8("১২ জন"));
  EXPECT_EQ(counts[2]->text(), u8("০ জন"));
  const QStringList keys{QStringLiteral("txt"), QStringLiteral("docx"), QStringLiteral("xls"),
                         QStringLiteral("csv"), QStringLiteral("copy")};
  // The same five actions on two cards: with a count of 120 they can be pressed, and with a count
  // of 0 they cannot, copying included.
  for (const QString& k : keys) {
    EXPECT_TRUE(button(page, QStringLiteral("readers"), k)->hasTap()) << qPrintable(k);
    EXPECT_FALSE(button(page, QStringLiteral("staff"), k)->hasTap()) << qPrintable(k);
  }
  // A role: its entry of staff_by_role, as number or text; a role missing there is 0.
  const struct {
    const char* role;
    qint64 count;
  } roles[] = {{"moderator", 3}, {"editor", 2}, {"sub_admin", 0}};
  for (const auto& r : roles) {
    // The chip is looked up inside the loop because the click before it has rebuilt the body. With
    // a role chosen the staff count is taken from staff_by_role and no longer from the staff
    // total, so moderator gives 3 although the total counts as 0.
    auto* chip = page->findChild<LuxChip*>(QStringLiteral("exportRole_") + QLatin1String(r.role));
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(page->state().role, QLatin1String(r.role));
    EXPECT_EQ(page->_count(QStringLiteral("staff")), r.count) << r.role;
  }
  // Without a staff_by_role object every role counts 0.
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(R"({"success":true,"readers":1})"));
  // The role is chosen before the counts are loaded again, so the staff count has to look for an
  // object that the new reply lacks. The writers are absent from that reply too and must fall to 0
  // instead of keeping the 12 from the first load.
  page->selectRole(QStringLiteral("moderator"));
  testsupport::run(page->_loadCounts());
  EXPECT_EQ(page->_count(QStringLiteral("staff")), 0);
  EXPECT_EQ(page->_count(QStringLiteral("writers")), 0);  // absent
}

TEST_F(EmailExportTest, ARoleChipRebuildsUnderTheSameTitleRowAtTheSameScrollPlace) {
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(kCounts));
  // A low window makes the body taller than its viewport. Without that the scroll bar would have
  // no range, and the position of 120 set below would be cut back to whatever the range allows.
  app->resize(700, 480);
  EmailExportScreen* page = open();
  auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("exportScroll"));
  ASSERT_TRUE(scroll);
  // The range is known only after the layout has run, so the test waits until it passes 120.
  // Setting the value earlier would clamp it, and the comparison after the rebuild would prove
  // nothing.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return scroll->verticalScrollBar()->maximum() > 120; }, 1, 8000, 0));
  scroll->verticalScrollBar()->setValue(120);
  auto* chip = page->findChild<LuxChip*>(QStringLiteral("exportRole_moderator"));
  ASSERT_TRUE(chip);
  QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
  auto* again = page->findChild<QScrollArea*>(QStringLiteral("exportScroll"));
  ASSERT_TRUE(again);
  // The old scroll area is compared by address alone from here on; the rebuild may have destroyed
  // it, so it must not be used.
  EXPECT_NE(again, scroll);  // the body was made anew
  // Checked twice: right after the click, so the rebuilt body does not show at the top first, and
  // again after settling, so the layout that follows does not move it.
  EXPECT_EQ(again->verticalScrollBar()->value(), 120);
  testsupport::settle();
  EXPECT_EQ(again->verticalScrollBar()->value(), 120);
  const auto titles = page->findChildren<QLabel*>(QStringLiteral("headerTitle"));
  // Exactly one title means the header was neither doubled nor lost when the body was replaced.
  // Both positions below are mapped to the page so that they can be compared whatever their
  // parents are.
  ASSERT_EQ(titles.size(), 1);
  EXPECT_EQ(titles[0]->text(), EmailExportScreen::kTitle);
  auto* refresh = page->findChild<QWidget*>(QStringLiteral("refreshButton"));
  ASSERT_TRUE(refresh);
  EXPECT_TRUE(refresh->isEnabled());
  EXPECT_LT(titles[0]->mapTo(page, QPoint()).x(), refresh->mapTo(page, QPoint()).x());
}

TEST_F(EmailExportTest, ARefusalIsTheErrorViewAndRetryLoadsAgain) {
  // The first reply answers the load made by open(), the second the one made by the retry button.
  // With the order turned round the error view would never appear.
  fake.on(QStringLiteral("export_emails.php"),
          {FakeResponse::json(R"({"success":false,"message":"forbidden"})"), FakeResponse::json(kCounts)});
  EmailExportScreen* page = open();
  auto* text = page->findChild<QLabel*>(QStringLiteral("exportErrorText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), u8("এই তালিকা শুধু অ্যাডমিন ও সাব-অ্যাডমিন নিতে পারেন।"));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("exportCard_readers")));
  auto* retry = page->findChild<LuxGhostButton*>(QStringLiteral("exportRetry"));
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return page->findChild<QWidget*>(QStringLiteral("exportCard_readers")) != nullptr; }, 1, 8000,
      0));
  // A refused list is a toast.
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":false,"message":"forbidden"})"));
  press(page, QStringLiteral("readers"), QStringLiteral("txt"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("এই তালিকা শুধু অ্যাডমিন ও সাব-অ্যাডমিন নিতে পারেন।"));
  // The list is fetched before the dialog is shown, so a refusal ends the export without asking
  // for a place to save. A call here would mean the person had picked a file that could not be
  // written.
  EXPECT_EQ(dialog->calls, 0);
}

TEST_F(EmailExportTest, FilesNamesRolesCancelAndExtensions) {
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(kCounts));
  EmailExportScreen* page = open();
  page->selectRole(QStringLiteral("content_manager"));
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":true,"users":[{"email":"A@x.com"},{"email":"a@x.com"}]})"));
  // Staff with a role: the role goes out and names the file; the dialog is told the type.
  dialog->answer.reset();
  page->selectRole(QStringLiteral("moderator"));
  // One reply serves both actions: the counts load reads the numbers and the export reads the
  // users. The content manager's count of 2 matters, because the staff card could not be pressed
  // for that role with the first counts, which have no entry for it.
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":true,"readers":5,"writers":2,"staff":3,
      "staff_by_role":{"content_manager":2,"moderator":1},"users":[{"email":"A@x.com"},{"email":"a@x.com"}]})"));
  // The staff buttons follow the loaded counts, so the counts have to be fetched again before the
  // role is chosen and the button pressed. Changing the fake's reply by itself does not touch the
  // page.
  testsupport::run(page->_loadCounts());
  page->selectRole(QStringLiteral("content_manager"));
  press(page, QStringLiteral("staff"), QStringLiteral("xls"));
  ASSERT_TRUE(idle(page));
  // The suggested name is put together from the group, the chosen role and the day of the virtual
  // clock, then the extension. For readers, further down, the role part is missing although the
  // content manager is still chosen.
  EXPECT_EQ(dialog->suggested, QStringLiteral("Vellumo_Emails_Staff_content_manager_2025-03-07.xls"));
  ASSERT_EQ(dialog->filters.size(), 1);
  EXPECT_EQ(dialog->filters[0].extensions, QStringList{QStringLiteral("xls")});
  EXPECT_EQ(toastText(), u8("সেভ করা বাতিল হয়েছে।"));
  EXPECT_TRUE(lists().last().body.endsWith(R"("group":"staff","role":"content_manager"})"));
  // Readers never carry the role.
  press(page, QStringLiteral("readers"), QStringLiteral("txt"));
  ASSERT_TRUE(idle(page));
  EXPECT_TRUE(lists().last().body.endsWith(R"("group":"readers"})"));
  EXPECT_EQ(dialog->suggested, QStringLiteral("Vellumo_Emails_Readers_2025-03-07.txt"));

  // A name without the extension gets it; one with it in capitals stays.
  dialog->answer = dir.filePath(QStringLiteral("writers"));
  press(page, QStringLiteral("writers"), QStringLiteral("docx"));
  ASSERT_TRUE(idle(page));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("writers.docx"))));
  // The toast gives the suggested name, not the one picked: the file on disk is writers.docx. The
  // 2 counts the reply's two rows, which differ in capitals alone.
  EXPECT_EQ(toastText(), u8("✅ ২টি ইমেইলের ফাইল সেভ হয়েছে: Vellumo_Emails_Writers_2025-03-07.docx"));
  dialog->answer = dir.filePath(QStringLiteral("W.DOCX"));
  // The extension is compared without regard to case. If it were not, the picked name would gain a
  // second ending, which the last check rules out.
  press(page, QStringLiteral("writers"), QStringLiteral("docx"));
  ASSERT_TRUE(idle(page));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("W.DOCX"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("W.DOCX.docx"))));
}

TEST_F(EmailExportTest, AFileAlreadyThereIsAskedAboutInBengali) {
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":true,"readers":2,"users":[{"email":"b@x.com"}]})"));
  EmailExportScreen* page = open();
  const QString target = dir.filePath(QStringLiteral("list.txt"));
  {
    // The inner block closes the file, and so flushes it, before the export looks at it.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // The picked name has no extension, so the file that would be replaced, list.txt, is known only
  // after the app has added it. A check of the name as picked would find nothing there and
  // overwrite the old list without a word.
  dialog->answer = dir.filePath(QStringLiteral("list"));
  press(page, QStringLiteral("readers"), QStringLiteral("txt"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  // Closing the question without an answer counts as a no: the old bytes stay and the toast is the
  // same as for a cancelled dialog.
  app->overlays()->dismissTop();
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(toastText(), u8("সেভ করা বাতিল হয়েছে।"));

  press(page, QStringLiteral("readers"), QStringLiteral("txt"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  auto* ok = app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
  ASSERT_TRUE(ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(read(target), "b@x.com");
  // A name the dialog itself returned is asked about too: the dialog never asks (its question would be
  // in English).
  dialog->answer = target;
  press(page, QStringLiteral("readers"), QStringLiteral("txt"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  // Gathers the text of every label in the question so that the test does not depend on how the
  // title and the sentence are laid out. The sentence must name the file.
  QStringList asked;
  for (const QLabel* l : app->overlays()->topContent()->findChildren<QLabel*>()) asked << l->text();
  EXPECT_TRUE(asked.contains(u8("ফাইলটা বদলে দেবেন?"))) << asked.join(u'|').toStdString();
  EXPECT_TRUE(asked.contains(u8("list.txt নামে একটা ফাইল আগে থেকেই আছে। নতুন ফাইল দিয়ে বদলে দেবেন?")))
      << asked.join(u'|').toStdString();
  app->overlays()->dismissTop();
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(read(target), "b@x.com");
  EXPECT_EQ(toastText(), u8("সেভ করা বাতিল হয়েছে।"));
}

// The real save dialog, answered with Enter pressed twice as a hurried person does: each export saves
// once, two in a row, and a name already there is asked about in Bengali (Qt's own question never shows).
TEST_F(EmailExportTest, TwoSavesInARowThroughTheRealDialog) {
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":true,"readers":2,"users":[{"email":"b@x.com"}]})"));
  Platform::setFileSelector(std::make_shared<vellumo::plugins::QtFileSelector>());
  EmailExportScreen* page = open();
  for (const char* name : {"first.csv", "second.csv"}) {
    press(page, QStringLiteral("readers"), QStringLiteral("csv"));
    // The second Enter is the point: it must not press the export button again or bring up another
    // dialog. After the save has ended and closed windows are reaped, no file dialog may be left.
    ASSERT_TRUE(testsupport::answerFileDialog({dir.filePath(QLatin1String(name))}, 2)) << name;
    ASSERT_TRUE(idle(page)) << name;
    testsupport::settleAndReap();
    EXPECT_TRUE(read(dir.filePath(QLatin1String(name))).contains("b@x.com")) << name;
    EXPECT_EQ(testsupport::shownFileDialog(), nullptr) << name;
  }
  press(page, QStringLiteral("readers"), QStringLiteral("csv"));
  ASSERT_TRUE(testsupport::answerFileDialog({dir.filePath(QStringLiteral("first.csv"))}, 2));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  // The app draws its own question as an overlay inside its window, which is not a modal widget of
  // Qt. An active modal widget at this moment would therefore be a question from the file dialog.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no English question of the dialog's own";
  auto* ok = app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
  ASSERT_TRUE(ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(idle(page));
}

TEST_F(EmailExportTest, ContentsAreCleanedAndTheCsvGuarded) {
  // Eight rows that leave five addresses. The first is trimmed and put in small letters, the
  // second is then a duplicate of it, the one with a line break and the empty one are dropped. The
  // other four stay, three of them with characters that the CSV has to treat specially.
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(R"({"success":true,"readers":6,"users":[
      {"email":" Rumi@X.com "},{"email":"rumi@x.com"},{"email":"=HYPERLINK(\"http://e.vil\")@x.com"},
      {"email":"+88017@x.com"},{"email":"a,b@x.com"},{"email":"bad\nline@x.com"},{"email":""},
      {"email":"plain@x.com"}]})"));
  EmailExportScreen* page = open();
  QMap<QString, QByteArray> files;
  for (const char* fmt : {"txt", "csv"}) {
    dialog->answer = dir.filePath(QStringLiteral("out.") + QLatin1String(fmt));
    press(page, QStringLiteral("readers"), QLatin1String(fmt));
    ASSERT_TRUE(idle(page));
    files[QLatin1String(fmt)] = read(*dialog->answer);
    // The toast counts the reply's rows, not the addresses written.
    EXPECT_EQ(toastText(),
              u8("✅ ৮টি ইমেইলের ফাইল সেভ হয়েছে: Vellumo_Emails_Readers_2025-03-07.") + QLatin1String(fmt));
  }
  // The text file joins the addresses with CR LF, with none after the last. The CSV puts an
  // apostrophe before a leading equals or plus sign, since a spreadsheet would read such a cell as
  // a formula. Quoting comes after that: a field holding a comma or a quote is wrapped and its
  // quotes doubled, so the formula row gets both treatments and the plus row just the apostrophe.
  EXPECT_EQ(files["txt"], QByteArray("rumi@x.com\r\n=hyperlink(\"http://e.vil\")@x.com\r\n+88017@x.com\r\n"
                                     "a,b@x.com\r\nplain@x.com"));
  EXPECT_EQ(files["csv"],
            QByteArray("rumi@x.com\r\n\"'=hyperlink(\"\"http://e.vil\"\")@x.com\"\r\n'+88017@x.com\r\n"
                       "\"a,b@x.com\"\r\nplain@x.com"));
  // Ordinary lists: the CSV is the text file byte for byte.
  const Json plain = *json::parse(R"([{"email":"x@y.com"},{"email":"Z@y.com"}])");
  EXPECT_EQ(emailFileBytes(plain, QStringLiteral("csv")), EmailOnlyFiles::txt(plain));
  EXPECT_EQ(emailFileBytes(plain, QStringLiteral("xls")), EmailOnlyFiles::xls(plain));
}

TEST_F(EmailExportTest, OneOperationAtATimeAndTheRawCopy) {
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(kCounts));
  EmailExportScreen* page = open();
  FakeResponse slow =
      FakeResponse::json(R"({"success":true,"users":[{"email":" A@x.com"},{"email":"a@x.com"}]})");
  // The delay keeps the operation running while the checks below look at the cards. It is set for
  // the list alone, since open() has already loaded the counts from a quick reply.
  slow.delayMs = 400;
  fake.on(QStringLiteral("export_emails.php"), slow);
  dialog->answer.reset();
  press(page, QStringLiteral("writers"), QStringLiteral("docx"));
  EXPECT_EQ(page->state().busy, QStringLiteral("writers|docx"));
  for (const QString& g : {QStringLiteral("readers"), QStringLiteral("writers"), QStringLiteral("staff")})
    for (const QString& k : {QStringLiteral("txt"), QStringLiteral("docx"), QStringLiteral("xls"),
                             QStringLiteral("csv"), QStringLiteral("copy")}) {
      // The whole page is locked, not just the card in use, and the busy mark sits on the pressed
      // button alone. The staff card has a count of 0 here, so it would be disabled without the
      // lock too.
      LuxGhostButton* b = button(page, g, k);
      EXPECT_FALSE(b->hasTap()) << qPrintable(g + k);
      EXPECT_EQ(b->property("exportBusy").toBool(),
                g == QLatin1String("writers") && k == QLatin1String("docx"))
          << qPrintable(g + k);
    }
  // A second operation started meanwhile does nothing.
  testsupport::run(page->_copy(QStringLiteral("readers")));
  EXPECT_EQ(page->state().busy, QStringLiteral("writers|docx"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(lists().size(), 1);
  EXPECT_TRUE(button(page, QStringLiteral("readers"), QStringLiteral("copy"))->hasTap());

  // The copy takes the addresses as they came.
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(R"({"success":true,"users":[
      {"email":" A@x.com"},{"email":"a@x.com"},{"email":"a@x.com"}]})"));
  press(page, QStringLiteral("readers"), QStringLiteral("copy"));
  ASSERT_TRUE(idle(page));
  // Unlike the files, the copy neither trims, lowers nor removes duplicates: the leading space,
  // the capital and the repeated address are still there, and the toast counts 3.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" A@x.com, a@x.com, a@x.com"));
  EXPECT_EQ(toastText(), u8("৩টি ইমেইল কপি হয়েছে (কমা দিয়ে আলাদা)।"));
  fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(R"({"success":true,"users":[]})"));
  // The button can still be pressed because the counts on the page say 120 readers. An empty list
  // arriving all the same is met with a message.
  press(page, QStringLiteral("readers"), QStringLiteral("copy"));
  ASSERT_TRUE(idle(page));
  EXPECT_EQ(toastText(), u8("এই গ্রুপে এখনো কোনো ইমেইল নেই।"));
}

TEST_F(EmailExportTest, ClosingMidSaveFinishesTheFileWithoutThePage) {
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":true,"readers":2,"users":[{"email":"b@x.com"}]})"));
  // A guarded pointer, so the test can see that the page is really destroyed while its export goes
  // on.
  QPointer<EmailExportScreen> page = open();
  dialog->answer = dir.filePath(QStringLiteral("late.txt"));
  dialog->holdMs = 5000;
  press(page, QStringLiteral("readers"), QStringLiteral("txt"));
  // Waits until the dialog has been asked for, so the page is closed with the list already fetched
  // and just the answer outstanding. The next test closes it one step earlier, during the fetch.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return dialog->calls == 1; }, 1, 8000, 0));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // Taken after the page is gone and before the clock moves, so a toast from the rest of the
  // export would raise the number.
  const int shown = app->messenger()->shownCount();
  Clock::advance(5000);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return QFile::exists(*dialog->answer); }, 1, 8000, 0));
  testsupport::settle();
  EXPECT_EQ(read(*dialog->answer), "b@x.com");
  EXPECT_EQ(app->messenger()->shownCount(), shown);
}

// Closed while the list is still on its way: the file is saved and the copy made all the same, and
// neither is announced by a toast.
TEST_F(EmailExportTest, ClosingDuringTheFetchStillSavesAndCopiesWithoutAToast) {
  for (const QString& op : {QStringLiteral("txt"), QStringLiteral("copy")}) {
    SCOPED_TRACE(op.toStdString());
    // Clears the replies and the recorded requests of the round before. Without it the wait for
    // one list request would be met at once in the second round, and the page would be closed
    // before its own request went out.
    fake.reset();
    fake.on(QStringLiteral("export_emails.php"), FakeResponse::json(R"({"success":true,"readers":2})"));
    // A known text to start from, so that the copy is recognised by the change. The file of the
    // earlier round is removed below for the same reason.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    dialog->answer = dir.filePath(QStringLiteral("fetching.txt"));
    QFile::remove(*dialog->answer);
    QPointer<EmailExportScreen> page = open();
    FakeResponse slow =
        FakeResponse::json(R"({"success":true,"users":[{"email":"c@x.com"},{"email":"d@x.com"}]})");
    slow.delayMs = 300;
    fake.on(QStringLiteral("export_emails.php"), slow);
    press(page, QStringLiteral("readers"), op);
    // The request has arrived but its reply is held for 300 ms, so the page is closed in between.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return lists().size() == 1; }, 1, 8000, 0));
    ASSERT_TRUE(app->navigator()->pop());
    testsupport::settleAndReap();
    ASSERT_FALSE(page);
    const int shown = app->messenger()->shownCount();
    if (op == QLatin1String("copy")) {
      ASSERT_TRUE(testsupport::pumpUntil(
          [&]() { return QApplication::clipboard()->text() == QStringLiteral("c@x.com, d@x.com"); }, 1, 8000,
          0));
    } else {
      // The file's being there is enough to read it: the export writes to a temporary beside it
      // and renames that into place when complete.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return QFile::exists(*dialog->answer); }, 1, 8000, 0));
      EXPECT_EQ(read(*dialog->answer), "c@x.com\r\nd@x.com");
    }
    testsupport::settle();
    EXPECT_EQ(app->messenger()->shownCount(), shown);
  }
}

// A kill while the list is written into the chosen folder, after its last byte and before it is put in
// place: the old file there is whole, and the next start removes the temporary the kill left beside
// it. The disk a kill would leave is taken at that instant (a forked copy of this process cannot
// paint: the raster engine's threads are not copied) and put back once the write has gone on.
TEST_F(EmailExportTest, AKillMidExportLeavesNoTemporaryOnceTheProgramStartsAgain) {
  // Two thousand rows, numbered 0 to 1999, so the last address being present tells that the file
  // was written to its end.
  QByteArray users = "[";
  for (int i = 0; i < 2000; ++i)
    users += (i ? "," : "") + QByteArray(R"({"email":"reader)") + QByteArray::number(i) + "@x.com\"}";
  fake.on(QStringLiteral("export_emails.php"),
          FakeResponse::json(R"({"success":true,"readers":2000,"users":)" + users + "]}"));
  EmailExportScreen* page = open();
  const QString chosen = dir.filePath(QStringLiteral("vellumo-readers.csv"));
  // Used to put files back as well as to make the first one, so it truncates: a shorter text over
  // a longer one must leave no tail.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  };
  ASSERT_TRUE(write(chosen, "the list saved last week"));
  dialog->answer = chosen;
  press(page, QStringLiteral("readers"), QStringLiteral("csv"));
  // The file is there: the question about replacing it stands before anything is written.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->overlays()->count() == 1; }, 1, 8000, 0));
  auto* replace = app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
  ASSERT_TRUE(replace);

  // What the disk held at the moment of the kill. The write is allowed to finish afterwards, so
  // these copies are the only way back to that state.
  struct Disk {
    QString temporary;
    QByteArray bytes;   // the temporary's
    QByteArray store;   // the preferences file
    QByteArray target;  // the chosen file
  };
  std::optional<Disk> killed;
  // Runs between the last byte of a write and its rename. The path check lets writes outside the
  // chosen folder pass, and the first condition keeps the first picture if more follow. The hook
  // holds references to locals of this test, so it must be taken out before the test ends.
  files::_setBeforeRenameForTests([&](const QString& temporary) {
    if (killed || !temporary.startsWith(dir.path())) return;
    killed = Disk{temporary, read(temporary), read(Prefs::main().path()), read(chosen)};
  });
  QTest::mouseClick(replace, Qt::LeftButton);
  // The result is kept and asserted after the hook is removed. Asserting straight away could leave
  // the test with the hook still pointing at variables that are gone.
  const bool done = idle(page);
  files::_setBeforeRenameForTests({});
  ASSERT_TRUE(done);
  ASSERT_TRUE(killed);
  EXPECT_TRUE(killed->bytes.contains("reader1999@x.com"));
  EXPECT_EQ(killed->target, "the list saved last week");
  // Listed in the store on disk before the kill could come.
  EXPECT_TRUE(killed->store.contains(QFileInfo(killed->temporary).fileName().toUtf8()));
  EXPECT_TRUE(read(chosen).contains("reader1999@x.com"));

  // The next start, a while later, on the disk the kill left.
  ASSERT_TRUE(write(chosen, killed->target));
  // The rename has used up the temporary, so it is made again from the copied bytes under its old
  // name. The chosen file and the preferences go back to the same instant.
  ASSERT_TRUE(write(killed->temporary, killed->bytes));
  ASSERT_TRUE(write(Prefs::main().path(), killed->store));
  {
    QFile f(killed->temporary);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Writing the temporary again gave it the present time, so its age is set back ten minutes to
    // match a start that comes later. The real clock is used here, as file times know nothing of
    // the virtual one.
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime);
  }
  // Hidden files are asked for as well, or a leftover whose name begins with a dot would go unseen
  // and the check would pass for nothing.
  const auto inFolder = [&]() { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
  ASSERT_EQ(inFolder().size(), 2);
  // The preferences in memory have moved on since the kill. Reading the restored file again gives
  // the clean-up the list a newly started program would find.
  Prefs::main().reload();
  removeWriteLeftovers();
  EXPECT_EQ(inFolder(), QStringList{QStringLiteral("vellumo-readers.csv")});
  EXPECT_EQ(read(chosen), "the list saved last week");
  // Forgotten once removed: the store lists nothing more.
  EXPECT_FALSE(read(Prefs::main().path()).contains(".vellumo-"));
}

TEST(EmailExportOnSample, AdminSavesAndCopiesAndTheReaderIsRefused) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // This test has no fixture, so it sets the selector itself and clears it at the end.
  auto dialog = std::make_shared<ExportSaveDialog>();
  Platform::setFileSelector(dialog);
  QTemporaryDir dir;
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // The dark round comes first and carries the saving and copying; the light one stops after the
  // render. A new app is made for each look and is gone before the next begins.
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(760, 1100);
    app.show();
    auto* page = new EmailExportScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state().loading; }, 1, 8000, 0));
    testsupport::settle();
    ASSERT_FALSE(page->state().error.has_value());
    EXPECT_GT(page->_count(QStringLiteral("readers")), 20);
    EXPECT_GT(page->_count(QStringLiteral("writers")), 2);
    const QImage shot = page->grab().toImage();
    testsupport::renderToPng(
        &app, dark ? QStringLiteral("email_export_dark") : QStringLiteral("email_export_light"));
    // The page's own background just inside its left edge, below the header.
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), LuxColors(dark).bg());
    if (!dark) continue;
    for (const char* fmt : {"xls", "csv"}) {
      dialog->answer = dir.filePath(QStringLiteral("readers.") + QLatin1String(fmt));
      // Runs the page's own function to its end instead of clicking, so no waiting for the busy
      // key is needed.
      testsupport::run(page->_download(QStringLiteral("readers"), QLatin1String(fmt)));
      EXPECT_TRUE(QFile::exists(*dialog->answer)) << fmt;
    }
    testsupport::run(page->_copy(QStringLiteral("writers")));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("writer@vellumo.test")));
  }
  ThemeNotifier::isDarkMode.set(true);
  // Signing in again replaces the admin's session, so the same request is now made as a plain
  // reader and is refused by the sample service itself.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  const ApiReply refused = *testsupport::run(EmailExportApi::counts());
  EXPECT_EQ(refused.message(), u8("এই তালিকা শুধু অ্যাডমিন ও সাব-অ্যাডমিন নিতে পারেন।"));
  Platform::setFileSelector(nullptr);
}

}  // namespace
