/*
 * Lays out an editable form over a submission map and sends the result through ApiService. Typed
 * texts live in the field widgets, while type, genre, sub-genre and the two switches live in
 * members that the widgets' callbacks write. The constructor fills those members first, because
 * build() reads them, and then records the starting texts that hasChanges() compares with. A theme
 * change runs build() again, so a widget pointer is good only until the next build. _handleSave()
 * checks, sends, waits for the reply and closes the page on success, with _saving keeping a second
 * save out meanwhile.
 */
#include "edit_submission_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/css_colour.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/toast.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "screens/studio/story_dropdown.h"
#include "screens/studio/story_options.h"
#include "services/api_service.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/mail_console/pu_widgets.h"
#include "widgets/studio/story_taxonomy.h"

namespace {

// widget is the Qt class name used as the selector of both rules. It has to match the class the
// sheet is set on, or the field gets neither the fill nor the focus border.
QString subFieldCss(const AppColors& c, const char* widget) {
  return QStringLiteral(
             "%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 12px; padding: 8px 12px; }"
             "%1:focus { border: 1.4px solid %5; }")
      .arg(QString::fromLatin1(widget), cssHexArgb(c.card()), cssHexArgb(c.text()), cssHexArgb(c.border()),
           cssHexArgb(c.gold()));
}

QLineEdit* subLine(const AppColors& c, const QString& hint, const QString& text, const char* name) {
  auto* f = new QLineEdit(text);
  f->setObjectName(QString::fromLatin1(name));
  f->setPlaceholderText(hint);
  f->setFont(luxTextFont(14));
  f->setMinimumHeight(46);
  f->setStyleSheet(subFieldCss(c, "QLineEdit"));
  return f;
}

QPlainTextEdit* subArea(const AppColors& c, const QString& hint, const QString& text, int lines,
                        const char* name, double lineHeight = 1.45) {
  auto* f = new QPlainTextEdit(text);
  f->setObjectName(QString::fromLatin1(name));
  f->setPlaceholderText(hint);
  f->setFont(luxTextFont(14));
  f->setStyleSheet(subFieldCss(c, "QPlainTextEdit"));
  // The height comes from the font and the wanted line count, not from the text, so a longer text
  // scrolls inside the field. With a font 20 px high, 3 lines at 1.45 give 87 + 24 = 111 px.
  f->setFixedHeight(int(QFontMetrics(f->font()).height() * lineHeight * lines + 24));
  return f;
}

QLabel* subHeading(const AppColors& c, const QString& text) {
  auto* l = colourLabel(text, luxTextFont(15, 800), c.text());
  l->setContentsMargins(0, 14, 0, 2);
  return l;
}
}  // namespace

EditSubmissionScreen::EditSubmissionScreen(Json submission, QWidget* parent)
    : Page(parent), submission(asMap(std::move(submission))), colors_(AppColors::current()) {
  setObjectName(QStringLiteral("EditSubmissionScreen"));
  // The parameter of the same name hides the member and has already been moved from, so the map
  // must be read through this->.
  const Json& s = this->submission;
  const QString t = asText(json::at(s, "story_type"));
  // A missing or empty type falls back to the default, as the genre does below; hasChanges()
  // applies the same fallback, so the default alone does not count as an edit.
  _storyType = t.isEmpty() ? story_options::kDefaultType : t;
  const QString g = asText(json::at(s, "genre"));
  _genre = g.isEmpty() ? story_options::kDefaultGenre : g;
  // An empty sub-genre leaves the optional unset, which makes the drop-down show its hint instead
  // of a choice.
  if (const QString sg = asText(json::at(s, "sub_genre")); !sg.isEmpty()) _subGenre = sg;
  _isSerial = truthy(json::at(s, "is_serial"));
  _isSeries = truthy(json::at(s, "is_series"));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  build();
  // Taken from the fields rather than from the map, so a text that an editor widget normalises on
  // loading, such as its line breaks, does not look like an edit.
  initialTexts_ = texts();
  // The page is built in one piece: a theme change builds it again in the other look and hands the
  // texts, carets, focus and scroll place over; the choices and switches live in the page.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    // The order matters: the memory is taken while the old fields still exist, the colours change
    // before build() reads them, and the restore needs the new fields. initialTexts_ is left
    // alone, so edits made before the switch still count as changes.
    const FormMemory held = FormMemory::take(this);
    colors_ = AppColors(dark);
    clearLayout(layout());
    build();
    update();
    held.restore(this);
  });
}

// Runs at construction and after each theme change, into the layout the constructor installed.
// Fields start from the submitted texts each time; on a rebuild the caller puts the typed ones
// back afterwards.
void EditSubmissionScreen::build() {
  const Json& s = this->submission;
  auto* lay = static_cast<QVBoxLayout*>(layout());

  // App bar: back arrow, gold title, the save action.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("appBar"));
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(8, 8, 12, 8);
  bl->setSpacing(6);
  auto* back = new BackArrowButton(colors_.text());
  back->setObjectName(QStringLiteral("backButton"));
  connect(back, &QAbstractButton::clicked, this, [this] {
    // The check for the top page keeps a click from popping some other page that lies above this
    // one.
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->maybePop();
  });
  bl->addWidget(back);
  auto* title = colourLabel(QStringLiteral("গল্প সম্পাদনা"), luxTextFont(18, 800), colors_.gold());
  title->setObjectName(QStringLiteral("title"));
  bl->addWidget(title, 1);
  save_ = new QPushButton(QStringLiteral("সেভ করুন"));
  save_->setObjectName(QStringLiteral("saveButton"));
  save_->setCursor(Qt::PointingHandCursor);
  save_->setFont(luxTextFont(14.5, 800));
  save_->setFlat(true);
  // The minimum size keeps the button from shrinking when setSaving() empties its text to make
  // room for the ring.
  save_->setMinimumSize(96, 40);
  save_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                           .arg(cssHexArgb(colors_.gold())));
  // The ring is a child of the button, centred by the button's own layout, so it turns where the
  // text was.
  saveRing_ = shortBusyArc(colors_.gold(), 16, 2, save_);
  saveRing_->setObjectName(QStringLiteral("saveRing"));
  saveRing_->hide();
  auto* rl = new QHBoxLayout(save_);
  rl->addWidget(saveRing_, 0, Qt::AlignCenter);
  connect(save_, &QPushButton::clicked, this, [this] { _handleSave(); });
  bl->addWidget(save_);
  lay->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("formScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport carries the page's background under the translucent column.
  fillGround(scroll->viewport(), colors_.bg());
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }") +
                        luxScrollBarCss(withAlphaPct(colors_.textMuted(), 45)));
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("formHolder"));
  holder->setStyleSheet(QStringLiteral("#formHolder { background: %1; }").arg(cssHexArgb(colors_.bg())));
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(16, 4, 16, 28);
  hl->addStretch(1);
  auto* inner = new QWidget;
  inner->setMaximumWidth(kMaxWidth);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // The weight of 100 against 1 on each side gives the column nearly all the width until it
  // reaches kMaxWidth, and the stretches then centre it. In a holder 1400 px wide, 1368 remain
  // inside the margins: the column stops at 860 and about 254 go to each side.
  hl->addWidget(inner, 100);
  hl->addStretch(1);
  scroll->setWidget(holder);
  lay->addWidget(scroll, 1);

  col->addWidget(subHeading(colors_, QStringLiteral("লেখক পরিচিতি")));
  _authorNameController =
      subLine(colors_, QStringLiteral("লেখকের নাম *"), asText(json::at(s, "author_name")), "authorNameField");
  _referralController =
      subLine(colors_, QStringLiteral("রেফারেল কোড"), asText(json::at(s, "referral")), "referralField");
  _authorBioController = subArea(colors_, QStringLiteral("লেখক পরিচিতি"), asText(json::at(s, "author_bio")),
                                 3, "authorBioField");
  col->addWidget(_authorNameController);
  col->addWidget(_referralController);
  col->addWidget(_authorBioController);
  col->addWidget(subHeading(colors_, QStringLiteral("গল্পের তথ্য")));
  _storyTitleController =
      subLine(colors_, QStringLiteral("গল্পের শিরোনাম *"), asText(json::at(s, "story_title")), "titleField");
  _summaryController =
      subArea(colors_, QStringLiteral("সারসংক্ষেপ"), asText(json::at(s, "summary")), 3, "summaryField");
  col->addWidget(_storyTitleController);
  col->addWidget(_summaryController);
  col->addWidget(subHeading(colors_, QStringLiteral("ধরন ও জেনরা")));
  // The three drop-downs get a host of their own, so a new genre can replace them without touching
  // the text fields around them.
  choicesHost_ = new QWidget;
  auto* cl = new QVBoxLayout(choicesHost_);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(10);
  col->addWidget(choicesHost_);
  rebuildChoices();

  // flag points at a member of the page, so a flip is stored at once and a later build() starts
  // the new switch from it. It must point at something that outlives the switch, never at a local.
  auto switchRow = [this, col](const QString& label, bool on, const char* name, bool* flag) {
    auto* row = new QWidget;
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(0, 4, 0, 4);
    r->addWidget(colourLabel(label, luxTextFont(14, 700), colors_.text()), 1);
    auto* sw = new PuSwitch(on, [flag](bool v) { *flag = v; });
    sw->setObjectName(QString::fromLatin1(name));
    r->addWidget(sw);
    col->addWidget(row);
    return sw;
  };
  serial_ = switchRow(QStringLiteral("ধারাবাহিক গল্প"), _isSerial, "serialSwitch", &_isSerial);
  series_ = switchRow(QStringLiteral("সিরিজের অংশ"), _isSeries, "seriesSwitch", &_isSeries);

  auto* note =
      new LuxTintBox(withAlphaPct(colors_.textMuted(), 12), withAlphaPct(colors_.textMuted(), 30), 12);
  note->setObjectName(QStringLiteral("priceNote"));
  auto* nl = new QHBoxLayout(note);
  nl->setContentsMargins(12, 10, 12, 10);
  nl->setSpacing(10);
  nl->addWidget(new Icon(QStringLiteral("lock"), 18, colors_.textMuted()), 0, Qt::AlignTop);
  auto* noteText =
      colourLabel(QStringLiteral("মূল্য ও মূলভাব এখান থেকে বদলানো যায় না — মূল্য বদলাতে রিভিউ স্ক্রিনের "
                                 "\"মূল্য নির্ধারণ\" অংশ ব্যবহার করুন।"),
                  luxTextFont(12.5, 600), colors_.textMuted(), true);
  noteText->setObjectName(QStringLiteral("priceNoteText"));
  nl->addWidget(noteText, 1);
  col->addWidget(note);

  col->addWidget(subHeading(colors_, QStringLiteral("প্রথম পর্বের লেখা")));
  _firstEpisodeController =
      subArea(colors_, QString(), asText(json::at(s, "first_episode_content")), 24, "episodeField", 1.6);
  col->addWidget(_firstEpisodeController);
  col->addStretch(1);
  // A rebuild during a save makes a fresh, enabled button; this puts it back into the busy state
  // so that it matches _saving.
  if (_saving) setSaving(true);
}

void EditSubmissionScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

// Replaces all three drop-downs with new ones that start from _storyType, _genre and _subGenre.
// Those members must be up to date before the call, and pointers to the earlier drop-downs must
// not be kept.
void EditSubmissionScreen::rebuildChoices() {
  auto* l = static_cast<QVBoxLayout*>(choicesHost_->layout());
  clearLayout(l);
  const StoryDropdownLook look{colors_.text(),   colors_.textMuted(), colors_.card(),
                               colors_.border(), colors_.gold(),      colors_.card()};
  // StoryDropdown selects the current value by looking it up among the options it is given, so a
  // value absent from that list would show as nothing chosen.
  typeDrop_ = new StoryDropdown(look, withCurrent(story_options::types(), _storyType), _storyType,
                                [this](const QString& v) { _storyType = v; });
  typeDrop_->setObjectName(QStringLiteral("typeDrop"));
  genreDrop_ = new StoryDropdown(look, withCurrent(story_options::regularGenres(), _genre), _genre,
                                 [this](const QString& v) {
                                   // Picking the genre that is already set also reports a choice.
                                   // Returning here keeps the sub-genre, which would otherwise be
                                   // lost without any real change.
                                   if (v.isEmpty() || v == _genre) return;
                                   _genre = v;
                                   // The sub-genre list depends on the genre, so the old choice is
                                   // dropped before the rebuild reads it.
                                   _subGenre.reset();
                                   rebuildChoices();
                                 });
  genreDrop_->setObjectName(QStringLiteral("genreDrop"));
  subGenreDrop_ = new StoryDropdown(
      look, withCurrent(story_options::regularSubGenres(_genre), _subGenre), _subGenre,
      [this](const QString& v) { _subGenre = v; }, QStringLiteral("সাব-জেনরা নির্বাচন করুন"));
  subGenreDrop_->setObjectName(QStringLiteral("subGenreDrop"));
  l->addWidget(typeDrop_);
  l->addWidget(genreDrop_);
  l->addWidget(subGenreDrop_);
}

qint64 EditSubmissionScreen::storyId() const { return asInt(json::at(submission, "id")); }

// The order is private to this class but must stay fixed, since hasChanges() compares the list
// with initialTexts_ position by position.
QStringList EditSubmissionScreen::texts() const {
  return {_referralController->text(),   _authorNameController->text(),  editorText(_authorBioController),
          _storyTitleController->text(), editorText(_summaryController), editorText(_firstEpisodeController)};
}

// Compares the texts with the recorded start and the choices with the submission itself. If the
// map has no genre and the default is still selected, both sides give kDefaultGenre and nothing
// counts as changed; an unset sub-genre likewise equals an empty one.
bool EditSubmissionScreen::hasChanges() const {
  if (texts() != initialTexts_) return true;
  const Json& s = submission;
  const QString t = asText(json::at(s, "story_type"));
  const QString g = asText(json::at(s, "genre"));
  return _storyType != (t.isEmpty() ? story_options::kDefaultType : t) ||
         _genre != (g.isEmpty() ? story_options::kDefaultGenre : g) ||
         _subGenre.value_or(QString()) != asText(json::at(s, "sub_genre")) ||
         _isSerial != truthy(json::at(s, "is_serial")) || _isSeries != truthy(json::at(s, "is_series"));
}

QCoro::Task<bool> EditSubmissionScreen::confirmLeave() {
  // While a save is running the page may close without a question; _handleSave() then finds its
  // guard closed and stops.
  if (_saving || !hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

void EditSubmissionScreen::setSaving(bool on) {
  _saving = on;
  save_->setText(on ? QString() : QStringLiteral("সেভ করুন"));
  save_->setEnabled(!on);
  saveRing_->setVisible(on);
}

// Runs from the save button. Failed checks and failed replies leave the page open with the typed
// texts in place; only a successful reply closes it.
QCoro::Task<> EditSubmissionScreen::_handleSave() {
  if (_saving) co_return;
  // Trimming first means a title or name made of spaces counts as empty.
  if (_storyTitleController->text().trimmed().isEmpty() ||
      _authorNameController->text().trimmed().isEmpty()) {
    pages::_toast(this, QStringLiteral("গল্পের শিরোনাম ও লেখকের নাম আবশ্যক"), {.whileOpen = false, .ms = 4000});
    co_return;
  }
  // A map without a readable story id cannot name the story: nothing is sent.
  if (storyId() < 1) {
    pages::_toast(this, QStringLiteral("সংরক্ষণ হয়নি"), {.whileOpen = false});
    co_return;
  }
  // Set before the wait, so that a second click during the request ends at the _saving test above.
  setSaving(true);
  ApiService::StoryFields f;
  f.referral = _referralController->text().trimmed();
  f.authorName = _authorNameController->text().trimmed();
  // A text nobody changed goes back as it came, line breaks included.
  const auto sent = [this](const QPlainTextEdit* field, const char* key) {
    // The submitted text goes along with the field so that an untouched one can be told from an
    // edited one. Trimming comes last and applies to both.
    return editorTextToSend(field, asText(json::at(submission, key))).trimmed();
  };
  f.authorBio = sent(_authorBioController, "author_bio");
  f.storyTitle = _storyTitleController->text().trimmed();
  f.summary = sent(_summaryController, "summary");
  f.genre = _genre;
  f.subGenre = _subGenre.value_or(QString());
  f.storyType = _storyType;
  f.isSerial = _isSerial;
  f.isSeries = _isSeries;
  // Made before the wait because the page can close while the request is out.
  const PageGuard guard(this);
  const ApiReply r = co_await ApiService::editSubmission(
      storyId(), f, sent(_firstEpisodeController, "first_episode_content"));
  // Must stay ahead of every use of a member or widget below: once the page has closed, the reply
  // is dropped without a toast or a pop.
  if (!guard.open()) co_return;
  setSaving(false);
  QString text = asText(r["message"]);
  // A message from the reply takes precedence; the general failure text stands in only when a
  // failed reply carries none.
  if (text.isEmpty() && !r.success()) text = QStringLiteral("সংরক্ষণ হয়নি");
  pages::_toast(this, text, {.whileOpen = false});
  if (!r.success()) co_return;
  Navigator* nav = Navigator::of(this);
  // The true result is handed over only while this page is on top, so a page opened above it in
  // the meantime is not popped in its place.
  if (nav && nav->top() == this) nav->pop(QVariant(true));
}

// The three drop-down getters are defined here because turning a QPointer into a plain pointer
// needs the full StoryDropdown type, which the header only declares.
StoryDropdown* EditSubmissionScreen::typeDrop() const { return typeDrop_; }
StoryDropdown* EditSubmissionScreen::genreDrop() const { return genreDrop_; }
StoryDropdown* EditSubmissionScreen::subGenreDrop() const { return subGenreDrop_; }
PuSwitch* EditSubmissionScreen::serialSwitch() const { return serial_; }
PuSwitch* EditSubmissionScreen::seriesSwitch() const { return series_; }
