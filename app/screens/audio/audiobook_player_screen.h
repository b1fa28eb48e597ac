#pragma once
// The full page of the one audio player: it always shows the book the player service holds and
// follows it live. Cover, title and byline, the chapter pill, the seek bar, the transport controls,
// the option tiles (speed, sleep timer, chapters, offline copy) with their sheets, and the purchase
// prompt whenever playback meets a purchase limit. Closing the page does not stop playback.
#include <QPointer>
#include <functional>
#include <optional>

#include "core/ui/page.h"
#include "services/audiobook_records.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QVBoxLayout;
class SeekSlider;

class AudiobookPlayerScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kNothing = QStringLiteral("কিছু বাজছে না");
  static inline const QString kSaved = QStringLiteral("অফলাইনে রাখা হয়েছে — এখন ইন্টারনেট ছাড়াও শুনতে পারবেন।");

  // onBuyBook: what the prompt's "বইটি কিনুন" does for a book whose audio is not sold on its own,
  // after this page closed itself.
  explicit AudiobookPlayerScreen(std::function<void()> onBuyBook = {});
  ~AudiobookPlayerScreen() override;
  bool hasOnBuyBook() const { return bool(onBuyBook_); }

  // One row of an option sheet.
  struct Option {
    QString label;
    std::function<void()> action;
    bool selected = false;
  };

  // Texts.
  static QString speedText(double speed);  // "১", "১.২৫", "০.৭৫"
  static QString speedLabel(double speed) { return speedText(speed) + QStringLiteral("× গতি"); }
  static QString sleepLabel(const std::optional<int>& sleep);
  static QString byline(const AbBook& book);
  static QString pillText(const std::optional<AbChapter>& chapter);
  static QString chapterSubtitle(const AbChapter& c);
  struct PromptTexts {
    QString free;  // empty when not shown
    QString heading;
    QString body;
    QString button;
  };
  static PromptTexts promptTexts(const AbBook& book);
  static QList<Option> sleepOptions(const std::optional<int>& sleep);
  static QList<Option> speedOptions(double speed);

  // Actions.
  QCoro::Task<> _run(QCoro::Task<std::optional<QString>> op);
  QCoro::Task<> _download();
  QCoro::Task<> _offlineTap();
  QCoro::Task<> _sleepSheet();
  QCoro::Task<> _speedSheet();
  QCoro::Task<> _chaptersSheet();
  QCoro::Task<> _pickSheet(QString title, QList<Option> options);
  QCoro::Task<> _onLocked();

  // Pieces, for tests.
  QLabel* nothingLabel() const;
  SeekSlider* slider() const;
  QLabel* positionLabel() const;
  QLabel* remainingLabel() const;
  QWidget* part(const QString& objectName) const;
  std::optional<double> dragFraction() const { return drag_; }
  // The player pages alive now, oldest first; only the last one answers a purchase limit.
  static QList<AudiobookPlayerScreen*> livePages();
  static bool promptOpen();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Esc leaves the page as the chevron does, also while nothing plays.
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  QWidget* topBar();
  QWidget* body();
  QWidget* controls();
  QWidget* extras();
  void refreshSeek();
  void refreshPill();
  void refreshPlay();
  void refreshExtras();
  void snack(const QString& text);
  int coverWidth() const;

  std::function<void()> onBuyBook_;
  LuxColors colors_;
  std::optional<double> drag_;
  qint64 dragDuration_ = 0;
  int builtCoverWidth_ = 0;
  int restHeight_ = 0;  // what the page shows besides the cover, measured at the last build
  QPointer<QLabel> nothing_;
  QPointer<SeekSlider> slider_;
  QPointer<QLabel> posLabel_;
  QPointer<QLabel> remLabel_;
  QPointer<QWidget> pill_;
  QPointer<QWidget> playSlot_;
  QPointer<QWidget> extrasSlot_;
  bool wasPlaying_ = false;
  bool wasLoading_ = false;
};

// The seek bar's slider: a 5-pixel track, the passed part in the accent colour and an 8-pixel
// thumb. Drags report fractions 0..1; it takes no input while disabled.
class SeekSlider : public QWidget {
  Q_OBJECT
 public:
  SeekSlider(const QColor& accent, const QColor& track, QWidget* parent = nullptr);
  void setValue(double v);
  double value() const { return value_; }
  std::function<void(double)> onChanged;
  std::function<void(double)> onReleased;
  QSize sizeHint() const override { return {200, 24}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double fractionAt(double x) const;
  QColor accent_;
  QColor track_;
  double value_ = 0;
  bool dragging_ = false;
};
