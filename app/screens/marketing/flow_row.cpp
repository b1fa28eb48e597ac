/*
 * Presents one automation as a pressable row that opens its detail page. The constructor reads the
 * flow map once into labels and a badge, so new figures need a new row. Only kind_, group_ and
 * last_ are kept for later use: the press handler reads the first, and paintEvent() draws the
 * coloured dot and the divider by hand from the other two.
 */
#include "screens/marketing/flow_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/navigator.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "widgets/gold/format.h"

namespace {

// Also part of the left margin: the dot's 10 pixels plus a gap of 10 make the emoji start at 20.
constexpr int kFlowRowDot = 10;
constexpr int kFlowRowPadY = 10;
constexpr int kFlowRowGoalW = 120;

QString flowRowCount(const Json& f, const char* key) {
  return crm_lux::lxCount(crm_lux::lxN(json::at(f, key)));
}

}  // namespace

QString FlowRow::statsLine(const Json& f) {
  QString line = QStringLiteral("পাঠানো ") + flowRowCount(f, "sent") + QStringLiteral(" · খোলা ") +
                 puPct(json::at(f, "open_rate")) + QStringLiteral(" · ক্লিক ") +
                 puPct(json::at(f, "click_rate"));
  // The last part is added from one person up, so a flow with active 0 ends after the click rate.
  if (crm_lux::lxN(json::at(f, "active")) >= 1)
    line += QStringLiteral(" · এখন ভেতরে ") + flowRowCount(f, "active");
  return line;
}

FlowRow::FlowRow(const Json& flow, bool last, QWidget* parent)
    : PuInk(
          [this]() {
            // The base is constructed before kind_ has its value. This is fine because the lambda
            // reads kind_ through this at the press, not when it is created.
            if (Navigator* nav = Navigator::of(this)) nav->open(new FlowDetailScreen(kind_));
          },
          parent),
      last_(last) {
  const Json f = asMap(flow);
  kind_ = asText(json::at(f, "kind"));
  group_ = asText(json::at(f, "group"));
  setObjectName(QStringLiteral("FlowRow"));
  auto* row = new QHBoxLayout(this);
  // The extra pixel at the bottom keeps the contents clear of the divider, which paintEvent()
  // draws on the last pixel row.
  row->setContentsMargins(kFlowRowDot + 10, kFlowRowPadY, 0, kFlowRowPadY + 1);
  row->setSpacing(10);
  auto* emoji = new PuLabel(
      asText(json::at(f, "emoji")), [](const Pu& pu) { return pu.h(18, {.w = 400}); }, 1);
  emoji->setObjectName(QStringLiteral("flowEmoji"));
  row->addWidget(emoji, 0, Qt::AlignVCenter);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  name_ = new PuLabel(
      asText(json::at(f, "label")), [](const Pu& pu) { return pu.h(14, {.w = 700}); }, 1);
  name_->setObjectName(QStringLiteral("flowName"));
  // Ignored makes the layout disregard the text's own width, so a long name cannot push the goal
  // column out; the label takes what the stretch leaves. The stats line does the same.
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  text->addWidget(name_);
  stats_ = new PuLabel(
      statsLine(f), [](const Pu& pu) { return pu.small(); }, 1);
  stats_->setObjectName(QStringLiteral("flowStats"));
  stats_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  text->addWidget(stats_);
  row->addLayout(text, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(3);
  goal_ = new PuBadge(puPct(json::at(f, "goal_rate")), PuTone::primary);
  goal_->setObjectName(QStringLiteral("flowGoalRate"));
  right->addWidget(goal_, 0, Qt::AlignRight);
  goalText_ = new PuLabel(
      asText(json::at(f, "goal")), [](const Pu& pu) { return pu.small(); }, 1, Qt::AlignRight);
  goalText_->setObjectName(QStringLiteral("flowGoal"));
  goalText_->setMaximumWidth(kFlowRowGoalW);
  goalText_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  right->addWidget(goalText_, 0, Qt::AlignRight);
  row->addLayout(right);
  row->addWidget(
      new PuGlyph(QStringLiteral("chevron_right"), 18, [](const Pu& pu) { return pu.mutedText(); }), 0,
      Qt::AlignVCenter);
}

QSize FlowRow::sizeHint() const { return {480, PuInk::sizeHint().height()}; }

// Reaches 6 pixels past the row on both sides and stays 2 inside at top and bottom: for a row of
// 480 by 60 the shape runs from -6 to 486 across and from 2 to 58 down.
QPainterPath FlowRow::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(-6, 2, 6, -2), 10, 10);
  return path;
}

void FlowRow::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The ink goes first so that the dot and the divider lie on top of it. In a row 60 high the dot
  // starts at (60 - 10) / 2 = 25.
  paintInkNow(p);
  p.setPen(Qt::NoPen);
  p.setBrush(pu.group(group_));
  p.drawEllipse(QRectF(0, (height() - kFlowRowDot) / 2.0, kFlowRowDot, kFlowRowDot));
  if (!last_) p.fillRect(QRectF(0, height() - 1, width(), 1), pu.line());
}
