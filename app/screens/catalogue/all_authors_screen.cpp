/*
 * Shows one growing JSON list, authors_, as sections of a scroll list. The header is made once and
 * stays section 0; rebuild derives the spotlight and grid lists through refilter, then either
 * replaces the sections below the header or lengthens the grid and swaps the footer. _loadMore
 * calls rebuild before and after its request, so the loading and failure flags must be set before
 * each call. Loads start from the list's paging callback, which hands the answer straight to the
 * list, or from loadAndPage, which passes it on itself.
 */
#include "all_authors_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/place_medal.h"
#include "widgets/lux/lux_text_button.h"
#include "widgets/people/authors_section.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/page_guard.h"
#include "services/story_extra_api.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/verified_badge.h"
#include "widgets/colour_label.h"

namespace {

// Latin capitals to small letters; every other character as it is.
QString latinLower(const QString& s) {
  QString out = s;
  // 'A' is 65 and 'a' is 97, so adding 32 lowers a capital. 'É' (201) lies outside the range and
  // stays, which QString::toLower would have changed.
  for (QChar& c : out)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return out;
}

// A box with side margins, centred at most the page's width.
QWidget* framed(QWidget* child, const QMargins& margins) {
  auto* box = new QWidget;
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(margins);
  lay->setSpacing(0);
  lay->addWidget(child);
  return new MaxWidthColumn(box, AllAuthorsScreen::kMaxWidth);
}

// The page title painted with a horizontal gradient.
class GradientTitle : public QWidget {
 public:
  GradientTitle(const QString& text, const LuxColors& c) : text_(text) {
    style_ = luxSerif(c.text(), 30, {.weight = 800, .height = 1.25});
    stops_ = {{0, c.text()}, {0.6, c.accentText()}, {1, c.pink()}};
    // Rounded up, so a fractional line height never leaves the widget shorter than its line.
    setFixedHeight(int(std::ceil(style_.lineHeight())));
  }
  QSize sizeHint() const override { return {QFontMetrics(style_.font()).horizontalAdvance(text_), height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFont f = style_.font();
    // The gradient spans the text, not the widget. A title 200 pixels wide in a 960-pixel widget
    // reaches its last colour at 200; spread over 960 it would barely leave the first. A title too
    // long for the widget uses the widget's width instead.
    const double w = std::min<double>(width(), QFontMetricsF(f).horizontalAdvance(text_));
    // At least one pixel long, because a gradient whose start and end coincide has no direction.
    QLinearGradient g(0, 0, std::max(1.0, w), 0);
    g.setStops(stops_);
    drawGradientText(p, rect(), Qt::AlignLeft | Qt::AlignVCenter, text_, f, g);
  }

 private:
  QString text_;
  LuxTextStyle style_;
  QGradientStops stops_;
};

}  // namespace

AllAuthorsScreen::AllAuthorsScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AllAuthorsScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("authorsList"));
  list_->setIndicatorColour(colors_.accent());
  lay->addWidget(new LuxAmbient(colors_, list_));
  // The header has to exist before the first rebuild: rebuild writes to pillLabel_ without a null
  // check and keeps section 0, which must be this header.
  buildHeader();
  rebuild();
  list_->setPaging(kThreshold, [this]() { return _loadMore(); });
  // A QCoro task runs at once up to its first suspension, so _loadMore has already set loading_
  // and replaced the empty-list line with the busy arc when the constructor returns.
  loadAndPage();
}

// The search text may stand anywhere in the name, so "LANE" finds "Story Lane". Both sides are
// lowered by the same rule, which keeps the test symmetrical.
bool AllAuthorsScreen::matches(const QString& name, const QString& search) {
  return latinLower(name).contains(latinLower(search));
}

// The grid spans the whole list width, so the centring done elsewhere by MaxWidthColumn is done
// here through the side margins. At width 1400 the content is 1000 and each side gets 200 + 20 =
// 220.
GridGeometry AllAuthorsScreen::gridAt(int width) {
  const int content = std::min(width, kMaxWidth);
  const int side = (width - content) / 2 + 20;
  const double usable = std::max(1, content - 40);
  GridGeometry g;
  // Rounding up favours more, narrower cards around 190 pixels wide. A 1000-pixel page has 960
  // usable, 960 / 202 = 4.75, hence 5 columns; a 360-pixel page has 320, 1.58, hence 2.
  g.columns = std::max(1, int(std::ceil(usable / (190.0 + 12.0))));
  g.cellHeight = 196;
  g.rowGap = 12;
  g.columnGap = 12;
  g.margins = QMargins(side, 0, side, 0);
  return g;
}

// Counts the authors loaded so far, whatever the search shows. With 24 loaded and more to come it
// reads ২৪+; the plus goes once hasMore_ is false.
QString AllAuthorsScreen::pillText() const {
  return toBn(QString::number(authors_.size())) + (hasMore_ ? QStringLiteral("+") : QString()) +
         QStringLiteral(" জন লেখক");
}

// Runs once, from the constructor. Since rebuild never removes this section, the search field
// keeps its text and focus while the results below it change, and pillLabel_ and searchField_ can
// be plain pointers.
void AllAuthorsScreen::buildHeader() {
  auto* column = new QWidget;
  auto* lay = new QVBoxLayout(column);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  // Top row: back and the count pill.
  auto* top = new QHBoxLayout;
  top->setContentsMargins(16, 8, 20, 0);
  top->addWidget(
      luxBackButton(colors_, this, {.icon = QStringLiteral("arrow_back"), .onlyWhenItCanPop = false}));
  top->addStretch(1);
  auto* pillContent = new QWidget;
  auto* pillLay = new QHBoxLayout(pillContent);
  pillLay->setContentsMargins(0, 0, 0, 0);
  pillLay->setSpacing(7);
  pillLay->addWidget(new LuxLiveDot(colors_.green(), 6));
  pillLabel_ = colourLabel(pillText(), luxTextFont(12, 600), colors_.text());
  pillLabel_->setObjectName(QStringLiteral("countPill"));
  pillLay->addWidget(pillLabel_);
  LuxGlassOptions pill;
  pill.radius = 20;
  pill.padding = QMargins(12, 7, 14, 7);
  top->addWidget(new LuxGlass(colors_, pillContent, pill));
  lay->addLayout(top);

  // Heading block: title, line and search.
  auto* heading = new QWidget;
  auto* hl = new QVBoxLayout(heading);
  hl->setContentsMargins(20, 18, 20, 0);
  hl->setSpacing(0);
  hl->addWidget(new GradientTitle(AuthorsSection::kTitle, colors_));
  hl->addSpacing(4);
  auto* line = colourLabel(QStringLiteral("প্রিয় লেখককে অনুসরণ করুন — নতুন বই এলেই প্রথমে জানবেন"),
                           luxTextFont(13), colors_.textMuted());
  line->setWordWrap(true);
  hl->addWidget(line);
  hl->addSpacing(16);
  auto* searchRow = new QWidget;
  auto* sl = new QHBoxLayout(searchRow);
  sl->setContentsMargins(14, 0, 14, 0);
  sl->setSpacing(10);
  sl->addWidget(new Icon(QStringLiteral("search"), 21, colors_.textMuted()));
  searchField_ = new QLineEdit;
  searchField_->setObjectName(QStringLiteral("authorSearch"));
  searchField_->setPlaceholderText(QStringLiteral("লেখকের নাম খুঁজুন..."));
  searchField_->setFrame(false);
  searchField_->setFont(luxTextFont(14.5));
  searchField_->setStyleSheet(
      QStringLiteral("QLineEdit{background:transparent;color:%1;border:none}").arg(colors_.text().name()));
  QPalette sp = searchField_->palette();
  sp.setColor(QPalette::PlaceholderText, colors_.textMuted());
  searchField_->setPalette(sp);
  sl->addWidget(searchField_, 1);
  searchRow->setFixedHeight(50);
  LuxGlassOptions search;
  search.radius = 16;
  search.shadow = !colors_.isDark;
  hl->addWidget(new LuxGlass(colors_, searchRow, search));
  lay->addWidget(new LuxRise(heading, 0));
  connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Trimming makes a search of nothing but spaces count as no search, so the spotlight stays.
    search_ = text.trimmed();
    rebuild();
  });
  list_->addWidget(new MaxWidthColumn(column, kMaxWidth));
}

// Rebuilds both derived lists from scratch in the order of authors_. Without a search, 24 authors
// give 3 in the spotlight and 21 in the grid; with fewer than four the grid is empty.
void AllAuthorsScreen::refilter() {
  spot_ = Json::array();
  grid_ = Json::array();
  if (search_.isEmpty()) {
    for (size_t i = 0; i < authors_.size(); ++i) (i < 3 ? spot_ : grid_).push_back(authors_[i]);
    return;
  }
  // A search leaves the spotlight empty and tests all loaded authors, so a match among the first
  // three appears in the grid like the others.
  for (const Json& a : authors_)
    if (matches(asText(json::at(a, "name")), search_)) grid_.push_back(a);
}

// With full false, rebuild may keep the existing sections if the list has merely grown. A changed
// search needs full true, because the cards already made would show the wrong authors.
void AllAuthorsScreen::rebuild(bool full) {
  // Taken before refilter overwrites spot_. If the spotlight itself grows, say from 2 authors to
  // 3, its section must be made anew and the short path below is refused.
  const size_t spotBefore = spot_.size();
  refilter();
  pillLabel_->setText(pillText());
  // Another page of the same list: the grid grows and the footer changes; the rest stays put.
  if (!full && gridSection_ > 0 && search_.isEmpty() && !authors_.empty() && spot_.size() == spotBefore &&
      list_->sectionCount() == gridSection_ + 2) {
    // Existing cards stay valid because authors are appended, so index i still means the same
    // author. The card callback reads grid_ when it is called and so finds the new entries.
    list_->setCount(gridSection_, int(grid_.size()));
    // Drops just the old footer, the section after the grid. With a spotlight the order is header
    // 0, spotlight 1, heading 2, grid 3, footer 4, which is the gridSection_ + 2 = 5 sections
    // tested above.
    list_->truncate(gridSection_ + 1);
    list_->addWidget(footer());
    return;
  }
  list_->truncate(1);
  // The section index and the pointers are cleared by hand, since some of the branches below
  // return without setting them and the accessors must then answer null.
  gridSection_ = -1;
  gridHeading_ = nullptr;
  stateText_ = nullptr;
  spotRow_ = nullptr;
  footerText_ = nullptr;
  footerRetry_ = nullptr;
  // With no author loaded there is neither grid nor footer: the busy arc or a single line stands
  // alone under the header.
  if (authors_.empty()) {
    if (loading_) {
      list_->addWidget(new BusyArc(colors_.accent(), 2.4, 36), true);
      return;
    }
    stateText_ = colourLabel(error_ ? kFailedFirst : kNone, luxTextFont(13.5), colors_.textMuted());
    stateText_->setAlignment(Qt::AlignCenter);
    list_->addWidget(stateText_, true);
    return;
  }
  const QFont headingFont = luxSerif(colors_.text(), 18).font();
  if (!spot_.empty()) {
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 26, 0, 0);
    bl->setSpacing(12);
    auto* h = colourLabel(QStringLiteral("👑 সবচেয়ে জনপ্রিয়"), headingFont, colors_.text());
    h->setContentsMargins(20, 0, 20, 0);
    bl->addWidget(h);
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(20, 0, 20, 0);
    rl->setSpacing(12);
    for (size_t i = 0; i < spot_.size(); ++i)
      rl->addWidget(new LuxRise(_spotCard(spot_[i], int(i)), int(i) + 1));
    // The scroll area stretches the row to at least its own width; this spare space keeps the
    // cards at the left instead of spreading them.
    rl->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    // The cards are 236 high; the other 16 leave room for the 8-pixel scroll bar beneath them.
    // Widths, gaps and margins add up to 3 * 186 + 2 * 12 + 40 = 622, so a narrower page needs the
    // bar.
    scroll->setFixedHeight(236 + 16);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    // A thin bar over the backdrop instead of the platform's boxed one.
    scroll->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal{background:transparent;height:8px;margin:0}"
        "QScrollBar::handle:horizontal{background:rgba(128,128,150,0.45);border-radius:3px;min-width:32px;"
        "margin:2px 2px}"
        "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0;border:none;background:none}"
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:transparent}"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(row);
    // setWidget fills the row with the window colour; the page's backdrop shows through instead.
    row->setAutoFillBackground(false);
    spotRow_ = row;
    bl->addWidget(scroll);
    list_->addWidget(new MaxWidthColumn(box, kMaxWidth));
  }
  // During a search the grid holds exactly the matches, so its size is the number in the heading.
  const QString heading = search_.isEmpty()
                              ? QStringLiteral("সব লেখক")
                              : QStringLiteral("খোঁজার ফল (") + toBn(QString::number(grid_.size())) + u')';
  gridHeading_ = colourLabel(heading, headingFont, colors_.text());
  gridHeading_->setObjectName(QStringLiteral("gridHeading"));
  list_->addWidget(framed(gridHeading_, QMargins(20, 24, 20, 12)));
  if (!grid_.empty()) {
    gridSection_ = list_->addGrid(int(grid_.size()), &AllAuthorsScreen::gridAt, [this](int i) -> QWidget* {
      // The index is checked against grid_ as it is at the call, not as it was when the grid was
      // added.
      return i >= 0 && i < int(grid_.size()) ? _authorCard(grid_[size_t(i)]) : nullptr;
    });
  } else {
    stateText_ = colourLabel(kNoMatch, luxTextFont(13.5), colors_.textMuted());
    stateText_->setAlignment(Qt::AlignCenter);
    list_->addWidget(framed(stateText_, QMargins(30, 30, 30, 30)));
  }
  list_->addWidget(footer());
}

// Picks one of four footers, and the order of the tests matters. Loading comes first, so a retry
// shows the arc; a failed page comes before the last case because it also has hasMore_ false and
// would otherwise read as the end of the list.
QWidget* AllAuthorsScreen::footer() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("authorsFooter"));
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(20, 18, 20, 28);
  lay->setSpacing(6);
  // Cleared here as well as in rebuild, because the short path there comes straight to this
  // method.
  footerText_ = nullptr;
  footerRetry_ = nullptr;
  if (loading_) {
    auto* arc = new BusyArc(colors_.accent(), 2, 20);
    arc->setFixedSize(24, 24);
    lay->addWidget(arc, 0, Qt::AlignHCenter);
  } else if (laterFailed_) {
    footerText_ = colourLabel(kFailedLater, luxTextFont(11.5), colors_.textMuted());
    lay->addWidget(footerText_, 0, Qt::AlignHCenter);
    QPushButton* retry = luxTextButton(kRetry, luxTextFont(12.5, 700), colors_.accentText(),
                                       QStringLiteral("footerRetry"), false);
    connect(retry, &QPushButton::clicked, this, [this]() {
      // _loadMore adds nothing on failure, so this load asks again from the same offset.
      laterFailed_ = false;
      loadAndPage();
    });
    footerRetry_ = retry;
    lay->addWidget(retry, 0, Qt::AlignHCenter);
  } else if (hasMore_) {
    // Nothing to say yet, so the space of one text line is kept empty.
    lay->addSpacing(QFontMetrics(luxTextFont(11.5)).height());
  } else {
    footerText_ = colourLabel(kAllShown, luxTextFont(11.5), colors_.textMuted());
    lay->addWidget(footerText_, 0, Qt::AlignHCenter);
  }
  return new MaxWidthColumn(box, kMaxWidth);
}

// A gridSection_ of -1 means no grid is on the page: nobody is loaded, or no name matched.
QWidget* AllAuthorsScreen::gridCard(int i) const {
  return gridSection_ > 0 ? list_->itemWidget(gridSection_, i) : nullptr;
}

QWidget* AllAuthorsScreen::_authorCard(const Json& author) {
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_ringAvatar(author, 78), 0, Qt::AlignHCenter);
  lay->addSpacing(10);
  AuthorNameStyle style;
  style.size = 13.5;
  style.weight = 700;
  style.color = colors_.text();
  lay->addWidget(new AuthorNameWithBadge(asText(json::at(author, "name")),
                                         isTruthy(json::at(author, "is_verified")), style),
                 0, Qt::AlignHCenter);
  lay->addSpacing(4);
  const QString stats =
      toBn(QString::number(asInt(json::at(author, "story_count")))) + QStringLiteral("টি গল্প · ") +
      toBn(QString::number(asInt(json::at(author, "follower_count")))) + QStringLiteral(" অনুসারী");
  auto* line = new ElidedLine(stats, luxTextFont(11), colors_.textMuted(), Qt::AlignHCenter);
  line->setObjectName(QStringLiteral("authorStats"));
  lay->addWidget(line);
  lay->addStretch(1);
  lay->addWidget(
      new LuxTag(QStringLiteral("পোর্টফোলিও দেখুন"), withAlphaPct(colors_.accent(), 14), colors_.accentText()),
      0, Qt::AlignHCenter);
  LuxGlassOptions o;
  o.radius = 22;
  o.shadow = true;
  o.padding = QMargins(10, 16, 10, 12);
  // The tap handler outlives this call, and refilter replaces grid_ on each rebuild, so it keeps
  // its own copy of the author rather than a reference into that list.
  const Json copy = author;
  o.onTap = [this, copy]() { _openAuthor(this, copy); };
  auto* glass = new LuxGlass(colors_, content, o);
  glass->setObjectName(QStringLiteral("authorCard"));
  return glass;
}

QWidget* AllAuthorsScreen::_ringAvatar(const Json& author, double size) {
  // The page's portraits: a 2.5-pixel gap ring, pictures decoded at 300 pixels.
  return new AuthorPortrait(colors_, author, size, 2.5, 300);
}

QWidget* AllAuthorsScreen::_miniStat(qint64 value, const QString& label) {
  auto* w = new QWidget;
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* v = colourLabel(toBn(QString::number(value)), luxTextFont(15, 800), colors_.text());
  v->setAlignment(Qt::AlignHCenter);
  lay->addWidget(v);
  auto* l = colourLabel(label, luxTextFont(10.5), colors_.textMuted());
  l->setAlignment(Qt::AlignHCenter);
  lay->addWidget(l);
  return w;
}

// The position sets the colour pair and the medal. It is the place in authors_, so the ranking is
// the order in which the service sent the authors.
QWidget* AllAuthorsScreen::_spotCard(const Json& author, int position) {
  static const quint32 pairs[3][2] = {
      {0xFF8B7CFF, 0xFFFF6B9A}, {0xFF3FD6C6, 0xFF8B7CFF}, {0xFFFFA94D, 0xFFFF6B9A}};
  // Keeps the index inside the three colour pairs; the medal place below, p + 1, thus stays
  // between 1 and 3.
  const int p = std::clamp(position, 0, 2);
  const QColor first = argb(pairs[p][0]), second = argb(pairs[p][1]);
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_ringAvatar(author, 86), 0, Qt::AlignHCenter);
  lay->addSpacing(10);
  AuthorNameStyle style;
  style.size = 15.5;
  style.weight = 700;
  style.color = colors_.text();
  style.family = kLuxSerifFamily;
  lay->addWidget(new AuthorNameWithBadge(asText(json::at(author, "name")),
                                         isTruthy(json::at(author, "is_verified")), style),
                 0, Qt::AlignHCenter);
  lay->addStretch(1);
  auto* stats = new QHBoxLayout;
  stats->setSpacing(0);
  // Both figures get the same stretch, which keeps the divider near the middle.
  stats->addWidget(_miniStat(asInt(json::at(author, "story_count")), QStringLiteral("গল্প")), 1);
  auto* divider = new QWidget;
  divider->setFixedSize(1, 26);
  fillGround(divider, colors_.border2());
  stats->addWidget(divider, 0, Qt::AlignVCenter);
  stats->addWidget(_miniStat(asInt(json::at(author, "follower_count")), QStringLiteral("অনুসারী")), 1);
  lay->addLayout(stats);

  LuxGlassOptions o;
  o.radius = 26;
  o.shadow = true;
  o.padding = QMargins(14, 20, 14, 14);
  o.gradient = alignedGradient(QPointF(-1, -1), QPointF(1, 1),
                               {{0, withAlphaPct(first, colors_.isDark ? 34 : 22)},
                                {1, withAlphaPct(second, colors_.isDark ? 16 : 10)}});
  o.borderColor = withAlphaPct(first, 35);
  const Json copy = author;
  o.onTap = [this, copy]() { _openAuthor(this, copy); };
  auto* glass = new LuxGlass(colors_, content, o);
  glass->setObjectName(QStringLiteral("spotCard"));
  glass->setFixedSize(186, 236);
  QFont medalFont = luxTextFont(22);
  auto* medal = colourLabel(placeMedal(p + 1), medalFont, colors_.text());
  // The medal lies over the card outside its layout, so it must be sized and placed by hand.
  medal->setParent(glass);
  medal->setObjectName(QStringLiteral("medal"));
  // Must precede the move, which reads the medal's width: at 28 pixels wide it lands at x = 186 -
  // 14 - 28 = 144.
  medal->adjustSize();
  medal->move(186 - 14 - medal->width(), 12);
  // Lets a click on the medal reach the card beneath it.
  medal->setAttribute(Qt::WA_TransparentForMouseEvents);
  return glass;
}

// For loads the list did not ask for itself, the first one and the footer's retry: nobody else
// would tell the list whether to go on paging.
QCoro::Task<> AllAuthorsScreen::loadAndPage() {
  const PageGuard guard(this);
  const bool more = co_await _loadMore();
  // The page may be gone after the wait, and list_ with it.
  if (!guard) co_return;
  list_->setHasMore(more);
}

// Marks the page as loading and redraws, waits for the reply, then updates the list and flags
// together and redraws again. The result equals hasMore_, except that an outdated load answers
// false.
QCoro::Task<bool> AllAuthorsScreen::_loadMore() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  rebuild(false);
  // The number already loaded is the offset: with 24 authors shown, the next request starts at 24.
  const ApiReply reply = co_await StoryExtraApi::getAuthors(kPageSize, {.offset = int(authors_.size())});
  // Leaves before touching a member, since the page may no longer exist or a newer load may own
  // the flags.
  if (!guard) co_return false;
  loading_ = false;
  // A reply without a list of authors counts as a failed one.
  const Json& page = reply["authors"];
  if (reply.success() && page.is_array()) {
    for (const Json& a : page) authors_.push_back(a);
    const Json& more = reply["has_more"];
    // An empty page ends the paging too: asking again at the same offset would never end.
    hasMore_ = isTrue(more) && !page.empty();
    error_ = false;
    laterFailed_ = false;
  } else {
    // A failure is shown in one of two ways: with nothing loaded error_ replaces the list by a
    // line, otherwise laterFailed_ keeps the authors and changes the footer. Either way hasMore_
    // turns false, so paging stops.
    error_ = authors_.empty();
    hasMore_ = false;
    laterFailed_ = !authors_.empty();
  }
  rebuild(false);
  co_return hasMore_;
}
