#pragma once
// The full list of one home section: numbered rows (trending) or the cover grid with tiles of at
// most 180 pixels (new this week). It shows the list it was given and never reloads; it recolours
// itself when the mode changes.
#include <QPointer>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QAbstractButton;
class ScrollList;
class RankedStoryRow;
class GridStoryCard;

class StoryListScreen : public Page {
  Q_OBJECT
 public:
  static constexpr double kTile = 180;
  static constexpr int kRowGap = 10;
  static constexpr int kSide = 16;

  StoryListScreen(QString title, Json stories, bool ranked);

  const QString& title() const { return title_; }
  bool ranked() const { return ranked_; }
  const LuxColors& colors() const { return colors_; }
  ScrollList* list() const { return list_; }
  QLabel* titleLabel() const { return titleLabel_; }
  QAbstractButton* backButton() const { return back_; }
  // The row or card of story i once it has been made, else null.
  RankedStoryRow* row(int i) const;
  GridStoryCard* card(int i) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void restyle();
  void open(const Json& storyId);

  QString title_;
  Json stories_;
  bool ranked_;
  LuxColors colors_;
  QWidget* bar_;
  QLabel* titleLabel_;
  QAbstractButton* back_ = nullptr;
  ScrollList* list_;
};
