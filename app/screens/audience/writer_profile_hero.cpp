// The profile's top: the hero (bar, portrait, name, subtitle, figures, buttons), the spotlight
// review and the tab row of the pinned header.
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/box_paint.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "screens/audience/writer_profile_parts.h"
#include "screens/audience/writer_profile_screen.h"
#include "screens/audience/writer_profile_sections.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"

namespace {

// The name in the serif face, painted with a horizontal gradient, centred.
class ProfileGradientName : public QWidget {
 public:
  ProfileGradientName(const LuxColors& c, const QString& name) : c_(c), name_(name) {
    setObjectName(QStringLiteral("writerName"));
    // The name is painted, not held by a label, so this property carries the text. It keeps the
    // full name even when the painted one is shortened.
    setProperty("text", name);
    setAttribute(Qt::WA_TranslucentBackground);
    font_ = luxSerif(c.text(), 27, {.weight = 800}).font();
    // A quarter is added to the font height and the result rounded up: a height of 36.2 gives
    // 45.25 and so 46 pixels.
    setFixedHeight(int(std::ceil(QFontMetricsF(font_).height() * 1.25)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF fm(font_);
    const QString shown = fm.elidedText(name_, Qt::ElideRight, width() - 8);
    const double w = fm.horizontalAdvance(shown);
    // The gradient spans the shown text, not the widget. In a width of 300 a text 100 wide fills
    // 100 to 200, so its first letter has the pure start colour and its last the end colour;
    // across the full width a short name would show just the middle of the blend.
    const QRectF box((width() - w) / 2, 0, w, height());
    QLinearGradient g(box.left(), 0, box.right(), 0);
    g.setColorAt(0, c_.text());
    g.setColorAt(1, c_.accentText());
    p.setFont(font_);
    // drawText colours glyphs with the pen, so the gradient has to go in as the brush of the pen;
    // the brush of the painter would have no effect on text.
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, shown);
  }

 private:
  LuxColors c_;
  QString name_;
  QFont font_;
};

// A circular icon button of the hero's bar.
class ProfileRoundButton : public LuxInk {
 public:
  ProfileRoundButton(const LuxColors& c, const QString& icon, std::function<void()> tap)
      : c_(c), icon_(icon) {
    setFixedSize(38, 38);
    setAttribute(Qt::WA_TranslucentBackground);
    setTap(std::move(tap));
  }

 protected:
  // The same circle that paintEvent fills; the two have to change together, or the ink would no
  // longer fit the button.
  QPainterPath inkShape() const override { return ovalOutline(QRectF(rect())); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c_.surface2());
    p.setPen(QPen(c_.border2(), 1));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The inset of 9 on each side of 38 leaves a 20 x 20 box, which matches the icon size passed
    // at the end.
    drawIcon(p, QRectF(rect()).adjusted(9, 9, -9, -9), icon_, c_.text(), 20);
    paintInk(p, c_.accent());
  }

 private:
  LuxColors c_;
  QString icon_;
};

// The biography button: accent text on a card with an accent border.
class ProfileBioButton : public LuxInk {
 public:
  ProfileBioButton(const LuxColors& c, std::function<void()> tap) : c_(c) {
    setObjectName(QStringLiteral("bioButton"));
    // The caption is drawn by paintEvent, so assistive tools can learn it just from this name.
    setAccessibleName(QStringLiteral("জীবনী"));
    setFixedHeight(44);
    setAttribute(Qt::WA_TranslucentBackground);
    setTap(std::move(tap));
  }
  // The text width is rounded up and 28 is added on either side: 40.3 becomes 41 + 56 = 97. Font
  // and caption must stay the same as in paintEvent, or the text will no longer fit the width
  // asked for.
  QSize sizeHint() const override {
    return {
        int(std::ceil(QFontMetricsF(luxTextFont(14, 700)).horizontalAdvance(QStringLiteral("জীবনী")))) + 56,
        44};
  }

 protected:
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 14); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the pen width of 1.2, so that the whole border stroke falls inside the widget and is
    // not cut at the edges.
    const QRectF r = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    p.setBrush(c_.surface());
    p.setPen(QPen(withAlphaPct(c_.accent(), 55), 1.2));
    p.drawRoundedRect(r, 14, 14);
    p.setFont(luxTextFont(14, 700));
    p.setPen(c_.accentText());
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("জীবনী"));
    paintInk(p, c_.accent());
  }

 private:
  LuxColors c_;
};

QWidget* profileFigure(const LuxColors& c, const QString& value, const QString& label,
                       const QColor& valueColour, bool star, const char* name) {
  QBoxLayout* l = nullptr;
  auto* inner = layoutBox(&l, true, 2);
  auto* row = new QHBoxLayout;
  row->setSpacing(3);
  // This stretch and the one after the star centre value and star as one group, so a figure with a
  // star has its number a little left of the middle.
  row->addStretch(1);
  auto* v = luxLabel(value, 16, 800, valueColour, {.name = name});
  row->addWidget(v);
  if (star) {
    auto* s = new Icon(QStringLiteral("star"), 15, c.amber());
    s->setObjectName(QStringLiteral("ratingStar"));
    row->addWidget(s, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  l->addLayout(row);
  auto* lab = luxLabel(label, 11, 400, c.textMuted());
  lab->setAlignment(Qt::AlignCenter);
  l->addWidget(lab);
  return wprofile::glassCard(c, inner, QMargins(6, 10, 6, 10), 16);
}

}  // namespace

namespace wprofile {

// The page is held by a plain pointer, and the tap handlers made below capture this object. Both
// therefore have to outlive the widgets built here.
HeroParts::HeroParts(WriterProfileScreen* page) : page_(page) {}

// Builds the hero from top to bottom out of what the page holds at this moment; texts and counts
// are copied into the widgets, so a later change shows after a new build. The result has no parent
// yet, and the caller has to place it. page_->writer() must not be null here, as the portrait
// dereferences it.
QWidget* HeroParts::hero(const LuxColors& c) {
  auto* hero = new QWidget;
  hero->setObjectName(QStringLiteral("_hero"));
  hero->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(hero);
  col->setContentsMargins(16, 10, 16, 0);
  col->setSpacing(0);

  // 1. The bar: back, the kind of writer, share.
  auto* bar = new QHBoxLayout;
  bar->setSpacing(8);
  auto* back = new ProfileRoundButton(c, QStringLiteral("chevron_left"), [this]() { goBackFrom(page_); });
  back->setObjectName(QStringLiteral("backButton"));
  bar->addWidget(back);
  bar->addStretch(1);
  // Managed is tested first, so a writer who is both managed and verified gets the
  // classic-literature label.
  const QString kind = page_->_managed() ? QStringLiteral("চিরায়ত সাহিত্য")
                       : page_->_verified() ? QStringLiteral("ভেলুমান ভেরিফায়েড লেখক")
                                            : QStringLiteral("ভেলুমান লেখক");
  auto* pill = new LuxTag(kind, withAlphaPct(c.accent(), 14), c.accentText());
  pill->setObjectName(QStringLiteral("kindPill"));
  bar->addWidget(pill, 0, Qt::AlignVCenter);
  // With an equal stretch on each side and two buttons of the same width, the pill sits in the
  // exact middle of the bar.
  bar->addStretch(1);
  auto* share = new ProfileRoundButton(c, QStringLiteral("share"), [this]() { page_->_share(); });
  share->setObjectName(QStringLiteral("shareButton"));
  bar->addWidget(share);
  col->addLayout(bar);
  col->addSpacing(14);

  // 2. The portrait.
  auto* avatar = new wprofile::RingAvatar(c, page_->ringDriver(), page_->_name(),
                                          asText(json::at(*page_->writer(), "profile_picture_url")).trimmed(),
                                          page_->_verified(), page_->_managed());
  avatar->setObjectName(QStringLiteral("portrait"));
  col->addWidget(avatar, 0, Qt::AlignHCenter);
  col->addSpacing(12);

  // 3. The name.
  col->addWidget(new ProfileGradientName(c, page_->_name()));
  col->addSpacing(4);

  // 4. The subtitle: lifespan, what the writer writes, bestseller.
  QStringList genres;
  // All genres are collected, but the subtitle uses at most the first two: A, B and C give "A ও
  // B", and a single genre stands without the joining word. With none, a general phrase takes
  // their place.
  for (const Json& g : asList(json::at(page_->data(), "top_genres"))) genres << asText(g);
  QString lead;
  // The bullet belongs to the lead itself, so a writer without a lifespan gets no stray separator
  // in front of the subtitle.
  if (page_->_managed() && !page_->_lifespan().isEmpty()) lead = page_->_lifespan() + QStringLiteral("  •  ");
  QString middle;
  if (!genres.isEmpty())
    middle = genres.mid(0, 2).join(QStringLiteral(" ও ")) + QStringLiteral(" গল্পের লেখক");
  else
    middle =
        page_->_managed() ? QStringLiteral("চিরায়ত বাংলা সাহিত্যের লেখক") : QStringLiteral("ভেলুমানের লেখক");
  bool anyBest = false;
  for (const Json& s : page_->stories()) {
    const Json& b = json::at(s, "is_bestseller");
    // One bestseller among the stories is enough; the flag stays set for the rest of the loop.
    anyBest = anyBest || isTrue(b);
  }
  QList<wprofile::RunsText::Run> runs;
  // The middle run is added in every case, so the list holds one run at least and four at most:
  // lead, middle, bullet and bestseller note.
  if (!lead.isEmpty()) runs << wprofile::RunsText::Run{lead, c.accentText(), 600};
  runs << wprofile::RunsText::Run{middle, c.textMuted(), 400};
  if (anyBest)
    runs << wprofile::RunsText::Run{QStringLiteral(" • "), c.textMuted(), 400}
         << wprofile::RunsText::Run{QStringLiteral("বেস্টসেলার লেখক"), c.accentText(), 600};
  auto* sub = new wprofile::RunsText(runs, 12, Qt::AlignHCenter);
  sub->setObjectName(QStringLiteral("subtitle"));
  sub->setMaximumWidth(300);
  col->addWidget(sub, 0, Qt::AlignHCenter);
  col->addSpacing(16);

  // 5. Three figures.
  auto* figures = new QHBoxLayout;
  figures->setSpacing(10);
  figures->addWidget(profileFigure(c, vlBn(page_->followers()), QStringLiteral("জন অনুসারী"), c.text(), false,
                                   "followersValue"),
                     1);
  figures->addWidget(profileFigure(c, vlBn(qint64(page_->stories().size())) + QStringLiteral(" টি"),
                                   QStringLiteral("প্রকাশিত বই"), c.accentText(), false, "booksValue"),
                     1);
  // The star depends on the number of ratings, not on the rating text, so a writer nobody has
  // rated gets the text alone.
  figures->addWidget(profileFigure(c, page_->_authorRatingText(), QStringLiteral("পাঠক রেটিং"), c.text(),
                                   asInt(json::at(page_->data(), "rating_count")) > 0, "ratingValue"),
                     1);
  col->addLayout(figures);
  col->addSpacing(14);

  // 6. The buttons.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  if (!page_->_isOwn()) buttons->addWidget(followButton(c), 1);
  // Beside the follow button the biography button has no stretch and keeps its natural width. On
  // the writer's own profile it is the sole button and takes the whole row.
  buttons->addWidget(bioButton(c), page_->_isOwn() ? 1 : 0);
  col->addLayout(buttons);
  return hero;
}

QWidget* HeroParts::followButton(const LuxColors& c) {
  auto* b = new wprofile::FollowButton(c, page_->isFollowing(), page_->followBusy(), followLookWas_,
                                       [this]() { page_->_handleFollowToggle(); });
  // Updated after the button is made, because the button is given both the present state and the
  // one of the last build. After a change to following it gets true and false, and on the next
  // build true and true; updating first would make the two equal each time and hide the change.
  followLookWas_ = page_->isFollowing();
  b->setObjectName(QStringLiteral("followButton"));
  return b;
}

QWidget* HeroParts::bioButton(const LuxColors& c) {
  // Leads to the same tab as the last chip of tabs(), but passes a second argument that the chips
  // leave at its default.
  return new ProfileBioButton(c, [this]() { page_->_switchTab(QStringLiteral("about"), true); });
}

QWidget* HeroParts::spotlight(const LuxColors& c, const Json& review) {
  QBoxLayout* col = nullptr;
  auto* inner = layoutBox(&col, true, 8);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(luxLabel(QStringLiteral("“"), 34, 800, c.accent()), 0, Qt::AlignTop);
  head->addWidget(luxLabel(QStringLiteral("পাঠকের সেরা রিভিউ"), 14, 800, c.accentText()), 1,
                  Qt::AlignVCenter);
  head->addWidget(wprofile::stars(c, asInt(json::at(review, "rating")), 12), 0, Qt::AlignVCenter);
  col->addLayout(head);
  // Outer white space is trimmed before the quotation marks go on, so they sit close to the words.
  // An empty comment would leave the two marks alone.
  const QString said =
      QStringLiteral("“") + asText(json::at(review, "comment_text")).trimmed() + QStringLiteral("”");
  auto* quote = new wprofile::RunsText({{said, c.text(), 400}}, 14, Qt::AlignLeft, 4, true);
  quote->setObjectName(QStringLiteral("spotlightQuote"));
  col->addWidget(quote);
  auto* line = new QWidget;
  line->setFixedHeight(1);
  // HexArgb writes the alpha into the colour name; the default form of name() drops it, and a
  // translucent border colour would turn opaque.
  line->setStyleSheet(QStringLiteral("background:%1").arg(c.border2().name(QColor::HexArgb)));
  col->addWidget(line);
  col->addWidget(
      wprofile::oneLine(asText(json::at(review, "reviewer_name")), 13, 700, c.text(), "spotlightName"));
  const QString title = asText(json::at(review, "story_title"));
  Json target = Json::object();
  // The book to open is described by its id alone. The handler below keeps its own copy of this
  // object, so it does not depend on the review, which is just a reference to the caller's data.
  target["id"] = json::at(review, "story_id");
  auto* bookLine = new LuxTapArea(6, [this, target]() { page_->_openBook(target); });
  bookLine->setObjectName(QStringLiteral("spotlightBook"));
  auto* bl = new QHBoxLayout(bookLine);
  bl->setContentsMargins(0, 2, 0, 2);
  bl->setSpacing(0);
  auto* t = wprofile::oneLine(title, 12.5, 600, c.accentText(), "spotlightTitle", true);
  // Preferred lets a long title become narrower than its hint when the row is short of room. The
  // stretch at the end takes what is left over, which keeps the words after the title right behind
  // it.
  t->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  bl->addWidget(t);
  bl->addWidget(luxLabel(QStringLiteral(" বইটি রিভিউ করেছেন"), 12.5, 400, c.textMuted()));
  bl->addStretch(1);
  col->addWidget(bookLine);
  auto* card = wprofile::glassCard(c, inner, QMargins(16, 12, 16, 14), 18, true);
  card->setObjectName(QStringLiteral("_spotlight"));
  return card;
}

QWidget* HeroParts::tabs(const LuxColors& c) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("_tabs"));
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(16, 0, 16, 0);
  l->setSpacing(8);
  const QList<std::pair<QString, QString>> tabs{
      {QStringLiteral("books"),
       QStringLiteral("সব বই (") + vlBn(qint64(page_->stories().size())) + QStringLiteral(")")},
      {QStringLiteral("bestsellers"), QStringLiteral("বেস্ট সেলার")},
      {QStringLiteral("reviews"), QStringLiteral("পাঠক রিভিউ (") +
                                      vlBn(asInt(json::at(page_->data(), "review_count"))) +
                                      QStringLiteral(")")},
      {QStringLiteral("about"), QStringLiteral("লেখক পরিচিতি")}};
  // A tab value that is none of the three named here falls back to the books tab, so exactly one
  // chip is lit whatever the page holds. A tab added to the list above has to be added here too,
  // or its chip would never light up.
  const QString shown = (page_->tab() == QLatin1String("bestsellers") ||
                         page_->tab() == QLatin1String("reviews") || page_->tab() == QLatin1String("about"))
                            ? page_->tab()
                            : QStringLiteral("books");
  for (const auto& [key, label] : tabs) {
    // The handler lives on after this function, while key refers into the local list, so it
    // captures a copy.
    const QString k = key;
    l->addWidget(new wprofile::TabChip(c, key, label, key == shown, [this, k]() { page_->_switchTab(k); }));
  }
  row->setFixedHeight(36);
  // Taken after the loop, since the hint is the sum of the chips, gaps and margins added so far.
  // The fixed width keeps a narrow window from squeezing the chips together inside the SideScroll.
  row->setFixedWidth(row->sizeHint().width());
  return new wprofile::SideScroll(row);
}

}  // namespace wprofile
