/*
 * Draws the marketing cover gallery's pieces: the used and price texts read from a JSON record, a
 * cover picture view, a filter chip, a selectable card and a preview sheet. A card holds one
 * record and reports taps, selection toggles and download clicks to its handlers by the record's
 * story_id, changing no selection itself; setRecord() gives it new data or a new selected state.
 * Card and sheet both show the picture through CoverView, which loads it through ImageCache and
 * swaps a spinner for the image or a failure icon. The sheet closes its overlay with a result word
 * for the download and mark buttons, while copying the link runs a callback and leaves it open.
 */
#include "marketing_image_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/marketing_covers.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/workflow/workflow_widgets.h"

namespace mimg {

namespace {
// Inset of the cover from the card's edges. The selected outline's pen is twice as wide, since
// half of a stroke falls on each side of its path.
constexpr int kCardBorder = 2;
// Room under the cover for the title, byline and download button. The two text lines in
// placeParts() use 8 + 22 + 2 + 20 = 52 of it.
constexpr int kCardInfoHeight = 74;

QString quotedUsed() { return QStringLiteral("\"ব্যবহৃত\""); }

// A small flat icon button in a colour, with a tooltip.
QToolButton* miIconButton(const QString& icon, const QColor& colour, const QString& tip, int size = 34) {
  // The button is returned without a parent, so the caller must give it one. Its picture is a
  // child Icon named "glyph", 0.62 of the button's side (34 gives about 21);
  // ImageCard::setRecord() finds it by that name to change it.
  auto* b = new QToolButton;
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setToolTip(tip);
  b->setFixedSize(size, size);
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent}"));
  auto* l = new QHBoxLayout(b);
  l->setContentsMargins(0, 0, 0, 0);
  auto* glyph = new Icon(icon, size * 0.62, colour);
  glyph->setObjectName(QStringLiteral("glyph"));
  // The glyph lies over the middle of the button; without this it could take the hover and clicks
  // meant for the button.
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(glyph, 0, Qt::AlignCenter);
  return b;
}

// A label on a rounded fill of its own (a style sheet background is not drawn on the see-through
// labels of the kit).
class MiFilledLabel : public QLabel {
 public:
  // The fill is kept for paintEvent() while the style sheet sets just the ink and the padding. The
  // ink is written as #AARRGGBB so that a see-through colour keeps its alpha.
  MiFilledLabel(const QString& text, QColor fill, QColor ink, double size, double radius)
      : QLabel(text), fill_(fill), radius_(radius) {
    setTextFormat(Qt::PlainText);
    setFont(fonts::textPx(size, 700));
    setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;padding:2px 7px}")
                      .arg(ink.name(QColor::HexArgb)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // This painter must end before QLabel::paintEvent() opens its own on the same widget, hence
      // the inner block. The fill goes first so the text lies over it.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(fill_);
      p.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }
    QLabel::paintEvent(e);
  }

 private:
  QColor fill_;
  double radius_;
};

QLabel* miPill(const QString& text, QColor fill, QColor ink, double size) {
  return new MiFilledLabel(text, fill, ink, size, 7);
}
}  // namespace

// ---- record readers ------------------------------------------------------------------------------

QString idKey(const Json& record) { return asText(json::at(record, "story_id")); }

// The service marks a cover with 1 or "1"; any other value, true among them, is unused.
bool isUsed(const Json& record) {
  // Number and string are tested apart, so a boolean true matches neither branch.
  const Json& v = json::at(record, "marketing_used");
  return (v.is_number() && v == Json(1)) || (v.is_string() && v == Json("1"));
}

// A value that parses as a whole number is taken as it is; asInt() decides for the rest.
qint64 priceOf(const Json& record) {
  const Json& v = json::at(record, "book_price");
  if (const std::optional<qint64> n = parseWholeNumber(v)) return *n;
  return asInt(v);
}

// An exact match on the stored word; any other text counts as free.
bool isPaid(const Json& record) { return asText(json::at(record, "pricing_type")) == QStringLiteral("পেইড"); }

// A paid record with a price below 1 shows the word for paid instead of a zero or negative amount;
// a price of 120 shows the taka sign and toBn(120).
QString priceTag(const Json& record) {
  if (!isPaid(record)) return QStringLiteral("ফ্রি");
  const qint64 price = priceOf(record);
  return price < 1 ? QStringLiteral("পেইড") : QStringLiteral("৳") + toBn(price);
}

// The long form for the preview. A missing name becomes "someone", and the time is cut to its
// first 10 characters, which leaves just the day of a text that opens with YYYY-MM-DD.
QString usedInfo(const Json& record) {
  QString name = asText(json::at(record, "marketing_used_by_name"));
  if (name.isEmpty()) name = QStringLiteral("কেউ একজন");
  QString out = QStringLiteral("ব্যবহৃত — ") + name;
  const QString at = asText(json::at(record, "marketing_used_at"));
  if (!at.isEmpty()) out += QStringLiteral(" (") + at.left(10) + QStringLiteral(")");
  return out;
}

// The short form for the card's strip: with no name it is the bare word, without a placeholder.
QString usedStrip(const Json& record) {
  const QString name = asText(json::at(record, "marketing_used_by_name"));
  return name.isEmpty() ? QStringLiteral("ব্যবহৃত") : QStringLiteral("ব্যবহৃত · ") + name;
}

// ---- cover view ----------------------------------------------------------------------------------

CoverView::CoverView(const QString& url, Fit fit, QColor fill, double topRadius, QWidget* parent)
    : QWidget(parent), url_(url), fit_(fit), fill_(fill), topRadius_(topRadius) {
  setObjectName(QStringLiteral("coverView"));
  // Made before the load below, since the load's callback hides it.
  spinner_ = shortBusyArc(argb(kGold), 26, 2.5, this);
  spinner_->setObjectName(QStringLiteral("coverSpinner"));
  // The cropped form asks for a decode 460 wide; the whole form passes an unset size, as its
  // picture can be zoomed.
  const QSize decode = fit == Fit::Crop ? QSize(460, 0) : QSize();
  // The callback checks this guard before touching any member, because the view may be deleted
  // while the picture is still loading: a card replaces its cover when the URL changes.
  QPointer<CoverView> self(this);
  ImageCache::instance().load(url, decode, this, [self](const QImage& img) {
    if (!self) return;
    self->image_ = img;
    // A null image is how a failed load shows itself. The spinner goes in both cases, and
    // paintEvent() draws by this state.
    self->state_ = img.isNull() ? State::Failed : State::Shown;
    self->spinner_->hide();
    self->update();
  });
  if (fit == Fit::Whole) setCursor(Qt::OpenHandCursor);
}

// The pan limits depend on the widget's size, so a smaller view may have to pull the picture back.
void CoverView::resizeEvent(QResizeEvent*) {
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
  clampPan();
}

// Keeps the zoom between 1 and kMaxZoom. Zooming out narrows the pan limits, so the pan is clamped
// again; at zoom 1 it falls back to the centre.
void CoverView::setZoom(double z) {
  zoom_ = std::clamp(z, 1.0, kMaxZoom);
  clampPan();
  update();
}

// The picture may move by half of what the zoom adds to the view: 400 wide at zoom 2.5 gives 400 *
// 1.5 / 2 = 300 each way. The zoom must be at least 1, or the lower limit would exceed the upper
// one and std::clamp would be undefined.
void CoverView::clampPan() {
  const double limitX = width() * (zoom_ - 1) / 2, limitY = height() * (zoom_ - 1) / 2;
  pan_.setX(std::clamp(pan_.x(), -limitX, limitX));
  pan_.setY(std::clamp(pan_.y(), -limitY, limitY));
}

// One wheel notch is 120 units and scales by 1.25, so two notches up give 1.5625 times and one
// down divides by 1.25. Until the picture is shown, and in the cropped form, the base class
// ignores the event and a scroll area around the view can scroll.
void CoverView::wheelEvent(QWheelEvent* e) {
  if (fit_ != Fit::Whole || state_ != State::Shown) return QWidget::wheelEvent(e);
  const double steps = e->angleDelta().y() / 120.0;
  setZoom(zoom_ * std::pow(1.25, steps));
  e->accept();
}

void CoverView::mousePressEvent(QMouseEvent* e) {
  if (fit_ != Fit::Whole) return QWidget::mousePressEvent(e);
  dragFrom_ = e->position();
  e->accept();
}

// Adds just the movement since the last event, then moves the start point along. As the pan is
// clamped each time, dragging past a limit stores nothing up, and turning back moves the picture
// at once.
void CoverView::mouseMoveEvent(QMouseEvent* e) {
  if (fit_ != Fit::Whole || !(e->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(e);
  pan_ += e->position() - dragFrom_;
  dragFrom_ = e->position();
  clampPan();
  update();
}

// Switches between the whole picture and 2.5 times: any zoom above 1 goes back to 1. The pan is
// cleared first, so zooming in starts from the centre.
void CoverView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (fit_ != Fit::Whole) return QWidget::mouseDoubleClickEvent(e);
  pan_ = {};
  setZoom(zoom_ > 1.0 ? 1.0 : 2.5);
}

QRectF CoverView::cropTarget(const QRectF& box, const QSizeF& image) {
  if (image.isEmpty()) return box;
  const double s = std::max(box.width() / image.width(), box.height() / image.height());
  const QSizeF sz = image * s;
  return QRectF(QPointF(box.center().x() - sz.width() / 2, box.top()), sz);
}

void CoverView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r = rect();
  QPainterPath clip;
  // Just the top corners are rounded, to sit in the card's outline; the bottom edge meets the
  // card's text area and stays square.
  if (topRadius_ > 0) {
    clip.moveTo(r.left(), r.bottom());
    clip.lineTo(r.left(), r.top() + topRadius_);
    clip.quadTo(r.topLeft(), QPointF(r.left() + topRadius_, r.top()));
    clip.lineTo(r.right() - topRadius_, r.top());
    clip.quadTo(r.topRight(), QPointF(r.right(), r.top() + topRadius_));
    clip.lineTo(r.bottomRight());
    clip.closeSubpath();
  } else {
    clip.addRect(r);
  }
  // Both fits can give a target larger than the view, the cropped one by its scale and the whole
  // one by its zoom; the clip also keeps the image out of the rounded corners.
  p.setClipPath(clip);
  p.fillRect(r, fill_);
  if (state_ == State::Failed) {
    drawIcon(p, r, QStringLiteral("broken_image"), withAlphaPct(argb(kGold), 80), 40);
    return;
  }
  // While loading, just the fill is painted; the spinner is a child widget and draws itself over
  // it.
  if (state_ != State::Shown || image_.isNull()) return;
  const QSizeF img = image_.size();
  QRectF target;
  if (fit_ == Fit::Crop) {
    target = cropTarget(r, img);
  } else {
    // The smaller ratio keeps the whole image in view at zoom 1. A 400x800 image in a 600x340 view
    // gets 0.425, so 170x340, and 340x680 at zoom 2.
    const double s = std::min(r.width() / img.width(), r.height() / img.height()) * zoom_;
    const QSizeF sz = img * s;
    target = QRectF(r.center() + pan_ - QPointF(sz.width() / 2, sz.height() / 2), sz);
  }
  p.drawImage(target, image_);
}

// ---- chip ----------------------------------------------------------------------------------------

FilterChip::FilterChip(const QString& text, QColor accent, bool on, const AppColors& c,
                       std::function<void()> tap, QWidget* parent)
    : TapWidget(std::move(tap), parent), text_(text), accent_(accent), on_(on), colors_(c) {
  setObjectName(QStringLiteral("filterChip"));
  setCursor(Qt::PointingHandCursor);
  // Fixed both ways, so a layout gives the chip its sizeHint() and does not stretch it.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FilterChip::sizeHint() const {
  // The font must match the one in paintEvent(): a chip that is on uses the bolder weight and
  // needs more width. The 26 extra leaves 13 on each side of the text.
  const QFontMetrics fm(fonts::textPx(12.5, on_ ? 700 : 500));
  return {fm.horizontalAdvance(text_) + 26, 32};
}

void FilterChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1-pixel outline on whole pixels, and a radius of half the height
  // makes the ends round.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(on_ ? accent_ : colors_.border(), 1));
  p.setBrush(on_ ? accent_ : colors_.card());
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  p.setFont(fonts::textPx(12.5, on_ ? 700 : 500));
  p.setPen(on_ ? QColor(Qt::white) : colors_.text());
  p.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- card ----------------------------------------------------------------------------------------

ImageCard::ImageCard(const Json& record, bool selected, const AppColors& c, Handlers handlers,
                     QWidget* parent)
    : QWidget(parent), colors_(c), handlers_(std::move(handlers)), hold_(new ClockTimer(this)) {
  setObjectName(QStringLiteral("imageCard"));
  setCursor(Qt::PointingHandCursor);
  // Fires when a left press has lasted long enough. It stops the timer so one hold toggles once,
  // and sets held_ before calling out so that the release after it is not also taken as a tap.
  connect(hold_, &ClockTimer::timeout, this, [this]() {
    hold_->stop();
    if (!pressed_) return;
    held_ = true;
    if (handlers_.toggle) handlers_.toggle(key_);
  });
  // Comes last because it builds the child parts as well as filling them.
  setRecord(record, selected);
}

// Serves both the first build and later updates. The cover is kept while its URL stays the same,
// so a change of selection alone does not load the picture again; the text labels and buttons are
// made once, and the price tag and used strip are made anew each time.
void ImageCard::setRecord(const Json& record, bool selected) {
  const bool newCover =
      !cover_ || asText(json::at(record, "cover_url")) != asText(json::at(record_, "cover_url"));
  // Replaced only after the comparison above, which needs the old record's URL.
  record_ = record;
  key_ = idKey(record);
  selected_ = selected;
  setProperty("storyKey", key_);
  if (newCover) {
    delete cover_;
    cover_ = new CoverView(asText(json::at(record, "cover_url")), CoverView::Fit::Crop,
                           colors_.isDark ? argb(0xFF23201A) : argb(0xFFEDE8DC), 10, this);
    cover_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A cover made on a later call would otherwise lie on top of the tag, strip and buttons that
    // already exist.
    cover_->lower();
    // A child added to a parent that is already visible stays hidden until it is shown; the same
    // holds for the tag and strip below.
    cover_->show();
  }
  // tag_ is null only on the first call, so it marks whether the lasting parts still have to be
  // made.
  if (!tag_) {
    title_ = colourLabel({}, fonts::textPx(13.5, 700), colors_.text());
    title_->setParent(this);
    title_->setObjectName(QStringLiteral("cardTitle"));
    byline_ = colourLabel({}, fonts::textPx(11.5, 400), colors_.textMuted());
    byline_->setParent(this);
    byline_->setObjectName(QStringLiteral("cardByline"));
    for (QLabel* l : {title_, byline_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    download_ = miIconButton(QStringLiteral("download"), argb(kGold), QStringLiteral("ডাউনলোড"), 34);
    download_->setParent(this);
    download_->setObjectName(QStringLiteral("cardDownload"));
    // The key is read at the time of the click, so the button follows the card to whatever record
    // it was last given.
    connect(download_, &QToolButton::clicked, this, [this]() {
      if (handlers_.download) handlers_.download(key_);
    });
  }
  delete tag_;
  tag_ = miPill(priceTag(record), argb(isPaid(record) ? kDeepOrange : kGreen), Qt::white, 11);
  tag_->setParent(this);
  tag_->setObjectName(QStringLiteral("priceTag"));
  tag_->show();
  delete strip_;
  // placeParts() tests this pointer, so it must not keep the deleted strip when the new record is
  // unused.
  strip_ = nullptr;
  if (isUsed(record)) {
    // The teal strip: the verified mark and who marked it.
    strip_ = new MiFilledLabel(QString(), withAlphaPct(argb(kTeal), 92), Qt::white, 11, 0);
    strip_->setParent(this);
    strip_->setObjectName(QStringLiteral("usedStrip"));
    auto* sl = new QHBoxLayout(strip_);
    sl->setContentsMargins(6, 0, 6, 0);
    sl->setSpacing(4);
    sl->addStretch(1);
    sl->addWidget(new Icon(QStringLiteral("verified"), 14, Qt::white));
    QLabel* who = colourLabel(usedStrip(record), fonts::textPx(11, 700), Qt::white);
    who->setObjectName(QStringLiteral("usedStripText"));
    sl->addWidget(who);
    sl->addStretch(1);
    strip_->show();
  }
  if (!select_) {
    select_ = miIconButton(QStringLiteral("radio_button_unchecked"), Qt::white, {}, 32);
    select_->setParent(this);
    select_->setObjectName(QStringLiteral("selectButton"));
    // Replaces the flat style with a dark see-through disc, so the white glyph stands out on a
    // light cover. A radius of 16 is half of the button's 32, which makes it a circle.
    select_->setStyleSheet(QStringLiteral("QToolButton{background:%1;border-radius:16px;border:none}")
                               .arg(withAlphaPct(QColor(Qt::black), 35).name(QColor::HexArgb)));
    connect(select_, &QToolButton::clicked, this, [this]() {
      if (handlers_.toggle) handlers_.toggle(key_);
    });
    select_->show();
  }
  // The button stays the same; just its glyph changes between the gold check and the white empty
  // ring.
  if (auto* glyph = select_->findChild<Icon*>(QStringLiteral("glyph"))) {
    glyph->setName(selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"));
    glyph->setColor(selected ? argb(kGold) : QColor(Qt::white));
  }
  select_->setToolTip(selected ? QString() : QStringLiteral("সিলেক্ট করুন"));
  const QString title = asText(json::at(record, "story_title"));
  QStringList by;
  for (const char* k : {"author_name", "genre"}) {
    const QString t = asText(json::at(record, k));
    if (!t.isEmpty()) by << t;
  }
  title_->setText(title);
  byline_->setText(by.join(QStringLiteral(" · ")));
  // Needed even when the card's size has not changed: a new tag, strip or cover has no position
  // yet, and the texts just set are still uncut.
  placeParts();
  update();
}

// Lays the children out by hand from the card's size. A 220x300 card gets a cover 300 - 74 - 2 =
// 224 high, text from y = 2 + 224 + 8 = 234, and a text width of 220 - 4 - 20 - 34 = 162. The
// cover never goes below 40 high, so on a very short card the info part runs past the bottom edge.
void ImageCard::placeParts() {
  if (!cover_) return;
  const int b = kCardBorder;
  const int coverH = std::max(40, height() - kCardInfoHeight - b);
  cover_->setGeometry(b, b, width() - 2 * b, coverH);
  tag_->adjustSize();
  tag_->move(b + 8, b + 8);
  select_->move(width() - b - 8 - select_->width(), b + 6);
  // The strip lies over the cover's lowest 26 pixels and takes no room from the text.
  if (strip_) strip_->setGeometry(b, b + coverH - 26, width() - 2 * b, 26);
  const int infoTop = b + coverH + 8;
  const int textW = width() - 2 * b - 20 - download_->width();
  title_->setGeometry(b + 10, infoTop, textW, 22);
  byline_->setGeometry(b + 10, infoTop + 24, textW, 20);
  download_->move(width() - b - 6 - download_->width(), infoTop + 8);
  // One line each, cut with an ellipsis.
  title_->setText(QFontMetrics(title_->font())
                      .elidedText(asText(json::at(record_, "story_title")), Qt::ElideRight, textW));
  // Built from the record again, not from the label, which may already hold a shortened text; a
  // card that grows wider thus gets its words back.
  QStringList by;
  for (const char* k : {"author_name", "genre"}) {
    const QString t = asText(json::at(record_, k));
    if (!t.isEmpty()) by << t;
  }
  byline_->setText(
      QFontMetrics(byline_->font()).elidedText(by.join(QStringLiteral(" · ")), Qt::ElideRight, textW));
}

void ImageCard::resizeEvent(QResizeEvent*) { placeParts(); }

void ImageCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setBrush(colors_.card());
  p.setPen(selected_ ? QPen(argb(kGold), 2 * kCardBorder) : QPen(colors_.border(), 1));
  p.drawRoundedRect(box, 12, 12);
}

// A right press toggles at once. A left press starts the timer and is settled later: a move can
// cancel it, the timer can turn it into a toggle, and otherwise the release makes it a tap.
void ImageCard::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    if (handlers_.toggle) handlers_.toggle(key_);
    e->accept();
    return;
  }
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  held_ = false;
  pressAt_ = e->position().toPoint();
  hold_->start(kLongPressMs, false);
  e->accept();
}

void ImageCard::mouseMoveEvent(QMouseEvent* e) {
  // A drag is no press and hold.
  if (pressed_ && (e->position().toPoint() - pressAt_).manhattanLength() > 12) {
    // Clearing this makes both the timer's callback and the release do nothing. The distance is
    // the sum of both axes, so 8 across and 5 down, 13 in all, already counts as a drag.
    pressed_ = false;
    hold_->stop();
  }
  QWidget::mouseMoveEvent(e);
}

void ImageCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  hold_->stop();
  // Worked out before the flags are cleared. A release outside the card, after a drag or after a
  // hold is no tap.
  const bool tapped = pressed_ && !held_ && rect().contains(e->position().toPoint());
  pressed_ = false;
  held_ = false;
  if (tapped && handlers_.tap) handlers_.tap(key_);
}

// ---- preview sheet -------------------------------------------------------------------------------

PreviewSheet::PreviewSheet(const Json& record, const AppColors& c, std::function<void()> copyLink,
                           QWidget* parent)
    : QWidget(parent), colors_(c) {
  setObjectName(QStringLiteral("previewSheet"));
  // Lets what lies behind show through at the rounded top corners, which paintEvent() leaves
  // unpainted.
  setAttribute(Qt::WA_TranslucentBackground);
  // The sheet's share is stored in this property and not in a member; fraction() and setFraction()
  // use the same name, so the three must agree.
  setProperty("sheetFraction", kOpenFraction);
  setProperty("sheetMaxWidth", 640);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 8, 0, 0);
  outer->setSpacing(0);
  handle_ = new QWidget;
  handle_->setObjectName(QStringLiteral("dragHandle"));
  handle_->setFixedHeight(18);
  handle_->setCursor(Qt::SizeVerCursor);
  // The handle has no drag code of its own; its events reach eventFilter(). It covers y 8 to 26,
  // and paintEvent() draws the visible bar at 14 to 19 inside it.
  handle_->installEventFilter(this);
  outer->addWidget(handle_);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("previewScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The background is bound to the viewport's object name so that it does not spread to the
  // widgets inside the body.
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:%1;border:none}"
                                       "QWidget#qt_scrollarea_viewport{background:%1}")
                            .arg(c.card().name()) +
                        luxScrollBarCss(c.border()));
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(20, 6, 20, 24);
  l->setSpacing(8);
  // The whole-picture form, so the wheel over a loaded cover zooms it instead of scrolling the
  // sheet.
  cover_ = new CoverView(asText(json::at(record, "cover_url")), CoverView::Fit::Whole,
                         c.isDark ? argb(0xFF15130F) : argb(0xFFF1ECE0), 0);
  cover_->setObjectName(QStringLiteral("previewCover"));
  cover_->setMinimumHeight(340);
  l->addWidget(cover_);
  l->addSpacing(6);
  QLabel* title =
      colourLabel(asText(json::at(record, "story_title")), fonts::textPx(19, 700), c.text(), true);
  title->setObjectName(QStringLiteral("previewTitle"));
  l->addWidget(title);
  QLabel* author = colourLabel(QStringLiteral("লেখক: ") + asText(json::at(record, "author_name")),
                               fonts::textPx(13.5, 500), c.textMuted(), true);
  author->setObjectName(QStringLiteral("previewAuthor"));
  l->addWidget(author);
  QString kind =
      asText(json::at(record, "story_type")) + QStringLiteral(" · ") + asText(json::at(record, "genre"));
  const QString sub = asText(json::at(record, "sub_genre"));
  if (!sub.isEmpty()) kind += QStringLiteral(" · ") + sub;
  QLabel* kindLine = colourLabel(kind, fonts::textPx(12.5, 400), c.textMuted(), true);
  kindLine->setObjectName(QStringLiteral("previewKind"));
  l->addWidget(kindLine);

  auto* badges = new QHBoxLayout;
  badges->setSpacing(8);
  // Three outcomes go to the badge: no such key gives no value, "1" gives true and anything else
  // false.
  const Json& single = json::at(record, "is_single_sale");
  const std::optional<bool> singleSale = record.is_object() && record.contains("is_single_sale")
                                             ? std::optional<bool>(asText(single) == QLatin1String("1"))
                                             : std::nullopt;
  auto* price = new PriceBadge(asText(json::at(record, "pricing_type")), priceOf(record), singleSale);
  price->setObjectName(QStringLiteral("previewPrice"));
  badges->addWidget(price);
  // Any status other than "approved" shows as waiting for publication.
  const bool published = asText(json::at(record, "status")) == QLatin1String("approved");
  const QColor statusColour = argb(published ? kGreen : kOrange);
  QLabel* status = miPill(published ? QStringLiteral("✅ প্রকাশিত") : QStringLiteral("⏳ প্রকাশের অপেক্ষায়"),
                          withAlphaPct(statusColour, 14), statusColour, 11.5);
  status->setObjectName(QStringLiteral("previewStatus"));
  badges->addWidget(status);
  badges->addStretch(1);
  l->addLayout(badges);

  // Decides both whether the box telling who used the cover appears and whether the button below
  // sets the badge or removes it.
  const bool used = isUsed(record);
  if (used) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("usedBox"));
    // Makes a plain QWidget draw its style sheet background; the #usedBox selector keeps the
    // border off the labels inside.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("QWidget#usedBox{background:%1;border:1px solid %2;border-radius:10px}")
                           .arg(withAlphaPct(argb(kTeal), 12).name(QColor::HexArgb),
                                withAlphaPct(argb(kTeal), 50).name(QColor::HexArgb)));
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->addWidget(new Icon(QStringLiteral("verified"), 20, argb(kTeal)));
    QLabel* info = colourLabel(usedInfo(record), fonts::textPx(13, 600), argb(kTeal), true);
    info->setObjectName(QStringLiteral("usedInfo"));
    bl->addWidget(info, 1);
    l->addWidget(box);
  }
  QLabel* file = colourLabel(QStringLiteral("ফাইলের নাম: ") + MarketingCovers::fileName(record),
                             fonts::textPx(12, 400), c.textMuted(), true);
  file->setObjectName(QStringLiteral("previewFileName"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->addWidget(file);

  // This button and the mark button do no work themselves: they close the overlay with "download",
  // "mark" or "unmark", and acting on the word is left to the code that opened the sheet.
  auto* down =
      new WfButton(QStringLiteral("⬇️ কম্পিউটারে ডাউনলোড করুন"),
                   argb(kGold), true, [this]() { OverlayHost::close(this, QStringLiteral("download")); });
  down->setObjectName(QStringLiteral("previewDownload"));
  l->addWidget(down);
  WfButton* mark =
      used ? new WfButton(QStringLiteral("↩️ ") + quotedUsed() + QStringLiteral(" ব্যাজ তুলে নিন"),
                          argb(kOrange), false,
                          [this]() { OverlayHost::close(this, QStringLiteral("unmark")); })
           : new WfButton(QStringLiteral("✔ ") + quotedUsed() + QStringLiteral(" ব্যাজ বসান (পোস্ট করা হয়েছে)"),
                          argb(kTeal), false, [this]() { OverlayHost::close(this, QStringLiteral("mark")); });
  mark->setObjectName(QStringLiteral("previewMark"));
  l->addWidget(mark);
  auto* copy = new WfButton(QStringLiteral("🔗 ইমেজের লিংক কপি করুন"), argb(kBlueGrey), false,
                            [copyLink = std::move(copyLink)]() {
                              if (copyLink) copyLink();
                            });
  copy->setObjectName(QStringLiteral("previewCopy"));
  l->addWidget(copy);
  l->addStretch(1);
  scroll->setWidget(body);
  // Must follow setWidget(), which turns this on for the widget it takes; left on, the body would
  // paint its own palette colour over the card colour.
  body->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);
}

double PreviewSheet::fraction() const { return property("sheetFraction").toDouble(); }

// Keeps the share between kMinFraction and kMaxFraction, then asks the host to lay the sheet out
// again. Without a host just the stored value changes.
void PreviewSheet::setFraction(double f) {
  setProperty("sheetFraction", std::clamp(f, kMinFraction, kMaxFraction));
  if (OverlayHost* host = OverlayHost::of(this)) host->relayout();
}

// Paints the sheet's background and the bar of the handle, as the handle widget itself stays
// empty.
void PreviewSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(sheetTopPath(QRectF(rect()), 22), colors_.card());
  // The drag handle.
  const QRectF bar(width() / 2.0 - 22, 14, 44, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(colors_.textMuted(), 50));
  p.drawRoundedRect(bar, 2.5, 2.5);
}

// The drag helper gets the current share and a setter, so a drag resizes the sheet through
// setFraction(). Events it does not take, and those of other objects, go on to the base class.
bool PreviewSheet::eventFilter(QObject* o, QEvent* e) {
  if (o != handle_) return QWidget::eventFilter(o, e);
  if (drag_.take(e, this, fraction(), [this](double share) { setFraction(share); })) return true;
  return QWidget::eventFilter(o, e);
}

}  // namespace mimg
