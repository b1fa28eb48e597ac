/*
 * Draws saved lines and highlights as cards and carries out what their buttons ask. _card builds a
 * tinted box around a LineText passage, and its buttons call back into the LinesTabState that made
 * it, each with its own copy of the entry. The actions that open a sheet, a page or a question are
 * coroutines, so the list may be gone by the time they resume. A successful delete changes items
 * and total first, then reports through onRemoved and itemsChanged so the list can redraw from the
 * new state. LineText wraps once per width and uses that same wrap for measuring and painting, so
 * the height a layout gives it fits the lines drawn.
 */
#include "line_card.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/box_paint.h"
#include "services/quote_api.h"
#include "widgets/add_quote_sheet.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/highlight_colours.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

// The entry's own colour key counts only for highlights. A saved line is gold even if its entry
// carries a "color".
QColor lineColour(const Json& item, bool highlight) {
  if (!highlight) return argb(kSavedLineGold);
  return HighlightColours::colourOf(textForm(json::at(item, "color")));
}

QString lineCoverAddress(const Json& item) {
  const QString thumb = asText(json::at(item, "cover_thumb_url"));
  return thumb.isEmpty() ? asText(json::at(item, "cover_url")) : thumb;
}

// ---- paragraph -------------------------------------------------------------------------------------

LineText::LineText(QString text, const LuxTextStyle& style, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(style), maxLines_(maxLines) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The text is painted by hand, with no label behind it, so assistive tools can read it only
  // through this name.
  setAccessibleName(text_);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Tells layouts that the height depends on the width, so they ask heightForWidth instead of
  // trusting the size hint's height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QStringList LineText::shownLines() const {
  QStringList out;
  for (const WrappedText::Line& l : wrappedAt(width()).lines) out << l.text;
  return out;
}

// The kept wraps are told apart by width alone. Text, style and line limit stay as constructed,
// but the resolved font can change, which is why changeEvent has to clear them.
const WrappedText& LineText::wrappedAt(int width) const {
  return kept_.at(width, [&]() { return wrapText(text_, style_.font(), width, style_.height, maxLines_); });
}

// The width is raised to at least 1, since a layout may ask before it has a real one. Rounding up
// keeps the last line whole: a wrapped height of 74.25 becomes 75.
int LineText::heightForWidth(int width) const {
  return int(std::ceil(wrappedAt(std::max(1, width)).size().height()));
}

QSize LineText::sizeHint() const { return {240, heightForWidth(240)}; }

// The least height is measured at the present width, not at the least width of 40. Wrapped at 40
// pixels a long passage would be very tall, and the layout would hold a wide card to that height.
QSize LineText::minimumSizeHint() const { return {40, heightForWidth(std::max(40, width()))}; }

void LineText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawWrappedText(p, wrappedAt(width()), style_.font(), style_.color, QPointF(0, 0), width());
}

void LineText::changeEvent(QEvent* e) {
  // The style's font starts from the application's: a new one wraps anew.
  if (e->type() == QEvent::FontChange) kept_.clear();
  QWidget::changeEvent(e);
}

namespace {

// The card's box: the surface, an edge in the line colour and a narrow bar of it down the left.
class LineCardBox : public QWidget {
 public:
  // kBar is also part of the left margin in _card, so widening the bar moves the content along
  // with it.
  static constexpr double kRadius = 18, kBar = 4;

  LineCardBox(const LuxColors& c, const QColor& line) : fill_(c.surface()), line_(line), dark_(c.isDark) {
    setObjectName(QStringLiteral("lineCard"));
    setAttribute(Qt::WA_TranslucentBackground);
  }
  QColor line() const { return line_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The edge is a weakened line colour, 35 percent on the dark look and 55 on the light one,
    // while the stripe keeps the colour in full.
    paintTintedBox(p, rect(),
                   {.radius = kRadius,
                    .fill = fill_,
                    .edge = withAlphaPct(line_, dark_ ? 35 : 55),
                    .stripe = line_,
                    .stripeWidth = kBar});
  }

 private:
  QColor fill_;
  QColor line_;
  bool dark_;
};

// The round icon button of the action row.
class LineIconButton : public LuxInk {
 public:
  LineIconButton(const QString& icon, const QColor& colour, std::function<void()> action)
      : icon_(icon), colour_(colour) {
    setFixedSize(LinesTabState::kIconButton, LinesTabState::kIconButton);
    setTap(std::move(action));
  }
  QColor colour() const { return colour_; }

 protected:
  // The tap ink gets the outline of the round button, not of its square widget.
  QPainterPath inkShape() const override { return ovalOutline(QRectF(rect())); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-pixel outline inside the widget: at 38 pixels the
    // path runs from 0.5 to 37.5 and its stroke from 0 to 38.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(colour_, 30), 1));
    p.setBrush(withAlphaPct(colour_, 12));
    p.drawEllipse(r);
    // The ink goes over the tinted disc but under the icon, so the icon stays clear during a
    // press.
    paintInk(p, colour_);
    drawIcon(p, QRectF(rect()), icon_, colour_, 19);
  }

 private:
  QString icon_;
  QColor colour_;
};

// A cover that opens the book when tapped; an address that fails leaves the place empty.
class LineCover : public TapOn<NetImage> {
 public:
  // NetImage is given twice the widget's size, 76 by 112 for a cover of 38 by 56, so the picture
  // stays sharp on dense screens. The empty painter is what leaves the place blank.
  LineCover(const QString& url, QSize size, std::function<void()> onTap)
      : TapOn<NetImage>(url, size * 2, [](QPainter&, const QRectF&) {}) {
    setOnTap(std::move(onTap));
    setFixedSize(size);
    setRadius(6);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("lineCover"));
  }
};

}  // namespace

// ---- the list's cards ------------------------------------------------------------------------------

LinesTabState::LinesTabState(bool highlightsTab, std::function<void(const QString&)> removed, QWidget* parent)
    : QWidget(parent), highlights(highlightsTab), onRemoved(std::move(removed)) {}

// Reads by position: characters 0 to 3, 5 to 6 and 8 to 9. The separators are not checked and a
// time after the date is ignored. A part that is no number counts as 0, so an unreadable year or
// month ends in the empty result below.
QString LinesTabState::_bnDate(const Json& value) {
  const QString s = asText(value);
  if (s.size() < 10) return {};
  const auto number = [&s](int from, int count) {
    return parseExactWholeNumber(s.mid(from, count)).value_or(0);
  };
  const qint64 year = number(0, 4);
  const qint64 month = number(5, 2);
  const qint64 day = number(8, 2);
  if (year == 0 || month < 1 || month > 12) return {};
  return bnDayMonthYear(day, int(month), year);
}

void LinesTabState::_toast(const QString& text) {
  pages::_toast(this, text, {.whileOpen = false, .replace = true, .ms = kToastMs});
}

// With author A and title T the second line reads "— A, T", and with the author alone "— A". When
// both are empty there is no second line, just the quoted passage.
QString LinesTabState::copyText(const Json& item) {
  const QString author = asText(json::at(item, "author_name"));
  const QString title = asText(json::at(item, "story_title"));
  QString out = QStringLiteral("“") + asText(json::at(item, "text")) + QStringLiteral("”");
  if (!author.isEmpty() || !title.isEmpty()) {
    out += QStringLiteral("\n— ") + author;
    if (!title.isEmpty()) out += QStringLiteral(", ") + title;
  }
  return out;
}

void LinesTabState::_copy(const Json& item) {
  QGuiApplication::clipboard()->setText(copyText(item));
  _toast(kCopied);
}

// The entry is taken by value because the coroutine outlives the call: the card that started it
// may be rebuilt while the sheet is open. The same holds for _openBook and _delete.
QCoro::Task<> LinesTabState::_addToQuote(Json item) {
  co_await showAddQuoteSheet(this, asText(json::at(item, "author_name")), asText(json::at(item, "text")),
                             wholeNumberOf(json::at(item, "story_id")),
                             asText(json::at(item, "story_title")));
}

QCoro::Task<> LinesTabState::_openBook(Json item) {
  const qint64 storyId = wholeNumberOf(json::at(item, "story_id"));
  // A missing or unreadable story id must not open a page, so anything below 1 ends here without a
  // message.
  if (storyId <= 0) co_return;
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::storyDetail, QVariant::fromValue(storyId));
}

// Runs in three stages: the question, the request, then the update of the list. Each wait is
// followed by a guard check before any member is touched, because the list may have been destroyed
// meanwhile.
QCoro::Task<> LinesTabState::_delete(Json item) {
  const qint64 id = wholeNumberOf(json::at(item, "id"));
  // The ticket is a local of the coroutine, so it is held through both waits and given back on
  // every way out. After a "no" or a failed request the same entry can be deleted again.
  const InFlight::Ticket ticket = deletes_.take(id);
  if (!ticket) co_return;
  const PageGuard guard(this);
  // The yes button wears the card's warning pink, as its delete button does.
  const bool yes = co_await askConfirm(this, kAskTitle, highlights ? kAskHighlight : kAskSaved, kYesDelete,
                                       kNo, true, LuxColors::current().pink());
  if (!yes || !guard) co_return;
  // One task named before the await: GCC 12 mishandles a conditional operand of co_await.
  QCoro::Task<ApiReply> request = highlights ? QuoteApi::deleteHighlight(id) : QuoteApi::deleteSavedLine(id);
  const ApiReply reply = co_await std::move(request);
  if (!guard) co_return;
  // On failure the entries and total stay as they were. The service's own message is preferred,
  // with the fixed text for when it sends none.
  if (!reply.success()) {
    const QString message = reply.message();
    _toast(message.isEmpty() ? kDeleteFailed : message);
    co_return;
  }
  // Entries are matched by the text form of their id, and onRemoved gets that same text.
  const QString idText = QString::number(id);
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&idText](const Json& e) { return textForm(json::at(e, "id")) == idText; }),
              items.end());
  // The total is the service's count and may exceed the entries loaded, so it is lowered by one
  // rather than taken from items.size(). It stops at 0.
  total = std::max<qint64>(0, total - 1);
  // Both reports come after items and total are settled, since whoever redraws reads them.
  // itemsChanged is last and does nothing unless a subclass overrides it.
  if (onRemoved) onRemoved(idText);
  itemsChanged();
}

QWidget* LinesTabState::_iconBtn(const LuxColors& colors, const QString& icon, const QString& tooltip,
                                 std::function<void()> action, std::optional<QColor> color) {
  auto* b = new LineIconButton(icon, color.value_or(colors.accent()), std::move(action));
  b->setToolTip(tooltip);
  b->setAccessibleName(tooltip);
  return b;
}

// The card is returned without a parent, so the caller must place it in a layout or give it one.
// Its callbacks hold a copy of the entry and keep working on it even if items changes later.
QWidget* LinesTabState::_card(const LuxColors& colors, const Json& item, bool compact) {
  const QColor line = lineColour(item, highlights);
  auto* card = new LineCardBox(colors, line);
  card->setProperty("compact", compact);
  auto* col = new QVBoxLayout(card);
  // The left margin is the bar's 4 pixels plus 12, so the content sits 12 clear of the bar, as it
  // does of the other edges.
  col->setContentsMargins(int(LineCardBox::kBar) + 12, 12, 12, 12);
  col->setSpacing(10);
  // A card can outlive the list if it is placed elsewhere, so the callbacks test this pointer
  // before calling.
  QPointer<LinesTabState> self(this);
  const QString date = _bnDate(json::at(item, "created_at"));

  // The head with cover, title, source and colour name belongs to the full card. The compact one
  // starts at the passage and shows its date below it.
  if (!compact) {
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    const QString cover = lineCoverAddress(item);
    if (!cover.isEmpty())
      head->addWidget(new LineCover(cover, QSize(38, 56),
                                    [self, item]() {
                                      if (self) self->_openBook(item);
                                    }),
                      0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = audioLabel(asText(json::at(item, "story_title")),
                               luxSerif(colors.text(), 15, {.weight = 700}).font(), colors.text(), true);
    title->setObjectName(QStringLiteral("cardTitle"));
    texts->addWidget(title);
    // Empty parts are left out before joining, so no stray dot appears: author A with episode E
    // gives "A · E", and A alone gives "A".
    QStringList from;
    for (const char* key : {"author_name", "episode_title"})
      if (const QString t = asText(json::at(item, key)); !t.isEmpty()) from << t;
    if (!from.isEmpty()) {
      QLabel* sub = audioLabel(from.join(QStringLiteral(" · ")), luxTextFont(12), colors.textSoft(), true);
      sub->setObjectName(QStringLiteral("cardFrom"));
      texts->addWidget(sub);
    }
    if (!date.isEmpty()) {
      QLabel* when = colourLabel(date, luxTextFont(11), colors.textMuted());
      when->setObjectName(QStringLiteral("cardDate"));
      texts->addWidget(when);
    }
    // Takes the spare height beside a taller cover, so the labels stay together at the top.
    texts->addStretch(1);
    head->addLayout(texts, 1);
    if (highlights) {
      auto* chip = new LuxTag(HighlightColours::nameOf(textForm(json::at(item, "color"))),
                              withAlphaPct(line, colors.isDark ? 22 : 30), colors.text());
      chip->setObjectName(QStringLiteral("colourChip"));
      head->addWidget(chip, 0, Qt::AlignTop);
    }
    col->addLayout(head);
  }

  // Highlights on the light look get a 20 percent tint; the other cases get 10.
  auto* tint = new LuxTintBox(withAlphaPct(line, highlights && !colors.isDark ? 20 : 10), QColor(), 12);
  tint->setObjectName(QStringLiteral("passageBox"));
  auto* inTint = new QVBoxLayout(tint);
  inTint->setContentsMargins(12, 10, 12, 10);
  auto* passage = new LineText(QStringLiteral("“") + asText(json::at(item, "text")) + QStringLiteral("”"),
                               luxSerif(colors.text(), 15, {.weight = 500, .height = 1.65}));
  passage->setObjectName(QStringLiteral("cardPassage"));
  inTint->addWidget(passage);
  col->addWidget(tint);

  if (compact && !date.isEmpty()) {
    QLabel* when = colourLabel(date, luxTextFont(11), colors.textMuted());
    when->setObjectName(QStringLiteral("cardDate"));
    col->addWidget(when);
  }

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  LuxGhostButtonOptions add;
  add.icon = QStringLiteral("format_quote");
  add.height = 38;
  // The saved lines' gold reads too pale on the light look: the base palette's deeper gold there.
  add.colour = colors.isDark ? argb(kSavedLineGold) : AppColors(false).gold();
  add.onTap = [self, item]() {
    if (self) self->_addToQuote(item);
  };
  auto* addButton = new LuxGhostButton(colors, kAddToQuote, add);
  addButton->setObjectName(QStringLiteral("addToQuoteButton"));
  // The stretch gives this button the spare width of the row, as the three icon buttons have a
  // fixed size.
  actions->addWidget(addButton, 1);
  QWidget* copy = _iconBtn(colors, QStringLiteral("content_copy"), kCopyTip, [self, item]() {
    if (self) self->_copy(item);
  });
  copy->setObjectName(QStringLiteral("copyButton"));
  QWidget* open = _iconBtn(colors, QStringLiteral("menu_book"), kOpenTip, [self, item]() {
    if (self) self->_openBook(item);
  });
  open->setObjectName(QStringLiteral("openBookButton"));
  QWidget* remove = _iconBtn(
      colors, QStringLiteral("delete_outline"), kDeleteTip,
      [self, item]() {
        if (self) self->_delete(item);
      },
      colors.pink());
  remove->setObjectName(QStringLiteral("deleteButton"));
  actions->addWidget(copy);
  actions->addWidget(open);
  actions->addWidget(remove);
  col->addLayout(actions);
  return card;
}
