#pragma once
// Private pieces of the review pages: a clamped paragraph, the centred column, the editor list's
// hero card and badge, the task card and the story card of a task.
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <functional>

#include "core/json.h"
#include "core/ui/paint_fx.h"
#include "widgets/rv/review_ui.h"

// A paragraph of at most maxLines lines, the last one ending in an ellipsis when text is left over.
class EditorClampedText : public QWidget {
 public:
  EditorClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines)
      : text_(text), font_(font), colour_(colour), maxLines_(maxLines) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
  }
  const QString& text() const { return text_; }
  // The lines shown at the current width.
  QStringList shownLines() const {
    QStringList out;
    for (const auto& l : wrapped(width()).lines) out << l.text;
    return out;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return int(std::ceil(wrapped(w).size().height())) + 2; }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }
  QSize minimumSizeHint() const override { return {40, QFontMetrics(font_).height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawWrappedText(p, wrapped(width()), font_, colour_, QPointF(0, 0), width());
  }

 private:
  WrappedText wrapped(int w) const { return wrapText(text_, font_, std::max(10, w), 1.35, maxLines_); }
  QString text_;
  QFont font_;
  QColor colour_;
  int maxLines_;
};

// w centred with at most maxWidth, in a transparent holder filling the width.
QWidget* editorCentred(QWidget* w, int maxWidth);
// A banner that scrolls inside at most maxHeight.
QWidget* editorBannerScroll(QWidget* banner, int maxHeight);

// The hero of the task list on the editor tab's gradient: the number of waiting tasks.
QWidget* editorTasksHero(const RvColors& c, qint64 count);
// The small "EDITOR" badge of the list's header.
QWidget* editorBadge(const RvColors& c);
// One task of the list; a tap opens it. Shows the lock badge when `lockedByOther`.
QWidget* editorTaskCard(const RvColors& c, const Json& task, const QString& heading, bool lockedByOther,
                        std::function<void()> onTap);
// The detail page's story card: cover, title, genre line, figures and the stage pill.
QWidget* editorStoryCard(const RvColors& c, const Json& task, qint64 words, int lines);
