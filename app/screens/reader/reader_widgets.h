#pragma once
// The episode reader's own widgets: the painted page, the top bar's icon buttons and the contents
// list.
#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>

#include "core/ui/flat_icon_button.h"
#include "widgets/book/book_palette.h"

class BookPaginator;
class ClockTimer;
struct BookMark;

// A passage of one part chosen on the page: [start, end) in the part's content.
struct ReaderSelection {
  int part = -1;
  int start = 0;
  int end = 0;

  bool empty() const { return part < 0 || end <= start; }
  bool operator==(const ReaderSelection&) const = default;
};

// The colours of what the sheet paints under the text, by paper.
struct ReaderMarkStyle {
  static constexpr double kHighlightDayPct = 45;
  static constexpr double kHighlightNightPct = 38;
  static constexpr quint32 kSelectionDay = 0xFF3B78E7;
  static constexpr quint32 kSelectionNight = 0xFF7EA6F2;
  static constexpr double kSelectionDayPct = 30;
  static constexpr double kSelectionNightPct = 34;

  static QColor highlight(const QColor& colour, ReaderPaper paper);
  static QColor selection(ReaderPaper paper);
};

// One page of the book on its paper, at the widget's size (the paginator's page size), with the
// part's highlights and the reader's selection under the text. A click on the right two thirds
// asks for the next page, on the left third for the previous one; a click on the words waits for
// the double-click interval first, as a double-click there selects the word. Press and drag selects
// across lines within the page (never turning it), Shift+click extends, a click clears a selection;
// a selection always holds whole letters.
class ReaderSheet : public QWidget {
  Q_OBJECT
 public:
  explicit ReaderSheet(const BookPaginator& book, QWidget* parent = nullptr);
  ~ReaderSheet() override;
  // A new index of the same page (a part laid out before it) keeps the selection; the reader
  // clears it when it turns.
  void setPage(int index);
  int page() const { return page_; }
  void setPaper(ReaderPaper paper);
  ReaderPaper paper() const { return paper_; }
  // Nothing to show yet (loading, failure): the bare paper.
  void setBlank(bool blank);
  // The highlights of a part (by index), in their own colours; asked at every paint.
  void setHighlights(std::function<std::vector<BookMark>(int part)> of);

  const ReaderSelection& selection() const { return selection_; }
  bool hasSelection() const { return !selection_.empty(); }
  QString selectedText() const;
  // Selects [start, end) of the shown page's part, kept within the page and widened to whole
  // letters; false (and nothing selected) when no text remains.
  bool select(int start, int end);
  // The word under a point of the sheet; false off the words.
  bool selectWordAt(QPointF at);
  void clearSelection();
  // The selection's boxes on the sheet, united; empty without a selection on this page.
  QRect selectionRect() const;
  // A click on the words waiting for a possible second click.
  bool turnPending() const;
  // The button is down making or extending the selection.
  bool selecting() const { return press_ == Press::Drag || press_ == Press::Extend; }

 signals:
  void turn(int delta);
  // Made, changed or cleared.
  void selectionChanged();
  // The press that made or extended the selection was let go: its tools may show.
  void selectionSettled();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  enum class Press { None, Click, Dismiss, Drag, Extend, MaybeDouble, Word };
  void setSelection(ReaderSelection s);
  void dragTo(QPointF at);
  void click(QPointF at);
  void flushPendingTurn();
  // An offset of the shown part moved onto a letter boundary of its paragraph.
  int snapped(int offset, bool forward) const;

  const BookPaginator& book_;
  int page_ = 0;
  ReaderPaper paper_ = ReaderPaper::Day;
  bool blank_ = true;
  std::function<std::vector<BookMark>(int part)> highlights_;
  ReaderSelection selection_;
  Press press_ = Press::None;
  QPointF pressAt_;
  int anchor_ = -1;  // where a drag or an extension holds
  ClockTimer* clickTimer_;
  int pendingDelta_ = 0;  // 0: a dismissing click, which turns nothing
  QPointF pendingAt_;
};

// A flat round button with a Material icon.
class ReaderIconButton : public FlatIconButton {
  Q_OBJECT
 public:
  ReaderIconButton(const QString& icon, const QString& tip, QWidget* parent = nullptr);
  void setColour(const QColor& c) { setLook(look(c)); }

 private:
  static FlatIconLook look(const QColor& c) {
    return {.ink = c, .hoverPct = 10, .pressPct = 0, .iconPx = 22};
  }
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
