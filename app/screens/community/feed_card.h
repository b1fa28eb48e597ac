#pragma once
// One review of the feed as a card (who wrote it and when, the stars, the text, the book with its
// price, the like button and the replies), the texts the card is made of, the like button and the
// three hopping dots of the typing bar.
#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;
class LuxShownTween;
class QLabel;

// The three time texts of a review: how long ago, the full Bangladesh date and time, the date.
struct FeedTimes {
  QString relative;
  QString full;
  QString shortDate;
};

// The texts and choices of a card, free of widgets.
class FeedCardText {
 public:
  FeedCardText() = delete;
  static inline const QString kFree = QStringLiteral("বিনামূল্যে");
  static inline const QString kPaid = QStringLiteral("পেইড");

  // "৳" and the whole price of a paid book, "পেইড" without one, "বিনামূল্যে" for any other kind.
  static QString _priceLabel(const Json& item);
  static bool isPaid(const Json& item);
  // From `created_utc` (a moment) or `created_at` (Bangladesh wall-clock text), the age from
  // `age_sec` when it reads; all empty when no creation time reads.
  static FeedTimes _timeLabels(const Json& item);
  // "এইমাত্র", "… মিনিট আগে" … "… বছর আগে" for an age in seconds.
  static QString relativeAge(qint64 seconds);
  // "সকাল", "দুপুর", "বিকাল" or "রাত" for an hour 0..23.
  static QString dayPart(int hour);
  // The stars of `rating`: 0..5, 0 for anything not numeric.
  static int stars(const Json& item);
  // The avatar's gradient (0..4): the first code point of the trimmed name modulo 5, 0 when empty.
  static int gradientIndex(const QString& name);
  static std::pair<QColor, QColor> gradient(int index);
  // "রিপ্লাই নেই" or "N টি রিপ্লাই".
  static QString repliesText(const Json& item);
};

// The 42-pixel reviewer face: the picture, or the initial on its gradient while it loads, when it
// fails and when there is none.
class FeedAvatar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 42;
  FeedAvatar(const QString& name, const QString& pictureUrl, QWidget* parent = nullptr);
  const QString& letter() const { return letter_; }
  int gradientIndex() const { return gradient_; }

 private:
  QString letter_;
  int gradient_;
};

// The heart pill of a review. A change of the liked flag blends the background over 220 ms and
// swaps the heart with a 320 ms elastic scale; the tap reports its screen position.
class LikeButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kBlendMs = 220;
  static constexpr qint64 kHeartMs = 320;
  static inline const QString kLabel = QStringLiteral("ভালোবাসা");

  LikeButton(const LuxColors& colors, bool liked, qint64 count, std::function<void(QPointF)> onTap,
             QWidget* parent = nullptr);
  void setState(bool liked, qint64 count);
  bool isLiked() const { return liked_; }
  qint64 count() const { return count_; }
  QString label() const;
  QColor pinkColour() const;
  // The heart's scale right now (1 at rest).
  double heartScale() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors colors_;
  bool liked_;
  qint64 count_;
  std::function<void(QPointF)> onTap_;
  LuxShownTween* blend_;
  AnimDriver* heart_;
};

// Three small dots hopping one after another on a 1.2-second loop.
class TypingDots : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kCycleMs = 1200;
  static constexpr double kDot = 6, kGap = 3, kHop = 4;
  struct Pose {
    double lift;
    double opacity;
  };
  explicit TypingDots(const LuxColors& colors, QWidget* parent = nullptr);
  // The dots at loop value v: dot i lags 0.15 of the loop behind dot i − 1 and hops during the first
  // 30 % of its phase.
  static std::array<Pose, 3> posesAt(double v);
  AnimDriver* driver() const { return a_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  AnimDriver* a_;
};

// A review card. It reads the shared item, which the like flow changes; syncLike() shows the change.
class FeedCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRadius = 24;
  static constexpr int kAbove = 14;
  static inline const QString kOpenBook = QStringLiteral("বইটি দেখুন");

  FeedCard(const LuxColors& colors, std::shared_ptr<Json> item, std::function<void()> onOpen,
           std::function<void(QPointF)> onLike, QWidget* parent = nullptr);
  const std::shared_ptr<Json>& item() const { return item_; }
  LikeButton* likeButton() const { return like_; }
  QWidget* bookBlock() const { return book_; }
  QWidget* openButton() const { return open_; }
  QLabel* timeLabel() const { return time_; }
  void syncLike();
  // Whether the card shows this item as it shows its own, its age aside (a reload's newer age).
  bool showsAsItsOwn(const Json& item) const;
  // Takes over an item that showsAsItsOwn: the same shared item, its time text set anew.
  void takeOver(Json item);

 private:
  std::shared_ptr<Json> item_;
  LikeButton* like_ = nullptr;
  QWidget* book_ = nullptr;
  QWidget* open_ = nullptr;
  QLabel* time_ = nullptr;
  void setTimes(const FeedTimes& times);
};
