/*
 * Builds the form where a writer edits a submitted story's details, starting from the story's
 * JSON, and sends the result to the server. Choices such as type, genre, tags and pricing mode
 * live in page members, while free text lives in the fields until it is compared or saved. The
 * form opens with genre dropdowns, which category and tag pickers replace once the taxonomy
 * request succeeds. A theme change builds all widgets again from those members, so a new choice
 * must be kept in the page, not in its widget. Saving sends the taxonomy first, then the other
 * details, and closes the page on success.
 */
#include "writer_story_info_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "screens/studio/story_dropdown.h"
#include "screens/studio/story_form_frame.h"
#include "screens/studio/story_options.h"
#include "screens/studio/story_pricing_editor.h"
#include "services/story_info_api.h"
#include "services/taxonomy_api.h"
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
#include "widgets/studio/taxonomy_picker.h"
#include "core/ui/holders.h"
#include "core/ui/toast.h"

namespace {
// An empty container that keeps its place in a section while its contents are swapped. The rebuild
// methods clear and refill a host's layout, so the widgets around it stay untouched.
QWidget* infoHost() {
  QBoxLayout* l = nullptr;
  auto* w = layoutBox(&l, true, 10);
  return w;
}

StudioInputField* infoLine(const LuxColors& c, const QString& label, const QString& text, const char* name) {
  auto* f = new StudioInputField(studioInput(c, label));
  f->setObjectName(QString::fromLatin1(name));
  f->edit()->setText(text);
  return f;
}

SubmissionAreaField* infoArea(const LuxColors& c, const QString& label, const QString& text, int lines,
                              const char* name) {
  auto* f = new SubmissionAreaField(studioInput(c, label), lines, lines, 14, 1.55);
  f->setObjectName(QString::fromLatin1(name));
  f->setText(text);
  return f;
}

QLabel* infoCaption(const LuxColors& c, const QString& text) {
  return studio::textLabel(text, 12.5, 700, c.textSoft(), 0, false);
}
}  // namespace

// The parameter has been moved from by the time the body runs, and it hides the member of the same
// name, so the body must read this->story.
WriterStoryInfoScreen::WriterStoryInfoScreen(Json story, QWidget* parent)
    : Page(parent), story(asMap(std::move(story))), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("WriterStoryInfoScreen"));
  // A blank type or genre falls back to its default here. hasChanges() applies the same fallback
  // when it compares, so a story with an empty story_type doesn't count as edited the moment it is
  // opened.
  const QString t = asText(json::at(this->story, "story_type"));
  _type = t.isEmpty() ? story_options::kDefaultType : t;
  const QString g = asText(json::at(this->story, "genre"));
  _genre = g.isEmpty() ? story_options::kDefaultGenre : g;
  if (const QString s = asText(json::at(this->story, "sub_genre")); !s.isEmpty()) _subGenre = s;
  _series = truthy(json::at(this->story, "is_series"));
  // _mode follows the writer's choice, while _originalMode keeps the mode the story came with, for
  // the pricing editor and hasChanges().
  _mode = _originalMode = pricingModeOf(this->story);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  // Must follow build(), because texts() reads the fields. It is taken once and not again on a
  // theme change, so edits made before the switch still count as changes afterwards.
  initialTexts_ = texts();
  // The page is built in one piece: a theme change builds it again in the other look and hands the
  // texts, carets, focus and scroll place over; the choices live in the page.
  followTheme(this, colors_, [this]() {
    // Taken while the old fields still exist, and restored only after build() has filled the new
    // ones from the story; otherwise the stored texts would overwrite what was typed.
    const FormMemory held = FormMemory::take(this);
    retireWidget(frame_);
    // When the core idea field sits directly under the page it is not inside frame_, so retiring
    // the frame would leave it behind beside the new one that build() makes.
    if (coreIdea_ && coreIdea_->parentWidget() == this) retireWidget(coreIdea_);
    build();
    // build() leaves the taxonomy host empty and hidden, so pickers that were already loaded are
    // put back from _categoryIds and _tags without a new request.
    if (_taxonomyReady) showTaxonomy();
    held.restore(this);
  });
  // Started last, since its answer needs the hosts made by build(). Nothing waits for it: the form
  // can be used with the dropdowns in the meantime.
  _loadTax();
}

// Runs at construction and again after each theme change. Texts come from the story, choices from
// the page's members. The hosts must exist before rebuildTypes(), rebuildFallback() and
// rebuildPricing() fill them.
void WriterStoryInfoScreen::build() {
  LuxGradientButtonOptions bo;
  bo.height = 50;
  bo.icon = QStringLiteral("check");
  bo.onTap = [this] { _save(); };
  save_ = new LuxGradientButton(colors_, QStringLiteral("সেভ করুন"), bo);
  save_->setObjectName(QStringLiteral("saveButton"));
  frame_ = new StoryFormFrame(colors_, kMaxWidth, save_);
  layout()->addWidget(frame_);
  QVBoxLayout* col = frame_->column();

  col->addWidget(storyFormTop(colors_, this, QStringLiteral("এডিট"), QStringLiteral("গল্পের তথ্য ও মূল্য")).row);
  col->addWidget(
      studioNote(colors_,
                 QStringLiteral("এখানে বদলালে গল্পের লেখা আবার পর্যালোচনায় যাবে না — তথ্য সঙ্গে সঙ্গে বদলে "
                                "যাবে। মূল্য/মূলভাব/ক্যাটাগরি বদলালে কর্মীরা নোট দেখতে পাবেন।"),
                 QStringLiteral("⚡")));
  col->addWidget(coverCard());

  title_ = infoLine(colors_, QStringLiteral("গল্পের শিরোনাম *"), asText(json::at(this->story, "story_title")),
                    "titleField");
  title_->edit()->setFont(luxSerif(colors_.text(), 17, {.weight = 700}).font());
  summary_ = infoArea(colors_, QStringLiteral("সারসংক্ষেপ"), asText(json::at(this->story, "summary")), 4,
                      "summaryField");
  col->addWidget(new StudioSection(colors_, QStringLiteral("গল্পের তথ্য"), QStringLiteral("📖"),
                                   columnOf({title_, summary_}, 10, true)));

  // The fallback and taxonomy hosts sit one after the other and take turns: the dropdowns show
  // until showTaxonomy() hides their host and shows the pickers.
  typesHost_ = infoHost();
  fallbackHost_ = infoHost();
  taxonomyHost_ = infoHost();
  taxonomyHost_->hide();
  auto* seriesRow = new QWidget;
  auto* sr = new QHBoxLayout(seriesRow);
  sr->setContentsMargins(0, 4, 0, 0);
  sr->setSpacing(10);
  sr->addWidget(studio::textLabel(QStringLiteral("🔗"), 16, 400, colors_.text(), 0, false));
  sr->addWidget(studio::textLabel(QStringLiteral("সিরিজের অংশ"), 14, 700, colors_.text(), 0, false), 1);
  series_ = new PuSwitch(_series, [this](bool on) { _series = on; });
  series_->setObjectName(QStringLiteral("seriesSwitch"));
  sr->addWidget(series_);
  rebuildTypes();
  rebuildFallback();
  col->addWidget(
      new StudioSection(colors_, QStringLiteral("ধরন, ক্যাটাগরি ও ট্যাগ"), QStringLiteral("🧭"),
                        columnOf({typesHost_, fallbackHost_, taxonomyHost_, seriesRow}, 12, true)));

  // Made with the page as parent and placed by rebuildPricing(), which hands it to the pricing
  // editor. It has to exist before that call.
  coreIdea_ = StoryPricingEditor::makeCoreIdeaField(colors_, this);
  if (!json::at(this->story, "core_idea").is_null())
    coreIdea_->setText(asText(json::at(this->story, "core_idea")));
  pricingHost_ = infoHost();
  rebuildPricing();
  col->addWidget(
      new StudioSection(colors_, QStringLiteral("মূল্য ও মূলভাব"), QStringLiteral("💠"), pricingHost_));

  authorName_ = infoLine(colors_, QStringLiteral("লেখকের নাম"), asText(json::at(this->story, "author_name")),
                         "authorNameField");
  referral_ = infoLine(colors_, QStringLiteral("রেফারেল কোড *"), asText(json::at(this->story, "referral")),
                       "referralField");
  QFont mono = luxTextFont(14, 800);
  mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
  mono.setStyleHint(QFont::Monospace);
  mono.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
  referral_->edit()->setFont(mono);
  QPalette rp = referral_->edit()->palette();
  rp.setColor(QPalette::Text, colors_.accentText());
  referral_->edit()->setPalette(rp);
  authorBio_ = infoArea(colors_, QStringLiteral("লেখক পরিচিতি"), asText(json::at(this->story, "author_bio")),
                        3, "authorBioField");
  col->addWidget(new StudioSection(colors_, QStringLiteral("লেখক পরিচিতি"), QStringLiteral("✍️"),
                                   columnOf({authorName_, referral_, authorBio_}, 10, true)));
  col->addStretch(1);
  // A theme change can come while _save() is waiting for a reply. The new button then has to show
  // the busy state that the old one had.
  if (_saving) save_->setBusy(true);
}

// Shows the cover with a note and no control to change it. The local layout named texts hides the
// method of that name inside this function.
QWidget* WriterStoryInfoScreen::coverCard() {
  QBoxLayout* row = nullptr;
  auto* inner = layoutBox(&row, false, 14);
  const QString url = asText(json::at(story, "cover_url"));
  const LuxColors c = colors_;
  const bool hasCover = !url.trimmed().isEmpty();
  // The picture is asked for at 180 by 270 and shown at 90 by 135, twice the shown size in each
  // direction.
  auto* cover = new NetImage(url, QSize(180, 270), {});
  // The broken picture only once the address has failed; while it loads, the plain image sign.
  cover->setFallback([c, hasCover, cover](QPainter& p, const QRectF& r) {
    p.fillRect(r, c.surface());
    const bool broken = hasCover && !cover->isLoading();
    drawIcon(p, r, broken ? QStringLiteral("broken_image") : QStringLiteral("image"), c.textMuted(), 30);
  });
  cover->setObjectName(QStringLiteral("cover"));
  cover->setRadius(12);
  cover->setFixedSize(90, 135);
  row->addWidget(new StudioFloat(cover));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(8);
  auto* badge = new LuxTintBox(withAlphaPct(c.amber(), 16), withAlphaPct(c.amber(), 40), 10);
  auto* bl = new QHBoxLayout(badge);
  bl->setContentsMargins(10, 5, 10, 5);
  bl->addWidget(studio::textLabel(QStringLiteral("🔒 কভার বদলানো যায় না"), 12, 800, c.text(), 0, false));
  texts->addWidget(badge, 0, Qt::AlignLeft);
  auto* line =
      studio::textLabel(QStringLiteral("জমা দেওয়ার পর কভার লেখক নিজে বদলাতে পারেন না। খুব দরকার হলে কারণসহ ") +
                            studio::supportAddress() + QStringLiteral("-এ ইমেইল করুন।"),
                        12, 500, c.textMuted(), 1.45);
  line->setObjectName(QStringLiteral("coverNote"));
  texts->addWidget(line);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  QLinearGradient g(0, 0, 1, 1);
  // In object mode the coordinates are fractions of the painted shape, so 0,0 to 1,1 runs from
  // corner to corner at whatever size the card gets.
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, withAlphaPct(c.accent(), 16));
  g.setColorAt(1, withAlphaPct(c.pink(), 8));
  o.gradient = g;
  auto* card = new LuxGlass(c, inner, o);
  card->setObjectName(QStringLiteral("coverCard"));
  return card;
}

qint64 WriterStoryInfoScreen::storyId() const { return wholeNumberOf(json::at(story, "id")); }

// Decides which genre lists the dropdowns offer. The referral is the stored one, not the text
// being typed, but the genre is the current choice, so a new genre can change the answer.
// rebuildFallback() therefore asks again on each run.
bool WriterStoryInfoScreen::_pdStory() const {
  return asText(json::at(story, "referral")) == story_options::kPublicDomainReferral ||
         truthy(json::at(story, "is_managed_author")) || story_options::publicDomainGenres().contains(_genre);
}

QList<QWidget*> WriterStoryInfoScreen::typeChips() const {
  QList<QWidget*> out;
  for (const auto& c : typeChips_)
    if (c) out << c;
  return out;
}

// Makes a fresh row of chips for the current type and replaces the list behind typeChips(). The
// chips of the previous row are dropped from that list first.
QWidget* WriterStoryInfoScreen::_typeChips() {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* flow = new FlowLayout(w, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  typeChips_.clear();
  for (const QString& t : withCurrent(story_options::types(), _type)) {
    auto* chip =
        new StoryChoiceChip(colors_, story_options::typeEmoji(t) + QStringLiteral(" ") + t, t == _type);
    chip->setObjectName(QStringLiteral("typeChip"));
    chip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A new chip begins with the look of the type last shown, not of the new choice. Going from A
    // to B, the new A chip starts glowing and B starts plain, although B is the selected one. On
    // the first build there is no earlier type, so _type decides.
    chip->setGlowingLook(typeShown_ ? *typeShown_ == t : t == _type);
    connect(chip, &QAbstractButton::clicked, this, [this, t] {
      // Set before the rebuild, because the new chips read _type to find out which one is
      // selected.
      _type = t;
      rebuildTypes();
    });
    flow->addWidget(chip);
    typeChips_ << chip;
  }
  typeShown_ = _type;
  return w;
}

void WriterStoryInfoScreen::rebuildTypes() {
  clearLayout(typesHost_->layout());
  typesHost_->layout()->addWidget(_typeChips());
}

// Clears the dropdowns, then makes them again only while the taxonomy has not loaded. Once
// _taxonomyReady is set, a call just empties the host, which is how showTaxonomy() uses it.
void WriterStoryInfoScreen::rebuildFallback() {
  clearLayout(fallbackHost_->layout());
  if (_taxonomyReady) return;
  const bool pd = _pdStory();
  const StoryDropdownLook look{colors_.text(),
                               colors_.textMuted(),
                               colors_.surface(),
                               withAlphaPct(QColor::fromRgba(studio::kViolet), 25),
                               QColor::fromRgba(studio::kViolet),
                               colors_.isDark ? QColor::fromRgba(0xFF1A1B2E) : QColor(Qt::white)};
  const QStringList genres = pd ? story_options::publicDomainGenres() : story_options::regularGenres();
  genreDrop_ = new StoryDropdown(look, withCurrent(genres, _genre), _genre, [this](const QString& v) {
    // An empty pick or the same genre again is ignored, so it can't wipe the chosen sub-genre.
    if (v.isEmpty() || v == _genre) return;
    _genre = v;
    // The sub-genre list depends on the genre, so a sub-genre picked under the old one is dropped
    // before the second dropdown is built again.
    _subGenre.reset();
    rebuildFallback();
  });
  genreDrop_->setObjectName(QStringLiteral("genreDrop"));
  const QStringList subs =
      pd ? story_options::publicDomainSubGenres(_genre) : story_options::regularSubGenres(_genre);
  subGenreDrop_ = new StoryDropdown(
      look, withCurrent(subs, _subGenre), _subGenre,
      [this](const QString& v) {
        _subGenre = v;
        rebuildFallback();
      },
      QStringLiteral("সাব-জেনরা নির্বাচন করুন"));
  subGenreDrop_->setObjectName(QStringLiteral("subGenreDrop"));
  fallbackHost_->layout()->addWidget(genreDrop_);
  fallbackHost_->layout()->addWidget(subGenreDrop_);
}

// Adds to the taxonomy host without clearing it, so it must run once for each host that build()
// makes: after the first load, and after each theme change from then on. _taxonomyReady has to be
// true already, or rebuildFallback() would create the dropdowns again.
void WriterStoryInfoScreen::showTaxonomy() {
  rebuildFallback();
  fallbackHost_->hide();
  auto* l = taxonomyHost_->layout();
  l->addWidget(infoCaption(colors_, QStringLiteral("ক্যাটাগরি (সর্বোচ্চ ") + toBn(QStringLiteral("3")) +
                                        QStringLiteral("টা, প্রথমটা প্রধান ★)")));
  categoryField_ = new CategoryPickerField(
      _categoryIds,
      [this](QList<qint64> ids) {
        _categoryIds = ids;
        if (categoryField_) categoryField_->setSelectedIds(ids);
      },
      colors_);
  categoryField_->setObjectName(QStringLiteral("categoryField"));
  l->addWidget(categoryField_);
  l->addWidget(infoCaption(
      colors_, QStringLiteral("ট্যাগ (সর্বোচ্চ ") + toBn(QStringLiteral("10")) + QStringLiteral("টা)")));
  tagField_ = new TagInputField(
      _tags,
      [this](QStringList tags) {
        _tags = tags;
        if (tagField_) tagField_->setTags(tags);
      },
      colors_);
  tagField_->setObjectName(QStringLiteral("tagField"));
  l->addWidget(tagField_);
  taxonomyHost_->show();
}

void WriterStoryInfoScreen::rebuildPricing() {
  // The field is moved to the page before the host is cleared, since it would otherwise go away
  // with the old editor. One field thus passes from editor to editor, and its text survives a
  // change of mode.
  coreIdea_->hide();
  coreIdea_->setParent(this);
  clearLayout(pricingHost_->layout());
  pricing_ = new StoryPricingEditor(
      colors_, _mode, _originalMode, wholeNumberOf(json::at(story, "book_price")),
      [this](const QString& m) {
        _mode = m;
        rebuildPricing();
      },
      coreIdea_);
  pricingHost_->layout()->addWidget(pricing_);
}

QLineEdit* WriterStoryInfoScreen::titleField() const { return title_->edit(); }
QLineEdit* WriterStoryInfoScreen::authorNameField() const { return authorName_->edit(); }
QLineEdit* WriterStoryInfoScreen::referralField() const { return referral_->edit(); }

// Fetches the story's categories and tags. On failure it leaves everything as it is, so the
// dropdowns stay in use and _save() skips the taxonomy request.
QCoro::Task<> WriterStoryInfoScreen::_loadTax() {
  const PageGuard guard(this);
  const ApiReply r = co_await TaxonomyApi::storyGet(storyId());
  if (!guard.alive() || !r.success()) co_return;
  QList<qint64> ids;
  for (const Json& c : asList(r["categories"])) {
    if (!c.is_object()) continue;
    // The id goes through text first, so a number and a numeric string take the same path.
    // Anything that doesn't give a positive id is dropped.
    const qint64 id = asInt(json::of(asText(json::at(c, "id"))));
    if (id > 0) ids << id;
  }
  QStringList tags;
  for (const Json& t : asList(r["tags"])) tags << asText(t);
  // The loaded lists are kept beside the editable ones as the baseline for hasChanges().
  _categoryIds = loadedIds_ = ids;
  _tags = loadedTags_ = tags;
  _taxonomyReady = true;
  showTaxonomy();
}

// The texts are not trimmed, so even an added trailing space differs from initialTexts_. Both
// lists come from this method, which keeps the fields in matching order.
QStringList WriterStoryInfoScreen::texts() const {
  return {title_->edit()->text(), summary_->text(),          authorName_->edit()->text(),
          authorBio_->text(),     referral_->edit()->text(), coreIdea_->text()};
}

// Compares texts with the snapshot from opening, and choices with the story by the constructor's
// own fallbacks. An unset sub-genre equals an empty one. List order matters for the pickers:
// categories 4, 9 turned into 9, 4 count as a change, as the first is the main one.
bool WriterStoryInfoScreen::hasChanges() const {
  if (texts() != initialTexts_) return true;
  const QString t = asText(json::at(story, "story_type"));
  const QString g = asText(json::at(story, "genre"));
  return _type != (t.isEmpty() ? story_options::kDefaultType : t) ||
         _genre != (g.isEmpty() ? story_options::kDefaultGenre : g) ||
         _subGenre.value_or(QString()) != asText(json::at(story, "sub_genre")) ||
         _series != truthy(json::at(story, "is_series")) || _mode != _originalMode ||
         (_taxonomyReady && (_categoryIds != loadedIds_ || _tags != loadedTags_));
}

// True lets the page close. The writer is asked only when there are unsaved changes and no save is
// running.
QCoro::Task<bool> WriterStoryInfoScreen::confirmLeave() {
  if (_saving || !hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

void WriterStoryInfoScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

void WriterStoryInfoScreen::setSaving(bool on) {
  _saving = on;
  save_->setBusy(on);
}

// All checks come before the busy state is set, so a refused form leaves the button usable. From
// then on _saving turns away a second tap until a reply has been handled.
QCoro::Task<> WriterStoryInfoScreen::_save() {
  if (_saving) co_return;
  if (title_->edit()->text().trimmed().isEmpty()) {
    snack(QStringLiteral("গল্পের শিরোনাম দিন"));
    co_return;
  }
  if (referral_->edit()->text().trimmed().isEmpty()) {
    snack(QStringLiteral("রেফারেল কোড আবশ্যক"));
    co_return;
  }
  // The core idea is required only for this mode. In other modes the field may hold text, but an
  // empty value is sent.
  if (_mode == pricing_mode::kSingle && coreIdea_->text().trimmed().isEmpty()) {
    snack(QStringLiteral("\"একক বিক্রি\" বেছে নিলে গল্পের মূলভাব লেখা বাধ্যতামূলক"));
    co_return;
  }
  // Applies only when the pickers are loaded; with the dropdowns, the genre stands in for a
  // category.
  if (_taxonomyReady && _categoryIds.isEmpty()) {
    snack(QStringLiteral("অন্তত একটা ক্যাটাগরি বাছুন"));
    co_return;
  }
  setSaving(true);
  // The page may be closed during either request. The guard is checked after each wait, before any
  // member or widget is touched.
  const PageGuard guard(this);
  // Goes first because its result feeds the second request. If it fails, the message is shown and
  // the other details are not sent.
  if (_taxonomyReady) {
    const ApiReply t = co_await TaxonomyApi::storySave(storyId(), _categoryIds, _tags);
    if (!guard.open()) co_return;
    if (!t.success()) {
      setSaving(false);
      const QString m = asText(t["message"]);
      snack(m.isEmpty() ? QStringLiteral("ক্যাটাগরি সংরক্ষণ হয়নি") : m);
      co_return;
    }
    // The genre sent below is the one in the reply, if it has any, and the first tag becomes the
    // sub-genre. With tags "x", "y" the sub-genre is "x"; with no tags the earlier one stays.
    if (const Json& g = t["genre"]; g.is_string() && !asText(g).isEmpty()) _genre = asText(g);
    if (!_tags.isEmpty()) _subGenre = _tags.first();
  }
  // The fields are read after the taxonomy reply, so this request carries their contents at this
  // moment, trimmed at both ends.
  const StoryInfoFields fields{
      {QStringLiteral("story_title"), title_->edit()->text().trimmed()},
      {QStringLiteral("summary"), summary_->text().trimmed()},
      {QStringLiteral("author_name"), authorName_->edit()->text().trimmed()},
      {QStringLiteral("author_bio"), authorBio_->text().trimmed()},
      {QStringLiteral("referral"), referral_->edit()->text().trimmed()},
      {QStringLiteral("story_type"), _type},
      {QStringLiteral("genre"), _genre},
      {QStringLiteral("sub_genre"), _subGenre.value_or(QString())},
      {QStringLiteral("is_series"), _series ? QStringLiteral("1") : QStringLiteral("0")},
      {QStringLiteral("pricing_mode"), _mode},
      {QStringLiteral("core_idea"), _mode == pricing_mode::kSingle ? coreIdea_->text().trimmed() : QString()},
  };
  const ApiReply r = co_await StoryInfoApi::update(fields, storyId());
  if (!guard.open()) co_return;
  setSaving(false);
  QString m = asText(r["message"]);
  // A refusal always says something.
  if (m.isEmpty() && !r.success()) m = QStringLiteral("সংরক্ষণ হয়নি");
  snack(m);
  if (!r.success()) co_return;
  Navigator* nav = Navigator::of(this);
  // Pops only if this page is still on top; with another page above it, pop would close that one
  // instead. The true value is the result handed back for a completed save.
  if (nav && nav->top() == this) nav->pop(QVariant(true));
}

StoryDropdown* WriterStoryInfoScreen::genreDrop() const { return genreDrop_; }
StoryDropdown* WriterStoryInfoScreen::subGenreDrop() const { return subGenreDrop_; }
CategoryPickerField* WriterStoryInfoScreen::categoryField() const { return categoryField_; }
TagInputField* WriterStoryInfoScreen::tagField() const { return tagField_; }
PuSwitch* WriterStoryInfoScreen::seriesSwitch() const { return series_; }
StoryPricingEditor* WriterStoryInfoScreen::pricingEditor() const { return pricing_; }
