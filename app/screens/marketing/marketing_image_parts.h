#pragma once
// The marketing image library's own widgets: the cover view (cropped on cards, whole and zoomable in
// the preview), the filter chip, the grid card and the preview sheet.
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "theme/app_theme.h"
#include "core/ui/sheet_drag.h"
#include "core/ui/tap_widget.h"

class BusyArc;
class ClockTimer;
class QLabel;
class QToolButton;

namespace mimg {

constexpr quint32 kGold = 0xFFD4AF37;
constexpr quint32 kTeal = 0xFF00897B;
constexpr quint32 kDeepOrange = 0xFFE64A19;
constexpr quint32 kGreen = 0xFF43A047;
constexpr quint32 kOrange = 0xFFFB8C00;
constexpr quint32 kBlueGrey = 0xFF607D8B;

// What a record says, read loosely.
QString idKey(const Json& record);   // `story_id` as text
bool isUsed(const Json& record);     // `marketing_used` is 1 or "1"
qint64 priceOf(const Json& record);  // `book_price` as whole taka, 0 when it does not read
bool isPaid(const Json& record);     // `pricing_type` is "পেইড"
// The card's price tag text: "৳" and the price, "পেইড" below 1, or "ফ্রি".
QString priceTag(const Json& record);
// "ব্যবহৃত — " and who marked it (or "কেউ একজন") with the day of the mark in brackets.
QString usedInfo(const Json& record);
// The card's strip: "ব্যবহৃত · " and the name, or "ব্যবহৃত" alone.
QString usedStrip(const Json& record);

// A cover from the network image cache: a spinner while it loads, a broken-image icon when it
// fails. Cropped to fill, or whole; the whole one zooms with the wheel or a double click and pans
// by dragging.
class CoverView : public QWidget {
  Q_OBJECT
 public:
  enum class Fit { Crop, Whole };
  enum class State { Loading, Shown, Failed };
  CoverView(const QString& url, Fit fit, QColor fill, double topRadius = 0, QWidget* parent = nullptr);
  State state() const { return state_; }
  double zoom() const { return zoom_; }
  void setZoom(double z);
  static constexpr double kMaxZoom = 4.0;
  // Where a cropped image lies over the box: it fills the box, centred across and held at the top,
  // where a cover carries its title (a centred crop cuts it under the card's tag and circle).
  static QRectF cropTarget(const QRectF& box, const QSizeF& image);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void clampPan();
  QString url_;
  Fit fit_;
  QColor fill_;
  double topRadius_;
  State state_ = State::Loading;
  QImage image_;
  BusyArc* spinner_ = nullptr;
  double zoom_ = 1.0;
  QPointF pan_;
  QPointF dragFrom_;
};

// A rounded filter chip; highlighted it is filled in its colour.
class FilterChip : public TapWidget {
  Q_OBJECT
 public:
  FilterChip(const QString& text, QColor accent, bool on, const AppColors& c, std::function<void()> tap,
             QWidget* parent = nullptr);
  bool isOn() const { return on_; }
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor accent_;
  bool on_;
  AppColors colors_;
};

// One record of the grid. A tap, a long press, a secondary click, the circle and the download
// button each call their handler with the record's id key.
class ImageCard : public QWidget {
  Q_OBJECT
 public:
  struct Handlers {
    std::function<void(const QString&)> tap;
    std::function<void(const QString&)> toggle;
    std::function<void(const QString&)> download;
  };
  static constexpr int kLongPressMs = 500;
  ImageCard(const Json& record, bool selected, const AppColors& c, Handlers handlers,
            QWidget* parent = nullptr);
  // Shows the record's badge and the selection anew (the cover stays when its address is the same).
  void setRecord(const Json& record, bool selected);
  const QString& key() const { return key_; }
  bool isSelected() const { return selected_; }
  CoverView* cover() const { return cover_; }
  QToolButton* selectButton() const { return select_; }
  QToolButton* downloadButton() const { return download_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void placeParts();
  Json record_;
  QString key_;
  bool selected_ = false;
  AppColors colors_;
  Handlers handlers_;
  CoverView* cover_ = nullptr;
  QLabel* tag_ = nullptr;
  QWidget* strip_ = nullptr;
  QToolButton* select_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* byline_ = nullptr;
  QToolButton* download_ = nullptr;
  ClockTimer* hold_ = nullptr;
  bool held_ = false;
  bool pressed_ = false;
  QPoint pressAt_;
};

// The preview sheet of one record; closes with "download", "mark" or "unmark" (the copy button
// calls copyLink and leaves it open).
class PreviewSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kOpenFraction = 0.92;
  static constexpr double kMinFraction = 0.5;
  static constexpr double kMaxFraction = 0.95;
  PreviewSheet(const Json& record, const AppColors& c, std::function<void()> copyLink,
               QWidget* parent = nullptr);
  double fraction() const;
  void setFraction(double f);
  QWidget* handle() const { return handle_; }
  CoverView* cover() const { return cover_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  AppColors colors_;
  QWidget* handle_ = nullptr;
  CoverView* cover_ = nullptr;
  SheetDrag drag_;
};

}  // namespace mimg
