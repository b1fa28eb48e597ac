/*
 * Two pages about who read a story: a search whose rows open a report, and the report for one
 * story. Each page holds a state object that loads through StoryReadersApi and signals changed;
 * rebuild() answers by showing a spinner, a message or a list as the body. A theme change runs
 * buildFrame() first, which makes the title bar and a new body holder, and then rebuild(), which
 * puts a body into that holder. The order matters because bodyHolder_ has to point at the newest
 * layout. The functions in story_readers turn JSON fields into the Bengali texts that rows, cards
 * and chips show.
 */
#include "story_readers_screen.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "audience_loaders.h"
#include "core/dates.h"
#include "core/json_fields.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "performance_widgets.h"
#include "widgets/elided_line.h"
#include "services/story_readers_api.h"
#include "widgets/colour_label.h"
#include "widgets/review/rv_time.h"
#include "core/ui/tap_widget.h"

using namespace plain_page;

namespace {

// Opaque 0xAARRGGBB values that do not follow the theme. Red marks a revoked purchase or lost
// access, green a confirmed state or an access source, orange something still open, blue the
// author, purple staff and grey a read that was not counted.
constexpr quint32 kRed = 0xFFE53935;
constexpr quint32 kGreen = 0xFF43A047;
constexpr quint32 kOrange = 0xFFFB8C00;
constexpr quint32 kBlue = 0xFF1E88E5;
constexpr quint32 kPurple = 0xFF8E24AA;
constexpr quint32 kGrey = 0xFF9E9E9E;

// A number only shown: its text in Bengali digits, 0 when missing.
QString shownNumber(const Json& v) { return v.is_null() ? toBn(qint64(0)) : toBn(textForm(v)); }
// The stories as rows of the list, 66 pixels each.
void addStoryRows(ScrollList* list, const Json& stories, const std::function<QWidget*(const Json&)>& tile) {
  // The builder below captures this list by value, so a tile can be built later without `stories`
  // still being alive or unchanged.
  const QList<Json> rows = objectsOf(stories);
  // rows.value(i) yields a default Json for an index out of range, where rows[i] would be
  // undefined. The fixed 66 has to fit the two text lines and margins that the tile lays out.
  list->addRows(
      int(rows.size()), [](int, int) { return 66; }, [tile, rows](int i) { return tile(rows.value(i)); });
}

// The list shown already, refilled by `fill` and put back in the body's place: it keeps the reader's
// place (a theme change, a refresh).
void refillShownList(ScrollList* list, QVBoxLayout* holder, const std::function<void()>& fill) {
  // Emptied before `fill` runs, since `fill` appends: without this the old rows would stay above
  // the new ones.
  list->clear();
  fill();
  // After buildFrame() the holder is a new layout that does not contain the list yet. When only
  // the data changed, the list is still in the holder, and Qt takes it out of its old slot before
  // adding it again.
  holder->addWidget(list, 1);
  // Qt does not show an explicitly hidden widget just because a layout receives it, so a list
  // hidden while the frame was remade needs this call.
  list->show();
}

// A small rounded label in its colour on the same colour at 15 %.
class ReadersChip : public QLabel {
 public:
  ReadersChip(const QString& text, QColor colour) : colour_(colour) {
    setText(text);
    setTextFormat(Qt::PlainText);
    setFont(fonts::textPx(11, 600));
    setStyleSheet(colourRule(colour));
    // The margins count towards the label's size hint, which leaves room for the rounded fill
    // around the text.
    setContentsMargins(9, 3, 9, 3);
  }
  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // The painter lives in its own block so that it has ended before QLabel::paintEvent() paints
      // on the same widget. The fill comes first, or it would cover the text.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(withAlphaPct(colour_, 15));
      p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    QLabel::paintEvent(e);
  }

 private:
  QColor colour_;
};

// A story row of the search: title, one line of facts, a chevron; a click opens the report.
class StoryTile : public TapWidget {
 public:
  explicit StoryTile(std::function<void()> open) {
    setOnTap(std::move(open));
    setCursor(Qt::PointingHandCursor);
  }
};

QWidget* readersTitle(const AppColors& c, const QString& text) {
  return new ElidedLine(text, fonts::textPx(17, 700), c.text(), kAudienceLine);
}

}  // namespace

// ---- labels -----------------------------------------------------------------------------------------

namespace story_readers {

// Any pricing_type other than the exact word for paid reads as free. A paid story is a single sale
// only with is_single_sale at 1 and a price above 0: 1 and 50 give "একক বিক্রি ৳৫০", while 1 and 0
// fall through to the subscription label.
QString _typeLabel(const Json& story) {
  if (asText(json::at(story, "pricing_type")) != QStringLiteral("পেইড")) return QStringLiteral("ফ্রি");
  const qint64 price = exactWholeNumberOf(json::at(story, "book_price"));
  if (exactWholeNumberOf(json::at(story, "is_single_sale")) == 1 && price > 0)
    return QStringLiteral("একক বিক্রি ৳") + toBn(price);
  return QStringLiteral("পেইড (সাবস্ক্রিপশন)");
}

QString _whenR(const Json& value) {
  // The stamp's own wall time: read as local time, a stamp in a summer-time gap would shift.
  const auto t = rvParseBd(textFormOrEmpty(value));
  // A stamp that cannot be parsed shows as a dash, so callers can join the result into a line
  // without checking it.
  if (!t) return QStringLiteral("—");
  const QDate d = t->date();
  const QTime h = t->time();
  // Hour and minute are padded to two places before the digits are turned into Bengali ones: 9 and
  // 5 become 09:05, then ০৯:০৫.
  return bnDayMonthYear(d.day(), d.month(), d.year()) + QStringLiteral(", ") +
         toBn(QStringLiteral("%1:%2")
                  .arg(h.hour(), 2, 10, QLatin1Char('0'))
                  .arg(h.minute(), 2, 10, QLatin1Char('0')));
}

// Maps one access source to its label. The keys are plain ASCII and compared as Latin-1, while the
// labels are UTF-8 and need fromUtf8().
QString _sourceLabel(const QString& source) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"staff", "লেখক/স্টাফ"},         {"free", "ফ্রি গল্প"},     {"purchase", "কেনা"},
      {"subscription", "সাবস্ক্রিপশন"}, {"trial", "ফ্রি ট্রায়াল"}, {"grant", "অ্যাডমিনের ফ্রি"}};
  for (const auto& [key, label] : kLabels)
    if (source == QLatin1String(key)) return QString::fromUtf8(label);
  // A source not in the table is shown under its raw key, so a new kind stays visible until it
  // gets a label here.
  return source;
}

// Splits a comma-separated list and labels the pieces: "free, purchase" gives "ফ্রি গল্প + কেনা".
// Pieces are trimmed because the table needs an exact match, and blank ones are dropped so that
// "free,," leaves no dangling plus.
QString _sourcesLabel(const Json& value) {
  QStringList labels;
  for (const QString& piece : textFormOrEmpty(value).split(u','))
    if (!piece.trimmed().isEmpty()) labels << _sourceLabel(piece.trimmed());
  return labels.join(QStringLiteral(" + "));
}

}  // namespace story_readers

using namespace story_readers;

// ---- search page ------------------------------------------------------------------------------------

StoryReadersScreen::StoryReadersScreen()
    : colors_(AppColors::current()),
      state_(new StoryReadersScreenState(
          [](QString q) { return StoryReadersApi::searchStories(std::move(q)); }, this)),
      search_(new QLineEdit),
      go_(new QToolButton) {
  setObjectName(QStringLiteral("StoryReadersScreen"));
  setAutoFillBackground(true);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // The search field and its button are made once; a theme change moves them into the new frame
  // with the typed text, caret and focus, and the list keeps its place.
  search_->setObjectName(QStringLiteral("searchEdit"));
  search_->setPlaceholderText(QStringLiteral("গল্পের নাম, লেখক বা আইডি লিখে খুঁজুন"));
  search_->setFrame(false);
  search_->setFont(fonts::textPx(14, 400));
  go_->setObjectName(QStringLiteral("goButton"));
  go_->setAutoRaise(true);
  go_->setCursor(Qt::PointingHandCursor);
  go_->setToolTip(QStringLiteral("খুঁজুন"));
  go_->setFixedSize(38, 38);
  auto* arrow = new Icon(QStringLiteral("arrow_forward"), 22, colors_.gold(), go_);
  // The icon lies over the button, so it has to let the mouse through or it would take the clicks
  // meant for the button.
  arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Centres the icon by hand, as the button has no layout: (38 − 22) / 2 = 8 on both axes.
  arrow->move(8, 8);
  // The typed text reaches the state only here, on Enter or a click. Retry and list refresh call
  // _load() without copying it, so half-typed text does not change what they ask for.
  const auto submit = [this]() {
    state_->searchText = search_->text();
    state_->_load();
  };
  connect(search_, &QLineEdit::returnPressed, this, submit);
  connect(go_, &QToolButton::clicked, this, submit);

  // Has to run before the first rebuild(), which adds the body to the bodyHolder_ made here.
  buildFrame();
  connect(state_, &StoryReadersScreenState::changed, this, [this]() { rebuild(); });
  followTheme(this, colors_, [this]() {
    buildFrame();
    rebuild();
  });
  // Draws the state as it stands, so the page has a body before the first load reports. The load
  // starts last, when changed is already connected, so none of its signals can be missed.
  rebuild();
  state_->_load();
}

// Remakes everything around the body in the current colours. It leaves the body out of the new
// layout, so a rebuild() has to follow.
void StoryReadersScreen::buildFrame() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  // The field, the button and the body leave the old frame before clearLayout() takes it apart. On
  // the first call body_ is still null.
  parkOn(this, {search_, go_, body_.data()});
  // The cast holds because the constructor installs a QVBoxLayout; another layout type there would
  // break it.
  auto* col = static_cast<QVBoxLayout*>(layout());
  clearLayout(col);
  col->addWidget(new TitleBar(colors_, readersTitle(colors_, QStringLiteral("কে পড়েছে?"))));
  // The arrow is made once, in the colours of that moment, so a theme change has to recolour it.
  if (auto* arrow = go_->findChild<Icon*>()) arrow->setColor(colors_.gold());
  OutlinedBox* searchBox = plain_page::searchBox(colors_, search_, 4, go_);
  auto* searchHolder = new QWidget;
  auto* hl = new QVBoxLayout(searchHolder);
  hl->setContentsMargins(14, 6, 14, 8);
  hl->addWidget(searchBox);
  col->addWidget(searchHolder);
  // Added with stretch 1, so the body gets the height that the title bar and the search box leave
  // over.
  bodyHolder_ = new QVBoxLayout;
  col->addLayout(bodyHolder_, 1);
}

// Chooses the body from the state. Drawn while loading is set, it retires a shown list, so the
// results that follow get a new list instead of the old scroll place.
void StoryReadersScreen::rebuild() {
  // The cast gives null for no body, a spinner or a message, so the refill path is taken only when
  // a list is there already.
  auto* shownList = qobject_cast<ScrollList*>(body_.data());
  if (shownList && !state_->loading && !state_->failed && !state_->stories.empty()) {
    // The same results drawn again (a theme change): the list is refilled where it was.
    refillShownList(shownList, bodyHolder_, [this, shownList]() {
      addStoryRows(shownList, state_->stories, [this](const Json& row) { return _storyTile(row); });
    });
    return;
  }
  // The old body is retired before body_ is pointed at its successor, because body_ is what the
  // page knows it by.
  retireWidget(body_.data());
  // The order of the tests matters: empty stories mean "nothing found" only when no load is
  // running and the last one did not fail.
  if (state_->loading) {
    body_ = goldSpinner();
  } else if (state_->failed) {
    body_ = messageWithRetry(colors_, QStringLiteral("লোড করা যায়নি"), QStringLiteral("আবার চেষ্টা করুন"),
                             [this]() { state_->_load(); });
  } else if (state_->stories.empty()) {
    body_ = centredLine(colors_, QStringLiteral("কোনো গল্প পাওয়া যায়নি"));
  } else {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("storyList"));
    addStoryRows(list, state_->stories, [this](const Json& row) { return _storyTile(row); });
    list->setOnRefresh([this]() { return state_->_load(); });
    body_ = list;
  }
  bodyHolder_->addWidget(body_, 1);
}

// Builds one result row. The id and title are copied into the click action, because `row` is a
// reference that need not outlive this call.
QWidget* StoryReadersScreen::_storyTile(const Json& row) {
  const qint64 id = exactWholeNumberOf(json::at(row, "id"));
  const QString title = asText(json::at(row, "story_title"));
  auto* tile = new StoryTile([this, id, title]() {
    // Without a navigator around the page the click does nothing. The title goes along so that the
    // report page can show it before its own data arrives.
    if (Navigator* nav = Navigator::of(this)) nav->push(new StoryReadersDetailScreen(int(id), title));
  });
  tile->setObjectName(QStringLiteral("story_%1").arg(id));
  auto* l = new QHBoxLayout(tile);
  l->setContentsMargins(18, 8, 14, 8);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(new ElidedLine(title, fonts::textPx(14.5, 600), colors_.text(), kAudienceLine));
  // The facts line, for example "#৪২ · author · ফ্রি · মোট ভিউ ১০"; a null view count reads as ০.
  auto* sub =
      new ElidedLine(QStringLiteral("#") + toBn(id) + QStringLiteral(" · ") +
                         asText(json::at(row, "author_name")) + QStringLiteral(" · ") + _typeLabel(row) +
                         QStringLiteral(" · মোট ভিউ ") + shownNumber(json::at(row, "total_views")),
                     fonts::textPx(12, 400), colors_.textMuted(), kAudienceLine);
  sub->setObjectName(QStringLiteral("subtitle"));
  text->addWidget(sub);
  l->addLayout(text, 1);
  l->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.textMuted()));
  return tile;
}

// ---- report page ------------------------------------------------------------------------------------

StoryReadersDetailScreen::StoryReadersDetailScreen(int storyId, QString title)
    : colors_(AppColors::current()),
      title_(std::move(title)),
      state_(new StoryReadersDetailScreenState(
          storyId, [](qint64 id) { return StoryReadersApi::storyReport(id); }, this)) {
  setObjectName(QStringLiteral("StoryReadersDetailScreen"));
  setAutoFillBackground(true);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // The title bar uses the title handed to the constructor, so it is filled before the report
  // loads. The summary box takes its title from the report instead.
  buildFrame();
  connect(state_, &StoryReadersDetailScreenState::changed, this, [this]() { rebuild(); });
  followTheme(this, colors_, [this]() {
    buildFrame();
    rebuild();
  });
  rebuild();
  state_->_load();
}

// Makes the title bar and an empty body holder in the current colours; as on the search page,
// rebuild() has to follow to fill the holder.
void StoryReadersDetailScreen::buildFrame() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  if (body_ && body_->parentWidget() != this) {
    body_->hide();
    body_->setParent(this);
  }
  auto* col = static_cast<QVBoxLayout*>(layout());
  clearLayout(col);
  col->addWidget(new TitleBar(colors_, readersTitle(colors_, title_)));
  bodyHolder_ = new QVBoxLayout;
  col->addLayout(bodyHolder_, 1);
}

void StoryReadersDetailScreen::rebuild() {
  auto* shownList = qobject_cast<ScrollList*>(body_.data());
  // `error` is optional and carries the message itself, so its presence decides between the
  // message and the report.
  if (shownList && !state_->loading && !state_->error) {
    // The report drawn again (a theme change, a refresh): refilled where the reader was.
    refillShownList(shownList, bodyHolder_, [this, shownList]() { shownList->addWidget(_content()); });
    return;
  }
  retireWidget(body_.data());
  if (state_->loading) {
    body_ = goldSpinner();
  } else if (state_->error) {
    body_ = messageWithRetry(colors_, *state_->error, QStringLiteral("আবার চেষ্টা করুন"),
                             [this]() { state_->_load(); });
  } else {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("report"));
    // The whole report is one widget, unlike the search rows that are built by index, so all cards
    // are created together.
    list->addWidget(_content());
    list->setOnRefresh([this]() { return state_->_load(); });
    body_ = list;
  }
  bodyHolder_->addWidget(body_, 1);
}

// Adding the lines to the layout makes the box their parent, so it deletes them with itself.
// Callers pass newly made widgets and must not put them anywhere else.
QWidget* StoryReadersDetailScreen::_box(const QList<QWidget*>& lines) {
  auto* box = new OutlinedBox(colors_, colors_.border(), 12);
  box->setObjectName(QStringLiteral("summary"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(14, 12, 14, 12);
  l->setSpacing(4);
  for (QWidget* w : lines) l->addWidget(w);
  return box;
}

QWidget* StoryReadersDetailScreen::_sectionTitle(const QString& text, std::optional<QColor> color) {
  QLabel* label = colourLabel(text, fonts::textPx(14.5, 700), color.value_or(colors_.gold()), true);
  label->setObjectName(QStringLiteral("sectionTitle"));
  // More room above than below ties a heading to the cards that follow it.
  label->setContentsMargins(0, 14, 0, 2);
  return label;
}

// Used for the line of a section without entries, and also for the explanation under the heading
// of those without access.
QWidget* StoryReadersDetailScreen::_empty(const QString& text) {
  QLabel* label = colourLabel(text, fonts::textPx(12.5, 400), colors_.textMuted(), true);
  label->setObjectName(QStringLiteral("emptyLine"));
  return label;
}

// The frame shared by buyers, viewers, openers and engagers: name, email, fact lines, then chips.
// Missing parts take no room, except the name, which gets a placeholder so that a card keeps its
// heading.
QWidget* StoryReadersDetailScreen::_personCard(const QString& name, const QString& email,
                                               const QStringList& lines,
                                               const QList<std::pair<QString, QColor>>& chips, bool flagged) {
  auto* card = new OutlinedBox(colors_, flagged ? withAlphaPct(argb(kRed), 70) : colors_.border(), 10);
  card->setObjectName(flagged ? QStringLiteral("flaggedCard") : QStringLiteral("personCard"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(12, 10, 12, 10);
  l->setSpacing(3);
  l->addWidget(colourLabel(name.isEmpty() ? QStringLiteral("(নাম নেই)") : name, fonts::textPx(13.5, 600),
                           colors_.text(), true));
  if (!email.isEmpty()) l->addWidget(colourLabel(email, fonts::textPx(11.5, 400), colors_.textMuted(), true));
  // Blank lines are skipped because _engagerCard() passes an empty one when there is neither a
  // comment nor a rating.
  for (const QString& line : lines)
    if (!line.isEmpty()) l->addWidget(colourLabel(line, fonts::textPx(11.5, 400), colors_.textMuted(), true));
  // The chip row is made only when needed, since its top margin would leave a gap on a card
  // without chips, such as an opener who is neither author nor staff.
  if (!chips.isEmpty()) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 6, 6);
    flow->setContentsMargins(0, 4, 0, 0);
    for (const auto& [text, colour] : chips) flow->addWidget(new ReadersChip(text, colour));
    l->addWidget(row);
  }
  return card;
}

QWidget* StoryReadersDetailScreen::_buyerCard(const Json& e) {
  const QString status = asText(json::at(e, "status"));
  // Only "revoked" and "verified" have their own chip; any other status, an empty one included,
  // reads as verification pending.
  const std::pair<QString, QColor> chip =
      status == QStringLiteral("revoked") ? std::pair{QStringLiteral("বাতিল"), argb(kRed)}
      : status == QStringLiteral("verified") ? std::pair{QStringLiteral("যাচাই হয়েছে"), argb(kGreen)}
                                             : std::pair{QStringLiteral("যাচাই বাকি"), argb(kOrange)};
  // One fact line: a price_paid of 120 gives "৳১২০ · " and the time of purchase.
  return _personCard(asText(json::at(e, "name")), asText(json::at(e, "email")),
                     {QStringLiteral("৳") + shownNumber(json::at(e, "price_paid")) + QStringLiteral(" · ") +
                      _whenR(json::at(e, "created_at"))},
                     {chip});
}

// With episodes_read at 3 the line starts "৩টি পর্ব", followed by the first and last time. The
// sources share a single chip, joined by _sourcesLabel().
QWidget* StoryReadersDetailScreen::_viewerCard(const Json& e) {
  return _personCard(
      asText(json::at(e, "name")), asText(json::at(e, "email")),
      {shownNumber(json::at(e, "episodes_read")) + QStringLiteral("টি পর্ব · প্রথম ") +
       _whenR(json::at(e, "first_at")) + QStringLiteral(" · শেষ ") + _whenR(json::at(e, "last_at"))},
      {{_sourcesLabel(json::at(e, "sources")), argb(kGreen)}});
}

QWidget* StoryReadersDetailScreen::_openerCard(const Json& e) {
  // The two tests are independent, so an author who is also staff gets both chips and an ordinary
  // reader none.
  QList<std::pair<QString, QColor>> chips;
  if (isTrue(json::at(e, "is_owner"))) chips << std::pair{QStringLiteral("গল্পের লেখক"), argb(kBlue)};
  if (isTrue(json::at(e, "is_staff"))) chips << std::pair{QStringLiteral("অ্যাডমিন/স্টাফ"), argb(kPurple)};
  const QString episode = asText(json::at(e, "episode_title"), QStringLiteral("পর্ব"));
  return _personCard(
      asText(json::at(e, "name")), asText(json::at(e, "email")),
      {QStringLiteral("শেষ খোলা: ") + episode + QStringLiteral(" · ") + _whenR(json::at(e, "last_read_at"))},
      chips);
}

// `flagged` comes from the group that _content() put the entry in, and decides both the red border
// and the access chip.
QWidget* StoryReadersDetailScreen::_engagerCard(const Json& e, bool flagged) {
  // Collected first and joined at the end, so the separator appears only between two facts: 2
  // comments and a rating of 5 give "মন্তব্য ২টি (…) · রেটিং ৫★ (…)".
  QStringList parts;
  const qint64 comments = exactWholeNumberOf(json::at(e, "comments"));
  if (comments > 0)
    parts << QStringLiteral("মন্তব্য ") + toBn(comments) + QStringLiteral("টি (") +
                 _whenR(json::at(e, "comment_at")) + u')';
  // Tested for null, not for being above 0, so a rating of 0 would still be shown; the comment
  // count above needs at least 1.
  if (!json::at(e, "rating").is_null())
    parts << QStringLiteral("রেটিং ") + toBn(textForm(json::at(e, "rating"))) + QStringLiteral("★ (") +
                 _whenR(json::at(e, "rated_at")) + u')';
  QList<std::pair<QString, QColor>> chips;
  if (isTrue(json::at(e, "is_owner"))) chips << std::pair{QStringLiteral("লেখক"), argb(kBlue)};
  const QString source = asText(json::at(e, "access_source"));
  // Lost access wins over access_source, so a flagged card does not name a source as if it still
  // applied. Someone with access but no named source gets no chip here.
  if (flagged)
    chips << std::pair{QStringLiteral("এখন অ্যাক্সেস নেই"), argb(kRed)};
  else if (!source.isEmpty())
    chips << std::pair{_sourceLabel(source), argb(kGreen)};
  // This choice and the next add one chip whichever way they fall, so an engager's card carries
  // between two and four chips.
  chips << (isTrue(json::at(e, "opened_episode"))
                ? std::pair{QStringLiteral("পর্ব খুলেছেন"), argb(kGreen)}
                : std::pair{QStringLiteral("কোনো পর্ব খোলেননি"), argb(kOrange)});
  chips << (isTrue(json::at(e, "counted_read"))
                ? std::pair{QStringLiteral("৫০%+ পড়া গোনা হয়েছে"), argb(kGreen)}
                : std::pair{QStringLiteral("পড়া গোনা হয়নি"), argb(kGrey)});
  return _personCard(asText(json::at(e, "name")), asText(json::at(e, "email")),
                     {parts.join(QStringLiteral(" · "))}, chips, flagged);
}

// Builds the report from top to bottom: summary, engagers in two groups, openers, viewers, buyers,
// episodes. It reads the state but does not change it, so it can run again for a theme change.
QWidget* StoryReadersDetailScreen::_content() {
  const Json& report = state_->report;
  const Json& story = json::at(report, "story");
  const Json& summary = json::at(report, "summary");
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(14, 8, 14, 24);
  l->setSpacing(8);

  // Summary.
  const qint64 unattributed = exactWholeNumberOf(json::at(summary, "unattributed_views"));
  // One count steers three things: at 0 the line is muted and regular, from 1 on it is semibold
  // and orange, and the note is added below.
  QLabel* third = colourLabel(QStringLiteral("  • নাম ধরা যায়নি: ") + toBn(unattributed),
                              fonts::textPx(12.5, unattributed > 0 ? 600 : 400),
                              unattributed > 0 ? argb(kOrange) : colors_.textMuted(), true);
  third->setObjectName(QStringLiteral("unattributed"));
  QList<QWidget*> lines = {
      colourLabel(asText(json::at(story, "title")), fonts::textPx(16, 700), colors_.gold(), true),
      colourLabel(asText(json::at(story, "author")) + QStringLiteral(" · ") + _typeLabel(story),
                  fonts::textPx(12.5, 400), colors_.textMuted(), true),
      colourLabel(QStringLiteral("মোট ভিউ: ") + toBn(exactWholeNumberOf(json::at(summary, "total_views"))),
                  fonts::textPx(13, 600), colors_.text(), true),
      colourLabel(QStringLiteral("  • নাম-ধরা (৫০%+ পড়া, লগে আছে): ") +
                      toBn(exactWholeNumberOf(json::at(summary, "logged_views"))),
                  fonts::textPx(12.5, 400), colors_.textMuted(), true),
      third};
  if (unattributed > 0) {
    QLabel* note = colourLabel(
        QStringLiteral(
            "নাম-ধরা যায়নি এমন ভিউ সাধারণত লেখক/অ্যাডমিন/স্টাফের নিজের পড়া, একই জনের বারবার পড়া, অথবা "
            "লগ চালুর আগের ভিউ। কারা পর্ব খুলেছেন তা নিচে \"পর্ব খুলেছেন\" অংশে সময়-সহ দেখুন।"),
        fonts::textPx(11.5, 400), colors_.textMuted(), true);
    note->setObjectName(QStringLiteral("unattributedNote"));
    lines << note;
  }
  l->addWidget(_box(lines));

  // Commenters and raters, those without access first.
  QList<Json> without, with;
  // An entry lands in exactly one group and keeps the report's order inside it. Whatever isTrue()
  // does not accept as has_access puts it among those without.
  for (const Json& e : objectsOf(json::at(report, "engagers")))
    (isTrue(json::at(e, "has_access")) ? with : without) << e;
  // Both engager groups disappear when empty, heading included, unlike the sections further down.
  if (!without.isEmpty()) {
    l->addWidget(_sectionTitle(QStringLiteral("🚩 অ্যাক্সেস ছাড়া মন্তব্য/রেটিং (") + toBn(qint64(without.size())) +
                                   QStringLiteral(" জন)"),
                               argb(kRed)));
    l->addWidget(
        _empty(QStringLiteral("এঁদের এখন এই বই পড়ার সাবস্ক্রিপশন/কেনা/ট্রায়াল নেই। হয় আগে কখনো ছিল এবং "
                              "মেয়াদ শেষ, নয়তো নতুন নিয়মের আগেই (অ্যাক্সেস ছাড়া) মন্তব্য করেছেন।")));
    for (const Json& e : without) l->addWidget(_engagerCard(e, true));
  }
  if (!with.isEmpty()) {
    l->addWidget(_sectionTitle(QStringLiteral("মন্তব্য/রেটিং দিয়েছেন — অ্যাক্সেস আছে (") +
                               toBn(qint64(with.size())) + QStringLiteral(" জন)")));
    for (const Json& e : with) l->addWidget(_engagerCard(e, false));
  }

  // Heading, count and cards for one list of the report. `head` ends with an open bracket that the
  // count closes: "ক্রেতা (" with 3 entries becomes "ক্রেতা (৩ জন)". Capturing by reference holds
  // because the lambda is called only before this method returns. The engagers cannot use it, as
  // their card takes a second argument.
  const auto section = [&](const char* key, const QString& head, const QString& none,
                           QWidget* (StoryReadersDetailScreen::*card)(const Json&)) {
    const QList<Json> entries = objectsOf(json::at(report, key));
    l->addWidget(_sectionTitle(head + toBn(qint64(entries.size())) + QStringLiteral(" জন)")));
    // The heading stays with a count of ০, and this line then says that there is nobody.
    if (entries.isEmpty()) l->addWidget(_empty(none));
    for (const Json& e : entries) l->addWidget((this->*card)(e));
  };
  section("openers", QStringLiteral("পর্ব খুলেছেন ("), QStringLiteral("কেউ পর্ব খোলেননি"),
          &StoryReadersDetailScreen::_openerCard);
  section("viewers", QStringLiteral("গণ্য পড়া — ৫০%+ পড়েছেন ("), QStringLiteral("কারও পড়া গোনা হয়নি"),
          &StoryReadersDetailScreen::_viewerCard);
  section("buyers", QStringLiteral("ক্রেতা ("), QStringLiteral("কেউ বইটি কেনেননি"),
          &StoryReadersDetailScreen::_buyerCard);

  l->addWidget(_sectionTitle(QStringLiteral("পর্ব-ভিত্তিক ভিউ")));
  for (const Json& e : objectsOf(json::at(report, "episodes"))) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("episodeRow"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(2, 2, 2, 2);
    const Json& t = json::at(e, "episode_title");
    // Stretch 1 gives the title the width left beside the counts, so a long title is cut instead
    // of pushing them out.
    rl->addWidget(new ElidedLine(asText(t, QStringLiteral("পর্ব")), fonts::textPx(12.5, 400), colors_.text(),
                                 kAudienceLine),
                  1);
    rl->addWidget(colourLabel(QStringLiteral("ভিউ ") + shownNumber(json::at(e, "view_count")) +
                                  QStringLiteral(" · নাম-ধরা ") + shownNumber(json::at(e, "logged_views")),
                              fonts::textPx(12, 400), colors_.textMuted()));
    l->addWidget(row);
  }
  // Takes up spare height, so a short report stays at the top instead of spreading its rows apart.
  l->addStretch(1);
  return w;
}
