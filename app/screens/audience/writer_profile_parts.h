#pragma once
// Private widgets of the writer's public profile: the portrait with its turning ring, the follow
// button, tab chips and their pinned header, the box that cross-fades the tab body, glass cards,
// tappable areas, stars and the book cover with its tags.
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "core/ui/net_image.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;
class BusyArc;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QScrollArea;
class QTextLayout;
class QVBoxLayout;

namespace wprofile {

// The accent gradient of the profile: the dark look's three colours, in both looks.
QLinearGradient accentGrad(const QRectF& box);
// The page's glass card around child: faint diagonal fill, hairline (or accent) border, the soft
// shadow in the light look.
LuxGlass* glassCard(const LuxColors& c, QWidget* child, const QMargins& padding, double radius = 18,
                    bool accentBorder = false, std::function<void()> onTap = {});
// A label cut with an ellipsis to its width on one line (the full text stays in `text`).
QWidget* oneLine(const QString& s, double size, int weight, const QColor& colour, const char* name = nullptr,
                 bool underline = false);
// Five amber stars, the first `filled` full and the rest outlined.
QWidget* stars(const LuxColors& c, qint64 filled, double size);

// Text in runs of their own colour and weight, wrapped to the width, centred or left-aligned; with
// maxLines, the last line shown is cut with an ellipsis. Service text stays plain text.
class RunsText : public QWidget {
 public:
  struct Run {
    QString text;
    QColor colour;
    int weight = 400;
  };
  RunsText(QList<Run> runs, double size, Qt::Alignment align, int maxLines = 0, bool italic = false);
  QString text() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The whole text laid out at a width (every line).
  void layOut(QTextLayout& layout, int width) const;
  int shownLines(int width) const;
  QList<Run> runs_;
  QFont font_;
  Qt::Alignment align_;
  int maxLines_;
};

// The portrait: a 108-pixel picture or initial in a ring whose sweep gradient turns once a cycle of
// the page's ring clock, a gap in the page colour, and the tick badge when verified.
class RingAvatar : public QWidget {
 public:
  static constexpr int kSize = 108;
  static constexpr int kRing = 4;
  static constexpr int kGap = 3;
  RingAvatar(const LuxColors& c, AnimDriver* ring, const QString& name, const QString& picture, bool verified,
             bool managed);
  const QString& initial() const { return initial_; }
  bool showsPicture() const { return !image_.isNull(); }
  // The ring's turn in radians right now.
  double angle() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  QPointer<AnimDriver> ring_;
  QString initial_;
  QImage image_;
  bool verified_;
  bool managed_;
};

// The follow button: a spinner while busy; "অনুসরণ করছেন" on a tinted fill with an outline, or
// "অনুসরণ করুন" on the accent gradient with a glow; the look blends from the last one over 200 ms.
class FollowButton : public LuxInk {
 public:
  static constexpr int kBlendMs = 200;
  FollowButton(const LuxColors& c, bool following, bool busy, bool wasFollowing, std::function<void()> onTap);
  QString label() const;
  bool isBusy() const { return busy_; }
  bool isFollowing() const { return following_; }
  // 0 = the follow look, 1 = the following look (blended while it changes).
  double look() const;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  LuxColors c_;
  bool following_;
  bool busy_;
  LuxShownTween* blend_;
  BusyArc* spinner_ = nullptr;
};

// One tab chip: the accent gradient with a glow and a white extra-bold label when chosen, a glass
// pill with a medium label otherwise; a change blends over 180 ms.
class TabChip : public LuxInk {
 public:
  static constexpr int kBlendMs = 180;
  TabChip(const LuxColors& c, const QString& key, const QString& label, bool selected,
          std::function<void()> onTap);
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  const QString& key() const { return key_; }
  const QString& label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  QString key_;
  QString label_;
  bool selected_;
  LuxShownTween* blend_;
};

// The pinned header: always 56 high, the page colour at 97 %, the chip row centred in the space
// above a 1-pixel line in the border colour. A vertical wheel turn passes on to the page.
class ProfileTabsHeader : public QWidget {
 public:
  ProfileTabsHeader(const QColor& background, const QColor& line, QWidget* row);
  QColor background() const { return bg_; }
  QColor line() const { return line_; }
  QWidget* row() const { return row_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor bg_;
  QColor line_;
  QWidget* row_;
};

// A row that scrolls sideways when it is wider than its place (wheel turned sideways, or with
// Shift); a plain vertical turn is left to the page.
class SideScroll : public QWidget {
 public:
  explicit SideScroll(QWidget* row, bool centred = true);
  int scrollX() const { return x_; }
  void setScrollX(int x);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void place();
  QWidget* row_;
  bool centred_;
  int x_ = 0;
};

// The view switch of the books tab: a small pill with the grid and list buttons; the current one is
// filled with the accent colour with a white icon (blending over 150 ms).
class ViewSwitch : public QWidget {
 public:
  ViewSwitch(const LuxColors& c, bool grid, bool wasGrid, std::function<void(bool)> onPick);
  QWidget* gridButton() const { return grid_; }
  QWidget* listButton() const { return list_; }

 private:
  QWidget* grid_;
  QWidget* list_;
};

// Holds the tab body; a new body cross-fades with a picture of the old one over 240 ms.
class ProfileFadeBox : public QWidget {
 public:
  ProfileFadeBox();
  void setBody(QWidget* body, bool fade);
  QWidget* body() const { return body_; }
  // 0..1 of the running fade; 1 when none runs.
  double progress() const;
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  class Ghost;
  QPointer<QWidget> body_;
  QPointer<Ghost> ghost_;
  QGraphicsOpacityEffect* effect_ = nullptr;
  QPointer<AnimDriver> fade_;
};

// The book cover of the profile: VlCover with radius 12 at a cache width of 300 and an accent frame,
// the exclusive tag and the price chip along the top, the format badge at the lower left.
QWidget* cover(const LuxColors& c, const Json& story, std::optional<int> width, int height);

}  // namespace wprofile
