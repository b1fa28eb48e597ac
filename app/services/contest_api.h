#pragma once
// The writer sales contest's service. Writer side (writer_contest.php): whether the contest is
// offered, the overview, the writer's candidate stories, the story choice, joining and leaving. Staff
// side (admin_writer_contest.php): the on/off switch and rules, the contests, one contest's
// leaderboard, saving and deleting contests, removing a participant. Who may do what, the deadlines
// and the counting of sales are the service's: the client only shows what the replies say.
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ContestApi {
 public:
  ContestApi() = delete;
  static inline const QString kWriterScript = QStringLiteral("writer_contest.php");
  static inline const QString kAdminScript = QStringLiteral("admin_writer_contest.php");

  // ---- writer side ----
  // "status": true only when `success` and `visible` are both exactly true; false for any other
  // reply, failures included.
  static QCoro::Task<bool> isVisible();
  // "overview": `rules_text`, `contest` (with the writer's own fields) and `past`.
  static QCoro::Task<ApiReply> overview();
  // "candidates": the writer's published, priced stories under `stories`.
  static QCoro::Task<ApiReply> candidates(qint64 contestId);
  // "set_stories": the writer's whole choice, in order (an empty list clears it).
  static QCoro::Task<ApiReply> setStories(qint64 contestId, QList<qint64> storyIds);
  static QCoro::Task<ApiReply> join(qint64 contestId);
  static QCoro::Task<ApiReply> leave(qint64 contestId);

  // ---- staff side ----
  // "settings": `enabled` and `rules_text`.
  static QCoro::Task<ApiReply> adminSettings();
  // "set_settings" with `enabled` only; the reply's `enabled` is the setting as now stored.
  static QCoro::Task<ApiReply> setEnabled(bool on);
  // "set_settings" with `rules_text` only.
  static QCoro::Task<ApiReply> setRules(QString text);
  // "list": `contests`, each with its `entries`.
  static QCoro::Task<ApiReply> list();
  // "detail": `contest`, `leaderboard` and `note`.
  static QCoro::Task<ApiReply> detail(qint64 contestId);

  // The values of one contest as the staff form gives them; id 0 (or below) creates a new one.
  struct SaveArgs {
    qint64 id = 0;
    QString title{};
    QString startAt{};  // YYYY-MM-DD HH:MM
    QString endAt{};
    QString prize1{};
    QString prize2{};
    QString prize3{};
    qint64 maxStories = 10;
    bool allowLate = false;
  };
  // "save": `id` follows `action` only when above 0.
  static QCoro::Task<ApiReply> save(SaveArgs args);
  // "delete" (a C++ keyword, hence the underscore).
  static QCoro::Task<ApiReply> delete_(qint64 id);
  // "remove_entry": takes a participant out of a contest.
  static QCoro::Task<ApiReply> removeEntry(qint64 contestId, qint64 userId);

  // Posts {token, ...fields} to a script. A JSON reply that is not an object gives
  // "সার্ভার থেকে সঠিক উত্তর আসেনি।"; no reply, or one that is not JSON, the failure reply.
  static QCoro::Task<ApiReply> _post(QString script, Json fields);
};

// A contest time ("YYYY-MM-DD HH:MM", or a "T" for the blank; anything after it ignored) for reading:
// "৭ মার্চ ২০২৫, সন্ধ্যা ৬:০৫". A text that does not start so, or names a month outside 1–12, comes
// back unchanged.
QString wcWhen(const QString& text);
// "running" → "🟢 চলছে", "upcoming" → "🕒 শুরু হয়নি", anything else →
// "🏁 শেষ".
QString wcStateText(const QString& state);
