#include "story_form_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/studio_kit.h"

StoryFormFrame::StoryFormFrame(const LuxColors& colors, int maxWidth, QWidget* barChild, QWidget* parent)
    : QWidget(parent), maxWidth_(maxWidth) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_TranslucentBackground);
  auto* pl = new QVBoxLayout(page);
  pl->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("formScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                         luxScrollBarCss(colors));
  scroll_->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(16, 14, 16, 96);
  hl->addStretch(1);
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  inner->setMaximumWidth(maxWidth);
  column_ = new QVBoxLayout(inner);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  hl->addWidget(inner, 100);
  hl->addStretch(1);
  scroll_->setWidget(holder);
  pl->addWidget(scroll_);
  bar_ = new StudioBottomBar(colors, barChild, page);
  page->installEventFilter(this);
  outer->addWidget(new LuxAmbient(colors, page));
}

bool StoryFormFrame::eventFilter(QObject* o, QEvent* e) {
  if (o == bar_->parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
    bar_->place(0, maxWidth_);
  return QWidget::eventFilter(o, e);
}
