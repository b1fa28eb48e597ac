/*
 * Lets a writer edit one episode's text, and for a first episode also the story's details, and
 * sends the result in up to three requests. The constructor reads the two JSON records into
 * members, build() makes the widgets from them, and a snapshot of the field texts serves
 * hasChanges(). Typed text lives in the widgets while the picked choices live in members, so
 * rebuildChoices() and rebuildPricing() can replace their widgets at any pick. The submit button
 * starts _handleResubmit(), which checks the input, saves the episode, then sends the reviewer's
 * message and the pricing if there is something to send.
 */
#include "writer_edit_episode_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "screens/studio/story_dropdown.h"
#include "screens/studio/story_form_frame.h"
#include "screens/studio/story_options.h"
#include "screens/studio/story_pricing_editor.h"
#include "services/api_service.h"
#include "services/revision_notes_api.h"
#include "services/story_info_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/mail_console/pu_widgets.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/story_taxonomy.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/holders.h"
#include "core/ui/toast.h"

namespace {
StudioInputField* revisionLine(const LuxColors& c, const QString& hint, const QString& text,
                               const char* name) {
  auto* f = new StudioInputField(studioInput(c, hint));
  f->setObjectName(QString::fromLatin1(name));
  f->edit()->setText(text);
  return f;
}

SubmissionAreaField* revisionArea(const LuxColors& c, const QString& hint, const QString& text, int minLines,
                                  int maxLines, const char* name) {
  auto* f = new SubmissionAreaField(studioInput(c, hint), minLines, maxLines, 14, 1.55);
  f->setObjectName(QString::fromLatin1(name));
  f->setText(text);
  return f;
}

// The colours are matched by position, so their order has to follow the members of
// StoryDropdownLook. Violet appears twice, once at 25 percent opacity and once at full strength.
StoryDropdownLook revisionDropLook(const LuxColors& c) {
  return {c.text(),
          c.textMuted(),
          c.surface(),
          withAlphaPct(QColor::fromRgba(studio::kViolet), 25),
          QColor::fromRgba(studio::kViolet),
          c.isDark ? QColor::fromRgba(0xFF1A1B2E) : QColor(Qt::white)};
}

// A page opened without the story's record gets an empty string here, so callers need only one
// emptiness test before they fall back to a default.
QString storyText(const std::optional<Json>& story, const char* key) {
  return story ? asText(json::at(*story, key)) : QString();
}

// The text form of the story's core idea, empty when it has none.
QString savedCoreIdea(const std::optional<Json>& story) {
  if (!story || json::at(*story, "core_idea").is_null()) return {};
  return textForm(json::at(*story, "core_idea"));
}

}  // namespace

WriterEditEpisodeScreen::WriterEditEpisodeScreen(Json episode, std::optional<Json> story, QWidget* parent)
    : Page(parent),
      episode(std::move(episode)),
      story(std::move(story)),
      colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("WriterEditEpisodeScreen"));
  // The constructor's parameters have the same names as the members and have already been moved
  // from, so everything below has to read through this->. A sort_order that holds the text "1"
  // does not count as the first episode.
  const Json& order = json::at(this->episode, "sort_order");
  first_ = order.is_number() && order == Json(1);
  // Without the story's record the story fields would go out empty over the real ones.
  storyForm_ = first_ && this->story.has_value();
  // An empty type or genre is replaced by its default. hasChanges() applies the same defaults, and
  // the two places have to stay in step. An empty sub-genre has no default and stays nullopt.
  const QString t = storyText(this->story, "story_type");
  type_ = t.isEmpty() ? story_options::kDefaultType : t;
  const QString g = storyText(this->story, "genre");
  genre_ = g.isEmpty() ? story_options::kDefaultGenre : g;
  if (const QString s = storyText(this->story, "sub_genre"); !s.isEmpty()) subGenre_ = s;
  if (this->story) {
    // No control on the page changes serial_. It is kept so that the resubmit can send it back as
    // it came, and subtitle_ below is carried through in the same way.
    serial_ = truthy(json::at(*this->story, "is_serial"));
    seriesOn_ = truthy(json::at(*this->story, "is_series"));
  }
  mode_ = originalMode_ = pricingModeOf(this->story);
  subtitle_ = asText(json::at(this->episode, "episode_subtitle"));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  // The snapshot is read back from the fields instead of from the JSON, so anything a field does
  // to its text while being filled is not taken for an edit. hasChanges() compares position by
  // position, so both places must walk the fields in this same order: the four areas, then the
  // three lines. Fields that were not built count as empty texts.
  for (SubmissionAreaField* f : {content_, authorBio_, summary_, coreIdea_})
    initialTexts_ << (f ? f->text() : QString());
  for (StudioInputField* f : {referral_, authorName_, title_})
    initialTexts_ << (f ? f->edit()->text() : QString());
  // The page is built in one piece: a theme change builds it again in the other look and hands the
  // texts, carets, focus and scroll place over; the choices live in the page.
  followTheme(this, colors_, [this]() {
    // Taken while the old fields still exist, and restored after build() has filled the new ones
    // from the opening JSON; in any other order the typed text would be lost.
    const FormMemory held = FormMemory::take(this);
    retireWidget(frame_);
    // When no pricing editor holds the core-idea field it is a direct child of the page, so
    // retiring the frame does not take it along. build() makes a new one, and the old one would
    // stay behind.
    if (coreIdea_ && coreIdea_->parentWidget() == this) retireWidget(coreIdea_);
    build();
    held.restore(this);
  });
}

// Runs from the constructor and again on a theme change. It always fills the fields from the
// episode and story the page was opened with; the typed texts are put back by the caller.
// initialTexts_ is left alone here, so the leave question still compares with the state at
// opening.
void WriterEditEpisodeScreen::build() {
  const bool revision = !reviewComment().isEmpty();
  LuxGradientButtonOptions bo;
  bo.height = 50;
  bo.onTap = [this] { _handleResubmit(); };
  submit_ = new LuxGradientButton(
      colors_,
      revision ? QStringLiteral("✨ সংশোধন করে আবার জমা দিন") : QStringLiteral("✨ সংরক্ষণ করে আবার জমা দিন"),
      bo);
  submit_->setObjectName(QStringLiteral("submitButton"));
  frame_ = new StoryFormFrame(colors_, kMaxWidth, submit_);
  layout()->addWidget(frame_);
  QVBoxLayout* col = frame_->column();

  // Top bar.
  const StoryFormTop top =
      storyFormTop(colors_, this, revision ? QStringLiteral("সংশোধনের পাতা") : QStringLiteral("এডিট"),
                   QStringLiteral("গল্পের লেখা এডিট করুন"));
  caption_ = top.caption;
  caption_->setObjectName(QStringLiteral("caption"));
  col->addWidget(top.row);

  if (revision) {
    auto* card = new StudioRevisionCard(colors_, reviewComment(), std::nullopt,
                                        QStringLiteral("রিভিউয়ার যা ঠিক করতে বলেছেন"));
    card->setObjectName(QStringLiteral("revisionCard"));
    col->addWidget(card);
  }
  col->addWidget(studioNote(
      colors_, QStringLiteral("এডিট করে জমা দিলে লেখাটি আবার পর্যালোচনায় যাবে (আগে প্রকাশিত থাকলেও)।"),
      QStringLiteral("🔄")));

  // Has to exist before storySections() runs, because rebuildPricing() reparents this field and
  // hands it to the pricing editor. It is made even when the story sections are not shown.
  coreIdea_ = StoryPricingEditor::makeCoreIdeaField(colors_, this);
  coreIdea_->setText(savedCoreIdea(this->story));
  if (storyForm_) col->addWidget(storySections());

  // The text with its live word count.
  content_ = revisionArea(colors_, QStringLiteral("গল্পের সম্পূর্ণ লেখা"),
                          asText(json::at(this->episode, "content")), 8, 28, "contentField");
  // The text was set before this handler was attached, so the first count needs its own
  // updateWordCount() call, and that call has to wait until words_ is made.
  content_->onChanged = [this](const QString&) { updateWordCount(); };
  words_ = studio::textLabel(QString(), 12, 700, colors_.accentText(), 0, false);
  words_->setObjectName(QStringLiteral("wordCount"));
  updateWordCount();
  col->addWidget(
      new StudioSection(colors_, QStringLiteral("গল্পের লেখা"), QStringLiteral("📜"), content_, words_));

  // The message for the reviewer.
  message_ = revisionArea(
      colors_,
      QStringLiteral("যেমন: \"তৃতীয় অনুচ্ছেদের সংলাপটা ইচ্ছা করেই এভাবে রেখেছি, কারণ চরিত্রটা এভাবেই কথা বলে।\""),
      QString(), 4, 4, "messageField");
  auto* explain = studio::textLabel(
      revision ? QStringLiteral(
                     "রিভিউয়ারের কোনো কথা ইচ্ছা করে যেমন ছিল তেমনই রেখে থাকলে, বা কিছু বুঝিয়ে বলার থাকলে — "
                     "এখানে লিখুন। রিভিউয়ার আপনার লেখার সাথে এটা দেখবেন।")
               : QStringLiteral("এই এডিটে কিছু বোঝানোর থাকলে রিভিউয়ারের জন্য এখানে লিখতে পারেন।"),
      12.5, 500, colors_.textMuted(), 1.45);
  explain->setObjectName(QStringLiteral("messageExplanation"));
  col->addWidget(new StudioSection(colors_, QStringLiteral("রিভিউয়ারের জন্য বার্তা (ঐচ্ছিক)"),
                                   QStringLiteral("💬"), columnOf({explain, message_}, 10, true)));
  col->addStretch(1);
  // A theme change can rebuild the page while a request is running; this puts the busy state on
  // the new button.
  setSubmitting(submitting_);
}

QWidget* WriterEditEpisodeScreen::storySections() {
  referral_ =
      revisionLine(colors_, QStringLiteral("রেফারেল কোড"), storyText(story, "referral"), "referralField");
  authorName_ =
      revisionLine(colors_, QStringLiteral("লেখকের নাম"), storyText(story, "author_name"), "authorNameField");
  authorBio_ = revisionArea(colors_, QStringLiteral("লেখক পরিচিতি"), storyText(story, "author_bio"), 3, 3,
                            "authorBioField");
  title_ =
      revisionLine(colors_, QStringLiteral("গল্পের শিরোনাম"), storyText(story, "story_title"), "titleField");
  title_->edit()->setFont(luxSerif(colors_.text(), 17, {.weight = 700}).font());
  summary_ =
      revisionArea(colors_, QStringLiteral("সারসংক্ষেপ"), storyText(story, "summary"), 3, 3, "summaryField");
  choicesHost_ = new QWidget;
  // The layouts attach themselves to their hosts on construction. rebuildChoices() and
  // rebuildPricing() cast the host's layout to QVBoxLayout without a check, so it has to be of
  // that type and be in place before they are called below.
  choicesHost_->setAttribute(Qt::WA_TranslucentBackground);
  new QVBoxLayout(choicesHost_);
  choicesHost_->layout()->setContentsMargins(0, 0, 0, 0);
  pricingHost_ = new QWidget;
  pricingHost_->setAttribute(Qt::WA_TranslucentBackground);
  new QVBoxLayout(pricingHost_);
  pricingHost_->layout()->setContentsMargins(0, 0, 0, 0);
  rebuildChoices();
  rebuildPricing();
  return columnOf(
      {new StudioSection(colors_, QStringLiteral("লেখক পরিচিতি"), QStringLiteral("✍️"),
                         columnOf({referral_, authorName_, authorBio_}, 10, true)),
       new StudioSection(colors_, QStringLiteral("গল্পের তথ্য"), QStringLiteral("📖"),
                         columnOf({title_, summary_}, 10, true)),
       new StudioSection(colors_, QStringLiteral("ধরন"), QStringLiteral("🧭"), choicesHost_),
       new StudioSection(colors_, QStringLiteral("মূল্য ও মূলভাব"), QStringLiteral("💠"), pricingHost_)},
      12, true);
}

// Makes the dropdowns and the switch afresh from the members. Each callback stores the pick and
// calls this method again, so the widgets never hold a choice that the members lack.
void WriterEditEpisodeScreen::rebuildChoices() {
  auto* l = static_cast<QVBoxLayout*>(choicesHost_->layout());
  clearLayout(l);
  l->setSpacing(10);
  const StoryDropdownLook look = revisionDropLook(colors_);
  typeDrop_ =
      new StoryDropdown(look, withCurrent(story_options::types(), type_), type_, [this](const QString& v) {
        type_ = v;
        rebuildChoices();
      });
  typeDrop_->setObjectName(QStringLiteral("typeDrop"));
  genreDrop_ = new StoryDropdown(look, withCurrent(story_options::regularGenres(), genre_), genre_,
                                 [this](const QString& v) {
                                   // Picking the genre already shown must not clear the sub-genre.
                                   // A different genre does clear it, because the list of
                                   // sub-genres is made for one genre.
                                   if (v == genre_) return;
                                   genre_ = v;
                                   subGenre_.reset();
                                   rebuildChoices();
                                 });
  genreDrop_->setObjectName(QStringLiteral("genreDrop"));
  subGenreDrop_ = new StoryDropdown(
      look, withCurrent(story_options::regularSubGenres(genre_), subGenre_), subGenre_,
      [this](const QString& v) {
        subGenre_ = v;
        rebuildChoices();
      },
      QStringLiteral("সাব-জেনরা নির্বাচন করুন"));
  subGenreDrop_->setObjectName(QStringLiteral("subGenreDrop"));
  l->addWidget(typeDrop_);
  l->addWidget(genreDrop_);
  l->addWidget(subGenreDrop_);
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 4, 0, 0);
  rl->addWidget(studio::textLabel(QStringLiteral("সিরিজের অংশ"), 14, 700, colors_.text(), 0, false), 1);
  series_ = new PuSwitch(seriesOn_, [this](bool on) {
    seriesOn_ = on;
    rebuildChoices();
  });
  series_->setObjectName(QStringLiteral("seriesSwitch"));
  rl->addWidget(series_);
  l->addWidget(row);
}

// The same core-idea widget is passed from one editor to the next, so an idea typed under one
// pricing mode is still there after switching away and back.
void WriterEditEpisodeScreen::rebuildPricing() {
  // The core-idea field belongs to the page: taken back before the old editor goes.
  coreIdea_->hide();
  coreIdea_->setParent(this);
  auto* l = static_cast<QVBoxLayout*>(pricingHost_->layout());
  clearLayout(l);
  pricing_ = new StoryPricingEditor(
      colors_, mode_, originalMode_, story ? wholeNumberOf(json::at(*story, "book_price")) : 0,
      [this](const QString& m) {
        mode_ = m;
        rebuildPricing();
      },
      coreIdea_);
  l->addWidget(pricing_);
}

void WriterEditEpisodeScreen::updateWordCount() {
  words_->setText(luxBnComma(countWords(content_->text())) + QStringLiteral(" শব্দ"));
}

// A comment made only of spaces counts as none, and build() then uses the plain edit wording and
// shows no revision card.
QString WriterEditEpisodeScreen::reviewComment() const {
  return asText(json::at(episode, "review_comment")).trimmed();
}

// These three return null when the page was opened without the story sections.
QLineEdit* WriterEditEpisodeScreen::titleField() const { return title_ ? title_->edit() : nullptr; }
QLineEdit* WriterEditEpisodeScreen::referralField() const { return referral_ ? referral_->edit() : nullptr; }
QLineEdit* WriterEditEpisodeScreen::authorNameField() const {
  return authorName_ ? authorName_->edit() : nullptr;
}

bool WriterEditEpisodeScreen::hasChanges() const {
  QStringList now;
  for (SubmissionAreaField* f : {content_, authorBio_, summary_, coreIdea_})
    now << (f ? f->text() : QString());
  for (StudioInputField* f : {referral_, authorName_, title_}) now << (f ? f->edit()->text() : QString());
  // The message always opens empty, so it is not in the snapshot and any text in it other than
  // spaces counts as a change.
  if (now != initialTexts_ || !message_->text().trimmed().isEmpty()) return true;
  if (!storyForm_) return false;
  // Compared with the defaults the constructor applied: a story without a type opens with
  // kDefaultType, and comparing that with the empty original would report a change on an untouched
  // page.
  const QString t = storyText(story, "story_type");
  const QString g = storyText(story, "genre");
  const QString s = storyText(story, "sub_genre");
  return type_ != (t.isEmpty() ? story_options::kDefaultType : t) ||
         genre_ != (g.isEmpty() ? story_options::kDefaultGenre : g) || subGenre_.value_or(QString()) != s ||
         mode_ != originalMode_ || seriesOn_ != (story && truthy(json::at(*story, "is_series")));
}

QCoro::Task<bool> WriterEditEpisodeScreen::confirmLeave() {
  // While a submit is running the page can be left without the question.
  if (submitting_ || !hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

void WriterEditEpisodeScreen::snack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

void WriterEditEpisodeScreen::setSubmitting(bool on) {
  submitting_ = on;
  submit_->setBusy(on);
}

// The three requests run one after another: episode, reviewer's message, pricing. The last two are
// sent only once the episode is saved, and a failure of either changes the wording of the snack
// bar but not the outcome. If the episode itself is refused, the page stays open with its texts
// and the button is freed again.
QCoro::Task<> WriterEditEpisodeScreen::_handleResubmit() {
  if (submitting_) co_return;
  const QString text = content_->text().trimmed();
  if (text.isEmpty()) {
    snack(QStringLiteral("গল্পের লেখা দিন"), 4000);
    co_return;
  }
  if (storyForm_ && title_->edit()->text().trimmed().isEmpty()) {
    snack(QStringLiteral("গল্পের শিরোনাম দিন"), 4000);
    co_return;
  }
  if (storyForm_ && mode_ == pricing_mode::kSingle && coreIdea_->text().trimmed().isEmpty()) {
    snack(QStringLiteral("\"একক বিক্রি\" বেছে নিলে গল্পের মূলভাব লেখা বাধ্যতামূলক"), 4000);
    co_return;
  }
  setSubmitting(true);
  // The page can be closed during any of the waits, so the guard is asked after each one before a
  // member is touched.
  const PageGuard guard(this);
  const qint64 episodeId = wholeNumberOf(json::at(episode, "id"));
  const QString subtitle = subtitle_.trimmed();
  ApiReply saved = ApiReply::failure(QString());
  if (storyForm_) {
    ApiService::StoryFields f;
    f.storyTitle = title_->edit()->text().trimmed();
    f.referral = referral_->edit()->text().trimmed();
    f.authorName = authorName_->edit()->text().trimmed();
    f.authorBio = authorBio_->text().trimmed();
    f.summary = summary_->text().trimmed();
    f.genre = genre_;
    f.subGenre = subGenre_;
    f.storyType = type_;
    f.isSerial = serial_;
    f.isSeries = seriesOn_;
    saved = co_await ApiService::writerEditEpisode(episodeId, subtitle, text, f);
  } else {
    saved = co_await ApiService::writerEditEpisode(episodeId, subtitle, text);
  }
  if (!guard.open()) co_return;
  const bool ok = saved.success();
  QString suffix;
  // Read from the member after the wait, since a theme change may have replaced the field
  // meanwhile. Text typed while the save was running is therefore sent too.
  if (const QString note = message_->text().trimmed(); ok && !note.isEmpty()) {
    const ApiReply r = co_await RevisionNotesApi::reply(episodeId, note);
    if (!guard.open()) co_return;
    if (!r.success())
      suffix = QStringLiteral(" (কিন্তু রিভিউয়ারের জন্য বার্তা রাখা যায়নি: ") + r.message() + QStringLiteral(")");
  }
  QString message = saved.message();
  if (ok && storyForm_) {
    const QString oldIdea = savedCoreIdea(story).trimmed();
    // Only single sale carries a core idea; a switch from it to another mode sends an empty one.
    const QString newIdea = mode_ == pricing_mode::kSingle ? coreIdea_->text().trimmed() : QString();
    // Unchanged pricing sends no request. If the writer picks single sale, types an idea and then
    // returns to the original mode, both conditions are false and the idea is not sent.
    if (mode_ != originalMode_ || (mode_ == pricing_mode::kSingle && newIdea != oldIdea)) {
      const StoryInfoFields fields{{QStringLiteral("pricing_mode"), mode_},
                                   {QStringLiteral("core_idea"), newIdea}};
      const ApiReply r =
          co_await StoryInfoApi::update(fields, story ? wholeNumberOf(json::at(*story, "id")) : 0);
      if (!guard.open()) co_return;
      if (!r.success()) message = QStringLiteral("পর্ব সংরক্ষিত হয়েছে, কিন্তু মূল্য সংরক্ষণ হয়নি: ") + r.message();
    }
  }
  setSubmitting(false);
  snack(message + suffix, Messenger::kDefaultMs);
  if (!ok) co_return;
  Navigator* nav = Navigator::of(this);
  // Another page may lie on top by now, and pop() would close that one instead.
  if (nav && nav->top() == this) nav->pop(QVariant(true));
}

StoryDropdown* WriterEditEpisodeScreen::typeDrop() const { return typeDrop_; }
StoryDropdown* WriterEditEpisodeScreen::genreDrop() const { return genreDrop_; }
StoryDropdown* WriterEditEpisodeScreen::subGenreDrop() const { return subGenreDrop_; }
PuSwitch* WriterEditEpisodeScreen::seriesSwitch() const { return series_; }
StoryPricingEditor* WriterEditEpisodeScreen::pricingEditor() const { return pricing_; }
