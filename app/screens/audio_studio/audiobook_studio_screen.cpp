/*
 * Shows staff the list of audiobooks, filtered by state, and starts new ones. Data comes from one
 * list request: _load stores the rows, the counts and the upload right, then buildUi remakes the
 * frame around the list and fillList fills it from whichever state holds: loading, error, rows or
 * empty. The header, chips and floating button are rebuilt on each load reply and theme change,
 * while the list widget and its scroll offsets survive. Opening or creating an audiobook pushes
 * another page, waits for it to close, and loads again, so the cards follow what was changed
 * there.
 */
#include "screens/audio_studio/audiobook_studio_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/follow_theme.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/sheet_surface.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/audiobook_edit_screen.h"
#include "screens/audio_studio/standalone_audio_form.h"
#include "services/audiobook_api.h"
#include "services/reply_message.h"
#include "theme/app_theme.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_status_chip.h"
#include "core/json_fields.h"

namespace {

// The header's headphone tile: the accent gradient under its glow.
class StudioHeadTile : public QWidget {
 public:
  // The widget is 12 px larger than the 46 px tile on each side, since a widget can't paint its
  // glow outside its own bounds. The 24 px glyph is centred in the tile: 12 px of margin plus (46
  // - 24) / 2 = 11.
  explicit StudioHeadTile(const LuxColors& c) : c_(c) {
    setFixedSize(46 + 24, 46 + 24);
    auto* glyph = new HeadphoneGlyph(24, Qt::white, this);
    glyph->setGeometry(12 + 11, 12 + 11, 24, 24);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(12, 12, 46, 46);
    paintBoxShadows(p, box, 14, c_.glow());
    p.setPen(Qt::NoPen);
    p.setBrush(c_.grad(box));
    p.drawRoundedRect(box, 14, 14);
  }

 private:
  LuxColors c_;
};

// A kind tile of the new-audiobook sheet.
class StudioKindTile : public LuxInk {
 public:
  // The tile knows nothing of the choice it stands for; the sheet passes that in as onTap. Its
  // gradient runs from the first to the third theme colour, written into the style sheet at
  // construction, so a tile keeps the theme it was made with.
  StudioKindTile(const LuxColors& c, const QString& emoji, const QString& title, const QString& sub,
                 std::function<void()> onTap)
      : c_(c) {
    setTap(std::move(onTap));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* square = new QLabel(emoji);
    square->setObjectName(QStringLiteral("kindEmoji"));
    square->setFixedSize(46, 46);
    square->setAlignment(Qt::AlignCenter);
    square->setFont(luxTextFont(22));
    square->setStyleSheet(
        QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 %2);"
                       "border-radius:12px;color:white;")
            .arg(c.gradColors().value(0).name(), c.gradColors().value(2).name()));
    row->addWidget(square);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(colourLabel(title, luxTextFont(15, 800), c.text(), true));
    col->addWidget(colourLabel(sub, luxTextFont(12), c.textMuted(), true));
    row->addLayout(col, 1);
    row->addWidget(new Icon(QStringLiteral("chevron_right"), 20, c.textMuted()));
    setAccessibleName(title);
  }

 protected:
  // Matches the 18 px rounded face drawn in paintEvent; change both together or the ink shape no
  // longer fits the tile.
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 18, 18);
    return path;
  }
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c_.border(), 1));
    p.setBrush(c_.glass());
    // The half-pixel inset puts the 1 px border on whole pixels, so its outer half isn't cut off
    // at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    // Qt allows one active painter per widget, so this one must end before the base class paints
    // on top.
    p.end();
    LuxInk::paintEvent(e);
  }

 private:
  LuxColors c_;
};

// The sheet "কীভাবে আপলোড করবেন?": closes with "book" or "standalone".
class StudioKindSheet : public QWidget {
 public:
  // Each tile closes the sheet with a plain string, which _new receives as the sheet's result. The
  // two words are a contract with _new: "standalone" leads to the form, and any other string is
  // handled as "book".
  explicit StudioKindSheet(const LuxColors& c) : c_(c) {
    setObjectName(QStringLiteral("kindSheet"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 6, 18, 22);
    lay->setSpacing(10);
    lay->addWidget(luxSheetHandle(c));
    lay->addWidget(colourLabel(QStringLiteral("কীভাবে আপলোড করবেন?"),
                               luxSerif(c.text(), 18, {.weight = 800}).font(), c.text(), true));
    auto* book = new StudioKindTile(c, QStringLiteral("📖"), QStringLiteral("কোনো বইয়ের অধীনে"),
                                    QStringLiteral("আগে থেকে প্রকাশিত বইয়ের সাথে অডিও যোগ"),
                                    [this]() { OverlayHost::close(this, QStringLiteral("book")); });
    book->setObjectName(QStringLiteral("kindBook"));
    lay->addWidget(book);
    auto* solo = new StudioKindTile(c, QStringLiteral("🎧"), QStringLiteral("শুধু অডিও (নতুন বই)"),
                                    QStringLiteral("কভার, নাম, লেখক, সারসংক্ষেপ, ধরন — বই আপলোডের মতোই"),
                                    [this]() { OverlayHost::close(this, QStringLiteral("standalone")); });
    solo->setObjectName(QStringLiteral("kindStandalone"));
    lay->addWidget(solo);
  }

 protected:
  void paintEvent(QPaintEvent*) override { paintSheetFace(this, c_.surface(), 26); }

 private:
  LuxColors c_;
};

// The extended floating button: a plus and the label, white on the accent colour.
class StudioFab : public LuxInk {
 public:
  // The height is fixed at 52 px, but the face and the ink shape are inset by 4 px on each side,
  // so the visible button is 44 px high. adjustSize gives it the width its label needs, because no
  // layout sizes it.
  StudioFab(const LuxColors& c, const QString& label, std::function<void()> onTap) : c_(c) {
    setTap(std::move(onTap));
    setObjectName(QStringLiteral("newAudiobook"));
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 22, 0);
    row->setSpacing(8);
    row->addWidget(new Icon(QStringLiteral("add"), 22, Qt::white));
    row->addWidget(colourLabel(label, luxTextFont(14.5, 800), Qt::white));
    setFixedHeight(52);
    adjustSize();
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 18, 18);
    return path;
  }
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c_.accent());
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 18, 18);
    p.end();
    LuxInk::paintEvent(e);
  }

 private:
  LuxColors c_;
};

}  // namespace

// The first buildUi runs with loading_ still true, so placeholders stand there before the reply
// arrives. It must come before _load, which fills the list that buildUi creates. A theme change
// needs no new request, because a rebuild draws from the stored rows, filter and error.
AudiobookStudioScreen::AudiobookStudioScreen()
    : c_(ThemeNotifier::isDarkMode.value()), offsets_(new ScrollOffsetStore(this)) {
  setObjectName(QStringLiteral("AudiobookStudioScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  followTheme(this, c_, [this]() { buildUi(); });
  buildUi();
  _load();
}

// "review" is tested against review_state, while the other keys are compared with status. The two
// are independent, so a draft whose review is requested appears under both "draft" and "review".
// The service's order is kept.
QList<Json> AudiobookStudioScreen::shown() const {
  QList<Json> out;
  for (const Json& r : rows_) {
    if (filter_ == QLatin1String("review")) {
      if (asText(json::at(r, "review_state")) == QLatin1String("requested")) out << r;
    } else if (filter_ == QLatin1String("all") || asText(json::at(r, "status")) == filter_) {
      out << r;
    }
  }
  return out;
}

// The four state counts come from the service's summary, but "all" counts the rows actually
// loaded. A key outside those four gets the "all" text.
QString AudiobookStudioScreen::chipText(const QString& key) const {
  const auto count = [this](const char* k) { return luxBn(asInt(json::at(summary_, k))); };
  if (key == QLatin1String("draft")) return QStringLiteral("খসড়া (") + count("draft") + ')';
  if (key == QLatin1String("published")) return QStringLiteral("প্রকাশিত (") + count("published") + ')';
  if (key == QLatin1String("hidden")) return QStringLiteral("লুকানো (") + count("hidden") + ')';
  if (key == QLatin1String("review")) return QStringLiteral("যাচাইয়ে পাঠানো (") + count("review") + ')';
  return QStringLiteral("সব (") + luxBn(qint64(rows_.size())) + ')';
}

// An audio-only book has its price worked out by the shared kit. For audio under a book the sale
// mode decides: "separate" shows the audio's own price, "free" says so, and any other value, an
// empty one included, reads as sold with the book.
QString AudiobookStudioScreen::priceLabel(const Json& row) {
  if (asText(json::at(row, "kind")) == QLatin1String("standalone")) return abstudio::bookPriceLabel(row);
  const QString mode = asText(json::at(row, "sale_mode"));
  if (mode == QLatin1String("separate"))
    return QStringLiteral("অডিও ৳") + luxBn(wholeNumberOf(json::at(row, "audio_price")));
  if (mode == QLatin1String("free")) return QStringLiteral("ফ্রি");
  return QStringLiteral("বইয়ের সাথে");
}

QString AudiobookStudioScreen::metaLine(const Json& row) {
  QString s;
  // Just an explicit false drops the chapter count; a row without the field still shows it. With
  // chapters = 5 the line begins "৫ অধ্যায় · ", followed by the length and the price.
  if (json::at(row, "chaptered") != Json(false))
    s += luxBn(wholeNumberOf(json::at(row, "chapters"))) + QStringLiteral(" অধ্যায় · ");
  s += bnDuration(wholeNumberOf(json::at(row, "seconds")), true);
  s += QStringLiteral(" · ") + priceLabel(row);
  return s;
}

// chips_ is filled in the order of kFilters, so an index in one serves for the other. An unknown
// key gives -1 and so null, as does a call made while the chips are cleared for a rebuild.
LuxChip* AudiobookStudioScreen::chip(const QString& key) const {
  const int i = int(kFilters.indexOf(key));
  return i >= 0 && i < chips_.size() ? chips_[i].data() : nullptr;
}

// Filtering works on the rows already loaded and sends no request. An unknown key changes nothing.
// The list's storage must be switched before fillList, so the new content is placed by the new
// filter's offset and not the old one's.
void AudiobookStudioScreen::setFilter(const QString& key) {
  if (!kFilters.contains(key)) return;
  filter_ = key;
  for (int i = 0; i < chips_.size(); ++i)
    if (chips_[i]) chips_[i]->setSelected(kFilters[i] == filter_);
  // Each filter has its own place in the list: a new one opens at its top.
  if (list_) list_->setStorage(offsets_, filter_);
  fillList();
}

// Used for the first load, for pull to refresh and after a pushed page closes, so loads can
// overlap. An overtaken load returns without touching loading_, leaving the placeholders up until
// the newest one answers.
QCoro::Task<> AudiobookStudioScreen::_load() {
  // The newest load alone applies: a list that came back late from an earlier load is stale.
  const PageGuard guard = newLoad();
  loading_ = true;
  fillList();
  const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("list"));
  if (!guard) co_return;
  loading_ = false;
  // A failure leaves the rows, counts and upload right of the last good load in place. fillList
  // shows the error ahead of the rows, and a later success clears it.
  if (!r.success()) {
    error_ = messageOr(r, kLoadFailed);
  } else {
    error_.reset();
    rows_ = objectsOf(r["audiobooks"]);
    summary_ = asMap(r["summary"]);
    upload_ = isTrue(r["can_upload"]);
  }
  // Refilling the list isn't enough here: the reply can also change the chip counts, the subtitle
  // and whether the new-audiobook button exists.
  buildUi();
}

// The wait lasts as long as the edit page is open, and this page may be destroyed meanwhile, so
// the guarded pointer is checked before any member is used. The reload runs whether or not
// something was edited, since the edit page's result isn't looked at.
QCoro::Task<> AudiobookStudioScreen::_open(qint64 id) {
  QPointer<AudiobookStudioScreen> self(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  co_await nav->push(new AudiobookEditScreen(id));
  if (!self) co_return;
  co_await _load();
}

// Runs the whole creation: choose a kind, get an audiobook id from the form or from a story, open
// its edit page, then reload. After each wait the page is checked again, because it can be gone by
// then. Leaving the sheet or the story picker without a choice ends the run with no reload.
QCoro::Task<> AudiobookStudioScreen::_new() {
  // The ticket lives until the coroutine ends, so a second tap does nothing while a sheet, form or
  // edit page of the first one is still open.
  const InFlight::Ticket ticket = creating_.take();
  if (!ticket) co_return;
  QPointer<AudiobookStudioScreen> self(this);
  const QVariant kind = co_await showSheet(this, new StudioKindSheet(c_));
  // A sheet dismissed without a choice doesn't return a string, so the type check tells a
  // dismissal from an answer.
  if (!self || !PageGuard(this).open() || kind.typeId() != QMetaType::QString) co_return;
  qint64 id = 0;
  if (kind.toString() == QLatin1String("standalone")) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    const QVariant made = co_await nav->push(new StandaloneAudioForm);
    if (!self) co_return;
    // A form closed without a result gives 0, which skips the edit page below but still reloads
    // the list.
    id = made.isValid() ? made.toLongLong() : 0;
  } else {
    const std::optional<Json> story =
        co_await abstudio::pickStory(this, c_, false, QStringLiteral("কোন বইয়ের অডিও দেবেন?"));
    if (!self || !story || !PageGuard(this).open()) co_return;
    // A book that already has its audiobook opens it straight away.
    id = wholeNumberOf(json::at(*story, "ab_id"));
    // An id below 1 means the story has no audiobook yet, so one is created for it first. With
    // ab_id = 7 the request is skipped and audiobook 7 opens; a refused request shows its message
    // and ends the run with the list untouched.
    if (id < 1) {
      Json params = Json::object();
      params["story_id"] = json::at(*story, "id");
      const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("create"), params);
      if (!self) co_return;
      if (!r.success()) {
        abstudio::_toast(this, messageOr(r, kCreateFailed));
        co_return;
      }
      id = wholeNumberOf(r["id"]);
    }
  }
  if (id > 0 && PageGuard(this).open()) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    co_await nav->push(new AudiobookEditScreen(id));
    if (!self) co_return;
  }
  co_await _load();
}

// The constructor builds the header before the page sits in a navigator, so whether there is
// anything to go back to is asked again once it is shown.
void AudiobookStudioScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  if (back_) back_->setVisible(Navigator::canGoBackFrom(this));
}

// Safe to call repeatedly: it reads the member state and replaces everything except the list.
// Anything that has to survive a rebuild must be saved in a member or taken out of the layout
// before clearLayout.
void AudiobookStudioScreen::buildUi() {
  // The list outlives the rebuild (a load reply, a theme change): it keeps its place, through the
  // loading placeholders too, by the offsets kept per filter. The chips row keeps its sideways place.
  const int chipsX = chipScroll_ ? chipScroll_->horizontalScrollBar()->value() : -1;
  // The list sits inside the page widget that clearLayout is about to remove, so it is first
  // handed to the screen itself. Without this it would go down with the old page, and list_ would
  // dangle.
  if (list_) {
    list_->hide();
    list_->setParent(this);
  }
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  chips_.clear();
  cards_.clear();
  // The floating button is a direct child of the screen and not in the layout, so clearLayout
  // doesn't reach it.
  if (fab_) retireWidget(fab_);

  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->setContentsMargins(10, 6, 16, 2);
  head->setSpacing(4);
  back_ = luxBackButton(c_, this, QStringLiteral("arrow_back"));
  back_->setVisible(Navigator::canGoBackFrom(this));
  head->addWidget(back_);
  head->addWidget(new StudioHeadTile(c_));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  QLabel* title = colourLabel(kTitle, luxSerif(c_.text(), 21, {.weight = 800}).font(), c_.text());
  title->setObjectName(QStringLiteral("title"));
  titles->addWidget(title);
  sub_ = colourLabel(upload_ ? kUploaderSub : kListenerSub, luxTextFont(12.5), c_.textMuted(), true);
  sub_->setObjectName(QStringLiteral("subtitle"));
  titles->addWidget(sub_);
  head->addLayout(titles, 1);
  col->addLayout(head);

  auto* chipRow = new QWidget;
  auto* cr = new QHBoxLayout(chipRow);
  cr->setContentsMargins(16, 6, 16, 10);
  cr->setSpacing(8);
  for (const QString& key : kFilters) {
    auto* chip = new LuxChip(c_, chipText(key), key == filter_, [this, key]() { setFilter(key); });
    chip->setObjectName(QStringLiteral("filter_") + key);
    cr->addWidget(chip);
    chips_ << chip;
  }
  cr->addStretch(1);
  auto* chipScroll = seeThroughScroll();
  chipScroll->setObjectName(QStringLiteral("filterRow"));
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipRow->setAttribute(Qt::WA_TranslucentBackground);
  // The chips keep their whole labels; the row scrolls sideways instead.
  chipRow->setMinimumWidth(chipRow->sizeHint().width());
  chipScroll->setWidget(chipRow);
  chipScroll->setFixedHeight(chipRow->sizeHint().height());
  col->addWidget(chipScroll);
  // A value of -1 means there was no earlier chips row, as on the first build, so there is no
  // place to restore.
  if (chipsX >= 0) holdScrollPlace(chipScroll, chipsX, Qt::Horizontal);
  chipScroll_ = chipScroll;

  // Created on the first build alone; later builds reuse it and refresh just the theme colour.
  if (!list_) {
    list_ = new ScrollList;
    list_->setObjectName(QStringLiteral("studioList"));
    list_->setOnRefresh([this]() { return _load(); });
    list_->setStorage(offsets_, filter_);
  }
  list_->setIndicatorColour(c_.accent());
  col->addWidget(list_, 1);
  list_->show();
  lay->addWidget(new LuxAmbient(c_, page));

  // Made after the page is in the layout and then raised, so it floats above the list. Listeners
  // without the upload right get no button.
  if (upload_) {
    fab_ = new StudioFab(c_, kNew, [this]() { _new(); });
    fab_->setParent(this);
    fab_->show();
    fab_->raise();
    placeFab();
  }
  fillList();
}

// Rebuilds the list's content from the current state. The order of the branches matters: loading
// hides an old error, and an error hides rows kept from an earlier load. cards_ holds raw
// pointers, so it is emptied together with the list that owned them.
void AudiobookStudioScreen::fillList() {
  if (!list_) return;
  list_->clear();
  cards_.clear();
  for (int i = 0; i < chips_.size(); ++i)
    if (chips_[i]) chips_[i]->setSelected(kFilters[i] == filter_);
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  // The 96 px at the bottom let the last card scroll clear of the floating button, which takes up
  // 52 px plus its 16 px margin, 68 in all.
  v->setContentsMargins(16, 4, 16, 96);
  v->setSpacing(12);
  if (loading_) {
    for (int i = 0; i < 3; ++i) {
      auto* sk = new LuxSkeleton(c_, std::nullopt, 96, 14);
      sk->setObjectName(QStringLiteral("skeleton"));
      v->addWidget(sk);
    }
  } else if (error_) {
    QLabel* err = colourLabel(*error_, luxTextFont(14, 600), c_.pink(), true);
    err->setObjectName(QStringLiteral("errorText"));
    err->setAlignment(Qt::AlignCenter);
    v->addSpacing(40);
    v->addWidget(err);
  } else if (const QList<Json> rows = shown(); !rows.isEmpty()) {
    for (const Json& r : rows) {
      QWidget* card = _card(r);
      v->addWidget(card);
      cards_ << card;
    }
  } else {
    v->addWidget(emptyState());
  }
  v->addStretch(1);
  list_->addWidget(body, true);
}

// Also shown when rows exist but the filter lets none through. Uploaders are pointed to the
// new-audiobook button by its own label; listeners, who have no such button, are told nothing was
// sent to them.
QWidget* AudiobookStudioScreen::emptyState() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("emptyState"));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(20, 48, 20, 20);
  v->setSpacing(12);
  v->addWidget(new Icon(QStringLiteral("headphones"), 46, c_.textMuted()), 0, Qt::AlignHCenter);
  const QString text = upload_ ? QStringLiteral("এখনো কিছু নেই — \"") + kNew + QStringLiteral("\" চাপুন")
                               : QStringLiteral("এখন শোনার মতো কিছু পাঠানো হয়নি");
  QLabel* label = colourLabel(text, luxTextFont(14, 600), c_.textSoft(), true);
  label->setObjectName(QStringLiteral("emptyText"));
  label->setAlignment(Qt::AlignCenter);
  v->addWidget(label);
  return w;
}

// Builds one card from a row. The status chip is there for each row, while a review chip is added
// for the three known review states; any other value adds none.
QWidget* AudiobookStudioScreen::_card(const Json& row) {
  auto* inner = new QWidget;
  auto* h = new QHBoxLayout(inner);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  h->addWidget(new LuxCover(row, {.width = 52,
                                  .height = 76,
                                  .radius = 9,
                                  .cacheWidth = 160,
                                  .shadow = true,
                                  .coverUrl = asText(json::at(row, "cover_url"))}));
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  QLabel* title = audioLabel(asText(json::at(row, "story_title")),
                             luxSerif(c_.text(), 15, {.weight = 800}).font(), c_.text(), true);
  title->setObjectName(QStringLiteral("cardTitle"));
  col->addWidget(title);
  const bool standalone = asText(json::at(row, "kind")) == QLatin1String("standalone");
  QLabel* by = audioLabel(asText(json::at(row, "author_name")) + QStringLiteral(" · ") +
                              (standalone ? QStringLiteral("শুধু অডিও") : QStringLiteral("বইয়ের অধীনে")),
                          luxTextFont(12), c_.textMuted(), true);
  by->setObjectName(QStringLiteral("cardAuthor"));
  col->addWidget(by);
  auto* chipsBox = new QWidget;
  auto* flow = new FlowLayout(chipsBox, 6, 4);
  flow->setContentsMargins(0, 2, 0, 0);
  flow->addWidget(abstudio::_statusChip(c_, asText(json::at(row, "status"))));
  const QString review = asText(json::at(row, "review_state"));
  if (review == QLatin1String("requested"))
    flow->addWidget(abstudio::_chip(QStringLiteral("যাচাইয়ে পাঠানো"), c_.amber()));
  else if (review == QLatin1String("approved"))
    flow->addWidget(abstudio::_chip(QStringLiteral("শোনা হয়েছে ✓"), c_.teal()));
  else if (review == QLatin1String("changes"))
    flow->addWidget(abstudio::_chip(QStringLiteral("সংশোধন বলা হয়েছে"), c_.pink()));
  QLabel* meta = colourLabel(metaLine(row), luxTextFont(12), c_.textSoft());
  meta->setObjectName(QStringLiteral("cardMeta"));
  flow->addWidget(meta);
  col->addWidget(chipsBox);
  col->addStretch(1);
  h->addLayout(col, 1);
  h->addWidget(new Icon(QStringLiteral("chevron_right"), 22, c_.textMuted()), 0, Qt::AlignVCenter);
  const qint64 id = wholeNumberOf(json::at(row, "id"));
  LuxGlassOptions o;
  o.padding = QMargins(12, 12, 12, 12);
  o.radius = 20;
  o.shadow = true;
  // The tap captures the id by value and not the row or its position, so it doesn't depend on
  // rows_, which a reload replaces.
  o.onTap = [this, id]() { _open(id); };
  auto* card = new LuxGlass(c_, inner, o);
  card->setObjectName(QStringLiteral("audiobookCard"));
  card->setAccessibleName(asText(json::at(row, "story_title")));
  return card;
}

// The button has no layout, so its place is computed here on each build and resize. On a 400 px
// wide page a 180 px button goes to x = 400 - 180 - 16 = 204. It does nothing while there is no
// button.
void AudiobookStudioScreen::placeFab() {
  if (!fab_) return;
  fab_->adjustSize();
  fab_->move(width() - fab_->width() - 16, height() - fab_->height() - 16);
  fab_->raise();
}

void AudiobookStudioScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  placeFab();
}
