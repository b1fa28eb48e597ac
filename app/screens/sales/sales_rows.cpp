/*
 * Turns one JSON record of the report into a glass card for a book or a writer, and builds the
 * chips that choose the books' order. A book's footer can wrap, so its row height is worked out
 * from text measurements without building the widget. The height and the row take their footer
 * entries from the same function and share the same gaps and font size; a change to one side alone
 * would make the computed height disagree with the drawn row. Positions are counted from zero
 * throughout, and sales of at least one are needed for a medal or a gradient ring.
 */
#include "screens/sales/sales_rows.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/sales_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/paint.h"
#include "screens/sales/sales_report_text.h"
#include "screens/sales/sales_report_widgets.h"
#include "widgets/colour_label.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"

namespace sales_rows {

namespace {
// The height of a row whose footer takes one line or none.
constexpr int kBookRowHeight = 176;

// The book row's footer: small items in a wrapping row, 10 apart and 4 between lines.
constexpr int kBookFootGap = 10;
constexpr int kBookFootLineGap = 4;
// Used both to measure the footer and to make its labels, so the two cannot drift apart.
constexpr double kBookFootPx = 10.5;
// What the row leaves for its text column: the inset, the glass padding, the cover and its gap.
constexpr int kBookRowSides = 16 + 16 + 12 + 12 + 58 + 12;

// One footer entry before it becomes a label. `name` is a bare pointer to the object name, so it
// has to point at text that outlives the item, as the string literals below do.
struct BookFootItem {
  QString text;
  int weight;
  QColor colour;
  const char* name;
};

// Collects the entries that apply, in the order they are shown. They do not exclude each other: a
// book with no copies sold but two purchases pending gets both the amber and the pink entry.
QList<BookFootItem> bookFootItems(const LuxColors& c, const Json& book, const Json& data, bool compare) {
  QList<BookFootItem> out;
  const qint64 copies = crm_lux::lxN(book, "copies");
  const Json& last = json::at(book, "last_sale");
  if (!last.is_null()) {
    // The age is reckoned against the report's own "now_bd", not the device's clock. An empty age
    // drops the entry.
    const QString age = sales::_agoBd(asText(last), asText(json::at(data, "now_bd")));
    if (!age.isEmpty()) out.push_back({QStringLiteral("🕒 শেষ বিক্রি ") + age, 500, c.textMuted(), "lastSale"});
  }
  if (crm_lux::lxN(book, "buyers") > 0)
    out.push_back({QStringLiteral("👥 ") + luxBnComma(crm_lux::lxN(book, "buyers")) + QStringLiteral(" জন"),
                   500, c.textMuted(), "bookBuyers"});
  if (crm_lux::lxN(book, "pending") > 0)
    out.push_back(
        {QStringLiteral("⏳ ") + luxBn(crm_lux::lxN(book, "pending")) + QStringLiteral("টি যাচাই বাকি"), 600,
         c.amber(), "bookPending"});
  // With a period to compare the text speaks of no sale in this time; without one it says that not
  // a single copy has sold yet.
  if (copies == 0)
    out.push_back({compare ? QStringLiteral("এই সময়ে বিক্রি হয়নি") : QStringLiteral("এখনো একটাও বিক্রি হয়নি"),
                   600, c.pink(), "bookUnsold"});
  return out;
}

// The number of lines the footer takes at a row width, laid out as the footer's FlowLayout does.
int bookFootLines(const QList<BookFootItem>& items, int rowWidth) {
  // The sides add up to 126, so a row 390 wide leaves 264 for the text. The floor of 1 keeps the
  // width positive for very narrow rows.
  const int width = std::max(1, rowWidth - kBookRowSides);
  int lines = items.isEmpty() ? 0 : 1, x = 0;
  for (const BookFootItem& it : items) {
    // Rounded up to whole pixels, and an entry wider than the line counts as exactly one full
    // line.
    const int w = std::min(
        width, int(std::ceil(QFontMetricsF(luxTextFont(kBookFootPx, it.weight)).horizontalAdvance(it.text))));
    // An entry wraps only when something already stands on its line. With 264 to fill, entries of
    // 120 and 100 reach 230; one of 90 would need 330, so it starts the second line at x = 90.
    if (x > 0 && x + kBookFootGap + w > width) {
      ++lines;
      x = 0;
    }
    x += (x > 0 ? kBookFootGap : 0) + w;
  }
  return lines;
}

// A book row's height at a width: one footer line is in the base height, each further one adds its
// line and the gap.
int footRowHeight(const QList<BookFootItem>& items, int rowWidth) {
  // No entries and one line both give 0 here, so an empty footer does not shrink the row.
  const int extra = std::max(0, bookFootLines(items, rowWidth) - 1);
  // One line height, taken at weight 600, serves entries of either weight. If it is 14, a footer
  // of three lines gives 176 + 2 × (14 + 4) = 212.
  const int line = int(std::ceil(QFontMetricsF(luxTextFont(kBookFootPx, 600)).height()));
  return kBookRowHeight + extra * (line + kBookFootLineGap);
}

// The medal over a cover's corner: gold, silver, bronze with the rank in dark digits.
class SalesMedal : public QWidget {
 public:
  // `position` counts from zero; the digit shown and the "text" property are one higher.
  SalesMedal(const LuxColors& c, int position) : ring_(c.surface()), position_(position) {
    setFixedSize(22, 22);
    setObjectName(QStringLiteral("medal"));
    setProperty("text", luxBn(position + 1));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    static const QRgb fills[] = {0xFFFFC75F, 0xFFC9CED8, 0xFFE0A070};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring_, 2));
    // The clamp keeps the index inside the three fills whatever position is passed.
    p.setBrush(QColor::fromRgba(fills[std::clamp(position_, 0, 2)]));
    // One pixel in, half the 2-pixel pen, so that the ring is not cut off at the widget's edge.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(QColor::fromRgba(0xFF1A1530));
    p.setFont(luxTextFont(11, 800));
    p.drawText(rect(), Qt::AlignCenter, luxBn(position_ + 1));
  }

 private:
  QColor ring_;
  int position_;
};

// A 2-pixel ring around the avatar: the kit gradient or a plain line.
class SalesAvatarRing : public QWidget {
 public:
  // Takes over the avatar as its child. The 48-pixel side is the avatar's 44 plus 2 on each side.
  SalesAvatarRing(const LuxColors& c, QWidget* avatar, bool gradient) : c_(c), gradient_(gradient) {
    setFixedSize(48, 48);
    avatar->setParent(this);
    avatar->move(2, 2);
    setObjectName(QStringLiteral("avatarRing"));
    setProperty("gradient", gradient);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (gradient_)
      p.setBrush(c_.grad(QRectF(rect())));
    else
      p.setBrush(c_.border2());
    // A full disc, not an outline: the avatar child is painted over it and leaves just the rim in
    // view.
    p.drawEllipse(QRectF(rect()));
  }

 private:
  LuxColors c_;
  bool gradient_;
};

// The common card of both kinds of row. Its padding of 12 on each side is part of kBookRowSides,
// so the two have to change together.
QWidget* listGlass(const LuxColors& c, QWidget* inner, const char* name) {
  LuxGlassOptions o;
  o.padding = QMargins(12, 12, 12, 12);
  o.radius = 20;
  auto* g = new LuxGlass(c, inner, o);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

}  // namespace

// Matches the row only when `report` and `compare` are those given to bookRow, since both decide
// which entries the footer has.
int bookRowHeight(const LuxColors& c, const Json& book, const Json& report, bool compare, int width) {
  return footRowHeight(bookFootItems(c, book, report, compare), width);
}

QWidget* sortChips(const LuxColors& c, const QString& sort, bool compare,
                   const std::function<void(const QString&)>& pick) {
  auto* strip = new QWidget;
  auto* l = new QHBoxLayout(strip);
  // The 12 below and the pills' height of 36 make up the 48 that the scroll area is fixed to.
  l->setContentsMargins(16, 0, 16, 12);
  l->setSpacing(8);
  const std::pair<const char*, const char*> keys[] = {
      {"revenue", "💰 আয়"}, {"copies", "📦 কপি"}, {"rising", "🚀 বাড়ছে"}, {"unsold", "😴 বিক্রি হয়নি"}};
  for (const auto& [key, label] : keys) {
    const QString k = QString::fromLatin1(key);
    // If `sort` is still "rising" when there is nothing to compare with, no chip is shown as
    // selected.
    if (k == QLatin1String("rising") && !compare) continue;
    // The tap handler holds copies of `pick` and the key because it outlives this call.
    auto* chip = new SalesPill(c, QString::fromUtf8(label), sort == k, SalesPill::Look::tint,
                               [pick, k]() { pick(k); });
    chip->setObjectName(QStringLiteral("sort-") + k);
    l->addWidget(chip);
  }
  l->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("sortRow"));
  scroll->setWidget(strip);
  // Lets the strip fill a wide view, where the stretch keeps the chips to the left; in a narrow
  // one the strip keeps its minimum width and can be scrolled, with no bars shown.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedHeight(48);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  return scroll;
}

QWidget* bookRow(const LuxColors& c, const Json& book, const Json& report, int position, bool compare,
                 bool medals) {
  const qint64 copies = crm_lux::lxN(book, "copies");
  auto* inner = new QWidget;
  inner->setProperty("title", asText(json::at(book, "title")));
  auto* h = new QHBoxLayout(inner);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  auto* coverBox = new QWidget;
  coverBox->setFixedSize(58, 82);
  LuxCoverOptions co;
  co.width = 52;
  co.height = 76;
  co.radius = 9;
  co.cacheWidth = 160;
  co.coverUrl = asText(json::at(book, "cover_url"));
  // The cover gets a small record of its own, because the book holds under "title" what is passed
  // to the cover as "story_title".
  Json story = Json::object();
  story["story_title"] = json::at(book, "title");
  auto* cover = new LuxCover(story, co, coverBox);
  // Set 6 pixels in from the left and top of the 58 by 82 box, so the medal at its corner
  // overhangs the cover without being clipped.
  cover->setGeometry(6, 6, 52, 76);
  // The first three places count only with a copy sold; otherwise a list without sales would still
  // hand out medals.
  if (medals && copies >= 1 && position <= 2) {
    auto* medal = new SalesMedal(c, position);
    medal->setParent(coverBox);
    medal->move(0, 0);
  }
  h->addWidget(coverBox, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(5);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  first->addWidget(salesElided(asText(json::at(book, "title")), luxTextFont(14, 700), c.text(), "bookTitle"),
                   1);
  if (salesrep::showsDiffChip(book, compare)) {
    // The dereference relies on showsDiffChip being true only where bookChange has a value, so the
    // two conditions have to stay in step.
    const qint64 d = *salesrep::bookChange(book, compare);
    const QColor col2 = d > 0 ? c.green() : d < 0 ? c.pink() : c.textMuted();
    auto* chip = new LuxTag(salesrep::diffChipText(d), withAlphaPct(col2, 13), col2);
    chip->setObjectName(QStringLiteral("diffChip"));
    first->addWidget(chip);
  }
  col->addLayout(first);
  col->addWidget(salesElided(
      asText(json::at(book, "author")) + QStringLiteral(" · দাম ") + sales::_tk(crm_lux::lxN(book, "price")),
      luxTextFont(11.5, 500), c.textMuted(), "bookAuthor"));
  auto* cells = new QHBoxLayout;
  cells->setSpacing(8);
  cells->addWidget(salesCell(c, luxBnComma(copies), QStringLiteral("কপি")), 1);
  cells->addWidget(salesCell(c, sales::_tk(crm_lux::lxN(book, "revenue")), QStringLiteral("বিক্রি")), 1);
  cells->addWidget(
      salesCell(c, sales::_tk(crm_lux::lxN(book, "royalty")), QStringLiteral("লেখক পাবেন"), c.pink()), 1);
  col->addLayout(cells);
  if (copies >= 1) {
    // `share` is in percent: 37.5 fills the bar to 0.375. The clamp holds the bar within its ends,
    // while the label shows the share as it came.
    const double share = crm_lux::lxD(json::at(book, "share"));
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new LuxProgressBar(c, std::clamp(share / 100.0, 0.0, 1.0), 4), 1);
    line->addWidget(luxLabel(QStringLiteral("মোটের ") + salesrep::shareText(share), 10.5, 600, c.textMuted(),
                             {.name = "bookShare"}));
    col->addLayout(line);
  }
  // Footer of small items that wrap; the row grows by the lines they take.
  auto* footBox = new QWidget;
  footBox->setObjectName(QStringLiteral("bookFoot"));
  auto* foot = new FlowLayout(footBox, kBookFootGap, kBookFootLineGap, Qt::AlignLeft | Qt::AlignVCenter);
  const QList<BookFootItem> footItems = bookFootItems(c, book, report, compare);
  for (const BookFootItem& it : footItems)
    foot->addWidget(luxLabel(it.text, kBookFootPx, it.weight, it.colour, {.name = it.name}));
  col->addWidget(footBox);
  // Spare height collects here at the bottom, so the lines above keep their spacing.
  col->addStretch(1);
  h->addLayout(col, 1);
  QWidget* card = listGlass(c, inner, "bookRow");
  // A minimum, not a fixed height, so a wrapped footer can make the card taller. It is 10 less
  // than the base that bookRowHeight counts from.
  card->setMinimumHeight(kBookRowHeight - 10);
  return card;
}

// `topRevenue` is the full length of the revenue bar, so it should be the largest revenue among
// the writers listed.
QWidget* writerRow(const LuxColors& c, const Json& writer, int position, qint64 topRevenue) {
  const qint64 revenue = crm_lux::lxN(writer, "revenue");
  auto* inner = new QWidget;
  inner->setProperty("name", asText(json::at(writer, "name")));
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(new SalesAvatarRing(
      c, salesAvatar(c, asText(json::at(writer, "avatar")), asText(json::at(writer, "name"))),
      revenue >= 1 && position <= 2));
  auto* mid = new QVBoxLayout;
  mid->setSpacing(3);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  nameRow->addWidget(
      salesElided(asText(json::at(writer, "name")), luxTextFont(14, 700), c.text(), "writerName"), 1);
  // As with the book's chip, the pill is made only when showsWriterPill vouches for a change to
  // dereference.
  if (salesrep::showsWriterPill(writer))
    nameRow->addWidget(salesDeltaPill(c, *salesrep::writerChange(writer), 10));
  mid->addLayout(nameRow);
  mid->addWidget(salesElided(luxBn(crm_lux::lxN(writer, "books_sold")) + QStringLiteral("/") +
                                 luxBn(crm_lux::lxN(writer, "books_priced")) +
                                 QStringLiteral("টি বই বিক্রি · ") +
                                 luxBnComma(crm_lux::lxN(writer, "copies")) + QStringLiteral(" কপি · ") +
                                 luxBnComma(crm_lux::lxN(writer, "buyers")) + QStringLiteral(" জন ক্রেতা"),
                             luxTextFont(11.5, 500), c.textMuted(), "writerLine"));
  top->addLayout(mid, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  QWidget* due = salesFitText(sales::_tk(crm_lux::lxN(writer, "royalty")), luxSerif(c.pink(), 17).font(),
                              c.pink(), Qt::AlignRight);
  due->setObjectName(QStringLiteral("writerRoyalty"));
  // Holds a column of at least 90 for the amount, which shrinks its font to fit rather than taking
  // width from the name.
  due->setMinimumWidth(90);
  right->addWidget(due);
  QLabel* dl = luxLabel(QStringLiteral("প্রাপ্য"), 10.5, 500, c.textMuted());
  dl->setAlignment(Qt::AlignRight);
  right->addWidget(dl);
  top->addLayout(right);
  v->addLayout(top);
  // The test for zero avoids a division by zero when nobody has earned anything. A revenue of 2500
  // against a top of 10000 fills a quarter.
  v->addWidget(new LuxProgressBar(c, topRevenue == 0 ? 0.0 : double(revenue) / double(topRevenue), 5));
  auto* last = new QHBoxLayout;
  const QString topBook = asText(json::at(writer, "top_book"));
  QString line;
  // The best book comes first, then the note that nothing was sold. With revenue but no book named
  // the line stays empty, yet its label still takes the stretch and keeps the revenue at the
  // right.
  if (!topBook.isEmpty())
    line = QStringLiteral("🏆 ") + topBook + QStringLiteral(" (") + luxBn(crm_lux::lxN(writer, "top_copies")) +
           QStringLiteral(" কপি)");
  else if (revenue == 0)
    line = QStringLiteral("এই সময়ে বিক্রি হয়নি");
  last->addWidget(salesElided(line, luxTextFont(11.5, 500), c.textSoft(), "writerTopBook"), 1);
  last->addWidget(luxLabel(QStringLiteral("বিক্রি ") + sales::_tk(revenue), 11.5, 600, c.textSoft(),
                           {.name = "writerRevenue"}));
  v->addLayout(last);
  v->addStretch(1);
  QWidget* card = listGlass(c, inner, "writerRow");
  card->setFixedHeight(kWriterRowHeight - 10);
  return card;
}

}  // namespace sales_rows
