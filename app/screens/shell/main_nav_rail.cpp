/*
 * Builds and paints the wide layout's side rail: a painted header, a scrolling list of tab and
 * work-item entries, and a footer with the user and the theme switch. A tap climbs as a signal
 * from the entry through the list to the rail and changes no selection by itself; a new selection
 * has to come in through MainNavRail::setSelected. List and entry share the drawing of a selected
 * tile, the list painting the shadow underneath and the entry the rest, so a moving tile needs
 * both repainted. Painted colours are looked up at paint time, while the scroll bar's sit in a
 * style sheet.
 */
#include "main_nav_rail.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint.h"
#include "widgets/brand_art.h"
#include "theme/app_theme.h"

namespace {

// Callers pass fractional sizes but pixel sizes are whole, so halves round up: 13.5 becomes 14 and
// 11.5 becomes 12. The lower bound of 1 keeps setPixelSize within the range it accepts.
QFont railFont(double size, int weight, double letterSpacing = 0) {
  QFont f(fonts::kText);
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(weight));
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return f;
}

QColor goldFixed() { return argb(MainNavStyle::kGoldFixed); }

// blockTitle compares sections with this one to tell plain reading tools from work.
const QString kAllReading = WorkSections::reading;

// Header of the work items: icon, title and a line filling the row.
class RailHeading : public PaintedWidget {
 public:
  RailHeading(QString title, QWidget* parent) : PaintedWidget(parent), title_(std::move(title)) {
    setFixedHeight(40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors c = colors();
    const double left = 20;
    const double cy = 24;
    drawIcon(p, QRectF(left, cy - 8, 16, 16), QStringLiteral("dashboard_customize"), goldFixed(), 16, true);
    const QFont f = railFont(13.5, 800, 0.4);
    p.setFont(f);
    p.setPen(c.gold());
    const QFontMetricsF fm(f);
    const double tx = left + 16 + 8;
    // drawText takes the baseline here. Placing it (ascent - descent) / 2 below cy puts the middle
    // of the text on cy, level with the icon and the line.
    p.drawText(QPointF(tx, cy + (fm.ascent() - fm.descent()) / 2), title_);
    const double lineX = tx + fm.horizontalAdvance(title_) + 10;
    const double right = width() - 16;
    // A title long enough to reach the right inset leaves no room, and the line is then left out
    // instead of getting a negative width.
    if (right > lineX) p.fillRect(QRectF(lineX, cy - 0.5, right - lineX, 1), c.border());
  }

 private:
  QString title_;
};

class RailCaption : public PaintedWidget {
 public:
  RailCaption(QString text, QWidget* parent) : PaintedWidget(parent), text_(std::move(text)) {
    setFixedHeight(28);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(railFont(11, 700, 0.3));
    p.setPen(colors().textMuted());
    p.drawText(QRectF(22, 10, width() - 32, height() - 10), Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  QString text_;
};

class RailDivider : public PaintedWidget {
 public:
  explicit RailDivider(QWidget* parent) : PaintedWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colors().border());
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

MainNavSideEntry::MainNavSideEntry(int index, NavItem item, bool selected, QWidget* parent)
    : PaintedWidget(parent),
      index_(index),
      item_(std::move(item)),
      tile_(new NavTween(this, MainNavStyle::kTileMs, selected)) {
  setObjectName(QStringLiteral("railEntry%1").arg(index));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(MainNavStyle::kEntryHeight);
  // The shadow of this tile is drawn by the parent list, so each tick must repaint the parent too;
  // without it the shadow would stay at its old strength while the tile moves. The parent is
  // looked up on each tick because it may be null.
  tile_->onTick([this]() {
    if (parentWidget()) parentWidget()->update();
  });
}

QSize MainNavSideEntry::sizeHint() const { return {MainNavStyle::kRailWidth, MainNavStyle::kEntryHeight}; }

// Setting the state it already has starts no move, since the tween ignores an unchanged target.
// The parent is repainted for the shadow, as on a tick.
void MainNavSideEntry::setSelected(bool selected) {
  tile_->setOn(selected);
  update();
  if (parentWidget()) parentWidget()->update();
}

// The tile is 34 px square in a 48 px entry, so it sits at x = 20 and y = 7. The list uses the
// same rectangle for the shadow, which keeps the two aligned.
QRectF MainNavSideEntry::tileRect() const {
  const double x = MainNavStyle::kEntryInset + 10;
  return QRectF(x, (height() - MainNavStyle::kTile) / 2.0, MainNavStyle::kTile, MainNavStyle::kTile);
}

void MainNavSideEntry::paintShadow(QPainter& p) const {
  paintSideTileShadow(p, tileRect(), index_, tile_->value(), LuxColors(isDark()));
}

// Accepting the press makes Qt deliver the matching release to this entry, even when the pointer
// has left it by then.
void MainNavSideEntry::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  update();
  e->accept();
}

void MainNavSideEntry::mouseReleaseEvent(QMouseEvent* e) {
  const bool was = pressed_;
  pressed_ = false;
  update();
  // A tap needs a press that began here and a left-button release inside the entry; dragging off
  // before letting go cancels it. The selection stays as it is until setSelected is called.
  if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped(index_);
}

void MainNavSideEntry::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppColors c = colors();
  const LuxColors lux(isDark());
  const bool selected = tile_->isOn();
  const QRectF surface(MainNavStyle::kEntryInset, 0, width() - 2 * MainNavStyle::kEntryInset, height());

  // The surface colour takes 200 ms of the tile's 320 ms move, linearly.
  const double surfaceT = std::min(1.0, tile_->progress() * MainNavStyle::kTileMs / MainNavStyle::kSurfaceMs);
  // The tint runs from 0 to 14 percent on selection and back on deselection. At tile progress 0.25
  // surfaceT is 0.25 * 320 / 200 = 0.4, giving 5.6 percent when selecting and 8.4 when
  // deselecting; from progress 0.625 on it rests at its end value. A still tween reports progress
  // 1, so an entry at rest gets the end value as well.
  const double fromAlpha = selected ? 0 : 14;
  const double toAlpha = selected ? 14 : 0;
  const double alpha = fromAlpha + (toAlpha - fromAlpha) * surfaceT;
  if (alpha > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(goldFixed(), alpha));
    p.drawRoundedRect(surface, MainNavStyle::kEntryRadius, MainNavStyle::kEntryRadius);
  }
  if (pressed_) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(c.text(), 6));
    p.drawRoundedRect(surface, MainNavStyle::kEntryRadius, MainNavStyle::kEntryRadius);
  }

  const QRectF tile = tileRect();
  paintSideTile(p, tile, index_, item_, tile_->value(), selected, lux);

  // Weight and colour of the label switch at once with the selection; only the tile and the
  // surface are animated.
  const QFont f = railFont(MainNavStyle::kEntryLabelSize, selected ? 700 : 500);
  p.setFont(f);
  p.setPen(selected ? c.gold() : c.text());
  const double tx = tile.right() + 12;
  // At the full 232 px the label starts at 66 and must end at 212, which leaves 146 px. The room
  // is held at 0 or more below, so a very narrow entry gives an empty box and not an inverted one.
  const double room = surface.right() - 10 - tx;
  const QString shown = QFontMetricsF(f).elidedText(item_.label, Qt::ElideRight, std::max(0.0, room));
  p.drawText(QRectF(tx, 0, std::max(0.0, room), height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---------------------------------------------------------------------------------------------

QString MainNavRailList::blockTitle(const std::vector<WorkItem>& items) {
  // One item outside the reading section is enough for the workplace title. An empty list would
  // give the other title, but the constructor shows no heading at all in that case.
  for (const WorkItem& w : items)
    if (w.section != kAllReading) return QStringLiteral("কর্মক্ষেত্র");
  return QStringLiteral("আমার জায়গা");
}

MainNavRailList::MainNavRailList(const std::vector<NavItem>& tabs, const std::vector<WorkItem>& items,
                                 int selected, QWidget* parent)
    : PaintedWidget(parent) {
  setObjectName(QStringLiteral("railList"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 6, 0, 12);
  lay->setSpacing(2);
  auto addEntry = [&](int index, const NavItem& item) {
    auto* e = new MainNavSideEntry(index, item, index == selected, this);
    connect(e, &MainNavSideEntry::tapped, this, &MainNavRailList::entryTapped);
    entries_.push_back(e);
    lay->addWidget(e);
  };
  // Tabs take their position as index, and the painting code tells tabs from work items by that
  // index alone.
  for (int i = 0; i < int(tabs.size()); ++i) addEntry(i, tabs[size_t(i)]);
  if (!items.empty()) {
    heading_ = blockTitle(items);
    lay->addWidget(new RailHeading(heading_, this));
    for (size_t i = 0; i < items.size(); ++i) {
      // A caption is added wherever the section differs from the item before. Sections A, A, B
      // give captions before the first and third items, while A, B, A would show A twice, so items
      // have to arrive grouped by section.
      if (i == 0 || items[i].section != items[i - 1].section) {
        captions_ << items[i].section;
        lay->addWidget(new RailCaption(items[i].section, this));
      }
      // Work items are numbered from kTabCount, not from the number of tabs passed in: the first
      // is 5 and the third 7. More than five tabs would make the two ranges overlap, and
      // setSelected would then mark two entries.
      addEntry(int(i) + MainNavStyle::kTabCount, items[i].nav);
    }
  }
  // The scroll area stretches the list to the viewport, and this takes up the spare height so that
  // the entries keep together at the top.
  lay->addStretch(1);
}

// Qt paints a parent before its children, so shadows drawn here lie beneath all the entries. Drawn
// by an entry, they would be clipped to its own rectangle and cut off at the edge.
void MainNavRailList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (const MainNavSideEntry* e : entries_) {
    p.save();
    // paintShadow works in the entry's own coordinates, so the painter is moved to the entry first
    // and restored before the next.
    p.translate(e->pos());
    e->paintShadow(p);
    p.restore();
  }
}

// ---------------------------------------------------------------------------------------------

MainNavAvatar::MainNavAvatar(const QString& name, const QString& url, QWidget* parent)
    : QWidget(parent), initial_(nameInitial(name)) {
  setObjectName(QStringLiteral("railAvatar"));
  setFixedSize(36, 36);
  if (!url.isEmpty() && ImageCache::isFetchable(url)) {
    // The initial is shown until a picture arrives, and stays if the image handed over is null.
    ImageCache::instance().load(url, QSize(120, 0), this, [this](const QImage& img) {
      picture_ = img;
      update();
    });
  }
}

void MainNavAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The inset is half of the 1.4 px ring pen, which keeps the whole stroke within the 36 px
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(goldFixed(), 20));
  p.drawEllipse(box);
  if (!picture_.isNull()) {
    QPainterPath clip;
    clip.addEllipse(box);
    p.save();
    p.setClipPath(clip);
    // The picture is scaled to cover the circle and keeps its proportions, with the excess cut off
    // by the clip. A 200 x 100 picture in the 34.6 px box becomes 69.2 x 34.6 and loses 17.3 px on
    // the left and right.
    const QSizeF s = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s), picture_);
    p.restore();
  } else {
    QFont f(fonts::kText);
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(AppColors::current().gold());
    p.drawText(box, Qt::AlignCenter, initial_);
  }
  // The ring goes on last so that it covers the rim of the picture or disc; without clearing the
  // brush it would fill over them.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlphaPct(goldFixed(), 70), 1.4));
  p.drawEllipse(box);
}

// ---------------------------------------------------------------------------------------------

MainNavThemeButton::MainNavThemeButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("themeSwitch"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(40, 40);
  refresh();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { refresh(); });
  // The click only flips the shared setting. Tooltip and icon follow through the listener above,
  // so they also change when the theme is switched elsewhere.
  connect(this, &QAbstractButton::clicked, this,
          []() { ThemeNotifier::isDarkMode.set(!ThemeNotifier::isDarkMode.value()); });
}

void MainNavThemeButton::refresh() {
  // The tooltip names the mode a click leads to, not the current one, and the icon follows the
  // same rule.
  setToolTip(ThemeNotifier::isDarkMode.value() ? QStringLiteral("দিনের মোড") : QStringLiteral("রাতের মোড"));
  update();
}

void MainNavThemeButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = ThemeNotifier::isDarkMode.value();
  const AppColors c(dark);
  if (isDown() || underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(c.text(), isDown() ? 10 : 5));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  drawIcon(p, rect(), dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"), c.textMuted(), 20,
           true);
}

// ---------------------------------------------------------------------------------------------

MainNavUserFooter::MainNavUserFooter(const RailUser& user, QWidget* parent)
    : PaintedWidget(parent),
      name_(user.name.isEmpty() ? QStringLiteral("অতিথি") : user.name),
      role_(user.roleLabel),
      avatar_(new MainNavAvatar(user.name, user.pictureUrl, this)),
      theme_(new MainNavThemeButton(this)) {
  // The guest text replaces an empty name only in the label; the avatar is given the name as it
  // came, so its initial is not taken from that text.
  setObjectName(QStringLiteral("userFooter"));
  setFixedHeight(64);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 8, 14);
  row->setSpacing(10);
  row->addWidget(avatar_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  row->addWidget(theme_, 0, Qt::AlignVCenter);
}

// Space for the text between avatar and switch, read from the geometry the layout has set.
// QRect::right() is the last pixel inside, hence the + 1. In a 232 px footer the box runs from 62
// to 180, so 118 px wide.
QRectF MainNavUserFooter::textBox() const {
  const double left = avatar_->geometry().right() + 1 + 10;
  const double right = theme_->geometry().left() - 4;
  return QRectF(left, avatar_->geometry().top() - 2, std::max(0.0, right - left), avatar_->height() + 4);
}

void MainNavUserFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const AppColors c = colors();
  const QRectF box = textBox();
  const QFont nameFont = railFont(13, 600);
  const QFont roleFont = railFont(11.5, 400);
  const QFontMetricsF nfm(nameFont);
  const QFontMetricsF rfm(roleFont);
  // Both lines are centred as one block. The role's height counts even when the role is empty, so
  // the name then stays in the upper half.
  const double total = nfm.height() + rfm.height();
  const double top = box.center().y() - total / 2;
  p.setFont(nameFont);
  p.setPen(c.text());
  p.drawText(QRectF(box.left(), top, box.width(), nfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             nfm.elidedText(name_, Qt::ElideRight, box.width()));
  p.setFont(roleFont);
  p.setPen(c.textMuted());
  p.drawText(QRectF(box.left(), top + nfm.height(), box.width(), rfm.height()),
             Qt::AlignLeft | Qt::AlignVCenter, rfm.elidedText(role_, Qt::ElideRight, box.width()));
}

// ---------------------------------------------------------------------------------------------

namespace {
// The header has no widget of its own: the layout leaves this much free at the top, and
// MainNavRail::paintEvent draws logo and title there. The logo ends at y = 50, so 16 px remain on
// either side of it.
constexpr int kHeaderHeight = 66;
}

MainNavRail::MainNavRail(const std::vector<NavItem>& tabs, const std::vector<WorkItem>& items,
                         const RailUser& user, int selected, QWidget* parent)
    : PaintedWidget(parent) {
  setObjectName(QStringLiteral("sideRail"));
  setFixedWidth(MainNavStyle::kRailWidth);

  // Created without a parent because setWidget below hands it to the scroll area, which then owns
  // it.
  list_ = new MainNavRailList(tabs, items, selected);
  connect(list_, &MainNavRailList::entryTapped, this, &MainNavRail::entryTapped);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("railScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setAttribute(Qt::WA_TranslucentBackground);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setWidget(list_);
  // This has to come after setWidget, which turns background filling on for the widget it
  // receives. Otherwise the list would cover the card colour that the rail paints behind it.
  list_->setAutoFillBackground(false);
  styleScrollBar();

  footer_ = new MainNavUserFooter(user, this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, kHeaderHeight, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(scroll_, 1);
  lay->addWidget(new RailDivider(this));
  lay->addWidget(footer_);
}

// The colour is written into the style sheet as text and does not follow the theme by itself, so
// themeChanged has to call this again. The inner string is filled in completely before it replaces
// %1 in the outer one.
void MainNavRail::styleScrollBar() {
  // A thin handle in the muted colour, no arrows and no track.
  const QColor handle = withAlphaPct(colors().textMuted(), 45);
  scroll_->setStyleSheet(
      QStringLiteral("QScrollArea { background: transparent; }"
                     "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; }"
                     "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 28px; }"
                     "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                     "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
          .arg(QStringLiteral("rgba(%1, %2, %3, %4)")
                   .arg(handle.red())
                   .arg(handle.green())
                   .arg(handle.blue())
                   .arg(handle.alpha())));
}

void MainNavRail::themeChanged() {
  styleScrollBar();
  update();
}

// Each entry is told its state, so the old selection is cleared in the same pass. An index that no
// entry has leaves nothing selected.
void MainNavRail::setSelected(int index) {
  for (MainNavSideEntry* e : list_->entries()) e->setSelected(e->index() == index);
}

void MainNavRail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const AppColors c = colors();
  p.fillRect(rect(), c.card());
  // The logo is kept between paints and fetched again when its width differs from the pixels
  // needed, such as after a move to a screen with another scale: 34 px at a ratio of 1.5 needs 51.
  const QRectF logoBox(18, 16, 34, 34);
  // Taken at the screen's pixel size; the painted mark stands in when the app ships no picture.
  if (const int px = int(std::ceil(logoBox.width() * devicePixelRatioF())); logo_.width() != px)
    logo_ = splash::brandLogo(px);
  if (!logo_.isNull())
    p.drawImage(logoBox, logo_);
  else
    drawIcon(p, logoBox, QStringLiteral("auto_stories"), goldFixed(), 30);
  QFont f = railFont(20, 700);
  p.setFont(f);
  p.setPen(c.gold());
  // The title starts 10 px after the logo, at 62, and its box ends 10 px before the rail's edge.
  p.drawText(QRectF(logoBox.right() + 10, logoBox.top(), width() - logoBox.right() - 20, logoBox.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vellumo"));
}
