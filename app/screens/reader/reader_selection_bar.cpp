/*
 * Builds and paints a floating card with two groups of buttons, colour dots and text tools, and
 * turns their clicks into signals. The owner decides with setClearable whether the clear tool
 * shows, and with fitTo whether the groups stand side by side or stacked. Buttons take their
 * colours from the current theme at each paint, so a theme change needs no more than a repaint.
 */
#include "reader_selection_bar.h"

#include <QBoxLayout>
#include <QPainter>

#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "theme/app_theme.h"
#include "widgets/highlight_colours.h"

namespace {
constexpr double kBarButtonFontPx = 13;
constexpr int kBarButtonHeight = 34;
constexpr int kBarIconPx = 18;
}  // namespace

ReaderColourDot::ReaderColourDot(const QString& key, const QColor& colour, const QString& name,
                                 QWidget* parent)
    : HoverButton(parent), key_(key), colour_(colour) {
  setToolTip(name);
  setAccessibleName(name);
  setCursor(Qt::PointingHandCursor);
  // Without focus on click, the keyboard stays with the widget that had it.
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(sizeHint());
}

void ReaderColourDot::paintEvent(QPaintEvent*) {
  const AppColors c = AppColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // In the 30 px square the disc is inset by 3 and then 2, so it is 20 px wide; the hover ring,
  // inset by 1, keeps clear of it.
  const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
  if (underMouse() || isDown()) {
    p.setPen(QPen(c.text(), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  p.setPen(QPen(withAlphaPct(c.text(), 18), 1));
  p.setBrush(colour_);
  p.drawEllipse(r.adjusted(2, 2, -2, -2));
}

ReaderBarButton::ReaderBarButton(const QString& icon, const QString& text, QWidget* parent)
    : HoverButton(parent), icon_(icon) {
  setText(text);
  setAccessibleName(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setFont(fonts::textPx(kBarButtonFontPx, 600));
}

QSize ReaderBarButton::sizeHint() const {
  // The 24 is 8 before the icon, 6 between icon and text and 10 after the text.
  return {fontMetrics().horizontalAdvance(text()) + kBarIconPx + 24, kBarButtonHeight};
}

void ReaderBarButton::paintEvent(QPaintEvent*) {
  const AppColors c = AppColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(c.gold(), isDown() ? 18 : 10));
    p.drawRoundedRect(r, 10, 10);
  }
  drawIcon(p, QRectF(8, 0, kBarIconPx, height()), icon_, c.gold(), kBarIconPx);
  p.setFont(font());
  p.setPen(c.text());
  // Starts at 32 and ends 4 px before the right edge, so at the hinted width the text has 6 px to
  // spare and is not cut.
  p.drawText(QRectF(8 + kBarIconPx + 6, 0, width() - kBarIconPx - 18, height()),
             Qt::AlignLeft | Qt::AlignVCenter, text());
}

ReaderSelectionBar::ReaderSelectionBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("readerSelectionBar"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  rows_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  rows_->setContentsMargins(kPadding, kPadding / 2, kPadding, kPadding / 2);
  rows_->setSpacing(6);
  // Ties the bar's size to the layout's hint, so it follows when a tool is hidden or the direction
  // changes.
  rows_->setSizeConstraint(QLayout::SetFixedSize);

  auto* colours = new QHBoxLayout;
  colours->setSpacing(2);
  for (const HighlightColour& h : HighlightColours::all()) {
    auto* dot = new ReaderColourDot(h.key, h.colour, h.name, this);
    dot->setObjectName(QStringLiteral("readerColour_") + h.key);
    dots_ << dot;
    colours->addWidget(dot);
    // The key is copied into the lambda, which outlives this loop's reference.
    connect(dot, &QAbstractButton::clicked, this, [this, key = h.key]() { emit colourChosen(key); });
  }
  auto* tools = new QHBoxLayout;
  tools->setSpacing(2);
  save_ = new ReaderBarButton(QStringLiteral("bookmark_add"), kSave, this);
  clear_ = new ReaderBarButton(QStringLiteral("format_color_reset"), kClear, this);
  propose_ = new ReaderBarButton(QStringLiteral("format_quote"), kPropose, this);
  copy_ = new ReaderBarButton(QStringLiteral("content_copy"), kCopy, this);
  save_->setObjectName(QStringLiteral("readerSaveLine"));
  clear_->setObjectName(QStringLiteral("readerClearHighlight"));
  propose_->setObjectName(QStringLiteral("readerProposeLine"));
  copy_->setObjectName(QStringLiteral("readerCopyLine"));
  for (ReaderBarButton* b : {save_, clear_, propose_, copy_}) tools->addWidget(b);
  // Hidden until setClearable(true), as a new bar knows of no selection.
  clear_->hide();
  rows_->addLayout(colours);
  rows_->addLayout(tools);
  connect(save_, &QAbstractButton::clicked, this, &ReaderSelectionBar::saveRequested);
  connect(clear_, &QAbstractButton::clicked, this, &ReaderSelectionBar::clearRequested);
  connect(propose_, &QAbstractButton::clicked, this, &ReaderSelectionBar::proposeRequested);
  connect(copy_, &QAbstractButton::clicked, this, &ReaderSelectionBar::copyRequested);
  // The new value is not needed: paintEvent reads the current colours itself. The children are
  // asked to repaint too.
  ThemeNotifier::isDarkMode.listen(this, [this](bool) {
    update();
    for (QWidget* w : findChildren<QWidget*>()) w->update();
  });
}

ReaderColourDot* ReaderSelectionBar::colourDot(const QString& key) const {
  // Answers null for a key that has no dot.
  for (ReaderColourDot* d : dots_)
    if (d->key() == key) return d;
  return nullptr;
}

void ReaderSelectionBar::setClearable(bool on) {
  clear_->setVisible(on);
  adjustSize();
}

void ReaderSelectionBar::fitTo(int width) {
  // Goes back to one row before measuring, since an earlier call may have stacked the groups and
  // the hint would then be the narrower one. With a one-row hint of 520, a width of 500 stacks
  // them and a width of 520 does not.
  rows_->setDirection(QBoxLayout::LeftToRight);
  rows_->activate();
  if (rows_->sizeHint().width() > width) {
    rows_->setDirection(QBoxLayout::TopToBottom);
    rows_->activate();
  }
  adjustSize();
}

void ReaderSelectionBar::paintEvent(QPaintEvent*) {
  const AppColors c = AppColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel more is left free at the bottom, where the shadow shifted by 1.5 shows.
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -2);
  // A soft drop under the card lifts it off the page.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(c.isDark ? 0x66000000 : 0x22000000));
  p.drawRoundedRect(r.translated(0, 1.5), kRadius, kRadius);
  p.setPen(QPen(c.border(), 1));
  p.setBrush(c.card());
  p.drawRoundedRect(r, kRadius, kRadius);
}
