#pragma once

#include <initializer_list>

// What a rebuild of a page's region hands over to the new content: the place of a page's own scroll
// area, and the keyboard focus of an input that is moved rather than made anew.
//
// Scroll place: a page's own scroll area kept where the person left it while its content is
// rebuilt (a reply, a chip, a theme change). Call it before the old content goes: until the new content has
// been laid out (the turns of the event loop in which the area's range still changes), the area returns to
// that offset, clamped to what the new content reaches. Scrolling by the person ends the hold at
// once. The shared ScrollList does this by itself. A sideways row (chips that scroll) is held the
// same way by its horizontal bar.
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;

// Holds the area's own offset.
void keepScrollPlace(QAbstractScrollArea* area, Qt::Orientation o = Qt::Vertical);
// Holds a given offset: a rebuild that replaces the scroll area itself carries the old one's offset
// over to the new one.
void holdScrollPlace(QAbstractScrollArea* area, int offset, Qt::Orientation o = Qt::Vertical);
// The offset the area is held at, or -1 when it is not held.
int heldScrollPlace(const QAbstractScrollArea* area, Qt::Orientation o = Qt::Vertical);

// An input (or a box holding one) that a rebuild takes out and puts back loses the keyboard focus
// on the way (its caret stays with it). Call before the rebuild: when the focus was in
// it, the focus goes back once it shows again in the rebuilt content within the same few turns.
void keepFocus(QWidget* input);

// Takes widgets a page made once out of its old content before the content is cleared: each comes
// back onto `page`, hidden, its focus kept for the return. Null entries and widgets already on the
// page are passed over.
void parkOn(QWidget* page, std::initializer_list<QWidget*> widgets);

// The widgets a page makes once and moves into each rebuild of its content: inputs, pickers, boxes
// that load on their own. A rebuild parks them first (out of the old content, which may then be
// cleared, with their focus kept for the return), then takes each back by its key and puts it into
// the new content. A widget whose data changed for good is forgotten and made anew.
class KeptWidgets : public QObject {
 public:
  explicit KeptWidgets(QWidget* page);

  // The widget kept under key, made by make() the first time; shown, ready to be laid out.
  template <class W, class Make>
  W* take(const QString& key, Make make) {
    QWidget* w = find(key);
    if (!w) {
      w = make();
      remember(key, w);
    }
    w->show();
    return static_cast<W*>(w);
  }
  QWidget* find(const QString& key) const;
  // Takes every kept widget out of the content, hidden, with the page as parent.
  void park();
  void forget(const QString& key);

 private:
  void remember(const QString& key, QWidget* w);
  QWidget* page_;
  QList<QPair<QString, QPointer<QWidget>>> kept_;
};

// What a person holds in a form whose look is rebuilt from scratch (a theme change of a page built
// once, in one piece): the texts, carets and selections of its editors, the keyboard focus and the
// offsets of its scroll areas, taken before the rebuild and handed to the new widgets that stand at
// the same place (the same names up the tree, the same order among equals). The page's own state
// (choices, chips) lives in the page and is drawn again by the rebuild.
class FormMemory {
 public:
  static FormMemory take(QWidget* root);
  void restore(QWidget* root) const;
  int size() const { return int(texts_.size()); }

 private:
  struct Text {
    QString key;
    QString text;
    int anchor = 0;
    int caret = 0;
  };
  QList<Text> texts_;
  QList<QPair<QString, int>> scrolls_;
  QString focus_;
};
