#include "rebuild_keep.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "core/ui/editor_text.h"

namespace {

// The hold itself: a child of the area, gone when the hold ends.
class ScrollPlaceHold : public QObject {
 public:
  static constexpr int kMaxTurns = 20;  // an endlessly changing range (an animation) does not hold for ever

  ScrollPlaceHold(QScrollBar* bar, int offset) : QObject(bar), bar_(bar), held_(std::max(0, offset)) {
    setObjectName(QStringLiteral("scrollPlaceHold"));
    connect(bar_, &QScrollBar::rangeChanged, this, [this]() {
      changed_ = true;
      apply();
    });
    // A new content widget sets the bar to the top; so may the focus moving through the old content.
    connect(bar_, &QScrollBar::valueChanged, this, [this]() { apply(); });
    // Wheel, keys, the bar's arrows and dragging act through the bar (before its value moves); a
    // program setting the value does not.
    connect(bar_, &QAbstractSlider::actionTriggered, this, [this]() { end(); });
    connect(bar_, &QAbstractSlider::sliderPressed, this, [this]() { end(); });
    apply();
    waitForQuiet();
  }
  int held() const { return held_; }
  void setHeld(int offset) {
    held_ = std::max(0, offset);
    changed_ = true;
    apply();
  }
  void touch() { changed_ = true; }

 private:
  void apply() {
    if (!bar_) return;
    const int v = std::min(held_, bar_->maximum());
    if (bar_->value() != v) bar_->setValue(v);
  }
  // Ends after a turn in which the range did not move: the new content is laid out.
  void waitForQuiet() {
    QTimer::singleShot(0, this, [this]() {
      if (changed_ && ++turns_ < kMaxTurns) {
        changed_ = false;
        waitForQuiet();
        return;
      }
      end();
    });
  }
  void end() {
    if (ended_) return;
    ended_ = true;
    bar_ = nullptr;
    setObjectName(QString());  // no longer found as the area's hold
    deleteLater();
  }

  QPointer<QScrollBar> bar_;
  int held_;
  bool changed_ = true;
  bool ended_ = false;
  int turns_ = 0;
};

ScrollPlaceHold* holdOf(const QScrollBar* bar) {
  for (QObject* o : bar->children())
    if (o->objectName() == QLatin1String("scrollPlaceHold"))
      if (auto* h = dynamic_cast<ScrollPlaceHold*>(o)) return h;
  return nullptr;
}

QScrollBar* barOf(const QAbstractScrollArea* area, Qt::Orientation o) {
  return o == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

}  // namespace

void keepScrollPlace(QAbstractScrollArea* area, Qt::Orientation o) {
  if (!area) return;
  QScrollBar* bar = barOf(area, o);
  if (ScrollPlaceHold* h = holdOf(bar)) {
    // A second rebuild in the same turn keeps the place the first one held.
    h->touch();
    return;
  }
  new ScrollPlaceHold(bar, bar->value());
}

void holdScrollPlace(QAbstractScrollArea* area, int offset, Qt::Orientation o) {
  if (!area) return;
  QScrollBar* bar = barOf(area, o);
  if (ScrollPlaceHold* h = holdOf(bar)) {
    h->setHeld(offset);
    return;
  }
  new ScrollPlaceHold(bar, offset);
}

int heldScrollPlace(const QAbstractScrollArea* area, Qt::Orientation o) {
  const ScrollPlaceHold* h = area ? holdOf(barOf(area, o)) : nullptr;
  return h ? h->held() : -1;
}

namespace {

// Gives the focus back to one input when it shows again; gone when done or after a few turns.
class FocusReturn : public QObject {
 public:
  static constexpr int kTurns = 40;  // the new content shows within a few turns; a hidden one never takes it
  explicit FocusReturn(QWidget* target, QWidget* input) : QObject(input), target_(target), input_(input) {
    setObjectName(QStringLiteral("focusReturn"));
    input->installEventFilter(this);
    check();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == input_ && e->type() == QEvent::Show) QTimer::singleShot(0, this, [this]() { giveBack(); });
    return false;
  }

 private:
  void check() {
    QTimer::singleShot(0, this, [this]() {
      if (giveBack()) return;
      if (++turns_ < kTurns) {
        check();
        return;
      }
      deleteLater();
    });
  }
  bool giveBack() {
    if (done_) return true;
    if (!target_ || !target_->isVisible()) return false;
    done_ = true;
    target_->setFocus(Qt::OtherFocusReason);
    deleteLater();
    return true;
  }

  QPointer<QWidget> target_;
  QPointer<QWidget> input_;
  int turns_ = 0;
  bool done_ = false;
};

}  // namespace

void keepFocus(QWidget* input) {
  if (!input || !input->window()) return;
  // The window's focus child, also while the window is not the active one.
  QWidget* focused = input->window()->focusWidget();
  if (!focused || (focused != input && !input->isAncestorOf(focused))) return;
  if (input->findChild<QObject*>(QStringLiteral("focusReturn"), Qt::FindDirectChildrenOnly)) return;
  new FocusReturn(focused, input);
  // Let go of the focus quietly now: an input hidden while it holds the focus hands it to the next
  // one in the chain, and a scroll area around that one would jump to show it. Blocked, an editor
  // says nothing of it (no editingFinished for a mere move).
  const QSignalBlocker quiet(focused);
  focused->clearFocus();
}

KeptWidgets::KeptWidgets(QWidget* page) : QObject(page), page_(page) {}

QWidget* KeptWidgets::find(const QString& key) const {
  for (const auto& [k, w] : kept_)
    if (k == key) return w;
  return nullptr;
}

void KeptWidgets::remember(const QString& key, QWidget* w) {
  forget(key);
  kept_ << qMakePair(key, QPointer<QWidget>(w));
}

void parkOn(QWidget* page, std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) {
    if (!w || w->parentWidget() == page) continue;
    keepFocus(w);
    w->hide();
    w->setParent(page);
  }
}

void KeptWidgets::park() {
  for (const auto& [key, w] : kept_) parkOn(page_, {w.data()});
}

void KeptWidgets::forget(const QString& key) {
  for (qsizetype i = 0; i < kept_.size(); ++i)
    if (kept_[i].first == key) {
      if (QWidget* w = kept_[i].second) {
        w->hide();
        w->deleteLater();
      }
      kept_.removeAt(i);
      return;
    }
}

namespace {

// A widget's place in the tree under root: the names up to root, its kind, and its number among the
// widgets of the same names and kind (in tree order).
QString formPath(const QWidget* root, const QWidget* w) {
  QStringList names;
  for (const QWidget* p = w; p && p != root; p = p->parentWidget())
    if (!p->objectName().isEmpty()) names.prepend(p->objectName());
  return names.join(QLatin1Char('/')) + QLatin1Char('|') + QLatin1String(w->metaObject()->className());
}

// Every editor and scroll area under root, keyed by its place.
template <class Fn>
void forEachKept(QWidget* root, Fn fn) {
  QHash<QString, int> seen;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const bool editor =
        qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
    const bool area = !editor && qobject_cast<QAbstractScrollArea*>(w);
    if (!editor && !area) continue;
    const QString path = formPath(root, w);
    const int n = seen.value(path, 0);
    seen.insert(path, n + 1);
    fn(w, path + QLatin1Char('#') + QString::number(n));
  }
}

}  // namespace

FormMemory FormMemory::take(QWidget* root) {
  FormMemory m;
  if (!root) return m;
  QWidget* focused = root->window() ? root->window()->focusWidget() : nullptr;
  forEachKept(root, [&](QWidget* w, const QString& key) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      const int anchor = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
      m.texts_ << Text{key, e->text(), anchor, e->cursorPosition()};
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      const QTextCursor c = p->textCursor();
      m.texts_ << Text{key, editorText(p), c.anchor(), c.position()};
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      const QTextCursor c = t->textCursor();
      m.texts_ << Text{key, editorText(t), c.anchor(), c.position()};
    } else if (auto* a = qobject_cast<QAbstractScrollArea*>(w)) {
      m.scrolls_ << qMakePair(key, a->verticalScrollBar()->value());
    }
    const bool editor = !qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                        qobject_cast<QTextEdit*>(w);
    if (editor && focused && (focused == w || w->isAncestorOf(focused))) m.focus_ = key;
  });
  return m;
}

void FormMemory::restore(QWidget* root) const {
  if (!root) return;
  QHash<QString, Text> texts;
  for (const Text& t : texts_) texts.insert(t.key, t);
  QHash<QString, int> scrolls;
  for (const auto& [key, y] : scrolls_) scrolls.insert(key, y);
  forEachKept(root, [&](QWidget* w, const QString& key) {
    if (const auto it = texts.constFind(key); it != texts.constEnd()) {
      const Text& t = *it;
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != t.text) e->setText(t.text);
        e->setCursorPosition(t.caret);
        if (t.anchor != t.caret) e->setSelection(t.anchor, t.caret - t.anchor);
      } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (editorText(p) != t.text) p->setPlainText(t.text);
        QTextCursor c = p->textCursor();
        const int end = int(t.text.size());
        c.setPosition(std::clamp(t.anchor, 0, end));
        c.setPosition(std::clamp(t.caret, 0, end), QTextCursor::KeepAnchor);
        p->setTextCursor(c);
      } else if (auto* x = qobject_cast<QTextEdit*>(w)) {
        if (editorText(x) != t.text) {
          // Typed over the whole text: the new lines take the block format the field set (its line
          // height), as typing does.
          QTextCursor all(x->document());
          all.select(QTextCursor::Document);
          all.insertText(t.text);
        }
        QTextCursor c = x->textCursor();
        const int end = int(t.text.size());
        c.setPosition(std::clamp(t.anchor, 0, end));
        c.setPosition(std::clamp(t.caret, 0, end), QTextCursor::KeepAnchor);
        x->setTextCursor(c);
      }
    }
    if (const auto it = scrolls.constFind(key); it != scrolls.constEnd())
      if (auto* a = qobject_cast<QAbstractScrollArea*>(w)) holdScrollPlace(a, *it);
    if (key == focus_) new FocusReturn(w, w);
  });
}
