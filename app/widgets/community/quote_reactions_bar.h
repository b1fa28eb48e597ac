#pragma once
// The four reaction chips under the line of the day: each shows its emoji and count, the viewer's
// own choice is marked. A tap changes the chips at once and the service's answer settles them.
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QuoteReactionChip;

struct QuoteReactionKind {
  QString key;
  QString emoji;
};

// The reaction kinds in display order.
const QList<QuoteReactionKind>& dailyQuoteReactions();
// A count as the service sent it, read from its text as a whole number: 0 when missing or when the
// text is not one ("3" is 3; "3.5", 3.5 and "অনেক" are 0), never above 2^30.
qint64 quoteReactionCount(const Json& reactions, const QString& key);

// The read-only twin of the bar for lines looked back at: the four emoji, each with its count in
// Bengali digits (muted at 0), 14 apart, wrapping with 4 between rows. Nothing reacts to taps.
class QuoteReactionsStatic : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kGap = 14, kRowGap = 4, kEmojiSize = 14, kCountSize = 12.5, kInner = 4;
  QuoteReactionsStatic(const Json& reactions, const QColor& text, const QColor& muted,
                       QWidget* parent = nullptr);
  qint64 count(const QString& key) const { return counts_.value(key, 0); }
  QString countText(const QString& key) const;
  // Where each item (in display order) is drawn at a width.
  QList<QRectF> itemRects(int width) const;
  QColor colourOf(const QString& key) const { return count(key) < 1 ? muted_ : text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QMap<QString, qint64> counts_;
  QColor text_, muted_;
};

class QuoteReactionsBar : public QWidget {
 public:
  static constexpr int kGap = 8;
  static constexpr qint64 kMaxCount = qint64(1) << 30;

  // `reactions`: counts by key as the service sent them; `myReaction`: the viewer's key or "".
  QuoteReactionsBar(const LuxColors& colors, qint64 quoteId, const Json& reactions, const QString& myReaction,
                    QWidget* parent = nullptr);

  qint64 quoteId() const { return quoteId_; }
  qint64 count(const QString& key) const { return counts_.value(key, 0); }
  const QString& myReaction() const { return mine_; }
  bool isBusy() const { return busy_; }
  QWidget* chip(const QString& key) const;
  void restyle(const LuxColors& colors);

  // The tap on a chip: optimistic change, then the service's answer (single flight).
  QCoro::Task<> _tap(QString key);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void readCounts(const Json& reactions);
  void showState();
  int place(int width, bool apply) const;

  LuxColors colors_;
  qint64 quoteId_;
  QMap<QString, qint64> counts_;
  QString mine_;
  bool busy_ = false;
  QList<QuoteReactionChip*> chips_;
};
