#pragma once
// The frame of the writer's form pages: the kit's ambient background, a scrolling column centred at
// the top (at most `maxWidth` wide) and the floating bottom bar with the page's main button, placed
// again whenever the page changes size. The column's end leaves room for the bar.
#include <QWidget>

#include "widgets/lux/lux_ui.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;
class StudioBottomBar;

class StoryFormFrame : public QWidget {
  Q_OBJECT
 public:
  StoryFormFrame(const LuxColors& colors, int maxWidth, QWidget* barChild, QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }
  QScrollArea* scroll() const { return scroll_; }
  StudioBottomBar* bar() const { return bar_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int maxWidth_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  StudioBottomBar* bar_;
};

// The top of a form page: the back arrow, a small accent caption and the serif page title (named
// "title") under it.
struct StoryFormTop {
  QWidget* row;
  QLabel* caption;
  QLabel* title;
};
StoryFormTop storyFormTop(const LuxColors& colors, QWidget* page, const QString& caption,
                          const QString& title);
