/*
 * Turns one review item into a card and keeps that card current. FeedCardText derives the wording
 * from the JSON, small widgets paint the avatar, heart and dots, and the FeedCard constructor puts
 * everything together once. Later only the time line and the like button are renewed:
 * showsAsItsOwn tells whether a newer item can use the same card, takeOver stores it and renews
 * the time, and syncLike passes the stored like state to the button. The item is shared with
 * whoever made the card, and taps leave through the callbacks.
 */
#include "feed_card.h"
#include "core/ui/layouts.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "screens/community/line_card.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/verified_badge.h"
#include "widgets/review/rv_time.h"
#include "core/ui/tap_widget.h"

namespace {

// Added to a UTC moment so that its fields read as Bangladesh time: 20:30 becomes 02:30 of the
// next day.
constexpr qint64 kFeedBdOffsetSecs = 6 * 3600;

// Built once and shared by all hearts. The elastic curve runs past 1 before it settles, which
// gives the heart its spring.
const QEasingCurve& feedHeartCurve() {
  static const QEasingCurve c = [] {
    QEasingCurve e(QEasingCurve::OutElastic);
    e.setAmplitude(1.0);
    e.setPeriod(0.4);
    return e;
  }();
  return c;
}

// A moment written as ISO text; a text without a zone is read as UTC.
std::optional<QDateTime> feedParseUtc(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  QDateTime m = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!m.isValid()) m = QDateTime::fromString(text, Qt::ISODate);
  if (!m.isValid()) return std::nullopt;
  // Qt marks a text without a zone as local time. Its date and time are kept and only relabelled
  // as UTC; converting it directly would shift it by the device's offset.
  if (m.timeSpec() == Qt::LocalTime) m = QDateTime(m.date(), m.time(), Qt::UTC);
  return m.toUTC();
}

// A label that opens something when clicked, in the accent colour.
class FeedTextButton : public TapOn<QLabel> {
 public:
  FeedTextButton(const QString& text, const QColor& colour, std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setText(text);
    setTextFormat(Qt::PlainText);
    setFont(luxTextFont(13, 700));
    // The padding also enlarges the area that takes the click.
    setStyleSheet(colourRule(colour) + QStringLiteral("; padding: 4px 2px"));
    setCursor(Qt::PointingHandCursor);
  }
};

}  // namespace

// ---- texts ----------------------------------------------------------------------------------------

bool FeedCardText::isPaid(const Json& item) { return asText(json::at(item, "pricing_type")) == kPaid; }

QString FeedCardText::_priceLabel(const Json& item) {
  // An item that is not paid is free whatever its `book_price` says.
  if (!isPaid(item)) return kFree;
  const Json& price = json::at(item, "book_price");
  // The price as text read as a whole number: "12.5" and 150.0 are not one.
  const qint64 taka = price.is_null() ? 0 : wholeNumberOf(price);
  // A missing, unreadable or zero price still leaves the item marked as paid, just without an
  // amount.
  if (taka < 1) return kPaid;
  return QStringLiteral("৳") + toBn(taka);
}

QString FeedCardText::relativeAge(qint64 s) {
  // Also catches negative ages, as when the device's clock runs behind the item's time.
  if (s < 60) return QStringLiteral("এইমাত্র");
  // Each unit is cut down, not rounded: 119 seconds count as 1 minute and 3599 as 59. Months are
  // 30 days and years 365, so 364 days read as 12 months and 365 as 1 year.
  if (s < 3600) return toBn(s / 60) + QStringLiteral(" মিনিট আগে");
  if (s < 86400) return toBn(s / 3600) + QStringLiteral(" ঘণ্টা আগে");
  const qint64 days = s / 86400;
  if (days < 30) return toBn(days) + QStringLiteral(" দিন আগে");
  if (days < 365) return toBn(days / 30) + QStringLiteral(" মাস আগে");
  return toBn(days / 365) + QStringLiteral(" বছর আগে");
}

QString FeedCardText::dayPart(int hour) {
  // Each bound belongs to the next part: 11 is still morning and 12 is not. The hours after
  // midnight count as morning too.
  if (hour < 12) return QStringLiteral("সকাল");
  if (hour < 16) return QStringLiteral("দুপুর");
  if (hour < 19) return QStringLiteral("বিকাল");
  return QStringLiteral("রাত");
}

// Prefers `created_utc` and falls back to `created_at`. The date and clock texts come from that
// time alone, while the age may be replaced by `age_sec`.
FeedTimes FeedCardText::_timeLabels(const Json& item) {
  std::optional<QDateTime> shown;  // Bangladesh wall clock, held in UTC fields
  qint64 age = 0;
  if (auto moment = feedParseUtc(asText(json::at(item, "created_utc")).trimmed())) {
    // The result carries Bangladesh fields under a UTC label, so it must not be converted again.
    // The age is taken from the unshifted moment, as both ends of that difference have to be in
    // UTC.
    shown = moment->addSecs(kFeedBdOffsetSecs);
    age = moment->secsTo(Clock::nowUtc().toUTC());
  } else if (auto wall = rvParseBd(asText(json::at(item, "created_at")))) {
    // A Bangladesh wall-clock time: measured against the device's UTC time plus 6 hours, never
    // against the device's own zone.
    shown = *wall;
    age = wall->secsTo(rvNowBd());
  }
  // Without a readable time all labels stay empty, even if `age_sec` is there. The card takes an
  // empty relative text as the sign to show no time line.
  if (!shown) return {};
  // Replaces the age worked out above, which depends on the device's clock.
  if (auto told = parseWholeNumber(json::at(item, "age_sec"))) age = *told;
  const QDate d = shown->date();
  const QTime t = shown->time();
  // Hours 0 and 12 both read as 12, and 13 reads as 1.
  const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  const QString date = bnDayMonthYear(d.day(), d.month(), d.year());
  FeedTimes out;
  out.relative = relativeAge(age);
  out.shortDate = date;
  // For 14:05 this gives the date, the word for the hours from 12 to 15, then 2 and 05; the minute
  // is padded to two digits.
  out.full = date + QStringLiteral(", ") + dayPart(t.hour()) + QLatin1Char(' ') + toBn(h12) +
             QLatin1Char(':') + toBn(QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')));
  return out;
}

int FeedCardText::stars(const Json& item) {
  // Clamped before it is narrowed to int, so a huge number cannot wrap round. A result of 0 makes
  // the card leave the stars out.
  return int(std::clamp<qint64>(wholeNumberOf(json::at(item, "rating")), 0, 5));
}

int FeedCardText::gradientIndex(const QString& name) {
  // Whole code points are used, so a first character outside the basic plane is not split in half.
  // A name starting with "B" (66) gives 1, an empty one 0, and the same name keeps its colours on
  // every card.
  const QList<uint> cps = name.trimmed().toUcs4();
  return cps.isEmpty() ? 0 : int(cps.first() % 5);
}

std::pair<QColor, QColor> FeedCardText::gradient(int index) {
  static const std::pair<quint32, quint32> table[5] = {{0xFFFF6B9A, 0xFFFFA94D},
                                                       {0xFF3FD6C6, 0xFF8B7CFF},
                                                       {0xFF8B7CFF, 0xFFC66BFF},
                                                       {0xFFFFA94D, 0xFFFF6B9A},
                                                       {0xFF34D399, 0xFF3B9BF5}};
  // Brings any index into 0 to 4, negative ones too: -1 becomes 4.
  const auto& [a, b] = table[((index % 5) + 5) % 5];
  return {argb(a), argb(b)};
}

QString FeedCardText::repliesText(const Json& item) {
  const qint64 n = wholeNumberOf(json::at(item, "reply_count"));
  if (n < 1) return QStringLiteral("রিপ্লাই নেই");
  return toBn(n) + QStringLiteral("টি রিপ্লাই");
}

// ---- avatar ---------------------------------------------------------------------------------------

FeedAvatar::FeedAvatar(const QString& name, const QString& pictureUrl, QWidget* parent)
    : QWidget(parent), letter_(nameInitial(name)), gradient_(FeedCardText::gradientIndex(name)) {
  setObjectName(QStringLiteral("feedAvatar"));
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const auto [from, to] = FeedCardText::gradient(gradient_);
  const auto tile = initialDisc(letter_, luxTextFont(16, 700), from, to);
  // Decoded 120 wide whatever the picture's size: long feeds keep little image memory.
  auto* face = new NetImage(pictureUrl, QSize(120, 0), tile, this);
  // Half the side, which turns the square into a circle.
  face->setRadius(kSize / 2.0);
  face->setGeometry(0, 0, kSize, kSize);
}

// ---- like button ----------------------------------------------------------------------------------

LikeButton::LikeButton(const LuxColors& colors, bool liked, qint64 count, std::function<void(QPointF)> onTap,
                       QWidget* parent)
    : QWidget(parent), colors_(colors), liked_(liked), count_(count), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("likeButton"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  // Starts at its target, so a review already liked does not fade in when the card is made.
  blend_ = new LuxShownTween(this, kBlendMs, QEasingCurve(QEasingCurve::Linear), liked ? 1 : 0, liked ? 1 : 0,
                             [this]() { update(); });
  heart_ = new AnimDriver(this, kHeartMs, AnimDriver::Mode::Once);
  // 1 is the settled end of the spring; only a flip in setState starts it.
  heart_->setValue(1);
  setAccessibleName(label());
}

QColor LikeButton::pinkColour() const { return argb(colors_.isDark ? 0xFFFF6B9A : 0xFFF0457E); }

// Below 1 a word stands in place of the number, so the button's width depends on the count.
QString LikeButton::label() const { return count_ < 1 ? kLabel : luxBn(count_); }

void LikeButton::setState(bool liked, qint64 count) {
  // Has to be worked out before liked_ is overwritten.
  const bool flipped = liked != liked_;
  liked_ = liked;
  if (count != count_) {
    count_ = count;
    // sizeHint includes the count's text, so the layout must measure the button again.
    updateGeometry();
  }
  setAccessibleName(label());
  blend_->setTarget(liked ? 1 : 0);
  // Only a real change of the like plays the spring; a new count or a repeated call with the same
  // state does not.
  if (flipped) heart_->start();
  update();
}

double LikeButton::heartScale() const {
  // Matches the size at which paintEvent draws the current heart, with 1 standing for rest.
  const double v = heart_->isRunning() ? heart_->value() : 1.0;
  return curves::apply(feedHeartCurve(), v);
}

QSize LikeButton::sizeHint() const {
  const QFontMetricsF fm(luxTextFont(13, 700));
  // Margin 12, heart 18, gap 6, the label, margin 12: a label 20 wide makes 68. paintEvent places
  // the heart and the text by the same numbers.
  return QSize(int(std::ceil(12 + 18 + 6 + fm.horizontalAdvance(label()) + 12)), 34);
}

void LikeButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double blend = std::clamp(blend_->value(), 0.0, 1.0);
  const QColor pink = pinkColour();
  p.setPen(Qt::NoPen);
  // The tint fades with the blend: halfway it is 6 percent, fully liked 12.
  p.setBrush(withAlphaPct(pink, 12 * blend));
  p.drawRoundedRect(r, 14, 14);
  const QColor ink = liked_ ? pink : colors_.textMuted();
  const QRectF heart(12, (height() - 18) / 2.0, 18, 18);
  const double v = heart_->isRunning() ? heart_->value() : 1.0;
  auto drawHeart = [&](bool filled, double scale) {
    // Too small to see, and a scale of zero could not be inverted by the painter.
    if (scale <= 0.01) return;
    p.save();
    // Moves the origin to the heart's centre and back, so that it grows from its middle and not
    // from the button's corner.
    p.translate(heart.center());
    p.scale(scale, scale);
    p.translate(-heart.center());
    drawIcon(p, heart, filled ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
             filled ? pink : colors_.textMuted(), 18);
    p.restore();
  };
  // While swapping, the old heart shrinks out as the new one springs in.
  if (v < 1) drawHeart(!liked_, std::max(0.0, curves::apply(feedHeartCurve(), 1 - v)));
  // At v = 0 only the old heart shows, at full size; at v = 1 only this one is left.
  drawHeart(liked_, curves::apply(feedHeartCurve(), v));
  p.setFont(luxTextFont(13, 700));
  p.setPen(ink);
  p.drawText(QRectF(heart.right() + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label());
}

// Accepting the press makes this widget receive the release and keeps the press from the card
// around it, which would open the item.
void LikeButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void LikeButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A press that is dragged off the button before release does nothing. The callback gets the
  // screen position of the tap.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_)
    onTap_(e->globalPosition());
}

// ---- typing dots ----------------------------------------------------------------------------------

TypingDots::TypingDots(const LuxColors& colors, QWidget* parent)
    : QWidget(parent),
      colour_(colors.textMuted()),
      a_(new AnimDriver(this, kCycleMs, AnimDriver::Mode::Repeat)) {
  setObjectName(QStringLiteral("typingDots"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
  a_->start();
}

std::array<TypingDots::Pose, 3> TypingDots::posesAt(double v) {
  std::array<Pose, 3> out{};
  for (int i = 0; i < 3; ++i) {
    // Each dot runs 0.15 of a cycle behind the one before it. The second fmod brings negative
    // phases back into 0 to 1, so -0.15 becomes 0.85.
    const double t = std::fmod(std::fmod(v - 0.15 * i, 1.0) + 1.0, 1.0);
    // The hop is half a sine wave over the first 0.3 of the cycle, then rest. At v = 0.15 the
    // first dot is at its top with full opacity, while the other two rest at 0.4.
    const double s = t < 0.3 ? std::sin(std::numbers::pi * t / 0.3) : 0.0;
    out[size_t(i)] = Pose{kHop * s, 0.4 + 0.6 * s};
  }
  return out;
}

QSize TypingDots::sizeHint() const {
  // The height holds one dot, its hop and a spare pixel above and below.
  return QSize(int(std::ceil(3 * kDot + 2 * kGap)), int(std::ceil(kDot + kHop + 2)));
}

void TypingDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const auto poses = posesAt(a_->value());
  // The top edge of a resting dot, one pixel clear of the bottom; the lift is taken off it, as y
  // grows downwards.
  const double rest = height() - 1 - kDot;
  for (int i = 0; i < 3; ++i) {
    p.setOpacity(poses[size_t(i)].opacity);
    p.setBrush(colour_);
    p.drawEllipse(QRectF(i * (kDot + kGap), rest - poses[size_t(i)].lift, kDot, kDot));
  }
}

// ---- card -----------------------------------------------------------------------------------------

FeedCard::FeedCard(const LuxColors& colors, std::shared_ptr<Json> item, std::function<void()> onOpen,
                   std::function<void(QPointF)> onLike, QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
  setObjectName(QStringLiteral("feedCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  const Json& it = *item_;
  QBoxLayout* col = nullptr;
  auto* body = layoutBox(&col, true, 12);

  // Who and when.
  auto* who = new QHBoxLayout;
  who->setSpacing(12);
  const QString name = asText(json::at(it, "commenter_name"));
  who->addWidget(new FeedAvatar(name, asText(json::at(it, "commenter_picture_url"))), 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  AuthorNameStyle ns;
  ns.size = 14.5;
  ns.weight = 700;
  ns.color = colors.text();
  auto* nameW = new AuthorNameWithBadge(name, isTruthy(json::at(it, "commenter_verified")), ns);
  nameW->setObjectName(QStringLiteral("commenterName"));
  // This and the other texts marked so let the mouse through, so that a tap on them reaches the
  // box around them.
  nameW->setAttribute(Qt::WA_TransparentForMouseEvents);
  names->addWidget(nameW);
  // time_ stays null when the item has no readable time; takeOver and showsAsItsOwn rely on that.
  if (const FeedTimes times = FeedCardText::_timeLabels(it); !times.relative.isEmpty()) {
    // Made empty and filled by setTimes, the same way a later item renews it.
    time_ = colourLabel(QString(), luxTextFont(11.5), colors.textMuted());
    time_->setObjectName(QStringLiteral("reviewTime"));
    setTimes(times);
    names->addWidget(time_);
  }
  who->addLayout(names, 1);
  if (const int rating = FeedCardText::stars(it); rating > 0) {
    auto* stars = new LuxStars(rating, 15, colors.amber());
    stars->setObjectName(QStringLiteral("reviewStars"));
    who->addWidget(stars, 0, Qt::AlignTop);
  }
  col->addLayout(who);

  // The review.
  LuxTextStyle reviewStyle;
  reviewStyle.color = colors.text();
  reviewStyle.size = 14;
  reviewStyle.height = 1.7;
  auto* text = new LineText(asText(json::at(it, "comment_text")), reviewStyle);
  text->setObjectName(QStringLiteral("reviewText"));
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  col->addWidget(text);

  // The book.
  QBoxLayout* row = nullptr;
  auto* book = layoutBox(&row, false, 12);
  // Only the address and the title are handed on to the cover, not the whole review.
  Json story = Json::object();
  story["cover_url"] = json::at(it, "cover_url");
  story["story_title"] = json::at(it, "story_title");
  LuxCoverOptions co;
  co.width = 46;
  co.height = 66;
  co.radius = 8;
  // Three times the drawn width of 46.
  co.cacheWidth = 138;
  auto* cover = new LuxCover(story, co);
  cover->setFixedSize(46, 66);
  cover->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(cover);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(4);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  auto* title =
      new LineText(asText(json::at(it, "story_title")), luxSerif(colors.text(), 15, {.weight = 700}), 2);
  title->setObjectName(QStringLiteral("bookTitle"));
  title->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(title, 1);
  auto* badge = new AudioBadge(json::at(it, "story_id"), true);
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(badge, 0, Qt::AlignTop);
  lines->addLayout(titleRow);
  const bool paid = FeedCardText::isPaid(it);
  auto* byline = new QHBoxLayout;
  byline->setSpacing(0);
  // One line: a long name ends in an ellipsis and the price still follows it.
  auto* author = new ElidedLine(asText(json::at(it, "author_name")), luxTextFont(12), colors.textSoft());
  author->setObjectName(QStringLiteral("bookAuthor"));
  author->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  author->setAttribute(Qt::WA_TransparentForMouseEvents);
  byline->addWidget(author);
  QLabel* price = colourLabel(QStringLiteral("  ·  ") + FeedCardText::_priceLabel(it), luxTextFont(12, 700),
                              paid ? colors.accentText() : colors.green());
  price->setObjectName(QStringLiteral("bookPrice"));
  byline->addWidget(price);
  // Takes the spare width, so the price stays right behind the author's name instead of drifting
  // to the edge.
  byline->addStretch(1);
  lines->addLayout(byline);
  row->addLayout(lines, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 20, colors.textMuted()));
  LuxGlassOptions bo;
  bo.padding = QMargins(10, 10, 10, 10);
  bo.radius = 16;
  // A copy, as is the one for the text button further down. Only the card's own box, the last
  // user, may move the callback; moved earlier, it would reach the others empty.
  bo.onTap = onOpen;
  auto* bookBox = new LuxGlass(colors, book, bo);
  bookBox->setObjectName(QStringLiteral("bookBlock"));
  book_ = bookBox;
  col->addWidget(bookBox);

  // Likes, replies and the way to the book.
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  // Read the same way as in syncLike, so a first sync of an unchanged item does not play the
  // heart.
  like_ = new LikeButton(colors, isTrue(json::at(it, "liked_by_me")),
                         wholeNumberOf(json::at(it, "like_count")), std::move(onLike));
  actions->addWidget(like_);
  // The same limit as in repliesText, so the muted colour goes with the text for no replies.
  const bool replies = wholeNumberOf(json::at(it, "reply_count")) >= 1;
  const QColor replyInk = replies ? colors.accentText() : colors.textMuted();
  auto* bubble = new Icon(QStringLiteral("chat_bubble_outline"), 17, replyInk);
  actions->addWidget(bubble);
  QLabel* replyText = colourLabel(FeedCardText::repliesText(it), luxTextFont(12.5, 600), replyInk);
  replyText->setObjectName(QStringLiteral("replyText"));
  actions->addWidget(replyText);
  actions->addStretch(1);
  auto* open = new FeedTextButton(kOpenBook, colors.accentText(), onOpen);
  open->setObjectName(QStringLiteral("openBook"));
  open_ = open;
  actions->addWidget(open);
  col->addLayout(actions);

  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 12);
  o.margin = QMargins(0, kAbove, 0, 0);
  o.radius = kRadius;
  o.onTap = std::move(onOpen);
  auto* glass = new LuxGlass(colors, body, o);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(glass);
}

void FeedCard::setTimes(const FeedTimes& times) {
  // Needs time_ to exist: the constructor calls this right after making the label, and takeOver
  // checks first.
  time_->setText(times.relative + QStringLiteral(" · ") + times.shortDate);
  time_->setToolTip(times.full);
}

bool FeedCard::showsAsItsOwn(const Json& item) const {
  const Json& own = *item_;
  // With equal sizes, finding each own key with an equal value in the other item proves that
  // neither has a key the other lacks.
  if (!own.is_object() || !item.is_object() || own.size() != item.size()) return false;
  for (auto it = own.begin(); it != own.end(); ++it) {
    // The age grows between two loads of the same review, so its value is no difference; whether
    // the key is there still counts through the size.
    if (it.key() == "age_sec") continue;
    const auto other = item.find(it.key());
    if (other == item.end() || *other != it.value()) return false;
  }
  // A time text the card has not (or has but the item no longer reads) is another card.
  return (time_ != nullptr) == !FeedCardText::_timeLabels(item).relative.isEmpty();
}

// Writes into the shared object and keeps the pointer, so everyone holding it sees the new item.
// Apart from the time nothing on the card is renewed, so the item should have passed showsAsItsOwn
// first; any other difference would not appear.
void FeedCard::takeOver(Json item) {
  *item_ = std::move(item);
  if (time_) setTimes(FeedCardText::_timeLabels(*item_));
}

// To be called after the like fields of the shared item have changed, since the button keeps its
// own copy of them. setState compares with that copy, so calling this again without a change plays
// no animation.
void FeedCard::syncLike() {
  const Json& liked = json::at(*item_, "liked_by_me");
  like_->setState(isTrue(liked), wholeNumberOf(json::at(*item_, "like_count")));
}
