// The story page's middle band: the quick tiles with save, the staff tools with the exclusive switch,
// the statistics, the sample banner and the folding summary.
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/layouts.h"
#include "core/ui/busy_arc.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/page_guard.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_download_cart.h"
#include "screens/story/story_middle_band.h"
#include "services/api_service.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "widgets/studio/cover_change.h"
#include "widgets/story_list/story_price.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "core/ui/tap_widget.h"

namespace {

// The band's one-line captions ask for the font's whole-pixel height and two pixels more.
constexpr LineFit kBandLine{.height = LineFit::Height::whole, .padHeight = 2, .fixedHeight = true};

// Lays the text out wrapped to the width, line under line; gives the height of its first
// `maxLines` lines (0: all), the measure and the paint laying it out alike.
double layOutBandText(QTextLayout& layout, int width, int maxLines, int* lineCount = nullptr) {
  // Wraps at word boundaries, but breaks inside a word that is wider than the line, so a long
  // unbroken string can't run past the right edge.
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  double y = 0;
  int lines = 0;
  double shownHeight = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The floor of 1 keeps the layout working with a positive line width when the widget has not
    // been given any width yet.
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
    ++lines;
    // Stops growing once maxLines lines are counted, while y and lines go on to the end of the
    // text. With six lines of 22 and maxLines 4, y ends at 132, lineCount is 6 and the returned
    // height is 88.
    if (maxLines <= 0 || lines <= maxLines) shownHeight = y;
  }
  layout.endLayout();
  if (lineCount) *lineCount = lines;
  return shownHeight;
}

// Text wrapped to the width, at most `maxLines` lines (0: all) and cut after the last one.
int bandWrappedHeight(const QString& text, const QFont& font, int width, int maxLines,
                      int* lineCount = nullptr) {
  QTextLayout layout(text, font);
  // Rounded up, so a fractional height such as 87.2 becomes 88 and the last shown line keeps its
  // bottom row of pixels.
  return int(std::ceil(layOutBandText(layout, width, maxLines, lineCount)));
}

// The summary's text: folded to four lines (fading out over its lower part when the text is long)
// or open; height changes animate from the top.
class BandSummaryText : public QWidget {
 public:
  BandSummaryText(const QString& text, const QColor& colour, bool fadeWhenFolded, bool open)
      : text_(text), colour_(colour), fade_(fadeWhenFolded), open_(open) {
    setFont(luxTextFont(14.5));
    setAttribute(Qt::WA_TranslucentBackground);
    // The height is set only through setFixedHeight, from the measured text or the running
    // animation; the layout decides just the width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    anim_ = new AnimDriver(this, story_band::kSummaryMs, AnimDriver::Mode::Once);
    anim_->onTick([this]() { step(); });
    // The extra step at the end puts the height at the driver's final value, even if the last tick
    // came a little earlier.
    anim_->onFinished([this]() { step(); });
  }
  bool isOpen() const { return open_; }
  // Only a folded text fades. summaryCard copies this value to the "fades" property after each
  // flip, so the two must be kept together.
  bool fades() const { return fade_ && !open_; }
  // Does nothing when the state is already the wanted one. Otherwise it animates from the present
  // height to the height the new state needs, or jumps there when animations are disabled.
  void setOpen(bool open) {
    if (open == open_) return;
    // Must come before targetHeight() below, which picks the line limit from open_: no limit when
    // open, kSummaryLines when folded.
    open_ = open;
    // Takes the height as it is now, not the folded or open one, so a flip in the middle of an
    // animation carries on from where the text stands.
    from_ = height();
    to_ = targetHeight(width());
    if (AnimDriver::animationsDisabled()) {
      setFixedHeight(to_);
    } else {
      anim_->start();
    }
    update();
  }
  // Measures with the same layout routine that paintEvent draws with, so the widget's height falls
  // on the line breaks that are painted.
  int targetHeight(int w) const {
    return bandWrappedHeight(text_, font(), w, open_ ? 0 : story_band::kSummaryLines);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Each animation step sets the height and so lands here again; without this return the widget
    // would jump to its target height on the first step.
    if (anim_->isRunning()) return;
    const int h = targetHeight(width());
    // The comparison ends the recursion: setFixedHeight causes another resize, which finds the
    // height already right for that width.
    if (h != height()) setFixedHeight(h);
  }
  void paintEvent(QPaintEvent*) override {
    const qreal dpr = devicePixelRatioF();
    // The text is drawn into its own image because the fade below multiplies alpha. Done straight
    // on the widget, it would also wipe out what the parents have painted beneath. The image is
    // sized in device pixels: 200 by 88 at a ratio of 1.5 gives 300 by 132, while the painter
    // still works in widget units.
    QImage img(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::TextAntialiasing);
      QTextLayout layout(text_, font());
      // Lays out every line, folded or not; the clip to the widget's rectangle cuts off what the
      // present height does not show. While the height animates, further lines come into view
      // without any change of line breaks.
      layOutBandText(layout, width(), 0);
      p.setPen(colour_);
      p.setClipRect(rect());
      layout.draw(&p, QPointF(0, 0));
      if (fades()) {
        // Fully visible over the top 55 %, then out to nothing at the bottom edge.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0.0, Qt::black);
        g.setColorAt(0.55, Qt::black);
        g.setColorAt(1.0, Qt::transparent);
        // DestinationIn keeps the drawn text but scales its alpha by the gradient's, so the
        // gradient's black is never seen. At a height of 100 the text is solid down to 55, half
        // visible at 77.5 and gone at 100.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(rect(), g);
      }
    }
    QPainter out(this);
    out.drawImage(QPoint(0, 0), img);
  }

 private:
  void step() {
    const double t = curves::easeOutCubic().valueForProgress(anim_->value());
    // Goes from from_ to to_ by the eased progress: from 88 to 188 with an eased value of 0.5
    // gives 138. It works downwards too, as the difference is then negative.
    setFixedHeight(int(std::lround(from_ + (to_ - from_) * t)));
  }
  QString text_;
  QColor colour_;
  bool fade_;
  bool open_;
  // The heights at the two ends of the running animation, both written by setOpen just before the
  // driver starts.
  int from_ = 0;
  int to_ = 0;
  AnimDriver* anim_;
};

// The exclusivity switch: it shows the flag it is given and only asks for a change.
class BandSwitch : public TapWidget {
 public:
  BandSwitch(const LuxColors& colors, bool on, std::function<void(bool)> onChange)
      : colors_(colors), on_(on) {
    // The tap passes on the opposite of the flag given at construction and leaves on_ alone. The
    // knob moves only when the page is rebuilt with a new switch, so a refused change leaves it
    // where it was. With no callback the switch takes no tap.
    if (onChange) setOnTap([onChange = std::move(onChange), on]() { onChange(!on); });
    setFixedSize(48, 28);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  bool isOn() const { return on_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In the fixed 48 by 28 the track is 46 by 22, starting at (1, 3).
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? colors_.accent() : withAlphaPct(colors_.textMuted(), 35));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 4;
    // The knob keeps 2 pixels from the track's edge on every side it touches. Its diameter is 22 -
    // 4 = 18, so it starts at x = 47 - 2 - 18 = 27 when on and at x = 1 + 2 = 3 when off.
    const double x = on_ ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
  }

 private:
  LuxColors colors_;
  bool on_;
};

// A filled accent pill with a short label.
class BandPill : public QWidget {
 public:
  BandPill(const QString& text, const QColor& fill, const QColor& ink) : text_(text), fill_(fill), ink_(ink) {
    setFont(luxTextFont(12.5, QFont::Bold));
    setAttribute(Qt::WA_TranslucentBackground);
    // Measured after setFont, since the width depends on the bold font: the text plus 14 on each
    // side. The height of 30 makes the corner radius 15, which rounds the ends fully.
    setFixedSize(fontMetrics().horizontalAdvance(text_) + 28, 30);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(ink_);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor fill_;
  QColor ink_;
};

// A stats cell's hairline, drawn between neighbours.
class BandHairline : public QWidget {
 public:
  explicit BandHairline(const QColor& c) : c_(c) {
    setFixedWidth(1);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Leaves 8 pixels free above and below, so the line does not touch the card's edges.
    p.fillRect(QRect(0, 8, 1, height() - 16), c_);
  }

 private:
  QColor c_;
};

// Gives the child the 20 pixel side margins that the band's tiles and cards use, for content that
// does not set them itself.
QWidget* bandInset(QWidget* child) {
  QBoxLayout* l = nullptr;
  auto* box = layoutBox(&l, true, 0, QMargins(20, 0, 20, 0));
  l->addWidget(child);
  return box;
}

// Reads the calendar day out of a stamp, or nullopt when it is empty or in none of the known
// forms; publishedLabel relies on nullopt to move on to its next source.
std::optional<QDate> bandStampDate(const Json& v) {
  const QString s = textForm(v).trimmed();
  if (s.isEmpty()) return std::nullopt;
  // The date as written: a zone in the stamp moves nothing.
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    // A pattern has to match the whole string, so a stamp with a T between day and time, or with a
    // zone, fails all three and goes on to the ISO forms below.
    const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
    if (d.isValid()) return d.date();
  }
  const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
  // date() gives the day in the stamp's own offset, with no change to local time. A stamp late in
  // the evening of the 31st at +06:00 therefore stays in that month on a device in another zone.
  if (iso.isValid()) return iso.date();
  const QDateTime iso2 = QDateTime::fromString(s, Qt::ISODate);
  if (iso2.isValid()) return iso2.date();
  return std::nullopt;
}

}  // namespace

// ---- quick tiles -----------------------------------------------------------------------------------

StoryQuickTiles::StoryQuickTiles(StoryDetailScreen* page) : QObject(page), page_(page) {}

StoryDetailState* StoryQuickTiles::state() const { return page_->state(); }

// Builds one tile for the cart, save, review and share cases alike. An active tile takes the
// accent colour for its icon, label and border, and carries the "active" property.
QWidget* StoryQuickTiles::_quickTile(const LuxColors& colors, const QString& icon, const QString& label,
                                     std::function<void()> action, bool active) {
  QBoxLayout* col = nullptr;
  auto* inner = layoutBox(&col, true, 6);
  const QColor tint = active ? colors.accent() : colors.text();
  auto* ic = new Icon(icon, 22, active ? colors.accent() : colors.textSoft());
  ic->setObjectName(QStringLiteral("tileIcon"));
  col->addWidget(ic, 0, Qt::AlignHCenter);
  auto* l = new ElidedLine(label, luxTextFont(12.5, QFont::DemiBold), tint, kBandLine, Qt::AlignHCenter);
  l->setObjectName(QStringLiteral("tileLabel"));
  // The visible label may be cut short in a narrow tile, so the full text is also kept as the
  // accessible name, here and on the tile itself.
  l->setAccessibleName(label);
  col->addWidget(l);
  LuxGlassOptions o;
  o.padding = QMargins(8, 12, 8, 12);
  o.radius = 16;
  o.onTap = std::move(action);
  o.shadow = false;
  if (active) o.borderColor = withAlphaPct(colors.accent(), 50);
  auto* tile = new LuxGlass(colors, inner, o);
  tile->setAccessibleName(label);
  tile->setProperty("active", active);
  return tile;
}

// Asks the cart at the time of building and keeps no state of its own, so the tile has to be made
// again to show a change; the listener in _quickGrid does that. The tap calls _addToCart whether
// or not the book is already in.
QWidget* StoryQuickTiles::_cartTile() {
  const bool in = CartService::contains(Json(state()->storyId));
  auto* t = _quickTile(
      page_->colors_, in ? QStringLiteral("shopping_cart_checkout") : QStringLiteral("add_shopping_cart"),
      in ? QStringLiteral("কার্টে আছে") : QStringLiteral("কার্টে যোগ করুন"),
      [this]() { page_->downloadCart_->_addToCart(); }, in);
  t->setObjectName(QStringLiteral("cartTile"));
  return t;
}

// Makes three equally wide tiles in either case: cart, save and share for a locked book that can
// be bought alone, otherwise save, review and share.
QWidget* StoryQuickTiles::_quickGrid() {
  const StoryDetailState* st = state();
  QBoxLayout* l = nullptr;
  auto* row = layoutBox(&l, false, 10, QMargins(20, 0, 20, 0));
  const bool cart = st->_locked() && st->_canBuyAlone();
  if (cart) {
    // Only this tile follows the cart.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("cartTileHolder"));
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(_cartTile());
    QPointer<QWidget> h(holder);
    // The holder is passed as the listener's context and checked again through a QPointer, because
    // a page rebuild may delete it. Only the tile inside is replaced, so a cart change does not
    // rebuild the whole page.
    CartService::items.listen(holder, [this, h](const QList<CartItem>&) {
      if (!h) return;
      QLayout* lay = h->layout();
      // The old tile has to leave the layout first, or the new one would be placed next to it.
      clearLayout(lay);
      lay->addWidget(_cartTile());
    });
    l->addWidget(holder, 1);
  }
  auto* save = _quickTile(
      page_->colors_, st->_saved ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"),
      st->_saved ? QStringLiteral("সেভ করা আছে") : QStringLiteral("পরে পড়ব"),
      [this]() { _handleSaveToggle(); }, st->_saved);
  save->setObjectName(QStringLiteral("saveTile"));
  l->addWidget(save, 1);
  if (!cart) {
    // A locked book or the reader's own story scrolls to the reviews, while an unlocked story by
    // someone else opens the composer. The choice is captured by value, so label and action stay
    // matched for this tile's life.
    const bool view = st->_locked() || st->_isOwnStory();
    auto* review =
        _quickTile(page_->colors_, QStringLiteral("rate_review"),
                   view ? QStringLiteral("রিভিউ দেখুন") : QStringLiteral("রিভিউ লিখুন"), [this, view]() {
                     if (view)
                       page_->_scrollToKey(StoryDetailScreen::kReviewsKey);
                     else
                       page_->_openComposer();
                   });
    review->setObjectName(QStringLiteral("reviewTile"));
    l->addWidget(review, 1);
  }
  auto* share = _quickTile(page_->colors_, QStringLiteral("share"), QStringLiteral("শেয়ার করুন"),
                           [this]() { page_->_share(); });
  share->setObjectName(QStringLiteral("shareTile"));
  l->addWidget(share, 1);
  return row;
}

// Flips the saved mark on the server and then shows the answer. The checks after each co_await are
// needed because the page can go away while the coroutine waits, and state() reads through page_.
QCoro::Task<> StoryQuickTiles::_handleSaveToggle() {
  // Holds the "save" key until the coroutine ends, whichever co_return it takes. A second tap in
  // that time gets an empty ticket and leaves at once, so two toggles can't cancel each other out.
  const InFlight::Ticket ticket = page_->toggles_.take(QStringLiteral("save"));
  if (!ticket) co_return;
  const PageGuard guard(page_);
  const bool in = co_await page_->_gate();
  if (!in || !guard) co_return;
  const ApiReply r = co_await ApiService::toggleSaveStory(state()->storyId);
  if (!guard.open()) co_return;
  const Json& ok = r["success"];
  if (!isTrue(ok)) co_return;
  const Json& saved = r["saved"];
  // Takes the state from the reply instead of flipping the local flag, so the tile follows the
  // server even if the book was saved or unsaved elsewhere meanwhile.
  state()->_saved = isTrue(saved);
  page_->build();
  page_->_snack(r.message());
}

// ---- staff tools -----------------------------------------------------------------------------------

StoryStaffTools::StoryStaffTools(StoryDetailScreen* page) : QObject(page), page_(page) {}

StoryDetailState* StoryStaffTools::state() const { return page_->state(); }

// Shows each button only if the state allows it: cover, formats, both or neither. With neither
// right the result is an empty row, not null.
QWidget* StoryStaffTools::_staffTools() {
  const StoryDetailState* st = state();
  QBoxLayout* l = nullptr;
  auto* row = layoutBox(&l, false, 10);
  if (st->_canChangeCover()) {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("image");
    o.colour = page_->colors_.accent();
    // Busy: no tap, so the kit draws it dimmed and it reacts to nothing.
    if (!st->_coverBusy) o.onTap = [this]() { _changeCover(); };
    auto* b = new LuxGhostButton(
        page_->colors_, st->_coverBusy ? QStringLiteral("আপলোড হচ্ছে…") : QStringLiteral("কভার বদলান"), o);
    b->setObjectName(QStringLiteral("coverButton"));
    l->addWidget(b, 1);
  }
  if (st->_canFormat()) {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("auto_fix_high");
    o.colour = page_->colors_.accent();
    o.onTap = [this]() { _openFormatEditor(); };
    auto* b = new LuxGhostButton(page_->colors_, QStringLiteral("সাজসজ্জা"), o);
    b->setObjectName(QStringLiteral("formatButton"));
    l->addWidget(b, 1);
  }
  return row;
}

// Runs one cover change at a time. The busy flag is set before the first co_await and the page
// rebuilt at once, which swaps the button for its uploading look without a tap.
QCoro::Task<> StoryStaffTools::_changeCover() {
  if (state()->_coverBusy) co_return;
  const PageGuard guard(page_);
  state()->_coverBusy = true;
  page_->build();
  const std::optional<ApiReply> r = co_await adminChangeCover(page_, state()->storyId);
  if (!guard.open()) co_return;
  // Cleared before either way out below, so the next build shows a button that can be tapped
  // again.
  state()->_coverBusy = false;
  // No reply at all means there is nothing new to fetch; the rebuild only brings the button back
  // to its normal look.
  if (!r) {
    page_->build();
    co_return;
  }
  // Every cover is fetched again, this one included.
  ImageCache::instance().clearMemory();
  // Both caches have to be emptied before the details are loaded again, since a picture still held
  // under the same key would be shown in place of the new cover.
  QPixmapCache::clear();
  co_await page_->_loadDetails(false);
}

// Opens the editor on this story, with the other two start values left empty. Without a navigator
// above the page nothing happens.
QCoro::Task<> StoryStaffTools::_openFormatEditor() {
  Navigator* nav = Navigator::of(page_);
  if (!nav) co_return;
  const QVariant start = QVariant::fromValue(BookFormatStart{int(state()->storyId), {}, {}});
  co_await PageRoutes::push(nav, PageRoute::bookFormatEditor, start);
}

// Builds the card with either the switch or a spinner in the same place. While a change is under
// way there is no switch to tap, and _toggleExclusive checks the flag as well.
QWidget* StoryStaffTools::_exclusiveControl() {
  const StoryDetailState* st = state();
  QBoxLayout* row = nullptr;
  auto* inner = layoutBox(&row, false, 12);
  row->addWidget(new Icon(QStringLiteral("verified"), 24, page_->colors_.accent()), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(
      colourLabel(QStringLiteral("ভেলুমান এক্সক্লুসিভ"), luxTextFont(14.5, QFont::Bold), page_->colors_.text()));
  texts->addWidget(colourLabel(QStringLiteral("বইটি শুধু আমাদের কাছে থাকলে চালু করুন (কর্মীরাই দেখছেন)"),
                               luxTextFont(12), page_->colors_.textMuted(), true));
  row->addLayout(texts, 1);
  if (st->_exclusiveBusy) {
    auto* s = shortBusyArc(page_->colors_.accent(), 22, 2.4);
    s->setObjectName(QStringLiteral("exclusiveSpinner"));
    row->addWidget(s, 0, Qt::AlignVCenter);
  } else {
    auto* sw = new BandSwitch(page_->colors_, st->_isExclusive(), [this](bool v) { _toggleExclusive(v); });
    sw->setObjectName(QStringLiteral("exclusiveSwitch"));
    sw->setProperty("on", st->_isExclusive());
    row->addWidget(sw, 0, Qt::AlignVCenter);
  }
  LuxGlassOptions o;
  o.padding = QMargins(14, 12, 14, 12);
  o.radius = 16;
  o.borderColor = withAlphaPct(page_->colors_.accent(), 55);
  o.gradient = QLinearGradient(0, 0, 1, 1);
  // In object mode the coordinates 0 to 1 stand for the painted shape's own box, so the diagonal
  // tint fits the card at whatever size it gets.
  o.gradient->setCoordinateMode(QGradient::ObjectMode);
  o.gradient->setColorAt(0, withAlphaPct(page_->colors_.accent(), 12));
  o.gradient->setColorAt(1, withAlphaPct(page_->colors_.accent(), 5));
  return new LuxGlass(page_->colors_, inner, o);
}

// Sends the wanted value, then rebuilds twice: once to show the spinner and once for the result.
// Leaves at once when a change is already running or the details are not held.
QCoro::Task<> StoryStaffTools::_toggleExclusive(bool value) {
  if (state()->_exclusiveBusy || !state()->_detail) co_return;
  const PageGuard guard(page_);
  state()->_exclusiveBusy = true;
  page_->build();
  const ApiReply r = co_await BrowseApi::setExclusive(state()->storyId, value);
  if (!guard.open()) co_return;
  state()->_exclusiveBusy = false;
  const Json& ok = r["success"];
  const bool success = isTrue(ok);
  // The details are checked again because they may have been replaced or dropped during the wait.
  // On failure the flag is not touched, so the rebuilt switch returns to its old position.
  if (success && state()->_detail) {
    // The reply's own value is stored, not the requested one, so the switch shows what the server
    // has kept.
    const Json& now = r["is_exclusive"];
    (*state()->_detail)["is_exclusive"] = isTrue(now);
  }
  page_->build();
  const QString msg = r.message().trimmed();
  // Prefers the server's message; a blank one is replaced by a short text chosen by success or
  // failure.
  page_->_snack(!msg.isEmpty() ? msg : success ? QStringLiteral("হয়েছে") : QStringLiteral("কাজটি হয়নি"));
}

// ---- statistics, sample, summary -------------------------------------------------------------------

namespace story_band {

// An approved_at that is present but can't be read counts as missing, so created_at is tried then
// too.
QString publishedLabel(const Json& story) {
  std::optional<QDate> d = bandStampDate(json::at(story, "approved_at"));
  if (!d) d = bandStampDate(json::at(story, "created_at"));
  if (!d) return QStringLiteral("—");
  return bnMonthName(d->month()) + QLatin1Char(' ') + vlBn(qint64(d->year()));
}

QWidget* statsCard(const LuxColors& colors, const StoryDetailState* st) {
  // Before the details are held an empty object stands in, so the cells show a dash where a value
  // is missing instead of failing.
  const Json detail = st->_detail.value_or(Json::object());
  const qint64 pages = storyPages(detail);
  // The story type comes first, then the genre, then a dash. Each is trimmed before the test, so a
  // value of blanks only counts as empty.
  QString kind = st->text("story_type").trimmed();
  if (kind.isEmpty()) kind = st->text("genre").trimmed();
  if (kind.isEmpty()) kind = QStringLiteral("—");
  const struct {
    const char* icon;
    QString value;
    QString caption;
  } cells[] = {
      {"calendar_month", publishedLabel(detail), QStringLiteral("প্রকাশকাল")},
      {"description", pages < 1 ? QStringLiteral("—") : vlBn(pages), QStringLiteral("পৃষ্ঠা")},
      {"apartment", QStringLiteral("ভেলুমান"), QStringLiteral("প্রকাশক")},
      {"translate", QStringLiteral("বাংলা"), QStringLiteral("ভাষা")},
      {"category", kind, QStringLiteral("ধরন")},
  };
  QBoxLayout* row = nullptr;
  auto* inner = layoutBox(&row, false, 0);
  const int n = int(std::size(cells));
  for (int i = 0; i < n; ++i) {
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("statCell"));
    cell->setAttribute(Qt::WA_TranslucentBackground);
    // Ignored width together with the equal stretch below gives the cells the same share of the
    // row; a long genre can't push its neighbours aside.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* c = new QVBoxLayout(cell);
    c->setContentsMargins(4, 2, 4, 2);
    c->setSpacing(4);
    c->addWidget(new Icon(QString::fromLatin1(cells[i].icon), 18, colors.accent()), 0, Qt::AlignHCenter);
    auto* v = colourLabel(cells[i].value, luxTextFont(13, QFont::Bold), colors.text(), true);
    v->setObjectName(QStringLiteral("statValue"));
    v->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Room for two wrapped lines and 2 pixels more: a line spacing of 18 gives 38. A longer value
    // is cut there and does not make the whole card taller.
    v->setMaximumHeight(v->fontMetrics().lineSpacing() * 2 + 2);
    c->addWidget(v);
    auto* cap =
        new ElidedLine(cells[i].caption, luxTextFont(11), colors.textMuted(), kBandLine, Qt::AlignHCenter);
    cap->setObjectName(QStringLiteral("statCaption"));
    c->addWidget(cap);
    // Takes up the spare height, so values and captions begin at the same level whether a
    // neighbour's value has one line or two.
    c->addStretch(1);
    row->addWidget(cell, 1);
    // Skipped after the last cell, so the five cells get four lines between them.
    if (i + 1 < n) row->addWidget(new BandHairline(colors.border()));
  }
  LuxGlassOptions o;
  o.padding = QMargins(6, 14, 6, 14);
  o.radius = 18;
  o.margin = QMargins(20, 0, 20, 0);
  return new LuxGlass(colors, inner, o);
}

QWidget* sampleBanner(const LuxColors& colors, std::function<void()> onTap) {
  QBoxLayout* row = nullptr;
  auto* inner = layoutBox(&row, false, 12);
  row->addWidget(new Icon(QStringLiteral("auto_stories"), 28, colors.accent()), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(
      colourLabel(QStringLiteral("বইটির প্রথম ৫ পৃষ্ঠা পড়ুন"), luxTextFont(14.5, QFont::Bold), colors.text()));
  texts->addWidget(colourLabel(QStringLiteral("বিনামূল্যে দেখুন · কেনার আগেই পড়ে সিদ্ধান্ত নিন"), luxTextFont(12),
                               colors.textMuted(), true));
  row->addLayout(texts, 1);
  // The pill has no tap handler; a press on it passes up to the glass card, which carries onTap
  // for the whole banner.
  auto* pill = new BandPill(QStringLiteral("একটু পড়ুন"), colors.accent(), QColor(Qt::white));
  pill->setObjectName(QStringLiteral("samplePill"));
  row->addWidget(pill, 0, Qt::AlignVCenter);
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  o.radius = 18;
  o.margin = QMargins(20, 0, 20, 0);
  o.borderColor = withAlphaPct(colors.accent(), 35);
  o.gradient = QLinearGradient(0, 0, 1, 1);
  o.gradient->setCoordinateMode(QGradient::ObjectMode);
  o.gradient->setColorAt(0, withAlphaPct(colors.accent(), 14));
  o.gradient->setColorAt(1, withAlphaPct(colors.accent(), 6));
  o.onTap = std::move(onTap);
  return new LuxGlass(colors, inner, o);
}

QWidget* summaryCard(const LuxColors& colors, StoryDetailState* st) {
  const QString text = st->text("summary").trimmed();
  // Counted after trimming. At 160 units there is neither fade nor toggle; from 161 on both are
  // made.
  const bool isLong = text.size() > kSummaryFold;
  QBoxLayout* col = nullptr;
  auto* box = layoutBox(&col, true, 10);
  col->addWidget(StoryDetailScreen::_sectionTitle(
      colors, st->_isPaid() ? QStringLiteral("বইয়ের সারসংক্ষেপ") : QStringLiteral("বইটি সম্পর্কে")));
  // The fold is read from the page state, so a summary the reader has opened stays open when the
  // page is rebuilt.
  auto* body = new BandSummaryText(text, colors.textSoft(), isLong, st->_summaryOpen);
  body->setObjectName(QStringLiteral("summaryText"));
  body->setProperty("fades", body->fades());
  col->addWidget(bandInset(body));
  if (isLong) {
    QPointer<BandSummaryText> b(body);
    QPointer<QWidget> holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(20, 0, 20, 0);
    col->addWidget(holder);
    // Flips the fold in place: the card keeps its widget, so the height change can animate.
    std::shared_ptr<std::function<void()>> place = std::make_shared<std::function<void()>>();
    *place = [colors, st, b, holder, hl, place]() {
      // The button is built by a closure that is run once now and again after each flip, since its
      // icon and label depend on the fold.
      if (!holder) return;
      clearLayout(hl);
      LuxGhostButtonOptions opt;
      opt.icon =
          st->_summaryOpen ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
      opt.height = 36;
      opt.colour = colors.accent();
      std::weak_ptr<std::function<void()>> again = place;
      // The button holds the closure only weakly, while the closure holds itself strongly until
      // the holder is destroyed. Keep it so: a strong copy here would add another owner that the
      // release below does not know of.
      opt.onTap = [st, b, again]() {
        // The state is changed first, because both the text below and the rebuilt button read the
        // new value from it.
        st->_summaryOpen = !st->_summaryOpen;
        if (b) {
          b->setOpen(st->_summaryOpen);
          b->setProperty("fades", b->fades());
        }
        if (auto f = again.lock()) (*f)();
      };
      auto* t = new LuxGhostButton(
          colors, st->_summaryOpen ? QStringLiteral("কম দেখান") : QStringLiteral("আরও পড়ুন"), opt);
      t->setObjectName(QStringLiteral("summaryToggle"));
      hl->addWidget(t, 0, Qt::AlignLeft);
      hl->addStretch(1);
    };
    // The closure lives as long as the holder.
    QObject::connect(holder, &QObject::destroyed, [place]() { *place = nullptr; });
    (*place)();
  }
  return box;
}

}  // namespace story_band
