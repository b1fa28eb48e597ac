/*
 * Builds the shared frame of the story forms: a centred, scrolling column with a bottom bar
 * floating over it, all inside a LuxAmbient. The bar is in no layout, so an event filter on the
 * inner page places it again when that page is resized or shown. storyFormTop() separately makes
 * the heading row.
 */
#include "story_form_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/layouts.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_text.h"

StoryFormFrame::StoryFormFrame(const LuxColors& colors, int maxWidth, QWidget* barChild, QWidget* parent)
    : QWidget(parent), maxWidth_(maxWidth) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_TranslucentBackground);
  auto* pl = new QVBoxLayout(page);
  pl->setContentsMargins(0, 0, 0, 0);
  scroll_ = seeThroughScroll(luxScrollBarCss(colors));
  scroll_->setObjectName(QStringLiteral("formScroll"));
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* hl = new QHBoxLayout(holder);
  // The 96 px at the bottom let the last field scroll clear of the bar.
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
  // Created after the scroll area joins the page, so it stacks above it.
  bar_ = new StudioBottomBar(colors, barChild, page);
  // Installed only once bar_ is set, because eventFilter() uses it unchecked.
  page->installEventFilter(this);
  outer->addWidget(new LuxAmbient(colors, page));
}

bool StoryFormFrame::eventFilter(QObject* o, QEvent* e) {
  if (o == bar_->parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
    bar_->place(0, maxWidth_);
  // The event is not swallowed, so the page still handles its own resize and show.
  return QWidget::eventFilter(o, e);
}

// The row is returned without a parent, so the caller must put it into a layout; the label
// pointers let it change the texts later.
StoryFormTop storyFormTop(const LuxColors& colors, QWidget* page, const QString& caption,
                          const QString& title) {
  StoryFormTop t;
  t.row = new QWidget;
  auto* tl = new QHBoxLayout(t.row);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(12);
  tl->addWidget(luxBackButton(colors, page));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  t.caption = studio::textLabel(caption, 11.5, 700, colors.accentText(), 0, false);
  titles->addWidget(t.caption);
  t.title = colourLabel(title, luxSerif(colors.text(), 20).font(), colors.text());
  t.title->setObjectName(QStringLiteral("title"));
  titles->addWidget(t.title);
  tl->addLayout(titles, 1);
  return t;
}
