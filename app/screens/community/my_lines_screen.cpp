/*
 * Builds the page of a reader's own lines: two stacked tabs, and one frame with title, spotlight
 * and switch that moves into whichever tab is chosen. The tabs report through _onLoaded and
 * _onRemoved, which feed one shared pool and the two counts. The spotlight is drawn from that
 * pool, so it can come from either tab and stays put when the tab changes. A tap on the switch
 * goes to selectTab, which moves the frame and then lets the switch slide. A theme change makes
 * the backdrop and the frame again, while the tabs and the pool live on.
 */
#include "my_lines_screen.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/community/line_spotlight.h"
#include "screens/community/lines_tab.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/press_pick.h"

namespace {

// The page title painted from pale to deep gold, left to right.
class GoldTitle : public QWidget {
 public:
  explicit GoldTitle(const QString& text)
      : text_(text), font_(luxSerif(Qt::white, 21, {.weight = 800}).font()) {
    setObjectName(QStringLiteral("linesTitle"));
    // The text is painted by hand, so assistive tools would have no text to read without this
    // name.
    setAccessibleName(text);
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF fm(font_);
    setMinimumHeight(int(std::ceil(fm.height())) + 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font_);
    return {int(std::ceil(fm.horizontalAdvance(text_))) + 4, int(std::ceil(fm.height())) + 2};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font_);
    // The gradient ends where the text ends, not at the widget's edge: a title 150 wide in a 600
    // wide widget gets w = 154, so its last letters reach the deep gold. The lower bound of 1
    // below keeps the gradient from having no length.
    const double w = std::min<double>(width(), fm.horizontalAdvance(text_) + 4);
    QLinearGradient g(0, 0, std::max(1.0, w), 0);
    g.setColorAt(0, argb(0xFFF6E2A0));
    g.setColorAt(1, argb(0xFFB8860B));
    drawGradientText(p, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(text_, Qt::ElideRight, width()), font_, g);
  }

 private:
  QString text_;
  QFont font_;
};

// The tab number goes in front because a saved line and a highlight may carry the same id: id 12
// becomes "0-12" in one tab and "1-12" in the other. _onRemoved spells the same form by hand, so
// change both together.
QString keyOf(int tab, const Json& item) {
  return QString::number(tab) + QLatin1Char('-') + textForm(json::at(item, "id"));
}

}  // namespace

// ---- the switch ------------------------------------------------------------------------------------

LinesTabSwitch::LinesTabSwitch(const LuxColors& colors, int selected, std::function<void(int)> onSelect,
                               QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      selected_(selected),
      from_(selected),
      onSelect_(std::move(onSelect)),
      move_(new AnimDriver(this, MyLinesScreen::kSwitchMs, AnimDriver::Mode::Once)) {
  setObjectName(QStringLiteral("linesTabSwitch"));
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(64);
  move_->setValue(1);
}

void LinesTabSwitch::setSelected(int tab) {
  if (tab == selected_) return;
  // Read before selected_ changes, because slide() depends on it. A switch flipped back in
  // mid-move thus starts from where the fill stands and does not jump.
  from_ = slide();
  selected_ = tab;
  move_->start();
  update();
}

void LinesTabSwitch::setCounts(qint64 saved, qint64 highlights) {
  counts_[0] = saved;
  counts_[1] = highlights;
  update();
}

QString LinesTabSwitch::badgeText(int tab) const {
  // Both counts start at -1, which stands for not loaded yet and gives no badge; a loaded zero
  // does get one.
  const qint64 n = counts_[tab == 1 ? 1 : 0];
  return n >= 0 ? toBn(n) : QString();
}

// Painting and hit testing both use this, so they cannot drift apart. At 360 by 64 the bar runs
// from x = 16 to 344, each segment is (328 - 8 - 4) / 2 = 158 wide, and they start at 20 and 182,
// leaving 4 pixels at both ends and between them.
QRectF LinesTabSwitch::segmentRect(int tab) const {
  const QRectF bar = QRectF(rect()).adjusted(16, 6, -16, -6);
  const double w = (bar.width() - 8 - 4) / 2;
  return QRectF(bar.left() + 4 + (tab == 1 ? w + 4 : 0), bar.top() + (bar.height() - 48) / 2, w, 48);
}

// Blends from from_ to selected_ along an ease-out curve: going from 0 to 1, half of the time
// already gives 1 - 0.5³ = 0.875.
double LinesTabSwitch::slide() const {
  const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(move_->value());
  return from_ + (double(selected_) - from_) * t;
}

void LinesTabSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bar = QRectF(rect()).adjusted(16, 6, -16, -6);
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.glass());
  p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
  const QRectF a = segmentRect(0), b = segmentRect(1);
  const double s = slide();
  const QRectF fill(a.left() + (b.left() - a.left()) * s, a.top(), a.width(), a.height());
  paintBoxShadows(p, fill, 14, colors_.glow());
  QPainterPath path;
  path.addRoundedRect(fill, 14, 14);
  p.fillPath(path, colors_.grad(fill));
  const QString labels[2] = {MyLinesScreen::kSavedTab, MyLinesScreen::kHighlightTab};
  const QString icons[2] = {QStringLiteral("bookmark"), QStringLiteral("border_color")};
  const QFont labelFont = luxTextFont(13.5, 800);
  const QFont badgeFont = luxTextFont(11, 700);
  const QFontMetricsF lfm(labelFont), bfm(badgeFont);
  for (int i = 0; i < 2; ++i) {
    const QRectF seg = segmentRect(i);
    // Ink follows the chosen tab at once, while the fill is still on its way.
    const bool on = i == selected_;
    const QColor ink = on ? QColor(Qt::white) : colors_.textSoft();
    const QString badge = badgeText(i);
    const double badgeW = badge.isEmpty() ? 0 : bfm.horizontalAdvance(badge) + 14;
    // Icon, gap, label and badge are centred as one group. A label 50 wide with a badge text 16
    // wide gives badgeW = 30 and total = 18 + 6 + 50 + 36 = 110, so drawing starts 55 left of the
    // centre. An unknown count takes no room.
    const double total = 18 + 6 + lfm.horizontalAdvance(labels[i]) + (badge.isEmpty() ? 0 : 6 + badgeW);
    double x = seg.center().x() - total / 2;
    drawIcon(p, QRectF(x, seg.center().y() - 9, 18, 18), icons[i], ink, 18);
    x += 24;
    p.setFont(labelFont);
    p.setPen(ink);
    p.drawText(QRectF(x, seg.top(), lfm.horizontalAdvance(labels[i]) + 2, seg.height()),
               Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
    x += lfm.horizontalAdvance(labels[i]) + 6;
    if (!badge.isEmpty()) {
      const QRectF pill(x, seg.center().y() - (bfm.height() + 4) / 2, badgeW, bfm.height() + 4);
      p.setPen(Qt::NoPen);
      p.setBrush(on ? withAlphaPct(Qt::white, 22) : withAlphaPct(colors_.accent(), 15));
      p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
      p.setFont(badgeFont);
      p.setPen(on ? QColor(Qt::white) : colors_.accentText());
      p.drawText(pill, Qt::AlignCenter, badge);
    }
  }
}

void LinesTabSwitch::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(2, e->position(), [this](int i) { return segmentRect(i); }));
  QWidget::mousePressEvent(e);
}

void LinesTabSwitch::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, indexUnder(2, e->position(), [this](int i) { return segmentRect(i); }));
  // The switch does not select by itself: the callback reaches selectTab, which calls setSelected
  // in return. A tap on the chosen segment also gets there and ends at selectTab's early return.
  if (i >= 0 && onSelect_) onSelect_(i);
}

// ---- the page --------------------------------------------------------------------------------------

MyLinesScreen::MyLinesScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("MyLinesScreen"));
  // The distribution includes both of its bounds, hence n - 1; the maximum keeps the range valid
  // when n is 0.
  random_ = [this](int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(engine_); };
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("linesColumn"));
  column->setMaximumWidth(kMaxWidth);
  stack_ = new QStackedLayout(column);
  stack_->setStackingMode(QStackedLayout::StackOne);
  for (int i = 0; i < 2; ++i) {
    // The tabs' callbacks go through a guarded pointer, so a report that comes after the page is
    // gone does nothing.
    QPointer<MyLinesScreen> self(this);
    tabs_[i] = new LinesTab(
        i == 1,
        [self, i](qint64 total, const QList<Json>& items) {
          if (self) self->_onLoaded(i, total, items);
        },
        [self, i](const QString& id) {
          if (self) self->_onRemoved(i, id);
        });
    stack_->addWidget(tabs_[i]);
  }
  row->addWidget(column, 1);
  lay->addWidget(new LuxAmbient(colors_, page));
  // Comes after the tabs are made, because placeFrame needs the chosen tab's slot. It also creates
  // switch_, which _onLoaded and _onRemoved use without a null check.
  buildFrame();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    // The ambient backdrop is the page's first child: made again in the new look around the same page.
    auto* old = qobject_cast<LuxAmbient*>(layout()->itemAt(0)->widget());
    if (old && old->child()) {
      QWidget* page = old->child();
      // Taken out of the old backdrop first, since a Qt parent deletes its children and both tabs
      // with their loaded lines live inside this widget.
      page->setParent(nullptr);
      retireWidget(old);
      layout()->addWidget(new LuxAmbient(colors_, page));
    }
    for (LinesTab* t : tabs_) t->setColors(colors_);
    buildFrame();
  });
}

void MyLinesScreen::buildFrame() {
  if (frame_) retireWidget(frame_);
  // The old card belongs to the retired frame. Were the pointer kept, _spotlight would update that
  // card and leave the new slot empty.
  card_ = nullptr;
  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("linesFrame"));
  frame_->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(frame_);
  v->setContentsMargins(0, 8, 0, 4);
  v->setSpacing(6);
  v->addWidget(_header());
  auto* spot = new QWidget;
  spot->setAttribute(Qt::WA_TranslucentBackground);
  spotSlot_ = new QVBoxLayout(spot);
  spotSlot_->setContentsMargins(0, 0, 0, 0);
  v->addWidget(spot);
  v->addWidget(_tabs());
  // Needs spotSlot_ from above; with no line drawn yet the slot simply stays empty.
  _spotlight();
  placeFrame();
}

QWidget* MyLinesScreen::_header() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("linesHeader"));
  header->setAttribute(Qt::WA_TranslucentBackground);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(16, 4, 16, 4);
  h->setSpacing(12);
  h->addWidget(luxBackButton(colors_, this), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  texts->addWidget(new GoldTitle(kTitle));
  QLabel* sub = colourLabel(kSubtitle, luxTextFont(11.5), colors_.textMuted());
  sub->setObjectName(QStringLiteral("linesSubtitle"));
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  return header;
}

QWidget* MyLinesScreen::_tabs() {
  QPointer<MyLinesScreen> self(this);
  switch_ = new LinesTabSwitch(colors_, selected_, [self](int i) {
    if (self) self->selectTab(i);
  });
  // A new switch knows no counts, so after a theme change they are handed over again.
  switch_->setCounts(counts_[0], counts_[1]);
  return switch_;
}

void MyLinesScreen::placeFrame() {
  QWidget* slot = tabs_[selected_]->frameSlot();
  // Already in place, as when the same tab is asked for twice. A frame fresh from buildFrame has
  // no parent and passes on.
  if (frame_->parentWidget() == slot) return;
  frame_->setParent(slot);
  slot->layout()->addWidget(frame_);
  // Changing the parent hides a widget in Qt, so it has to be shown again.
  frame_->show();
}

void MyLinesScreen::selectTab(int tab) {
  tab = tab == 1 ? 1 : 0;
  if (tab == selected_) return;
  // Set before placeFrame, which picks the slot by selected_.
  selected_ = tab;
  stack_->setCurrentIndex(tab);
  placeFrame();
  switch_->setSelected(tab);
}

// Clamps whatever the source returns: with n = 5 a drawn 9 becomes 4 and a negative becomes 0.
// Without a source the first entry is taken. For n = 0 the result is still 0, so callers check
// that the pool is not empty.
int MyLinesScreen::draw(int n) { return std::clamp(random_ ? random_(n) : 0, 0, std::max(0, n - 1)); }

void MyLinesScreen::_onLoaded(int tab, qint64 total, const QList<Json>& items) {
  tab = tab == 1 ? 1 : 0;
  // The service's total, which may be larger than the number of lines that reach the pool.
  counts_[tab] = total;
  for (const Json& item : items) {
    const QString k = keyOf(tab, item);
    const bool known = std::any_of(pool_.begin(), pool_.end(),
                                   [&k](const Json& e) { return asText(json::at(e, "_k")) == k; });
    // A line loaded again keeps its first copy, so a repeated load neither doubles its chance in
    // the draw nor refreshes its text.
    if (known) continue;
    Json entry = item;
    entry["_k"] = json::of(k);
    entry["_hl"] = tab == 1;
    pool_ << entry;
  }
  // A line already on show is left alone when more lines arrive.
  if (!spot_ && !pool_.isEmpty()) spot_ = pool_[draw(int(pool_.size()))];
  switch_->setCounts(counts_[0], counts_[1]);
  // Called even if the line is the same, since a pool growing from one entry to two changes
  // whether another line can be offered.
  _spotlight();
}

void MyLinesScreen::_onRemoved(int tab, const QString& id) {
  tab = tab == 1 ? 1 : 0;
  const QString k = QString::number(tab) + QLatin1Char('-') + id;
  pool_.removeIf([&k](const Json& e) { return asText(json::at(e, "_k")) == k; });
  // If the deleted line was the one on show, another is drawn from what remains, or the card goes
  // when nothing does.
  if (spot_ && asText(json::at(*spot_, "_k")) == k) {
    spot_.reset();
    if (!pool_.isEmpty()) spot_ = pool_[draw(int(pool_.size()))];
  }
  // An unknown count of -1 stays unknown, and zero does not turn into it.
  if (counts_[tab] > 0) --counts_[tab];
  switch_->setCounts(counts_[0], counts_[1]);
  _spotlight();
}

void MyLinesScreen::_nextSpot() {
  if (pool_.size() < 2) return;
  // With no line on show this is empty.
  const QString shown = spot_ ? asText(json::at(*spot_, "_k")) : QString();
  const int n = int(pool_.size());
  // Draws until another line comes up; a source that keeps repeating itself gets the next line.
  for (int tries = 0; tries < 1000; ++tries) {
    const int i = draw(n);
    if (asText(json::at(pool_[i], "_k")) != shown) {
      spot_ = pool_[i];
      _spotlight();
      return;
    }
  }
  // Reached when 1000 draws all gave the line on show. Keys are unique in the pool, so with two or
  // more entries this finds a different one.
  for (const Json& e : pool_)
    if (asText(json::at(e, "_k")) != shown) {
      spot_ = e;
      break;
    }
  _spotlight();
}

void MyLinesScreen::_spotlight() {
  if (!spot_) {
    if (card_) retireWidget(card_);
    card_ = nullptr;
    return;
  }
  const bool another = pool_.size() >= 2;
  // An existing card is updated in place; a new one is made for the first line and after each
  // buildFrame.
  if (card_) {
    card_->setLine(*spot_, another);
    return;
  }
  QPointer<MyLinesScreen> self(this);
  card_ = new LineSpotlight(*spot_, another, colors_.isDark, [self]() {
    if (self) self->_nextSpot();
  });
  spotSlot_->addWidget(card_);
}
