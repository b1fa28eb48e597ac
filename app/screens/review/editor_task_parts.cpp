/*
 * Builds the ready-made pieces from which the editor's task list and task page are put together.
 * The functions keep no state: what they need of the palette and the task's JSON is read when they
 * are called, and they return a widget without a parent, which the caller has to put into a
 * layout. After a theme change the pieces are therefore built anew rather than recoloured. Object
 * names on the inner widgets make them findable, and the list screen collects its cards by the
 * name "taskCard".
 */
#include "screens/review/editor_task_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/box_paint.h"
#include "core/ui/layouts.h"
#include "core/bn_text.h"
#include "core/ui/max_width_column.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_taxonomy.h"

// The transparent holder takes the full width on offer while w inside it stops at maxWidth, so the
// page behind shows through at both sides.
QWidget* editorCentred(QWidget* w, int maxWidth) {
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  centredRow(w, maxWidth, {}, {}, holder);
  return holder;
}

QWidget* editorTasksHero(const RvColors& c, qint64 count) {
  const RvTabStyle& tab = rvTabStyle(QStringLiteral("editor"));
  // The tab style is captured by value because the callback paints long after this function has
  // returned. The outline and the shadow below both use a corner radius of 24 and have to change
  // together.
  auto* card = new RvPaintedBox([tab](QPainter& p, const QRectF& r) {
    p.fillPath(boxOutline(r, 24), tab.gradient(r));
    p.setPen(withAlphaPct(QColor(Qt::white), 85));
    p.setFont(luxTextFont(30, 800));
    p.drawText(r.adjusted(0, 14, -22, 0), Qt::AlignTop | Qt::AlignRight, tab.glyph);
  });
  card->setObjectName(QStringLiteral("heroCard"));
  card->setGraphicsEffect(
      new BoxShadowEffect({BoxShadow{withAlphaPct(tab.accent, 45), QPointF(0, 10), 26, -8}}, 24, card));
  auto* lay = new QVBoxLayout(card);
  // The right margin of 60 keeps the texts clear of the glyph, which ends 22 from the right edge.
  // The glyph is painted, not a widget, so the layout cannot make room for it.
  lay->setContentsMargins(24, 20, 60, 22);
  lay->setSpacing(6);
  lay->addWidget(
      colourLabel(QStringLiteral("আপনার কাজ"), luxTextFont(12.5, 700), withAlphaPct(QColor(Qt::white), 85)));
  auto* countRow = new QHBoxLayout;
  countRow->setSpacing(8);
  auto* n = colourLabel(toBn(count), luxSerif(Qt::white, 38, {.weight = 800}).font(), Qt::white);
  n->setObjectName(QStringLiteral("heroCount"));
  countRow->addWidget(n, 0, Qt::AlignBottom);
  auto* phrase = colourLabel(QStringLiteral("টি গল্প এডিটের অপেক্ষায়"), luxTextFont(15, 700), Qt::white, true);
  countRow->addWidget(phrase, 1, Qt::AlignBottom);
  lay->addLayout(countRow);
  auto* hint =
      colourLabel(QStringLiteral("Reviewer যা ঠিক করতে বলেছেন সেটা দেখে এডিট করুন, শেষ হলে \"এডিট কমপ্লিট\"।"),
                  luxTextFont(13), withAlphaPct(QColor(Qt::white), 90), true);
  hint->setObjectName(QStringLiteral("heroHint"));
  lay->addWidget(hint);
  // The hero is white on the tab's own gradient, so nothing in it depends on the page palette.
  Q_UNUSED(c);
  return card;
}

QWidget* editorBadge(const RvColors& c) {
  auto* badge = new RvPaintedBox([c](QPainter& p, const QRectF& r) {
    // Half the height as radius gives fully round ends: with the fixed height of 26 that is 13,
    // the same 13 the shadow gets below. A new height needs both.
    p.fillPath(boxOutline(r, r.height() / 2), c.grad(r));
    p.setPen(Qt::white);
    QFont f = luxTextFont(10.5, 800);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("EDITOR"));
  });
  badge->setObjectName(QStringLiteral("editorBadge"));
  badge->setFixedSize(72, 26);
  if (!c.glow().empty()) badge->setGraphicsEffect(new BoxShadowEffect(c.glow(), 13, badge));
  return badge;
}

// The lock badge only informs: onTap goes to the glass whether or not lockedByOther is set. A
// locked task is turned away later, when EditorTasksScreen::_openTask() asks for the lock.
QWidget* editorTaskCard(const RvColors& c, const Json& task, const QString& heading, bool lockedByOther,
                        std::function<void()> onTap) {
  QBoxLayout* row = nullptr;
  auto* body = layoutBox(&row, false, 14);
  // The thin teal bar along the card's left edge.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("tealBar"));
  // Only the width is fixed. Added without an alignment, the bar is stretched by the row to the
  // full height of the content, while the cover is pinned to the top.
  bar->setFixedWidth(4);
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(rvhue::teal.name()));
  row->addWidget(bar);
  const QString title = asText(json::at(task, "story_title"));
  row->addWidget(new RvMiniCover(task, 58, 84, title, asText(json::at(task, "genre"))), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(6);
  auto* h = new EditorClampedText(heading, luxSerif(c.text(), 16, {.weight = 800}).font(), c.text(), 2);
  h->setObjectName(QStringLiteral("taskHeading"));
  // The paragraph is cut after two lines, whereas this property holds the whole heading.
  h->setProperty("text", heading);
  col->addWidget(h);
  auto* from = colourLabel(QStringLiteral("Reviewer থেকে পাঠানো হয়েছে · ") +
                               toBn(asText(json::at(task, "word_count"))) + QStringLiteral(" শব্দ"),
                           luxTextFont(12.5, 600), c.textMuted(), true);
  from->setObjectName(QStringLiteral("taskFrom"));
  col->addWidget(from);
  // Without a genre text no label is added, since an empty one would still take a line and the
  // spacing of 6.
  if (const QString genre = genreLine(task, true); !genre.isEmpty()) {
    auto* g = colourLabel(genre, luxTextFont(12.5), c.textSoft(), true);
    g->setObjectName(QStringLiteral("taskGenre"));
    col->addWidget(g);
  }
  if (lockedByOther) {
    auto* badge = new RvLockBadge(asText(json::at(task, "edit_locked_by")), QStringLiteral("edit"));
    badge->setObjectName(QStringLiteral("lockBadge"));
    col->addWidget(badge, 0, Qt::AlignLeft);
  }
  // The message is trimmed before the test, so one made of blanks alone leaves no empty amber box.
  if (const QString message = asText(json::at(task, "editor_message")).trimmed(); !message.isEmpty()) {
    auto* box = new RvPaintedBox([c](QPainter& p, const QRectF& r) {
      // Moved in by half a pixel because the pen of width 1 is centred on the path; on the bare
      // rectangle half of the border would fall outside the box.
      const QPainterPath path = boxOutline(r.adjusted(0.5, 0.5, -0.5, -0.5), 12);
      p.fillPath(path, withAlphaPct(rvhue::amber, c.isDark ? 12 : 10));
      p.setPen(QPen(withAlphaPct(rvhue::amber, 35), 1));
      p.drawPath(path);
    });
    box->setObjectName(QStringLiteral("messageBox"));
    auto* ml = new QHBoxLayout(box);
    ml->setContentsMargins(10, 8, 10, 8);
    ml->setSpacing(8);
    ml->addWidget(colourLabel(QStringLiteral("📩"), luxTextFont(14), c.text()), 0, Qt::AlignTop);
    auto* mcol = new QVBoxLayout;
    mcol->setSpacing(2);
    mcol->addWidget(
        colourLabel(QStringLiteral("Reviewer-এর বার্তা"), luxTextFont(11.5, 800), rvTabInk(rvhue::amber)));
    auto* m = new EditorClampedText(message, luxTextFont(13), c.textSoft(), 3);
    m->setObjectName(QStringLiteral("taskMessage"));
    m->setProperty("text", message);
    mcol->addWidget(m);
    ml->addLayout(mcol, 1);
    col->addWidget(box);
  }
  row->addLayout(col, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 24, c.textMuted()), 0, Qt::AlignVCenter);

  auto* card =
      new LuxGlass(c, body, {.padding = QMargins(2, 14, 12, 14), .radius = 22, .onTap = std::move(onTap)});
  card->setObjectName(QStringLiteral("taskCard"));
  return card;
}

QWidget* editorStoryCard(const RvColors& c, const Json& task, qint64 words, int lines) {
  // The lambda is called on the spot, so capturing c by reference is enough here, while the
  // painter callbacks above need a copy. Only the border differs from the usual glass.
  auto* card = new RvBox([&c] {
    RvDecoration d = rvGlass(c);
    d.border = withAlphaPct(rvhue::teal, 45);
    return d;
  }());
  card->setObjectName(QStringLiteral("storyCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  const QString title = asText(json::at(task, "story_title"));
  auto* cover = new RvMiniCover(task, 70, 102, title, asText(json::at(task, "genre")), -0.03);
  cover->setObjectName(QStringLiteral("storyCover"));
  row->addWidget(cover, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(8);
  auto* t = new EditorClampedText(title, luxSerif(c.text(), 19, {.weight = 800}).font(), c.text(), 2);
  t->setObjectName(QStringLiteral("storyTitle"));
  t->setProperty("text", title);
  col->addWidget(t);
  if (const QString genre = genreLine(task, true); !genre.isEmpty()) {
    auto* g = colourLabel(QStringLiteral("গল্পের ধরন: ") + genre, luxTextFont(13), c.textSoft(), true);
    g->setObjectName(QStringLiteral("storyGenre"));
    col->addWidget(g);
  }
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  // Both figures come from the caller; the task's own "word_count" is not read here.
  auto* w = new RvMetric(toBn(words) + QStringLiteral(" শব্দ"), true, c);
  w->setObjectName(QStringLiteral("wordMetric"));
  chips->addWidget(w);
  auto* l = new RvMetric(toBn(lines) + QStringLiteral(" লাইন"), false, c);
  l->setObjectName(QStringLiteral("lineMetric"));
  chips->addWidget(l);
  chips->addWidget(new RvPill(QStringLiteral("✎ Editor-এর কাছে"), rvhue::teal, true));
  chips->addStretch(1);
  col->addLayout(chips);
  // Takes up the height left over when the cover is taller than the texts, which keeps them
  // together at the top.
  col->addStretch(1);
  row->addLayout(col, 1);
  return card;
}

QWidget* editorBannerScroll(QWidget* banner, int maxHeight) {
  auto* scroll = seeThroughScroll(luxScrollBarCss(LuxColors::current()));
  scroll->setWidget(banner);
  // Has to follow setWidget(), because QScrollArea switches the background filling of its widget
  // on there and the banner would cover what lies behind it.
  banner->setAutoFillBackground(false);
  scroll->setMaximumHeight(maxHeight);
  // With the Maximum policy the size hint is the upper bound, so a short banner is not stretched
  // to maxHeight; a longer one stops there and scrolls.
  scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  return scroll;
}

QWidget* editorEmptyCard(const RvColors& c, const QString& emoji, const QString& title, const QString& hint) {
  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(body);
  bl->setSpacing(6);
  auto* big = colourLabel(emoji, luxTextFont(34), c.text());
  big->setAlignment(Qt::AlignCenter);
  bl->addWidget(big);
  auto* none = colourLabel(title, luxSerif(c.text(), 17, {.weight = 800}).font(), c.text());
  none->setObjectName(QStringLiteral("emptyTitle"));
  none->setAlignment(Qt::AlignCenter);
  bl->addWidget(none);
  auto* line = colourLabel(hint, luxTextFont(13), c.textMuted(), true);
  line->setAlignment(Qt::AlignCenter);
  bl->addWidget(line);
  auto* empty = new LuxGlass(c, body, {.padding = QMargins(20, 26, 20, 26), .radius = 22});
  empty->setObjectName(QStringLiteral("emptyCard"));
  return empty;
}

// The side insets lie inside the limit: with maxWidth 920, w itself gets at most 920 - 2 * 16 =
// 888. The bottom margin is 0, so a row adds space only above itself.
QWidget* editorListRow(QWidget* w, int top, int maxWidth) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(16, top, 16, 0);
  l->addWidget(w);
  return editorCentred(box, maxWidth);
}
