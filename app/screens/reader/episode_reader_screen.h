#pragma once
// The paged book reader: opens a story's book at a part (or where the reader stopped), turns pages
// by click, keys and wheel, remembers the place and the percent reached per part, and offers the
// purchase when a paid book is not open to the reader. A passage selected on the page can be saved
// as a line, highlighted, proposed as the day's line and copied; each part's highlights are fetched
// when it first shows.
#include <QHash>
#include <QSet>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "reader_highlights.h"
#include "services/reader_memory.h"
#include "widgets/book/book_paginator.h"
#include "widgets/book/book_palette.h"

class QLabel;
class QPushButton;
class ClockTimer;
class RefreshSpinner;
class ReaderSheet;
class ReaderIconButton;
class ReaderSelectionBar;
class ReadingTimeTracker;

class EpisodeReaderScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxSheetWidth = 760;
  static constexpr int kBarHeight = 56;
  static constexpr qint64 kResizePauseMs = 150;
  static constexpr qint64 kSaveAfterMs = 1000;
  static constexpr qint64 kWheelBurstGapMs = 200;
  // One slice of the background layout: well inside a frame.
  static constexpr qint64 kSliceUs = 6000;
  static inline const QString kRetryText = QStringLiteral("আবার চেষ্টা করুন");
  static inline const QString kDownloadAgainText = QStringLiteral("আবার ডাউনলোড করুন");
  static inline const QString kBuyText = QStringLiteral("এখনই কিনুন");
  static inline const QString kCertBanner = QStringLiteral("🎉 বইটি শেষ! আপনার সার্টিফিকেট তৈরি");
  static inline const QString kCertSee = QStringLiteral("দেখুন");
  static inline const QString kCertSnack = QStringLiteral("সার্টিফিকেট পেয়েছেন — লাইব্রেরিতে দেখুন");
  static inline const QString kSaveFailed = QStringLiteral("লাইনটা সেভ করা যায়নি।");
  static inline const QString kSaved = QStringLiteral("লাইনটা সেভ হয়েছে।");
  static inline const QString kApplyFailed = QStringLiteral("হাইলাইট করা যায়নি।");
  static inline const QString kClearFailed = QStringLiteral("হাইলাইট মোছা যায়নি।");
  static inline const QString kCopied = QStringLiteral("লাইনটা কপি হয়েছে");
  static constexpr qint64 kCopiedSnackMs = 2000;
  static constexpr qint64 kDrainEveryMs = 60'000;
  static constexpr qint64 kCloseWaitMs = 2'000;

  enum class State { Loading, Failed, Reading };

  // partId 0: where the reader stopped, else the first part.
  EpisodeReaderScreen(int partId, std::optional<int> storyId, QString title);
  ~EpisodeReaderScreen() override;

  QCoro::Task<> load();
  // The last hand-over, then the outbox drain for at most kCloseWaitMs.
  QCoro::Task<bool> confirmLeave() override;
  // A certificate a report earned: the banner on the shown reader, else a snack.
  static void certificateEarned(const Json& record);
  ReadingTimeTracker* tracker() const { return tracker_; }
  QWidget* certificateBanner() const { return banner_; }
  QWidget* certificateButton() const;

  State state() const { return state_; }
  QString message() const;
  std::optional<qint64> storyId() const { return storyId_; }
  QString shownTitle() const;
  const BookPaginator& book() const { return book_; }
  int currentPage() const { return page_; }
  // The position the reader holds: the first character of the page turned to last.
  BookPosition position() const { return pos_; }
  ReaderSheet* sheet() const { return sheet_; }
  QWidget* backButton() const;
  QWidget* contentsButton() const;
  QWidget* toolsButton() const;
  QWidget* retryButton() const;
  QWidget* buyButton() const;
  ReaderPaper paper() const { return paper_; }
  // Page index of each part's first page, and the parts' page counts (-1 and 0 while the part is not
  // laid out yet).
  int firstPageOfPart(int part) const { return book_.firstPageOfPart(part); }
  int pagesInPart(int part) const { return book_.pagesInPart(part); }

  void showPage(int index);
  // Past the laid-out pages a turn waits for the next slice of the layout.
  void turn(int delta);
  // The first page of a part (once it is laid out).
  void openPart(int part);
  QCoro::Task<> openContents();
  QCoro::Task<> openTools();
  // New font settings or paper: stored, laid out at once, on the page holding the position.
  void applyLook(ReaderLook look);
  ReaderLook look() const { return look_; }

  // The selection's tools, as the bar's taps run them.
  ReaderSelectionBar* selectionBar() const { return selectionBar_; }
  QCoro::Task<> saveSelection();
  QCoro::Task<> highlightSelection(QString colour);
  QCoro::Task<> clearSelectionHighlight();
  QCoro::Task<> proposeSelection();
  // Puts the selected text on the clipboard; the bar's copy says so.
  void copySelection(bool say);
  const ReaderHighlights& highlights() const { return highlights_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void setState(State s, const QString& message = {});
  void takeBook(const Json& book);
  void paginate();
  void scheduleSlice();
  void layOutMore();
  void keepAwaited();
  void placeSheet();
  void restyle();
  void pageShown();
  void savePosition();
  QCoro::Task<> offerPurchase();
  QCoro::Task<> downloadAgain();
  QCoro::Task<> buy();
  bool onScreen() const;
  void showCertificate(const Json& record);
  void placeBanner();
  QCoro::Task<> fetchHighlights(int part);
  void selectionChanged();
  void showSelectionBar();
  void placeSelectionBar();
  void snack(const QString& text, qint64 ms = 4000);
  // The part and the episode id of the selection; 0 without one.
  qint64 selectionEpisode() const;

  int partId_;
  std::optional<qint64> storyId_;
  bool damagedCopy_ = false;  // the retry button downloads the offline copy again
  QString title_;
  QString bookTitle_;
  Json story_ = Json::object();
  bool readOpenSent_ = false;

  State state_ = State::Loading;
  BookPaginator book_;
  int page_ = 0;
  // A page asked for beyond the laid-out pages, shown once a slice lays it out.
  struct Awaited {
    enum Kind { None, Turn, Start, End, Part } kind = None;
    int value = 0;
  };
  Awaited awaited_;
  bool sliceArmed_ = false;
  BookPosition pos_;
  bool onTitle_ = false;
  bool pendingPagination_ = false;
  QSet<int> viewed_;  // parts whose view was registered in this opening
  ReaderPaper paper_ = ReaderPaper::Day;
  ReaderLook look_;
  qint64 lastWheelMs_ = -1'000'000;

  QWidget* bar_;
  ReaderIconButton* back_;
  QLabel* titleLabel_;
  ReaderIconButton* contents_;
  ReaderIconButton* tools_;
  ReaderSheet* sheet_;
  QWidget* stateBox_;
  RefreshSpinner* spinner_;
  QLabel* messageLabel_;
  QPushButton* retry_;
  QPushButton* buy_;
  ClockTimer* resizeTimer_;
  ClockTimer* saveTimer_;
  ClockTimer* drainTimer_;
  ReadingTimeTracker* tracker_ = nullptr;
  QSet<int> finishedParts_;  // parts whose last page was shown in this opening
  bool closing_ = false;
  QWidget* banner_ = nullptr;
  Json certificate_;
  ReaderHighlights highlights_;
  QSet<QString> highlightsAsked_;  // parts whose highlights were asked for in this opening
  ReaderSelectionBar* selectionBar_;
  bool savingLine_ = false;
  static inline QList<QPointer<EpisodeReaderScreen>> openReaders_;
};
