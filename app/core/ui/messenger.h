#pragma once
// Snack bars: one short message at the foot of the centred column; a new one replaces the old.
#include <QFrame>
#include <QPointer>

class QLabel;
class ClockTimer;

class Messenger : public QWidget {
  Q_OBJECT
 public:
  explicit Messenger(QWidget* column);
  ~Messenger() override;

  static Messenger* root();
  static void setRoot(Messenger* m);
  static Messenger* of(const QWidget* w);

  static constexpr qint64 kDefaultMs = 4000;
  void show(const QString& text, qint64 durationMs = kDefaultMs);
  void hideCurrent();

  bool isShowing() const;
  QString currentText() const;
  qint64 currentDuration() const { return durationMs_; }
  int shownCount() const { return shownCount_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  QWidget* column_;
  QFrame* bar_;
  QLabel* label_;
  ClockTimer* timer_;
  qint64 durationMs_ = 0;
  int shownCount_ = 0;
};
