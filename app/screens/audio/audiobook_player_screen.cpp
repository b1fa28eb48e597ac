/*
 * Draws the playing page for whatever book AudioPlayerService holds, and sends taps back to that
 * service and to AudioOfflineService; the page keeps no playback state beyond drag and layout
 * bookkeeping. A change of book or theme runs rebuild(), which remakes the widget tree, while
 * position, speed, sleep, chapter and download changes go to the refresh methods, which touch one
 * part each. Choices are made in bottom sheets: a coroutine awaits the sheet, a tapped row closes
 * it with a result, and the coroutine then acts on it. When the service reports that the listening
 * limit was hit, the newest live page shows the purchase prompt and leads on to buying.
 */
#include "audiobook_player_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "audio_widgets.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint_fx.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/audio/audio_tiles.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"
#include "core/ui/sheet_surface.h"

namespace {

// Registry of the player pages, in the order they were constructed: the constructor appends and
// the destructor removes. _onLocked() depends on this order, because it takes the last live entry
// as the page that answers.
QList<QPointer<AudiobookPlayerScreen>>& livePlayerPages() {
  static QList<QPointer<AudiobookPlayerScreen>> pages;
  return pages;
}

// The one purchase prompt of the app, while it is open.
QPointer<QWidget>& openPlayerPrompt() {
  // A QPointer turns null by itself when the prompt's frame is destroyed, so promptOpen() goes
  // back to false without anyone having to reset this.
  static QPointer<QWidget> prompt;
  return prompt;
}

// A bottom sheet's face: the surface colour with rounded top corners.
class PlayerSheetFrame : public QWidget {
 public:
  explicit PlayerSheetFrame(const LuxColors& c) : fill_(c.surface()) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 8, 18, 18);
    v->setSpacing(6);
    auto* handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px").arg(c.border2().name(QColor::HexArgb)));
    v->addWidget(handle, 0, Qt::AlignHCenter);
    v->addSpacing(8);
  }
  // The cast holds because the constructor installs a QVBoxLayout on the frame; giving the frame
  // another kind of layout would break it.
  QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }
  // Lets a drag on the handle or header grow the sheet from minH up to maxH (and back).
  void setGrowth(int minH, int maxH) {
    // Until this is called maxH_ stays 0 and the mouse handlers ignore drags, so the option sheets
    // and the purchase prompt keep their natural height. Needs minH <= maxH, since both become the
    // bounds of a clamp.
    minH_ = minH;
    maxH_ = maxH;
    setFixedHeight(minH);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (maxH_ <= 0 || e->button() != Qt::LeftButton) return;
    // The drag is measured in global coordinates because the frame changes its own size during it,
    // and positions local to the frame would shift along with that.
    dragY_ = e->globalPosition().y();
    dragH_ = height();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (maxH_ <= 0 || dragY_ < 0) return;
    // Moving up lowers y and so adds height. With bounds 480 and 736, a press at y 300 on a 480
    // high sheet that moves to y 200 gives 480 - (200 - 300) = 580; moving to y 0 would give 780
    // and is held at 736.
    const int h = std::clamp(int(std::lround(dragH_ - (e->globalPosition().y() - dragY_))), minH_, maxH_);
    if (h != height()) {
      setFixedHeight(h);
      updateGeometry();
    }
  }
  // A negative dragY_ means that no drag is running, which is what mouseMoveEvent checks.
  void mouseReleaseEvent(QMouseEvent*) override { dragY_ = -1; }
  void paintEvent(QPaintEvent*) override { paintSheetTop(this, fill_, 26); }

 private:
  QColor fill_;
  int minH_ = 0, maxH_ = 0;
  double dragY_ = -1, dragH_ = 0;
};

// One tappable row of a sheet: tinted and checked when selected.
class PlayerSheetRow : public TapWidget {
 public:
  // Selected gives the row both the tint and the check mark, tinted gives the tint alone. The
  // chapter list uses the second form for the current chapter, which already shows sound bars.
  PlayerSheetRow(const LuxColors& c, QWidget* content, bool selected, std::function<void()> onTap,
                 bool tinted = false)
      : tint_(selected || tinted ? withAlphaPct(c.accent(), 10) : QColor(Qt::transparent)) {
    setOnTap(std::move(onTap));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 8, 12, 8);
    h->addWidget(content, 1);
    if (selected) h->addWidget(new Icon(QStringLiteral("check"), 20, c.accent()));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(46);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (tint_.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint_);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }

 private:
  QColor tint_;
};

// The round gradient play button with its glow.
class PlayDisc : public TapWidget {
 public:
  // A tap only toggles the service. The disc does not change its own picture; that follows when
  // the service's playing or loading value changes and the page runs refreshPlay().
  explicit PlayDisc(const LuxColors& c) : TapWidget([]() { AudioPlayerService::I().toggle(); }), colors_(c) {
    setFixedSize(76, 76);
    setGraphicsEffect(new BoxShadowEffect(c.glow(), 38, this));
    setCursor(Qt::PointingHandCursor);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
  }
  void setContent(QWidget* w) {
    // The old content is cleared first, so the disc holds one widget at a time, either the icon or
    // the spinner.
    clearLayout(layout());
    static_cast<QHBoxLayout*>(layout())->addWidget(w, 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintAccentDisc(p, colors_, rect());
  }

 private:
  LuxColors colors_;
};

}  // namespace

// ---- slider ----

SeekSlider::SeekSlider(const QColor& accent, const QColor& track, QWidget* parent)
    : QWidget(parent), accent_(accent), track_(track) {
  setFixedHeight(24);
  setCursor(Qt::PointingHandCursor);
}

// Clamps to 0..1 and skips the repaint when nothing changes. It does not call onChanged, so
// refreshSeek() can set the value from inside that callback without starting a loop.
void SeekSlider::setValue(double v) {
  v = std::clamp(v, 0.0, 1.0);
  if (v == value_) return;
  value_ = v;
  update();
}

// The inverse of the mapping in paintEvent, which insets the track by 4 pixels on both sides. At
// width 308 the span is 300, so x = 154 gives 0.5, and x beyond either end is held at 0 or 1. The
// lower bound of 1 on the span prevents a division by zero on a very narrow widget.
double SeekSlider::fractionAt(double x) const {
  const double span = std::max(1.0, width() - 8.0);
  return std::clamp((x - 4.0) / span, 0.0, 1.0);
}

void SeekSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double y = height() / 2.0, left = 4, right = width() - 4.0;
  const double x = left + (right - left) * value_;
  p.setPen(QPen(track_, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(left, y), QPointF(right, y));
  // A disabled slider shows the bare track without fill or knob; refreshSeek() disables it while
  // the duration is not known.
  if (isEnabled()) {
    p.setPen(QPen(accent_, 5, Qt::SolidLine, Qt::RoundCap));
    if (x > left) p.drawLine(QPointF(left, y), QPointF(x, y));
    p.setPen(Qt::NoPen);
    p.setBrush(accent_);
    p.drawEllipse(QPointF(x, y), 8, 8);
  }
}

// A press anywhere on the bar moves the knob there at once and counts as the start of a drag, so a
// plain click also seeks when it is released.
void SeekSlider::mousePressEvent(QMouseEvent* e) {
  if (!isEnabled() || e->button() != Qt::LeftButton) return;
  dragging_ = true;
  setValue(fractionAt(e->position().x()));
  if (onChanged) onChanged(value_);
}

void SeekSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  setValue(fractionAt(e->position().x()));
  if (onChanged) onChanged(value_);
}

// Moves report through onChanged and only the release reports through onReleased, so the page can
// preview a position during the drag and seek once at its end. The dragging flag is cleared before
// the callback runs.
void SeekSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return;
  dragging_ = false;
  const double v = fractionAt(e->position().x());
  setValue(v);
  if (onReleased) onReleased(v);
}

// ---- texts ----

QString AudiobookPlayerScreen::speedText(double speed) {
  // Whole speeds are shown without decimals. Others are printed with three and then stripped of
  // trailing zeros: 1.25 becomes 1.250 and then 1.25.
  if (speed == std::floor(speed)) return luxBn(qint64(speed));
  QString t = QString::number(speed, 'f', 3);
  while (t.endsWith(u'0')) t.chop(1);
  // Reached by a speed that is not whole but rounds to one: 1.0001 prints as 1.000, loses its
  // zeros and would otherwise end in a bare point.
  if (t.endsWith(u'.')) t.chop(1);
  return luxBn(t);
}

QString AudiobookPlayerScreen::sleepLabel(const std::optional<int>& sleep) {
  // An empty value means the timer is off, a negative one means stop at the end of the chapter,
  // and the rest are seconds left.
  if (!sleep) return QStringLiteral("ঘুমের টাইমার");
  if (*sleep < 0) return QStringLiteral("অধ্যায় শেষে");
  // Seconds are rounded up to whole minutes, so 601 shows 11, 600 shows 10, and the last running
  // minute shows 1 rather than 0.
  return luxBn(qint64((*sleep + 59) / 60)) + QStringLiteral(" মিনিট বাকি");
}

QString AudiobookPlayerScreen::byline(const AbBook& b) {
  // The separator appears only when both names are present; with neither, the result is an empty
  // string.
  QStringList parts;
  if (!b.authorName.isEmpty()) parts << b.authorName;
  if (!b.narrator.isEmpty()) parts << QStringLiteral("কণ্ঠে ") + b.narrator;
  return parts.join(QStringLiteral(" · "));
}

QString AudiobookPlayerScreen::pillText(const std::optional<AbChapter>& c) {
  // Without a current chapter the text falls back to number 1 with an empty title.
  return QStringLiteral("অধ্যায় ") + luxBn(c ? c->n : 1) + QStringLiteral(" — ") + (c ? c->title : QString());
}

QString AudiobookPlayerScreen::chapterSubtitle(const AbChapter& c) {
  // A chapter that is not a sample shows its length alone. A sample with limitSec below 1 is
  // marked free as a whole, and one with a limit also shows how much of it is free.
  const QString d = bnDuration(c.durationSec);
  if (!c.sample) return d;
  if (c.limitSec < 1) return d + QStringLiteral(" · ফ্রি");
  return d + QStringLiteral(" · ") + bnDuration(c.limitSec) + QStringLiteral(" ফ্রি");
}

AudiobookPlayerScreen::PromptTexts AudiobookPlayerScreen::promptTexts(const AbBook& b) {
  PromptTexts t;
  // This one flag picks the heading, the body and the button together, so they cannot disagree on
  // whether the audio or the book is being sold. The price appears only when the audio is sold
  // separately.
  const bool separate = b.buyAudioSeparately();
  // The free line stays empty for a book without free minutes or with full access, and _onLocked()
  // then leaves its label out.
  if (b.freeMinutes > 0 && !b.fullAccess)
    t.free = QStringLiteral("ফ্রি ") + luxBn(b.freeMinutes) + QStringLiteral(" মিনিট শেষ");
  t.heading = separate ? QStringLiteral("পুরোটা শুনতে অডিও বুকটি কিনুন") : QStringLiteral("পুরোটা শুনতে বইটি কিনুন");
  if (separate)
    t.body = QStringLiteral("অডিও বুকের দাম ৳") + luxBn(b.audioPrice) +
             QStringLiteral(" — কেনার সাথে সাথেই পুরোটা শুনতে পারবেন।");
  else if (b.standalone())
    t.body = QStringLiteral("বইটি কিনলেই পুরো অডিও শুনতে পারবেন।");
  else
    t.body = QStringLiteral("বইটি কিনলেই পুরো অডিও বই সাথে পাবেন — আলাদা দাম নেই।");
  t.button =
      separate ? QStringLiteral("অডিও বুক কিনুন · ৳") + luxBn(b.audioPrice) : QStringLiteral("বইটি কিনুন");
  return t;
}

QList<AudiobookPlayerScreen::Option> AudiobookPlayerScreen::sleepOptions(const std::optional<int>& sleep) {
  AudioPlayerService* s = &AudioPlayerService::I();
  // setSleep() takes minutes, with 0 for off and -1 for the end of the chapter, while the sleep
  // value that sleepLabel() reads counts seconds. The timed choices are never marked as selected,
  // as the value tells the time left and not which choice started it.
  QList<Option> out{{QStringLiteral("বন্ধ"), [s]() { s->setSleep(0); }, !sleep.has_value()}};
  for (int m : {10, 15, 30, 45, 60})
    out << Option{luxBn(m) + QStringLiteral(" মিনিট পরে থামবে"), [s, m]() { s->setSleep(m); }, false};
  // Comparing the optional with -1 is false when it is empty, so a timer that is off selects only
  // the first option.
  out << Option{QStringLiteral("এই অধ্যায় শেষ হলে"), [s]() { s->setSleep(-1); }, sleep == -1};
  return out;
}

QList<AudiobookPlayerScreen::Option> AudiobookPlayerScreen::speedOptions(double speed) {
  QList<Option> out;
  // The exact comparison with the current speed works because multiples of a quarter have exact
  // binary values. A speed outside this list leaves no row selected.
  for (double v : {0.75, 1.0, 1.25, 1.5, 1.75, 2.0}) {
    QString label = speedText(v) + QStringLiteral("×");
    if (v == 1.0) label += QStringLiteral("  (স্বাভাবিক)");
    out << Option{label, [v]() { AudioPlayerService::I().setSpeed(v); }, speed == v};
  }
  return out;
}

// ---- page ----

AudiobookPlayerScreen::AudiobookPlayerScreen(std::function<void()> onBuyBook)
    : onBuyBook_(std::move(onBuyBook)), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AudiobookPlayerScreen"));
  setFocusPolicy(Qt::StrongFocus);
  // Registered at construction, so a page opened later counts as being above this one when the
  // limit is hit.
  livePlayerPages() << QPointer<AudiobookPlayerScreen>(this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  AudioPlayerService& player = AudioPlayerService::I();
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](bool dark) {
    // The palette has to be replaced before rebuild(), which hands it to the widgets it creates.
    colors_ = LuxColors(dark);
    rebuild();
  });
  // A different book can change the cover, the texts and whether chapter controls exist, so the
  // whole tree is remade. The listeners below update single parts, which keeps frequent position
  // changes cheap.
  player.book.listen(this, [this](const std::optional<AbBook>&) { rebuild(); });
  player.chapterIndex.listen(this, [this](int) { refreshPill(); });
  // Both parts depend on playing: the pill animates its sound bars and the disc swaps between the
  // play and pause icons.
  player.playing.listen(this, [this](bool) {
    refreshPill();
    refreshPlay();
  });
  player.loading.listen(this, [this](bool) { refreshPlay(); });
  player.position.listen(this, [this](qint64) { refreshSeek(); });
  player.duration.listen(this, [this](qint64) { refreshSeek(); });
  player.speed.listen(this, [this](double) { refreshExtras(); });
  player.sleep.listen(this, [this](const std::optional<int>&) { refreshExtras(); });
  AudioOfflineService::books.listen(this, [this](const OfflineAudioIndex&) { refreshExtras(); });
  AudioOfflineService::progress.listen(this, [this](const QMap<qint64, double>&) { refreshExtras(); });
  // Every live player page receives this signal; _onLocked() lets only the last one act.
  player.limitHits.listen(this, [this](int) { _onLocked(); });
}

AudiobookPlayerScreen::~AudiobookPlayerScreen() {
  // Removes this page, and then entries whose page is already gone. The remaining pages keep their
  // order.
  livePlayerPages().removeAll(QPointer<AudiobookPlayerScreen>(this));
  livePlayerPages().removeAll(QPointer<AudiobookPlayerScreen>());
}

QList<AudiobookPlayerScreen*> AudiobookPlayerScreen::livePages() {
  QList<AudiobookPlayerScreen*> out;
  for (const auto& p : livePlayerPages())
    if (p) out << p.data();
  return out;
}

bool AudiobookPlayerScreen::promptOpen() { return !openPlayerPrompt().isNull(); }

int AudiobookPlayerScreen::coverWidth() const {
  // Before the first layout the width may be 0; 480 is then assumed so that the page can be built.
  const int w = width() > 0 ? width() : 480;
  // The cover takes 56 percent of the width, held between 150 and 260: a 400 wide page gives 224,
  // and 480 gives 269 and so 260.
  const int side = std::clamp(int(std::lround(0.56 * std::min(w, 720))), 150, 260);
  // The controls stay in the window: a short one takes height from the cover first (down to 120),
  // and only what still does not fit scrolls.
  if (height() <= 0 || restHeight_ <= 0) return side;
  // The cover is 1.5 times as high as it is wide, so the height left over is divided by 1.5. With
  // height 700 and 430 used by the rest, 270 remain and the cover becomes 180 wide. With height
  // 550 the result is 80, which is raised to 120, and the page scrolls.
  const int fits = int((height() - restHeight_) / 1.5);
  return std::clamp(fits, std::min(120, side), side);
}

void AudiobookPlayerScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  // The cover's size is fixed when it is built, so a resize that changes it needs a rebuild. Other
  // resizes are left to the layouts, which avoids remaking the tree at each step while a window is
  // being dragged.
  if (AudioPlayerService::I().book.value() && coverWidth() != builtCoverWidth_) rebuild();
}

void AudiobookPlayerScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // Leaves the focus alone when a child of the page already holds it.
  if (!focusWidget()) setFocus(Qt::OtherFocusReason);
}

QWidget* AudiobookPlayerScreen::part(const QString& objectName) const {
  // Finds a part by the object name given to it during the build, so renaming one breaks such
  // lookups. Returns null when the current book has no such part, for example nextButton in a book
  // without chapters.
  return findChild<QWidget*>(objectName);
}
QLabel* AudiobookPlayerScreen::nothingLabel() const { return nothing_; }
SeekSlider* AudiobookPlayerScreen::slider() const { return slider_; }
QLabel* AudiobookPlayerScreen::positionLabel() const { return posLabel_; }
QLabel* AudiobookPlayerScreen::remainingLabel() const { return remLabel_; }

void AudiobookPlayerScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

void AudiobookPlayerScreen::rebuild() {
  QLayout* lay = layout();
  clearLayout(lay);
  // The slider being dragged goes away with the old tree and its release will not arrive. A drag
  // position left here would keep the new slider from following playback.
  drag_.reset();
  auto* column = new QWidget;
  auto* cl = new QVBoxLayout(column);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  cl->addWidget(topBar());
  // The service's book decides between the two layouts; body() and controls() read it without a
  // check and so may run only in the second.
  const auto& open = AudioPlayerService::I().book.value();
  if (!open) {
    nothing_ = audioLabel(kNothing, luxTextFont(15), colors_.textMuted());
    nothing_->setObjectName(QStringLiteral("nothingPlaying"));
    nothing_->setAlignment(Qt::AlignCenter);
    cl->addWidget(nothing_, 1);
  } else {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("playerList"));
    auto* b = body();
    auto* centre = new QWidget;
    auto* h = new QHBoxLayout(centre);
    h->setContentsMargins(22, 6, 22, 28);
    b->setMaximumWidth(560);
    h->addWidget(b, 1);
    const int coverHeight = int(std::lround(1.5 * builtCoverWidth_));
    // Height of everything except the cover: the content's hint less the cover, plus the top bar,
    // which is item 0 of the column. A hint of 780 with a 260 wide cover and a 56 high bar gives
    // 780 - 390 + 56 = 446. In an 800 high window coverWidth() then allows (800 - 446) / 1.5 =
    // 236.
    const int rest = centre->sizeHint().height() - coverHeight + cl->itemAt(0)->sizeHint().height();
    if (rest != restHeight_) {
      // Stored before coverWidth() is asked again, because that method reads it. The corrected
      // build is queued so that this one can finish; running it here would clear the layout while
      // it is being filled. Once the measured height repeats, the enclosing check stops further
      // rebuilds.
      restHeight_ = rest;
      // Measured only now: the first build may have guessed the cover too tall.
      if (coverWidth() != builtCoverWidth_)
        QMetaObject::invokeMethod(
            this, [this]() { rebuild(); }, Qt::QueuedConnection);
    }
    list->addWidget(centre);
    cl->addWidget(list, 1);
  }
  lay->addWidget(new LuxAmbient(colors_, column));
}

QWidget* AudiobookPlayerScreen::topBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("playerTopBar"));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(12, 8, 12, 4);
  h->addWidget(luxBackButton(colors_, this,
                             {.icon = QStringLiteral("expand_more"),
                              .tooltip = QStringLiteral("ছোট করুন"),
                              .name = QStringLiteral("minimizeButton"),
                              .onlyWhenItCanPop = false}));
  const auto& open = AudioPlayerService::I().book.value();
  if (!open) {
    h->addStretch(1);
    return bar;
  }
  h->addStretch(1);
  auto* mid = new QVBoxLayout;
  mid->setSpacing(2);
  auto* caption = audioLabel(QStringLiteral("এখন শুনছেন"), luxTextFont(11.5, 600), colors_.textMuted());
  caption->setAlignment(Qt::AlignCenter);
  mid->addWidget(caption);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addStretch(1);
  row->addWidget(new HeadphoneGlyph(13, colors_.accent()));
  row->addWidget(audioLabel(QStringLiteral("অডিও বুক"), luxTextFont(13.5, 800), colors_.text()));
  row->addStretch(1);
  mid->addLayout(row);
  h->addLayout(mid);
  h->addStretch(1);
  if (open->chaptered) {
    LuxIconButtonOptions o;
    o.tooltip = QStringLiteral("অধ্যায়");
    auto* list = new LuxIconButton(
        colors_, QStringLiteral("format_list_numbered"), [this]() { _chaptersSheet(); }, o);
    list->setObjectName(QStringLiteral("listButton"));
    h->addWidget(list);
  } else {
    // Takes the place of the list button when there are no chapters, so the caption does not slide
    // to the right edge.
    auto* spacer = new QWidget;
    spacer->setObjectName(QStringLiteral("listSpacer"));
    spacer->setFixedWidth(48);
    h->addWidget(spacer);
  }
  return bar;
}

QWidget* AudiobookPlayerScreen::body() {
  // Requires an open book; rebuild() checks that before calling.
  const AbBook& b = *AudioPlayerService::I().book.value();
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // Remembered because resizeEvent() and rebuild() compare it with a fresh coverWidth() to decide
  // whether the cover must be built again.
  builtCoverWidth_ = coverWidth();
  LuxCoverOptions co;
  co.width = builtCoverWidth_;
  co.height = 1.5 * builtCoverWidth_;
  co.radius = 18;
  co.shadow = true;
  co.cacheWidth = 600;
  co.coverUrl = b.coverUrl;
  auto* cover =
      new LuxCover(Json{{"story_title", json::str(b.storyTitle)}, {"cover_url", json::str(b.coverUrl)}}, co);
  cover->setFixedSize(builtCoverWidth_, int(std::lround(1.5 * builtCoverWidth_)));
  v->addSpacing(10);
  v->addWidget(new LuxLevitate(cover, b.storyId, 4), 0, Qt::AlignHCenter);
  v->addSpacing(24);
  auto* title = luxSerifLabel(b.storyTitle, colors_.text(), 22, {.weight = 800, .height = 1.3});
  title->setObjectName(QStringLiteral("playerTitle"));
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignCenter);
  // Room for two lines of the title: 2 * 22 * 1.3 = 57.2, rounded up to 58, plus 4 spare pixels
  // gives 62.
  title->setMaximumHeight(int(std::ceil(2 * 22 * 1.3)) + 4);
  v->addWidget(title);
  v->addSpacing(4);
  auto* by = audioLabel(byline(b), luxTextFont(13.5), colors_.textMuted());
  by->setObjectName(QStringLiteral("playerByline"));
  by->setAlignment(Qt::AlignCenter);
  v->addWidget(by);
  v->addSpacing(16);
  if (b.chaptered) {
    pill_ = new QWidget;
    pill_->setObjectName(QStringLiteral("chapterPill"));
    auto* ph = new QHBoxLayout(pill_);
    ph->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pill_, 0, Qt::AlignHCenter);
    // Must follow the creation of the pill's layout, which refreshPill() fills.
    refreshPill();
    v->addSpacing(14);
  }
  // Seek bar.
  slider_ = new SeekSlider(colors_.accent(), withAlphaPct(colors_.textMuted(), 25));
  slider_->setObjectName(QStringLiteral("seekSlider"));
  // While drag_ is set, refreshSeek() shows the dragged position and ignores the player's, so
  // position updates cannot pull the knob away from the pointer. Playback itself is not moved yet.
  slider_->onChanged = [this](double f) {
    drag_ = f;
    refreshSeek();
  };
  slider_->onReleased = [this](double f) {
    // The fraction is applied to the duration that refreshSeek() last displayed, so the target
    // agrees with the time the listener saw. With 600000 ms and a release at 0.25 the seek goes to
    // 150000 ms. Clearing drag_ afterwards lets the slider follow the player again.
    const qint64 target = std::llround(double(dragDuration_) * f);
    AudioPlayerService::I().seek(target);
    drag_.reset();
    refreshSeek();
  };
  v->addWidget(slider_);
  auto* times = new QHBoxLayout;
  const QFont tab = luxTextFont(12);
  posLabel_ = audioLabel(QString(), tab, colors_.textMuted());
  posLabel_->setObjectName(QStringLiteral("positionLabel"));
  remLabel_ = audioLabel(QString(), tab, colors_.textMuted());
  remLabel_->setObjectName(QStringLiteral("remainingLabel"));
  times->addWidget(posLabel_);
  times->addStretch(1);
  times->addWidget(remLabel_);
  v->addLayout(times);
  // Has to come after both time labels exist: refreshSeek() tests only the slider before it writes
  // to them.
  refreshSeek();
  v->addSpacing(14);
  v->addWidget(controls());
  v->addSpacing(20);
  extrasSlot_ = new QWidget;
  auto* el = new QVBoxLayout(extrasSlot_);
  el->setContentsMargins(0, 0, 0, 0);
  v->addWidget(extrasSlot_);
  refreshExtras();
  return w;
}

void AudiobookPlayerScreen::refreshPill() {
  // A book without chapters has no pill, yet the chapter and playing listeners still call this.
  if (!pill_) return;
  const AudioPlayerService& player = AudioPlayerService::I();
  QLayout* lay = pill_->layout();
  clearLayout(lay);
  auto* content = new QWidget;
  auto* h = new QHBoxLayout(content);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(new SoundBars(player.playing.value(), colors_.accent(), 14));
  const QString line = pillText(player.chapter());
  const QFont font = luxTextFont(13, 600);
  auto* text = audioLabel(line, font, colors_.text(), true);
  text->setObjectName(QStringLiteral("pillText"));
  // The label is as wide as its text plus 2 pixels, up to 300. A line of 180 pixels gets 182,
  // while one of 450 gets 300 and is elided.
  text->setFixedWidth(std::min(300, QFontMetrics(font).horizontalAdvance(line) + 2));
  setElidedText(text, line);
  h->addWidget(text);
  LuxGlassOptions g;
  g.radius = 20;
  g.padding = QMargins(12, 7, 14, 7);
  lay->addWidget(new LuxGlass(colors_, content, g));
}

void AudiobookPlayerScreen::refreshSeek() {
  if (!slider_) return;
  const AudioPlayerService& player = AudioPlayerService::I();
  const qint64 dur = player.duration.value(), pos = player.position.value();
  dragDuration_ = dur;
  // A duration of 0 disables the slider and, below, sets it to 0 instead of dividing by zero.
  slider_->setEnabled(dur > 0);
  qint64 shown = pos;
  // During a drag both labels preview the target; otherwise they follow playback. With 600000 ms
  // in total and 150000 played, the slider stands at 0.25 and 450000 ms remain. Dragging to 0.5
  // shows 300000 on both sides.
  if (drag_) {
    slider_->setValue(*drag_);
    shown = std::llround(double(dur) * *drag_);
  } else {
    slider_->setValue(dur > 0 ? std::clamp(double(pos) / double(dur), 0.0, 1.0) : 0.0);
  }
  posLabel_->setText(bnClock(std::chrono::milliseconds(shown)));
  remLabel_->setText(QStringLiteral("-") + bnClock(std::chrono::milliseconds(dur - shown)));
}

QWidget* AudiobookPlayerScreen::controls() {
  const AbBook& b = *AudioPlayerService::I().book.value();
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 8, 0, 18);  // room for the play disc's glow
  const auto button = [this](const QString& icon, const QString& tip, double size, const QString& name,
                             std::function<void()> fn) {
    LuxIconButtonOptions o;
    o.tooltip = tip;
    // The button is 14 larger than the size passed in: 34 becomes 48 for the chapter buttons and
    // 30 becomes 44 for the skips.
    o.size = size + 14;
    o.colour = colors_.text();
    auto* b = new LuxIconButton(colors_, icon, std::move(fn), o);
    b->setObjectName(name);
    return b;
  };
  AudioPlayerService* s = &AudioPlayerService::I();
  h->addStretch(1);
  // The previous and next buttons exist only for books with chapters. Their operations go through
  // _run() because they can answer with a message for the listener, while the ten second skips
  // return nothing that is used.
  if (b.chaptered) {
    h->addWidget(button(QStringLiteral("skip_previous"), QStringLiteral("আগের অধ্যায়"), 34,
                        QStringLiteral("prevButton"), [this, s]() { _run(s->prev()); }));
    h->addStretch(1);
  }
  h->addWidget(button(QStringLiteral("replay_10"), QStringLiteral("১০ সেকেন্ড পিছনে"), 30,
                      QStringLiteral("backButton"), [s]() { s->skip(-10); }));
  h->addStretch(1);
  auto* disc = new PlayDisc(colors_);
  disc->setObjectName(QStringLiteral("playButton"));
  playSlot_ = disc;
  h->addWidget(disc);
  h->addStretch(1);
  h->addWidget(button(QStringLiteral("forward_10"), QStringLiteral("১০ সেকেন্ড সামনে"), 30,
                      QStringLiteral("forwardButton"), [s]() { s->skip(10); }));
  if (b.chaptered) {
    h->addStretch(1);
    h->addWidget(button(QStringLiteral("skip_next"), QStringLiteral("পরের অধ্যায়"), 34,
                        QStringLiteral("nextButton"), [this, s]() { _run(s->next()); }));
  }
  h->addStretch(1);
  wasPlaying_ = !s->playing.value();  // forces the first content
  refreshPlay();
  return row;
}

void AudiobookPlayerScreen::refreshPlay() {
  // The cast relies on controls() storing a PlayDisc in playSlot_.
  auto* disc = static_cast<PlayDisc*>(playSlot_.data());
  if (!disc) return;
  const AudioPlayerService& s = AudioPlayerService::I();
  const bool playing = s.playing.value(), loading = s.loading.value();
  // An unchanged state keeps the present widget, so a spinner already turning is not replaced. An
  // empty disc is filled regardless.
  if (playing == wasPlaying_ && loading == wasLoading_ && disc->layout()->count() > 0) return;
  wasPlaying_ = playing;
  wasLoading_ = loading;
  // The spinner shows only while loading without playing; once playing is true the pause icon
  // stays, even if loading is set.
  if (loading && !playing) {
    auto* spin = new AudioSpinner(Qt::white, 26, 2.6);
    spin->setObjectName(QStringLiteral("playSpinner"));
    disc->setContent(spin);
  } else {
    auto* icon = new Icon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), 44, Qt::white);
    icon->setObjectName(QStringLiteral("playIcon"));
    // Presses on the icon pass through to the disc, whose tap toggles playback.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    disc->setContent(icon);
  }
}

void AudiobookPlayerScreen::refreshExtras() {
  if (!extrasSlot_) return;
  const auto& open = AudioPlayerService::I().book.value();
  // The speed, sleep and download listeners can fire with no book open, and extras() dereferences
  // the book.
  if (!open) return;
  QLayout* lay = extrasSlot_->layout();
  clearLayout(lay);
  lay->addWidget(extras());
}

QWidget* AudiobookPlayerScreen::extras() {
  const AudioPlayerService& s = AudioPlayerService::I();
  const AbBook& b = *s.book.value();
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  QPointer<AudiobookPlayerScreen> self(this);
  // Builds one tile. The flag on colours the label, the fill and the border alike, and is also
  // stored as a property on the tile.
  const auto tile = [this](const QString& name, QWidget* icon, const QString& label, bool on,
                           std::function<void()> tap) {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(icon, 0, Qt::AlignHCenter);
    auto* l = audioLabel(label, luxTextFont(12, 700), on ? colors_.accentText() : colors_.textSoft());
    l->setAlignment(Qt::AlignCenter);
    l->setObjectName(QStringLiteral("tileLabel"));
    v->addWidget(l);
    LuxGlassOptions g;
    g.radius = 16;
    g.padding = QMargins(6, 12, 6, 10);
    g.onTap = std::move(tap);
    if (on) {
      // Both stops have the same colour, so this is a flat 12 percent tint passed through the
      // gradient option. ObjectMode makes the coordinates 0 to 1 span the whole tile.
      QLinearGradient fill(0, 0, 1, 0);
      fill.setCoordinateMode(QGradient::ObjectMode);
      fill.setColorAt(0, withAlphaPct(colors_.accent(), 12));
      fill.setColorAt(1, withAlphaPct(colors_.accent(), 12));
      g.gradient = fill;
      g.borderColor = withAlphaPct(colors_.accent(), 40);
    } else {
      g.borderColor = colors_.border();
    }
    auto* glass = new LuxGlass(colors_, box, g);
    glass->setObjectName(name);
    glass->setProperty("on", on);
    return glass;
  };
  const auto icon = [this](const QString& name, bool on) {
    return new Icon(name, 22, on ? colors_.accent() : colors_.textSoft());
  };
  const double speed = s.speed.value();
  const bool speedOn = speed != 1.0;
  h->addWidget(
      tile(QStringLiteral("speedTile"), icon(QStringLiteral("speed"), speedOn), speedLabel(speed), speedOn,
           [self]() {
             if (self) self->_speedSheet();
           }),
      1);
  const auto& sleep = s.sleep.value();
  h->addWidget(tile(QStringLiteral("sleepTile"), icon(QStringLiteral("bedtime"), sleep.has_value()),
                    sleepLabel(sleep), sleep.has_value(),
                    [self]() {
                      if (self) self->_sleepSheet();
                    }),
               1);
  if (b.chaptered)
    h->addWidget(tile(QStringLiteral("chaptersTile"), icon(QStringLiteral("queue_music"), false),
                      luxBn(qint64(b.chapters.size())) + QStringLiteral(" অধ্যায়"), false,
                      [self]() {
                        if (self) self->_chaptersSheet();
                      }),
                 1);
  const auto& running = AudioOfflineService::progress.value();
  QWidget* offIcon;
  QString offLabel;
  bool offOn = true;
  // A running download is checked before a saved copy because both can be true: a saved book may
  // be fetching its remaining chapters, and then the progress matters more. Progress is a
  // fraction, so 0.42 shows as 42 percent.
  if (running.contains(b.storyId)) {
    const double p = running.value(b.storyId);
    offIcon = new AudioSpinner(colors_.accent(), 22, 2.5, p);
    offLabel = luxBn(qint64(std::lround(p * 100))) + QStringLiteral("% নামছে");
  } else if (AudioOfflineService::isSaved(b.storyId)) {
    offIcon = new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette{argb(0xFF0E9F6E), argb(0xFF34D399)}, 22,
                           false, false);
    offLabel = QStringLiteral("অফলাইনে আছে");
  } else {
    offIcon = icon(QStringLiteral("download"), false);
    offLabel = QStringLiteral("অফলাইনে রাখুন");
    offOn = false;
  }
  h->addWidget(tile(QStringLiteral("offlineTile"), offIcon, offLabel, offOn,
                    [self]() {
                      if (self) self->_offlineTap();
                    }),
               1);
  return row;
}

// ---- actions ----

QCoro::Task<> AudiobookPlayerScreen::_run(QCoro::Task<std::optional<QString>> op) {
  // The operation is taken by value, so it lives in this coroutine while it is awaited. The guard
  // tells afterwards whether the page still exists to show a message.
  const PageGuard guard(this);
  const auto answer = co_await std::move(op);
  // An empty answer means there is nothing to tell the listener. A text is shown unless it
  // contains the word tested below, so rewording the service's messages can change which of them
  // appear.
  if (!guard || !answer) co_return;
  // Purchase hints: the prompt shows instead.
  if (answer->contains(QStringLiteral("কিনুন"))) co_return;
  snack(*answer);
}

QCoro::Task<> AudiobookPlayerScreen::_download() {
  const auto& open = AudioPlayerService::I().book.value();
  if (!open) co_return;
  const PageGuard guard(this);
  // Copied because open refers to the service's own value, which may change while the download is
  // awaited.
  const AbBook b = *open;
  const auto answer = co_await AudioPlayerService::I().saveOffline(b);
  if (!guard) co_return;
  // No answer from saveOffline() stands for success and is replaced by the saved text; otherwise
  // its message is shown.
  snack(answer.value_or(kSaved));
}

QCoro::Task<> AudiobookPlayerScreen::_offlineTap() {
  const auto& open = AudioPlayerService::I().book.value();
  if (!open) co_return;
  const AbBook b = *open;
  const qint64 id = b.storyId;
  // Three cases in order: a running download offers to cancel, a book not yet saved starts
  // downloading without a sheet, and a saved one offers to fetch missing chapters or delete the
  // copy.
  if (AudioOfflineService::progress.value().contains(id)) {
    QList<Option> options{
        {QStringLiteral("নামানো বাতিল করুন"), [id]() { AudioOfflineService::cancel(id); }, false}};
    co_await _pickSheet(QStringLiteral("নামানো চলছে"), options);
    co_return;
  }
  const OfflineAudioBook* entry = AudioOfflineService::books.value().find(id);
  if (!entry) {
    co_await _download();
    co_return;
  }
  // Counts the chapters open to the listener whose id is not in the saved entry, for example after
  // more chapters were unlocked. With three open and two saved it is 1, and the option to fetch
  // the rest appears; at 0 it is left out.
  int missing = 0;
  for (const AbChapter& c : b.openChapters())
    if (!entry->f.contains(c.id)) ++missing;
  QPointer<AudiobookPlayerScreen> self(this);
  QList<Option> options;
  if (missing > 0)
    options << Option{QStringLiteral("বাকি ") + luxBn(missing) + QStringLiteral("টা অংশও নামান"),
                      [self]() {
                        if (self) self->_download();
                      },
                      false};
  options << Option{QStringLiteral("ফোন থেকে মুছে জায়গা খালি করুন"),
                    [id]() { AudioOfflineService::remove(id); }, false};
  // The size is read before the sheet is awaited. The entry pointer leads into the offline index,
  // which can change meanwhile, so it must not be used after the await.
  const QString title = QStringLiteral("অফলাইনে আছে · ") + AudioOfflineService::sizeLabel(entry->b);
  co_await _pickSheet(title, options);
}

QCoro::Task<> AudiobookPlayerScreen::_sleepSheet() {
  QList<Option> options = sleepOptions(AudioPlayerService::I().sleep.value());
  co_await _pickSheet(QStringLiteral("ঘুমের টাইমার"), options);
}

QCoro::Task<> AudiobookPlayerScreen::_speedSheet() {
  QList<Option> options = speedOptions(AudioPlayerService::I().speed.value());
  co_await _pickSheet(QStringLiteral("শোনার গতি"), options);
}

// Shows the options as rows and runs the chosen action. Title and options are taken by value
// because the coroutine outlives the caller's statement.
QCoro::Task<> AudiobookPlayerScreen::_pickSheet(QString title, QList<Option> options) {
  auto* frame = new PlayerSheetFrame(colors_);
  frame->setObjectName(QStringLiteral("optionSheet"));
  auto* heading = luxSerifLabel(title, colors_.text(), 17, {.weight = 800, .height = 1.3});
  heading->setObjectName(QStringLiteral("sheetTitle"));
  frame->column()->addWidget(heading);
  frame->column()->addSpacing(4);
  for (int i = 0; i < options.size(); ++i) {
    const Option& o = options[i];
    auto* label = audioLabel(o.label, luxTextFont(14.5, o.selected ? 700 : 400),
                             o.selected ? colors_.accentText() : colors_.text());
    // A row only closes the sheet with its index; the action runs after the await, so it may open
    // another sheet or page without this one in the way.
    auto* row =
        new PlayerSheetRow(colors_, label, o.selected, [frame, i]() { OverlayHost::close(frame, i); });
    row->setObjectName(QStringLiteral("sheetRow"));
    row->setProperty("selected", o.selected);
    frame->column()->addWidget(row);
  }
  const QVariant picked = co_await showSheet(this, frame);
  // An invalid result means the sheet was dismissed without a choice. From here on only the local
  // options are used and no member of the page, so no guard is needed.
  if (!picked.isValid()) co_return;
  const int i = picked.toInt();
  if (i >= 0 && i < options.size() && options[i].action) options[i].action();
}

QCoro::Task<> AudiobookPlayerScreen::_chaptersSheet() {
  const AudioPlayerService& s = AudioPlayerService::I();
  const auto& open = s.book.value();
  if (!open) co_return;
  // Book, current chapter and playing state are copied when the sheet opens. The list keeps
  // showing that moment even if playback moves on behind it.
  const AbBook b = *open;
  const int current = s.chapterIndex.value();
  const bool playing = s.playing.value();
  const PageGuard guard(this);
  auto* frame = new PlayerSheetFrame(colors_);
  frame->setObjectName(QStringLiteral("chaptersSheet"));
  auto* head = new QHBoxLayout;
  head->addWidget(luxSerifLabel(QStringLiteral("অধ্যায়"), colors_.text(), 18, {.weight = 800, .height = 1.3}));
  head->addStretch(1);
  head->addWidget(
      audioLabel(QStringLiteral("মোট ") + bnDuration(b.totalSec), luxTextFont(12), colors_.textMuted()));
  frame->column()->addLayout(head);
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("chapterList"));
  const LuxColors c = colors_;
  list->addRows(
      int(b.chapters.size()), [](int, int) { return 62; },
      [b, current, playing, c, frame](int i) -> QWidget* {
        const AbChapter& ch = b.chapters[i];
        const bool cur = i == current;
        auto* content = new QWidget;
        auto* h = new QHBoxLayout(content);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        auto* disc = new QWidget;
        disc->setFixedSize(34, 34);
        const QColor fill = cur ? c.accent() : c.surface2();
        disc->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 17px").arg(fill.name(QColor::HexArgb)));
        auto* dl = new QHBoxLayout(disc);
        dl->setContentsMargins(0, 0, 0, 0);
        if (cur) {
          dl->addWidget(new SoundBars(playing, Qt::white, 14), 0, Qt::AlignCenter);
        } else {
          auto* n = audioLabel(luxBn(ch.n), luxTextFont(13, 800), c.textSoft());
          n->setAlignment(Qt::AlignCenter);
          dl->addWidget(n);
        }
        h->addWidget(disc);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(
            audioLabel(ch.title, luxTextFont(14, cur ? 700 : 600), cur ? c.accentText() : c.text(), true));
        auto* sub = audioLabel(chapterSubtitle(ch), luxTextFont(12), c.textMuted());
        sub->setObjectName(QStringLiteral("chapterSubtitle"));
        texts->addWidget(sub);
        h->addLayout(texts, 1);
        // The lock is only a mark. A locked row closes the sheet with its index like the others,
        // and goTo() decides what happens.
        if (ch.locked) h->addWidget(new Icon(QStringLiteral("lock"), 18, c.textMuted()));
        auto* row = new PlayerSheetRow(
            c, content, false, [frame, i]() { OverlayHost::close(frame, i); }, cur);
        row->setObjectName(cur ? QStringLiteral("currentChapterRow") : QStringLiteral("chapterRow"));
        return row;
      });
  frame->column()->addWidget(list, 1);
  const int screenH = Navigator::of(this) ? Navigator::of(this)->height() : height();
  // Starts at 60 percent of the height and can be dragged to 92: 800 gives 480 and 736. The floor
  // of 200 applies to both, so at 300 the range is 200 to 276 and the lower bound never passes the
  // upper.
  frame->setGrowth(std::max(200, int(0.6 * screenH)), std::max(200, int(0.92 * screenH)));
  const QVariant picked = co_await showSheet(this, frame);
  if (!guard || !picked.isValid()) co_return;
  // The row index is the chapter's position in the book's list, not its displayed number. Going
  // through _run() shows any message that goTo() answers with.
  co_await _run(AudioPlayerService::I().goTo(picked.toInt()));
}

QCoro::Task<> AudiobookPlayerScreen::_onLocked() {
  QPointer<AudiobookPlayerScreen> self(this);
  AudioPlayerService& player = AudioPlayerService::I();
  const auto& open = player.book.value();
  if (!open) co_return;
  // Only the top-most player page answers, and only while no prompt is open.
  const QList<AudiobookPlayerScreen*> pages = livePages();
  if (pages.isEmpty() || pages.last() != this || promptOpen()) co_return;
  // The copy and the flag below are taken before the first await, because the service's book may
  // change while the prompt or the purchase page is open.
  const AbBook b = *open;
  const bool separate = b.buyAudioSeparately();
  const PromptTexts t = promptTexts(b);
  auto* frame = new PlayerSheetFrame(colors_);
  frame->setObjectName(QStringLiteral("purchasePrompt"));
  auto* v = frame->column();
  v->addWidget(
      new LuxGlyph(LuxGlyphType::bag, LuxGlyphPalette{argb(0xFF6D5BFF), argb(0xFFA06BFF)}, 54, true, false),
      0, Qt::AlignHCenter);
  v->addSpacing(8);
  if (!t.free.isEmpty()) {
    auto* f = audioLabel(t.free, luxTextFont(13, 800), colors_.green());
    f->setObjectName(QStringLiteral("promptFree"));
    f->setAlignment(Qt::AlignCenter);
    v->addWidget(f);
  }
  auto* heading = luxSerifLabel(t.heading, colors_.text(), 18, {.weight = 800, .height = 1.3});
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  heading->setObjectName(QStringLiteral("promptHeading"));
  v->addWidget(heading);
  auto* body = audioLabel(t.body, luxTextFont(13.5), colors_.textMuted());
  body->setWordWrap(true);
  body->setAlignment(Qt::AlignCenter);
  body->setObjectName(QStringLiteral("promptBody"));
  v->addWidget(body);
  v->addSpacing(10);
  LuxGradientButtonOptions o;
  o.icon = QStringLiteral("shopping_bag");
  o.height = 52;
  o.fontSize = 15;
  // Only the buy button closes the prompt with true, which is how the code after the await tells a
  // purchase from a dismissal.
  o.onTap = [frame]() { OverlayHost::close(frame, true); };
  auto* buy = new LuxGradientButton(colors_, t.button, o);
  buy->setObjectName(QStringLiteral("promptBuy"));
  v->addWidget(buy);
  // Set before the sheet is shown, so another limit hit during the await finds a prompt open and
  // stops.
  openPlayerPrompt() = frame;
  const QVariant chosen = co_await showSheet(this, frame);
  // The page may have gone while the prompt was open, so self is tested before anything else. The
  // result must really be a bool, as other values could also convert to true.
  if (!self || !(chosen.typeId() == QMetaType::Bool && chosen.toBool())) co_return;
  Navigator* nav = Navigator::of(self);
  if (!nav) co_return;
  if (separate) {
    const QVariant book = QVariant::fromValue(
        PurchaseStart{b.storyId, b.storyTitle, b.audioPrice, b.coverUrl, b.authorName, true});
    // The purchase page reports success with a bool of true; leaving it in another way ends here
    // and the player stays as it was.
    const QVariant bought = co_await PageRoutes::push(nav, PageRoute::buyBook, book);
    if (!(bought.typeId() == QMetaType::Bool && bought.toBool())) co_return;
    // The book is closed and opened again under the same id after the purchase, each step awaited
    // so that they do not overlap. Only the local copy and the service are used here, so the page
    // may be gone by now.
    co_await AudioPlayerService::I().close();
    co_await AudioPlayerService::I().openStory(b.storyId);
    co_return;
  }
  // Without a callback from the opener, the story's own page is opened on top and the player stays
  // beneath it.
  if (!self->onBuyBook_) {
    if (QWidget* page = PageRoutes::make(PageRoute::storyDetail, QVariant::fromValue(b.storyId)))
      nav->open(page);
    co_return;
  }
  // The callback is copied out first because popping the player below may destroy the page
  // together with its member.
  const std::function<void()> buyBook = self->onBuyBook_;
  // Pages above the player are popped first and then the player itself, so the callback runs with
  // the opener's page in view. A player that is not in this navigator's stack is left alone.
  if (nav->pages().contains(self.data())) {
    nav->popUntil(self.data());
    nav->pop();
  }
  buyBook();
}
