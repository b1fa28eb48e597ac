#include "lux_page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/navigator.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"

LuxIconButton* luxBackButton(const LuxColors& colors, QWidget* page, const QString& icon) {
  LuxIconButtonOptions o;
  o.tooltip = QStringLiteral("ফিরে যান");
  o.size = 42;
  QPointer<QWidget> owner(page);
  auto* back = new LuxIconButton(
      colors, icon,
      [owner]() {
        if (Navigator* nav = owner ? Navigator::of(owner) : nullptr; nav && nav->canPop()) nav->maybePop();
      },
      o);
  back->setObjectName(QStringLiteral("backButton"));
  return back;
}

LuxPageHeader luxPageHeader(const LuxColors& c, QWidget* page, const QString& title,
                            const QString& subtitle) {
  LuxPageHeader h;
  h.widget = new QWidget;
  auto* row = new QHBoxLayout(h.widget);
  row->setContentsMargins(16, 12, 16, 8);
  row->setSpacing(12);
  auto* back = luxBackButton(c, page, QStringLiteral("arrow_back"));
  row->addWidget(back);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  h.title = colourLabel(title, luxSerif(c.text(), 21).font(), c.text());
  h.title->setObjectName(QStringLiteral("title"));
  titles->addWidget(h.title);
  h.subtitle = colourLabel(subtitle, luxTextFont(12.5), c.textMuted(), true);
  h.subtitle->setObjectName(QStringLiteral("subtitle"));
  titles->addWidget(h.subtitle);
  row->addLayout(titles, 1);
  return h;
}

LuxTintBox::LuxTintBox(const QColor& fill, const QColor& border, double radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void LuxTintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(border_.isValid() ? QPen(border_, 1) : Qt::NoPen);
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

QWidget* luxInset(QWidget* w, int left, int top, int right, int bottom) {
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(left, top, right, bottom);
  l->addWidget(w);
  return holder;
}
