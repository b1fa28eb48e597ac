#pragma once
// The paged scroll list every list page shares. Its content is a column of sections: plain widgets,
// rows and grids; rows and grid cells are made lazily, when they first come near the viewport.
// Refresh: by refresh() (a button, F5) or by turning the wheel up past the top; the list awaits the
// page's refresh coroutine and spins its indicator meanwhile. It is always scrollable, so the pull
// works on short content too. Paging: near the end (threshold in pixels) the list asks for the
// next page, one request at a time, and keeps asking after each applied page while more exist and
// the content does not yet pass the viewport by the threshold. A list cleared and filled again in
// the same turn of the event loop (a reload, a save reply, a theme change) stays where it was,
// clamped to the new content; a page that means to go to the top (a new search) says so with
// setOffset(0). The offset can also be kept per storage key in a store the owner holds, so a list
// rebuilt later (after a page in between) returns to it. The list keeps an Entrances memory of the
// items it has shown for the rises of its rows.
#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QVector>
#include <functional>

#include <qcoro/qcorotask.h>

class Entrances;
class QLayout;
class RefreshSpinner;

// Scroll offsets by storage key, held by a page for as long as it lives.
class ScrollOffsetStore : public QObject {
  Q_OBJECT
 public:
  explicit ScrollOffsetStore(QObject* owner) : QObject(owner) {}
  int offset(const QString& key) const { return offsets_.value(key, 0); }
  void setOffset(const QString& key, int offset) { offsets_.insert(key, offset); }

 private:
  QHash<QString, int> offsets_;
};

// The geometry of a grid at one width: columns, cell height, gaps and the grid's own margins.
struct GridGeometry {
  int columns = 2;
  double cellHeight = 100;
  double rowGap = 0;
  double columnGap = 0;
  QMargins margins{};
  // Cell width for a total width.
  double cellWidth(double width) const;
  // Height of the whole grid for count cells (margins included).
  double height(int count, double width) const;
};

class ScrollList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  using Factory = std::function<QWidget*(int index)>;
  using RowHeight = std::function<int(int index, int width)>;
  using GridFn = std::function<GridGeometry(int width)>;
  using RefreshFn = std::function<QCoro::Task<>()>;
  // Loads and applies the next page; answers whether more pages exist.
  using PageFn = std::function<QCoro::Task<bool>()>;

  static constexpr int kPullThreshold = 80;  // pixels of wheel pull that start a refresh
  static constexpr int kPullResetMs = 400;   // a pull forgotten after this long without a turn
  static constexpr int kOverscan = 400;      // pixels beyond the viewport whose items are made
  static constexpr int kWheelStepPx = 60;    // one notch of the wheel

  explicit ScrollList(QWidget* parent = nullptr);
  ~ScrollList() override;

  // ---- content ----
  // A widget of its own height (height for width, else its size hint); with fill, at least as tall
  // as the viewport less the other sections. Returns the section index.
  int addWidget(QWidget* w, bool fill = false);
  int addRows(int count, RowHeight height, Factory factory);
  int addGrid(int count, GridFn geometry, Factory factory);
  // More (or fewer) items in a row or grid section; items already made stay.
  void setCount(int section, int count);
  // Drops the made items of a row or grid section from index first on; they are made anew when
  // they come near the viewport (an item whose content changed, such as a spinner cell).
  void remake(int section, int first);
  // Removes every section and its widgets. The offset is held until the turn ends, so content
  // added meanwhile is shown where the list was.
  void clear();
  // Removes the sections from index first on (and their widgets); earlier ones stay as they are.
  // Holds the offset as clear() does.
  void truncate(int first);
  int sectionCount() const { return int(sections_.size()); }
  int count(int section) const;
  // The item's widget when it has been made, else null.
  QWidget* itemWidget(int section, int index) const;
  // Takes a made item out of its section without deleting it (hidden, still in the content), so that
  // a rebuild can give it back from a factory; the section makes the item anew when next near.
  QWidget* takeItem(int section, int index);
  int madeCount(int section) const;
  // The item's rectangle in content coordinates.
  QRect itemRect(int section, int index) const;
  int contentHeight() const { return contentHeight_; }
  QWidget* content() const { return content_; }
  int offset() const;
  // Also the place a held offset returns to (setOffset(0) after clear() goes to the top).
  void setOffset(int y);
  // Whether an offset is held for content still to come this turn.
  bool isHoldingOffset() const { return held_ >= 0; }
  // The entrances this list's items have played (see Entrances), for as long as the list lives.
  Entrances* entrances();

  // ---- refresh ----
  void setOnRefresh(RefreshFn fn) { onRefresh_ = std::move(fn); }
  void setIndicatorColour(const QColor& c);
  // The indicator's disc (the base palette's card colour unless set).
  void setIndicatorBackground(const QColor& c);
  // A small round refresh button at the top right of the viewport (off by default).
  void setRefreshButtonVisible(bool on);
  QWidget* refreshButton() const { return button_; }
  // Starts a refresh unless one runs; completes when the page's refresh is done.
  QCoro::Task<> refresh();
  bool isRefreshing() const { return refreshing_; }
  // Wheel pull gathered so far (0 when none).
  double pull() const { return pull_; }
  RefreshSpinner* spinner() const { return spinner_; }

  // ---- paging ----
  void setPaging(int threshold, PageFn fn);
  // Whether more pages exist; set after the first page (a refresh starts over with true).
  void setHasMore(bool more);
  bool hasMore() const { return hasMore_; }
  bool isLoadingMore() const { return loadingMore_; }
  int threshold() const { return threshold_; }

  // ---- stored offset ----
  void setStorage(ScrollOffsetStore* store, const QString& key);

 signals:
  // The list came within the threshold of its end and asks for more.
  void nearEnd();
  void offsetChanged(int offset);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Section {
    enum class Kind { Widget, Rows, Grid } kind = Kind::Widget;
    QPointer<QWidget> widget;
    bool fill = false;
    int count = 0;
    RowHeight rowHeight;
    GridFn grid;
    Factory factory;
    QVector<QPointer<QWidget>> made;
    int top = 0;
    int height = 0;
    QVector<int> rowTops;  // rows: top of each row within the section
  };
  // Adds a section at the end and lays the list out again; answers its index.
  int append(Section s);
  void relayout();
  // The relayout a layout request queued, now (a window about to paint asks for it).
  void relayoutIfQueued();
  friend class ScrollListSettle;
  void populate();
  void placeItem(Section& s, int index);
  int widgetHeight(const Section& s, int width) const;
  void checkNearEnd();
  void scheduleCheck();
  void syncBar();
  QCoro::Task<> loadMore();
  void addPull(double px);
  void placeSpinner();
  void holdOffset();

  QWidget* content_;
  RefreshSpinner* spinner_;
  QWidget* button_ = nullptr;
  std::vector<Section> sections_;
  int contentHeight_ = 0;
  bool layingOut_ = false;
  bool relayoutQueued_ = false;
  bool syncingBar_ = false;

  RefreshFn onRefresh_;
  bool refreshing_ = false;
  double pull_ = 0;
  quint64 pullGen_ = 0;

  PageFn pageFn_;
  int threshold_ = 0;
  bool hasMore_ = false;
  bool loadingMore_ = false;
  bool checkQueued_ = false;

  QPointer<ScrollOffsetStore> store_;
  QString storeKey_;
  int held_ = -1;     // the offset held across a clear until the turn ends
  int heldFrom_ = 0;  // the offset last told while held
  Entrances* entrances_ = nullptr;
};

// Puts `fresh` into `lay` where a page rebuilds its list (added last, with `stretch` in a box layout),
// retires the list `held` named, and opens the fresh one at the old one's offset; `held` names the
// fresh one. Answers `fresh`.
ScrollList* swapScrollList(QLayout* lay, QPointer<ScrollList>& held, ScrollList* fresh, int stretch = 0);

// The refresh indicator: a round chip with an arc in the accent colour (stroke 2.5) that grows with
// the pull and spins while a refresh runs.
class RefreshSpinner : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 40;
  explicit RefreshSpinner(QWidget* parent = nullptr);
  void setColour(const QColor& c);
  QColor colour() const { return colour_; }
  // An invalid colour means the base palette's card colour.
  void setDiscColour(const QColor& c);
  QColor discColour() const { return disc_; }
  // 0..1 of the pull while not spinning.
  void setProgress(double p);
  void setSpinning(bool on);
  bool isSpinning() const { return spinning_; }
  double angle() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  QColor disc_;
  double progress_ = 0;
  bool spinning_ = false;
  class AnimDriver* spin_;
};
