// The three views of the review desk (desk, flow, team) and their pieces.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/holders.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/review_list_screen.h"
#include "screens/review/story_review_screen.h"
#include "services/review_episode.h"
#include "services/session.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/review/rv_widgets.h"
#include "core/ui/tap_widget.h"

namespace {
// A decorated box that runs an action when tapped.
class TapBox : public TapOn<RvBox> {
 public:
  // The base constructor receives just the decoration, so the tap action is attached afterwards
  // through setOnTap. The hand cursor marks the box as something to tap.
  TapBox(RvDecoration d, std::function<void()> onTap) : TapOn<RvBox>(std::move(d)) {
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
  }
};

// The tab's glyph in a rounded badge on its gradient.
QWidget* glyphBadge(const RvTabStyle& s, int size) {
  // The paint function runs long after this builder has returned, so it holds its own copies of
  // the style and size. The other painted boxes here capture by value for the same reason; a
  // reference to a local would dangle at the first repaint.
  auto* b = new RvPaintedBox([s, size](QPainter& p, const QRectF& r) {
    QPainterPath path;
    // Corner and glyph both scale with the badge: at size 34 the corner radius is 10.88 and the
    // font 15.64, at size 28 they are 8.96 and 12.88.
    path.addRoundedRect(r, size * 0.32, size * 0.32);
    p.fillPath(path, s.gradient(r));
    p.setPen(Qt::white);
    p.setFont(luxTextFont(size * 0.46, 800));
    p.drawText(r, Qt::AlignCenter, s.glyph);
  });
  b->setFixedSize(size, size);
  return b;
}

// A thin rounded bar whose share is filled with the tab's gradient.
QWidget* fillBar(const RvColors& c, const RvTabStyle& s, double share) {
  // The share is used as it comes, without a clamp, so callers must pass a value from 0 to 1.
  // _tileCard clamps its value before the call.
  auto* bar = new RvPaintedBox([c, s, share](QPainter& p, const QRectF& r) {
    QPainterPath track;
    track.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(track, c.isDark ? withAlphaPct(QColor(Qt::white), 8) : withAlphaPct(argb(0xFF141228), 7));
    // The fill starts at the left edge and takes the share of the width: on a 200 wide bar a share
    // of 0.25 paints 50.
    const QRectF fill(r.left(), r.top(), r.width() * share, r.height());
    QPainterPath f;
    f.addRoundedRect(fill, r.height() / 2, r.height() / 2);
    // The gradient is laid over the whole track and not over the fill, so a short fill shows just
    // the first part of the colours and a full one shows them all.
    p.fillPath(f, s.gradient(r));
  });
  bar->setObjectName(QStringLiteral("tileBar"));
  // The bar is pure painting, so its share is also kept as a property; nothing else on the widget
  // would tell what it stands at.
  bar->setProperty("share", share);
  bar->setFixedHeight(6);
  return bar;
}

}  // namespace

// ---- shared pieces ------------------------------------------------------------------------------------

QWidget* StoryReviewScreen::_secTitle(const RvColors& c, const QString& first, const QString& second,
                                      const QString& note) {
  auto* row = clearBox();
  row->setObjectName(QStringLiteral("secTitle"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(2, 18, 2, 10);
  l->setSpacing(8);
  // The title takes all spare width, which pushes the note to the right edge. The note is aligned
  // to the bottom because its 12 point text stands next to a larger serif title.
  l->addWidget(new RvSerifTitle(c, first, second), 1);
  auto* n = namedLabel(colourLabel(note, luxTextFont(12, 700), c.textMuted()), QStringLiteral("secNote"));
  l->addWidget(n, 0, Qt::AlignBottom);
  return row;
}

QWidget* StoryReviewScreen::_skeleton(const RvColors& c) {
  auto* box = clearBox();
  box->setObjectName(QStringLiteral("deskSkeleton"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 6, 0, 0);
  l->setSpacing(12);
  l->addWidget(new LuxSkeleton(c, std::nullopt, 150, 24));
  for (int r = 0; r < 2; ++r) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new LuxSkeleton(c, std::nullopt, 128, 22), 1);
    row->addWidget(new LuxSkeleton(c, std::nullopt, 128, 22), 1);
    l->addLayout(row);
  }
  return box;
}

// Builds one tile from top to bottom: badge and count, label, explanatory line, bar. The count and
// the bar both start from _count(tab), so the number and the fill describe the same figure. The
// tab key also forms the object name, which makes each tile findable by its key.
QWidget* StoryReviewScreen::_tileCard(const RvColors& c, const QString& tab, bool own) {
  const RvTabStyle& s = rvTabStyle(tab);
  // The tap callback is stored in the card, so it holds a guarded pointer to the screen. Once the
  // screen is destroyed the pointer reads null and the tap does nothing.
  QPointer<StoryReviewScreen> self(this);
  auto* card = new TapBox(rvGlass(c), [self, tab]() {
    if (self) self->_openTab(tab);
  });
  card->setObjectName(QStringLiteral("tile_") + tab);
  card->setProperty("own", own);
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 14, 16, 14);
  l->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  top->addWidget(glyphBadge(s, 34));
  // The tag appears just on tiles that belong to the current role. The stretch added after it
  // keeps badge and tag on the left and the count on the right, with or without the tag.
  if (own) {
    auto* tag = new RvPaintedBox([c](QPainter& p, const QRectF& r) {
      QPainterPath path;
      path.addRoundedRect(r, r.height() / 2, r.height() / 2);
      p.fillPath(path, c.grad(r));
      p.setPen(Qt::white);
      p.setFont(luxTextFont(10.5, 800));
      p.drawText(r, Qt::AlignCenter, QStringLiteral("আপনার"));
    });
    tag->setObjectName(QStringLiteral("ownTag"));
    tag->setFixedSize(48, 20);
    top->addWidget(tag, 0, Qt::AlignVCenter);
  }
  top->addStretch(1);
  auto* count = luxSerifLabel(toBn(_count(tab)), rvTabInk(s.accent), 26, {.weight = 800});
  count->setObjectName(QStringLiteral("tileCount"));
  top->addWidget(count);
  l->addLayout(top);
  auto* label =
      namedLabel(new ElidedLine(s.label, luxTextFont(14.5, 800), c.text()), QStringLiteral("tileLabel"));
  l->addWidget(label);
  // The text is kept in a variable because it goes to two places: the painted label, which is cut
  // after two lines, and the "text" property, which holds it whole.
  const QString subText = _tileSub(tab, _tile(tab));
  auto* sub = new EditorClampedText(subText, luxTextFont(12), c.textMuted(), 2);
  sub->setObjectName(QStringLiteral("tileSub"));
  sub->setProperty("text", subText);
  l->addWidget(sub);
  // Spare height is collected here, above the bar. Two tiles in one grid row therefore have their
  // bars at the same level even when one explanatory line wraps and the other does not.
  l->addStretch(1);
  // The lower bound keeps a small rounded stub visible for an empty tab: a fill of 0 becomes 0.04,
  // which is 8 on a bar 200 wide. The upper bound stops a fill such as 1.3 from running past the
  // track.
  l->addWidget(fillBar(c, s, std::clamp(_tileFill(tab, _count(tab), _tile(tab)), 0.04, 1.0)));
  return card;
}

// Lays the tiles out in two columns, in the order of the given list. firstIndex is the place of
// the first tile in the page's entrance sequence, so a grid further down continues the numbering
// of the pieces above it.
QWidget* StoryReviewScreen::_grid(const RvColors& c, const QStringList& tabs, bool own, int firstIndex) {
  auto* grid = clearBox();
  grid->setObjectName(own ? QStringLiteral("ownGrid") : QStringLiteral("otherGrid"));
  auto* g = new QGridLayout(grid);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(10);
  g->setVerticalSpacing(10);
  // Equal stretch gives both columns the same share of the width, whatever the texts in their
  // tiles would ask for.
  g->setColumnStretch(0, 1);
  g->setColumnStretch(1, 1);
  for (int i = 0; i < tabs.size(); ++i) {
    QWidget* tile = new LuxRise(_tileCard(c, tabs[i], own), firstIndex + i);
    // An odd last tile spans both columns instead of leaving a hole. With five tabs, index 4 goes
    // to row 2, column 0 with a span of 2; with four tabs, index 3 goes to row 1, column 1 with a
    // span of 1.
    const bool lastOdd = i == tabs.size() - 1 && tabs.size() % 2 == 1;
    g->addWidget(tile, i / 2, lastOdd ? 0 : i % 2, 1, lastOdd ? 2 : 1);
  }
  return grid;
}

// ---- desk ---------------------------------------------------------------------------------------------

QWidget* StoryReviewScreen::heroCard(const RvColors& c) {
  // The role decides which tab the card stands for. Style, count, phrase, hint and tap target
  // below are all taken from this one key, so they cannot disagree.
  const QString key = _heroKey(currentRole());
  const RvTabStyle& s = rvTabStyle(key);
  QPointer<StoryReviewScreen> self(this);
  auto* card = new TapBox(
      [&s] {
        // This lambda is called on the spot to fill in the decoration, which is why it may hold
        // the style by reference. The tap lambda after it is stored and copies the key.
        RvDecoration d;
        // The card has no size yet at this point, so the gradient is built on a nominal box of 600
        // by 200.
        d.gradient = s.gradient(QRectF(0, 0, 600, 200));
        d.radius = 24;
        d.shadows = {BoxShadow{withAlphaPct(s.accent, 45), QPointF(0, 10), 26, -8}};
        return d;
      }(),
      [self, key]() {
        if (self) self->_openTab(key);
      });
  card->setObjectName(QStringLiteral("heroCard"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(24, 20, 24, 20);
  l->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->addWidget(
      colourLabel(QStringLiteral("আপনার কাজ"), luxTextFont(12.5, 700), withAlphaPct(QColor(Qt::white), 85)));
  top->addStretch(1);
  top->addWidget(colourLabel(s.glyph, luxTextFont(28, 800), withAlphaPct(QColor(Qt::white), 85)));
  l->addLayout(top);
  auto* countRow = new QHBoxLayout;
  countRow->setSpacing(8);
  const qint64 n = _count(key);
  // The counter outlives a single card: it is created on the first build and handed to the next
  // card afterwards, where it just receives the new value. Making a new one each time would lose
  // the state of its count.
  if (!heroCount_) {
    heroCount_ = new LuxCountUp(n, luxSerif(Qt::white, 40, {.weight = 800}), QString(),
                                [](qint64 v) { return toBn(v); });
    heroCount_->setObjectName(QStringLiteral("heroCount"));
    heroCount_->setDuration(kHeroCountMs);
  } else {
    heroCount_->setValue(n);
  }
  heroCount_->show();
  countRow->addWidget(heroCount_, 0, Qt::AlignBottom);
  auto* phrase = colourLabel(QStringLiteral("টি গল্প ") + s.phrase, luxTextFont(15, 700), Qt::white, true);
  phrase->setObjectName(QStringLiteral("heroPhrase"));
  countRow->addWidget(phrase, 1, Qt::AlignBottom);
  l->addLayout(countRow);
  // The content manager's stage is about setting the price and approving, so it has its own hint.
  // Any other key gets the reading and assessment hint.
  const QString hint = key == rv::kStageCm
                           ? QStringLiteral("মূল্যায়ন দেখে দাম ঠিক করুন, তারপর Approve।")
                           : QStringLiteral("পড়ুন, মূল্যায়ন দিন — দরকার হলে Editor বা লেখকের কাছে পাঠান।");
  l->addWidget(namedLabel(colourLabel(hint, luxTextFont(13), withAlphaPct(QColor(Qt::white), 90), true),
                          QStringLiteral("heroHint")));
  // The pill is drawing only and has no action of its own; the tap belongs to the whole card
  // around it.
  auto* pill = new RvPaintedBox([](QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, withAlphaPct(QColor(Qt::white), 22));
    p.setPen(Qt::white);
    p.setFont(luxTextFont(13, 800));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("শুরু করুন →"));
  });
  pill->setFixedSize(118, 32);
  l->addSpacing(4);
  l->addWidget(pill, 0, Qt::AlignLeft);
  return card;
}

// Shows the story the user had open, as given by the "mine" object of the statistics, with a way
// back into it. The caller has to make sure that mine is an object.
QWidget* StoryReviewScreen::mineCard(const RvColors& c, const Json& mine) {
  auto* body = clearBox();
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  const QString title = asText(json::at(mine, "story_title"));
  row->addWidget(new RvMiniCover(mine, 36, 52, title, asText(json::at(mine, "genre"))));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* t = namedLabel(new ElidedLine(title, luxTextFont(14.5, 800), c.text()), QStringLiteral("mineTitle"));
  texts->addWidget(t);
  texts->addWidget(colourLabel(QStringLiteral("🔒 আপনি এটা রিভিউ করছিলেন"), luxTextFont(12.5), c.textMuted()));
  row->addLayout(texts, 1);
  row->addWidget(colourLabel(QStringLiteral("আবার খুলুন ›"), luxTextFont(13, 800), c.accentText()));
  QPointer<StoryReviewScreen> self(this);
  // The callback keeps its own copy of the record, because the statistics it came from can be
  // replaced while the card is still on screen.
  auto* card =
      new LuxGlass(c, body, {.padding = QMargins(14, 12, 16, 12), .radius = 20, .onTap = [self, mine]() {
                               if (self) self->_openMine(mine);
                             }});
  card->setObjectName(QStringLiteral("mineCard"));
  return card;
}

// Puts the desk together: hero card, the unfinished story if there is one, the role's own tabs,
// then the rest. The LuxRise numbers follow that order: hero 0, unfinished story 1, own tiles from
// 2 on.
QWidget* StoryReviewScreen::_desk(const RvColors& c) {
  auto* box = clearBox();
  box->setObjectName(QStringLiteral("deskView"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 6, 0, 0);
  l->setSpacing(12);
  l->addWidget(new LuxRise(heroCard(c), 0));
  // Without an object under "mine" the card is left out. Number 1 is then simply unused, and the
  // tiles keep the same numbers in both cases.
  if (const Json& mine = json::at(stats_, "mine"); mine.is_object())
    l->addWidget(new LuxRise(mineCard(c, mine), 1));
  const QStringList own = _mine(currentRole());
  QStringList mineTabs, others;
  // One pass over kTabKeys puts each key into exactly one of the two lists and keeps the order of
  // kTabKeys in both. The order in which _mine returns its keys has no effect.
  for (const QString& key : rv::kTabKeys) (own.contains(key) ? mineTabs : others) << key;
  l->addWidget(_secTitle(c, QStringLiteral("আপনার "), QStringLiteral("ধাপ"),
                         toBn(qint64(mineTabs.size())) + QStringLiteral("টি")));
  l->addWidget(_grid(c, mineTabs, true, 2));
  l->addWidget(_secTitle(c, QStringLiteral("অন্য "), QStringLiteral("ধাপ"), QStringLiteral("দেখার জন্য")));
  // Numbering goes on after the role's own tiles: with three of them at 2, 3 and 4, the first tile
  // here gets 5.
  l->addWidget(_grid(c, others, false, int(mineTabs.size()) + 2));
  return box;
}

// ---- flow ---------------------------------------------------------------------------------------------

QWidget* StoryReviewScreen::_flow(const RvColors& c) {
  // The view reads from top to bottom: today's figures, the four stages a story moves through, and
  // the two ends, approved and rejected. The stages and ends open their tab when tapped; the
  // figures for today are for reading only.
  auto* box = clearBox();
  box->setObjectName(QStringLiteral("flowView"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  // When the statistics carry no "today" object the whole section is skipped, title included, so
  // missing data does not look like four zeros.
  if (const Json& today = json::at(stats_, "today"); today.is_object()) {
    l->addWidget(
        _secTitle(c, QStringLiteral("আজকের "), QStringLiteral("হিসাব"), QStringLiteral("রাত ১২টা থেকে")));
    auto* row = clearBox();
    row->setObjectName(QStringLiteral("todayRow"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(8);
    // Each entry ties a field of "today" to its label and colour. The key serves both for the
    // lookup and for the cell's object name, so renaming one here changes both.
    const struct {
      const char* key;
      const char* label;
      QColor colour;
    } items[] = {{"published", "প্রকাশ", rvhue::emerald},
                 {"edit_done", "এডিট শেষ", rvhue::teal},
                 {"to_writer", "লেখকের কাছে", rvhue::orange},
                 {"rejected", "বাতিল", rvhue::rose}};
    for (const auto& it : items) {
      auto* cell = new RvBox(rvGlass(c, {.radius = 16}));
      cell->setObjectName(QStringLiteral("today_") + QString::fromLatin1(it.key));
      auto* cl = new QVBoxLayout(cell);
      cl->setContentsMargins(8, 10, 8, 10);
      cl->setSpacing(2);
      auto* n =
          luxSerifLabel(toBn(asCount(json::at(today, it.key))), rvTabInk(it.colour), 22, {.weight = 800});
      n->setAlignment(Qt::AlignCenter);
      cl->addWidget(n);
      auto* lab =
          new ElidedLine(QString::fromUtf8(it.label), luxTextFont(11.5, 700), c.textMuted(), Qt::AlignCenter);
      lab->setObjectName(QStringLiteral("todayLabel"));
      cl->addWidget(lab);
      // Equal stretch makes the four cells the same width; a label that does not fit is cut by its
      // ElidedLine.
      rl->addWidget(cell, 1);
    }
    l->addWidget(row);
  }
  l->addWidget(
      _secTitle(c, QStringLiteral("গল্পের "), QStringLiteral("যাত্রাপথ"), QStringLiteral("ধাপে চাপলে তালিকা")));
  const Json& editorTile = _tile(rv::kStageEditor);
  // The stages stand in the order in which they are drawn, and that order also decides which row
  // starts the rail. The editor's description adds the number of edits in progress only if there
  // is tile data, so it does not claim a count that never arrived.
  const struct {
    QString tab;
    QString description;
    QString next;
  } stages[] = {{rv::kStageReviewer, QStringLiteral("লেখক জমা দিলে প্রথমে এখানে আসে"),
                 QStringLiteral("→ Editor, লেখক, Approve অথবা বাতিল")},
                {rv::kStageEditor,
                 editorTile.empty() ? QStringLiteral("বানান-ভাষা ঠিক করতে পাঠানো")
                                    : QStringLiteral("বানান-ভাষা ঠিক করতে পাঠানো · ") +
                                          toBn(asCount(json::at(editorTile, "editing_now"))) +
                                          QStringLiteral("টি এডিট চলছে"),
                 QStringLiteral("→ এডিট শেষে আবার Reviewer-এর কাছে")},
                {rv::kTabWriter, QStringLiteral("লেখক নিজে ঠিক করছেন"),
                 QStringLiteral("→ লেখক জমা দিলে আবার Reviewer-এর কাছে")},
                {rv::kStageCm, QStringLiteral("ফাইনাল রিভিউ শেষ — দাম ঠিক করে প্রকাশের অপেক্ষা"),
                 QStringLiteral("→ প্রকাশিত অথবা বাতিল")}};
  QPointer<StoryReviewScreen> self(this);
  // The stage rows touch, so that the rail runs on from one to the next.
  auto* journey = clearBox();
  // Zero spacing is what lets the rails meet. The visible gap between two cards comes from a
  // bottom margin inside each row instead.
  auto* jl = new QVBoxLayout(journey);
  jl->setContentsMargins(0, 0, 0, 0);
  jl->setSpacing(0);
  l->addWidget(journey);
  int index = 0;
  for (const auto& st : stages) {
    const RvTabStyle& s = rvTabStyle(st.tab);
    auto* row = clearBox();
    row->setObjectName(QStringLiteral("stage_") + st.tab);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(12);
    const bool first = index == 0;
    // Draws the line first and the round node over it, so the line seems to pass behind the node.
    auto* rail = new RvPaintedBox([s, first](QPainter& p, const QRectF& r) {
      const double cx = r.center().x();
      const double nodeY = 34;
      // The first row's line starts at the node's centre, as nothing comes before it. In a row 100
      // high that is a line from 34 to 100; the later rows draw it from 0 to 100 and so join the
      // row above.
      p.fillRect(QRectF(cx - 1.5, first ? nodeY : 0, 3, r.height() - (first ? nodeY : 0)),
                 withAlphaPct(s.accent, 60));
      // The node is 36 across and spans 16 to 52 from the top of the row. The fixed rail width of
      // 40 leaves 2 on either side of it.
      const QRectF node(cx - 18, nodeY - 18, 36, 36);
      QPainterPath path;
      path.addEllipse(node);
      p.fillPath(path, s.gradient(node));
      p.setPen(Qt::white);
      p.setFont(luxTextFont(15, 800));
      p.drawText(node, Qt::AlignCenter, s.glyph);
    });
    rail->setFixedWidth(40);
    rl->addWidget(rail);
    auto* body = clearBox();
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->addWidget(colourLabel(s.label, luxTextFont(15, 800), c.text()), 1);
    auto* n = luxSerifLabel(toBn(_count(st.tab)), rvTabInk(s.accent), 22, {.weight = 800});
    n->setObjectName(QStringLiteral("stageCount"));
    head->addWidget(n);
    bl->addLayout(head);
    bl->addWidget(namedLabel(colourLabel(st.description, luxTextFont(12.5), c.textSoft(), true),
                             QStringLiteral("stageDescription")));
    bl->addWidget(colourLabel(st.next, luxTextFont(12, 700), c.accentText(), true));
    // The stages array is gone when this function returns, so the tap callback gets its own copy
    // of the key.
    const QString tab = st.tab;
    auto* card =
        new LuxGlass(c, body, {.padding = QMargins(16, 12, 16, 12), .radius = 20, .onTap = [self, tab]() {
                                 if (self) self->_openTab(tab);
                               }});
    card->setObjectName(QStringLiteral("stageCard"));
    // The card sits in a box with 12 free below it. The margin belongs to the row, so the rail
    // beside it is drawn through the gap; spacing in the outer layout would break the line.
    auto* cardBox = clearBox();
    auto* cbl = new QVBoxLayout(cardBox);
    cbl->setContentsMargins(0, 0, 0, 12);
    cbl->addWidget(card);
    rl->addWidget(cardBox, 1);
    jl->addWidget(new LuxRise(row, index));
    ++index;
  }
  auto* ends = clearBox();
  auto* el = new QHBoxLayout(ends);
  el->setContentsMargins(0, 0, 0, 0);
  el->setSpacing(10);
  // The two ends share one row with equal width. Unlike the stages they have no rail and no next
  // step, just the count and the line from _tileSub.
  for (const QString& tab : {rv::kApproved, rv::kRejected}) {
    const RvTabStyle& s = rvTabStyle(tab);
    auto* body = clearBox();
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(glyphBadge(s, 28));
    auto* lab = new ElidedLine(s.label, luxTextFont(14, 800), c.text());
    lab->setObjectName(QStringLiteral("endLabel"));
    head->addWidget(lab, 1);
    head->addWidget(luxSerifLabel(toBn(_count(tab)), rvTabInk(s.accent), 22, {.weight = 800}));
    bl->addLayout(head);
    auto* sub = new ElidedLine(_tileSub(tab, _tile(tab)), luxTextFont(12), c.textMuted());
    sub->setObjectName(QStringLiteral("endSub"));
    bl->addWidget(sub);
    auto* card =
        new LuxGlass(c, body, {.padding = QMargins(14, 12, 14, 12), .radius = 20, .onTap = [self, tab]() {
                                 if (self) self->_openTab(tab);
                               }});
    card->setObjectName(QStringLiteral("end_") + tab);
    // The four stages used the numbers 0 to 3, so the two ends enter as 4 and 5.
    el->addWidget(new LuxRise(card, tab == rv::kApproved ? 4 : 5), 1);
  }
  l->addWidget(ends);
  return box;
}

// ---- team ---------------------------------------------------------------------------------------------

QWidget* StoryReviewScreen::_team(const RvColors& c) {
  auto* box = clearBox();
  box->setObjectName(QStringLiteral("teamView"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 6, 0, 0);
  l->setSpacing(12);
  const Json& team = json::at(stats_, "team");
  // Without team data the view is a single message asking the user to pull down and try again.
  // Returning here means the code below can rely on team being an object.
  if (!team.is_object()) {
    auto* none = colourLabel(QStringLiteral("টিমের তথ্য আসেনি — নিচে টেনে আবার চেষ্টা করুন।"), luxTextFont(13.5),
                             c.textMuted(), true);
    none->setObjectName(QStringLiteral("teamMissing"));
    none->setAlignment(Qt::AlignCenter);
    none->setContentsMargins(0, 60, 0, 0);
    l->addWidget(none);
    return box;
  }
  const Json& R = asMap(json::at(team, "reviewer"));
  const Json& E = asMap(json::at(team, "editor"));
  // Short form for reading one count out of a desk's map. The figures below go through asCount, so
  // rows, bars and headlines read a field in the same way.
  const auto ni = [](const Json& m, const char* key) { return asCount(json::at(m, key)); };

  auto* note = new RvBanner(c,
                            QStringLiteral("এই অংশটা শুধু Admin ও Sub Admin দেখতে পান — Reviewer, Editor বা "
                                           "Content Manager-এর কাছে দেখায় না।"),
                            QString(), rvhue::violet, QStringLiteral("🔐"));
  note->setObjectName(QStringLiteral("teamNote"));
  l->addWidget(new LuxRise(note, 0));

  // One line of a desk card. An empty colour means that the number is drawn in the normal text
  // colour.
  struct Kv {
    QString label;
    qint64 value;
    std::optional<QColor> colour;
  };
  struct Seg {
    qint64 count;
    QColor colour;
  };
  const auto kv = [&c](const Kv& k) {
    auto* row = new QHBoxLayout;
    auto* lab = colourLabel(k.label, luxTextFont(12.5), c.textMuted());
    // With an ignored width hint a long label cannot force the card wider. It takes what is left,
    // and the number keeps its full width.
    lab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(lab, 1);
    const QColor ink = k.colour ? rvInk(*k.colour) : c.text();
    row->addWidget(colourLabel(toBn(k.value), luxTextFont(13, 800), ink));
    return row;
  };
  // Draws a bar divided among the segments in proportion to their counts. It needs no total from
  // outside, since the segments themselves are summed: counts of 3, 5 and 2 on a width of 200 give
  // 60, 100 and 40.
  const auto bar = [&c](const QList<Seg>& segs) {
    auto* w = new RvPaintedBox([c, segs](QPainter& p, const QRectF& r) {
      QPainterPath track;
      track.addRoundedRect(r, 3, 3);
      p.fillPath(track, c.isDark ? withAlphaPct(QColor(Qt::white), 8) : withAlphaPct(argb(0xFF141228), 7));
      qint64 sum = 0;
      for (const Seg& s : segs) sum += s.count;
      // With nothing to divide, only the empty track is shown. Going on would divide by zero
      // below.
      if (sum == 0) return;
      // The segments are plain rectangles; clipping to the track gives the bar its rounded ends
      // without rounding the joints between colours.
      p.setClipPath(track);
      double x = r.left();
      for (const Seg& s : segs) {
        if (s.count <= 0) continue;
        const double w2 = r.width() * double(s.count) / double(sum);
        p.fillRect(QRectF(x, r.top(), w2, r.height()), s.colour);
        x += w2;
      }
    });
    w->setObjectName(QStringLiteral("teamBar"));
    w->setFixedHeight(6);
    return w;
  };
  // Builds one desk card. It captures by reference because it is called only inside this function,
  // while the painted badge in it copies what it needs for later repaints.
  const auto desk = [&](const QString& glyph, const QString& title, const QColor& colour, const Json& m,
                        const QList<Kv>& rows, const QList<Seg>& segs) {
    auto* card = new RvBox(rvGlass(c));
    card->setObjectName(QStringLiteral("teamDesk"));
    auto* dl = new QVBoxLayout(card);
    // The top margin is zero so that the coloured line lies directly at the card's upper edge.
    dl->setContentsMargins(16, 0, 16, 14);
    dl->setSpacing(8);
    auto* line = new QWidget;
    line->setFixedHeight(3);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    dl->addWidget(line);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* badge = new RvPaintedBox([colour, glyph](QPainter& p, const QRectF& r) {
      QPainterPath path;
      path.addRoundedRect(r, 9, 9);
      p.fillPath(path, withAlphaPct(colour, 22));
      p.setPen(rvInk(colour));
      p.setFont(luxTextFont(14, 800));
      p.drawText(r, Qt::AlignCenter, glyph);
    });
    badge->setFixedSize(30, 30);
    head->addWidget(badge);
    head->addWidget(colourLabel(title, luxTextFont(15, 800), c.text()), 1);
    dl->addLayout(head);
    auto* act = new QHBoxLayout;
    act->setSpacing(6);
    act->addWidget(luxSerifLabel(toBn(ni(m, "active")), c.text(), 30, {.weight = 800}), 0, Qt::AlignBottom);
    auto* of = colourLabel(QStringLiteral(" / ") + toBn(ni(m, "total_staff")) + QStringLiteral(" জন সক্রিয়"),
                           luxTextFont(12.5, 600), c.textMuted());
    of->setObjectName(QStringLiteral("activeOf"));
    act->addWidget(of, 1, Qt::AlignBottom);
    dl->addLayout(act);
    for (const Kv& k : rows) dl->addLayout(kv(k));
    // The two desk cards stand side by side at equal height. This stretch keeps each bar at the
    // bottom, level with its neighbour.
    dl->addStretch(1);
    dl->addWidget(bar(segs));
    return card;
  };
  // Builds the list of one team. The verb is passed on to memberLine, so the same code serves
  // reviewers and editors. An empty list shows a short message in place of rows.
  const auto members = [&c](const Json& list, const QString& verb) {
    auto* body = clearBox();
    auto* ml = new QVBoxLayout(body);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(0);
    const Json& people = asList(list);
    if (people.empty()) {
      auto* none = colourLabel(QStringLiteral("কেউ নেই"), luxTextFont(13), c.textMuted());
      none->setObjectName(QStringLiteral("noMembers"));
      ml->addWidget(none);
    }
    // Colours go round by position: member 0 is violet, member 5 pink, member 6 violet again. A
    // colour is therefore tied to the place in the list and not to the person.
    static const QColor kAvatar[] = {rvhue::violet, rvhue::teal,    rvhue::amber,
                                     rvhue::orange, rvhue::emerald, argb(0xFFFF6B9A)};
    int i = 0;
    for (const Json& m : people) {
      // The hairline is added before each row but the first, so there is none above the list or
      // below it.
      if (i > 0) {
        auto* hair = new QWidget;
        hair->setFixedHeight(1);
        hair->setAttribute(Qt::WA_StyledBackground);
        hair->setStyleSheet(QStringLiteral("background: %1;").arg(c.border().name(QColor::HexArgb)));
        ml->addWidget(hair);
      }
      const bool live = isLive(m);
      const QString name = asText(json::at(m, "name"));
      QString initial = QStringLiteral("?");
      if (!name.isEmpty()) {
        // The first visible letter can be several code units long, as with a Bengali consonant and
        // its vowel sign. Cutting at the grapheme boundary keeps them together, where taking one
        // QChar would drop the sign.
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, name);
        const qsizetype end = f.toNextBoundary();
        // If no boundary is found the result is not positive, and one code unit is taken. A
        // missing name keeps the "?" set above.
        initial = name.left(end > 0 ? end : 1);
      }
      const QColor tone = live ? kAvatar[i % 6] : argb(0xFF8A8798);
      auto* row = clearBox();
      row->setObjectName(QStringLiteral("memberRow"));
      row->setProperty("live", live);
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(0, 10, 0, 10);
      rl->setSpacing(10);
      auto* avatar = new RvPaintedBox([tone, initial, live](QPainter& p, const QRectF& r) {
        // In the 40 by 40 box the disc is 38 across, which leaves room at the lower right for the
        // presence dot.
        const QRectF disc = r.adjusted(0, 0, -2, -2);
        p.setBrush(tone);
        p.setPen(Qt::NoPen);
        p.drawEllipse(disc);
        p.setPen(Qt::white);
        p.setFont(luxTextFont(15, 800));
        p.drawText(disc, Qt::AlignCenter, initial);
        p.setBrush(live ? rvhue::emerald : argb(0xFF9A98A6));
        p.setPen(QPen(Qt::white, 1.5));
        // The dot covers 28 to 39 in both directions. Half of its 1.5 wide white outline adds
        // 0.75, so it still ends inside the box.
        p.drawEllipse(QRectF(r.right() - 12, r.bottom() - 12, 11, 11));
      });
      avatar->setObjectName(QStringLiteral("avatar"));
      avatar->setProperty("initial", initial);
      avatar->setFixedSize(40, 40);
      rl->addWidget(avatar);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      auto* nameRow = new QHBoxLayout;
      nameRow->setSpacing(6);
      // The name gives way to the pill: it is cut, the pill never.
      auto* nl = new ElidedLine(name, luxTextFont(14, 800), c.text());
      nl->setObjectName(QStringLiteral("memberName"));
      // Maximum stops the name from growing past its text, so the pill follows right behind a
      // short name. The stretch at the end of the row takes up the rest.
      nl->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
      nameRow->addWidget(nl, 1);
      auto* pill = new RvPill(live ? QStringLiteral("লাইভ") : QStringLiteral("অফলাইন"),
                              live ? rvhue::emerald : argb(0xFF8A8798), true);
      pill->setObjectName(QStringLiteral("presencePill"));
      nameRow->addWidget(pill);
      nameRow->addStretch(1);
      texts->addLayout(nameRow);
      auto* line = namedLabel(new ElidedLine(memberLine(m, verb), luxTextFont(12), c.textMuted()),
                              QStringLiteral("memberLine"));
      texts->addWidget(line);
      rl->addLayout(texts, 1);
      auto* done = new QVBoxLayout;
      done->setSpacing(0);
      auto* dn = luxSerifLabel(toBn(asCount(json::at(m, "done_today"))), c.text(), 18, {.weight = 800});
      dn->setAlignment(Qt::AlignRight);
      done->addWidget(dn);
      done->addWidget(colourLabel(QStringLiteral("আজ শেষ"), luxTextFont(11), c.textMuted()));
      rl->addLayout(done);
      ml->addWidget(row);
      ++i;
    }
    return new LuxGlass(c, body, {.padding = QMargins(16, 6, 16, 6), .radius = 20});
  };

  auto* desks = clearBox();
  auto* dl = new QHBoxLayout(desks);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->setSpacing(10);
  // The total of stories is a row but not a segment: the bar is divided among the three states
  // only, in the same colours as far as the rows have one.
  dl->addWidget(desk(QStringLiteral("🔍"), QStringLiteral("Reviewer"), rvhue::violet, R,
                     {{QStringLiteral("মোট গল্প"), ni(R, "stories"), std::nullopt},
                      {QStringLiteral("রিভিউ চলছে"), ni(R, "in_review"), rvhue::orange},
                      {QStringLiteral("শুরু হয়নি"), ni(R, "not_started"), std::nullopt},
                      {QStringLiteral("এডিট শেষে ফেরত"), ni(R, "editor_back"), rvhue::emerald}},
                     {{ni(R, "in_review"), rvhue::orange},
                      {ni(R, "not_started"), rvhue::violet},
                      {ni(R, "editor_back"), rvhue::emerald}}),
                1);
  // The editor's bar sets today's finished edits against those still waiting. Edits in progress
  // and stories sent today appear as rows only.
  dl->addWidget(desk(QStringLiteral("✎"), QStringLiteral("Editor"), rvhue::teal, E,
                     {{QStringLiteral("এডিটের অপেক্ষায়"), ni(E, "pending"), rvhue::amber},
                      {QStringLiteral("এখন এডিট চলছে"), ni(E, "editing_now"), std::nullopt},
                      {QStringLiteral("আজ এডিট শেষ"), ni(E, "done_today"), rvhue::emerald},
                      {QStringLiteral("আজ পাঠানো হয়েছে"), ni(E, "sent_today"), std::nullopt}},
                     {{ni(E, "done_today"), rvhue::emerald}, {ni(E, "pending"), rvhue::amber}}),
                1);
  l->addWidget(new LuxRise(desks, 1));

  auto* rTeam = clearBox();
  auto* rtl = new QVBoxLayout(rTeam);
  rtl->setContentsMargins(0, 0, 0, 0);
  // The title's number is the same "active" field as the headline of the desk card above. It is
  // not counted from the member rows.
  rtl->addWidget(_secTitle(c, QStringLiteral("Reviewer "), QStringLiteral("টিম"),
                           toBn(ni(R, "active")) + QStringLiteral(" জন লাইভ")));
  rtl->addWidget(members(json::at(R, "members"), QStringLiteral("রিভিউ করছেন")));
  l->addWidget(new LuxRise(rTeam, 2));
  auto* eTeam = clearBox();
  auto* etl = new QVBoxLayout(eTeam);
  etl->setContentsMargins(0, 0, 0, 0);
  etl->addWidget(_secTitle(c, QStringLiteral("Editor "), QStringLiteral("টিম"),
                           toBn(ni(E, "active")) + QStringLiteral(" জন লাইভ")));
  etl->addWidget(members(json::at(E, "members"), QStringLiteral("এডিট করছেন")));
  l->addWidget(new LuxRise(eTeam, 3));
  return box;
}
