/*
 * Turns raw JSON into the widgets of a review tab's list: the card of an episode row, the chips
 * that filter the published catalogue and the header that holds them. Everything is built once
 * from its arguments and has no way to refresh itself, so a changed row, filter or fold shows
 * after the caller builds the widget again. Taps change nothing here; they hand a filter key or a
 * plain signal back to the caller. The chips and the name of the present filter come from the same
 * two list builders, so a key must be spelled alike in both places.
 */
#include "screens/review/review_list_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/flow_layout.h"
#include "core/ui/holders.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/review/editor_task_parts.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/review/rv_timing_box.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_taxonomy.h"

namespace {
const QString kAllPublished = QStringLiteral("সকল প্রকাশিত কন্টেন্ট");

// The round chevron beside the card's title.
QWidget* roundChevron(const RvColors& c) {
  // The colours are captured by value, because the lambda runs at later paints, when the caller's
  // reference may be gone.
  auto* holder = new RvPaintedBox([c](QPainter& p, const QRectF& r) {
    p.setPen(QPen(c.border2(), 1));
    p.setBrush(c.glass());
    // A pen 1 px wide straddles its path, so the half-pixel inset keeps the whole ring inside: in
    // the 26 px box it runs from 0.5 to 25.5.
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
  });
  holder->setFixedSize(26, 26);
  auto* l = new QHBoxLayout(holder);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new Icon(QStringLiteral("chevron_right"), 18, c.textMuted()), 0, Qt::AlignCenter);
  return holder;
}

// A divider 1 × 30 between the stat columns.
QWidget* statDivider(const RvColors& c) {
  auto* d = new RvPaintedBox([c](QPainter& p, const QRectF& r) {
    p.fillRect(r, c.isDark ? withAlphaPct(QColor(Qt::white), 12) : withAlphaPct(argb(0xFF141228), 10));
  });
  d->setFixedSize(1, 30);
  return d;
}
}  // namespace

// The card is a row of two parts, the accent strip and a column that grows downwards from cover to
// comment. Parts without data are left out rather than shown empty, so cards differ in height.
QWidget* reviewRowCard(const RvColors& c, const Json& row, const QString& tab, const QDateTime& nowBd,
                       ReviewRowLocks lockedByOther, std::function<void()> onTap) {
  const ReviewEpisode ep(row);
  // On the reviewer's tab a row the editor has finished swaps the tab's accent for emerald, which
  // sets it apart from rows still waiting for their first look. Other tabs keep their own accent
  // even when the editor is done.
  const bool editDone = tab == rv::kStageReviewer && ep.editorDone();
  const QColor accent = editDone ? rvhue::emerald : rvTabStyle(tab).accent;

  auto* body = clearBox();
  auto* outer = new QHBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(12);
  auto* strip = new RvPaintedBox([accent](QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, 2, 2);
    p.fillPath(path, accent);
  });
  strip->setObjectName(QStringLiteral("accentStrip"));
  // The paint lambda keeps its copy of the colour to itself; the property lets it be read from the
  // widget.
  strip->setProperty("accent", accent);
  strip->setFixedWidth(4);
  outer->addWidget(strip);

  auto* col = new QVBoxLayout;
  col->setSpacing(8);
  // Cover, title, author and taxonomy.
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  const QString title = ep.text("story_title");
  top->addWidget(new RvMiniCover(row, 46, 66, title, ep.text("genre")), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  auto* t = namedLabel(new ElidedLine(title, luxSerif(c.text(), 16.5, {.weight = 800}).font(), c.text()),
                       "rowTitle");
  titleRow->addWidget(t, 1);
  titleRow->addWidget(roundChevron(c), 0, Qt::AlignTop);
  texts->addLayout(titleRow);
  auto* author = namedLabel(
      new ElidedLine(QStringLiteral("লেখক: ") + ep.text("author_name"), luxTextFont(12.5, 600), c.textSoft()),
      "rowAuthor");
  texts->addWidget(author);
  auto* genre = namedLabel(new ElidedLine(genreLine(row, true), luxTextFont(12), c.textMuted()), "rowGenre");
  texts->addWidget(genre);
  // The cover is 66 px high, so the stretch takes the spare height and keeps the three lines
  // together at the top.
  texts->addStretch(1);
  top->addLayout(texts, 1);
  col->addLayout(top);

  // Chips.
  auto* chipBox = clearBox();
  chipBox->setObjectName(QStringLiteral("rowChips"));
  auto* chips = new FlowLayout(chipBox, 6, 6);
  chips->setContentsMargins(0, 0, 0, 0);
  // Three states: true, false, and unset when the row has no is_single_sale key. The badge thus
  // gets an absent value as absent and not as a plain "no".
  std::optional<bool> single;
  if (row.is_object() && row.contains("is_single_sale")) single = ep.isSingleSale();
  chips->addWidget(new RvPriceBadge(ep.text("pricing_type"), ep.bookPrice(), single));
  chips->addWidget(new RvStageChip(row));
  // A lock badge belongs to the tab whose work it blocks: the review lock shows on the reviewer's
  // tab and the edit lock on the editor's. On other tabs both flags are ignored.
  if (tab == rv::kStageReviewer && lockedByOther.review)
    chips->addWidget(new RvLockBadge(ep.text("review_locked_by"), QStringLiteral("review")));
  if (tab == rv::kStageEditor && lockedByOther.edit)
    chips->addWidget(new RvLockBadge(ep.text("edit_locked_by"), QStringLiteral("edit")));
  auto* words = new RvPill(toBn(ep.number("word_count")) + QStringLiteral(" শব্দ"), c.textMuted());
  words->setObjectName(QStringLiteral("wordPill"));
  chips->addWidget(words);
  // A count of 0 adds no pill, so an unedited story carries no edit mark.
  if (const qint64 edits = ep.number("edit_count"); edits > 0) {
    auto* e =
        new RvPill(QStringLiteral("✎ এডিট করা হয়েছে: ") + toBn(edits) + QStringLiteral(" বার"), rvhue::teal);
    e->setObjectName(QStringLiteral("editPill"));
    chips->addWidget(e);
  }
  col->addWidget(chipBox);

  // The compact time account.
  col->addWidget(new RvTimingBox(c, row, tab, nowBd, true));

  // Trimming comes before the test, so a preview of nothing but blanks adds neither the dividing
  // rule nor an empty line.
  if (const QString preview = ep.text("content_preview").trimmed(); !preview.isEmpty()) {
    auto* rule = new RvPaintedBox([c](QPainter& p, const QRectF& r) { p.fillRect(r, c.border()); });
    rule->setFixedHeight(1);
    col->addWidget(rule);
    // A published story is quoted like a book, in italic serif between curly quotes; on the other
    // tabs the same text is plain.
    const bool quoted = tab == rv::kApproved;
    QFont f = quoted ? luxSerif(c.textSoft(), 13.5, {.weight = 500}).font() : luxTextFont(13);
    f.setItalic(quoted);
    const QString shown = quoted ? QStringLiteral("“") + preview + QStringLiteral("”") : preview;
    auto* p = new EditorClampedText(shown, f, c.textSoft(), 4);
    p->setObjectName(QStringLiteral("rowPreview"));
    // Holds the text as shown, with the quotes on the approved tab, not the bare preview.
    p->setProperty("text", shown);
    col->addWidget(p);
  }

  // The box appears on whichever tab the row carries a comment. Just the rejected tab words it as
  // the reason for refusal, in rose; elsewhere it is a remark in orange.
  if (const QString comment = ep.text("episode_review_comment").trimmed(); !comment.isEmpty()) {
    const bool rejected = tab == rv::kRejected;
    const QColor hue = rejected ? rvhue::rose : rvhue::orange;
    auto* box = new RvPaintedBox([c, hue](QPainter& p, const QRectF& r) {
      QPainterPath path;
      path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
      p.fillPath(path, withAlphaPct(hue, c.isDark ? 12 : 9));
      p.setPen(QPen(withAlphaPct(hue, 35), 1));
      p.drawPath(path);
    });
    box->setObjectName(QStringLiteral("commentBox"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 9, 12, 10);
    bl->setSpacing(4);
    auto* head =
        namedLabel(colourLabel((rejected ? QStringLiteral("⛔ বাতিলের কারণ") : QStringLiteral("📝 মন্তব্য")),
                               luxTextFont(12, 800), rvInk(hue)),
                   "commentHeading");
    bl->addWidget(head);
    bl->addWidget(namedLabel(colourLabel(comment, luxTextFont(13), c.text(), true), "commentText"));
    col->addWidget(box);
  }
  // The stretch gives the column all the width left beside the 4 px strip.
  outer->addLayout(col, 1);

  // The left padding is 0 so that the accent strip sits at the card's edge; the other three sides
  // keep 14 px.
  auto* card =
      new LuxGlass(c, body, {.padding = QMargins(0, 14, 14, 14), .radius = 22, .onTap = std::move(onTap)});
  card->setObjectName(QStringLiteral("rowCard"));
  // Stored as text whatever type the id has in the JSON, so a reader of the property compares
  // strings.
  card->setProperty("episodeId", QString(asText(json::at(row, "episode_id"))));
  return card;
}

// ---- filter chips ----------------------------------------------------------------------------------

ReviewFilterChip::ReviewFilterChip(const RvColors& colors, ReviewFilterSpec spec, bool selected,
                                   QWidget* lead, std::function<void(const QString&)> onTap, QWidget* parent)
    : TapWidget({}, parent), colors_(colors), spec_(std::move(spec)), selected_(selected), lead_(lead) {
  // The key is read from spec_ because the parameter spec has already been moved from. Without a
  // callback no handler is set, since calling an empty std::function throws.
  if (onTap) setOnTap([onTap = std::move(onTap), key = spec_.key]() { onTap(key); });
  setObjectName(QStringLiteral("filterChip"));
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  if (lead_) {
    // The chip becomes the parent and so the owner of the lead; the caller must not delete it or
    // place it elsewhere.
    lead_->setParent(this);
    // Lets a press on the lead fall through to the chip, so the whole chip reacts to a tap.
    lead_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // sizeHint() measures the lead, so the lead must have its final size before it is passed in; the
  // chip does not measure again later.
  setFixedSize(sizeHint());
  // Centred in height: a 22 px lead in a 34 px chip sits at y = 6.
  if (lead_) lead_->move(8, (height() - lead_->height()) / 2);
  if (selected_) setGraphicsEffect(new BoxShadowEffect(colors_.glow(), height() / 2.0, this));
}

QString ReviewFilterChip::shownLabel() const {
  return spec_.mark.isEmpty() ? spec_.label : spec_.mark + QStringLiteral(" ") + spec_.label;
}

double ReviewFilterChip::drawnOpacity() const {
  return spec_.count == 0 && !spec_.key.isEmpty() && !selected_ ? kEmptyOpacity : 1.0;
}

// Uses the same fonts, weights and gaps as paintEvent. Change them in both places, or the label is
// cut off or the badge drifts.
QSize ReviewFilterChip::sizeHint() const {
  const QFontMetrics label(luxTextFont(12.5, selected_ ? 800 : 600));
  const QFontMetrics badge(luxTextFont(11, 800));
  const int lead = lead_ ? lead_->width() + 6 : 0;
  // Left to right: margin, lead with its gap, label, gap, badge, margin. With a 22 px lead, a
  // label 60 px wide and a count 7 px wide this is 12 + 28 + 60 + 8 + 20 + 8 = 136, the badge
  // being held at its minimum of 20.
  const int w = 12 + lead + label.horizontalAdvance(shownLabel()) + 8 +
                std::max(20, badge.horizontalAdvance(toBn(spec_.count)) + 12) + 8;
  return {w, std::max(34, lead_ ? lead_->height() + 10 : 0)};
}

void ReviewFilterChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Fades what this painter draws and no more; the lead is a child widget that paints itself and
  // stays at full strength.
  p.setOpacity(drawnOpacity());
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, box.height() / 2, box.height() / 2);
  if (selected_) {
    p.fillPath(path, colors_.grad(box));
  } else {
    p.fillPath(path, colors_.glass());
    p.setPen(QPen(colors_.border2(), 1));
    p.drawPath(path);
  }
  const QFont labelFont = luxTextFont(12.5, selected_ ? 800 : 600);
  const QFont badgeFont = luxTextFont(11, 800);
  const QString count = toBn(spec_.count);
  const double badgeW = std::max(20, QFontMetrics(badgeFont).horizontalAdvance(count) + 12);
  // Laid out from the right edge. In a chip 136 px wide box.right() is 135.5, so a 20 px badge
  // starts at 109.5; with a 22 px lead the label starts at 40 and has 65.5 px of room.
  const QRectF badge(box.right() - 6 - badgeW, box.center().y() - 10, badgeW, 20);
  const double left = 12 + (lead_ ? lead_->width() + 6 : 0);
  p.setFont(labelFont);
  p.setPen(selected_ ? QColor(Qt::white) : colors_.text());
  p.drawText(QRectF(left, 0, badge.left() - left - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
             shownLabel());
  QPainterPath pill;
  pill.addRoundedRect(badge, 10, 10);
  p.fillPath(pill, selected_ ? withAlphaPct(QColor(Qt::white), 25) : withAlphaPct(colors_.accent(), 14));
  p.setFont(badgeFont);
  p.setPen(selected_ ? QColor(Qt::white) : colors_.accentText());
  p.drawText(badge, Qt::AlignCenter, count);
}

// ---- published header ------------------------------------------------------------------------------

namespace reviewpub {
// The order of the list is the order on screen. The first chip has an empty key, the same value as
// "no filter", so it is the selected one when nothing is filtered.
QList<ReviewFilterSpec> typeChips(const Json& published) {
  QList<ReviewFilterSpec> out;
  out << ReviewFilterSpec{
      {}, QStringLiteral("সব কন্টেন্ট"), asInt(json::at(published, "total")), QStringLiteral("📚")};
  for (const Json& t : asList(json::at(published, "types"))) {
    // An entry that is no object has no key or name to show and is passed over; the rest of the
    // list still appears.
    if (!t.is_object()) continue;
    out << ReviewFilterSpec{
        asText(json::at(t, "key")), asText(json::at(t, "name")), asInt(json::at(t, "count")), {}};
  }
  out << ReviewFilterSpec{QStringLiteral("free"), QStringLiteral("ফ্রি"), asInt(json::at(published, "free")),
                          QStringLiteral("🆓")};
  out << ReviewFilterSpec{QStringLiteral("paid"), QStringLiteral("পেইড / একক বিক্রি"),
                          asInt(json::at(published, "paid")), QStringLiteral("👑")};
  out << ReviewFilterSpec{QStringLiteral("pd"), QStringLiteral("চিরায়ত"), asInt(json::at(published, "pd")),
                          QStringLiteral("📜")};
  return out;
}

// The sort is stable, so categories with equal counts keep the order they came in: counts 2, 5, 5
// become 5, 5, 2 with the two fives unswapped.
QList<Json> categories(const Json& published) {
  QList<Json> out = objectsOf(json::at(published, "cats"));
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "count")) > asInt(json::at(b, "count"));
  });
  return out;
}

// Type chips are searched before categories, so a type wins if both had the same key. The category
// search covers the full list, so a filter is still named when its own chip is folded away.
QString filterLabel(const Json& published, const QString& filter) {
  if (filter.isEmpty()) return kAllPublished;
  for (const ReviewFilterSpec& s : typeChips(published))
    if (s.key == filter) return s.label;
  // Category keys carry the prefix "cat:", as in "cat:7" for id 7, which keeps them apart from
  // type keys. reviewPublishedHeader builds its chips' keys the same way.
  for (const Json& cat : categories(published))
    if (QStringLiteral("cat:") + asText(json::at(cat, "id")) == filter) return asText(json::at(cat, "name"));
  return kAllPublished;
}
}  // namespace reviewpub

QWidget* reviewPublishedHeader(const RvColors& c, const Json& published, const ReviewPublishedState& state,
                               std::function<void(const QString&)> onFilter, std::function<void()> onToggle) {
  auto* column = clearBox();
  column->setObjectName(QStringLiteral("publishedHeader"));
  auto* lay = new QVBoxLayout(column);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(12);
  // Without a published record there is nothing to count or filter; the caller still gets a valid
  // widget, a gap 6 px high.
  if (!published.is_object()) {
    column->setFixedHeight(6);
    return column;
  }

  // Three figures between thin dividers.
  auto* figures = clearBox();
  auto* fl = new QHBoxLayout(figures);
  fl->setContentsMargins(6, 12, 6, 12);
  fl->setSpacing(0);
  // Each key serves twice, as the JSON field to read and as the end of the object name, as in
  // "pubFigure_free". The labels are UTF-8 bytes and so go through fromUtf8 below.
  const struct {
    const char* label;
    const char* key;
    QColor colour;
  } items[] = {{"মোট প্রকাশিত", "total", c.text()},
               {"ফ্রি কন্টেন্ট", "free", rvInk(rvhue::emerald)},
               {"পেইড / প্রিমিয়াম", "paid", rvInk(rvhue::amber)}};
  for (int i = 0; i < 3; ++i) {
    // Added before each cell but the first, which gives two dividers for three figures and none at
    // the ends.
    if (i > 0) fl->addWidget(statDivider(c), 0, Qt::AlignVCenter);
    auto* cell = clearBox();
    auto* cl = new QVBoxLayout(cell);
    cl->setContentsMargins(4, 0, 4, 0);
    cl->setSpacing(2);
    auto* n = colourLabel(toBn(asInt(json::at(published, items[i].key))),
                          luxSerif(items[i].colour, 24, {.weight = 800}).font(), items[i].colour);
    n->setObjectName(QStringLiteral("pubFigure_") + QString::fromLatin1(items[i].key));
    n->setAlignment(Qt::AlignCenter);
    cl->addWidget(n);
    auto* l = colourLabel(QString::fromUtf8(items[i].label), luxTextFont(11.5, 700), c.textMuted());
    l->setAlignment(Qt::AlignCenter);
    cl->addWidget(l);
    fl->addWidget(cell, 1);
  }
  lay->addWidget(new LuxGlass(c, figures, {.radius = 20}));

  // The filter panel.
  auto* panel = clearBox();
  auto* pl = new QVBoxLayout(panel);
  pl->setContentsMargins(16, 14, 16, 16);
  pl->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(colourLabel(QStringLiteral("✨"), luxTextFont(15), c.text()));
  head->addWidget(colourLabel(QStringLiteral("গল্পের ধরন অনুযায়ী বিভাগ"),
                              luxSerif(c.text(), 15.5, {.weight = 800}).font(), c.text()),
                  1);
  // With no filter there is nothing to clear, so the button is left out. Its tap sends the empty
  // key, just as the chip for all content does.
  if (!state.filter.isEmpty()) {
    auto* clear = new LuxGlass(
        c, colourLabel(QStringLiteral("✕ ছাঁকা বাদ"), luxTextFont(12, 700), c.accentText()),
        {.padding = QMargins(10, 5, 10, 5), .radius = 14, .onTap = [onFilter]() { onFilter(QString()); }});
    clear->setObjectName(QStringLiteral("clearFilter"));
    head->addWidget(clear);
  }
  pl->addLayout(head);
  pl->addWidget(colourLabel(QStringLiteral("যেকোনো বিভাগে চাপলে শুধু সেই গল্পগুলো দেখাবে। পাশের সংখ্যা = "
                                           "কতগুলো প্রকাশিত গল্প আছে।"),
                            luxTextFont(12), c.textMuted(), true));
  // May hold c by reference, unlike the paint lambdas, because it is called only while this
  // function runs.
  const auto groupTitle = [&c](const QString& text) {
    return colourLabel(text, luxTextFont(12.5, 800), c.textSoft());
  };
  // Gives back both box and layout: the chips go into the layout, the box into the panel.
  const auto chipWrap = [](const char* name) {
    auto* box = clearBox();
    box->setObjectName(QString::fromLatin1(name));
    auto* flow = new FlowLayout(box, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    return std::pair{box, flow};
  };
  pl->addWidget(groupTitle(QStringLiteral("ধরন ও দাম")));
  auto [typeBox, typeFlow] = chipWrap("typeChips");
  for (const ReviewFilterSpec& s : reviewpub::typeChips(published))
    typeFlow->addWidget(new ReviewFilterChip(c, s, s.key == state.filter, nullptr, onFilter));
  pl->addWidget(typeBox);

  // Already sorted by count, so cutting the list short below keeps the categories with the most
  // stories.
  const QList<Json> cats = reviewpub::categories(published);
  if (!cats.isEmpty()) {
    // Counted over the full list, not just the chips on show, so the subtitle stays the same
    // whether the list is folded or open.
    const qint64 withStories = std::count_if(cats.begin(), cats.end(),
                                             [](const Json& x) { return asInt(json::at(x, "count")) > 0; });
    auto* catHead = new QHBoxLayout;
    catHead->setSpacing(8);
    auto* ct = groupTitle(QStringLiteral("ক্যাটাগরি (") + toBn(qint64(cats.size())) + QStringLiteral("টি)"));
    ct->setObjectName(QStringLiteral("categoryTitle"));
    catHead->addWidget(ct);
    auto* sub = colourLabel(toBn(withStories) + QStringLiteral("টিতে গল্প আছে · বেশি গল্প আগে"),
                            luxTextFont(11.5), c.textMuted());
    sub->setObjectName(QStringLiteral("categorySubtitle"));
    catHead->addWidget(sub, 1);
    pl->addLayout(catHead);
    auto [catBox, catFlow] = chipWrap("categoryChips");
    // Folded, 14 categories show 9 chips and 6 show all 6. Both sizes are brought to int, as
    // std::min needs one type.
    const int shown =
        state.allCategories ? int(cats.size()) : std::min<int>(reviewpub::kShownCategories, cats.size());
    for (int i = 0; i < shown; ++i) {
      const Json& cat = cats[i];
      const QString name = asText(json::at(cat, "name"));
      const ReviewFilterSpec s{
          QStringLiteral("cat:") + asText(json::at(cat, "id")), name, asInt(json::at(cat, "count")), {}};
      auto* badge = new CategoryIconBadge(name, asText(json::at(cat, "icon")), std::nullopt, 22, false);
      // The size is fixed before the chip is made, because the chip's constructor measures its
      // lead and then never again.
      badge->setFixedSize(22, 22);
      catFlow->addWidget(new ReviewFilterChip(c, s, s.key == state.filter, badge, onFilter));
    }
    pl->addWidget(catBox);
    // With exactly 9 categories nothing is hidden and no toggle appears. With 14 the folded text
    // offers 14 - 9 = 5 more.
    if (cats.size() > reviewpub::kShownCategories) {
      const QString text = state.allCategories ? QStringLiteral("▲ কম দেখান")
                                               : QStringLiteral("▼ সব ক্যাটাগরি দেখুন (আরও ") +
                                                     toBn(qint64(cats.size()) - reviewpub::kShownCategories) +
                                                     QStringLiteral("টি)");
      auto* toggle = new LuxGlass(c, colourLabel(text, luxTextFont(12.5, 700), c.accentText()),
                                  {.padding = QMargins(12, 7, 12, 7), .radius = 14, .onTap = onToggle});
      toggle->setObjectName(QStringLiteral("categoryToggle"));
      toggle->setProperty("text", text);
      pl->addWidget(toggle, 0, Qt::AlignLeft);
    }
  }
  lay->addWidget(new LuxGlass(c, panel, {.radius = 22}));

  // What is shown now.
  auto* line = new QHBoxLayout;
  line->setContentsMargins(4, 0, 4, 0);
  auto* label = colourLabel(reviewpub::filterLabel(published, state.filter),
                            luxSerif(c.text(), 16, {.weight = 800}).font(), c.text());
  label->setObjectName(QStringLiteral("filterLabel"));
  line->addWidget(label, 1);
  // Counts the rows loaded so far, not the filter's total; the "+" says that more can follow, so
  // 20 loaded rows with more to come read "২০+".
  auto* shownCount =
      colourLabel(toBn(qint64(state.loadedRows)) + (state.hasMore ? QStringLiteral("+") : QString()) +
                      QStringLiteral("টি দেখানো হচ্ছে"),
                  luxTextFont(12, 700), c.textMuted());
  shownCount->setObjectName(QStringLiteral("shownCount"));
  line->addWidget(shownCount);
  lay->addLayout(line);
  return column;
}
