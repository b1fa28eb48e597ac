#pragma once
// The editor of one story's social-media summary: a short teaser staff write after reading the
// story, from which the social team makes a Facebook post. It loads the stored summary when first
// shown and saves it; writing it changes nothing of the story or its review, and the box tells its
// host nothing. Its failures stay inside it.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class SocialSummaryBox : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinLength = 30;  // UTF-16 units of the trimmed text
  // `tall`: the field grows from 12 to 20 lines (else 5 to 9); `inReview`: the review kit's look.
  SocialSummaryBox(qint64 storyId, bool initiallyOpen = false, bool tall = false, bool inReview = false,
                   QWidget* parent = nullptr);

  QCoro::Task<> _load();
  QCoro::Task<> _save();
  void toggle();
  // The field's bounds: 12 to 20 lines when tall, else 5 to 9.
  void setTall(bool tall);
  bool isTall() const { return tall_; }

  qint64 storyId() const { return storyId_; }
  bool reviewLook() const { return inReview_; }
  bool isLoading() const { return loading_; }
  bool isSaving() const { return saving_; }
  bool isOpen() const { return open_; }
  bool exists() const { return exists_; }
  const QString& savedText() const { return saved_; }
  QPlainTextEdit* field() const { return field_; }
  QPushButton* saveButton() const { return button_; }
  QString statusText() const;
  QString wordCountText() const;
  // The field's text, trimmed, differs from the saved text, trimmed.
  bool changed() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void sync();
  void fitField();
  QWidget* _tip(const QString& text);
  void toast(const QString& text);

  qint64 storyId_;
  bool tall_;
  bool inReview_;
  bool loading_ = true;
  bool saving_ = false;
  bool open_;
  bool exists_ = false;
  bool started_ = false;
  QString saved_;
  QString writer_;
  QString typed_;
  QVBoxLayout* lay_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* chevron_ = nullptr;
  QWidget* body_ = nullptr;
  QPlainTextEdit* field_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* button_ = nullptr;
  QWidget* ring_ = nullptr;
};
