/*
 * Shows counted reactions to a quote in two forms: a painted read-only row and a bar of tappable
 * chips. Both follow the order of dailyQuoteReactions(), and the bar relies on chips_[i] belonging
 * to kinds[i]. A tap runs _tap, which changes counts_ and mine_, shows them through showState and
 * awaits the service; the reply then replaces the guess, or a failure brings the saved values
 * back. The bar measures and positions its chips with the same place().
 */
#include "quote_reactions_bar.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/messenger.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "services/quote_api.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

const QList<QuoteReactionKind>& dailyQuoteReactions() {
  static const QList<QuoteReactionKind> kinds = {
      {QStringLiteral("love"), QStringLiteral("❤️")},
      {QStringLiteral("wow"), QStringLiteral("😮")},
      {QStringLiteral("touch"), QStringLiteral("🥺")},
      {QStringLiteral("dislike"), QStringLiteral("👎")},
  };
  return kinds;
}

qint64 quoteReactionCount(const Json& reactions, const QString& key) {
  // Negative numbers become 0 as well. The upper limit is far below what qint64 holds, so adding 1
  // in _tap cannot overflow.
  return std::clamp(wholeNumberOf(json::at(reactions, key)), qint64(0), QuoteReactionsBar::kMaxCount);
}

QuoteReactionsStatic::QuoteReactionsStatic(const Json& reactions, const QColor& text, const QColor& muted,
                                           QWidget* parent)
    : QWidget(parent), text_(text), muted_(muted) {
  setObjectName(QStringLiteral("quoteReactionsStatic"));
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QStringList said;
  for (const QuoteReactionKind& kind : dailyQuoteReactions()) {
    // Stored before countText reads it back on the next line.
    counts_[kind.key] = quoteReactionCount(reactions, kind.key);
    said << kind.emoji + u' ' + countText(kind.key);
  }
  // The row is painted, not made of labels, so assistive tools get its content from this name.
  setAccessibleName(said.join(QStringLiteral("  ")));
}

QString QuoteReactionsStatic::countText(const QString& key) const { return toBn(count(key)); }

// Lays items left to right with one common row height. With items 40 wide and a width of 100, the
// first two start at 0 and 54; the third would end at 148, so it opens a new row.
QList<QRectF> QuoteReactionsStatic::itemRects(int width) const {
  const QFontMetricsF ef(luxTextFont(kEmojiSize)), cf(luxTextFont(kCountSize, 700));
  const double h = std::max(ef.height(), cf.height());
  QList<QRectF> out;
  double x = 0, y = 0;
  for (const QuoteReactionKind& kind : dailyQuoteReactions()) {
    const double w = ef.horizontalAdvance(kind.emoji) + kInner + cf.horizontalAdvance(countText(kind.key));
    // The x > 0 test keeps an item wider than the widget on its row instead of leaving an empty
    // row above it.
    if (x > 0 && x + w > width) {
      x = 0;
      y += h + kRowGap;
    }
    out << QRectF(x, y, w, h);
    x += w + kGap;
  }
  return out;
}

int QuoteReactionsStatic::heightForWidth(int width) const {
  const QList<QRectF> r = itemRects(width);
  // Rows only go downwards and share one height, so the last item's bottom is the total height.
  return r.isEmpty() ? 0 : int(std::ceil(r.last().bottom()));
}

QSize QuoteReactionsStatic::sizeHint() const {
  // A width this large keeps the items on one row, which makes the last right edge the full width.
  const QList<QRectF> r = itemRects(100000);
  return r.isEmpty() ? QSize() : QSize(int(std::ceil(r.last().right())), int(std::ceil(r.last().bottom())));
}

QSize QuoteReactionsStatic::minimumSizeHint() const {
  int w = 0;
  // The wrapping width moves items but does not change their widths, so 0 serves for finding the
  // widest.
  for (const QRectF& r : itemRects(0)) w = std::max(w, int(std::ceil(r.width())));
  return QSize(w, heightForWidth(w));
}

void QuoteReactionsStatic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFont ef = luxTextFont(kEmojiSize), cf = luxTextFont(kCountSize, 700);
  const QFontMetricsF efm(ef);
  const QList<QRectF> rects = itemRects(width());
  const auto& kinds = dailyQuoteReactions();
  for (int i = 0; i < kinds.size() && i < rects.size(); ++i) {
    const QRectF r = rects[i];
    const double ew = efm.horizontalAdvance(kinds[i].emoji);
    p.setFont(ef);
    p.setPen(text_);
    // The extra pixel gives the emoji some slack against clipping at a fractional width.
    p.drawText(QRectF(r.left(), r.top(), ew + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               kinds[i].emoji);
    p.setFont(cf);
    p.setPen(colourOf(kinds[i].key));
    // The box is wider than the count needs; left alignment keeps the text in place and the
    // surplus avoids clipping.
    p.drawText(QRectF(r.left() + ew + kInner, r.top(), r.width(), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, countText(kinds[i].key));
  }
}

// One chip: a pill with the emoji and, 5 to its right, the count; the whole pill is the target.
class QuoteReactionChip : public TapWidget {
 public:
  static constexpr double kRadius = 20, kPadX = 12, kPadY = 7, kEmojiSize = 16, kCountSize = 13, kGap = 5;
  static constexpr qint64 kChangeMs = 160;

  QuoteReactionChip(const LuxColors& colors, QString emoji, std::function<void()> onTap, QWidget* parent)
      : TapWidget(std::move(onTap), parent), colors_(colors), emoji_(std::move(emoji)) {
    blend_ = new LuxShownTween(this, kChangeMs, curves::easeInOut(), 0, 0, [this]() { update(); });
    setCursor(Qt::PointingHandCursor);
    // keyPressEvent needs the focus, which Tab gives and a click does not take.
    setFocusPolicy(Qt::TabFocus);
  }

  void setState(const QString& count, bool chosen) {
    chosen_ = chosen;
    // Only the count text can change the size hint here, so a change of choice alone asks for no
    // new layout.
    if (count != count_) {
      count_ = count;
      updateGeometry();
    }
    blend_->setTarget(chosen ? 1.0 : 0.0);
    update();
  }
  void setColours(const LuxColors& colors) {
    colors_ = colors;
    update();
  }
  const QString& countText() const { return count_; }
  bool isChosen() const { return chosen_; }
  // Fill and border mix by blend_, moving gradually between the two looks, while countColour
  // follows chosen_ at once.
  QColor fillColour() const {
    return lerpColorF(withAlphaPct(colors_.bg(), 35), withAlphaPct(colors_.accent(), 25), blend_->value());
  }
  QColor borderColour() const { return lerpColorF(colors_.border(), colors_.accent(), blend_->value()); }
  QColor countColour() const { return chosen_ ? colors_.accentText() : colors_.text(); }

  static QFont emojiFont() { return luxTextFont(kEmojiSize); }
  static QFont countFont() { return luxTextFont(kCountSize, 700); }

  QSize sizeHint() const override {
    const QFontMetricsF ef(emojiFont()), cf(countFont());
    // A 20 wide emoji and an 8 wide count give 12 + 20 + 5 + 8 + 12 = 57. paintEvent uses the same
    // offsets, so both must change together.
    const double w = kPadX + ef.horizontalAdvance(emoji_) + kGap + cf.horizontalAdvance(count_) + kPadX;
    const double h = std::max(ef.height(), cf.height()) + 2 * kPadY;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 wide outline, centred on the path, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped so the ends stay round: a chip 33 high has a 32 high path and a radius of 16, not 20.
    const double radius = std::min(kRadius, r.height() / 2);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, fillColour());
    p.setPen(QPen(borderColour(), 1));
    p.drawPath(path);
    const QFontMetricsF ef(emojiFont());
    const double ew = ef.horizontalAdvance(emoji_);
    p.setFont(emojiFont());
    p.setPen(colors_.text());
    p.drawText(QRectF(kPadX, 0, ew + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, emoji_);
    p.setFont(countFont());
    p.setPen(countColour());
    p.drawText(QRectF(kPadX + ew + kGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, count_);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Space, Return and Enter act as a tap; other keys go to QWidget, which leaves them for the
    // parent.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && hasTap())
      tap();
    else
      QWidget::keyPressEvent(e);
  }

 private:
  LuxColors colors_;
  QString emoji_;
  QString count_;
  bool chosen_ = false;
  LuxShownTween* blend_;
};

QuoteReactionsBar::QuoteReactionsBar(const LuxColors& colors, qint64 quoteId, const Json& reactions,
                                     const QString& myReaction, QWidget* parent)
    : QWidget(parent), colors_(colors), quoteId_(quoteId), mine_(myReaction) {
  setObjectName(QStringLiteral("quoteReactions"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Counts and chips must both exist before showState, which reads them by kind.
  readCounts(reactions);
  for (const QuoteReactionKind& kind : dailyQuoteReactions()) {
    const QString key = kind.key;
    auto* c = new QuoteReactionChip(
        colors_, kind.emoji, [this, key]() { _tap(key); }, this);
    c->setObjectName(QStringLiteral("reaction_") + key);
    chips_.append(c);
  }
  showState();
}

// Gives null for an unknown key.
QWidget* QuoteReactionsBar::chip(const QString& key) const {
  const auto& kinds = dailyQuoteReactions();
  for (int i = 0; i < kinds.size(); ++i)
    if (kinds[i].key == key) return chips_.value(i);
  return nullptr;
}

void QuoteReactionsBar::restyle(const LuxColors& colors) {
  colors_ = colors;
  // Colours do not affect chip sizes, so nothing is placed again.
  for (QuoteReactionChip* c : chips_) c->setColours(colors);
}

void QuoteReactionsBar::readCounts(const Json& reactions) {
  counts_.clear();
  for (const QuoteReactionKind& kind : dailyQuoteReactions())
    counts_[kind.key] = quoteReactionCount(reactions, kind.key);
}

void QuoteReactionsBar::showState() {
  const auto& kinds = dailyQuoteReactions();
  for (int i = 0; i < kinds.size(); ++i)
    chips_[i]->setState(toBn(QString::number(count(kinds[i].key))), kinds[i].key == mine_);
  updateGeometry();
  // Placed directly, since a changed count can alter chip widths without the bar itself being
  // resized.
  place(width(), true);
}

// The key is taken by value, so it stays valid across the wait. With love at 5 as the viewer's
// choice and wow at 2, tapping wow gives love 4 and wow 3; tapping wow again after the answer
// gives wow 2 and no choice.
QCoro::Task<> QuoteReactionsBar::_tap(QString key) {
  if (busy_) co_return;
  // Copied before any change, so a failure can restore exactly what was shown.
  const QMap<QString, qint64> keptCounts = counts_;
  const QString keptMine = mine_;
  // A missing count counts as 1 when lowered; nothing goes below 0.
  auto lower = [this](const QString& k) {
    counts_[k] = std::clamp(counts_.value(k, 1) - 1, qint64(0), kMaxCount);
  };
  if (key == mine_) {
    lower(key);
    mine_.clear();
  } else {
    if (!mine_.isEmpty()) lower(mine_);
    counts_[key] = std::min(counts_.value(key, 0) + 1, kMaxCount);
    mine_ = key;
  }
  busy_ = true;
  showState();
  const PageGuard guard(this);
  // mine_ already holds the new choice, and is empty when the tap withdrew the old one.
  const ApiReply r = co_await QuoteApi::reactToQuote(quoteId_, mine_);
  // The bar may have been destroyed during the wait, so this check comes before any member is
  // touched.
  if (!guard) co_return;
  busy_ = false;
  if (r.success()) {
    // The reply's counts replace all the guessed ones; a kind it lacks becomes 0.
    readCounts(r["reactions"]);
    mine_ = asText(r["my_reaction"]);
  } else {
    counts_ = keptCounts;
    mine_ = keptMine;
    const QString message = r.message();
    pages::_toast(this, message.isEmpty() ? QStringLiteral("রিয়েক্ট দেওয়া যায়নি।") : message,
                  {.whileOpen = false});
  }
  showState();
}

// Returns the total height, 0 without chips, and moves chips only when apply is set. With four
// chips 57 × 33 and a width of 130, two fit (57 + 8 + 57 = 122) and a third would reach 187. Each
// row starts at (130 - 122) / 2 = 4, and the height is 33 + 8 + 33 = 74.
int QuoteReactionsBar::place(int width, bool apply) const {
  // Rows of chips wrapped at the width, each row centred.
  int y = 0;
  int i = 0;
  while (i < chips_.size()) {
    int rowW = 0, rowH = 0, j = i;
    while (j < chips_.size()) {
      const QSize s = chips_[j]->sizeHint();
      const int next = rowW + (j > i ? kGap : 0) + s.width();
      // The first chip of a row is accepted even when too wide, so each pass advances and the loop
      // ends.
      if (j > i && next > width) break;
      rowW = next;
      rowH = std::max(rowH, s.height());
      ++j;
    }
    if (apply) {
      // A row wider than the bar starts at the left edge instead of a negative x.
      int x = std::max(0, (width - rowW) / 2);
      for (int k = i; k < j; ++k) {
        const QSize s = chips_[k]->sizeHint();
        chips_[k]->setGeometry(x, y + (rowH - s.height()) / 2, s.width(), s.height());
        x += s.width() + kGap;
      }
    }
    y += rowH;
    i = j;
    if (i < chips_.size()) y += kGap;
  }
  return y;
}

QSize QuoteReactionsBar::sizeHint() const {
  int w = 0;
  for (const QuoteReactionChip* c : chips_) w += c->sizeHint().width();
  // Gaps lie only between chips: four chips have three, and an empty bar gets 0 rather than -8.
  w += kGap * int(std::max<qsizetype>(0, chips_.size() - 1));
  return QSize(w, place(w, false));
}

QSize QuoteReactionsBar::minimumSizeHint() const {
  int w = 0;
  for (const QuoteReactionChip* c : chips_) w = std::max(w, c->sizeHint().width());
  // As narrow as the widest chip, with the height that wrapping at that width needs.
  return QSize(w, place(w, false));
}

int QuoteReactionsBar::heightForWidth(int width) const { return place(width, false); }

void QuoteReactionsBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place(width(), true);
}
