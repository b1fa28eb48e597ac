/*
 * Draws one month of the payout ledger and lets an allowed user mark writers as paid or take the
 * mark back. The state's `changed` signal runs `build()`, which shows the spinner, the error or
 * the whole list; `filterChanged` runs only `buildRows()`, which replaces the chips and what
 * stands from `rowsSection_` down. A tap on a row's check box or edit button leads through a
 * dialog to a save, and the reply of a successful save goes into the state, which redraws the
 * list. The state's `saving` set keeps a second save for the same writer from starting while one
 * is on its way.
 */
#include "writer_payments_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/sales_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "services/api_reply.h"
#include "services/subscription_api.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/fit_text.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

namespace {

// The ledger's signal colours beside the kit palette.
struct PayHues {
  static QColor red() { return QColor::fromRgba(0xFFEF4444); }
  static QColor orange() { return QColor::fromRgba(0xFFF97316); }
  static QColor blue() { return QColor::fromRgba(0xFF3B82F6); }
};

// The paid check box of a row: a green tick on green when set; inert unless it has a tap.
class PayCheck : public TapWidget {
 public:
  // The tick does not flip on a tap. It is fixed at construction and changes when the card is made
  // anew from the service's reply, so a cancelled dialog or a failed save needs no undo here.
  PayCheck(bool checked, QColor green, QColor outline, std::function<void()> onTap)
      : TapWidget(std::move(onTap)), checked_(checked), green_(green), outline_(outline) {
    setFixedSize(32, 32);
    if (hasTap()) setCursor(Qt::PointingHandCursor);
    setProperty("checked", checked);
    setProperty("active", hasTap());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasTap()) p.setOpacity(0.5);
    const QRectF box(7, 7, 18, 18);
    if (checked_) {
      p.setPen(Qt::NoPen);
      p.setBrush(green_);
      p.drawRoundedRect(box, 3, 3);
      QPen tick(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(tick);
      p.drawPolyline(QPolygonF({QPointF(11, 16.5), QPointF(14.5, 20), QPointF(21, 12.5)}));
    } else {
      p.setPen(QPen(outline_, 2));
      p.setBrush(Qt::NoBrush);
      // The 2 wide pen is centred on its path, so the box is drawn 1 further in; its outer edge
      // then matches the 18 by 18 of the filled one.
      p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
  }

 private:
  bool checked_;
  QColor green_, outline_;
};

// The pay form's card: 420 of content wide where the window allows.
class PayFormBox : public LuxTintBox {
 public:
  PayFormBox(QColor fill, QColor border) : LuxTintBox(fill, border, 20) {}
  // 468 less the form's side margins of 22 each and the 4 at the right of the scrolled content
  // leaves the 420.
  QSize sizeHint() const override { return {468, LuxTintBox::sizeHint().height()}; }
};

// A Material icon as a button icon.
QIcon payIcon(const QString& name, int size, const QColor& colour) {
  Icon glyph(name, size, colour);
  // grab() takes the widget at its current size, so the size is set first. The colour is baked
  // into the picture, and a button needs a new icon to follow another theme.
  glyph.resize(size, size);
  return QIcon(glyph.grab());
}

bool rowPaid(const Json& row) {
  const Json& v = json::at(row, "is_paid");
  return isTrue(v);
}

}  // namespace

// ---- tab ------------------------------------------------------------------------------------------

WriterPaymentsTab::WriterPaymentsTab(int year, int month, QWidget* parent)
    : QWidget(parent),
      state_(new WriterPaymentsTabState(year, month, this)),
      stack_(new QStackedLayout(this)),
      spinnerPage_(new QWidget),
      errorPage_(new QWidget),
      list_(new ScrollList) {
  setObjectName(QStringLiteral("pay-%1-%2").arg(year).arg(month));
  stack_->addWidget(spinnerPage_);
  stack_->addWidget(errorPage_);
  stack_->addWidget(list_);
  // Both side pages get their layout once; `build()` empties and refills it whenever the page is
  // shown.
  new QVBoxLayout(errorPage_);
  auto* sl = new QVBoxLayout(spinnerPage_);
  sl->setAlignment(Qt::AlignCenter);
  list_->setObjectName(QStringLiteral("payList"));
  list_->setOnRefresh([this]() { return state_->_load(); });
  // The signals are connected before the first load, because `_load()` runs up to its first wait
  // within the call and emits `changed` there; that emit draws the first spinner.
  connect(state_, &WriterPaymentsTabState::changed, this, [this]() { build(); });
  connect(state_, &WriterPaymentsTabState::filterChanged, this, [this]() { buildRows(); });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
  state_->_load();
}

// Bangladesh time is UTC+6 without daylight saving, so the day does not depend on the device's
// zone: 20:00 UTC on 31 March is already 1 April.
QDate WriterPaymentsTab::todayBd() { return Clock::nowUtc().addSecs(6 * 3600).date(); }

// Takes plain ASCII digits only, so signs, fractions and Bangla digits give no amount, as does an
// empty text. Fifteen digits always fit a qint64, so the conversion cannot overflow; "007" gives
// 7.
std::optional<qint64> WriterPaymentsTab::amountOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 15) return std::nullopt;
  for (const QChar ch : t)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
  return t.toLongLong();
}

// Null when the writer's row is filtered out or no list was built. Visibility is asked relative to
// the list's content, so a card is found even while the tab itself is not on screen.
QWidget* WriterPaymentsTab::rowCard(qint64 writerId) const {
  QWidget* found = nullptr;
  for (QWidget* w : list_->content()->findChildren<QWidget*>(QStringLiteral("rowCard")))
    // Cards of a former filter wait hidden for their deletion.
    if (w->property("writerId").toLongLong() == writerId && w->isVisibleTo(list_->content())) found = w;
  return found;
}

void WriterPaymentsTab::toast(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

void WriterPaymentsTab::build() {
  const LuxColors c = LuxColors::current();
  list_->setIndicatorColour(c.accent());
  // Loading is tested before the error, because a new load leaves the former error in place until
  // its reply arrives; the other way round a retry would go on showing the error page.
  if (state_->loading) {
    clearLayout(spinnerPage_->layout());
    auto* arc = new BusyArc(c.accent(), 3, 30);
    arc->setObjectName(QStringLiteral("paySpinner"));
    arc->setFixedSize(40, 40);
    spinnerPage_->layout()->addWidget(arc);
    stack_->setCurrentWidget(spinnerPage_);
    return;
  }
  if (state_->error) {
    clearLayout(errorPage_->layout());
    errorPage_->layout()->addWidget(errorView(c));
    stack_->setCurrentWidget(errorPage_);
    return;
  }
  stack_->setCurrentWidget(list_);
  // The search field outlives the rebuild (a save reply, a theme change) with its caret and focus;
  // the list keeps its place.
  if (search_) {
    // The field moves to the tab before the list is cleared, which would otherwise take it along
    // with its section. Focus is noted first, since a hidden widget loses it.
    keepFocus(search_);
    search_->hide();
    search_->setParent(this);
  }
  list_->clear();
  // Stays at -1 until the upper sections stand. Setting the search text below can emit
  // `filterChanged` in the middle of the build, and `buildRows()` then returns at once instead of
  // cutting the list at an old position.
  rowsSection_ = -1;
  if (state_->_running())
    list_->addWidget(luxInset(_note(kRunningNote, PayHues::orange()), 14, 12, 14, 0));
  else if (!state_->mayEdit)
    list_->addWidget(luxInset(_note(kViewOnlyNote, PayHues::blue()), 14, 12, 14, 0));
  // The card stands only when earlier months still have something unpaid, so the number of
  // sections above the rows varies.
  if (!state_->olderUnpaid.empty()) list_->addWidget(luxInset(_olderCard(c), 14, 12, 14, 0));
  list_->addWidget(luxInset(_summaryCard(c), 14, 12, 14, 0));
  // Chips and search: made once per month state, so typing keeps its field.
  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("payControls"));
  auto* cl = new QVBoxLayout(controls);
  cl->setContentsMargins(14, 12, 14, 4);
  cl->setSpacing(10);
  auto* chips = new QWidget;
  // Left with just a stretch here: `buildRows()` finds the widget by this name and fills it, so
  // the chips have one place where they are made.
  chips->setObjectName(QStringLiteral("payChips"));
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  chipRow->addStretch(1);
  cl->addWidget(chips);
  auto* searchBox = new LuxTintBox(c.glass(), c.border(), 12);
  auto* sl = new QHBoxLayout(searchBox);
  sl->setContentsMargins(12, 2, 12, 2);
  sl->addWidget(new Icon(QStringLiteral("search"), 20, c.textMuted()));
  if (!search_) {
    search_ = new QLineEdit(state_->query);
    search_->setObjectName(QStringLiteral("paySearch"));
    search_->setPlaceholderText(QStringLiteral("লেখকের নাম খুঁজুন..."));
    search_->setFrame(false);
    search_->setFont(luxTextFont(13.5));
    search_->setMinimumHeight(40);
    // Connected after the field got its first text, so making it does not count as a new query.
    // Every later change, typed or set, goes through the state and comes back as `filterChanged`.
    connect(search_, &QLineEdit::textChanged, state_, [this](const QString& t) { state_->setQuery(t); });
  } else if (search_->text() != state_->query) {
    search_->setText(state_->query);
  }
  // The field is older than this build, so its colours are set again each time to follow the
  // theme. The placeholder takes its colour from the palette.
  search_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:%1}").arg(c.text().name()));
  QPalette pal = search_->palette();
  pal.setColor(QPalette::PlaceholderText, c.textMuted());
  search_->setPalette(pal);
  sl->addWidget(search_, 1);
  search_->show();
  cl->addWidget(searchBox);
  list_->addWidget(controls);
  // The rows begin after the sections added so far: with a note, the summary and the controls this
  // is 3, and a later filter change keeps those three and replaces the rest.
  rowsSection_ = list_->sectionCount();
  buildRows();
}

void WriterPaymentsTab::buildRows() {
  // A filter change can arrive while the spinner or the error page is in front. The list behind it
  // is then left alone, as the `build()` after the next good reply draws the rows with the current
  // filter.
  if (rowsSection_ < 0 || state_->loading || state_->error) return;
  const LuxColors c = LuxColors::current();
  // The chips follow the filter.
  if (auto* chips = list_->content()->findChild<QWidget*>(QStringLiteral("payChips"))) {
    auto* row = static_cast<QHBoxLayout*>(chips->layout());
    clearLayout(row);
    // The paid and unpaid counts come from the service's summary and the first count from all rows
    // of the month, so a name search does not change the numbers on the chips.
    const Json& s = state_->summary;
    row->addWidget(state_->_chip(c, QStringLiteral("all"),
                                 QStringLiteral("সব (") + toBn(qint64(state_->rows.size())) + ")"));
    row->addWidget(state_->_chip(c, QStringLiteral("unpaid"),
                                 QStringLiteral("বাকি (") + toBn(asInt(json::at(s, "unpaid_count"))) + ")"));
    row->addWidget(
        state_->_chip(c, QStringLiteral("paid"),
                      QStringLiteral("দেওয়া হয়েছে (") + toBn(asInt(json::at(s, "paid_count"))) + ")"));
    row->addStretch(1);
  }
  // Drops the rows of the former filter but keeps the sections above them, the search field among
  // them, so typing goes on undisturbed.
  list_->truncate(rowsSection_);
  const QList<Json> shown = state_->visibleRows();
  // A month without rows and a filter or search that leaves none get different texts, so that an
  // empty list is not mistaken for an empty month.
  if (shown.isEmpty()) {
    QLabel* empty = luxLabel(state_->rows.empty() ? QStringLiteral("এই মাসে কোনো লেখকের প্রাপ্য নেই")
                                                  : QStringLiteral("এই তালিকায় কেউ নেই"),
                             13, 400, c.textMuted(), {.wrap = true, .name = "payEmpty"});
    empty->setAlignment(Qt::AlignCenter);
    list_->addWidget(luxInset(empty, 14, 40, 14, 20));
    return;
  }
  for (const Json& row : shown) list_->addWidget(luxInset(_rowCard(c, row), 14, 6, 14, 4));
  auto* foot = new QWidget;
  foot->setFixedHeight(24);
  list_->addWidget(foot);
}

QWidget* WriterPaymentsTab::errorView(const LuxColors& c) {
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setAlignment(Qt::AlignCenter);
  l->setSpacing(14);
  QLabel* msg =
      luxLabel(state_->error.value_or(QString()), 13, 400, c.textMuted(), {.wrap = true, .name = "payError"});
  msg->setAlignment(Qt::AlignCenter);
  l->addWidget(msg);
  auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা করুন"));
  retry->setObjectName(QStringLiteral("payRetry"));
  retry->setCursor(Qt::PointingHandCursor);
  retry->setFont(luxTextFont(13, 600));
  retry->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;"
                                      "border-radius:18px;padding:8px 18px}")
                           .arg(c.accentText().name(), withAlphaPct(c.accent(), 60).name(QColor::HexArgb)));
  // The load emits `changed` at once and the spinner page comes to the front. This view stays
  // behind it until the next error replaces it.
  connect(retry, &QPushButton::clicked, this, [this]() { state_->_load(); });
  l->addWidget(retry, 0, Qt::AlignCenter);
  return box;
}

QWidget* WriterPaymentsTab::_note(const QString& text, const QColor& colour) {
  auto* box = new LuxTintBox(withAlphaPct(colour, 10), QColor(), 12);
  box->setObjectName(QStringLiteral("payNote"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(12, 10, 12, 10);
  QLabel* t = luxLabel(text, 11.5, 600, colour, {.wrap = true, .name = "payNoteText"});
  l->addWidget(t);
  return box;
}

// The three amounts are shown as the service sent them, not added up from the rows, so they hold
// for the whole month whatever the filter shows.
QWidget* WriterPaymentsTab::_summaryCard(const LuxColors& c) {
  const Json& s = state_->summary;
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("paySummary"));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(8);
  struct SummaryBox {
    const char* key;
    QString label;
    QColor colour;
  };
  // The key serves twice, as the field read from the summary and as the end of the box's object
  // name. While the month runs, the due is labelled as an estimate.
  const SummaryBox defs[] = {
      {"due", state_->_running() ? QStringLiteral("মোট প্রাপ্য (আনুমানিক)") : QStringLiteral("মোট প্রাপ্য"),
       c.accentText()},
      {"paid", QStringLiteral("দেওয়া হয়েছে"), c.green()},
      {"left", QStringLiteral("বাকি"), PayHues::red()},
  };
  for (const SummaryBox& d : defs) {
    auto* box = new LuxTintBox(withAlphaPct(d.colour, 10), withAlphaPct(d.colour, 45), 14);
    box->setObjectName(QStringLiteral("sum-") + QString::fromLatin1(d.key));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(8, 10, 8, 10);
    bl->setSpacing(2);
    auto* amount =
        new FitText(sales::_tk(asInt(json::at(s, d.key))), luxTextFont(17, 800), d.colour, Qt::AlignCenter);
    amount->setObjectName(QStringLiteral("amount"));
    bl->addWidget(amount);
    QLabel* label = luxLabel(d.label, 10.5, 500, c.textMuted(), {.wrap = true, .name = "sumLabel"});
    label->setAlignment(Qt::AlignCenter);
    bl->addWidget(label);
    boxes->addWidget(box, 1);
  }
  v->addLayout(boxes);
  const qint64 paidCount = asInt(json::at(s, "paid_count"));
  const qint64 unpaidCount = asInt(json::at(s, "unpaid_count"));
  // The total is the sum of both counts: 3 paid and 5 unpaid read as 3 of 8 writers.
  v->addWidget(luxLabel(toBn(paidCount + unpaidCount) + QStringLiteral(" জন লেখকের মধ্যে ") + toBn(paidCount) +
                            QStringLiteral(" জনকে দেওয়া হয়েছে"),
                        11.5, 400, c.textMuted(), {.wrap = true, .name = "sumLine"}));
  return card;
}

QWidget* WriterPaymentsTab::_olderCard(const LuxColors& c) {
  const QColor red = PayHues::red();
  auto* box = new LuxTintBox(withAlphaPct(red, 7), withAlphaPct(red, 35), 14);
  box->setObjectName(QStringLiteral("payOlder"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(12, 10, 12, 10);
  l->setSpacing(4);
  l->addWidget(
      luxLabel(QStringLiteral("⚠️ আগের মাসের টাকা এখনো বাকি"),
               12.5, 700, red, {.wrap = true}));
  // One line for each earlier month, with its label, the number of writers and the amount left. An
  // entry whose "ym" cannot be read still gets a line, labelled with month 1 and year 0.
  for (const Json& m : state_->olderUnpaid)
    l->addWidget(luxLabel(QStringLiteral("• ") + payouts::_ymLabel(asText(json::at(m, "ym"))) +
                              QStringLiteral(": ") + toBn(asInt(json::at(m, "count"))) +
                              QStringLiteral(" জন লেখকের ") + sales::_tk(asInt(json::at(m, "amount"))),
                          12, 500, c.text(), {.wrap = true, .name = "olderLine"}));
  l->addWidget(luxLabel(QStringLiteral("ওপরের ‹ বোতাম দিয়ে সেই মাসে গিয়ে টাকা দেওয়ার চিহ্ন দিন।"), 11, 400,
                        c.textMuted(), {.wrap = true}));
  return box;
}

// The handlers keep their own copy of the row, since the list it came from is gone once
// `buildRows()` returns. A tap therefore works with the values that the card shows.
QWidget* WriterPaymentsTab::_rowCard(const LuxColors& c, const Json& row) {
  const bool paid = rowPaid(row);
  const qint64 writerId = asInt(json::at(row, "writer_id"));
  const bool editable = state_->editable();
  const qint64 due = asInt(json::at(row, "amount_due"));
  const qint64 paidAmount = asInt(json::at(row, "amount_paid"));
  const QColor green = c.green();
  auto* card = paid ? new LuxTintBox(withAlphaPct(green, 6), withAlphaPct(green, 50), 14)
                    : new LuxTintBox(c.surface(), c.border(), 14);
  card->setObjectName(QStringLiteral("rowCard"));
  // `rowCard()` finds the card again by this property.
  card->setProperty("writerId", writerId);
  card->setProperty("paid", paid);
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(6, 10, 12, 10);
  h->setSpacing(6);
  // Stays empty when the month may not be edited, and an empty handler is what makes the check box
  // inert and pale.
  std::function<void()> onCheck;
  if (editable)
    onCheck = [this, row, paid, writerId]() {
      // Asked at the tap and not when the card is made, because the start of a save does not
      // redraw the cards.
      if (state_->saving.contains(writerId)) return;
      if (paid)
        _unpay(row);
      else
        _openPayForm(row);
    };
  auto* check = new PayCheck(paid, green, c.textMuted(), onCheck);
  check->setObjectName(QStringLiteral("payCheck"));
  h->addWidget(check, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  auto* top = new QHBoxLayout;
  // One line, cut with an ellipsis: the due stays at the far right.
  auto* name = new ElidedLine(asText(json::at(row, "name")), luxTextFont(14, 700), c.accentText());
  name->setObjectName(QStringLiteral("rowName"));
  top->addWidget(name, 1);
  top->addWidget(luxLabel(sales::_tk(due), 14, 800, paid ? green : c.text(), {.name = "rowDue"}));
  col->addLayout(top);
  col->addWidget(luxLabel(QStringLiteral("🛒 একক বই বিক্রির ৪০% = ") +
                              sales::_tk(asInt(json::at(row, "book_royalty"))),
                          11.5, 400, c.textMuted(), {.wrap = true, .name = "rowRoyalty"}));
  if (paid) {
    QString line = QStringLiteral("✔ ") + sales::_tk(paidAmount) + QStringLiteral(" দেওয়া হয়েছে · ") +
                   asText(json::at(row, "method_label"));
    const QString ref = asText(json::at(row, "account_ref"));
    if (!ref.isEmpty()) line += QStringLiteral(" · ") + ref;
    col->addWidget(luxLabel(line, 12, 700, green, {.wrap = true, .name = "rowPaidLine"}));
    // A paid row without a usable date leaves the date part empty, and the delay is added only
    // when there is one.
    QString when = QStringLiteral("📅 ") + payouts::_bnDate(asText(json::at(row, "paid_at")));
    const QString delay = WriterPaymentsTabState::_delayText(json::at(row, "delay"));
    if (!delay.isEmpty()) when += QStringLiteral(" · ") + delay;
    col->addWidget(luxLabel(when, 11.5, 400, c.textMuted(), {.wrap = true, .name = "rowWhen"}));
    // With 500 due, a payment of 450 adds a line saying 50 too little and one of 520 a line saying
    // 20 too much; an exact payment adds none.
    if (paidAmount < due)
      col->addWidget(luxLabel(QStringLiteral("⚠️ প্রাপ্যের চেয়ে ") +
                                  sales::_tk(due - paidAmount) + QStringLiteral(" কম দেওয়া হয়েছে"),
                              11.5, 600, PayHues::orange(), {.wrap = true, .name = "rowGap"}));
    else if (paidAmount > due)
      col->addWidget(luxLabel(QStringLiteral("প্রাপ্যের চেয়ে ") + sales::_tk(paidAmount - due) +
                                  QStringLiteral(" বেশি দেওয়া হয়েছে"),
                              11.5, 600, PayHues::orange(), {.wrap = true, .name = "rowGap"}));
    const QString note = asText(json::at(row, "note"));
    if (!note.isEmpty())
      col->addWidget(
          luxLabel(QStringLiteral("📝 ") + note, 11.5, 400, c.textMuted(), {.wrap = true, .name = "rowNote"}));
    // A paid row has two ways to change: this button opens the form with the stored payment, while
    // its check box takes the mark away.
    if (editable) {
      auto* fix = new QPushButton(QStringLiteral("ঠিক করুন"));
      fix->setObjectName(QStringLiteral("rowFix"));
      fix->setCursor(Qt::PointingHandCursor);
      fix->setFont(luxTextFont(12, 600));
      fix->setIcon(payIcon(QStringLiteral("edit"), 16, c.accentText()));
      fix->setStyleSheet(
          QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:4px 6px}")
              .arg(c.accentText().name()));
      connect(fix, &QPushButton::clicked, this, [this, row, writerId]() {
        if (!state_->saving.contains(writerId)) _openPayForm(row);
      });
      col->addWidget(fix, 0, Qt::AlignRight);
    }
  } else if (editable) {
    col->addWidget(luxLabel(QStringLiteral("টাকা দেওয়ার পর বাম পাশের ঘরে টিক দিন"), 11, 400, c.textMuted(),
                            {.wrap = true, .name = "rowHint"}));
  }
  h->addLayout(col, 1);
  return card;
}

// ---- pay form -------------------------------------------------------------------------------------

QCoro::Task<std::optional<PayFormResult>> WriterPaymentsTab::askPayForm(const Json& row) {
  // Builds the dialog, waits for it and returns the entries, or nothing when it was cancelled. The
  // entries live in a shared object because the method chips, the date picker and the save button
  // all write to it at different times. The form sends nothing itself; the caller does.
  const LuxColors c = LuxColors::current();
  auto form = std::make_shared<PayFormResult>();
  const bool paid = rowPaid(row);
  form->method = asText(json::at(row, "method"));
  // A stored method that is no longer offered is dropped. It would have no chip to show it, yet it
  // would pass the check on save and be sent unseen.
  if (!state_->hasMethod(form->method)) form->method.clear();
  form->account = asText(json::at(row, "account_ref"));
  form->note = asText(json::at(row, "note"));
  // A paid row starts from what was paid, so that a correction begins with the booked amount; an
  // unpaid one starts from the full due.
  form->amountText = QString::number(asInt(json::at(row, paid ? "amount_paid" : "amount_due")));
  const auto stamp = sales::parseBdStamp(asText(json::at(row, "paid_at")));
  // The stored payment day is kept when it can be read; otherwise the form starts with today in
  // Bangladesh.
  form->date = stamp ? stamp->date() : todayBd();

  auto* box = new PayFormBox(c.surface(), c.border());
  box->setObjectName(QStringLiteral("payForm"));
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(22, 18, 22, 14);
  outer->setSpacing(12);
  outer->addWidget(luxLabel(QStringLiteral("💸 ") + asText(json::at(row, "name")), 17, 700, c.accentText(),
                            {.wrap = true, .name = "payFormTitle"}));
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") + luxScrollBarCss(c));
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  content->setStyleSheet(QStringLiteral("QWidget{background:transparent}"));
  auto* l = new QVBoxLayout(content);
  l->setContentsMargins(0, 0, 4, 0);
  l->setSpacing(8);
  // Padded with zeros because `_ymLabel()` reads fixed positions: March 2025 must be "2025-03", as
  // "2025-3" would fall back to month 1.
  const QString ym = QStringLiteral("%1-%2")
                         .arg(state_->year, 4, 10, QLatin1Char('0'))
                         .arg(state_->month, 2, 10, QLatin1Char('0'));
  l->addWidget(luxLabel(
      payouts::_ymLabel(ym) + QStringLiteral("-এর প্রাপ্য: ") + sales::_tk(asInt(json::at(row, "amount_due"))),
      13.5, 700, c.text(), {.wrap = true, .name = "payFormDue"}));
  l->addWidget(luxLabel(QStringLiteral("কোন মাধ্যমে দিয়েছেন?"), 12, 400, c.textMuted()));
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("payMethods"));
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  // A copy, so a reload of the month while the dialog is open does not change the choices under
  // the user.
  auto methods = state_->methods;
  auto redrawChips = std::make_shared<std::function<void()>>();
  *redrawChips = [chipRow, methods, form, c, redrawChips]() {
    // All chips are made anew on every choice, since the colours of both the old and the new
    // choice change with it.
    clearLayout(chipRow);
    for (const auto& [key, label] : methods) {
      const QString k = key;
      // The label as it stands: "&" is no mnemonic here.
      auto* chip = new QPushButton(QString(label).replace(u'&', QStringLiteral("&&")));
      chip->setObjectName(QStringLiteral("method-") + key);
      chip->setCursor(Qt::PointingHandCursor);
      chip->setFont(luxTextFont(12, 600));
      chip->setCheckable(true);
      // A click on the chosen chip unchecks the button by itself. The redraw checks it again from
      // the form, so a method once picked can be changed but not taken away.
      chip->setChecked(form->method == key);
      const bool on = form->method == key;
      chip->setStyleSheet(
          QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:8px;"
                         "padding:6px 12px}")
              .arg((on ? c.accentText() : c.textMuted()).name(),
                   on ? withAlphaPct(c.accent(), 20).name(QColor::HexArgb) : QStringLiteral("transparent"),
                   (on ? withAlphaPct(c.accent(), 45) : c.border2()).name(QColor::HexArgb)));
      std::weak_ptr<std::function<void()>> again = redrawChips;
      QObject::connect(chip, &QPushButton::clicked, chipRow, [form, k, again]() {
        // The choice is stored at once but the redraw is queued, because it clears the layout
        // holding the very button whose click is still being handled.
        form->method = k;
        if (auto fn = again.lock())
          QMetaObject::invokeMethod(
              qApp, [fn]() { (*fn)(); }, Qt::QueuedConnection);
      });
      chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
  };
  (*redrawChips)();
  l->addWidget(chips);
  const QString fieldCss =
      QStringLiteral(
          "QLineEdit{color:%1;background:%2;border:1px solid %3;border-radius:10px;padding:8px 10px}")
          .arg(c.text().name(), c.surface2().name(QColor::HexArgb), c.border2().name(QColor::HexArgb));
  // Puts a label and its field into the form in one style, so the order of the calls is the order
  // on screen.
  auto addField = [&](const QString& label, QLineEdit* field) {
    l->addWidget(luxLabel(label, 11.5, 600, c.textMuted()));
    field->setStyleSheet(fieldCss);
    field->setFont(luxTextFont(13));
    QPalette p = field->palette();
    p.setColor(QPalette::PlaceholderText, c.textMuted());
    field->setPalette(p);
    l->addWidget(field);
  };
  auto* account = new QLineEdit(form->account);
  account->setObjectName(QStringLiteral("payAccount"));
  account->setPlaceholderText(QStringLiteral("যেমন 017XXXXXXXX বা TxID"));
  addField(QStringLiteral("নম্বর / TxID / ব্যাংক হিসাব"), account);
  auto* amount = new QLineEdit(form->amountText);
  amount->setObjectName(QStringLiteral("payAmount"));
  // Digits only: a sign or a fraction would send a refund or an amount the service cannot book.
  amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), amount));
  amount->setInputMethodHints(Qt::ImhDigitsOnly);
  // Leaves room at the left for the ৳ sign, which is a label laid over the field at x 12 and not
  // part of its text; the amount read on save is digits alone.
  amount->setTextMargins(18, 0, 0, 0);
  addField(QStringLiteral("কত টাকা দিয়েছেন"), amount);
  auto* prefix = luxLabel(QStringLiteral("৳ "), 13, 700, c.textMuted());
  prefix->setParent(amount);
  prefix->move(12, 9);
  l->addWidget(luxLabel(QStringLiteral("কবে দিয়েছেন"), 11.5, 600, c.textMuted()));
  auto* dateButton = new QPushButton(payouts::_bnDate(form->date.toString(QStringLiteral("yyyy-MM-dd"))));
  dateButton->setObjectName(QStringLiteral("payDate"));
  dateButton->setCursor(Qt::PointingHandCursor);
  dateButton->setFont(luxTextFont(13));
  dateButton->setIcon(payIcon(QStringLiteral("calendar_today"), 18, c.accentText()));
  // Mirrors the button so that the calendar icon stands to the right of the date.
  dateButton->setLayoutDirection(Qt::RightToLeft);
  dateButton->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:10px;"
                     "padding:8px 10px;text-align:right}")
          .arg(c.text().name(), c.surface2().name(QColor::HexArgb), c.border2().name(QColor::HexArgb)));
  QPointer<WriterPaymentsTab> self(this);
  connect(dateButton, &QPushButton::clicked, dateButton, [self, form, dateButton]() {
    if (!self) return;
    // The coroutine takes its objects as parameters, which are copied into its frame. Captures
    // would live in the lambda object, which is gone while the picker is still open.
    [](QPointer<WriterPaymentsTab> tab, std::shared_ptr<PayFormResult> f,
       QPointer<QPushButton> b) -> QCoro::Task<> {
      // Days from 1 January 2024 up to tomorrow in Bangladesh can be picked.
      const QDate last = todayBd().addDays(1);
      const auto picked =
          co_await pickDate(b ? static_cast<QWidget*>(b) : tab.data(), f->date, QDate(2024, 1, 1), last);
      // A dismissed picker or a form closed in the meantime leaves the date as it was.
      if (!picked || !b) co_return;
      f->date = *picked;
      b->setText(payouts::_bnDate(picked->toString(QStringLiteral("yyyy-MM-dd"))));
    }(self, form, dateButton);
  });
  l->addWidget(dateButton);
  auto* note = new QLineEdit(form->note);
  note->setObjectName(QStringLiteral("payNoteField"));
  addField(QStringLiteral("নোট (ইচ্ছা হলে)"), note);
  l->addWidget(luxLabel(QStringLiteral("সেভ করলে এই মাসের হিসাব লক হয়ে যাবে — অঙ্ক আর বদলাবে না।"), 11, 400,
                        c.textMuted(), {.wrap = true}));
  scroll->setWidget(content);
  // Asks for the height of the content plus 8, at most 520: content of 400 gets 408, content of
  // 600 gets 520 and scrolls.
  scroll->setMinimumHeight(std::min(520, content->sizeHint().height() + 8));
  outer->addWidget(scroll, 1);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("বাতিল"));
  cancel->setObjectName(QStringLiteral("payCancel"));
  cancel->setCursor(Qt::PointingHandCursor);
  cancel->setFont(luxTextFont(13, 600));
  cancel->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:8px 12px}")
          .arg(c.textMuted().name()));
  auto* save = new QPushButton(QStringLiteral("✔ দেওয়া হয়েছে — সেভ"));
  save->setObjectName(QStringLiteral("paySave"));
  save->setCursor(Qt::PointingHandCursor);
  save->setFont(luxTextFont(13, 700));
  save->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:10px;"
                                     "padding:9px 16px}")
                          .arg(c.green().name()));
  actions->addWidget(cancel);
  actions->addWidget(save);
  outer->addLayout(actions);
  connect(cancel, &QPushButton::clicked, box, [box]() { OverlayHost::close(box, false); });
  connect(save, &QPushButton::clicked, box, [this, box, form, account, amount, note]() {
    // Without a method the dialog stays open and keeps what was typed; a toast asks for the
    // choice. The other entries may be empty.
    if (form->method.isEmpty()) {
      toast(kPickMethod, 4000);
      return;
    }
    // The text fields are read only here, so what was typed before a cancel never reaches the
    // result.
    form->account = account->text();
    form->amountText = amount->text();
    form->note = note->text();
    OverlayHost::close(box, true);
  });
  const QVariant result = co_await showAppDialog(this, box);
  // A dialog closed without a value counts as cancelled, like one closed with false.
  if (!result.isValid() || !result.toBool()) co_return std::nullopt;
  co_return *form;
}

// The row is taken by value because it is still read after the dialog, when the card that passed
// it may be gone.
QCoro::Task<> WriterPaymentsTab::_openPayForm(Json row) {
  const PageGuard guard(this);
  const qint64 writerId = asInt(json::at(row, "writer_id"));
  if (state_->saving.contains(writerId)) co_return;
  const std::optional<PayFormResult> form = co_await askPayForm(row);
  if (!guard.alive() || !form) co_return;
  // Marked only once the form is confirmed; marking it earlier would leave the writer blocked
  // after a cancel.
  state_->saving.insert(writerId);
  // The `true` marks the writer as paid. An amount text that `amountOf()` does not accept is sent
  // as no amount, not as zero.
  const ApiReply r = co_await SubscriptionApi::saveWriterPayment(
      writerId, state_->year, state_->month, true, form->account.trimmed(), form->note.trimmed(),
      amountOf(form->amountText), form->method, form->date.toString(QStringLiteral("yyyy-MM-dd")));
  if (!guard.alive()) co_return;
  // Removed for success and failure alike, so that a failed save can be tried again.
  state_->saving.remove(writerId);
  const Json& m = r["message"];
  toast(m.is_null() ? (r.success() ? QStringLiteral("সেভ হয়েছে") : QStringLiteral("সমস্যা হয়েছে"))
                    : asText(m));
  // The reply of a save carries the month anew, so no second load is needed. A failed one is not
  // applied: that would set the state's error and put the error page in place of the list.
  if (r.success()) state_->_apply(r);
}

// Takes the paid mark back after a confirmation, with the same guards as the form's save: the tab
// must still live after each wait, and a writer whose save is on its way is left alone.
QCoro::Task<> WriterPaymentsTab::_unpay(Json row) {
  const PageGuard guard(this);
  const qint64 writerId = asInt(json::at(row, "writer_id"));
  if (state_->saving.contains(writerId)) co_return;
  const bool yes =
      co_await askConfirm(this, QStringLiteral("\"দেওয়া হয়নি\" করবেন?"),
                          asText(json::at(row, "name")) +
                              QStringLiteral("-এর টাকা দেওয়ার চিহ্ন তুলে দেওয়া হবে (ভুল করে দিয়ে থাকলে)।"),
                          QStringLiteral("হ্যাঁ"), QStringLiteral("না"));
  if (!guard.alive() || !yes) co_return;
  state_->saving.insert(writerId);
  // Sent as not paid, without amount, method or date. The stored account and note go along
  // unchanged.
  const ApiReply r = co_await SubscriptionApi::saveWriterPayment(
      writerId, state_->year, state_->month, false, asText(json::at(row, "account_ref")),
      asText(json::at(row, "note")), std::nullopt, QString(), QString());
  if (!guard.alive()) co_return;
  state_->saving.remove(writerId);
  toast(asText(r["message"]));
  if (r.success()) state_->_apply(r);
}
