// The bodies of the profile's four tabs and their book cards and review cards.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/flow_layout.h"
#include "core/ui/holders.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/net_image.h"
#include "screens/audience/writer_profile_parts.h"
#include "screens/audience/writer_profile_screen.h"
#include "screens/audience/writer_profile_sections.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/colour_label.h"
#include "widgets/story_list/story_price.h"

namespace {

// Halves away from zero, as the stars of a rating are counted.
qint64 profileRoundStars(double v) { return qint64(std::floor(std::abs(v) + 0.5)) * (v < 0 ? -1 : 1); }

// The round avatar of a review: the picture, or the initial on an accent tint with an accent rim.
class ProfileReviewAvatar : public QWidget {
 public:
  // Works out the letter first, so the avatar can be painted at once whether or not a picture
  // follows. A name that is empty or only spaces gives "?".
  ProfileReviewAvatar(const LuxColors& c, const QString& name, const QString& picture) : c_(c) {
    setFixedSize(34, 34);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("reviewAvatar"));
    const QString trimmed = name.trimmed();
    initial_ = trimmed.isEmpty() ? QStringLiteral("?") : WriterProfileScreen::_initial(trimmed);
    setProperty("initial", initial_);
    if (!picture.isEmpty() && ImageCache::isFetchable(picture)) {
      // Asking the cache first lets a picture already held appear in the first paint. The 96 by 96
      // size is nearly three times the 34 of the widget, which leaves detail for dense screens,
      // and the load below asks for the same size.
      image_ = ImageCache::instance().cached(picture, QSize(96, 96));
      // Runs when the cache had nothing. Until the callback stores the picture and asks for a
      // repaint, image_ stays null and paintEvent draws the initial.
      if (image_.isNull())
        ImageCache::instance().load(picture, QSize(96, 96), this, [this](const QImage& img) {
          image_ = img;
          update();
        });
    }
  }

 protected:
  // Paints the tinted disc and rim in both cases, then either the picture or the initial. The
  // return after the picture keeps the letter from being drawn over it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 1.2 wide and reaches 0.6 to each side of the outline. An inset of 0.75 therefore
    // keeps the whole rim inside the widget, with 0.15 to spare for smoothing.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setBrush(withAlphaPct(c_.accent(), 16));
    p.setPen(QPen(withAlphaPct(c_.accent(), 45), 1.2));
    p.drawEllipse(r);
    if (!image_.isNull()) {
      QPainterPath clip;
      // The clip starts 1 inside the outline while the rim reaches 0.6 inwards, so the picture is
      // cut round without covering the rim.
      clip.addEllipse(r.adjusted(1, 1, -1, -1));
      p.setClipPath(clip);
      p.drawImage(r, image_);
      return;
    }
    p.setFont(luxTextFont(14, 700));
    p.setPen(c_.accentText());
    p.drawText(r, Qt::AlignCenter, initial_);
  }

 private:
  LuxColors c_;
  QString initial_;
  QImage image_;
};

// A row of a count of stars in amber with a rating text, then a muted bracket.
QHBoxLayout* profileRatingRow(const LuxColors& c, const QString& rating, const QString& count) {
  auto* row = new QHBoxLayout;
  // No layout spacing is needed because the rating text carries its own space on either side.
  // Callers append to the row they get back: _listRow adds a stretch and the price.
  row->setSpacing(0);
  row->addWidget(new Icon(QStringLiteral("star"), 14, c.amber()));
  row->addWidget(luxLabel(QStringLiteral(" ") + rating + QStringLiteral(" "), 12, 700, c.amber(),
                          {.name = "ratingText"}));
  row->addWidget(luxLabel(count, 11.5, 400, c.textMuted(), {.name = "ratingCount"}));
  return row;
}

}  // namespace

namespace wprofile {

TabBodies::TabBodies(WriterProfileScreen* page) : page_(page) {}

// Picks the body from the page's current tab name. Any name other than the three tested falls
// through to the books tab, so an unknown tab still shows something. The widget is built anew on
// each call and handed to the caller to place.
QWidget* TabBodies::build(const LuxColors& c) {
  if (page_->tab() == QLatin1String("bestsellers")) return _bestsellerTab(c);
  if (page_->tab() == QLatin1String("reviews")) return _reviewsTab(c);
  if (page_->tab() == QLatin1String("about")) return _aboutTab(c);
  return _booksTab(c);
}

// Shared by the books, bestseller and reviews tabs for their empty state. The text wraps and is
// centred, so a longer message grows downwards.
QWidget* TabBodies::_emptyCard(const LuxColors& c, const QString& message) {
  auto* t = luxLabel(message, 13.5, 500, c.textMuted(), {.wrap = true, .name = "emptyText"});
  t->setAlignment(Qt::AlignCenter);
  auto* card = wprofile::glassCard(c, t, QMargins(16, 36, 16, 36), 18);
  card->setObjectName(QStringLiteral("_emptyCard"));
  return card;
}

// ---- books --------------------------------------------------------------------------------------

QWidget* TabBodies::_booksTab(const LuxColors& c) {
  auto* w = clearBox();
  w->setObjectName(QStringLiteral("_booksTab"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // With no stories the message is the whole tab: the strip, the count and the view switch are
  // skipped, and gridLookWas_ keeps its earlier value.
  if (page_->stories().isEmpty()) {
    col->addWidget(_emptyCard(c, QStringLiteral("এখনো কোনো বই প্রকাশিত হয়নি")));
    return w;
  }
  const QList<Json> best = page_->_bestsellers();
  // The strip and its heading appear together or not at all. The check also protects the width sum
  // below, which would come out as -12 for an empty list.
  if (!best.isEmpty()) {
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(luxLabel(QStringLiteral("👑"), 15, 400, c.text()));
    head->addWidget(luxLabel(QStringLiteral("বেস্ট সেলার সমূহ"), 15, 800, c.accentText()));
    head->addStretch(1);
    // Goes through the page's own tab switch, so the page's current tab changes and build() then
    // picks _bestsellerTab.
    auto* all = new LuxTapArea(8, [this]() { page_->_switchTab(QStringLiteral("bestsellers")); });
    all->setObjectName(QStringLiteral("seeAllBestsellers"));
    auto* al = new QHBoxLayout(all);
    al->setContentsMargins(6, 2, 6, 2);
    al->addWidget(luxLabel(QStringLiteral("সব দেখুন →"), 12.5, 700, c.accentText()));
    head->addWidget(all);
    col->addLayout(head);
    col->addSpacing(10);
    auto* strip = clearBox();
    strip->setObjectName(QStringLiteral("bestsellerStrip"));
    auto* sl = new QHBoxLayout(strip);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(12);
    for (const Json& s : best) sl->addWidget(_stripCard(c, s));
    // Has to match the card height set in _stripCard. A taller card would be squeezed by the
    // strip.
    strip->setFixedHeight(206);
    // Gives the strip its full width so that the scroller has something to slide: 128 for each
    // card plus 12 for each gap. Three cards make 3 * 128 + 2 * 12 = 408. Change it together with
    // the card width in _stripCard and the spacing of sl.
    strip->setFixedWidth(int(best.size()) * 128 + int(best.size() - 1) * 12);
    auto* scroller = new wprofile::SideScroll(strip, false);
    scroller->setObjectName(QStringLiteral("bestsellerScroll"));
    col->addWidget(scroller);
    col->addSpacing(18);
  }
  auto* head = new QHBoxLayout;
  head->setSpacing(0);
  head->addWidget(luxLabel(QStringLiteral("বইসমূহ "), 16, 800, c.text()));
  head->addWidget(
      luxLabel(QStringLiteral("(") + vlBn(qint64(page_->stories().size())) + QStringLiteral("টি বই)"), 13,
               600, c.accentText(), {.name = "bookCount"}));
  head->addStretch(1);
  // The switch's callback holds a guarded pointer, which turns null if the page is destroyed
  // first, so a late call does nothing.
  QPointer<WriterProfileScreen> self(page_);
  // Receives both the present look and the look of the previous build, which lets it tell a change
  // of view from a plain rebuild.
  head->addWidget(new wprofile::ViewSwitch(c, page_->grid(), gridLookWas_, [self](bool grid) {
    if (self) self->setGrid(grid);
  }));
  // Must come after the switch is constructed. Stored earlier, the old and the new look would be
  // equal each time and the switch could not see a change.
  gridLookWas_ = page_->grid();
  col->addLayout(head);
  col->addSpacing(12);
  // Both views take the same stories in the same order; the page's grid flag decides just the
  // arrangement.
  col->addWidget(page_->grid() ? _booksGrid(c, page_->stories()) : _booksList(c, page_->stories()));
  return w;
}

// Serves two tabs: _booksTab passes all the stories and _bestsellerTab passes the bestsellers. The
// rows keep the order of the list they are given.
QWidget* TabBodies::_booksList(const LuxColors& c, const QList<Json>& stories) {
  auto* w = clearBox();
  w->setObjectName(QStringLiteral("_booksList"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  for (const Json& s : stories) col->addWidget(_listRow(c, s));
  return w;
}

QWidget* TabBodies::_booksGrid(const LuxColors& c, const QList<Json>& stories) {
  auto* w = clearBox();
  w->setObjectName(QStringLiteral("_booksGrid"));
  auto* grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(12);
  // Equal stretch holds both columns at half the width, so a lone card in the last row of an odd
  // count does not spread over the full row.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // Fills row by row, two cards to a row: index 4 lands in row 2, column 0 and index 5 in row 2,
  // column 1.
  for (int i = 0; i < stories.size(); ++i) grid->addWidget(_gridCard(c, stories[i]), i / 2, i % 2);
  return w;
}

// The tap handler keeps its own copy of the story, so the card still opens the right book after
// the list it was built from is gone.
QWidget* TabBodies::_stripCard(const LuxColors& c, const Json& story) {
  auto* card = new LuxTapArea(12, [this, story]() { page_->_showBookSheet(story); });
  card->setObjectName(QStringLiteral("stripCard"));
  // _booksTab sizes the strip from these two numbers; the three places have to agree.
  card->setFixedSize(128, 206);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addWidget(wprofile::cover(c, story, 128, 128));
  col->addWidget(wprofile::oneLine(asText(json::at(story, "story_title")), 13, 700, c.text(), "title"));
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(new Icon(QStringLiteral("star"), 13, c.amber()));
  row->addWidget(luxLabel(QStringLiteral(" ") + WriterProfileScreen::_ratingText(story), 12, 700, c.amber(),
                          {.name = "ratingText"}));
  row->addStretch(1);
  row->addWidget(
      luxLabel(QStringLiteral("(") + vlBn(asInt(json::at(story, "rating_count"))) + QStringLiteral(")"), 11.5,
               400, c.textMuted(), {.name = "ratingCount"}));
  col->addLayout(row);
  // Takes up the height left under the rating, which keeps the cover, title and stars packed at
  // the top of the fixed card.
  col->addStretch(1);
  return card;
}

// Lays the cover on the left and a text column on the right that takes the remaining width. Tag
// and summary are left out when the story has none, so rows differ in height, and the whole glass
// card is the tap target for the book sheet.
QWidget* TabBodies::_listRow(const LuxColors& c, const Json& story) {
  auto* inner = clearBox();
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(wprofile::cover(c, story, 80, 104), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(5);
  const QString tag = WriterProfileScreen::_tagOf(story);
  // Without this check a story with no tag would show an empty coloured pill.
  if (!tag.isEmpty()) {
    auto* pill = new LuxTag(tag, withAlphaPct(c.accent(), 14), c.accentText());
    pill->setObjectName(QStringLiteral("tagPill"));
    col->addWidget(pill, 0, Qt::AlignLeft);
  }
  col->addWidget(wprofile::oneLine(asText(json::at(story, "story_title")), 14.5, 700, c.text(), "title"));
  const QString summary = asText(json::at(story, "summary"));
  // Tests the trimmed text but shows the text as it came, so a summary made of spaces alone adds
  // no blank lines to the row.
  if (!summary.trimmed().isEmpty()) {
    auto* sum = new wprofile::RunsText({{summary, c.textMuted(), 400}}, 12, Qt::AlignLeft, 2);
    sum->setObjectName(QStringLiteral("summary"));
    col->addWidget(sum);
  }
  auto* rating = profileRatingRow(
      c, WriterProfileScreen::_ratingText(story),
      QStringLiteral("(") + vlBn(asInt(json::at(story, "rating_count"))) + QStringLiteral(" রিভিউ)"));
  // Sits between the rating and the price and pushes the price to the right edge of the row.
  rating->addStretch(1);
  // Compares with the exact Bengali word stored in the story. Any other pricing type, a missing
  // one included, takes the green colour; the wording of the price itself comes from
  // storyPriceLabel.
  const bool paidKind = asText(json::at(story, "pricing_type")) == QStringLiteral("পেইড");
  rating->addWidget(luxLabel(storyPriceLabel(story), 13, 800, paidKind ? c.accentText() : argb(0xFF2EB872),
                             {.name = "price"}));
  col->addLayout(rating);
  col->addStretch(1);
  row->addLayout(col, 1);
  auto* card = wprofile::glassCard(c, inner, QMargins(10, 10, 12, 10), 16, false,
                                   [this, story]() { page_->_showBookSheet(story); });
  card->setObjectName(QStringLiteral("listRow"));
  return card;
}

QWidget* TabBodies::_gridCard(const LuxColors& c, const Json& story) {
  auto* card = new LuxTapArea(14, [this, story]() { page_->_showBookSheet(story); });
  card->setObjectName(QStringLiteral("gridCard"));
  // A fixed height makes all the grid cards equal and gives the stretching cover below a definite
  // space to fill.
  card->setFixedHeight(WriterProfileScreen::kGridCardHeight);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  // Asked for without a width, as the column decides it. The limits and the size policy set next
  // release the cover from a fixed height, and with stretch 1 it takes whatever the star row,
  // title and tag leave free, down to 60.
  auto* cov = wprofile::cover(c, story, std::nullopt, 10);
  cov->setMinimumHeight(60);
  cov->setMaximumHeight(QWIDGETSIZE_MAX);
  cov->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  col->addWidget(cov, 1);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  // The grid draws whole stars where the strip and the list print the rating as text. An average
  // of 4.5 gives 5 stars and 4.4 gives 4.
  row->addWidget(wprofile::stars(c, profileRoundStars(asDouble(json::at(story, "avg_rating"))), 11));
  row->addWidget(
      luxLabel(QStringLiteral("(") + vlBn(asInt(json::at(story, "rating_count"))) + QStringLiteral(")"), 11,
               400, c.textMuted(), {.name = "ratingCount"}));
  row->addStretch(1);
  // Read once while the card is built; the icon, its colour and the "on" property all follow from
  // this one value, so they cannot disagree.
  const bool on = page_->wished(story);
  // A tap area of its own inside the card's tap area, so the heart has a separate action from the
  // sheet that the rest of the card opens.
  auto* heart = new LuxTapArea(12, [this, story]() { page_->_toggleWish(story); });
  heart->setObjectName(QStringLiteral("heart"));
  heart->setProperty("on", on);
  heart->setFixedSize(26, 24);
  auto* hl = new QHBoxLayout(heart);
  hl->setContentsMargins(3, 2, 3, 2);
  auto* hi = new Icon(on ? QStringLiteral("favorite") : QStringLiteral("favorite_border"), 19,
                      on ? argb(0xFFEF4444) : c.textMuted());
  hi->setObjectName(QStringLiteral("heartIcon"));
  hl->addWidget(hi);
  row->addWidget(heart);
  col->addLayout(row);
  col->addWidget(wprofile::oneLine(asText(json::at(story, "story_title")), 13.5, 700, c.text(), "title"));
  col->addWidget(wprofile::oneLine(WriterProfileScreen::_tagOf(story), 11.5, 400, c.textMuted(), "tag"));
  return card;
}

// ---- bestsellers --------------------------------------------------------------------------------

QWidget* TabBodies::_bestsellerTab(const LuxColors& c) {
  auto* w = clearBox();
  w->setObjectName(QStringLiteral("_bestsellerTab"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  // One list feeds both the count in the heading and the rows below, which keeps the two in step.
  // The heading card is shown for an empty list as well, with a count of zero above the message.
  const QList<Json> best = page_->_bestsellers();
  auto* inner = clearBox();
  auto* hl = new QHBoxLayout(inner);
  hl->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(
      luxLabel(QStringLiteral("👑 পাঠকপ্রিয় বেস্টসেলার তালিকা"), 15, 800, c.accentText(), {.wrap = true}));
  texts->addWidget(
      luxLabel(QStringLiteral("সবচেয়ে বেশি কেনা ও পড়া বইগুলো"), 12, 400, c.textMuted(), {.wrap = true}));
  hl->addLayout(texts, 1);
  auto* count = new LuxTag(vlBn(qint64(best.size())) + QStringLiteral("টি বই"), withAlphaPct(c.accent(), 16),
                           c.accentText());
  count->setObjectName(QStringLiteral("bestsellerCount"));
  hl->addWidget(count, 0, Qt::AlignVCenter);
  col->addWidget(wprofile::glassCard(c, inner, QMargins(16, 14, 16, 14), 18, true));
  if (best.isEmpty())
    col->addWidget(_emptyCard(c, QStringLiteral("এখনো কোনো বেস্টসেলার নেই")));
  else
    col->addWidget(_booksList(c, best));
  return w;
}

// ---- reviews ------------------------------------------------------------------------------------

QWidget* TabBodies::_reviewsTab(const LuxColors& c) {
  // Builds a summary card first and the reviews under it. The figures in the summary come from the
  // page's data and are not counted from the reviews listed, so the two may differ.
  auto* w = clearBox();
  w->setObjectName(QStringLiteral("_reviewsTab"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  auto* inner = clearBox();
  auto* hl = new QHBoxLayout(inner);
  hl->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* big = new QHBoxLayout;
  big->setSpacing(6);
  // The same text from _authorRatingText is used in the rating line of the about tab, so both show
  // one figure.
  auto* value = new LuxGradientText(c, page_->_authorRatingText(), luxTextFont(30, 800));
  value->setObjectName(QStringLiteral("summaryRating"));
  big->addWidget(value, 0, Qt::AlignBottom);
  big->addWidget(luxLabel(QStringLiteral("/ ৫.০"), 13, 500, c.textMuted()), 0, Qt::AlignBottom);
  big->addStretch(1);
  left->addLayout(big);
  auto* starsRow = new QHBoxLayout;
  starsRow->setSpacing(6);
  // The stars are rounded to whole ones while the large figure beside them is text: an author
  // rating of 4.6 is drawn as 5 stars.
  starsRow->addWidget(
      wprofile::stars(c, profileRoundStars(asDouble(json::at(page_->data(), "author_rating"))), 13));
  starsRow->addWidget(
      luxLabel(QStringLiteral("(") + vlBn(asInt(json::at(page_->data(), "rating_count"))) +
                   QStringLiteral("টি রেটিং · ") + vlBn(asInt(json::at(page_->data(), "review_count"))) +
                   QStringLiteral("টি রিভিউ)"),
               11.5, 400, c.textMuted(), {.wrap = true, .name = "summaryCounts"}),
      1);
  left->addLayout(starsRow);
  hl->addLayout(left, 1);
  // No review is written from here, since a review belongs to a book. The tap shows the hint to
  // pick one and moves the reader to the books tab.
  auto* write = new LuxTapArea(18, [this]() {
    page_->_snack(WriterProfileScreen::kPickABook);
    page_->_switchTab(QStringLiteral("books"));
  });
  write->setObjectName(QStringLiteral("writeReview"));
  auto* wl = new QHBoxLayout(write);
  wl->setContentsMargins(0, 0, 0, 0);
  auto* pill = new LuxTag(QStringLiteral("✍️ রিভিউ দিন"), withAlphaPct(c.accent(), 18),
                          c.accentText());
  // The pill covers the tap area completely. Letting mouse events pass through it is what allows
  // the area underneath to receive the tap.
  pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  wl->addWidget(pill);
  hl->addWidget(write, 0, Qt::AlignVCenter);
  col->addWidget(wprofile::glassCard(c, inner, QMargins(16, 14, 16, 14), 18, true));
  // Comes after the summary card is added, so a writer without reviews still shows the rating, the
  // counts and the button.
  if (page_->reviews().isEmpty()) {
    col->addWidget(_emptyCard(c, QStringLiteral("এখনো কোনো রিভিউ নেই")));
    return w;
  }
  for (const Json& r : page_->reviews()) col->addWidget(_reviewCard(c, r));
  return w;
}

// Stacks three parts: the reviewer with avatar, age and stars, then the quoted comment, then the
// book and the verified mark.
QWidget* TabBodies::_reviewCard(const LuxColors& c, const Json& review) {
  auto* inner = clearBox();
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new ProfileReviewAvatar(c, asText(json::at(review, "reviewer_name")),
                                          asText(json::at(review, "reviewer_picture_url"))));
  auto* who = new QVBoxLayout;
  who->setSpacing(1);
  who->addWidget(
      wprofile::oneLine(asText(json::at(review, "reviewer_name")), 13.5, 700, c.text(), "reviewerName"));
  who->addWidget(luxLabel(WriterProfileScreen::_ago(json::at(review, "created_at")), 11.5, 400, c.textMuted(),
                          {.name = "reviewAgo"}));
  head->addLayout(who, 1);
  const qint64 rating = asInt(json::at(review, "rating"));
  // A review with a rating of zero or less gets no stars at all, rather than a row of empty ones.
  if (rating > 0) head->addWidget(wprofile::stars(c, rating, 12), 0, Qt::AlignTop);
  col->addLayout(head);
  col->addWidget(
      luxLabel(QStringLiteral("“") + asText(json::at(review, "comment_text")).trimmed() + QStringLiteral("”"),
               13.5, 400, c.textSoft(), {.wrap = true, .name = "reviewText"}));
  auto* foot = new QHBoxLayout;
  foot->setSpacing(10);
  // _openBook expects a book, while a review has its own identity. A small object is made whose
  // "id" is the review's story_id; passing the review itself would hand over the wrong record.
  Json target = Json::object();
  target["id"] = json::at(review, "story_id");
  // The small object is captured by copy, because the local one ends with this function while the
  // tap comes later.
  auto* book = new LuxTapArea(12, [this, target]() { page_->_openBook(target); });
  book->setObjectName(QStringLiteral("reviewBook"));
  auto* bl = new QHBoxLayout(book);
  bl->setContentsMargins(0, 0, 0, 0);
  auto* pill = new LuxTag(QStringLiteral("📖 ") + asText(json::at(review, "story_title")),
                          withAlphaPct(c.accent(), 12), c.accentText());
  // As with the pill of the summary card, the tap has to reach the area beneath.
  pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  bl->addWidget(pill);
  foot->addWidget(book, 0, Qt::AlignLeft);
  const Json& verified = json::at(review, "verified_reader");
  // The mark needs a true value; a false one leaves the place empty and the footer keeps just the
  // book.
  if (isTrue(verified))
    foot->addWidget(
        luxLabel(QStringLiteral("✓ যাচাইকৃত পাঠক"), 11.5, 700, argb(0xFF34D399), {.name = "verifiedReader"}));
  foot->addStretch(1);
  col->addLayout(foot);
  auto* card = wprofile::glassCard(c, inner, QMargins(14, 12, 14, 12), 16);
  card->setObjectName(QStringLiteral("reviewCard"));
  return card;
}

// ---- about --------------------------------------------------------------------------------------

QWidget* TabBodies::_aboutTab(const LuxColors& c) {
  // Builds the sections from top to bottom through two local helpers. Both capture by reference,
  // which holds because they are called just while this function runs and are stored nowhere.
  auto* w = clearBox();
  w->setObjectName(QStringLiteral("_aboutTab"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  // Wraps a title and a content widget in one card and appends it to the column, so the order of
  // the calls is the order on the page.
  auto section = [&](const QString& title, QWidget* content, const char* name) {
    auto* inner = clearBox();
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(luxLabel(title, 15, 800, c.accentText()));
    l->addWidget(content);
    auto* card = wprofile::glassCard(c, inner, QMargins(16, 14, 16, 16), 18);
    card->setObjectName(QString::fromLatin1(name));
    col->addWidget(card);
  };
  // The writer may be absent, which is tested before the pointer is followed. That case and a bio
  // made of spaces both end in the fallback sentence with the writer's name.
  QString bio = page_->writer() ? asText(json::at(*page_->writer(), "bio")).trimmed() : QString();
  if (bio.isEmpty()) bio = page_->_name() + QStringLiteral(" এখনো নিজের পরিচিতি লেখেননি।");
  section(QStringLiteral("লেখক পরিচিতি"),
          luxLabel(bio, 13.5, 400, c.textSoft(), {.wrap = true, .name = "bio"}), "aboutBio");

  const Json& genres = asList(json::at(page_->data(), "top_genres"));
  // The section is made inside the check, so a writer without genres gets no heading over an empty
  // space.
  if (!genres.empty()) {
    auto* flow = clearBox();
    flow->setObjectName(QStringLiteral("genrePills"));
    // Wraps the pills onto further lines when the width runs out, with a gap of 8 both across and
    // down.
    auto* fl = new FlowLayout(flow, 8, 8);
    for (const Json& g : genres) {
      auto* pill = new LuxTag(asText(g), withAlphaPct(c.accent(), 14), c.accentText());
      pill->setObjectName(QStringLiteral("genrePill"));
      fl->addWidget(pill);
    }
    section(QStringLiteral("প্রিয় সাহিত্য জনরা"), flow, "aboutGenres");
  }

  auto* rows = clearBox();
  rows->setObjectName(QStringLiteral("achievements"));
  auto* rl = new QVBoxLayout(rows);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(10);
  // Adds one row to the rows box, not a card: a fixed 40 by 40 tile with the emoji, then the two
  // texts in the remaining width. The box becomes a single card at the end.
  auto achievement = [&](const QString& emoji, const QString& title, const QString& subtitle) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* tile = new LuxTintBox(withAlphaPct(c.accent(), 14), QColor(), 12);
    tile->setFixedSize(40, 40);
    auto* tl = new QVBoxLayout(tile);
    tl->setContentsMargins(0, 0, 0, 0);
    auto* e = luxLabel(emoji, 18, 400, c.text());
    e->setAlignment(Qt::AlignCenter);
    tl->addWidget(e);
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(luxLabel(title, 13.5, 700, c.text(), {.wrap = true, .name = "achievementTitle"}));
    texts->addWidget(luxLabel(subtitle, 11.5, 400, c.textMuted(), {.wrap = true}));
    row->addLayout(texts, 1);
    rl->addLayout(row);
  };
  if (page_->_verified())
    achievement(QStringLiteral("🏅"), QStringLiteral("ভেলুমান ভেরিফায়েড লেখক"),
                QStringLiteral("পরিচয় যাচাই করা লেখক"));
  // The one row without a condition, so the achievements card has content even for a new writer
  // with no books, where it reads zero.
  achievement(QStringLiteral("📚"), vlBn(qint64(page_->stories().size())) + QStringLiteral("টি বই প্রকাশিত"),
              QStringLiteral("ভেলুমানে"));
  const QList<Json> best = page_->_bestsellers();
  // Needed before best.first(), which must not be called on an empty list. The first entry in the
  // order given by _bestsellers is named as the most popular.
  if (!best.isEmpty())
    achievement(QStringLiteral("👑"),
                QStringLiteral("সবচেয়ে জনপ্রিয়: ") + asText(json::at(best.first(), "story_title")),
                QStringLiteral("পাঠকদের সবচেয়ে প্রিয় বই"));
  // Hides the rating line until there is at least one rating, so no average is shown that rests on
  // nothing.
  if (asInt(json::at(page_->data(), "rating_count")) > 0)
    achievement(QStringLiteral("⭐"), QStringLiteral("পাঠক রেটিং ") + page_->_authorRatingText(),
                vlBn(asInt(json::at(page_->data(), "rating_count"))) + QStringLiteral("টি রেটিং থেকে"));
  if (page_->followers() > 0)
    achievement(QStringLiteral("🤝"), vlBn(page_->followers()) + QStringLiteral(" জন অনুসারী"),
                QStringLiteral("নতুন বইয়ের খবর পান"));
  // Comes last because the rows must be filled before they are wrapped, and so that the card
  // closes the page.
  section(QStringLiteral("অর্জন"), rows, "aboutAchievements");
  return w;
}

}  // namespace wprofile
