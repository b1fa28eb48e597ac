#include "audiobook_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "audio_widgets.h"
#include "audiobook_player_screen.h"
#include "core/ui/max_width_column.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "core/ui/toast.h"

namespace {

enum StatKind { kTotal, kChapters, kAccess, kPrice, kFree };

// A disc of the accent gradient holding the white headphones, for the top pill.
class HeadphoneDisc : public QWidget {
 public:
  explicit HeadphoneDisc(const LuxColors& c) : colors_(c) {
    setFixedSize(22, 22);
    auto* g = new HeadphoneGlyph(13, Qt::white, this);
    g->move(4, 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(rect()));
    p.drawEllipse(QRectF(rect()));
  }

 private:
  LuxColors colors_;
};

bool showsChapters(const AbBook& b) { return b.chaptered && b.chapters.size() > 1; }

QWidget* centred(QWidget* child, int maxWidth, const QMargins& margins) {
  auto* box = new QWidget;
  centredRow(child, maxWidth, margins, {}, box);
  return box;
}

}  // namespace

AudiobookDetailScreen::AudiobookDetailScreen(qint64 storyId)
    : storyId_(storyId), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AudiobookDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](bool dark) {
    colors_ = LuxColors(dark);
    rebuild();
  });
  AudioPlayerService::I().recents.listen(this, [this](const QList<AbRecent>& recents) {
    if (mainButton_ && book_ && book_->fullAccess) mainButton_->setLabel(listenLabel(*book_, recents));
  });
  _load();
}

bool AudiobookDetailScreen::_isCurrent() const {
  const auto& open = AudioPlayerService::I().book.value();
  return open && open->storyId == storyId_;
}

// ---- texts ----

QString AudiobookDetailScreen::listenLabel(const AbBook& book, const QList<AbRecent>& recents) {
  for (const AbRecent& r : recents)
    if (r.s == book.storyId) return r.d > 5 ? QStringLiteral("চালিয়ে শুনুন") : QStringLiteral("এখনই শুনুন");
  return QStringLiteral("এখনই শুনুন");
}

QString AudiobookDetailScreen::buyLabel(const AbBook& book) {
  return book.buyAudioSeparately() ? QStringLiteral("অডিও বুক কিনুন · ৳") + bnNum(book.audioPrice)
                                   : QStringLiteral("বইটি কিনুন · ৳") + bnNum(book.bookPrice);
}

QString AudiobookDetailScreen::infoText(const AbBook& book) {
  if (book.buyAudioSeparately())
    return QStringLiteral("অডিও বুক আলাদা কেনা যায়") +
           (book.hasEbook ? QStringLiteral(" — ই-বুক কেনা থাকলেও অডিও আলাদা।") : QStringLiteral("।")) +
           QStringLiteral(" কেনার সাথে সাথেই পুরোটা শুনতে পারবেন।");
  if (book.hasEbook) return QStringLiteral("বইটি কিনলে ই-বুক আর অডিও বুক দুটোই পাবেন — আলাদা দাম নেই।");
  return QStringLiteral("বইটি কিনলেই পুরো অডিও শুনতে পারবেন।");
}

QList<QPair<QString, QString>> AudiobookDetailScreen::statTexts(const AbBook& b) {
  QList<QPair<QString, QString>> out{{bnDuration(b.totalSec, true), QStringLiteral("মোট সময়")}};
  if (showsChapters(b)) out << qMakePair(bnNum(qint64(b.chapters.size())), QStringLiteral("অধ্যায়"));
  if (b.fullAccess)
    out << qMakePair(b.saleMode == QLatin1String("free") ? QStringLiteral("ফ্রি") : QStringLiteral("আপনার"),
                     QStringLiteral("শোনার অনুমতি"));
  else if (b.freeMinutes < 1)
    out << qMakePair(QStringLiteral("৳") + bnNum(b.buyPrice()),
                     b.buyAudioSeparately() ? QStringLiteral("অডিওর দাম") : QStringLiteral("বইয়ের দাম"));
  else
    out << qMakePair(bnNum(b.freeMinutes) + QStringLiteral(" মিনিট"), QStringLiteral("ফ্রি শুনুন"));
  return out;
}

// ---- load ----

QCoro::Task<> AudiobookDetailScreen::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  const ApiReply r = co_await AudiobookApi::get(storyId_);
  if (!guard) co_return;
  if (r.success() && r["audiobook"].is_object()) {
    const AbBook fresh = AbBook::fromMap(r["audiobook"]);
    book_ = fresh;
    AudiobookApi::takeLength(fresh.storyId, fresh.totalSec);
    loading_ = false;
    error_.reset();
    rebuild();
    // Bought meanwhile: the player reopens its book with the new access and keeps playing or paused.
    AudioPlayerService& player = AudioPlayerService::I();
    if (const auto& open = player.book.value();
        open && open->storyId == fresh.storyId && open->fullAccess != fresh.fullAccess)
      player.openBook(fresh, std::nullopt, player.playing.value());
    co_return;
  }
  loading_ = false;
  const Json& m = r["message"];
  error_ = m.is_null() ? kNotFound : textForm(m);
  rebuild();
}

// ---- building ----

void AudiobookDetailScreen::rebuild() {
  const int offset = list_ ? list_->offset() : 0;
  QLayout* lay = layout();
  clearLayout(lay);
  auto* column = new QWidget;
  auto* cl = new QVBoxLayout(column);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);

  // Top row: back, and the centred "অডিও বুক" pill.
  auto* top = new QWidget;
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(12, 8, 12, 6);
  LuxIconButtonOptions back;
  back.tooltip = QStringLiteral("ফিরে যান");
  auto* backButton = new LuxIconButton(
      colors_, QStringLiteral("arrow_back"),
      [this]() {
        if (Navigator* nav = Navigator::of(this)) nav->maybePop();
      },
      back);
  backButton->setObjectName(QStringLiteral("backButton"));
  tl->addWidget(backButton);
  tl->addStretch(1);
  auto* pillBox = new QWidget;
  auto* pl = new QHBoxLayout(pillBox);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(8);
  pl->addWidget(new HeadphoneDisc(colors_));
  pl->addWidget(audioLabel(QStringLiteral("অডিও বুক"), luxTextFont(13, 700), colors_.text()));
  LuxGlassOptions pill;
  pill.radius = 20;
  pill.padding = QMargins(6, 5, 14, 5);
  tl->addWidget(new LuxGlass(colors_, pillBox, pill));
  tl->addStretch(1);
  tl->addSpacing(42);  // balances the back button so the pill sits in the middle
  cl->addWidget(top);

  if (book_) {
    list_ = new ScrollList;
    list_->setObjectName(QStringLiteral("detailList"));
    list_->setIndicatorColour(colors_.accent());
    list_->setOnRefresh([this]() { return _load(); });
    body_ = _body();
    list_->addWidget(centred(body_, kMaxWidth, QMargins(20, 4, 20, 28)));
    cl->addWidget(list_, 1);
    list_->setOffset(offset);
  } else if (loading_) {
    auto* spin = new AudioSpinner(colors_.accent(), 36, 3.5);
    spinner_ = spin;
    cl->addStretch(1);
    cl->addWidget(spin, 0, Qt::AlignCenter);
    cl->addStretch(1);
  } else {
    errorLabel_ = audioLabel(error_.value_or(QString()), luxTextFont(14.5), colors_.textSoft());
    errorLabel_->setObjectName(QStringLiteral("detailError"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    cl->addStretch(1);
    cl->addWidget(centred(errorLabel_, 420, QMargins(28, 0, 28, 0)));
    cl->addStretch(1);
  }
  lay->addWidget(new LuxAmbient(colors_, column));
}

QWidget* AudiobookDetailScreen::_body() {
  const AbBook& b = *book_;
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  LuxCoverOptions co;
  co.width = 190;
  co.height = 285;
  co.radius = 18;
  co.cacheWidth = 600;
  co.shadow = true;
  co.coverUrl = b.coverUrl;
  auto* cover = new LuxCover(Json{{"story_title", json::str(b.storyTitle)}}, co);
  cover->setFixedSize(190, 285);
  v->addSpacing(10);
  v->addWidget(new LuxLevitate(cover, b.storyId, 4), 0, Qt::AlignHCenter);
  v->addSpacing(22);

  auto* title = new QLabel;
  title->setTextFormat(Qt::PlainText);
  const LuxTextStyle serif = luxSerif(colors_.text(), 24, {.weight = 800, .height = 1.3});
  title->setFont(serif.font());
  title->setStyleSheet(QStringLiteral("color: %1").arg(serif.color.name(QColor::HexArgb)));
  title->setText(b.storyTitle);
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName(QStringLiteral("detailTitle"));
  v->addWidget(title);
  v->addSpacing(4);
  auto* author = audioLabel(b.authorName, luxTextFont(14), colors_.textSoft());
  author->setAlignment(Qt::AlignCenter);
  v->addWidget(author);
  if (!b.narrator.isEmpty()) {
    v->addSpacing(3);
    auto* narrator = audioLabel(QStringLiteral("কণ্ঠে ") + b.narrator, luxTextFont(13), colors_.textMuted());
    narrator->setAlignment(Qt::AlignCenter);
    narrator->setObjectName(QStringLiteral("detailNarrator"));
    v->addWidget(narrator);
  }
  v->addSpacing(18);

  // Statistics.
  auto* statRow = new QWidget;
  auto* sl = new QHBoxLayout(statRow);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(6);
  QList<int> kinds{kTotal};
  if (showsChapters(b)) kinds << kChapters;
  kinds << (b.fullAccess ? kAccess : b.freeMinutes < 1 ? kPrice : kFree);
  for (int k : kinds) sl->addWidget(_stat(k), 1);
  LuxGlassOptions sg;
  sg.radius = 20;
  sg.padding = QMargins(8, 14, 8, 12);
  stats_ = new LuxGlass(colors_, statRow, sg);
  v->addWidget(stats_);
  v->addSpacing(18);

  v->addWidget(actions());

  nowPlaying_ = new NowPlayingCard(colors_, storyId_, [this]() {
    if (Navigator* nav = Navigator::of(this)) {
      QPointer<AudiobookDetailScreen> self(this);
      nav->open(new AudiobookPlayerScreen([self]() {
        if (self) self->_buy();
      }));
    }
  });
  v->addSpacing(14);
  v->addWidget(nowPlaying_);

  if (showsChapters(b)) v->addWidget(chapters());
  return body;
}

QWidget* AudiobookDetailScreen::_stat(int kind) {
  const AbBook& b = *book_;
  struct Look {
    LuxGlyphType glyph;
    quint32 main, second;
  };
  static const Look looks[] = {{LuxGlyphType::hourglass, 0xFF6D5BFF, 0xFFA06BFF},
                               {LuxGlyphType::book, 0xFF0FB5A4, 0xFF3FD6C6},
                               {LuxGlyphType::medal, 0xFF0E9F6E, 0xFF34D399},
                               {LuxGlyphType::bag, 0xFFF0457E, 0xFFFF8BB0},
                               {LuxGlyphType::sparkle, 0xFFF59E0B, 0xFFFFC75F}};
  const QList<QPair<QString, QString>> texts = statTexts(b);
  // The tile's texts: the total first, the chapters when shown, the access/price/free tile last.
  const QPair<QString, QString> t = kind == kTotal      ? texts.first()
                                    : kind == kChapters ? texts[1]
                                                        : texts.last();
  const Look& look = looks[kind];
  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("statTile"));
  auto* v = new QVBoxLayout(tile);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(new LuxGlyph(look.glyph, LuxGlyphPalette{argb(look.main), argb(look.second)}, 30, true, false),
               0, Qt::AlignHCenter);
  v->addSpacing(4);
  auto* value = audioLabel(t.first, luxTextFont(14.5, 800), colors_.text());
  value->setAlignment(Qt::AlignCenter);
  value->setObjectName(QStringLiteral("statValue"));
  v->addWidget(value);
  auto* label = audioLabel(t.second, luxTextFont(11.5), colors_.textMuted());
  label->setAlignment(Qt::AlignCenter);
  v->addWidget(label);
  return tile;
}

QWidget* AudiobookDetailScreen::actions() {
  const AbBook& b = *book_;
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  QPointer<AudiobookDetailScreen> self(this);
  if (b.fullAccess) {
    LuxGradientButtonOptions o;
    o.icon = QStringLiteral("play_arrow");
    o.height = 56;
    o.fontSize = 15.5;
    o.busy = busy_;
    o.onTap = [self]() {
      if (self && !self->busy_) self->_play();
    };
    mainButton_ = new LuxGradientButton(colors_, listenLabel(b, AudioPlayerService::I().recents.value()), o);
    mainButton_->setObjectName(QStringLiteral("listenButton"));
    v->addWidget(mainButton_);
    offlineSlot_ = new QWidget;
    auto* ol = new QVBoxLayout(offlineSlot_);
    ol->setContentsMargins(0, 0, 0, 0);
    v->addWidget(offlineSlot_);
    rebuildOffline();
    AudioOfflineService::books.listen(offlineSlot_, [this](const OfflineAudioIndex&) { rebuildOffline(); });
    AudioOfflineService::progress.listen(offlineSlot_,
                                         [this](const QMap<qint64, double>&) { rebuildOffline(); });
    return box;
  }
  LuxGradientButtonOptions o;
  o.icon = QStringLiteral("shopping_bag");
  o.height = 56;
  o.fontSize = 15;
  if (b.buyPrice() >= 1)
    o.onTap = [self]() {
      if (self) self->_buy();
    };
  mainButton_ = new LuxGradientButton(colors_, buyLabel(b), o);
  mainButton_->setObjectName(QStringLiteral("buyButton"));
  v->addWidget(mainButton_);
  if (b.freeMinutes > 0 && !b.openChapters().isEmpty()) {
    LuxGhostButtonOptions g;
    g.icon = QStringLiteral("headphones");
    g.height = 50;
    g.onTap = [self]() {
      if (self) self->_play();
    };
    freeButton_ = new LuxGhostButton(colors_, bnNum(b.freeMinutes) + QStringLiteral(" মিনিট ফ্রি শুনুন"), g);
    freeButton_->setObjectName(QStringLiteral("freeButton"));
    v->addWidget(freeButton_);
  }
  auto* infoRow = new QWidget;
  auto* il = new QHBoxLayout(infoRow);
  il->setContentsMargins(0, 0, 0, 0);
  il->setSpacing(10);
  il->addWidget(new Icon(QStringLiteral("info"), 18, colors_.accent()), 0, Qt::AlignTop);
  info_ = audioLabel(infoText(b), luxTextFont(12.8), colors_.textSoft());
  info_->setWordWrap(true);
  info_->setObjectName(QStringLiteral("infoText"));
  il->addWidget(info_, 1);
  LuxGlassOptions ig;
  ig.radius = 14;
  ig.padding = QMargins(12, 10, 12, 10);
  v->addWidget(new LuxGlass(colors_, infoRow, ig));
  return box;
}

void AudiobookDetailScreen::rebuildOffline() {
  if (!offlineSlot_) return;
  QLayout* lay = offlineSlot_->layout();
  clearLayout(lay);
  QPointer<AudiobookDetailScreen> self(this);
  const auto tap = [self]() {
    if (self) self->_offline();
  };
  LuxGhostButtonOptions g;
  g.height = 50;
  QString label;
  const auto& running = AudioOfflineService::progress.value();
  if (running.contains(storyId_)) {
    const double f = running.value(storyId_);
    label = QStringLiteral("নামছে ") + bnNum(qint64(std::lround(f * 100))) + QStringLiteral("%");
    g.leading = new AudioSpinner(colors_.accent(), 18, 2.5, f);
  } else if (AudioOfflineService::isSaved(storyId_)) {
    label = QStringLiteral("অফলাইনে আছে");
    g.leading = new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette{argb(0xFF0E9F6E), argb(0xFF34D399)}, 20,
                             false, false);
    g.onTap = tap;
  } else {
    label = QStringLiteral("অফলাইনে রাখুন");
    g.icon = QStringLiteral("download");
    g.onTap = tap;
  }
  offline_ = new LuxGhostButton(colors_, label, g);
  offline_->setObjectName(QStringLiteral("offlineButton"));
  lay->addWidget(offline_);
}

ScrollList* AudiobookDetailScreen::list() const { return list_; }
LuxGradientButton* AudiobookDetailScreen::mainButton() const { return mainButton_; }
LuxGhostButton* AudiobookDetailScreen::freeButton() const { return freeButton_; }
NowPlayingCard* AudiobookDetailScreen::nowPlaying() const { return nowPlaying_; }
QLabel* AudiobookDetailScreen::errorLabel() const { return errorLabel_; }
QLabel* AudiobookDetailScreen::infoLabel() const { return info_; }

LuxGhostButton* AudiobookDetailScreen::offlineButton() const { return offline_; }

QWidget* AudiobookDetailScreen::chapters() {
  const AbBook& b = *book_;
  chapterBox_ = new QWidget;
  auto* v = new QVBoxLayout(chapterBox_);
  v->setContentsMargins(0, 22, 0, 0);
  v->setSpacing(8);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("অধ্যায়"));
  heading->setTextFormat(Qt::PlainText);
  const LuxTextStyle serif = luxSerif(colors_.text(), 19);
  heading->setFont(serif.font());
  heading->setStyleSheet(QStringLiteral("color: %1").arg(serif.color.name(QColor::HexArgb)));
  head->addWidget(heading);
  head->addStretch(1);
  head->addWidget(
      audioLabel(QStringLiteral("মোট ") + bnDuration(b.totalSec), luxTextFont(12.5), colors_.textMuted()));
  v->addLayout(head);
  QPointer<AudiobookDetailScreen> self(this);
  for (int i = 0; i < b.chapters.size(); ++i) {
    const bool locked = b.chapters[i].locked;
    v->addWidget(new ChapterRow(colors_, b, i, [self, i, locked]() {
      if (!self) return;
      if (locked)
        self->_buy();
      else
        self->_play(i);
    }));
  }
  return chapterBox_;
}

QList<QWidget*> AudiobookDetailScreen::statTiles() const {
  QList<QWidget*> out;
  if (stats_)
    for (QWidget* w : stats_->findChildren<QWidget*>(QStringLiteral("statTile"))) out << w;
  return out;
}

QList<ChapterRow*> AudiobookDetailScreen::chapterRows() const {
  return chapterBox_ ? chapterBox_->findChildren<ChapterRow*>() : QList<ChapterRow*>();
}

void AudiobookDetailScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// ---- actions ----

QCoro::Task<> AudiobookDetailScreen::_play(std::optional<int> at) {
  if (!book_) co_return;
  QPointer<AudiobookDetailScreen> self(this);
  AudioPlayerService& player = AudioPlayerService::I();
  const AbBook b = *book_;
  if (_isCurrent() && !at) {
    if (!player.playing.value()) co_await player.play();
  } else {
    busy_ = true;
    if (mainButton_ && b.fullAccess) mainButton_->setBusy(true);
    const auto answer = co_await player.openBook(b, at, true);
    if (!self) co_return;
    busy_ = false;
    if (mainButton_ && b.fullAccess) mainButton_->setBusy(false);
    if (answer) {
      const bool locked = at && *at >= 0 && *at < b.chapters.size() && b.chapters[*at].locked;
      if (b.openChapters().isEmpty() || locked)
        co_await _buy();
      else
        snack(*answer);
      co_return;
    }
  }
  if (!self) co_return;
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  auto* screen = new AudiobookPlayerScreen([self]() {
    if (self) self->_buy();
  });
  co_await nav->push(screen);
  if (!self) co_return;
  rebuild();
}

QCoro::Task<> AudiobookDetailScreen::_buy() {
  if (!book_) co_return;
  const PageGuard guard(this);
  const AbBook b = *book_;
  // A named value: GCC 12 releases a braced temporary in a co_await operand twice.
  LoginGateTexts texts;
  texts.bookTitle = b.storyTitle;
  texts.author = b.authorName;
  const bool signedIn = co_await LoginGate::require(this, texts);
  if (!guard || !signedIn) co_return;
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant book = QVariant::fromValue(
      PurchaseStart{b.storyId, b.storyTitle, b.buyPrice(), b.coverUrl, b.authorName, b.buyAudioSeparately()});
  const QVariant result = co_await PageRoutes::push(nav, PageRoute::buyBook, book);
  if (!guard) co_return;
  if (result.typeId() == QMetaType::Bool && result.toBool()) co_await _load();
}

QCoro::Task<> AudiobookDetailScreen::_offline() {
  if (!book_) co_return;
  const PageGuard guard(this);
  const AbBook b = *book_;
  if (AudioOfflineService::isSaved(b.storyId)) {
    const OfflineAudioBook* e = AudioOfflineService::books.value().find(b.storyId);
    const qint64 bytes = e ? e->b : 0;
    const bool remove =
        co_await askConfirm(this, QStringLiteral("অফলাইনে আছে"),
                            QStringLiteral("ফোনে জায়গা নিচ্ছে ") + AudioOfflineService::sizeLabel(bytes) +
                                QStringLiteral("। মুছে ফেলবেন?"),
                            QStringLiteral("মুছুন"), QStringLiteral("রেখে দিন"), true);
    if (!guard || !remove) co_return;
    co_await AudioOfflineService::remove(b.storyId);
    co_return;
  }
  const auto answer = co_await AudioPlayerService::I().saveOffline(b);
  if (!guard) co_return;
  snack(answer.value_or(kSavedOffline));
}
