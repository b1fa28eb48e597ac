// Offline books: the download's answers and index per outcome, the per-user lists and files, the
// scrambled file (round trip, damage, another user's key, nothing readable), and the reading
// service's small pieces.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "net_test_support.h"
#include "services/download_service.h"
#include "services/reading_api.h"

using nettest::Net;

namespace {

// These texts are compared in full. The offline text is not among them because its ending varies
// with the reason, so the tests check only its start.
const QString kBusy = QStringLiteral("ডাউনলোড চলছে...");
const QString kDone = QStringLiteral("ডাউনলোড হয়েছে — এখন নেট ছাড়াও পড়তে পারবেন");
const QString kFailed = QStringLiteral("ডাউনলোড করা যায়নি");
const QString kNoRoom = QStringLiteral("ফোনে জায়গা নেই বা ডাউনলোড বাধা পেয়েছে — আবার চেষ্টা করুন");
// Kept as raw UTF-8 because it is used twice: as the content expected after reading a book back,
// and as the byte sequence that must not appear in the file.
const char* kSentence = "নদীর ধারে পুরনো বটগাছটার নিচে বসে মেয়েটি আকাশের দিকে চেয়ে রইল।";

// A complete download reply. The first part's id is text and the second's a number, so the index
// entry has to bring both to numbers. There is no saved_at or part_ids here; those can only come
// from the service.
Json bookReply(qint64 id, const char* title = "নদীর গল্প") {
  return Json{
      {"success", true},
      {"story",
       {{"id", id},
        {"story_title", title},
        {"author_name", "মেঘলা রায়"},
        {"cover_url", "https://x/c.jpg"},
        {"cover_thumb_url", "https://x/t.jpg"},
        {"pricing_type", "ফ্রি"}}},
      {"parts", Json::array({{{"id", "11"}, {"episode_title", "এক"}, {"content", kSentence}},
                             {{"id", 12}, {"episode_title", "দুই"}, {"content", "দ্বিতীয় পর্বের লেখা।"}}})},
      {"downloaded_at", "2026-01-01 10:00:00"}};
}

FakeResponse jsonReply(const Json& j, int status = 200) {
  return FakeResponse::json(QByteArray::fromStdString(j.dump()), status);
}

// The id is Json so that a user can be signed in with a number or with text; 7 and "7" belong to
// the same index key. Only the session changes here: DownloadService::books shows the new user's
// list after the next load().
void signInDownloadService(const Json& id) {
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}});
}

QList<qint64> ids(const QList<DownloadedBook>& list) {
  QList<qint64> out;
  for (const auto& b : list) out << b.id();
  return out;
}

// Net is the base class, so its isolated folder exists before this constructor points the service
// at it and is still there while the destructor resets the service. User 7 is signed in at the
// start; a test that wants another user signs in and calls load() itself.
struct Downloads : Net {
  Downloads() {
    DownloadService::_useBaseFolderForTests(iso.folder());
    DownloadService::resetForTests();
    signInDownloadService(7);
  }
  ~Downloads() {
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests({});
  }
  DownloadAnswer download(qint64 id) {
    // The text matches none of the expected messages, so a download that never ends fails the
    // comparison.
    return nettest::run(DownloadService::download(id)).value_or(DownloadAnswer{false, "unfinished"});
  }
  void load() {
    // The service's task carries no value, so it is wrapped in one that returns true; that tells a
    // finished load from one that ran out of time. ASSERT_TRUE needs a function returning void,
    // and when it fails it leaves this helper, not the test.
    ASSERT_TRUE(nettest::run([]() -> QCoro::Task<bool> {
                  co_await DownloadService::load();
                  co_return true;
                }())
                    .value_or(false));
  }
  void remove(qint64 id) {
    // The id is passed as a parameter and not captured: a coroutine keeps its own copy of its
    // parameters, while captures live in the lambda object, here a temporary.
    ASSERT_TRUE(nettest::run([](qint64 s) -> QCoro::Task<bool> {
                  co_await DownloadService::remove(s);
                  co_return true;
                }(id))
                    .value_or(false));
  }
  QString file(const QString& user, qint64 id) const { return DownloadService::_filePath(user, id); }
  // A file in the books folder by its own name, as a download would have left it.
  void put(const QString& user, qint64 id, const QByteArray& bytes) const { putNamed(file(user, id), bytes); }
  static void putNamed(const QString& path, const QByteArray& bytes) {
    ASSERT_FALSE(DownloadService::_dir().isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray bytes(const QString& user, qint64 id) const {
    QFile f(file(user, id));
    // A missing file and an empty one both give empty bytes, so tests that care about the
    // difference use QFile::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST(DownloadServiceTest, DownloadOutcomes) {
  struct Row {
    const char* name;
    std::function<void(Downloads&)> setup;
    bool success;
    QString message;
    QList<qint64> index;      // after the call, the story being 9
    bool oldCopyKept = true;  // on a failure: the copy of 9 from before is untouched
  };
  const QString refusal = QStringLiteral("বইটি কেনার পর ডাউনলোড করা যাবে।");
  // Every row starts from the list 5, 9 with a file for each, then downloads 9. A success moves 9
  // to the front without doubling it; every failure leaves the list as 5, 9.
  const QList<Row> rows = {
      {"success replaces the older entry and goes first",
       [](Downloads& d) { d.fs.on("get_book_download.php", jsonReply(bookReply(9))); },
       true,
       kDone,
       {9, 5}},
      {"refusal with message",
       [&](Downloads& d) {
         // The server's own text is shown even though the status is 403.
         d.fs.on("get_book_download.php",
                 jsonReply(Json{{"success", false}, {"message", refusal.toStdString()}}, 403));
       },
       false,
       refusal,
       {5, 9}},
      {"refusal without message",
       [](Downloads& d) {
         d.fs.on("get_book_download.php", jsonReply(Json{{"success", false}}));
       },
       false,
       kFailed,
       {5, 9}},
      {"parts missing, success message not shown",
       [](Downloads& d) {
         Json r = bookReply(9);
         // A reply that claims success but has no parts is a failure. Its message speaks of
         // success, so the general failure text is shown instead.
         r.erase("parts");
         r["message"] = "ডাউনলোড প্রস্তুত";
         d.fs.on("get_book_download.php", jsonReply(r));
       },
       false,
       kFailed,
       {5, 9}},
      {"story not an object",
       [](Downloads& d) {
         Json r = bookReply(9);
         r["story"] = "নদী";
         d.fs.on("get_book_download.php", jsonReply(r));
       },
       false,
       kFailed,
       {5, 9}},
      {"no connection",
       [](Downloads& d) {
         FakeResponse drop;
         // Four drops in a row, so that a repeated send meets the same failure.
         drop.drop = true;
         d.fs.on("get_book_download.php", QList<FakeResponse>{drop, drop, drop, drop});
       },
       false,
       QString(),
       {5, 9}},
      {"folder cannot be made",
       [](Downloads& d) {
         d.fs.on("get_book_download.php", jsonReply(bookReply(9)));
         // The QFile is only a path until open(). The folder has to be removed first, so that a
         // plain file can take its name and the folder cannot be made again. The old copies go
         // with it, hence the false at the end of this row, but the index lives in the preferences
         // and stays.
         QFile blocker(QDir(d.iso.folder()).filePath("vlm_books"));
         QDir(QDir(d.iso.folder()).filePath("vlm_books")).removeRecursively();
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
       },
       false,
       kNoRoom,
       {5, 9},
       false},
      {"index not written",
       [](Downloads& d) {
         d.fs.on("get_book_download.php", jsonReply(bookReply(9)));
         // The book's file can still be written; only saving the index fails. The answer must then
         // be a failure and the list must go back to its former order.
         Prefs::main().setFailWrites(true);
       },
       false,
       kNoRoom,
       {5, 9},
       false},  // the new copy stands in for it, still listed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Downloads d;
    // The old entry for 9 has its id as text while the reply has a number. If the two were not
    // seen as the same book, the success row would list 9 twice.
    Json old = Json::array({{{"id", 5}, {"story_title", "পাঁচ"}}, {{"id", "9"}, {"story_title", "পুরনো"}}});
    Prefs::main().setString("vellumo_downloads_7", QString::fromStdString(old.dump()));
    // load() drops entries that have no file, so both files must exist before it runs or the list
    // would start out empty.
    for (qint64 id : {5, 9}) d.put("7", id, "old copy");
    d.load();
    // Done after load(), so the blocked folder or the failing store affects only the download.
    row.setup(d);
    const DownloadAnswer a = d.download(9);
    // Switched off as soon as the call is over, before any check, so that nothing later meets a
    // failing store.
    Prefs::main().setFailWrites(false);
    EXPECT_EQ(a.success, row.success);
    if (row.message.isEmpty())  // the offline text with the reason of the failure
      EXPECT_TRUE(a.message.startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")))
          << a.message.toStdString();
    else
      EXPECT_EQ(a.message.toStdString(), row.message.toStdString());
    EXPECT_EQ(ids(DownloadService::books.value()), row.index);
    // Read apart from the list in memory: after a failure the two must still agree, or the next
    // start would show something else.
    EXPECT_EQ(ids(DownloadService::_readIndex("7")), row.index);  // what the store holds
    // Holds for every row. An id left behind here would make each later download of that book
    // answer kBusy.
    EXPECT_TRUE(DownloadService::inProgress.value().isEmpty());
    if (row.success || !row.oldCopyKept)
      EXPECT_NE(d.bytes("7", 9), "old copy");
    else
      EXPECT_EQ(d.bytes("7", 9), "old copy");
    if (row.success) {
      const Json& e = DownloadService::books.value().first().entry;
      std::vector<std::string> keys;
      for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
      // The order counts as well as the names. The entry holds what a list needs to show, not the
      // text of the parts; downloaded_at is taken from the top level of the reply, and the service
      // adds saved_at and part_ids.
      EXPECT_EQ(keys,
                (std::vector<std::string>{"id", "story_title", "author_name", "cover_url", "cover_thumb_url",
                                          "pricing_type", "downloaded_at", "saved_at", "part_ids"}));
      EXPECT_EQ(e["story_title"], "নদীর গল্প");
      EXPECT_EQ(e["downloaded_at"], "2026-01-01 10:00:00");
      // "11" and 12 from the reply, both as numbers.
      EXPECT_EQ(e["part_ids"], Json::array({11, 12}));
    }
  }
}

TEST(DownloadServiceTest, SecondCallWhileRunningAndGuests) {
  Downloads d;
  FakeResponse slow = jsonReply(bookReply(9));
  // Long enough for the second call to come while the first is still waiting for its reply.
  slow.delayMs = 300;
  d.fs.on("get_book_download.php", slow);
  auto box = std::make_shared<testsupport::Box<DownloadAnswer>>();
  testsupport::storeInto(DownloadService::download(9), box);
  // Checked before any event is processed: the id has to be marked before the download first
  // waits, or two quick taps would both start.
  EXPECT_TRUE(DownloadService::inProgress.value().contains(9));
  const DownloadAnswer second = d.download(9);
  EXPECT_FALSE(second.success);
  EXPECT_EQ(second.message, kBusy);
  ASSERT_TRUE(testsupport::pumpUntil([box] { return box->done; }));
  EXPECT_TRUE(box->value->success);
  EXPECT_TRUE(DownloadService::inProgress.value().isEmpty());

  // Guests: nothing is sent.
  const int before = NetClient::_sendsStarted();
  sessionToken.reset();
  sessionUser.reset();
  const DownloadAnswer guest = d.download(9);
  EXPECT_FALSE(guest.success);
  EXPECT_EQ(guest.message, kFailed);
  // The count of started sends is unchanged, so the guest is turned away before the network and
  // not by the server.
  EXPECT_EQ(NetClient::_sendsStarted(), before);
}

TEST(DownloadServiceTest, UserSwitchMidDownloadStaysWithTheStartingUser) {
  Downloads d;
  d.load();
  FakeResponse slow = jsonReply(bookReply(9));
  slow.delayMs = 300;
  d.fs.on("get_book_download.php", slow);
  auto box = std::make_shared<testsupport::Box<DownloadAnswer>>();
  // Started as user 7. The download has to fix the user here, because the session changes before
  // the reply arrives.
  testsupport::storeInto(DownloadService::download(9), box);
  signInDownloadService("8");
  // User 8's list is now the one in memory. The finishing download may save to user 7's stored
  // index but must not put its book in this list.
  d.load();
  ASSERT_TRUE(testsupport::pumpUntil([box] { return box->done; }));
  EXPECT_TRUE(box->value->success);
  EXPECT_TRUE(DownloadService::books.value().isEmpty());  // user 8's list
  EXPECT_FALSE(DownloadService::isDownloaded(9));
  EXPECT_FALSE(QFile::exists(d.file("8", 9)));
  EXPECT_TRUE(QFile::exists(d.file("7", 9)));
  EXPECT_EQ(ids(DownloadService::_readIndex("7")), QList<qint64>{9});
  signInDownloadService(7);
  d.load();
  // Seen only after signing in again and loading, since the entry was written to the store alone.
  EXPECT_TRUE(DownloadService::isDownloaded(9));
}

TEST(DownloadServiceTest, IndexPerUserIdsRemoveAndDamage) {
  Downloads d;
  // The replies are given out in order: the first download gets book 42, the second, made as user
  // 8, gets 43.
  d.fs.on("get_book_download.php", QList<FakeResponse>{jsonReply(bookReply(42)), jsonReply(bookReply(43))});
  ASSERT_TRUE(d.download(42).success);
  // Ids match as whole numbers, as text or as a number. "42.0" is refused, and 4 shows that the
  // start of an id is not enough.
  EXPECT_TRUE(DownloadService::isDownloaded(Json("42")));
  EXPECT_TRUE(DownloadService::isDownloaded(Json(42)));
  EXPECT_FALSE(DownloadService::isDownloaded(Json("42.0")));
  EXPECT_FALSE(DownloadService::isDownloaded(Json(4)));

  signInDownloadService(8);
  d.load();
  EXPECT_TRUE(DownloadService::books.value().isEmpty());
  ASSERT_TRUE(d.download(43).success);
  EXPECT_EQ(ids(DownloadService::books.value()), QList<qint64>{43});
  signInDownloadService(7);
  d.load();
  EXPECT_EQ(ids(DownloadService::books.value()), QList<qint64>{42});

  // The file already gone: the entry still goes and the index is saved.
  ASSERT_TRUE(QFile::remove(d.file("7", 42)));
  // The missing file must not stop the removal, or the entry could never be taken off the list.
  d.remove(42);
  EXPECT_TRUE(DownloadService::books.value().isEmpty());
  EXPECT_TRUE(DownloadService::_readIndex("7").isEmpty());

  // An index that does not read gives an empty list.
  for (const char* stored : {"{not json", "{\"id\":3}", "[1,2]", "null"}) {
    // Text that does not parse, an object, a list with no objects in it, and null. The loop goes
    // back to user 7 in between, so each text is read on a new switch to user 9.
    Prefs::main().setString("vellumo_downloads_9", QString::fromUtf8(stored));
    signInDownloadService(9);
    d.load();
    EXPECT_TRUE(DownloadService::books.value().isEmpty()) << stored;
    signInDownloadService(7);
    d.load();
  }
}

// A run stopped between a book's file and its index entry (a download after the file, a removal
// after the index, or before the file in the old order) leaves index and folder agreeing once the
// user's list is next read: no listed book without a file, no file of the user without an entry.
TEST(DownloadServiceTest, AStopBetweenFileAndIndexIsMendedAtTheNextStart) {
  struct Row {
    const char* name;
    QList<qint64> stored;  // the index as the stop left it
    QList<qint64> files;   // the user's files as the stop left them
    QList<qint64> after;   // listed, and on disk, after the next start
  };
  // What remains is the books that have both an entry and a file, in the order of the index. With
  // entry 5 and files 5 and 9, file 9 is deleted; with entries 5 and 9 and only file 5, entry 9 is
  // dropped. The last row keeps 9, 5 and is not sorted.
  const QList<Row> rows = {
      {"download stopped after its file", {5}, {5, 9}, {5}},
      {"removal stopped after the index", {}, {5}, {}},
      {"removal stopped after the file", {5, 9}, {5}, {5}},
      {"nothing stopped", {9, 5}, {5, 9}, {9, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Downloads d;
    Json stored = Json::array();
    for (qint64 id : row.stored) stored.push_back(Json{{"id", id}, {"story_title", "বই"}});
    Prefs::main().setString("vellumo_downloads_7", QString::fromStdString(stored.dump()));
    for (qint64 id : row.files) d.put("7", id, "copy");
    // User 7 has no entry for 9 in the first two rows, yet this file must stay: the clean-up goes
    // by user as well as by book.
    d.put("8", 9, "another reader's copy");
    // Begins with the same "u7_" as that user's books but is not named like one, so clearing by
    // prefix alone would wrongly delete it.
    Downloads::putNamed(QDir(QFileInfo(d.file("7", 1)).path()).filePath("u7_notes.txt"), "not a book");
    d.load();
    EXPECT_EQ(ids(DownloadService::books.value()), row.after);
    // The mended list is saved too, not only corrected in memory.
    EXPECT_EQ(ids(DownloadService::_readIndex("7")), row.after);
    for (qint64 id : {5, 9}) EXPECT_EQ(QFile::exists(d.file("7", id)), row.after.contains(id)) << id;
    EXPECT_TRUE(QFile::exists(d.file("8", 9)));
    EXPECT_TRUE(QFile::exists(QDir(QFileInfo(d.file("7", 1)).path()).filePath("u7_notes.txt")));
  }

  // A removal drops the entry from the stored index while the file is still there.
  Downloads d;
  d.fs.on("get_book_download.php", jsonReply(bookReply(9)));
  ASSERT_TRUE(d.download(9).success);
  // Stays empty until the first list change at which the stored index is already empty, then keeps
  // whether the file still existed at that moment.
  std::optional<bool> fileWhenListChanged;
  // Declared after `d` and the optional that the listener uses, so it is destroyed before either
  // of them.
  QObject guard;
  DownloadService::books.listen(&guard, [&](const QList<DownloadedBook>&) {
    if (!fileWhenListChanged && DownloadService::_readIndex("7").isEmpty())
      fileWhenListChanged = QFile::exists(d.file("7", 9));
  });
  d.remove(9);
  // Fails in both wrong cases: false if the file went first, and no value at all if the list
  // changed before the index was saved. Index first means that a stop in between leaves only a
  // stray file, which the next load() deletes.
  EXPECT_EQ(fileWhenListChanged, std::optional<bool>(true));
  EXPECT_FALSE(QFile::exists(d.file("7", 9)));
}

TEST(DownloadServiceTest, FileIsScrambledAndOnlyItsUserReadsIt) {
  Downloads d;
  d.fs.on("get_book_download.php", jsonReply(bookReply(9)));
  ASSERT_TRUE(d.download(9).success);
  const auto book = DownloadService::readBook(9);
  ASSERT_TRUE(book.has_value());
  EXPECT_EQ((*book)["story"]["story_title"], "নদীর গল্প");
  EXPECT_EQ((*book)["parts"][0]["content"], kSentence);
  EXPECT_EQ((*book)["downloaded_at"], "2026-01-01 10:00:00");

  QFile f(d.file("7", 9));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // The four-character mark is the part of the file that stays readable.
  EXPECT_TRUE(bytes.startsWith("VLB1"));
  // Looks for both the text and the JSON key names, since either would show that the content had
  // been written as it is.
  for (const char* plain : {kSentence, "নদীর", "story_title", "content"})
    EXPECT_FALSE(bytes.contains(plain)) << plain;

  // One flipped byte anywhere after the head: no copy.
  for (qsizetype at : {qsizetype(2), qsizetype(10), bytes.size() / 2, bytes.size() - 1}) {
    QByteArray bad = bytes;
    // Flipping the lowest bit always gives a different byte. Offset 2 falls inside the VLB1 mark,
    // the others beyond it, up to the very last byte, so the whole file has to be covered by the
    // check.
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    EXPECT_FALSE(DownloadService::_unscramble(bad, DownloadService::_installKey(), "7", 9)) << at;
  }
  // The first 20 bytes still begin with the right mark, but a file cut short gives no copy either.
  EXPECT_FALSE(DownloadService::_unscramble(bytes.left(20), DownloadService::_installKey(), "7", 9));

  // Another user's file put under this user's name, or another install: no copy.
  signInDownloadService(8);
  // load() comes before the copy on purpose: user 8 has no entry for 9, so loading afterwards
  // would delete the file and readBook() would fail only because it was missing.
  d.load();
  ASSERT_TRUE(QFile::copy(d.file("7", 9), d.file("8", 9)));
  EXPECT_FALSE(DownloadService::readBook(9).has_value());
  // User and id are right here and only the key differs, so the install's key alone is enough to
  // make the file unreadable.
  EXPECT_FALSE(DownloadService::_unscramble(bytes, QByteArray(32, 'k'), "7", 9));
  EXPECT_FALSE(DownloadService::readBook(10).has_value());  // missing
}

TEST(DownloadServiceTest, FileNamesComeFromTheUserKeyAndId) {
  Downloads d;
  EXPECT_EQ(DownloadService::_fileUid("812"), "812");
  // The file name is built from this value. A plain number is used as it is, while this key, which
  // starts with a letter, is replaced by 16 hex digits and does not appear in the name.
  const QString odd = DownloadService::_fileUid("x2e2e2f6574632f");
  EXPECT_EQ(odd.size(), 16);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(odd).hasMatch());
  // User and book are both in the name, so two users can keep the same book side by side in one
  // folder.
  EXPECT_EQ(QFileInfo(d.file("812", 9)).fileName(), "u812_s9.vlb");
  EXPECT_EQ(QFileInfo(d.file("812", 9)).dir().dirName(), "vlm_books");
}

TEST(ReadingApiTest, EpisodeLabel) {
  const struct {
    Json map;
    const char* label;
  } rows[] = {
      {Json{{"episode_title", " প্রথম "}, {"episode_subtitle", " শুরু "}}, "প্রথম - শুরু"},
      {Json{{"episode_title", "প্রথম"}, {"episode_subtitle", "  "}}, "প্রথম"},
      {Json{{"episode_subtitle", "শুরু"}}, "শুরু"},
      {Json{{"episode_title", nullptr}, {"episode_subtitle", ""}}, "পর্ব"},
      {Json::object(), "পর্ব"},
      {Json::array(), "পর্ব"},
      {Json{{"episode_title", 3}}, "3"},
  };
  // Both parts are trimmed, and a blank or null one counts as absent, so " - " appears only
  // between two real texts. With neither, or with a value that is not an object, the label is the
  // general word for an episode. A number is turned into text: 3 gives "3".
  for (const auto& r : rows) EXPECT_EQ(episodeLabel(r.map).toStdString(), r.label) << r.map.dump();
}

TEST(ReadingApiTest, CertificatesNonObjectBodyGivesTheOfflineReply) {
  Net n;
  sessionToken = QStringLiteral("tok");
  // Two replies in order: first a bare list, which is valid JSON but not the expected object, then
  // an object with no certificates.
  n.fs.on("get_my_certificates.php",
          QList<FakeResponse>{FakeResponse::json("[{\"cert_code\":\"A\"}]"),
                              FakeResponse::json("{\"success\":true,\"certificates\":[]}")});
  const ApiReply list = nettest::run(ReadingApi::getMyCertificates()).value_or(ApiReply());
  EXPECT_FALSE(list.success());
  EXPECT_EQ(list.message(), ApiReply::offlineMessage());
  const ApiReply ok = nettest::run(ReadingApi::getMyCertificates()).value_or(ApiReply());
  // Having no certificates is a success with an empty list, not a failure.
  EXPECT_TRUE(ok.success());
}

}  // namespace
