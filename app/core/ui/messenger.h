#pragma once
// Snack bars: one short message at the foot of the centred column; a new one replaces the old,
// unless it asks to wait its turn behind the one showing.
#include <QFrame>
#include <QPointer>
#include <deque>

class QLabel;
class ClockTimer;

// How a snack bar shows: `waitTurn` queues it behind the bar showing (and those already waiting)
// instead of cutting that one short; `floating` lifts it off the edges as a rounded card. A waiting
// bar that says what the one showing or the last waiting says is dropped, and at most kMaxWaiting
// wait: repeated presses must not keep the foot of the page busy for long after.
struct SnackOptions {
  bool waitTurn = false;
  bool floating = false;
};

class Messenger : public QWidget {
  Q_OBJECT
 public:
  explicit Messenger(QWidget* column);
  ~Messenger() override;

  static Messenger* root();
  static void setRoot(Messenger* m);
  static Messenger* of(const QWidget* w);

  static constexpr qint64 kDefaultMs = 4000;
  static constexpr int kMaxWaiting = 3;
  void show(const QString& text, qint64 durationMs = kDefaultMs, SnackOptions options = {});
  // Hides the bar showing; a waiting one takes its place.
  void hideCurrent();

  bool isShowing() const;
  QString currentText() const;
  qint64 currentDuration() const { return durationMs_; }
  int shownCount() const { return shownCount_; }
  int waitingCount() const { return int(waiting_.size()); }
  bool isFloating() const { return floating_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Waiting {
    QString text;
    qint64 durationMs;
    bool floating;
  };
  void present(const QString& text, qint64 durationMs, bool floating);
  // The bar and its label, made for the first message: parsing their style sheets is work the first
  // frame of the program does not need.
  void ensureBar();
  void place();
  QWidget* column_;
  QFrame* bar_ = nullptr;
  QLabel* label_ = nullptr;
  ClockTimer* timer_;
  qint64 durationMs_ = 0;
  int shownCount_ = 0;
  bool floating_ = false;
  std::deque<Waiting> waiting_;
};
