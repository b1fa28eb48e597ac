#include "home_screen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTime>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/clock.h"
#include "core/ui/search_pause.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "hero_carousel.h"
#include "home_cards.h"
#include "home_lux_header.h"
#include "widgets/audio/continue_listening_row.h"
#include "widgets/people/authors_section.h"
#include "widgets/brand_art.h"
#include "services/api_service.h"
#include "services/audiobook_api.h"
#include "services/live_api.h"
#include "services/nav_requests.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "story_list_screen.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/net_image.h"
#include "core/ui/page_guard.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"

namespace {

// A horizontal row that scrolls sideways (wheel or drag of its bar) inside the vertical list.
QWidget* homeShelf(const QList<QWidget*>& items, int height, const QColor& handle, int spacing = 14) {
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("homeShelf"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->horizontalScrollBar()->setStyleSheet(luxScrollBarCss(handle));
  area->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("shelfRow"));
  inner->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(spacing);
  for (QWidget* w : items) {
    // Items keep their own width; the row scrolls instead of squeezing them.
    w->setMinimumWidth(std::max(w->minimumWidth(), w->sizeHint().width()));
    row->addWidget(w, 0, Qt::AlignTop);
  }
  row->addStretch(1);
  area->setWidget(inner);
  inner->setAutoFillBackground(false);  // the scroll area turns it on
  // Inside a scroll area (Base behind) labels would draw in the Text role, not their WindowText.
  inner->setBackgroundRole(QPalette::Window);
  area->setWidgetResizable(true);
  area->setFixedHeight(height + 10);
  return area;
}

// A column with outer side margins and a bottom space.
QWidget* homeBlock(QList<QWidget*> parts, int bottom, int side = 0) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(side, 0, side, bottom);
  l->setSpacing(10);
  for (QWidget* p : parts)
    if (p) l->addWidget(p);
  return w;
}

}  // namespace

// ---- static helpers -----------------------------------------------------------------------------

qint64 HomeScreen::_storyIdOf(const Json& storyId) { return std::max<qint64>(0, wholeNumberOf(storyId)); }

void HomeScreen::_openStory(QWidget* from, const Json& storyId) {
  const qint64 id = _storyIdOf(storyId);
  if (id <= 0) return;
  PageRoutes::open(from, PageRoute::storyDetail, QVariant::fromValue(id));
}

Json HomeScreen::storiesForGenre(const Json& pool, const QString& genre) {
  Json out = Json::array();
  const std::string g = genre.toStdString();
  for (const Json& s : asList(pool)) {
    if (out.size() >= 10) break;
    const Json& cats = json::at(s, "cats");
    bool inCats = false;
    if (cats.is_array())
      for (const Json& c : cats) inCats = inCats || (c.is_string() && c.get<std::string>() == g);
    const QString own = asText(json::at(s, "genre"));
    bool match = false;
    if (genre == QStringLiteral("কবিতা")) {
      match = inCats || own == QStringLiteral("কবিতা") || own == QStringLiteral("ছড়া") ||
              asText(json::at(s, "story_type")) == QStringLiteral("কবিতা");
    } else if (genre == QStringLiteral("চিরায়ত সাহিত্য")) {
      const Json& pd = json::at(s, "is_pd");
      match = textForm(pd) == QStringLiteral("1") || isTrue(pd) || inCats;
    } else {
      match = inCats || own == genre;
    }
    if (match) out.push_back(s);
  }
  return out;
}

std::optional<TaxCategory> HomeScreen::_taxByName(const QString& name) {
  if (!TaxonomyApi::cache) return std::nullopt;
  for (const TaxCategory& c : *TaxonomyApi::cache)
    if (c.name == name) return c;
  return std::nullopt;
}

QStringList HomeScreen::pillGenres() {
  QStringList out;
  for (const QString& g : kHomeGenres) {
    if (out.size() >= 10) break;
    if (!TaxonomyApi::cache || _taxByName(g)) out << g;
  }
  return out;
}

QString HomeScreen::greetingAt(int hour) {
  if (hour >= 5 && hour <= 11) return QStringLiteral("শুভ সকাল");
  if (hour >= 12 && hour <= 15) return QStringLiteral("শুভ দুপুর");
  if (hour >= 16 && hour <= 18) return QStringLiteral("শুভ সন্ধ্যা");
  return QStringLiteral("শুভ রাত্রি");
}

QString HomeScreen::_greeting() const { return greetingAt(Clock::nowUtc().toLocalTime().time().hour()); }

std::optional<Json> HomeScreen::_heroStory() const {
  if (!topStories_.empty()) return topStories_[0];
  if (!stories_.empty()) return stories_[0];
  return std::nullopt;
}

Json HomeScreen::heroSlides() const {
  Json out = Json::array();
  if (!topStories_.empty()) {
    for (size_t i = 0; i < topStories_.size() && i < 3; ++i) out.push_back(topStories_[i]);
  } else if (auto s = _heroStory()) {
    out.push_back(*s);
  }
  return out;
}

int HomeScreen::streakOf(const Json& summary) {
  const Json& streak = json::at(summary, "streak");
  if (!streak.is_object()) return 0;
  return int(std::clamp<qint64>(wholeNumberOf(json::at(streak, "current")), 0, 1'000'000));
}

// ---- page ---------------------------------------------------------------------------------------

HomeScreen::HomeScreen()
    : colors_(ThemeNotifier::isDarkMode.value()),
      retryTimer_(new ClockTimer(this)),
      searchPause_(new SearchPause(kSearchMs, this, [this]() { runSearch(search_->text()); })),
      liveTimer_(new ClockTimer(this)) {
  setObjectName(QStringLiteral("HomeScreen"));
  // Filled with the opaque page colour: what lies beneath is not painted again under every step
  // of the header's and the hero's loops.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("homeHeader"));
  headerLay_ = new QVBoxLayout(header_);
  headerLay_->setContentsMargins(16, 12, 16, 8);
  headerLay_->setSpacing(12);
  lay->addWidget(header_);
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("homeList"));
  searchList_ = new ScrollList;
  searchList_->setObjectName(QStringLiteral("homeSearch"));
  for (ScrollList* l : {list_, searchList_}) {
    QPointer<HomeScreen> self(this);
    l->setOnRefresh([self]() -> QCoro::Task<> {
      if (self) co_await self->_refreshAll();
    });
    stack_->addWidget(l);
  }
  lay->addWidget(body, 1);
  for (int i = 0; i < kEntries; ++i) {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("homeEntry%1").arg(i));
    // Labels below draw in their WindowText, not in the Text role of the scroll area (Base).
    slot->setBackgroundRole(QPalette::Window);
    auto* sl = new QVBoxLayout(slot);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    slots_ << slot;
    // The first four entries rise into place one after another; later content swaps keep them.
    list_->addWidget(i < kRisingEntries ? static_cast<QWidget*>(new LuxRise(slot, i)) : slot);
  }

  retryTimer_->setObjectName(QStringLiteral("retryTimer"));
  connect(retryTimer_, &ClockTimer::timeout, this, [this]() { _refreshAll(); });
  connect(liveTimer_, &ClockTimer::timeout, this, [this]() { _loadLive(); });

  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });

  // The eight feeds start together; none waits for another.
  _loadStories();
  _loadTopStories();
  _loadContinueReading();
  _loadDailyQuote();
  _loadAppVersion();
  _loadNewStoriesThisWeek();
  _loadStreak();
  _loadLive();
  liveTimer_->start(kLiveMs, true);
  QPointer<HomeScreen> self(this);
  [](QPointer<HomeScreen> self) -> QCoro::Task<> {
    co_await TaxonomyApi::categories();
    if (!self) co_return;
    self->rebuildTop();
    self->rebuildExplore();
    self->rebuildGenres();
  }(self);
}

HomeScreen::~HomeScreen() {
  retryTimer_->stop();
  searchPause_->stop();
  liveTimer_->stop();
}

bool HomeScreen::retryPending() const { return retryTimer_->isActive(); }

QWidget* HomeScreen::entry(int index) const {
  if (index < 0 || index >= slots_.size()) return nullptr;
  QLayoutItem* item = slots_[index]->layout()->itemAt(0);
  return item ? item->widget() : nullptr;
}

HeroCarousel* HomeScreen::hero() const { return hero_; }

void HomeScreen::push(QWidget* page) {
  if (Navigator* nav = Navigator::of(this)) nav->open(page);
}

void HomeScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

void HomeScreen::restyle() {
  colors_ = LuxColors(ThemeNotifier::isDarkMode.value());
  list_->setIndicatorColour(colors_.accent());
  searchList_->setIndicatorColour(colors_.accent());
  buildHeader();
  delete hero_.data();
  rebuildAll();
  update();
}

void HomeScreen::rebuildAll() {
  rebuildTop();
  rebuildHero();
  rebuildQuote();
  rebuildContinue();
  rebuildTrending();
  rebuildNew();
  rebuildExplore();
  // The section has no inset of its own: it takes the one of the other sections.
  setEntry(7, homeBlock({new AuthorsSection(true)}, 30, 16));
  rebuildGenres();
  rebuildSearch();
}

void HomeScreen::setEntry(int index, QWidget* content) {
  QWidget* slot = slots_.value(index);
  if (!slot) return;
  QLayout* l = slot->layout();
  clearLayout(l);
  if (content) l->addWidget(content);
}

// ---- header -------------------------------------------------------------------------------------

void HomeScreen::buildHeader() {
  clearLayout(headerLay_);
  const bool member = isSignedIn();
  const QString name = member ? sessionUser->name().trimmed() : QString();
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  QWidget* picture = nullptr;
  if (!member) {
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("guestLogo"));
    logo->setPixmap(QPixmap::fromImage(splash::brandLogo(84))
                        .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    picture = logo;
  } else {
    const QString initial = nameInitial(name);
    const QFont font = luxSerif(Qt::white, 18).font();
    // The initial tile stands in while the picture loads, when it fails and when there is none.
    auto tile = [initial, font](QPainter& p, const QRectF& r) {
      p.setRenderHint(QPainter::Antialiasing);
      QLinearGradient g(r.topLeft(), r.bottomRight());
      g.setColorAt(0, QColor::fromRgba(0xFF2A2158));
      g.setColorAt(1, QColor::fromRgba(0xFF4B2A6E));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawEllipse(r);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(r, Qt::AlignCenter, initial);
    };
    auto* image = new NetImage(sessionUser->profilePictureUrl().trimmed(), QSize(120, 120), tile);
    image->setObjectName(QStringLiteral("memberPicture"));
    image->resize(40, 40);
    image->setRadius(20);
    picture = image;
  }
  auto* avatar = new LuxLiveAvatar(colors_, picture, 46, [this]() { openDrawer(); });
  avatar->setObjectName(QStringLiteral("headerAvatar"));
  row->addWidget(avatar);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  col->addWidget(new LuxGreeting(colors_, _greeting()));
  col->addWidget(new LuxPremiumName(colors_, name.isEmpty() ? kGuestName : name));
  row->addLayout(col, 1);
  streakSlot_ = new QHBoxLayout;
  streakSlot_->setContentsMargins(0, 0, 0, 0);
  row->addLayout(streakSlot_);
  showStreak();
  if (!member) {
    auto* login = new LuxGradientButton(
        colors_, QStringLiteral("লগইন করুন"),
        {.onTap = [this]() { PageRoutes::open(this, PageRoute::signIn); }, .height = 38, .fontSize = 13});
    login->setObjectName(QStringLiteral("loginButton"));
    row->addWidget(login);
  } else {
    auto* bell = new LuxBellButton(colors_, [this]() { PageRoutes::open(this, PageRoute::notifications); });
    bell->setObjectName(QStringLiteral("bellButton"));
    row->addWidget(bell);
  }
  auto* bag = new LuxBagButton(colors_, [this]() { PageRoutes::open(this, PageRoute::cart); });
  bag->setObjectName(QStringLiteral("bagButton"));
  row->addWidget(bag);
  headerLay_->addLayout(row);

  // The search field keeps its text across a rebuild of the header.
  const QString text = search_ ? search_->text() : QString();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("searchBar"));
  bar->setStyleSheet(QStringLiteral("#searchBar{background:%1;border:1px solid %2;border-radius:16px}")
                         .arg(colors_.glass().name(QColor::HexArgb), colors_.border().name(QColor::HexArgb)));
  // The glows of the avatar and the buttons above reach over the bar: kept as a picture, so their
  // frames do not lay out and draw the hint again.
  bar->setGraphicsEffect(new KeptPictureEffect(bar));
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(12, 4, 6, 4);
  bl->addWidget(new Icon(QStringLiteral("search"), 20, colors_.textMuted()));
  search_ = new QLineEdit(text);
  search_->setObjectName(QStringLiteral("searchField"));
  search_->setPlaceholderText(kSearchHint);
  search_->setFrame(false);
  search_->setFont(luxTextFont(14));
  search_->setStyleSheet(
      QStringLiteral("QLineEdit{background:transparent;color:%1}").arg(colors_.text().name()));
  search_->setMinimumHeight(36);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { _onSearchChanged(t); });
  bl->addWidget(search_, 1);
  auto* clear = new QPushButton;
  clear->setObjectName(QStringLiteral("clearSearch"));
  clear->setFlat(true);
  clear->setCursor(Qt::PointingHandCursor);
  clear->setFixedSize(30, 30);
  clear->setText(QStringLiteral("close"));
  clear->setFont(QFont(QStringLiteral("Material Icons"), 14));
  clear->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent}")
                           .arg(colors_.textMuted().name()));
  clear->setVisible(!text.isEmpty());
  connect(clear, &QPushButton::clicked, this, [this]() { _clearSearch(); });
  clear_ = clear;
  bl->addWidget(clear);
  headerLay_->addWidget(bar);
}

void HomeScreen::showStreak() {
  // Only the chip changes: the rest of the header (the search field the reader may be typing in)
  // stays as it is.
  if (!streakSlot_) return;
  clearLayout(streakSlot_);
  if (isSignedIn() && streakDays_ > 0) streakSlot_->addWidget(new LuxStreakChip(colors_, streakDays_));
}

// ---- sections -----------------------------------------------------------------------------------

QWidget* HomeScreen::emptyLine(const QString& text) {
  auto* l = paletteLabel(text, luxTextFont(13), colors_.textMuted());
  l->setObjectName(QStringLiteral("emptyLine"));
  l->setContentsMargins(16, 4, 16, 4);
  l->setWordWrap(true);
  return l;
}

QWidget* HomeScreen::skeletonRow() {
  QList<QWidget*> cards;
  for (int i = 0; i < 4; ++i) {
    auto* card = new QWidget;
    auto* l = new QVBoxLayout(card);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new LuxSkeleton(colors_, 118, 170, 12));
    l->addWidget(new LuxSkeleton(colors_, 96, 12, 6));
    l->addWidget(new LuxSkeleton(colors_, 64, 10, 6));
    cards << card;
  }
  QWidget* shelf = homeShelf(cards, 214, colors_.textMuted());
  shelf->setObjectName(QStringLiteral("skeletonRow"));
  return shelf;
}

void HomeScreen::rebuildTop() {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 20);
  l->setSpacing(12);
  if (liveNow_ >= 1 || liveToday_ >= 1) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("liveBar"));
    auto* bl = new QVBoxLayout(bar);
    bl->setContentsMargins(16, 0, 16, 0);
    bl->setSpacing(6);
    const auto line = [this](QWidget* marker, const QString& pre, qint64 n, const QString& post,
                             QWidget* tail) {
      auto* row = new QHBoxLayout;
      row->setSpacing(0);
      row->addWidget(marker);
      row->addSpacing(8);
      auto* number = paletteLabel(luxBnComma(n), luxTextFont(13, 800), colors_.text());
      number->setObjectName(QStringLiteral("liveNumber"));
      row->addWidget(paletteLabel(pre, luxTextFont(13), colors_.textSoft()));
      row->addWidget(number);
      row->addWidget(paletteLabel(post, luxTextFont(13), colors_.textSoft()));
      if (tail) {
        row->addSpacing(8);
        row->addWidget(tail);
      }
      row->addStretch(1);
      return row;
    };
    auto* badge = new LuxTag(QStringLiteral("লাইভ"), withAlphaPct(colors_.green(), 16), colors_.green());
    bl->addLayout(line(new LuxLiveDot(colors_.green(), 8), QStringLiteral("এই মুহূর্তে "), liveNow_,
                       QStringLiteral(" জন পড়ছেন"), badge));
    auto* dot = new QWidget;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px").arg(colors_.amber().name()));
    QWidget* faces = nullptr;
    if (!liveFaces_.isEmpty()) {
      faces = new QWidget;
      faces->setObjectName(QStringLiteral("liveFaces"));
      const QColor tones[] = {colors_.accent(), colors_.pink(), colors_.teal()};
      QStringList shown = liveFaces_;
      if (shown.size() < liveToday_) shown << QStringLiteral("+");
      // Each face overlaps the one before by 6 pixels: placed by hand, as a layout cannot overlap.
      constexpr int kFace = 22, kStep = kFace - 6;
      faces->setFixedSize(kFace + kStep * int(shown.size() - 1), kFace);
      for (int i = 0; i < shown.size(); ++i) {
        auto* face = paletteLabel(shown[i].left(2), luxTextFont(9, 700), Qt::white);
        face->setParent(faces);
        face->setObjectName(QStringLiteral("face"));
        face->setAlignment(Qt::AlignCenter);
        face->setFixedSize(kFace, kFace);
        face->move(kStep * i, 0);
        face->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:11px;border:2px solid %2}")
                                .arg(tones[i % 3].name(), colors_.bg().name()));
      }
    }
    bl->addLayout(line(dot, QStringLiteral("আজ "), liveToday_, QStringLiteral(" জন পাঠক পড়েছেন"), faces));
    bar->setFixedHeight(bar->sizeHint().height());
    l->addWidget(bar);
  }
  QList<QWidget*> pills;
  auto* all = new LuxChip(
      colors_, QStringLiteral("সব ক্যাটাগরি"), true, []() { NavRequests::openBrowseCategories(); },
      new Icon(QStringLiteral("grid_view"), 16, colors_.bg()));
  all->setObjectName(QStringLiteral("allCategoriesPill"));
  pills << all;
  for (const QString& g : pillGenres()) {
    const auto cat = _taxByName(g);
    auto* badge = new CategoryIconBadge(g, cat ? cat->icon : QString(),
                                        cat ? std::optional<QColor>(argb(cat->colors[0])) : std::nullopt, 26,
                                        false, false);
    auto* chip = new LuxChip(
        colors_, g, false, [this, g]() { _openGenre(g); }, badge);
    chip->setObjectName(QStringLiteral("genrePill"));
    pills << chip;
  }
  QWidget* shelf = homeShelf(pills, 40, colors_.textMuted(), 8);
  shelf->setObjectName(QStringLiteral("genrePills"));
  l->addWidget(shelf);
  setEntry(0, w);
}

void HomeScreen::rebuildHero() {
  const Json slides = heroSlides();
  if (slides.empty()) {
    hero_ = nullptr;
    auto* skel = new LuxSkeleton(colors_, std::nullopt, HeroCarousel::kHeight, HeroCarousel::kRadius);
    skel->setObjectName(QStringLiteral("heroSkeleton"));
    setEntry(1, homeBlock({skel}, 30, 16));
    return;
  }
  QPointer<HomeScreen> me(this);
  const auto label = [me](int i) {
    if (!me || me->topStories_.empty()) return QStringLiteral("নতুন প্রকাশিত");
    return i == 0 ? QStringLiteral("ট্রেন্ডিং ১ নম্বরে")
                  : QStringLiteral("ট্রেন্ডিং ") + vlBn(i + 1) + QStringLiteral(" নম্বরে");
  };
  if (hero_) {
    // The same carousel takes the new slides: its timer and float go on.
    if (hero_->stories() != slides) hero_->setStories(slides);
    return;
  }
  QPointer<HomeScreen> self(this);
  hero_ = new HeroCarousel(colors_, slides, label, [self](const Json& s) {
    if (self) _openStory(self, json::at(s, "id"));
  });
  setEntry(1, homeBlock({hero_}, 30, 12));
}

QWidget* HomeScreen::continueCard(const Json& item, bool only) {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new LuxCover(item, {.width = 52, .height = 74, .radius = 10, .cacheWidth = 170}));
  auto* col = new QVBoxLayout;
  col->setSpacing(6);
  auto* title = paletteLabel(asText(json::at(item, "story_title")), luxSerif(colors_.text(), 14).font(),
                             colors_.text());
  col->addWidget(title);
  const Json& fin = json::at(item, "is_finished");
  const bool finished = isTrue(fin);
  const qint64 p = std::clamp<qint64>(asInt(json::at(item, "last_read_percent")), 0, 100);
  auto* status =
      paletteLabel(finished ? QStringLiteral("পড়া শেষ ✓") : QStringLiteral("যেখানে থেমেছিলেন সেখান থেকে"),
                   luxTextFont(11.5), finished ? colors_.green() : colors_.textMuted());
  status->setObjectName(QStringLiteral("continueStatus"));
  col->addWidget(status);
  auto* bar = new LuxProgressBar(colors_, finished ? 1.0 : (p < 1 ? 0.04 : p / 100.0), 5,
                                 finished ? std::optional<QColor>(colors_.green()) : std::nullopt);
  bar->setObjectName(QStringLiteral("continueBar"));
  col->addWidget(bar);
  row->addLayout(col, 1);
  auto* button = new QLabel;
  button->setFixedSize(38, 38);
  button->setAlignment(Qt::AlignCenter);
  button->setFont(QFont(QStringLiteral("Material Icons"), 20));
  button->setText(finished ? QStringLiteral("info_outline") : QStringLiteral("play_arrow"));
  const QList<QColor> g = colors_.gradColors();
  button->setStyleSheet(
      finished ? QStringLiteral("QLabel{background:%1;color:%2;border-radius:19px}")
                     .arg(colors_.surface2().name(QColor::HexArgb), colors_.text().name())
               : QStringLiteral("QLabel{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 "
                                "%2);color:white;border-radius:19px}")
                     .arg(g.value(0).name(), g.value(g.size() - 1).name()));
  row->addWidget(button);
  auto* glass = new LuxGlass(
      colors_, content,
      {.padding = QMargins(12, 12, 12, 12), .radius = 20, .onTap = [this, item]() { openContinue(item); }});
  glass->setObjectName(QStringLiteral("continueCard"));
  const int width = only ? std::max(200, this->width() - 40) : 300;
  glass->setFixedWidth(width);
  return glass;
}

void HomeScreen::openContinue(const Json& item) {
  const Json& fin = json::at(item, "is_finished");
  const bool finished = isTrue(fin);
  const qint64 storyId = wholeNumberOf(json::at(item, "story_id"));
  const qint64 partId = wholeNumberOf(json::at(item, "next_episode_id"));
  // Ours: an item whose needed id is not a whole number above 0 does nothing.
  if (finished ? storyId <= 0 : partId <= 0) return;
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  QWidget* page =
      finished ? PageRoutes::make(PageRoute::storyDetail, QVariant::fromValue(storyId))
               : PageRoutes::make(PageRoute::episodeReader,
                                  QVariant::fromValue(ReaderStart{int(partId), int(storyId),
                                                                  asText(json::at(item, "story_title"))}));
  if (!page) return;
  QPointer<HomeScreen> self(this);
  [](Navigator* nav, QWidget* page, QPointer<HomeScreen> self) -> QCoro::Task<> {
    co_await nav->push(page);
    if (self) self->_loadContinueReading();
  }(nav, page, self);
}

void HomeScreen::rebuildContinue() {
  QList<QWidget*> parts;
  if (continueLoading_ || !continueItems_.empty()) {
    auto* header = new LuxSectionHeader(colors_, QStringLiteral("পড়া চালিয়ে যান"),
                                        {.actionText = QStringLiteral("লাইব্রেরি"),
                                         .onTap = []() { NavRequests::openLibrary(0); },
                                         .padding = QMargins(16, 0, 16, 0)});
    header->setObjectName(QStringLiteral("continueHeader"));
    QList<QWidget*> cards;
    if (continueLoading_) {
      cards << new LuxSkeleton(colors_, 300, 98, 20) << new LuxSkeleton(colors_, 300, 98, 20);
    } else {
      const bool only = continueItems_.size() == 1;
      for (const Json& item : continueItems_) cards << continueCard(item, only);
    }
    auto* block = homeBlock({header, homeShelf(cards, 98, colors_.textMuted())}, 30);
    block->setObjectName(QStringLiteral("continueSection"));
    parts << block;
  }
  parts << new ContinueListeningRow(colors_);
  setEntry(3, homeBlock(parts, 0));
}

void HomeScreen::rebuildTrending() {
  LuxSectionHeaderOptions o{.padding = QMargins(16, 0, 16, 0)};
  if (topStories_.size() > 5) {
    o.onTap = [this]() { push(new StoryListScreen(QStringLiteral("ট্রেন্ডিং বইগুলো"), topStories_, true)); };
  }
  auto* header = new LuxSectionHeader(colors_, QStringLiteral("ট্রেন্ডিং বইগুলো"), o);
  header->setObjectName(QStringLiteral("trendingHeader"));
  QWidget* body;
  if (topLoading_) {
    body = skeletonRow();
  } else if (!topStories_.empty()) {
    QList<QWidget*> cards;
    QPointer<HomeScreen> self(this);
    for (size_t i = 0; i < topStories_.size() && i < 5; ++i)
      cards << new RankCard(colors_, topStories_[i], int(i) + 1, [self](const Json& id) {
        if (self) _openStory(self, id);
      });
    body = homeShelf(cards, RankCard::kHeight, colors_.textMuted());
  } else {
    body = emptyLine(QStringLiteral("এখনো র্যাংকিং তৈরি হয়নি"));
  }
  setEntry(4, homeBlock({header, body}, 30));
}

void HomeScreen::rebuildNew() {
  LuxSectionHeaderOptions o{.padding = QMargins(16, 0, 16, 0)};
  if (newStories_.size() > 6) {
    o.onTap = [this]() {
      push(new StoryListScreen(QStringLiteral("এই সপ্তাহে নতুন এসেছে"), newStories_, false));
    };
  }
  auto* header = new LuxSectionHeader(colors_, QStringLiteral("এই সপ্তাহে নতুন এসেছে"), o);
  header->setObjectName(QStringLiteral("newHeader"));
  QWidget* body;
  if (newLoading_) {
    body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 0, 16, 0);
    for (int i = 0; i < 3; ++i) row->addWidget(new LuxSkeleton(colors_, std::nullopt, 200, 12));
  } else if (!newStories_.empty()) {
    Json six = Json::array();
    for (size_t i = 0; i < newStories_.size() && i < 6; ++i) six.push_back(newStories_[i]);
    QPointer<HomeScreen> self(this);
    auto* grid = new BookGrid(
        colors_, six,
        [self](const Json& id) {
          if (self) _openStory(self, id);
        },
        150);
    body = homeBlock({grid}, 0, 16);
  } else {
    body = emptyLine(QStringLiteral("এই সপ্তাহে নতুন কোনো গল্প প্রকাশিত হয়নি"));
  }
  setEntry(5, homeBlock({header, body}, 30));
}

void HomeScreen::rebuildExplore() {
  setEntry(6, homeBlock({new LuxExploreCard(colors_, false)}, 30, 8));
  setEntry(28, homeBlock({new LuxExploreCard(colors_, true)}, 16, 8));
}

QWidget* HomeScreen::genreSection(const QString& genre) {
  const Json s = _storiesForGenre(genre);
  if (!(loading_ || !s.empty() || (loadError_ && stories_.empty()))) return nullptr;
  const auto cat = _taxByName(genre);
  const QString icon = cat ? cat->icon : QString();
  const VlIconInfo* info = vlIconInfo(vlIconKeyFor(genre, icon));
  auto* badge = new CategoryIconBadge(
      genre, icon, cat ? std::optional<QColor>(argb(cat->colors[0])) : std::nullopt, 36, true, false);
  auto* header = new LuxSectionHeader(colors_, genre,
                                      {.subtitle = info ? info->subtitle : QString(),
                                       .onTap = [this, genre]() { _openGenre(genre); },
                                       .badge = badge,
                                       .padding = QMargins(16, 0, 16, 0)});
  QWidget* body;
  if (loading_) {
    body = skeletonRow();
  } else if (!s.empty()) {
    QList<QWidget*> cards;
    QPointer<HomeScreen> self(this);
    for (const Json& story : s) {
      const Json id = json::at(story, "id");
      cards << new ShelfCard(colors_, story, [self, id]() {
        if (self) _openStory(self, id);
      });
    }
    body = homeShelf(cards, ShelfCard::kHeight, colors_.textMuted());
  } else {
    body = new QWidget;
    body->setObjectName(QStringLiteral("errorRow"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(new Icon(QStringLiteral("wifi_off"), 18, colors_.textMuted()));
    row->addWidget(paletteLabel(QStringLiteral("গল্প আনা যাচ্ছে না — নেট দুর্বল হতে পারে"), luxTextFont(12.5),
                                colors_.textMuted()),
                   1);
    auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা"));
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFont(luxTextFont(13, 700));
    retry->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:6px}")
            .arg(colors_.accentText().name()));
    connect(retry, &QPushButton::clicked, this, [this]() {
      retryCount_ = 0;
      _refreshAll();
    });
    row->addWidget(retry);
  }
  auto* block = homeBlock({header, body}, 30);
  block->setObjectName(QStringLiteral("genreSection"));
  return block;
}

void HomeScreen::rebuildGenres() {
  for (int i = 0; i < kHomeGenres.size(); ++i) setEntry(8 + i, genreSection(kHomeGenres[i]));
}

void HomeScreen::rebuildSearch() {
  searchList_->clear();
  QString title = searching_ ? QStringLiteral("খোঁজা হচ্ছে...") : QStringLiteral("সার্চ ফলাফল");
  if (!searching_ && !searchResults_.empty())
    title += QStringLiteral(" (") + vlBn(qint64(searchResults_.size())) + QStringLiteral(")");
  auto* t = paletteLabel(title, luxSerif(colors_.text(), 18).font(), colors_.text());
  t->setObjectName(QStringLiteral("searchTitle"));
  t->setBackgroundRole(QPalette::Window);
  searchTitle_ = t;
  t->setContentsMargins(16, 8, 16, 8);
  searchList_->addWidget(t);
  if (searching_) {
    auto* ring = new BusyArc(colors_.accent(), 4, 36);
    ring->setObjectName(QStringLiteral("searchRing"));
    ring->setMinimumHeight(120);
    searchList_->addWidget(ring, true);
  } else if (searchResults_.empty()) {
    auto* none = new QWidget;
    none->setObjectName(QStringLiteral("noResults"));
    none->setBackgroundRole(QPalette::Window);
    auto* l = new QVBoxLayout(none);
    l->addStretch(1);
    auto* icon = new Icon(QStringLiteral("search_off"), 40, colors_.textMuted());
    l->addWidget(icon, 0, Qt::AlignHCenter);
    auto* a =
        paletteLabel(QStringLiteral("কিছু পাওয়া যায়নি"), luxSerif(colors_.text(), 16).font(), colors_.text());
    a->setAlignment(Qt::AlignCenter);
    l->addWidget(a);
    auto* b = paletteLabel(QStringLiteral("অন্য নাম বা লেখকের নাম দিয়ে চেষ্টা করুন"), luxTextFont(12.5),
                           colors_.textMuted());
    b->setAlignment(Qt::AlignCenter);
    l->addWidget(b);
    l->addStretch(1);
    searchList_->addWidget(none, true);
  } else {
    QPointer<HomeScreen> self(this);
    auto* grid = new BookGrid(
        colors_, searchResults_,
        [self](const Json& id) {
          if (self) _openStory(self, id);
        },
        180);
    QWidget* block = homeBlock({grid}, 24, 16);
    block->setBackgroundRole(QPalette::Window);
    searchList_->addWidget(block);
  }
  stack_->setCurrentWidget(searchActive_ ? searchList_ : list_);
}

// ---- loaders ------------------------------------------------------------------------------------

QCoro::Task<> HomeScreen::_loadStories() {
  const PageGuard guard(this);
  loading_ = true;
  rebuildGenres();
  const ApiReply r = co_await ApiService::getApprovedStories();
  if (!guard) co_return;
  const bool ok = r.success() && r["stories"].is_array();
  loading_ = false;
  loadError_ = !ok;
  if (ok) stories_ = r["stories"];
  if (ok) {
    retryCount_ = 0;
  } else if (stories_.empty() && retryCount_ < kMaxRetries) {
    ++retryCount_;
    retryTimer_->stop();
    retryTimer_->start(qint64(retryCount_) * kRetryStepMs, false);
  }
  rebuildGenres();
  rebuildHero();
}

QCoro::Task<> HomeScreen::_loadTopStories() {
  const PageGuard guard(this);
  topLoading_ = true;
  rebuildTrending();
  const ApiReply r = co_await ApiService::getTopStories();
  if (!guard) co_return;
  topLoading_ = false;
  if (r.success() && r["stories"].is_array()) topStories_ = r["stories"];
  rebuildTrending();
  rebuildHero();
}

QCoro::Task<> HomeScreen::_loadNewStoriesThisWeek() {
  const PageGuard guard(this);
  newLoading_ = true;
  rebuildNew();
  const ApiReply r = co_await ApiService::getNewStoriesThisWeek();
  if (!guard) co_return;
  newLoading_ = false;
  if (r.success() && r["stories"].is_array()) newStories_ = r["stories"];
  rebuildNew();
}

QCoro::Task<> HomeScreen::_loadContinueReading() {
  const PageGuard guard(this);
  if (!isSignedIn()) {
    continueLoading_ = false;
    continueItems_ = Json::array();
    rebuildContinue();
    co_return;
  }
  continueLoading_ = true;
  rebuildContinue();
  const ApiReply r = co_await ApiService::getContinueReading();
  if (!guard) co_return;
  continueLoading_ = false;
  if (r.success() && r["items"].is_array()) continueItems_ = r["items"];
  rebuildContinue();
}

QCoro::Task<> HomeScreen::_loadDailyQuote() {
  const PageGuard guard(this);
  quoteLoading_ = true;
  rebuildQuote();
  const ApiReply r = co_await ApiService::getDailyQuote();
  if (!guard) co_return;
  quoteLoading_ = false;
  if (r.success()) {
    const Json& paused = r["paused"];
    quotePaused_ = isTrue(paused);
    const Json& q = r["quote"];
    if (quotePaused_ || !q.is_object())
      quote_.reset();
    else
      quote_ = q;
  }
  rebuildQuote();
}

QCoro::Task<> HomeScreen::_loadAppVersion() {
  appVersion_ = QString::fromUtf8(BuildSettings::versionText) + QStringLiteral(" (build ") +
                QString::number(BuildSettings::buildNumber) + QStringLiteral(")");
  co_return;
}

QCoro::Task<> HomeScreen::_loadStreak() {
  const PageGuard guard(this);
  if (!isSignedIn()) co_return;
  const auto apply = [this](int days) {
    if (days == streakDays_) return;
    streakDays_ = days;
    showStreak();
  };
  if (ProfileApi::cachedSummary) apply(streakOf(*ProfileApi::cachedSummary));
  const ApiReply r = co_await ProfileApi::summary();
  if (!guard) co_return;
  if (r.success()) apply(streakOf(r.data));
}

QCoro::Task<> HomeScreen::_loadLive() {
  const PageGuard guard(this);
  const ApiReply r = co_await LiveApi::readers();
  if (!guard || !r.success()) co_return;
  const qint64 now = std::max<qint64>(0, wholeNumberOf(r["now"]));
  const qint64 today = std::max<qint64>(0, wholeNumberOf(r["today"]));
  QStringList shown;
  const Json& faces = r["faces"];
  if (faces.is_array())
    for (const Json& f : faces) {
      const QString t = textForm(f);
      if (!t.isEmpty() && shown.size() < 3) shown << t;
    }
  // The same figures leave the bar and the pills row (and where it was scrolled) alone.
  if (now == liveNow_ && today == liveToday_ && shown == liveFaces_ && entry(0)) co_return;
  liveNow_ = now;
  liveToday_ = today;
  liveFaces_ = shown;
  rebuildTop();
}

QCoro::Task<> HomeScreen::_refreshAll() {
  const PageGuard guard(this);
  auto a = _loadStories();
  auto b = _loadTopStories();
  auto c = _loadContinueReading();
  auto d = _loadDailyQuote();
  auto e = _loadNewStoriesThisWeek();
  auto f = _loadStreak();
  auto g = _loadLive();
  auto h = TaxonomyApi::categories({.refresh = true});
  auto i = AudiobookApi::refreshIds(true);
  co_await std::move(a);
  co_await std::move(b);
  co_await std::move(c);
  co_await std::move(d);
  co_await std::move(e);
  co_await std::move(f);
  co_await std::move(g);
  co_await std::move(h);
  co_await std::move(i);
  if (!guard) co_return;
  rebuildTop();
  rebuildExplore();
  rebuildGenres();
}

// ---- search -------------------------------------------------------------------------------------

void HomeScreen::_onSearchChanged(const QString& text) {
  if (clear_) clear_->setVisible(!text.isEmpty());
  searchPause_->restart();
}

QCoro::Task<> HomeScreen::runSearch(QString text) {
  const PageGuard guard = PageGuard::newLoad(this, searchSeq_);
  const QString q = text.trimmed();
  if (q.isEmpty()) {
    searchActive_ = false;
    searching_ = false;
    searchResults_ = Json::array();
    rebuildSearch();
    co_return;
  }
  searchActive_ = true;
  searching_ = true;
  rebuildSearch();
  const ApiReply r = co_await ApiService::searchStories(q);
  // Only the newest query's reply is applied: an older one arriving late is dropped.
  if (!guard) co_return;
  searching_ = false;
  if (r.success() && r["stories"].is_array()) searchResults_ = r["stories"];
  rebuildSearch();
}

void HomeScreen::_clearSearch() {
  searchPause_->stop();
  ++searchSeq_;
  {
    const QSignalBlocker block(search_);
    search_->clear();
  }
  search_->clearFocus();
  if (clear_) clear_->setVisible(false);
  searchActive_ = false;
  searching_ = false;
  searchResults_ = Json::array();
  rebuildSearch();
}

// ---- genres -------------------------------------------------------------------------------------

void HomeScreen::_openGenre(const QString& genre) {
  if (const auto cat = _taxByName(genre)) {
    PageRoutes::open(this, PageRoute::taxCategory, QVariant::fromValue(*cat));
    return;
  }
  PageRoutes::open(this, PageRoute::genreBrowse, genre);
}
