// Files the program writes: names cut to what a file system takes, writes in one step, and the
// temporaries a kill leaves, which the next start removes.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/files.h"
#include "core/prefs.h"
#include "test_support.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writePlain(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Our temporaries in a folder (they start with a dot: hidden).
QStringList temporariesIn(const QString& folder) {
  QStringList out;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (files::isTemporaryName(name)) out << name;
  return out;
}

void age(const QString& path, qint64 secs) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(
      f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secs), QFileDevice::FileModificationTime));
}

QStringList listedTemporaries() {
  return Prefs::main().getStringList(QStringLiteral("vellumo_pending_temporaries")).value_or(QStringList{});
}

}  // namespace

TEST(FileNames, LongNamesAreCutByBytesAtWholeCharacters) {
  const QString conjunct = QStringLiteral("ক্ষ");  // three code points, nine bytes, one character
  const QString flag = QStringLiteral("🇧🇩");      // two code points, eight bytes, one character
  struct Case {
    const char* name;
    QString in;
    QString out;  // empty: only the checks below
  };
  const QList<Case> cases = {
      {"fits", QStringLiteral("Vellumo_Certificate_AB12.png"),
       QStringLiteral("Vellumo_Certificate_AB12.png")},
      {"exactly the limit", QString(251, u'a') + QStringLiteral(".png"),
       QString(251, u'a') + QStringLiteral(".png")},
      {"latin", QString(300, u'a') + QStringLiteral(".png"), QString(251, u'a') + QStringLiteral(".png")},
      {"conjuncts", QStringLiteral("Vellumo_") + conjunct.repeated(60) + QStringLiteral(".pdf"), {}},
      {"flags", QStringLiteral("x") + flag.repeated(70) + QStringLiteral(".png"), {}},
      {"a blank left at the end goes", QString(250, u'a') + QStringLiteral(" bbbbbbbbbb.png"),
       QString(250, u'a') + QStringLiteral(".png")},
      {"a long tail is no extension", QString(300, u'a') + QStringLiteral(".") + QString(40, u'z'),
       QString(255, u'a')},
      {"no extension", conjunct.repeated(40), conjunct.repeated(28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString out = files::fitName(c.in);
    EXPECT_LE(out.toUtf8().size(), files::kMaxNameBytes);
    if (!c.out.isEmpty()) {
      EXPECT_EQ(out, c.out);
    }
    // A beginning of the name (whole characters), with its extension when it had a short one.
    const qsizetype dot = c.in.lastIndexOf(u'.');
    const QString ext = dot > 0 && c.in.size() - dot <= 16 ? c.in.mid(dot) : QString();
    EXPECT_TRUE(out.endsWith(ext));
    const QString stem = out.left(out.size() - ext.size());
    EXPECT_TRUE(c.in.startsWith(stem));
    if (c.in.contains(conjunct)) {
      EXPECT_EQ((stem.size() - stem.indexOf(conjunct.front())) % 3, 0) << stem.toStdString();
    }
    if (c.in.contains(flag)) {
      EXPECT_EQ((stem.size() - 1) % 4, 0);
    }
  }
  // With less room, the same rules.
  EXPECT_EQ(files::fitName(QStringLiteral("abcdef.png"), 8), QStringLiteral("abcd.png"));
  EXPECT_EQ(files::fitName(conjunct.repeated(3) + QStringLiteral(".png"), 22),
            conjunct.repeated(2) + QStringLiteral(".png"));
}

TEST(AtomicWrites, ReplaceInOneStepAndLeaveNothingWhenTheyFail) {
  testsupport::Isolation iso;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.csv"));

  EXPECT_EQ(files::writeAtomically(path, "first"), std::nullopt);
  EXPECT_EQ(readAll(path), "first");
  // A file that exists keeps its own permissions; asked ones are given.
  ASSERT_TRUE(
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  EXPECT_EQ(files::writeAtomically(path, "second", files::Folder::Chosen), std::nullopt);
  EXPECT_EQ(readAll(path), "second");
  const QFileDevice::Permissions modeBits =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
      QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
      QFileDevice::ExeOther;
  EXPECT_EQ(QFileInfo(path).permissions() & modeBits,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  const QString secret = dir.filePath(QStringLiteral("store.json"));
  EXPECT_EQ(files::writeAtomically(secret, "{}", files::Folder::Own,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner),
            std::nullopt);
  EXPECT_FALSE(QFileInfo(secret).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

  // Failures: the old file stays whole and no temporary is left, listed or not.
  const auto failing = [](QIODevice& out) {
    out.write("half of it");
    return false;
  };
  EXPECT_NE(files::writeAtomically(path, failing, files::Folder::Chosen), std::nullopt);
  EXPECT_EQ(readAll(path), "second");
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
  EXPECT_NE(files::writeAtomically(dir.filePath(QStringLiteral("taken")), "x"), std::nullopt);
  EXPECT_NE(files::writeAtomically(dir.filePath(QStringLiteral("missing/inside.csv")), "x"), std::nullopt);
  const QString folder = dir.path();
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile probe(dir.filePath(QStringLiteral("probe")));
  if (!probe.open(QIODevice::WriteOnly)) {  // (a superuser writes anyway)
    EXPECT_NE(files::writeAtomically(path, "third", files::Folder::Chosen), std::nullopt);
    EXPECT_EQ(readAll(path), "second");
  } else {
    probe.close();
    probe.remove();
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(temporariesIn(folder), QStringList{});
  EXPECT_EQ(listedTemporaries(), QStringList{});
}

// A real kill (the process ends by SIGKILL) between the last byte and the rename: the old file is
// whole, and the next start removes the temporary, in our folder by its name, in a chosen folder
// from the list it was put on.
TEST(AtomicWrites, WhatAKillLeavesGoesAtTheNextStart) {
  for (const files::Folder where : {files::Folder::Own, files::Folder::Chosen}) {
    SCOPED_TRACE(where == files::Folder::Own ? "own folder" : "chosen folder");
    testsupport::Isolation iso;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readers.csv"));
    writePlain(path, "the good copy");
    EXPECT_EXIT(
        {
          // (Not inside the store's own write, which the list of a chosen folder's temporaries makes.)
          files::_setBeforeRenameForTests([folder = dir.path()](const QString& temporary) {
            if (temporary.startsWith(folder)) std::raise(SIGKILL);
          });
          files::writeAtomically(path, QByteArray(40'000, 'm'), where);
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(temporariesIn(dir.path()).size(), 1);
    const QString left = dir.filePath(temporariesIn(dir.path()).first());
    EXPECT_EQ(readAll(left).size(), 40'000);
    EXPECT_EQ(readAll(path), "the good copy");

    // The next start: the store as the killed run left it on disk.
    Prefs::main().reload();
    const auto start = [&]() {
      files::removeLeftovers(dir.path());
      files::removeChosenLeftovers();
    };
    if (where == files::Folder::Chosen) {
      EXPECT_EQ(listedTemporaries(), QStringList{left});
    } else {
      EXPECT_EQ(listedTemporaries(), QStringList{});
    }
    // Within a minute it may be another instance's write in progress: it stays.
    start();
    EXPECT_EQ(temporariesIn(dir.path()).size(), 1);
    age(left, 2 * files::kLeftoverAgeSecs);
    start();
    EXPECT_EQ(temporariesIn(dir.path()), QStringList{});
    EXPECT_EQ(listedTemporaries(), QStringList{});
    EXPECT_EQ(readAll(path), "the good copy");
  }
}

TEST(AtomicWrites, TheSweepRemovesOnlyOurOwnOldTemporaries) {
  testsupport::Isolation iso;
  QTemporaryDir dir, elsewhere;
  const auto make = [&](const QString& name, qint64 ageSecs) {
    const QString path = dir.filePath(name);
    writePlain(path, "x");
    age(path, ageSecs);
    return path;
  };
  make(QStringLiteral(".vellumo-0a1b2c3d.tmp"), 3600);      // left by a kill an hour ago
  make(QStringLiteral(".vellumo-99999999.tmp"), 5);         // young: maybe being written now
  make(QStringLiteral(".vellumo-0a1b2c3d.tmp.bak"), 3600);  // not our naming
  make(QStringLiteral("vellumo-0a1b2c3d.tmp"), 3600);
  make(QStringLiteral(".vellumo-0A1B2C3D.tmp"), 3600);
  make(QStringLiteral("notes.txt"), 3600);
  const QString target = elsewhere.filePath(QStringLiteral("kept.txt"));
  writePlain(target, "someone's file");
  ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral(".vellumo-12345678.tmp"))));
  EXPECT_EQ(files::removeLeftovers(dir.path()), 1);
  QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  left.sort();
  EXPECT_EQ(left.join(u' ').toStdString(),
            ".vellumo-0A1B2C3D.tmp .vellumo-0a1b2c3d.tmp.bak .vellumo-12345678.tmp .vellumo-99999999.tmp "
            "notes.txt vellumo-0a1b2c3d.tmp");
  EXPECT_EQ(readAll(target), "someone's file");

  // The list of chosen folders' temporaries is stored data: only our names are ever removed, gone
  // ones are forgotten, young ones wait.
  const QString old = elsewhere.filePath(QStringLiteral(".vellumo-abcdef01.tmp"));
  writePlain(old, "x");
  age(old, 3600);
  const QString young = elsewhere.filePath(QStringLiteral(".vellumo-abcdef02.tmp"));
  writePlain(young, "x");
  const QString planted = elsewhere.filePath(QStringLiteral("important.csv"));
  writePlain(planted, "keep me");
  age(planted, 3600);
  Prefs::main().setStringList(QStringLiteral("vellumo_pending_temporaries"),
                              {old, young, planted, QStringLiteral(".vellumo-abcdef03.tmp"),
                               elsewhere.filePath(QStringLiteral(".vellumo-abcdef04.tmp"))});
  EXPECT_EQ(files::removeChosenLeftovers(), 1);
  EXPECT_FALSE(QFileInfo::exists(old));
  EXPECT_TRUE(QFileInfo::exists(young));
  EXPECT_EQ(readAll(planted), "keep me");
  EXPECT_EQ(listedTemporaries(), QStringList{young});
}
