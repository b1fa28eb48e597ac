#pragma once
// Private pieces of the review tab list: the row card, the filter chips and the published-catalogue
// header of the approved tab.
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "widgets/review/review_ui.h"
#include "core/ui/tap_widget.h"

// One row of a tab; a tap anywhere opens it. The lock flags say whose lock badge shows.
struct ReviewRowLocks {
  bool review = false;
  bool edit = false;
};
QWidget* reviewRowCard(const RvColors& c, const Json& row, const QString& tab, const QDateTime& nowBd,
                       ReviewRowLocks lockedByOther, std::function<void()> onTap);

// A filter chip of the published header: its key, label, count and an optional mark.
struct ReviewFilterSpec {
  QString key;
  QString label;
  qint64 count = 0;
  QString mark;
};

// The label, a count badge in Bengali digits; gold when selected; a chip with nothing in it (and a
// key) at 55 % unless selected, still choosable.
class ReviewFilterChip : public TapWidget {
  Q_OBJECT
 public:
  static constexpr double kEmptyOpacity = 0.55;
  ReviewFilterChip(const RvColors& colors, ReviewFilterSpec spec, bool selected, QWidget* lead,
                   std::function<void(const QString&)> onTap, QWidget* parent = nullptr);
  const ReviewFilterSpec& spec() const { return spec_; }
  bool isSelected() const { return selected_; }
  double drawnOpacity() const;
  // What the chip reads: the mark, a blank and the label; the label alone without a mark.
  QString shownLabel() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
  ReviewFilterSpec spec_;
  bool selected_;
  QWidget* lead_;
};

namespace reviewpub {
inline constexpr int kShownCategories = 9;
// The type, price and classic chips: all, each type, free, paid, classic.
QList<ReviewFilterSpec> typeChips(const Json& published);
// The category objects, most stories first.
QList<Json> categories(const Json& published);
// The name of the present filter; "সকল প্রকাশিত কন্টেন্ট" for none and for a key found nowhere.
QString filterLabel(const Json& published, const QString& filter);
}  // namespace reviewpub

struct ReviewPublishedState {
  QString filter;
  int loadedRows = 0;
  bool hasMore = false;
  bool allCategories = false;
};
// The approved tab's header: figures, the filter panel and the line of what is shown.
QWidget* reviewPublishedHeader(const RvColors& c, const Json& published, const ReviewPublishedState& state,
                               std::function<void(const QString&)> onFilter, std::function<void()> onToggle);
