#include "core/ui/kept_column.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QTimerEvent>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/ui/scroll_list.h"

struct KeptColumn::Item {
  QPointer<QWidget> w;
  Maker make;
  Height height;
  bool in = true;
  bool made = false;
  // The height last measured, for the width it was measured at (-1: none).
  int measuredFor = -1;
  int measured = 0;
  int at = 0;            // its position
  bool showing = false;  // the last placing showed it
};

KeptColumn::KeptColumn(ScrollList* list, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  p.setHeightForWidth(true);
  setSizePolicy(p);
  setList(list);
}

void KeptColumn::setList(ScrollList* list) {
  if (list_ == list) return;
  if (list_) disconnect(list_, nullptr, this, nullptr);
  list_ = list;
  if (list) connect(list, &ScrollList::offsetChanged, this, [this]() { place(); });
}

bool KeptColumn::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Move || e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

KeptColumn::~KeptColumn() = default;

KeptColumn::Item* KeptColumn::insert(int at, QWidget* w) {
  auto item = std::make_unique<Item>();
  item->w = w;
  item->made = true;
  w->setParent(this);
  w->hide();
  Item* raw = item.get();
  byWidget_.insert(w, raw);
  const int pos = std::clamp(at, 0, count());
  items_.insert(items_.begin() + pos, std::move(item));
  renumber(pos);
  return raw;
}

KeptColumn::Item* KeptColumn::insertLazy(int at, Maker make, Height height) {
  auto item = std::make_unique<Item>();
  item->make = std::move(make);
  item->height = std::move(height);
  Item* raw = item.get();
  const int pos = std::clamp(at, 0, count());
  items_.insert(items_.begin() + pos, std::move(item));
  renumber(pos);
  return raw;
}

void KeptColumn::renumber(int from) {
  for (int i = from; i < count(); ++i) items_[size_t(i)]->at = i;
  dirtyFrom(from);
}

void KeptColumn::dirtyFrom(int from) const {
  validTo_ = std::min(validTo_, from);
  others_ = {};
}

void KeptColumn::clearItems() {
  std::vector<std::unique_ptr<Item>> gone;
  gone.swap(items_);
  byWidget_.clear();
  shown_.clear();
  renumber(0);
  // Left where they stand until deleted: out of the window they would walk its whole focus chain.
  for (const auto& item : gone)
    if (item->w) {
      item->w->hide();
      item->w->deleteLater();
    }
}

void KeptColumn::retain(const std::vector<Item*>& order) {
  std::vector<std::unique_ptr<Item>> kept(order.size());
  std::vector<std::unique_ptr<Item>> gone;
  QHash<const Item*, size_t> at;
  for (size_t i = 0; i < order.size(); ++i) at.insert(order[i], i);
  for (std::unique_ptr<Item>& item : items_) {
    const auto it = at.constFind(item.get());
    if (it != at.cend() && !kept[*it])
      kept[*it] = std::move(item);
    else
      gone.push_back(std::move(item));
  }
  items_.clear();
  for (std::unique_ptr<Item>& item : kept)
    if (item) items_.push_back(std::move(item));
  renumber(0);
  std::erase_if(shown_, [&at](const Item* item) { return !at.contains(item); });
  for (const auto& item : gone)
    if (item->w) {
      byWidget_.remove(item->w.data());
      // As in clearItems: hidden where they stand until deleted.
      item->w->hide();
      item->w->deleteLater();
    }
}

int KeptColumn::Sample::heightFor(int w, const std::function<QWidget*()>& make, QWidget* parent) {
  if (!row) {
    if (!parent) return 0;
    row = make();
    row->setParent(parent);
    row->hide();
    width = -1;
  }
  if (w != width) {
    width = w;
    height = row->heightForWidth(w);
  }
  return height;
}

void KeptColumn::Sample::drop() {
  if (row) row->deleteLater();
  *this = {};
}

void KeptColumn::keepEqualRows(const QList<Json>& was, const QList<Json>& now, const RowKey& key,
                               const std::function<QWidget*(int index)>& make, const Height& height) {
  // The made items by key: a key may stand for several rows (one reader's many e-mails).
  QHash<QString, QList<int>> madeFor;
  for (int k = 0; k < count() && k < was.size(); ++k)
    if (items_[size_t(k)]->w) madeFor[key(was[k])] << k;
  std::vector<Item*> order;
  order.reserve(size_t(now.size()));
  for (int i = 0; i < now.size(); ++i) {
    Item* kept = nullptr;
    if (const auto same = madeFor.find(key(now[i])); same != madeFor.end())
      for (int& k : *same)
        if (k >= 0 && was[k] == now[i]) {
          kept = items_[size_t(std::exchange(k, -1))].get();
          break;
        }
    order.push_back(kept ? kept : append([make, i]() { return make(i); }, height));
  }
  retain(order);
}

KeptColumn::Item* KeptColumn::item(int position) const {
  return position >= 0 && position < count() ? items_[size_t(position)].get() : nullptr;
}

QWidget* KeptColumn::widgetOf(const Item* item) { return item ? item->w.data() : nullptr; }

QWidget* KeptColumn::make(Item* item) {
  if (!item) return nullptr;
  if (!item->made) {
    item->made = true;
    QWidget* w = item->make ? item->make() : nullptr;
    item->make = nullptr;
    if (w) {
      w->setParent(this);
      w->hide();
      item->w = w;
      byWidget_.insert(w, item);
      item->measuredFor = -1;
      dirtyFrom(item->at);
    }
  }
  return item->w;
}

KeptColumn::Item* KeptColumn::find(const QWidget* w) const { return byWidget_.value(w, nullptr); }

void KeptColumn::setIn(Item* item, bool in) {
  if (!item || item->in == in) return;
  item->in = in;
  dirtyFrom(item->at);
}

void KeptColumn::setIn(QWidget* w, bool in) { setIn(find(w), in); }

bool KeptColumn::isIn(const Item* item) const { return item && item->in; }

bool KeptColumn::isIn(const QWidget* w) const { return isIn(find(w)); }

int KeptColumn::madeCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return bool(i->w); }));
}

void KeptColumn::changed() {
  place();
  // The list hears it from a section of its own; a column deeper in goes through its parent's layout.
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
  updateGeometry();
}

int KeptColumn::measure(const Item& item, int width) {
  int h = 0;
  if (item.w)
    h = item.w->hasHeightForWidth() ? item.w->heightForWidth(width) : item.w->sizeHint().height();
  else if (!item.made && item.height)
    h = item.height(width);
  return std::max(0, h);
}

int KeptColumn::heightOf(Item& item, int width) const {
  if (item.measuredFor == width) return item.measured;
  item.measured = measure(item, width);
  item.measuredFor = width;
  return item.measured;
}

void KeptColumn::mendTops(int width) const {
  if (width != topsWidth_) {
    topsWidth_ = width;
    validTo_ = 0;
  }
  const int n = count();
  tops_.resize(size_t(n) + 1);
  validTo_ = std::min(validTo_, n);
  for (int i = validTo_; i < n; ++i) {
    Item& item = *items_[size_t(i)];
    tops_[size_t(i) + 1] = tops_[size_t(i)] + (item.in ? heightOf(item, width) : 0);
  }
  validTo_ = n;
}

int KeptColumn::heightForWidth(int width) const {
  if (width == topsWidth_ || width == this->width() || topsWidth_ < 0) {
    mendTops(width);
    return tops_.back();
  }
  // Another width (a layout trying one): summed once until anything changes, leaving what the items
  // keep for their own width alone.
  for (const auto& [w, total] : others_)
    if (w == width && width > 0) return total;
  int h = 0;
  for (const auto& item : items_)
    if (item->in) h += item->measuredFor == width ? item->measured : measure(*item, width);
  others_[nextOther_] = {width, h};
  nextOther_ = (nextOther_ + 1) % others_.size();
  return h;
}

bool KeptColumn::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {
    // A made item may have grown or shrunk: measured again (a maker's height stays as told); the
    // tops move from the first one that did.
    for (Item* item : std::as_const(byWidget_)) {
      if (!item->w) continue;
      if (item->in && item->measuredFor == topsWidth_ && topsWidth_ >= 0) {
        const int was = item->measured;
        item->measuredFor = -1;
        if (heightOf(*item, topsWidth_) != was) dirtyFrom(item->at);
      } else {
        item->measuredFor = -1;
        if (item->in) dirtyFrom(item->at);
      }
    }
    place();
  }
  if (e->type() == QEvent::ChildRemoved) {
    QObject* gone = static_cast<QChildEvent*>(e)->child();
    if (Item* item = byWidget_.take(gone)) {
      item->in = false;
      item->w = nullptr;
      dirtyFrom(item->at);
    }
  }
  return QWidget::event(e);
}

void KeptColumn::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

void KeptColumn::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  place();
}

void KeptColumn::place() {
  // The part of the column within reach of the viewport; not yet in the list: nothing to show yet.
  if (!list_ || placing_) return;
  QWidget* content = list_->content();
  if (!content || !content->isAncestorOf(this)) return;
  placing_ = true;
  if (watched_.isEmpty() || watched_.first() != parentWidget()) {
    for (const QPointer<QWidget>& w : watched_)
      if (w) w->removeEventFilter(this);
    watched_.clear();
    for (QWidget* w = parentWidget(); w && w != content; w = w->parentWidget()) {
      w->installEventFilter(this);
      watched_ << w;
    }
  }
  const int at = mapTo(content, QPoint(0, 0)).y() - list_->offset();
  const int top = -at - ScrollList::kOverscan;
  const int bottom = top + list_->viewport()->height() + 2 * ScrollList::kOverscan;
  const int viewBottom = -at + list_->viewport()->height();
  // A turn of its own makes what waits below the viewport for about half a frame, at least one.
  constexpr qint64 kAheadBudgetMs = 8;
  QElapsedTimer spent;
  if (aheadTurn_) spent.start();
  bool waiting = false;
  const int w = width();
  mendTops(w);
  const int n = count();
  for (Item* item : shown_) item->showing = false;
  std::vector<Item*> shown;
  // The first item whose bottom lies below the reach's top: those above are out of reach.
  int i = int(std::upper_bound(tops_.begin() + 1, tops_.end(), top) - tops_.begin()) - 1;
  int y = tops_[size_t(i)];
  bool moved = false;  // an item made here took other room than told: the tops below it move
  for (; i < n && y <= bottom; ++i) {
    Item& item = *items_[size_t(i)];
    int h = item.in ? heightOf(item, w) : 0;
    const bool near = item.in && y + h > top;
    if (near && !item.made) {
      const bool now =
          !makeAheadLater_ || y <= viewBottom || (aheadTurn_ && spent.elapsed() < kAheadBudgetMs);
      if (now) {
        make(&item);
        h = heightOf(item, w);
      } else {
        waiting = true;
      }
    }
    if (tops_[size_t(i) + 1] != y + h) {
      tops_[size_t(i) + 1] = y + h;
      moved = true;
    }
    const QRect r(0, y, w, h);
    y += h;
    if (!item.w || !near) continue;
    if (item.w->geometry() != r) item.w->setGeometry(r);
    if (item.w->isHidden()) item.w->show();
    item.showing = true;
    shown.push_back(&item);
  }
  // Making an item marks its tops as moved; they moved only if it took other room than told.
  validTo_ = moved ? i : n;
  if (moved) mendTops(w);
  // Those shown before and now out of reach, or left out.
  for (Item* item : shown_)
    if (!item->showing && item->w && !item->w->isHidden()) item->w->hide();
  shown_.swap(shown);
  y = tops_.back();
  placing_ = false;
  // A made item taller or shorter than told moves what follows it: the list learns the new height.
  if (y != height()) updateGeometry();
  if (waiting && !ahead_.isActive()) ahead_.start(0, this);
}

void KeptColumn::timerEvent(QTimerEvent* e) {
  if (e->timerId() != ahead_.timerId()) {
    QWidget::timerEvent(e);
    return;
  }
  ahead_.stop();
  aheadTurn_ = true;
  place();
  aheadTurn_ = false;
}
