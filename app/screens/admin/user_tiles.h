#pragma once
// The users page's private widgets: the avatar, the user tile (painted, so that a long list lays out
// from measured text without making its tiles), the role pill strip, the summary bar and cards.
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/json.h"
#include "core/ui/kept_text_line.h"
#include "core/ui/painted_widget.h"
#include "screens/admin/user_roles.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/press_pick.h"

class Entrances;
class QScrollArea;
class AnimDriver;

// The initial circle (or the picture) of a user, its ring and its soft shadow in the role colour.
void paintUserAvatar(QPainter& p, const QRectF& circle, const Json& row, const QImage& picture, bool dark);
// The picture address to show: the trimmed `profile_picture_url`, when the image cache may fetch it.
QString userPictureUrl(const Json& row);
// How many pixels wide the picture is decoded at for an avatar of that size.
int userPictureWidth(double size);

// A standalone avatar (the role sheet's): the circle of `size` with room for its shadow around it.
class UserAvatar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShadowRoom = 6;
  UserAvatar(const Json& row, double size, QWidget* parent = nullptr);
  bool hasPicture() const { return !picture_.isNull(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Json row_;
  double size_;
  QImage picture_;
};

// The verify switch of a writer's tile: a filled blue seal when verified, else an outlined muted one.
class UserVerifyButton : public LuxInk {
  Q_OBJECT
 public:
  static constexpr int kSize = 34;
  UserVerifyButton(const LuxColors& colors, bool verified, std::function<void()> onTap,
                   QWidget* parent = nullptr);
  bool showsVerified() const { return verified_; }
  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  bool verified_;
  QColor muted_;
};

// Where everything of a tile goes at a width; heights come from measured text alone.
struct UserTileGeometry {
  QRectF avatar;
  QRectF name;
  QString nameShown;  // elided to its box
  QRectF verified;    // empty when not verified
  QRectF inactive;    // empty when active
  QRectF email;
  QString emailShown;
  QStringList chipTexts;  // role, id, and the join date when there is one
  QList<QRectF> chips;
  int idChip = 1;
  QRectF verifyButton;  // empty unless the role is writer
  QRectF chevron;
  double height = 0;
};

// The face of a tile, painted from its row. A tap on the id chip copies; any other tap falls through
// to the card.
class UserTileFace : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kPad = 14;
  static constexpr double kAvatar = 46;
  static UserTileGeometry geometryFor(const Json& row, double width);
  // geometryFor(row, width).height, without laying out the texts.
  static double heightFor(const Json& row, double width);
  // What heightFor reads of a row: rows with the same key are as tall at every width.
  static QString heightKey(const Json& row);

  UserTileFace(const LuxColors& colors, const Json& row, std::function<void()> onCopy,
               std::function<void()> onVerify, QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  // The layout at the face's width, laid out once per width.
  const UserTileGeometry& geometry() const;
  UserVerifyButton* verifyButton() const { return verify_; }
  bool isDimmed() const { return users::isInactive(row_); }
  bool hasPicture() const { return !picture_.isNull(); }
  // The id chip's rectangle in this widget.
  QRectF idChipRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors colors_;
  Json row_;
  std::function<void()> onCopy_;
  QPointer<UserVerifyButton> verify_;
  QImage picture_;
  bool pressedChip_ = false;
  // The role chip's text with its emoji, laid out once.
  KeptTextLine roleChipText_;
  // A face shows one row for its life, so its layout and height only follow the width: a layout pass
  // asks the height several times and every paint and press asks where things go.
  mutable UserTileGeometry laid_;
  mutable int laidWidth_ = -1;
  mutable int heightAsked_ = -1;
  mutable int heightAnswered_ = 0;
};

// A user's card: the face in glass (radius 20, shadow), 10 pixels below the previous card.
class UserTile : public LuxGlass {
  Q_OBJECT
 public:
  static constexpr int kGap = 10;
  // The row's height in a list of that width (the gap included).
  static int rowHeight(const Json& row, int width);
  UserTile(const LuxColors& colors, UserTileFace* face, std::function<void()> onTap,
           QWidget* parent = nullptr);
  UserTileFace* face() const { return face_; }
  void setVisible(bool visible) override;

 private:
  UserTileFace* face_;
};

// The strip of tab pills: the highlight goes to the pill nearest the pager's position and blends
// there over 220 ms; a tap asks for that tab.
class UserRolePills : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;
  static constexpr int kGap = 7;
  static constexpr int kBlendMs = 220;
  UserRolePills(std::function<void(int)> onTap, QWidget* parent = nullptr);
  void setCounts(const QList<int>& counts);
  void setPosition(double position);
  int highlighted() const { return to_; }
  // How highlighted pill i is drawn now (0..1).
  double highlightLevel(int i) const;
  QRectF pillRect(int i) const;
  QString pillLabel(int i) const;
  QString badgeText(int i) const;
  int count() const { return int(users::tabKeys().size()); }
  QSize sizeHint() const override;

 signals:
  void highlightMoved(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void(int)> onTap_;
  QList<int> counts_;
  mutable QList<QRectF> rects_;  // the pills' rectangles for counts_ (empty: not measured)
  // The labels laid out once: the strip lies over the page's drifting glows and is drawn again at each
  // of their steps under it, and a label's emoji is decoded from its picture at every layout.
  std::vector<KeptTextLine> labels_;
  int from_ = 0;
  int to_ = 0;
  AnimDriver* blend_;
  PressPick pick_;
};

// The pills in a sideways scrolling strip 44 pixels high (the wheel turns it sideways too).
class UserRoleStrip : public QWidget {
  Q_OBJECT
 public:
  UserRoleStrip(std::function<void(int)> onTap, QWidget* parent = nullptr);
  UserRolePills* pills() const { return pills_; }
  QScrollArea* scroller() const { return scroll_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  UserRolePills* pills_;
  QScrollArea* scroll_;
};

// The summary bar: one rounded run of segments, one per present role, in proportion to its weight.
class UserRoleBar : public QWidget {
  Q_OBJECT
 public:
  struct Segment {
    QColor colour;
    int weight;
  };
  UserRoleBar(const LuxColors& colors, QList<Segment> segments, QWidget* parent = nullptr);
  const QList<Segment>& segments() const { return segments_; }
  QSize sizeHint() const override { return {200, 8}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor track_;
  QList<Segment> segments_;
};

// The all tab's summary card: the total counting up, the roles it splits into, the bar and a chip per
// present role (a tap goes to that role's tab).
// With a memory of what the page showed, the total counts on from the figure shown before.
QWidget* userTotalCard(const LuxColors& colors, const QList<Json>& all, std::function<void(QString)> onRole,
                       Entrances* shown = nullptr);
// A role tab's card, tinted with the role colour, with the number of the tab's users.
QWidget* userRoleHero(const LuxColors& colors, const users::RoleInfo& role, int count);
