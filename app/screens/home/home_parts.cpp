/*
 * Puts together the plain widgets the home sections are made of and hands each back without a
 * parent, so the layout it is added to takes ownership. The loading row goes through the same
 * shelf as real cards and so scrolls and spaces like them. Colours are fixed when a widget is
 * made; nothing here follows a later theme change.
 */
#include "home_parts.h"

#include <algorithm>

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"

namespace home_parts {

QWidget* shelf(const QList<QWidget*>& items, int height, const QColor& handle, int spacing) {
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("homeShelf"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->horizontalScrollBar()->setStyleSheet(luxScrollBarCss(handle));
  area->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("shelfRow"));
  inner->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(spacing);
  for (QWidget* w : items) {
    // Items keep their own width; the row scrolls instead of squeezing them.
    w->setMinimumWidth(std::max(w->minimumWidth(), w->sizeHint().width()));
    row->addWidget(w, 0, Qt::AlignTop);
  }
  // The stretch takes the width left over, so a few cards stay together at the left.
  row->addStretch(1);
  area->setWidget(inner);
  inner->setAutoFillBackground(false);  // the scroll area turns it on
  // Inside a scroll area (Base behind) labels would draw in the Text role, not their WindowText.
  inner->setBackgroundRole(QPalette::Window);
  // The row fills a wide viewport but is not squeezed below its cards' minimum widths; past that
  // point the area scrolls.
  area->setWidgetResizable(true);
  // The area is ten pixels taller than asked: 214 gives 224.
  area->setFixedHeight(height + 10);
  return area;
}

QWidget* block(QList<QWidget*> parts, int bottom, int side) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(side, 0, side, bottom);
  l->setSpacing(10);
  for (QWidget* p : parts)
    if (p) l->addWidget(p);
  return w;
}

QWidget* emptyLine(const LuxColors& colors, const QString& text) {
  auto* l = paletteLabel(text, luxTextFont(13), colors.textMuted());
  l->setObjectName(QStringLiteral("emptyLine"));
  l->setContentsMargins(16, 4, 16, 4);
  l->setWordWrap(true);
  return l;
}

QWidget* skeletonRow(const LuxColors& colors) {
  QList<QWidget*> cards;
  for (int i = 0; i < 4; ++i) {
    auto* card = new QWidget;
    auto* l = new QVBoxLayout(card);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new LuxSkeleton(colors, 118, 170, 12));
    l->addWidget(new LuxSkeleton(colors, 96, 12, 6));
    l->addWidget(new LuxSkeleton(colors, 64, 10, 6));
    cards << card;
  }
  // Each card needs 170 + 12 + 10 for its shapes and 2 × 8 for the gaps, 208 in all, which fits
  // the 214 asked for.
  QWidget* row = shelf(cards, 214, colors.textMuted());
  row->setObjectName(QStringLiteral("skeletonRow"));
  return row;
}

}  // namespace home_parts
