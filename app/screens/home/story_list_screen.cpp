/*
 * Shows a titled, scrolling page of stories, as numbered rows or as a grid of cards depending on
 * ranked_. The constructor lays out the fixed parts and leaves the colours to restyle(), which
 * runs again on each theme change and rebuilds the arrow and the list from stories_. A tap travels
 * from a row or card through open() to the home screen's story opener.
 */
#include "story_list_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/back_arrow.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "home_cards.h"
#include "home_screen.h"

// Anything but an array is stored as an empty one, so the later size() and indexing work on a
// list.
StoryListScreen::StoryListScreen(QString title, Json stories, bool ranked)
    : title_(std::move(title)),
      stories_(stories.is_array() ? std::move(stories) : Json::array()),
      ranked_(ranked),
      colors_(ThemeNotifier::isDarkMode.value()),
      bar_(new QWidget),
      titleLabel_(new QLabel),
      list_(new ScrollList) {
  setObjectName(QStringLiteral("StoryListScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  bar_->setObjectName(QStringLiteral("storyListBar"));
  bar_->setFixedHeight(56);
  auto* barLay = new QHBoxLayout(bar_);
  barLay->setContentsMargins(8, 0, 16, 0);
  barLay->setSpacing(8);
  titleLabel_->setObjectName(QStringLiteral("storyListTitle"));
  titleLabel_->setTextFormat(Qt::PlainText);
  titleLabel_->setText(title_);
  barLay->addSpacing(40);  // the back arrow's place
  barLay->addWidget(titleLabel_, 1);
  lay->addWidget(bar_);
  list_->setObjectName(QStringLiteral("storyList"));
  lay->addWidget(list_, 1);
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });
}

// The row sits inside a holder that supplies its margins, hence the child search. In grid mode or
// with no stories the answer is null.
RankedStoryRow* StoryListScreen::row(int i) const {
  if (!ranked_ || list_->sectionCount() == 0) return nullptr;
  QWidget* holder = list_->itemWidget(0, i);
  return holder ? holder->findChild<RankedStoryRow*>() : nullptr;
}

GridStoryCard* StoryListScreen::card(int i) const {
  if (ranked_ || list_->sectionCount() == 0) return nullptr;
  return qobject_cast<GridStoryCard*>(list_->itemWidget(0, i));
}

void StoryListScreen::open(const Json& storyId) { HomeScreen::_openStory(this, storyId); }

void StoryListScreen::restyle() {
  colors_ = LuxColors(ThemeNotifier::isDarkMode.value());
  titleLabel_->setFont(luxSerif(colors_.text(), 18).font());
  QPalette pal = titleLabel_->palette();
  pal.setColor(QPalette::WindowText, colors_.text());
  titleLabel_->setPalette(pal);
  list_->setIndicatorColour(colors_.accent());
  delete back_;
  back_ = pageBackArrow(colors_.text(), this, bar_);
  back_->move(8, 8);
  // A child added to a parent already on screen stays hidden until shown, as happens on a theme
  // change.
  back_->show();

  list_->clear();
  const int n = int(stories_.size());
  if (n > 0) {
    QPointer<StoryListScreen> self(this);
    const auto onOpen = [self](const Json& id) {
      if (self) self->open(id);
    };
    if (ranked_) {
      // The height includes the gap that the holder's bottom margin takes up, so the row itself
      // keeps kHeight; change both together.
      list_->addRows(
          n, [](int, int) { return RankedStoryRow::kHeight + kRowGap; },
          [this, onOpen](int i) -> QWidget* {
            auto* holder = new QWidget;
            holder->setBackgroundRole(QPalette::Window);  // not the scroll area's Text role
            auto* l = new QVBoxLayout(holder);
            l->setContentsMargins(kSide, 0, kSide, kRowGap);
            l->addWidget(new RankedStoryRow(colors_, colors_.isDark, stories_[size_t(i)], i + 1, onOpen));
            return holder;
          });
    } else {
      list_->addGrid(
          n,
          [](int width) {
            // Columns are worked out for the width left between the side margins; the floor of 1
            // keeps a width of 2 * kSide or less from passing on zero or a negative number.
            GridGeometry g = BookGrid::geometryAt(std::max(1, width - 2 * kSide), kTile);
            g.margins = QMargins(kSide, 8, kSide, 24);
            return g;
          },
          [this, onOpen](int i) -> QWidget* {
            return new GridStoryCard(colors_, stories_[size_t(i)], onOpen);
          });
    }
  }
  update();
}

void StoryListScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}
