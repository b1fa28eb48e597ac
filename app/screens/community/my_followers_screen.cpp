/*
 * Shows the reader's follower total on an animated hero card, with a row for each loaded follower
 * below it and a name filter once the list is long enough. _load sets the state and calls buildUi
 * both before and after waiting for the reply; buildUi clears the layout and puts up a spinner, an
 * error with a retry button, or the list. Typing in the filter runs only fillRows, which cuts the
 * list back to rowsFrom_ and so spares the hero and the field. One looping AnimDriver, kept by the
 * screen, moves the faces and the glow of whichever hero is current.
 */
#include "my_followers_screen.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "services/followers_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_text_button.h"
#include "widgets/people/profile_lux.h"

namespace {

constexpr double kFollowersTau = 6.283185307179586;

// Falls back to the accent when the gradient has fewer than two colours.
QColor followersMidColour(const LuxColors& c) { return c.gradColors().value(1, c.accent()); }

// The "+N" disc after the hero's faces: it lies over the last face, so it is a sibling above them.
class FollowersMoreDisc : public QWidget {
 public:
  FollowersMoreDisc(const LuxColors& c, qint64 more, QWidget* parent) : QWidget(parent), c_(c) {
    text_ = QStringLiteral("+") + toBn(more);
    setFixedSize(42, 42);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("moreDisc"));
    setAccessibleName(text_);
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel pen is centred on the outline, so an inset of 1 keeps the whole ring inside the
    // 42-pixel widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(argb(0xFF2A2152), 2));
    p.setBrush(c_.grad(box));
    p.drawEllipse(box);
    p.setPen(Qt::white);
    p.setFont(luxTextFont(12, 900));
    p.drawText(box, Qt::AlignCenter, text_);
  }

 private:
  LuxColors c_;
  QString text_;
};

// The dark hero: the total painted white to pink, the bobbing faces and the glow breathing with
// the page's loop. Its height is fixed by its lines; texts too long for the width are cut short.
class FollowersHeroCard : public QWidget {
 public:
  // The "Out" values are the space kept around the card inside the widget, where the shadow is
  // drawn; the bottom has the most because the glow is shifted down by 10. kFaceStep is smaller
  // than kFace, so each face covers 12 pixels of the one before it.
  static constexpr double kSideOut = 16, kTopOut = 8, kBottomOut = 22, kPad = 22, kGap = 14;
  static constexpr double kStrip = 48, kFaceStep = 30, kFace = 42;

  FollowersHeroCard(const LuxColors& c, qint64 total, const QList<Json>& followers, AnimDriver* loop)
      : c_(c), total_(total), loop_(loop) {
    setObjectName(QStringLiteral("followersHero"));
    setAttribute(Qt::WA_TranslucentBackground);
    for (const Json& f : followers) {
      if (faces_.size() == MyFollowersScreen::kStripFaces) break;
      auto* a = new FollowerAvatar(asText(json::at(f, "name")), asText(json::at(f, "picture_url")), kFace,
                                   argb(0xFF2A2152), this);
      a->setObjectName(QStringLiteral("heroFace"));
      a->setAttribute(Qt::WA_TransparentForMouseEvents);
      faces_.append(a);
    }
    // Made after the faces, because a later child lies above earlier ones. With a total of 120 and
    // 5 faces it reads +115 in Bengali digits; when the faces already show everyone, or there are
    // none, there is no disc.
    if (!faces_.isEmpty() && total_ > faces_.size())
      more_ = new FollowersMoreDisc(c_, total_ - faces_.size(), this);
    // heightNeeded depends on whether there are faces, so it can be asked only once they are made.
    // Rounding up keeps the last line from losing part of a pixel.
    setFixedHeight(int(std::ceil(heightNeeded())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The loop repaints nothing by itself: a tick moves a face only by a whole pixel and repaints the
    // card only when the glow's strength reaches its next step.
    if (loop_) loop_->watch(this, [this]() { onTick(); });
    placeFaces();
  }

  const QList<FollowerAvatar*>& faces() const { return faces_; }
  FollowersMoreDisc* more() const { return more_; }
  QRectF cardBox() const { return QRectF(rect()).adjusted(kSideOut, kTopOut, -kSideOut, -kBottomOut); }
  double loopValue() const { return loop_ ? loop_->peek() : 0; }
  QSize sizeHint() const override { return {360, height()}; }

 protected:
  void resizeEvent(QResizeEvent*) override { placeFaces(); }
  // Per frame only the glow's strength and the faces move: the card itself is drawn once per size
  // and the glow is one cached shadow drawn at a varying opacity.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = cardBox();
    const double glow = glowAt(loopValue());
    // Remembers the step just painted, which onTick compares with the current one to decide on the
    // next repaint.
    glowStep_ = glowStepOf(glow);
    p.save();
    // The shadow keeps its full strength of 0.34 and the painter's opacity scales it down: a glow
    // of 0.17 gives an opacity of 0.5, and so 0.17 on screen. The opacity must be restored before
    // the body is drawn, or the card would fade along with its glow.
    p.setOpacity(glow / kGlowMax);
    paintBoxShadows(p, box, 26,
                    {BoxShadow{withOpacity(followersMidColour(c_), kGlowMax), QPointF(0, 10), 28, -6}});
    p.restore();
    const qreal dpr = devicePixelRatioF();
    // Size and pixel ratio are the only things that can make the picture stale: the colours, the
    // total and the presence of faces are fixed for the card's life, since buildUi makes a new
    // card for new data.
    if (body_.isNull() || body_.size() != (size() * dpr) || body_.devicePixelRatio() != dpr) {
      body_ = QPixmap(size() * dpr);
      // The pixmap is measured in device pixels. Setting the ratio before the painter opens lets
      // paintBody work in the widget's own coordinates.
      body_.setDevicePixelRatio(dpr);
      body_.fill(Qt::transparent);
      QPainter bp(&body_);
      bp.setRenderHint(QPainter::Antialiasing);
      paintBody(bp, box);
    }
    p.drawPixmap(0, 0, body_);
  }

 private:
  // Must equal the peak of glowAt, 0.16 + 0.18. paintEvent divides by it to get an opacity, which
  // would otherwise pass 1 or stop short of it.
  static constexpr double kGlowMax = 0.34;

  static double glowAt(double v) { return 0.16 + 0.18 * (0.5 + 0.5 * std::sin(kFollowersTau * v)); }
  // Steps of three alpha levels: finer ones are not seen in a soft glow and cost a repaint each.
  static int glowStepOf(double glow) { return int(std::lround(glow * 255 / 3)); }
  void onTick() {
    placeFaces();
    if (glowStepOf(glowAt(loopValue())) != glowStep_) update();
  }

  void paintBody(QPainter& p, const QRectF& box) const {
    const QColor mid = followersMidColour(c_);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, argb(0xFF241C46));
    fill.setColorAt(0.5, argb(0xFF3A1F4A));
    fill.setColorAt(1, argb(0xFF15122A));
    p.setPen(QPen(withAlphaPct(mid, 35), 1));
    p.setBrush(fill);
    // The half-pixel inset centres the 1-pixel border within a row of pixels, which keeps its
    // straight edges sharp.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 26, 26);

    const QRectF inner = box.adjusted(kPad, kPad, -kPad, -kPad);
    const QFont numberFont = totalFont();
    const QFontMetricsF nfm(numberFont);
    const QString number = toBn(total_);
    // addText places text by its baseline, not its top, so the ascent is added to make the digits
    // begin at the inner edge.
    const double baseline = inner.top() + nfm.ascent();
    QPainterPath numberPath;
    numberPath.addText(QPointF(inner.left(), baseline), numberFont, number);
    const double numberWidth = nfm.horizontalAdvance(number);
    // The gradient spans the number's own width, so a total of one digit runs through the same
    // colours, white to pink, as one of six.
    QLinearGradient ink(QPointF(inner.left(), 0), QPointF(inner.left() + numberWidth, 0));
    ink.setColorAt(0, Qt::white);
    ink.setColorAt(0.5, argb(0xFFE4DCFF));
    ink.setColorAt(1, argb(0xFFFFC9DC));
    p.setPen(Qt::NoPen);
    p.fillPath(numberPath, ink);

    const QFont captionFont = luxTextFont(14, 600);
    const QFontMetricsF cfm(captionFont);
    const double captionLeft = inner.left() + numberWidth + 10;
    p.setFont(captionFont);
    p.setPen(withAlphaPct(Qt::white, 88));
    // The caption gets the width the number leaves. A very wide total can push its start past the
    // inner edge, so the width is held at 0 instead of turning negative.
    p.drawText(QPointF(captionLeft, baseline - nfm.descent() * 0.2),
               cfm.elidedText(MyFollowersScreen::kHeroCaption, Qt::ElideRight,
                              std::max(0.0, inner.right() - captionLeft)));

    const QFont footFont = luxTextFont(12.5);
    const QFontMetricsF ffm(footFont);
    p.setFont(footFont);
    p.setPen(withAlphaPct(Qt::white, 68));
    p.drawText(QRectF(inner.left(), footTop(), inner.width(), ffm.height() + 4),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               ffm.elidedText(MyFollowersScreen::kHeroFooter, Qt::ElideRight, inner.width()));
  }
  static QFont totalFont() { return luxSerif(Qt::white, 40, {.weight = 900}).font(); }
  double innerTop() const { return kTopOut + kPad; }
  double stripTop() const { return innerTop() + QFontMetricsF(totalFont()).height() + kGap; }
  // Without faces the footer moves up into the strip's place, which makes the card 62 pixels
  // lower: 48 for the strip and 14 for the gap.
  double footTop() const { return faces_.isEmpty() ? stripTop() : stripTop() + kStrip + kGap; }
  // Follows the drawing from top to bottom. The footer's font and its extra 4 are the same as in
  // paintBody, and a change to one must be made in the other or the padding below the text goes
  // wrong.
  double heightNeeded() const {
    return footTop() + QFontMetricsF(luxTextFont(12.5)).height() + 4 + kPad + kBottomOut;
  }
  void placeFaces() {
    const double v = loop_ ? loop_->peek() : 0;
    const double left = kSideOut + kPad;
    const double top = stripTop();
    for (qsizetype i = 0; i < faces_.size(); ++i) {
      // The offset swings between 0.4 and 5.6 below the strip's top, so a face 42 high ends at
      // 47.6 at the lowest, inside the strip of 48. Each face is a fifth of a turn ahead of the
      // one before, so they move as a wave.
      const double y = top + 3 + 2.6 * std::sin(kFollowersTau * (v + 0.2 * double(i)));
      faces_[i]->move(int(std::lround(left + kFaceStep * double(i))), int(std::lround(y)));
    }
    // The disc takes the next place in the row at the middle height of the swing, and stays still.
    if (more_)
      more_->move(int(std::lround(left + kFaceStep * double(faces_.size()))), int(std::lround(top + 3)));
  }

  LuxColors c_;
  qint64 total_;
  // The driver belongs to the screen, not to the card. Without one the card stands still at loop
  // value 0.
  QPointer<AnimDriver> loop_;
  QList<FollowerAvatar*> faces_;
  FollowersMoreDisc* more_ = nullptr;
  QPixmap body_;
  // No strength gives step -1, so a tick before the first painting asks for a repaint.
  int glowStep_ = -1;
};

// One follower: the face in a turning-colour ring, the name, how long ago, and "নতুন" for a
// follower of the last seven days.
class FollowerRowCard : public QWidget {
 public:
  static constexpr double kSide = 16, kVert = 5, kFaceRing = 47;

  FollowerRowCard(const LuxColors& c, const QString& name, const QString& since, bool fresh,
                  const QString& pictureUrl)
      : c_(c), name_(name), since_(since), fresh_(fresh) {
    setObjectName(QStringLiteral("followerRow"));
    setAccessibleName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget is 76 high: 66 for the card and 5 above and below it, which box() takes off
    // again. Two neighbouring cards are thus 10 pixels apart.
    setFixedHeight(int(2 * kVert + 66));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    face_ = new FollowerAvatar(name, pictureUrl, 44, c_.surface(), this);
    face_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString& name() const { return name_; }
  const QString& since() const { return since_; }
  bool isFresh() const { return fresh_; }
  QSize sizeHint() const override { return {360, height()}; }
  QRectF box() const { return QRectF(rect()).adjusted(kSide, kVert, -kSide, -kVert); }
  QRectF ringBox() const {
    const QRectF b = box();
    return QRectF(b.left() + 12, b.center().y() - kFaceRing / 2, kFaceRing, kFaceRing);
  }
  // Measured from the badge's text with 8 pixels on either side. paintEvent uses it both to draw
  // the badge and to find where the name must end.
  QRectF badgeBox() const {
    const QFontMetricsF fm(badgeFont());
    const double w = fm.horizontalAdvance(MyFollowersScreen::kNewBadge) + 16;
    const double h = fm.height() + 4;
    const QRectF b = box();
    return QRectF(b.right() - 14 - w, b.center().y() - h / 2, w, h);
  }

 protected:
  // The 22 is half of the face's 44 and must change with it. Centred on the ring of 47, the face
  // leaves about 1.5 pixels of the ring's colour showing.
  void resizeEvent(QResizeEvent*) override { face_->move((ringBox().center() - QPointF(22, 22)).toPoint()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    const QColor mid = followersMidColour(c_);
    paintBoxShadows(p, b, 18, {BoxShadow{QColor(0, 0, 0, c_.isDark ? 46 : 16), QPointF(0, 4), 14, -4}});
    p.setPen(QPen(fresh_ ? withAlphaPct(mid, 45) : c_.border(), 1));
    p.setBrush(c_.surface());
    p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);

    const QRectF ring = ringBox();
    const QList<QColor> g = c_.gradColors();
    p.setPen(Qt::NoPen);
    // The first colour is repeated as the last stop, so the sweep closes on itself without a
    // visible seam.
    p.setBrush(sweepGradient(ring.center(), evenStops({g.value(0), g.value(1), g.value(2), g.value(0)})));
    p.drawEllipse(ring);

    const double textLeft = ring.right() + 12;
    // The text ends 8 pixels before the badge, or 8 before the card's inner edge when there is
    // none. Longer names and times are cut with dots to this width.
    const double textRight = (fresh_ ? badgeBox().left() : b.right() - 14) - 8;
    const double width = std::max(0.0, textRight - textLeft);
    const QFont nameFont = luxTextFont(14.5, 800);
    const QFontMetricsF nfm(nameFont);
    const QFont sinceFont = luxTextFont(11);
    const QFontMetricsF sfm(sinceFont);
    // Name and time are centred as one block. When _since gave no text only the name counts, so it
    // sits in the middle of the card instead of above an empty line.
    const double block = nfm.height() + (since_.isEmpty() ? 0 : sfm.height() + 2);
    const double top = b.center().y() - block / 2;
    p.setFont(nameFont);
    p.setPen(c_.text());
    p.drawText(QRectF(textLeft, top, width, nfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               nfm.elidedText(name_, Qt::ElideRight, width));
    if (!since_.isEmpty()) {
      p.setFont(sinceFont);
      p.setPen(c_.textMuted());
      p.drawText(QRectF(textLeft, top + nfm.height() + 2, width, sfm.height()),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 sfm.elidedText(since_, Qt::ElideRight, width));
    }
    if (fresh_) {
      const QRectF badge = badgeBox();
      p.setPen(Qt::NoPen);
      p.setBrush(c_.grad(badge));
      p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
      p.setFont(badgeFont());
      p.setPen(Qt::white);
      p.drawText(badge, Qt::AlignCenter, MyFollowersScreen::kNewBadge);
    }
  }

 private:
  static QFont badgeFont() { return luxTextFont(10, 900); }

  LuxColors c_;
  QString name_;
  QString since_;
  bool fresh_;
  FollowerAvatar* face_;
};

}  // namespace

MyFollowersScreen::MyFollowersScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("MyFollowersScreen"));
  // Must be in place before the first buildUi, which takes layout() to be this vertical layout.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  followTheme(this, colors_, [this]() { buildUi(); });
  _load();
}

MyFollowersScreen::~MyFollowersScreen() {
  ++loadSeq_;
  if (a_) a_->stop();
}

// The loop is made when the first hero asks for it, so a screen that has shown only a spinner or
// an error runs none. Repainting on each tick is turned off because the hero decides that itself
// in onTick. Later heroes get the same driver, so their motion goes on where it was.
AnimDriver* MyFollowersScreen::_a() {
  if (!a_) {
    a_ = new AnimDriver(this, kLoopMs, AnimDriver::Mode::Repeat);
    a_->setRepaintOnTick(false);
    a_->start();
  }
  return a_;
}

// Gives whole units, rounded down: 90000 seconds read as 1 day, 59 days as 1 month. An age that is
// no whole number gives an empty text, and the row then leaves the line out; a negative age falls
// into the first case.
QString MyFollowersScreen::_since(const Json& ageSec) {
  const std::optional<qint64> s = parseWholeNumber(ageSec);
  if (!s) return {};
  if (*s < 3600) return QStringLiteral("এইমাত্র ফলো করেছেন");
  if (*s < 86400) return toBn(*s / 3600) + QStringLiteral(" ঘণ্টা আগে ফলো করেছেন");
  const qint64 days = *s / 86400;
  if (days < 30) return toBn(days) + QStringLiteral(" দিন আগে ফলো করেছেন");
  // Years are tested before months, which are counted as 30 days: 364 days give 12 months, 365
  // give 1 year.
  if (days >= 365) return toBn(days / 365) + QStringLiteral(" বছর আগে ফলো করেছেন");
  return toBn(days / 30) + QStringLiteral(" মাস আগে ফলো করেছেন");
}

bool MyFollowersScreen::isNew(const Json& ageSec) {
  const std::optional<qint64> s = parseWholeNumber(ageSec);
  // An age that cannot be read is not new. The limit itself is already too old, while a negative
  // age counts as new.
  return s && *s < kNewBelowSec;
}

QList<Json> MyFollowersScreen::shown() const {
  // Case and outer spaces do not matter, and a match may lie anywhere in the name. A query of
  // spaces alone counts as no filter.
  const QString query = searchText_.trimmed().toLower();
  if (query.isEmpty()) return followers_;
  QList<Json> out;
  for (const Json& f : followers_)
    if (asText(json::at(f, "name")).toLower().contains(query)) out.append(f);
  return out;
}

QCoro::Task<> MyFollowersScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  error_.reset();
  // Puts the spinner up before the request. This holds for a pull to refresh as well, so the list
  // that asked for it is replaced while the reply is awaited.
  buildUi();
  const ApiReply reply = co_await FollowersApi::myFollowers();
  // The wait can outlast the screen or be overtaken by a newer load, so no member may be touched
  // before the guard has been asked.
  if (!guard) co_return;
  loading_ = false;
  // A failure leaves total_ and followers_ as they were; the error view only stands in front of
  // them until the next load.
  if (!reply.success()) {
    const QString message = reply.message();
    error_ = message.isEmpty() ? kLoadFailed : message;
  } else {
    // The total is the service's own figure and may exceed the number of entries sent with it,
    // which is why the hero counts its "+N" from the total and not from the list.
    total_ = wholeNumberOf(reply["total"]);
    followers_.clear();
    for (const Json& f : asList(reply["followers"]))
      if (f.is_object()) followers_.append(f);
  }
  buildUi();
}

void MyFollowersScreen::buildUi() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  // The widgets behind these go with the old content, and only the list view sets them again.
  // fillRows relies on a null list_ to do nothing in the other two views.
  list_ = nullptr;
  search_ = nullptr;
  hero_ = nullptr;

  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  col->addLayout(luxTitleBar(colors_, this, kTitle));

  if (loading_) {
    auto* spinner = new BusyArc(colors_.accent(), 2.5, 32);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    col->addStretch(1);
    col->addWidget(spinner, 0, Qt::AlignCenter);
    col->addStretch(1);
  } else if (error_) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("errorView"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(24, 0, 24, 0);
    v->setSpacing(10);
    QLabel* message = colourLabel(*error_, luxTextFont(14), colors_.textSoft(), true);
    message->setObjectName(QStringLiteral("errorText"));
    message->setAlignment(Qt::AlignCenter);
    v->addWidget(message);
    QPushButton* retry =
        luxTextButton(kRetry, luxTextFont(14, 700), colors_.accentText(), QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
    v->addWidget(retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
    col->addWidget(new MaxWidthColumn(box, kMaxWidth));
    col->addStretch(1);
  } else {
    list_ = new ScrollList;
    list_->setObjectName(QStringLiteral("followersList"));
    list_->setIndicatorColour(colors_.accent());
    list_->setOnRefresh([this]() { return _load(); });
    list_->addWidget(new MaxWidthColumn(_hero(), kMaxWidth));
    // The test looks at all loaded followers, not at the filtered rows, so the box does not vanish
    // as the typing narrows the list.
    if (followers_.size() > kSearchAbove) list_->addWidget(new MaxWidthColumn(_searchBox(), kMaxWidth));
    // This is 1 with the hero alone and 2 with the search box, so it must be read after both have
    // been added and before the first row.
    rowsFrom_ = list_->sectionCount();
    fillRows();
    col->addWidget(list_, 1);
  }
  lay->addWidget(new LuxAmbient(colors_, page));
}

void MyFollowersScreen::fillRows() {
  if (!list_) return;
  list_->truncate(rowsFrom_);
  const QList<Json> rows = shown();
  for (const Json& f : rows) list_->addWidget(new MaxWidthColumn(_row(f), kMaxWidth));
  // No rows can mean two things: followers_ itself is empty and nobody follows yet, or the filter
  // let no name through.
  if (rows.isEmpty())
    list_->addWidget(new MaxWidthColumn(emptyCard(followers_.isEmpty() ? kNoneYet : kNoMatch), kMaxWidth));
  auto* end = new QWidget;
  end->setFixedHeight(30);
  list_->addWidget(end);
}

QWidget* MyFollowersScreen::_hero() {
  auto* hero = new FollowersHeroCard(colors_, total_, followers_, _a());
  hero_ = hero;
  return hero;
}

QWidget* MyFollowersScreen::_searchBox() {
  // The field starts with the text typed earlier, so after a reload it agrees with the filter that
  // shown() still applies.
  QLineEdit* field = luxSearchField(colors_, kSearchHint, searchText_, false);
  field->setObjectName(QStringLiteral("followersSearch"));
  // Only the loaded list is filtered: nothing is asked of the service.
  connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
    searchText_ = text;
    fillRows();
  });
  search_ = field;
  return luxInset(field, 16, 4, 16, 8);
}

QWidget* MyFollowersScreen::_row(const Json& follower) {
  // The time text and the badge are both worked out from this one age, so they cannot contradict
  // each other.
  const Json& age = json::at(follower, "age_sec");
  return new FollowerRowCard(colors_, asText(json::at(follower, "name")), _since(age), isNew(age),
                             asText(json::at(follower, "picture_url")));
}

QWidget* MyFollowersScreen::emptyCard(const QString& text) {
  QLabel* label = colourLabel(text, luxTextFont(13.5, 600), colors_.textSoft(), true);
  label->setObjectName(QStringLiteral("emptyText"));
  label->setAlignment(Qt::AlignCenter);
  LuxGlassOptions o;
  o.padding = QMargins(20, 22, 20, 22);
  // The side margin of 16 equals the rows' kSide and the hero's kSideOut, so the edges of all
  // three line up.
  o.margin = QMargins(16, 8, 16, 8);
  o.radius = 20;
  return new LuxGlass(colors_, label, o);
}
