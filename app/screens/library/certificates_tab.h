#pragma once
// The reader's certificates, embedded as library sub-tab 4: a level hero (count, total reading
// time, the four-step ladder with its flowing bar), genre chips by count and a grid of themed tiles
// that open the certificate page; an empty state leads to browsing. The tab owns its scroll list
// (pull to refresh reloads it) and one bobbing loop that every made tile reads, so a long list
// ticks no more than a short one; tiles are made as they come near the viewport.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/certificate/cert_motion.h"
#include "core/json.h"
#include "core/ui/loop_rest.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class AnimDriver;
class ScrollList;
class QLabel;
class CertTile;
class CertFilterChip;

// The reader's place on the ladder for n certificates.
struct CertLevel {
  int k = -1;          // the highest step reached, −1 for none
  qint64 current = 0;  // threshold of step k (0 for none)
  qint64 next = 1;     // threshold of step k + 1; n itself at the top
  double p = 0;        // progress towards the next step, 0..1 (1 at the top)
  bool top() const { return k == 3; }
};

class CertificatesTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::array<qint64, 4> kThresholds{1, 50, 300, 1000};
  static inline const QString kFailed = QStringLiteral("সার্টিফিকেট আনা যায়নি");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা করুন");
  static inline const QString kOther = QStringLiteral("অন্যান্য");
  static constexpr double kBobAmplitude = 3;

  explicit CertificatesTab(QWidget* parent = nullptr);
  ~CertificatesTab() override;

  // ---- the ladder and its texts ----
  static CertLevel levelFor(qint64 n);
  // "নবীন পাঠক" … "ভিআইপি পাঠক"; "" outside 0..3.
  static QString stepName(int step);
  // The hero's pill: the name of step k, or "শুরু করুন" below the first step.
  static QString levelLabel(const CertLevel& level);
  // The progress row's two ends and the closing line under the bar.
  static QString progressLeft(qint64 n);
  static QString progressRight(qint64 n);
  static QString closingLine(qint64 n);
  // "মোট … মন দিয়ে পড়েছেন" for a total of seconds above 0, else "".
  static QString totalLine(qint64 seconds);

  // ---- genres and grid ----
  // The record's genre, trimmed; "অন্যান্য" when empty.
  static QString _genreKey(const Json& record);
  struct GenreCount {
    QString key;
    int count = 0;
  };
  // Keys by count, largest first; equal counts in the order they first occur.
  static QList<GenreCount> genreCounts(const Json& items);
  struct GridShape {
    int columns = 2;
    int tileWidth = 0;
  };
  // Columns and tile width for the tab's width.
  static GridShape gridFor(int width);
  static int medalSize(int tileWidth);
  // Height of a tile of that width (every tile of a grid is as tall).
  static int tileHeight(int tileWidth);
  // How far a bobbing cover stands above its place: tile position, time the loop has run.
  static double bobLift(qint64 index, qint64 elapsedMs);

  // ---- state ----
  // Loads and applies the list; also the pull-to-refresh, which waits for it.
  QCoro::Task<> _load();
  // The failed state's button: the placeholder again, then a load.
  void retry();
  // A chip's tap: none is all.
  void selectGenre(const std::optional<QString>& key);
  // Pushes the certificate page; the list reloads when it closes.
  QCoro::Task<> openCertificate(Json record);

  bool isLoading() const { return _loading; }
  bool isFailed() const { return _failed; }
  const Json& items() const { return _items; }
  const std::optional<QString>& selectedGenre() const { return _selectedGenre; }
  // The records the grid shows (all, or the selected genre's), in list order.
  Json shownItems() const;
  int loadsStarted() const { return loads_; }

  ScrollList* list() const { return list_; }
  // What is on screen now (null when not).
  QWidget* hero() const { return hero_; }
  QWidget* emptyState() const { return empty_; }
  QWidget* retryButton() const { return retry_; }
  QWidget* browseButton() const { return browse_; }
  certmotion::FlowBar* flowBar() const { return flow_; }
  QList<CertFilterChip*> chips() const { return chips_; }
  QStringList chipTexts() const;
  // The grid's tiles made so far, and the grid's section in the list (−1 when none).
  QList<CertTile*> tiles() const;
  int gridSection() const { return gridSection_; }
  // The one loop the covers bob on.
  const AnimDriver* bobLoop() const { return bob_; }
  int bobbingTiles() const;

  // After kRestMs without input over the window or a scroll, the tab's endless loops (bobbing,
  // the bar's flow, the glyphs' beat, the buttons' drift) stand still where they are, so an idle
  // tab costs nothing; any input or scroll sets them going again from there.
  static constexpr qint64 kRestMs = 8000;
  bool isResting() const { return rest_->isResting(); }
  void wake() { rest_->wake(); }
  void rest() { rest_->rest(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend class CertTile;
  void rebuild();
  QWidget* placeholder();
  QWidget* failedState();
  QWidget* heroCard();
  QWidget* chipRow();
  QWidget* emptyCard();
  QWidget* tileFor(int i);
  void addGrid();
  void addBobber(CertTile* tile);
  void bobAll();

  LuxColors colors_;
  bool _loading = true;
  bool _failed = false;
  Json _items = Json::array();
  std::optional<QString> _selectedGenre;
  Json shown_ = Json::array();
  int loads_ = 0;
  int loadSeq_ = 0;
  qint64 shownCount_ = 0;
  bool started_ = false;
  qint64 bobBase_ = 0;  // loop time gathered before the last rest
  LoopRest* rest_;

  ScrollList* list_;
  AnimDriver* bob_;
  QList<QPointer<CertTile>> bobbers_;
  QPointer<QWidget> hero_;
  QPointer<QWidget> empty_;
  QPointer<QWidget> retry_;
  QPointer<QWidget> browse_;
  QPointer<certmotion::FlowBar> flow_;
  QList<CertFilterChip*> chips_;
  int gridSection_ = -1;
};

// One filter chip: the label, gold when selected, the change blended over 180 ms.
class CertFilterChip : public TapWidget {
  Q_OBJECT
 public:
  CertFilterChip(const LuxColors& colors, const QString& text, bool selected, std::function<void()> onTap,
                 QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool on);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QString text_;
  bool selected_;
  AnimDriver* blend_;
};

// One certificate tile: the accent-tinted card, the bobbing framed cover with the genre badge and
// the medal, the title and the date and reading-time lines.
class CertTile : public QWidget {
  Q_OBJECT
 public:
  CertTile(const LuxColors& colors, const Json& record, int index, int width, QWidget* parent = nullptr);
  const Json& record() const { return record_; }
  int index() const { return index_; }
  QString title() const;
  QString dateLine() const;
  // The reading-time line, "" when the tile has none.
  QString timeLine() const;
  QString badgeText() const { return badge_; }
  int medalSide() const;
  QColor accent() const { return accent_; }
  QWidget* cover() const { return frame_; }
  int lift() const { return lift_; }
  QSize minimumSizeHint() const override { return QSize(0, 0); }
  // Follows the shared loop; moves the cover only on a whole pixel.
  void bob(qint64 elapsedMs);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  LuxColors colors_;
  Json record_;
  int index_;
  QColor accent_;
  QString badge_;
  QWidget* frame_;
  QWidget* badgeW_;
  QWidget* medal_;
  QLabel* title_;
  QWidget* dateRow_;
  QLabel* date_;
  QWidget* timeRow_ = nullptr;
  QLabel* time_ = nullptr;
  int lift_ = 0;
};
