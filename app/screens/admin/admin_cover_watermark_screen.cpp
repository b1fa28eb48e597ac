/*
 * Shows an admin list of books with the watermark state of each cover, under a card for the shared
 * defaults. Two requests feed it: _loadMeta() fills settings_, used by the header count and the
 * card, and _load() fills listed_ for the current filter_ and query_. Both redraw through
 * rebuild(), which works from that kept state, so either may answer first. restyle() remakes the
 * whole frame for the theme and then fills it the same way, without a request. The card and the
 * rows open the editor through _open(), and a true result loads both parts again.
 */
#include "screens/admin/admin_cover_watermark_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/search_pause.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/admin/admin_list_parts.h"
#include "screens/admin/wm_editor_screen.h"
#include "services/cover_watermark_api.h"
#include "widgets/console/console_feedback.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/people/pd_author_parts.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"

namespace {

// Pairs of the key sent to the server as the filter and the label on the chip. The order matters:
// chips_ is filled in this order and later matched to these rows by index.
const char* const kWmFilters[][2] = {
    {"all", "সব বই"}, {"on", "নাম বসানো"}, {"exclusive", "এক্সক্লুসিভ"}, {"pd", "পাবলিক ডোমেইন"}};

}  // namespace

AdminCoverWatermarkScreen::AdminCoverWatermarkScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AdminCoverWatermarkScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Made before restyle(), which connects the new search field to pause_. It is given the address
  // of search_ and not its value, because the field does not exist yet and each restyle() replaces
  // it.
  pause_ = adminListPause(this, kSearchPauseMs, &search_, &query_, [this]() { _load(true); });
  restyle();
  // The colours are built into the widgets when they are made, so a theme change swaps colors_
  // first and then makes the widgets anew.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    restyle();
  });
  // Neither load is awaited: both run side by side, and the page is usable while they do.
  _loadMeta();
  _load(true);
}

// Stops a pending search pause first, since its callback calls _load() on this page.
AdminCoverWatermarkScreen::~AdminCoverWatermarkScreen() { pause_->stop(); }

QLineEdit* AdminCoverWatermarkScreen::searchEdit() const { return search_->edit(); }

QCoro::Task<> AdminCoverWatermarkScreen::_loadMeta() {
  const PageGuard guard(this);
  const ApiReply reply = co_await CoverWatermarkApi::settings();
  // On failure the earlier settings_ stay. If there were none, the card keeps its loading line and
  // _open() does nothing.
  if (!guard || !reply.success()) co_return;
  settings_ = reply.data;
  updateHeader();
  rebuild();
}

QCoro::Task<> AdminCoverWatermarkScreen::_load(bool reset) {
  // The guard is taken before the wait and tested after it, ahead of the first use of a member
  // once the reply is in.
  const PageGuard guard = newLoad();
  const qint64 offset = listed_.start(reset);
  // A reset redraws before the request goes out; loading a further page leaves the rows standing
  // until the reply arrives.
  if (reset) rebuild();
  const ApiReply reply = co_await CoverWatermarkApi::list(filter_, offset, query_);
  if (!guard) co_return;
  listed_.take(reply, "books", reset);
  rebuild();
}

// An empty `book` opens the editor for the shared defaults, a filled one for that book. The editor
// needs the settings, so taps before they have arrived are ignored.
QCoro::Task<> AdminCoverWatermarkScreen::_open(std::optional<Json> book) {
  if (!settings_) co_return;
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant result = co_await nav->push(new _WmEditorScreen(*settings_, std::move(book)));
  if (!guard) co_return;
  // The type is tested as well as the value: a page closed without a result gives no bool, and the
  // list then stays as it is. After a true result both parts reload, because the header count and
  // the rows come from different requests.
  if (result.userType() == QMetaType::Bool && result.toBool()) {
    _loadMeta();
    _load(true);
  }
}

// ---- building ---------------------------------------------------------------------------------------

void AdminCoverWatermarkScreen::restyle() {
  // Read before the layout is cleared, because the old field goes with it. The text is handed to
  // the new field below, so a theme change keeps what was typed; on the first call there is no
  // field yet.
  const QString typed = search_ ? search_->edit()->text() : QString();
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  // These pointers belong to the frame just cleared. Left in place, they would also shift the new
  // chips away from their kWmFilters indexes.
  chips_.clear();

  const AdminListFrame frame = adminListFrame(QStringLiteral("wmHeader"), kMaxWidth, 10);
  const AdminListTop top =
      adminListTop(this, colors_, QStringLiteral("কভারে ভেলুমান নাম"), 18, QStringLiteral("wmCount"));
  count_ = top.line;
  frame.headCol->addLayout(top.row);
  search_ = adminListSearch(colors_, QStringLiteral("বই বা লেখকের নাম দিয়ে খুঁজুন..."),
                            QStringLiteral("wmSearch"), typed);
  // Each new field has to be connected again, or typing after a theme change would no longer start
  // a search.
  restartOnTyping(search_->edit(), pause_);
  frame.headCol->addWidget(search_);
  auto* strip = new QScrollArea;
  strip->setObjectName(QStringLiteral("wmChips"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setFixedHeight(32);
  // The strip is only 32 pixels high, so a scroll bar would take its room from the chips.
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* chipRow = new QWidget;
  auto* cl = new QHBoxLayout(chipRow);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(8);
  for (const auto& f : kWmFilters) {
    const QString key = QString::fromLatin1(f[0]);
    // Comparing with filter_ here keeps the chosen chip selected when the frame is remade.
    auto* chip = new WmChoice(
        colors_, QString::fromUtf8(f[1]), key == filter_,
        [this, key]() {
          // Tapping the selected chip again starts no request.
          if (key == filter_) return;
          filter_ = key;
          // chips_[i] stands for kWmFilters[i]. filter_ is set before this loop, so exactly the
          // tapped chip ends up selected, and before _load(), which sends it.
          for (int i = 0; i < chips_.size(); ++i)
            chips_[i]->setSelected(QLatin1String(kWmFilters[i][0]) == filter_);
          _load(true);
        },
        WmChoice::kChip);
    chip->setObjectName(QStringLiteral("wmChip_") + key);
    chips_ << chip;
    cl->addWidget(chip);
  }
  cl->addStretch(1);
  // The row already has its layout and chips here; QScrollArea needs the layout set before it
  // takes the widget.
  strip->setWidget(chipRow);
  strip->setWidgetResizable(true);
  frame.headCol->addWidget(strip);
  adminListHeadRow(frame.col, frame.head, kMaxWidth);
  auto* line = new QWidget;
  line->setFixedHeight(1);
  // HexArgb keeps the alpha in the colour's name; the default form drops it and the line would be
  // drawn opaque.
  line->setStyleSheet(
      QStringLiteral("background: %1;").arg(withAlphaF(colors_.accent(), 0.35).name(QColor::HexArgb)));
  frame.col->addWidget(line);

  list_ = adminListBody(frame.col, colors_, QStringLiteral("wmList"), kMaxWidth);
  // Waits for both loads in turn, so the pull ends only when the second is done. The page may
  // close during the first, hence the test between them.
  list_->setOnRefresh([this]() -> QCoro::Task<> {
    const PageGuard guard(this);
    co_await _loadMeta();
    if (!guard) co_return;
    co_await _load(true);
  });

  lay->addWidget(new LuxAmbient(colors_, frame.page));
  // count_ and list_ are new, empty widgets now; both are filled from the state already held.
  updateHeader();
  rebuild();
}

void AdminCoverWatermarkScreen::updateHeader() {
  // Without settings, or with a count that does not read as a whole number, the header shows 0.
  const qint64 n = settings_ ? parseWholeNumber(json::at(*settings_, "active_count")).value_or(0) : 0;
  count_->setText(vlBn(n) + QStringLiteral(" টা কভারে নাম বসানো আছে"));
}

// Throws away the list's content and builds it again from settings_ and listed_. The member
// pointers are reset along with it, so none is left pointing at a row or label of the previous
// build.
void AdminCoverWatermarkScreen::rebuild() {
  if (!list_) return;
  list_->clear();
  rows_.clear();
  defaults_ = nullptr;
  status_ = nullptr;
  more_ = nullptr;
  // While listed_ is loading, the spinner stands alone: the defaults card is left out too, and
  // comes back with the rebuild after the reply.
  if (listed_.loading) {
    auto* spinBox =
        busyBox(new BusyArc(colors_.accent(), 3, 32), QStringLiteral("wmLoading"), std::nullopt, true);
    list_->addWidget(spinBox, true);
    return;
  }
  list_->addWidget(adminListPadded(_defaultsCard(), 12));
  QString status;
  bool centred = true;
  // An error takes the status line ahead of the total, but does not hide records: the loop below
  // still adds whatever listed_ holds. Errors and the empty notice are centred, the total is not.
  if (listed_.error) {
    status = *listed_.error;
  } else if (!listed_.records.isEmpty()) {
    status = QStringLiteral("মোট ") + vlBn(listed_.total) + QStringLiteral(" টা বই");
    centred = false;
  } else {
    status = QStringLiteral("কোনো বই পাওয়া যায়নি");
  }
  status_ = studio::textLabel(status, 12.5, 600, colors_.textMuted(), 1.5);
  status_->setObjectName(QStringLiteral("wmStatus"));
  if (centred) status_->setAlignment(Qt::AlignCenter);
  list_->addWidget(adminListPadded(status_));
  for (const Json& b : listed_.records) {
    QWidget* row = _row(b);
    rows_ << row;
    list_->addWidget(adminListPadded(row));
  }
  if (listed_.hasMore) {
    // Passing false asks listed_.start() for a continuing offset rather than a fresh list.
    more_ = adminListMore(QStringLiteral("wmMore"), [this]() { _load(false); });
    list_->addWidget(centredBox(more_, {0, 4, 0, 16}));
  }
}

QWidget* AdminCoverWatermarkScreen::_defaultsCard() {
  auto* card = new PdTapCard(studioGlass(colors_, {.borderOpacity = 0.4, .radius = 18}),
                             [this]() { _open(std::nullopt); });
  card->setObjectName(QStringLiteral("wmDefaultsCard"));
  // Both pointers look into settings_ and are used only while this card is built; the tap callback
  // does not hold them.
  const Json* reply = settings_ ? &*settings_ : nullptr;
  const Json* defaults = nullptr;
  // `defaults` stays null both before the settings arrive and when the reply has no "settings"
  // object. The card then shows the fallback style's tile and the loading line.
  if (reply && json::at(*reply, "settings").is_object()) defaults = &json::at(*reply, "settings");
  const QString style = defaults && json::at(*defaults, "style").is_string()
                            ? asText(json::at(*defaults, "style"))
                            : CoverWatermarkApi::kFallbackStyle;
  auto* rl = new QHBoxLayout(card);
  rl->setContentsMargins(12, 12, 12, 12);
  rl->setSpacing(12);
  rl->addWidget(new _WmTile(_styleUrl(reply, style), 92, 50), 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(3);
  col->addWidget(
      studio::textLabel(QStringLiteral("সাধারণ ডিজাইন ও অবস্থান"), 14.5, 800, colors_.text(), 0, false));
  // Joins style, position and size with bullets; a size of 30 ends the line with the size label,
  // the number and a percent sign.
  const QString line = !defaults ? QStringLiteral("লোড হচ্ছে...")
                                 : _styleLabel(reply, style) + QStringLiteral(" • ") +
                                       _posLabel(reply, asText(json::at(*defaults, "pos"))) +
                                       QStringLiteral(" • আকার ") + vlBn(json::at(*defaults, "size")) +
                                       QStringLiteral("%");
  auto* sub = studio::textLabel(line, 12, 600, colors_.textMuted(), 1.4);
  sub->setObjectName(QStringLiteral("wmDefaultsLine"));
  col->addWidget(sub);
  rl->addLayout(col, 1);
  rl->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.textMuted()), 0, Qt::AlignVCenter);
  defaults_ = card;
  return card;
}

QWidget* AdminCoverWatermarkScreen::_tag(const QString& text, const QColor& colour) {
  auto* box = new LuxTintBox(withAlphaF(colour, 0.12), Qt::transparent, 6);
  box->setObjectName(QStringLiteral("wmTag"));
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(7, 2, 7, 2);
  auto* label = studio::textLabel(text, 9.5, 700, colour, 0, false);
  label->setObjectName(QStringLiteral("wmTagText"));
  l->addWidget(label);
  return box;
}

QWidget* AdminCoverWatermarkScreen::_row(const Json& book) {
  // The callback holds its own copy of the book, so it does not depend on listed_.records, which
  // later loads change.
  auto* row = new PdTapCard(studioGlass(colors_, {.radius = 18}), [this, book]() { _open(book); });
  row->setObjectName(QStringLiteral("wmBookRow"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(12, 12, 12, 12);
  rl->setSpacing(12);
  const QColor faint = withAlphaF(colors_.accent(), 0.18);
  // The size asked for, 100 by 150, is twice the 50 by 75 box in each direction. The painter
  // captures `faint` by value because it runs after this function has returned, and its corner
  // radius of 8 matches the cover's.
  auto* cover = new NetImage(asText(json::at(book, "cover_thumb_url")), QSize(100, 150),
                             [faint](QPainter& p, const QRectF& r) {
                               QPainterPath path;
                               path.addRoundedRect(r, 8, 8);
                               p.fillPath(path, faint);
                             });
  cover->setRadius(8);
  cover->setFixedSize(50, 75);
  rl->addWidget(cover, 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  // Title and author one line each with an ellipsis; the tags wrap.
  auto* title = new ElidedLine(asText(json::at(book, "title")), luxTextFont(14.5, 800), colors_.text());
  title->setObjectName(QStringLiteral("wmRowTitle"));
  col->addWidget(title);
  auto* author = new ElidedLine(asText(json::at(book, "author")), luxTextFont(12, 500), colors_.textMuted());
  author->setObjectName(QStringLiteral("wmRowAuthor"));
  col->addWidget(author);
  auto* tagsBox = new QWidget;
  tagsBox->setObjectName(QStringLiteral("wmRowTags"));
  auto* tags = new FlowLayout(tagsBox, 6, 6, Qt::AlignLeft | Qt::AlignVCenter);
  if (isTrue(json::at(book, "is_exclusive")))
    tags->addWidget(_tag(QStringLiteral("এক্সক্লুসিভ"), QColor::fromRgba(0xFFFFC75F)));
  if (isTrue(json::at(book, "is_pd")))
    tags->addWidget(_tag(QStringLiteral("পাবলিক ডোমেইন"), QColor::fromRgba(0xFFC66BFF)));
  // Anything other than "on" or "off", a missing mode included, is shown as automatic.
  const QString mode = asText(json::at(book, "mode"));
  tags->addWidget(_tag(mode == QLatin1String("on")    ? QStringLiteral("সুইচ: চালু")
                       : mode == QLatin1String("off") ? QStringLiteral("সুইচ: বন্ধ")
                                                      : QStringLiteral("স্বয়ংক্রিয়"),
                       colors_.textMuted()));
  col->addWidget(tagsBox);
  rl->addLayout(col, 1);
  // Read from its own field, not worked out from the mode: the tag tells how the switch is set,
  // the pill whether the name is on the cover. A book on automatic can therefore show either pill.
  const bool active = isTrue(json::at(book, "active"));
  const QColor green = QColor::fromRgba(0xFF34D399);
  auto* pill = active ? new LuxTintBox(withAlphaF(green, 0.14), withAlphaF(green, 0.45), 20)
                      : new LuxTintBox(withAlphaF(colors_.textMuted(), 0.12), Qt::transparent, 20);
  pill->setObjectName(QStringLiteral("wmState"));
  auto* pl = new QHBoxLayout(pill);
  pl->setContentsMargins(10, 4, 10, 4);
  auto* pt = studio::textLabel(active ? QStringLiteral("নাম আছে") : QStringLiteral("নাম নেই"), 10.5, 800,
                               active ? green : colors_.textMuted(), 0, false);
  pt->setObjectName(QStringLiteral("wmStateText"));
  pl->addWidget(pt);
  rl->addWidget(pill, 0, Qt::AlignVCenter);
  return row;
}
