/*
 * Builds the recurring parts of a plain page from the colours passed in: a search box, a title
 * bar, message, empty and busy states, a refresh button and a scroll area. The free functions
 * return widgets without a parent, so the caller has to place them in a layout or delete them.
 * Callbacks are stored in connections that end with the widget they belong to. Only the title bar
 * follows outside state, asking the navigator whether its back arrow should show.
 */
#include "plain_page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/lux/lux_page_parts.h"

namespace plain_page {

// Takes over the field and the optional trailing widget: adding them to the row makes them
// children of the box, which then deletes them.
OutlinedBox* searchBox(const AppColors& c, QLineEdit* field, int rightPad, QWidget* trailing) {
  auto* box = new OutlinedBox(c, c.border(), 12);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 0, rightPad, 0);
  row->setSpacing(8);
  row->addWidget(new Icon(QStringLiteral("search"), 20, c.textMuted()));
  field->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:%1}").arg(c.text().name()));
  row->addWidget(field, 1);
  // Changing a widget's parent hides it, so it is shown again explicitly. This has to follow
  // addWidget, as a field without a parent would open as a window of its own.
  field->show();
  if (trailing) {
    row->addWidget(trailing);
    trailing->show();
  }
  box->setFixedHeight(46);
  return box;
}

OutlinedBox::OutlinedBox(const AppColors& c, QColor outline, double radius, QWidget* parent)
    : QWidget(parent), fill_(c.card()), outline_(outline), radius_(radius) {}

void OutlinedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTintBox(p, rect(), fill_, outline_, radius_);
}

TitleBar::TitleBar(const AppColors& c, QWidget* title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), back_(pageBackArrow(c.text(), this)) {
  fillGround(this, c.bg());
  setFixedHeight(56);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(6, 0, 10, 0);
  l->setSpacing(6);
  // Hidden until showEvent has asked the navigator. A box layout gives hidden widgets no room, so
  // the title starts at the left margin meanwhile.
  back_->setVisible(false);
  l->addWidget(back_);
  l->addWidget(title, 1);
  if (trailing) l->addWidget(trailing);
}

// Whether there is a page to go back to depends on where the bar sits, which the constructor
// cannot know yet.
void TitleBar::showEvent(QShowEvent*) {
  followNavigator(this, watched_, [this]() { back_->setVisible(Navigator::canGoBackFrom(this)); });
}

QWidget* messageWithRetry(const AppColors& c, const QString& message, const QString& retryText,
                          std::function<void()> retry) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(24, 24, 24, 24);
  l->setSpacing(12);
  l->addStretch(1);
  QLabel* text = colourLabel(message, fonts::textPx(14, 400), c.textMuted(), true);
  text->setObjectName(QStringLiteral("errorText"));
  text->setAlignment(Qt::AlignCenter);
  l->addWidget(text);
  auto* button = new QPushButton(retryText);
  button->setObjectName(QStringLiteral("retryButton"));
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(fonts::textPx(13.5, 600));
  // The border colour is written with its alpha as #AARRGGBB; a plain name() would drop the alpha
  // and draw the rim solid.
  button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:18px;"
                                       "padding:7px 18px;background:transparent}")
                            .arg(c.gold().name(), withAlphaPct(c.gold(), 70).name(QColor::HexArgb)));
  // The callback lives inside the connection, with the returned widget as context. It must hold a
  // callable, because calling an empty std::function throws.
  QObject::connect(button, &QPushButton::clicked, w, [retry = std::move(retry)]() { retry(); });
  l->addWidget(button, 0, Qt::AlignHCenter);
  l->addStretch(1);
  return w;
}

QWidget* centredLine(const AppColors& c, const QString& text) {
  QLabel* label = colourLabel(text, fonts::textPx(14, 400), c.textMuted(), true);
  label->setObjectName(QStringLiteral("emptyLine"));
  label->setAlignment(Qt::AlignCenter);
  // The same minimum height as goldSpinner, so changing between the two does not alter the least
  // room they ask for.
  label->setMinimumHeight(160);
  return label;
}

QWidget* goldSpinner() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("spinner"));
  auto* l = new QVBoxLayout(w);
  // Equal stretches above and below keep the arc in the middle however tall the widget grows.
  l->addStretch(1);
  l->addWidget(new BusyArc(argb(kGold), 3, 30), 0, Qt::AlignCenter);
  l->addStretch(1);
  w->setMinimumHeight(160);
  return w;
}

QToolButton* refreshButton(std::function<void()> onTap) {
  auto* refresh = new QToolButton;
  refresh->setObjectName(QStringLiteral("refreshButton"));
  refresh->setAutoRaise(true);
  refresh->setCursor(Qt::PointingHandCursor);
  refresh->setToolTip(QStringLiteral("রিফ্রেশ"));
  refresh->setFixedSize(40, 40);
  auto* icon = new Icon(QStringLiteral("refresh"), 22, argb(kGold), refresh);
  // Clicks on the icon have to pass through to the button beneath it.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Centres the icon by hand, as no layout holds it: (40 - 22) / 2 = 9.
  icon->move(9, 9);
  QObject::connect(refresh, &QToolButton::clicked, refresh, std::move(onTap));
  return refresh;
}

QScrollArea* pageScroll(const AppColors& c) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The content widget, which the caller sets, follows the viewport's width, so it has to wrap or
  // shrink: the horizontal bar is turned off below.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The selector limits the rule to scroll areas; a bare declaration would also reach the widgets
  // inside.
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
  scroll->verticalScrollBar()->setStyleSheet(luxScrollBarCss(withAlphaPct(c.textMuted(), 45)));
  return scroll;
}

}  // namespace plain_page
