/*
 * Shows a searchable, paged list of books and opens the layout editor for the one tapped. A load
 * asks the service for the rows from offset 0 and replaces the kept JSON array, while scrolling on
 * appends further rows to it. The widgets are built from that array and from the loading and error
 * state, so a theme change redraws the list without a new request. Replies arrive through
 * coroutines, and a guard taken before each wait decides whether the page may still use the
 * answer.
 */
#include "book_format_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/search_pause.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "screens/formats/book_format_editor_screen.h"
#include "services/book_format_api.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/tap_widget.h"

namespace {
// A row that runs its action on a click released inside it.
class BookRowBox : public TapOn<StudioGlassBox> {
 public:
  BookRowBox(StudioGlass glass, std::function<void()> tap) : TapOn<StudioGlassBox>(glass) {
    setOnTap(std::move(tap));
    setCursor(Qt::PointingHandCursor);
  }
};
}  // namespace

// The back button, title and search field must exist before restyle(), which colours all three.
// The first load() is not awaited: a QCoro task runs at once up to its first suspension, so the
// loading row is already in place when the constructor returns.
BookFormatListScreen::BookFormatListScreen(bool publicDomainOnly, QWidget* parent)
    : Page(parent),
      publicDomainOnly(publicDomainOnly),
      title_(new QLabel),
      bar_(new QWidget),
      search_(new StudioInputField(
          studioInput(LuxColors::current(), QStringLiteral("বই খুঁজুন"), {.prefix = QStringLiteral("search")}))),
      list_(new ScrollList) {
  setObjectName(QStringLiteral("BookFormatListScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* barLay = new QHBoxLayout(bar_);
  barLay->setContentsMargins(14, 12, 14, 8);
  barLay->setSpacing(10);
  back_ = studioBackButton(LuxColors::current(), this);
  back_->hide();
  barLay->addWidget(back_);
  // The work item's own label.
  title_->setText(publicDomainOnly ? QStringLiteral("চিরায়ত গল্পের সাজসজ্জা")
                                   : QStringLiteral("বইয়ের সাজসজ্জা"));
  title_->setTextFormat(Qt::PlainText);
  barLay->addWidget(title_, 1);
  lay->addWidget(bar_);
  auto* searchWrap = new QWidget;
  auto* sl = new QHBoxLayout(searchWrap);
  sl->setContentsMargins(14, 0, 14, 8);
  sl->addWidget(search_);
  lay->addWidget(searchWrap);
  list_->setObjectName(QStringLiteral("bookFormatList"));
  lay->addWidget(list_, 1);
  list_->setOnRefresh([this]() { return load(); });
  list_->setPaging(kThreshold, [this]() { return loadMore(); });
  // Typing restarts the list from offset 0 with the new text, through the same load() as a pull to
  // refresh.
  pause_ = onTypingPause(
      search_->edit(), kSearchPauseMs, this, [this]() { load(); }, PauseOn::edits);
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });
  load();
}

// Stops a pending search pause, whose callback would call load() on this page.
BookFormatListScreen::~BookFormatListScreen() { pause_->stop(); }

QLineEdit* BookFormatListScreen::searchEdit() const { return search_->edit(); }
QWidget* BookFormatListScreen::backButton() const { return back_; }

void BookFormatListScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // Pushed on its own: a way back. Shown in the page column of the main frame: none.
  back_->setVisible(Navigator::canGoBackFrom(this));
}

// Rows take their colours when they are built, so a theme change has to rebuild them; the page
// background is read at paint time and needs only update().
void BookFormatListScreen::restyle() {
  const LuxColors c = LuxColors::current();
  back_->setColors(c);
  search_->setDecoration(studioInput(c, QStringLiteral("বই খুঁজুন"), {.prefix = QStringLiteral("search")}));
  title_->setFont(luxSerif(c.text(), 20).font());
  title_->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(c.text().name()));
  list_->setIndicatorColour(c.accent());
  rebuild();
  update();
}

// Finds a shown row by the storyId property set in bookRow(). Returns null when no such row is
// built, for instance while the loading text is up.
QWidget* BookFormatListScreen::row(qint64 storyId) const {
  QWidget* found = nullptr;
  for (QWidget* w : list_->content()->findChildren<QWidget*>(QStringLiteral("bookRow")))
    if (w->property("storyId").toLongLong() == storyId) found = w;
  return found;
}

// Each call takes a new load guard on loadSeq_, so when two searches overlap the reply of the
// earlier one is dropped and cannot overwrite the later result.
QCoro::Task<> BookFormatListScreen::load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  rebuild();
  const ApiReply r = co_await BookFormatApi::list(search_->edit()->text().trimmed(), publicDomainOnly, 0);
  if (!guard) co_return;
  loading_ = false;
  if (r.success() && r["books"].is_array()) {
    error_.reset();
    books_ = r["books"];
    hasMore_ = isTrue(r["has_more"]) && !books_.empty();
  } else {
    error_ = r.message().isEmpty() ? QStringLiteral("তালিকা আনা যায়নি") : r.message();
    // Emptied along with the error so that rows of an earlier search do not linger behind the
    // message.
    books_ = Json::array();
    hasMore_ = false;
  }
  rebuild();
  list_->setHasMore(hasMore_);
}

// Returns whether more pages may follow. A failed reply leaves books_ and hasMore_ as they were,
// so the same offset can be asked for again.
QCoro::Task<bool> BookFormatListScreen::loadMore() {
  if (loading_ || !hasMore_) co_return hasMore_;
  const PageGuard guard = PageGuard::sameLoad(this, loadSeq_);
  // The offset is the number of books already held: with 20 loaded, the next request starts at 20.
  const ApiReply r = co_await BookFormatApi::list(search_->edit()->text().trimmed(), publicDomainOnly,
                                                  qint64(books_.size()));
  // Two different ends: if the page is gone, no member may be read, so a plain false is returned.
  // If the page lives but a newer load took over, this reply is dropped and the current hasMore_
  // is reported.
  if (!guard.alive()) co_return false;
  if (!guard) co_return hasMore_;
  if (r.success() && r["books"].is_array()) {
    // Taken before the push so that only new rows are built: with 20 held and 15 arriving,
    // appendRows(20) adds indexes 20 to 34 and leaves the existing widgets alone.
    const int before = int(books_.size());
    for (const Json& b : r["books"]) books_.push_back(b);
    // An empty page ends the paging: asking again at the same offset would never end.
    hasMore_ = isTrue(r["has_more"]) && !r["books"].empty();
    appendRows(before);
  }
  co_return hasMore_;
}

// Does nothing without a navigator or with an id of zero or less. The push is awaited until the
// editor closes, then the list is loaded afresh because the formatted mark may have changed.
QCoro::Task<> BookFormatListScreen::open(qint64 storyId) {
  Navigator* nav = Navigator::of(this);
  if (!nav || storyId <= 0) co_return;
  const PageGuard guard(this);
  co_await nav->push(new BookFormatEditorScreen(storyId));
  if (!guard) co_return;
  load();
}

// The order of the checks matters: load() does not clear an old error before its request, so
// loading must be tested first or the previous message would show during a retry.
void BookFormatListScreen::rebuild() {
  list_->clear();
  const LuxColors c = LuxColors::current();
  if (loading_) {
    auto* wait = colourLabel(QStringLiteral("…"), luxTextFont(16, 700), c.textMuted());
    wait->setObjectName(QStringLiteral("loadingText"));
    wait->setAlignment(Qt::AlignCenter);
    list_->addWidget(wait, true);
    return;
  }
  if (error_) {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->addStretch(1);
    QLabel* t = colourLabel(*error_, luxTextFont(13, 500), c.textMuted());
    t->setObjectName(QStringLiteral("errorText"));
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    auto* retry = new StudioGlassButton(
        QStringLiteral("আবার চেষ্টা করুন"), QStringLiteral("refresh"), [this]() { load(); }, c);
    retry->setObjectName(QStringLiteral("retryButton"));
    l->addWidget(retry, 0, Qt::AlignHCenter);
    l->addStretch(1);
    list_->addWidget(box, true);
    return;
  }
  if (books_.empty()) {
    QLabel* t = colourLabel(QStringLiteral("কোনো বই খুঁজে পাওয়া যায়নি"), luxTextFont(13, 500), c.textMuted());
    t->setObjectName(QStringLiteral("emptyText"));
    t->setAlignment(Qt::AlignCenter);
    list_->addWidget(t, true);
    return;
  }
  appendRows(0);
}

void BookFormatListScreen::appendRows(int from) {
  for (int i = from; i < int(books_.size()); ++i) {
    auto* holder = new QWidget;
    auto* hl = new QVBoxLayout(holder);
    // The side margins and the gap of 10 below belong to the holder, so they lie outside the row's
    // glass and its tap area.
    hl->setContentsMargins(14, 0, 14, 10);
    hl->addWidget(bookRow(books_[size_t(i)]));
    list_->addWidget(holder);
  }
}

// The tap action captures the id by value, not the book, because books_ is replaced on reload and
// grows while paging.
QWidget* BookFormatListScreen::bookRow(const Json& book) {
  const LuxColors c = LuxColors::current();
  const qint64 id = asInt(json::at(book, "id"));
  auto* row = new BookRowBox(studioGlass(c, {.radius = 16}), [this, id]() { open(id); });
  row->setObjectName(QStringLiteral("bookRow"));
  row->setProperty("storyId", id);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(10, 10, 12, 10);
  l->setSpacing(12);
  // The picture is given a size of 96 by 140, twice the 48 by 70 it is shown at. The painter
  // callback copies the colours since it can run after this method has returned.
  auto* cover = new NetImage(asText(json::at(book, "cover_thumb_url")), QSize(96, 140),
                             [c](QPainter& p, const QRectF& r) {
                               p.setPen(Qt::NoPen);
                               p.setBrush(withAlphaPct(c.accent(), 18));
                               p.drawRoundedRect(r, 6, 6);
                             });
  cover->setRadius(6);
  cover->setFixedSize(48, 70);
  l->addWidget(cover);
  auto* col = new QVBoxLayout;
  col->setSpacing(3);
  QLabel* title = colourLabel(asText(json::at(book, "story_title")), luxTextFont(14, 700), c.text());
  title->setWordWrap(true);
  col->addWidget(title);
  col->addWidget(colourLabel(asText(json::at(book, "author_name")), luxTextFont(12, 500), c.textMuted()));
  if (isTruthy(json::at(book, "formatted"))) {
    QLabel* chip = colourLabel(QStringLiteral("সাজানো হয়েছে"), luxTextFont(11, 700), c.green());
    chip->setObjectName(QStringLiteral("formattedChip"));
    chip->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:9px;padding:2px 8px")
                            .arg(c.green().name(), withAlphaPct(c.green(), 14).name(QColor::HexArgb)));
    col->addWidget(chip, 0, Qt::AlignLeft);
  }
  // Takes up the spare height beside the cover, keeping the texts together at the top.
  col->addStretch(1);
  l->addLayout(col, 1);
  l->addWidget(colourLabel(QStringLiteral("›"), luxTextFont(22, 500), c.textMuted()));
  return row;
}

void BookFormatListScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), LuxColors::current().bg());
}
