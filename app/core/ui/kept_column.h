#pragma once
// A column of kept rows inside a ScrollList (as a section, or deeper inside one): its items one under
// the other at their height for the width. A filter lets items in or leaves them out without making
// or deleting any; an item left out takes no room. Of the items let in only those within the list's
// overscan of the viewport are shown, and an item given as a maker is made the first time it comes
// that near, so a list of thousands makes and shows a screenful. It has no layout on purpose: a widget
// shown in a QBoxLayout of a thousand lays out all of them again. The tops of the items are kept for
// the width and mended from the first item that changed, so a relayout that changed nothing near the
// top walks only the items near the viewport.
#include <QBasicTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/json.h"

class ScrollList;

class KeptColumn : public QWidget {
  Q_OBJECT
 public:
  using Maker = std::function<QWidget*()>;
  // The room an item not yet made takes at a width.
  using Height = std::function<int(int width)>;
  struct Item;

  // One made row measured per width: the room of the rows not made yet.
  struct Sample {
    QPointer<QWidget> row;
    int width = -1;
    int height = 0;
    // The row's height at a width; the row is made (hidden, under parent) when first asked.
    int heightFor(int width, const std::function<QWidget*()>& make, QWidget* parent);
    // The next question makes a new row (the rows changed); the old one is deleted.
    void drop();
  };

  explicit KeptColumn(ScrollList* list, QWidget* parent = nullptr);
  ~KeptColumn() override;
  // The list it lives in, when that is made after the column.
  void setList(ScrollList* list);

  // A made item at position at (clamped), hidden until placed near the viewport.
  Item* insert(int at, QWidget* w);
  // An item made when it first comes near the viewport; until then it takes height(width).
  Item* insertLazy(int at, Maker make, Height height);
  Item* append(Maker make, Height height) { return insertLazy(count(), std::move(make), std::move(height)); }
  // Deletes every item.
  void clearItems();
  // The column becomes these items in this order (each once); every other item is deleted.
  void retain(const std::vector<Item*>& order);
  // The column becomes one item per row of `now` (a reload): an item made for a row of `was` (the
  // rows its items stand for, by position) that came back equal, found by key, keeps its widget; every
  // other row gets an item made by make(i) when it comes near, of height(width) until then.
  using RowKey = std::function<QString(const Json&)>;
  void keepEqualRows(const QList<Json>& was, const QList<Json>& now, const RowKey& key,
                     const std::function<QWidget*(int index)>& make, const Height& height);
  int count() const { return int(items_.size()); }
  Item* item(int position) const;
  // The item's widget if made (or given), else null.
  static QWidget* widgetOf(const Item* item);
  // Makes the item now if it was not yet made; answers its widget.
  QWidget* make(Item* item);
  void setIn(Item* item, bool in);
  void setIn(QWidget* w, bool in);
  bool isIn(const Item* item) const;
  bool isIn(const QWidget* w) const;
  // Items made so far.
  int madeCount() const;
  // Items that come into the overscan below the viewport are made in later turns, a few at a time,
  // so that an input that lets many in shows its frame first (those within the viewport are made
  // at once). Those turns come after the frame's paint: a zero timer, not a posted call, which the
  // event loop would deliver before the low-priority paint request.
  void setMakeAheadLater(bool on) { makeAheadLater_ = on; }
  // After items were let in, left out or added: placed now, and the list told of the new height.
  void changed();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return QSize(width(), heightForWidth(width())); }

 protected:
  bool event(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The item's height at a width, not kept (a made item's asked again).
  static int measure(const Item& item, int width);
  // As measure, kept in the item for the width.
  int heightOf(Item& item, int width) const;
  // The tops from position `from` on may have moved.
  void dirtyFrom(int from) const;
  // Positions renumbered from `from` on (after an insert or a retain).
  void renumber(int from);
  // The tops of every item at width (tops_[i]: the top of item i; tops_[count()]: the total).
  void mendTops(int width) const;
  void place();
  Item* find(const QWidget* w) const;

  QPointer<ScrollList> list_;
  std::vector<std::unique_ptr<Item>> items_;
  QHash<const QObject*, Item*> byWidget_;  // keyed as QObject: a leaving child is no QWidget any more
  mutable std::vector<int> tops_{0};
  mutable int topsWidth_ = -1;  // the width tops_ hold for (-1: none)
  mutable int validTo_ = 0;     // tops_[0..validTo_] hold
  // The totals at other widths a layout tried, until anything changes: {width, total}.
  mutable std::array<std::pair<int, int>, 4> others_{};
  mutable size_t nextOther_ = 0;
  // The items placing showed: the next placing hides those that left the viewport's reach.
  std::vector<Item*> shown_;
  // The widgets between it and the list's content: a move of any of them moves it too.
  QList<QPointer<QWidget>> watched_;
  bool placing_ = false;
  bool makeAheadLater_ = false;
  QBasicTimer ahead_;       // a later turn will make what waits below the viewport
  bool aheadTurn_ = false;  // this placing is that turn
};
