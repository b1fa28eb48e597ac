/*
 * Shows one review tab as a page: a header with its count, a search field, a strip of figures and
 * the list itself. Typed text waits on a timer before it becomes settled_, which drives both the
 * list and the strip. The list reports back through callbacks that correct the count in live_ and
 * have the desk's tiles fetched again. refresh_ is raised before setInputs when the list must see
 * new input though the search is unchanged. The strip is handed to the list through a builder
 * function, yet this page keeps refilling it.
 */
#include "screens/review/review_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/review_tab_list.h"
#include "screens/review/revision_timer_screen.h"
#include "services/review_episode.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_widgets.h"

namespace {
// The tab's pill at the header's right end: glyph, two blanks, count and "টি" in white on the tab's
// gradient with a soft glow of its accent.
class TabCountPill : public QLabel {
 public:
  explicit TabCountPill(const RvTabStyle& style) : style_(style) {
    setObjectName(QStringLiteral("countPill"));
    setTextFormat(Qt::PlainText);
    setFont(luxTextFont(13, 800));
    // The label's own background stays transparent, or it would cover the gradient painted beneath
    // the text.
    setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    setContentsMargins(14, 7, 14, 7);
    setAlignment(Qt::AlignCenter);
    setGraphicsEffect(
        new BoxShadowEffect({BoxShadow{withAlphaPct(style_.accent, 45), QPointF(0, 4), 14, -2}}, 16, this));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // The inner block ends this painter before QLabel::paintEvent starts its own; Qt does not
      // allow two active painters on one widget.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      const QRectF r = rect();
      QPainterPath path;
      path.addRoundedRect(r, r.height() / 2, r.height() / 2);
      p.fillPath(path, style_.gradient(r));
    }
    QLabel::paintEvent(e);
  }

 private:
  RvTabStyle style_;
};

QWidget* stripDivider(const RvColors& c) {
  auto* d = new QWidget;
  d->setFixedSize(1, 30);
  d->setAttribute(Qt::WA_StyledBackground);
  const QColor line = c.isDark ? withAlphaPct(QColor(Qt::white), 12) : withAlphaPct(argb(0xFF141228), 10);
  // HexArgb keeps the alpha in the colour's name. The default form is #RRGGBB, which would turn
  // the faint line solid.
  d->setStyleSheet(QStringLiteral("background: %1;").arg(line.name(QColor::HexArgb)));
  return d;
}
}  // namespace

// The cells share the width equally, with a divider before each but the first. Values arrive as
// text in plain digits and are put into Bengali digits here.
QWidget* rvStatStrip(const RvColors& colors, const QList<RvStatItem>& items) {
  QBoxLayout* l = nullptr;
  auto* row = layoutBox(&l, false, 0, QMargins(8, 12, 8, 12));
  for (int i = 0; i < items.size(); ++i) {
    if (i > 0) l->addWidget(stripDivider(colors), 0, Qt::AlignVCenter);
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("statItem"));
    cell->setAttribute(Qt::WA_TranslucentBackground);
    auto* cl = new QVBoxLayout(cell);
    cl->setContentsMargins(8, 0, 8, 0);
    cl->setSpacing(3);
    auto* label = new ElidedLine(items[i].label, luxTextFont(11.5, 600), colors.textMuted());
    label->setObjectName(QStringLiteral("statLabel"));
    label->setAlignment(Qt::AlignCenter);
    cl->addWidget(label);
    auto* value = colourLabel(toBn(items[i].value), luxSerif(items[i].colour, 19, {.weight = 800}).font(),
                              items[i].colour);
    value->setObjectName(QStringLiteral("statValue"));
    value->setProperty("colour", items[i].colour);
    value->setAlignment(Qt::AlignCenter);
    cl->addWidget(value);
    l->addWidget(cell, 1);
  }
  auto* strip = new RvBox(rvGlass(colors, {.radius = 18}));
  strip->setObjectName(QStringLiteral("statStrip"));
  auto* sl = new QVBoxLayout(strip);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addWidget(row);
  return strip;
}

// The first figure is the live count passed in; the others come from the desk's tile for this tab.
// An empty list means no strip: during a search, because the tiles describe the whole tab and not
// the matches, on the approved tab, and when the desk data has no tile for the tab.
QList<RvStatItem> ReviewListScreen::statItems(const RvColors& c, const QString& tab,
                                              const QString& settledSearch, const Json& deskData,
                                              qint64 count) {
  if (!settledSearch.isEmpty() || tab == rv::kApproved) return {};
  const Json& tile = json::at(json::at(deskData, "tiles"), tab);
  if (!tile.is_object()) return {};
  const auto n = [&tile](const char* key) { return QString::number(asCount(json::at(tile, key))); };
  const QString total = QString::number(count);
  const QColor ink = c.text();
  const auto hue = [](const QColor& h) { return rvTabInk(h); };
  if (tab == rv::kStageReviewer)
    return {{QStringLiteral("মোট"), total, ink},
            {QStringLiteral("রিভিউ চলছে"), n("in_review"), hue(rvhue::orange)},
            {QStringLiteral("এডিট শেষে ফেরত"), n("editor_back"), hue(rvhue::emerald)}};
  if (tab == rv::kStageEditor)
    return {{QStringLiteral("এডিটের অপেক্ষায়"), total, hue(rvhue::amber)},
            {QStringLiteral("এখন এডিট চলছে"), n("editing_now"), hue(rvhue::teal)},
            {QStringLiteral("আজ শেষ"), n("done_today"), hue(rvhue::emerald)}};
  if (tab == rv::kStageCm)
    return {{QStringLiteral("মোট"), total, ink},
            {QStringLiteral("একক বিক্রি"), n("single_sale"), hue(rvhue::amber)},
            {QStringLiteral("দাম বাকি"), n("price_pending"), hue(rvhue::orange)}};
  if (tab == rv::kTabWriter)
    return {{QStringLiteral("লেখকের কাছে"), total, hue(rvhue::orange)},
            {QStringLiteral("মোছার ≤৩ দিন বাকি"), n("urgent"), hue(rvhue::rose)},
            {QStringLiteral("সময় থামানো"), n("paused"), hue(rvhue::teal)}};
  // Reached by whatever tab is not matched above; the wording fits the rejected one.
  return {{QStringLiteral("মোট বাতিল"), total, hue(rvhue::rose)},
          {QStringLiteral("এই মাসে"), n("this_month"), ink}};
}

ReviewListScreen::ReviewListScreen(QString tab, QString initialSearch, Json deskData)
    : colors_(RvColors::current()),
      tab_(std::move(tab)),
      desk_(asMap(std::move(deskData))),
      settled_(initialSearch),
      debounce_(new ClockTimer(this)) {
  setObjectName(QStringLiteral("ReviewListScreen"));
  connect(debounce_, &ClockTimer::timeout, this, [this]() { settle(); });
  const RvTabStyle& style = rvTabStyle(tab_);

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 0);

  QBoxLayout* tl = nullptr;
  auto* top = layoutBox(&tl, true, 12, {16, 14, 16, 8});
  auto* header = new RvHeaderRow(
      colors_, style.phrase,
      tab_ == rv::kTabWriter ? QStringLiteral("সংশোধনের জন্য ১৪ দিন সময় পান")
                             : QStringLiteral("গল্প পর্যালোচনা"),
      [this]() { goBackFrom(this); }, headerTrailing(), true);
  header->setObjectName(QStringLiteral("header"));
  tl->addWidget(header);
  const QString role = currentRole();
  // The card for managing writers' time needs both the writers' tab and a role that isDeskBossRole
  // accepts.
  if (tab_ == rv::kTabWriter && isDeskBossRole(role)) tl->addWidget(revisionTimerCard());
  search_ = new RvSearchField(
      colors_, QStringLiteral("এই তালিকায় খুঁজুন — নাম, লেখক বা জেনরা…"), [this](const QString&) { onTyped(); },
      [this]() { onCleared(); });
  search_->field()->setText(initialSearch);
  tl->addWidget(search_);
  col->addWidget(editorCentred(top, ReviewTabList::kMaxWidth));

  // The callbacks may run after the page is gone. The QPointer is then null and they return
  // without touching it.
  QPointer<ReviewListScreen> self(this);
  ReviewTabList::Actions actions;
  actions.counts = [self](const QMap<QString, qint64>& counts) {
    if (!self) return;
    // A map without this tab counts as 0, which replaces the figure the page was opened with.
    self->live_ = counts.value(self->tab_, 0);
    self->refreshCount();
  };
  actions.moved = [self](const QString&, const QString&) {
    if (!self) return;
    // Takes the moved row off at once, so 12 becomes 11 without waiting for the server, and never
    // goes below 0. A later counts report overwrites it.
    self->live_ = std::max<qint64>(0, self->shownCount() - 1);
    self->refreshCount();
    self->refreshTiles();
  };
  actions.deleted = [self]() {
    if (!self) return;
    self->refreshTiles();
    ++self->refresh_;
    self->list_->setInputs(self->settled_, self->refresh_);
  };
  list_ = new ReviewTabList(colors_, tab_, settled_, refresh_, std::move(actions),
                            [self]() -> QWidget* { return self ? self->stripHolder() : nullptr; });
  col->addWidget(list_, 1);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(new LuxAmbient(colors_, page));
}

// Tests whether a live count exists, not its value, so a reported 0 is shown as 0. Until then the
// count from the desk data stands in.
qint64 ReviewListScreen::shownCount() const {
  if (live_) return *live_;
  return asCount(json::at(json::at(desk_, "counts"), tab_));
}

// The approved tab gets a tag in place of the count, so countLabel_ is not set there and
// refreshCount passes over it.
QWidget* ReviewListScreen::headerTrailing() {
  if (tab_ == rv::kApproved) {
    auto* tag = new RvTagPill(QStringLiteral("LIVE CATALOG"), rvhue::emerald, true);
    tag->setObjectName(QStringLiteral("liveTag"));
    return tag;
  }
  countLabel_ = new TabCountPill(rvTabStyle(tab_));
  // countLabel_ must be assigned first, as this fills in its text. The strip does not exist yet at
  // this point, and fillStrip returns at once.
  refreshCount();
  return countLabel_;
}

// Refills the strip too, because its first figure is the same count.
void ReviewListScreen::refreshCount() {
  if (countLabel_)
    countLabel_->setText(rvTabStyle(tab_).glyph + QStringLiteral("  ") + toBn(shownCount()) +
                         QStringLiteral("টি"));
  fillStrip();
}

QWidget* ReviewListScreen::revisionTimerCard() {
  QBoxLayout* row = nullptr;
  auto* body = layoutBox(&row, false, 12);
  row->addWidget(colourLabel(QStringLiteral("⏱️"), luxTextFont(22), colors_.text()), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(colourLabel(QStringLiteral("লেখকের সময় নিয়ন্ত্রণ"), luxTextFont(14.5, 800), colors_.text()));
  texts->addWidget(colourLabel(QStringLiteral("থামান, বাড়ান বা নিজে এডিট করে রিভিউয়ারের কাছে ফেরত নিন"),
                               luxTextFont(12), colors_.textMuted(), true));
  row->addLayout(texts, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 22, rvInk(rvhue::teal)), 0, Qt::AlignVCenter);
  QLinearGradient tint(0, 0, 1, 0);
  // In ObjectMode the gradient's 0 to 1 spans the painted shape, so the tint runs from edge to
  // edge at any width.
  tint.setCoordinateMode(QGradient::ObjectMode);
  tint.setColorAt(0, withAlphaPct(rvhue::teal, colors_.isDark ? 18 : 12));
  tint.setColorAt(1, withAlphaPct(rvhue::teal, colors_.isDark ? 6 : 4));
  QPointer<ReviewListScreen> self(this);
  timerCard_ = new LuxGlass(colors_, body,
                            {.padding = QMargins(16, 12, 14, 12),
                             .radius = 18,
                             .onTap = [self]() -> void {
                               if (!self) return;
                               Navigator* nav = Navigator::of(self);
                               if (!nav) return;
                               // The page and navigator are parameters, not captures: a coroutine
                               // copies its parameters into its frame, while captures would die
                               // with this temporary lambda at the first suspension.
                               [](QPointer<ReviewListScreen> page, Navigator* n) -> QCoro::Task<> {
                                 co_await n->push(new RevisionTimerScreen());
                                 // The page may have been closed during the wait, so it is checked
                                 // before its members are touched.
                                 if (!page || !PageGuard(page).open()) co_return;
                                 ++page->refresh_;
                                 page->list_->setInputs(page->settled_, page->refresh_);
                                 page->refreshTiles();
                               }(self, nav);
                             },
                             .gradient = tint,
                             .borderColor = withAlphaPct(rvhue::teal, 40)});
  timerCard_->setObjectName(QStringLiteral("timerCard"));
  return timerCard_;
}

QWidget* ReviewListScreen::stripHolder() {
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(0, 0, 0, 0);
  // strip_ must point to the new holder before fillStrip runs, since that fills whatever strip_
  // points to.
  strip_ = holder;
  fillStrip();
  return holder;
}

// Rebuilds the strip from scratch. With no items the holder stays empty and, having no margins,
// takes no height.
void ReviewListScreen::fillStrip() {
  if (!strip_) return;
  clearLayout(strip_->layout());
  const QList<RvStatItem> items = statItems(colors_, tab_, settled_, desk_, shownCount());
  if (!items.isEmpty()) strip_->layout()->addWidget(rvStatStrip(colors_, items));
  strip_->updateGeometry();
}

QCoro::Task<> ReviewListScreen::refreshTiles() {
  // Only a strip made from the desk's tiles has figures to bring up to date.
  if (!json::at(desk_, "tiles").is_object()) co_return;
  // Ties the reply to this page and this call, so that an answer overtaken by a newer request is
  // dropped.
  const PageGuard guard = PageGuard::newLoad(this, tilesSeq_);
  const ApiReply r = co_await WorkflowApi::getReviewDeskStats();
  // The guard is tested first, before anything of the page is used. A failed reply or one without
  // tiles leaves the old figures in place.
  if (!guard.current() || !r.success() || !r["tiles"].is_object()) co_return;
  desk_["tiles"] = r["tiles"];
  fillStrip();
}

void ReviewListScreen::onTyped() {
  // Each keystroke restarts the wait, so a search begins once typing has paused for kSettleMs.
  debounce_->stop();
  debounce_->start(kSettleMs, false);
}

// Clearing takes effect at once. The timer is stopped so that a pending settle does not follow.
void ReviewListScreen::onCleared() {
  debounce_->stop();
  applySettled(QString());
}

void ReviewListScreen::settle() { applySettled(search_->field()->text().trimmed()); }

void ReviewListScreen::applySettled(const QString& text) {
  // Unchanged text, such as a word with a blank typed after it and trimmed by settle, causes no
  // new load.
  if (text == settled_) return;
  settled_ = text;
  list_->setInputs(settled_, refresh_);
  // Must follow the change of settled_, which decides whether the strip shows: it goes when a
  // search begins and returns when the field is cleared.
  fillStrip();
}
