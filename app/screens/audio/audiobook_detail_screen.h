#pragma once
// The audiobook page of one story: cover, title, author and narrator, three statistics, the actions
// the listener's access allows (listen, buy, the free minutes, keep offline), what plays now while
// the player holds this book, and the chapters with their current, free and locked marks. Playback
// belongs to the player service; this page opens the book there and then the player page. It loads
// the book, holds the list and runs the actions; its sections are in audiobook_detail_parts.
#include <QPointer>
#include <optional>

#include "core/ui/page.h"
#include "services/audiobook_records.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QVBoxLayout;
class ScrollList;
class LuxGradientButton;
class LuxGhostButton;
class NowPlayingCard;
class ChapterRow;
class AudiobookActions;

class AudiobookDetailScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kNotFound = QStringLiteral("অডিও বুক পাওয়া যায়নি।");
  static inline const QString kSavedOffline =
      QStringLiteral("অফলাইনে রাখা হয়েছে — ইন্টারনেট ছাড়াও শুনতে পারবেন।");
  static constexpr int kMaxWidth = 640;

  explicit AudiobookDetailScreen(qint64 storyId);
  qint64 storyId() const { return storyId_; }

  QCoro::Task<> _load();
  QCoro::Task<> _play(std::optional<int> at = std::nullopt);
  QCoro::Task<> _buy();
  QCoro::Task<> _offline();
  bool _isCurrent() const;

  // Texts of the page.
  static QString listenLabel(const AbBook& book, const QList<AbRecent>& recents);
  static QString buyLabel(const AbBook& book);
  static QString infoText(const AbBook& book);
  // The statistics tiles: (value, label) in order.
  static QList<QPair<QString, QString>> statTexts(const AbBook& book);

  // State and pieces, for tests.
  const std::optional<AbBook>& book() const { return book_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  bool isBusy() const { return busy_; }
  ScrollList* list() const;
  QLabel* errorLabel() const;
  QWidget* spinner() const { return spinner_; }
  LuxGradientButton* mainButton() const;
  LuxGhostButton* freeButton() const;
  LuxGhostButton* offlineButton() const;
  QLabel* infoLabel() const;
  NowPlayingCard* nowPlaying() const;
  QList<QWidget*> statTiles() const;
  QList<ChapterRow*> chapterRows() const;

 private:
  void rebuild();
  QWidget* _body();
  void snack(const QString& text);

  qint64 storyId_;
  LuxColors colors_;
  std::optional<AbBook> book_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool busy_ = false;

  QVBoxLayout* stateLay_ = nullptr;
  QPointer<ScrollList> list_;
  QPointer<QLabel> errorLabel_;
  QPointer<QWidget> spinner_;
  QPointer<QWidget> body_;
  QPointer<QWidget> stats_;
  QPointer<AudiobookActions> actions_;
  QPointer<NowPlayingCard> nowPlaying_;
  QPointer<QWidget> chapterBox_;
};
