#pragma once
// The e-mail console kit's building blocks: painted text and icons, cards and heads, buttons,
// chips, the segmented choice, the switch, badges, dots, notes, the empty state, figure tiles and
// the bar row. Each paints with Pu::now() at paint time, so a change of mode recolours it at once;
// controls show the state they are given (the page sets it anew after a change it reports).
#include <QMargins>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/ui/painted_widget.h"
#include "pu_look.h"
#include "widgets/gold/gold_text.h"
#include "core/ui/ink_surface.h"
#include "core/ui/tap_widget.h"

namespace crm_lux {
class LuxShadowCaster;
class LuxTween;
}  // namespace crm_lux

// Sizes of the kit's members, in one place.
struct PuMetrics {
  static constexpr int kMaxWidth = 1180;  // scaffold and page content
  static constexpr double kCardRadius = 14;
  static constexpr int kCardPad = 16;
  static constexpr int kCardGapBelow = 12;
  static constexpr int kButtonHeight = 40;
  static constexpr int kSmallButtonHeight = 32;
  static constexpr int kIconBtn = 36;
  static constexpr int kIconBtnGap = 6;  // free on its left
  static constexpr int kChipHeight = 30;
  static constexpr int kChipGap = 6;  // free at a chip's right and below
  static constexpr int kChipMs = 180;
  static constexpr int kSegHeight = 36;
  static constexpr int kSegMs = 160;
  static constexpr int kBadgeHeight = 22;
  static constexpr int kSwitchW = 40;
  static constexpr int kSwitchH = 24;
  static constexpr int kSwitchMs = 150;
  static constexpr int kBarLabelW = 128;
  static constexpr int kBarValueW = 56;
  static constexpr int kBarTrackH = 10;
  static constexpr int kBarMs = 700;
  static constexpr double kBarSliver = 0.015;
  static constexpr double kDisabledOpacity = 0.45;
  static constexpr double kSegInset = 3;
  static constexpr double kNotePad = 12;
  static constexpr double kNoteBelow = 12;
  static constexpr double kBarPadV = 7;
  static constexpr double kFieldTextSize = 13.5;
  static constexpr int kFieldPadX = 12;
  static constexpr int kFieldPadY = 8;
  static constexpr int kFieldBelow = 12;
  static constexpr double kTabPad = 14;
  static constexpr double kTabIcon = 17;
};

using PuStyleFn = std::function<PuTextStyle(const Pu&)>;

// Plain text in a style of the palette (never read as markup), wrapping unless a line limit is
// given; with scale-down, one line shrunk to fit the width.
class PuLabel : public PaintedWidget {
  Q_OBJECT
 public:
  PuLabel(const QString& text, PuStyleFn style, int maxLines = 0, Qt::Alignment align = Qt::AlignLeft,
          QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_.text(); }
  void setScaleDown(bool on);
  QColor colorNow() const { return style_(Pu::now()).color; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  crm_lux::LuxText text_;
  PuStyleFn style_;
  Qt::Alignment align_;
  bool scaleDown_ = false;
};

// A Material icon in a colour of the palette.
class PuGlyph : public PaintedWidget {
  Q_OBJECT
 public:
  PuGlyph(const QString& name, double size, std::function<QColor(const Pu&)> color,
          QWidget* parent = nullptr);
  const QString& name() const { return name_; }
  QSize sizeHint() const override { return {int(std::ceil(size_)), int(std::ceil(size_))}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  double size_;
  std::function<QColor(const Pu&)> color_;
};

// A tappable member: hover highlight and ripple inside its shape; without an action it is inert.
class PuInk : public InkSurface {
  Q_OBJECT
 public:
  explicit PuInk(std::function<void()> onTap, QWidget* parent = nullptr);
  bool hasTap() const { return bool(onTap_); }

 protected:
  void paintInkNow(QPainter& p);
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::function<void()> onTap_;
};

class PuCard : public PuInk {
  Q_OBJECT
 public:
  PuCard(QWidget* child, QMargins padding = {16, 16, 16, 16}, QMargins margin = {0, 0, 0, 12},
         std::function<void()> onTap = {}, const QColor& border = QColor(), double radius = 14,
         QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  QRect boxRect() const { return rect().marginsRemoved(margin_); }
  // Tinted with the accent of the look shown at the time (it follows a mode switch).
  void setAccentTint(bool on) {
    accentTint_ = on;
    update();
  }
  bool isAccentTinted() const { return accentTint_; }
  // Off: drawn straight, never through a picture of the whole card (a card whose rows change with
  // each key would be drawn whole for each).
  void setKeepsPicture(bool on);

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* child_;
  crm_lux::LuxShadowCaster* shadow_;
  QMargins margin_;
  QColor border_;
  double radius_;
  bool accentTint_ = false;
};

// Title with the subtitle flowing after it, a trailing widget at the right, a line underneath.
class PuCardHead : public QWidget {
  Q_OBJECT
 public:
  explicit PuCardHead(const QString& title, const QString& subtitle = {}, QWidget* trailing = nullptr,
                      QWidget* parent = nullptr);
  PuLabel* subtitleLabel() const { return subtitle_; }  // null when the subtitle is empty

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PuLabel* subtitle_ = nullptr;
};

class PuButton;

// A heading between cards: title over an optional subtitle, a button at the right.
class PuSection : public QWidget {
  Q_OBJECT
 public:
  explicit PuSection(const QString& title, const QString& subtitle = {}, PuButton* trailing = nullptr,
                     QWidget* parent = nullptr);
  PuLabel* subtitleLabel() const { return subtitle_; }

 private:
  PuLabel* subtitle_ = nullptr;
};

// Named flags of PuButton: PuButton(label, icon, onTap, {.primary = true, .small = true}).
struct PuButtonFlags {
  bool primary = false;
  bool small = false;
  bool ghost = false;
  bool danger = false;
};

class PuButton : public PuInk {
  Q_OBJECT
 public:
  enum class Variant { primary, danger, ghost, plain };
  PuButton(const QString& label, const QString& icon = {}, std::function<void()> onTap = {},
           PuButtonFlags flags = {}, QWidget* parent = nullptr);
  Variant variant() const;
  double opacity() const { return hasTap() ? 1.0 : PuMetrics::kDisabledOpacity; }
  const QString& label() const { return label_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  double radius() const { return flags_.small ? 8 : 10; }
  BoxShadows shadows() const;

  QString label_;
  QString icon_;
  PuButtonFlags flags_;
  crm_lux::LuxShadowCaster* shadow_ = nullptr;
};

// A square icon button with a tooltip, 6 free at its left.
class PuIconBtn : public PuInk {
  Q_OBJECT
 public:
  PuIconBtn(const QString& icon, const QString& tooltip, std::function<void()> onTap,
            QWidget* parent = nullptr);
  const QString& icon() const { return icon_; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
};

class PuChip : public PuInk {
  Q_OBJECT
 public:
  PuChip(const QString& label, bool selected, std::function<void()> onTap,
         std::optional<qint64> count = std::nullopt, const QString& icon = {}, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // The count as shown ("" without one).
  QString countText() const;
  double selectedness() const;
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QRectF pill() const;

  QString label_;
  bool selected_;
  std::optional<qint64> count_;
  QString icon_;
  crm_lux::LuxTween* tween_;
};

// A segmented choice over values (compared as QVariant) with their labels.
class PuSeg : public PaintedWidget {
  Q_OBJECT
 public:
  PuSeg(const QVariantList& values, const QStringList& labels, const QVariant& current,
        std::function<void(const QVariant&)> onChanged, QWidget* parent = nullptr);
  void setCurrent(const QVariant& current);
  // The index of the current value, -1 when it is not among the values.
  int selectedIndex() const { return selected_; }
  // The box of segment i.
  QRectF segmentRect(int i) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int indexAt(QPointF pos) const;
  QList<double> widths() const;
  double shareOf(int i) const;

  QVariantList values_;
  QStringList labels_;
  std::function<void(const QVariant&)> onChanged_;
  int selected_ = -1;
  int previous_ = -1;
  int pressed_ = -1;
  crm_lux::LuxTween* tween_;
};

class PuBadge : public PaintedWidget {
  Q_OBJECT
 public:
  PuBadge(const QString& text, PuTone tone, const QString& icon = {}, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  PuTone tone() const { return tone_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  PuTone tone_;
  QString icon_;
};

class PuDot : public QWidget {
  Q_OBJECT
 public:
  PuDot(const QColor& color, double diameter, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
  double diameter_;
};

class PuSwitch : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  PuSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const { return value_; }
  QSize sizeHint() const override { return {PuMetrics::kSwitchW, PuMetrics::kSwitchH}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void report();

  bool value_;
  std::function<void(bool)> onChanged_;
  crm_lux::LuxTween* tween_;
};

// A note with a bar of the tone's accent on its left; 12 free below.
class PuNote : public PaintedWidget {
  Q_OBJECT
 public:
  PuNote(const QString& text, const QString& icon, PuTone tone, QWidget* parent = nullptr);
  const QString& text() const { return text_.text(); }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  crm_lux::LuxText text_;
  QString icon_;
  PuTone tone_;
};

class PuEmpty : public PaintedWidget {
  Q_OBJECT
 public:
  PuEmpty(const QString& text, const QString& icon, QWidget* parent = nullptr);
  const QString& text() const { return text_.text(); }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  crm_lux::LuxText text_;
  QString icon_;
};

// A figure tile: icon and label, the value shrunk to fit, an optional small line.
class PuKpi : public PuCard {
  Q_OBJECT
 public:
  PuKpi(const QString& label, const QString& value, const QString& icon, const QString& small = {},
        QWidget* parent = nullptr);
  PuLabel* valueLabel() const { return value_; }

 private:
  PuLabel* value_;
};

// A labelled bar whose fill grows to the fraction (clamped to 0..1, not a number as 0).
class PuHBar : public PuInk {
  Q_OBJECT
 public:
  PuHBar(const QString& label, const QString& sub, const QString& value, double fraction, const QColor& color,
         std::function<void()> onTap = {}, QWidget* parent = nullptr);
  static double clampFraction(double f);
  void setFraction(double fraction);
  double fraction() const { return fraction_; }
  // The share of the track drawn this frame (never below the sliver).
  double shownShare() const;
  QRectF trackRect() const;
  bool hasSubLine() const { return !sub_.isEmpty(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  QString sub_;
  QString value_;
  double fraction_;
  QColor color_;
  crm_lux::LuxTween* tween_;
};
