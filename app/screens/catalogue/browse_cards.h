#pragma once
// The pieces every browse list shares: the book card in its list and grid forms with its badges
// and bookmark button, the run-wide list/grid switch and its button, the drifting light backdrop
// of the coloured hero cards, and the small story helpers.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "core/notifier.h"
#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_ui.h"

class PressFeedback;
class AnimDriver;

class QScrollArea;

namespace browse {

// False (every run's start): the browse lists show a two-column cover grid; true: detailed list.
// Not stored.
inline Notifier<bool> listMode{false};

// storyPages of the row in Bengali digits and " পৃষ্ঠা", or "" when no count is known.
QString pagesText(const Json& row);
// `is_exclusive` is JSON true or its text is "1".
bool isExclusive(const Json& row);
// Opens the story page of the row (not waiting for it); a row without an id above 0 opens nothing.
void openBook(QWidget* context, const Json& row);
// The serif title style of the browse pages: bold serif, line height 1.35, the text face behind it.
LuxTextStyle serif(const QColor& colour, double size);
// The glass card look (fill, hairline, soft shadow) painted into box.
void paintGlass(QPainter& p, const LuxColors& colors, const QRectF& box, double radius = 18);

// Lines of plain text wrapped to the width, at most maxLines, the last cut with an ellipsis.
class ClampedText : public QWidget {
  Q_OBJECT
 public:
  ClampedText(QString text, const QFont& font, const QColor& colour, int maxLines, double lineHeight = 0,
              Qt::Alignment align = Qt::AlignLeft, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  // The lines drawn at the current width (the last one already cut).
  QStringList shownLines() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QStringList linesAt(double width) const;
  double lineStep() const;
  QString text_;
  QFont font_;
  QColor colour_;
  int maxLines_;
  double lineHeight_;
  Qt::Alignment align_;
};

// "✦ এক্সক্লুসিভ" in pale gold on a dark gold plate with a gold outline.
class ExclusiveBadge : public QWidget {
  Q_OBJECT
 public:
  explicit ExclusiveBadge(QWidget* parent = nullptr);
  static inline const QString kText = QStringLiteral("✦ এক্সক্লুসিভ");
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The price label of the row: near-black on green (free) or on a gold gradient (paid).
class PriceBadge : public QWidget {
  Q_OBJECT
 public:
  explicit PriceBadge(const Json& row, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  bool paid() const { return paid_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool paid_;
};

// The round bookmark of a card; follows BrowseSaved and toggles it when tapped.
class SaveButton : public PaintedWidget {
  Q_OBJECT
 public:
  SaveButton(const Json& row, const LuxColors& colors, bool overlay, QWidget* parent = nullptr);
  bool isSaved() const { return saved_; }
  qint64 storyId() const { return id_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void sync();
  Json row_;
  qint64 id_;
  bool overlay_;
  bool saved_ = false;
  bool down_ = false;
  QColor savedColour_, idleColour_, fill_, outline_;
  AnimDriver* fade_;
};

// The cover block: the bobbing cover over its soft shadow, the exclusive and price badges along the
// top and the format pill at the bottom left.
class BrowseCover : public QWidget {
  Q_OBJECT
 public:
  BrowseCover(const Json& row, bool listStyle, QWidget* parent = nullptr);
  QWidget* exclusiveBadge() const { return exclusive_; }
  PriceBadge* priceBadge() const { return price_; }
  // Width over height of a book's cover.
  static constexpr double kCoverAspect = 2.0 / 3.0;
  // How much wider than a cover a grid tile may be and still be filled by it.
  static constexpr double kFillSlack = 1.15;
  // Where the picture is drawn: the whole block, or in a grid tile wider than a cover, the
  // cover's proportions at its left edge.
  QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  bool list_;
  QWidget* coverSlot_;
  QWidget* exclusive_ = nullptr;
  PriceBadge* price_;
  QWidget* audio_;
};

// A story in one of the two browse forms, inside the shared press wrapper; a tap opens the story,
// a tap on the bookmark is the bookmark's alone (it sits above the wrapper's tap layer).
class BrowseBookCard : public QWidget {
  Q_OBJECT
 public:
  BrowseBookCard(const Json& row, const LuxColors& colors, bool listStyle, QWidget* parent = nullptr);
  bool listStyle() const { return list_; }
  PressFeedback* press() const { return press_; }
  SaveButton* saveButton() const { return save_; }
  BrowseCover* cover() const { return cover_; }
  // The summary line (list form), or null when the summary is blank.
  QWidget* summary() const { return summary_; }
  // The pages text and its "•", or null when no page count is known.
  QWidget* pages() const { return pages_; }
  // The price chip of the list form's last row.
  QWidget* priceChip() const { return chip_; }
  bool hasHeightForWidth() const override { return list_; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void placeSave();
  bool list_;
  QWidget* body_;
  PressFeedback* press_;
  SaveButton* save_;
  QWidget* anchor_;  // holds the bookmark's place in the body's layout
  BrowseCover* cover_ = nullptr;
  QWidget* summary_ = nullptr;
  QWidget* pages_ = nullptr;
  QWidget* chip_ = nullptr;
};

// The list/grid switch: shows the layout it switches to; a tap flips listMode and says so for
// 1200 ms. Square (42 × 42) or, on coloured backgrounds, a pill with a label.
class ViewToggleButton : public PaintedWidget {
  Q_OBJECT
 public:
  ViewToggleButton(const LuxColors& colors, bool pill = false, QWidget* parent = nullptr);
  static inline const QString kGridOn = QStringLiteral("গ্রিড ভিউ চালু হয়েছে");
  static inline const QString kListOn = QStringLiteral("বিস্তারিত তালিকা ভিউ চালু হয়েছে");
  // The icon shown: "grid_view" in the list layout, "view_agenda" in the grid layout.
  QString iconName() const;
  QString label() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors colors_;
  bool pill_;
  bool down_ = false;
  AnimDriver* turn_;
};

// A filter pill: the selected one on the accent gradient with its glow and white, heavier text;
// the others a faint fill, the hairline border and body-coloured text; a change of selection blends
// over durationMs.
class GradientPill : public PaintedWidget {
  Q_OBJECT
 public:
  GradientPill(const LuxColors& colors, QString label, bool selected, int durationMs,
               std::function<void()> onTap, QWidget* parent = nullptr);
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  void setLabel(const QString& label);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors colors_;
  QString label_;
  bool selected_;
  bool down_ = false;
  std::function<void()> onTap_;
  AnimDriver* blend_;
};

// Two soft white light spots drifting over the card behind it on a 9-second loop; ignores input.
class Aurora : public PaintedWidget {
  Q_OBJECT
 public:
  explicit Aurora(QWidget* parent = nullptr);
  struct Spot {
    QPointF centre;
    double diameter;
    double opacity;
  };
  // The two spots in a box of this size at animation value v (0..1).
  static std::array<Spot, 2> spotsAt(QSizeF size, double v);
  double value() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
};

// A row of pills that scrolls sideways without bars, over whatever lies beneath it.
QScrollArea* stripScroller(QWidget* strip);

}  // namespace browse
