/*
 * Shows the stories of one genre as a paged grid of cards under a title bar with a back arrow. The
 * list asks for pages through a coroutine that appends each reply to `stories_` and then rebuilds
 * the cells. The same state (`stories_`, `hasMore_`, `loading_`, `failed_`) decides whether the
 * grid, its spinner cells or a centred note is on screen, so it has to be updated before each
 * rebuild. A theme change rebuilds from that state without a new request, and a tap on a card
 * pushes the story's page.
 */
#include "category_browse_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "genre_book_card.h"
#include "services/browse_api.h"
#include "widgets/press_feedback.h"
#include "widgets/colour_label.h"

namespace {
constexpr quint32 kSpinnerGold = 0xFFD4AF37;

// The centred line shown instead of the grid, with a retry under it after a failure.
QWidget* noteWidget(const AppColors& colors, const QString& text, std::function<void()> retry) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("genreNote"));
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(24, 24, 24, 24);
  lay->addStretch(1);
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("noteText"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(fonts::textPx(13, 400));
  label->setStyleSheet(colourRule(colors.textMuted()));
  lay->addWidget(label);
  // An empty function tests false, so a note without a retry gets no button.
  if (retry) {
    auto* button = new QPushButton(CategoryBrowseScreen::kRetryText);
    button->setObjectName(QStringLiteral("retryButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(fonts::textPx(13, 600));
    // The hover colour needs `HexArgb`, as the default `name()` drops the alpha and would give
    // solid gold.
    button->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;border:none;padding:8px 14px;background:transparent}"
                       "QPushButton:hover{background:%2;border-radius:8px}")
            .arg(colors.gold().name(), withAlphaPct(colors.gold(), 10).name(QColor::HexArgb)));
    QObject::connect(button, &QPushButton::clicked, w, std::move(retry));
    lay->addSpacing(6);
    lay->addWidget(button, 0, Qt::AlignHCenter);
  }
  lay->addStretch(1);
  return w;
}
}  // namespace

CategoryBrowseScreen::CategoryBrowseScreen(QString genre, QStringList subGenres)
    : genre(std::move(genre)),
      subGenres(std::move(subGenres)),
      colors_(ThemeNotifier::isDarkMode.value()),
      bar_(new QWidget),
      title_(new QLabel),
      list_(new ScrollList),
      offsets_(new ScrollOffsetStore(this)) {
  setObjectName(QStringLiteral("CategoryBrowseScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  bar_->setObjectName(QStringLiteral("genreBar"));
  bar_->setFixedHeight(56);
  auto* barLay = new QHBoxLayout(bar_);
  barLay->setContentsMargins(8, 0, 16, 0);
  barLay->setSpacing(8);
  title_->setObjectName(QStringLiteral("genreTitle"));
  // Plain text keeps a genre that contains markup characters from being rendered as rich text.
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(fonts::textPx(17, 700));
  // The constructor's `genre` parameter has been moved from by now; `title()` reads the member
  // instead.
  title_->setText(title());
  barLay->addSpacing(40);  // the back arrow's place, filled by restyle()
  barLay->addWidget(title_, 1);
  lay->addWidget(bar_);
  list_->setObjectName(QStringLiteral("genreList"));
  list_->setStorage(offsets_, QStringLiteral("grid"));
  lay->addWidget(list_, 1);
  // The list asks for the next page near its end and while a page does not fill the viewport.
  list_->setPaging(kThreshold, [this]() { return _loadMore(); });
  connect(list_, &ScrollList::offsetChanged, this, [this](int) {
    // A failed page returns false although `hasMore_` is still true. The next scroll hands that
    // true back to the list, and clearing the flag first makes this happen once per failure.
    if (!retryOnScroll_ || loading_) return;
    retryOnScroll_ = false;
    list_->setHasMore(hasMore_);
  });
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });
  // The task starts at once, so the loading state is already set when the constructor ends.
  loadAndPage();
}

QString CategoryBrowseScreen::title() const { return genre.isEmpty() ? kAllGenres : genre; }

GridGeometry CategoryBrowseScreen::gridAt(int width) {
  GridGeometry g;
  g.margins = QMargins(16, 16, 16, 16);
  g.rowGap = 10;
  g.columnGap = 10;
  // Takes off the two 16 px side margins; the floor of 1 keeps very narrow widths from giving zero
  // or negative sizes.
  const double usable = std::max(1, width - 32);
  // Width 360 leaves 328, and 328 / 210 = 1.56 rounds up to 2 columns of (328 - 10) / 2 = 159 px,
  // each about 234 px high.
  g.columns = std::max(1, int(std::ceil(usable / (200.0 + 10.0))));
  const double cellWidth = (usable - (g.columns - 1) * 10.0) / g.columns;
  g.cellHeight = cellWidth / 0.68;
  return g;
}

// Two spinner cells follow the stories while more pages are expected: 20 stories give 22 cells.
int CategoryBrowseScreen::cellCount() const { return int(stories_.size()) + (hasMore_ ? 2 : 0); }

GenreBookCard* CategoryBrowseScreen::card(int i) const {
  if (list_->sectionCount() == 0) return nullptr;
  // A spinner cell is not a `PressFeedback`, so the cast yields null for it.
  auto* press = qobject_cast<PressFeedback*>(list_->itemWidget(0, i));
  return press ? qobject_cast<GenreBookCard*>(press->child()) : nullptr;
}

void CategoryBrowseScreen::restyle() {
  colors_ = AppColors(ThemeNotifier::isDarkMode.value());
  QPalette pal = title_->palette();
  pal.setColor(QPalette::WindowText, colors_.gold());
  title_->setPalette(pal);
  // The arrow takes its colour when it is made, so a theme change replaces it.
  if (back_) back_->deleteLater();
  back_ = new BackArrowButton(colors_.text(), bar_);
  back_->setToolTip(QStringLiteral("ফিরে যান"));
  // The button is outside the bar's layout, hence the manual position; a child added to a visible
  // parent also stays hidden until `show()`.
  back_->move(8, 8);
  back_->show();
  connect(back_, &QAbstractButton::clicked, this, [this]() {
    if (Navigator* nav = Navigator::of(this)) nav->maybePop();
  });
  rebuild();
  update();
}

void CategoryBrowseScreen::rebuild(int keep) {
  // A retry of the first page still has `failed_` set, but `loading_` keeps the note away. With
  // stories present a failure never replaces the grid.
  const bool showNote = stories_.empty() && !loading_ && (failed_ || !hasMore_);
  // The grid stays when it stays a grid: the cards already made keep their place and the scroll
  // position is not disturbed; only the cells from `keep` on (the spinner cells) are made anew.
  if (!showNote && keep >= 0 && gridShown_ && list_->sectionCount() == 1) {
    list_->setCount(0, cellCount());
    list_->remake(0, keep);
    return;
  }
  list_->clear();
  note_ = nullptr;
  gridShown_ = !showNote;
  if (showNote) {
    std::function<void()> retry;
    if (failed_) retry = [this]() { loadAndPage(); };
    note_ = noteWidget(colors_, failed_ ? kFailedText : kEmptyText, std::move(retry));
    list_->addWidget(note_, true);
    return;
  }
  list_->addGrid(cellCount(), &CategoryBrowseScreen::gridAt, [this](int i) { return cell(i); });
}

QWidget* CategoryBrowseScreen::cell(int i) {
  if (i < 0) return nullptr;
  if (i >= int(stories_.size())) {
    auto* arc = new BusyArc(argb(kSpinnerGold), 2, 36);
    arc->setObjectName(QStringLiteral("pageSpinner"));
    return arc;
  }
  return _buildBookCard(colors_, stories_[size_t(i)]);
}

QWidget* CategoryBrowseScreen::_buildBookCard(const AppColors& colors, const Json& story) {
  auto* card = new GenreBookCard(colors, story);
  // The id is copied out because the press handler outlives this call, and `stories_` may move its
  // elements as it grows.
  const qint64 id = asInt(json::at(story, "id"));
  return new PressFeedback(
      card, [this, id]() { openStory(id); }, colors.bg());
}

QCoro::Task<> CategoryBrowseScreen::loadAndPage() {
  const PageGuard guard(this);
  const bool more = co_await _loadMore();
  if (!guard) co_return;
  list_->setHasMore(more);
}

QCoro::Task<bool> CategoryBrowseScreen::_loadMore() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  retryOnScroll_ = false;
  // The first page (and a retry of it) shows the spinner cells in place of the note.
  if (stories_.empty()) rebuild(0);
  const ApiReply reply = co_await BrowseApi::getStories(genre, offset_);
  // Checked before any member is touched, since the wait may have outlasted this load.
  if (!guard) co_return false;
  loading_ = false;
  // A reply that does not hold a list of stories counts as a failed one.
  const Json& page = reply["stories"];
  if (reply.success() && page.is_array()) {
    // Index of the first spinner cell, where the new cards begin. With 20 stories and a page of
    // 20, cells 0 to 19 are kept and those from 20 on are remade.
    const int before = int(stories_.size());
    for (const Json& s : page) stories_.push_back(s);
    // Moves only on success, so a retry asks for the page that failed.
    offset_ += int(page.size());
    const Json& more = reply["has_more"];
    // An empty page ends the paging too: asking again at the same offset would never end.
    hasMore_ = isTrue(more) && !page.empty();
    failed_ = false;
    rebuild(before);
    co_return hasMore_;
  }
  failed_ = true;
  // The spinner cells stay; the next scroll near the end asks for the same offset again.
  retryOnScroll_ = hasMore_ && !stories_.empty();
  rebuild(int(stories_.size()));
  co_return false;
}

void CategoryBrowseScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

QCoro::Task<> CategoryBrowseScreen::openStory(qint64 id) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::storyDetail, QVariant::fromValue(id));
}
