#pragma once
// Small layout pieces the CRM tabs and pages share: columns, wrapping rows, small texts, titled
// panels and the centred gold "show more" text button.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/json.h"

#include "core/ui/painted_widget.h"

#include "widgets/gold/gold_tap.h"
#include "widgets/gold/gold_text.h"
#include "widgets/gold/palette.h"

class CommText;

namespace crm_lux {
class LuxPanel;
}

namespace crm {
// Text in the small style of the look (follows the look).
CommText* crmSmall(const QString& text, int maxLines = 0);
// The same, sized by the look the caller already holds.
CommText* crmSmall(const QString& text, const crm_lux::Lux& lux, int maxLines = 0);
// Text in a fixed font and a colour of the look.
CommText* crmText(const QString& text, const QFont& font, std::function<QColor(const crm_lux::Lux&)> color,
                  double lineHeight = 0, int maxLines = 0);
// A panel opened by a section title (inner spacing 16, radius 20, 14 below), edged in the colour.
crm_lux::LuxPanel* crmSection(const QString& title, const QString& desc, const QList<QWidget*>& content,
                              const QColor& color = QColor(), int spacing = 10);

// The figure of a ring (20 px, ink) over its caption (9 px, muted), both centred, in the middle of
// a box to stand inside the ring.
QWidget* crmRingFigure(const QString& figure, const QString& figureName, const QString& caption);
// The figure tiles of a report in the kit's grid, each named `name` and numbered in "crmIndex" (a
// note, where one is given, in "crmNote"), with `below` pixels under the grid.
QWidget* crmKpiGrid(const QList<QWidget*>& tiles, const QString& name, int below,
                    const QHash<int, QString>& notes = {});

// A rounded colour square of a legend.
class CrmSwatch : public PaintedWidget {
 public:
  CrmSwatch(const QColor& color, int size, double radius);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
  double radius_;
};

// A centred line of gold text that acts when tapped ("আরও দেখুন (৪৫ জন)").
class CrmMoreButton : public crm_lux::LuxTapWidget {
  Q_OBJECT
 public:
  CrmMoreButton(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

// "আরও দেখুন (" + Bengali n + unit + ")".
QString crmMoreText(qint64 n, const QString& unit);

// A day-by-day trend read for a column chart: each row's "key", and one series per field in the
// order given, the rows in the trend's order.
struct CrmTrend {
  QStringList labels;
  QList<QList<double>> series;
};
CrmTrend crmTrend(const Json& trend, const QList<const char*>& fields);

// The card of a tag dialog: gold title, an optional note, the 40-letter field with its counter, and
// "বাতিল" (closes with nothing) beside the confirming button (closes with the trimmed text). Object names
// are `prefix` + "Dialog", "Field", "Counter", "Cancel" and the confirming button's `confirmName`.
struct CrmTagDialogSpec {
  QString prefix;
  QString title;
  QString note;
  QString placeholder;
  int minWidth = 340;
  QString confirmText;
  QString confirmIcon;
  QString confirmName;
};
struct CrmTagDialog {
  QWidget* card = nullptr;
  QWidget* field = nullptr;
};
CrmTagDialog crmTagDialog(const CrmTagDialogSpec& spec);

}  // namespace crm
