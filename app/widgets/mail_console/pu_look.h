#pragma once
// The look of the e-mail console kit: the indigo palette for the dark and the light mode, text
// styles, shadows, tones, the group colours of the marketing automations, and the small text
// helpers (percentages, short dates) every console page uses. A Pu is built where it is needed
// (usually Pu::now()) and not kept; painted members read it at paint time, so they follow the mode.
#include <QColor>
#include <QPointF>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

#include "core/json.h"
#include "core/ui/arranged_box.h"
#include "core/ui/paint_fx.h"

// A text style of the kit: size and weight, line height as a multiple of the size, letter spacing.
struct PuTextStyle {
  QColor color;
  double size = 13.5;
  int weight = 400;
  double height = 1.3;
  double letterSpacing = 0;

  QFont font() const;
  double lineHeight() const { return size * height; }
};

// Named arguments of the heading and figure styles: Pu::h(15, {.w = 600}).
struct PuStyleArgs {
  QColor c{};  // invalid: the text role
  int w = 700;
};

enum class PuTone { good, warn, crit, neutral, primary };

class Pu {
 public:
  explicit Pu(bool isDark) : isDark(isDark) {}
  // The palette of the current mode.
  static Pu now();

  bool isDark;

  QColor bg() const;
  QColor surface() const;
  QColor sunken() const;
  QColor line() const;
  QColor strongLine() const;
  QColor text() const;
  QColor softText() const;
  QColor mutedText() const;
  QColor accent() const;
  QColor onAccent() const;
  QColor accentTint() const;
  QColor accentInk() const;
  QColor dangerTint() const;
  QColor dangerInk() const;
  QColor grid() const;

  BoxShadows shadowSm() const;
  BoxShadows shadowLg() const;

  // Figures: tabular digits, letter spacing −0.2.
  PuTextStyle num(double size, PuStyleArgs a = {}) const;
  PuTextStyle small(QColor c = {}) const;
  PuTextStyle h(double size, PuStyleArgs a = {}) const;
  PuTextStyle body(QColor c, double size = 13.5) const;

  // The colour of an automation group key; any other key gives the accent.
  QColor group(const QString& key) const;

  // Colours of a tone: the accent of a note, the fill and ink of a badge.
  QColor toneAccent(PuTone tone) const;
  QColor toneFill(PuTone tone) const;
  QColor toneInk(PuTone tone) const;

 private:
  QColor pick(quint32 dark, quint32 light) const;
};

// One line of plain text, cut with an ellipsis to width, vertically centred in a box of the given
// height (pixels) with its top-left at topLeft; align is left, centre or right within width.
void puDrawLine(QPainter& p, const QString& text, const QFont& font, const QColor& color, QPointF topLeft,
                double width, double height, Qt::Alignment align = Qt::AlignLeft);

// A percentage for display: "—" when missing; below 10 and not whole with one decimal, else whole
// (halves away from zero); Bengali digits and "%". Text that is no finite number counts as 0.
QString puPct(const Json& v);
// A server stamp "YYYY-MM-DD[ HH:MM…]" (Bangladesh time) as "৭ মার্চ, সন্ধ্যা ৬:০৫", or the date
// alone. "—" under 10 characters; text whose first ten do not split into three at "-" unchanged.
QString puWhen(const Json& v, bool dateOnly = false);
// The Bengali part of the day of an hour.
QString puDayPart(int hour);

// Equal columns that wrap: maxCols from a width of 860, at most 3 from 520, else 2.
class PuGrid : public ArrangedBox {
  Q_OBJECT
 public:
  PuGrid(const QList<QWidget*>& children, int gap = 12, int maxCols = 4, QWidget* parent = nullptr);

  static int columnsFor(int width, int maxCols);
  int columnCount() const { return columnsFor(width(), maxCols_); }

 protected:
  int arrange(int width, bool place) const override;

 private:
  int gap_;
  int maxCols_;
};

PuGrid* puGrid(const QList<QWidget*>& children, int gap = 12, int maxCols = 4);

// Shows what its builder makes of the kit's palette, and builds again when the dark flag changes.
// A builder may answer the widget it already made: that widget stays (it repaints in the new mode).
class PuTheme : public QWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(const Pu&)>;
  explicit PuTheme(Builder builder, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;

 private:
  void rebuild();

  Builder builder_;
  QPointer<QWidget> content_;
};
