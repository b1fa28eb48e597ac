/*
 * Holds one month of writer payouts as plain fields and narrows its rows by filter and name. A
 * load raises the loading flag, waits for the service and hands the reply to `_apply`, which a
 * successful save also uses, so both end in the same fields and the same `changed` signal. Filter
 * and query changes touch no service data and emit `filterChanged` instead, which lets the tab
 * redraw less. The helpers at the top turn year-month and date texts into Bangla labels.
 */
#include "writer_payments_state.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/ui/page_guard.h"
#include "services/api_reply.h"
#include "screens/sales/sales_report_text.h"
#include "services/subscription_api.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

namespace payouts {

namespace {
// The integer in characters [from, from + n) of the text, when they are all there and read as one.
std::optional<int> payDigitsAt(const QString& text, qsizetype from, qsizetype n) {
  // Without this test a cut text would still read: "2025-3" has no two characters at 5, yet mid()
  // would return "3" and pass it as a month.
  if (text.size() < from + n) return std::nullopt;
  bool ok = false;
  const int v = text.mid(from, n).toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}
}  // namespace

QString _ymLabel(const QString& ym) {
  const int y = payDigitsAt(ym, 0, 4).value_or(0);
  const int m = payDigitsAt(ym, 5, 2).value_or(1);
  return bnMonthClamped(m) + QLatin1Char(' ') + toBn(y);
}

// Anything after the tenth character, such as a time, is ignored. A month outside 1 to 12 is
// clamped, so "2025-00-05" shows month 1, while the day is passed on as read.
QString _bnDate(const QString& text) {
  if (text.size() < 10) return {};
  const int y = payDigitsAt(text, 0, 4).value_or(0);
  const int m = payDigitsAt(text, 5, 2).value_or(1);
  const int d = payDigitsAt(text, 8, 2).value_or(1);
  return bnDayMonthYear(d, std::clamp(m, 1, 12), y);
}

}  // namespace payouts

namespace {

// A choice chip: the label in the accent text colour on the accent at 20 % when selected, muted
// on an outline otherwise.
class PayFilterChip : public TapWidget {
 public:
  PayFilterChip(const LuxColors& c, const QString& label, bool selected, std::function<void()> onTap)
      : label_(label), selected_(selected) {
    setOnTap(std::move(onTap));
    font_ = luxTextFont(11.5, 600);
    fill_ = selected ? withAlphaPct(c.accent(), 20) : QColor(Qt::transparent);
    outline_ = selected ? withAlphaPct(c.accent(), 20) : c.border2();
    text_ = selected ? c.accentText() : c.textMuted();
    setCursor(Qt::PointingHandCursor);
    // The whole 34 of height takes the tap, while the painted box is inset by 2.5 above and below
    // and so stands 29 high.
    setFixedSize(QFontMetrics(font_).horizontalAdvance(label_) + 26, 34);
    setProperty("selected", selected);
    setProperty("label", label);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
    p.setPen(QPen(outline_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(box, 8, 8);
    p.setPen(text_);
    p.setFont(font_);
    p.drawText(box, Qt::AlignCenter, label_);
  }

 private:
  QString label_;
  bool selected_;
  QFont font_;
  QColor fill_, outline_, text_;
};

}  // namespace

WriterPaymentsTabState::WriterPaymentsTabState(int year, int month, QObject* parent)
    : QObject(parent), year(year), month(month) {}

// The flag is raised and announced before the wait so that the spinner shows at once. After the
// wait the guard is tested before a member is touched, since the state may be gone or a newer load
// may have begun.
QCoro::Task<> WriterPaymentsTabState::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading = true;
  emit changed();
  const ApiReply r = co_await SubscriptionApi::getWriterPayments(year, month);
  if (!guard) co_return;
  _apply(r);
}

void WriterPaymentsTabState::_apply(const ApiReply& r) {
  loading = false;
  if (!r.success()) {
    // Only the error is set here: rows, summary and status keep the values of the last good reply.
    error = asText(r["message"], QStringLiteral("লোড করা যায়নি"));
    emit changed();
    return;
  }
  error.reset();
  const Json& s = r["status"];
  // A reply without a status counts as a running month, and `editable()` then stays false even if
  // the service allows edits.
  status = asText(s, QStringLiteral("running"));
  mayEdit = isTrue(r["can_edit"]);
  methods.clear();
  const Json& ms = asMap(r["methods"]);
  for (auto it = ms.begin(); it != ms.end(); ++it)
    methods.append({QString::fromStdString(it.key()), textForm(it.value())});
  summary = asMap(r["summary"]);
  rows = asList(r["rows"]);
  olderUnpaid = asList(r["older_unpaid"]);
  emit changed();
}

bool WriterPaymentsTabState::hasMethod(const QString& key) const {
  for (const auto& m : methods)
    if (m.first == key) return true;
  return false;
}

QString WriterPaymentsTabState::methodLabel(const QString& key) const {
  for (const auto& m : methods)
    if (m.first == key) return m.second;
  return {};
}

// Only "paid" and "unpaid" hold rows back; another key lets them all through to the name test. A
// query of "  AB " becomes "ab" and fits a name with "Ab" anywhere in it.
bool WriterPaymentsTabState::passes(const Json& row, const QString& filter, const QString& query) {
  const Json& paidFlag = json::at(row, "is_paid");
  const bool paid = isTrue(paidFlag);
  if (filter == QLatin1String("paid") && !paid) return false;
  if (filter == QLatin1String("unpaid") && paid) return false;
  const QString q = query.trimmed().toLower();
  return q.isEmpty() || asText(json::at(row, "name")).toLower().contains(q);
}

QList<Json> WriterPaymentsTabState::visibleRows() const {
  QList<Json> out;
  for (const Json& row : rows)
    if (passes(row, filter, query)) out << row;
  return out;
}

void WriterPaymentsTabState::setFilter(const QString& key) {
  // Stored before the signal, because the tab rebuilds its rows inside the emit and reads the
  // filter there.
  filter = key;
  emit filterChanged();
}

void WriterPaymentsTabState::setQuery(const QString& text) {
  query = text;
  emit filterChanged();
}

QWidget* WriterPaymentsTabState::_chip(const LuxColors& colors, const QString& key, const QString& label) {
  // The selected look is fixed when the chip is made. A tap changes the filter, and the tab
  // answers by making new chips.
  auto* chip = new PayFilterChip(colors, label, filter == key, [this, key]() { setFilter(key); });
  chip->setObjectName(QStringLiteral("chip-") + key);
  return chip;
}

// Two months and five days give "২ মাস পরে (মাস শেষের ৫ দিন পরে)"; one month has a wording of its
// own. A part that is zero or less is left out, and with both out the text is empty.
QString WriterPaymentsTabState::_delayText(const Json& delay) {
  if (!delay.is_object()) return {};
  const qint64 m = asInt(json::at(delay, "months_after"));
  const qint64 d = asInt(json::at(delay, "days_after"));
  QString monthPart;
  if (m == 1)
    monthPart = QStringLiteral("পরের মাসে");
  else if (m > 1)
    monthPart = toBn(m) + QStringLiteral(" মাস পরে");
  const QString dayPart =
      d >= 1 ? QStringLiteral("মাস শেষের ") + toBn(d) + QStringLiteral(" দিন পরে") : QString();
  if (monthPart.isEmpty()) return dayPart;
  if (dayPart.isEmpty()) return monthPart;
  return monthPart + QStringLiteral(" (") + dayPart + QLatin1Char(')');
}
