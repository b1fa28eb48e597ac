/*
 * Shows a writer one of their stories: status, exclusivity choice, details and episodes, each with
 * a way to edit it. The page is drawn from a few members, chiefly story_, episodes_, loading_ and
 * choice_, and rebuild() makes all of it again from them except the scroll list, which is kept.
 * Actions are coroutines that wait for a page, dialog or request, ask a PageGuard whether the page
 * is still there, and then call _loadEpisodes() to fetch and redraw. The staff buttons have a slot
 * of their own, so an upload can redraw them alone.
 */
#include "writer_story_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "screens/studio/story_pricing_editor.h"
#include "widgets/studio/studio_status_chip.h"
#include "screens/studio/writer_dashboard_widgets.h"
#include "screens/studio/writer_edit_episode_screen.h"
#include "screens/studio/writer_story_info_screen.h"
#include "screens/studio/writer_story_widgets.h"
#include "services/api_service.h"
#include "services/book_format_api.h"
#include "services/session.h"
#include "services/story_info_api.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/cover_change.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_title_bar.h"
#include "core/ui/toast.h"
#include "widgets/story_list/vl_ui.h"

namespace {
// These two stay the same in the dark and the light look, unlike the green and amber of the other
// statuses, which come from LuxColors.
constexpr QRgb kStoryOrange = 0xFFFF9F5A;
constexpr QRgb kStoryRed = 0xFFF87171;

QColor storyOrange() { return QColor::fromRgba(kStoryOrange); }

// What the snack bar says after the exclusivity answer was sent.
QString exclusiveSnack(const ApiReply& reply, bool yes) {
  if (reply.success())
    return yes ? QStringLiteral("💎 গল্পটি এখন ভেলুমান এক্সক্লুসিভ") : QStringLiteral("বাছাই সংরক্ষিত হয়েছে");
  const Json& m = reply["message"];
  const QString text = textFormOrEmpty(m);
  return text.isEmpty() ? QStringLiteral("সংরক্ষণ হয়নি") : text;
}

// Without onTap the glass gets an empty function, so the card is only a frame; the info card is
// the one that passes a tap handler.
QWidget* storyGlass(const LuxColors& c, QWidget* inner, const char* name, std::function<void()> onTap = {}) {
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  o.onTap = std::move(onTap);
  auto* glass = new LuxGlass(c, inner, o);
  glass->setObjectName(QString::fromLatin1(name));
  return glass;
}
}  // namespace

WriterStoryDetailScreen::WriterStoryDetailScreen(int storyId, QString title)
    : storyId(storyId), title(std::move(title)), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("WriterStoryDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Made before the first rebuild(), which takes the list out of its old place and puts it into
  // the new page.
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("storyDetailList"));
  list_->setOnRefresh([this]() { return _loadEpisodes(); });
  rebuild();
  followTheme(this, colors_, [this]() { rebuild(); });
  // The task is not awaited: a QCoro task starts at once and runs on after the returned object is
  // dropped.
  _loadEpisodes();
}

// ---- readings ---------------------------------------------------------------------------------------

StoryStatusChip WriterStoryDetailScreen::headerStatus(const QList<Json>& episodes, bool dark) {
  const LuxColors c(dark);
  auto any = [&episodes](const char* status) {
    // A status that is not a string matches nothing here, so a null or a number can neither raise
    // a warning nor count as approved.
    for (const Json& e : episodes)
      if (json::at(e, "status").is_string() && asText(json::at(e, "status")) == QLatin1String(status))
        return true;
    return false;
  };
  if (any("needs_revision")) return {QStringLiteral("সংশোধন দরকার"), QColor::fromRgba(kStoryOrange)};
  if (any("rejected")) return {QStringLiteral("বাতিল"), QColor::fromRgba(kStoryRed)};
  // Starts false for an empty list; otherwise the loop below would leave a story without episodes
  // marked as published.
  bool allApproved = !episodes.isEmpty();
  for (const Json& e : episodes)
    allApproved = allApproved && json::at(e, "status").is_string() &&
                  asText(json::at(e, "status")) == QLatin1String("approved");
  if (allApproved) return {QStringLiteral("প্রকাশিত"), c.green()};
  return {QStringLiteral("পর্যালোচনায়"), c.amber()};
}

StoryStatusChip WriterStoryDetailScreen::episodeStatus(const Json& episode, bool dark, bool* live) {
  const LuxColors c(dark);
  const Json& v = json::at(episode, "status");
  // Falls back to "pending", so an episode without a status is shown as in review. The `live`
  // output is optional and becomes true for that status alone.
  const QString s = asText(v, QStringLiteral("pending"));
  if (live) *live = s == QLatin1String("pending");
  if (s == QLatin1String("pending")) return {QStringLiteral("পর্যালোচনায়"), c.amber()};
  if (s == QLatin1String("needs_revision"))
    return {QStringLiteral("সংশোধন দরকার"), QColor::fromRgba(kStoryOrange)};
  if (s == QLatin1String("approved")) return {QStringLiteral("প্রকাশিত"), c.green()};
  if (s == QLatin1String("rejected")) return {QStringLiteral("বাতিল"), QColor::fromRgba(kStoryRed)};
  // A status not known here is shown as its raw text in a muted colour, so a new one from the
  // server stays visible.
  return {s, c.textMuted()};
}

// The index counts from zero and the label from one: index 0 of 3 gives part 1. A story with a
// single episode is called the complete story instead of part 1.
QString WriterStoryDetailScreen::episodeTitle(int index, int count) {
  return count > 1 ? QStringLiteral("অংশ ") + luxBn(qint64(index + 1)) : QStringLiteral("সম্পূর্ণ গল্প");
}

QString WriterStoryDetailScreen::priceLine(const Json& story) {
  QString mode = pricingModeOf(story);
  // Compared by its text, so this literal has to stay the same as the one pricingModeOf() returns
  // for single sale. Only that mode shows a price: 0 gives the "waiting for a price" wording, 120
  // gives the amount after the taka sign.
  if (mode == QStringLiteral("একক বিক্রি")) {
    const qint64 price = wholeNumberOf(json::at(story, "book_price"));
    mode = price < 1 ? QStringLiteral("একক বিক্রি · দাম ঠিক হওয়ার অপেক্ষায়")
                     : QStringLiteral("একক বিক্রি · ৳") + luxBn(price);
  }
  return QStringLiteral("মূল্য: ") + mode;
}

bool WriterStoryDetailScreen::_anyRevision() const {
  for (const Json& e : episodes_)
    if (asText(json::at(e, "status")) == QLatin1String("needs_revision")) return true;
  return false;
}

StoryDetailBody* WriterStoryDetailScreen::body() const { return body_; }

// The answer is kept in choice_ as well as in the widget, because a rebuild makes a new widget and
// hands it choice_. There is no widget while the spinner or the locked card is shown.
void WriterStoryDetailScreen::setExclusiveChoice(bool yes) {
  choice_ = yes;
  if (choiceWidget_) choiceWidget_->setValue(choice_);
}

// ---- actions ----------------------------------------------------------------------------------------

QCoro::Task<> WriterStoryDetailScreen::_loadEpisodes() {
  // No load counter: overlapping loads apply their replies as they arrive.
  const PageGuard guard(this);
  // Read before the flag is set: if a load was already under way, the page is not drawn again
  // here.
  const bool wasLoading = loading_;
  loading_ = true;
  // The spinner only while nothing has been shown: a reload keeps the cards.
  if (!wasLoading && !story_ && episodes_.isEmpty()) rebuild();
  const ApiReply reply = co_await ApiService::getStoryDetails(storyId);
  if (!guard) co_return;
  loading_ = false;
  // A failed reply leaves the earlier story and episodes in place. If nothing had been loaded
  // before, the rebuild below replaces the spinner with the "text not found" line.
  if (reply.success()) {
    episodes_.clear();
    for (const Json& e : asList(reply["episodes"]))
      if (e.is_object()) episodes_ << e;
    const Json& s = reply["story"];
    story_ = s.is_object() ? std::optional<Json>(s) : std::nullopt;
  }
  // Needed after a failure too, since loading_ has changed and the spinner has to go.
  rebuild();
}

// The episode is taken by value: the coroutine goes on after its caller has returned, and a reload
// may clear episodes_ in the meantime.
QCoro::Task<> WriterStoryDetailScreen::_openEditEpisode(Json episode) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  // Checked before the page is made, so that no page is created that nobody would show or own.
  if (!nav) co_return;
  const Json& order = json::at(episode, "sort_order");
  const bool first = order.is_number() && order == Json(1);
  // Made before the await: GCC mishandles temporaries that need destroying inside a co_await.
  std::optional<Json> story;
  // Only the first episode carries the story's fields. For the others the edit page gets no story
  // and shows the episode's text alone.
  if (first) story = story_;
  QWidget* editPage = new WriterEditEpisodeScreen(episode, std::move(story));
  const QVariant saved = co_await nav->push(editPage);
  if (!guard) co_return;
  // Leaving with the back button gives no result. The type is tested as well because toBool() also
  // turns other kinds of value into true.
  if (saved.typeId() == QMetaType::Bool && saved.toBool()) _loadEpisodes();
}

QCoro::Task<> WriterStoryDetailScreen::_openStoryInfo() {
  if (!story_) co_return;
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  QWidget* infoPage = new WriterStoryInfoScreen(*story_);
  const QVariant saved = co_await nav->push(infoPage);
  if (!guard) co_return;
  if (saved.typeId() == QMetaType::Bool && saved.toBool()) _loadEpisodes();
}

// No guard is needed, since nothing of this page is touched after the wait. Nothing is reloaded
// either.
QCoro::Task<> WriterStoryDetailScreen::_openBookLayout() {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant start = QVariant::fromValue(BookFormatStart{storyId, {}, {}});
  co_await PageRoutes::push(nav, PageRoute::bookFormatEditor, start);
}

QCoro::Task<> WriterStoryDetailScreen::_changeCover() {
  // The flag blocks a second upload, and rebuildStaffTools() shows it on the button. Redrawing
  // only the staff slot leaves the other cards as they are during the upload.
  if (coverUploading_) co_return;
  const PageGuard guard(this);
  coverUploading_ = true;
  rebuildStaffTools();
  const std::optional<ApiReply> changed = co_await adminChangeCover(this, storyId);
  if (!guard) co_return;
  coverUploading_ = false;
  rebuildStaffTools();
  // An empty result means there was no reply, and the page stays as it is; with a reply the story
  // is loaded again.
  if (changed) _loadEpisodes();
}

// Asks for confirmation before sending the yes or no. Without a choice it only shows the
// "required" dialog, and anything but a true from the confirmation card ends it with nothing sent.
QCoro::Task<> WriterStoryDetailScreen::_saveExclusive() {
  if (saving_) co_return;
  const PageGuard guard(this);
  if (!choice_) {
    co_await showExclusiveRequiredDialog(this, colors_);
    co_return;
  }
  // Copied before the waits, so the value confirmed, the value sent and the snack bar's wording
  // agree even if choice_ changes in between.
  const bool yes = *choice_;
  QWidget* card = new ExclusiveConfirmCard(colors_, yes);
  const QVariant answer = co_await showAppDialog(this, card, true);
  if (!guard || answer.typeId() != QMetaType::Bool || !answer.toBool()) co_return;
  saving_ = true;
  if (confirmButton_) confirmButton_->setBusy(true);
  StoryInfoFields fields;
  fields.append({QStringLiteral("exclusive"), QString::fromLatin1(yes ? "1" : "0")});
  const ApiReply reply = co_await StoryInfoApi::update(std::move(fields), storyId);
  if (!guard) co_return;
  saving_ = false;
  // Tested again because a rebuild during the request may have replaced the button or removed it.
  if (confirmButton_) confirmButton_->setBusy(false);
  pages::_toast(this, exclusiveSnack(reply, yes), {.whileOpen = false});
  if (reply.success()) _loadEpisodes();
}

// ---- building ---------------------------------------------------------------------------------------

void WriterStoryDetailScreen::rebuild() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The list sits inside the old page, so it has to be taken out before clearLayout() removes that
  // page, or it would go with it.
  list_->setParent(nullptr);
  clearLayout(lay);
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(_topBar());
  col->addWidget(list_, 1);
  list_->setIndicatorColour(colors_.accent());
  list_->clear();
  // The widgets behind these pointers went with the old content. Null tells setExclusiveChoice(),
  // _saveExclusive() and rebuildStaffTools() that there is nothing to update until the builders
  // below set them again.
  body_ = nullptr;
  staffSlot_ = nullptr;
  choiceWidget_ = nullptr;
  confirmButton_ = nullptr;
  if (loading_ && !story_ && episodes_.isEmpty()) {
    auto* spinBox = new QWidget;
    spinBox->setObjectName(QStringLiteral("loadingSpinner"));
    auto* sl = new QVBoxLayout(spinBox);
    sl->addStretch(1);
    sl->addWidget(new BusyArc(colors_.accent(), 2.5, 32), 0, Qt::AlignCenter);
    sl->addStretch(1);
    list_->addWidget(spinBox, true);
  } else {
    auto* body = new StoryDetailBody;
    body_ = body;
    QVBoxLayout* left = body->leftColumn();
    if (story_) {
      // Cards shown before stand in place across a reload; the list keeps its place too.
      Entrances* shown = list_->entrances();
      left->addWidget(new LuxRise(_buildHeaderCard(), 0, shown, QStringLiteral("header")));
      auto* slot = new QWidget;
      slot->setObjectName(QStringLiteral("staffSlot"));
      auto* sl = new QVBoxLayout(slot);
      sl->setContentsMargins(0, 0, 0, 0);
      // Set before rebuildStaffTools(), which does nothing without it. The slot also goes into the
      // column first, because setVisible(true) on a widget without a parent opens it as a window.
      staffSlot_ = slot;
      left->addWidget(slot);
      rebuildStaffTools();
      left->addWidget(new LuxRise(_buildExclusiveCard(), 2, shown, QStringLiteral("exclusive")));
      left->addWidget(new LuxRise(_buildInfoCard(), 3, shown, QStringLiteral("info")));
    }
    QVBoxLayout* right = body->rightColumn();
    // Revision requests come above the heading, so the writer meets them before the list of
    // episodes.
    _revisionTop(right);
    auto* heading = new StudioPaneTitle(
        colors_, QStringLiteral("গল্পের"), QStringLiteral("লেখা"),
        QStringLiteral("যেকোনো সময় লেখা ঠিক করতে পারবেন — এডিট করলে আবার পর্যালোচনায় যাবে"), 20);
    heading->setObjectName(QStringLiteral("episodesHeading"));
    right->addWidget(heading);
    // The order numbers carry on from those of the left column, so the first episode gets 4. The
    // key is made from the episode's id, not its position, so a card is recognised again after a
    // reload even if the order has changed.
    for (int i = 0; i < episodes_.size(); ++i)
      right->addWidget(new LuxRise(_episodeCard(episodes_[i], i), 4 + i, list_->entrances(),
                                   QStringLiteral("episode:") + asText(json::at(episodes_[i], "id"))));
    if (episodes_.isEmpty()) {
      auto* none =
          colourLabel(QStringLiteral("গল্পের লেখা পাওয়া যায়নি"), luxTextFont(14, 600), colors_.textMuted());
      none->setObjectName(QStringLiteral("noEpisodes"));
      none->setAlignment(Qt::AlignCenter);
      none->setMinimumHeight(80);
      right->addWidget(none);
    }
    list_->addWidget(body);
  }
  lay->addWidget(new LuxAmbient(colors_, page));
}

// Uses the title passed to the constructor, so the bar has a text before the story is loaded.
QWidget* WriterStoryDetailScreen::_topBar() {
  return studioTitleBar(colors_, this,
                        {.name = QStringLiteral("storyTopBar"),
                         .caption = QStringLiteral("আমার গল্প"),
                         .title = title,
                         .titlePx = 19,
                         .titleName = QStringLiteral("topTitle")});
}

// Reads *story_ unchecked, like the exclusive and info cards; rebuild() calls the three of them
// only when the story is present.
QWidget* WriterStoryDetailScreen::_buildHeaderCard() {
  const Json& s = *story_;
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  auto* cover = new VlCover(s, 86, 126, 14, 240);
  cover->setFixedSize(86, 126);
  row->addWidget(new DashFloat(cover), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(8);
  const QString storyTitle = asText(json::at(s, "story_title"));
  auto* t = colourLabel(storyTitle.isEmpty() ? title : storyTitle,
                        luxSerif(colors_.text(), 18, {.weight = 800}).font(), colors_.text(), true);
  t->setObjectName(QStringLiteral("headerTitle"));
  // Room for two lines of the 18 px title: 18 * 1.3 * 2 + 4 = 50.8, rounded up to 51. Anything
  // longer does not make the card taller.
  t->setMaximumHeight(int(std::ceil(18 * 1.3 * 2 + 4)));
  col->addWidget(t);
  // The chips wrap in the narrow column rather than cut a label short.
  auto* chipsBox = new QWidget;
  chipsBox->setObjectName(QStringLiteral("labelChips"));
  auto* chips = new FlowLayout(chipsBox, 6, 6, Qt::AlignLeft | Qt::AlignVCenter);
  for (const QString& label : {asText(json::at(s, "story_type")), asText(json::at(s, "genre")),
                               asText(json::at(s, "sub_genre")).trimmed()}) {
    // An empty label would leave a chip with no text. The sub-genre is trimmed first, so one made
    // only of spaces is skipped too.
    if (label.isEmpty()) continue;
    auto* chip = new StudioTintChip(colors_.textMuted(), 10, 25, nullptr, label, colors_.textSoft(), 11);
    chip->setObjectName(QStringLiteral("labelChip"));
    chips->addWidget(chip);
  }
  col->addWidget(chipsBox);
  auto* statusBox = new QWidget;
  statusBox->setObjectName(QStringLiteral("statusChips"));
  auto* statusRow = new FlowLayout(statusBox, 6, 6, Qt::AlignLeft | Qt::AlignVCenter);
  const StoryStatusChip st = headerStatus(episodes_, colors_.isDark);
  auto* chip = studioStatusChip(colors_, st.label, st.colour, false);
  chip->setObjectName(QStringLiteral("headerStatus"));
  statusRow->addWidget(chip);
  if (truthy(json::at(s, "is_exclusive"))) {
    // value(0) gives an invalid colour instead of failing if the gradient has no colours. In the
    // light look the text is drawn 35 percent darker than the chip's accent.
    const QColor accent = colors_.gradColors().value(0);
    auto* tag = new StudioTintChip(accent, 14, 40, nullptr, QStringLiteral("💎 এক্সক্লুসিভ"),
                                   colors_.isDark ? accent : towardBlack(accent, 0.35));
    tag->setObjectName(QStringLiteral("exclusiveTag"));
    statusRow->addWidget(tag);
  }
  col->addWidget(statusBox);
  col->addStretch(1);
  row->addLayout(col, 1);
  return storyGlass(colors_, inner, "headerCard");
}

// Fills the slot again without touching the rest of the page. A slot exists only where rebuild()
// found a story, which is what lets _buildStaffTools() read *story_. An empty slot is hidden.
void WriterStoryDetailScreen::rebuildStaffTools() {
  if (!staffSlot_) return;
  clearLayout(staffSlot_->layout());
  if (QWidget* tools = _buildStaffTools()) staffSlot_->layout()->addWidget(tools);
  staffSlot_->setVisible(staffSlot_->layout()->count() > 0);
}

// Returns null when the role allows neither tool. The layout button depends on the role together
// with the story's is_managed_author flag, the cover button on the admin role alone.
QWidget* WriterStoryDetailScreen::_buildStaffTools() {
  const QString role = currentRole();
  const bool layout = BookFormatApi::canFormat(role, truthy(json::at(*story_, "is_managed_author")));
  const bool cover = role == QLatin1String("admin");
  if (!layout && !cover) return nullptr;
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("staffTools"));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  if (layout) {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("auto_stories");
    o.onTap = [this]() { _openBookLayout(); };
    auto* b = new LuxGhostButton(colors_, QStringLiteral("বইয়ের সাজসজ্জা"), o);
    b->setObjectName(QStringLiteral("layoutButton"));
    row->addWidget(b, 1);
  }
  if (cover) {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("image");
    // While a cover is uploading the button has no action, and its label says so.
    if (!coverUploading_) o.onTap = [this]() { _changeCover(); };
    auto* b = new LuxGhostButton(
        colors_, coverUploading_ ? QStringLiteral("আপলোড হচ্ছে…") : QStringLiteral("কভার বদলান"), o);
    b->setObjectName(QStringLiteral("coverButton"));
    row->addWidget(b, 1);
  }
  return w;
}

QWidget* WriterStoryDetailScreen::_buildExclusiveCard() {
  const Json& s = *story_;
  // Once the answer has been recorded it can only be read here; the open card with its buttons is
  // for stories that have none yet.
  if (truthy(json::at(s, "exclusive_chosen"))) {
    const QString storyTitle = asText(json::at(s, "story_title"));
    auto* locked = new ExclusiveLockedCard(colors_, truthy(json::at(s, "is_exclusive")),
                                           storyTitle.isEmpty() ? title : storyTitle);
    locked->setObjectName(QStringLiteral("exclusiveLocked"));
    return locked;
  }
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  auto* sign = new QLabel(QStringLiteral("💎"));
  sign->setTextFormat(Qt::PlainText);
  sign->setFont(luxTextFont(24));
  head->addWidget(sign, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(colourLabel(QStringLiteral("ভেলুমান এক্সক্লুসিভ?"),
                               luxSerif(colors_.text(), 17, {.weight = 800}).font(), colors_.text()));
  texts->addWidget(colourLabel(QStringLiteral("এই গল্পে এখনো হ্যাঁ/না বেছে নেওয়া হয়নি — সব গল্পে এটা লাগবে"),
                               luxTextFont(12.5), colors_.textSoft(), true));
  head->addLayout(texts, 1);
  col->addLayout(head);
  // The widget starts from choice_ and the button below from saving_, so a redraw in the middle of
  // choosing or sending loses neither.
  auto* choice = new ExclusiveChoice(colors_, choice_, [this](bool yes) { setExclusiveChoice(yes); });
  choice->setObjectName(QStringLiteral("exclusiveChoice"));
  choiceWidget_ = choice;
  col->addWidget(choice);
  LuxGradientButtonOptions o;
  o.icon = QStringLiteral("check");
  o.busy = saving_;
  o.onTap = [this]() { _saveExclusive(); };
  auto* confirm = new LuxGradientButton(colors_, QStringLiteral("বাছাই নিশ্চিত করুন"), o);
  confirm->setObjectName(QStringLiteral("exclusiveConfirmButton"));
  confirmButton_ = confirm;
  col->addWidget(confirm);
  return storyGlass(colors_, inner, "exclusiveOpen");
}

QWidget* WriterStoryDetailScreen::_buildInfoCard() {
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  col->addWidget(colourLabel(QStringLiteral("গল্পের তথ্য, ধরন ও মূল্য"),
                             luxSerif(colors_.text(), 16, {.weight = 800}).font(), colors_.text(), true));
  auto* price = colourLabel(priceLine(*story_), luxTextFont(13, 700), colors_.accentText(), true);
  price->setObjectName(QStringLiteral("priceLine"));
  col->addWidget(price);
  col->addWidget(
      colourLabel(QStringLiteral("নাম, সারসংক্ষেপ, ধরন, ক্যাটাগরি ও ট্যাগ বদলান (কভার বদলানো যায় না)"),
                  luxTextFont(12), colors_.textMuted(), true));
  row->addLayout(col, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.textMuted()), 0, Qt::AlignVCenter);
  return storyGlass(colors_, inner, "infoCard", [this]() { _openStoryInfo(); });
}

// Adds a card for each episode sent back, with the reviewer's comment, a deadline note where there
// is one, and the button that opens the editor. The part number is the position among all
// episodes, as in episodeTitle(): if only the second of three was sent back, its card says part 2.
void WriterStoryDetailScreen::_revisionTop(QVBoxLayout* into) {
  const int count = int(episodes_.size());
  for (int i = 0; i < count; ++i) {
    const Json& e = episodes_[i];
    if (asText(json::at(e, "status")) != QLatin1String("needs_revision")) continue;
    const QString subtitle =
        count > 1 ? QStringLiteral("অংশ ") + luxBn(qint64(i + 1)) + QStringLiteral(" · ঠিক করে আবার জমা দিন")
                  : QStringLiteral("সম্পূর্ণ গল্প · ঠিক করে আবার জমা দিলে আবার পর্যালোচনা হবে");
    auto* footer = new QWidget;
    auto* fl = new QVBoxLayout(footer);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(10);
    if (QWidget* note = _deadlineNote(e)) fl->addWidget(note);
    fl->addWidget(_revisionButton(e));
    auto* card = new StudioRevisionCard(colors_, asText(json::at(e, "review_comment")), subtitle,
                                        QStringLiteral("রিভিউয়ারের সংশোধন-বার্তা"), footer);
    card->setObjectName(QStringLiteral("revisionCard"));
    into->addWidget(card);
  }
}

// Null when the episode has no deadline to show; the caller then adds only the button.
QWidget* WriterStoryDetailScreen::_deadlineNote(const Json& episode) {
  const std::optional<DeadlineNote> note = deadlineNoteOf(episode, colors_.isDark);
  return note ? deadlineNoteWidget(colors_, *note) : nullptr;
}

QWidget* WriterStoryDetailScreen::_revisionButton(const Json& episode) {
  DashPanelLook look;
  look.gradient = alignedGradient({-1, 0}, {1, 0}, {{0.0, storyOrange()}, {1.0, colors_.pink()}});
  look.borderWidth = 0;
  look.radius = 14;
  look.glow = withAlphaPct(storyOrange(), 40);
  // The handler keeps its own copy of the episode, because the parameter refers into episodes_,
  // which a reload clears.
  auto* b = new DashPanel(look, [this, episode]() { _openEditEpisode(episode); });
  b->setObjectName(QStringLiteral("revisionButton"));
  b->setFixedHeight(46);
  auto* row = new QHBoxLayout(b);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(8);
  row->addStretch(1);
  row->addWidget(new Icon(QStringLiteral("edit_note"), 20, Qt::white), 0, Qt::AlignVCenter);
  row->addWidget(colourLabel(QStringLiteral("এখনই ঠিক করুন"), luxTextFont(14, 800), Qt::white), 0,
                 Qt::AlignVCenter);
  row->addStretch(1);
  return b;
}

QWidget* WriterStoryDetailScreen::_episodeCard(const Json& episode, int index) {
  // This one flag decides the tile's icon and colours, the glass border, and whether the card ends
  // with the orange button or the plain edit button.
  const bool revision = asText(json::at(episode, "status")) == QLatin1String("needs_revision");
  const QColor orange = storyOrange();
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  DashPanelLook tileLook;
  tileLook.fill = revision ? withAlphaPct(orange, 18) : withAlphaPct(colors_.accent(), 14);
  tileLook.borderWidth = 0;
  tileLook.radius = 12;
  auto* tile = new DashPanel(tileLook);
  tile->setFixedSize(42, 42);
  auto* tl = new QVBoxLayout(tile);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(new Icon(revision ? QStringLiteral("edit_note") : QStringLiteral("menu_book"), 22,
                         revision ? orange : colors_.accentText()),
                0, Qt::AlignCenter);
  row->addWidget(tile, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* t = colourLabel(episodeTitle(index, int(episodes_.size())),
                        luxSerif(colors_.text(), 16, {.weight = 800}).font(), colors_.text());
  t->setObjectName(QStringLiteral("episodeTitle"));
  texts->addWidget(t);
  QStringList info;
  const qint64 edits = wholeNumberOf(json::at(episode, "edit_count"));
  // The line is built from whatever applies: edits only above zero, views only for an approved
  // episode. With 2 edits and an approved status both stand side by side; with neither no label is
  // made, so no empty row is left.
  if (edits > 0) info << QStringLiteral("✎ ") + luxBn(edits) + QStringLiteral(" বার এডিট");
  if (asText(json::at(episode, "status")) == QLatin1String("approved"))
    info << QStringLiteral("👁 ") + luxBnComma(wholeNumberOf(json::at(episode, "view_count"))) +
                QStringLiteral(" বার দেখা");
  if (!info.isEmpty()) {
    auto* il = colourLabel(info.join(QStringLiteral("   ")), luxTextFont(12), colors_.textMuted(), true);
    il->setObjectName(QStringLiteral("episodeInfo"));
    texts->addWidget(il);
  }
  // Filled in by episodeStatus() and passed to the chip, so an episode in review gets the live
  // form.
  bool live = false;
  const StoryStatusChip st = episodeStatus(episode, colors_.isDark, &live);
  auto* chipRow = new QHBoxLayout;
  chipRow->addWidget(studioStatusChip(colors_, st.label, st.colour, live));
  chipRow->addStretch(1);
  texts->addLayout(chipRow);
  row->addLayout(texts, 1);
  col->addLayout(row);
  if (revision) {
    col->addWidget(_revisionButton(episode));
  } else {
    LuxGhostButtonOptions o;
    o.icon = QStringLiteral("edit");
    // Copied into the handler for the same reason as in _revisionButton().
    o.onTap = [this, episode]() { _openEditEpisode(episode); };
    auto* b = new LuxGhostButton(colors_, QStringLiteral("লেখা এডিট করুন"), o);
    b->setObjectName(QStringLiteral("editButton"));
    col->addWidget(b);
  }
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  if (revision) o.borderColor = withAlphaPct(orange, 70);
  auto* glass = new LuxGlass(colors_, inner, o);
  glass->setObjectName(QStringLiteral("episodeCard"));
  glass->setProperty("episodeId", asInt(json::at(episode, "id")));
  return glass;
}
