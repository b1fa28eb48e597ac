#pragma once
// The reader's monthly challenge as a card that loads itself: the stories to finish this month as
// segments, how many are left and the stories already finished. Until a successful answer it
// takes no room.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "theme/app_theme.h"

class QVBoxLayout;

// Chips of text that wrap to the width, each in its own colours.
class StatsChipFlow : public QWidget {
  Q_OBJECT
 public:
  struct Chip {
    QString text;
    QColor ink, fill, border;
  };
  static constexpr double kGap = 6, kPadX = 9, kPadY = 4, kFont = 11.5;
  explicit StatsChipFlow(QList<Chip> chips, QWidget* parent = nullptr);
  const QList<Chip>& chips() const { return chips_; }
  QList<QRectF> chipRects(int width) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<Chip> chips_;
};

// The challenge's steps: `target` rounded segments, the first `done` in violet. Past kMaxSegments
// steps one bar stands for them all, filled to done ÷ target.
class ChallengeSegments : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxSegments = 60;
  static constexpr double kHeight = 9, kGap = 6;
  ChallengeSegments(qint64 target, qint64 done, bool dark, QWidget* parent = nullptr);
  qint64 segmentCount() const;
  bool isSegmentOn(qint64 i) const { return i < done_; }
  QSize sizeHint() const override { return QSize(200, int(kHeight)); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qint64 target_, done_;
  bool dark_;
};

class MonthlyChallengeCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr quint32 kViolet = 0xFF9B6BFF;
  explicit MonthlyChallengeCard(const AppColors& colors, QWidget* parent = nullptr);

  // What the card shows for a reply.
  struct View {
    qint64 target = 3, done = 0, daysLeft = 0;
    bool won = false;
    QString sign, title, goal, count, message;
    QStringList stories;
  };
  static View viewOf(const Json& info);

  QCoro::Task<> _load();
  bool hasInfo() const { return info_.has_value(); }
  bool isLoaded() const { return loaded_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void build();
  AppColors colors_;
  std::optional<Json> info_;
  bool started_ = false;
  bool loaded_ = false;
  QVBoxLayout* body_;
};
