#pragma once
// A book card of the genre list, in the base palette: the cover (with price badge, new badge,
// rating chip and format pill over it) above the title and the author.
#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/json.h"
#include "theme/app_theme.h"

class AudioBadge;
class AuthorNameWithBadge;
class NetImage;
class NewBadge;
class QLabel;

// A small rounded pill of white text on a colour (the price badge).
class GenrePriceBadge : public QWidget {
  Q_OBJECT
 public:
  GenrePriceBadge(QString text, const QColor& fill, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QColor fill() const { return fill_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor fill_;
};

// Star and rating (or "নতুন" while unrated) on black at 55 %.
class GenreRatingChip : public QWidget {
  Q_OBJECT
 public:
  explicit GenreRatingChip(const Json& story, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  bool starFilled() const { return filled_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool filled_;
};

class GenreBookCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRadius = 10;
  static constexpr quint32 kNoCoverFill = 0xFF1A1508;

  GenreBookCard(const AppColors& colors, const Json& story, QWidget* parent = nullptr);
  // The text of the price badge: "FREE", "PAID" or "৳" and the price in ASCII digits.
  static QString priceLabel(const Json& story);

  GenrePriceBadge* priceBadge() const { return price_; }
  NewBadge* newBadge() const { return new_; }
  GenreRatingChip* ratingChip() const { return rating_; }
  AudioBadge* audioBadge() const { return audio_; }
  // The cover picture, or null when the story has no cover address.
  NetImage* coverImage() const { return image_; }
  QLabel* titleLabel() const { return title_; }
  AuthorNameWithBadge* authorName() const { return author_; }
  // The cover area inside the card.
  QRect coverRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  int textBlockHeight() const;
  AppColors colors_;
  NetImage* image_ = nullptr;
  QWidget* textBlock_;
  QLabel* title_;
  AuthorNameWithBadge* author_;
  GenrePriceBadge* price_;
  NewBadge* new_ = nullptr;
  GenreRatingChip* rating_;
  AudioBadge* audio_;
};
