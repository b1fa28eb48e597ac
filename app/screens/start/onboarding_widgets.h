#pragma once
// Private pieces of the onboarding page: the pill buttons, the skip text button, the gradient
// primary button, the page dots, the back slot, the kicker chip, the slide pager and one slide.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "widgets/lux/lux_ui.h"
#include "core/ui/paint_fx.h"
#include "core/ui/ink_surface.h"
#include "core/ui/press_pick.h"

class AnimDriver;
class QScrollArea;
class QVBoxLayout;

namespace onboarding {

class ParaText;

inline constexpr quint32 kInk = 0xFF241B2B;
inline constexpr quint32 kMuted = 0xFF5C4E60;
inline constexpr quint32 kBrand = 0xFF8E2F4E;

// The brand gradient across a shape: top-right to bottom-left corner.
QLinearGradient brandGradient(const QRectF& box);

// A small rounded tap surface with a ripple. Without a width it is as wide as its child plus 13
// on each side and 36 high; with a width w it is a w by w square.
class Pill : public InkSurface {
  Q_OBJECT
 public:
  Pill(QWidget* child, std::function<void()> onTap, int width = 0, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  double radius() const { return width_ > 0 ? 18 : 30; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  QWidget* child_;
  int width_;
  KeptDrawing face_;
};

// The skip text button; its opacity glides to 0 or 1 over 200 ms, and it is inert when hidden.
class SkipButton : public InkSurface {
  Q_OBJECT
 public:
  explicit SkipButton(QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setShown(bool shown);
  bool shown() const { return shown_; }
  double opacity() const;
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool shown_ = true;
  double from_ = 1, to_ = 1;
  AnimDriver* fade_;
  KeptDrawing drawn_;
};

// Paints the shadows of some of its child widgets under them, reaching beyond their boxes the way
// the design's shadows overflow, without a graphics effect on the child.
class ShadowHost : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // `w` is a child (best a direct one: only its own moves repaint the shadow); `shadows` must
  // outlive the host.
  void addShadow(QWidget* w, double radius, const BoxShadows* shadows);

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Cast {
    QPointer<QWidget> widget;
    double radius;
    const BoxShadows* shadows;
  };
  std::vector<Cast> casts_;
};

// The large gradient button: a plain tap target (no ripple, always enabled). Its shadow is
// painted by the ShadowHost it sits in.
class PrimaryButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRadius = 18;
  static const BoxShadows& shadow();
  explicit PrimaryButton(std::function<void()> onTap, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  const QString& label() const { return label_; }
  void click();
  QSize sizeHint() const override { return {200, 56}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::function<void()> onTap_;
  QString label_;
  bool pressed_ = false;
  KeptDrawing drawn_;
};

// One dot per slide; the current one is a 34-wide gradient bar. Width and fill glide over 300 ms.
class PageDots : public QWidget {
  Q_OBJECT
 public:
  PageDots(int count, std::function<void(int)> onTap, QWidget* parent = nullptr);
  void setCurrent(int index);
  int current() const { return current_; }
  // Width of dot i as painted now.
  double dotWidth(int i) const;
  QRectF dotRect(int i) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double level(int i) const;
  int dotAt(double x) const;  // the dot whose slot (dot and gap, centred) holds x, or -1
  int count_;
  int current_ = 0;
  std::function<void(int)> onTap_;
  std::vector<double> from_, to_;
  AnimDriver* anim_;
  PressPick pick_;
};

// The back button's slot: no width on the first slide, otherwise a 56 square pill and 12 of
// space; the width glides over 260 ms.
class BackSlot : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPill = 56;
  static constexpr int kGap = 12;
  BackSlot(std::function<void()> onTap, QWidget* parent = nullptr);
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  Pill* pill() const { return pill_; }
  QSize sizeHint() const override;

 private:
  void apply();
  Pill* pill_;
  bool open_ = false;
  double from_ = 0, to_ = 0;
  AnimDriver* anim_;
};

// The kicker line in a rounded chip with a gradient dot; as wide as its content.
class KickerChip : public QWidget {
  Q_OBJECT
 public:
  explicit KickerChip(QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  ParaText* text_;
  KeptDrawing drawn_;
};

// The box that holds an illustration: centred, and scaled down (never up) when it is larger.
class IllustrationBox : public QWidget {
  Q_OBJECT
 public:
  explicit IllustrationBox(QWidget* parent = nullptr);
  void setIllustration(QWidget* w);
  QWidget* illustration() const { return art_; }
  double scale() const { return scale_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  QPointer<QWidget> art_;
  double scale_ = 1;
};

// One slide: a vertically scrollable column, centred when it fits.
class Slide : public QWidget {
  Q_OBJECT
 public:
  explicit Slide(int index, QWidget* parent = nullptr);
  int index() const { return index_; }
  void setTexts(const QString& kicker, const QString& title, const QString& body);
  void setIllustration(QWidget* w, double height);
  IllustrationBox* illustrationBox() const { return box_; }
  double illustrationHeight() const { return height_; }
  ParaText* title() const { return title_; }
  ParaText* body() const { return body_; }
  KickerChip* kicker() const { return kicker_; }

 private:
  int index_;
  double height_ = 0;
  QScrollArea* scroll_;
  IllustrationBox* box_;
  KickerChip* kicker_;
  ParaText* title_;
  ParaText* body_;
};

// A horizontally paged view: one page per slide, each built on demand, moved by a drag, a
// button or a dot. Reports the current page whenever the nearest page changes.
class SlidePager : public QWidget {
  Q_OBJECT
 public:
  SlidePager(int count, std::function<QWidget*(int)> build, QWidget* parent = nullptr);
  int count() const { return count_; }
  double offset() const { return offset_; }
  int current() const { return current_; }
  // The built page, or null while it has not been needed yet.
  QWidget* page(int i) const;
  void animateTo(int page, qint64 ms);
  void jumpTo(int page);
  bool isAnimating() const;
  // Builds again every page already built (after a language switch).
  void rebuild();

 signals:
  void currentChanged(int index);
  void resized();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void setOffset(double o);
  void layoutPages();
  int count_;
  std::function<QWidget*(int)> build_;
  std::vector<QPointer<QWidget>> pages_;
  double offset_ = 0;
  int current_ = 0;
  double animFrom_ = 0, animTo_ = 0;
  AnimDriver* anim_;
  bool dragging_ = false;
  double dragStartX_ = 0, dragStartOffset_ = 0;
  qint64 dragStartMs_ = 0;
};

}  // namespace onboarding
