/*
 * Shows the offline books as a column of rows, or an empty shelf when there are none. Changes to
 * the book list and to the theme both end in rebuild(), which reads DownloadService::books afresh,
 * so the tab keeps no copy of the list that could go stale. Rows are made without actions;
 * rebuild() ties their two buttons to openBook() and confirmRemove(). A removal does not touch the
 * rows itself: they are replaced only when one of the two listeners fires.
 */
#include "downloads_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/ui/page_guard.h"
#include "core/bn_text.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "services/download_service.h"
#include "services/nav_requests.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"

namespace {}  // namespace

// ---- row ----------------------------------------------------------------------------------------

DownloadsTabRow::DownloadsTabRow(const LuxColors& colors, const Json& entry, QWidget* parent)
    : QWidget(parent), colors_(colors), storyId_(DownloadedBook{entry}.id()) {
  setObjectName(QStringLiteral("downloadRow"));
  const QString title = asText(json::at(entry, "story_title"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(new LuxCover(entry, {.width = 48, .height = 72, .radius = 8, .cacheWidth = 120}, this), 0,
                 Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  title_ = paletteLabel(title, luxSerif(colors.text(), 15, {.weight = 700}).font(), colors.text(), this);
  title_->setWordWrap(true);
  author_ = paletteLabel(asText(json::at(entry, "author_name")), luxTextFont(12.5), colors.textSoft(), this);
  date_ = paletteLabel(QStringLiteral("ডাউনলোড: ") + bnLongDate(json::at(entry, "saved_at")),
                       luxTextFont(11.5), colors.textMuted(), this);
  texts->addWidget(title_);
  texts->addWidget(author_);
  texts->addWidget(date_);
  // Keeps the three lines together at the top when the 72 pixel cover is taller than they are.
  texts->addStretch(1);
  row->addLayout(texts, 1);
  auto* read =
      new LuxGradientButton(colors, QStringLiteral("পড়ুন"),
                            {.icon = QStringLiteral("menu_book"), .height = 38, .fontSize = 13}, this);
  read->setObjectName(QStringLiteral("readButton"));
  read->setFixedWidth(96);
  // Held as a plain QWidget; rebuild() casts it back to LuxGradientButton with static_cast, and
  // delete_ to LuxIconButton. If the class made here changes, the cast there must change with it.
  read_ = read;
  auto* del = new LuxIconButton(colors, QStringLiteral("delete_outline"), nullptr,
                                {.colour = colors.pink(), .size = 38}, this);
  del->setObjectName(QStringLiteral("deleteButton"));
  delete_ = del;
  row->addWidget(read, 0, Qt::AlignVCenter);
  row->addWidget(del, 0, Qt::AlignVCenter);
}

QString DownloadsTabRow::title() const { return title_->text(); }
QString DownloadsTabRow::author() const { return author_->text(); }
QString DownloadsTabRow::dateLine() const { return date_->text(); }

void DownloadsTabRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.surface());
  // A pen 1 pixel wide is centred on its path, so the half-pixel inset puts the border on whole
  // pixels: in a row 300 wide the path runs from 0.5 to 299.5 and the line fills the first and
  // last pixel columns.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- tab ----------------------------------------------------------------------------------------

DownloadsTab::DownloadsTab(QWidget* parent)
    : QWidget(parent), colors_(ThemeNotifier::isDarkMode.value()), lay_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("DownloadsTab"));
  lay_->setContentsMargins(0, 0, 0, 0);
  // Built once directly, so the tab has its content even if neither listener ever fires.
  rebuild();
  DownloadService::books.listen(this, [this](const QList<DownloadedBook>&) { rebuild(); });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    // Must come before rebuild(), which hands colors_ to the widgets it makes.
    colors_ = LuxColors(dark);
    rebuild();
  });
}

QList<DownloadsTabRow*> DownloadsTab::rows() const {
  // Only the present body is searched, so rows of an old body still waiting for deletion are not
  // returned.
  return body_ ? body_->findChildren<DownloadsTabRow*>(Qt::FindDirectChildrenOnly)
               : QList<DownloadsTabRow*>{};
}

// Book titles wrap, so the height depends on the width; the layout does the sum.
int DownloadsTab::heightForWidth(int w) const { return lay_->totalHeightForWidth(w); }

void DownloadsTab::rebuild() {
  if (body_) {
    // The deletion is deferred because a rebuild can be set off while a button of this body is
    // still handling its tap. Hiding it at once takes it off the screen and out of the layout's
    // sums until then.
    body_->hide();
    body_->deleteLater();
  }
  // Both are plain pointers into the old body; without the reset they would dangle once it is
  // deleted, and emptyState() would not be null while books are shown.
  empty_ = nullptr;
  browse_ = nullptr;
  body_ = new QWidget(this);
  auto* col = new QVBoxLayout(body_);
  const QList<DownloadedBook> books = DownloadService::books.value();
  if (books.isEmpty()) {
    empty_ = body_;
    body_->setObjectName(QStringLiteral("emptyState"));
    col->setContentsMargins(28, 40, 28, 40);
    col->setSpacing(0);
    // With the matching stretch at the end, this centres the shelf's content vertically.
    col->addStretch(1);
    auto* emoji = paletteLabel(QStringLiteral("📥"), luxTextFont(44), colors_.text(), body_);
    emoji->setAlignment(Qt::AlignCenter);
    col->addWidget(emoji);
    col->addSpacing(12);
    auto* title = paletteLabel(QStringLiteral("কোনো বই ডাউনলোড করা নেই"), luxSerif(colors_.text(), 18).font(),
                               colors_.text(), body_);
    title->setObjectName(QStringLiteral("emptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    col->addWidget(title);
    col->addSpacing(20);
    auto* browse = new LuxGradientButton(
        colors_, QStringLiteral("বই ব্রাউজ করুন"),
        {.icon = QStringLiteral("explore"), .onTap = []() { NavRequests::openBrowse(); }, .height = 48},
        body_);
    browse->setFixedWidth(220);
    browse_ = browse;
    col->addWidget(browse, 0, Qt::AlignHCenter);
    col->addStretch(1);
  } else {
    col->setContentsMargins(16, 6, 16, 24);
    col->setSpacing(10);
    for (const DownloadedBook& b : books) {
      auto* row = new DownloadsTabRow(colors_, b.entry, body_);
      // The id and the title are copied into the handlers, because the row they came from is gone
      // after the next rebuild.
      const qint64 id = row->storyId();
      const QString title = row->title();
      static_cast<LuxGradientButton*>(row->readButton())->setOnTap([this, id, title]() {
        openBook(id, title);
      });
      static_cast<LuxIconButton*>(row->deleteButton())->setTap([this, id, title]() {
        confirmRemove(id, title);
      });
      col->addWidget(row);
    }
    // Takes up spare height, so a short list stays at the top with its 10 pixel gaps.
    col->addStretch(1);
  }
  lay_->addWidget(body_);
  body_->show();
  updateGeometry();
}

void DownloadsTab::openBook(qint64 storyId, const QString& title) {
  if (Navigator* nav = Navigator::of(this))
    PageRoutes::push(nav, PageRoute::episodeReader, QVariant::fromValue(ReaderStart{0, int(storyId), title}));
}

// The title is taken by value: the coroutine is suspended while the question is open, and a
// reference could outlive the row's handler that held the string.
QCoro::Task<> DownloadsTab::confirmRemove(qint64 storyId, QString title) {
  // Made before the first co_await, so it can tell after each one whether the tab still exists.
  const PageGuard guard(this);
  const bool yes = co_await askConfirm(this, QStringLiteral("মুছে ফেলবেন?"), title, QStringLiteral("হ্যাঁ, মুছুন"),
                                       QStringLiteral("না"), true);
  if (!guard || !yes) co_return;
  co_await DownloadService::remove(storyId);
  // The removal may outlast the tab. The message is then shown through the root messenger, and
  // `this` is used only while the guard holds.
  if (Messenger* m = guard ? Messenger::of(this) : Messenger::root())
    m->show(QStringLiteral("ডাউনলোড মুছে ফেলা হয়েছে"));
}
