#include "reader_widgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "theme/app_theme.h"
#include "widgets/book/book_page_painter.h"
#include "widgets/book/book_paginator.h"

ReaderSheet::ReaderSheet(const BookPaginator& book, QWidget* parent) : QWidget(parent), book_(book) {
  setObjectName(QStringLiteral("readerSheet"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

void ReaderSheet::setPage(int index) {
  page_ = index;
  update();
}

void ReaderSheet::setPaper(ReaderPaper paper) {
  if (paper_ == paper) return;
  paper_ = paper;
  update();
}

void ReaderSheet::setBlank(bool blank) {
  blank_ = blank;
  update();
}

void ReaderSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), bookPalette(book_.format().theme, paper_).paper);
  if (blank_ || book_.pageCount() == 0) return;
  paintBookPage(p, book_, page_, paper_);
}

void ReaderSheet::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || blank_) return;
  emit turn(e->position().x() < width() / 3.0 ? -1 : 1);
}

ReaderIconButton::ReaderIconButton(const QString& icon, const QString& tip, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  setToolTip(tip);
  setAccessibleName(tip);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(40, 40);
}

void ReaderIconButton::setColour(const QColor& c) {
  colour_ = c;
  update();
}

void ReaderIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colour_, 10));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  drawIcon(p, rect(), icon_, colour_, 22);
}

ReaderContentsRow::ReaderContentsRow(const QString& label, int percent, bool current, bool dark,
                                     QWidget* parent)
    : QAbstractButton(parent), percent_(percent), current_(current), dark_(dark) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(52);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReaderContentsRow::paintEvent(QPaintEvent*) {
  const AppColors c(dark_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(8, 4, -8, -4);
  if (current_ || underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(c.gold(), current_ ? 14 : 8));
    p.drawRoundedRect(r, 10, 10);
  }
  const QString pct = luxBn(percent_) + QStringLiteral("%");
  p.setFont(fonts::textPx(13, 600));
  const double pctW = p.fontMetrics().horizontalAdvance(pct) + 4;
  p.setPen(percent_ > 0 ? c.gold() : c.textMuted());
  p.drawText(QRectF(r.right() - 12 - pctW, r.top(), pctW, r.height()), Qt::AlignRight | Qt::AlignVCenter,
             pct);
  p.setFont(fonts::textPx(14.5, current_ ? 700 : 500));
  p.setPen(c.text());
  const QRectF tr(r.left() + 12, r.top(), r.width() - 36 - pctW, r.height());
  p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(text(), Qt::ElideRight, int(tr.width())));
}

namespace {
// The sheet's card: rounded top corners, the bottom edge on the window's foot.
class ReaderSheetCard : public QWidget {
 public:
  explicit ReaderSheetCard(bool dark) : dark_(dark) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(sheetTopPath(QRectF(rect()).adjusted(0, 0, 1, 0), 22), AppColors(dark_).card());
  }

 private:
  bool dark_;
};
}  // namespace

QWidget* makeReaderContents(const QList<QPair<QString, int>>& parts, int currentPart, bool dark) {
  const AppColors c(dark);
  auto* box = new ReaderSheetCard(dark);
  box->setObjectName(QStringLiteral("readerContents"));
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(12, 16, 12, 16);
  lay->setSpacing(0);
  auto* head = new QLabel(QStringLiteral("সূচিপত্র"));
  head->setTextFormat(Qt::PlainText);
  head->setFont(fonts::textPx(16, 700));
  head->setStyleSheet(QStringLiteral("color:%1;padding:0 20px 8px 20px").arg(c.text().name()));
  lay->addWidget(head);
  auto* list = new QWidget;
  auto* ll = new QVBoxLayout(list);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  for (int i = 0; i < parts.size(); ++i) {
    auto* row = new ReaderContentsRow(parts[i].first, parts[i].second, i == currentPart, dark);
    row->setObjectName(QStringLiteral("contentsRow"));
    QObject::connect(row, &QAbstractButton::clicked, box, [box, i]() { OverlayHost::close(box, i); });
    ll->addWidget(row);
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(list);
  scroll->setStyleSheet(QStringLiteral("background:transparent"));
  list->setStyleSheet(QStringLiteral("background:transparent"));
  scroll->setMaximumHeight(std::min(420, int(parts.size()) * 52 + 4));
  scroll->setMinimumHeight(std::min(420, int(parts.size()) * 52 + 4));
  lay->addWidget(scroll);
  return box;
}
