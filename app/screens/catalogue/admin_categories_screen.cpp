/*
 * Lists the categories as cards that can be edited, deleted and dragged into another order, and
 * holds the form that creates or changes one. The fetched list is the page's single source: the
 * rows are rebuilt from it after a load, a drag, a delete or a theme change. A drag changes just
 * the local list until the order is sent; a successful save, delete or order request ends in a
 * fresh load. The form keeps its choices in members, redraws from them, and closes with true after
 * a successful save, which makes the page load again. The coroutines check a PageGuard after
 * waiting for a reply, before they touch members again.
 */
#include "admin_categories_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "widgets/icons/category_icons.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

namespace {

constexpr quint32 kManagerGold = 0xFFD4AF37;

QColor actionGold(const AppColors& c) { return c.isDark ? argb(0xFFD4AF37) : argb(0xFFB8860B); }

// The argument is the corner radius in pixels. The disabled ground is the same gold at 55%
// opacity: D4, AF and 37 are 212, 175 and 55.
QString goldButtonCss(int radius) {
  return QStringLiteral(
             "QPushButton{background:#D4AF37;color:#000;border:none;border-radius:%1px;padding:0 18px}"
             "QPushButton:disabled{background:rgba(212,175,55,0.55)}")
      .arg(radius);
}

// A row: the category's card, tappable, with its delete icon and drag handle.
class CategoryRow : public TapWidget {
 public:
  CategoryRow(const AppColors& c, std::function<void()> onTap) : colors_(c) {
    setOnTap(std::move(onTap));
    setObjectName(QStringLiteral("categoryRow"));
    setCursor(Qt::PointingHandCursor);
  }
  // Copies of what the child labels show, kept for rowTitle, rowSubtitle and rowStruck. Painting
  // doesn't read them, so changing them alone alters nothing on screen.
  QString title, subtitle;
  bool struck = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colors_.card());
    p.setPen(QPen(colors_.border(), 1));
    // The half-pixel inset centres the 1 px pen inside the edge pixels; drawn on the bare rect,
    // half of the border would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  }

 private:
  AppColors colors_;
};

}  // namespace

// The drag handle of a row: rows move only by it.
class DragHandle : public QWidget {
 public:
  // The index is fixed for the handle's life. That holds because rebuildList makes new handles
  // whenever the order of the list changes.
  DragHandle(AdminCategoriesScreen* page, int index, const QColor& colour)
      : page_(page), index_(index), colour_(colour) {
    setFixedSize(32, 40);
    setCursor(Qt::SizeVerCursor);
    setObjectName(QStringLiteral("dragHandle"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawIcon(p, rect(), QStringLiteral("drag_handle"), colour_, 22);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dragging_ = true;
    // An accepted press stays here instead of passing to the row, whose tap opens the edit form.
    // Qt then sends the release to this widget too, even when the pointer is over another row by
    // then.
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    dragging_ = false;
    e->accept();
    const int slot = page_->slotAt(int(e->globalPosition().y()));
    // Slots are the gaps between rows, so two of them leave the row where it is: row 2 dropped in
    // slot 2 (just above itself) or slot 3 (just below) has not moved, and no unsaved order is
    // raised.
    if (slot >= 0 && slot != index_ && slot != index_ + 1) page_->_onReorder(index_, slot);
  }

 private:
  AdminCategoriesScreen* page_;
  int index_;
  QColor colour_;
  bool dragging_ = false;
};

// ---- form ----

const std::array<std::array<quint32, 2>, 12>& CategoryForm::pairs() {
  // Each entry holds the left and the right colour of a gradient as ARGB. The position matters: a
  // new category starts with entry 11, and the circles are matched to entries by index. The form's
  // loop and choosePair count on twelve entries.
  static const std::array<std::array<quint32, 2>, 12> p = {{{0xFF9B2358, 0xFF4A0F2C},
                                                            {0xFF3A2766, 0xFF0A0A1C},
                                                            {0xFF0F5062, 0xFF031219},
                                                            {0xFF861313, 0xFF200505},
                                                            {0xFF2F6E31, 0xFF061508},
                                                            {0xFF63401D, 0xFF140B04},
                                                            {0xFF935115, 0xFF170C03},
                                                            {0xFF512D82, 0xFF0C0718},
                                                            {0xFF0E614B, 0xFF021711},
                                                            {0xFF8A6A12, 0xFF241A05},
                                                            {0xFF1F4E8C, 0xFF07142A},
                                                            {0xFF6B5638, 0xFF1A140C}}};
  return p;
}

namespace {
// A colour pair's circle.
class PairCircle : public TapWidget {
 public:
  PairCircle(std::array<quint32, 2> pair, std::function<void()> onTap) : pair_(pair) {
    setOnTap(std::move(onTap));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
  }
  bool chosen = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 3 px margin leaves room for the 3 px ring of a chosen circle, which reaches 1.5 px
    // outside the ellipse.
    const QRectF c(3, 3, 34, 34);
    QLinearGradient g(c.topLeft(), c.topRight());
    g.setColorAt(0, argb(pair_[0]));
    g.setColorAt(1, argb(pair_[1]));
    p.setBrush(g);
    p.setPen(chosen ? QPen(argb(kManagerGold), 3) : Qt::NoPen);
    p.drawEllipse(c);
  }

 private:
  std::array<quint32, 2> pair_;
};

// An icon choice: the badge inside a frame that is gold while chosen.
class IconTile : public TapWidget {
 public:
  IconTile(const QString& key, std::function<void()> onTap) : key_(key) {
    setOnTap(std::move(onTap));
    setFixedSize(56, 56);
    setCursor(Qt::PointingHandCursor);
  }
  void setChosen(bool on, const QColor& colour) {
    chosen_ = on;
    // The badge takes its look in the constructor, so a change of choice or colour replaces it. On
    // the first call the pointer is null and the delete does nothing.
    delete badge_;
    badge_ = new CategoryIconBadge(QString(), key_, colour, 48, on, false, this);
    // Without this the badge, which covers most of the tile, would be the target of the clicks
    // instead of the tile.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setGeometry(4, 4, 48, 48);
    // A child made after its parent is already on screen stays hidden until it is shown.
    badge_->show();
    update();
  }
  bool chosen() const { return chosen_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!chosen_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(argb(kManagerGold), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
  }

 private:
  QString key_;
  bool chosen_ = false;
  QPointer<CategoryIconBadge> badge_;
};
}  // namespace

// An empty `editing` means a new category. The choices are copied into members first because the
// widgets below are built from them, and refresh comes last because it touches the name field,
// tiles, circles, badge holder and info line, which must all exist by then.
CategoryForm::CategoryForm(const AppColors& c, std::optional<TaxCategory> editing, QWidget* parent)
    : QWidget(parent), colors_(c), editing_(std::move(editing)) {
  setObjectName(QStringLiteral("categoryForm"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#categoryForm{background:%1;border-top-left-radius:22px;border-top-right-radius:22px}")
          .arg(c.card().name()));
  if (editing_) {
    iconKey_ = vlIconKeyFor(editing_->name, editing_->icon);
    pair_ = editing_->colors;
    active_ = editing_->active;
  } else {
    pair_ = pairs()[11];
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") +
                        luxScrollBarCss(withAlphaPct(c.textMuted(), 45)));
  auto* inner = new QWidget;
  inner->setStyleSheet(QStringLiteral("background:transparent"));
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(20, 18, 20, 20);
  v->setSpacing(10);
  auto* head = new QHBoxLayout;
  badgeHolder_ = new QWidget;
  badgeHolder_->setFixedSize(52, 52);
  head->addWidget(badgeHolder_);
  head->addWidget(colourLabel(editing_ ? QStringLiteral("ক্যাটাগরি বদলান") : QStringLiteral("নতুন ক্যাটাগরি"),
                              fonts::textPx(17, 700), c.text()),
                  1);
  v->addLayout(head);
  const QString note = autoNote();
  if (!note.isEmpty()) {
    auto* l = colourLabel(note, fonts::textPx(12, 400), c.textMuted());
    l->setWordWrap(true);
    l->setObjectName(QStringLiteral("autoNote"));
    v->addWidget(l);
  }
  v->addWidget(colourLabel(QStringLiteral("নাম"), fonts::textPx(12.5, 600), c.textMuted()));
  name_ = new QLineEdit(editing_ ? editing_->name : QString());
  name_->setObjectName(QStringLiteral("nameField"));
  name_->setMinimumHeight(42);
  name_->setFont(fonts::textPx(14, 400));
  name_->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:12px;padding:0 10px;"
                     "color:%3}")
          .arg(c.bg().name(), c.border().name(QColor::HexArgb), c.text().name()));
  // Connected after the initial text is set, so refresh can't run while the form is half built.
  // From here each change of the name redraws the badge, which is given the typed name.
  connect(name_, &QLineEdit::textChanged, this, [this]() { refresh(); });
  v->addWidget(name_);
  v->addWidget(colourLabel(QStringLiteral("আইকন"), fonts::textPx(12.5, 600), c.textMuted()));
  auto* iconBox = new QScrollArea;
  iconBox->setFixedHeight(200);
  iconBox->setFrameShape(QFrame::NoFrame);
  iconBox->setWidgetResizable(true);
  iconBox->setStyleSheet(luxScrollBarCss(withAlphaPct(c.textMuted(), 45)));
  auto* grid = new QWidget;
  auto* gl = new QGridLayout(grid);
  gl->setContentsMargins(0, 0, 0, 0);
  gl->setHorizontalSpacing(8);
  gl->setVerticalSpacing(8);
  const QList<QString> keys = kVlIconKeys();
  for (int i = 0; i < keys.size(); ++i) {
    // The key is captured by value, since the list it comes from is gone once the constructor
    // returns.
    auto* t = new IconTile(keys[i], [this, k = keys[i]]() { chooseIcon(k); });
    t->setObjectName(QStringLiteral("icon_") + keys[i]);
    tiles_ << t;
    gl->addWidget(t, i / 5, i % 5);
  }
  iconBox->setWidget(grid);
  v->addWidget(iconBox);
  info_ = colourLabel(QString(), fonts::textPx(12, 400), c.textMuted());
  info_->setObjectName(QStringLiteral("iconInfo"));
  v->addWidget(info_);
  v->addWidget(colourLabel(QStringLiteral("রং"), fonts::textPx(12.5, 600), c.textMuted()));
  auto* colours = new QGridLayout;
  colours->setSpacing(4);
  for (int i = 0; i < 12; ++i) {
    auto* circle = new PairCircle(pairs()[i], [this, i]() { choosePair(i); });
    circles_ << circle;
    colours->addWidget(circle, i / 6, i % 6);
  }
  v->addLayout(colours);
  activeBox_ = new QCheckBox(QStringLiteral("চালু (পাঠক ও লেখক দেখবে)"));
  activeBox_->setObjectName(QStringLiteral("activeSwitch"));
  activeBox_->setFont(fonts::textPx(13, 500));
  // A switch look: a rounded track, gold while on.
  activeBox_->setStyleSheet(
      QStringLiteral("QCheckBox{%1;spacing:10px}"
                     "QCheckBox::indicator{width:36px;height:20px;border-radius:10px;background:%2}"
                     "QCheckBox::indicator:checked{background:#D4AF37}")
          .arg(colourRule(c.text()), withAlphaPct(c.textMuted(), 45).name(QColor::HexArgb)));
  activeBox_->setChecked(active_);
  // Keeps active_ in step with the box for clicks and for setActive alike. The starting value is
  // set before this, from active_ itself.
  connect(activeBox_, &QCheckBox::toggled, this, [this](bool on) { active_ = on; });
  v->addWidget(activeBox_);
  save_ = new QPushButton(QStringLiteral("সংরক্ষণ"));
  save_->setObjectName(QStringLiteral("saveButton"));
  save_->setFixedHeight(46);
  save_->setFont(fonts::textPx(14, 700));
  save_->setStyleSheet(goldButtonCss(12));
  connect(save_, &QPushButton::clicked, this, [this]() { save(); });
  v->addWidget(save_);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  setMinimumHeight(560);
  refresh();
}

// Empty for a new category and for one without an automatic kind; the constructor then adds no
// note. For a "type:" kind, mid(5) drops those five characters, so "type:abc" is shown as "abc".
QString CategoryForm::autoNote() const {
  if (!editing_ || editing_->autoKind.isEmpty()) return {};
  if (editing_->autoKind == QLatin1String("pd"))
    return QStringLiteral("এটা আপনা-আপনি: সব চিরায়ত (পাবলিক ডোমেইন) বই এখানে দেখায়");
  if (editing_->autoKind.startsWith(QLatin1String("type:")))
    return QStringLiteral("এটা আপনা-আপনি: গল্পের ধরন (") + editing_->autoKind.mid(5) +
           QStringLiteral(") দেখে বই আসে");
  // Ours: another automatic kind is named as it stands.
  return QStringLiteral("এটা আপনা-আপনি: ") + editing_->autoKind;
}

QString CategoryForm::infoLine() const {
  const VlIconInfo* info = vlIconInfo(iconKey_);
  return info ? info->label + QStringLiteral(" — ") + info->subtitle : QString();
}

// Relies on the tiles standing in the order of kVlIconKeys, as the constructor adds them. An
// unknown key gives index -1 and so a null result.
QWidget* CategoryForm::iconTile(const QString& key) const {
  const qsizetype i = kVlIconKeys().indexOf(key);
  return i >= 0 && i < tiles_.size() ? tiles_[i] : nullptr;
}

QWidget* CategoryForm::pairCircle(int index) const {
  return index >= 0 && index < circles_.size() ? circles_[index] : nullptr;
}

void CategoryForm::chooseIcon(const QString& key) {
  iconKey_ = key;
  refresh();
}

void CategoryForm::choosePair(int index) {
  if (index < 0 || index >= 12) return;
  pair_ = pairs()[size_t(index)];
  refresh();
}

// Goes through the check box so that the box and active_ can't differ; its toggled signal stores
// the value. Setting the state it already has sends no signal, and none is needed.
void CategoryForm::setActive(bool on) { activeBox_->setChecked(on); }

// Brings the widgets in line with the name, the icon key and the colour pair. Whatever changes one
// of these must call it, as chooseIcon and choosePair do. It remakes the badge of every tile,
// because their colour follows the pair's first colour.
void CategoryForm::refresh() {
  const QColor first = argb(pair_[0]);
  // The old badge goes first, or a new one would be stacked on it at each change. findChildren
  // returns a list of its own, so deleting while walking it is fine.
  for (QWidget* w : badgeHolder_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  auto* badge = new CategoryIconBadge(name_->text(), iconKey_, first, 52, true, false, badgeHolder_);
  badge->setGeometry(0, 0, 52, 52);
  badge->show();
  const QList<QString> keys = kVlIconKeys();
  for (int i = 0; i < tiles_.size(); ++i)
    static_cast<IconTile*>(tiles_[i])->setChosen(keys[i] == iconKey_, first);
  for (int i = 0; i < circles_.size(); ++i) {
    auto* c = static_cast<PairCircle*>(circles_[i]);
    // Comparing the first colours is enough to tell the twelve pairs apart, as they all differ
    // there. An edited category whose first colour is not in the table rings no circle, yet keeps
    // its own pair until another is chosen.
    c->chosen = pairs()[size_t(i)][0] == pair_[0];
    c->update();
  }
  info_->setText(infoLine());
  info_->setVisible(!iconKey_.isEmpty());
}

// Builds what save sends. A new category goes without an id, the name loses its outer spaces, and
// the automatic kind is passed back as it came, since the form offers no way to change it.
Json CategoryForm::fields() const {
  Json f = Json::object();
  if (editing_) f["id"] = editing_->id;
  f["name"] = json::of(name_->text().trimmed());
  QString icon = iconKey_;
  // The chosen key wins, then the icon the category already had, then the book emoji. So an edit
  // of a category for which no key was found sends its old icon again rather than replacing it.
  if (icon.isEmpty() && editing_) icon = editing_->icon;
  if (icon.isEmpty()) icon = QStringLiteral("📚");
  f["icon"] = json::of(icon);
  f["color1"] = json::of(AdminCategoriesScreen::_hex(pair_[0]));
  f["color2"] = json::of(AdminCategoriesScreen::_hex(pair_[1]));
  f["is_active"] = active_ ? 1 : 0;
  f["auto"] = json::of(editing_ ? editing_->autoKind : QString());
  return f;
}

QCoro::Task<> CategoryForm::save() {
  // One save at a time: a double click must not create two categories.
  if (saving_) co_return;
  saving_ = true;
  save_->setEnabled(false);
  const PageGuard guard(this);
  const ApiReply r = co_await TaxonomyApi::adminSave(fields());
  // The sheet may have been closed while the request ran; then no member may be touched any more.
  if (!guard) co_return;
  saving_ = false;
  save_->setEnabled(true);
  QString text = asText(r["message"]);
  if (text.isEmpty()) text = r.success() ? AdminCategoriesScreen::kDone : AdminCategoriesScreen::kNotDone;
  pages::_toast(this, text, {.whileOpen = false});
  // The true is what _edit waits for before it reloads. After a failure the form stays open with
  // its entries, and the button works again for another try.
  if (r.success()) OverlayHost::close(this, true);
}

// ---- page ----

AdminCategoriesScreen::AdminCategoriesScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AdminCategoriesScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  bar_ = new QWidget;
  bar_->setFixedHeight(56);
  lay->addWidget(bar_);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  lay->addWidget(scroll_, 1);
  // A child of the page but not of its layout, so it floats over the list. Its place comes from
  // resizeEvent, and raise keeps it on top.
  add_ = new QPushButton(QStringLiteral("নতুন"), this);
  add_->setObjectName(QStringLiteral("addCategory"));
  connect(add_, &QPushButton::clicked, this, [this]() { _edit(std::nullopt); });
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = AppColors(dark);
    restyle();
  });
  // Not awaited: a QCoro task starts at once and runs on after its handle is dropped. The same
  // goes for the coroutines started from the click handlers.
  _load();
}

// Drops the alpha and pads to six digits: 0xFF0A0A1C becomes "#0A0A1C". Without the padding the
// leading zero would be lost and five digits would remain.
QString AdminCategoriesScreen::_hex(quint32 colour) {
  return u'#' + QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Remakes the bar and the rows in the current colours. The rows come from the list in memory, so a
// theme change keeps an order that has not been sent yet.
void AdminCategoriesScreen::restyle() {
  for (QWidget* w : bar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  // A widget takes one layout at a time; with the old one still in place, the new one would not be
  // installed.
  delete bar_->layout();
  auto* bl = new QHBoxLayout(bar_);
  bl->setContentsMargins(8, 0, 12, 0);
  auto* back = new BackArrowButton(colors_.text());
  back->setToolTip(QStringLiteral("ফিরে যান"));
  connect(back, &QAbstractButton::clicked, this, [this]() {
    if (Navigator* nav = Navigator::of(this)) nav->maybePop();
  });
  bl->addWidget(back);
  bl->addWidget(colourLabel(kTitle, fonts::textPx(17, 700), colors_.text()), 1);
  orderAction_ = new QPushButton(kSaveOrder);
  orderAction_->setObjectName(QStringLiteral("saveOrder"));
  orderAction_->setFlat(true);
  orderAction_->setCursor(Qt::PointingHandCursor);
  orderAction_->setFont(fonts::textPx(13.5, 700));
  orderAction_->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;border:none;padding:6px 10px;background:transparent}"
                     "QPushButton:disabled{color:%2}")
          .arg(actionGold(colors_).name(), withAlphaPct(actionGold(colors_), 50).name(QColor::HexArgb)));
  connect(orderAction_, &QPushButton::clicked, this, [this]() { _saveOrder(); });
  bl->addWidget(orderAction_);
  add_->setFont(fonts::textPx(14, 700));
  add_->setStyleSheet(goldButtonCss(16));
  add_->setIcon(QIcon([] {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawIcon(p, QRectF(0, 0, 20, 20), QStringLiteral("add"), Qt::black, 20);
    return pm;
  }()));
  add_->setFixedSize(140, 50);
  add_->raise();
  // The kit's thin bar in this look; the platform's bar is a light strip on the dark page.
  scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") +
                         luxScrollBarCss(withAlphaPct(colors_.textMuted(), 45)));
  // The order button has just been made anew, so its visibility and enabled state must be set
  // again from the flags.
  updateOrderAction();
  rebuildList();
  update();
}

void AdminCategoriesScreen::updateOrderAction() {
  if (!orderAction_) return;
  orderAction_->setVisible(orderChanged_);
  orderAction_->setEnabled(!savingOrder_);
}

void AdminCategoriesScreen::resizeEvent(QResizeEvent*) {
  // Keeps 20 px to the right and bottom edges: on a 400 × 700 page the 140 × 50 button goes to
  // (240, 630).
  add_->move(width() - add_->width() - 20, height() - add_->height() - 20);
  add_->raise();
}

void AdminCategoriesScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

QWidget* AdminCategoriesScreen::row(int i) const { return i >= 0 && i < rows_.size() ? rows_[i] : nullptr; }

QPushButton* AdminCategoriesScreen::deleteButton(int i) const {
  QWidget* r = row(i);
  return r ? r->findChild<QPushButton*>(QStringLiteral("deleteCategory")) : nullptr;
}

QWidget* AdminCategoriesScreen::dragHandle(int i) const {
  QWidget* r = row(i);
  return r ? r->findChild<QWidget*>(QStringLiteral("dragHandle")) : nullptr;
}

QString AdminCategoriesScreen::rowTitle(int i) const {
  // The cast holds because rebuildList puts nothing but CategoryRow objects into rows_. While the
  // list is loading there are no rows, so row gives null and the title is empty.
  auto* r = static_cast<CategoryRow*>(row(i));
  return r ? r->title : QString();
}

QString AdminCategoriesScreen::rowSubtitle(int i) const {
  auto* r = static_cast<CategoryRow*>(row(i));
  return r ? r->subtitle : QString();
}

bool AdminCategoriesScreen::rowStruck(int i) const {
  auto* r = static_cast<CategoryRow*>(row(i));
  return r && r->struck;
}

// Returns the gap a drop at this height falls into, from 0 (above the first row) to the number of
// rows (below the last). With row centres at 100, 160 and 220, a drop at 150 gives 1 and one at
// 300 gives 3. Global coordinates take the scroll position into account.
int AdminCategoriesScreen::slotAt(int globalY) const {
  for (int i = 0; i < rows_.size(); ++i) {
    const QRect g(rows_[i]->mapToGlobal(QPoint(0, 0)), rows_[i]->size());
    if (globalY < g.center().y()) return i;
  }
  return int(rows_.size());
}

void AdminCategoriesScreen::rebuildList() {
  // The old rows may be inside their own click (delete icon, drag handle): they go later.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    // takeWidget hands ownership back to the caller, so the old content has to be deleted here.
    old->deleteLater();
  }
  // These pointers lead into the content that is about to go; nothing may reach it through row()
  // from here on.
  rows_.clear();
  spinner_ = nullptr;
  content_ = new QWidget;
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(16, 8, 16, 96);  // room at the end for the floating button
  v->setSpacing(10);
  if (loading_) {
    auto* arc = new BusyArc(argb(kManagerGold), 3, 36);
    arc->setObjectName(QStringLiteral("managerSpinner"));
    arc->setMinimumHeight(200);
    spinner_ = arc;
    v->addWidget(arc);
  } else {
    auto* note = colourLabel(
        QStringLiteral("ধরে টেনে আগে-পরে সাজান, তারপর \"ক্রম সংরক্ষণ\"। বন্ধ ক্যাটাগরি পাঠক-লেখক দেখে না।"),
        fonts::textPx(12, 400), colors_.textMuted());
    note->setWordWrap(true);
    v->addWidget(note);
    for (int i = 0; i < list_.size(); ++i) {
      // The handlers below capture this copy, so they keep their own category even after the list
      // has been replaced by a load.
      const TaxCategory cat = list_[i];
      auto* r = new CategoryRow(colors_, [this, cat]() { _edit(cat); });
      auto* h = new QHBoxLayout(r);
      h->setContentsMargins(10, 8, 4, 8);
      h->setSpacing(10);
      auto* badge = new CategoryIconBadge(cat.name, cat.icon, argb(cat.colors[0]), 42, false, false);
      h->addWidget(badge);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(0);
      r->title = cat.name;
      r->struck = !cat.active;
      QFont tf = fonts::textPx(14, 700);
      tf.setStrikeOut(!cat.active);
      texts->addWidget(colourLabel(cat.name, tf, cat.active ? colors_.text() : colors_.textMuted()));
      QString sub = toBn(cat.count) + QStringLiteral("টি বই");
      if (cat.autoKind == QLatin1String("pd"))
        sub += QStringLiteral(" · আপনা-আপনি (চিরায়ত)");
      else if (!cat.autoKind.isEmpty())
        sub += QStringLiteral(" · আপনা-আপনি (ধরন)");
      if (!cat.active) sub += QStringLiteral(" · বন্ধ");
      r->subtitle = sub;
      texts->addWidget(colourLabel(sub, fonts::textPx(11.5, 400), colors_.textMuted()));
      h->addLayout(texts, 1);
      auto* del = new QPushButton;
      del->setObjectName(QStringLiteral("deleteCategory"));
      del->setFlat(true);
      del->setFixedSize(36, 36);
      del->setCursor(Qt::PointingHandCursor);
      del->setToolTip(QStringLiteral("মুছুন"));
      del->setIcon(QIcon([&] {
        QPixmap pm(22, 22);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        drawIcon(p, QRectF(0, 0, 22, 22), QStringLiteral("delete_outline"), argb(0xFFE5484D), 22);
        return pm;
      }()));
      // The state is read once, while the row is built. That is why _delete rebuilds the list
      // after it adds or removes an id.
      del->setEnabled(!isDeleting(cat.id));
      connect(del, &QPushButton::clicked, this, [this, cat]() { _delete(cat); });
      h->addWidget(del);
      h->addWidget(new DragHandle(this, i, colors_.textMuted()));
      rows_ << r;
      v->addWidget(r);
    }
  }
  v->addStretch(1);
  scroll_->setWidget(content_);
  // setWidget turns the fill on: the default window colour would hide the page's ground in the dark.
  content_->setAutoFillBackground(false);
}

QCoro::Task<> AdminCategoriesScreen::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  const QList<TaxCategory> list = co_await TaxonomyApi::categories({.all = true});
  if (!guard) co_return;
  list_ = list;
  loading_ = false;
  // The fetched list has replaced the local order, so nothing is left to save and the button goes.
  orderChanged_ = false;
  updateOrderAction();
  rebuildList();
}

// newIndex is a gap counted with the moved row still in place. Taking the row out shifts the later
// gaps by one, hence the decrement on a move down. In A B C D, row 0 to gap 3 becomes index 2 and
// gives B C A D; row 3 to gap 1 stays 1 and gives A D B C.
void AdminCategoriesScreen::_onReorder(int oldIndex, int newIndex) {
  if (oldIndex < 0 || oldIndex >= list_.size()) return;
  if (oldIndex < newIndex) --newIndex;
  // The check above guarantees a non-empty list, so the upper bound is at least 0, as std::clamp
  // requires.
  newIndex = std::clamp(newIndex, 0, int(list_.size()) - 1);
  const TaxCategory moved = list_.takeAt(oldIndex);
  list_.insert(newIndex, moved);
  orderChanged_ = true;
  updateOrderAction();
  rebuildList();
}

// The reply's own message comes first; the fixed texts stand in when it is empty.
void AdminCategoriesScreen::showReply(const ApiReply& r) {
  QString text = asText(r["message"]);
  if (text.isEmpty()) text = r.success() ? kDone : kNotDone;
  pages::_toast(this, text, {.whileOpen = false});
}

QCoro::Task<> AdminCategoriesScreen::_edit(std::optional<TaxCategory> category) {
  const PageGuard guard(this);
  auto* form = new CategoryForm(colors_, std::move(category));
  const QVariant result = co_await showSheet(this, form);
  if (!guard) co_return;
  // A result that doesn't convert to true, such as an empty QVariant, leaves the list as it is.
  if (result.toBool()) co_await _load();
}

// Asks for a plain delete first. If the reply refuses because the category still has stories, it
// asks the user and repeats the request with the second argument true. The category is taken by
// value because the coroutine outlives the click, and the row that started it is replaced at the
// first rebuild.
QCoro::Task<> AdminCategoriesScreen::_delete(TaxCategory category) {
  // One delete of a category at a time.
  if (isDeleting(category.id)) co_return;
  const PageGuard guard(this);
  deleting_.insert(category.id);
  rebuildList();
  ApiReply r = co_await TaxonomyApi::adminDelete(category.id);
  if (!guard) co_return;
  // The case is recognised by words in the message. With other wording the question is skipped and
  // the refusal is simply shown.
  if (!r.success() && asText(r["message"]).contains(QStringLiteral("গল্প আছে"))) {
    const bool yes = co_await askConfirm(this, QStringLiteral("তবুও মুছবেন?"), asText(r["message"]),
                                         QStringLiteral("মুছুন"), QStringLiteral("না"), true);
    if (!guard) co_return;
    if (!yes) {
      // Each way out while the page lives must remove the id, or the category's delete button
      // would stay disabled and further deletes would return at once.
      deleting_.erase(category.id);
      rebuildList();
      co_return;
    }
    r = co_await TaxonomyApi::adminDelete(category.id, true);
    if (!guard) co_return;
  }
  deleting_.erase(category.id);
  rebuildList();
  showReply(r);
  if (r.success()) co_await _load();
}

QCoro::Task<> AdminCategoriesScreen::_saveOrder() {
  if (savingOrder_) co_return;
  const PageGuard guard(this);
  // The ids in the order now on screen, collected before the wait; after the B C A D move above,
  // those of B, C, A and D.
  QList<qint64> ids;
  for (const TaxCategory& c : list_) ids << c.id;
  savingOrder_ = true;
  updateOrderAction();
  const ApiReply r = co_await TaxonomyApi::adminOrder(ids);
  if (!guard) co_return;
  savingOrder_ = false;
  updateOrderAction();
  showReply(r);
  // The reload clears the changed flag and so hides the button. After a failure the flag stays
  // set, and the same order can be sent again.
  if (r.success()) co_await _load();
}
