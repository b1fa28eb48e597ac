/*
 * Turns one AbBook record into the widgets of the audiobook page: heading, statistics, action
 * buttons and chapter list. The free functions build from the values they are given and keep no
 * state, so the page simply calls them again when its content changes. AudiobookActions keeps part
 * of itself current: its offline button is made anew when the saved copies or the running
 * downloads change. Full access, the way of sale, the price and the free minutes decide which
 * texts and buttons appear, and statTexts and statsCard must make that choice in the same way.
 */
#include "audiobook_detail_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "audio_widgets.h"
#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_spinner.h"
#include "widgets/audio/audio_text.h"
#include "widgets/audio/audio_tiles.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"

namespace audiobook_detail {

namespace {

// These values index the looks table in statTile, so the order here and the order there must
// match; a new kind needs its row at the same position.
enum StatKind { kTotal, kChapters, kAccess, kPrice, kFree };

// Finds its texts by their place in the list from statTexts. Pass kChapters only when
// showsChapters(b) holds: otherwise the list has two entries and index 1 is the access, price or
// free text.
QWidget* statTile(const LuxColors& colors, const AbBook& b, int kind) {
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
  auto* value = audioLabel(t.first, luxTextFont(14.5, 800), colors.text());
  value->setAlignment(Qt::AlignCenter);
  value->setObjectName(QStringLiteral("statValue"));
  v->addWidget(value);
  auto* label = audioLabel(t.second, luxTextFont(11.5), colors.textMuted());
  label->setAlignment(Qt::AlignCenter);
  v->addWidget(label);
  return tile;
}

}  // namespace

// The statistics functions and the page all ask this one test, so the chapter tile and the chapter
// list appear together or not at all.
bool showsChapters(const AbBook& b) { return b.chaptered && b.chapters.size() > 1; }

// ---- texts ----

QString listenLabel(const AbBook& book, const QList<AbRecent>& recents) {
  // The first entry whose s is this story decides: a d of 6 gives the continue label, a d of 5 the
  // start label. A story without an entry gets the start label too.
  for (const AbRecent& r : recents)
    if (r.s == book.storyId) return r.d > 5 ? QStringLiteral("চালিয়ে শুনুন") : QStringLiteral("এখনই শুনুন");
  return QStringLiteral("এখনই শুনুন");
}

// Text and price change together: the audio's own price where the audio is sold apart, the book's
// price where buying the book brings the audio with it.
QString buyLabel(const AbBook& book) {
  return book.buyAudioSeparately() ? QStringLiteral("অডিও বুক কিনুন · ৳") + luxBn(book.audioPrice)
                                   : QStringLiteral("বইটি কিনুন · ৳") + luxBn(book.bookPrice);
}

// Separate sale is tested first, so its note wins even for a title that has an e-book; then a
// clause is added saying that owning the e-book does not cover the audio. The last two notes are
// for audio that comes with the book, with and without an e-book.
QString infoText(const AbBook& book) {
  if (book.buyAudioSeparately())
    return QStringLiteral("অডিও বুক আলাদা কেনা যায়") +
           (book.hasEbook ? QStringLiteral(" — ই-বুক কেনা থাকলেও অডিও আলাদা।") : QStringLiteral("।")) +
           QStringLiteral(" কেনার সাথে সাথেই পুরোটা শুনতে পারবেন।");
  if (book.hasEbook) return QStringLiteral("বইটি কিনলে ই-বুক আর অডিও বুক দুটোই পাবেন — আলাদা দাম নেই।");
  return QStringLiteral("বইটি কিনলেই পুরো অডিও শুনতে পারবেন।");
}

// Gives two or three pairs, the last chosen by access: full access first, then the price when
// there is less than one free minute, else the free minutes. Example: no full access, 10 free
// minutes and 8 listed chapters give the total time, 8 and 10 minutes. With 0 free minutes the
// last pair is the price.
QList<QPair<QString, QString>> statTexts(const AbBook& b) {
  QList<QPair<QString, QString>> out{{bnDuration(b.totalSec, true), QStringLiteral("মোট সময়")}};
  if (showsChapters(b)) out << qMakePair(luxBn(qint64(b.chapters.size())), QStringLiteral("অধ্যায়"));
  if (b.fullAccess)
    out << qMakePair(b.saleMode == QLatin1String("free") ? QStringLiteral("ফ্রি") : QStringLiteral("আপনার"),
                     QStringLiteral("শোনার অনুমতি"));
  else if (b.freeMinutes < 1)
    out << qMakePair(QStringLiteral("৳") + luxBn(b.buyPrice()),
                     b.buyAudioSeparately() ? QStringLiteral("অডিওর দাম") : QStringLiteral("বইয়ের দাম"));
  else
    out << qMakePair(luxBn(b.freeMinutes) + QStringLiteral(" মিনিট"), QStringLiteral("ফ্রি শুনুন"));
  return out;
}

// ---- sections ----

QWidget* topRow(const LuxColors& colors, QWidget* page) {
  auto* top = new QWidget;
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(12, 8, 12, 6);
  tl->addWidget(
      luxBackButton(colors, page, {.icon = QStringLiteral("arrow_back"), .onlyWhenItCanPop = false}));
  tl->addStretch(1);
  auto* pillBox = new QWidget;
  auto* pl = new QHBoxLayout(pillBox);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(8);
  pl->addWidget(new HeadphoneTile(colors, {.size = 22, .glyph = 13, .glyphAt = 4, .radius = 11}));
  pl->addWidget(audioLabel(QStringLiteral("অডিও বুক"), luxTextFont(13, 700), colors.text()));
  LuxGlassOptions pill;
  pill.radius = 20;
  pill.padding = QMargins(6, 5, 14, 5);
  tl->addWidget(new LuxGlass(colors, pillBox, pill));
  tl->addStretch(1);
  tl->addSpacing(42);  // balances the back button so the pill sits in the middle
  return top;
}

void addHeading(QVBoxLayout* v, const LuxColors& colors, const AbBook& b) {
  auto* cover = audioCover(b.storyTitle, b.coverUrl,
                           {.size = {190, 285}, .radius = 18, .cacheWidth = 600, .shadow = true});
  v->addSpacing(10);
  v->addWidget(new LuxLevitate(cover, b.storyId, 4), 0, Qt::AlignHCenter);
  v->addSpacing(22);

  auto* title = new QLabel;
  // QLabel guesses the format by default; plain text keeps a title that contains tags from being
  // read as rich text.
  title->setTextFormat(Qt::PlainText);
  const LuxTextStyle serif = luxSerif(colors.text(), 24, {.weight = 800, .height = 1.3});
  title->setFont(serif.font());
  // HexArgb writes the alpha as well, so a partly transparent colour stays so in the style sheet.
  title->setStyleSheet(QStringLiteral("color: %1").arg(serif.color.name(QColor::HexArgb)));
  title->setText(b.storyTitle);
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName(QStringLiteral("detailTitle"));
  v->addWidget(title);
  v->addSpacing(4);
  auto* author = audioLabel(b.authorName, luxTextFont(14), colors.textSoft());
  author->setAlignment(Qt::AlignCenter);
  v->addWidget(author);
  // The gap is added together with the label, so a book without a narrator leaves no hole.
  if (!b.narrator.isEmpty()) {
    v->addSpacing(3);
    auto* narrator = audioLabel(QStringLiteral("কণ্ঠে ") + b.narrator, luxTextFont(13), colors.textMuted());
    narrator->setAlignment(Qt::AlignCenter);
    narrator->setObjectName(QStringLiteral("detailNarrator"));
    v->addWidget(narrator);
  }
  v->addSpacing(18);
}

QWidget* statsCard(const LuxColors& colors, const AbBook& b) {
  auto* statRow = new QWidget;
  auto* sl = new QHBoxLayout(statRow);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(6);
  // Repeats the conditions of statTexts to pick the glyphs. If only one side changed, a tile would
  // pair the glyph of one kind with the texts of another.
  QList<int> kinds{kTotal};
  if (showsChapters(b)) kinds << kChapters;
  kinds << (b.fullAccess ? kAccess : b.freeMinutes < 1 ? kPrice : kFree);
  // Equal stretch gives two or three tiles the same share of the row.
  for (int k : kinds) sl->addWidget(statTile(colors, b, k), 1);
  LuxGlassOptions sg;
  sg.radius = 20;
  sg.padding = QMargins(8, 14, 8, 12);
  return new LuxGlass(colors, statRow, sg);
}

QWidget* chapters(const LuxColors& colors, const AbBook& b, const std::function<void(int, bool)>& onRow) {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 22, 0, 0);
  v->setSpacing(8);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("অধ্যায়"));
  heading->setTextFormat(Qt::PlainText);
  const LuxTextStyle serif = luxSerif(colors.text(), 19);
  heading->setFont(serif.font());
  heading->setStyleSheet(QStringLiteral("color: %1").arg(serif.color.name(QColor::HexArgb)));
  head->addWidget(heading);
  head->addStretch(1);
  head->addWidget(
      audioLabel(QStringLiteral("মোট ") + bnDuration(b.totalSec), luxTextFont(12.5), colors.textMuted()));
  v->addLayout(head);
  for (int i = 0; i < b.chapters.size(); ++i) {
    // Index and lock state are captured by value when the row is made, along with a copy of onRow.
    // A changed lock therefore reaches the tap only when the list is built again from the new
    // book.
    const bool locked = b.chapters[i].locked;
    v->addWidget(new ChapterRow(colors, b, i, [onRow, i, locked]() { onRow(i, locked); }));
  }
  return box;
}

}  // namespace audiobook_detail

// ---- actions ----

AudiobookActions::AudiobookActions(const LuxColors& colors, const AbBook& b, bool busy, Hooks hooks,
                                   QWidget* parent)
    : QWidget(parent), colors_(colors), storyId_(b.storyId), hooks_(std::move(hooks)) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  // Full access ends in the return below; everything after it is for listeners who still have to
  // buy.
  if (b.fullAccess) {
    LuxGradientButtonOptions o;
    o.icon = QStringLiteral("play_arrow");
    o.height = 56;
    o.fontSize = 15.5;
    o.busy = busy;
    o.onTap = hooks_.listen;
    // The label reflects the recents at this moment. This class does not follow them; the page
    // listens and sets a new label through mainButton().
    mainButton_ = new LuxGradientButton(
        colors_, audiobook_detail::listenLabel(b, AudioPlayerService::I().recents.value()), o);
    mainButton_->setObjectName(QStringLiteral("listenButton"));
    v->addWidget(mainButton_);
    // The slot keeps the place of the offline button in the column, so rebuildOffline can empty
    // and refill it without touching the main button.
    offlineSlot_ = new QWidget;
    auto* ol = new QVBoxLayout(offlineSlot_);
    ol->setContentsMargins(0, 0, 0, 0);
    v->addWidget(offlineSlot_);
    rebuildOffline();
    // Both notifiers are needed: progress moves the percentage while a download runs, and books
    // tells of copies that were added or removed.
    AudioOfflineService::books.listen(offlineSlot_, [this](const OfflineAudioIndex&) { rebuildOffline(); });
    AudioOfflineService::progress.listen(offlineSlot_,
                                         [this](const QMap<qint64, double>&) { rebuildOffline(); });
    return;
  }
  LuxGradientButtonOptions o;
  o.icon = QStringLiteral("shopping_bag");
  o.height = 56;
  o.fontSize = 15;
  // With a price below 1 the button is shown without a tap action, so no purchase can start from
  // it at a price of 0.
  if (b.buyPrice() >= 1) o.onTap = hooks_.buy;
  mainButton_ = new LuxGradientButton(colors_, audiobook_detail::buyLabel(b), o);
  mainButton_->setObjectName(QStringLiteral("buyButton"));
  v->addWidget(mainButton_);
  // Free minutes alone are not enough: without an open chapter there is nothing to play, and the
  // page's play action would lead to the purchase when the player refuses.
  if (b.freeMinutes > 0 && !b.openChapters().isEmpty()) {
    LuxGhostButtonOptions g;
    g.icon = QStringLiteral("headphones");
    g.height = 50;
    g.onTap = hooks_.play;
    freeButton_ = new LuxGhostButton(colors_, luxBn(b.freeMinutes) + QStringLiteral(" মিনিট ফ্রি শুনুন"), g);
    freeButton_->setObjectName(QStringLiteral("freeButton"));
    v->addWidget(freeButton_);
  }
  auto* infoRow = new QWidget;
  auto* il = new QHBoxLayout(infoRow);
  il->setContentsMargins(0, 0, 0, 0);
  il->setSpacing(10);
  il->addWidget(new Icon(QStringLiteral("info"), 18, colors_.accent()), 0, Qt::AlignTop);
  info_ = audioLabel(audiobook_detail::infoText(b), luxTextFont(12.8), colors_.textSoft());
  info_->setWordWrap(true);
  info_->setObjectName(QStringLiteral("infoText"));
  il->addWidget(info_, 1);
  LuxGlassOptions ig;
  ig.radius = 14;
  ig.padding = QMargins(12, 10, 12, 10);
  v->addWidget(new LuxGlass(colors_, infoRow, ig));
}

// Makes the button anew in one of three states, tested in this order: downloading, saved, not
// saved. A story found both among the downloads and the saved copies thus shows its percentage.
// The downloading state sets no onTap, so a tap cannot start the same download twice.
void AudiobookActions::rebuildOffline() {
  if (!offlineSlot_) return;
  QLayout* lay = offlineSlot_->layout();
  clearLayout(lay);
  const auto tap = hooks_.offline;
  LuxGhostButtonOptions g;
  g.height = 50;
  QString label;
  const auto& running = AudioOfflineService::progress.value();
  if (running.contains(storyId_)) {
    const double f = running.value(storyId_);
    // The fraction is turned into a whole percentage by rounding, so 0.426 shows as 43; the
    // spinner gets the fraction itself.
    label = QStringLiteral("নামছে ") + luxBn(qint64(std::lround(f * 100))) + QStringLiteral("%");
    g.leading = new AudioSpinner(colors_.accent(), 18, 2.5, f);
  } else if (AudioOfflineService::isSaved(storyId_)) {
    label = QStringLiteral("অফলাইনে আছে");
    g.leading = new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette{argb(0xFF0E9F6E), argb(0xFF34D399)}, 20,
                             false, false);
    // Saved and unsaved states share one hook; the page decides between removing and downloading
    // by asking the service again.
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
