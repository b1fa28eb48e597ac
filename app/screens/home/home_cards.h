#pragma once
// The home tab's story cards: the numbered trending card, the grid card and its grid, the genre
// shelf card, the explore card (full and compact) and the numbered row of the list page. They keep
// no state and never talk to the service; each reads its story map anew when built.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QImage>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "services/taxonomy_api.h"
#include "widgets/lux/lux_kit.h"

class AudioBadge;
class LuxGradientButton;
class PressFeedback;

// Opens a story by its id, any JSON value as the map holds it.
using StoryOpen = std::function<void(const Json& storyId)>;

// A card whose whole face is one tap target with the press feedback of cards. Its content lives
// in body(), which paints through the paint hook.
class HomeTapCard : public QWidget {
  Q_OBJECT
 public:
  PressFeedback* press() const { return press_; }
  // The layer over the card that takes the clicks.
  QWidget* tapLayer() const;

 protected:
  HomeTapCard(std::function<void()> onTap, const QColor& backdrop, QWidget* parent);
  QWidget* body() const { return body_; }
  virtual void paintBody(QPainter& p) { Q_UNUSED(p); }
  virtual void layoutBody() {}
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class HomeCardBody;
  PressFeedback* press_;
  QWidget* body_;
};

// A tap card of one story: the colours it was made in, the story's title, its cover and its
// format badge, which each card places and paints in its own way.
class HomeStoryCard : public HomeTapCard {
  Q_OBJECT
 public:
  const QString& title() const { return title_; }
  LuxCover* cover() const { return cover_; }
  AudioBadge* badge() const { return badge_; }

 protected:
  HomeStoryCard(std::function<void()> onTap, const LuxColors& colors, const Json& story, QWidget* parent);

  LuxColors c_;
  QString title_;
  LuxCover* cover_ = nullptr;
  AudioBadge* badge_ = nullptr;
};

// The rank numeral: an outline of the digits in the rank colour at 90 % over a blurred glow of the
// same colour at 35 %.
class RankNumeral : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kFontSize = 100, kStroke = 2.2, kGlowBlur = 18;
  RankNumeral(const QString& text, const QColor& colour, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QColor colour() const { return colour_; }
  // The outline of the digits with their baseline at the origin.
  QPainterPath outline() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor colour_;
  QPixmap cache_;
};

// The trending shelf's card: cover at the top right, the big outlined rank at the bottom left,
// title and rating · price under the cover.
class RankCard : public HomeStoryCard {
  Q_OBJECT
 public:
  static constexpr int kWidth = 178, kHeight = 222, kArea = 164, kIndent = 64;
  RankCard(const LuxColors& colors, const Json& story, int rank, StoryOpen onOpen, QWidget* parent = nullptr);
  // Amber for 1, the accent text for 2 and 3, muted from 4 on.
  static QColor rankColour(const LuxColors& colors, int rank);
  RankNumeral* numeral() const { return numeral_; }
  VlRating* rating() const { return rating_; }
  VlPriceText* price() const { return price_; }
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 protected:
  void paintBody(QPainter& p) override;
  void layoutBody() override;

 private:
  RankNumeral* numeral_;
  VlRating* rating_;
  QWidget* dot_;
  VlPriceText* price_;
};

// A cover card of the grids: a 2 : 3 cover with the new tag and the format badges, the title, then
// the rating with the price at the right end. 50 pixels of text under the cover.
class GridStoryCard : public HomeStoryCard {
  Q_OBJECT
 public:
  static constexpr int kTextHeight = 50;
  GridStoryCard(const LuxColors& colors, const Json& story, StoryOpen onOpen, QWidget* parent = nullptr);
  LuxTag* newTag() const { return tag_; }
  VlRating* rating() const { return rating_; }
  VlPriceText* price() const { return price_; }
  QRect coverRect() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintBody(QPainter& p) override;
  void layoutBody() override;

 private:
  LuxTag* tag_ = nullptr;
  VlRating* rating_;
  VlPriceText* price_;
};

// A pill over a cover: text (and an optional star) on a colour or the accent gradient.
class HomeCoverPill : public QWidget {
  Q_OBJECT
 public:
  HomeCoverPill(const QString& text, double fontSize, int weight, QWidget* parent = nullptr);
  void setFill(const QColor& c);
  void setGradient(const QList<QColor>& colours);
  void setStar(const QColor& c, double size);
  const QString& text() const { return text_; }
  QColor fill() const { return fill_; }
  bool hasGradient() const { return !grad_.isEmpty(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  void drawPill(QPainter& p) const;
  QString text_;
  double size_;
  int weight_;
  QColor fill_;
  QList<QColor> grad_;
  QColor star_;
  double starSize_ = 0;
  // The pill as last drawn: it lies over animated slides and covers, and its text (with a symbol
  // from a fallback face) costs far more to shape than to copy.
  QImage drawn_;
};

// A genre shelf's card: the cover with a price pill, a rating pill when rated and the format
// badges, then title and author. The tap passes no id: the shelf's owner reads it.
class ShelfCard : public HomeStoryCard {
  Q_OBJECT
 public:
  static constexpr int kWidth = 118, kCoverHeight = 170, kHeight = 214;
  ShelfCard(const LuxColors& colors, const Json& story, std::function<void()> onTap,
            QWidget* parent = nullptr);
  const QString& author() const { return author_; }
  HomeCoverPill* pricePill() const { return pricePill_; }
  HomeCoverPill* ratingPill() const { return ratingPill_; }
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 protected:
  void paintBody(QPainter& p) override;
  void layoutBody() override;

 private:
  QString author_;
  HomeCoverPill* pricePill_;
  HomeCoverPill* ratingPill_ = nullptr;
};

// Grid cards laid out at the available width: as many columns as tiles of at most maxTile fit
// (2 to 8), 12 apart, rows 16 apart; it takes its whole height and never scrolls by itself.
class BookGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kColumnGap = 12, kRowGap = 16;
  BookGrid(const LuxColors& colors, const Json& stories, StoryOpen onOpen, double maxTile,
           QWidget* parent = nullptr);
  // ceil((W + 12) / (T + 12)) clamped to 2 … 8.
  static int columnsFor(double width, double maxTile);
  // ((W − 12 (n − 1)) / n) × 1.5 + 50.
  static double rowHeightFor(double width, int columns);
  // The same as the scroll list's grid geometry (no margins).
  static GridGeometry geometryAt(int width, double maxTile);
  int count() const { return int(cards_.size()); }
  GridStoryCard* card(int i) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  double maxTile_;
  QList<GridStoryCard*> cards_;
};

// The overlapping badge stack of the explore card: k category badges of size s, each 0.72 s to
// the right of the one before, and a "+m" tile when m categories are left out.
class ExploreBadgeStack : public QWidget {
  Q_OBJECT
 public:
  ExploreBadgeStack(const LuxColors& colors, const QList<TaxCategory>& shown, qint64 more, double tile,
                    QWidget* parent = nullptr);
  // (k − 1) · 0.72 s + s, plus 0.72 s when m > 0; 0 when k is 0.
  static double widthFor(int k, double tile, qint64 more);
  int badgeCount() const { return int(badges_.size()); }
  qint64 more() const { return more_; }
  QString moreText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRectF tileRect(int i) const;
  QColor ring_;
  QColor surface2_;
  QColor accentText_;
  double tile_;
  qint64 more_;
  QList<QWidget*> badges_;
};

// The card that sends the reader to the browse tab's categories, from the run's category list
// (never loaded here). Full: tag, book count, title, line, stack with "+", gradient button.
// Compact: stack of three, two lines and an arrow.
class LuxExploreCard : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kTitleCompact = QStringLiteral("আরও গল্প খুঁজছেন?");
  static inline const QString kAllCompact = QStringLiteral("ব্রাউজে সব ক্যাটাগরি দেখুন");
  static inline const QString kTag = QStringLiteral("ব্রাউজ করুন");
  static inline const QString kTitle = QStringLiteral("আরও অনেক গল্প অপেক্ষা করছে");
  static inline const QString kGenericLine =
      QStringLiteral("রহস্য, গোয়েন্দা থেকে রূপকথা, চিরায়ত সাহিত্য পর্যন্ত — সব এক জায়গায়");
  static inline const QString kButton = QStringLiteral("সব ক্যাটাগরি ঘুরে দেখুন");

  LuxExploreCard(const LuxColors& colors, bool compact, QWidget* parent = nullptr);
  // Active categories, most books first.
  static QList<TaxCategory> activeByCount();
  static QString compactLine(int active);
  static QString fullLine(int active);

  bool isCompact() const { return compact_; }
  LuxGlass* glass() const { return glass_; }
  ExploreBadgeStack* stack() const { return stack_; }
  QLabel* line() const { return line_; }
  QLabel* bookCount() const { return count_; }
  LuxGradientButton* button() const { return button_; }
  double radius() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* compactContent(const LuxColors& colors, const QList<TaxCategory>& active);
  QWidget* fullContent(const LuxColors& colors, const QList<TaxCategory>& active);
  bool compact_;
  BoxShadows shadows_;
  LuxGlass* glass_ = nullptr;
  ExploreBadgeStack* stack_ = nullptr;
  QLabel* line_ = nullptr;
  QLabel* count_ = nullptr;
  LuxGradientButton* button_ = nullptr;
};

// A numbered row of the list page: rank, cover, title, author with tick, rating with count and the
// price chip, on a surface card with an ink ripple.
class RankedStoryRow : public LuxInk {
  Q_OBJECT
 public:
  static constexpr int kHeight = 90;
  RankedStoryRow(const LuxColors& colors, bool dark, const Json& story, int rank, StoryOpen onOpen,
                 QWidget* parent = nullptr);
  // Gold, silver, bronze for 1 to 3; the muted text at 60 % from 4 on.
  static QColor _rankColor(const LuxColors& colors, int rank);
  const QString& title() const { return title_; }
  const QString& numeralText() const { return numeral_; }
  QColor numeralColour() const { return rankColour_; }
  QColor fillColour() const { return fill_; }
  LuxCover* cover() const { return cover_; }
  VlRating* rating() const { return rating_; }
  VlPriceChip* chip() const { return chip_; }
  QWidget* author() const { return author_; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QRectF textColumn() const;
  QString title_;
  QString numeral_;
  QColor rankColour_;
  QColor fill_;
  QColor border_;
  QColor text_;
  QColor ink_;
  LuxCover* cover_;
  QWidget* author_;
  VlRating* rating_;
  VlPriceChip* chip_;
};
