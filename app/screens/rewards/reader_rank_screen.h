#pragma once
// The readers' leaderboard of reading time: the leading readers of a day, week or month, earlier
// periods by the arrows, where the reader stands and how far the tenth place is, medals for the
// first three and, for the current month, the month's prizes.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "theme/app_theme.h"

class QVBoxLayout;
class ScrollList;
class ScrollOffsetStore;

class ReaderRankScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("🏆 পাঠক র্যাংক");
  static inline const QString kDisabled = QStringLiteral("পাঠক র্যাংক এখন বন্ধ আছে।");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা");
  static inline const QString kPrizeHeading = QStringLiteral("এই মাসের পুরস্কার");
  static constexpr int kMaxWidth = 760;
  static constexpr int kDefaultCapHours = 6;

  ReaderRankScreen();
  ~ReaderRankScreen() override;

  // The board of the current period and offset; only the newest load's reply is applied.
  QCoro::Task<> _load();
  // The prize settings; a failure hides every prize.
  QCoro::Task<> _loadPrize();
  // A chip: another period from its current one, and a new load.
  void _setPeriod(const QString& period);
  // An arrow: one period back (−1) or forward (+1), never past the current one.
  void _shift(int step);
  QString _title() const { return titleFor(period_, offset_); }
  QString _rangeText() const { return rangeFor(board_); }
  // A reading time: "০ মিনিট", "৫৯ সেকেন্ড", "১০ মিনিট", "২ ঘণ্টা", "১ ঘণ্টা ২ মিনিট".
  static QString _dur(qint64 seconds);
  // Opens a prize picture full size.
  QCoro::Task<> _showImage(QString url);

  // Prizes show only for the current month while they are switched on.
  bool _showPrize() const;
  QList<Json> _prizes() const;
  // The prize of a place, when prizes show and one has that place.
  std::optional<Json> _prizeFor(qint64 rank) const;

  // The texts, for any state.
  static QString titleFor(const QString& period, int offset);
  static QString rangeFor(const Json& board);
  static QString periodWord(const QString& period);
  // "শীর্ষ ১০ পাঠক", with "(মোট ২৫ জন পড়েছেন)" when more have read than are listed.
  static QString topHeading(const Json& board);
  // The own-standing card's main line and hint (empty: none).
  static std::pair<QString, QString> meTexts(const Json& board, const QString& period, int offset);
  // A prize's place label: "১ম" … "১০ম", other places in Bengali digits; unreadable counts as 1.
  static QString placeLabel(const Json& rankNo);
  static QString helpText(const Json& board);

  const QString& period() const { return period_; }
  int offset() const { return offset_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& message() const { return message_; }
  const Json& board() const { return board_; }
  const Json& prizeSettings() const { return prizes_; }
  bool prizeOpen() const { return prizeOpen_; }
  ScrollList* list() const { return list_; }

 private:
  void rebuild();
  QWidget* topBar();
  QWidget* chipsRow();
  QWidget* navRow();
  QWidget* _body();
  QWidget* _meCard();
  QWidget* _row(const Json& row);
  QWidget* _prizeCard();
  QWidget* _prizeEntry(const Json& prize);
  QWidget* emptyBoard();
  QWidget* helpBox();

  AppColors colors_;
  QString period_ = QStringLiteral("month");
  int offset_ = 0;
  bool loading_ = true;
  std::optional<QString> message_;
  Json board_ = Json::object();
  Json prizes_ = Json::object();
  bool prizeOpen_ = false;
  int prizeSeq_ = 0;
  QVBoxLayout* column_ = nullptr;
  QPointer<ScrollList> list_;
  ScrollOffsetStore* offsets_ = nullptr;
};
