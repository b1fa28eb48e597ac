#include "admin_sales_report_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "screens/sales/writer_payments_state.h"
#include "screens/sales/writer_payments_tab.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

// A month-bar arrow: a chevron in the accent text colour; disabled, muted at 35 % and inert.
QWidget* salesArrow(const LuxColors& c, const QString& icon, bool enabled, std::function<void()> onTap,
                    const QString& name) {
  LuxIconButtonOptions o;
  o.size = 36;
  o.colour = enabled ? c.accentText() : withAlphaPct(c.textMuted(), 35);
  auto* b = new LuxIconButton(c, icon, enabled ? std::move(onTap) : std::function<void()>(), o);
  b->setObjectName(name);
  b->setEnabled(enabled);
  return b;
}

}  // namespace

// ---- payouts section ------------------------------------------------------------------------------

std::pair<int, int> AdminPayoutsSection::todayYm() {
  const QDate d = Clock::nowUtc().addSecs(6 * 3600).date();
  return {d.year(), d.month()};
}

AdminPayoutsSection::AdminPayoutsSection(QWidget* parent)
    : QWidget(parent), bar_(new QWidget), body_(nullptr) {
  const auto [y, m] = todayYm();
  payYear_ = m == 1 ? y - 1 : y;
  payMonth_ = m == 1 ? 12 : m - 1;
  setObjectName(QStringLiteral("payoutsSection"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  bar_->setObjectName(QStringLiteral("payMonthBar"));
  new QHBoxLayout(bar_);
  l->addWidget(bar_);
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  l->addLayout(body_, 1);
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildBar(); });
  showMonth();
}

bool AdminPayoutsSection::isCurrentMonth() const {
  const auto [y, m] = todayYm();
  return payYear_ == y && payMonth_ == m;
}

QString AdminPayoutsSection::monthText() const {
  return payouts::monthName(payMonth_) + QLatin1Char(' ') + luxBn(payYear_);
}

QString AdminPayoutsSection::captionText() const {
  return isCurrentMonth() ? QStringLiteral("এই মাস চলছে")
                          : QStringLiteral("এই মাসের বিক্রির ৪০% লেখকদের প্রাপ্য");
}

void AdminPayoutsSection::shift(int delta) {
  int m = payMonth_ + delta;
  int y = payYear_;
  while (m < 1) {
    m += 12;
    --y;
  }
  while (m > 12) {
    m -= 12;
    ++y;
  }
  const auto [ty, tm] = todayYm();
  if (y > ty || (y == ty && m > tm)) return;
  payYear_ = y;
  payMonth_ = m;
  showMonth();
}

void AdminPayoutsSection::buildBar() {
  const LuxColors c = LuxColors::current();
  auto* row = static_cast<QHBoxLayout*>(bar_->layout());
  clearLayout(row);
  row->setContentsMargins(14, 8, 14, 4);
  row->setSpacing(8);
  prev_ = salesArrow(
      c, QStringLiteral("chevron_left"), true, [this]() { shift(-1); }, QStringLiteral("payPrev"));
  row->addWidget(prev_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* month = colourLabel(monthText(), luxTextFont(16, 700), c.text());
  month->setObjectName(QStringLiteral("payMonth"));
  month->setAlignment(Qt::AlignCenter);
  QLabel* caption =
      colourLabel(captionText(), luxTextFont(11.5, 500), isCurrentMonth() ? c.amber() : c.textMuted());
  caption->setObjectName(QStringLiteral("payCaption"));
  caption->setAlignment(Qt::AlignCenter);
  texts->addWidget(month);
  texts->addWidget(caption);
  row->addLayout(texts, 1);
  next_ = salesArrow(
      c, QStringLiteral("chevron_right"), !isCurrentMonth(), [this]() { shift(1); },
      QStringLiteral("payNext"));
  row->addWidget(next_);
}

void AdminPayoutsSection::showMonth() {
  buildBar();
  if (tab_) retireWidget(tab_);
  tab_ = new WriterPaymentsTab(payYear_, payMonth_);
  body_->addWidget(tab_, 1);
}

// ---- page -----------------------------------------------------------------------------------------

AdminSalesReportScreen::AdminSalesReportScreen(int initialSection)
    : initialSection_(initialSection), root_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("AdminSalesReportScreen"));
  root_->setContentsMargins(0, 0, 0, 0);
  payouts_ = new AdminPayoutsSection;
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
}

void AdminSalesReportScreen::build() {
  const LuxColors c = LuxColors::current();
  // The section outlives a change of look: its month stays.
  if (payouts_) payouts_->setParent(nullptr);
  clearLayout(root_);
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* column = new QWidget;
  column->setMaximumWidth(1040);
  auto* cl = new QVBoxLayout(column);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  // The writers' share is the report's; until the report itself comes it reads as the default.
  const LuxPageHeader header =
      luxPageHeader(c, this, QStringLiteral("বিক্রি প্রতিবেদন"),
                    QStringLiteral("শুধু একক বই বিক্রি · লেখক ") + luxBn(40) + QStringLiteral("%"));
  cl->addWidget(header.widget);
  if (!payouts_) payouts_ = new AdminPayoutsSection;
  cl->addWidget(payouts_, 1);
  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  centre->addStretch(0);
  centre->addWidget(column, 1);
  centre->addStretch(0);
  col->addLayout(centre, 1);
  root_->addWidget(new LuxAmbient(c, body));
}
