/*
 * Builds two panels of the reader console, one ranking stories and one ranking categories, both
 * for a from/to period. Each panel owns a loader that sends the period plus one choice (the sort
 * or the mode) and hands the reply to the panel's content(), which builds the whole widget tree
 * from it. The setters change state_ first, then either ask the loader for new data or only redraw
 * from the reply already held. In the stories panel, search and "more" go through fillCards(),
 * which replaces the cards alone. The painted helpers in the unnamed namespaces draw single parts
 * of a card or row.
 */
#include "crm_stories.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ui/flow_layout.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "crm_parts.h"
#include "crm_story_detail_screen.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_widgets.h"
#include "widgets/icons/category_icons.h"
#include "core/json_fields.h"

namespace crm {

using crm_lux::Lux;
using crm_lux::lxCount;
using crm_lux::lxD;
using crm_lux::lxN;

namespace {

// Cubic ease-out, fast at first and slow at the end: t = 0.5 gives 1 - 0.5³ = 0.875. The clamp
// keeps the result within 0 to 1 for a t outside that range.
double storyEase(double t) { return 1 - std::pow(1 - std::clamp(t, 0.0, 1.0), 3); }

// A page-form loader filling the panel.
_V2Loader* storyTabLoader(QWidget* tab, const QString& action, const QString& from, const QString& to,
                          Json params, _V2Loader::Builder builder) {
  return fillWith(tab, new _V2Loader(action, from, to, std::move(params), std::move(builder), false));
}

// The rank disc of a card.
class StoryRankDisc : public PaintedWidget {
 public:
  // The position counts from zero, while the disc shows position + 1.
  explicit StoryRankDisc(int position) : position_(position) {
    setObjectName(QStringLiteral("crmStoryRank"));
    setFixedSize(34, 34);
  }
  int position() const { return position_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel keeps the 1.2 pixel outline inside the widget, where it would
    // otherwise be cut at the edges.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QString text = toBn(qint64(position_ + 1));
    // The first three places are filled with their medal colour, fading to 65% of each channel at
    // the lower right (a red of 233 becomes 151). Later places get a light gold tint with gold
    // text instead.
    if (position_ < 3) {
      const QColor m = CrmStoriesPlus::medal(position_);
      QLinearGradient g(r.topLeft(), r.bottomRight());
      g.setColorAt(0, m);
      g.setColorAt(1, QColor(int(m.red() * 0.65), int(m.green() * 0.65), int(m.blue() * 0.65)));
      p.setPen(QPen(m, 1.2));
      p.setBrush(g);
      p.drawEllipse(r);
      p.setPen(QColor::fromRgba(0xFF1A1408));
    } else {
      p.setPen(QPen(lux.gold(), 1.2));
      p.setBrush(withAlphaPct(lux.gold(), 14));
      p.drawEllipse(r);
      p.setPen(lux.goldText());
    }
    p.setFont(crm_lux::luxFont(13, 900));
    p.drawText(rect(), Qt::AlignCenter, text);
  }

 private:
  int position_;
};

// One figure cell: the value bold in its colour, shrunk to fit, over a small muted label.
class StoryFigure : public PaintedWidget {
 public:
  StoryFigure(const QString& value, const QString& label, const QColor& color)
      : value_(value), label_(label), color_(color) {
    setObjectName(QStringLiteral("crmStoryFigure"));
    setProperty("crmValue", value);
    setMinimumWidth(40);
    setFixedHeight(40);
    // The ignored width keeps a long value from widening its column. The grid decides the width,
    // and paintEvent() fits the text to whatever it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  const QString& value() const { return value_; }
  const QString& label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    double px = 14;
    QFont f = crm_lux::luxFont(px, 800);
    // Shrinks the value half a pixel at a time until it fits with two pixels spare on each side.
    // The loop ends at 8 even if the text is still too wide, so a very narrow cell cannot shrink
    // it away or loop on.
    while (px > 8 && QFontMetricsF(f).horizontalAdvance(value_) > width() - 4)
      f = crm_lux::luxFont(px -= 0.5, 800);
    p.setFont(f);
    p.setPen(color_);
    p.drawText(QRectF(0, 2, width(), 20), Qt::AlignCenter, value_);
    p.setFont(crm_lux::luxFont(9.5, 500));
    p.setPen(lux.muted());
    p.drawText(QRectF(0, 22, width(), 16), Qt::AlignCenter,
               QFontMetricsF(p.font()).elidedText(label_, Qt::ElideRight, width()));
  }

 private:
  QString value_, label_;
  QColor color_;
};

// The thin progress bar of a card: gold growing to its share over 1200 ms.
class StoryProgress : public PaintedWidget {
 public:
  // A share that is not finite is turned into 0 before the clamp, because std::clamp would hand a
  // NaN straight back and it would then reach the painted width.
  explicit StoryProgress(double share) : share_(std::clamp(std::isfinite(share) ? share : 0.0, 0.0, 1.0)) {
    setObjectName(QStringLiteral("crmStoryProgress"));
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The run starts as soon as the bar is built, so each refill of the cards grows its bars from
    // the left again.
    a_ = driver(1200, AnimDriver::Mode::Once);
    a_->start();
  }
  double share() const { return share_; }
  // The fill drawn this frame, as a share of the width (a sliver at nought).
  double shownShare() const { return std::max(share_ * storyEase(a_->value()), 0.0001); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(lux.line());
    p.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
    p.setBrush(lux.gold());
    p.drawRoundedRect(QRectF(0, 0, width() * shownShare(), height()), 2.5, 2.5);
  }

 private:
  double share_;
  AnimDriver* a_;
};

// The ring around a story's completion rate. The label uses the whole number from lxN, while the
// arc takes the figure as a double. It is passed as a percentage here, not divided by 100 as for
// StoryProgress.
QWidget* storyRing(const Lux& lux, const Json& story) {
  auto* text = crmText(toBn(lxN(json::at(story, "completion_rate"))) + QStringLiteral("%"),
                       crm_lux::luxFont(10.5, 800), [](const Lux& l) { return l.ink(); });
  text->setAlignment(Qt::AlignCenter);
  auto* centre = new QWidget;
  // Equal stretches above and below hold the label at mid-height inside the ring.
  auto* cl = new QVBoxLayout(centre);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addStretch(1);
  cl->addWidget(text);
  cl->addStretch(1);
  auto* ring = new crm_lux::LuxRing(lxD(json::at(story, "completion_rate")), 46, lux.green(), centre, 4);
  ring->setObjectName(QStringLiteral("crmStoryCardRing"));
  return ring;
}

}  // namespace

// ---- stories ----

const QStringList& CrmStoriesPlus::sortKeys() {
  static const QStringList keys{QStringLiteral("readers"), QStringLiteral("rising"),
                                QStringLiteral("secs"),    QStringLiteral("completion"),
                                QStringLiteral("dropoff"), QStringLiteral("clicks"),
                                QStringLiteral("sales")};
  return keys;
}

// Takes a position from zero. Outside 0 to 2 it returns an invalid QColor, so callers check the
// range first and choose another colour for later places.
QColor CrmStoriesPlus::medal(int position) {
  static const quint32 medals[] = {0xFFE9C766, 0xFFC9CED6, 0xFFCD8A55};
  return position >= 0 && position < 3 ? QColor::fromRgba(medals[position]) : QColor();
}

CrmStoriesPlus::CrmStoriesPlus(QString from, QString to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("crmStoriesPlus"));
  offsets_ = new ScrollOffsetStore(this);
  // The builder holds a guarded pointer rather than this, so a call that comes after the panel is
  // deleted returns nullptr instead of touching freed memory. The chip, search and button
  // callbacks below use the same guard.
  QPointer<CrmStoriesPlus> self(this);
  loader_ =
      storyTabLoader(this, QStringLiteral("stories"), from_, to_, Json{{"sort", json::str(state_._sort)}},
                     [self](const Lux& lux, const Json& reply, _V2Loader::Reload reload) -> QWidget* {
                       return self ? self->content(lux, reply, std::move(reload)) : nullptr;
                     });
}

// Loads the new period under the current sort. The search text and the number of cards shown stay
// as they were.
void CrmStoriesPlus::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(QStringLiteral("stories"), from_, to_, Json{{"sort", json::str(state_._sort)}});
}

// Starts again from the first batch of cards, so a list lengthened with "more" does not carry over
// to the new order. The search text is kept. The state has to change before rebuild(), since
// content() reads the selected chip from it.
void CrmStoriesPlus::setSort(const QString& key) {
  state_._sort = key;
  state_._shown = _CrmStoriesPlusState::kFirstShown;
  // The held cards are drawn again with the new chip while the new order loads.
  loader_->rebuild();
  loader_->setArgs(QStringLiteral("stories"), from_, to_, Json{{"sort", json::str(state_._sort)}});
}

// Filters the stories already loaded, without a request. Only the cards are replaced, not the
// page, so the search field being typed in survives each keystroke.
void CrmStoriesPlus::setQuery(const QString& query) {
  state_._query = query;
  state_._shown = _CrmStoriesPlusState::kFirstShown;
  fillCards();
}

// The count may grow past the number of matches, because fillCards() caps it at the list's size.
void CrmStoriesPlus::showMore() {
  state_._shown += _CrmStoriesPlusState::kMoreStep;
  fillCards();
}

// Builds the page from top to bottom: sort chips, a note that suits the sort, the search field,
// the total and the card column. It runs again on each rebuild, so whatever must survive one lives
// in state_ or offsets_, not in these widgets.
QWidget* CrmStoriesPlus::content(const Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  QPointer<CrmStoriesPlus> self(this);
  QList<QWidget*> items;
  struct Sort {
    const char* label;
    const char* icon;
  };
  // One row for each entry of sortKeys(), in the same order. The labels are UTF-8 and are decoded
  // as such below; the icon names are plain ASCII.
  static const Sort sorts[] = {{"সবচেয়ে বেশি পাঠক", "groups"},
                               {"দ্রুত উঠছে", "trending_up"},
                               {"সবচেয়ে বেশি সময়", "timer"},
                               {"সবচেয়ে বেশি শেষ", "verified"},
                               {"সবচেয়ে বেশি ছেড়ে দেওয়া", "trending_down"},
                               {"সবচেয়ে বেশি ক্লিক", "touch_app"},
                               {"সবচেয়ে বেশি বিক্রি", "menu_book"}};
  QList<QWidget*> chips;
  for (int i = 0; i < sortKeys().size(); ++i) {
    const QString key = sortKeys()[i];
    auto* chip = new crm_lux::LuxChip(
        QString::fromUtf8(sorts[i].label), state_._sort == key,
        [self, key]() {
          if (self) self->setSort(key);
        },
        QColor(), QLatin1String(sorts[i].icon));
    chip->setObjectName(QStringLiteral("crmStoriesSortChip"));
    chips << chip;
  }
  items << flowRow(chips, 0, 0);

  const auto note = [&](const QString& text, const char* icon) {
    auto* n = new crm_lux::LuxNote(text, QLatin1String(icon), lux.gold());
    n->setObjectName(QStringLiteral("crmStoriesNote"));
    items << n;
  };
  // The sorts without a branch here (readers, secs and sales) show no note. The one for clicks
  // appears only while the reply has no start date for click counting.
  const QString& sort = state_._sort;
  if (sort == QLatin1String("completion") || sort == QLatin1String("dropoff"))
    note(QStringLiteral("অন্তত ") + toBn(lxN(json::at(reply, "min_started"))) +
             QStringLiteral(" জন প্রকৃত পড়া শুরু করেছেন এমন গল্প আগে — দু-একজনের পড়ায় হার বিভ্রান্তিকর হয়।"),
         "auto_awesome");
  if (sort == QLatin1String("rising"))
    note(QStringLiteral("আগের সমান সময়ের তুলনায় যে গল্পের পাঠক সবচেয়ে বেশি বেড়েছে — এগুলো হোম পেজে সামনে আনুন।"),
         "local_fire_department");
  if (sort == QLatin1String("clicks") && json::at(reply, "click_tracking_since").is_null())
    note(QStringLiteral("ক্লিক গোনা শুরু হবে নতুন অ্যাপ সংস্করণ থেকে।"), "auto_awesome");

  auto* search = new crm_lux::LuxSearch(QStringLiteral("গল্প বা লেখক খুঁজুন…"), [self](const QString& text) {
    if (self) self->setQuery(text);
  });
  search->setObjectName(QStringLiteral("crmStoriesSearch"));
  // A rebuild creates a new, empty field, so the text the cards are filtered by is put back into
  // it.
  search->field()->setText(state_._query);
  auto* searchBox = columnOf({search}, 0);
  searchBox->layout()->setContentsMargins(0, 4, 0, 8);
  items << searchBox;

  // This is the service's total for the period; the search does not change it.
  auto* total =
      crmSmall(lxCount(lxN(json::at(reply, "total"))) + QStringLiteral("টি গল্পে এই সময়ে কার্যক্রম আছে"));
  total->setObjectName(QStringLiteral("crmStoriesTotal"));
  auto* totalBox = columnOf({total}, 0);
  totalBox->layout()->setContentsMargins(2, 0, 2, 10);
  items << totalBox;

  auto* cards = new QWidget;
  cards->setObjectName(QStringLiteral("crmStoriesCards"));
  auto* cl = new QVBoxLayout(cards);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  // Must be set before fillCards() runs, which fills whatever column cards_ points to and returns
  // at once when there is none.
  cards_ = cards;
  items << cards;
  fillCards();
  return _list(lux, std::move(reload), items, offsets_, QStringLiteral("stories"));
}

// Redraws the card column from the reply held by the loader, so it can run without a new request.
// It does nothing until content() has made the column and a reply has arrived. With 33 matches and
// _shown at 20 it draws 20 cards and a button offering the other 13.
void CrmStoriesPlus::fillCards() {
  if (!cards_ || !loader_->state()._data) return;
  const Json& reply = *loader_->state()._data;
  const Lux lux = Lux::now();
  clearLayout(cards_->layout());
  // Both sides are lower-cased, so case does not matter, and spaces around the query are dropped.
  // A query of spaces alone therefore counts as empty and shows every story.
  const QString q = state_._query.trimmed().toLower();
  QList<Json> visible;
  for (const Json& raw : asList(json::at(reply, "stories"))) {
    // Title and author are joined into one text, so a query can match either one, or run from the
    // end of the title into the author's name.
    const Json e = asMap(raw);
    const QString text =
        asText(json::at(e, "story_title")) + QStringLiteral(" ") + asText(json::at(e, "author_name"));
    if (q.isEmpty() || text.toLower().contains(q)) visible << e;
  }
  // The cast relies on content() having given this widget a QVBoxLayout; change both together.
  auto* lay = static_cast<QVBoxLayout*>(cards_->layout());
  if (visible.isEmpty())
    lay->addWidget(new crm_lux::LuxPanel(new crm_lux::LuxEmpty(QStringLiteral("কিছু পাওয়া যায়নি"))));
  // The cap covers a list shorter than the batch, and the lower bound of 0 keeps a negative count
  // from making the remainder larger than the list.
  const int shown = std::min<int>(int(visible.size()), std::max(0, state_._shown));
  // The index runs over the filtered list, so during a search the rank and medal show a story's
  // place among the matches. The same index goes to the reveal wrapper.
  for (int i = 0; i < shown; ++i) lay->addWidget(new crm_lux::LuxReveal(_storyCard(lux, visible[i], i), i));
  if (visible.size() > shown) {
    QPointer<CrmStoriesPlus> self(this);
    lay->addWidget(
        centredBox(new CrmMoreButton(crmMoreText(visible.size() - shown, QStringLiteral("টি")), [self]() {
          if (self) self->showMore();
        })));
  }
}

// Builds one card: a head with rank, title, badge and ring, then eight figures, the progress bar
// with its line, and cart badges for paid stories. The position counts from zero and decides the
// disc and the frame colour.
QWidget* CrmStoriesPlus::_storyCard(const Lux& lux, const Json& s, int position) {
  // Reads a field of this story as a whole number; the captured reference is used only while the
  // card is being built.
  const auto n = [&](const char* key) { return lxN(json::at(s, key)); };
  const bool paid = isTrue(json::at(s, "paid"));
  const QString title = asText(json::at(s, "story_title"));

  auto* head = new QWidget;
  auto* hl = new QHBoxLayout(head);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(10);
  hl->addWidget(new StoryRankDisc(position), 0, Qt::AlignVCenter);
  auto* titleText = crmText(
      title, crm_lux::luxFont(14, 800), [](const Lux& l) { return l.ink(); }, 0, 1);
  titleText->setObjectName(QStringLiteral("crmStoryCardTitle"));
  auto* byline = crmSmall(asText(json::at(s, "author_name")) + QStringLiteral(" · ") +
                              asText(json::at(s, "story_type")) + QStringLiteral(" · ") +
                              (paid ? QStringLiteral("পেইড") : QStringLiteral("ফ্রি")),
                          1);
  byline->setObjectName(QStringLiteral("crmStoryCardByline"));
  auto* texts = columnOf({titleText, byline}, 2);
  // With the width ignored, a long title cannot push the badge and ring out of the row; the
  // stretch of 1 gives the texts whatever room is left.
  texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  hl->addWidget(texts, 1, Qt::AlignVCenter);
  crm_lux::LuxBadge* badge = nullptr;
  const Json& momentum = json::at(s, "momentum");
  // At most one badge is shown, and a new hit comes before any percentage. Otherwise 25 reads ▲
  // with 25% in green and -12 reads ▼ with 12% in red, the arrow replacing the minus sign. A
  // change of 0, or none in the reply, gives no badge.
  if (isTrue(json::at(s, "is_new_hit"))) {
    badge = new crm_lux::LuxBadge(QStringLiteral("নতুন হিট"), lux.amber());
  } else if (!momentum.is_null()) {
    const qint64 m = lxN(momentum);
    if (m >= 1)
      badge = new crm_lux::LuxBadge(QStringLiteral("▲ ") + toBn(m) + QStringLiteral("%"), lux.green());
    if (m < 0)
      badge = new crm_lux::LuxBadge(QStringLiteral("▼ ") + toBn(-m) + QStringLiteral("%"), lux.red());
  }
  if (badge) {
    badge->setObjectName(QStringLiteral("crmStoryMomentum"));
    hl->addWidget(badge, 0, Qt::AlignVCenter);
  }
  hl->addWidget(storyRing(lux, s), 0, Qt::AlignVCenter);

  auto* box = new CrmTint(lux.gold(), 14);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(6, 8, 6, 8);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(6);
  // The order here is the order on screen, four to a row: clicks, readers and the two times above,
  // then starts, completions and the two rates.
  const QList<StoryFigure*> figures{
      new StoryFigure(lxCount(n("clicks")), QStringLiteral("ক্লিক"), lux.blue()),
      new StoryFigure(lxCount(n("readers")), QStringLiteral("পাঠক"), lux.goldText()),
      new StoryFigure(crm_lux::lxDur(double(n("secs"))), QStringLiteral("মোট সময়"), lux.green()),
      new StoryFigure(crm_lux::lxDur(double(n("avg_secs"))), QStringLiteral("গড় সময়"), lux.teal()),
      new StoryFigure(lxCount(n("started")), QStringLiteral("প্রকৃত শুরু"), lux.amber()),
      new StoryFigure(lxCount(n("completed")), QStringLiteral("শেষ করেছেন"), lux.violet()),
      new StoryFigure(toBn(n("completion_rate")) + QStringLiteral("%"), QStringLiteral("শেষের হার"),
                      lux.green()),
      new StoryFigure(toBn(n("dropoff_rate")) + QStringLiteral("%"), QStringLiteral("ছেড়ে দিয়েছেন"),
                      lux.red()),
  };
  // Index 5 lands in row 1, column 1. The equal stretches, together with the figures' ignored
  // widths, make four columns of the same width whatever the values are.
  for (int i = 0; i < figures.size(); ++i) grid->addWidget(figures[i], i / 4, i % 4);
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);

  // The service gives average progress as a percentage and the bar wants a share, so 62 becomes
  // 0.62.
  QList<QWidget*> parts{head, box, new StoryProgress(lxD(json::at(s, "avg_progress")) / 100.0),
                        crmText(QStringLiteral("পাঠকেরা গড়ে ") + toBn(n("avg_progress")) +
                                    QStringLiteral("% পর্যন্ত পড়েছেন · আগের সময়ে ") +
                                    lxCount(n("readers_prev")) + QStringLiteral(" পাঠক"),
                                crm_lux::luxFont(10.5), [](const Lux& l) { return l.muted(); })};
  // Has to come before the cart badges are appended, while the progress line is still the last
  // part.
  parts.last()->setObjectName(QStringLiteral("crmStoryCardProgressLine"));
  if (paid) {
    QList<QWidget*> badges{
        new crm_lux::LuxBadge(QStringLiteral("কার্টে ") + toBn(n("cart_adds")) + QStringLiteral(" বার"),
                              lux.violet()),
        new crm_lux::LuxBadge(QStringLiteral("সরানো ") + toBn(n("cart_removes")), lux.red()),
        new crm_lux::LuxBadge(QStringLiteral("বিক্রি ") + toBn(n("sales")) + QStringLiteral("টি"),
                              lux.green())};
    for (QWidget* b : badges) b->setObjectName(QStringLiteral("crmStoryCartBadge"));
    parts << flowRow(badges, 6, 6);
  }
  const qint64 id = n("id");
  QPointer<CrmStoriesPlus> self(this);
  // Copied into the tap handler, so the story opens for the period the card was built with, even
  // if setPeriod() has since changed the panel's own.
  const QString from = from_, to = to_;
  // The first three cards take their medal colour and the rest gold. Only the very first gets the
  // last flag.
  auto* panel = new crm_lux::LuxPanel(
      columnOf(parts, 10), crm_lux::LuxPanel::usualPadding(), position < 3 ? medal(position) : lux.gold(),
      [self, id, from, to, title]() {
        if (self) _openStory(self, id, from, to, title);
      },
      20, position == 0);
  panel->setObjectName(QStringLiteral("crmStoryCard"));
  panel->setProperty("crmStoryId", id);
  return panel;
}

// ---- categories ----

namespace {

// A way to rank categories. The key is what state_._measure holds, and val(), catMeasureColor()
// and catValueText() each branch on it. All three treat an unknown key as "secs", so a new measure
// needs a branch in each of them.
struct CatMeasure {
  const char* key;
  const char* label;
  const char* icon;
};
const CatMeasure kCatMeasures[] = {{"secs", "পড়ার সময়", "timer"},
                                   {"readers", "আলাদা পাঠক", "groups"},
                                   {"avg", "পাঠকপ্রতি সময়", "hourglass_top"},
                                   {"completion", "শেষের হার", "verified"}};

QColor catMeasureColor(const Lux& lux, const QString& key) {
  if (key == QLatin1String("readers")) return lux.gold();
  if (key == QLatin1String("avg")) return lux.teal();
  if (key == QLatin1String("completion")) return lux.violet();
  return lux.green();
}

// The text beside a bar, in the unit of its measure: a count of people, a duration or a
// percentage. It must read the same field as val(), or the text would not match the bar's length
// and rank.
QString catValueText(const QString& key, const Json& e) {
  if (key == QLatin1String("readers")) return lxCount(lxN(json::at(e, "readers"))) + QStringLiteral(" জন");
  if (key == QLatin1String("avg")) return crm_lux::lxDur(double(lxN(json::at(e, "avg_secs_per_reader"))));
  if (key == QLatin1String("completion"))
    return toBn(lxN(json::at(e, "completion_rate"))) + QStringLiteral("%");
  return crm_lux::lxDur(double(lxN(json::at(e, "secs"))));
}

// A podium place: the badge, the name and a pillar rising to its height.
class CatPillar : public PaintedWidget {
 public:
  // The place counts from 1, unlike the positions of the story cards.
  CatPillar(int place, double height) : place_(place), height_(height) {
    setObjectName(QStringLiteral("crmPodiumPillar"));
    setFixedSize(84, int(height));
    // Lower places take longer to rise: 900 ms for the first, 1050 for the second and 1200 for the
    // third.
    driver(900 + 150 * qint64(place - 1), AnimDriver::Mode::Once)->start();
  }
  int place() const { return place_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // An ease-out that passes its end a little and settles.
    const double t = driver()->value();
    const double s = 1.70158;
    const double u = t - 1;
    // Runs from 0 to 1 and peaks near 1.10 at about t = 0.58. The lower bound catches a tiny
    // negative from rounding at the start, which would give the rectangle a negative height.
    const double grow = std::max(0.0, 1 + (s + 1) * u * u * u + s * u * u);
    const double h = height_ * grow;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor m = CrmStoriesPlus::medal(place_ - 1);
    // The pillar is anchored to the bottom edge and grows upward. The widget is only as tall as
    // the final pillar, so at the peak a 74 pixel one is about 81 tall and its top lies outside
    // the painted area.
    const QRectF r(0, height() - h, width(), h);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, withAlphaPct(m, 90));
    g.setColorAt(1, withAlphaPct(m, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath path;
    path.addRoundedRect(r, 10, 10);
    p.drawPath(path);
    p.setPen(QColor::fromRgba(0xFF1A1408));
    p.setFont(crm_lux::luxFont(20, 900));
    p.drawText(r, Qt::AlignCenter, toBn(qint64(place_)));
  }

 private:
  int place_;
  double height_;
};

// Place must be 1, 2 or 3, since it indexes the heights without a check.
QWidget* catPlace(const Json& e, int place) {
  static const double heights[] = {74, 54, 40};
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("crmPodiumPlace"));
  box->setProperty("crmPlace", place);
  box->setProperty("crmName", asText(json::at(e, "name")));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  // The stretch takes up spare height at the top, so the pillar stays at the bottom of its column
  // and the three stand on one line.
  col->addStretch(1);
  col->addWidget(new CategoryIconBadge(asText(json::at(e, "name")), asText(json::at(e, "icon")), std::nullopt,
                                       place == 1 ? 58 : 46, true, place == 1),
                 0, Qt::AlignHCenter);
  auto* name = crmText(
      asText(json::at(e, "name")), crm_lux::luxFont(12, 800), [](const Lux& l) { return l.ink(); }, 0, 1);
  name->setAlignment(Qt::AlignHCenter);
  // A fixed width keeps a long category name from pushing the neighbouring places apart.
  name->setFixedWidth(96);
  col->addWidget(name, 0, Qt::AlignHCenter);
  col->addWidget(new CatPillar(place, heights[place - 1]), 0, Qt::AlignHCenter);
  return box;
}

// A figure as the service sent it, in Bengali digits ("33.3" and 33.3 read ৩৩.৩); absent reads ০.
QString catAsSent(const Json& v) { return v.is_null() ? QStringLiteral("০") : toBn(textForm(v)); }

}  // namespace

// Set up like the stories panel, except that the choice sent with the period is the mode, which
// decides how a story in several categories is counted.
CrmCategoriesPlus::CrmCategoriesPlus(QString from, QString to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("crmCategoriesPlus"));
  offsets_ = new ScrollOffsetStore(this);
  QPointer<CrmCategoriesPlus> self(this);
  loader_ =
      storyTabLoader(this, QStringLiteral("categories"), from_, to_, Json{{"mode", json::str(state_._mode)}},
                     [self](const Lux& lux, const Json& reply, _V2Loader::Reload reload) -> QWidget* {
                       return self ? self->content(lux, reply, std::move(reload)) : nullptr;
                     });
}

// Keeps the mode, the measure and the choice to show empty categories.
void CrmCategoriesPlus::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(QStringLiteral("categories"), from_, to_, Json{{"mode", json::str(state_._mode)}});
}

// The mode changes the figures themselves, so a request is needed. The rebuild before it moves the
// chip and the note at once, over the figures still held.
void CrmCategoriesPlus::setMode(const QString& mode) {
  state_._mode = mode;
  loader_->rebuild();
  loader_->setArgs(QStringLiteral("categories"), from_, to_, Json{{"mode", json::str(state_._mode)}});
}

// Each category in the reply carries the fields for all four measures, so changing the measure
// only sorts and draws again, without a request.
void CrmCategoriesPlus::setMeasure(const QString& measure) {
  state_._measure = measure;
  loader_->rebuild();
}

void CrmCategoriesPlus::toggleEmpty() {
  state_._showEmpty = !state_._showEmpty;
  loader_->rebuild();
}

// The number that sorts the categories and sets the length of their bars, for the chosen measure.
// It is a whole number, so two categories that differ only in decimals can come out equal.
qint64 CrmCategoriesPlus::val(const Json& e) const {
  const QString& m = state_._measure;
  if (m == QLatin1String("readers")) return lxN(json::at(e, "readers"));
  if (m == QLatin1String("avg")) return lxN(json::at(e, "avg_secs_per_reader"));
  if (m == QLatin1String("completion")) return lxN(json::at(e, "completion_rate"));
  return lxN(json::at(e, "secs"));
}

// Builds the page from the reply: mode chips with their note, measure chips, the podium, the bars
// for each category and, when the reply has any, the bars for story types.
QWidget* CrmCategoriesPlus::content(const Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  QPointer<CrmCategoriesPlus> self(this);
  QList<Json> all = mapsOf(json::at(reply, "categories")), visible;
  // A category counts as empty when it has neither reading time nor readers. Such ones are left
  // out unless the switch at the foot of the list is on.
  for (const Json& e : all)
    if (state_._showEmpty || lxN(json::at(e, "secs")) > 0 || lxN(json::at(e, "readers")) > 0) visible << e;
  // The sort is stable, so categories with equal values keep the order in which the service sent
  // them.
  std::stable_sort(visible.begin(), visible.end(),
                   [this](const Json& a, const Json& b) { return val(a) > val(b); });
  // Starting at 1 avoids dividing by zero when every value is 0; the bars then get 0 / 1.
  // Otherwise a value of 300 under a top of 1200 gives a bar of 0.25.
  qint64 top = 1;
  for (const Json& e : visible) top = std::max(top, val(e));

  QList<QWidget*> items;
  {
    QList<QWidget*> chips;
    // These keys are sent to the service as "mode" and compared with state_._mode to mark the
    // selected chip.
    for (const auto& [key, label] :
         {std::pair{"all", "সব ক্যাটাগরি ধরে"}, std::pair{"primary", "শুধু প্রধান ক্যাটাগরি"}}) {
      const QString k = QLatin1String(key);
      auto* chip = new crm_lux::LuxChip(QString::fromUtf8(label), state_._mode == k, [self, k]() {
        if (self) self->setMode(k);
      });
      chip->setObjectName(QStringLiteral("crmCategoriesModeChip"));
      chips << chip;
    }
    items << flowRow(chips, 0, 0);
    auto* note = new crm_lux::LuxNote(
        state_._mode == QLatin1String("primary")
            ? QStringLiteral("প্রতিটা গল্প শুধু তার প্রধান (প্রথম) ক্যাটাগরিতে — ভাগ যোগ করলে ১০০%।")
            : QStringLiteral("একটা গল্প একাধিক ক্যাটাগরিতে থাকলে প্রতিটাতেই গোনা হয় — তাই ভাগের যোগফল ১০০%-এর "
                             "বেশি হতে পারে।"),
        QStringLiteral("auto_awesome"), lux.gold());
    note->setObjectName(QStringLiteral("crmCategoriesNote"));
    items << note;
    QList<QWidget*> measures;
    for (const CatMeasure& m : kCatMeasures) {
      const QString k = QLatin1String(m.key);
      auto* chip = new crm_lux::LuxChip(
          QString::fromUtf8(m.label), state_._measure == k,
          [self, k]() {
            if (self) self->setMeasure(k);
          },
          catMeasureColor(lux, k), QLatin1String(m.icon));
      chip->setObjectName(QStringLiteral("crmCategoriesMeasureChip"));
      measures << chip;
    }
    auto* row = flowRow(measures, 0, 0);
    auto* box = columnOf({row}, 0);
    box->layout()->setContentsMargins(0, 0, 0, 8);
    items << box;
  }

  // The podium takes the head of the sorted list, so it follows the chosen measure.
  if (!visible.isEmpty()) {
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(12);
    rl->addStretch(1);
    // Drawn in the order second, first, third, which puts the winner in the middle. With only two
    // categories the third place is left out, and with one the first stands alone.
    for (const int place : {2, 1, 3})
      if (place <= visible.size()) rl->addWidget(catPlace(visible[place - 1], place), 0, Qt::AlignBottom);
    rl->addStretch(1);
    auto* panel =
        new crm_lux::LuxPanel(columnOf({new crm_lux::LuxTitle(QStringLiteral("সেরা তিন")), row}, 10),
                              crm_lux::LuxPanel::usualPadding(), QColor(), {}, 20, true);
    auto* shimmer = new crm_lux::LuxShimmer(panel, 20);
    shimmer->setObjectName(QStringLiteral("crmCategoriesPodium"));
    items << shimmer;
  }

  {
    QList<QWidget*> rows;
    if (visible.isEmpty()) rows << new crm_lux::LuxEmpty(QStringLiteral("এই সময়ে কোনো ক্যাটাগরিতে পড়া নেই"));
    const QColor color = catMeasureColor(lux, state_._measure);
    int i = 0;
    for (const Json& e : visible) {
      // Used where decimals matter: a completion rate of 33.3 keeps its decimal in the subtitle,
      // while val() and catValueText() work with whole numbers.
      const auto n = [&](const char* key) { return catAsSent(json::at(e, key)); };
      const QString sub =
          QStringLiteral("ভাগ ") + n("share") + QStringLiteral("% · ") +
          lxCount(lxN(json::at(e, "readers"))) + QStringLiteral(" পাঠক · ") +
          lxCount(lxN(json::at(e, "opens"))) + QStringLiteral(" বার খোলা · ") + n("active_stories") +
          QStringLiteral("/") + n("stories") + QStringLiteral(" গল্প পড়া হয়েছে · গল্পপ্রতি ") +
          crmOneDecimal(lxD(json::at(e, "avg_readers_per_story"))) + QStringLiteral(" পাঠক · পাঠকপ্রতি ") +
          crm_lux::lxDur(double(lxN(json::at(e, "avg_secs_per_reader")))) + QStringLiteral(" · শেষ ") +
          n("completion_rate") + QStringLiteral("%");
      auto* bar =
          new crm_lux::LuxBar(asText(json::at(e, "name")), double(val(e)) / double(top),
                              catValueText(state_._measure, e), color, sub, {},
                              new CategoryIconBadge(asText(json::at(e, "name")), asText(json::at(e, "icon")),
                                                    std::nullopt, 30, false, false),
                              i++);
      bar->setObjectName(QStringLiteral("crmCategoryRow"));
      bar->setProperty("crmSubtitle", sub);
      bar->setProperty("crmName", asText(json::at(e, "name")));
      rows << bar;
    }
    // While empty categories are hidden, the difference in size is the number hidden: 14 in all
    // with 9 visible offers 5 more. Once they are shown it would be 0, so that label carries no
    // number.
    const QString toggle = state_._showEmpty
                               ? QStringLiteral("যেগুলোতে পড়া নেই সেগুলো লুকান")
                               : QStringLiteral("যেগুলোতে পড়া নেই সেগুলোও দেখান (") +
                                     toBn(qint64(all.size() - visible.size())) + QStringLiteral("টি)");
    // Added even when no category is visible, since it is then the only way to list those without
    // reading.
    rows << centredBox(new CrmMoreButton(toggle, [self]() {
      if (self) self->toggleEmpty();
    }));
    auto* panel =
        crmSection(QStringLiteral("ক্যাটাগরির পারফরম্যান্স"),
                   QStringLiteral("গল্পগুলো কেমন চলছে। একেকজন পাঠকের পছন্দ — পাঠকের প্রোফাইলে আলাদা।"), rows);
    panel->setObjectName(QStringLiteral("crmCategoriesPanel"));
    items << panel;
  }

  const Json& kinds = asList(json::at(reply, "types"));
  if (!kinds.empty()) {
    // Types are scaled by reading time whatever measure is chosen above, and they keep the order
    // of the reply. As with the categories, starting at 1 avoids a division by zero.
    qint64 k = 1;
    for (const Json& e : kinds) k = std::max(k, lxN(json::at(e, "secs")));
    QList<QWidget*> rows;
    int i = 0;
    for (const Json& e : kinds) {
      const QString sub = QStringLiteral("ভাগ ") + catAsSent(json::at(e, "share")) + QStringLiteral("% · ") +
                          lxCount(lxN(json::at(e, "readers"))) + QStringLiteral(" পাঠক · পাঠকপ্রতি ") +
                          crm_lux::lxDur(double(lxN(json::at(e, "avg_secs_per_reader")))) +
                          QStringLiteral(" · শেষ ") + catAsSent(json::at(e, "completion_rate")) +
                          QStringLiteral("%");
      auto* bar = new crm_lux::LuxBar(
          asText(json::at(e, "name")), double(lxN(json::at(e, "secs"))) / double(k),
          crm_lux::lxDur(double(lxN(json::at(e, "secs")))), lux.blue(), sub, {}, nullptr, i++);
      bar->setObjectName(QStringLiteral("crmKindRow"));
      bar->setProperty("crmSubtitle", sub);
      rows << bar;
    }
    auto* panel = crmSection(QStringLiteral("ধরন অনুযায়ী"), QStringLiteral("ছোট গল্প / উপন্যাস / কবিতা…"), rows);
    panel->setObjectName(QStringLiteral("crmKindsPanel"));
    items << panel;
  }
  // The offset store belongs to the panel and not to the list, so it outlives the lists that each
  // rebuild replaces.
  return _list(lux, std::move(reload), items, offsets_, QStringLiteral("categories"));
}

}  // namespace crm
