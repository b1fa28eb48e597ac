#pragma once
// The story page's pair of main buttons under the hero with their actions (reading, listening,
// keeping the audio offline), and the box that rebuilds one of them whenever a service value it
// shows changes (downloads, offline audio, published audio). The page owns one StoryMainButtons.
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "widgets/lux/lux_ui.h"

class QVBoxLayout;
class StoryDetailScreen;
class StoryDetailState;

class StoryMainButtons : public QObject {
  Q_OBJECT
 public:
  static inline const QString kNothingPublished = QStringLiteral("এই বইয়ের লেখা এখনো প্রকাশিত হয়নি");

  explicit StoryMainButtons(StoryDetailScreen* page);
  StoryDetailState* state() const;

  // The pair for the book's kind and access; none before the details are held.
  QWidget* _mainButtons();
  QCoro::Task<> _startReading();
  QCoro::Task<> _listenNow(bool openPlayer = true);
  QCoro::Task<> _saveAudioOffline();

 private:
  StoryDetailScreen* page_;
  InFlight listening_;  // the book opened for the player: one player page per tap
};

namespace story_main {

// The pair's two looks: the gradient button and the ghost button, 54 high.
QWidget* primaryButton(const LuxColors& colors, const QString& icon, const QString& label,
                       std::function<void()> action);
QWidget* secondaryButton(const LuxColors& colors, const QString& icon, const QString& label,
                         std::function<void()> onTap = {});

}  // namespace story_main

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
