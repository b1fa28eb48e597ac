/*
 * Draws the choice controls of the story forms: a combo box with a styled list and its own arrow,
 * and a chip that can fade between its plain and chosen looks. The combo box passes the user's
 * picks to the callback given at construction. The chip's chosen state is fixed at construction,
 * so a form shows a new state with a new chip and tells it through setGlowingLook() how the
 * earlier one looked.
 */
#include "story_dropdown.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <algorithm>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/studio/studio_ui.h"

#include "widgets/lux/lux_ui.h"

StoryDropdown::StoryDropdown(const StoryDropdownLook& look, const QStringList& options,
                             const std::optional<QString>& current,
                             std::function<void(const QString&)> onChosen, const QString& hint,
                             QWidget* parent)
    : QComboBox(parent), onChosen_(std::move(onChosen)), arrow_(look.muted) {
  // A list view takes the item style sheet (the default delegate of a styled combo does not).
  setView(new QListView(this));
  setFont(luxTextFont(14, 600));
  setMinimumHeight(48);
  // Sizes the box for about 8 characters instead of the longest option, so long texts do not widen
  // the form.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(8);
  addItems(options);
  if (!hint.isEmpty()) setPlaceholderText(hint);
  // Must follow addItems(), which selects the first row of a combo box that was empty. With
  // options A, B, C, a current value of B gives index 1; an unset, empty or unlisted value gives
  // -1 and leaves nothing chosen.
  setCurrentIndex(current && !current->isEmpty() ? int(options.indexOf(*current)) : -1);
  const auto hex = [](const QColor& c) { return c.name(QColor::HexArgb); };
  setStyleSheet(
      QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                     " padding: 8px 14px; }"
                     "QComboBox:focus { border: 1.4px solid %5; }"
                     "QComboBox::drop-down { border: none; width: 28px; }"
                     "QComboBox QAbstractItemView { background: %6; color: %2; border: 1px solid %3;"
                     " selection-background-color: %5; selection-color: white; outline: none; }"
                     "QComboBox QAbstractItemView::item { min-height: 32px; padding: 2px 10px; }")
          .arg(hex(look.fill), hex(look.text), hex(look.border), QString::number(look.radius),
               hex(look.focus), hex(look.popupFill)));
  // The placeholder takes the palette's placeholder colour.
  QPalette p = palette();
  p.setColor(QPalette::PlaceholderText, look.muted);
  setPalette(p);
  // activated comes from user action only, so the index set above is not reported. It also comes
  // when the same row is picked again, and the callback has to cope with that.
  connect(this, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && onChosen_) onChosen_(itemText(i));
  });
}

void StoryDropdown::paintEvent(QPaintEvent* e) {
  QComboBox::paintEvent(e);
  // The style sheet hides the native arrow: the kit's chevron in its place.
  QPainter p(this);
  // The arrow box is 28 px wide and ends 8 px from the right edge: in a box 200 px wide it spans
  // 164 to 192.
  drawIcon(p, QRectF(width() - 36, 0, 28, height()), QStringLiteral("expand_more"), arrow_, 22);
}

std::optional<QString> StoryDropdown::value() const {
  if (currentIndex() < 0) return std::nullopt;
  return currentText();
}

QStringList StoryDropdown::options() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

StoryChoiceChip::StoryChoiceChip(const LuxColors& colors, const QString& label, bool chosen, QWidget* parent)
    : QAbstractButton(parent), colors_(colors), chosen_(chosen), was_(chosen) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFont(luxTextFont(14, chosen ? 800 : 600));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(label);
}

// The glowing look needs room around the chip for its shadow. A text 60 px wide gives 96 x 46, or
// 104 x 56 with the glow.
QSize StoryChoiceChip::sizeHint() const {
  const QSize base(fontMetrics().horizontalAdvance(text()) + 36, 46);
  return glowing_ ? base + QSize(2 * kGlowSide, kGlowBelow) : base;
}

void StoryChoiceChip::setGlowingLook(bool wasChosen) {
  glowing_ = true;
  was_ = wasChosen;
  // The driver is made once and reused by later calls.
  if (!blend_) {
    blend_ = new AnimDriver(this, 220, AnimDriver::Mode::Once);
    blend_->onTick([this]() { update(); });
  }
  // The fade runs only if the look really changes; otherwise the driver is put straight at its
  // end.
  if (was_ != chosen_)
    blend_->start();
  else
    blend_->setValue(1);
  // The size hint has just grown, so the layout has to ask for it again.
  updateGeometry();
}

// Blends from the earlier look to the present one. At t = 0.75 a newly chosen chip gives 0.75 and
// one just left gives 0.25; without a driver t is 1 and the present state shows in full.
double StoryChoiceChip::chosenAmount() const {
  const double t = blend_ ? curves::apply(curves::easeOutCubic(), std::clamp(blend_->peek(), 0.0, 1.0)) : 1.0;
  const double from = was_ ? 1 : 0, to = chosen_ ? 1 : 0;
  return from + (to - from) * t;
}

void StoryChoiceChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
  QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (!glowing_) {
    if (chosen_) {
      p.setPen(Qt::NoPen);
      p.setBrush(colors_.grad(r));
    } else {
      p.setPen(QPen(colors_.border(), 1));
      p.setBrush(colors_.surface());
    }
    p.drawRoundedRect(r, 14, 14);
    p.setPen(chosen_ ? QColor(Qt::white) : colors_.text());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    return;
  }
  // Glass and hairline below, the gradient with the glow coming in over it.
  r = r.adjusted(kGlowSide, 0, -kGlowSide, -kGlowBelow);
  const double k = chosenAmount();
  if (k > 0) {
    p.save();
    p.setOpacity(k);
    paintBoxShadows(p, r, 14, colors_.glow());
    p.restore();
  }
  // The glass is painted at full opacity at every stage, so the chip keeps its body while the
  // gradient fades over it.
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.glass());
  p.drawRoundedRect(r, 14, 14);
  if (k > 0) {
    p.setOpacity(k);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(r));
    p.drawRoundedRect(r, 14, 14);
    // Without this the label would fade along with the gradient and be faint at a low k.
    p.setOpacity(1);
  }
  p.setPen(lerpColor(colors_.text(), QColor(Qt::white), k));
  p.setFont(font());
  p.drawText(r, Qt::AlignCenter, text());
}
