/*
 * Builds a searchable list page with filter chips, whose rows arrive page by page. A new search,
 * another chip, a pull or a retry ends in _load, which leaves the work to PagedLoad; that calls
 * back into request() for the data, take() to store it and fillBody() to show it. The widgets are
 * thrown away and made again on a theme change, so what must outlast them is held in members:
 * typed and applied search, filter, counts and items. The constructor builds the page without
 * calling _load, so the owner calls start() for the first load.
 */
#include "social_list_frame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/search_pause.h"
#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/paged_load.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"

namespace {

QIcon socialFieldGlyph(const QColor& colour, const QString& name) {
  QPixmap pm(18, 18);
  // A new pixmap holds undefined pixels, so it is cleared before the icon is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  drawIcon(p, QRectF(0, 0, 18, 18), name, colour, 18);
  return QIcon(pm);
}

}  // namespace

SocialListFrame::SocialListFrame(Spec spec)
    : spec_(std::move(spec)), colors_(ThemeNotifier::isDarkMode.value()), filter_(spec_.filter) {
  // The initial filter above is read from spec_, as the parameter has been moved from by then.
  // Members are initialised in the order they are declared, so spec_ must stay declared before
  // filter_.
  setObjectName(spec_.objectName);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Made before buildUi, which attaches the list to it and asks it for the body.
  paged_ = new PagedLoad(this, {.fetch = [this](qint64 page) { return request(filter_, page, search_); },
                                .take = [this](const ApiReply& reply, const QList<Json>& entries,
                                               bool reset) { take(reply, entries, reset); },
                                .loaded = {},
                                .empty = [this]() { return items_.isEmpty(); },
                                .show = [this]() { fillBody(); },
                                .failed = [this](const QString& message) { snack(message); }});
  pause_ = new SearchPause(kSearchPauseMs, this, [this]() {
    const QString text = typed_.trimmed();
    // Compares trimmed text, so typing a space after "abc", or typing a letter and removing it
    // within the pause, does not load the list again.
    if (text == search_) return;
    search_ = text;
    _load(true);
  });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    colors_ = AppColors(on);
    buildUi();
  });
  buildUi();
}

SocialListFrame::~SocialListFrame() {
  // Both helpers hold hooks that capture this page, so they are halted while its members still
  // exist.
  paged_->cancel();
  pause_->stop();
}

// The returned task is dropped on purpose: a QCoro task starts running at once and carries on
// without its handle.
void SocialListFrame::start() { _load(true); }

void SocialListFrame::snack(const QString& text, qint64 ms) {
  if (text.isEmpty()) return;
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

// Puts the count behind the label in Bengali digits, so 12 gives the label followed by " (১২)".
QString SocialListFrame::chipText(const QString& label, qint64 n) {
  return label + QStringLiteral(" (") + toBn(n) + QLatin1Char(')');
}

QString SocialListFrame::emptyText() const {
  // Names the applied search and not the text being typed, because the empty list answers the
  // former.
  if (!search_.isEmpty())
    return QLatin1Char('"') + search_ + QLatin1Char('"') + QStringLiteral(" পাওয়া যায়নি");
  return kNothing;
}

QPushButton* SocialListFrame::chipButton(const QString& key) const { return chips_.value(key); }

void SocialListFrame::buildUi() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // Remembered before the old list goes, so a theme change keeps the reader's place; the first
  // build has no list and starts at 0.
  const int offset = list_ ? list_->offset() : 0;
  clearLayout(lay);
  // The old list went with the layout's contents. While this is null, fillBody returns without
  // touching it.
  list_ = nullptr;
  fillGround(this, colors_.bg());

  QLabel* title = colourLabel(spec_.title, luxTextFont(17, 700), colors_.gold());
  title->setObjectName(QStringLiteral("pageTitle"));
  lay->addWidget(new plain_page::TitleBar(colors_, title));

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("listColumn"));
  QHBoxLayout* row = centredRow(column, kMaxWidth);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(searchBox());
  col->addWidget(chipRow());
  if (!spec_.info.isEmpty()) {
    QLabel* info = colourLabel(spec_.info, luxTextFont(11.5), colors_.textMuted(), true);
    info->setObjectName(QStringLiteral("infoLine"));
    info->setContentsMargins(16, 2, 16, 6);
    col->addWidget(info);
  }
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("socialList"));
  list_->setIndicatorColour(argb(plain_page::kGold));
  list_->setIndicatorBackground(colors_.card());
  list_->setOnRefresh([this]() -> QCoro::Task<> {
    // The spinner and the error body are not a list to pull.
    if (paged_->isLoading() || paged_->hasError()) co_return;
    // Resets to the first page without the body's spinner, so the rows stay visible while the pull
    // is under way.
    co_await _load(true, false);
  });
  // Strictly within the distance: the list pages when at most its threshold remains.
  paged_->attach(list_, kNearEnd - 1);
  col->addWidget(list_, 1);
  lay->addLayout(row, 1);
  // Rows must be in the list before the offset is set, as an empty list has nothing to scroll.
  // Paging is synced last, against the restored position.
  rebuildBody();
  list_->setOffset(offset);
  paged_->syncPaging();
}

QWidget* SocialListFrame::searchBox() {
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("socialSearch"));
  field->setPlaceholderText(kSearchHint);
  field->setFont(luxTextFont(13.5));
  field->setMinimumHeight(44);
  // The typed text is put back before textChanged is connected below, so a rebuild does not count
  // as typing and start the search pause.
  field->setText(typed_);
  field->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:14px;padding:0 8px;color:%3}"
                     "QLineEdit:focus{border:1px solid %4}")
          .arg(colors_.card().name(QColor::HexArgb), colors_.border().name(QColor::HexArgb),
               colors_.text().name(), withAlphaPct(argb(plain_page::kGold), 70).name(QColor::HexArgb)));
  QPalette p = field->palette();
  p.setColor(QPalette::PlaceholderText, colors_.textMuted());
  field->setPalette(p);
  field->addAction(socialFieldGlyph(colors_.textMuted(), QStringLiteral("search")),
                   QLineEdit::LeadingPosition);
  QAction* clear = field->addAction(socialFieldGlyph(colors_.textMuted(), QStringLiteral("close")),
                                    QLineEdit::TrailingPosition);
  clear->setObjectName(QStringLiteral("clearSearch"));
  clear->setToolTip(QStringLiteral("মুছুন"));
  clear->setVisible(!typed_.isEmpty());
  connect(clear, &QAction::triggered, this, &SocialListFrame::clearSearch);
  connect(field, &QLineEdit::textChanged, this, &SocialListFrame::_onSearch);
  field_ = field;
  clear_ = clear;
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(16, 8, 16, 6);
  l->addWidget(field);
  return box;
}

// Runs on each change of the field. It stores the raw text and starts the pause anew, so the list
// loads once typing rests and not for each letter.
void SocialListFrame::_onSearch(const QString& text) {
  typed_ = text;
  if (clear_) clear_->setVisible(!text.isEmpty());
  pause_->restart();
}

// Clears at once instead of waiting for the pause, and loads again even if the typed text had not
// been applied yet.
void SocialListFrame::clearSearch() {
  pause_->stop();
  typed_.clear();
  if (field_) {
    // Without the blocker the field would emit textChanged, and _onSearch would restart the pause
    // just stopped. The clear button is therefore hidden by hand below.
    const QSignalBlocker block(field_);
    field_->clear();
  }
  if (clear_) clear_->setVisible(false);
  search_.clear();
  _load(true);
}

QWidget* SocialListFrame::chipRow() {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("chipStrip"));
  auto* h = new QHBoxLayout(strip);
  h->setContentsMargins(16, 2, 16, 6);
  h->setSpacing(8);
  // These pointers refer to buttons of the previous build and must not outlast it.
  chips_.clear();
  for (const Chip& c : spec_.chips) {
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("chip_") + c.key);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(luxTextFont(12.5, 600));
    b->setMinimumHeight(34);
    const QString key = c.key;
    connect(b, &QPushButton::clicked, this, [this, key]() { chooseFilter(key); });
    h->addWidget(b);
    chips_.insert(c.key, b);
  }
  h->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("chipScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->horizontalScrollBar()->setStyleSheet(luxScrollBarCss(withAlphaPct(colors_.textMuted(), 45)));
  strip->setAutoFillBackground(false);
  scroll->setWidget(strip);
  QPalette vp = scroll->viewport()->palette();
  vp.setColor(QPalette::Window, colors_.bg());
  vp.setColor(QPalette::Base, colors_.bg());
  scroll->viewport()->setPalette(vp);
  scroll->viewport()->setAutoFillBackground(true);
  // The buttons have no text yet here, but the height does not wait for it: 34 for a button plus
  // margins of 2 and 6 gives 42, and 6 more makes 48, unless the style asks for taller buttons.
  scroll->setFixedHeight(strip->sizeHint().height() + 6);
  syncChips();
  return scroll;
}

// Restyles the existing buttons instead of making new ones, so the strip keeps its scroll position
// when a filter is chosen or new counts arrive.
void SocialListFrame::syncChips() {
  const QColor gold = argb(plain_page::kGold);
  for (const Chip& c : spec_.chips) {
    QPushButton* b = chips_.value(c.key);
    if (!b) continue;
    const bool selected = c.key == filter_;
    b->setText(chipText(c.label, counts_.value(c.countKey, 0)));
    // The style's padding is not in the button's own measure of its text.
    b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 36);
    b->setProperty("selected", selected);
    b->setStyleSheet(
        QStringLiteral(
            "QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:17px;padding:4px 14px}")
            .arg((selected ? withAlphaPct(gold, 25) : colors_.card()).name(QColor::HexArgb),
                 (selected ? colors_.gold() : colors_.textMuted()).name(),
                 (selected ? withAlphaPct(gold, 60) : colors_.border()).name(QColor::HexArgb)));
  }
}

void SocialListFrame::chooseFilter(const QString& key) {
  if (key == filter_) return;
  filter_ = key;
  // Lights the new chip before the reply is in; the numbers on the chips stay as they were until
  // take() brings new ones.
  syncChips();
  _load(true);
}

QCoro::Task<> SocialListFrame::_load(bool reset, bool spinner) { return paged_->load(reset, spinner); }

void SocialListFrame::take(const ApiReply& reply, const QList<Json>& entries, bool reset) {
  // Old rows are dropped here, when the reply has come, and not when the load begins. Later pages
  // are appended behind them.
  if (reset) items_.clear();
  items_ << entries;
  const Json& counts = asMap(reply["counts"]);
  counts_.clear();
  // Counts are stored by countKey while buttons and filter go by key, so two chips may share one
  // count.
  for (const Chip& c : spec_.chips) counts_.insert(c.countKey, wholeNumberOf(json::at(counts, c.countKey)));
  syncChips();
}

void SocialListFrame::rebuildBody() { paged_->rebuild(); }

void SocialListFrame::fillBody() {
  if (!list_) return;
  // The body is made anew on each call, so the position is kept and set again at the end;
  // otherwise adding a page would throw the reader back to the top. The spinner and the error
  // leave early and do not restore it.
  const int offset = list_->offset();
  list_->clear();
  // The order of these checks matters: loading hides an earlier error, and an error hides rows
  // that may still be in items_. Without the first two, a list not loaded yet would claim to be
  // empty.
  if (paged_->isLoading()) {
    QWidget* spin = plain_page::goldSpinner();
    spin->setObjectName(QStringLiteral("listSpinner"));
    list_->addWidget(spin, true);
    return;
  }
  if (paged_->hasError()) {
    // The retry button's callback may outlive the page, so it holds a guarded pointer.
    QPointer<SocialListFrame> self(this);
    QWidget* err = plain_page::messageWithRetry(colors_, PagedLoad::kFailedTitle, kRetry, [self]() {
      if (self) self->_load(true);
    });
    err->setObjectName(QStringLiteral("errorBody"));
    list_->addWidget(err, true);
    return;
  }
  if (items_.isEmpty()) {
    QLabel* line = colourLabel(emptyText(), luxTextFont(14), colors_.textMuted(), true);
    line->setObjectName(QStringLiteral("emptyLine"));
    line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->setContentsMargins(24, kEmptyTop, 24, 24);
    list_->addWidget(line);
  } else {
    for (const Json& e : items_) {
      auto* holder = new QWidget;
      holder->setAttribute(Qt::WA_TranslucentBackground);
      auto* hl = new QVBoxLayout(holder);
      hl->setContentsMargins(16, 5, 16, 5);
      hl->addWidget(card(e));
      list_->addWidget(holder);
    }
    // Stands below the rows, so those already loaded stay readable while the next page is fetched.
    if (paged_->isLoadingMore()) {
      auto* more = new QWidget;
      more->setObjectName(QStringLiteral("moreSpinner"));
      auto* ml = new QHBoxLayout(more);
      ml->setContentsMargins(0, 12, 0, 12);
      ml->addWidget(new BusyArc(argb(plain_page::kGold), 2, 22), 0, Qt::AlignCenter);
      list_->addWidget(more);
    }
  }
  // Room below the last row or the empty text.
  auto* end = new QWidget;
  end->setFixedHeight(24);
  list_->addWidget(end);
  list_->setOffset(offset);
}
