#include "crm_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/grapheme_field.h"
#include "core/ui/holders.h"
#include "core/ui/overlay.h"
#include "screens/crm/crm_v2_widgets.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_widgets.h"
#include "widgets/lux/lux_page_parts.h"

namespace crm {

using crm_lux::Lux;

QWidget* crmWrapRow(const QList<QWidget*>& items, int hGap, int vGap) { return flowRow(items, hGap, vGap); }

QWidget* crmCentred(QWidget* item, int top) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, top, 0, 0);
  row->addStretch(1);
  row->addWidget(item);
  row->addStretch(1);
  return box;
}

CommText* crmSmall(const QString& text, int maxLines) {
  const auto small = Lux::now().small();
  return new CommText(
      text, small.font(), [](const Lux& l) { return l.small().color; }, small.height, maxLines);
}

CommText* crmText(const QString& text, const QFont& font, std::function<QColor(const Lux&)> color,
                  double lineHeight, int maxLines) {
  return new CommText(text, font, std::move(color), lineHeight, maxLines);
}

crm_lux::LuxPanel* crmSection(const QString& title, const QString& desc, const QList<QWidget*>& content,
                              const QColor& color, int spacing) {
  QList<QWidget*> items{new crm_lux::LuxTitle(title, desc, nullptr, color)};
  items << content;
  return new crm_lux::LuxPanel(columnOf(items, spacing), crm_lux::LuxPanel::usualPadding(), color);
}

QString crmMoreText(qint64 n, const QString& unit) {
  return QStringLiteral("আরও দেখুন (") + toBn(n) + unit + QStringLiteral(")");
}

// ---- the more button ----

namespace {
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
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 28, int(std::ceil(fm.height())) + 16};
}

QSize CrmMoreButton::minimumSizeHint() const { return sizeHint(); }

void CrmMoreButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QPainterPath ink;
  ink.addRoundedRect(QRectF(rect()), 10, 10);
  paintInk(p, ink);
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
