// The books and writers sections of the staff sales report. The search fields stay while their
// rows are made anew, so typing never loses the field.
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <algorithm>

#include "core/bn_text.h"
#include "core/sales_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/scroll_list.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/sales/sales_report_widgets.h"
#include "screens/sales/sales_rows.h"
#include "widgets/colour_label.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/json_fields.h"

namespace {

// The stretch of 1 gives all tiles an equal share of the width, whatever their text.
QWidget* statsRow(const QList<QWidget*>& tiles) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("statsRow"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(16, 4, 16, 12);
  l->setSpacing(10);
  for (QWidget* t : tiles) l->addWidget(t, 1);
  return row;
}

}  // namespace

// A missing search field counts as an empty search. The cut to kMaxRows comes after the search
// text and sort key have been applied, so a search can still find a book that lies beyond the cap
// in the full list.
QList<Json> AdminSalesReportScreen::shownBookRows() const {
  QList<Json> rows = salesrep::shownBooks(mapsOf(json::at(data_, "books")),
                                          bookSearch_ ? bookSearch_->text() : QString(), bookSort_);
  if (rows.size() > kMaxRows) rows.resize(kMaxRows);
  return rows;
}

QList<Json> AdminSalesReportScreen::shownWriterRows() const {
  QList<Json> rows = salesrep::shownWriters(mapsOf(json::at(data_, "writers")),
                                            writerSearch_ ? writerSearch_->text() : QString());
  if (rows.size() > kMaxRows) rows.resize(kMaxRows);
  return rows;
}

// ---- books ----------------------------------------------------------------------------------------

void AdminSalesReportScreen::addBooks(const LuxColors& c) {
  const QList<Json> all = mapsOf(json::at(data_, "books"));
  qint64 sold = 0;
  // The comparison adds 1 for each book with a copy sold. With 40 books of which 25 sold, the
  // tiles read 40, 25 and 15.
  for (const Json& b : all) sold += crm_lux::lxN(b, "copies") > 0;
  const qint64 count = all.size();
  list_->addWidget(new LuxRise(
      statsRow({salesMiniStat(c, QStringLiteral("দাম বসানো বই"), luxBnComma(count), c.accent()),
                salesMiniStat(c, QStringLiteral("বিক্রি হয়েছে"), luxBnComma(sold), c.green()),
                salesMiniStat(c, QStringLiteral("একটাও বিক্রি নেই"), luxBnComma(count - sold), c.pink())}),
      0));
  list_->addWidget(bookSearchHolder_);
  bookSearchHolder_->show();
  // Marks where the replaceable part of the list begins. It must be read after the search field is
  // added: any earlier and the next refill would remove the field along with the rows.
  rowsSection_ = list_->sectionCount();
  fillBookRows();
}

// Rebuilds everything below the search field and can be called again after each change of search
// or sort. It does nothing while there is no list or no marked section.
void AdminSalesReportScreen::fillBookRows() {
  if (!list_ || rowsSection_ < 0) return;
  const LuxColors c = LuxColors::current();
  // Drops the old chips, rows and foot before new ones are added; without it each refill would
  // append a second set.
  list_->truncate(rowsSection_);
  list_->addWidget(sales_rows::sortChips(c, bookSort_, period_.mode != QLatin1String("all"),
                                         [this](const QString& key) { setBookSort(key); }));
  const QList<Json> rows = shownBookRows();
  if (rows.isEmpty()) {
    list_->addWidget(
        luxInset(salesEmptyCard(c, QStringLiteral("📚"), QStringLiteral("এখানে কোনো বই নেই")), 16, 0, 16, 0));
  } else {
    const bool compare = period_.mode != QLatin1String("all");
    const LuxColors cc = c;
    const Json data = data_;
    // Both callbacks hold their own copy of the rows, so index i means the same book when its
    // height is measured and when its widget is made.
    list_->addRows(
        int(rows.size()),
        [rows, cc, data, compare](int i, int width) {
          return sales_rows::bookRowHeight(cc, rows.value(i), data, compare, width);
        },
        [this, rows, cc, compare](int i) -> QWidget* {
          QWidget* row = luxInset(
              sales_rows::bookRow(cc, rows.value(i), data_, i, compare, bookSort_ != QLatin1String("unsold")),
              16, 0, 16, 10);
          // The tiles above use step 0, rows 0 to 5 use steps 1 to 6, and all later rows share
          // step 7, so the step does not keep growing in a long list.
          return new LuxRise(row, i < 6 ? i + 1 : 7);
        });
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(28);
  list_->addWidget(foot);
}

// ---- writers --------------------------------------------------------------------------------------

void AdminSalesReportScreen::addWriters(const LuxColors& c) {
  // The tiles are counted over all writers, not the searched ones, so typing does not change them.
  // As with the books, earning goes up by 1 for each writer with revenue above zero.
  const QList<Json> all = mapsOf(json::at(data_, "writers"));
  qint64 royalty = 0, earning = 0;
  for (const Json& w : all) {
    royalty += crm_lux::lxN(w, "royalty");
    earning += crm_lux::lxN(w, "revenue") > 0;
  }
  list_->addWidget(new LuxRise(
      statsRow(
          {salesMiniStat(c, QStringLiteral("লেখকদের মোট প্রাপ্য"), sales::_tk(royalty), c.pink()),
           salesMiniStat(c, QStringLiteral("আয় করেছেন"), luxBn(earning) + QStringLiteral(" জন"), c.green()),
           salesMiniStat(c, QStringLiteral("বই আছে"), luxBn(qint64(all.size())) + QStringLiteral(" জন"),
                         c.accent())}),
      0));
  list_->addWidget(writerSearchHolder_);
  writerSearchHolder_->show();
  // Read after the search field is in place, for the same reason as in addBooks: fillWriterRows
  // cuts the list back to this point.
  rowsSection_ = list_->sectionCount();
  fillWriterRows();
}

// The writers' counterpart of fillBookRows, sharing rowsSection_ with it, so it may run only while
// the writers section is the one in the list.
void AdminSalesReportScreen::fillWriterRows() {
  if (!list_ || rowsSection_ < 0) return;
  const LuxColors c = LuxColors::current();
  list_->truncate(rowsSection_);
  const QList<Json> rows = shownWriterRows();
  qint64 top = 0;
  // The best revenue is taken from all writers, not from the rows left by the search. Otherwise a
  // search for one writer would make that writer the new measure for the row.
  for (const Json& w : mapsOf(json::at(data_, "writers"))) top = std::max(top, crm_lux::lxN(w, "revenue"));
  if (rows.isEmpty()) {
    list_->addWidget(luxInset(
        salesEmptyCard(c, QStringLiteral("✍️"), QStringLiteral("এখানে কোনো লেখক নেই")), 16, 0, 16, 0));
  } else {
    const LuxColors cc = c;
    // Writer rows have one fixed height, so unlike the book rows they need no measuring by width.
    list_->addRows(
        int(rows.size()), [](int, int) { return sales_rows::kWriterRowHeight; },
        [this, rows, cc, top](int i) -> QWidget* {
          QWidget* row = luxInset(sales_rows::writerRow(cc, rows.value(i), i, top), 16, 0, 16, 10);
          return new LuxRise(row, i < 6 ? i + 1 : 7);
        });
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(28);
  list_->addWidget(foot);
}
