#pragma once
// The episode reader's own widgets: the painted page, the top bar's icon buttons and the contents
// list.
#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>

#include "widgets/book/book_palette.h"

class BookPaginator;

// One page of the book on its paper, at the widget's size (the paginator's page size). A click on
// the right two thirds asks for the next page, on the left third for the previous one.
class ReaderSheet : public QWidget {
  Q_OBJECT
 public:
  explicit ReaderSheet(const BookPaginator& book, QWidget* parent = nullptr);
  void setPage(int index);
  int page() const { return page_; }
  void setPaper(ReaderPaper paper);
  ReaderPaper paper() const { return paper_; }
  // Nothing to show yet (loading, failure): the bare paper.
  void setBlank(bool blank);

 signals:
  void turn(int delta);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  const BookPaginator& book_;
  int page_ = 0;
  ReaderPaper paper_ = ReaderPaper::Day;
  bool blank_ = true;
};

// A flat round button with a Material icon.
class ReaderIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  ReaderIconButton(const QString& icon, const QString& tip, QWidget* parent = nullptr);
  void setColour(const QColor& c);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  QString icon_;
  QColor colour_;
};

// One row of the contents: the part's label and the percent reached.
class ReaderContentsRow : public QAbstractButton {
  Q_OBJECT
 public:
  ReaderContentsRow(const QString& label, int percent, bool current, bool dark, QWidget* parent = nullptr);
  QString label() const { return text(); }
  int percent() const { return percent_; }
  QSize sizeHint() const override { return {320, 52}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int percent_;
  bool current_;
  bool dark_;
};

// The contents sheet: a heading and a row per part; a tap closes the sheet with the part's index.
QWidget* makeReaderContents(const QList<QPair<QString, int>>& parts, int currentPart, bool dark);
