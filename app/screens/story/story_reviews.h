#pragma once
// The lower half of the story page: the rate-this-book card, the reviews with the writer's
// replies, the composer sheet with its typing presence, and deleting reviews and replies. The
// page owns one StoryReviews; its two sections rebuild themselves whenever the page state changes.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QWidget;
class QPlainTextEdit;
class StoryDetailScreen;
class StoryDetailState;
class StoryComposerSheet;

class StoryReviews : public QObject {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("পাঠকেরা যা বলছেন");
  // Index = stars; 0 is never shown.
  static const QStringList& ratingWords();
  // The word of a star count, the count held to 1..5 (a rating out of range never reads past the list).
  static QString ratingWord(qint64 stars);

  explicit StoryReviews(StoryDetailScreen* page);
  // A composer left open is closed with its page.
  ~StoryReviews() override;

  StoryDetailScreen* page() const { return page_; }
  StoryDetailState* state() const;

  // The composer's text; it lives as long as the page and survives closing the sheet.
  QString _commentCtrl;
  // The open composer sheet, if any.
  StoryComposerSheet* composer() const { return composer_; }

  bool _canModerateComments() const;
  QList<Json> _topLevelComments() const;
  QList<Json> _repliesFor(const QString& id) const;
  // Relative day of a server stamp, counted between Bangladesh calendar dates (a stamp without a
  // zone is Bangladesh time); empty for a missing or unreadable stamp.
  static QString _ago(const Json& stamp);

  QWidget* _reviewsSection(const LuxColors& colors);
  QWidget* _reviewCard(const LuxColors& colors, const Json& comment);
  QWidget* _ratingSummary(const LuxColors& colors, int reviewCount);
  QWidget* _rateCard(const LuxColors& colors);

  // rating 0 keeps the current star choice; replyTo is the id of the review answered.
  QCoro::Task<> _openComposer(int rating = 0, std::optional<QString> replyTo = {});
  QCoro::Task<bool> _submitComment();
  QCoro::Task<> _deleteComment(QString id, bool isReply);

  // Composer modes, decided from the reply target and the own-story test at each look.
  enum class Mode { reply, rated, plain };
  Mode mode() const;

 private:
  friend class StoryComposerSheet;
  StoryDetailScreen* page_;
  QPointer<StoryComposerSheet> composer_;
  InFlight deleting_;  // comments whose delete is asked or out
  bool dying_ = false;
};

// The composer sheet's content; it reads the page's fields at each rebuild.
class StoryComposerSheet : public QWidget {
  Q_OBJECT
 public:
  StoryComposerSheet(StoryReviews* reviews, const LuxColors& colors);
  void rebuild();
  QPlainTextEdit* editor() const { return edit_; }
  QWidget* submitButton() const { return button_; }
  QString title() const { return title_; }
  QList<QWidget*> stars() const { return stars_; }
  void press();

 signals:
  void textEdited();

 protected:
  // The kit's solid surface with rounded top corners.
  void paintEvent(QPaintEvent*) override;

 private:
  QCoro::Task<> onPress();
  QPointer<StoryReviews> reviews_;
  LuxColors colors_;
  QPlainTextEdit* edit_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* button_ = nullptr;
  QString title_;
  QList<QWidget*> stars_;
};
