#pragma once
// A writer's own followers: the total in a moving hero with the first faces, a name search once
// the list is long, and one row per follower with how long ago they followed.
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;

class ScrollList;

class MyFollowersScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 720;
  static constexpr qint64 kLoopMs = 6000;
  static constexpr qint64 kNewBelowSec = 7 * 86400;
  static constexpr int kSearchAbove = 6;
  static constexpr int kStripFaces = 5;
  static inline const QString kTitle = QStringLiteral("আমার অনুসারী");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা");
  static inline const QString kNoMatch = QStringLiteral("কাউকে পাওয়া যায়নি");
  static inline const QString kNoneYet =
      QStringLiteral("এখনো কেউ ফলো করেননি। ভালো গল্প দিতে থাকুন — পাঠকরা আসবেন! 🌱");
  static inline const QString kSearchHint = QStringLiteral("নাম খুঁজুন...");
  static inline const QString kHeroCaption = QStringLiteral("জন পাঠক আপনাকে ফলো করছেন");
  static inline const QString kHeroFooter = QStringLiteral("আপনার নতুন লেখা প্রকাশ হলেই এঁরা খবর পান");
  static inline const QString kNewBadge = QStringLiteral("নতুন");

  MyFollowersScreen();
  ~MyFollowersScreen() override;

  // Loads the list; also the refresh and the retry.
  QCoro::Task<> _load();
  // "… আগে ফলো করেছেন" for an age in seconds; empty when the value is not a whole number.
  static QString _since(const Json& ageSec);
  // Followed within the last seven days (a missing or odd age is not new).
  static bool isNew(const Json& ageSec);
  // The hero's 6-second loop, made and started the first time it is asked for.
  AnimDriver* _a();
  bool hasLoop() const { return a_ != nullptr; }

  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  qint64 total() const { return total_; }
  const QList<Json>& followers() const { return followers_; }
  // The followers the search lets through, in the service's order.
  QList<Json> shown() const;
  ScrollList* list() const { return list_; }
  QLineEdit* searchField() const { return search_; }
  QWidget* hero() const { return hero_; }

 private:
  void buildUi();
  // Everything of the list below the search box: rows, or the card saying why there are none.
  void fillRows();
  QWidget* _hero();
  QWidget* _searchBox();
  QWidget* _row(const Json& follower);
  QWidget* emptyCard(const QString& text);

  bool loading_ = true;
  std::optional<QString> error_;
  qint64 total_ = 0;
  QList<Json> followers_;
  QString searchText_;
  LuxColors colors_;
  AnimDriver* a_ = nullptr;
  ScrollList* list_ = nullptr;
  QPointer<QLineEdit> search_;
  QPointer<QWidget> hero_;
  int rowsFrom_ = 0;  // the list's first section after the hero and the search box
};
