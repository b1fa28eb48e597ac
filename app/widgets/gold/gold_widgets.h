#pragma once
// Building blocks of the gold dashboards: the panel, section titles, counting figures, change
// pills, figure tiles, chips, badges, notes, the empty state and ranked bars. Colours left unset
// (an invalid QColor) take the palette's gold of the look at paint time, so they follow the look;
// colours a console passes stay as given (a console rebuilds them in LuxPage::lookChanged).
#include <QColor>
#include <QImage>
#include <QList>
#include <QMargins>
#include <functional>
#include <optional>

#include "backdrops.h"
#include "gold_shadow.h"
#include "gold_tap.h"
#include "gold_text.h"
#include "palette.h"

class CategoryIconBadge;
class IdleSlices;

namespace crm_lux {

class LuxCount;
class LuxDelta;
class LuxSpark;
class LuxTween;

// Formats a number for a counting figure (lxFmt or lxDur in most uses).
using LuxFormatter = std::function<QString(double)>;

// The gold panel: a 1-pixel gradient rim in the colour around the panel fill, with a drop shadow
// (and, when glowing in the dark look, a glow in the colour) spilling outside it.
class LuxPanel : public LuxTapWidget {
  Q_OBJECT
 public:
  static QMargins usualPadding() { return {16, 16, 16, 16}; }
  static QMargins usualMargin() { return {0, 0, 0, 14}; }

  explicit LuxPanel(QWidget* child, QMargins padding = usualPadding(), const QColor& color = QColor(),
                    std::function<void()> onTap = {}, double radius = 20, bool glow = false,
                    QMargins margin = usualMargin(), QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  QMargins margin() const { return margin_; }
  double radius() const { return radius_; }
  bool glow() const { return glow_; }
  // The colour of the rim and the glow this frame (the given one or gold).
  QColor color() const;
  void setColor(const QColor& color);
  // The rectangle of the outer box (the widget less its margin).
  QRect boxRect() const { return rect().marginsRemoved(margin_); }
  // Shadows of the outer box in the current look, lowest first.
  BoxShadows shadows() const;
  // Off: drawn straight, never through a picture of the whole panel; for a panel whose rows change
  // with each key (a picture would draw all of them again for each).
  void setKeepsPicture(bool on);
  // Whether a face picture is kept for the size and look shown now (for tests).
  bool hasFace() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;
  bool tapHits(QPoint pos) const override { return boxRect().contains(pos); }

 private:
  QWidget* child_;
  QColor color_;
  double radius_;
  bool glow_;
  QMargins margin_;
  LuxShadowCaster* shadow_;
  void paintBox(QPainter& p, QSizeF size, const QColor& rim, const Lux& lux) const;
  bool faceFits(const QImage& face, QRgb rim, bool dark) const;
  // One turn's bands of the face for the size shown; says whether more are left.
  bool drawFaceAhead();

  // The box (rim and fill) drawn once per size and look, copied on every repaint: a repaint that
  // reaches the panel from a band of light or a pulse above it fills two gradient shapes no more.
  // It is drawn between frames, a few bands a turn: a tall one drawn in a paint would hold that
  // frame (a key that filters the rows gives the panel a new size).
  static constexpr int kFaceUpTo = 4000;         // logical pixels of height kept as a face picture
  static constexpr int kFaceLinesPerTurn = 256;  // device lines
  QImage face_;
  QRgb faceColor_ = 0;
  bool faceDark_ = false;
  IdleSlices* faceAhead_;
  QImage nextFace_;  // the face being drawn, down to nextLine_
  int nextLine_ = 0;
  QRgb nextColor_ = 0;
  bool nextDark_ = false;
};

// A section title: a gold diamond, the label, a fading rule to the right and an optional trailing
// widget, with an optional description below.
class LuxTitle : public PaintedWidget {
  Q_OBJECT
 public:
  explicit LuxTitle(const QString& label, const QString& desc = {}, QWidget* trailing = nullptr,
                    const QColor& color = QColor(), QWidget* parent = nullptr);

  const QString& label() const { return label_.text(); }
  const QString& desc() const { return desc_.text(); }
  void setDesc(const QString& desc);
  QWidget* trailing() const { return trailing_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Geometry {
    double rowH = 0;
    double labelW = 0;
    double ruleX = 0;
    double ruleW = 0;
    QRectF trailing;
    double descY = 0;
    double height = 0;
  };
  Geometry geometryFor(double w) const;

  LuxText label_;
  LuxText desc_;
  QWidget* trailing_;
  QColor color_;
};

// A figure that counts from 0 to its value (and from what it shows to each new value) over the
// duration on the ease-out-cubic curve, on one line.
class LuxCount : public PaintedWidget {
  Q_OBJECT
 public:
  // An invalid colour in the style means the palette's ink of the moment.
  LuxCount(double value, LuxFormatter formatter, const LuxTextStyle& style, qint64 durationMs = 1300,
           QWidget* parent = nullptr);

  void setValue(double value);
  double value() const;  // the target
  double shown() const;  // the number on screen now
  QString text() const;  // the text on screen now
  // Shrinks (never grows) the text to fit the width it is given; aligned left.
  void setScaleDown(bool on);
  void setLetterSpacing(double px);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;

  LuxFormatter formatter_;
  LuxTextStyle style_;
  double letterSpacing_ = 0;
  bool scaleDown_ = false;
  LuxTween* tween_;
};

// The change against a previous figure as a pill: "▲ ২০%" in green, "▼ ২০%" in red (the other way
// round with inverse), "＝ একই", "নতুন" or "—" in muted.
class LuxDelta : public PaintedWidget {
  Q_OBJECT
 public:
  enum class Tone { Muted, Good, Bad };
  struct Look {
    QString text;
    Tone tone = Tone::Muted;
    bool operator==(const Look&) const = default;
  };
  // The previous figure may be a fraction (a rate): it is compared as it stands.
  static Look lookOf(double value, double previous, bool inverse);
  static QColor colorOf(Tone tone, const Lux& lux);

  LuxDelta(double value, double previous, bool inverse = false, QWidget* parent = nullptr);
  const Look& look() const { return look_; }
  // The text as painted (the look's text, with a stand-in where no font has a glyph).
  QString shownText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  Look look_;
};

// A chip: selected, a gradient of its colour with a glow in the dark look; otherwise a quiet
// outline. Changes of fill, border and glow run over 260 ms. Keeps 7 free at its right and below.
class LuxChip : public LuxTapWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 7;

  LuxChip(const QString& label, bool selected, std::function<void()> onTap, const QColor& color = QColor(),
          const QString& icon = {}, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  // 0 (not selected) .. 1 (selected), as drawn this frame.
  double selectedness() const;
  QColor color() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;
  // The gap to the next chip is not part of the chip.
  bool tapHits(QPoint pos) const override { return rect().adjusted(0, 0, -kGap, -kGap).contains(pos); }

 private:
  QFont font() const;
  BoxShadows shadowsNow() const;

  QString label_;
  bool selected_;
  QColor color_;
  QString icon_;
  LuxTween* tween_;
  LuxShadowCaster* shadow_;
};

// A small pill of text in a colour.
class LuxBadge : public PaintedWidget {
  Q_OBJECT
 public:
  LuxBadge(const QString& text, const QColor& color, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  QString text_;
  QColor color_;
};

// A full-width note with an icon and wrapping text; keeps 12 free below.
class LuxNote : public PaintedWidget {
  Q_OBJECT
 public:
  LuxNote(const QString& text, const QString& icon, const QColor& color = QColor(),
          QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_.text(); }
  // Draws the icon's outlined variant.
  void setIconOutlined(bool outlined);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxText text_;
  QString icon_;
  QColor color_;
  bool outlined_ = false;
};

// The empty state: a sparkle and a centred line of text.
class LuxEmpty : public PaintedWidget {
  Q_OBJECT
 public:
  explicit LuxEmpty(const QString& text, QWidget* parent = nullptr);
  const QString& text() const { return text_.text(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxText text_;
};

// A ranked row: title and value over a bar that grows to its fraction in
// 900 + 70 × min(index, 12) ms, with an optional category badge, subtitle and tap.
class LuxBar : public LuxTapWidget {
  Q_OBJECT
 public:
  LuxBar(const QString& title, double fraction, const QString& value, const QColor& color,
         const QString& subtitle = {}, std::function<void()> onTap = {}, CategoryIconBadge* badge = nullptr,
         int index = 0, QWidget* parent = nullptr);

  static qint64 growMsFor(int index);
  // A new fraction: the bar runs on from the share it shows.
  void setFraction(double fraction);
  // The fraction clamped to 0..1; not a number counts as 0.
  double fraction() const { return fraction_; }
  // The share of the track filled this frame (never below 0.0001).
  double shownShare() const;
  QRectF trackRect() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double rowHeight() const;

  LuxText title_;
  QString value_;
  QColor color_;
  LuxText subtitle_;
  CategoryIconBadge* badge_;
  double fraction_;
  LuxTween* share_;
};

// A figure tile for the 118-pixel boxes of luxGrid: an icon disc and the label, the counting
// figure, and the change pill with a note or a sparkline. It enters as a LuxReveal of its index.
class LuxStat : public LuxReveal {
  Q_OBJECT
 public:
  LuxStat(const QString& label, double value, LuxFormatter formatter, const QColor& color,
          const QString& icon, std::optional<double> previous = std::nullopt,
          std::optional<QString> note = std::nullopt, const QList<double>& trend = {}, bool inverse = false,
          int index = 0, QWidget* parent = nullptr);

  LuxPanel* panel() const { return panel_; }
  LuxCount* count() const { return count_; }
  // Null when no previous figure is given.
  LuxDelta* delta() const { return delta_; }
  // Null unless there is no note and the trend has at least two values.
  LuxSpark* spark() const { return spark_; }
  // Null without a note.
  QWidget* note() const { return note_; }

 private:
  struct Parts {
    LuxPanel* panel = nullptr;
    LuxCount* count = nullptr;
    LuxDelta* delta = nullptr;
    LuxSpark* spark = nullptr;
    QWidget* note = nullptr;
  };
  static Parts build(const QString& label, double value, LuxFormatter formatter, const QColor& color,
                     const QString& icon, std::optional<double> previous, std::optional<QString> note,
                     const QList<double>& trend, bool inverse);
  LuxStat(const Parts& parts, int index, QWidget* parent);

  LuxPanel* panel_;
  LuxCount* count_;
  LuxDelta* delta_;
  LuxSpark* spark_;
  QWidget* note_;
};

}  // namespace crm_lux
