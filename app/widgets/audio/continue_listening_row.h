#pragma once
// The shelf of recently heard audiobooks: one card per entry of the player's list with its progress
// and the time left; a tap reopens the book and shows the player, a press-and-hold offers to take
// it off the list. It shows nothing and takes no space while that list is empty.
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "services/audiobook_records.h"
#include "widgets/lux/lux_ui.h"

class QScrollArea;

class ContinueListeningRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kHoldMs = 500;
  // outerSpacing: the padding below the shelf.
  ContinueListeningRow(const LuxColors& colors, int outerSpacing = 0, QWidget* parent = nullptr);
  ContinueListeningRow(const LuxColors& colors, QMargins padding, QWidget* parent = nullptr);
  // "শুরু থেকে" or "<short time> বাকি".
  static QString timeText(const AbRecent& r);
  QList<QWidget*> cards() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  QCoro::Task<> _open(AbRecent r);
  QCoro::Task<> _remove(AbRecent r);

 private:
  void rebuild();
  // A save of the open book's place only moves figures: the cards stay (with their scroll and a
  // press being held), and the shelf is rebuilt only when its books change.
  void onRecents(const QList<AbRecent>& list);
  void rebuildCards();
  QWidget* _card(const AbRecent& r, bool saved);
  LuxColors colors_;
  QMargins padding_;
  QPointer<QWidget> shelf_;
  QPointer<QWidget> strip_;
  QPointer<QScrollArea> scroll_;
  QList<AbRecent> shown_;  // the list the cards were made for
  InFlight opening_;       // the book being opened for the player
};
