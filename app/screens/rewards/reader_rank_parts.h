#pragma once
// The reader rank page's own widgets: rounded frames, the period chips and arrows, the collapsible
// prize card with its growing body, the prize thumbnail and the full-size picture view.
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/ui/flat_icon_button.h"
#include "core/ui/net_image.h"
#include "core/ui/tap_widget.h"

class AnimDriver;
class QLabel;

namespace rank_ui {

inline constexpr quint32 kAccentGold = 0xFFD4AF37;
inline constexpr quint32 kChipInk = 0xFF1A1400;
inline constexpr quint32 kFirst = 0xFFE0A93B;
inline constexpr quint32 kSecond = 0xFF9AA5B1;
inline constexpr quint32 kThird = 0xFFB87333;

// A rounded box in a fill with a border; children sit in its layout.
class RankFrame : public QWidget {
  Q_OBJECT
 public:
  RankFrame(QColor fill, QColor border, double borderWidth, double radius, QWidget* parent = nullptr);
  QColor fill() const { return fill_; }
  QColor border() const { return border_; }
  double borderWidth() const { return borderWidth_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_;
  QColor border_;
  double borderWidth_;
  double radius_;
};

// One period chip: filled gold while it is the current period, else the card with a border.
class RankChip : public QAbstractButton {
  Q_OBJECT
 public:
  RankChip(const QString& text, bool current, QColor card, QColor border, QColor muted,
           QWidget* parent = nullptr);
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override { return {96, 38}; }
  static QColor currentFill() { return QColor::fromRgba(kAccentGold); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool current_;
  QColor card_;
  QColor border_;
  QColor muted_;
};

// A chevron of the navigation row; drawn in the border colour while disabled.
class RankArrow : public FlatIconButton {
  Q_OBJECT
 public:
  RankArrow(bool left, QColor ink, QColor off, QWidget* parent = nullptr);
};

// One leaderboard row, painted: medal or place, name (cut short with an ellipsis), the prize line
// when there is one, and the reading time.
struct RankRowLook {
  QColor card;
  QColor border;
  QColor text;
  QColor muted;
  QColor gold;
};
class RankRowCard : public QWidget {
  Q_OBJECT
 public:
  RankRowCard(qint64 rank, bool own, QString name, QString prize, QString time, const RankRowLook& look,
              QWidget* parent = nullptr);
  qint64 rank() const { return rank_; }
  bool isOwn() const { return own_; }
  bool isMedal() const { return rank_ >= 1 && rank_ <= 3; }
  // The leading cell: 🥇, 🥈, 🥉 or the place in Bengali digits.
  QString leading() const;
  const QString& name() const { return name_; }
  const QString& prizeLine() const { return prize_; }
  const QString& time() const { return time_; }
  QColor fillColour() const;
  QColor borderColour() const;
  double borderWidth() const { return own_ || isMedal() ? 1.6 : 1.0; }
  QSize sizeHint() const override { return {360, height()}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qint64 rank_;
  bool own_;
  QString name_;
  QString prize_;
  QString time_;
  RankRowLook look_;
};

// A prize picture, cropped to fill; a tap opens it. A picture that fails leaves the space empty.
class RankThumb : public TapOn<NetImage> {
  Q_OBJECT
 public:
  RankThumb(const QString& url, std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
 private:
};

// The body of the prize card: grows in from the top when opened and shrinks away when closed.
class RankReveal : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kMs = 220;
  RankReveal(QWidget* content, bool open, QWidget* parent = nullptr);
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  // How far open, 0..1, eased.
  double openness() const;
  QWidget* content() const { return content_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* content_;
  AnimDriver* anim_;
  bool open_;
  double from_;
};

// The prize card's header: the gift, the heading, what a tap does, and an arrow that turns half a
// turn when the card is open.
class RankPrizeHeader : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr qint64 kTurnMs = 200;
  RankPrizeHeader(const QString& heading, bool open, QColor gold, QColor muted, QWidget* parent = nullptr);
  void setOpen(bool open);
  // The arrow's turn in degrees (0 closed, 180 open).
  double turn() const;
  QString hintText() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override { return {320, heightForWidth(320)}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString heading_;
  bool open_;
  double from_;
  QColor gold_;
  QColor muted_;
  AnimDriver* anim_;
};

// The full-size prize picture on black, 12 from the window's edges: fitted whole, zoomed with the
// wheel (1 to 5 times) and moved by dragging; a close button, and a tap beside it closes it too.
class RankPictureView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMargin = 12;
  static inline const QString kFailed = QStringLiteral("ছবি দেখানো যাচ্ছে না");
  explicit RankPictureView(const QString& url, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }
  bool failed() const { return !loading_ && image_.isNull(); }
  double zoom() const { return zoom_; }
  QRectF stage() const;
  // Where the whole picture lies before zoom and pan.
  QRectF fitted() const;
  QWidget* closeButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QImage image_;
  bool loading_ = true;
  QWidget* close_ = nullptr;
  QWidget* spinner_ = nullptr;
  QLabel* failedText_ = nullptr;
  double zoom_ = 1;
  QPointF pan_;
  QPointF dragFrom_;
};

}  // namespace rank_ui
