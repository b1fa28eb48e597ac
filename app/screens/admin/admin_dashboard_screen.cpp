/*
 * Builds the staff menu as a scrolling page of tiles, each opening one console page. entries()
 * holds the fixed table and drops what the current role may not see, and rebuild() turns the
 * result into tiles parented to content_. place() then gives them their geometry by hand, since
 * content_ has no layout. Showing or resizing the page goes through rebuild(), which makes new
 * tiles only when there are none or the role test has changed, while a resize of the viewport
 * alone goes straight to place(). A tile makes its page at the moment of the click, so no console
 * page exists before it is asked for.
 */
#include "admin_dashboard_screen.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/back_arrow.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "screens/admin/email_export_screen.h"
#include "screens/admin/user_management_screen.h"
#include "services/session.h"
#include "widgets/colour_label.h"
#include "core/ui/tap_widget.h"

namespace {

// The menu's own dark look.
constexpr quint32 kPageBg = 0xFF0A0A0D;
constexpr quint32 kTitleGold = 0xFFF3D78A;
constexpr quint32 kTileFill = 0xFF16161C;
constexpr quint32 kTileBorderGold = 0xFFD4AF37;
constexpr quint32 kMuted = 0xFFA5987A;

// A tile: rounded, bordered in faint gold; a click anywhere runs its action.
class MenuTile : public TapWidget {
 public:
  explicit MenuTile(std::function<void()> action) {
    setOnTap(std::move(action));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlphaPct(argb(kTileBorderGold), 25), 1));
    p.setBrush(argb(kTileFill));
    // The half-pixel inset centres the 1-pixel pen on whole pixels; without it the border would be
    // cut at the widget's edge and look blurred.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

// The wrapped labels make a tile's height depend on its width, so the height is asked for the
// width it will get. heightForWidth() answers -1 when the layout has no such dependence, and the
// size hint then stands in.
int tileHeight(QWidget* tile, int width) {
  const int h = tile->heightForWidth(width);
  return h > 0 ? h : tile->sizeHint().height();
}

// Returns a factory, not a page. The arguments are copied into the closure, so it can be called
// again after the caller's values are gone, and a call makes a new P.
template <typename P, typename... A>
std::function<Page*()> opens(A... args) {
  return [=]() -> Page* { return new P(args...); };
}

// A page of another area, by its route.
std::function<Page*()> routed(PageRoute route) {
  // The cast gives null when the route's widget is not a Page; the tile's click tests for that
  // before pushing.
  return [route]() -> Page* { return qobject_cast<Page*>(PageRoutes::make(route)); };
}

}  // namespace

bool AdminDashboardScreen::isAdmin() { return currentRole() == QStringLiteral("admin"); }

// The whole table is built on every call and then filtered, so the order written here is the order
// on screen. Role "admin" gets all 14 entries, and another role, or an empty one, gets 11. In a
// row the title comes before the subtitle, then the adminOnly flag and the page factory.
QList<AdminDashboardScreen::Entry> AdminDashboardScreen::entries() {
  const QList<Entry> all = {
      {"people_outline", "ইউজার ও রোল ব্যবস্থাপনা", "কাকে Writer/Reviewer/অন্য রোল দেবেন", true,
       opens<UserManagementScreen>()},
      {"menu_book", "গল্প পর্যালোচনা", "Reviewer → Editor → Approve, ফ্রি/পেইড, Delete", false,
       routed(PageRoute::storyReview)},
      {"timer", "লেখকের সময় নিয়ন্ত্রণ",
       "সংশোধনের ১৪ দিন — সময় থামান, বাড়ান বা নিজে এডিট করে রিভিউয়ারের কাছে ফেরত নিন", false,
       routed(PageRoute::revisionTimer)},
      {"photo_library", "মার্কেটিং ইমেজ", "গল্পের কভার গ্যালারিতে ডাউনলোড করুন", false,
       routed(PageRoute::marketingImages)},
      {"edit_note", "এডিটরের কাজের তালিকা", "এখন কোন পর্ব Editor-এর কাছে আছে", false,
       routed(PageRoute::editorTasks)},
      {"attach_money", "মূল্য নির্ধারণ", "ফ্রি / একক বিক্রয় / পেইড — গল্পের ধরন ও মূল্য", false,
       routed(PageRoute::pricing)},
      {"receipt_long", "পেমেন্ট যাচাই কেন্দ্র",
       "TxID মিলিয়ে কেনা নিশ্চিত, বাতিল বা মুছুন — যাচাই বাকি, নতুন ও মুছে ফেলার হিসাব", false,
       routed(PageRoute::purchaseChecks)},
      {"bar_chart", "বিক্রি প্রতিবেদন", "একক বই বিক্রি — বই, লেখক, বিশ্লেষণ ও লেখকদের টাকা পরিশোধ", false,
       routed(PageRoute::salesReport)},
      {"person_search", "কে পড়েছে? (গল্পভিত্তিক)",
       "কে পর্ব খুলেছে, কে মন্তব্য/রেটিং দিয়েছে — অ্যাক্সেস ছাড়া হলে চিহ্নিত", false,
       routed(PageRoute::storyReaders)},
      {"emoji_events", "লেখক প্রতিযোগিতা", "সুইচ অন/অফ, নিয়ম, প্রতিযোগিতা তৈরি, কে কে অংশ নিচ্ছেন ও র্যাংক", false,
       routed(PageRoute::writerContest)},
      {"verified", "লেখক ভেরিফিকেশন (নীল টিক)",
       "লেখককে ভেরিফায়েড করলে নামের পাশে নীল টিক বসে — প্রোফাইলে ও সব গল্পে", true,
       routed(PageRoute::writerVerification)},
      {"group_add", "লেখক রেফারেল ব্যবস্থাপনা", "কোন লেখক কাকে এনেছেন, প্রতিজনের টাকা — লেখক নিজে শুধু দেখতে পান",
       false, routed(PageRoute::writerReferrals)},
      {"mail_outline", "ইমেইল ডাউনলোড (পাঠক · লেখক · কর্মী)",
       "ইমেইল মার্কেটিংয়ের জন্য — আলাদা আলাদা তালিকা: text, docx, xls, csv", true, opens<EmailExportScreen>()},
      {"insights", "CRM — পাঠক ও পড়ার বিশ্লেষণ", "কে কী পড়ছে, কত সময়, কোন ক্যাটাগরি জনপ্রিয় — যেকোনো তারিখে",
       false, routed(PageRoute::crm)},
  };
  const bool admin = isAdmin();
  QList<Entry> shown;
  for (const Entry& e : all)
    if (admin || !e.adminOnly) shown << e;
  return shown;
}

// The 48 equals two kInset margins plus one kGap. A width of 760 gives (760 - 48) / 2 = 356, and
// 1200 gives 576, which is held to 520.
int AdminDashboardScreen::tileWidth(int width) { return std::clamp((width - 48) / 2, 280, 520); }

AdminDashboardScreen::AdminDashboardScreen() : scroll_(new QScrollArea), content_(new QWidget) {
  setObjectName(QStringLiteral("AdminDashboardScreen"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, argb(kPageBg));
  setPalette(pal);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* bar = new QWidget;
  bar->setFixedHeight(56);
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(6, 0, 12, 0);
  BackArrowButton* back = pageBackArrow(argb(kTitleGold), this);
  showBackOnlyWhenItCanPop(back, this);
  bl->addWidget(back);
  bl->addWidget(colourLabel(QStringLiteral("অ্যাডমিন প্যানেল"), fonts::textPx(17, 700), argb(kTitleGold)), 1);
  col->addWidget(bar);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // place() sizes content_ itself; a resizable scroll area would override that size with its own.
  scroll_->setWidgetResizable(false);
  // The scroll area, its viewport and the content each paint a background, so all three get the
  // page's palette; one left out could show the app's own colour.
  for (QWidget* w : {static_cast<QWidget*>(scroll_), scroll_->viewport(), content_}) {
    w->setAutoFillBackground(true);
    w->setBackgroundRole(QPalette::Window);
    w->setPalette(pal);
  }
  // The colour is written with its alpha (HexArgb), because a plain name() would drop it and draw
  // the handle in solid gold.
  scroll_->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:0}"
                     "QScrollBar::handle:vertical{background:%1;border-radius:4px;min-height:40px}"
                     "QScrollBar::add-line,QScrollBar::sub-line{height:0}"
                     "QScrollBar::add-page,QScrollBar::sub-page{background:transparent}")
          .arg(withAlphaPct(argb(kTileBorderGold), 30).name(QColor::HexArgb)));
  scroll_->setWidget(content_);
  col->addWidget(scroll_, 1);
  // The scroll bar comes and goes after the content is sized: the tiles follow the room it leaves.
  scroll_->viewport()->installEventFilter(this);
}

// The subtitle comes before the title here, the reverse of their order in Entry. Both are strings,
// so the compiler will not notice a swap. The tile is returned without a parent; rebuild() gives
// it one.
QWidget* AdminDashboardScreen::_buildMenuItem(const QString& icon, std::function<void()> action,
                                              const QString& subtitle, const QString& title) {
  auto* tile = new MenuTile(std::move(action));
  auto* l = new QHBoxLayout(tile);
  l->setContentsMargins(14, 14, 10, 14);
  l->setSpacing(12);
  l->addWidget(new Icon(icon, 26, argb(kTitleGold)), 0, Qt::AlignVCenter);
  auto* text = new QVBoxLayout;
  text->setSpacing(3);
  QLabel* t = colourLabel(title, fonts::textPx(14.5, 600), Qt::white, true);
  t->setObjectName(QStringLiteral("tileTitle"));
  text->addWidget(t);
  text->addWidget(colourLabel(subtitle, fonts::textPx(11.5, 400), argb(kMuted), true));
  l->addLayout(text, 1);
  l->addWidget(new Icon(QStringLiteral("chevron_right"), 22, argb(kMuted)), 0, Qt::AlignVCenter);
  return tile;
}

void AdminDashboardScreen::rebuild() {
  // The role is read at every layout; only a change of it builds the tiles anew. A resize or a show
  // re-places the tiles it has (a tile's own click may be on its way through one of them).
  const bool admin = isAdmin();
  // The empty test covers the first call, when builtForAdmin_ is still false and would match a
  // user who is not an admin, leaving the page blank.
  if (tiles_.isEmpty() || builtForAdmin_ != admin) {
    // deleteLater() waits for the event loop, which lets a click still running inside a tile
    // finish. Hiding the old tiles first keeps them from showing among the new ones until then.
    for (QWidget* old : std::as_const(tiles_)) {
      old->hide();
      old->deleteLater();
    }
    tiles_.clear();
    builtForAdmin_ = admin;
    for (const Entry& e : entries()) {
      // The entries live in a temporary list that ends with this loop, so the closure needs its
      // own copy of the factory.
      const auto open = e.open;
      QWidget* tile = _buildMenuItem(
          e.icon,
          [this, open]() {
            // The navigator is looked up at click time and before the page is made, so without a
            // navigator no page is created that nobody would own.
            if (Navigator* nav = Navigator::of(this))
              if (Page* page = open()) nav->push(page);
          },
          e.subtitle, e.title);
      // setParent() leaves a widget hidden, so show() has to come after it.
      tile->setParent(content_);
      tile->show();
      tiles_ << tile;
    }
  }
  place();
}

// Sets every tile's geometry and then the height of content_, which decides how far the page
// scrolls. Resizing content_ can make the scroll bar appear and shrink the viewport; the event
// filter then calls this again with the smaller room.
void AdminDashboardScreen::place() {
  // The layout turns on the width the page body is given; a vertical scroll bar only narrows the
  // room the tiles are placed in.
  const int w = scroll_->width();
  const int room = scroll_->viewport()->width();
  int y = kInset;
  // One column fills the room between the insets: a room of 400 gives tiles 400 - 36 = 364 wide.
  // The max keeps the width from going negative in a very small window.
  if (w < kWideFrom) {
    const int tw = std::max(0, room - 2 * kInset);
    for (int i = 0; i < tiles_.size(); ++i) {
      tiles_[i]->setGeometry(kInset, y, tw, tileHeight(tiles_[i], tw));
      y += tiles_[i]->height() + (i + 1 < tiles_.size() ? kGap : 0);
    }
  } else {
    // The tile width comes from the full width, the left edge from the room. At 760 the tiles are
    // 356 wide and the block 724, so it starts at 18; with an 8-pixel scroll bar the room is 752
    // and it starts at 14, the tiles keeping their size.
    const int tw = tileWidth(w);
    const int block = std::min(2 * tw + kGap, kMaxBlock);
    const int left = std::max(0, (room - block) / 2);
    for (int i = 0; i < tiles_.size(); i += 2) {
      // Both tiles of a row take the height of the taller one. With an odd number of tiles the
      // last stands alone on the left, hence the tests on i + 1.
      int h = tileHeight(tiles_[i], tw);
      if (i + 1 < tiles_.size()) h = std::max(h, tileHeight(tiles_[i + 1], tw));
      tiles_[i]->setGeometry(left, y, tw, h);
      if (i + 1 < tiles_.size()) tiles_[i + 1]->setGeometry(left + tw + kGap, y, tw, h);
      y += h + (i + 2 < tiles_.size() ? kGap : 0);
    }
  }
  // The gap is added only between rows, so the bottom margin is exactly one kInset.
  content_->resize(room, y + kInset);
}

void AdminDashboardScreen::resizeEvent(QResizeEvent*) { rebuild(); }

// The role may have changed while the page was hidden, so showing it checks again through
// rebuild().
void AdminDashboardScreen::showEvent(QShowEvent*) { rebuild(); }

// Calls place() and not rebuild(), as a narrower viewport says nothing about the role. The event
// is passed on, so the viewport still handles its own resize.
bool AdminDashboardScreen::eventFilter(QObject* o, QEvent* e) {
  if (o == scroll_->viewport() && e->type() == QEvent::Resize && !tiles_.isEmpty()) place();
  return Page::eventFilter(o, e);
}
