/*
 * Shows one setting as a label and a control picked from the spec's type, and places the two by
 * hand instead of through a Qt layout. A user's action runs from the control's callback through
 * report() to the owner; value_ stays as it was until the owner calls setValue, which refreshes
 * the control without reporting back. arrange() serves both measuring and placing, so the height
 * promised to the parent layout matches the geometry set later. The dropdown works the same way as
 * the row: it reports the picked index and waits for setIndex.
 */
#include "console_param_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/gold/kit_metrics.h"

// ---- dropdown ----

namespace {
constexpr double kDropPadX = 12;
constexpr double kDropArrow = 20;
constexpr int kDropHeight = 36;
}  // namespace

ConsoleDropdown::ConsoleDropdown(QStringList entries, int index, std::function<void(int)> onPick,
                                 ConsoleDropdownLook look, QWidget* parent)
    : TapOn<PaintedWidget>(parent),
      entries_(std::move(entries)),
      index_(index),
      onPick_(std::move(onPick)),
      look_(std::move(look)) {
  setOnTap([this]() { openMenu(); });
  // Any index outside the entries becomes -1, "nothing chosen", which shownText turns into an
  // empty text. setIndex folds its argument the same way before comparing.
  if (index_ < 0 || index_ >= entries_.size()) index_ = -1;
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ConsoleDropdown::shownText() const { return index_ >= 0 ? entries_.value(index_) : QString(); }

void ConsoleDropdown::setIndex(int index) {
  if (index < 0 || index >= entries_.size()) index = -1;
  if (index == index_) return;
  index_ = index;
  update();
}

// Measures all entries, not just the shown one, so the width stays put when the choice changes. A
// longest entry of 100 asks for 12 + 100 + 6 + 20 + 7.2 = 145.2 before up(); paintEvent takes 38
// off for the text box, so that entry still fits without eliding.
QSize ConsoleDropdown::sizeHint() const {
  const QFontMetricsF fm(look_.font);
  double w = 0;
  for (const QString& e : entries_) w = std::max(w, fm.horizontalAdvance(e));
  return {crm_lux::up(kDropPadX + w + 6 + kDropArrow + kDropPadX * 0.6), kDropHeight};
}

QMenu* ConsoleDropdown::openMenu() {
  // A further tap or key press gets the menu already held instead of stacking a second one.
  if (menu_) return menu_;
  const bool dark = isDark();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(look_.font);
  const QColor ground = look_.menu ? look_.menu(dark) : colors().card();
  const QColor ink = look_.text ? look_.text(dark) : colors().text();
  // HexArgb keeps the alpha channel in the colour names; plain names would turn the 10 percent
  // selection tint into solid ink.
  menu->setStyleSheet(
      QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                     "QMenu::item { padding: 6px 18px; border-radius: 6px; }"
                     "QMenu::item:selected { background: %4; }")
          .arg(ground.name(QColor::HexArgb), ink.name(QColor::HexArgb),
               (look_.rim ? look_.rim(dark) : colors().border()).name(QColor::HexArgb),
               withAlphaPct(ink, 10).name(QColor::HexArgb)));
  for (int i = 0; i < entries_.size(); ++i) {
    QAction* a = menu->addAction(entries_[i]);
    a->setCheckable(true);
    a->setChecked(i == index_);
    connect(a, &QAction::triggered, this, [this, i]() {
      // Runs a local copy, so the function stays alive even if the callback leads to this dropdown
      // being deleted. index_ is left alone here, and the owner moves it with setIndex.
      auto fn = onPick_;
      if (fn) fn(i);
    });
  }
  menu_ = menu;
  menu->popup(mapToGlobal(QPoint(0, height())));
  return menu;
}

void ConsoleDropdown::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    openMenu();
    return;
  }
  PaintedWidget::keyPressEvent(e);
}

void ConsoleDropdown::paintEvent(QPaintEvent*) {
  const bool dark = isDark();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, look_.radius, look_.radius);
  if (look_.fill) p.fillPath(path, look_.fill(dark));
  if (look_.rim) {
    // With the Tab-only focus policy a click does not bring the focus, so the thicker rim marks
    // keyboard use.
    p.setPen(QPen(look_.rim(dark), hasFocus() ? 1.6 : 1));
    p.drawPath(path);
  }
  const QColor ink = look_.text ? look_.text(dark) : colors().text();
  p.setPen(ink);
  p.setFont(look_.font);
  const QRectF textBox(kDropPadX, 0, width() - kDropPadX - kDropArrow - 6, height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetricsF(look_.font).elidedText(shownText(), Qt::ElideRight, textBox.width()));
  drawIcon(p, QRectF(width() - kDropArrow - 6, 0, kDropArrow, height()), QStringLiteral("arrow_drop_down"),
           ink, kDropArrow);
}

// ---- stepper parts ----

ConsoleStepButton::ConsoleStepButton(bool plus, const ConsoleStepperLook* look, std::function<void()> onTap,
                                     QWidget* parent)
    : TapOn<PaintedWidget>(parent), plus_(plus), look_(look) {
  setOnTap(std::move(onTap));
  setFixedSize(kSize, kSize);
  setCursor(Qt::PointingHandCursor);
  setObjectName(plus ? QStringLiteral("stepPlus") : QStringLiteral("stepMinus"));
}

// Changes the flag and the cursor but leaves the tap action set; the row's callbacks clamp, so a
// tap at a bound cannot report a value beyond it.
void ConsoleStepButton::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void ConsoleStepButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  if (look_ && look_->paintButton) look_->paintButton(p, QRectF(rect()), plus_, isDark());
}

ConsoleStepNumber::ConsoleStepNumber(const ConsoleStepperLook* look, std::function<void()> onTap,
                                     QWidget* parent)
    : TapOn<PaintedWidget>(parent), look_(look) {
  setOnTap(std::move(onTap));
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("stepNumber"));
}

void ConsoleStepNumber::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // sizeHint measures text_, so the layout around it must be told: going from 9 to 10 needs more
  // room.
  updateGeometry();
  update();
}

QSize ConsoleStepNumber::sizeHint() const {
  // Needs a non-null look, here and in paintEvent; the 20 leaves 10 on each side of the centred
  // text.
  const QFontMetricsF fm(look_->font);
  return {crm_lux::up(fm.horizontalAdvance(text_) + 20), ConsoleStepButton::kSize};
}

void ConsoleStepNumber::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(look_->font);
  p.setPen(look_->text ? look_->text(isDark()) : colors().text());
  p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

// ---- row ----

ConsoleParamRow::ConsoleParamRow(const ParamSpec& spec, const Json& value, OnChanged onChanged,
                                 ConsoleParamLook look, QWidget* parent)
    : QWidget(parent), spec_(spec), value_(value), onChanged_(std::move(onChanged)), look_(std::move(look)) {
  // An unknown type ends as a stepper, and so does "choice" when the look offers no choice
  // control. "events" gets no control, and its row is hidden.
  const QString type = spec_.type();
  if (type == u"events")
    control_ = Control::none;
  else if (type == u"bool")
    control_ = Control::toggle;
  else if (type == u"hour")
    control_ = Control::hour;
  else if (type == u"weekday")
    control_ = Control::weekday;
  else if (type == u"choice" && look_.hasChoice)
    control_ = Control::choice;
  else if (type == u"text")
    control_ = Control::text;
  else
    control_ = Control::stepper;
  // Must come before build(), because the stepper branch calls showStepper, which compares the
  // value with bounds_.
  bounds_ = spec_.bounds(look_.defaultMax);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Makes parent layouts ask heightForWidth, which they need since the row grows taller when the
  // control wraps under the label.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  build();
  if (control_ == Control::none) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    hide();
  }
}

// Leaves value_ untouched: with 5 shown, two taps on plus without a setValue in between both
// report 6. The callback is copied first so that it outlives the row if the owner deletes the row
// while handling the change.
void ConsoleParamRow::report(const Json& v) {
  auto fn = onChanged_;
  if (fn) fn(v);
}

void ConsoleParamRow::build() {
  label_ = look_.makeLabel(spec_.label(), spec_.help());
  label_->setParent(this);
  switch (control_) {
    case Control::none:
      // A hidden row still gets a label and a placeholder, so label_ and control_w_ are set for
      // every type.
      control_w_ = new QWidget;
      label_->hide();
      control_w_->setParent(this);
      return;
    case Control::toggle:
      control_w_ = look_.makeSwitch(consoleBoolOn(value_), [this](bool on) { report(Json(on)); });
      break;
    case Control::hour: {
      QStringList hours;
      for (int h = 0; h < 24; ++h) hours << consoleHourText(h);
      dropdown_ = new ConsoleDropdown(
          hours, consoleHourOf(value_), [this](int i) { report(Json(i)); }, look_.dropdown);
      control_w_ = dropdown_;
      break;
    }
    case Control::weekday: {
      QStringList days;
      for (int d = 1; d <= 7; ++d) days << consoleWeekdayText(d);
      // Index 0 is day 1, hence the shift both ways: day 3 selects index 2, and picking index 2
      // reports 3.
      dropdown_ = new ConsoleDropdown(
          days, consoleWeekdayOf(value_) - 1, [this](int i) { report(Json(i + 1)); }, look_.dropdown);
      control_w_ = dropdown_;
      break;
    }
    case Control::choice: {
      // Labels are shown but values are reported. The callback holds its own copy of the list, so
      // index i finds the pair its label came from.
      const auto options = spec_.options();
      QStringList labels;
      for (const auto& o : options) labels << o.second;
      dropdown_ = new ConsoleDropdown(
          labels, spec_.choiceIndex(value_),
          [this, options](int i) {
            if (i >= 0 && i < options.size()) report(json::of(options[i].first));
          },
          look_.dropdown);
      control_w_ = dropdown_;
      break;
    }
    case Control::text: {
      const QString start = asText(value_);
      control_w_ = look_.makeTextField(
          start, [this](const QString& t) { report(json::of(t)); }, &editor_);
      // As wide as the look asks, narrower in a row that has less room.
      control_w_->setMinimumWidth(0);
      control_w_->setMaximumWidth(look_.textWidth);
      break;
    }
    case Control::stepper: {
      auto* box = new QWidget;
      box->setAttribute(Qt::WA_TranslucentBackground);
      box->setObjectName(QStringLiteral("stepper"));
      // The three parts borrow look_.stepper by address, so look_ must stay in place while they
      // paint. The callbacks read value_ at the tap, not at build time, and clamp after stepping:
      // with bounds 0..100 and a value of 150, minus reports 100, not 149.
      minus_ = new ConsoleStepButton(
          false, &look_.stepper, [this]() { report(Json(bounds_.clamp(asInt(value_) - 1))); }, box);
      number_ = new ConsoleStepNumber(
          &look_.stepper, [this]() { askNumber(); }, box);
      plus_ = new ConsoleStepButton(
          true, &look_.stepper, [this]() { report(Json(bounds_.clamp(asInt(value_) + 1))); }, box);
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(4);
      row->addWidget(minus_);
      row->addWidget(number_);
      row->addWidget(plus_);
      control_w_ = box;
      showStepper();
      break;
    }
  }
  // Changing the parent hides a widget in Qt, so the control and the label need the explicit
  // show() calls that follow.
  control_w_->setParent(this);
  control_w_->show();
  label_->show();
}

void ConsoleParamRow::showStepper() {
  if (!number_) return;
  // The number is shown unclamped: 150 with bounds 0..100 reads 150, with minus active and plus
  // inactive.
  const qint64 v = asInt(value_);
  number_->setText(consoleStepperText(v, spec_.unit()));
  minus_->setActive(bounds_.min < v);
  plus_->setActive(v < bounds_.max);
  if (control_w_) control_w_->adjustSize();
  updateGeometry();
}

void ConsoleParamRow::setValue(const Json& value) {
  value_ = value;
  switch (control_) {
    case Control::none:
      break;
    case Control::toggle:
      if (look_.setSwitch) look_.setSwitch(control_w_, consoleBoolOn(value_));
      break;
    case Control::hour:
      dropdown_->setIndex(consoleHourOf(value_));
      break;
    case Control::weekday:
      dropdown_->setIndex(consoleWeekdayOf(value_) - 1);
      break;
    case Control::choice:
      dropdown_->setIndex(spec_.choiceIndex(value_));
      break;
    case Control::text:
      break;  // the field keeps what it holds
    case Control::stepper:
      showStepper();
      // A longer number can widen the control or push it under the label although the row itself
      // was not resized, so resizeEvent alone would not catch it.
      arrange(width(), true);
      break;
  }
}

QCoro::Task<> ConsoleParamRow::askNumber() {
  // Allows one dialog per row at a time; a tap while one is open does nothing.
  if (asking_ || !look_.askNumber) co_return;
  asking_ = true;
  // The row may be deleted while the dialog is open. The bounds and the ask function are therefore
  // copied into the coroutine, and self is checked before any member is touched again.
  QPointer<ConsoleParamRow> self(this);
  const ParamSpec::Bounds b = bounds_;
  auto ask = look_.askNumber;
  const std::optional<QString> typed =
      co_await ask(this, spec_.label(), QString::number(asInt(value_)), consoleRangeLine(b, spec_.unit()));
  if (!self) co_return;
  // Cleared before the early returns below; otherwise a dismissed dialog would block the next one
  // for good.
  asking_ = false;
  if (!typed) co_return;
  const std::optional<qint64> n = consoleTypedClamped(*typed, b);
  if (!n) co_return;
  report(Json(*n));
}

int ConsoleParamRow::labelWidthFor(int width) const {
  return std::max(0, std::min({look_.labelMaxWidth, width, label_->sizeHint().width()}));
}

int ConsoleParamRow::controlWidth() const {
  // A text field counts with the look's width, since its maximum width only trims its own size
  // hint and never raises it.
  if (control_ == Control::text) return look_.textWidth;
  return control_w_->sizeHint()
      .expandedTo(control_w_->minimumSize())
      .boundedTo(control_w_->maximumSize())
      .width();
}

// Returns the row's height for a width and, with place set, also moves the children. A label of
// 200 and a control of 120 share a line from 320 + kGap upwards; one pixel less puts the control 8
// below the label at the left edge.
int ConsoleParamRow::arrange(int width, bool place) {
  if (control_ == Control::none) return 0;
  QSize c = control_w_->sizeHint().expandedTo(control_w_->minimumSize()).boundedTo(control_w_->maximumSize());
  c.setWidth(controlWidth());
  const int cw = std::min(c.width(), std::max(0, width));
  const int lw = labelWidthFor(width);
  // Asks for the height at the width the label will really get, because wrapped text is taller
  // than its size hint says.
  const int lh = label_->hasHeightForWidth() ? label_->heightForWidth(lw) : label_->sizeHint().height();
  const bool wrap = lw + kGap + cw > width;
  int height = 0;
  if (!wrap) {
    const int line = std::max(lh, c.height());
    if (place) {
      label_->setGeometry(0, kPadV + (line - lh) / 2, lw, lh);
      control_w_->setGeometry(width - cw, kPadV + (line - c.height()) / 2, cw, c.height());
    }
    height = kPadV + line + kPadV;
  } else {
    if (place) {
      label_->setGeometry(0, kPadV, lw, lh);
      control_w_->setGeometry(0, kPadV + lh + 8, cw, c.height());
    }
    height = kPadV + lh + 8 + c.height() + kPadV;
  }
  if (place) wrapped_ = wrap;
  return height;
}

int ConsoleParamRow::heightForWidth(int w) const {
  // With place false arrange writes no member and moves no child, so the const_cast changes
  // nothing.
  return const_cast<ConsoleParamRow*>(this)->arrange(w, false);
}

QSize ConsoleParamRow::sizeHint() const {
  if (control_ == Control::none) return {0, 0};
  // This is the narrowest width that keeps label and control on one line: arrange wraps only when
  // their sum exceeds the width, and here it equals it.
  const int w = std::min(look_.labelMaxWidth, label_->sizeHint().width()) + kGap + controlWidth();
  return {w, heightForWidth(w)};
}

// Width 0 lets a parent squeeze the row; the height follows the current width, taken as at least 1
// for a row not yet laid out.
QSize ConsoleParamRow::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void ConsoleParamRow::resizeEvent(QResizeEvent*) { arrange(width(), true); }

bool ConsoleParamRow::event(QEvent* e) {
  // Qt posts this when a child's size hint changes. The row has no layout to react to it, so it
  // passes the news up with updateGeometry and places its children again itself.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    arrange(width(), true);
  }
  return QWidget::event(e);
}
