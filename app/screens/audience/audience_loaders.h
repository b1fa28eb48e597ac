#pragma once
// The loading state of the staff audience pages: the who-read-it search and one story's report,
// and the verified-writer list. Each holds its page's data, a loading flag and the failure, asks
// its one service operation and applies the answer while it lives; a reply of a load that a newer
// one replaced is dropped. Pages draw them and redraw on `changed`. The service operation is
// handed in, so the pages wire the real one and tests a scripted one.
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class SearchPause;

// The who-read-it search: stories matching the trimmed search text.
class StoryReadersScreenState : public QObject {
  Q_OBJECT
 public:
  using Search = std::function<QCoro::Task<ApiReply>(QString query)>;
  explicit StoryReadersScreenState(Search search, QObject* parent = nullptr);

  QString searchText;
  bool loading = true;
  // Only the fact of a failure is kept; the previous stories stay.
  bool failed = false;
  Json stories = Json::array();

  // On opening, on submit (key or arrow), on pull-to-refresh and from the retry button.
  QCoro::Task<> _load();

 signals:
  void changed();

 private:
  Search search_;
  int loadSeq_ = 0;
};

// One story's readers report.
class StoryReadersDetailScreenState : public QObject {
  Q_OBJECT
 public:
  using Report = std::function<QCoro::Task<ApiReply>(qint64 storyId)>;
  StoryReadersDetailScreenState(qint64 storyId, Report report, QObject* parent = nullptr);

  const qint64 storyId;
  bool loading = true;
  std::optional<QString> error;
  // The whole last successful reply.
  Json report = Json::object();

  QCoro::Task<> _load();

 signals:
  void changed();

 private:
  Report report_;
  int loadSeq_ = 0;
};

// The verified-writer list: filter ("all", "verified", "unverified") and a search that waits for
// a 400 ms pause in typing.
class WriterVerificationScreenState : public QObject {
  Q_OBJECT
 public:
  using Writers = std::function<QCoro::Task<ApiReply>(QString filter, QString query)>;
  static constexpr qint64 kSearchPauseMs = 400;
  explicit WriterVerificationScreenState(Writers writers, QObject* parent = nullptr);

  QString searchText;
  bool loading = true;
  std::optional<QString> error;
  QString filter = QStringLiteral("all");
  qint64 total = 0;
  qint64 verified = 0;
  QList<Json> writers;
  // Writers whose switch is being saved.
  QSet<qint64> busyIds;

  // Unless quiet: the loading flag is set and the error cleared first; a quiet load keeps the list
  // on screen (after a writer's flag changed).
  QCoro::Task<> _load(bool quiet = false);
  // A chip: the filter changes and the list loads at once.
  void setFilter(const QString& key);
  // Each change of the search text restarts the pause; the load follows 400 ms after the last.
  void setSearchText(const QString& text);
  bool searchPending() const;

 signals:
  void changed();

 private:
  Writers writers_;
  SearchPause* pause_;
  int loadSeq_ = 0;
};

// One book's comments for the writer, paged by offset, all or only the unanswered ones. A further
// page asked before a filter switch or a refresh is dropped when it lands: it belongs to the old list.
class WriterStoryCommentsState : public QObject {
  Q_OBJECT
 public:
  using Fetch = std::function<QCoro::Task<ApiReply>(qint64 offset, bool onlyUnreplied, qint64 storyId)>;
  WriterStoryCommentsState(qint64 storyId, bool onlyUnreplied, Fetch fetch, QObject* parent = nullptr);

  const qint64 storyId;
  bool loading = true;
  bool more = false;
  bool loadingMore = false;
  bool _only;
  QString error;
  QList<Json> comments;
  QSet<qint64> busyIds;

  // Without append: the first page in the list's place (the placeholders only while the list is
  // empty); with append: the next page after the comments held.
  QCoro::Task<> _load(bool append = false);
  // The other filter empties the list and loads its first page; the same one does nothing.
  void _setFilter(bool only);
  // After a deletion: a reply leaves every comment holding it, a comment leaves the list.
  void dropReply(qint64 replyId);
  void dropComment(qint64 commentId);

 signals:
  void changed();
  // A further page failed: its message (the list stays as it was).
  void pageFailed(const QString& message);

 private:
  Fetch fetch_;
  int loadSeq_ = 0;
};
