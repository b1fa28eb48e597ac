#pragma once
// The inbox of the notifications stored on this device: marks them read on opening, keeps the ones
// that were unread marked new while the page stays open, groups them by day, sorts each into a kind
// that picks its icon tile, opens an entry's target and empties the list on request.
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;
class AnimDriver;
class QRegularExpression;

// The icon tile of a kind, side by side: a gradient tile with a white glyph, or the brand image.
class NotifIcon : public QWidget {
  Q_OBJECT
 public:
  NotifIcon(const QString& kind, double side, QWidget* parent = nullptr);
  const QString& kind() const { return kind_; }
  bool showsBrand() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString kind_;
  double side_;
};

// White crescent with a small four-pointed star, into a w × h box.
void paintNotifCrescent(QPainter& p, const QRectF& box);

class NotificationsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 760;
  static constexpr qint64 kGlowMs = 2600;
  static inline const QString kTitle = QStringLiteral("নোটিফিকেশন");
  static inline const QString kAllRead = QStringLiteral("সব খবর পড়া হয়ে গেছে");
  static inline const QString kNewPill = QStringLiteral("নতুন");
  static inline const QString kOpenChip = QStringLiteral("খুলুন");
  static inline const QString kClearTip = QStringLiteral("সব মুছুন");

  NotificationsScreen();
  ~NotificationsScreen() override;

  // Reads the stored list, works out last seen on the first load only, marks all read.
  QCoro::Task<> _load();
  QCoro::Task<> _confirmClear();

  static QString _kind(const Json& entry);
  static QString _clean(const Json& value);
  static QString _clean(const QString& value);
  // now: the app clock when absent.
  static QString _timeAgo(qint64 ms, std::optional<QDateTime> now = std::nullopt);
  static QString _dayGroup(qint64 ms, std::optional<QDateTime> now = std::nullopt);
  // The colour pair of a kind; the fallback pair for any other name.
  static std::pair<QColor, QColor> kindColours(const QString& kind);
  static bool isKnownKind(const QString& kind);
  static const QRegularExpression& _kStripRe();
  static const QRegularExpression& _kEmojiRe();
  // Whether an entry offers to open its target ("subscription" has none yet).
  static bool opensTarget(const Json& data);

  bool isLoading() const { return loading_; }
  const QList<Json>& items() const { return items_; }
  qint64 lastSeen() const { return lastSeen_; }
  int newCount() const;
  QString heroTitle() const;
  ScrollList* list() const { return list_; }
  QWidget* clearButton() const { return clearButton_; }
  // The card of item i (null before the first load).
  QWidget* card(int i) const { return i >= 0 && i < cards_.size() ? cards_[i].data() : nullptr; }
  QStringList dayHeadings() const { return headings_; }
  AnimDriver* glow() const { return glow_; }

 private:
  void buildUi();
  QWidget* _hero(int newEntries);
  QWidget* _card(const Json& entry, int index);
  QWidget* _empty();
  QWidget* dayHeading(const QString& label);

  bool loading_ = true;
  QList<Json> items_;
  qint64 lastSeen_ = 0;
  int loadSerial_ = 0;
  LuxColors colors_;
  AnimDriver* glow_ = nullptr;
  ScrollList* list_ = nullptr;
  QPointer<QWidget> clearButton_;
  QList<QPointer<QWidget>> cards_;
  QStringList headings_;
};
