/*
 * Lays ready-made widgets out in padded columns inside scroll areas. Both bodies use paneColumn
 * for the layout and then paneScroll for the scrolling; the wide one sets two such panes in a row,
 * the narrow one puts its column in a holder first. Ownership follows the widget tree, so a caller
 * has only the returned body to place.
 */
#include "screens/review/review_detail_panes.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "core/ui/max_width_column.h"

namespace review_detail {
namespace {
QVBoxLayout* paneColumn(QWidget* w, const QList<QWidget*>& items) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(16, 4, 16, 16);
  l->setSpacing(12);
  for (QWidget* item : items) l->addWidget(item);
  // The stretch takes the spare height, so a short column stays at the top instead of spreading
  // its items.
  l->addStretch(1);
  return l;
}

QScrollArea* paneScroll(const RvColors& colors, QWidget* inner, const char* name) {
  QScrollArea* scroll = rvScrollArea(colors, QString::fromLatin1(name));
  inner->setAttribute(Qt::WA_TranslucentBackground);
  // QScrollArea takes ownership here and expects the widget to have its layout already, so the
  // callers fill the column first.
  scroll->setWidget(inner);
  return scroll;
}
}  // namespace

Panes wideBody(const RvColors& colors, const QList<QWidget*>& left, const QList<QWidget*>& right,
               int rightWidth) {
  Panes panes;
  panes.body = new QWidget;
  panes.body->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(panes.body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* leftPane = new QWidget;
  paneColumn(leftPane, left);
  panes.main = paneScroll(colors, leftPane, "leftPane");
  // This pane alone stretches: with a body 1200 wide and rightWidth 400, it gets 799 beside the 1
  // pixel divider.
  row->addWidget(panes.main, 1);
  auto* divider = new QWidget;
  divider->setObjectName(QStringLiteral("paneDivider"));
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border().name(QColor::HexArgb)));
  row->addWidget(divider);
  auto* rightPane = new QWidget;
  paneColumn(rightPane, right);
  panes.right = paneScroll(colors, rightPane, "rightPane");
  panes.right->setFixedWidth(rightWidth);
  row->addWidget(panes.right);
  return panes;
}

Panes narrowBody(const RvColors& colors, const QList<QWidget*>& items, int maxWidth) {
  auto* inner = new QWidget;
  paneColumn(inner, items);
  auto* holder = new QWidget;
  centredRow(inner, maxWidth, {}, {}, holder, kSidesShareRoom);
  Panes panes;
  panes.main = paneScroll(colors, holder, "detailScroll");
  // Body and main are the same widget here and right stays null, so code that restores scroll
  // places must check right first.
  panes.body = panes.main;
  return panes;
}
}  // namespace review_detail
