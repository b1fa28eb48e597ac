/*
 * Fetches notification log rows for a kind and a reader and shows them as hand-painted cards under
 * a search field. _load stores the reply in rows_, and rebuild makes a new list from the rows that
 * shownRows lets through. Typing changes just search_ and rebuilds from the rows already held,
 * without a request. The search field is the one widget carried over from list to list. Each card
 * works out its own height from the same body lines that it later paints.
 */
#include "core/dates.h"
#include "core/ui/strip_card.h"
#include "screens/admin/notify_log_screen.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "services/notify_api.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/console/console_feedback.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_shadow.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;

namespace {

QFont logEmojiFont() { return luxTextFont(26); }
QFont logReaderFont() { return luxTextFont(14, 800); }
QFont logTitleFont() { return luxTextFont(13.5, 700); }
// Used both to break the body into lines and to paint them; two different fonts would make the
// breaks and the card's height wrong.
QFont logBodyFont() { return luxTextFont(12.5); }
QFont logSmallFont() { return luxTextFont(11.5); }
constexpr double kLogPad = 14;
constexpr double kLogLead = 44;  // the emoji's column

// The body in at most two lines, the second cut with an ellipsis.
QStringList logBodyLines(const QString& body, double width) {
  QStringList out;
  // An empty body or a column without width gives no lines, and the card then closes up by their
  // height.
  if (body.isEmpty() || width <= 0) return out;
  QTextLayout layout(body, logBodyFont());
  layout.beginLayout();
  QList<std::pair<int, int>> spans;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width has to be set before the length is read, since that call is what breaks the line.
    line.setLineWidth(width);
    spans.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  for (int i = 0; i < spans.size() && i < 2; ++i) {
    // With three or more lines the second one takes the whole rest of the body, its line breaks
    // turned into spaces, and is cut at the width. With exactly two, both are shown as they were
    // broken.
    if (i == 1 && spans.size() > 2)
      out << QFontMetricsF(logBodyFont())
                 .elidedText(body.mid(spans[i].first).simplified(), Qt::ElideRight, width);
    else
      out << body.mid(spans[i].first, spans[i].second).trimmed();
  }
  return out;
}

}  // namespace

// ---- card -------------------------------------------------------------------------------------------

NotifyLogCard::NotifyLogCard(const Json& row, std::function<void()> onTap, QWidget* parent)
    : TapWidget(std::move(onTap), parent), row_(row) {
  setObjectName(QStringLiteral("logCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  if (hasTap()) setCursor(Qt::PointingHandCursor);
  // The card's fill (the box painted below, radius 16) hides the aura: its steps pass it by.
  new crm_lux::LuxOpaqueBox(this, QMargins(1, 1, 1, 7), 16);
}

QColor NotifyLogCard::accent() const {
  // A notification that did not reach the phone is red whatever its kind.
  if (!NotifyLogScreen::reached(row_)) return Lux::now().red();
  QString kind = asText(json::at(row_, "kind"));
  // The first "j_" is taken out before the colour is looked up, so "j_abc" gets the colour of
  // "abc".
  if (const qsizetype at = kind.indexOf(QLatin1String("j_")); at >= 0) kind.remove(at, 2);
  return commColor(kind);
}

int NotifyLogCard::heightForWidth(int w) const {
  const double textW = w - 2 * kLogPad - kLogLead;
  const int bodyLines = int(logBodyLines(asText(json::at(row_, "body")), textW).size());
  // The fixed parts add up to 88: 28 of padding, 20 each for reader and title, a gap of 4 and 16
  // for the small line. Two body lines make it 124. paintEvent uses the same line heights, so a
  // change must be made in both places.
  return int(kLogPad * 2 + 20 + 20 + bodyLines * 18 + 4 + 16);
}

void NotifyLogCard::paintEvent(QPaintEvent* e) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -6.5);
  const QColor accent = this->accent();
  paintStripCard(p, box, 16, lux.panel(), withAlphaPct(accent, 45), accent);
  // A repaint of the rim alone (the aura stepping on around the card) lays out no text: only the
  // lines it reaches are drawn.
  const auto reached = [e](const QRectF& r) { return e->region().intersects(r.toAlignedRect()); };

  const double x = box.left() + kLogPad + kLogLead;
  const double w = box.width() - 2 * kLogPad - kLogLead;
  double y = box.top() + kLogPad;
  if (const QRectF emoji(box.left() + kLogPad, y, kLogLead - 8, 34); reached(emoji)) {
    p.setFont(logEmojiFont());
    p.setPen(lux.ink());
    p.drawText(emoji, Qt::AlignLeft | Qt::AlignTop, asText(json::at(row_, "emoji")));
  }
  const auto line = [&](const QString& text, const QFont& font, const QColor& colour, double h) {
    if (!reached(QRectF(x, y, w, h))) {
      // A skipped line still moves y down, or the lines after it would be drawn too high.
      y += h;
      return;
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(x, y, w, h), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(text, Qt::ElideRight, w));
    y += h;
  };
  if (!reached(QRectF(x, y, w, box.bottom() - y))) return;  // nor breaks the body into lines
  line(NotifyLogScreen::readerLine(row_), logReaderFont(), lux.ink(), 20);
  line(asText(json::at(row_, "title")), logTitleFont(), lux.ink(), 20);
  for (const QString& l : logBodyLines(asText(json::at(row_, "body")), w))
    line(l, logBodyFont(), lux.muted(), 18);
  y += 4;
  const bool ok = NotifyLogScreen::reached(row_);
  line(NotifyLogScreen::smallLine(row_), logSmallFont(), ok ? lux.muted() : lux.red(), 16);
}

// ---- page -------------------------------------------------------------------------------------------

NotifyLogScreen::NotifyLogScreen(QString kind, QString title, qint64 readerId)
    : LuxPage(title.isEmpty() ? QStringLiteral("নোটিফিকেশনের লগ") : QStringLiteral("লগ — ") + title),
      kind_(std::move(kind)),
      readerId_(readerId) {
  setObjectName(QStringLiteral("NotifyLogScreen"));
  rebuild(false);
  _load();
}

bool NotifyLogScreen::passes(const Json& row, const QString& search) {
  const QString q = search.trimmed().toLower();
  if (q.isEmpty()) return true;
  // The three fields are joined by blanks into one text, so a search may run across them: "c d"
  // finds a row with the name "abc" and the title "def".
  const QString hay = asText(json::at(row, "name")) + u' ' + asText(json::at(row, "title")) + u' ' +
                      asText(json::at(row, "body"));
  return hay.toLower().contains(q);
}

bool NotifyLogScreen::reached(const Json& row) { return crm_lux::lxN(json::at(row, "sent_ok")) == 1; }

QString NotifyLogScreen::readerLine(const Json& row) {
  const qint64 id = crm_lux::lxN(json::at(row, "user_id"));
  // An id below 1 stands for a message to everyone. A single reader without a name is shown by
  // number instead, such as #42.
  if (id < 1) return QStringLiteral("সবাইকে একসাথে");
  const Json& name = json::at(row, "name");
  if (name.is_null()) return QStringLiteral("পাঠক #") + QString::number(id);
  return asText(name);
}

QString NotifyLogScreen::smallLine(const Json& row) {
  QString s =
      asText(json::at(row, "label")) + QStringLiteral(" · ") + crm_lux::lxWhen(json::at(row, "created_at"));
  if (!reached(row)) s += QStringLiteral(" · ফোনে পৌঁছায়নি");
  return s;
}

std::pair<QString, QString> NotifyLogScreen::periodEnding(QDate today) {
  // Both ends count, so 29 days back makes a period of 30 days: 30 June gives 1 June to 30 June.
  return {_ymd(today.addDays(-29)), _ymd(today)};
}

QList<Json> NotifyLogScreen::shownRows() const {
  QList<Json> out;
  for (const Json& r : rows_) {
    // The limit counts rows that passed, not rows looked at, so a match far down in rows_ is still
    // found while fewer than 200 came before it.
    if (out.size() >= kMaxRows) break;
    if (passes(r, search_)) out << r;
  }
  return out;
}

ScrollList* NotifyLogScreen::list() const { return list_; }

crm_lux::LuxSearch* NotifyLogScreen::searchField() const { return field_; }

QList<NotifyLogCard*> NotifyLogScreen::cards() const {
  if (!list_) return {};
  QList<NotifyLogCard*> out = list_->content()->findChildren<NotifyLogCard*>();
  // findChildren returns the cards in the order of the widget tree, so they are sorted by their
  // height in the window to get them top to bottom.
  std::sort(out.begin(), out.end(), [](NotifyLogCard* a, NotifyLogCard* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  return out;
}

void NotifyLogScreen::openReader(const Json& row) {
  const qint64 id = crm_lux::lxN(json::at(row, "user_id"));
  // A message to everyone has no single profile to open. rebuild gives such rows no tap, but this
  // method can also be called directly.
  if (id < 1) return;
  const auto [from, to] = periodEnding(QDate::currentDate());
  PageRoutes::open(this, PageRoute::crmReaderProfile, QVariant::fromValue(ReaderPeriod{id, from, to}));
}

void NotifyLogScreen::onSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  rebuild(false);
}

void NotifyLogScreen::rebuild(bool stagger) {
  // loading_ starts true and nothing here raises it again after the first reply, so the pulse
  // shows just once and a reload keeps the list in view.
  if (loading_) {
    auto* holder = new QWidget;
    auto* lay = new QVBoxLayout(holder);
    auto* pulse = new crm_lux::LuxPulse(Lux::now().gold(), 14);
    pulse->setObjectName(QStringLiteral("logLoading"));
    lay->addWidget(pulse, 0, Qt::AlignCenter);
    setBody(holder);
    return;
  }
  // The search field lives on across rebuilds, so typing keeps its focus and caret.
  const bool focused = field_ && field_->field()->hasFocus();
  if (!field_) {
    QPointer<NotifyLogScreen> self(this);
    field_ = new crm_lux::LuxSearch(QStringLiteral("নাম বা লেখা খুঁজুন…"), [self](const QString& t) {
      if (self) self->onSearch(t);
    });
    field_->setObjectName(QStringLiteral("logSearch"));
  }
  // Taken out of the old list first, because Qt deletes a child together with its parent. Changing
  // the parent also costs the field its focus, which is why that was noted above and is given back
  // after setBody.
  field_->setParent(nullptr);
  QList<QWidget*> children{field_};
  const QList<Json> shown = shownRows();
  // The field stays above the empty note, so a search without a match can still be changed.
  if (shown.isEmpty()) {
    auto* empty = new crm_lux::LuxEmpty(kNothing);
    empty->setObjectName(QStringLiteral("logEmpty"));
    children << empty;
  }
  QPointer<NotifyLogScreen> self(this);
  for (const Json& r : shown) {
    // Left empty for a message to everyone, and the card then shows no pointing hand.
    std::function<void()> tap;
    if (crm_lux::lxN(json::at(r, "user_id")) >= 1)
      tap = [self, r]() {
        if (self) self->openReader(r);
      };
    children << new NotifyLogCard(r, tap);
  }
  // The kit's list (commList) with the reveal only on a fresh load, not on every key of the search.
  ScrollList* list =
      consoleList(children, weakReload(this, &NotifyLogScreen::_load), QMargins(14, 4, 14, 40), stagger,
                  {[](bool dark) { return Lux(dark).gold(); }, [](bool dark) { return Lux(dark).panel(); }});
  list->setObjectName(QStringLiteral("logList"));
  list_ = list;
  setBody(list);
  if (focused) field_->field()->setFocus();
}

QCoro::Task<> NotifyLogScreen::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  // These copies live in the coroutine's frame, so the arguments stay valid during the request
  // even if the page is destroyed.
  const QString kind = kind_;
  const qint64 reader = readerId_;
  const ApiReply reply = co_await NotifyApi::log(kind, reader);
  if (!guard) co_return;
  // Read before loading_ is cleared: it decides both whether a failure empties the rows and
  // whether the cards are revealed one after another.
  const bool first = loading_;
  loading_ = false;
  if (reply.success()) {
    QList<Json> rows;
    for (const Json& r : asList(reply["rows"])) rows << r;
    rows_ = rows;
  } else {
    // A failed reload keeps what was shown: an empty list would read as "nothing sent".
    if (first) rows_.clear();
    commToast(this, reply["message"]);
  }
  // Runs after a failure as well. On the first load that replaces the pulse with the empty note,
  // so the page does not wait forever.
  rebuild(first);
}
