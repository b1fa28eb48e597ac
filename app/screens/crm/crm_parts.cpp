/*
 * Builds the small widgets CRM screens are put together from, plus two helpers that turn report
 * data into display text and chart series. The text helpers all end in a CommText, and the larger
 * builders stack such texts, tiles or panels with Qt layouts and hand back a widget without a
 * parent, which the caller has to place. Colours are mostly passed as functions of a Lux instead
 * of fixed values. The tag dialog joins most of these pieces and reports its outcome through
 * OverlayHost::close.
 */
#include "crm_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/json.h"
#include "core/ui/layouts.h"
#include "core/ui/flow_layout.h"
#include "core/ui/grapheme_field.h"
#include "core/ui/holders.h"
#include "core/ui/overlay.h"
#include "screens/crm/crm_v2_widgets.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_widgets.h"
#include "widgets/gold/grid.h"
#include "widgets/lux/lux_page_parts.h"

namespace crm {

using crm_lux::Lux;

CommText* crmSmall(const QString& text, int maxLines) { return crmSmall(text, Lux::now(), maxLines); }

// Font and line height are taken from the given look once, here. The colour is a function that
// receives a Lux when called, so it is not tied to this one, and the reference is not kept after
// the call.
CommText* crmSmall(const QString& text, const Lux& lux, int maxLines) {
  const auto small = lux.small();
  return new CommText(
      text, small.font(), [](const Lux& l) { return l.small().color; }, small.height, maxLines);
}

CommText* crmText(const QString& text, const QFont& font, std::function<QColor(const Lux&)> color,
                  double lineHeight, int maxLines) {
  return new CommText(text, font, std::move(color), lineHeight, maxLines);
}

QWidget* crmRingFigure(const QString& figure, const QString& figureName, const QString& caption) {
  auto* number = crmText(figure, crm_lux::luxFont(20, 900), [](const Lux& l) { return l.ink(); });
  number->setObjectName(figureName);
  number->setAlignment(Qt::AlignHCenter);
  auto* under = crmText(caption, crm_lux::luxFont(9, 600), [](const Lux& l) { return l.muted(); });
  under->setAlignment(Qt::AlignHCenter);
  auto* centre = new QWidget;
  auto* cl = new QVBoxLayout(centre);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  // Equal stretches above and below share the spare height, which keeps the two texts together in
  // the vertical middle. The alignment set on each text only handles the horizontal centring.
  cl->addStretch(1);
  cl->addWidget(number);
  cl->addWidget(under);
  cl->addStretch(1);
  return centre;
}

// Tiles must not be null, since each is written to before the grid is built. All of them get the
// same object name, so only "crmIndex" tells them apart; the keys of notes are those same
// zero-based indexes.
QWidget* crmKpiGrid(const QList<QWidget*>& tiles, const QString& name, int below,
                    const QHash<int, QString>& notes) {
  for (int i = 0; i < tiles.size(); ++i) {
    tiles[i]->setObjectName(name);
    tiles[i]->setProperty("crmIndex", i);
    if (notes.contains(i)) tiles[i]->setProperty("crmNote", notes.value(i));
  }
  // The extra holder exists to carry the bottom margin, so the grid itself needs no knowledge of
  // the space below it.
  auto* holder = new QWidget;
  auto* hl = new QVBoxLayout(holder);
  hl->setContentsMargins(0, 0, 0, below);
  hl->addWidget(crm_lux::luxGrid(holder, tiles));
  return holder;
}

CrmSwatch::CrmSwatch(const QColor& color, int size, double radius) : color_(color), radius_(radius) {
  setFixedSize(size, size);
}

void CrmSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Without this the default pen would add an outline around the filled square.
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

crm_lux::LuxPanel* crmSection(const QString& title, const QString& desc, const QList<QWidget*>& content,
                              const QColor& color, int spacing) {
  QList<QWidget*> items{new crm_lux::LuxTitle(title, desc, nullptr, color)};
  items << content;
  return new crm_lux::LuxPanel(columnOf(items, spacing), crm_lux::LuxPanel::usualPadding(), color);
}

// The unit brings its own leading space: 45 with " জন" gives "আরও দেখুন (৪৫ জন)".
QString crmMoreText(qint64 n, const QString& unit) {
  return QStringLiteral("আরও দেখুন (") + toBn(n) + unit + QStringLiteral(")");
}

CrmTrend crmTrend(const Json& trend, const QList<const char*>& fields) {
  CrmTrend t;
  // Sized before any row is read, so an empty trend still yields one empty series per field. Three
  // rows and two fields give three labels and two series of three values.
  t.series.resize(fields.size());
  for (const Json& row : asList(trend)) {
    t.labels << asText(json::at(row, "key"));
    for (qsizetype i = 0; i < fields.size(); ++i) t.series[i] << crm_lux::lxD(json::at(row, fields[i]));
  }
  return t;
}

// ---- the more button ----

namespace {
// Shared by sizeHint and paintEvent: measuring with one font and drawing with another would cut
// the text or leave it loose.
QFont crmMoreFont() { return crm_lux::luxFont(12.5, 800); }
}  // namespace

CrmMoreButton::CrmMoreButton(const QString& text, std::function<void()> onTap, QWidget* parent)
    : LuxTapWidget(parent), text_(text) {
  setObjectName(QStringLiteral("crmMoreButton"));
  setCursor(Qt::PointingHandCursor);
  setOnTap(std::move(onTap));
}

QSize CrmMoreButton::sizeHint() const {
  const QFontMetricsF fm(crmMoreFont());
  // Widths round up so a fraction of a pixel never clips the text. A line measuring 100.2 by 17.5
  // asks for 101 + 28 = 129 by 18 + 16 = 34.
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 28, int(std::ceil(fm.height())) + 16};
}

QSize CrmMoreButton::minimumSizeHint() const { return sizeHint(); }

void CrmMoreButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Drawn before the text, so the text lies on top of it.
  paintInk(p, 10);
  p.setFont(crmMoreFont());
  p.setPen(Lux::now().goldText());
  p.drawText(rect(), Qt::AlignCenter, text_);
}

CrmTagDialog crmTagDialog(const CrmTagDialogSpec& spec) {
  const crm_lux::Lux lux = crm_lux::Lux::now();
  // The kit's panel colour, opaque over the page, inside a thin gold border.
  auto* card = new LuxTintBox(lux.panel(), lux.gold(), 18);
  card->setObjectName(spec.prefix + QStringLiteral("Dialog"));
  card->setMinimumWidth(spec.minWidth);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 16);
  col->setSpacing(12);
  col->addWidget(new crm_lux::LuxGoldText(spec.title, 17));
  if (!spec.note.isEmpty()) col->addWidget(crmSmall(spec.note));
  auto* field = new GraphemeField(40);
  field->setObjectName(spec.prefix + QStringLiteral("Field"));
  if (!spec.placeholder.isEmpty()) field->setPlaceholderText(spec.placeholder);
  field->setFont(crm_lux::luxFont(14));
  col->addWidget(field);
  auto* counter = crmSmall(field->counterText());
  counter->setObjectName(spec.prefix + QStringLiteral("Counter"));
  counter->setAlignment(Qt::AlignRight);
  // The counter is the context object, so the connection ends when it is destroyed. Both widgets
  // sit in the card's layout and share its lifetime, which also keeps the pointers captured by the
  // buttons usable.
  QObject::connect(field, &GraphemeField::countChanged, counter,
                   [counter, field]() { counter->setText(field->counterText()); });
  col->addWidget(counter);
  auto* buttons = new QWidget;
  auto* bl = new QHBoxLayout(buttons);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addStretch(1);
  auto* cancel =
      new CrmMoreButton(QStringLiteral("বাতিল"), [card]() { OverlayHost::close(card, QVariant()); });
  cancel->setObjectName(spec.prefix + QStringLiteral("Cancel"));
  auto* confirm = new crm_lux::LuxButton(
      spec.confirmText, spec.confirmIcon,
      [card, field]() { OverlayHost::close(card, field->text().trimmed()); }, true);
  confirm->setObjectName(spec.confirmName);
  bl->addWidget(cancel);
  bl->addWidget(confirm);
  col->addWidget(buttons);
  return {card, field};
}

}  // namespace crm
