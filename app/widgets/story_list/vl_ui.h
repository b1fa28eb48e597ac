#pragma once
// The small widget family of story lists and the story page: plain cover, rating row, price text
// and chip, circular icon button, the full-width gold button, and the light-mode card shadow.
// Story entries are the service's JSON maps, read only through the tolerant readers.
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/bn_text.h"
#include "core/json.h"
#include "core/ui/corner_badge.h"
#include "core/ui/ink_surface.h"
#include "core/ui/net_image.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;

// "avg_rating" as a number (0 when absent or not a number).
double vlRating(const Json& story);
// vlRating to the nearest tenth with one decimal, in Bengali digits: 4.56 → ৪.৬, 4 → ৪.০.
QString vlRatingText(const Json& story);
// "rating_count" as a whole number (0 when absent or not whole: "12.0" → 0).
qint64 vlRatingCount(const Json& story);
// Shadow of story cards: none in dark mode, two soft ones in light mode.
BoxShadows vlCardShadow(bool isDark);

// The plain cover: the picture ("cover_thumb_url" when present, else "cover_url") scaled to cover
// the box and decoded at cacheWidth pixels wide; a gold-on-brown book face while it loads, when it
// fails and when there is no address. Clipped to `radius`.
class VlCover : public NetImage {
  Q_OBJECT
 public:
  VlCover(const Json& story, std::optional<double> width, std::optional<double> height, double radius,
          int cacheWidth, QWidget* parent = nullptr);
  static QString coverUrlOf(const Json& story);
  static void paintFallback(QPainter& p, const QRectF& box);
};

struct VlRatingOptions {
  double size = 12;  // font size of the number
  bool showCount = false;
  std::optional<QColor> colour{};       // of the number; default the palette's text
  std::optional<QColor> mutedColour{};  // of the count and "নতুন"; default textMuted
  QString suffix{};                     // after the count inside the brackets
  std::optional<QColor> starColour{};   // of a rated star; default amber
};

// Star, rating and (optionally) the bracketed count; an outlined star and "নতুন" while unrated.
class VlRating : public QWidget {
  Q_OBJECT
 public:
  VlRating(const Json& story, const LuxColors& colors, VlRatingOptions options = {},
           QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  bool isRated() const { return count_ != 0; }
  const QString& valueText() const { return value_; }
  const QString& countText() const { return countText_; }  // "(১২টি রেটিং)", or "" when not shown
  QColor valueColour() const { return valueColour_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double starSize() const { return size_ + 2; }
  QFont valueFont() const;
  QFont countFont() const;
  void paintRating(QPainter& p);
  // The row drawn once per size: it often lies under something that moves (a floating cover's
  // shadow) and is repainted with it.
  StepFrames kept_{1};
  double size_;
  qint64 count_;
  QString value_;
  QString countText_;
  QColor valueColour_;
  QColor mutedColour_;
  QColor starColour_;
};

// The price label in its colour: accent text when paid, green when free.
class VlPriceText : public QLabel {
  Q_OBJECT
 public:
  VlPriceText(const Json& story, const LuxColors& colors, QWidget* parent = nullptr);
  QColor colour() const { return colour_; }

 private:
  QColor colour_;
};

// The price label inside a tinted chip.
class VlPriceChip : public QWidget {
  Q_OBJECT
 public:
  VlPriceChip(const Json& story, const LuxColors& colors, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  const QString& text() const { return text_; }
  QColor textColour() const { return colour_; }
  QColor fillColour() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor colour_;
  QColor fill_;
};

// A round 38-pixel icon button. The badge sits 3 pixels beyond its top-right corner, unclipped
// (it lives beside the button in the same parent and follows it).
class VlCircleIconButton : public InkSurface {
  Q_OBJECT
 public:
  static constexpr int kDiameter = 38;
  VlCircleIconButton(const LuxColors& colors, const QString& icon, std::function<void()> onTap,
                     QWidget* badge = nullptr, const QString& tooltip = {}, QWidget* parent = nullptr);
  ~VlCircleIconButton() override;
  QWidget* badge() const { return corner_ ? corner_->badge() : nullptr; }
  QColor fillColour() const { return fill_; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  QColor fill_;
  QColor iconColour_;
  CornerBadge* corner_ = nullptr;
};

// The full-width gold button: gradient bar with a gold glow and a dark centred label.
class VlGoldButton : public InkSurface {
  Q_OBJECT
 public:
  static constexpr double kRadius = 16;
  VlGoldButton(const QString& label, std::function<void()> onTap, int height, QWidget* parent = nullptr);
  const QString& label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
};
