/*
 * Paints the studio's glass panels, the framed text field and the gradient, glass and round
 * buttons. Looks are plain values: studioGlass and studioInput derive them from the mode's
 * colours, and the widgets hold them and repaint when given others. A button's tap goes through
 * the shared base, which swallows presses and clicking keys while taps are not accepted, and then
 * through the clicked signal to the stored callback.
 */
#include "studio_ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"

namespace studio {
// The gradient runs along the box's diagonal, so it has to be built again for each size; the
// gradient of another box would shift the colours.
QLinearGradient gradient(const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0.0, argb(0xFF8B7CFF));
  g.setColorAt(0.5, argb(0xFFC66BFF));
  g.setColorAt(1.0, argb(0xFFFF6B9A));
  return g;
}
}  // namespace studio

// ---- glass ------------------------------------------------------------------------------------------

QLinearGradient StudioGlass::fill(const QRectF& box) const {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0.0, dark ? argb(0x14FFFFFF) : argb(0xFFFFFFFF));
  g.setColorAt(1.0, dark ? argb(0x08FFFFFF) : argb(0xFFF7F5FF));
  return g;
}

void StudioGlass::paint(QPainter& p, const QRectF& r) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Pulled in by half the pen's width, the 1-pixel border stays inside r.
  const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(border, 1));
  p.setBrush(fill(box));
  p.drawRoundedRect(box, radius, radius);
  p.restore();
}

StudioGlass studioGlass(const LuxColors& colors, StudioGlassOptions options) {
  StudioGlass g;
  g.dark = colors.isDark;
  g.radius = options.radius;
  // A border given by the caller is taken as it is; borderOpacity applies only to the default
  // violet.
  g.border = options.border ? *options.border : withOpacity(argb(studio::kViolet), options.borderOpacity);
  return g;
}

StudioGlassBox::StudioGlassBox(StudioGlass glass, QWidget* parent) : QWidget(parent), glass_(glass) {}

void StudioGlassBox::setGlass(StudioGlass glass) {
  glass_ = glass;
  update();
}

void StudioGlassBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  glass_.paint(p, rect());
}

// ---- input ------------------------------------------------------------------------------------------

StudioInput studioInput(const LuxColors& colors, const QString& hint, StudioInputOptions options) {
  StudioInput d;
  d.hint = hint;
  d.hintColor = colors.textMuted();
  d.textColor = colors.text();
  d.fill = colors.isDark ? argb(0x0FFFFFFF) : argb(0xFFFFFFFF);
  d.outline = withAlphaPct(argb(studio::kViolet), 25);
  d.focusOutline = argb(studio::kViolet);
  d.counter = options.counter;
  d.prefix = options.prefix;
  d.prefixText = options.prefixText;
  d.prefixColor = colors.accentText();
  return d;
}

// The children are laid out once as prefix icon, prefix text, edit and counter. restyle() then
// shows or hides the optional ones, so a later decoration needs no new layout.
StudioInputField::StudioInputField(StudioInput decoration, QWidget* parent)
    : QWidget(parent), deco_(std::move(decoration)), edit_(new QLineEdit(this)) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(int(deco_.inset), 0, int(deco_.inset), 0);
  lay->setSpacing(8);
  prefixIcon_ = new Icon(QString(), 20, deco_.prefixColor, this);
  prefixText_ = new QLabel(this);
  prefixText_->setTextFormat(Qt::PlainText);
  counter_ = new QLabel(this);
  counter_->setTextFormat(Qt::PlainText);
  lay->addWidget(prefixIcon_);
  lay->addWidget(prefixText_);
  lay->addWidget(edit_, 1);
  lay->addWidget(counter_);
  edit_->setFrame(false);
  edit_->setFont(luxTextFont(14, 500));
  // Focus lands on the inner edit, not on this widget, so the edit's events are watched to redraw
  // the frame.
  edit_->installEventFilter(this);
  setMinimumHeight(44);
  restyle();
}

void StudioInputField::setDecoration(StudioInput decoration) {
  deco_ = std::move(decoration);
  restyle();
}

void StudioInputField::setBare(bool bare) {
  bare_ = bare;
  // A bare field paints no frame and gives up its side inset, so its contents start at the
  // widget's edge.
  layout()->setContentsMargins(bare ? 0 : int(deco_.inset), 0, bare ? 0 : int(deco_.inset), 0);
  update();
}

// Pushes deco_ into the child widgets. It can run repeatedly, because each property is set
// outright and nothing is added to an earlier value.
void StudioInputField::restyle() {
  prefixIcon_->setName(deco_.prefix);
  prefixIcon_->setColor(deco_.prefixColor);
  prefixIcon_->setVisible(!deco_.prefix.isEmpty());
  prefixText_->setText(deco_.prefixText);
  prefixText_->setVisible(!deco_.prefixText.isEmpty());
  // A lone character is set larger: "@" gets 20 and "+88" gets 14. Blanks around it do not count.
  prefixText_->setFont(luxTextFont(deco_.prefixText.trimmed().size() == 1 ? 20 : 14, 800));
  prefixText_->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(deco_.prefixColor.name()));
  counter_->setVisible(deco_.counter.has_value() && !deco_.counter->isEmpty());
  counter_->setText(deco_.counter.value_or(QString()));
  counter_->setFont(luxTextFont(11, 600));
  counter_->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(deco_.hintColor.name()));
  edit_->setPlaceholderText(deco_.hint);
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Text, deco_.textColor);
  pal.setColor(QPalette::PlaceholderText, deco_.hintColor);
  // The edit has no ground of its own, so the fill drawn by paintEvent shows through.
  pal.setColor(QPalette::Base, Qt::transparent);
  edit_->setPalette(pal);
  edit_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;padding:10px 0}"));
  update();
}

QSize StudioInputField::sizeHint() const { return {240, 46}; }

bool StudioInputField::eventFilter(QObject* o, QEvent* e) {
  if (o == edit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(o, e);
}

void StudioInputField::paintEvent(QPaintEvent*) {
  if (bare_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const double w = focused ? 1.4 : 1.0;
  // The inset follows the pen, 0.5 at rest and 0.7 with focus, so the outline's outer edge stays
  // on the widget's edge and it thickens inward.
  const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  p.setPen(QPen(focused ? deco_.focusOutline : deco_.outline, w));
  p.setBrush(deco_.fill);
  p.drawRoundedRect(box, deco_.radius, deco_.radius);
}

// ---- buttons ----------------------------------------------------------------------------------------

StudioButtonBase::StudioButtonBase(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void StudioButtonBase::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  // Lets a subclass refresh what depends on having an action; the gradient button changes its
  // shadow there.
  actionChanged();
  update();
}

void StudioButtonBase::setBusy(bool busy) {
  busy_ = busy;
  update();
}

void StudioButtonBase::mousePressEvent(QMouseEvent* e) {
  if (!acceptsTaps()) {
    // Accepted without calling the base, so the button does not go down and the press does not
    // pass on to the parent.
    e->accept();
    return;
  }
  QAbstractButton::mousePressEvent(e);
}

void StudioButtonBase::keyPressEvent(QKeyEvent* e) {
  // Only the keys that would click are held back; other keys still reach the base.
  if (!acceptsTaps() &&
      (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Return and Enter click on the press, with no wait for the release; Space is left to the
    // base.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

namespace {
// Takes the callback's address, not a copy, so setOnTap() works without connecting again. The
// address has to stay valid as long as b does, which is why the buttons pass their own onTap_.
void wireStudioTap(StudioButtonBase* b, const std::function<void()>* fn) {
  QObject::connect(b, &QAbstractButton::clicked, b, [b, fn]() {
    // Checked again here because click() called from code does not pass through the press
    // handlers. An empty callback is skipped.
    if (b->acceptsTaps() && *fn) (*fn)();
  });
}
}  // namespace

StudioGoldButton::StudioGoldButton(QString label, QString icon, std::function<void()> onTap, bool busy,
                                   double height, QWidget* parent)
    : StudioButtonBase(std::move(onTap), parent),
      icon_(std::move(icon)),
      height_(height),
      spin_(new AnimDriver(this, 900, AnimDriver::Mode::Repeat)) {
  setText(label);
  busy_ = busy;
  setFixedHeight(int(height));
  wireStudioTap(this, &onTap_);
  // The driver repeats every 900 ms from the start; paintEvent reads it only while busy_ is set.
  spin_->start();
  // Starts with no shadows. syncShadow() finds the effect through graphicsEffect(), so it must be
  // installed first.
  auto* fx = new BoxShadowEffect({}, height / 2, this);
  setGraphicsEffect(fx);
  syncShadow();
}

void StudioGoldButton::actionChanged() { syncShadow(); }

// Without an action the shadow has half the strength, 22.5 % instead of 45 %. The cast gives null
// if another kind of effect is installed, and then nothing is done.
void StudioGoldButton::syncShadow() {
  if (auto* fx = qobject_cast<BoxShadowEffect*>(graphicsEffect()))
    fx->setShadows(
        {BoxShadow{withAlphaPct(argb(studio::kViolet), hasAction() ? 45 : 22.5), QPointF(0, 8), 24, -4}});
}

void StudioGoldButton::setLabel(const QString& label) {
  setText(label);
  update();
}

// Label plus 28 for an icon and 48 of padding. paintEvent reserves only 32 of that padding, so the
// label fits at this width: 100 pixels of text with an icon give 176, which leaves 116 for the
// text.
QSize StudioGoldButton::sizeHint() const {
  const QFontMetrics fm(luxTextFont(14.5, 800));
  return {int(fm.horizontalAdvance(text()) + (icon_.isEmpty() ? 0 : 28) + 48), int(height_)};
}

void StudioGoldButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  const QRectF r = rect();
  const double radius = r.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(studio::gradient(r));
  p.drawRoundedRect(r, radius, radius);
  if (busy_) {
    const QRectF s(r.center().x() - 10, r.center().y() - 10, 20, 20);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, counter-clockwise when positive, so the minus
    // makes the arc turn clockwise: a quarter turn starts it at -1440.
    const double turn = spin_->value();
    p.drawArc(s.adjusted(1.1, 1.1, -1.1, -1.1), int(-turn * 360 * 16), int(270 * 16));
    // Icon and label are left out while busy, yet sizeHint() still counts them, so the preferred
    // width does not change when the spinner appears.
    return;
  }
  const QFont f = luxTextFont(14.5, 800);
  const QFontMetricsF fm(f);
  const double iconW = icon_.isEmpty() ? 0 : 28;
  const double avail = std::max(0.0, r.width() - 32 - iconW);
  const QString shown = fm.elidedText(text(), Qt::ElideRight, avail);
  // Icon and text are centred as one block, so the text is measured after it has been shortened.
  const double total = iconW + fm.horizontalAdvance(shown);
  double x = r.center().x() - total / 2;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, r.center().y() - 10, 20, 20), icon_, Qt::white, 20);
    x += iconW;
  }
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(x, r.top(), fm.horizontalAdvance(shown) + 2, r.height()),
             Qt::AlignVCenter | Qt::AlignLeft, shown);
}

StudioGlassButton::StudioGlassButton(QString label, QString icon, std::function<void()> onTap,
                                     const LuxColors& colors, double height, QWidget* parent)
    : StudioButtonBase(std::move(onTap), parent), icon_(std::move(icon)), colors_(colors), height_(height) {
  setText(label);
  setFixedHeight(int(height));
  wireStudioTap(this, &onTap_);
}

void StudioGlassButton::setColors(const LuxColors& colors) {
  colors_ = colors;
  update();
}

QSize StudioGlassButton::sizeHint() const {
  const QFontMetrics fm(luxTextFont(13, 700));
  return {int(fm.horizontalAdvance(text()) + (icon_.isEmpty() ? 0 : 26) + 32), int(height_)};
}

void StudioGlassButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  studioGlass(colors_, {.borderOpacity = 0.45, .radius = 25}).paint(p, rect());
  // These 16 pixels on each side are the 32 that sizeHint() adds to the contents.
  const QRectF r = QRectF(rect()).adjusted(16, 0, -16, 0);
  const QFont f = luxTextFont(13, 700);
  const QFontMetricsF fm(f);
  const double iconW = icon_.isEmpty() ? 0 : 26;
  const QString shown = fm.elidedText(text(), Qt::ElideRight, std::max(0.0, r.width() - iconW));
  const double total = iconW + fm.horizontalAdvance(shown);
  double x = r.center().x() - total / 2;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, r.center().y() - 9, 18, 18), icon_, colors_.accentText(), 18);
    x += iconW;
  }
  p.setFont(f);
  p.setPen(colors_.accentText());
  p.drawText(QRectF(x, r.top(), fm.horizontalAdvance(shown) + 2, r.height()),
             Qt::AlignVCenter | Qt::AlignLeft, shown);
}

StudioCircleButton::StudioCircleButton(QString icon, std::function<void()> onTap, const LuxColors& colors,
                                       QWidget* parent)
    : StudioButtonBase(std::move(onTap), parent), icon_(std::move(icon)), colors_(colors) {
  // The glass radius of 19 in paintEvent is half this size, which makes the box a circle.
  setFixedSize(38, 38);
  wireStudioTap(this, &onTap_);
}

StudioCircleButton* studioBackButton(const LuxColors& colors, QWidget* page) {
  auto* back = new StudioCircleButton(
      QStringLiteral("arrow_back_ios_new"),
      [page]() {
        // The navigator is looked up at the tap, not when the button is made, so the page need not
        // be inside one yet; with none found the tap does nothing. The page is held as a bare
        // pointer and has to be alive when the button is tapped.
        if (Navigator* nav = Navigator::of(page)) nav->maybePop();
      },
      colors);
  back->setObjectName(QStringLiteral("backButton"));
  return back;
}

void StudioCircleButton::setColors(const LuxColors& colors) {
  colors_ = colors;
  update();
}

void StudioCircleButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  studioGlass(colors_, {.radius = 19}).paint(p, rect());
  drawIcon(p, QRectF(rect()), icon_, colors_.accentText(), 22);
}
