#pragma once
// Text helpers and widgets of the editorial workflow that several areas show: the numbered lines of
// an episode's text and its word count, the box that lists the lines so a reviewer's line numbers
// can be found, the price badge, the staff's internal note and the full-width sheet button.
#include <QColor>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "theme/app_theme.h"

class QScrollArea;

// The non-empty lines of a text, each trimmed (a carriage return before a line feed goes too).
QStringList storyLines(const QString& text);

// What a price badge says and in which colour.
struct PriceBadgeLook {
  QString text;
  QColor colour;
};
// Free unless the type is "পেইড"; then a single sale (the flag, or when absent a price above 0)
// with its price or "মূল্য বাকি", else a paid story whose price is still open.
PriceBadgeLook priceBadgeLook(const QString& pricingType, qint64 price, std::optional<bool> singleSale = {});

// A small rounded label: bold text in the colour on a 12 % tint, with a half-strength border.
class PriceBadge : public QWidget {
  Q_OBJECT
 public:
  PriceBadge(const QString& pricingType, qint64 price, std::optional<bool> singleSale = {},
             QWidget* parent = nullptr);
  const PriceBadgeLook& look() const { return look_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PriceBadgeLook look_;
};

// A staff-only note set off from the content above: a thick bar in the colour at the left, a light
// tint of it behind, the title bold in the colour and the text below it.
class InternalNote : public QWidget {
  Q_OBJECT
 public:
  InternalNote(const QString& title, const QString& text, const QColor& colour, QWidget* parent = nullptr);
  QColor colour() const { return colour_; }
  static constexpr int kBarWidth = 4;
  static constexpr int kTopGap = 10;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
};

// A full-width sheet button with a small gap above it: filled in the colour with a white label, or
// an outline of the colour at 60 % with the label in the colour. Disabled without an action.
class WfButton : public QWidget {
  Q_OBJECT
 public:
  WfButton(const QString& label, const QColor& colour, bool filled, std::function<void()> action,
           QWidget* parent = nullptr);
  QPushButton* button() const { return button_; }
  static constexpr int kTopGap = 8;
  static constexpr int kHeight = 46;

 private:
  QPushButton* button_ = nullptr;
};

class NumberedLinesView;

// A rounded, bordered box of a fixed height listing the lines of a text, each with its number in
// Bengali digits; the list scrolls inside the box and the box never grows. "লেখা নেই" when no line
// remains.
class NumberedStoryBox : public QWidget {
  Q_OBJECT
 public:
  NumberedStoryBox(const AppColors& colors, const QString& text, int height, QWidget* parent = nullptr);
  const QStringList& lines() const;
  bool isEmpty() const { return lines().isEmpty(); }
  QScrollArea* scrollArea() const { return scroll_; }
  NumberedLinesView* view() const { return view_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  AppColors colors_;
  QScrollArea* scroll_ = nullptr;
  NumberedLinesView* view_ = nullptr;
};

// The painted rows of the box: only the rows in view are drawn, so a long manuscript stays cheap.
class NumberedLinesView : public QWidget {
  Q_OBJECT
 public:
  NumberedLinesView(const AppColors& colors, QStringList lines, QWidget* parent = nullptr);
  const QStringList& lines() const { return lines_; }
  // Lays the rows out for a width and answers the height they take.
  int layoutFor(int width);
  // The top of row i (after layoutFor), for tests and scrolling.
  int rowTop(int i) const { return i >= 0 && i < int(tops_.size()) ? tops_[size_t(i)] : 0; }
  int numberWidth() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double lineHeight() const;
  AppColors colors_;
  QStringList lines_;
  std::vector<int> tops_;
  std::vector<int> heights_;
  int laidWidth_ = -1;
};
