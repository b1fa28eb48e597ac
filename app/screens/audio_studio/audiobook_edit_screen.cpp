/*
 * Runs the staff page on which one audiobook is edited, from cover and book facts to files, price
 * and publication. A load brings the record, applyReply copies it into members, and buildUi clears
 * the layout and makes it again from them. Typed text lives in the fields until keepTexts copies
 * it back, so that has to happen before the members are sent or a rebuild writes them into the
 * fields. Most changes go through _act, which locks the body, sends, reports and loads again. The
 * page can close during a wait, so coroutines test a QPointer before touching it again.
 */
#include "screens/audio_studio/audiobook_edit_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/ebook_text_screen.h"
#include "screens/audio_studio/standalone_audio_form.h"
#include "services/audiobook_api.h"
#include "services/reply_message.h"
#include "theme/app_theme.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_status_chip.h"
#include "widgets/studio/taxonomy_picker.h"
#include "core/json_fields.h"

namespace {

// The label of a work-log action; an unknown one shows itself.
QString logLabel(const QString& action) {
  // Made once, at the first call, and searched from the top. A new action works without an entry
  // here, but then shows its raw key in the log.
  static const QList<QPair<QString, QString>> labels = {{"create", "তৈরি"},
                                                        {"upload", "অডিও আপলোড"},
                                                        {"update", "তথ্য বদল"},
                                                        {"cover", "কভার বদল"},
                                                        {"chapter_delete", "অধ্যায় মোছা"},
                                                        {"request_review", "যাচাইয়ে পাঠানো"},
                                                        {"approve", "শোনা হয়েছে ✓"},
                                                        {"changes", "সংশোধন বলা"},
                                                        {"publish", "প্রকাশ"},
                                                        {"hide", "লুকানো"}};
  for (const auto& [key, label] : labels)
    if (key == action) return label;
  return action;
}

// The cover of the header: a pencil badge over it when it can be changed.
class EditCoverSlot : public LuxInk {
 public:
  // The tap is installed only when the cover is editable; otherwise onTap is dropped and the slot
  // is a plain picture. Cover and badge are children placed by hand, so the fixed size of 64 by 96
  // is the base of every position here.
  EditCoverSlot(const LuxColors& c, const Json& record, bool editable, std::function<void()> onTap) {
    setFixedSize(64, 96);
    setObjectName(QStringLiteral("headerCover"));
    auto* cover = new LuxCover(record,
                               {.width = 64,
                                .height = 96,
                                .radius = 10,
                                .cacheWidth = 200,
                                .shadow = true,
                                .coverUrl = asText(json::at(record, "cover_url"))},
                               this);
    cover->setGeometry(rect());
    if (editable) {
      setTap(std::move(onTap));
      auto* badge = new QLabel(this);
      badge->setObjectName(QStringLiteral("coverPencil"));
      badge->setFixedSize(24, 24);
      // The badge is 24 wide and starts at 64 - 26 = 38 and 96 - 26 = 70, which leaves 2 pixels
      // free at the right and at the bottom.
      badge->move(64 - 26, 96 - 26);
      badge->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;").arg(c.accent().name()));
      auto* pen = new Icon(QStringLiteral("edit"), 14, Qt::white, badge);
      pen->setGeometry(5, 5, 14, 14);
    }
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    return path;
  }
};

// A price field takes digits only, Bengali or ASCII.
void editPriceSetup(abstudio::StudioField* price) {
  // The star lets the empty text pass, so the field can be cleared. The validator is a child of
  // the field and goes with it.
  price->edit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9০-৯]*")), price));
  // This is a hint for on-screen keyboards and restricts nothing; the validator does that.
  price->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
}

// The stretch at the end takes the spare width, so the items keep together at the left.
QWidget* editRow(QList<QWidget*> items, int spacing = 8) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (QWidget* item : items) row->addWidget(item);
  row->addStretch(1);
  return w;
}

}  // namespace

AudiobookEditScreen::AudiobookEditScreen(qint64 id)
    : id_(id), c_(ThemeNotifier::isDarkMode.value()), kept_(new KeptWidgets(this)) {
  setObjectName(QStringLiteral("AudiobookEditScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // keepTexts has to come first: buildUi fills the fields from the members and would otherwise put
  // older texts over what was typed.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    keepTexts();
    c_ = LuxColors(on);
    // The pickers have no other look to switch to: made anew from what they hold.
    kept_->forget(QStringLiteral("categories"));
    kept_->forget(QStringLiteral("tags"));
    buildUi();
  });
  buildUi();
  // Not awaited. The coroutine runs up to its first wait, and the page built above stands until
  // the reply arrives and _load builds it again.
  _load();
}

AudiobookEditScreen::~AudiobookEditScreen() = default;

QString AudiobookEditScreen::_status() const {
  // A record without a status counts as a draft, which also covers the time before the first
  // reply.
  const QString s = asText(json::at(ab_, "status"));
  return s.isEmpty() ? QStringLiteral("draft") : s;
}
bool AudiobookEditScreen::_standalone() const {
  return asText(json::at(ab_, "kind")) == QLatin1String("standalone");
}
// Only a stored false means a single file. A null counts as chaptered, so that is also the answer
// as long as there is no record.
bool AudiobookEditScreen::_chaptered() const { return json::at(ab_, "chaptered") != Json(false); }
// Adds up the chapters the page holds rather than reading a total from the record, so it follows
// the list after each load.
qint64 AudiobookEditScreen::_totalSec() const {
  qint64 total = 0;
  for (const Json& c : chapters_) total += wholeNumberOf(json::at(c, "duration_sec"));
  return total;
}

// Reads a price typed in Bengali or ASCII digits: " ১২০ " is trimmed, becomes "120" and gives 120.
// An empty text, or one that is not a whole number, gives 0.
qint64 AudiobookEditScreen::priceOf(const QString& text) {
  return parseExactWholeNumber(asciiDigits(text.trimmed())).value_or(0);
}

// ---- loading and the runner --------------------------------------------------------------------

void AudiobookEditScreen::applyReply(const Json& data) {
  const Json& a = json::at(data, "audiobook");
  ab_ = asMap(a);
  chapters_ = objectsOf(json::at(data, "chapters"));
  log_ = objectsOf(json::at(data, "log"));
  upload_ = isTrue(json::at(data, "can_upload"));
  me_ = wholeNumberOf(json::at(data, "me"));
  // The lists are emptied and filled from the reply, so choices not yet saved give way to the
  // stored ones. Entries that are no objects, or whose id is below 1, are skipped.
  categories_.clear();
  for (const Json& c : asList(json::at(data, "categories")))
    if (c.is_object())
      if (const qint64 id = wholeNumberOf(json::at(c, "id")); id > 0) categories_ << id;
  tags_.clear();
  for (const Json& t : asList(json::at(data, "tags"))) {
    // A tag may come as an object or as a bare value. In an object "name" goes first and "tag"
    // stands in when it is null: a null name with the tag "x" gives "x". Empty tags are left out.
    QString tag;
    if (t.is_object())
      tag = !json::at(t, "name").is_null() ? asText(json::at(t, "name")) : asText(json::at(t, "tag"));
    else
      tag = textForm(t);
    if (!tag.isEmpty()) tags_ << tag;
  }
  // From here on the editable texts take the stored values. reviewNote_ and listenerNote_ are not
  // among them, so a half-written note outlives a reload.
  narrator_ = asText(json::at(ab_, "narrator"));
  const qint64 audioPrice = wholeNumberOf(json::at(ab_, "audio_price"));
  // A price below 1 becomes an empty field instead of a 0. Saving that field gives 0 again through
  // priceOf, so the round trip changes nothing.
  audioPrice_ = audioPrice < 1 ? QString() : QString::number(audioPrice);
  title_ = asText(json::at(ab_, "story_title"));
  summary_ = asText(json::at(ab_, "summary"));
  // Puts the record's owner into the id and name form of a picked author, so the search field can
  // show the stored owner like a fresh pick.
  Json owner = Json::object();
  owner["id"] = json::at(ab_, "owner_id");
  owner["name"] = json::of(asText(json::at(ab_, "author_name")));
  ownerPick_ = owner;
  const QString type = asText(json::at(ab_, "story_type"));
  // A type that is not in the list falls back to the short story, so that one of the tiles is
  // marked. The fallback is sent with the next save of the book information.
  storyType_ = abstudio::kStoryTypes.contains(type) ? type : QStringLiteral("ছোট গল্প");
  paid_ = asText(json::at(ab_, "pricing_type")) == QStringLiteral("পেইড");
  const qint64 bookPrice = wholeNumberOf(json::at(ab_, "book_price"));
  bookPrice_ = bookPrice < 1 ? QString() : QString::number(bookPrice);
}

// Fetches the record and rebuilds the page with it. It serves the first load and the refresh after
// an action, an upload run or a cover change.
QCoro::Task<> AudiobookEditScreen::_load() {
  QPointer<AudiobookEditScreen> self(this);
  Json params = Json::object();
  params["id"] = id_;
  const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("get"), params);
  if (!self) co_return;
  if (r.success()) {
    // Before applyReply, never after: this saves the typed notes, and then the reply replaces the
    // other texts. The other way round, the old field texts would overwrite the values just
    // loaded.
    keepTexts();
    applyReply(r.data);
    // The pickers take the reply's choices; the fields take its texts (the same ones change nothing).
    kept_->forget(QStringLiteral("categories"));
    kept_->forget(QStringLiteral("tags"));
    // Has to be false before buildUi, which otherwise makes the waiting page and stops there.
    loading_ = false;
    buildUi();
    co_return;
  }
  // A failed load closes the page, a reload too.
  abstudio::_toast(this, messageOr(r, kLoadFailed));
  // Pops only when this page is on top, so that a reload failing under another page does not close
  // that one.
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop();
}

void AudiobookEditScreen::setBusy(bool busy) {
  // Remembered as well as applied, because a rebuild during the wait makes a new body that has to
  // be locked again; buildUi reads busy_ for that.
  busy_ = busy;
  if (body_) body_->setEnabled(!busy);
}

// The common way to change the record. The answer is true when the server accepted the action; it
// says nothing of the reload that follows. The parameters come by value, because they have to
// outlive the wait.
QCoro::Task<bool> AudiobookEditScreen::_act(QString action, Json params, QString okMessage) {
  QPointer<AudiobookEditScreen> self(this);
  setBusy(true);
  Json body = Json::object();
  body["id"] = id_;
  // The page's id goes in first and the parameters are laid over it, so a parameter called "id"
  // would replace it.
  for (auto it = params.begin(); it != params.end(); ++it) body[it.key()] = it.value();
  const ApiReply r = co_await AudiobookApi::admin(action, body);
  if (!self) co_return false;
  // Unlocked before success is judged, so a refused action leaves the page usable with its texts
  // in place. There is no reload in that case.
  setBusy(false);
  if (!r.success()) {
    abstudio::_toast(this, messageOr(r, kActFailed));
    co_return false;
  }
  if (!okMessage.isEmpty()) abstudio::_toast(this, okMessage);
  // A failing reload can close the page during this wait. The lines after it therefore use only
  // the local action and a static call, and no member.
  co_await _load();
  if (action == QLatin1String("publish") || action == QLatin1String("hide") ||
      action == QLatin1String("update"))
    AudiobookApi::refreshIds(true);
  co_return true;
}

QCoro::Task<bool> AudiobookEditScreen::_confirm(QString title, QString body) {
  co_return co_await askConfirm(this, title, body, QStringLiteral("হ্যাঁ"), QStringLiteral("না"));
}

// ---- layout -------------------------------------------------------------------------------------

void AudiobookEditScreen::keepTexts() {
  // A field that is not on the page leaves its member alone. That is how a book price survives a
  // switch to free and back: the field goes, bookPrice_ stays, and the next field is filled from
  // it.
  const auto keep = [this](const char* name, QString& into) {
    if (abstudio::StudioField* f = field(name)) into = f->text();
  };
  keep("narratorField", narrator_);
  keep("audioPriceField", audioPrice_);
  keep("reviewNoteField", reviewNote_);
  keep("titleField", title_);
  keep("summaryField", summary_);
  keep("bookPriceField", bookPrice_);
  keep("listenerNoteField", listenerNote_);
}

abstudio::AuthorSearchField* AudiobookEditScreen::ownerField() const { return owner_; }

// Finds a field anywhere under the body by the object name that keptField gave it. Before the
// first load there is no body and the answer is null.
abstudio::StudioField* AudiobookEditScreen::field(const char* name) const {
  return body_ ? body_->findChild<abstudio::StudioField*>(QString::fromLatin1(name)) : nullptr;
}

QStringList AudiobookEditScreen::boxTitles() const {
  QStringList out;
  // The list holds guarded pointers, so a card that has been deleted meanwhile is passed over.
  for (const auto& [title, w] : boxes_)
    if (w) out << title;
  return out;
}

QWidget* AudiobookEditScreen::box(const QString& title) const {
  for (const auto& [t, w] : boxes_)
    if (t == title) return w;
  return nullptr;
}

QWidget* AudiobookEditScreen::addBox(QWidget* content, const QString& emoji, const QString& title) {
  QWidget* card = abstudio::_section(c_, emoji, title, content);
  // Recorded in the order of building, which is the order of the cards on the page.
  boxes_ << qMakePair(title, QPointer<QWidget>(card));
  return card;
}

void AudiobookEditScreen::showEvent(QShowEvent* e) { Page::showEvent(e); }

// Gives the field kept under this name, or makes it when there is none. The name is both the key
// of the keeper and the object name that field() searches for, so the two must stay the same.
abstudio::StudioField* AudiobookEditScreen::keptField(
    const QString& name, const QString& label, abstudio::InputOptions options, const QString& text,
    const std::function<void(abstudio::StudioField*)>& setup) {
  bool made = false;
  auto* f = kept_->take<abstudio::StudioField>(name, [&]() {
    made = true;
    auto* field = abstudio::_input(c_, label, std::move(options));
    field->setObjectName(name);
    // Runs only for a new field. A validator set here is thus added once and not again at each
    // rebuild.
    if (setup) setup(field);
    return field;
  });
  if (!made) f->setColors(c_);
  // For a field that already shows this text nothing happens, so the caret stays where it was
  // during a rebuild.
  f->setText(text);
  return f;
}

void AudiobookEditScreen::buildUi() {
  // Every action, chip and upload end rebuilds the page: it opens where the person was, and the
  // fields (made once, moved in) keep their caret and focus.
  const int offset = scroll_ ? scroll_->verticalScrollBar()->value() : -1;
  // Before clearLayout: the kept fields sit inside the old page and have to be moved out before
  // that page is cleared away.
  kept_->park();
  // The cast relies on the constructor, which gives the page a QVBoxLayout.
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  boxes_.clear();
  chapterRows_.clear();
  // Both pointers belong to the page just cleared. The loading branch returns without new ones,
  // and field() and setBusy test body_ for null.
  body_ = nullptr;
  scroll_ = nullptr;

  const abstudio::FormFrame frame = abstudio::_formFrame(c_, this);
  QWidget* page = frame.page;
  QVBoxLayout* col = frame.col;
  QHBoxLayout* bar = frame.bar;
  barTitle_ = audioLabel(loading_ ? QStringLiteral("অডিও বুক") : asText(json::at(ab_, "story_title")),
                         luxSerif(c_.text(), 17, {.weight = 800}).font(), c_.text(), true);
  barTitle_->setObjectName(QStringLiteral("barTitle"));
  bar->addWidget(barTitle_, 1);
  col->addLayout(bar);

  // While loading, the page is the bar and a spinner centred between two stretches. None of the
  // boxes is built, since they read a record that is not there yet.
  if (loading_) {
    auto* spin = new BusyArc(c_.accent(), 3, 34);
    spin->setObjectName(QStringLiteral("loadingSpinner"));
    col->addStretch(1);
    col->addWidget(spin, 0, Qt::AlignCenter);
    col->addStretch(1);
    lay->addWidget(new LuxAmbient(c_, page));
    return;
  }

  scroll_ = abstudio::_formScroll(c_);
  scroll_->setObjectName(QStringLiteral("editScroll"));
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("editBody"));
  body_->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(16, 6, 16, 28);
  v->setSpacing(0);

  const bool requested = asText(json::at(ab_, "review_state")) == QLatin1String("requested");
  QWidget* header = _headerCard();
  // Entered by hand, because the header is a glass card of its own and does not pass through
  // addBox.
  boxes_ << qMakePair(QStringLiteral("header"), QPointer<QWidget>(header));
  v->addWidget(header);
  // Someone who can only listen gets the review box right under the header. For an uploader it
  // comes after the publish box further down. The two conditions differ in upload_, so at most one
  // of them holds and the listener's note has one field.
  if (requested && !upload_)
    v->addWidget(addBox(_reviewBox(), QStringLiteral("🎧"), QStringLiteral("শুনে মতামত দিন")));
  if (upload_ && _standalone())
    v->addWidget(addBox(_bookInfo(), QStringLiteral("📘"), QStringLiteral("বইয়ের তথ্য")));
  if (upload_) v->addWidget(addBox(_audioSettings(), QStringLiteral("🎚️"), QStringLiteral("অডিওর ধরন")));
  v->addWidget(addBox(_files(), QStringLiteral("🎵"),
                      _chaptered() ? QStringLiteral("অধ্যায়") : QStringLiteral("অডিও ফাইল")));
  // Text can be added to a standalone audiobook only. One that belongs to a book gets the sale
  // rules in its place, as its sale is tied to that book.
  if (upload_ && _standalone())
    v->addWidget(addBox(_ebookBox(), QStringLiteral("📖"), QStringLiteral("ই-বুক যোগ করুন")));
  if (upload_ && !_standalone())
    v->addWidget(addBox(_saleBox(), QStringLiteral("💳"), QStringLiteral("বিক্রির নিয়ম")));
  if (upload_) v->addWidget(addBox(_publishBox(), QStringLiteral("🚀"), QStringLiteral("প্রকাশ")));
  // An uploader never reviews a request of their own.
  if (requested && upload_ && textForm(json::at(ab_, "review_requested_by")) != QString::number(me_))
    v->addWidget(addBox(_reviewBox(), QStringLiteral("🎧"), QStringLiteral("শুনে মতামত দিন")));
  if (!log_.isEmpty())
    v->addWidget(addBox(_logView(), QStringLiteral("🗂️"), QStringLiteral("কাজের খাতা")));
  v->addStretch(1);
  scroll_->setWidget(body_);
  col->addWidget(scroll_, 1);
  lay->addWidget(new LuxAmbient(c_, page));
  // A new body starts enabled, so a rebuild during an action would unlock the page without this
  // line.
  body_->setEnabled(!busy_);
  // The offset is -1 when there was no scroll area before, as after the loading page, and then the
  // new page starts at the top.
  if (offset >= 0) holdScrollPlace(scroll_, offset);
}

// ---- header and review --------------------------------------------------------------------------

QWidget* AudiobookEditScreen::_headerCard() {
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  // The cover can be changed only by an uploader and only for a standalone audiobook; in other
  // cases the slot ignores the callback.
  row->addWidget(new EditCoverSlot(c_, ab_, upload_ && _standalone(), [this]() { _changeCover(); }), 0,
                 Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(6);
  QLabel* author =
      colourLabel(asText(json::at(ab_, "author_name")), luxTextFont(13, 600), c_.textSoft(), true);
  author->setObjectName(QStringLiteral("headerAuthor"));
  col->addWidget(author);
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 6, 4);
  flow->addWidget(abstudio::_statusChip(c_, _status()));
  flow->addWidget(abstudio::_chip(_standalone() ? QStringLiteral("শুধু অডিও") : QStringLiteral("বইয়ের অধীনে"),
                                  c_.accent()));
  // An approval and a wish for changes get a chip. A request still open gets none here; the
  // publish box and the review box deal with it.
  const QString review = asText(json::at(ab_, "review_state"));
  if (review == QLatin1String("approved"))
    flow->addWidget(abstudio::_chip(QStringLiteral("শোনা হয়েছে ✓"), c_.teal()));
  if (review == QLatin1String("changes"))
    flow->addWidget(abstudio::_chip(QStringLiteral("সংশোধন বলা হয়েছে"), c_.pink()));
  col->addWidget(chips);
  QString size;
  // With three chapters the line shows the count and then the total time; a single file shows the
  // time alone.
  if (_chaptered()) size = luxBn(qint64(chapters_.size())) + QStringLiteral(" অধ্যায় · ");
  size += bnDuration(_totalSec());
  QLabel* sizeLine = colourLabel(size, luxTextFont(12.5), c_.textMuted(), true);
  sizeLine->setObjectName(QStringLiteral("headerSize"));
  col->addWidget(sizeLine);
  const QString note = asText(json::at(ab_, "review_note"));
  // The same review_note carries the request while a review is open, and the review box shows it
  // then. It is an opinion only in the state "changes", hence the test.
  if (review == QLatin1String("changes") && !note.isEmpty()) {
    QLabel* n = colourLabel(QStringLiteral("মতামত: ") + note, luxTextFont(12.5, 600), c_.amber(), true);
    n->setObjectName(QStringLiteral("headerNote"));
    col->addWidget(n);
  }
  col->addStretch(1);
  row->addLayout(col, 1);
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  o.margin = QMargins(0, 0, 0, 14);
  o.radius = 22;
  o.shadow = true;
  auto* card = new LuxGlass(c_, inner, o);
  card->setObjectName(QStringLiteral("headerCard"));
  return card;
}

QWidget* AudiobookEditScreen::_reviewBox() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  const QString note = asText(json::at(ab_, "review_note"));
  if (!note.isEmpty()) {
    QLabel* n = colourLabel(QStringLiteral("অনুরোধ: ") + note, luxTextFont(13, 600), c_.text(), true);
    n->setObjectName(QStringLiteral("reviewRequest"));
    col->addWidget(n);
  }
  col->addWidget(
      colourLabel(QStringLiteral("উপরের ▶ চেপে শুনুন, তারপর জানান:"), luxTextFont(12.5), c_.textMuted(), true));
  col->addWidget(keptField(QStringLiteral("listenerNoteField"), QStringLiteral("মতামত (সংশোধন লাগলে লিখুন)"),
                           {.lines = 2}, listenerNote_));
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // Returns the handler for one decision. Holding the bare pointer is fine, because both callers
  // pass string literals. The note is read at the tap and not when the box is built, so keepTexts
  // comes first.
  const auto decide = [this](const char* decision) {
    return [this, decision]() {
      keepTexts();
      Json p = Json::object();
      p["decision"] = decision;
      p["note"] = json::of(listenerNote_.trimmed());
      _act(QStringLiteral("review"), p, QStringLiteral("মতামত পাঠানো হয়েছে"));
    };
  };
  auto* changes = new LuxGhostButton(c_, QStringLiteral("সংশোধন লাগবে"),
                                     {.onTap = decide("changes"), .height = 46, .colour = c_.amber()});
  changes->setObjectName(QStringLiteral("reviewChanges"));
  row->addWidget(changes, 1);
  auto* approve =
      new LuxGradientButton(c_, QStringLiteral("ঠিক আছে ✓"), {.onTap = decide("approve"), .height = 46});
  approve->setObjectName(QStringLiteral("reviewApprove"));
  row->addWidget(approve, 1);
  col->addLayout(row);
  return w;
}

// ---- book information ---------------------------------------------------------------------------

QWidget* AudiobookEditScreen::_bookInfo() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(keptField(QStringLiteral("titleField"), QStringLiteral("বইয়ের নাম"), {}, title_));
  // Tells a new field from a kept one. A new one gets colours and pick through its constructor; a
  // kept one needs both set below, since the theme or the record may have changed.
  bool madeOwner = false;
  owner_ = kept_->take<abstudio::AuthorSearchField>(QStringLiteral("owner"), [&]() {
    madeOwner = true;
    // The choice goes into ownerPick_ first and then back to the field, so the page's member is
    // the one that a save and a rebuild read.
    return new abstudio::AuthorSearchField(c_, ownerPick_, [this](std::optional<Json> a) {
      ownerPick_ = std::move(a);
      if (owner_) owner_->setPicked(ownerPick_);
    });
  });
  if (!madeOwner) {
    owner_->setColors(c_);
    owner_->setPicked(ownerPick_);
  }
  col->addWidget(owner_);
  col->addWidget(
      keptField(QStringLiteral("summaryField"), QStringLiteral("সারসংক্ষেপ"), {.lines = 4}, summary_));
  auto* types = new QWidget;
  auto* tr = new QHBoxLayout(types);
  tr->setContentsMargins(0, 0, 0, 0);
  tr->setSpacing(8);
  // Words and emoji are matched by position, so the two lists must have the same length and order.
  for (int i = 0; i < abstudio::kStoryTypes.size(); ++i) {
    const QString word = abstudio::kStoryTypes[i];
    tr->addWidget(
        abstudio::_typeTile(c_, abstudio::kStoryTypeEmoji[i], word, word == storyType_, [this, word]() {
          // The rebuild marks the new tile. Texts are kept first, or a title typed but not saved
          // would be lost; the type itself goes to the server with the save button.
          keepTexts();
          storyType_ = word;
          buildUi();
        }));
  }
  col->addWidget(types);
  // The picker reads categories_ only when it is made. A plain rebuild moves the same picker in;
  // after a reload or a theme change it has been forgotten and is made from the current ids. The
  // tags below work the same way.
  col->addWidget(kept_->take<CategoryPickerField>(QStringLiteral("categories"), [this]() {
    return new CategoryPickerField(
        categories_, [this](QList<qint64> ids) { categories_ = std::move(ids); }, c_);
  }));
  col->addWidget(kept_->take<TagInputField>(QStringLiteral("tags"), [this]() {
    return new TagInputField(
        tags_, [this](QStringList t) { tags_ = std::move(t); }, c_);
  }));
  // Makes the handler for one of the two chips. The choice changes only the page, where it shows
  // or hides the price field, until the information is saved.
  const auto setPaid = [this](bool paid) {
    return [this, paid]() {
      keepTexts();
      paid_ = paid;
      buildUi();
    };
  };
  auto* free = new LuxChip(c_, QStringLiteral("ফ্রি"), !paid_, setPaid(false));
  free->setObjectName(QStringLiteral("bookFree"));
  auto* paid = new LuxChip(c_, QStringLiteral("পেইড"), paid_, setPaid(true));
  paid->setObjectName(QStringLiteral("bookPaid"));
  col->addWidget(editRow({free, paid}));
  if (paid_) {
    col->addWidget(keptField(QStringLiteral("bookPriceField"), QStringLiteral("দাম"),
                             {.prefix = QStringLiteral("৳ ")}, bookPrice_, editPriceSetup));
  }
  auto* save = new LuxGhostButton(c_, QStringLiteral("তথ্য সংরক্ষণ"), {.onTap = [this]() { _saveBookInfo(); }});
  save->setObjectName(QStringLiteral("saveBookInfo"));
  auto* saveRow = new QHBoxLayout;
  saveRow->addStretch(1);
  saveRow->addWidget(save);
  col->addLayout(saveRow);
  return w;
}

QCoro::Task<> AudiobookEditScreen::_saveBookInfo() {
  // The title, the summary and the price below are read from the members, so the fields are copied
  // into them first.
  keepTexts();
  Json p = Json::object();
  p["story_title"] = json::of(title_.trimmed());
  // The owner is sent only when another author was picked. The ids are compared as text, so a
  // number and the same digits in a string count as equal.
  if (abstudio::AuthorSearchField::hasAuthor(ownerPick_) &&
      textForm(json::at(*ownerPick_, "id")) != textForm(json::at(ab_, "owner_id")))
    p["owner_id"] = json::at(*ownerPick_, "id");
  p["summary"] = json::of(summary_.trimmed());
  p["story_type"] = json::of(storyType_);
  p["pricing_type"] = json::of(paid_ ? QStringLiteral("পেইড") : QStringLiteral("ফ্রি"));
  // A free book sends 0 even when bookPrice_ still holds an earlier amount; a paid one with "১২০"
  // sends 120.
  p["book_price"] = paid_ ? priceOf(bookPrice_) : 0;
  // Categories and tags are sent as complete lists. An empty list goes out too, which is how
  // removing the last entry reaches the server.
  Json ids = Json::array();
  for (qint64 id : categories_) ids.push_back(id);
  p["category_ids"] = std::move(ids);
  Json tags = Json::array();
  for (const QString& t : tags_) tags.push_back(json::of(t));
  p["tags"] = std::move(tags);
  co_await _act(QStringLiteral("update"), p, QStringLiteral("বইয়ের তথ্য সংরক্ষিত হয়েছে"));
}

// ---- audio settings -----------------------------------------------------------------------------

QWidget* AudiobookEditScreen::_audioSettings() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // The toggle runs after the click is over (the page may rebuild meanwhile).
  const auto update = [this](const char* key) {
    return [this, key](bool on) {
      QPointer<AudiobookEditScreen> self(this);
      // Turned into a text of its own, which the queued call below carries along by value.
      const QString k = QString::fromLatin1(key);
      QMetaObject::invokeMethod(
          this,
          [self, k, on]() {
            if (self) self->_toggle(k, on);
          },
          Qt::QueuedConnection);
    };
  };
  auto* chaptered = abstudio::_switchRow(
      c_, update("chaptered"), QStringLiteral("অধ্যায়ভিত্তিক"), _chaptered(),
      _chaptered() ? QStringLiteral("একাধিক অধ্যায় — পাঠক অধ্যায়ের তালিকা দেখবেন")
                   : QStringLiteral("একটাই অডিও ফাইল — অধ্যায়ের কিছু দেখাবে না (ছোট গল্পের জন্য)"));
  chaptered->setObjectName(QStringLiteral("chapteredRow"));
  col->addWidget(chaptered);
  col->addWidget(colourLabel(QStringLiteral("কেনার আগে ফ্রি শোনা"), luxTextFont(14, 700), c_.text()));
  // A value below 1 means no free listening and chooses the text for "off"; otherwise the minutes
  // are put into the sentence.
  const qint64 minutes = wholeNumberOf(json::at(ab_, "free_minutes"));
  QLabel* line = colourLabel(minutes < 1 ? QStringLiteral("বন্ধ — কেনার আগে শোনা যাবে না")
                                         : QStringLiteral("শুরু থেকে ") + luxBn(minutes) +
                                               QStringLiteral(" মিনিট — এরপর থেমে কেনার কথা বলবে"),
                             luxTextFont(12.5), c_.textMuted(), true);
  line->setObjectName(QStringLiteral("freeLine"));
  col->addWidget(line);
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 6, 6);
  // Offers 0 to 5 minutes, where 0 is off. A stored 7 would mark none of the chips, while the line
  // above still shows it.
  for (int m = 0; m <= 5; ++m) {
    auto* chip = new LuxChip(c_, m == 0 ? QStringLiteral("বন্ধ") : luxBn(m) + QStringLiteral(" মিনিট"),
                             m == minutes, [this, m]() {
                               Json p = Json::object();
                               p["free_minutes"] = m;
                               // Sent at the tap, without a message on success: the reload moves
                               // the mark to the new chip.
                               _act(QStringLiteral("update"), p);
                             });
    chip->setObjectName(QStringLiteral("free_%1").arg(m));
    flow->addWidget(chip);
  }
  col->addWidget(chips);
  const bool shown = isTrue(json::at(ab_, "show_narrator"));
  auto* narratorRow =
      abstudio::_switchRow(c_, update("show_narrator"), QStringLiteral("কণ্ঠশিল্পীর নাম দেখান"), shown,
                           shown ? QStringLiteral("নাম লিখে সংরক্ষণ করুন")
                                 : QStringLiteral("বন্ধ থাকলে কোথাও কণ্ঠশিল্পীর নাম দেখাবে না"));
  narratorRow->setObjectName(QStringLiteral("narratorRow"));
  col->addWidget(narratorRow);
  // The name field and its button are there only while the name is to be shown. narrator_ keeps
  // its value when the switch goes off.
  if (shown) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(keptField(QStringLiteral("narratorField"), QStringLiteral("কণ্ঠশিল্পীর নাম"), {}, narrator_),
                   1);
    auto* save = new LuxIconButton(c_, QStringLiteral("check"),
                                   [this]() {
                                     keepTexts();
                                     Json p = Json::object();
                                     p["narrator"] = json::of(narrator_.trimmed());
                                     _act(QStringLiteral("update"), p, QStringLiteral("সংরক্ষিত"));
                                   },
                                   {.tooltip = QStringLiteral("সংরক্ষণ"), .size = 44});
    save->setObjectName(QStringLiteral("saveNarrator"));
    row->addWidget(save, 0, Qt::AlignBottom);
    col->addLayout(row);
  }
  return w;
}

// Sends one switch as an update with a single key, so the other settings stay out of the request.
// Key and state come by value for the time of the wait.
QCoro::Task<> AudiobookEditScreen::_toggle(QString key, bool on) {
  QPointer<AudiobookEditScreen> self(this);
  Json p = Json::object();
  p[key.toStdString()] = on;
  const bool ok = co_await _act(QStringLiteral("update"), p);
  // A change that failed shows the stored state again.
  if (!ok && self) {
    // _act loads again only after success. On a refusal the switch still stands where the person
    // put it, so the rows are built again from ab_, with the typed texts saved first.
    keepTexts();
    buildUi();
  }
}

// ---- sale ---------------------------------------------------------------------------------------

void AudiobookEditScreen::chooseSeparate() {
  keepTexts();
  // Only the page's copy: nothing is sent until "রাখুন".
  ab_["sale_mode"] = "separate";
  // Shows the price field for the chosen mode. The mode lives in ab_ only, so a reload before the
  // price is saved brings back the stored one.
  buildUi();
}

// Mode and price travel in one update, so the separate sale is not stored without its price. An
// empty field sends 0.
QCoro::Task<> AudiobookEditScreen::_saveSeparatePrice() {
  keepTexts();
  Json p = Json::object();
  p["sale_mode"] = "separate";
  p["audio_price"] = priceOf(audioPrice_);
  co_await _act(QStringLiteral("update"), p, QStringLiteral("অডিওর দাম সংরক্ষিত"));
}

QWidget* AudiobookEditScreen::_saleBox() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // Reads the stored pricing of the book from the record; on this page the book's price is
  // information and cannot be changed.
  const bool paidBook = asText(json::at(ab_, "pricing_type")) == QStringLiteral("পেইড");
  QLabel* book =
      colourLabel(QStringLiteral("বই: ") +
                      (paidBook ? QStringLiteral("৳") + luxBn(wholeNumberOf(json::at(ab_, "book_price")))
                                : QStringLiteral("ফ্রি")),
                  luxTextFont(13, 600), c_.textSoft());
  book->setObjectName(QStringLiteral("saleBook"));
  col->addWidget(book);
  QString mode = asText(json::at(ab_, "sale_mode"));
  // A record without a mode is treated as a bundle, so one chip is marked and one explanation is
  // chosen.
  if (mode.isEmpty()) mode = QStringLiteral("bundle");
  // Bundle and free need nothing more and are sent at the tap. Separate needs a price first, so
  // its chip goes to chooseSeparate instead.
  const auto send = [this](const char* m) {
    return [this, m]() {
      Json p = Json::object();
      p["sale_mode"] = m;
      _act(QStringLiteral("update"), p);
    };
  };
  auto* bundle =
      new LuxChip(c_, QStringLiteral("বই কিনলে সাথে"), mode == QLatin1String("bundle"), send("bundle"));
  bundle->setObjectName(QStringLiteral("sale_bundle"));
  auto* separate = new LuxChip(c_, QStringLiteral("অডিও আলাদা বিক্রি"), mode == QLatin1String("separate"),
                               [this]() { chooseSeparate(); });
  separate->setObjectName(QStringLiteral("sale_separate"));
  auto* free = new LuxChip(c_, QStringLiteral("সবার জন্য ফ্রি"), mode == QLatin1String("free"), send("free"));
  free->setObjectName(QStringLiteral("sale_free"));
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 6, 6);
  flow->addWidget(bundle);
  flow->addWidget(separate);
  flow->addWidget(free);
  col->addWidget(chips);
  QString why;
  // A bundle follows the price of the book: with a paid book the audio comes with the purchase,
  // with a free book it is free for everybody. That is why this mode has two texts.
  if (mode == QLatin1String("bundle"))
    why = paidBook ? QStringLiteral("পাঠক বইটা কিনলেই অডিও সাথে পাবেন — আলাদা দাম নেই।")
                   : QStringLiteral("বইটা ফ্রি, তাই অডিওও সবার জন্য ফ্রি।");
  else if (mode == QLatin1String("separate"))
    why = QStringLiteral(
        "বই আর অডিও আলাদা — বই কিনলে অডিও আসে না, অডিও কিনলে বই আসে না। পাবলিক ডোমেইন বইয়ের জন্য "
        "উপযুক্ত (লেখা ফ্রি, অডিও পেইড)।");
  else
    why = QStringLiteral("সবাই পুরো অডিও শুনতে পারবেন।");
  QLabel* explain = colourLabel(why, luxTextFont(12.5), c_.textMuted(), true);
  explain->setObjectName(QStringLiteral("saleWhy"));
  col->addWidget(explain);
  if (mode == QLatin1String("separate")) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(keptField(QStringLiteral("audioPriceField"), QStringLiteral("অডিওর দাম"),
                             {.prefix = QStringLiteral("৳ ")}, audioPrice_, editPriceSetup),
                   1);
    auto* keep = new LuxGradientButton(c_, QStringLiteral("রাখুন"),
                                       {.onTap = [this]() { _saveSeparatePrice(); }, .height = 46});
    keep->setObjectName(QStringLiteral("keepPrice"));
    keep->setFixedWidth(96);
    row->addWidget(keep, 0, Qt::AlignBottom);
    col->addLayout(row);
  }
  return w;
}

// ---- publish --------------------------------------------------------------------------------------

QWidget* AudiobookEditScreen::_publishBox() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // Without a file there is nothing to publish or to review, so both buttons below get an empty
  // handler, and a hint gives the reason.
  const bool hasFile = !chapters_.isEmpty();
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // A published audiobook can only be hidden here. A draft and a hidden one share the publish
  // action, and only the wording of the button differs.
  if (_status() == QLatin1String("published")) {
    auto* hide = new LuxGhostButton(c_, QStringLiteral("লুকিয়ে রাখুন"),
                                    {.icon = QStringLiteral("visibility_off"), .onTap = [this]() {
                                       _act(QStringLiteral("hide"), Json::object(),
                                            QStringLiteral("লুকানো হয়েছে — পাঠকেরা আর দেখবেন না"));
                                     }});
    hide->setObjectName(QStringLiteral("hideButton"));
    row->addWidget(hide, 1);
  } else {
    std::function<void()> onPublish;
    if (hasFile)
      onPublish = [this]() {
        _act(QStringLiteral("publish"), Json::object(), QStringLiteral("প্রকাশিত! পাঠকেরা এখনই শুনতে পারবেন"));
      };
    auto* publish = new LuxGradientButton(
        c_,
        _status() == QLatin1String("hidden") ? QStringLiteral("আবার প্রকাশ করুন") : QStringLiteral("প্রকাশ করুন"),
        {.icon = QStringLiteral("rocket_launch"), .onTap = onPublish, .height = 50});
    publish->setObjectName(QStringLiteral("publishButton"));
    row->addWidget(publish, 1);
  }
  // Stands outside the choice above, so deleting is offered in each status; _delete asks before it
  // sends.
  auto* del = new LuxIconButton(c_, QStringLiteral("delete_outline"), [this]() { _delete(); },
                                {.tooltip = QStringLiteral("মুছুন"), .colour = c_.pink(), .size = 46});
  del->setObjectName(QStringLiteral("deleteButton"));
  row->addWidget(del);
  col->addLayout(row);
  if (!hasFile) {
    QLabel* hint = colourLabel(kNeedFile, luxTextFont(12.5, 600), c_.amber(), true);
    hint->setObjectName(QStringLiteral("needFile"));
    col->addWidget(hint);
  }
  auto* line = new QWidget;
  line->setFixedHeight(1);
  // The colour is written with its alpha. The plain name() would drop it and draw a translucent
  // border colour at full strength.
  line->setStyleSheet(QStringLiteral("background:%1;").arg(c_.border().name(QColor::HexArgb)));
  col->addWidget(line);
  col->addWidget(colourLabel(QStringLiteral("চাইলে কাউকে দিয়ে শুনিয়ে নিন (ঐচ্ছিক — প্রকাশ আটকায় না)"),
                             luxTextFont(13, 700), c_.text(), true));
  // While a request is open its text is shown in place of the field and the button, so a second
  // request cannot be sent from here until the first is answered.
  if (asText(json::at(ab_, "review_state")) == QLatin1String("requested")) {
    QString text = QStringLiteral("রিভিউয়ারের কাছে পাঠানো আছে");
    const QString note = asText(json::at(ab_, "review_note"));
    if (!note.isEmpty()) text += QStringLiteral(" — \"") + note + QStringLiteral("\"");
    QLabel* pending = colourLabel(text, luxTextFont(12.5, 600), c_.amber(), true);
    pending->setObjectName(QStringLiteral("reviewPending"));
    col->addWidget(pending);
  } else {
    col->addWidget(keptField(QStringLiteral("reviewNoteField"), QStringLiteral("কী দেখতে বলবেন (ঐচ্ছিক)"), {},
                             reviewNote_));
    std::function<void()> onSend;
    if (hasFile)
      onSend = [this]() {
        // The note is taken from the field at the tap, so what was typed after the box was built
        // is sent too.
        keepTexts();
        Json p = Json::object();
        p["note"] = json::of(reviewNote_.trimmed());
        _act(QStringLiteral("request_review"), p, QStringLiteral("রিভিউয়ারের কাছে পাঠানো হয়েছে"));
      };
    auto* send =
        new LuxGhostButton(c_, QStringLiteral("পাঠান"), {.icon = QStringLiteral("send"), .onTap = onSend});
    send->setObjectName(QStringLiteral("sendReview"));
    auto* sr = new QHBoxLayout;
    sr->addStretch(1);
    sr->addWidget(send);
    col->addLayout(sr);
  }
  return w;
}

QCoro::Task<> AudiobookEditScreen::_delete() {
  const InFlight::Ticket ticket = once_.take(QStringLiteral("delete"));
  // Taken before the question, so a second tap cannot open another dialog or send another delete
  // while this one runs.
  if (!ticket) co_return;
  QPointer<AudiobookEditScreen> self(this);
  // Named before the await: g++ 12 destroys a conditional's temporary inside a co_await twice.
  const QString what =
      _standalone()
          ? QStringLiteral("সব ফাইল আর বইটাও মুছে যাবে। কেউ কিনে থাকলে মোছা যাবে না — তখন লুকিয়ে রাখুন।")
          : QStringLiteral("সব অডিও ফাইল মুছে যাবে, বইটা থাকবে।");
  const bool yes = co_await _confirm(QStringLiteral("অডিও বুক মুছবেন?"), what);
  if (!self || !yes) co_return;
  Json p = Json::object();
  p["id"] = id_;
  // Sent directly and not through _act, whose reload after success would ask for the record that
  // has just been deleted.
  const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("delete"), p);
  if (!self || !PageGuard(this).open()) co_return;
  if (!r.success()) {
    abstudio::_toast(this, messageOr(r, QStringLiteral("মোছা যায়নি")));
    co_return;
  }
  AudiobookApi::refreshIds(true);
  // Leaves the page only when it is on top; another page opened above it meanwhile stays.
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop();
}

QCoro::Task<> AudiobookEditScreen::_changeCover() {
  QPointer<AudiobookEditScreen> self(this);
  const std::optional<abstudio::PickedCover> picked = co_await abstudio::_pickCover(this);
  // Nothing picked means nothing to do, and the page has not been locked yet.
  if (!self || !picked) co_return;
  // The picture goes as bytes through a call of its own, so the lock that _act would set is set
  // and lifted here by hand.
  setBusy(true);
  const ApiReply r = co_await AudiobookApi::updateCover(id_, picked->bytes, picked->name);
  if (!self) co_return;
  setBusy(false);
  abstudio::_toast(this, r.success() ? QStringLiteral("কভার বদলানো হয়েছে") : messageOr(r, kActFailed));
  // Runs after a failure as well, so the header shows the stored cover in both cases. Nothing
  // follows it, so it is started and not awaited.
  _load();
}

// ---- work log -----------------------------------------------------------------------------------

QWidget* AudiobookEditScreen::_logView() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  // Stops after kLogShown entries or at the end of the log, whichever comes first, and takes them
  // in the order of the reply.
  for (int i = 0; i < log_.size() && i < kLogShown; ++i) {
    const Json& e = log_[i];
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* dot = new StudioDot(c_.accent(), 6);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    // Reads as action, then the note after a dash when there is one, then the name after a dot.
    QString text = logLabel(asText(json::at(e, "action")));
    const QString note = asText(json::at(e, "note"));
    if (!note.isEmpty()) text += QStringLiteral(" — ") + note;
    text += QStringLiteral(" · ") + asText(json::at(e, "name"));
    QLabel* t = colourLabel(text, luxTextFont(12.5), c_.textSoft(), true);
    t->setObjectName(QStringLiteral("logText"));
    row->addWidget(t, 1);
    const QString at = asText(json::at(e, "created_at"));
    // Characters 5 to 15 are wanted, so at least 5 + 11 = 16 must be there. "YYYY-MM-DD hh:mm:ss"
    // gives "MM-DD hh:mm", without year and seconds. A shorter value shows no time.
    if (at.size() >= 16) {
      QLabel* when = colourLabel(luxBn(at.mid(5, 11)), luxTextFont(11.5), c_.textMuted());
      when->setObjectName(QStringLiteral("logWhen"));
      row->addWidget(when);
    }
    col->addLayout(row);
  }
  return w;
}

// ---- e-book ---------------------------------------------------------------------------------------

QWidget* AudiobookEditScreen::_ebookBox() {
  // Offers two ways to bring text and audio under one book: write or load the text for this book,
  // or move the audio to an e-book that is already published.
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(colourLabel(
      QStringLiteral("এই বইয়ের লেখাও প্রকাশ করতে চাইলে এখান থেকে দিন — আলাদা বই হবে না। একই বইয়ে পাঠক "
                     "পড়তে আর শুনতে দুটোই পারবেন, লেখকও একই থাকবেন।"),
      luxTextFont(12.5), c_.textMuted(), true));
  auto* add = new LuxGradientButton(
      c_, QStringLiteral("ই-বুকের লেখা দিন (.docx বা লিখে)"),
      {.icon = QStringLiteral("menu_book"), .onTap = [this]() { _addEbook(); }, .height = 48});
  add->setObjectName(QStringLiteral("addEbook"));
  col->addWidget(add);
  auto* attach = new LuxGhostButton(c_, QStringLiteral("আগে আলাদা প্রকাশিত ই-বুকের সাথে জুড়ুন"),
                                    {.icon = QStringLiteral("link"), .onTap = [this]() { _attach(); }});
  attach->setObjectName(QStringLiteral("attachEbook"));
  col->addWidget(attach);
  return w;
}

// Opens the text page, waits until it closes and sends what it gives back. The result is a JSON
// text with "title" and "content".
QCoro::Task<> AudiobookEditScreen::_addEbook() {
  QPointer<AudiobookEditScreen> self(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // A refused add left its text here: the text page opens with it again.
  auto* page = keptEbook_ ? new EbookTextScreen(asText(json::at(*keptEbook_, "title")),
                                                asText(json::at(*keptEbook_, "content")))
                          : new EbookTextScreen(asText(json::at(ab_, "story_title")));
  const QVariant got = co_await nav->push(page);
  // Leaving the text page without a result gives no string, so nothing is sent and an earlier kept
  // text stays.
  if (!self || got.typeId() != QMetaType::QString || !PageGuard(this).open()) co_return;
  const std::optional<Json> map = json::parse(got.toString().toUtf8());
  if (!map || !map->is_object()) co_return;
  // Kept before it is sent, so that a refusal does not cost the person the written text.
  keptEbook_ = *map;
  Json p = Json::object();
  p["content"] = json::of(asText(json::at(*map, "content")));
  p["title"] = json::of(asText(json::at(*map, "title")));
  const bool ok = co_await _act(QStringLiteral("add_ebook"), p,
                                QStringLiteral("ই-বুক যোগ হয়েছে — এখন একই বইয়ে পড়া ও শোনা দুটোই"));
  if (!self || !ok) co_return;
  // Dropped only after the server took it. After a refusal the line above returns first, and the
  // next opening starts from the kept text.
  keptEbook_.reset();
  // _act refreshes the ids for publish, hide and update only, so adding an e-book does it here.
  AudiobookApi::refreshIds(true);
}

// Moves this audio to a book chosen from the catalogue. The true passed to the picker leaves out
// books that already have an audiobook.
QCoro::Task<> AudiobookEditScreen::_attach() {
  QPointer<AudiobookEditScreen> self(this);
  const std::optional<Json> story =
      co_await abstudio::pickStory(this, c_, true, QStringLiteral("কোন ই-বুকের সাথে জুড়বেন?"));
  if (!self || !story || !PageGuard(this).open()) co_return;
  // Names both books, the one that receives the audio and the one that goes, as the step removes
  // the separate audio book.
  const QString body = QStringLiteral("এই অডিও \"") + asText(json::at(*story, "story_title")) +
                       QStringLiteral("\" বইয়ে চলে যাবে, আর আলাদা অডিও-বইটা (\"") +
                       asText(json::at(ab_, "story_title")) +
                       QStringLiteral("\") মুছে যাবে। কেউ কিনে থাকলে জোড়া যাবে না।");
  const bool yes = co_await _confirm(QStringLiteral("জুড়ে দেবেন?"), body);
  if (!self || !yes) co_return;
  Json p = Json::object();
  p["story_id"] = json::at(*story, "id");
  const bool ok = co_await _act(QStringLiteral("attach"), p, QStringLiteral("জোড়া হয়েছে — এখন একটাই বই"));
  // Needs no test of self: ok is local and the call is static, so it holds even when the reload
  // has closed the page.
  if (ok) AudiobookApi::refreshIds(true);
}
