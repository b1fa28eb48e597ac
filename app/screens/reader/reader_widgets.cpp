/*
 * Shows a page of the paginated book and turns mouse input into page turns or a text selection,
 * and builds the contents list. On the page, press_ records what the current press may become, and
 * the move, release and double-click handlers settle it. A click on words does not turn at once:
 * it waits in pendingDelta_ and clickTimer_, so that a double-click can take it over and select a
 * word. Selections go through select(), which keeps them inside the page and on whole letters, and
 * are stored as offsets in the part. The contents rows close their sheet with the index of the
 * chosen part.
 */
#include "reader_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "theme/app_theme.h"
#include "widgets/book/book_page_painter.h"
#include "widgets/book/book_paginator.h"
#include "core/ui/sheet_surface.h"

QColor ReaderMarkStyle::highlight(const QColor& colour, ReaderPaper paper) {
  return withAlphaPct(colour, paper == ReaderPaper::Night ? kHighlightNightPct : kHighlightDayPct);
}

QColor ReaderMarkStyle::selection(ReaderPaper paper) {
  return paper == ReaderPaper::Night ? withAlphaPct(QColor::fromRgba(kSelectionNight), kSelectionNightPct)
                                     : withAlphaPct(QColor::fromRgba(kSelectionDay), kSelectionDayPct);
}

ReaderSheet::ReaderSheet(const BookPaginator& book, QWidget* parent)
    : QWidget(parent), book_(book), clickTimer_(new ClockTimer(this)) {
  setObjectName(QStringLiteral("readerSheet"));
  // Promises Qt that each paint covers the whole widget, which the fillRect at the start of
  // paintEvent does, even for a blank page.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
  // When the wait ends without a second click, the held turn is carried out.
  connect(clickTimer_, &ClockTimer::timeout, this, [this]() { flushPendingTurn(); });
}

ReaderSheet::~ReaderSheet() = default;

void ReaderSheet::setPage(int index) {
  page_ = index;
  update();
}

void ReaderSheet::setPaper(ReaderPaper paper) {
  if (paper_ == paper) return;
  paper_ = paper;
  update();
}

void ReaderSheet::setBlank(bool blank) {
  blank_ = blank;
  if (blank) clearSelection();
  update();
}

// Keeps the function, not its result: it is asked again at each paint, so after a change in the
// highlights a repaint is enough.
void ReaderSheet::setHighlights(std::function<std::vector<BookMark>(int part)> of) {
  highlights_ = std::move(of);
  update();
}

void ReaderSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), bookPalette(book_.format().theme, paper_).paper);
  if (blank_ || book_.pageCount() == 0) return;
  const int part = book_.page(page_).part;
  std::vector<BookMark> marks;
  if (part >= 0 && highlights_) marks = highlights_(part);
  // The marks arrive in their plain colours; the transparency depends on the paper and is put on
  // here.
  for (BookMark& m : marks) m.colour = ReaderMarkStyle::highlight(m.colour, paper_);
  // The selection is kept while another part's page is shown, but its offsets mean nothing there,
  // so it is left out.
  if (selection_.part == part && !selection_.empty())
    marks.push_back({selection_.start, selection_.end, ReaderMarkStyle::selection(paper_)});
  paintBookPage(p, book_, page_, paper_, marks);
}

QString ReaderSheet::selectedText() const {
  if (selection_.empty() || selection_.part >= int(book_.parts().size())) return {};
  return book_.parts()[size_t(selection_.part)].content.mid(selection_.start,
                                                            selection_.end - selection_.start);
}

// Moves an offset out to the edge of its letter, so that a selection does not split a base
// character from its signs. Works within the paragraph: with a paragraph starting at 100, offset
// 103 is looked up as 3 and the result shifted back by 100. An offset in none of the page's
// paragraphs comes back unchanged.
int ReaderSheet::snapped(int offset, bool forward) const {
  for (const BookLine& l : book_.lines(page_)) {
    if (l.para < 0) continue;
    const int start = book_.paragraphStart(l.part, l.para);
    const QString text = book_.paragraphText(l.part, l.para);
    // A paragraph's end offset still belongs to it, since a selection may end there.
    if (offset < start || offset > start + text.size()) continue;
    const int at = offset - start;
    return start + int(forward ? letterEndAt(text, at) : letterStartAt(text, at));
  }
  return offset;
}

bool ReaderSheet::select(int start, int end) {
  const int part = book_.page(page_).part;
  // The range is cut to what this page shows: on a page spanning 200 to 500, a drag from 180 to
  // 260 selects 200 to 260.
  const auto [first, last] = book_.pageSpan(page_);
  start = std::max(std::min(start, end), first);
  end = std::min(std::max(start, end), last);
  if (part < 0 || end <= start) {
    // A drag back onto its start keeps its anchor.
    setSelection({});
    return false;
  }
  // Start moves back and end moves forward, so a partly covered letter is taken whole and the
  // stored range may be wider than the one asked for.
  setSelection({part, snapped(start, false), snapped(end, true)});
  return !selection_.empty();
}

void ReaderSheet::setSelection(ReaderSelection s) {
  // An empty range becomes the default value, so two empty selections compare equal and no
  // needless signal goes out.
  if (s.empty()) s = {};
  if (s == selection_) return;
  selection_ = s;
  update();
  emit selectionChanged();
}

void ReaderSheet::clearSelection() {
  // Drops the anchor as well, so the next drag has to set its own.
  anchor_ = -1;
  setSelection({});
}

bool ReaderSheet::selectWordAt(QPointF at) {
  const BookHit hit = book_.hitTest(page_, at, true);
  if (hit.part < 0 || !hit.onText) return false;
  const int paraStart = book_.paragraphStart(hit.part, hit.para);
  const QString text = book_.paragraphText(hit.part, hit.para);
  // The finder works on the paragraph alone, so the offset in the part is made relative to it, and
  // the result is shifted back for select().
  const int i = hit.offset - paraStart;
  if (i < 0 || i >= text.size()) return false;
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  words.setPosition(i);
  // On a boundary the word begins right here; stepping back would take the piece before it. In
  // "one two", position 5 gives 4 to 7, and so does position 4.
  const qsizetype from = words.isAtBoundary() ? i : words.toPreviousBoundary();
  words.setPosition(i);
  const qsizetype to = words.toNextBoundary();
  if (from < 0 || to <= from) return false;
  const QStringView word = QStringView(text).mid(from, to - from);
  // Blanks and marks of punctuation are no word.
  if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); })) return false;
  if (!select(paraStart + int(from), paraStart + int(to))) return false;
  // Taken from the stored selection, as snapping may have moved the start.
  anchor_ = selection_.start;
  return true;
}

QRect ReaderSheet::selectionRect() const {
  if (selection_.empty() || selection_.part != book_.page(page_).part) return {};
  QRectF all;
  for (const QRectF& r : bookMarkBoxes(book_, page_, selection_.start, selection_.end)) all |= r;
  // Rounds outwards, so no fraction of a box is cut off.
  return all.toAlignedRect();
}

bool ReaderSheet::turnPending() const { return clickTimer_->isActive(); }

void ReaderSheet::flushPendingTurn() {
  // Goes on when either is set: a timer without a turn, as after letting a selection go, still has
  // to be stopped.
  if (!clickTimer_->isActive() && pendingDelta_ == 0) return;
  clickTimer_->stop();
  // Emptied before the signal, so a slot that comes back here does not turn twice.
  const int delta = std::exchange(pendingDelta_, 0);
  if (delta != 0) emit turn(delta);
}

void ReaderSheet::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || blank_) return;
  const QPointF at = e->position();
  if (clickTimer_->isActive()) {
    // A second press where the first was may be a double-click: its event follows at once.
    const double reach = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (QLineF(at, pendingAt_).length() <= reach) {
      press_ = Press::MaybeDouble;
      pressAt_ = at;
      return;
    }
    // Too far off for a double-click, so the first click stands and its turn comes before this
    // press is judged.
    flushPendingTurn();
  }
  pressAt_ = at;
  if (e->modifiers() & Qt::ShiftModifier) {
    // Extends a selection; without one a modified click does nothing.
    press_ = hasSelection() ? Press::Extend : Press::None;
    if (press_ == Press::Extend) {
      // The far end holds: a click before the selection carries its start back, after it its end on.
      const BookHit hit = book_.hitTest(page_, at);
      // With 40 to 60 selected, a click at 30 anchors at 60 and gives 30 to 60; one at 80 anchors
      // at 40 and gives 40 to 80; one at 50 shortens it to 40 to 50.
      if (hit.part >= 0) anchor_ = hit.offset < selection_.start ? selection_.end : selection_.start;
      dragTo(at);
    }
    return;
  }
  // With a selection showing, a plain click lets it go instead of turning the page.
  press_ = hasSelection() ? Press::Dismiss : Press::Click;
}

void ReaderSheet::dragTo(QPointF at) {
  const BookHit hit = book_.hitTest(page_, at);
  if (hit.part < 0 || anchor_ < 0) return;
  // Ordered here, so a drag may run to either side of the anchor.
  select(std::min(anchor_, hit.offset), std::max(anchor_, hit.offset));
}

void ReaderSheet::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || blank_) return;
  const QPointF at = e->position();
  switch (press_) {
    case Press::Click:
    case Press::Dismiss:
    case Press::MaybeDouble: {
      // Small shakes of the hand remain a click.
      if (QLineF(at, pressAt_).length() < QApplication::startDragDistance()) return;
      // A drag: the reader selects here, so a click waiting to turn the page is dropped.
      clickTimer_->stop();
      pendingDelta_ = 0;
      // Tested where the button went down, not where the pointer is now, so the letters passed
      // before the drag was recognised are included.
      const BookHit from = book_.hitTest(page_, pressAt_);
      if (from.part < 0) {
        // Begun off the text: the rest of this drag and its release do nothing.
        press_ = Press::None;
        return;
      }
      press_ = Press::Drag;
      anchor_ = from.offset;
      setCursor(Qt::IBeamCursor);
      dragTo(at);
      return;
    }
    case Press::Drag:
    case Press::Extend:
      dragTo(at);
      return;
    default:
      return;
  }
}

void ReaderSheet::click(QPointF at) {
  // The left third goes back, the rest forward: at a width of 600, x = 199 gives -1 and x = 200
  // gives +1.
  const int delta = at.x() < width() / 3.0 ? -1 : 1;
  // On the words a second click may follow and select one: the turn waits for it.
  if (book_.hitTest(page_, at, true).onText) {
    pendingDelta_ = delta;
    pendingAt_ = at;
    clickTimer_->start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), false);
    return;
  }
  // Off the words there is nothing to select with a second click, so no wait is needed.
  emit turn(delta);
}

void ReaderSheet::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || blank_) return;
  // Reset before anything is emitted, so the slots find no press under way.
  const Press was = std::exchange(press_, Press::None);
  setCursor(Qt::PointingHandCursor);
  switch (was) {
    case Press::Drag:
    case Press::Extend:
    case Press::Word:
      // Sent once at the end of the gesture, while selectionChanged follows each step of it. A
      // drag that came back to its start has nothing to settle.
      if (hasSelection()) emit selectionSettled();
      return;
    case Press::Dismiss:
      // The click only lets the selection go; a double-click here may still select a word.
      clearSelection();
      // The timer runs with no turn behind it: it just marks the time in which a second press
      // counts as a double-click.
      pendingDelta_ = 0;
      pendingAt_ = e->position();
      clickTimer_->start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), false);
      return;
    case Press::MaybeDouble:
      // No double-click came: the first click's turn, then this click's own.
      flushPendingTurn();
      // Judged as a fresh click, so on words it waits in its turn.
      click(e->position());
      return;
    case Press::Click:
      click(e->position());
      return;
    case Press::None:
      return;
  }
}

void ReaderSheet::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || blank_) return;
  // Where the second press comes only as this event, it is the press.
  if (press_ != Press::MaybeDouble) mousePressEvent(e);
  // Only the second click of a first one made on this page's words (or one that let a selection
  // go) selects: after a turn the point lies on another page.
  if (press_ != Press::MaybeDouble) return;
  // The double-click takes over the first click, whose turn must not fire under the new selection.
  clickTimer_->stop();
  pendingDelta_ = 0;
  // Word makes the coming release report the selection; None, when no word was hit, makes it do
  // nothing.
  press_ = selectWordAt(e->position()) ? Press::Word : Press::None;
}

ReaderIconButton::ReaderIconButton(const QString& icon, const QString& tip, QWidget* parent)
    : FlatIconButton(icon, look(QColor()), parent) {
  setToolTip(tip);
  setAccessibleName(tip);
  setFocusPolicy(Qt::NoFocus);
}

// Light or dark is fixed at creation, so the row keeps to the colours it was given and not to the
// current theme.
ReaderContentsRow::ReaderContentsRow(const QString& label, int percent, bool current, bool dark,
                                     QWidget* parent)
    : QAbstractButton(parent), percent_(percent), current_(current), dark_(dark) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  // The list's height in makeReaderContents counts on 52 per row; change both together.
  setMinimumHeight(52);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReaderContentsRow::paintEvent(QPaintEvent*) {
  const AppColors c(dark_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(8, 4, -8, -4);
  if (current_ || underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(c.gold(), current_ ? 14 : 8));
    p.drawRoundedRect(r, 10, 10);
  }
  const QString pct = luxBn(percent_) + QStringLiteral("%");
  p.setFont(fonts::textPx(13, 600));
  // The percentage is measured first, as its width decides how much room the label gets.
  const double pctW = p.fontMetrics().horizontalAdvance(pct) + 4;
  p.setPen(percent_ > 0 ? c.gold() : c.textMuted());
  p.drawText(QRectF(r.right() - 12 - pctW, r.top(), pctW, r.height()), Qt::AlignRight | Qt::AlignVCenter,
             pct);
  p.setFont(fonts::textPx(14.5, current_ ? 700 : 500));
  p.setPen(c.text());
  // The 36 is three times 12: before the label, between label and percentage, and after the
  // percentage.
  const QRectF tr(r.left() + 12, r.top(), r.width() - 36 - pctW, r.height());
  p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(text(), Qt::ElideRight, int(tr.width())));
}

namespace {
// The sheet's card: rounded top corners, the bottom edge on the window's foot.
class ReaderSheetCard : public QWidget {
 public:
  explicit ReaderSheetCard(bool dark) : dark_(dark) {}

 protected:
  void paintEvent(QPaintEvent*) override { paintSheetTop(this, AppColors(dark_).card(), 22, 1); }

 private:
  bool dark_;
};
}  // namespace

// Answers a card without a parent, which the caller has to place. The labels, list and rows made
// here become its children through the layouts and the scroll area.
QWidget* makeReaderContents(const QList<QPair<QString, int>>& parts, int currentPart, bool dark) {
  const AppColors c(dark);
  auto* box = new ReaderSheetCard(dark);
  box->setObjectName(QStringLiteral("readerContents"));
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(12, 16, 12, 16);
  lay->setSpacing(0);
  auto* head = new QLabel(QStringLiteral("সূচিপত্র"));
  head->setTextFormat(Qt::PlainText);
  head->setFont(fonts::textPx(16, 700));
  head->setStyleSheet(QStringLiteral("color:%1;padding:0 20px 8px 20px").arg(c.text().name()));
  lay->addWidget(head);
  auto* list = new QWidget;
  auto* ll = new QVBoxLayout(list);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  for (int i = 0; i < parts.size(); ++i) {
    auto* row = new ReaderContentsRow(parts[i].first, parts[i].second, i == currentPart, dark);
    row->setObjectName(QStringLiteral("contentsRow"));
    // The index is copied into the lambda and becomes the result the overlay is closed with.
    QObject::connect(row, &QAbstractButton::clicked, box, [box, i]() { OverlayHost::close(box, i); });
    ll->addWidget(row);
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(list);
  // Lets the card's own paint show through behind the rows.
  scroll->setStyleSheet(QStringLiteral("background:transparent"));
  list->setStyleSheet(QStringLiteral("background:transparent"));
  // Equal maximum and minimum fix the height. Three parts take 3 * 52 + 4 = 160, eight reach
  // exactly 420, and from nine on the list scrolls.
  scroll->setMaximumHeight(std::min(420, int(parts.size()) * 52 + 4));
  scroll->setMinimumHeight(std::min(420, int(parts.size()) * 52 + 4));
  lay->addWidget(scroll);
  return box;
}
