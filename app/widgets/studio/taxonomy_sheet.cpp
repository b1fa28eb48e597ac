// The category sheet of the category picker and its tiles.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "taxonomy_picker.h"
#include "widgets/icons/category_icons.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

namespace {
// CategoryTile::paintEvent and resizeEvent place the badge at 16 and the name from 72 down with
// fixed numbers, so a new height here does not move them.
constexpr int kSheetTileHeight = 118;
constexpr int kSheetTileGap = 10;

// A pill of the tray: the primary one on the gradient, later ones pale, each ending in a close mark.
class SheetTrayPill : public TapWidget {
 public:
  // The pill fixes its own size from its text, so a changed text needs a new pill; _tray() builds
  // new ones after each change of the choice. A tap anywhere on it, not just on the close mark,
  // runs the callback.
  SheetTrayPill(const QString& text, bool primary, const LuxColors& colors, std::function<void()> tap)
      : text_(text), primary_(primary), colors_(colors) {
    setOnTap(std::move(tap));
    setCursor(Qt::PointingHandCursor);
    const QFontMetrics fm(font());
    // Left margin 14, text, gap 6, icon 16, right margin 12. A text 60 wide gives 108: paintEvent
    // then has 14 to 80 for the text and 80 to 96 for the icon. Its 14 and 28 must change together
    // with these numbers.
    setFixedSize(fm.horizontalAdvance(text_) + 14 + 6 + 16 + 12, 34);
  }
  QString text() const { return text_; }
  // Hides QWidget::font(), so that measuring and painting use the same weight. A setFont() on the
  // pill would change neither.
  QFont font() const { return luxTextFont(12.5, primary_ ? 800 : 600); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward, so the 1 px outline falls on whole pixels and is not cut at the
    // widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (primary_) {
      p.setPen(Qt::NoPen);
      p.setBrush(studio::gradient(r));
    } else {
      p.setPen(QPen(withAlphaPct(colors_.accent(), 45), 1));
      p.setBrush(withAlphaPct(colors_.accent(), colors_.isDark ? 14 : 10));
    }
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor ink = primary_ ? QColor(Qt::white) : colors_.accentText();
    p.setFont(font());
    p.setPen(ink);
    p.drawText(QRectF(14, 0, width() - 14 - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    drawIcon(p, QRectF(width() - 28, 0, 16, height()), QStringLiteral("close"), ink, 16);
  }

 private:
  QString text_;
  bool primary_;
  LuxColors colors_;
};

// The sheet's counter "<n>/3": gradient with white text when something is chosen, muted otherwise.
class SheetCounterPill : public QLabel {
 public:
  SheetCounterPill(const LuxColors& colors) : colors_(colors) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFont(luxTextFont(13, 800));
    setFixedSize(54, 30);
  }
  // Shows no text until the first call, which the sheet makes through rebuild(). The transparent
  // background in the style keeps the label from covering the pill painted beneath its text.
  void setCount(int n) {
    n_ = n;
    setText(QStringLiteral("%1/%2").arg(n).arg(taxonomy::kMaxCategories));
    setStyleSheet(QStringLiteral("color:%1;background:transparent")
                      .arg(n > 0 ? QStringLiteral("#ffffff") : colors_.textMuted().name()));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (n_ > 0)
      p.setBrush(studio::gradient(rect()));
    else
      p.setBrush(colors_.surface2());
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // The painter must end first: QLabel opens its own on the same widget, and two cannot be
    // active there at once.
    p.end();
    QLabel::paintEvent(e);
  }

 private:
  LuxColors colors_;
  int n_ = 0;
};
}  // namespace

// ---- tile -------------------------------------------------------------------------------------------

CategoryTile::CategoryTile(const TaxCategory& category, const LuxColors& colors, QWidget* parent)
    : TapWidget([this]() { emit tapped(); }, parent),
      id_(category.id),
      name_(category.name),
      colors_(colors),
      badge_(new CategoryIconBadge(category.name, category.icon, argb(category.colors[0]), 50, true, false,
                                   this)),
      ease_(new AnimDriver(this, 180, AnimDriver::Mode::Once)) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(kSheetTileHeight);
  // Puts the ease at its end, so that scale() answers to_ and a new tile rests until its rank
  // changes.
  ease_->setValue(1.0);
}

// Rank is the place in the choice counted from 1; 0 means not chosen. An unchanged rank returns
// early, so rebuild() can call this on every tile without restarting their eases. from_ must be
// read before to_ changes, since scale() works from both.
void CategoryTile::setRank(int rank) {
  if (rank == rank_) return;
  from_ = scale();
  to_ = rank > 0 ? 1.0 : 0.97;
  rank_ = rank;
  ease_->start();
  update();
}

double CategoryTile::scale() const {
  const double t = ease_->peek();
  // Ease-out: fast at first, slow at the end. Half way, t = 0.5 gives e = 0.75, so a tile growing
  // from 0.97 to 1.0 stands at 0.9925.
  const double e = 1 - (1 - t) * (1 - t);
  return from_ + (to_ - from_) * e;
}

QString CategoryTile::badgeText() const {
  if (rank_ <= 0) return QString();
  return rank_ == 1 ? QStringLiteral("★") : QString::number(rank_);
}

// The badge is a child widget outside any layout, so it is centred again whenever the grid gives
// the tile another width.
void CategoryTile::resizeEvent(QResizeEvent*) { badge_->move((width() - badge_->width()) / 2, 16); }

void CategoryTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = scale();
  const QPointF c = QRectF(rect()).center();
  if (!p.isActive()) return;
  // Moving the centre to the origin and back makes the tile shrink and grow around its middle
  // instead of its top left corner.
  p.translate(c);
  p.scale(s, s);
  p.translate(-c);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (rank_ > 0) {
    paintBoxShadows(p, r, 18, {BoxShadow{withAlphaPct(colors_.accent(), 30), QPointF(0, 6), 16, -6}});
    p.setPen(Qt::NoPen);
    p.setBrush(studio::gradient(r));
    p.drawRoundedRect(r, 18, 18);
    // The gradient fill shows only as a ring 1.6 wide around this inner box. The inner radius is
    // 18 - 1.6 = 16.4, which keeps the ring even at the corners.
    const QRectF inner = r.adjusted(1.6, 1.6, -1.6, -1.6);
    // An opaque base goes down before the pale accent tint; with the tint alone the gradient would
    // show through the whole tile.
    p.setBrush(colors_.isDark ? argb(0xFF171A2A) : argb(0xFFF3F0FF));
    p.drawRoundedRect(inner, 16.4, 16.4);
    p.setBrush(withAlphaPct(colors_.accent(), colors_.isDark ? 12 : 8));
    p.drawRoundedRect(inner, 16.4, 16.4);
  } else {
    p.setPen(QPen(withAlphaPct(colors_.accent(), 22), 1));
    p.setBrush(colors_.isDark ? argb(0x0AFFFFFF) : argb(0xFFFFFFFF));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
  }
  const QFont f = luxTextFont(12, 700);
  p.setFont(f);
  p.setPen(colors_.text());
  // Wrapped at the width the lines are drawn in below, r.width() - 12; the two must stay equal or
  // lines would be cut or break too early.
  const WrappedText t = wrapText(name_, f, r.width() - 12, 1.25, 2);
  double y = 72;
  for (const auto& line : t.lines) {
    p.drawText(QRectF(r.left() + 6, y, r.width() - 12, t.lineBox), Qt::AlignHCenter | Qt::AlignVCenter,
               line.text);
    y += t.lineBox;
  }
  if (rank_ > 0) {
    const QRectF b(r.right() - 26, r.top() + 6, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(studio::gradient(b));
    p.drawEllipse(b);
    p.setPen(Qt::white);
    p.setFont(luxTextFont(11, 800));
    p.drawText(b, Qt::AlignCenter, badgeText());
  }
}

// ---- sheet ------------------------------------------------------------------------------------------

CategorySheet::CategorySheet(QList<TaxCategory> categories, QList<qint64> initial, const LuxColors& colors,
                             QWidget* parent)
    : QWidget(parent), categories_(std::move(categories)), sel_(std::move(initial)), colors_(colors) {
  setObjectName(QStringLiteral("CategorySheet"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(18, 10, 18, 16);
  lay->setSpacing(12);
  // Drag handle.
  auto* handle = new QWidget;
  handle->setFixedSize(44, 5);
  handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px")
                            .arg(withAlphaPct(colors.textMuted(), 45).name(QColor::HexArgb)));
  lay->addWidget(handle, 0, Qt::AlignHCenter);
  // Heading and counter.
  auto* head = new QHBoxLayout;
  auto* headCol = new QVBoxLayout;
  headCol->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(0);
  QLabel* lead = colourLabel(QStringLiteral("গল্পের "), luxSerif(colors.text(), 21).font(), colors.text());
  titleRow->addWidget(lead);
  titleRow->addWidget(new StudioFoil(QStringLiteral("ক্যাটাগরি"), 21, colors));
  titleRow->addStretch(1);
  headCol->addLayout(titleRow);
  QLabel* sub = colourLabel(QStringLiteral("প্রথম বাছাইটা প্রধান (★) — গল্পের মূল বিষয়টা আগে বাছুন।"),
                            luxTextFont(12, 500), colors.textMuted());
  sub->setWordWrap(true);
  headCol->addWidget(sub);
  head->addLayout(headCol, 1);
  auto* counter = new SheetCounterPill(colors);
  counter_ = counter;
  head->addWidget(counter_, 0, Qt::AlignTop);
  lay->addLayout(head);
  // Tray.
  trayHost_ = new QWidget;
  // Both forms of the tray are 44 high too, so swapping them does not shift the rest of the sheet.
  trayHost_->setFixedHeight(44);
  auto* trayLay = new QHBoxLayout(trayHost_);
  trayLay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(trayHost_);
  // Search.
  searchField_ = new StudioInputField(
      studioInput(colors, QStringLiteral("ক্যাটাগরি খুঁজুন…"), {.prefix = QStringLiteral("search")}));
  // The search touches the grid alone. Chosen categories that it filters out stay in sel_ and in
  // the tray.
  connect(searchField_->edit(), &QLineEdit::textChanged, this, [this](const QString& t) {
    search_ = t.trimmed();
    rebuildGrid();
  });
  lay->addWidget(searchField_);
  // Grid.
  auto* scroll = seeThroughScroll(luxScrollBarCss(colors));
  grid_ = new QWidget;
  grid_->setAutoFillBackground(false);
  auto* gl = new QGridLayout(grid_);
  gl->setContentsMargins(2, 4, 2, 4);
  gl->setHorizontalSpacing(kSheetTileGap);
  gl->setVerticalSpacing(kSheetTileGap);
  scroll->setWidget(grid_);
  // The scroll area fills its content by default: the sheet's own colour shows through instead.
  grid_->setAutoFillBackground(false);
  lay->addWidget(scroll, 1);
  noMatch_ = colourLabel(taxonomy::kNoMatch, luxTextFont(13, 500), colors.textMuted());
  noMatch_->setAlignment(Qt::AlignCenter);
  lay->addWidget(noMatch_);
  // Confirm.
  confirm_ = new StudioGoldButton(
      QString(), QStringLiteral("check"), [this]() { confirm(); }, false, 52);
  lay->addWidget(confirm_);
  // Must come last, as both calls use the widgets made above. rebuild() fills the counter, the
  // tray and the button's label while there are no tiles yet; rebuildGrid() then makes the tiles
  // with their ranks.
  rebuild();
  rebuildGrid();
}

QLineEdit* CategorySheet::searchEdit() const { return searchField_->edit(); }

QSize CategorySheet::sizeHint() const {
  // 84 % of the window's height.
  const QWidget* host = parentWidget();
  const int h = host ? int(host->height() * 0.84) : 640;
  // A host 1000 high gives 840; one 300 high gives 252, raised to 320. Without a parent the height
  // is 640.
  return {640, std::max(320, h)};
}

// Closes the sheet with the ids in the order they were chosen, the main one first. An empty choice
// closes with an empty list.
void CategorySheet::confirm() {
  QVariantList ids;
  for (qint64 id : sel_) ids << id;
  OverlayHost::close(this, ids);
}

std::optional<TaxCategory> CategorySheet::_byId(qint64 id) const {
  for (const TaxCategory& c : categories_)
    if (c.id == id) return c;
  return std::nullopt;
}

// Tests for a chosen category first, so one can still be taken off when the choice is full. Later
// ones move up: with 5, 8, 9 chosen, removing 5 makes 8 the main one. A refused category leaves
// sel_ as it was, hence no rebuild.
void CategorySheet::_toggle(const TaxCategory& category) {
  if (sel_.contains(category.id)) {
    sel_.removeAll(category.id);
  } else if (sel_.size() < taxonomy::kMaxCategories) {
    sel_.append(category.id);
  } else {
    pages::_toast(this, taxonomy::kTooManyCategories, {.whileOpen = false});
    return;
  }
  rebuild();
}

// Keeps the order of categories_. The search matches any part of a name, and Latin letters must
// agree in case; an empty search lets all through.
QList<TaxCategory> CategorySheet::shown() const {
  QList<TaxCategory> out;
  for (const TaxCategory& c : categories_)
    if (search_.isEmpty() || c.name.contains(search_, Qt::CaseSensitive)) out << c;
  return out;
}

// Null also for a category the search has filtered out. Do not keep the pointer over a change of
// the search, which replaces the tiles.
CategoryTile* CategorySheet::tile(qint64 id) const {
  for (const auto& t : tiles_)
    if (t && t->categoryId() == id) return t;
  return nullptr;
}

QStringList CategorySheet::trayTexts() const {
  QStringList out;
  if (!tray_) return out;
  // The cast relies on the object name, which _tray() gives to its pills alone. The hint shown for
  // an empty choice has none, so the answer is then empty.
  for (QObject* o : tray_->findChildren<QWidget*>(QStringLiteral("trayPill")))
    out << static_cast<SheetTrayPill*>(o)->text();
  return out;
}

// Answers a new widget without a parent; rebuild() takes it over and puts it in the tray host.
QWidget* CategorySheet::_tray() {
  if (sel_.isEmpty()) {
    auto* box = new StudioGlassBox(studioGlass(colors_, {.borderOpacity = 0.3, .radius = 14}));
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(14, 0, 14, 0);
    l->addWidget(colourLabel(QStringLiteral("এখনো কিছু বাছা হয়নি — নিচ থেকে বাছুন"), luxTextFont(12, 500),
                             colors_.textMuted()));
    box->setFixedHeight(44);
    return box;
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* row = new QWidget;
  row->setAutoFillBackground(false);
  auto* l = new QHBoxLayout(row);
  // 5 above and 5 below a pill of 34 fill the tray's height of 44.
  l->setContentsMargins(0, 5, 0, 5);
  l->setSpacing(8);
  for (int i = 0; i < sel_.size(); ++i) {
    const qint64 id = sel_[i];
    const auto c = _byId(id);
    // An id that categories_ lacks still holds its place, shown as "…". Its pill does nothing when
    // tapped, and confirm() still hands the id back.
    const QString name = c ? c->name : QStringLiteral("…");
    // The first reads "প্রধান ★ " and the name, the second "2. " and the name. The name is added
    // after arg(), so a percent sign in it is not taken for a placeholder.
    const QString text =
        i == 0 ? QStringLiteral("প্রধান ★ ") + name : QStringLiteral("%1. ").arg(i + 1) + name;
    auto* pill = new SheetTrayPill(text, i == 0, colors_, [this, id]() {
      // Only a category the sheet offers can be toggled from its pill.
      if (const auto cat = _byId(id)) _toggle(*cat);
    });
    pill->setObjectName(QStringLiteral("trayPill"));
    l->addWidget(pill);
  }
  l->addStretch(1);
  scroll->setWidget(row);
  row->setAutoFillBackground(false);
  scroll->setWidgetResizable(true);
  scroll->setFixedHeight(44);
  return scroll;
}

// Brings all that depends on the choice up to date and keeps the tiles, so that they can ease to
// their new rank. Call it after each change of sel_.
void CategorySheet::rebuild() {
  static_cast<SheetCounterPill*>(counter_)->setCount(int(sel_.size()));
  // Not deleted at once: the call may come from a pill in this very tray, whose tap callback is
  // still running.
  if (tray_) tray_->deleteLater();
  tray_ = _tray();
  tray_->setParent(trayHost_);
  trayHost_->layout()->addWidget(tray_);
  confirm_->setLabel(sel_.isEmpty() ? QStringLiteral("ঠিক আছে")
                                    : QStringLiteral("ঠিক আছে · %1টা বাছাই").arg(sel_.size()));
  // indexOf() answers -1 for a category not chosen, so + 1 gives rank 0. With 7 and 4 chosen, tile
  // 4 gets 2 and tile 9 gets 0.
  for (const auto& t : tiles_)
    if (t) t->setRank(int(sel_.indexOf(t->categoryId())) + 1);
}

// Replaces all tiles with those that match the search. The new ones take their rank from sel_, so
// the choice outlives the change.
void CategorySheet::rebuildGrid() {
  auto* gl = static_cast<QGridLayout*>(grid_->layout());
  for (const auto& t : tiles_)
    if (t) {
      // deleteLater() leaves the old tile alive until the event loop runs; taken out here, it no
      // longer shares a cell with a new one.
      gl->removeWidget(t);
      t->deleteLater();
    }
  tiles_.clear();
  const QList<TaxCategory> list = shown();
  for (int i = 0; i < list.size(); ++i) {
    auto* t = new CategoryTile(list[i], colors_, grid_);
    t->setRank(int(sel_.indexOf(list[i].id)) + 1);
    // The callback needs its own copy, since list is gone when this method returns.
    const TaxCategory c = list[i];
    connect(t, &CategoryTile::tapped, this, [this, c]() { _toggle(c); });
    // Three columns, filled row by row: the fifth tile, i = 4, goes to row 1, column 1.
    gl->addWidget(t, i / 3, i % 3);
    tiles_ << t;
  }
  for (int col = 0; col < 3; ++col) gl->setColumnStretch(col, 1);
  gl->setRowStretch(int((list.size() + 2) / 3), 1);
  noMatch_->setVisible(list.isEmpty());
  // The grid's parent is the viewport and the viewport's parent the scroll area. Hiding that gives
  // its place to the no-match text.
  grid_->parentWidget()->parentWidget()->setVisible(!list.isEmpty());
}

void CategorySheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.isDark ? argb(0xFF0E1019) : argb(0xFFF7F6FC));
  QPainterPath path;
  const QRectF r = rect();
  // Only the top corners are rounded, by 30; the bottom ones stay square. Right and bottom reach
  // one unit past the widget, hence 29 on the right for the same curve.
  path.moveTo(r.left(), r.bottom() + 1);
  path.lineTo(r.left(), r.top() + 30);
  path.quadTo(r.left(), r.top(), r.left() + 30, r.top());
  path.lineTo(r.right() - 29, r.top());
  path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + 30);
  path.lineTo(r.right() + 1, r.bottom() + 1);
  path.closeSubpath();
  p.drawPath(path);
}
