#pragma once
// Small pieces shown next to titles and author names: the verified tick (gold for public-domain
// authors), the author name with its tick, the red "new" tag and the test for new stories. The
// names behind the gold tick come from services/pd_author_api.
#include <QColor>
#include <QSet>
#include <QStaticText>
#include <QString>
#include <QImage>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"  // isTruthy: the reading of loose server flags
#include "core/notifier.h"
#include "core/ui/paint_fx.h"
#include "services/pd_author_api.h"

class VerifiedBadge;

// True when the value, as text, is an ISO 8601 date or date-time at most 15 whole days in the
// past (moments in the future count too). A text without a zone is read as local time.
bool isNewStory(const Json& value);
// The same with an explicit "now" in milliseconds since the epoch.
bool isNewStoryAt(const Json& value, qint64 nowMs);
// The moment of an ISO 8601 date or date-time text in microseconds since the epoch; fields out of
// range roll over as calendar arithmetic does. nullopt when the text does not parse.
std::optional<qint64> parseIsoMomentUs(const QString& text);

// The red "নতুন" tag of new stories.
class NewBadge : public QWidget {
  Q_OBJECT
 public:
  explicit NewBadge(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The verified seal with its tick: blue, or gold with a warm halo for public-domain authors.
class VerifiedBadge : public QWidget {
  Q_OBJECT
 public:
  static constexpr quint32 kBlue = 0xFF3B9BF5;
  VerifiedBadge(double size, bool gold, QWidget* parent = nullptr);
  double badgeSize() const { return size_; }
  bool isGold() const { return gold_; }
  void setGold(bool gold);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void applyHalo();
  double size_;
  bool gold_;
  QImage drawn_;
  bool drawnGold_ = false;
};

// The text style of an author name; a style without a size draws at 13.
struct AuthorNameStyle {
  std::optional<double> size{};
  QColor color = QColor::fromRgba(0xFF2A2A2A);
  int weight = 400;
  double letterSpacing = 0;
  QString family{};
};

// An author name, shortened with an ellipsis when the row is narrow, followed for verified
// authors by a tick that turns gold as soon as the name is known to be public-domain.
class AuthorNameWithBadge : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDefaultFontSize = 13;
  AuthorNameWithBadge(QString name, bool verified, AuthorNameStyle style = {}, QWidget* parent = nullptr);

  const QString& name() const { return name_; }
  // The shown text (the name, or its shortened form).
  QString shownText() const;
  VerifiedBadge* badge() const { return badge_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QFont font() const;
  int textRoom() const;
  QString name_;
  AuthorNameStyle style_;
  VerifiedBadge* badge_ = nullptr;
  // The shortened name, shaped once per room: the name often lies under something that moves
  // (a floating cover's shadow) and is repainted with it.
  mutable QString shown_;
  mutable int shownRoom_ = -1;
  QStaticText shownLine_;
  QString shownLineText_;
  // The line as drawn for the current size: a swipe of the hero repaints it on every frame.
  KeptDrawing drawn_;
};
