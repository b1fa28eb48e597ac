#pragma once
// The top block of the story page: a blurred, fading backdrop made from the cover and, in front,
// the floating cover with its badges, the exclusive banner, the title, the writer with the follow
// pill, the category and tag chips, the stars and, for paid books, the price card. Built anew from
// the page state at each rebuild; it changes nothing in that state.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/json.h"
#include "services/taxonomy_api.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

class StoryDetailScreen;
class StoryDetailState;
class QHBoxLayout;
class QLabel;

// One chip of the tag row: strong (accent tint, bold) or plain (card fill, hairline); tappable
// when it has an action.
class StoryHeroChip : public LuxInk {
  Q_OBJECT
 public:
  StoryHeroChip(const LuxColors& colors, const QString& text, bool strong, std::function<void()> action,
                QWidget* badge = nullptr);
  const QString& text() const { return text_; }
  bool strong() const { return strong_; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QString text_;
  bool strong_;
};

// The backdrop: the diagonal accent gradient under the cover, blurred, the whole fading out
// downwards. The picture is composed once per size and image; painting only copies it.
class StoryHeroBackdrop : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDecodeWidth = 200;
  static constexpr double kSigma = 40;
  static constexpr double kFadeFrom = 0.35, kFadeTo = 0.78;
  StoryHeroBackdrop(const LuxColors& colors, bool dark, const QString& coverUrl, QWidget* parent = nullptr);
  bool hasCover() const { return !cover_.isNull(); }
  // Blurs done in this run (the blurred cover is kept per address, size and look).
  static int blursDone();
  int composed() const { return composed_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage blurredCover(QSize device) const;
  LuxColors colors_;
  bool dark_;
  QString url_;
  QImage cover_;
  QImage picture_;
  int composed_ = 0;
};

// The follow pill, blending between its two looks in 200 ms.
class StoryHeroFollowPill : public LuxInk {
  Q_OBJECT
 public:
  static constexpr int kBlendMs = 200;
  StoryHeroFollowPill(const LuxColors& colors, bool wasFollowing, bool following,
                      std::function<void()> onTap);
  QString label() const;
  bool following() const { return following_; }
  // 1 for the following look, 0 for the other, between while blending.
  double look() const;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  bool following_;
  LuxShownTween* tween_;
};

class StoryHero : public QObject {
  Q_OBJECT
 public:
  static inline const QString kClassic = QStringLiteral("📜 চিরায়ত");
  static inline const QString kNoRatings = QStringLiteral("এখনো রেটিং নেই");
  static constexpr int kTopGap = 70;
  static constexpr int kTopInset = 0;  // no safe area on the desktop
  static constexpr int kNameMaxWidth = 190;

  // rebuild rebuilds the page (when the category list arrives).
  StoryHero(StoryDetailScreen* page, std::function<void()> rebuild);

  QWidget* _hero(const LuxColors& c, bool dark);
  QWidget* _bookCover(const LuxColors& c, const Json& story, bool paid);
  QWidget* _exclusiveBanner(const LuxColors& c);
  QWidget* _followPill(const LuxColors& c);
  QWidget* _tagRow(const LuxColors& c);
  static StoryHeroChip* _chip(const LuxColors& c, const QString& text, bool strong = false);
  static StoryHeroChip* _tapChip(const LuxColors& c, const QString& text, std::function<void()> action);
  static std::optional<TaxCategory> _autoCat(const QString& key);
  QWidget* _starRow(const LuxColors& c);
  QWidget* _priceCard(const LuxColors& c);
  // The writer's avatar and name (a tap opens the writer), and the follow pill beside them.
  QHBoxLayout* _writerRow(const LuxColors& c);

  // A pull or a new load: the category list may be asked for once more.
  void newLoad() { asked_ = false; }
  int categoryRequests() const { return categoryRequests_; }

  // The star row's text for an average and a number of votes.
  static QString ratingText(double avg, qint64 votes);

 private:
  const StoryDetailState* st() const;
  void askCategories();

  QPointer<StoryDetailScreen> page_;
  std::function<void()> rebuild_;
  bool asked_ = false;
  bool asking_ = false;
  int categoryRequests_ = 0;
  std::optional<bool> lastFollowing_;
};
