#pragma once
// The story page's top bar: made anew over the page's stage at each rebuild and whenever the hero
// scrolls in or out of view; its background blends from the bar's last look and its title fades.
// The page owns one.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "widgets/lux/lux_kit.h"

class StoryDetailScreen;

class StoryTopBar : public QObject {
  Q_OBJECT
 public:
  explicit StoryTopBar(StoryDetailScreen* page);
  // Replaces the bar over stage by one for the page state.
  void build(QWidget* stage);
  // Keeps the bar as wide as stage.
  void fit(QWidget* stage);
  QWidget* bar() const { return bar_; }
  int builds() const { return builds_; }
  // The wishlist button while the story is held.
  LuxIconButton* wishlistButton() const { return wishlist_; }

 private:
  StoryDetailScreen* page_;
  QPointer<QWidget> bar_;
  QPointer<LuxIconButton> wishlist_;
  int builds_ = 0;
  bool wasSolid_ = true;
  bool titleWasShown_ = false;
};
