#pragma once
// The reader comments of one of the writer's books: all of them or only those still waiting for an
// answer, paged by offset; the writer answers a comment in a sheet (one or several replies in a
// row), deletes a reader's comment with the replies under it (with an optional reason), or one of
// their own replies. The comments tab opens it and reloads its books when it closes. The cards and
// the empty view are in writer_story_comments_parts (namespace story_comments).
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/studio/studio_kit.h"

#include <qcoro/qcorotask.h>

class AnimDriver;
class LuxGradientButton;
class LuxGhostButton;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class ScrollList;
class StudioSegmented;
class WriterStoryCommentsState;

// Floats its child up and down by up to 8 pixels, there and back over 2.6 s, while it lives.
class CommentsFloat : public QWidget {
  Q_OBJECT
 public:
  explicit CommentsFloat(QWidget* child, QWidget* parent = nullptr);
  // How far the child is lifted now (0..8).
  double lift() const;
  const AnimDriver* motion() const { return _a; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  QWidget* child_;
  AnimDriver* _a;
};

// The sheet in which the writer answers one comment, once or several times in a row.
class CommentReplySheet : public QWidget {
  Q_OBJECT
 public:
  struct Starter {
    QString label;
    QString text;
  };
  static const QList<Starter>& starters();

  CommentReplySheet(const LuxColors& colors, qint64 storyId, Json comment);
  QCoro::Task<> _send();

  QPlainTextEdit* field() const { return field_; }
  const QStringList& sent() const { return sent_; }
  bool isBusy() const { return busy_; }
  LuxGradientButton* sendButton() const { return sendButton_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void refresh();
  LuxColors colors_;
  qint64 storyId_;
  Json comment_;
  QStringList sent_;
  bool busy_ = false;
  QPlainTextEdit* field_ = nullptr;
  QLabel* countTag_ = nullptr;
  QVBoxLayout* sentBox_ = nullptr;
  QWidget* doneButton_ = nullptr;
  LuxGradientButton* sendButton_ = nullptr;
  QWidget* handle_ = nullptr;
  double dragStartY_ = 0;
  bool dragging_ = false;
};

class WriterStoryCommentsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  WriterStoryCommentsScreen(qint64 storyId, QString title, bool onlyUnreplied, QString coverUrl);

  qint64 storyId() const { return storyId_; }
  const QString& title() const { return title_; }
  bool onlyUnreplied() const { return onlyUnreplied_; }
  const QString& coverUrl() const { return coverUrl_; }

  WriterStoryCommentsState* state() const { return state_; }
  QCoro::Task<> _delete(qint64 id, bool reply, QString who = {});
  QCoro::Task<> _reply(Json comment);
  // The comment cards in order (object name "commentCard").
  QList<QWidget*> cards() const;
  ScrollList* list() const { return list_; }

  // The circular avatar: the picture clipped to a circle, or the first letter of the trimmed name
  // ("?" without one) on the kit gradient.
  static QWidget* _avatar(const LuxColors& c, const QString& url, const QString& name, int size);
  static void _toast(const QWidget* context, const QString& text);

 private:
  void build();
  void fill();

  qint64 storyId_;
  QString title_;
  bool onlyUnreplied_;
  QString coverUrl_;
  LuxColors colors_;
  WriterStoryCommentsState* state_;
  QPointer<ScrollList> list_;
  QPointer<StudioSegmented> filter_;
  QList<QPointer<QWidget>> cards_;
};
