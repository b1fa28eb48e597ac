/*
 * Builds the writer's dashboard out of the model's data and rebuilds its widgets whenever that
 * data or the theme changes. A load runs through _loadData into the model and ends in rebuild,
 * which fills the list with either the skeleton or the body. The body records in storiesSection_
 * where the story part begins, so a filter or search change cuts the list back to that point and
 * appends new pills and cards. The list and the search field outlive rebuilds and must be taken
 * out of the old tree before it is cleared; the other widgets are made anew.
 */
#include "writer_dashboard_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/scroll_list.h"
#include "screens/studio/story_submission_screen.h"
#include "widgets/studio/studio_status_chip.h"
#include "screens/studio/writer_dashboard_widgets.h"
#include "screens/studio/writer_story_detail_screen.h"
#include "services/session.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_title_bar.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/story_list/vl_ui.h"

namespace {
// Every card 16 in from the sides once the window runs short, 14 above the next.
const ColumnFit kDashFit = [] {
  ColumnFit fit{.outer = {16, 0, 16, 14}, .hintFullWidth = true};
  // Lets a layout ask a card how tall it becomes at the width it really gets, which wrapped text
  // needs.
  fit.policy.setHeightForWidth(true);
  return fit;
}();
constexpr QRgb kDashOrangeInk = 0xFFFF9F5A;
constexpr QRgb kDashBlue = 0xFF2F7BFF;

QColor dashOrange() { return QColor::fromRgba(kDashOrangeInk); }

// A row that scrolls sideways only, its bar thin and out of the way.
QScrollArea* dashSideways(QWidget* row, int height, const LuxColors& c) {
  auto* area = new QScrollArea;
  area->setWidget(row);
  // The row keeps its own size instead of being stretched to the area, which is what makes it
  // scroll. Callers must therefore have called adjustSize on the row first, and pass a height that
  // leaves room for the bar below it.
  area->setWidgetResizable(false);
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->horizontalScrollBar()->setStyleSheet(luxScrollBarCss(c));
  area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  area->viewport()->setAutoFillBackground(false);
  row->setAutoFillBackground(false);
  area->setFixedHeight(height);
  return area;
}

// A disc of a gradient with a white icon.
QWidget* dashDisc(double size, const QGradientStops& stops, const QString& icon) {
  DashPanelLook look;
  look.gradient = alignedGradient({-1, -1}, {1, 1}, stops);
  // A radius of half the side turns the square panel into a circle, and the icon takes half the
  // side: a 40 disc has radius 20 and an icon of 20.
  look.radius = size / 2;
  look.borderWidth = 0;
  auto* disc = new DashPanel(look);
  disc->setFixedSize(int(size), int(size));
  auto* l = new QVBoxLayout(disc);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new Icon(icon, size * 0.5, Qt::white), 0, Qt::AlignCenter);
  return disc;
}

// The days-left line of a story in revision: muted above 3 days, pink at 3 or fewer.
QColor dashDaysColour(const LuxColors& c, qint64 days) { return days > 3 ? c.textMuted() : c.pink(); }
}  // namespace

// The order matters: rebuild puts list_ into the layout, so both must exist before it. The first
// rebuild shows the skeleton because the model starts out loading, and only then is the stored
// copy looked up and the load started.
WriterDashboardScreen::WriterDashboardScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("WriterDashboardScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("dashboardList"));
  list_->setOnRefresh([this]() { return _loadData(); });
  rebuild();
  followTheme(this, colors_, [this]() { rebuild(); });
  _showCacheThenLoad();
}

// The saved author name wins over the account name unless it is blank; a name of spaces only
// counts as blank. Signed out gives an empty string, for which the hero shows a general word
// instead.
QString WriterDashboardScreen::_name() {
  if (!sessionUser) return {};
  const QString saved = sessionUser->savedAuthorName();
  if (!saved.trimmed().isEmpty()) return saved;
  return sessionUser->name();
}

// Null until the body has been built once, since the skeleton has no search field.
QLineEdit* WriterDashboardScreen::searchEdit() const { return search_ ? search_->edit() : nullptr; }

// ---- loading ----------------------------------------------------------------------------------------

QCoro::Task<> WriterDashboardScreen::_showCacheThenLoad() {
  // The stored copy is read without waiting, so it is on the page before the request goes out. If
  // there is none, the skeleton from the constructor simply stays until the load ends.
  if (m_.loadFromCache()) rebuild();
  _loadData();
  co_return;
}

// Shared by the first load, a pull on the list and the return from a story or a sent submission.
// It ends in a full rebuild whether or not the fetch brought anything.
QCoro::Task<> WriterDashboardScreen::_loadData() {
  // No load counter: overlapping loads apply their results in the order they arrive.
  const PageGuard guard(this);
  const bool wasLoading = m_.loading;
  m_.beginLoad();
  // On the first load the flag is already set, so nothing is rebuilt here. It changes when an
  // earlier load ended with no stories and no stored copy was shown: then the skeleton replaces
  // the empty state while the new request runs.
  if (m_.loading != wasLoading) rebuild();
  const WriterDashFetch fetched = co_await WriterDashboardModel::fetch();
  // The page may have been closed during the wait, so the guard is tested before any member is
  // touched.
  if (!guard) co_return;
  m_.apply(fetched);
  rebuild();
}

// The story is taken by value: the coroutine keeps its own copy and does not depend on the card or
// list it came from.
QCoro::Task<> WriterDashboardScreen::_openStory(Json story) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Made before the await: GCC mishandles temporaries that need destroying inside a co_await.
  QWidget* storyPage =
      new WriterStoryDetailScreen(int(asInt(json::at(story, "id"))), asText(json::at(story, "story_title")));
  co_await nav->push(storyPage);
  if (!guard) co_return;
  // Reloads after every visit, whatever the story page returned, because the writer may have
  // changed the story there.
  _loadData();
}

QCoro::Task<> WriterDashboardScreen::_openSubmissionForm(bool fromFile) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  QWidget* wizard = new StorySubmissionScreen(fromFile);
  const QVariant sent = co_await nav->push(wizard);
  if (!guard) co_return;
  // The type is checked first because QVariant would also turn other values, such as a non-zero
  // number, into true. Leaving the wizard without a result therefore causes no reload.
  if (sent.typeId() == QMetaType::Bool && sent.toBool()) _loadData();
}

// Reached from the pills, the hero's figures and the exclusive notice. The search text is left
// alone, so a story must still pass both tests to be listed.
void WriterDashboardScreen::setFilter(const QString& key) {
  m_.filterKey = key;
  rebuildStories();
}

void WriterDashboardScreen::setSearch(const QString& text) {
  m_.search = text;
  rebuildStories();
}

// ---- building ---------------------------------------------------------------------------------------

void WriterDashboardScreen::rebuild() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The list lives on across rebuilds (a pull may be running on it, and it keeps its place): take it
  // out before the old background goes. So does the search field the writer may be typing in.
  list_->setParent(nullptr);
  parkSearch();
  // Everything still inside the old background goes here, which is why the list and the search
  // field were moved out above.
  clearLayout(lay);
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(_header());
  col->addWidget(list_, 1);
  list_->setIndicatorColour(colors_.accent());
  list_->clear();
  // Marks that no story part exists yet. Until _body sets it again, a filter or search change only
  // updates the model, and rebuildStories returns at once.
  storiesSection_ = -1;
  if (m_.loading)
    _skeleton();
  else
    _body();
  lay->addWidget(new LuxAmbient(colors_, page));
}

// A negative riseIndex adds the block without an entrance. The key names a block across rebuilds,
// so it must be the same each time for the same content and differ between blocks.
void WriterDashboardScreen::addBlock(QWidget* w, int riseIndex, const QString& key) {
  // A block the page has shown before stands in place; only new ones rise.
  QWidget* shown = riseIndex >= 0 ? new LuxRise(w, riseIndex, list_->entrances(), key) : w;
  list_->addWidget(new MaxWidthColumn(shown, kMaxWidth, kDashFit));
}

// Moves the search field out of the list and under the screen itself, so that clearing the list
// does not destroy it. Does nothing before the field is made or when it is already parked. Focus
// is saved before hide, because a hidden widget loses it.
void WriterDashboardScreen::parkSearch() {
  if (!search_ || search_->parentWidget() == this) return;
  keepFocus(search_);
  search_->hide();
  search_->setParent(this);
}

// The sideways row a rebuild replaces goes on from where the writer had moved it.
void WriterDashboardScreen::carrySideways(QPointer<QScrollArea>& kept, QScrollArea* made) {
  // On the first build there is nothing to carry over, and the QPointer also reads as null once
  // the old area has been destroyed. The new area is then remembered for the next rebuild.
  if (kept) holdScrollPlace(made, kept->horizontalScrollBar()->value(), Qt::Horizontal);
  kept = made;
}

// Stands in for the body with grey blocks in roughly its order: the hero, three figures, one bar
// for the actions and three cards. It is added as a single block without an entrance.
void WriterDashboardScreen::_skeleton() {
  auto block = [this](double h, double r) { return new LuxSkeleton(colors_, std::nullopt, h, r); };
  auto* top = new QWidget;
  top->setObjectName(QStringLiteral("dashSkeleton"));
  auto* col = new QVBoxLayout(top);
  col->setContentsMargins(0, 6, 0, 0);
  col->setSpacing(12);
  col->addWidget(block(150, 24));
  auto* figures = new QHBoxLayout;
  figures->setSpacing(10);
  for (int i = 0; i < 3; ++i) figures->addWidget(block(64, 16));
  col->addLayout(figures);
  col->addWidget(block(64, 18));
  for (int i = 0; i < 3; ++i) col->addWidget(block(104, 20));
  addBlock(top);
}

// Adds the blocks from top to bottom, with the spotlight and the notice present only when they
// have something to say. Those two share rise index 1 so that the page keeps the same rhythm
// whether one, both or neither is there. The heading and the search field come without an
// entrance.
void WriterDashboardScreen::_body() {
  addBlock(_hero(), 0, QStringLiteral("hero"));
  const QList<Json> revision = m_.revisionStories();
  if (!revision.isEmpty()) addBlock(_revisionSpotlight(revision), 1, QStringLiteral("spotlight"));
  if (m_.exclusivePending() > 0) addBlock(_notice(), 1, QStringLiteral("notice"));
  auto* actions = new QWidget;
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(_action(true), 1);
  row->addWidget(_action(false), 1);
  addBlock(actions, 2, QStringLiteral("actions"));
  addBlock(_heading());
  addBlock(_search());
  // Taken after the last fixed block and before the first pill: whatever is added from here on is
  // what rebuildStories cuts off and makes again.
  storiesSection_ = list_->sectionCount();
  rebuildStories();
}

// Cuts the list back to the fixed blocks and adds the pills, the cards and the bottom space again.
// It needs a finished body, so it leaves early while the skeleton is shown.
void WriterDashboardScreen::rebuildStories() {
  if (storiesSection_ < 0 || m_.loading) return;
  parkSearch();
  list_->truncate(storiesSection_);
  addBlock(_pills());
  // Two kinds of empty are told apart: a writer with no stories is invited to send the first,
  // while one whose filter or search matches nothing is told just that.
  if (m_.stories.isEmpty()) {
    addBlock(
        _empty(QStringLiteral("✍️"), QStringLiteral("প্রথম গল্পের অপেক্ষায়"),
               QStringLiteral("\"নতুন গল্প জমা দিন\" চেপে আপনার প্রথম গল্পটি পাঠান — পাঠকেরা অপেক্ষা করছে।")));
  } else {
    const QList<Json> shown = m_.visible();
    // The index is capped at 8, so card 3 rises with index 3 and cards 8, 9 and 30 all with 8; a
    // long list does not stretch the entrance. The key holds the story's id and not its position,
    // so a card is still recognised when a filter moves it up or down.
    for (int i = 0; i < shown.size(); ++i)
      addBlock(_storyCard(shown[i]), std::min(i, 8),
               QStringLiteral("story:") + asText(json::at(shown[i], "id")));
    if (shown.isEmpty())
      addBlock(_empty(QStringLiteral("🔍"), QStringLiteral("কিছু পাওয়া যায়নি"),
                      QStringLiteral("এই তালিকায় বা এই খোঁজে কোনো গল্প নেই।")));
  }
  // Room below the last card. It lies after storiesSection_, so it is cut off with the cards and
  // has to be added each time.
  auto* end = new QWidget;
  end->setFixedHeight(24);
  list_->addWidget(end);
}

QWidget* WriterDashboardScreen::_header() {
  return studioTitleBar(colors_, this,
                        {.name = QStringLiteral("dashHeader"),
                         .caption = QStringLiteral("ভেলুমান লেখক স্টুডিও"),
                         .title = QStringLiteral("লেখক ড্যাশবোর্ড"),
                         .titlePx = 20,
                         .titleName = QStringLiteral("dashTitle")});
}

// The glass card at the top: avatar, greeting and name above a strip of three figures that double
// as filter buttons. Nothing here is updated in place; new figures appear through the next
// rebuild.
QWidget* WriterDashboardScreen::_hero() {
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  const QString name = _name();
  auto* avatar = new DashAvatar(colors_, name, sessionUser ? sessionUser->profilePictureUrl() : QString());
  avatar->setObjectName(QStringLiteral("heroAvatar"));
  top->addWidget(new StudioSpinRing(colors_, 76, avatar), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(colourLabel(QStringLiteral("স্বাগতম"), luxTextFont(12.5, 600), colors_.textMuted()));
  auto* nameLabel = audioLabel(name.trimmed().isEmpty() ? QStringLiteral("লেখক") : name,
                               luxSerif(colors_.text(), 21, {.weight = 800}).font(), colors_.text(), true);
  nameLabel->setObjectName(QStringLiteral("heroName"));
  texts->addWidget(nameLabel);
  auto* line = new QHBoxLayout;
  line->setSpacing(7);
  QLabel* lineText = nullptr;
  // The test is whether the stats carry a readers field, not its value: a count of 0 is still
  // shown as a figure, and stats without the field get the question instead.
  if (m_.hasReaders()) {
    line->addWidget(new LuxLiveDot(colors_.green(), 7), 0, Qt::AlignVCenter);
    lineText = colourLabel(luxBnComma(m_.stat("readers")) + QStringLiteral(" জন পাঠক আপনার গল্প পড়েছেন"),
                           luxTextFont(12.5, 600), colors_.textSoft());
  } else {
    lineText = colourLabel(QStringLiteral("আজ নতুন কী লিখছেন?"), luxTextFont(12.5, 600), colors_.textSoft());
  }
  lineText->setObjectName(QStringLiteral("heroLine"));
  lineText->setWordWrap(true);
  line->addWidget(lineText, 1);
  texts->addLayout(line);
  top->addLayout(texts, 1);
  col->addLayout(top);

  auto* strip = new QHBoxLayout;
  strip->setSpacing(0);
  // Ties one number of the stats to its caption, its dot and the filter a tap sets. The keys
  // differ on purpose: "pending" leads to the "review" filter and "approved" to "published".
  struct Figure {
    const char* key;
    QString caption;
    QColor dot;
    QString filter;
  };
  const Figure figures[] = {
      {"total", QStringLiteral("মোট গল্প"), colors_.gradColors().value(0), QStringLiteral("all")},
      {"pending", QStringLiteral("পর্যালোচনায়"), colors_.amber(), QStringLiteral("review")},
      {"approved", QStringLiteral("প্রকাশিত"), colors_.green(), QStringLiteral("published")},
  };
  bool first = true;
  for (const Figure& f : figures) {
    // A thin rule goes before each figure but the first, so three figures get two rules.
    if (!first) {
      DashPanelLook ruleLook;
      ruleLook.fill = colors_.border2();
      ruleLook.borderWidth = 0;
      ruleLook.radius = 0;
      auto* rule = new DashPanel(ruleLook);
      rule->setFixedWidth(1);
      rule->setMinimumHeight(40);
      strip->addWidget(rule);
    }
    first = false;
    DashPanelLook look;
    look.fill = Qt::transparent;
    look.borderWidth = 0;
    // Copied into a local so that the tap handler owns its string; the figures array is gone once
    // this method returns.
    const QString filter = f.filter;
    auto* cell = new DashPanel(look, [this, filter]() { setFilter(filter); });
    cell->setObjectName(QStringLiteral("figure_") + QString::fromLatin1(f.key));
    auto* cl = new QVBoxLayout(cell);
    cl->setContentsMargins(4, 2, 4, 2);
    cl->setSpacing(2);
    auto* number =
        dashFigure(m_.stat(f.key), luxSerif(colors_.text(), 22, {.weight = 800}).font(), colors_.text());
    // The number label is new on each rebuild, so what it showed before is kept outside it, in the
    // list's entrance record, under the stat's name.
    number->keepFigure(list_->entrances(), QStringLiteral("figure:") + QString::fromLatin1(f.key));
    number->setObjectName(QStringLiteral("figureNumber"));
    number->setAlignment(Qt::AlignCenter);
    cl->addWidget(number);
    auto* cap = new QHBoxLayout;
    cap->setSpacing(5);
    cap->addStretch(1);
    cap->addWidget(new StudioDot(f.dot, 7), 0, Qt::AlignVCenter);
    cap->addWidget(colourLabel(f.caption, luxTextFont(11.5, 600), colors_.textMuted()));
    cap->addStretch(1);
    cl->addLayout(cap);
    strip->addWidget(cell, 1);
  }
  col->addLayout(strip);

  LuxGlassOptions o;
  o.padding = QMargins(18, 18, 18, 16);
  o.radius = 26;
  o.shadow = true;
  auto* glass = new LuxGlass(colors_, inner, o);
  glass->setObjectName(QStringLiteral("dashHero"));
  return glass;
}

// Shows the stories in revision as a sideways row of tiles in an orange card. It gets the
// unfiltered list from _body, so the tiles and their count do not depend on the chosen pill or the
// search.
QWidget* WriterDashboardScreen::_revisionSpotlight(const QList<Json>& stories) {
  const QColor orange = dashOrange();
  DashPanelLook look;
  look.gradient = alignedGradient({-1, -1}, {1, 1},
                                  {{0.0, withAlphaPct(orange, colors_.isDark ? 16 : 12)},
                                   {1.0, withAlphaPct(colors_.pink(), colors_.isDark ? 9 : 6)}});
  look.border = withAlphaPct(orange, 55);
  look.borderWidth = 1.2;
  look.radius = 22;
  auto* card = new DashPanel(look);
  card->setObjectName(QStringLiteral("revisionSpotlight"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(dashDisc(40, {{0.0, orange}, {1.0, colors_.pink()}}, QStringLiteral("edit_note")), 0,
                  Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(colourLabel(QStringLiteral("সংশোধন দরকার"),
                               luxSerif(colors_.text(), 16, {.weight = 800}).font(), colors_.text()));
  texts->addWidget(colourLabel(
      QStringLiteral(
          "রিভিউয়ার কিছু জিনিস ঠিক করতে বলেছেন — ১৪ দিনের মধ্যে ঠিক করে জমা না দিলে গল্প নিজে মুছে যায়"),
      luxTextFont(12), colors_.textSoft(), true));
  head->addLayout(texts, 1);
  auto* badge = new StudioTintChip(orange, 100, 100, nullptr, luxBn(qint64(stories.size())), Qt::white, 12);
  badge->setObjectName(QStringLiteral("spotlightCount"));
  head->addWidget(badge, 0, Qt::AlignTop);
  col->addLayout(head);

  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(10);
  for (const Json& story : stories) {
    DashPanelLook small;
    small.fill = colors_.isDark ? withAlphaPct(QColor(Qt::black), 22) : withAlphaPct(QColor(Qt::white), 80);
    small.border = withAlphaPct(orange, 35);
    small.radius = 16;
    // The story is captured by value because the tile lives on after the list passed in here is
    // gone.
    auto* tile = new DashPanel(small, [this, story]() { _openStory(story); });
    tile->setObjectName(QStringLiteral("spotlightStory"));
    tile->setFixedSize(236, 96);
    auto* tl = new QHBoxLayout(tile);
    tl->setContentsMargins(9, 9, 10, 9);
    tl->setSpacing(10);
    tl->addWidget(new VlCover(story, 52, 78, 9, 120), 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* title =
        audioLabel(asText(json::at(story, "story_title")), luxTextFont(13.5, 700), colors_.text(), true);
    lines->addWidget(title);
    lines->addWidget(colourLabel(QStringLiteral("ঠিক করুন →"), luxTextFont(12, 800), orange));
    // The third line has three outcomes: a paused clock wins and hides the days, otherwise the
    // days left are shown when the story carries them, and with neither there is no line at all.
    QLabel* third = nullptr;
    if (isTrue(json::at(story, "revision_paused"))) {
      third = colourLabel(QStringLiteral("⏸ সময় থামানো আছে"),
                          luxTextFont(11.5, 700), colors_.teal());
    } else if (story.contains("revision_days_left")) {
      const qint64 n = asInt(story["revision_days_left"]);
      third = colourLabel(QStringLiteral("⏳ আর ") + luxBn(n) + QStringLiteral(" দিন বাকি"),
                          luxTextFont(11.5, 700), dashDaysColour(colors_, n));
    }
    if (third) {
      third->setObjectName(QStringLiteral("spotlightDays"));
      lines->addWidget(third);
    }
    lines->addStretch(1);
    tl->addLayout(lines, 1);
    rl->addWidget(tile);
  }
  // The scroll area will not resize the row, so it has to take its full width here, after the last
  // tile is in. The area is the tile height of 96 plus 8 for the scroll bar.
  row->adjustSize();
  QScrollArea* tiles = dashSideways(row, 96 + 8, colors_);
  carrySideways(spotlightArea_, tiles);
  col->addWidget(tiles);
  return card;
}

// Counts the stories whose exclusive choice is still open. A tap sets the filter to "all", because
// a narrower filter could be hiding the very cards that carry the open-choice tag.
QWidget* WriterDashboardScreen::_notice() {
  DashPanelLook look;
  look.fill = withAlphaPct(colors_.accent(), colors_.isDark ? 12 : 8);
  look.border = withAlphaPct(colors_.accent(), 30);
  look.radius = 20;
  auto* card = new DashPanel(look, [this]() { setFilter(QStringLiteral("all")); });
  card->setObjectName(QStringLiteral("exclusiveNotice"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 12, 12);
  row->setSpacing(12);
  const QList<QColor> g = colors_.gradColors();
  row->addWidget(dashDisc(38, {{0.0, g.value(0)}, {1.0, g.value(1)}}, QStringLiteral("diamond")), 0,
                 Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* first =
      colourLabel(luxBn(qint64(m_.exclusivePending())) + QStringLiteral("টি গল্পে এক্সক্লুসিভ বাছাই বাকি"),
                  luxTextFont(14, 800), colors_.text(), true);
  first->setObjectName(QStringLiteral("noticeTitle"));
  texts->addWidget(first);
  texts->addWidget(colourLabel(QStringLiteral("নিচে \"বাছাই বাকি\" লেখা গল্পে ট্যাপ করে হ্যাঁ/না বেছে নিন"),
                               luxTextFont(12), colors_.textSoft(), true));
  row->addLayout(texts, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.accentText()), 0, Qt::AlignVCenter);
  return card;
}

// Makes either of the two tiles that start a submission: the primary one in the gradient opens an
// empty wizard, the other one in glass starts it from a file.
QWidget* WriterDashboardScreen::_action(bool primary) {
  DashPanelLook look;
  look.radius = 18;
  if (primary) {
    QGradientStops stops;
    const QList<QColor> g = colors_.gradColors();
    // Spreads the colours evenly from 0 to 1: three colours land at 0, 0.5 and 1. A single colour
    // is put at 0, which avoids dividing by zero.
    for (int i = 0; i < g.size(); ++i) stops.append({g.size() > 1 ? double(i) / (g.size() - 1) : 0.0, g[i]});
    look.gradient = alignedGradient({-1, -1}, {1, 1}, stops);
    look.borderWidth = 0;
    look.glow = withAlphaPct(g.value(0), colors_.isDark ? 45 : 35);
  } else {
    look.fill = colors_.glass();
    look.border = colors_.border2();
  }
  // The wizard's argument is fromFile, hence the negation: the primary tile passes false.
  auto* tile = new DashPanel(look, [this, primary]() { _openSubmissionForm(!primary); });
  tile->setObjectName(primary ? QStringLiteral("newStoryAction") : QStringLiteral("fileAction"));
  tile->setFixedHeight(64);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(10);
  if (primary) {
    DashPanelLook box;
    box.fill = withAlphaPct(QColor(Qt::white), 22);
    box.borderWidth = 0;
    box.radius = 12;
    auto* ib = new DashPanel(box);
    ib->setFixedSize(38, 38);
    auto* il = new QVBoxLayout(ib);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(new Icon(QStringLiteral("add"), 22, Qt::white), 0, Qt::AlignCenter);
    row->addWidget(ib, 0, Qt::AlignVCenter);
  } else {
    const QColor blue = QColor::fromRgba(kDashBlue);
    DashPanelLook box;
    box.fill = withAlphaPct(blue, 16);
    box.border = withAlphaPct(blue, 35);
    box.radius = 12;
    auto* ib = new DashPanel(box);
    ib->setFixedSize(38, 38);
    auto* il = new QVBoxLayout(ib);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(new Icon(QStringLiteral("description"), 20, blue), 0, Qt::AlignCenter);
    row->addWidget(ib, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  const QColor ink = primary ? QColor(Qt::white) : colors_.text();
  texts->addWidget(audioLabel(primary ? QStringLiteral("নতুন গল্প") : QStringLiteral("Word ফাইল"),
                              luxTextFont(14.5, 800), ink, true));
  texts->addWidget(audioLabel(primary ? QStringLiteral("লিখে জমা দিন") : QStringLiteral(".docx থেকে জমা দিন"),
                              luxTextFont(11.5, 500), primary ? withAlphaPct(ink, 82) : colors_.textMuted(),
                              true));
  row->addLayout(texts, 1);
  return tile;
}

// The badge counts the stories held by the model, not those the filter leaves and not the total
// from the stats. The heading lies above storiesSection_, so it is renewed only by a full rebuild.
QWidget* WriterDashboardScreen::_heading() {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(2, 8, 2, 0);
  row->setSpacing(9);
  DashPanelLook bar;
  const QList<QColor> g = colors_.gradColors();
  bar.gradient = alignedGradient({0, -1}, {0, 1}, {{0.0, g.value(0)}, {1.0, g.value(2)}});
  bar.borderWidth = 0;
  bar.radius = 2;
  auto* accent = new DashPanel(bar);
  accent->setFixedSize(4, 20);
  row->addWidget(accent, 0, Qt::AlignVCenter);
  row->addWidget(colourLabel(QStringLiteral("আমার গল্প"), luxSerif(colors_.text(), 18, {.weight = 800}).font(),
                             colors_.text()));
  auto* badge =
      new StudioTintChip(colors_.accent(), 14, 30, nullptr,
                         luxBn(qint64(m_.stories.size())) + QStringLiteral("টি"), colors_.accentText());
  badge->setObjectName(QStringLiteral("storyCountBadge"));
  row->addWidget(badge, 0, Qt::AlignVCenter);
  row->addStretch(1);
  return w;
}

QWidget* WriterDashboardScreen::_search() {
  StudioInputOptions o;
  o.prefix = QStringLiteral("search");
  const StudioInput look = studioInput(colors_, QStringLiteral("গল্পের নাম বা ক্যাটাগরি খুঁজুন…"), o);
  // Made once: a rebuild moves it with its text, caret and focus.
  if (search_) {
    // The kept field still wears the colours it was made with, so a rebuild after a theme change
    // must hand it the new look. It was hidden when parked and has to be shown again.
    search_->setDecoration(look);
    search_->show();
    return search_;
  }
  auto* field = new StudioInputField(look);
  field->setObjectName(QStringLiteral("dashSearch"));
  // The text goes in before the signal is connected; the other way round, filling the field would
  // already call setSearch while the page is being built.
  field->edit()->setText(m_.search);
  connect(field->edit(), &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });
  search_ = field;
  return field;
}

// The counts of the first three pills come from the stats, the revision count from the stories
// themselves, so they need not add up. The revision pill appears only when there is such a story.
QWidget* WriterDashboardScreen::_pills() {
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 2, 0, 2);
  rl->setSpacing(8);
  rl->addWidget(_pill(QStringLiteral("all"), QStringLiteral("সব"), m_.stat("total")));
  rl->addWidget(_pill(QStringLiteral("published"), QStringLiteral("প্রকাশিত"), m_.stat("approved")));
  rl->addWidget(_pill(QStringLiteral("review"), QStringLiteral("পর্যালোচনায়"), m_.stat("pending")));
  const int revision = m_.revisionCount();
  if (revision > 0)
    rl->addWidget(_pill(QStringLiteral("revision"), QStringLiteral("⚠️ সংশোধন"), revision,
                        dashOrange()));
  // As in the spotlight, the row must reach its full size before it goes into the area. The 8
  // added to its height is room for the scroll bar.
  row->adjustSize();
  auto* area = dashSideways(row, row->sizeHint().height() + 8, colors_);
  area->setObjectName(QStringLiteral("filterPills"));
  carrySideways(pillsArea_, area);
  // Stored only after the pills are made, since _pill reads the previous key to find the look each
  // one starts from.
  pillsKey_ = m_.filterKey;
  return area;
}

QWidget* WriterDashboardScreen::_pill(const QString& key, const QString& label, qint64 count,
                                      std::optional<QColor> accent) {
  // The pill blends from the look it had on the last build: only a change of filter moves pills.
  const bool selected = m_.filterKey == key;
  // Going from "all" to "review", the "all" pill has was true and selected false, the "review"
  // pill the reverse, and the others are equal on both. On the very first build no key is stored,
  // so was equals selected and nothing moves.
  const bool was = pillsKey_ ? *pillsKey_ == key : selected;
  auto* pill = new DashPill(
      colors_, label, count, selected, accent, [this, key]() { setFilter(key); }, nullptr, was);
  pill->setObjectName(QStringLiteral("pill_") + key);
  return pill;
}

QWidget* WriterDashboardScreen::_statusPill(const QString& status) {
  const WriterStatusInfo info = WriterDashboardModel::statusInfo(status, colors_.isDark);
  // The chip is marked live for the two states that wait on a reviewer. Revision waits on the
  // writer, and published and rejected are settled, so those stay still.
  const bool live = status == QLatin1String("review") || status == QLatin1String("published_pending");
  return studioStatusChip(colors_, info.label, info.colour, live);
}

// A strong tag has a fuller fill and border, for something the writer still has to do; a weak one
// merely informs. On the light theme the text is darkened by a quarter so that it stands out from
// its own pale tint.
QWidget* WriterDashboardScreen::_tag(const QString& text, const QColor& colour, bool strong) {
  auto* chip = new StudioTintChip(colour, strong ? 16 : 10, strong ? 45 : 25,
                                  new Icon(QStringLiteral("diamond"), 12, colour), text,
                                  colors_.isDark ? colour : towardBlack(colour, 0.25));
  chip->setObjectName(QStringLiteral("storyTag"));
  return chip;
}

// One story of the list: cover, title, type and genre, status chips and, for a story in revision,
// a hint with the time left. Stories in revision get the orange gradient and border in place of
// the glass look, and tapping any card opens its detail page.
QWidget* WriterDashboardScreen::_storyCard(const Json& story) {
  const QString status = WriterDashboardModel::statusOf(story);
  const bool revision = status == QLatin1String("revision");
  const QColor orange = dashOrange();
  DashPanelLook look;
  look.radius = 20;
  if (revision) {
    look.gradient = alignedGradient({-1, -1}, {1, 1},
                                    {{0.0, withAlphaPct(orange, colors_.isDark ? 14 : 10)},
                                     {1.0, withAlphaPct(colors_.pink(), colors_.isDark ? 7 : 5)}});
    look.border = orange;
    look.borderWidth = 1.4;
  } else {
    look.fill = colors_.glass();
    look.border = colors_.border2();
  }
  // Holds its own copy of the story, so the tap does not depend on the list the card was built
  // from.
  auto* card = new DashPanel(look, [this, story]() { _openStory(story); });
  card->setObjectName(QStringLiteral("storyCard"));
  card->setProperty("storyId", asInt(json::at(story, "id")));
  card->setProperty("status", status);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  auto* cover = new VlCover(story, 54, 78, 11, 140);
  // The cover takes ownership of the effect, so nothing has to delete it here.
  cover->setGraphicsEffect(new LuxShadowEffect(colors_.softShadow(), 11));
  row->addWidget(cover, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(5);
  auto* title = audioLabel(asText(json::at(story, "story_title")), luxSerif(colors_.text(), 15).font(),
                           colors_.text(), true);
  title->setObjectName(QStringLiteral("cardTitle"));
  col->addWidget(title);
  QStringList parts;
  const QString type = asText(json::at(story, "story_type"));
  const QString sub = asText(json::at(story, "sub_genre"));
  // The sub-genre is the more exact of the two and replaces the genre when it is not blank. Empty
  // parts are left out below, so a story with no type shows just its genre, without a stray dot.
  const QString genre = sub.trimmed().isEmpty() ? asText(json::at(story, "genre")) : sub;
  if (!type.isEmpty()) parts << type;
  if (!genre.isEmpty()) parts << genre;
  auto* info = new QHBoxLayout;
  info->setSpacing(5);
  auto* infoText = audioLabel(parts.join(QStringLiteral(" · ")), luxTextFont(12), colors_.textMuted(), true);
  infoText->setObjectName(QStringLiteral("cardInfo"));
  info->addWidget(infoText, 1);
  // As in the hero, a story with 0 readers still shows the figure; only one without the field
  // leaves it out.
  if (story.contains("readers")) {
    info->addWidget(new Icon(QStringLiteral("group"), 14, colors_.textMuted()), 0, Qt::AlignVCenter);
    auto* readers =
        colourLabel(luxBnComma(asInt(story["readers"])), luxTextFont(12, 600), colors_.textMuted());
    readers->setObjectName(QStringLiteral("cardReaders"));
    info->addWidget(readers);
  }
  col->addLayout(info);
  auto* chipsBox = new QWidget;
  chipsBox->setObjectName(QStringLiteral("cardChips"));
  auto* chips = new FlowLayout(chipsBox, 6, 6, Qt::AlignLeft | Qt::AlignVCenter);
  chips->addWidget(_statusPill(status));
  const QList<QColor> g = colors_.gradColors();
  // Three outcomes: an open choice gets the strong tag, a story chosen as exclusive the weak one,
  // and a story chosen as not exclusive no tag. The open choice is tested first because
  // isExclusive is false for it as well.
  if (!WriterDashboardModel::exclusiveChosen(story))
    chips->addWidget(_tag(QStringLiteral("বাছাই বাকি"), g.value(1), true));
  else if (WriterDashboardModel::isExclusive(story))
    chips->addWidget(_tag(QStringLiteral("এক্সক্লুসিভ"), g.value(0), false));
  col->addWidget(chipsBox);
  if (revision) {
    auto* hint = colourLabel(QStringLiteral("ট্যাপ করে রিভিউয়ারের বার্তা দেখুন ও ঠিক করুন"), luxTextFont(12, 700),
                             orange, true);
    hint->setObjectName(QStringLiteral("revisionHint"));
    col->addWidget(hint);
    // The whole line depends on the days field. When the clock is paused the text says so and
    // drops the number, though the colour still follows the days: pink at 3, muted at 4.
    if (story.contains("revision_days_left")) {
      const qint64 n = asInt(story["revision_days_left"]);
      const Json& paused = json::at(story, "revision_paused");
      const QString text =
          isTrue(paused) ? QStringLiteral(
                               "⏸ ভেলুমান আপনার সময় থামিয়ে "
                               "রেখেছে "
                               "— "
                               "এখন "
                               "মুছবে "
                               "না")
                         : QStringLiteral("⏳ আর ") + luxBn(n) +
                               QStringLiteral(" দিনের মধ্যে সংশোধন না করলে গল্পটি নিজে মুছে যাবে");
      auto* days = colourLabel(text, luxTextFont(11.5, 600), dashDaysColour(colors_, n), true);
      days->setObjectName(QStringLiteral("revisionDays"));
      col->addWidget(days);
    }
  }
  row->addLayout(col, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 22, revision ? orange : colors_.textMuted()), 0,
                 Qt::AlignVCenter);
  return card;
}

// Shared by both empty states, which differ only in their emoji and words. The title and text are
// centred one by one, as the labels fill the width of the card.
QWidget* WriterDashboardScreen::_empty(const QString& emoji, const QString& title, const QString& text) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(20, 26, 20, 26);
  l->setSpacing(8);
  auto* glyph = new QLabel(emoji);
  // Plain text keeps QLabel from guessing whether the string is rich text.
  glyph->setTextFormat(Qt::PlainText);
  QFont ef = luxTextFont(38);
  glyph->setFont(ef);
  glyph->setAlignment(Qt::AlignCenter);
  l->addWidget(new DashFloat(glyph), 0, Qt::AlignHCenter);
  auto* t = colourLabel(title, luxSerif(colors_.text(), 17).font(), colors_.text());
  t->setObjectName(QStringLiteral("emptyTitle"));
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  auto* s = colourLabel(text, luxTextFont(13), colors_.textMuted(), true);
  s->setObjectName(QStringLiteral("emptyText"));
  s->setAlignment(Qt::AlignCenter);
  l->addWidget(s);
  LuxGlassOptions o;
  o.radius = 24;
  auto* glass = new LuxGlass(colors_, inner, o);
  glass->setObjectName(QStringLiteral("emptyState"));
  return glass;
}
