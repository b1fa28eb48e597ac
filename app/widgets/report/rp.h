#pragma once
// Printable report blocks: a title box, section headings, notes, empty-state lines, paragraphs,
// proportion bars and tables that cut themselves into sheets. ReportPdf lays them out 760 wide on
// white and prints every sheet as one picture, so the blocks are plain widgets of fixed styles.
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "core/json.h"

// Sizes are logical pixels; font sizes are pixel sizes of the text face.
struct RpStyle {
  static inline const QColor gold = QColor(0x8A, 0x6A, 0x00);
  static inline const QColor cream = QColor(0xF1, 0xE6, 0xBF);
  static inline const QColor zebra = QColor(0xF7, 0xF7, 0xF7);
  static inline const QColor rule = QColor(0xBD, 0xBD, 0xBD);
  static inline const QColor muted = QColor(0x66, 0x66, 0x66);
  static inline const QColor ink = QColor(0x11, 0x11, 0x11);
  static constexpr double frameWidth = 0.8;
  static constexpr double rowLine = 0.5;
  static constexpr double barHeight = 9;
  static constexpr double barRadius = 4;
  static constexpr int perChunk = 22;
};

// The text face at a pixel size that may be fractional (12.5), and a weight.
QFont rpFont(double px, int weight = 400);

// Plain text wrapped to its width with a line height given as a multiple of the font size. Size,
// weight and colour not given are inherited from the parent (the sheets' default text style).
struct RpTextStyle {
  std::optional<double> px;
  std::optional<int> weight;
  std::optional<QColor> color;
  double lineHeight = 1.35;
  Qt::Alignment align = Qt::AlignLeft;
};

class RpText : public QWidget {
  Q_OBJECT
 public:
  using Style = RpTextStyle;
  explicit RpText(QString text, Style style = {}, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  const Style& textStyle() const { return style_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  double lineBox() const;
  int lineCount(double width) const;
  QString text_;
  Style style_;
};

// One table cell: a ready widget placed unchanged, or a value shown as its plain text form (null as
// an empty text).
struct RpCell {
  QWidget* widget = nullptr;
  QString text;
  RpCell(QWidget* w) : widget(w) {}
  RpCell(const QString& t) : text(t) {}
  RpCell(const char* t) : text(QString::fromUtf8(t)) {}
  RpCell(int n) : text(QString::number(n)) {}
  RpCell(qint64 n) : text(QString::number(n)) {}
  RpCell(double d) : text(textForm(Json(d))) {}
  RpCell(const Json& v) : text(textFormOrEmpty(v)) {}
};
using RpRowCells = QList<RpCell>;

// Children side by side, each taking the share weight ÷ (sum of the weights) of the width after the
// inner spacing, with `cellGap` on both sides inside its share; cells centred vertically.
class RpRow : public QWidget {
  Q_OBJECT
 public:
  RpRow(QList<QWidget*> cells, QList<double> weights, QMargins padding, int cellGap,
        QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width() > 0 ? width() : 760)); }
  // The x and width of cell i for the row's width (for tests).
  QList<QPair<double, double>> cellSpans(int width) const;
  void setFill(const QColor& fill) { fill_ = fill; }
  QColor fill() const { return fill_; }
  void setBottomLine(const QColor& color, double width) {
    lineColor_ = color;
    lineWidth_ = width;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int cellHeight(QWidget* cell, int width) const;
  QList<QWidget*> cells_;
  QList<double> weights_;
  QMargins padding_;
  int gap_;
  QColor fill_;
  QColor lineColor_;
  double lineWidth_ = 0;
};

class Rp {
 public:
  // One sheet: a cream box with the title large and bold and each line in small type under it.
  static QWidget* title(const QString& title, const QStringList& lines);
  // A section heading: bold gold text over a gold rule.
  static QWidget* heading(const QString& text);
  static QWidget* note(const QString& text);
  static QWidget* empty(const QString& text);
  static QWidget* para(const QString& text, bool bold = false);
  // A bar filling the fraction (clamped to 0..1, in whole percent) of its width.
  static QWidget* bar(double fraction, const QColor& color = RpStyle::gold);
  // A left-aligned column of blocks, stretched to its width: one sheet of a report.
  static QWidget* column(const QList<QWidget*>& children);
  // Blank space of a height, for columns.
  static QWidget* space(int height);
  // A table as sheets of at most `perChunk` body rows: the heading (with the continuation words
  // and the first row's position on later sheets), the note on the first, the row count on the
  // last. No rows: one sheet with the heading, the note and "এই সময়ে কোনো তথ্য নেই।". The caller
  // owns the sheets.
  static QList<QWidget*> table(const QString& title, const QStringList& heads, const QList<RpRowCells>& rows,
                               const QList<double>& weights, const QSet<int>& rightAligned,
                               const QString& note = {}, int perChunk = RpStyle::perChunk);
  // One table row: cream for the head, light grey when shaded, else white; "—" for an empty text.
  static RpRow* _row(const RpRowCells& cells, const QList<double>& weights, const QSet<int>& rightAligned,
                     bool head = false, bool shade = false);
  // The whole percent a bar of this fraction fills.
  static int barPercent(double fraction);
};
