/*
 * Collects what an audio-only book needs and sends it to the service, with the cover picker,
 * author avatar, author search and type tile the form is built from. Choices made by tapping go
 * into plain members, while typed text stays in the kept fields and is read when it is needed.
 * buildUi can run again on a theme change: kept fields move over and the other widgets are made
 * anew from those members. _submit runs check, sends the cover with fields(), and pops the page
 * with the new book's id. Code that waits on a dialog or a reply tests that its widget still
 * exists before touching it again.
 */
#include "screens/audio_studio/standalone_audio_form.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/follow_theme.h"
#include "core/ui/search_pause.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint_fx.h"
#include "platform/platform.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "services/audiobook_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/cover_change.h"
#include "widgets/studio/taxonomy_picker.h"
#include "core/json_fields.h"

namespace abstudio {

// ---- cover ------------------------------------------------------------------------------------

QCoro::Task<std::optional<PickedCover>> _pickCover(QWidget* context) {
  // With no file selector the result is the same nullopt as when no picture comes back, so callers
  // have one empty case to handle.
  if (!Platform::fileSelector()) co_return std::nullopt;
  // The page can be closed while the picker is open; this pointer then turns null and is tested
  // before the toast uses it.
  QPointer<QWidget> page(context);
  const cover::CheckedPick pick = co_await cover::pickChecked({
      .tooLarge =
          [](qint64) { return QStringLiteral("কভার ছবি ২ MB-এর বেশি হতে পারবে না — ছোট করে আবার দিন।"); },
      .unreadable = QStringLiteral("ছবিটা পড়া যায়নি। JPG, PNG বা WEBP দিন।"),
      .wrongSize =
          [](const QSize& size) {
            return QStringLiteral("কভার ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে (আপনার ছবি: %1×%2)।")
                .arg(size.width())
                .arg(size.height());
          },
  });
  if (!page) co_return std::nullopt;
  // The refusal is shown here, so a caller that gets nullopt needs no message of its own.
  if (!pick.refusal.isEmpty()) _toast(page, pick.refusal);
  const std::optional<PickedImage>& picked = pick.picture;
  if (!picked) co_return std::nullopt;
  // The name falls back from the picked name to the last part of the path, then to a fixed one, so
  // the cover does not travel with an empty file name.
  QString name = picked->name;
  if (name.isEmpty()) name = QFileInfo(picked->path).fileName();
  if (name.isEmpty()) name = QStringLiteral("cover.jpg");
  co_return PickedCover{picked->bytes, name};
}

// ---- author avatar ----------------------------------------------------------------------------

AuthorAvatar::AuthorAvatar(const LuxColors& c, const Json& author, double size, QWidget* parent)
    : QWidget(parent), c_(c), size_(size) {
  setFixedSize(int(size), int(size));
  const QString name = asText(json::at(author, "name")).trimmed();
  // Split into whole code points, so a first letter outside the 16-bit range is not cut in half.
  // Only one code point is kept: "কাজী" gives "ক" without its vowel sign, and a blank name gives
  // "?".
  const QList<uint> points = name.toUcs4();
  const char32_t first = points.isEmpty() ? U'?' : char32_t(points.first());
  initial_ = QString::fromUcs4(&first, 1);
  const QString picture = asText(json::at(author, "picture"));
  if (!picture.isEmpty()) {
    // Asked for at twice the avatar's size to stay sharp on dense screens: an avatar of 34
    // requests 68×68. The radius of half the size makes it round.
    auto* photo = new NetImage(
        picture, QSize(int(size * 2), int(size * 2)), [](QPainter&, const QRectF&) {}, this);
    photo->setRadius(size / 2);
    photo->setGeometry(rect());
    photo_ = photo;
  }
}

void AuthorAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, size_, size_);
  p.setPen(Qt::NoPen);
  p.setBrush(c_.grad(box));
  p.drawEllipse(box);
  // The photo is a child widget and paints over this disc, so the initial is drawn only when the
  // author has no picture.
  if (photo_) return;
  p.setPen(Qt::white);
  p.setFont(luxTextFont(size_ * 0.42, 800));
  p.drawText(box, Qt::AlignCenter, initial_);
}

// ---- author search ----------------------------------------------------------------------------

namespace {
class AuthorResultRow : public LuxInk {
 public:
  explicit AuthorResultRow(std::function<void()> onTap) {
    setTap(std::move(onTap));
    setObjectName(QStringLiteral("authorRow"));
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    return path;
  }
};

// The results box: surface fill, border2 line, the card shadow, rounded.
class AuthorResultsBox : public QWidget {
 public:
  explicit AuthorResultsBox(const LuxColors& c)
      : c_(c), shadow_(new BoxShadowEffect(c.softShadow(), 14, this)) {
    setObjectName(QStringLiteral("authorResults"));
    // The widget takes ownership of the effect, so shadow_ stays usable for as long as the box
    // keeps it and setColors can recolour it in place.
    setGraphicsEffect(shadow_);
  }
  void setColors(const LuxColors& c) {
    c_ = c;
    shadow_->setShadows(c_.softShadow());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c_.border2(), 1));
    p.setBrush(c_.surface());
    // A line one pixel wide is centred on its path; the half-pixel inset keeps its outer half
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  }

 private:
  LuxColors c_;
  BoxShadowEffect* shadow_;
};
}  // namespace

// The display follows from picked_, rows_, loading_ and the typed text, and code that changes them
// calls rebuild() afterwards. The field does not set picked_ from its own taps: it reports through
// onChange_, and the owner must answer with setPicked for the card to appear or go.
AuthorSearchField::AuthorSearchField(const LuxColors& c, std::optional<Json> picked,
                                     std::function<void(std::optional<Json>)> onChange, QWidget* parent)
    : QWidget(parent), c_(c), picked_(std::move(picked)), onChange_(std::move(onChange)) {
  setObjectName(QStringLiteral("AuthorSearchField"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  field_ = _input(c_, QStringLiteral("লেখকের নাম *"),
                  {.hint = QStringLiteral("দু-এক অক্ষর লিখুন — নাম চলে আসবে"),
                   .prefixIcon = QStringLiteral("person_search")});
  field_->setObjectName(QStringLiteral("authorInput"));
  col->addWidget(field_);
  // textEdited fires for the user's typing and not for changes made in code, so clearing the field
  // from the change button does not start _onType.
  connect(field_->edit(), &QLineEdit::textEdited, this, [this](const QString& t) { _onType(t); });
  // pending_ is read when the pause runs out, not when typing starts, so the search uses the
  // latest text.
  pause_ = new SearchPause(kPauseMs, this, [this]() { ask(pending_); });
  note_ = colourLabel(kNoAuthor, luxTextFont(12, 600), c_.pink(), true);
  note_->setObjectName(QStringLiteral("noAuthor"));
  col->addWidget(note_);
  results_ = new AuthorResultsBox(c_);
  resultsLay_ = new QVBoxLayout(results_);
  resultsLay_->setContentsMargins(6, 6, 6, 6);
  resultsLay_->setSpacing(2);
  col->addWidget(results_);
  rebuild();
}

// Drops a search that is still waiting, since its callback would use this object.
AuthorSearchField::~AuthorSearchField() { pause_->stop(); }

void AuthorSearchField::setColors(const LuxColors& c) {
  c_ = c;
  field_->setColors(c_);
  note_->setStyleSheet(colourRule(c_.pink()));
  static_cast<AuthorResultsBox*>(results_)->setColors(c_);
  // The card and the result rows are drawn anew; the typed name and its caret stay.
  rebuild();
}

QLineEdit* AuthorSearchField::edit() const { return field_->edit(); }

// An id whose text is empty, "0" or "null" counts as no author. The card here and the form's
// check() share this test, so an author shown as picked is also one the form accepts.
bool AuthorSearchField::hasAuthor(const std::optional<Json>& picked) {
  if (!picked) return false;
  const QString id = textForm(json::at(*picked, "id"));
  return !id.isEmpty() && id != QLatin1String("0") && id != QLatin1String("null");
}

QString AuthorSearchField::rowLine(const Json& a) {
  QStringList parts;
  if (isTrue(json::at(a, "public_domain"))) parts << QStringLiteral("পাবলিক ডোমেইন");
  parts << luxBn(asInt(json::at(a, "books"))) + QStringLiteral("টি বই");
  const Json& account = json::at(a, "account_name");
  // The account name is added only when it differs from the author's name, so the row does not
  // show the same words twice. An author with neither flag nor account gets just the book count.
  if (!account.is_null() && textForm(account) != textForm(json::at(a, "name")))
    parts << QStringLiteral("অ্যাকাউন্ট: ") + textForm(account);
  return parts.join(QStringLiteral(" · "));
}

// Does not call onChange_, so the owner can call it from inside that callback without the two
// going round in a loop.
void AuthorSearchField::setPicked(std::optional<Json> picked) {
  picked_ = std::move(picked);
  rebuild();
}

void AuthorSearchField::_onType(const QString& text) {
  pause_->stop();
  if (text.trimmed().isEmpty()) {
    rows_.clear();
    loading_ = false;
    ++seq_;  // a search already sent no longer counts
    rebuild();
    return;
  }
  // Set before the pause rather than when the request leaves, so the spinner shows at once and the
  // "no author" note stays hidden while the user is still typing. Rows from the last search are
  // left in place meanwhile.
  loading_ = true;
  pending_ = text;
  pause_->restart();
  rebuild();
}

// The query is taken by value because the coroutine outlives the call that started it, and
// pending_ may change during the wait.
QCoro::Task<> AuthorSearchField::ask(QString query) {
  // Ties this request to seq_. If a search for "র" is under way and the field is emptied, _onType
  // raises seq_, the guard fails when the reply comes, and the old names do not return.
  const PageGuard guard = PageGuard::newLoad(this, seq_);
  Json params = Json::object();
  params["q"] = json::of(query.trimmed());
  const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("authors"), params);
  if (!guard) co_return;
  loading_ = false;
  rows_ = objectsOf(r["authors"]);
  rebuild();
}

// Brings the widgets in line with the state. The text field is only shown or hidden, never remade,
// which is how the typed text and caret survive; the card and result rows are made anew on each
// call.
void AuthorSearchField::rebuild() {
  const bool picked = hasAuthor(picked_);
  if (card_) {
    // The card's own change button calls rebuild, so the card retired here can be the one whose
    // tap is still being handled.
    retireWidget(card_);
    card_ = nullptr;
  }
  field_->setVisible(!picked);
  if (picked) {
    auto* card = new LuxTintBox(withAlphaPct(c_.accent(), 8), withAlphaPct(c_.accent(), 30), 14);
    card->setObjectName(QStringLiteral("authorCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(new AuthorAvatar(c_, *picked_, 34));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* name = colourLabel(asText(json::at(*picked_, "name")), luxTextFont(14, 800), c_.text(), true);
    name->setObjectName(QStringLiteral("authorName"));
    texts->addWidget(name);
    const bool pd = isTrue(json::at(*picked_, "public_domain"));
    texts->addWidget(colourLabel(pd ? QStringLiteral("পাবলিক ডোমেইন লেখক") : QStringLiteral("লেখক"),
                                 luxTextFont(11.5, 600), pd ? c_.amber() : c_.textMuted()));
    row->addLayout(texts, 1);
    auto* change = new LuxGhostButton(c_, QStringLiteral("বদলান"),
                                      {.onTap =
                                           [this]() {
                                             // Clearing in code does not reach _onType, so the
                                             // same reset is done by hand, with seq_ raised to
                                             // void a search already sent. picked_ is still set at
                                             // this rebuild; the card goes when onChange_ leads
                                             // the owner to call setPicked(nullopt).
                                             field_->edit()->clear();
                                             rows_.clear();
                                             loading_ = false;
                                             ++seq_;
                                             rebuild();
                                             if (onChange_) onChange_(std::nullopt);
                                           },
                                       .height = 34,
                                       .colour = c_.accentText()});
    change->setObjectName(QStringLiteral("changeAuthor"));
    row->addWidget(change);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, card);
    card_ = card;
  }
  // The spinner is made once per spell of loading. Further keystrokes find it in place and leave
  // it turning instead of starting it over.
  if (loading_ && !spinner_) {
    spinner_ = shortBusyArc(c_.accent(), 16, 2);
    field_->setTrailing(spinner_);
  } else if (!loading_ && spinner_) {
    field_->setTrailing(nullptr);
    spinner_ = nullptr;
  }
  const bool typed = !field_->edit()->text().trimmed().isEmpty();
  // The four conditions keep the note from showing over a picked author, an empty field, a search
  // still under way or a list with results.
  note_->setVisible(!picked && typed && !loading_ && rows_.isEmpty());
  clearLayout(resultsLay_);
  rowWidgets_.clear();
  results_->setVisible(!picked && !rows_.isEmpty());
  if (picked) return;
  for (int i = 0; i < rows_.size() && i < kMaxShown; ++i) {
    // Copied out of rows_ and then into the tap handler, because the handler empties rows_ before
    // it hands the author on.
    const Json a = rows_[i];
    auto* w = new AuthorResultRow([this, a]() {
      rows_.clear();
      rebuild();
      // Reports the choice without storing it. In the form this reaches setOwner, which calls
      // setPicked and so brings up the card.
      if (onChange_) onChange_(a);
    });
    auto* rl = new QHBoxLayout(w);
    rl->setContentsMargins(8, 6, 8, 6);
    rl->setSpacing(10);
    rl->addWidget(new AuthorAvatar(c_, a, 32));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // The name in at most two lines, the line under it in one; both end in an ellipsis when cut.
    auto* name = new LineClampedText(asText(json::at(a, "name")), luxTextFont(13.5, 700), c_.text(), 2);
    name->setObjectName(QStringLiteral("authorRowName"));
    texts->addWidget(name);
    auto* line = new ElidedLine(rowLine(a), luxTextFont(11.5), c_.textMuted());
    line->setObjectName(QStringLiteral("authorRowLine"));
    texts->addWidget(line);
    rl->addLayout(texts, 1);
    resultsLay_->addWidget(w);
    rowWidgets_ << w;
  }
}

// ---- type tile --------------------------------------------------------------------------------

namespace {
// The colours and the selected state are fixed when the tile is made. Choosing another type
// therefore means new tiles, which the form's refreshTypes makes.
class StoryTypeTile : public LuxInk {
 public:
  StoryTypeTile(const LuxColors& c, const QString& emoji, const QString& word, bool selected,
                std::function<void()> onTap)
      : selected_(selected),
        fill_(selected ? withAlphaPct(c.accent(), 14) : c.surface2()),
        line_(selected ? c.accent() : QColor(Qt::transparent)) {
    setTap(std::move(onTap));
    setObjectName(QStringLiteral("typeTile"));
    setAccessibleName(word);
    setProperty("selected", selected);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 10, 6, 10);
    col->setSpacing(3);
    QLabel* e = colourLabel(emoji, luxTextFont(20), c.text());
    e->setAlignment(Qt::AlignCenter);
    col->addWidget(e);
    QLabel* w = colourLabel(word, luxTextFont(12.5, 700), selected ? c.accentText() : c.textSoft());
    w->setObjectName(QStringLiteral("typeWord"));
    w->setAlignment(Qt::AlignCenter);
    col->addWidget(w);
  }
  bool selected() const { return selected_; }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    return path;
  }
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unselected tile has a fully transparent line, so it gets no pen at all. The 0.6 inset
    // below is half of the 1.2 line width and keeps the outline inside the widget.
    p.setPen(line_.alpha() ? QPen(line_, 1.2) : Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 14, 14);
    // Qt allows one active painter on a widget, so this one ends before the base class gets its
    // turn to paint.
    p.end();
    LuxInk::paintEvent(e);
  }

 private:
  bool selected_;
  QColor fill_, line_;
};
}  // namespace

QWidget* _typeTile(const LuxColors& c, const QString& emoji, const QString& word, bool selected,
                   std::function<void()> onTap) {
  return new StoryTypeTile(c, emoji, word, selected, std::move(onTap));
}

}  // namespace abstudio

// ---- the form ---------------------------------------------------------------------------------

namespace {
// The cover tile: the accepted picture, or the add-photo mark over "কভার" and "১০২৪×১৫৩৬".
class FormCoverTile : public LuxInk {
 public:
  FormCoverTile(const LuxColors& c, const QByteArray& bytes, std::function<void()> onTap) : c_(c) {
    setTap(std::move(onTap));
    setObjectName(QStringLiteral("coverTile"));
    setAccessibleName(QStringLiteral("কভার"));
    setFixedSize(96, 144);
    if (!bytes.isEmpty()) image_.loadFromData(bytes);
    // Bytes that are empty or cannot be decoded both leave the image null, and the tile then shows
    // the add-photo mark.
    if (image_.isNull()) {
      auto* col = new QVBoxLayout(this);
      col->setContentsMargins(6, 6, 6, 6);
      col->setSpacing(4);
      col->addStretch(1);
      col->addWidget(new Icon(QStringLiteral("add_photo_alternate"), 28, c.textMuted()), 0, Qt::AlignHCenter);
      QLabel* t = colourLabel(QStringLiteral("কভার\n১০২৪×১৫৩৬"), luxTextFont(11.5, 600), c.textMuted(), true);
      t->setAlignment(Qt::AlignCenter);
      col->addWidget(t);
      col->addStretch(1);
    } else {
      // Scaled once here to twice the tile, not on every paint. A 1024×1536 cover has the tile's
      // 2:3 shape, so it becomes exactly 192×288 with nothing over the edge.
      image_ = image_.scaled(QSize(96, 144) * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
  }
  bool hasImage() const { return !image_.isNull(); }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    return path;
  }
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, c_.surface2());
    if (!image_.isNull()) {
      p.save();
      // The clip rounds the picture's corners; it is lifted before the border is drawn, so the
      // outer half of that line is not cut away.
      p.setClipPath(path);
      p.drawImage(box, image_);
      p.restore();
    }
    p.setPen(QPen(c_.border2(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.end();
    LuxInk::paintEvent(e);
  }

 private:
  LuxColors c_;
  QImage image_;
};
}  // namespace

// buildUi needs both kept_ and the layout, so they are set up before its first call.
StandaloneAudioForm::StandaloneAudioForm()
    : c_(ThemeNotifier::isDarkMode.value()), kept_(new KeptWidgets(this)) {
  setObjectName(QStringLiteral("StandaloneAudioForm"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  followTheme(this, c_, [this]() { buildUi(); });
  buildUi();
}

void StandaloneAudioForm::buildUi() {
  // The fields are made once and moved into the new content (a theme change) with their text,
  // caret and focus; the author field keeps its typed name and results too.
  const int offset = scroll_ ? scroll_->verticalScrollBar()->value() : -1;
  // Must come before clearLayout, which clears away the old content that the kept fields are still
  // sitting in.
  kept_->park();
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);

  const abstudio::FormFrame frame = abstudio::_formFrame(c_, this);
  QWidget* page = frame.page;
  QVBoxLayout* col = frame.col;
  QHBoxLayout* bar = frame.bar;
  QLabel* t = colourLabel(kTitle, luxSerif(c_.text(), 17, {.weight = 800}).font(), c_.text());
  t->setObjectName(QStringLiteral("title"));
  bar->addWidget(t, 1);
  col->addLayout(bar);

  QScrollArea* scroll = abstudio::_formScroll(c_);
  scroll_ = scroll;
  scroll->setObjectName(QStringLiteral("formScroll"));
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("formBody"));
  body_->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(16, 6, 16, 28);
  v->setSpacing(0);
  v->addWidget(
      abstudio::_section(c_, QStringLiteral("🖼️"), QStringLiteral("কভার ও নাম"), coverSection()));
  summary_ = keptField(QStringLiteral("summaryField"), QStringLiteral("বইটি কী নিয়ে — পাঠক যা দেখবেন"),
                       {.lines = 5});
  v->addWidget(abstudio::_section(c_, QStringLiteral("📝"), QStringLiteral("সারসংক্ষেপ"), summary_));
  v->addWidget(
      abstudio::_section(c_, QStringLiteral("🧭"), QStringLiteral("লেখার ধরন ও ক্যাটাগরি"), typeSection()));
  v->addWidget(abstudio::_section(c_, QStringLiteral("💳"), QStringLiteral("দাম"), priceSection()));
  v->addWidget(abstudio::_section(c_, QStringLiteral("🎧"), QStringLiteral("অডিও"), audioSection()));
  // Starts busy when saving_ is set, so a theme change during a save does not bring back a button
  // that looks ready.
  submit_ = new LuxGradientButton(c_, QStringLiteral("সংরক্ষণ করে অডিও দিন"),
                                  {.icon = QStringLiteral("arrow_forward"),
                                   .onTap = [this]() { _submit(); },
                                   .height = 52,
                                   .busy = saving_});
  submit_->setObjectName(QStringLiteral("submitButton"));
  v->addWidget(submit_);
  v->addSpacing(12);
  QLabel* note =
      colourLabel(QStringLiteral("পরের ধাপে অডিও ফাইল দিয়ে \"প্রকাশ করুন\" চাপলেই পাঠকেরা দেখবেন। তার আগে "
                                 "বইটা কোথাও দেখায় না।"),
                  luxTextFont(12), c_.textMuted(), true);
  note->setObjectName(QStringLiteral("closingNote"));
  note->setAlignment(Qt::AlignCenter);
  v->addWidget(note);
  v->addStretch(1);
  scroll->setWidget(body_);
  col->addWidget(scroll, 1);
  lay->addWidget(new LuxAmbient(c_, page));
  // The body is new after a rebuild, so the lock that _submit put on the old one has to be set
  // again while a save is running.
  body_->setEnabled(!saving_);
  // The offset is -1 on the first build, when there is no earlier scroll place to go back to.
  if (offset >= 0) holdScrollPlace(scroll, offset);
}

// The label and options count only when the field is first made. Later builds get the same widget
// back under its name and change just its colours, so a different label passed then has no effect.
abstudio::StudioField* StandaloneAudioForm::keptField(const QString& name, const QString& label,
                                                      abstudio::InputOptions options) {
  bool made = false;
  auto* f = kept_->take<abstudio::StudioField>(name, [&]() {
    made = true;
    auto* field = abstudio::_input(c_, label, std::move(options));
    field->setObjectName(name);
    return field;
  });
  if (!made) f->setColors(c_);
  return f;
}

QWidget* StandaloneAudioForm::coverSection() {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  // Made from cover_, so a picture already chosen is shown again after a rebuild.
  coverTile_ = new FormCoverTile(c_, cover_, [this]() { pickCover(); });
  row->addWidget(coverTile_, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->setSpacing(10);
  title_ = keptField(QStringLiteral("titleField"), QStringLiteral("বইয়ের নাম *"));
  right->addWidget(title_);
  bool made = false;
  author_ = kept_->take<abstudio::AuthorSearchField>(QStringLiteral("author"), [&]() {
    made = true;
    return new abstudio::AuthorSearchField(c_, owner_,
                                           [this](std::optional<Json> a) { setOwner(std::move(a)); });
  });
  if (!made) author_->setColors(c_);
  right->addWidget(author_);
  right->addStretch(1);
  row->addLayout(right, 1);
  return w;
}

QWidget* StandaloneAudioForm::typeSection() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  typeRow_ = new QWidget;
  auto* tr = new QHBoxLayout(typeRow_);
  tr->setContentsMargins(0, 0, 0, 0);
  tr->setSpacing(8);
  col->addWidget(typeRow_);
  // Needs typeRow_ set and given its layout first; refreshTypes returns without doing anything
  // when the row is null.
  refreshTypes();
  // Unlike the text fields, the category and tag pickers are not kept. They start from categories_
  // and tags_, so their callbacks must hold those members up to date or a theme change would lose
  // the choices.
  col->addWidget(new CategoryPickerField(
      categories_, [this](QList<qint64> ids) { setCategories(std::move(ids)); }, c_));
  col->addWidget(new TagInputField(
      tags_, [this](QStringList tags) { setTags(std::move(tags)); }, c_));
  return w;
}

void StandaloneAudioForm::refreshTypes() {
  if (!typeRow_) return;
  clearLayout(typeRow_->layout());
  for (int i = 0; i < abstudio::kStoryTypes.size(); ++i) {
    const QString word = abstudio::kStoryTypes[i];
    // The word and its emoji are matched by index, so the two lists must have the same length and
    // order.
    typeRow_->layout()->addWidget(abstudio::_typeTile(c_, abstudio::kStoryTypeEmoji[i], word, word == type_,
                                                      [this, word]() { setStoryType(word); }));
  }
}

QWidget* StandaloneAudioForm::priceSection() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  chips_ = new QWidget;
  auto* cr = new QHBoxLayout(chips_);
  cr->setContentsMargins(0, 0, 0, 0);
  cr->setSpacing(8);
  col->addWidget(chips_);
  priceBox_ = new QWidget;
  auto* pb = new QVBoxLayout(priceBox_);
  pb->setContentsMargins(0, 0, 0, 0);
  pb->setSpacing(6);
  price_ = keptField(QStringLiteral("priceField"), QStringLiteral("দাম"), {.prefix = QStringLiteral("৳ ")});
  // This only suggests a digit keypad to on-screen keyboards and does not block other characters,
  // so check() still has to parse the text.
  price_->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
  pb->addWidget(price_);
  pb->addWidget(
      colourLabel(QStringLiteral("পাঠক বইটা কিনলেই পুরো অডিও শুনবেন — কার্ট, কেনা ও বিক্রি প্রতিবেদন আগের মতোই।"),
                  luxTextFont(12), c_.textMuted(), true));
  col->addWidget(priceBox_);
  col->addWidget(abstudio::_switchRow(
      c_, [this](bool on) { exclusive_ = on; }, QStringLiteral("ভেলুমান এক্সক্লুসিভ"), exclusive_));
  // Comes last because refreshPrice tests only chips_ for null but also uses priceBox_.
  refreshPrice();
  return w;
}

void StandaloneAudioForm::refreshPrice() {
  if (!chips_) return;
  clearLayout(chips_->layout());
  auto* cr = static_cast<QHBoxLayout*>(chips_->layout());
  auto* free = new LuxChip(c_, QStringLiteral("ফ্রি"), !paid_, [this]() { setPaid(false); });
  free->setObjectName(QStringLiteral("freeChip"));
  auto* paid = new LuxChip(c_, QStringLiteral("পেইড"), paid_, [this]() { setPaid(true); });
  paid->setObjectName(QStringLiteral("paidChip"));
  cr->addWidget(free);
  cr->addWidget(paid);
  cr->addStretch(1);
  // Hidden rather than removed: a price typed under paid is still there after switching to free
  // and back.
  priceBox_->setVisible(paid_);
}

QWidget* StandaloneAudioForm::audioSection() {
  audioBox_ = new QWidget;
  auto* col = new QVBoxLayout(audioBox_);
  col->setContentsMargins(0, 0, 0, 0);
  fillAudio();
  return audioBox_;
}

void StandaloneAudioForm::fillAudio() {
  if (!audioBox_) return;
  clearLayout(audioBox_->layout());
  audioBox_->layout()->addWidget(abstudio::_switchRow(
      c_,
      [this](bool on) {
        // Rebuilding right here would clear away the switch during its own callback, hence the
        // queued call. With the form as its context, the call is dropped if the form is destroyed
        // first.
        chaptered_ = on;
        // The sub text follows the switch, rebuilt once the toggle is over.
        QMetaObject::invokeMethod(
            this, [this]() { fillAudio(); }, Qt::QueuedConnection);
      },
      QStringLiteral("অধ্যায়ভিত্তিক"), chaptered_,
      chaptered_ ? QStringLiteral("একাধিক অধ্যায় আলাদা আলাদা ফাইলে")
                 : QStringLiteral("ছোট গল্প — একটাই অডিও ফাইল, অধ্যায় দেখাবে না")));
}

void StandaloneAudioForm::setStoryType(const QString& type) {
  // An unknown type is ignored and the current one stays, so a tile remains selected and fields()
  // does not send a word outside the list.
  if (!abstudio::kStoryTypes.contains(type)) return;
  type_ = type;
  refreshTypes();
}

void StandaloneAudioForm::setPaid(bool paid) {
  paid_ = paid;
  refreshPrice();
}

void StandaloneAudioForm::setOwner(std::optional<Json> owner) {
  owner_ = std::move(owner);
  // Passes the choice back to the search field, which relies on this to show or drop its card.
  if (author_) author_->setPicked(owner_);
}

void StandaloneAudioForm::setCover(QByteArray bytes, QString name) {
  cover_ = std::move(bytes);
  coverName_ = name.isEmpty() ? QStringLiteral("cover.jpg") : std::move(name);
  // Only the tile changes: the name, the author being typed and the rest stay as they are.
  QWidget* old = coverTile_;
  QLayout* row = old && old->parentWidget() ? old->parentWidget()->layout() : nullptr;
  // Without a row holding the old tile there is nothing to swap in place, so the whole form is
  // built and picks up the new cover_ on the way.
  if (!row || row->indexOf(old) < 0) {
    buildUi();
    return;
  }
  coverTile_ = new FormCoverTile(c_, cover_, [this]() { pickCover(); });
  // replaceWidget hands back the old layout item, which the caller must delete. That does not
  // delete the old tile itself, so it is retired separately.
  delete row->replaceWidget(old, coverTile_);
  retireWidget(old);
}

QCoro::Task<> StandaloneAudioForm::pickCover() {
  QPointer<StandaloneAudioForm> self(this);
  const std::optional<abstudio::PickedCover> picked = co_await abstudio::_pickCover(this);
  // No picture, whether cancelled or refused, leaves the earlier cover and its name untouched.
  if (!self || !picked) co_return;
  setCover(picked->bytes, picked->name);
}

// Returns the first problem found, going down the form from top to bottom, so the user gets one
// message at a time; nullopt means the form can be sent.
std::optional<QString> StandaloneAudioForm::check() const {
  if (cover_.isEmpty()) return kNeedCover;
  if (!title_ || title_->text().trimmed().isEmpty()) return kNeedTitle;
  if (!abstudio::AuthorSearchField::hasAuthor(owner_)) return kNeedOwner;
  // A poem ("কবিতা") is the one type that may go without a category.
  if (categories_.isEmpty() && type_ != QStringLiteral("কবিতা")) return kNeedCategory;
  if (paid_) {
    // ASCII digits only, as the service reads it; anything else counts as 0.
    const qint64 price = parseExactWholeNumber(price_ ? price_->text().trimmed() : QString()).value_or(0);
    // Both ends are allowed: 5 and 2000 pass, 4 and 2001 do not. An empty field or "৫০" in Bengali
    // digits has become 0 and is refused here too.
    if (price < 5 || price > 2000) return kBadPrice;
  }
  return std::nullopt;
}

// Values go out as text, flags as "1" or "0" and lists joined with commas: categories 3 and 7
// become "3,7". It validates nothing itself, so _submit calls it after check().
Json StandaloneAudioForm::fields() const {
  QStringList ids;
  for (qint64 id : categories_) ids << QString::number(id);
  // Parsed the same way as in check(), so the amount sent is the amount that was tested.
  const qint64 price = parseExactWholeNumber(price_ ? price_->text().trimmed() : QString()).value_or(0);
  Json f = Json::object();
  f["story_title"] = json::of(title_ ? title_->text().trimmed() : QString());
  f["summary"] = json::of(summary_ ? summary_->text().trimmed() : QString());
  f["story_type"] = json::of(type_);
  f["category_ids"] = json::of(ids.join(','));
  f["tags"] = json::of(tags_.join(','));
  f["pricing_type"] = json::of(paid_ ? QStringLiteral("পেইড") : QStringLiteral("ফ্রি"));
  // A free book sends "0" even if a price is still sitting in the hidden field.
  f["book_price"] = json::of(paid_ ? QString::number(price) : QStringLiteral("0"));
  f["exclusive"] = exclusive_ ? "1" : "0";
  f["chaptered"] = chaptered_ ? "1" : "0";
  f["owner_id"] = json::of(owner_ ? textForm(json::at(*owner_, "id")) : QString());
  return f;
}

QCoro::Task<> StandaloneAudioForm::_submit() {
  // A second tap during a save ends here, so one form does not create two books.
  if (saving_) co_return;
  if (const std::optional<QString> problem = check()) {
    abstudio::_toast(this, *problem);
    co_return;
  }
  // Taken before the wait, because the page may be closed before the reply comes; none of the
  // members may be touched after that.
  QPointer<StandaloneAudioForm> self(this);
  saving_ = true;
  submit_->setBusy(true);
  body_->setEnabled(false);
  const ApiReply r = co_await AudiobookApi::createStandalone(cover_, coverName_, fields());
  if (!self) co_return;
  saving_ = false;
  // Goes through the members again instead of pointers saved before the wait, since a theme change
  // may have replaced both the button and the body.
  if (submit_) submit_->setBusy(false);
  if (body_) body_->setEnabled(true);
  // After a refusal the form stays open with its input and is unlocked for another try. The
  // service's own message is preferred, with a fixed text when it is empty.
  if (!r.success()) {
    const QString m = asText(r["message"]);
    abstudio::_toast(this, m.isEmpty() ? kCreateFailed : m);
    co_return;
  }
  // The id is wrapped as a qint64, so whoever opened the page must read that type from the result.
  if (Navigator* nav = Navigator::of(this)) nav->pop(QVariant::fromValue<qint64>(wholeNumberOf(r["id"])));
}
