#include "member_card.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/net_image.h"
#include "core/ui/paint_fx.h"
#include "screens/profile/reading_goal.h"
#include "widgets/icons/profile_glyph.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/profile_lux.h"
#include "widgets/people/verified_badge.h"
#include "widgets/colour_label.h"

namespace member_card {

qint64 summaryNumber(const std::optional<Json>& summary, const char* key) {
  if (!summary) return 0;
  return wholeNumberOf(json::at(*summary, key));
}

qint64 streakOf(const std::optional<Json>& summary) {
  if (!summary) return 0;
  const Json& streak = json::at(*summary, "streak");
  if (!streak.is_object()) return 0;
  return wholeNumberOf(json::at(streak, "current"));
}

QString totalTimeLabel(qint64 m) {
  if (m < 60) return vlBn(m) + QStringLiteral(" মি.");
  const qint64 h = m / 60;
  const qint64 r = m % 60;
  if (r == 0 || h >= 100) return vlBn(h) + QStringLiteral(" ঘণ্টা");
  return vlBn(h) + QStringLiteral(" ঘ. ") + vlBn(r) + QStringLiteral(" মি.");
}

QString maskEmail(const QString& email) {
  const qsizetype at = email.indexOf(u'@');
  if (at <= 1) return email;
  const qsizetype keep = at > 3 ? 2 : 1;
  const qsizetype bullets = std::min<qsizetype>(at - keep, 5);
  return email.left(keep) + QString(bullets, QChar(0x2022)) + email.mid(at);
}

QString memberNumber(const Json& user) {
  const Json& id = json::at(user, "id");
  const QString text = id.is_null() ? QStringLiteral("0") : textForm(id);
  return QStringLiteral("#ID: ") + text.rightJustified(8, u'0');
}

}  // namespace member_card

namespace {

QWidget* statBody(const LuxColors& colors, const QString& value, const QString& label, bool accent) {
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  const LuxTextStyle serif = luxSerif(colors.text(), 21, {.weight = 800});
  if (accent) {
    col->addWidget(new LuxGradientText(colors, value, serif.font()));
  } else {
    auto* v = colourLabel(value, serif.font(), colors.text());
    v->setObjectName(QStringLiteral("statValue"));
    col->addWidget(v);
  }
  auto* l = colourLabel(label, luxTextFont(11.5), colors.textMuted());
  l->setObjectName(QStringLiteral("statLabel"));
  col->addWidget(l);
  return body;
}

LuxGlassOptions statOptions(std::function<void()> onTap) {
  LuxGlassOptions o;
  o.padding = QMargins(14, 12, 10, 12);
  o.radius = 20;
  o.shadow = true;
  o.onTap = std::move(onTap);
  return o;
}

// Black at 45 % over the picture with a small white spinner.
class UploadOverlay : public QWidget {
 public:
  explicit UploadOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spin_ = new AnimDriver(this, 900, AnimDriver::Mode::Repeat);
    spin_->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(Qt::black, 45));
    p.drawEllipse(QRectF(rect()));
    const QRectF arc(width() / 2.0 - 11, height() / 2.0 - 11, 22, 22);
    QPen pen(Qt::white, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(arc, int(-360 * 16 * spin_->value()), 270 * 16);
  }

 private:
  AnimDriver* spin_;
};

// The camera badge at the lower right of the ring.
class CameraBadge : public QWidget {
 public:
  CameraBadge(const LuxColors& colors, QWidget* parent) : QWidget(parent), colors_(colors) {
    setFixedSize(30, 30);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors_.bg(), 2));
    p.setBrush(colors_.grad(QRectF(rect())));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    drawIcon(p, QRectF(rect()), QStringLiteral("photo_camera"), Qt::white, 15);
  }

 private:
  LuxColors colors_;
};

// The streak chip: flame, "<n> দিনের ধারা", white on the kit gradient with the glow.
class StreakChip : public QWidget {
 public:
  StreakChip(const LuxColors& colors, qint64 streak, QWidget* parent) : QWidget(parent), colors_(colors) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 12, 3);
    row->setSpacing(4);
    row->addWidget(new LuxFlame(14));
    auto* t = colourLabel(vlBn(streak) + QStringLiteral(" দিনের ধারা"), luxTextFont(11.5, 700), Qt::white);
    t->setObjectName(QStringLiteral("streakText"));
    row->addWidget(t);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(r));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }

 private:
  LuxColors colors_;
};

}  // namespace

StatTile::StatTile(const LuxColors& colors, const QString& value, const QString& label,
                   std::function<void()> onTap, bool accent, QWidget* parent)
    : LuxGlass(colors, statBody(colors, value, label, accent), statOptions(std::move(onTap)), parent),
      value_(value),
      label_(label),
      accent_(accent) {}

AvatarDisc::AvatarDisc(const LuxColors& colors, const QString& name, const QString& pictureUrl,
                       bool uploading, QWidget* parent)
    : QWidget(parent), border_(colors.bg()), initial_(nameInitial(name)), uploading_(uploading) {
  setFixedSize(kSize, kSize);
  const auto fallback = initialDisc(initial_, luxSerif(Qt::white, 40, {.weight = 800}).font(),
                                    QColor::fromRgba(0xFF2B2566), QColor::fromRgba(0xFF120F33));
  // The picture is asked for at 260 pixels and falls back to the initial while it loads or fails.
  picture_ = new NetImage(pictureUrl, QSize(260, 260), fallback, this);
  picture_->setGeometry(3, 3, kSize - 6, kSize - 6);
  picture_->setRadius((kSize - 6) / 2.0);
  if (uploading_) {
    overlay_ = new UploadOverlay(this);
    overlay_->setGeometry(3, 3, kSize - 6, kSize - 6);
  }
}

void AvatarDisc::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(border_);
  p.drawEllipse(QRectF(rect()));
}

namespace {

// The tappable block: ring, camera badge and streak chip placed by hand (the chip overlaps the
// block's lower edge by 10).
class AvatarBlock : public LuxInk {
 public:
  AvatarBlock(QWidget* ring, QWidget* camera, QWidget* chip) : ring_(ring), camera_(camera), chip_(chip) {
    ring_->setParent(this);
    camera_->setParent(this);
    if (chip_) chip_->setParent(this);
    const int ringSize = MemberCard::kRing;
    const int chipH = chip_ ? chip_->sizeHint().height() : 0;
    const int chipW = chip_ ? chip_->sizeHint().width() : 0;
    const int w = std::max(ringSize, chipW);
    setFixedSize(w, ringSize + (chip_ ? chipH - 10 : 0));
    ring_->setGeometry((w - ringSize) / 2, 0, ringSize, ringSize);
    camera_->move((w - ringSize) / 2 + ringSize - 32, ringSize - 32);
    if (chip_) chip_->setGeometry((w - chipW) / 2, ringSize - 10, chipW, chipH);
    camera_->raise();
    if (chip_) chip_->raise();
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addEllipse(QRectF(ring_->geometry()));
    return path;
  }
  void paintEvent(QPaintEvent*) override {}

 private:
  QWidget* ring_;
  QWidget* camera_;
  QWidget* chip_;
};

}  // namespace

MemberCard::MemberCard(const LuxColors& colors, const MemberCardInput& in, QWidget* parent)
    : QWidget(parent) {
  using namespace member_card;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 0, 20, 0);
  col->setSpacing(0);

  const QString name = asText(json::at(in.user, "name")).trimmed();
  const qint64 today = summaryNumber(in.summary, "today_minutes");
  todayMinutes_ = today;
  const qint64 streak = streakOf(in.summary);

  // 1. Avatar block.
  disc_ = new AvatarDisc(colors, name, asText(json::at(in.user, "profile_picture_url")), in.uploading);
  ring_ = new LuxRing(colors, reading::goalProgress(today, in.goal), kRing, 4.5, disc_);
  chip_ = streak > 0 ? new StreakChip(colors, streak, nullptr) : nullptr;
  auto* block = new AvatarBlock(ring_, new CameraBadge(colors, nullptr), chip_);
  block->setObjectName(QStringLiteral("avatarBlock"));
  if (!in.uploading && in.onAvatar) block->setTap(in.onAvatar);
  avatar_ = block;
  col->addWidget(block, 0, Qt::AlignHCenter);
  col->addSpacing(12);

  // 2. Name row.
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  nameRow->addStretch(1);
  AuthorNameStyle style;
  style.size = 25;
  style.color = colors.text();
  style.weight = 800;
  style.family = kLuxSerifFamily;
  name_ = new AuthorNameWithBadge(name.isEmpty() ? QStringLiteral("পাঠক") : name,
                                  isTruthy(json::at(in.user, "is_verified")), style);
  name_->setObjectName(QStringLiteral("memberName"));
  nameRow->addWidget(name_);
  LuxIconButtonOptions editOpts;
  editOpts.size = 30;
  editOpts.tooltip = QStringLiteral("নাম পরিবর্তন");
  edit_ = new LuxIconButton(colors, QStringLiteral("edit"), in.onEditName, editOpts);
  edit_->setObjectName(QStringLiteral("editNameButton"));
  nameRow->addWidget(edit_, 0, Qt::AlignVCenter);
  nameRow->addStretch(1);
  col->addLayout(nameRow);

  // 3. Role pill, unless a plain reader.
  if (in.role != QLatin1String("reader")) {
    col->addSpacing(8);
    pill_ = new ProfileRolePill(colors, in.role);
    col->addWidget(pill_, 0, Qt::AlignHCenter);
  }

  // 4. Member number.
  col->addSpacing(8);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(12);
  id_ = colourLabel(memberNumber(in.user), mono, colors.textSoft());
  id_->setObjectName(QStringLiteral("memberNumber"));
  id_->setAlignment(Qt::AlignHCenter);
  col->addWidget(id_);

  // 5. E-mail line.
  const QString email = asText(json::at(in.user, "email"));
  if (!email.isEmpty()) {
    col->addSpacing(4);
    const QFont f = luxTextFont(12.5);
    email_ = colourLabel(QString(), f, colors.textMuted());
    email_->setObjectName(QStringLiteral("memberEmail"));
    email_->setAlignment(Qt::AlignHCenter);
    email_->setProperty("fullText", maskEmail(email));
    email_->setText(QFontMetrics(f).elidedText(maskEmail(email), Qt::ElideRight, 420));
    email_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(email_);
  }

  // 6. Followers card.
  if (in.showFollowers) {
    col->addSpacing(14);
    followers_ = in.followers;
    if (followers_)
      followers_->setCount(in.followerCount);
    else
      followers_ = new FollowersLiveCard(colors, in.followerCount, in.onFollowers);
    col->addWidget(followers_);
    followers_->show();
  }

  // 7. Three tiles.
  col->addSpacing(16);
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(10);
  tiles_ << new StatTile(colors, vlBn(summaryNumber(in.summary, "books_read")), QStringLiteral("পঠিত বই"),
                         in.onBooks);
  tiles_ << new StatTile(colors, vlBn(streak) + QStringLiteral(" দিন"), QStringLiteral("টানা ধারা"),
                         in.onStats, true);
  tiles_ << new StatTile(colors, totalTimeLabel(summaryNumber(in.summary, "total_minutes")),
                         QStringLiteral("মোট পড়ার সময়"), in.onStats);
  for (StatTile* t : tiles_) tiles->addWidget(t, 1);
  col->addLayout(tiles);
}

void MemberCard::setGoal(int goal) {
  if (ring_) ring_->setValue(reading::goalProgress(todayMinutes_, goal));
}
