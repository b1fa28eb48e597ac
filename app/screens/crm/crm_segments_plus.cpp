/*
 * Draws a panel of reader groups and opens the reader list of the group that is tapped. The panel
 * hands its period to a loader together with a callback; the callback turns a reply into a title
 * and one row per entry of its "segments" list. A tap on a row goes back to the panel, which adds
 * its current period to the row's key and opens the list screen. Each row measures, places and
 * paints itself from the same few sizes, so its width arithmetic, its child counter and its
 * painting have to change together.
 */
#include "crm_segments_plus.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "screens/crm/crm_v2_widgets.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_widgets.h"

namespace crm {

namespace {
using crm_lux::Lux;

// Sizes in px: the icon tile's side, the padding above and below, the gap beside the text, and the
// chevron's side. textWidth, resizeEvent and paintEvent each lay out the row from them.
constexpr double kSegTile = 42;
constexpr double kSegPadY = 10;
constexpr double kSegGap = 12;
constexpr double kSegChevron = 18;

// Used both by the running counter and by counterWidth, so the measured text has the same form as
// the one shown.
QString segCountText(double v) { return crm_lux::lxFmt(v) + QStringLiteral(" জন"); }

crm_lux::LuxTextStyle segCountStyle(const QColor& c) { return {15, 800, 1.2, c}; }
}  // namespace

// ---- one group ----

CrmSegmentRow::CrmSegmentRow(const QString& key, const QString& name, const QString& desc, qint64 count,
                             std::function<void()> onTap, QWidget* parent)
    : LuxTapWidget(parent),
      key_(key),
      name_(name, crm_lux::luxFont(13.5, 800), 0, 1),
      desc_(desc, crm_lux::luxFont(10.8), 1.35, 2),
      count_(count),
      counter_(new crm_lux::LuxCount(double(count), segCountText, segCountStyle(segColor(key)), 1300, this)) {
  setObjectName(QStringLiteral("crmSegmentRow"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  if (onTap) setOnTap(std::move(onTap));
}

double CrmSegmentRow::counterWidth() const {
  // Room for the final figure, so the text does not shift while it counts.
  const QFontMetricsF fm(segCountStyle(QColor()).font());
  // Rounding up leaves a whole number, so int(cw) in resizeEvent cuts nothing off.
  return std::ceil(fm.horizontalAdvance(segCountText(double(count_)))) + 2;
}

// What is left for the name and description between the tile and the counter. With w = 360 and a
// counter 50 wide: 360 - 4 - 42 - 12 - 12 - 50 - 4 - 18 - 4 = 214. The floor of 40 keeps a very
// narrow row from asking for a zero or negative text width.
double CrmSegmentRow::textWidth(double w) const {
  return std::max(40.0, w - 4 - kSegTile - kSegGap - kSegGap - counterWidth() - 4 - kSegChevron - 4);
}

// The 2 px gap counts only when there is a description. paintEvent centres the text by this same
// height.
double CrmSegmentRow::textHeight(double w) const {
  const double tw = textWidth(w);
  double h = name_.sizeFor(tw).height();
  if (!desc_.text().isEmpty()) h += 2 + desc_.sizeFor(tw).height();
  return h;
}

// Text up to 42 px high leaves the row at 2 * 10 + 42 = 62; taller text makes it grow.
int CrmSegmentRow::heightForWidth(int w) const {
  return crm_lux::up(2 * kSegPadY + std::max(kSegTile, textHeight(w)));
}

QSize CrmSegmentRow::sizeHint() const { return {360, heightForWidth(360)}; }

QSize CrmSegmentRow::minimumSizeHint() const { return {160, heightForWidth(360)}; }

QRectF CrmSegmentRow::tileRect() const { return {4, (height() - kSegTile) / 2, kSegTile, kSegTile}; }

// The counter is a child widget, so it is placed here and not painted by the row. The offsets from
// the right mirror textWidth: at width 360 and a counter of 50 it starts at 284, which is 12 px
// after the text's end at 58 + 214 = 272.
void CrmSegmentRow::resizeEvent(QResizeEvent*) {
  const double cw = counterWidth();
  const QSize hint = counter_->sizeHint();
  const double x = width() - 4 - kSegChevron - 4 - cw;
  counter_->setGeometry(int(std::round(x)), int(std::round((height() - hint.height()) / 2.0)), int(cw),
                        hint.height());
}

void CrmSegmentRow::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = segColor(key_);
  const double w = width();
  const double h = height();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Painted first, so that the tile, text and chevron lie on top of it.
  paintInk(p, 14);

  // The tile: a radial tint of the group's colour inside a thin border of it.
  const QRectF tile = tileRect();
  // The radius is 31.5 px for a 42 px tile, a little more than the 29.7 from centre to corner, so
  // the tint is still fading at the edge.
  QRadialGradient tint(tile.center(), tile.width() * 0.75);
  QColor inner = c;
  inner.setAlphaF(lux.isDark ? 0.30 : 0.22);
  QColor outer = c;
  outer.setAlphaF(0.06);
  tint.setColorAt(0, inner);
  tint.setColorAt(1, outer);
  QColor edge = c;
  edge.setAlphaF(0.55);
  p.setPen(QPen(edge, 1));
  p.setBrush(tint);
  // The half pixel inset keeps the 1 px border inside the tile.
  p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  const SegIcon icon = segIcon(key_);
  drawIcon(p, tile, icon.name, c, 22, icon.outlined);

  const double tx = tile.right() + kSegGap;
  const double tw = textWidth(w);
  double y = (h - textHeight(w)) / 2;
  name_.paint(p, {tx, y}, tw, lux.ink());
  y += name_.sizeFor(tw).height() + 2;
  if (!desc_.text().isEmpty()) desc_.paint(p, {tx, y}, tw, lux.muted());

  drawIcon(p, QRectF(w - 4 - kSegChevron, (h - kSegChevron) / 2, kSegChevron, kSegChevron),
           QStringLiteral("chevron_right"), lux.muted(), kSegChevron);
}

// ---- the panel ----

CrmSegmentsPlus::CrmSegmentsPlus(QString from, QString to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("crmSegmentsPlus"));
  // The callback may outlive the panel, so it holds a guarded pointer and builds nothing once the
  // panel is gone.
  QPointer<CrmSegmentsPlus> self(this);
  loader_ = fillWith(this, new _V2Loader(
                               QStringLiteral("segments"), from_, to_, Json::object(),
                               [self](const Lux&, const Json& reply, _V2Loader::Reload) -> QWidget* {
                                 return self ? self->build(reply) : nullptr;
                               },
                               true));
}

// The members are set as well as the loader's arguments, because open reads them at the moment of
// a tap.
void CrmSegmentsPlus::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(QStringLiteral("segments"), from_, to_, Json::object());
}

QString CrmSegmentsPlus::describe(const Json& to) {
  const QString date = bnLongDate(to);
  return date.isEmpty() ? kHint : date + QStringLiteral(" ধরে · ") + kHint;
}

QWidget* CrmSegmentsPlus::build(const Json& reply) {
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  col->addWidget(new crm_lux::LuxTitle(kTitle, describe(json::at(reply, "to"))));
  int index = 0;
  for (const Json& raw : asList(json::at(reply, "segments"))) {
    const Json entry = asMap(raw);
    const QString key = asText(json::at(entry, "key"));
    QPointer<CrmSegmentsPlus> self(this);
    // The handler keeps its own copy of the key, as the loop's variable ends with each pass.
    auto* row = new CrmSegmentRow(key, asText(json::at(entry, "name")), asText(json::at(entry, "desc")),
                                  crm_lux::lxN(json::at(entry, "count")), [self, key]() {
                                    if (self) self->open(key);
                                  });
    col->addWidget(new crm_lux::LuxReveal(row, index++));
  }
  return new crm_lux::LuxPanel(column);
}

void CrmSegmentsPlus::open(const QString& key) {
  _luxRoute(this, new CrmSegmentListScreen(key, from_, to_, QString()));
}

}  // namespace crm
