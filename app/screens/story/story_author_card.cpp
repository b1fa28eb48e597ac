// The writer's card near the foot of the story page: the ringed portrait, the name with its tick,
// the followers and the follow chip; a tap opens the writer's profile.
#include "screens/story/story_author_card.h"
#include "core/ui/layouts.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "core/bn_text.h"
#include "core/json.h"
#include "core/ui/box_paint.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_detail_state.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/people/verified_badge.h"

namespace {

// The author's avatar: a sweep ring, a ring of the page colour, and the picture or the initial.
class StoryAuthorAvatar : public QWidget {
 public:
  // Uses the cached picture at once when there is one. Otherwise the initial is painted until the
  // load callback sets image_ and asks for a repaint; an address that cannot be fetched leaves the
  // initial for good.
  StoryAuthorAvatar(const LuxColors& colors, const QString& name, const QString& picture) : colors_(colors) {
    setFixedSize(56, 56);
    setAttribute(Qt::WA_TranslucentBackground);
    initial_ = nameInitial(name);
    if (ImageCache::isFetchable(picture)) {
      image_ = ImageCache::instance().cached(picture, QSize(160, 160));
      if (image_.isNull())
        ImageCache::instance().load(picture, QSize(160, 160), this, [this](const QImage& img) {
          image_ = img;
          update();
        });
    }
  }
  const QString& initial() const { return initial_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the 2.5 pen width is taken off each side, so the stroke stays inside the widget: it
    // covers 0 to 2.5 from the edge. The inner circle starts at 1.25 + 3.25 = 4.5 and is 47
    // across. The 2 pixels between them are left unpainted and show the card behind.
    const QRectF outer = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    QList<QColor> ring = colors_.gradColors();
    // The first colour is repeated at the end so that the sweep closes without a visible seam.
    ring << colors_.teal() << ring.value(0);
    p.setPen(QPen(QBrush(sweepGradient(outer.center(), evenStops(ring), -90)), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(outer);
    const QRectF inner = outer.adjusted(3.25, 3.25, -3.25, -3.25);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colors_.accent(), 16));
    p.drawEllipse(inner);
    if (!image_.isNull()) {
      QPainterPath clip;
      clip.addEllipse(inner);
      p.setClipPath(clip);
      p.drawImage(inner, image_);
      // The picture replaces the initial; going on would print the letter over the face.
      return;
    }
    p.setPen(colors_.accentText());
    p.setFont(luxSerif(colors_.accentText(), 20, {.weight = 800}).font());
    p.drawText(inner, Qt::AlignCenter, initial_);
  }

 private:
  LuxColors colors_;
  QString initial_;
  QImage image_;
};

// The follow chip: gradient "অনুসরণ করুন", or the soft "অনুসরণ করছেন".
class StoryFollowChip : public LuxInk {
 public:
  // The size is fixed here from the label, so following_ must be set before label() is called. The
  // text gets 14 pixels at each side and 8 above and below: an advance of 91.3 gives 92 + 28 =
  // 120. The chip has no way to change its state; the page builds a new one after a toggle.
  StoryFollowChip(const LuxColors& colors, bool following, std::function<void()> onTap)
      : colors_(colors), following_(following) {
    setTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF fm(luxTextFont(12.5, 700));
    setFixedSize(int(std::ceil(fm.horizontalAdvance(label()))) + 28, int(std::ceil(fm.height())) + 16);
  }
  QString label() const { return following_ ? QStringLiteral("অনুসরণ করছেন") : QStringLiteral("অনুসরণ করুন"); }

 protected:
  // The radius must match the one in paintEvent, or the ink would not follow the chip's painted
  // edge.
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 20); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (following_)
      p.setBrush(withAlphaPct(colors_.accent(), 16));
    else
      p.setBrush(colors_.grad(rect()));
    p.drawRoundedRect(QRectF(rect()), 20, 20);
    p.setPen(following_ ? colors_.textMuted() : QColor(Qt::white));
    // The same font as the one measured in the constructor; a larger one here would outgrow the
    // fixed width.
    p.setFont(luxTextFont(12.5, 700));
    p.drawText(rect(), Qt::AlignCenter, label());
  }

 private:
  LuxColors colors_;
  bool following_;
};

}  // namespace

namespace story_author {

// Reads the state once and keeps no link to it, so a changed name, count or follow state shows
// only after the page builds again. The result has no parent yet; the caller places it in the
// list.
QWidget* card(StoryDetailScreen* page, const LuxColors& colors) {
  const StoryDetailState* st = page->state();
  const QString name = st->text("author_name").trimmed();
  QBoxLayout* row = nullptr;
  auto* content = layoutBox(&row, false, 12);
  auto* avatar = new StoryAuthorAvatar(colors, name, st->text("writer_picture_url"));
  avatar->setObjectName(QStringLiteral("authorAvatar"));
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(colourLabel(QStringLiteral("লেখক"), luxTextFont(11), colors.textMuted()));
  AuthorNameStyle style;
  style.size = 16;
  style.color = colors.text();
  style.family = kLuxSerifFamily;
  auto* nameRow = new AuthorNameWithBadge(name, isTruthy(st->at("is_verified")), style);
  nameRow->setObjectName(QStringLiteral("authorName"));
  texts->addWidget(nameRow);
  texts->addSpacing(2);
  auto* fr = new QHBoxLayout;
  fr->setSpacing(4);
  fr->addWidget(new Icon(QStringLiteral("people"), 14, colors.textMuted()));
  // Taken from the state's own field, which _handleFollowToggle adjusts, so the count moves with
  // the chip without the story being fetched again.
  auto* followers = colourLabel(vlBn(st->_followerCount) + QStringLiteral(" জন অনুসারী"), luxTextFont(12),
                                colors.textMuted());
  followers->setObjectName(QStringLiteral("followerCount"));
  fr->addWidget(followers);
  fr->addStretch(1);
  texts->addLayout(fr);
  // The stretch gives the text column all the spare width and holds the chip at the right edge.
  row->addLayout(texts, 1);
  // Writers get no chip on their own story, since they cannot follow themselves.
  if (!st->_isOwnStory()) {
    auto* chip = new StoryFollowChip(colors, st->_following, [page]() { page->_handleFollowToggle(); });
    chip->setObjectName(QStringLiteral("followChip"));
    row->addWidget(chip);
  }
  LuxGlassOptions go;
  go.padding = QMargins(14, 14, 14, 14);
  go.radius = 22;
  go.shadow = true;
  // The page adds this card without side insets, so these 20 pixels are its only distance from the
  // edges.
  go.margin = QMargins(20, 0, 20, 0);
  go.onTap = [page]() { page->_openWriter(); };
  return new LuxGlass(colors, content, go);
}

}  // namespace story_author
