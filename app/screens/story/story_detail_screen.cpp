#include "screens/story/story_detail_screen.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/busy_arc.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/messenger.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "screens/story/book_preview_sheet.h"
#include "screens/story/floating_book.h"
#include "screens/story/story_hero.h"
#include "services/api_service.h"
#include "services/app_links.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "services/download_service.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audiobook_entry_button.h"
#include "widgets/purchase/cart_button.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/verified_badge.h"
#include "widgets/share/app_links_sheet.h"
#include "core/ui/toast.h"
#include "widgets/story_list/story_price.h"
#include "widgets/colour_label.h"

namespace {

// A box of fixed height around a child placed at given insets.
QWidget* storyInset(QWidget* child, int left, int top, int right, int bottom) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(left, top, right, bottom);
  l->setSpacing(0);
  l->addWidget(child);
  return box;
}

// The author's avatar: a sweep ring, a ring of the page colour, and the picture or the initial.
class StoryAuthorAvatar : public QWidget {
 public:
  StoryAuthorAvatar(const LuxColors& colors, const QString& name, const QString& picture) : colors_(colors) {
    setFixedSize(56, 56);
    setAttribute(Qt::WA_TranslucentBackground);
    initial_ = StoryDetailScreen::authorInitial(name);
    if (ImageCache::isFetchable(picture)) {
      image_ = ImageCache::instance().cached(picture, QSize(160, 160));
      if (image_.isNull())
        ImageCache::instance().load(picture, QSize(160, 160), this, [this](const QImage& img) {
          image_ = img;
          update();
        });
    }
  }
  const QString& initial() const { return initial_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    QList<QColor> ring = colors_.gradColors();
    ring << colors_.teal() << ring.value(0);
    p.setPen(QPen(QBrush(sweepGradient(outer.center(), evenStops(ring), -90)), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(outer);
    const QRectF inner = outer.adjusted(3.25, 3.25, -3.25, -3.25);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colors_.accent(), 16));
    p.drawEllipse(inner);
    if (!image_.isNull()) {
      QPainterPath clip;
      clip.addEllipse(inner);
      p.setClipPath(clip);
      p.drawImage(inner, image_);
      return;
    }
    p.setPen(colors_.accentText());
    p.setFont(luxSerif(colors_.accentText(), 20, {.weight = 800}).font());
    p.drawText(inner, Qt::AlignCenter, initial_);
  }

 private:
  LuxColors colors_;
  QString initial_;
  QImage image_;
};

// The follow chip: gradient "অনুসরণ করুন", or the soft "অনুসরণ করছেন".
class StoryFollowChip : public LuxInk {
 public:
  StoryFollowChip(const LuxColors& colors, bool following, std::function<void()> onTap)
      : colors_(colors), following_(following) {
    setTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF fm(luxTextFont(12.5, 700));
    setFixedSize(int(std::ceil(fm.horizontalAdvance(label()))) + 28, int(std::ceil(fm.height())) + 16);
  }
  QString label() const { return following_ ? QStringLiteral("অনুসরণ করছেন") : QStringLiteral("অনুসরণ করুন"); }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    return path;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (following_)
      p.setBrush(withAlphaPct(colors_.accent(), 16));
    else
      p.setBrush(colors_.grad(rect()));
    p.drawRoundedRect(QRectF(rect()), 20, 20);
    p.setPen(following_ ? colors_.textMuted() : QColor(Qt::white));
    p.setFont(luxTextFont(12.5, 700));
    p.drawText(rect(), Qt::AlignCenter, label());
  }

 private:
  LuxColors colors_;
  bool following_;
};

// The top bar's background: clear, or the page colour at 96 % with a hairline, blended over 220 ms.
class StoryTopBar : public QWidget {
 public:
  StoryTopBar(const LuxColors& colors, bool wasSolid, bool solid, bool hairline)
      : colors_(colors), hairline_(hairline) {
    setAttribute(Qt::WA_TranslucentBackground);
    tween_ = new LuxShownTween(this, 220, curves::easeOutCubic(), wasSolid ? 1 : 0, solid ? 1 : 0,
                               [this]() { update(); });
  }
  double solidNow() const { return tween_->value(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double k = std::clamp(tween_->value(), 0.0, 1.0);
    if (k <= 0) return;
    QPainter p(this);
    p.fillRect(rect(), withAlphaPct(colors_.bg(), 96 * k));
    if (hairline_) {
      // The border colour is itself faint: fade it, never make it opaque.
      QColor line = colors_.border();
      line.setAlphaF(line.alphaF() * k);
      p.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }
  }

 private:
  LuxColors colors_;
  bool hairline_;
  LuxShownTween* tween_;
};

}  // namespace

// ---- the page ------------------------------------------------------------------------------------

QString StoryDetailScreen::cacheKey(qint64 storyId) {
  return sessionUserKey() + QLatin1Char(':') + QString::number(storyId);
}

StoryDetailScreen::StoryDetailScreen(qint64 storyId)
    : state_(new StoryDetailState(storyId, this)),
      reviews_(new StoryReviews(this)),
      colors_(ThemeNotifier::isDarkMode.value()),
      offsets_(new ScrollOffsetStore(this)) {
  setObjectName(QStringLiteral("StoryDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    build();
  });
  CartService::load();
  CrmTracker::storyView(Json(storyId));
  build();
  QPointer<StoryDetailScreen> self(this);
  [](QPointer<StoryDetailScreen> page) -> QCoro::Task<> {
    co_await DownloadService::load();
    if (page) page->build();
  }(self);
  _loadDetails();
  _loadComments();
}

StoryDetailScreen::~StoryDetailScreen() = default;

QString StoryDetailScreen::authorInitial(const QString& name) { return nameInitial(name); }

QCoro::Task<> StoryDetailScreen::_loadDetails(bool silent) {
  const PageGuard guard(this);
  StoryDetailState* st = state_;
  const qint64 id = st->storyId;
  const QString key = cacheKey(id);
  if (auto it = _cache.find(key); it != _cache.end() && !st->_detail) {
    st->_detail = it->second.story;
    st->_episodeRows = it->second.episodes;
    st->_readFlags();
    st->_loading = false;
    build();
    _loadRelated();
  } else if (!silent && !st->_detail) {
    st->_loading = true;
    build();
  }
  const ApiReply r = co_await WorkflowApi::getStoryCardDetails(id);
  if (!guard) co_return;
  const bool held = st->_detail.has_value();
  st->_loading = false;
  const Json& story = r["story"];
  const Json& episodes = r["episodes"];
  // A success without the story as an object or the episodes as a list counts as failed.
  if (r.success() && story.is_object() && episodes.is_array()) {
    CacheEntry entry{story, QList<Json>(episodes.begin(), episodes.end())};
    _cache[key] = entry;
    st->_detail = entry.story;
    st->_episodeRows = entry.episodes;
    st->_readFlags();
    st->_failMessage.clear();
  } else if (!st->_detail) {
    st->_failMessage = r.message();
  }
  // During a pull the page is built once, when both loads are done: a new list now would drop
  // the spinner of the pull still waiting for the comments.
  if (!refreshing_) build();
  st->notify();
  if (!held && st->_detail) _loadRelated();
}

QCoro::Task<> StoryDetailScreen::_loadComments() {
  const PageGuard guard(this);
  state_->_commentsLoading = true;
  state_->notify();
  const ApiReply r = co_await ApiService::getComments(state_->storyId);
  if (!guard) co_return;
  state_->_commentsLoading = false;
  if (r.success() && r["comments"].is_array()) {
    const Json& c = r["comments"];
    state_->_commentRows = QList<Json>(c.begin(), c.end());
  }
  state_->notify();
}

QCoro::Task<> StoryDetailScreen::_loadRelated() {
  const QString genre = state_->text("genre").trimmed();
  if (genre.isEmpty() || !state_->_related.isEmpty()) co_return;
  const PageGuard guard(this);
  const QString own = QString::number(state_->storyId);
  const ApiReply r = co_await BrowseApi::getStories(genre, 0);
  if (!guard) co_return;
  if (!r.success() || !r["stories"].is_array()) co_return;
  QList<Json> related;
  for (const Json& s : r["stories"]) {
    if (!s.is_object()) continue;
    if (textForm(json::at(s, "id")) == own) continue;
    related << s;
    if (related.size() == kRelatedMax) break;
  }
  state_->_related = related;
  if (!refreshing_) build();
}

QCoro::Task<> StoryDetailScreen::_refresh() {
  const PageGuard guard(this);
  // A pull may ask for the category list once more.
  if (hero_) hero_->newLoad();
  refreshing_ = true;
  auto details = _loadDetails(true);
  auto comments = _loadComments();
  co_await details;
  co_await comments;
  if (!guard) co_return;
  refreshing_ = false;
  build();
}

void StoryDetailScreen::_onScroll() {
  const bool scrolled = list_ && list_->offset() > kScrolledPast;
  if (scrolled == state_->_scrolledPastHero) return;
  state_->_scrolledPastHero = scrolled;
  buildTopBar();
}

QCoro::Task<bool> StoryDetailScreen::_gate() {
  LoginGateTexts t;
  t.bookTitle = state_->text("story_title");
  t.author = state_->text("author_name");
  co_return co_await LoginGate::require(this, t);
}

void StoryDetailScreen::_snack(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  pages::_toast(this, text, {.whileOpen = false});
}

QCoro::Task<> StoryDetailScreen::_buyOrSubscribe() {
  if (state_->_canBuyAlone())
    co_await _openBuyScreen();
  else
    _snack(kNoPriceYet);
}

QCoro::Task<> StoryDetailScreen::_openBuyScreen() {
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard.open()) co_return;
  const Json& cover = state_->at("cover_url");
  const QVariant book = QVariant::fromValue(PurchaseStart{
      state_->storyId, state_->text("story_title"), state_->_price(),
      cover.is_null() ? state_->text("cover_thumb_url") : asText(cover), state_->text("author_name"), false});
  QPointer<Navigator> nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant result = co_await PageRoutes::push(nav, PageRoute::buyBook, book);
  if (!guard) co_return;
  if (result.typeId() == QMetaType::Bool && result.toBool()) {
    CartService::remove(Json(state_->storyId), QStringLiteral("purchased"));
    co_await _loadDetails();
  } else {
    // The reader may leave while the purchase was accepted: a granted book must not stay locked.
    co_await _loadDetails(true);
  }
}

QCoro::Task<> StoryDetailScreen::_openPreview() { co_await openBookPreview(this); }

QString StoryDetailScreen::shareLink() const {
  // Only a writer id that is a whole number above 0 names an author page.
  const Json& writer = state_->at("writer_user_id");
  const QString text = textForm(writer).trimmed();
  bool ok = false;
  const qint64 id = text.toLongLong(&ok);
  const bool whole = ok && id > 0 && text == QString::number(id);
  return whole ? AppLinks::author(writer) : AppLinks::storePage();
}

QString StoryDetailScreen::shareText() const {
  return QStringList{QStringLiteral("📖 \"") + state_->text("story_title") + QStringLiteral("\" — ") +
                         state_->text("author_name"),
                     QStringLiteral("Vellumo-এ পড়ুন:"), shareLink(), QString(),
                     QStringLiteral("📲 অ্যাপ: ") + AppLinks::storePage()}
      .join(QLatin1Char('\n'));
}

void StoryDetailScreen::_share() {
  showShareSheet(this, QStringLiteral("লিংকটি বন্ধুদের পাঠান — তারা লেখকের পাতা থেকে বইটি খুঁজে পাবে।"),
                 shareLink(), shareText(), QStringLiteral("বইটি শেয়ার করুন"));
}

QCoro::Task<> StoryDetailScreen::_handleWishlistToggle() {
  if (wishlistBusy_) co_return;
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard) co_return;
  wishlistBusy_ = true;
  const ApiReply r = co_await ApiService::toggleWishlistStory(state_->storyId);
  if (!guard) co_return;
  wishlistBusy_ = false;
  if (!r.success() || !guard.open()) co_return;
  const Json& w = r["wishlisted"];
  state_->_wishlisted = isTrue(w);
  buildTopBar();
  state_->notify();
  _snack(r.message());
}

QWidget* StoryDetailScreen::_sectionTitle(const LuxColors& colors, const QString& title, const QString& key,
                                          QWidget* trailing) {
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  if (!key.isEmpty()) row->setObjectName(key);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(20, 0, 20, 0);
  l->setSpacing(8);
  auto* t = colourLabel(title, luxSerif(colors.text(), 19, {.weight = 800}).font(), colors.text());
  t->setObjectName(QStringLiteral("sectionTitle"));
  l->addWidget(t, 1);
  if (trailing) l->addWidget(trailing);
  return row;
}

QList<qint64> StoryDetailScreen::relatedIds() const {
  QList<qint64> out;
  for (const Json& s : state_->_related) out << wholeNumberOf(json::at(s, "id"));
  return out;
}

bool StoryDetailScreen::topBarSolid() const { return state_->_scrolledPastHero || !state_->_detail; }

// ---- build ---------------------------------------------------------------------------------------

void StoryDetailScreen::build() {
  clearLayout(layout());
  list_ = nullptr;
  sticky_ = nullptr;
  buyButton_ = nullptr;
  relatedRow_ = nullptr;
  retry_ = nullptr;
  sections_.clear();
  const StoryDetailState* st = state_;

  auto* stage = new QWidget;
  stage->setAttribute(Qt::WA_TranslucentBackground);
  stage_ = stage;
  stageLayout_ = new QVBoxLayout(stage);
  stageLayout_->setContentsMargins(0, 0, 0, 0);
  stageLayout_->setSpacing(0);
  if (st->_loading) {
    body_ = Body::loading;
    auto* spin = shortBusyArc(colors_.accent(), 36, 2.4);
    spin->setObjectName(QStringLiteral("loadingSpinner"));
    stageLayout_->addStretch(1);
    stageLayout_->addWidget(spin, 0, Qt::AlignCenter);
    stageLayout_->addStretch(1);
  } else if (!st->_detail) {
    body_ = Body::notFound;
    stageLayout_->addStretch(1);
    auto* nf = colourLabel(kNotFound, luxTextFont(15), colors_.textMuted());
    nf->setObjectName(QStringLiteral("notFound"));
    stageLayout_->addWidget(nf, 0, Qt::AlignCenter);
    if (!st->_failMessage.trimmed().isEmpty()) {
      auto* msg = colourLabel(st->_failMessage, luxTextFont(13), colors_.textMuted(), true);
      msg->setObjectName(QStringLiteral("failMessage"));
      msg->setAlignment(Qt::AlignCenter);
      stageLayout_->addSpacing(8);
      stageLayout_->addWidget(storyInset(msg, 32, 0, 32, 0));
      LuxGhostButtonOptions o;
      o.icon = QStringLiteral("refresh");
      o.onTap = [this]() { _loadDetails(); };
      auto* retry = new LuxGhostButton(colors_, kRetry, o);
      retry->setObjectName(QStringLiteral("retryButton"));
      retry_ = retry;
      stageLayout_->addSpacing(14);
      stageLayout_->addWidget(retry, 0, Qt::AlignCenter);
    }
    stageLayout_->addStretch(1);
  } else {
    body_ = Body::shown;
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("storyList"));
    list->setIndicatorColour(colors_.accent());
    list->setOnRefresh([this]() { return _refresh(); });
    // A rebuild (a reply, a follow) keeps the reader's place.
    list->setStorage(offsets_, QStringLiteral("story"));
    list_ = list;
    auto add = [&](QWidget* w, const char* name, int gapAbove, int rise = -1, int side = 0) {
      if (!w) return;
      w->setObjectName(w->objectName().isEmpty() ? QString::fromLatin1(name) : w->objectName());
      sections_ << QString::fromLatin1(name);
      QWidget* placed = rise >= 0 ? static_cast<QWidget*>(new LuxRise(w, rise)) : w;
      list->addWidget(storyInset(placed, side, gapAbove, side, 0));
    };
    add(_hero(), "_hero", 0);
    add(_mainButtons(), "_mainButtons", 6, 0);
    if (st->text("audio_kind") == QLatin1String("book"))
      add(new AudiobookEntryButton(colors_, st->storyId), "audiobookEntry", 0);  // its own 20/12 margins
    add(_quickGrid(), "_quickGrid", 14, 1);
    if (st->_canMarkExclusive()) add(_exclusiveControl(), "_exclusiveControl", 14, -1, 20);
    if (st->_canChangeCover() || st->_canFormat()) add(_staffTools(), "_staffTools", 12, -1, 20);
    add(_statsCard(), "_statsCard", 18, 2);
    if (st->_locked()) add(_sampleBanner(), "_sampleBanner", 16);
    if (!st->text("summary").trimmed().isEmpty()) add(_summaryCard(), "_summaryCard", 26);
    if (!st->_locked() && !st->_isOwnStory()) add(_rateCard(), "_rateCard", 26);
    add(_reviewsSection(), "_reviewsSection", 26);
    add(_authorCard(), "_authorCard", 26);
    if (!st->_related.isEmpty()) add(_relatedSection(), "_relatedSection", 28);
    // A locked story's sticky bar takes the bottom inset.
    bottomPadding_ = kBottomPadding + (st->_locked() ? 0 : kBottomInset);
    auto* end = new QWidget;
    end->setFixedHeight(bottomPadding_);
    list->addWidget(end);
    connect(list, &ScrollList::offsetChanged, this, [this](int) { _onScroll(); });
    stageLayout_->addWidget(list, 1);
  }
  auto* body = new QWidget;
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(0);
  bl->addWidget(stage, 1);
  if (st->_detail && st->_locked()) {
    sticky_ = buildStickyBar();
    bl->addWidget(sticky_);
  }
  layout()->addWidget(new LuxAmbient(colors_, body));
  stage->installEventFilter(this);
  buildTopBar();
}

void StoryDetailScreen::buildTopBar() {
  ++topBarBuilds_;
  if (topBar_) {
    topBar_->hide();
    topBar_->deleteLater();
  }
  const StoryDetailState* st = state_;
  const bool held = st->_detail.has_value();
  const bool solid = topBarSolid();
  // The background blends from the bar's last look over 220 ms.
  auto* bar = new StoryTopBar(colors_, barWasSolid_, solid, solid && held);
  barWasSolid_ = solid;
  bar->setObjectName(QStringLiteral("topBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(14, 8, 14, 8);
  row->setSpacing(10);
  const bool overImage = !solid;
  LuxIconButtonOptions back;
  back.tooltip = QStringLiteral("ফিরে যান");
  back.onImage = overImage;
  auto* backButton = new LuxIconButton(
      colors_, QStringLiteral("arrow_back"),
      [this]() {
        if (Navigator* nav = Navigator::of(this); nav && nav->canPop()) nav->maybePop();
      },
      back);
  backButton->setObjectName(QStringLiteral("backButton"));
  row->addWidget(backButton);
  auto* titleBox = new QWidget;
  titleBox->setObjectName(QStringLiteral("topTitle"));
  titleBox->setAttribute(Qt::WA_TranslucentBackground);
  auto* tl = new QHBoxLayout(titleBox);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(4);
  tl->addStretch(1);
  if (st->_isPaid()) tl->addWidget(new Icon(QStringLiteral("workspace_premium"), 15, colors_.accentText()));
  auto* title = colourLabel(st->text("story_title"), luxSerif(colors_.text(), 15).font(), colors_.text());
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tl->addWidget(title, 0);
  tl->addStretch(1);
  // The area keeps its place; only its content fades in or out (200 ms). The fade's effect lives
  // only while it runs, so a still bar paints without one.
  const bool titleShown = st->_scrolledPastHero && held;
  const bool fading = titleShown != titleWasShown_ && !MotionSettings::animationsOff();
  titleWasShown_ = titleShown;
  auto showContent = [titleBox](bool on) {
    for (QWidget* c : titleBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      c->setVisible(on);
  };
  showContent(titleShown || fading);
  if (fading) {
    auto* fade = new QGraphicsOpacityEffect(titleBox);
    fade->setOpacity(titleShown ? 0 : 1);
    titleBox->setGraphicsEffect(fade);
    auto tween = std::make_shared<LuxShownTween*>(nullptr);
    *tween =
        new LuxShownTween(titleBox, 200, curves::easeOut(), titleShown ? 0 : 1, titleShown ? 1 : 0,
                          [titleBox, tween, showContent, titleShown]() {
                            const LuxShownTween* t = *tween;
                            if (!t) return;
                            const double v = t->value();
                            if (v != t->target()) {
                              if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(titleBox->graphicsEffect()))
                                e->setOpacity(v);
                              return;
                            }
                            if (titleBox->graphicsEffect()) titleBox->setGraphicsEffect(nullptr);
                            showContent(titleShown);
                          });
  }
  titleBox->setProperty("titleShown", titleShown);
  titleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  row->addWidget(titleBox, 1);
  wishlist_ = nullptr;
  if (held) {
    LuxIconButtonOptions wo;
    wo.tooltip = QStringLiteral("উইশলিস্ট");
    wo.onImage = overImage;
    if (st->_wishlisted) wo.colour = QColor::fromRgba(colors_.isDark ? 0xFFFF6B9A : 0xFFF0457E);
    auto* wb = new LuxIconButton(
        colors_, st->_wishlisted ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
        [this]() { _handleWishlistToggle(); }, wo);
    wb->setObjectName(QStringLiteral("wishlistButton"));
    wishlist_ = wb;
    row->addWidget(wb);
    row->addSpacing(-2);
    auto* cart = new LuxCartButton(colors_, overImage);
    cart->setOnTap([this]() { _openCart(); });
    row->addWidget(cart);
    row->addSpacing(-2);
    LuxIconButtonOptions so;
    so.tooltip = QStringLiteral("শেয়ার");
    so.onImage = overImage;
    auto* share = new LuxIconButton(
        colors_, QStringLiteral("share"), [this]() { _share(); }, so);
    share->setObjectName(QStringLiteral("shareButton"));
    row->addWidget(share);
  }
  bar->setParent(stage_);
  bar->setGeometry(0, 0, stage_->width(), bar->sizeHint().height());
  bar->show();
  bar->raise();
  topBar_ = bar;
}

bool StoryDetailScreen::eventFilter(QObject* o, QEvent* e) {
  if (o == stage_ && e->type() == QEvent::Resize && topBar_)
    topBar_->setGeometry(0, 0, stage_->width(), topBar_->sizeHint().height());
  return Page::eventFilter(o, e);
}

QWidget* StoryDetailScreen::buildStickyBar() {
  const StoryDetailState* st = state_;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("stickyBar"));
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(12, 6, 12, 10 + kBottomInset);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  const bool alone = st->_canBuyAlone();
  auto* caption = colourLabel(alone ? QStringLiteral("এককালীন মূল্য") : QStringLiteral("পেইড বই"),
                              luxTextFont(11), colors_.textMuted());
  caption->setObjectName(QStringLiteral("stickyCaption"));
  texts->addWidget(caption);
  auto* value =
      colourLabel(alone ? QStringLiteral("৳") + vlBn(st->_price()) : QStringLiteral("দাম শীঘ্রই"),
                  luxSerif(colors_.text(), alone ? 22 : 15, {.weight = 800}).font(), colors_.text());
  value->setObjectName(QStringLiteral("stickyValue"));
  texts->addWidget(value);
  row->addLayout(texts, 1);
  LuxIconButtonOptions po;
  po.tooltip = QStringLiteral("একটু পড়ুন");
  po.size = 48;
  auto* preview = new LuxIconButton(
      colors_, QStringLiteral("menu_book"), [this]() { _openPreview(); }, po);
  preview->setObjectName(QStringLiteral("previewButton"));
  row->addWidget(preview);
  LuxGradientButtonOptions bo;
  bo.icon = QStringLiteral("bolt");
  bo.height = 48;
  if (alone) bo.onTap = [this]() { _buyOrSubscribe(); };
  buyButton_ = new LuxGradientButton(colors_, QStringLiteral("এখনই কিনুন"), bo);
  buyButton_->setObjectName(QStringLiteral("buyButton"));
  buyButton_->setFixedWidth(150);
  row->addWidget(buyButton_);
  LuxGlassOptions go;
  go.padding = QMargins(18, 10, 10, 10);
  go.radius = 26;
  go.shadow = true;
  auto* glass = new LuxGlass(colors_, content, go);
  outer->addWidget(glass);
  return box;
}

// ---- sections of the frame ------------------------------------------------------------------------

QWidget* StoryDetailScreen::_hero() {
  if (!hero_)
    hero_ = new StoryHero(this, [this]() {
      if (!refreshing_) build();  // a pull builds once, at its end
    });
  return hero_->_hero(colors_, colors_.isDark);
}

QWidget* StoryDetailScreen::_rateCard() { return reviews_->_rateCard(colors_); }

QWidget* StoryDetailScreen::_reviewsSection() { return reviews_->_reviewsSection(colors_); }

QWidget* StoryDetailScreen::_authorCard() {
  const StoryDetailState* st = state_;
  const QString name = st->text("author_name").trimmed();
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* avatar = new StoryAuthorAvatar(colors_, name, st->text("writer_picture_url"));
  avatar->setObjectName(QStringLiteral("authorAvatar"));
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(colourLabel(QStringLiteral("লেখক"), luxTextFont(11), colors_.textMuted()));
  AuthorNameStyle style;
  style.size = 16;
  style.color = colors_.text();
  style.family = kLuxSerifFamily;
  auto* nameRow = new AuthorNameWithBadge(name, isTruthy(st->at("is_verified")), style);
  nameRow->setObjectName(QStringLiteral("authorName"));
  texts->addWidget(nameRow);
  texts->addSpacing(2);
  auto* fr = new QHBoxLayout;
  fr->setSpacing(4);
  fr->addWidget(new Icon(QStringLiteral("people"), 14, colors_.textMuted()));
  auto* followers = colourLabel(vlBn(st->_followerCount) + QStringLiteral(" জন অনুসারী"), luxTextFont(12),
                                colors_.textMuted());
  followers->setObjectName(QStringLiteral("followerCount"));
  fr->addWidget(followers);
  fr->addStretch(1);
  texts->addLayout(fr);
  row->addLayout(texts, 1);
  if (!st->_isOwnStory()) {
    auto* chip = new StoryFollowChip(colors_, st->_following, [this]() { _handleFollowToggle(); });
    chip->setObjectName(QStringLiteral("followChip"));
    row->addWidget(chip);
  }
  LuxGlassOptions go;
  go.padding = QMargins(14, 14, 14, 14);
  go.radius = 22;
  go.shadow = true;
  go.margin = QMargins(20, 0, 20, 0);
  go.onTap = [this]() { _openWriter(); };
  return new LuxGlass(colors_, content, go);
}

QWidget* StoryDetailScreen::_relatedSection() {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  auto* all = new LuxTapArea(6);
  auto* allLabel = colourLabel(QStringLiteral("সব দেখুন"), luxTextFont(13, 700), colors_.accentText());
  auto* al = new QHBoxLayout(all);
  al->setContentsMargins(0, 0, 0, 0);
  al->addWidget(allLabel);
  all->setObjectName(QStringLiteral("seeAll"));
  const QString genre = state_->text("genre").trimmed();
  all->setTap([this, genre]() { PageRoutes::open(this, PageRoute::genreBrowse, genre); });
  col->addWidget(_sectionTitle(colors_, QStringLiteral("এরকম আরও বই"), {}, all));
  auto* strip = new QWidget;
  strip->setAttribute(Qt::WA_TranslucentBackground);
  auto* sr = new QHBoxLayout(strip);
  sr->setContentsMargins(20, 0, 20, 0);
  sr->setSpacing(14);
  for (const Json& s : state_->_related) {
    const qint64 id = wholeNumberOf(json::at(s, "id"));
    auto* cardBody = new QWidget;
    cardBody->setAttribute(Qt::WA_TranslucentBackground);
    cardBody->setFixedWidth(118);
    auto* cl = new QVBoxLayout(cardBody);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    LuxCoverOptions co;
    co.width = 118;
    co.height = 170;
    co.radius = 12;
    co.cacheWidth = 340;
    co.shadow = true;
    auto* cover = new LuxCover(s, co);
    cover->setFixedSize(118, 170);
    auto* pill =
        new LuxTag(storyPriceLabel(s), storyIsPaid(s) ? colors_.accent() : colors_.green(), Qt::white);
    pill->setParent(cover);
    pill->adjustSize();
    pill->move(118 - 7 - pill->width(), 7);
    auto* badge = new AudioBadge(json::at(s, "id"), true, cover);
    badge->adjustSize();
    badge->move(7, 170 - 7 - badge->height());
    cl->addWidget(cover);
    cl->addSpacing(8);
    auto* t =
        colourLabel(asText(json::at(s, "story_title")), luxSerif(colors_.text(), 13).font(), colors_.text());
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cl->addWidget(t);
    cl->addSpacing(1);
    auto* a = colourLabel(asText(json::at(s, "author_name")), luxTextFont(11), colors_.textMuted());
    a->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cl->addWidget(a);
    cl->addStretch(1);
    auto* card = new LuxTapArea(12);
    card->setObjectName(QStringLiteral("related_") + QString::number(id));
    auto* kl = new QVBoxLayout(card);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(cardBody);
    card->setTap([this, id]() {
      if (Navigator* nav = Navigator::of(this)) nav->open(new StoryDetailScreen(id));
    });
    sr->addWidget(card);
  }
  sr->addStretch(1);
  auto* scroller = new QScrollArea;
  scroller->setObjectName(QStringLiteral("relatedRow"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidget(strip);
  scroller->setWidgetResizable(true);
  scroller->setFixedHeight(232 + 10);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                          luxScrollBarCss(colors_));
  scroller->viewport()->setAutoFillBackground(false);
  strip->setAutoFillBackground(false);
  relatedRow_ = scroller;
  col->addWidget(scroller);
  return w;
}
