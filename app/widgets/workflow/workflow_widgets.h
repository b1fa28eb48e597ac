#pragma once
// Text helpers and widgets of the editorial workflow that several areas show: the numbered lines of
// an episode's text, and the box that lists them so a reviewer's line numbers can be found.
#include <QStringList>
#include <QWidget>

#include "theme/app_theme.h"

class QScrollArea;

// The non-empty lines of a text, each trimmed (a carriage return before a line feed goes too).
QStringList storyLines(const QString& text);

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
