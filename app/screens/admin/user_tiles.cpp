/*
 * Draws and lays out the pieces of the users list: the avatar, the user tile with its chips and
 * verify button, the strip of role pills, and the summary cards above the rows. For a tile, one
 * set of helpers turns a row and a width into chip texts, line breaks and a height, and the list's
 * height estimate, the painting and the hit tests build on that result, so they have to change
 * together. Pictures arrive later through the image cache and trigger a repaint. The pills keep
 * their own highlight blend, which setPosition moves, and they report the move so that the strip
 * can scroll to it. Taps leave through callbacks, and the row data is read without being changed.
 */
#include "screens/admin/user_tiles.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/ui/layouts.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_motion.h"
#include "core/ui/press_pick.h"

namespace {

QColor userPink(bool dark) { return QColor::fromRgba(dark ? 0xFFFF6B9A : 0xFFF0457E); }
// Role text on a tinted chip: the role colour, darkened on the light look so that it reads.
QColor userRoleInk(const QColor& role, bool dark) { return dark ? role : lerpColor(role, Qt::black, 0.4); }

// Measuring and painting both take their fonts from these functions. A font set directly at one of
// the two places would make the measured boxes disagree with the drawn text.
QFont userNameFont() { return luxTextFont(15, 800); }
QFont userMailFont() { return luxTextFont(12.5); }
QFont userChipFont() { return luxTextFont(11.5, 700); }
QFont userBadgeFont() { return luxTextFont(10.5, 800); }

// A chip text's width in the chip font, kept: the role chips carry colour emoji, whose glyphs the
// font engine decodes from their pictures again for every measurement.
double userChipAdvance(const QFontMetricsF& fm, const QString& text) {
  // The cache is shared by the tiles and keyed by text alone, so fm must have been made from
  // userChipFont(): the font check below looks at that function, not at fm.
  static QHash<QString, double> kept;
  static QString keptFor;
  const QString font = userChipFont().key();
  // A changed chip font makes the kept widths wrong, so the whole cache goes. The same clearing
  // bounds its size, since ids and dates keep adding new texts.
  if (font != keptFor || kept.size() > 20000) {
    kept.clear();
    keptFor = font;
  }
  auto it = kept.constFind(text);
  if (it == kept.cend()) it = kept.insert(text, fm.horizontalAdvance(text));
  return *it;
}

// Heights and gaps of the middle column. With one line of chips it is 22 + 2 + 18 + 8 + 24 = 74
// high, and each further line adds 24 + 6 = 30.
constexpr double kUserNameLine = 22;
constexpr double kUserMailLine = 18;
constexpr double kUserChipH = 24;
constexpr double kUserChipGap = 6;
constexpr double kUserChipPad = 9;
constexpr double kUserCopyIcon = 13;
constexpr double kUserChevron = 18;
const QString kUserInactive = QStringLiteral("নিষ্ক্রিয়");

// Draws the picture over the box as a cover does: scaled to fill, the middle kept.
void userDrawCover(QPainter& p, const QRectF& box, const QImage& img) {
  // The larger ratio wins, so the picture covers the box both ways and the surplus is cut evenly.
  // A 200×100 picture in a 50×50 box gives max(0.25, 0.5) = 0.5, so 100×100 of it is shown,
  // starting at x = 50. The picture must not be null, as its size is the divisor; paintUserAvatar
  // checks that first.
  const double scale = std::max(box.width() / img.width(), box.height() / img.height());
  const QSizeF shown(box.width() / scale, box.height() / scale);
  const QRectF source((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2, shown.width(),
                      shown.height());
  p.drawImage(box, img, source);
}

}  // namespace

// ---- avatar -----------------------------------------------------------------------------------------

QString userPictureUrl(const Json& row) {
  // An empty answer means there is no picture to load: the field is missing or blank, or the cache
  // does not accept the address. Callers then start no load and the initial stays.
  const QString url = asText(json::at(row, "profile_picture_url")).trimmed();
  return ImageCache::isFetchable(url) ? url : QString();
}

// Pictures are asked for at three times the drawn width, which leaves detail for dense screens: a
// size of 50 asks for 150.
int userPictureWidth(double size) { return int(std::lround(3 * size)); }

// Shared by the avatar widget and the tile face, so both look alike. A null picture is a normal
// state here, before a load ends or without an address, and shows the name's initial on the role
// gradient.
void paintUserAvatar(QPainter& p, const QRectF& circle, const Json& row, const QImage& picture, bool dark) {
  const QColor role = users::colorOf(users::roleOfRow(row));
  QLinearGradient grad(circle.topLeft(), circle.bottomRight());
  grad.setColorAt(0, role);
  grad.setColorAt(1, lerpColor(role, userPink(dark), 0.45));
  const double r = circle.width() / 2;
  paintBoxShadows(p, circle, r, {{withAlphaPct(role, 40), QPointF(0, 4), 12, 0}});
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The ring, then (a pixel inside it) the face.
  p.setPen(QPen(QBrush(grad), 2));
  p.setBrush(Qt::NoBrush);
  // The 2-wide pen is centred on an outline inset by 1, so the ring covers 0 to 2 from the edge.
  // The face starts at 3, which leaves the one-pixel gap.
  p.drawEllipse(circle.adjusted(1, 1, -1, -1));
  const QRectF face = circle.adjusted(3, 3, -3, -3);
  QPainterPath clip;
  clip.addEllipse(face);
  p.setPen(Qt::NoPen);
  if (!picture.isNull()) {
    // The clip rounds the square picture. It lasts until the restore() at the end, so the caller's
    // painter is not left clipped.
    p.setClipPath(clip);
    userDrawCover(p, face, picture);
  } else {
    p.fillPath(clip, grad);
    const QString initial = nameInitial(asText(json::at(row, "name")), InitialBy::grapheme);
    p.setFont(luxSerif(Qt::white, 0.42 * circle.width(), {.weight = 800}).font());
    p.setPen(Qt::white);
    p.drawText(face, Qt::AlignCenter, initial);
  }
  p.restore();
}

UserAvatar::UserAvatar(const Json& row, double size, QWidget* parent)
    : QWidget(parent), row_(row), size_(size) {
  setObjectName(QStringLiteral("userAvatar"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
  const QString url = userPictureUrl(row_);
  if (!url.isEmpty())
    ImageCache::instance().load(url, QSize(userPictureWidth(size_), 0), this, [this](const QImage& img) {
      picture_ = img;
      update();
    });
}

QSize UserAvatar::sizeHint() const {
  // The widget is larger than the circle by kShadowRoom on each side, because a widget cannot
  // paint outside its own rectangle and the shadow would be cut. paintEvent offsets the circle by
  // the same amount.
  const int side = int(std::ceil(size_)) + 2 * kShadowRoom;
  return {side, side};
}

void UserAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintUserAvatar(p, QRectF(kShadowRoom, kShadowRoom, size_, size_), row_, picture_,
                  ThemeNotifier::isDarkMode.value());
}

// ---- verify button ----------------------------------------------------------------------------------

UserVerifyButton::UserVerifyButton(const LuxColors& colors, bool verified, std::function<void()> onTap,
                                   QWidget* parent)
    : LuxInk(parent), verified_(verified), muted_(colors.textMuted()) {
  setObjectName(QStringLiteral("verifyButton"));
  setFixedSize(kSize, kSize);
  // The tooltip names what a tap asks for, the opposite of the state shown: a verified user gets
  // the text for removing the verification.
  setToolTip(verified ? QStringLiteral("ভেরিফিকেশন সরান") : QStringLiteral("ভেরিফাই করুন"));
  setTap(std::move(onTap));
}

QPainterPath UserVerifyButton::inkShape() const {
  QPainterPath path;
  path.addEllipse(QRectF(rect()));
  return path;
}

void UserVerifyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor blue = QColor::fromRgba(0xFF3B9BF5);
  drawIcon(p, QRectF(rect()), QStringLiteral("verified"), verified_ ? blue : muted_, 24, !verified_);
  paintInk(p, verified_ ? blue : muted_);
}

// ---- tile -------------------------------------------------------------------------------------------

namespace {

// The middle column's width at a tile width, and its chips laid out in lines; answers their height.
double userMiddleWidth(const Json& row, double width) {
  // A writer's tile ends in the wider column of the verify button, the others in the chevron
  // alone. The end width and x0 are worked out again in geometryFor and must stay equal there, or
  // the chips would run under the end column.
  const bool writer = users::roleOfRow(row) == QLatin1String("writer");
  const double endW = writer ? UserVerifyButton::kSize : kUserChevron;
  const double x0 = UserTileFace::kPad + UserTileFace::kAvatar + 12;
  // The floor of 40 keeps the width positive on a very narrow tile, so the chip layout still has
  // something to break against.
  return std::max(40.0, width - x0 - 8 - endW - UserTileFace::kPad);
}

// The order matters: painting tints index 0 as the role, and kUserIdChip names the id's index. The
// join date comes last because it may be absent, and so its absence shifts no other chip.
QStringList userChipTexts(const Json& row) {
  const users::RoleInfo role = users::roleInfo(users::roleOfRow(row));
  QStringList texts;
  texts << role.emoji + u' ' + role.label;
  texts << QStringLiteral("আইডি ") + toBn(users::idText(row));
  if (const auto joined = users::joinDate(row)) texts << QStringLiteral("যোগ: ") + toBn(*joined);
  return texts;
}

// Index of the id in userChipTexts. It decides which chip gets room for the copy icon and which
// one answers a tap, so a chip put before the id means changing it.
constexpr int kUserIdChip = 1;

// Places the chips from left to right, breaking lines at midW, with positions relative to the
// first chip's corner. With a null list it gives just the height, which is what heightFor needs.
double userLayChips(const QStringList& texts, double midW, QList<QRectF>* chips) {
  const QFontMetricsF chipFm(userChipFont());
  double cx = 0, cy = 0;
  for (int i = 0; i < texts.size(); ++i) {
    const double extra = i == kUserIdChip ? kUserCopyIcon + 4 : 0;
    // Text width rounded up, plus padding, plus 13 + 4 for the copy icon on the id chip. A text
    // 50.3 wide gives 51 + 18 = 69, or 86 for the id.
    double w = std::ceil(userChipAdvance(chipFm, texts[i])) + 2 * kUserChipPad + extra;
    // A chip wider than the column is cut to the column, and its text is elided when painted.
    w = std::min(w, midW);
    // The cx > 0 test keeps a full-width first chip from leaving an empty line above it. With midW
    // 200 and chips of 90, 100 and 80, the second starts at 96 and ends at 196; the third would
    // start at 202, so it goes to the next line and the height is 30 + 24 = 54.
    if (cx > 0 && cx + w > midW) {
      cx = 0;
      cy += kUserChipH + kUserChipGap;
    }
    if (chips) *chips << QRectF(cx, cy, w, kUserChipH);
    cx += w + kUserChipGap;
  }
  return cy + kUserChipH;
}

// The taller of avatar and middle column sets the height. geometryFor repeats this sum with the
// rectangles, and the two must agree, or a row would be given a different height from the one it
// is painted for.
double userTileHeight(double chipsH) {
  const double midH = kUserNameLine + 2 + kUserMailLine + 8 + chipsH;
  return std::ceil(2 * UserTileFace::kPad + std::max(UserTileFace::kAvatar, midH));
}

}  // namespace

double UserTileFace::heightFor(const Json& row, double width) {
  // Name and e-mail need no measuring here, since each is elided to one line of fixed height. The
  // chips' line breaks are what varies.
  return userTileHeight(userLayChips(userChipTexts(row), userMiddleWidth(row, width), nullptr));
}

QString UserTileFace::heightKey(const Json& row) {
  // The chips' texts; the role among them also sets the width they share.
  return userChipTexts(row).join(QChar(0x1F));
}

// Computes every rectangle of the face, in the face's own coordinates, from the row and the width
// alone. Rectangles for things the row does not have (mark, badge, verify button) stay empty, and
// painting reads an empty mark or badge as "do not draw".
UserTileGeometry UserTileFace::geometryFor(const Json& row, double width) {
  UserTileGeometry g;
  const bool writer = users::roleOfRow(row) == QLatin1String("writer");
  const bool verified = users::isOn(json::at(row, "is_verified"));
  const bool inactive = users::isInactive(row);
  const double endW = writer ? UserVerifyButton::kSize : kUserChevron;
  const double x0 = kPad + kAvatar + 12;
  const double midW = userMiddleWidth(row, width);

  // Chips first: their lines set the height.
  g.chipTexts = userChipTexts(row);
  g.idChip = kUserIdChip;
  QList<QRectF> chips;
  const double chipsH = userLayChips(g.chipTexts, midW, &chips);
  const double midH = kUserNameLine + 2 + kUserMailLine + 8 + chipsH;
  const double contentH = std::max(kAvatar, midH);
  g.height = std::ceil(2 * kPad + contentH);
  // The shorter of avatar and middle column is centred against the taller. If the middle is 74 and
  // the avatar 54, the middle starts at the padding and the avatar 10 below it.
  const double midTop = kPad + (contentH - midH) / 2;
  g.avatar = QRectF(kPad, kPad + (contentH - kAvatar) / 2, kAvatar, kAvatar);

  // The name line: the name takes what the mark and the badge leave.
  const QFontMetricsF nameFm(userNameFont());
  double badgeW = 0;
  if (inactive) badgeW = std::ceil(QFontMetricsF(userBadgeFont()).horizontalAdvance(kUserInactive)) + 12;
  // Room held back before the name is elided, so a long name cannot push the mark or badge out of
  // the column. With a badge 62 wide and the verified mark, that is 20 + 68 = 88, and a column of
  // 200 leaves 112 for the name.
  const double extras = (verified ? 4 + 16 : 0) + (inactive ? 6 + badgeW : 0);
  const QString name = asText(json::at(row, "name"));
  g.nameShown = nameFm.elidedText(name, Qt::ElideRight, std::max(0.0, midW - extras));
  // Measured from the elided text, so the mark and badge follow directly after a short name
  // instead of standing at the column's right end.
  const double nameW = std::min(midW, nameFm.horizontalAdvance(g.nameShown));
  g.name = QRectF(x0, midTop, nameW, kUserNameLine);
  double x = x0 + nameW;
  if (verified) {
    g.verified = QRectF(x + 4, midTop + (kUserNameLine - 16) / 2, 16, 16);
    // x moves on only when the mark is there, so without it the badge takes its place beside the
    // name.
    x += 4 + 16;
  }
  if (inactive) g.inactive = QRectF(x + 6, midTop + (kUserNameLine - 18) / 2, badgeW, 18);
  g.emailShown =
      QFontMetricsF(userMailFont()).elidedText(asText(json::at(row, "email")), Qt::ElideRight, midW);
  g.email = QRectF(x0, midTop + kUserNameLine + 2, midW, kUserMailLine);
  const double chipTop = g.email.bottom() + 8;
  // The chips were laid out from 0,0 to learn their height first. Now that the e-mail line's place
  // is known, they are shifted to it.
  for (const QRectF& c : chips) g.chips << c.translated(x0, chipTop);

  const double endX = width - kPad - endW;
  const double midY = kPad + contentH / 2;
  if (writer) {
    // Button, a gap of 2 and chevron are centred as one stack on the tile's middle line, with the
    // chevron centred under the button.
    const double stack = UserVerifyButton::kSize + 2 + kUserChevron;
    const double top = midY - stack / 2;
    g.verifyButton = QRectF(endX, top, UserVerifyButton::kSize, UserVerifyButton::kSize);
    g.chevron = QRectF(endX + (endW - kUserChevron) / 2, top + UserVerifyButton::kSize + 2, kUserChevron,
                       kUserChevron);
  } else {
    g.chevron = QRectF(endX, midY - kUserChevron / 2, kUserChevron, kUserChevron);
  }
  return g;
}

UserTileFace::UserTileFace(const LuxColors& colors, const Json& row, std::function<void()> onCopy,
                           std::function<void()> onVerify, QWidget* parent)
    : QWidget(parent), colors_(colors), row_(row), onCopy_(std::move(onCopy)) {
  setObjectName(QStringLiteral("userTileFace"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Only a writer's tile with a callback gets the button. geometryFor knows nothing of the
  // callback and keeps the button's column for every writer. The button is placed in resizeEvent,
  // once the width is known.
  if (users::roleOfRow(row_) == QLatin1String("writer") && onVerify)
    verify_ =
        new UserVerifyButton(colors_, users::isOn(json::at(row_, "is_verified")), std::move(onVerify), this);
  const QString url = userPictureUrl(row_);
  if (!url.isEmpty())
    ImageCache::instance().load(url, QSize(userPictureWidth(kAvatar), 0), this, [this](const QImage& img) {
      picture_ = img;
      update();
      // The tile keeps its picture while hidden (see UserTile), and this changes it.
      if (auto* kept =
              parentWidget() ? qobject_cast<KeptPictureEffect*>(parentWidget()->graphicsEffect()) : nullptr)
        kept->dropPicture();
    });
}

const UserTileGeometry& UserTileFace::geometry() const {
  // Painting, hit tests and the button's place share this layout, redone when the width differs.
  // The width is the sole key, so code that changed row_ would also have to reset laidWidth_. The
  // reference points at the member and shows the new layout after a resize.
  if (laidWidth_ != width()) {
    laid_ = geometryFor(row_, width());
    laidWidth_ = width();
  }
  return laid_;
}

QRectF UserTileFace::idChipRect() const {
  const UserTileGeometry& g = geometry();
  // value() gives an empty rectangle when there is no such chip, and an empty rectangle contains
  // no point, so a press then falls through to the tile.
  return g.chips.value(g.idChip);
}

int UserTileFace::heightForWidth(int w) const {
  // Kept apart from the geometry cache, since a layout may ask about widths the face does not
  // have. The last width asked is remembered, so repeated questions do not lay the chips out
  // again.
  if (heightAsked_ != w) {
    heightAnswered_ = int(heightFor(row_, w));
    heightAsked_ = w;
  }
  return heightAnswered_;
}

QSize UserTileFace::sizeHint() const { return {360, heightForWidth(360)}; }

void UserTileFace::resizeEvent(QResizeEvent*) {
  // The end column hangs from the right edge and the stack from the tile's middle, so the child
  // button has to follow each new size.
  if (verify_) verify_->move(geometry().verifyButton.topLeft().toPoint());
}

void UserTileFace::paintEvent(QPaintEvent*) {
  const UserTileGeometry& g = geometry();
  const bool dark = colors_.isDark;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  p.save();
  // The dimming sits between save() and restore(), so it fades the avatar while the name, e-mail
  // and chips keep full strength.
  if (isDimmed()) p.setOpacity(0.5);
  paintUserAvatar(p, g.avatar, row_, picture_, dark);
  p.restore();

  p.setFont(userNameFont());
  p.setPen(colors_.text());
  // The name's rectangle is exactly as wide as its measured text; the extra 2 gives the last glyph
  // some slack when drawn.
  p.drawText(g.name.adjusted(0, 0, 2, 0), Qt::AlignLeft | Qt::AlignVCenter, g.nameShown);
  if (!g.verified.isEmpty())
    drawIcon(p, g.verified, QStringLiteral("verified"), QColor::fromRgba(0xFF3B9BF5), 16);
  if (!g.inactive.isEmpty()) {
    const QColor red = QColor::fromRgba(dark ? 0xFFFF7A8A : 0xFFDC2626);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(red, dark ? 18 : 12));
    p.drawRoundedRect(g.inactive, 9, 9);
    p.setPen(red);
    p.setFont(userBadgeFont());
    p.drawText(g.inactive, Qt::AlignCenter, kUserInactive);
  }
  p.setFont(userMailFont());
  p.setPen(colors_.textMuted());
  p.drawText(g.email, Qt::AlignLeft | Qt::AlignVCenter, g.emailShown);

  const QColor role = users::colorOf(users::roleOfRow(row_));
  const QFontMetricsF chipFm(userChipFont());
  p.setFont(userChipFont());
  for (int i = 0; i < g.chips.size(); ++i) {
    const QRectF c = g.chips[i];
    QColor fill = colors_.surface2(), border = colors_.border(), ink = colors_.textSoft();
    if (i == 0) {
      fill = withAlphaPct(role, dark ? 16 : 12);
      border = withAlphaPct(role, 35);
      ink = userRoleInk(role, dark);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1-wide border on pixel centres, so it stays crisp and inside
    // the chip.
    p.drawRoundedRect(c.adjusted(0.5, 0.5, -0.5, -0.5), kUserChipH / 2, kUserChipH / 2);
    p.setPen(ink);
    QRectF text = c.adjusted(kUserChipPad, 0, -kUserChipPad, 0);
    if (i == g.idChip) {
      drawIcon(p,
               QRectF(text.right() - kUserCopyIcon, c.top() + (kUserChipH - kUserCopyIcon) / 2, kUserCopyIcon,
                      kUserCopyIcon),
               QStringLiteral("content_copy"), ink, kUserCopyIcon);
      // Takes off the same 13 + 4 that userLayChips added for this chip, so the id text ends 4
      // before the copy icon.
      text.setRight(text.right() - kUserCopyIcon - 4);
    }
    p.setPen(ink);
    // A chip is as wide as its text unless the line is narrower: only then is the text elided. The
    // role's emoji is decoded from its picture for each measurement, so one that fits is not measured.
    const QString& whole = g.chipTexts[i];
    // The chip's width was rounded up from its text, and one more pixel absorbs rounding. A text
    // of 50.3 in an uncut chip has room 52 and is shown whole.
    const double room = text.width() + 1;
    const QString shown =
        userChipAdvance(chipFm, whole) <= room ? whole : chipFm.elidedText(whole, Qt::ElideRight, room);
    if (i == 0)
      roleChipText_.draw(p, text, Qt::AlignLeft | Qt::AlignVCenter, shown);
    else
      p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  drawIcon(p, g.chevron, QStringLiteral("chevron_right"), colors_.textMuted(), kUserChevron);
}

void UserTileFace::mousePressEvent(QMouseEvent* e) {
  // Only a left press on the id chip is taken. Ignoring the others lets Qt pass them to the
  // parent, where the tile's own tap is handled; accepting them here would make the tile dead to
  // taps.
  pressedChip_ = e->button() == Qt::LeftButton && idChipRect().contains(e->position());
  if (!pressedChip_) {
    e->ignore();
    return;
  }
  e->accept();
}

void UserTileFace::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressedChip_) {
    e->ignore();
    return;
  }
  pressedChip_ = false;
  // The release must be on the chip too, so sliding off before letting go cancels the copy.
  if (idChipRect().contains(e->position()) && onCopy_) onCopy_();
}

// Height of a whole list row for a given width, found without building a tile. The 28 is the
// tile's left and right margin of 14 each, and kGap its top margin, as set in the constructor
// below: a row 400 wide has a face of 372. Changed margins must be changed here as well.
int UserTile::rowHeight(const Json& row, int width) {
  return kGap + int(UserTileFace::heightFor(row, std::max(0, width - 28)));
}

UserTile::UserTile(const LuxColors& colors, UserTileFace* face, std::function<void()> onTap, QWidget* parent)
    : LuxGlass(colors, face,
               {.margin = QMargins(14, kGap, 14, 0), .radius = 20, .onTap = std::move(onTap), .shadow = true},
               parent),
      face_(face) {
  setObjectName(QStringLiteral("userTile"));
  // Every load hides the tiles under the loading view, and the tiles that come back unchanged are
  // shown again as they were: the frame that shows them copies their pictures. Hidden, a tile
  // changes only when its face's picture comes, and the face says so.
  if (auto* kept = qobject_cast<KeptPictureEffect*>(graphicsEffect())) kept->setKeptOverHiding(true);
}

// The effect is told before the base class hides the tile, while it is still visible. A tile
// already hidden, by itself or through a parent, is not announced again.
void UserTile::setVisible(bool visible) {
  // A search that leaves the row out and lets it in again shows it from its picture too.
  if (!visible && isVisible())
    if (auto* kept = qobject_cast<KeptPictureEffect*>(graphicsEffect())) kept->aboutToHide();
  LuxGlass::setVisible(visible);
}

// ---- pills ------------------------------------------------------------------------------------------

namespace {
QFont userPillFont() { return luxTextFont(13, 700); }
QFont userPillBadgeFont() { return luxTextFont(10.5, 800); }
constexpr double kUserPillH = 34;
constexpr double kUserPillSide = 14;

// The empty key is the tab of all users and has no entry in the role table, so it gets its own
// label.
QString userPillLabel(int i) {
  const QString key = users::tabKeys().value(i);
  if (key.isEmpty()) return QStringLiteral("✦ সব");
  const users::RoleInfo r = users::roleInfo(key);
  return r.emoji + u' ' + r.label;
}

double userPillBadgeW(const QString& text) {
  // The minimum of 20 keeps a single digit in a nearly round badge: a text 7 wide gives 19 and is
  // raised to 20, one of 21 gives 33.
  return std::max(20.0, std::ceil(QFontMetricsF(userPillBadgeFont()).horizontalAdvance(text)) + 12);
}
}  // namespace

UserRolePills::UserRolePills(std::function<void(int)> onTap, QWidget* parent)
    : PaintedWidget(parent),
      onTap_(std::move(onTap)),
      blend_(new AnimDriver(this, kBlendMs, AnimDriver::Mode::Once)) {
  setObjectName(QStringLiteral("rolePills"));
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  // Starting from zeros gives the pills a size before the first counts come, and a first setCounts
  // of zeros then counts as no change.
  for (int i = 0; i < count(); ++i) counts_ << 0;
  // One text drawer per pill, indexed without a range check in paintEvent, so the size must match
  // count().
  labels_.resize(size_t(count()));
  blend_->setValue(1);
  setFixedSize(sizeHint());
}

void UserRolePills::setCounts(const QList<int>& counts) {
  QList<int> padded = counts;
  while (padded.size() < count()) padded << 0;
  // A reload with the same counts repaints nothing.
  const bool same = padded == counts_;
  counts_ = padded;
  // A count with more digits widens its badge and moves the pills after it. The kept rectangles
  // must go before setFixedSize, because sizeHint() measures through them and would otherwise
  // return the old width.
  if (!same) rects_.clear();
  setFixedSize(sizeHint());
  if (!same) update();
}

// Takes a fractional tab position, as during a swipe, and lights the nearest tab: 2.4 gives 2 and
// 2.6 gives 3, held within the first and last pill. While the nearest tab stays the same nothing
// happens, so small moves do not restart the blend.
void UserRolePills::setPosition(double position) {
  const int target = std::clamp(int(std::lround(position)), 0, count() - 1);
  if (target == to_) return;
  // The old target becomes the pill that fades out. This must come before to_ is overwritten, or
  // the two would be equal and the blend would be skipped.
  from_ = to_;
  to_ = target;
  blend_->start(0.0);
  update();
  emit highlightMoved(to_);
}

// How strongly a pill is lit, from 0 to 1. The incoming and outgoing pills add up to 1 during a
// blend and the rest are at 0; when both are the same pill it is fully lit whatever the driver's
// value.
double UserRolePills::highlightLevel(int i) const {
  const double t = curves::apply(curves::easeOutCubic(), blend_->value());
  if (i == to_) return from_ == to_ ? 1.0 : t;
  if (i == from_) return 1.0 - t;
  return 0;
}

QString UserRolePills::pillLabel(int i) const { return userPillLabel(i); }

QString UserRolePills::badgeText(int i) const { return toBn(qint64(counts_.value(i))); }

// Painting, hit tests, the widget's width and the strip's scrolling all take a pill's place from
// here. An emptied rects_ is the sign to measure again, and an index outside the pills gives an
// empty rectangle.
QRectF UserRolePills::pillRect(int i) const {
  // Measured once per counts: a label's emoji is measured from its picture, so measuring every
  // pill for each pill on each paint cost more than the paint.
  if (rects_.size() != count()) {
    rects_.clear();
    const QFontMetricsF fm(userPillFont());
    double x = kUserPillSide;
    for (int k = 0; k < count(); ++k) {
      // Left padding, label, gap, badge, right padding: a label of 60 with a badge of 20 makes 14
      // + 60 + 8 + 20 + 8 = 110. paintEvent places the label and badge with the same 14 and 8.
      const double w = kUserPillSide + std::ceil(fm.horizontalAdvance(userPillLabel(k))) + 8 +
                       userPillBadgeW(badgeText(k)) + 8;
      rects_ << QRectF(x, (kHeight - kUserPillH) / 2, w, kUserPillH);
      x += w + kGap;
    }
  }
  return rects_.value(i);
}

QSize UserRolePills::sizeHint() const {
  return {int(std::ceil(pillRect(count() - 1).right() + kUserPillSide)), kHeight};
}

void UserRolePills::paintEvent(QPaintEvent*) {
  const LuxColors c = LuxColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < count(); ++i) {
    const QRectF r = pillRect(i);
    const double k = highlightLevel(i);
    const QString key = users::tabKeys().value(i);
    const double radius = r.height() / 2;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    // The two looks are cross-faded: the plain glass at 1 − k, then the coloured one over it at k.
    // A pill at rest has k at 0 or 1 and draws just one of them.
    if (k < 1) {
      p.setOpacity(1 - k);
      p.fillPath(path, c.glass());
      p.setPen(QPen(c.border(), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    if (k > 0) {
      p.setOpacity(k);
      QLinearGradient grad;
      QColor glow;
      if (key.isEmpty()) {
        grad = c.grad(r);
        glow = c.accent();
      } else {
        const QColor role = users::colorOf(key);
        grad = QLinearGradient(r.topLeft(), r.bottomRight());
        grad.setColorAt(0, role);
        grad.setColorAt(1, lerpColor(role, Qt::black, 0.15));
        glow = role;
      }
      paintBoxShadows(p, r, radius, {{withAlphaPct(glow, 45), QPointF(0, 3), 10, 0}});
      p.fillPath(path, grad);
    }
    // Back to full opacity for the text and badge. They are drawn once in blended colours, so the
    // label stays solid in the middle of a blend.
    p.setOpacity(1);
    const QColor ink = lerpColor(c.text(), Qt::white, k);
    p.setFont(userPillFont());
    p.setPen(ink);
    const QRectF text(r.left() + kUserPillSide, r.top(), r.width(), r.height());
    labels_[size_t(i)].draw(p, text, Qt::AlignLeft | Qt::AlignVCenter, userPillLabel(i));
    const QString badge = badgeText(i);
    const double bw = userPillBadgeW(badge);
    const QRectF b(r.right() - 8 - bw, r.center().y() - 9, bw, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(lerpColor(c.surface2(), withAlphaPct(Qt::white, 25), k));
    p.drawRoundedRect(b, 9, 9);
    p.setPen(lerpColor(c.textSoft(), Qt::white, k));
    p.setFont(userPillBadgeFont());
    p.drawText(b, Qt::AlignCenter, badge);
  }
}

void UserRolePills::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(count(), e->position(), [this](int i) { return pillRect(i); }));
  PaintedWidget::mousePressEvent(e);
}

void UserRolePills::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, indexUnder(count(), e->position(), [this](int i) { return pillRect(i); }));
  // A negative index stands for no tap. The callback gets the tab's index, and the highlight does
  // not move by itself: it waits for the owner to call setPosition.
  if (i >= 0 && onTap_) onTap_(i);
}

UserRoleStrip::UserRoleStrip(std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), pills_(new UserRolePills(std::move(onTap))), scroll_(new QScrollArea) {
  setObjectName(QStringLiteral("roleStrip"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(UserRolePills::kHeight);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The bar is hidden but still holds the scroll position, which eventFilter and ensureVisible
  // move.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  scroll_->viewport()->setAutoFillBackground(false);
  // The scroll area takes ownership of the pills. It does not resize them to fit, as that is off
  // by default, so they keep their full fixed width and can be scrolled.
  scroll_->setWidget(pills_);
  // Wheel events reach the viewport rather than the scroll area, so the filter has to sit there.
  scroll_->viewport()->installEventFilter(this);
  lay->addWidget(scroll_);
  // The highlighted pill is kept in sight.
  connect(pills_, &UserRolePills::highlightMoved, this, [this](int i) {
    const QRectF r = pills_->pillRect(i);
    // The margin around the pill's centre is half its width plus 14, so the whole pill and a
    // little of its neighbour come into view. For a pill 110 wide that is 69.
    scroll_->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + 14, 0);
  });
}

bool UserRoleStrip::eventFilter(QObject* watched, QEvent* e) {
  if (watched == scroll_->viewport() && e->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(e);
    const QPoint d = w->angleDelta();
    // The stronger axis wins, so a plain vertical wheel scrolls the strip sideways. A usual notch
    // of -120 moves it 60 to the right, and setValue holds the result within the bar's range.
    const int step = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    QScrollBar* bar = scroll_->horizontalScrollBar();
    bar->setValue(bar->value() - step / 2);
    // The event ends here, so the page behind does not scroll along with the strip.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

// ---- bar and cards ----------------------------------------------------------------------------------

UserRoleBar::UserRoleBar(const LuxColors& colors, QList<Segment> segments, QWidget* parent)
    : QWidget(parent), track_(colors.surface2()), segments_(std::move(segments)) {
  setObjectName(QStringLiteral("roleBar"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(8);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UserRoleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QPainterPath clip;
  clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
  p.fillPath(clip, track_);
  double total = 0;
  // Shares are taken of the real sum, since rounded-up weights need not add up to 1000. Three
  // roles with one user each weigh 334, together 1002, and each still gets exactly a third of the
  // width.
  for (const Segment& s : segments_) total += s.weight;
  // Without segments the bare track is the whole picture, and the division below is avoided.
  if (total <= 0) return;
  p.setClipPath(clip);
  double x = r.left();
  for (const Segment& s : segments_) {
    const double w = r.width() * s.weight / total;
    // The extra half pixel covers the seam that antialiasing would leave between neighbours. The
    // next segment paints over it, and the clip cuts it at the end.
    p.fillRect(QRectF(x, r.top(), w + 0.5, r.height()), s.colour);
    x += w;
  }
}

namespace {
// A chip of the summary card: the role's dot, label and count; a tap goes to the role's tab.
class UserRoleCountChip : public LuxInk {
 public:
  UserRoleCountChip(const LuxColors& c, const users::RoleInfo& role, int count, std::function<void()> onTap)
      : text_(role.label + u' ' + toBn(qint64(count))),
        dot_(role.colour),
        fill_(c.surface2()),
        border_(c.border()),
        ink_(c.textSoft()) {
    setObjectName(QStringLiteral("roleChip"));
    setProperty("roleKey", role.key);
    // The text is painted and not held by a label, so a screen reader has to be given it
    // separately.
    setAccessibleName(text_);
    setFixedSize(sizeHint());
    setTap(std::move(onTap));
  }
  QSize sizeHint() const override {
    // Left margin 10, dot 8, gap 6 and right margin 12 around the text. paintEvent starts the text
    // at 24 = 10 + 8 + 6, so the numbers belong together.
    return {int(std::ceil(QFontMetricsF(luxTextFont(12, 700)).horizontalAdvance(text_))) + 10 + 8 + 6 + 12,
            28};
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    return path;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(r, 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(dot_);
    p.drawEllipse(QRectF(10, height() / 2.0 - 4, 8, 8));
    p.setPen(ink_);
    p.setFont(luxTextFont(12, 700));
    p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    paintInk(p, ink_);
  }

 private:
  QString text_;
  QColor dot_, fill_, border_, ink_;
};

// A round badge with content centred in it.
class UserRoundBadge : public QWidget {
 public:
  // The given function runs at every paint, long after the caller has returned, so it must capture
  // what it uses by value, as both callers do.
  UserRoundBadge(double size, std::function<void(QPainter&, const QRectF&)> paint)
      : paint_(std::move(paint)) {
    setFixedSize(int(size), int(size));
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p, QRectF(rect()));
  }

 private:
  std::function<void(QPainter&, const QRectF&)> paint_;
};
}  // namespace

QWidget* userTotalCard(const LuxColors& c, const QList<Json>& all, std::function<void(QString)> onRole,
                       Entrances* shown) {
  // These are the roles of the table that have rows, while the total below counts every row. Users
  // with a role outside the table are in the total without a chip, so the chips may add up to
  // less.
  const auto present = users::presentRoles(all);
  const qint64 total = all.size();
  QBoxLayout* col = nullptr;
  auto* body = layoutBox(&col, true, 14);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new UserRoundBadge(46, [c](QPainter& p, const QRectF& r) {
    QPainterPath circle;
    circle.addEllipse(r);
    p.fillPath(circle, c.grad(r));
    drawIcon(p, r, QStringLiteral("groups"), Qt::white, 24);
  }));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* title =
      colourLabel(QStringLiteral("মোট ইউজার"), luxSerif(c.text(), 17, {.weight = 800}).font(), c.text());
  title->setObjectName(QStringLiteral("totalTitle"));
  titles->addWidget(title);
  auto* split = colourLabel(toBn(qint64(present.size())) + QStringLiteral("টি রোলে ভাগ করা"),
                            luxTextFont(12.5), c.textMuted());
  split->setObjectName(QStringLiteral("rolesSplit"));
  titles->addWidget(split);
  head->addLayout(titles, 1);
  auto* number = new LuxCountUp(total, luxSerif(c.text(), 30, {.weight = 800}), QString(),
                                [](qint64 n) { return luxBnComma(n); });
  number->setObjectName(QStringLiteral("totalCount"));
  // A palette colour does not survive the move into the scroll list: a style rule does.
  number->setStyleSheet(colourRule(c.text()));
  number->setDuration(1100);
  number->keepFigure(shown, QStringLiteral("usersTotal"));
  head->addWidget(number, 0, Qt::AlignVCenter);
  col->addLayout(head);
  QList<UserRoleBar::Segment> segments;
  for (const auto& [role, n] : present) segments.append({role.colour, users::barWeight(n, total)});
  col->addWidget(new UserRoleBar(c, segments));
  // With no known role present the chip row is left out, and the card keeps its title, total and
  // empty track.
  if (!present.isEmpty()) {
    auto* chips = new QWidget;
    chips->setAttribute(Qt::WA_TranslucentBackground);
    auto* flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto& [role, n] : present) {
      // The key is copied for the tap, because the list it comes from ends with this function
      // while the chip lives on.
      const QString key = role.key;
      flow->addWidget(new UserRoleCountChip(c, role, n, [onRole, key]() {
        if (onRole) onRole(key);
      }));
    }
    col->addWidget(chips);
  }
  auto* card = new LuxGlass(c, body, {.padding = QMargins(18, 18, 18, 18), .radius = 24, .shadow = true});
  card->setObjectName(QStringLiteral("totalCard"));
  return card;
}

// The head card of a single role's tab, tinted in the role's colour. The count is handed in and
// not worked out here, so it is as current as the caller's value.
QWidget* userRoleHero(const LuxColors& c, const users::RoleInfo& role, int count) {
  QBoxLayout* row = nullptr;
  auto* body = layoutBox(&row, false, 14);
  const QColor tint = role.colour;
  const QString emoji = role.emoji;
  row->addWidget(new UserRoundBadge(52, [tint, emoji](QPainter& p, const QRectF& r) {
    p.setPen(QPen(withAlphaPct(tint, 55), 1.2));
    p.setBrush(withAlphaPct(tint, 22));
    // The inset of 0.6 is half the pen's width of 1.2, so the outline stays inside the badge and
    // is not cut at its edges.
    p.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    p.setFont(luxTextFont(24));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, emoji);
  }));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(3);
  auto* label = colourLabel(role.label, luxSerif(c.text(), 19, {.weight = 800}).font(), c.text());
  label->setObjectName(QStringLiteral("heroLabel"));
  titles->addWidget(label);
  auto* about = colourLabel(role.description, luxTextFont(12.5), c.textSoft(), true);
  about->setObjectName(QStringLiteral("heroDescription"));
  titles->addWidget(about);
  row->addLayout(titles, 1);
  auto* number = colourLabel(toBn(qint64(count)), luxSerif(c.text(), 34, {.weight = 800}).font(),
                             userRoleInk(tint, c.isDark));
  number->setObjectName(QStringLiteral("heroCount"));
  row->addWidget(number, 0, Qt::AlignVCenter);
  QLinearGradient grad(0, 0, 1, 1);
  // In object mode the corners 0,0 and 1,1 are those of the shape being filled, so the gradient
  // fits the card although its size is not known yet.
  grad.setCoordinateMode(QGradient::ObjectMode);
  grad.setColorAt(0, withAlphaPct(tint, c.isDark ? 28 : 16));
  grad.setColorAt(1, withAlphaPct(tint, 4));
  auto* card = new LuxGlass(c, body,
                            {.padding = QMargins(18, 18, 18, 18),
                             .radius = 24,
                             .gradient = grad,
                             .borderColor = withAlphaPct(tint, 45),
                             .shadow = true});
  card->setObjectName(QStringLiteral("roleHero"));
  return card;
}
