#pragma once
// The library page's own pieces: the floating wrapper, the small chip, the sub-tab dock and its
// items, the certificate banner, the empty state and the header.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class QLabel;
class QPainter;
class LuxLiveDot;

// One sub-tab of the library: dock label, glyph and its two colours.
struct LibraryTab {
  QString label;
  LuxGlyphType glyph;
  QColor main;
  QColor second;
};
const std::array<LibraryTab, 5>& libraryTabs();

// Floats a drawing: a 2800 ms ease-in-out swing there and back, raising it by 6t pixels and turning
// it by (t − 0.5) × 0.04 radians about its centre, for as long as it is shown. The drawing is
// painted by the wrapper (a widget cannot be turned), with room around it for its shadow.
class LibraryFloaty : public PaintedWidget {
  Q_OBJECT
 public:
  // box: where the drawing sits unmoved; innerT: the drawing's own motion (0 without one).
  using Paint = std::function<void(QPainter& p, const QRectF& box, double innerT)>;
  static constexpr int kPeriodMs = 2800;
  static constexpr qint64 kFloatFrameMs = 66;
  LibraryFloaty(QSizeF drawing, int pad, Paint paint, int innerPeriodMs = 0, QWidget* parent = nullptr);
  // The eased swing value 0..1 (0 while motion is off).
  double t() const;
  double lift() const { return 6 * t(); }
  double angle() const { return (t() - 0.5) * 0.04; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  QSizeF drawing_;
  int pad_;
  Paint paint_;
  AnimDriver* swing_;
  AnimDriver* inner_ = nullptr;
};

// A small label chip: white extra-bold 10-pixel text (after an optional 11-pixel icon) on a colour,
// radius 10, with a small dark drop shadow.
class LibraryChip : public QWidget {
  Q_OBJECT
 public:
  LibraryChip(const QString& text, const QColor& colour, const QString& icon = {}, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QColor colour() const { return colour_; }
  const QString& icon() const { return icon_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor colour_;
  QString icon_;
};

// One dock item; everything it draws follows its closeness x (1 for the current sub-tab, 0 from
// one sub-tab away).
class LibraryDockItem : public TapWidget {
  Q_OBJECT
 public:
  LibraryDockItem(const LuxColors& colors, int index, std::function<void()> onTap, QWidget* parent = nullptr);
  void setCloseness(double x);
  double closeness() const { return x_; }
  // nullopt shows "…".
  void setCount(std::optional<qint64> count);
  std::optional<qint64> count() const { return count_; }
  // What the pill shows right now ("…" or the counted number in Bengali digits).
  QString countText() const;
  int index() const { return index_; }
  QColor background() const;
  QColor borderColour() const;
  QColor labelColour() const;
  bool labelBold() const { return x_ > 0.5; }
  double glyphSize() const { return 38 + 4 * x_; }
  double glyphOpacity() const { return 0.55 + 0.45 * x_; }
  bool glyphMoving() const;
  // The pill's fill at its centre and its text colour.
  QColor pillColour() const;
  QColor pillTextColour() const;
  QRectF pillRect() const;
  QRectF glyphRect() const;
  LuxLiveDot* liveDot() const { return dot_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void syncCount();
  LuxColors c_;
  int index_;
  LibraryTab tab_;
  double x_ = 0;
  std::optional<qint64> count_;
  LuxCountUp* counter_;
  LuxLiveDot* dot_ = nullptr;
  AnimDriver* motion_;
};

// The rounded glass panel of the five dock items in equal widths.
class LibraryDock : public QWidget {
  Q_OBJECT
 public:
  LibraryDock(const LuxColors& colors, std::function<void(int)> onTap, QWidget* parent = nullptr);
  // From the pager position a: x_i = clamp(1 − |a − i|, 0, 1).
  void setPosition(double a);
  static double closenessAt(double a, int i);
  LibraryDockItem* item(int i) const { return items_[size_t(i)]; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  std::array<LibraryDockItem*, 5> items_{};
};

// The library's column: paints the dock's soft shadow under its children, from an image made once
// per dock size. Through a graphics effect every frame of a dock glyph would repaint the whole dock
// and all its shadow overlaps; here a glyph repaints only its own box.
class LibraryColumn : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // `dock` is a direct child.
  void castShadow(QWidget* dock, BoxShadows shadows, double radius);
  QRect shadowRect() const;
  int shadowImagesMade() const { return imagesMade_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QWidget> dock_;
  BoxShadows shadows_;
  double radius_ = 0;
  QImage image_;
  QSize imageBox_;
  QRect painted_;
  int imagesMade_ = 0;
};

// The certificate banner: shown on every sub-tab but the certificates, its height animating over
// 280 ms when it appears or collapses. A tap anywhere runs onTap.
class LibraryCertBanner : public TapWidget {
  Q_OBJECT
 public:
  static constexpr int kAnimMs = 280;
  LibraryCertBanner(const LuxColors& colors, bool shown, std::function<void()> onTap,
                    QWidget* parent = nullptr);
  void setShown(bool shown);
  bool isShown() const { return shown_; }
  // 0..1 of the full height right now.
  double openness() const;
  int fullHeight() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int cardImagesMade() const { return cardImagesMade_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent*) override;
  bool tapHits(QPoint pos) const override { return card().contains(QPointF(pos)); }

 private:
  int cardImagesMade_ = 0;
  QRectF card() const;
  void sync();
  void paintCard(QPainter& p, const QRectF& cd) const;
  LuxColors c_;
  bool shown_;
  // The card as painted once for the current width: the medal's frames repaint the card under it.
  QImage cardImage_;
  AnimDriver* anim_;
  double from_ = 0, to_ = 0;
  LuxGlyph* medal_;
};

// An empty sub-tab: a floating emoji in a glowing circle, a title, a body and the browse button.
class LibraryEmptyState : public QWidget {
  Q_OBJECT
 public:
  LibraryEmptyState(const LuxColors& colors, const QString& emoji, const QString& title, const QString& body,
                    QWidget* parent = nullptr);
  QString title() const;
  QString body() const;
  const QString& emoji() const { return emoji_; }
  QWidget* button() const { return button_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 private:
  QString emoji_;
  QLabel* title_;
  QLabel* body_;
  QWidget* button_;
};

// The page header: the title, the subtitle and the floating book glyph.
class LibraryHeader : public QWidget {
  Q_OBJECT
 public:
  explicit LibraryHeader(const LuxColors& colors, QWidget* parent = nullptr);
  void setSubtitle(const QString& text);
  QString subtitle() const;
  QString title() const;
  LibraryFloaty* floaty() const { return floaty_; }

 private:
  QLabel* title_;
  QLabel* subtitle_;
  LibraryFloaty* floaty_;
};
