// The story page's middle band: the quick tiles, save and follow, the staff tools, the statistics,
// the sample banner and the folding summary.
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
#include "services/api_service.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "widgets/studio/cover_change.h"
#include "widgets/story_list/story_price.h"
#include "widgets/colour_label.h"

namespace {

// A one-line label that cuts its text with an ellipsis at its width.
class BandElided : public QWidget {
 public:
  BandElided(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment align)
      : text_(text), colour_(colour), align_(align) {
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(fontMetrics().height() + 2);
  }
  QString text() const { return text_; }
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(colour_);
    p.drawText(rect(), int(align_ | Qt::AlignVCenter),
               fontMetrics().elidedText(text_, Qt::ElideRight, width()));
  }

 private:
  QString text_;
  QColor colour_;
  Qt::Alignment align_;
};

// Text wrapped to the width, at most `maxLines` lines (0: all) and cut after the last one.
int bandWrappedHeight(const QString& text, const QFont& font, int width, int maxLines,
                      int* lineCount = nullptr) {
  QTextLayout layout(text, font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  double y = 0;
  int lines = 0;
  double shownHeight = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
    ++lines;
    if (maxLines <= 0 || lines <= maxLines) shownHeight = y;
  }
  layout.endLayout();
  if (lineCount) *lineCount = lines;
  return int(std::ceil(shownHeight));
}

// The summary's text: folded to four lines (fading out over its lower part when the text is long)
// or open; height changes animate from the top.
class BandSummaryText : public QWidget {
 public:
  BandSummaryText(const QString& text, const QColor& colour, bool fadeWhenFolded, bool open)
      : text_(text), colour_(colour), fade_(fadeWhenFolded), open_(open) {
    setFont(luxTextFont(14.5));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    anim_ = new AnimDriver(this, StoryDetailScreen::kSummaryMs, AnimDriver::Mode::Once);
    anim_->onTick([this]() { step(); });
    anim_->onFinished([this]() { step(); });
  }
  bool isOpen() const { return open_; }
  bool fades() const { return fade_ && !open_; }
  void setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    from_ = height();
    to_ = targetHeight(width());
    if (AnimDriver::animationsDisabled()) {
      setFixedHeight(to_);
    } else {
      anim_->start();
    }
    update();
  }
  int targetHeight(int w) const {
    return bandWrappedHeight(text_, font(), w, open_ ? 0 : StoryDetailScreen::kSummaryLines);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (anim_->isRunning()) return;
    const int h = targetHeight(width());
    if (h != height()) setFixedHeight(h);
  }
  void paintEvent(QPaintEvent*) override {
    const qreal dpr = devicePixelRatioF();
    QImage img(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::TextAntialiasing);
      QTextLayout layout(text_, font());
      QTextOption opt;
      opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(opt);
      layout.beginLayout();
      double y = 0;
      int lines = 0;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width()));
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
      }
      layout.endLayout();
      p.setPen(colour_);
      p.setClipRect(rect());
      layout.draw(&p, QPointF(0, 0));
      if (fades()) {
        // Fully visible over the top 55 %, then out to nothing at the bottom edge.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0.0, Qt::black);
        g.setColorAt(0.55, Qt::black);
        g.setColorAt(1.0, Qt::transparent);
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
    setFixedHeight(int(std::lround(from_ + (to_ - from_) * t)));
  }
  QString text_;
  QColor colour_;
  bool fade_;
  bool open_;
  int from_ = 0;
  int to_ = 0;
  AnimDriver* anim_;
};

// The exclusivity switch: it shows the flag it is given and only asks for a change.
class BandSwitch : public QWidget {
 public:
  BandSwitch(const LuxColors& colors, bool on, std::function<void(bool)> onChange)
      : colors_(colors), on_(on), onChange_(std::move(onChange)) {
    setFixedSize(48, 28);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  bool isOn() const { return on_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onChange_)
      onChange_(!on_);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? colors_.accent() : withAlphaPct(colors_.textMuted(), 35));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 4;
    const double x = on_ ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
  }

 private:
  LuxColors colors_;
  bool on_;
  std::function<void(bool)> onChange_;
};

// A filled accent pill with a short label.
class BandPill : public QWidget {
 public:
  BandPill(const QString& text, const QColor& fill, const QColor& ink) : text_(text), fill_(fill), ink_(ink) {
    setFont(luxTextFont(12.5, QFont::Bold));
    setAttribute(Qt::WA_TranslucentBackground);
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
    p.fillRect(QRect(0, 8, 1, height() - 16), c_);
  }

 private:
  QColor c_;
};

QWidget* bandInset(QWidget* child) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(20, 0, 20, 0);
  l->setSpacing(0);
  l->addWidget(child);
  return box;
}

std::optional<QDate> bandStampDate(const Json& v) {
  const QString s = textForm(v).trimmed();
  if (s.isEmpty()) return std::nullopt;
  // The date as written: a zone in the stamp moves nothing.
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
    if (d.isValid()) return d.date();
  }
  const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
  if (iso.isValid()) return iso.date();
  const QDateTime iso2 = QDateTime::fromString(s, Qt::ISODate);
  if (iso2.isValid()) return iso2.date();
  return std::nullopt;
}

}  // namespace

// ---- tests and labels ------------------------------------------------------------------------------

QString StoryDetailScreen::_publishedLabel(const Json& story) {
  std::optional<QDate> d = bandStampDate(json::at(story, "approved_at"));
  if (!d) d = bandStampDate(json::at(story, "created_at"));
  if (!d) return QStringLiteral("—");
  return bnMonthName(d->month()) + QLatin1Char(' ') + vlBn(qint64(d->year()));
}

// ---- quick tiles -----------------------------------------------------------------------------------

QWidget* StoryDetailScreen::_quickTile(const LuxColors& colors, const QString& icon, const QString& label,
                                       std::function<void()> action, bool active) {
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  const QColor tint = active ? colors.accent() : colors.text();
  auto* ic = new Icon(icon, 22, active ? colors.accent() : colors.textSoft());
  ic->setObjectName(QStringLiteral("tileIcon"));
  col->addWidget(ic, 0, Qt::AlignHCenter);
  auto* l = new BandElided(label, luxTextFont(12.5, QFont::DemiBold), tint, Qt::AlignHCenter);
  l->setObjectName(QStringLiteral("tileLabel"));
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

QWidget* StoryDetailScreen::_cartTile() {
  const bool in = CartService::contains(Json(state_->storyId));
  auto* t = _quickTile(
      colors_, in ? QStringLiteral("shopping_cart_checkout") : QStringLiteral("add_shopping_cart"),
      in ? QStringLiteral("কার্টে আছে") : QStringLiteral("কার্টে যোগ করুন"), [this]() { _addToCart(); }, in);
  t->setObjectName(QStringLiteral("cartTile"));
  return t;
}

QWidget* StoryDetailScreen::_quickGrid() {
  const StoryDetailState* st = state_;
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(20, 0, 20, 0);
  l->setSpacing(10);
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
    CartService::items.listen(holder, [this, h](const QList<CartItem>&) {
      if (!h) return;
      QLayout* lay = h->layout();
      clearLayout(lay);
      lay->addWidget(_cartTile());
    });
    l->addWidget(holder, 1);
  }
  auto* save = _quickTile(
      colors_, st->_saved ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"),
      st->_saved ? QStringLiteral("সেভ করা আছে") : QStringLiteral("পরে পড়ব"),
      [this]() { _handleSaveToggle(); }, st->_saved);
  save->setObjectName(QStringLiteral("saveTile"));
  l->addWidget(save, 1);
  if (!cart) {
    const bool view = st->_locked() || st->_isOwnStory();
    auto* review =
        _quickTile(colors_, QStringLiteral("rate_review"),
                   view ? QStringLiteral("রিভিউ দেখুন") : QStringLiteral("রিভিউ লিখুন"), [this, view]() {
                     if (view)
                       _scrollToKey(kReviewsKey);
                     else
                       _openComposer();
                   });
    review->setObjectName(QStringLiteral("reviewTile"));
    l->addWidget(review, 1);
  }
  auto* share =
      _quickTile(colors_, QStringLiteral("share"), QStringLiteral("শেয়ার করুন"), [this]() { _share(); });
  share->setObjectName(QStringLiteral("shareTile"));
  l->addWidget(share, 1);
  return row;
}

void StoryDetailScreen::_scrollToKey(const QString& key) {
  // The list lays every section out at once, so the title is there to scroll to.
  if (!list_ || !PageGuard::standsInNavigator(this)) return;
  QWidget* target = list_->content()->findChild<QWidget*>(key);
  if (!target) return;
  const int viewport = list_->viewport()->height();
  const int y = target->mapTo(list_->content(), QPoint(0, 0)).y() - int(std::lround(viewport * 0.02));
  const int to = std::clamp(y, 0, list_->verticalScrollBar()->maximum());
  const int from = list_->offset();
  if (scrollAnim_) scrollAnim_->deleteLater();
  if (AnimDriver::animationsDisabled() || from == to) {
    list_->setOffset(to);
    return;
  }
  auto* anim = new AnimDriver(list_, kScrollToMs, AnimDriver::Mode::Once);
  scrollAnim_ = anim;
  QPointer<ScrollList> list(list_);
  auto step = [anim, list, from, to]() {
    if (!list) return;
    const double t = curves::easeOut().valueForProgress(anim->value());
    list->setOffset(int(std::lround(from + (to - from) * t)));
  };
  anim->onTick(step);
  anim->onFinished([anim, step]() {
    step();
    anim->deleteLater();
  });
  anim->start();
}

// ---- save, follow, writer --------------------------------------------------------------------------

QCoro::Task<> StoryDetailScreen::_handleSaveToggle() {
  const InFlight::Ticket ticket = toggles_.take(QStringLiteral("save"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard) co_return;
  const ApiReply r = co_await ApiService::toggleSaveStory(state_->storyId);
  if (!guard.open()) co_return;
  const Json& ok = r["success"];
  if (!isTrue(ok)) co_return;
  const Json& saved = r["saved"];
  state_->_saved = isTrue(saved);
  build();
  _snack(r.message());
}

QCoro::Task<> StoryDetailScreen::_handleFollowToggle() {
  const InFlight::Ticket ticket = toggles_.take(QStringLiteral("follow"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard) co_return;
  const QString text = textForm(state_->at("writer_user_id")).trimmed();
  bool okId = false;
  const qint64 writer = text.toLongLong(&okId);
  if (!okId) co_return;
  const ApiReply r = co_await ApiService::toggleFollow(writer);
  if (!guard.open()) co_return;
  const Json& ok = r["success"];
  if (!isTrue(ok)) co_return;
  const Json& f = r["following"];
  const bool now = isTrue(f);
  if (now != state_->_following)
    state_->_followerCount = std::clamp<qint64>(state_->_followerCount + (now ? 1 : -1), 0, kFollowerMax);
  state_->_following = now;
  build();
}

void StoryDetailScreen::_openWriter() {
  const QString text = textForm(state_->at("writer_user_id")).trimmed();
  bool ok = false;
  const int id = text.toInt(&ok);
  if (!ok) return;
  PageRoutes::open(this, PageRoute::writerProfile, QVariant::fromValue(id));
}

// ---- staff tools -----------------------------------------------------------------------------------

QWidget* StoryDetailScreen::_staffTools() {
  const StoryDetailState* st = state_;
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  if (st->_canChangeCover()) {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("image");
    o.colour = colors_.accent();
    // Busy: no tap, so the kit draws it dimmed and it reacts to nothing.
    if (!st->_coverBusy) o.onTap = [this]() { _changeCover(); };
    auto* b = new LuxGhostButton(
        colors_, st->_coverBusy ? QStringLiteral("আপলোড হচ্ছে…") : QStringLiteral("কভার বদলান"), o);
    b->setObjectName(QStringLiteral("coverButton"));
    l->addWidget(b, 1);
  }
  if (st->_canFormat()) {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("auto_fix_high");
    o.colour = colors_.accent();
    o.onTap = [this]() { _openFormatEditor(); };
    auto* b = new LuxGhostButton(colors_, QStringLiteral("সাজসজ্জা"), o);
    b->setObjectName(QStringLiteral("formatButton"));
    l->addWidget(b, 1);
  }
  return row;
}

QCoro::Task<> StoryDetailScreen::_changeCover() {
  if (state_->_coverBusy) co_return;
  const PageGuard guard(this);
  state_->_coverBusy = true;
  build();
  const std::optional<ApiReply> r = co_await adminChangeCover(this, state_->storyId);
  if (!guard.open()) co_return;
  state_->_coverBusy = false;
  if (!r) {
    build();
    co_return;
  }
  // Every cover is fetched again, this one included.
  ImageCache::instance().clearMemory();
  QPixmapCache::clear();
  co_await _loadDetails(false);
}

QCoro::Task<> StoryDetailScreen::_openFormatEditor() {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant start = QVariant::fromValue(BookFormatStart{int(state_->storyId), {}, {}});
  co_await PageRoutes::push(nav, PageRoute::bookFormatEditor, start);
}

QWidget* StoryDetailScreen::_exclusiveControl() {
  const StoryDetailState* st = state_;
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new Icon(QStringLiteral("verified"), 24, colors_.accent()), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(
      colourLabel(QStringLiteral("ভেলুমান এক্সক্লুসিভ"), luxTextFont(14.5, QFont::Bold), colors_.text()));
  texts->addWidget(colourLabel(QStringLiteral("বইটি শুধু আমাদের কাছে থাকলে চালু করুন (কর্মীরাই দেখছেন)"),
                               luxTextFont(12), colors_.textMuted(), true));
  row->addLayout(texts, 1);
  if (st->_exclusiveBusy) {
    auto* s = shortBusyArc(colors_.accent(), 22, 2.4);
    s->setObjectName(QStringLiteral("exclusiveSpinner"));
    row->addWidget(s, 0, Qt::AlignVCenter);
  } else {
    auto* sw = new BandSwitch(colors_, st->_isExclusive(), [this](bool v) { _toggleExclusive(v); });
    sw->setObjectName(QStringLiteral("exclusiveSwitch"));
    sw->setProperty("on", st->_isExclusive());
    row->addWidget(sw, 0, Qt::AlignVCenter);
  }
  LuxGlassOptions o;
  o.padding = QMargins(14, 12, 14, 12);
  o.radius = 16;
  o.borderColor = withAlphaPct(colors_.accent(), 55);
  o.gradient = QLinearGradient(0, 0, 1, 1);
  o.gradient->setCoordinateMode(QGradient::ObjectMode);
  o.gradient->setColorAt(0, withAlphaPct(colors_.accent(), 12));
  o.gradient->setColorAt(1, withAlphaPct(colors_.accent(), 5));
  return new LuxGlass(colors_, inner, o);
}

QCoro::Task<> StoryDetailScreen::_toggleExclusive(bool value) {
  if (state_->_exclusiveBusy || !state_->_detail) co_return;
  const PageGuard guard(this);
  state_->_exclusiveBusy = true;
  build();
  const ApiReply r = co_await BrowseApi::setExclusive(state_->storyId, value);
  if (!guard.open()) co_return;
  state_->_exclusiveBusy = false;
  const Json& ok = r["success"];
  const bool success = isTrue(ok);
  if (success && state_->_detail) {
    const Json& now = r["is_exclusive"];
    (*state_->_detail)["is_exclusive"] = isTrue(now);
  }
  build();
  const QString msg = r.message().trimmed();
  _snack(!msg.isEmpty() ? msg : success ? QStringLiteral("হয়েছে") : QStringLiteral("কাজটি হয়নি"));
}

// ---- statistics, sample, summary -------------------------------------------------------------------

QWidget* StoryDetailScreen::_statsCard() {
  const StoryDetailState* st = state_;
  const Json detail = st->_detail.value_or(Json::object());
  const qint64 pages = storyPages(detail);
  QString kind = st->text("story_type").trimmed();
  if (kind.isEmpty()) kind = st->text("genre").trimmed();
  if (kind.isEmpty()) kind = QStringLiteral("—");
  const struct {
    const char* icon;
    QString value;
    QString caption;
  } cells[] = {
      {"calendar_month", _publishedLabel(detail), QStringLiteral("প্রকাশকাল")},
      {"description", pages < 1 ? QStringLiteral("—") : vlBn(pages), QStringLiteral("পৃষ্ঠা")},
      {"apartment", QStringLiteral("ভেলুমান"), QStringLiteral("প্রকাশক")},
      {"translate", QStringLiteral("বাংলা"), QStringLiteral("ভাষা")},
      {"category", kind, QStringLiteral("ধরন")},
  };
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const int n = int(std::size(cells));
  for (int i = 0; i < n; ++i) {
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("statCell"));
    cell->setAttribute(Qt::WA_TranslucentBackground);
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* c = new QVBoxLayout(cell);
    c->setContentsMargins(4, 2, 4, 2);
    c->setSpacing(4);
    c->addWidget(new Icon(QString::fromLatin1(cells[i].icon), 18, colors_.accent()), 0, Qt::AlignHCenter);
    auto* v = colourLabel(cells[i].value, luxTextFont(13, QFont::Bold), colors_.text(), true);
    v->setObjectName(QStringLiteral("statValue"));
    v->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    v->setMaximumHeight(v->fontMetrics().lineSpacing() * 2 + 2);
    c->addWidget(v);
    auto* cap = new BandElided(cells[i].caption, luxTextFont(11), colors_.textMuted(), Qt::AlignHCenter);
    cap->setObjectName(QStringLiteral("statCaption"));
    c->addWidget(cap);
    c->addStretch(1);
    row->addWidget(cell, 1);
    if (i + 1 < n) row->addWidget(new BandHairline(colors_.border()));
  }
  LuxGlassOptions o;
  o.padding = QMargins(6, 14, 6, 14);
  o.radius = 18;
  o.margin = QMargins(20, 0, 20, 0);
  return new LuxGlass(colors_, inner, o);
}

QWidget* StoryDetailScreen::_sampleBanner() {
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new Icon(QStringLiteral("auto_stories"), 28, colors_.accent()), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(
      colourLabel(QStringLiteral("বইটির প্রথম ৫ পৃষ্ঠা পড়ুন"), luxTextFont(14.5, QFont::Bold), colors_.text()));
  texts->addWidget(colourLabel(QStringLiteral("বিনামূল্যে দেখুন · কেনার আগেই পড়ে সিদ্ধান্ত নিন"), luxTextFont(12),
                               colors_.textMuted(), true));
  row->addLayout(texts, 1);
  auto* pill = new BandPill(QStringLiteral("একটু পড়ুন"), colors_.accent(), QColor(Qt::white));
  pill->setObjectName(QStringLiteral("samplePill"));
  row->addWidget(pill, 0, Qt::AlignVCenter);
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  o.radius = 18;
  o.margin = QMargins(20, 0, 20, 0);
  o.borderColor = withAlphaPct(colors_.accent(), 35);
  o.gradient = QLinearGradient(0, 0, 1, 1);
  o.gradient->setCoordinateMode(QGradient::ObjectMode);
  o.gradient->setColorAt(0, withAlphaPct(colors_.accent(), 14));
  o.gradient->setColorAt(1, withAlphaPct(colors_.accent(), 6));
  o.onTap = [this]() { _openPreview(); };
  return new LuxGlass(colors_, inner, o);
}

QWidget* StoryDetailScreen::_summaryCard() {
  StoryDetailState* st = state_;
  const QString text = st->text("summary").trimmed();
  const bool isLong = text.size() > kSummaryFold;
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(_sectionTitle(
      colors_, st->_isPaid() ? QStringLiteral("বইয়ের সারসংক্ষেপ") : QStringLiteral("বইটি সম্পর্কে")));
  auto* body = new BandSummaryText(text, colors_.textSoft(), isLong, st->_summaryOpen);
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
    *place = [this, st, b, holder, hl, place]() {
      if (!holder) return;
      clearLayout(hl);
      LuxGhostButtonOptions opt;
      opt.icon =
          st->_summaryOpen ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
      opt.height = 36;
      opt.colour = colors_.accent();
      std::weak_ptr<std::function<void()>> again = place;
      opt.onTap = [st, b, again]() {
        st->_summaryOpen = !st->_summaryOpen;
        if (b) {
          b->setOpen(st->_summaryOpen);
          b->setProperty("fades", b->fades());
        }
        if (auto f = again.lock()) (*f)();
      };
      auto* t = new LuxGhostButton(
          colors_, st->_summaryOpen ? QStringLiteral("কম দেখান") : QStringLiteral("আরও পড়ুন"), opt);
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
