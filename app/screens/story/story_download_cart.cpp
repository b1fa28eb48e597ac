// The story page's offline-book button, the sheet of a downloaded book, and adding to the cart.
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/ui/page_routes.h"
#include "core/ui/paint_fx.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_download_cart.h"
#include "screens/story/story_main_buttons.h"
#include "services/cart_service.h"
#include "services/download_service.h"
#include "widgets/colour_label.h"
#include "core/ui/tap_widget.h"
#include "core/ui/sheet_surface.h"

namespace {

// The sheet's red, for the delete row.
const QColor kDownloadDeleteRed = QColor::fromRgba(0xFFF44336);

// Word wrap lets a long sentence grow the sheet downwards instead of widening it.
QLabel* downloadSheetLabel(const QString& text, const QFont& font, const QColor& colour) {
  QLabel* l = paletteLabel(text, font, colour);
  l->setWordWrap(true);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

// The body of the bottom sheet. The constructor places the handle, and callers add their rows
// below it through column().
class DownloadSheetFrame : public QWidget {
 public:
  explicit DownloadSheetFrame(const LuxColors& c) : fill_(c.surface()) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 8, 18, 18);
    v->setSpacing(4);
    auto* handle = luxSheetHandle(c);
    v->addWidget(handle, 0, Qt::AlignHCenter);
    v->addSpacing(10);
  }
  // The cast holds because the constructor installs a QVBoxLayout; a different layout type there
  // would make it invalid.
  QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

 protected:
  void paintEvent(QPaintEvent*) override { paintSheetTop(this, fill_, 24); }

 private:
  QColor fill_;
};

// One tappable line of the sheet. Icon and title share a colour, and the title's stretch of 1
// gives it the width the icon leaves.
class DownloadSheetRow : public TapWidget {
 public:
  DownloadSheetRow(const QString& icon, const QString& title, const QColor& colour,
                   std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(10, 10, 10, 10);
    h->setSpacing(14);
    h->addWidget(new Icon(icon, 22, colour));
    h->addWidget(downloadSheetLabel(title, luxTextFont(14.5, 600), colour), 1);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
  }
};
}  // namespace

// The page is also the QObject parent, so this object is deleted with the page that page_ points
// to.
StoryDownloadCart::StoryDownloadCart(StoryDetailScreen* page) : QObject(page), page_(page) {}

StoryDetailState* StoryDownloadCart::state() const { return page_->state(); }

// Returns a box whose lambda picks one of three buttons on each rebuild: busy, downloaded or
// offered. The tap handlers hold a guarded pointer, so a late tap does nothing once this object is
// gone.
QWidget* StoryDownloadCart::_downloadButton() {
  QPointer<StoryDownloadCart> self(this);
  const qint64 id = state()->storyId;
  auto* box = new StoryFollowBox([this, self, id]() -> QWidget* {
    // Tested before isDownloaded(): while a kept book is being fetched again, both can be true,
    // and the busy state has to win.
    if (DownloadService::inProgress.value().contains(id)) {
      LuxGhostButtonOptions o;
      o.height = 54;
      o.leading = shortBusyArc(page_->colors_.text(), 18, 2);
      // The busy button gets no onTap, so it cannot start a second download of the same book.
      auto* b = new LuxGhostButton(page_->colors_, QStringLiteral("নামছে..."), o);
      b->setObjectName(QStringLiteral("secondaryButton"));
      return b;
    }
    if (DownloadService::isDownloaded(Json(id))) {
      LuxGhostButtonOptions o;
      o.height = 54;
      o.leading = new Icon(QStringLiteral("offline_pin"), 20, page_->colors_.green());
      o.colour = page_->colors_.green();
      o.onTap = [self]() {
        if (self) self->_downloadedOptions();
      };
      auto* b = new LuxGhostButton(page_->colors_, QStringLiteral("ডাউনলোড হয়েছে"), o);
      b->setObjectName(QStringLiteral("secondaryButton"));
      return b;
    }
    return story_main::secondaryButton(page_->colors_, QStringLiteral("download"),
                                       QStringLiteral("ডাউনলোড করুন"), [self]() {
                                         if (self) self->_download();
                                       });
  });
  box->setObjectName(QStringLiteral("downloadButton"));
  // The choice of button depends on both the running downloads and the kept books, so a change in
  // either rebuilds the box.
  DownloadService::inProgress.listen(box, [box](const auto&) { box->rebuild(); });
  DownloadService::books.listen(box, [box](const auto&) { box->rebuild(); });
  return box;
}

// Runs the sign-in gate, then the download, then shows the service's message. The guard is tested
// after each wait, before page_ is used, because the page may have gone in the meantime.
QCoro::Task<> StoryDownloadCart::_download() {
  const PageGuard guard(page_);
  const bool in = co_await page_->_gate();
  if (!guard || !in) co_return;
  // The service finishes its work whether or not the page is still open.
  const DownloadAnswer answer = co_await DownloadService::download(state()->storyId);
  if (!guard.open()) co_return;
  page_->_snack(answer.message);
  // Built again whatever the answer was, so the page shows the download state as it now stands.
  page_->build();
}

// Shows the sheet, waits for it to close and only then acts on the row picked, so the download or
// removal runs with the sheet out of the way.
QCoro::Task<> StoryDownloadCart::_downloadedOptions() {
  const PageGuard guard(page_);
  auto* frame = new DownloadSheetFrame(page_->colors_);
  frame->setObjectName(QStringLiteral("downloadedSheet"));
  auto* info = new QWidget;
  auto* ih = new QHBoxLayout(info);
  ih->setContentsMargins(10, 4, 10, 10);
  ih->setSpacing(14);
  ih->addWidget(new Icon(QStringLiteral("offline_pin"), 28, page_->colors_.green()), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(downloadSheetLabel(QStringLiteral("বইটি ফোনে ডাউনলোড করা আছে"), luxTextFont(15, 700),
                                      page_->colors_.text()));
  texts->addWidget(
      downloadSheetLabel(QStringLiteral("নেট ছাড়াও পড়া যাবে — লাইব্রেরির \"ডাউনলোড\" ট্যাবেও পাবেন"),
                         luxTextFont(12), page_->colors_.textMuted()));
  ih->addLayout(texts, 1);
  frame->column()->addWidget(info);
  // The values start at 1 so that neither choice equals the 0 an empty QVariant converts to.
  enum Choice { again = 1, remove = 2 };
  // The row is a child of the frame, so the raw frame pointer is still valid whenever the row can
  // be tapped.
  auto* redo =
      new DownloadSheetRow(QStringLiteral("refresh"), QStringLiteral("আবার ডাউনলোড করুন (নতুন লেখা থাকলে)"),
                           page_->colors_.text(), [frame]() { OverlayHost::close(frame, int(again)); });
  redo->setObjectName(QStringLiteral("redownloadRow"));
  frame->column()->addWidget(redo);
  auto* del = new DownloadSheetRow(QStringLiteral("delete"), QStringLiteral("ফোন থেকে মুছে দিন"),
                                   kDownloadDeleteRed, [frame]() { OverlayHost::close(frame, int(remove)); });
  del->setObjectName(QStringLiteral("deleteDownloadRow"));
  frame->column()->addWidget(del);
  const QVariant picked = co_await showSheet(page_, frame);
  if (!guard) co_return;
  // Both rows close the sheet with an int. Any other result means no choice was made, and nothing
  // is changed.
  if (picked.typeId() != QMetaType::Int) co_return;
  if (picked.toInt() == again) {
    co_await _download();
  } else if (picked.toInt() == remove) {
    const qint64 id = state()->storyId;
    co_await DownloadService::remove(id);
    // The removal has already been asked for; a closed page just skips the rebuild and the
    // message.
    if (!guard.open()) co_return;
    page_->build();
    page_->_snack(QStringLiteral("ডাউনলোড মুছে ফেলা হয়েছে"));
  }
}

// Waits until the cart page is closed, then reloads the details silently.
QCoro::Task<> StoryDownloadCart::_openCart() {
  const PageGuard guard(page_);
  QPointer<Navigator> nav = Navigator::of(page_);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::cart);
  if (!guard.alive()) co_return;
  // An order sent from the cart may have bought this book: it must not stay offered for sale.
  co_await page_->_loadDetails(true);
}

// Adds the book once the reader passes the sign-in gate. The service decides whether it is
// accepted, and the message follows its answer.
QCoro::Task<> StoryDownloadCart::_addToCart() {
  const PageGuard guard(page_);
  const bool in = co_await page_->_gate();
  if (!in || !guard.open()) co_return;
  const qint64 id = state()->storyId;
  // A book already in the cart opens the cart instead of being added again.
  if (CartService::contains(Json(id))) {
    co_await _openCart();
    co_return;
  }
  // Works on a copy, so setting the id leaves the held record as the service sent it. Before the
  // details have loaded, the cart is given an object holding just the id.
  Json story = state()->_detail ? *state()->_detail : Json::object();
  story["id"] = id;
  const bool added = CartService::add(story);
  page_->_snack(added ? QStringLiteral("কার্টে রাখা হয়েছে 🛒")
                      : QStringLiteral("এই বইটি কার্টে রাখা যাচ্ছে না"));
}
