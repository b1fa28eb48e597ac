#pragma once
// The story page's pair of main buttons under the hero, and the box that rebuilds one of them
// whenever a service value it shows changes (downloads, offline audio, published audio).
#include <QWidget>
#include <functional>

class QVBoxLayout;

class StoryFollowBox : public QWidget {
 public:
  explicit StoryFollowBox(std::function<QWidget*()> make);
  // Replaces the shown child with a fresh one.
  void rebuild();
  QWidget* current() const { return current_; }

 private:
  std::function<QWidget*()> make_;
  QVBoxLayout* lay_;
  QWidget* current_ = nullptr;
};
