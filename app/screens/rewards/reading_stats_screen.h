#pragma once
// "পড়ার পরিসংখ্যান": one month of the reader's reading (books finished, minutes, certificates and
// the days read), the reading streak above it with the monthly challenge, and the way to the
// certificates in the library. Counts and dates on this page are in Western digits.
#include <QDate>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class QScrollArea;
class QVBoxLayout;

// The month's days in rows of seven from day 1, the days read in green.
class StatsDayGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kGap = 6;
  static constexpr quint32 kGreen = 0xFF2ECC71;
  StatsDayGrid(const AppColors& colors, int days, QSet<int> active, QWidget* parent = nullptr);
  int days() const { return days_; }
  bool isActive(int day) const { return active_.contains(day); }
  QRectF cellRect(int day, int width) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return QSize(350, heightForWidth(350)); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppColors colors_;
  int days_;
  QSet<int> active_;
};

class ReadingStatsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr quint32 kOrange = 0xFFFF8A1F;
  static inline const QString kTitle = QStringLiteral("পড়ার পরিসংখ্যান");
  static inline const QString kLoadFailed = QStringLiteral("তথ্য আনা যায়নি");
  static inline const QString kAllCertificates = QStringLiteral("সব সার্টিফিকেট");

  ReadingStatsScreen();
  ~ReadingStatsScreen() override;

  QCoro::Task<> _loadStats();
  QCoro::Task<> _loadStreak();
  void _changeMonth(int step);
  // "2026-03" for March 2026.
  static QString monthText(const QDate& month);
  // "ডিসেম্বর 2026".
  static QString monthLabel(const QDate& month);
  // The streak card's message for the streak reply.
  static QString streakMessage(const Json& streak);
  // "সোম" … "রবি" for a YYYY-MM-DD date, "" when it does not read.
  static QString weekdayShort(const QString& date);
  // The next milestone when it reads as a whole number above 0.
  static std::optional<qint64> milestoneOf(const Json& streak);

  bool isLoading() const { return loading_; }
  const QDate& selectedMonth() const { return month_; }
  qint64 booksFinished() const { return books_; }
  qint64 minutes() const { return minutes_; }
  qint64 certificates() const { return certificates_; }
  const QSet<int>& activeDays() const { return active_; }
  bool hasStreak() const { return streak_.has_value(); }

 private:
  void buildUi();
  void fillBody();
  void fillStreak();
  QWidget* streakCard();
  QWidget* countsRow();
  QWidget* certificatesBox();
  QWidget* monthRow();

  AppColors colors_;
  bool loading_ = true;
  QDate month_;
  std::optional<QDate> figuresMonth_;  // the month the counts below belong to
  qint64 books_ = 0, minutes_ = 0, certificates_ = 0;
  QSet<int> active_;
  std::optional<Json> streak_;
  QPointer<QVBoxLayout> body_;
  QPointer<QWidget> streakSlot_;
  QPointer<QScrollArea> scroll_;
  int keptOffset_ = 0;
};
