/*
 * Builds an automation's picture as one vertical column of cards, pills and thin links. The
 * FlowChain constructor reads the flow, steps and journey once, turns them into finished texts,
 * and hands each card and pill to add(), which puts a link before it and records the cards. Cards
 * and pills keep only those texts and paint themselves, so new data needs a new FlowChain. A
 * card's height and its painting work out the same text width separately, and the two sums have to
 * change together.
 */
#include "screens/marketing/flow_chain.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/gold/format.h"

FlowEmojiSquare::FlowEmojiSquare(QString emoji, QString group, int side)
    : emoji_(std::move(emoji)), group_(std::move(group)) {
  setObjectName(QStringLiteral("flowEmoji"));
  setFixedSize(side, side);
}

// Corners and emoji scale with the side: at 48 the radius is 12 and the font size 24.
void FlowEmojiSquare::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal side = width();
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()), side / 4, side / 4);
  p.fillPath(box, withAlphaPct(pu.group(group_), 14));
  p.setFont(pu.h(side / 2).font());
  p.setPen(pu.text());
  p.drawText(rect(), Qt::AlignCenter, emoji_);
}

namespace {

constexpr double kChainPad = 12;
constexpr double kChainIcon = 32;
constexpr int kChainMaxWidth = 480;
constexpr double kChainDimmed = 0.55;

QFont chainTitleFont() { return Pu(true).h(14).font(); }
// Used both to wrap or measure text and to paint it. A size changed in one place only would make
// lines overflow the width they were broken for.
QFont chainSmallFont() { return Pu(true).small().font(); }
QFont chainBadgeFont() { return Pu(true).h(11, {.w = 600}).font(); }

// The quote marks are always added, so an e-mail card has a second text even when the subject is
// empty, and its height allows for that line.
QString chainQuoted(const Json& email) { return u'"' + asText(json::at(email, "subject")) + u'"'; }

// The line break matters: the card's paintEvent() splits on it and draws each part as its own row
// in the 90 px column at the right.
QString chainFigures(const Json& stats) {
  return crm_lux::lxCount(crm_lux::lxN(json::at(stats, "sent"))) + QStringLiteral(" পাঠানো\n") +
         puPct(json::at(stats, "open_rate")) + QStringLiteral(" খোলা");
}

// The 16 is 8 px of padding on each side of the text; paintEvent() takes the same 16 off again
// when it places the text inside the pill.
double chainBadgeWidth(const QString& t) { return QFontMetricsF(chainBadgeFont()).horizontalAdvance(t) + 16; }

}  // namespace

// An unknown type gives an empty text. The start card then simply has no second line.
QString flowTypeText(const QString& type) {
  if (type == u"journey") return QStringLiteral("পাঠক-যাত্রার পরের ধাপ");
  if (type == u"event") return QStringLiteral("কিছু ঘটলে শুরু");
  if (type == u"schedule") return QStringLiteral("নির্দিষ্ট দিনে");
  return {};
}

// ---- node -----------------------------------------------------------------------------------------

FlowChainNode::FlowChainNode(Role role, QString icon, QString title, QString second, QList<Badge> badges,
                             QString figures, bool dimmed, std::function<void()> onTap, QWidget* parent)
    : TapOn<PaintedWidget>(parent),
      role_(role),
      icon_(std::move(icon)),
      title_(std::move(title)),
      second_(std::move(second)),
      figures_(std::move(figures)),
      badges_(std::move(badges)),
      dimmed_(dimmed) {
  // The tap goes in first because hasTap() decides the cursor below, and later the space kept for
  // the arrow.
  setOnTap(std::move(onTap));
  setObjectName(QStringLiteral("chainNode"));
  setMaximumWidth(kChainMaxWidth);
  QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The height depends on how the second text wraps, so the layout has to ask heightForWidth() for
  // the width it really gives.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  if (hasTap()) setCursor(Qt::PointingHandCursor);
}

QStringList FlowChainNode::badgeTexts() const {
  QStringList out;
  for (const Badge& b : badges_) out << b.text;
  return out;
}

QColor FlowChainNode::roleColor() const {
  const Pu pu = Pu::now();
  switch (role_) {
    case Role::start:
      return pu.accent();
    case Role::push:
    case Role::condition:
      return pu.toneAccent(PuTone::warn);
    case Role::mail:
      return pu.toneAccent(PuTone::good);
    case Role::exit:
      return pu.toneAccent(PuTone::crit);
  }
  // All five roles return inside the switch; this covers only a value outside the enum.
  return pu.accent();
}

QRectF FlowChainNode::iconRect() const { return {kChainPad, kChainPad, kChainIcon, kChainIcon}; }

// Wraps the second text into at most two lines. Each paragraph is laid out by itself, and for each
// line the text from its start to the end of everything is kept in rests. With more than two lines
// the second is replaced by its rest, cut with an ellipsis where needed. Three short paragraphs
// "a", "b", "c" become "a" and "b c", so nothing is dropped while it still fits.
QStringList FlowChainNode::secondLines(double width) const {
  if (second_.isEmpty() || width <= 0) return {};
  const QFont f = chainSmallFont();
  const QStringList paras = second_.split(u'\n');
  QStringList lines, rests;  // each line, and the text from its start to the end
  for (int k = 0; k < paras.size(); ++k) {
    QTextLayout layout(paras[k], f);
    layout.beginLayout();
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      // Setting the width is what breaks the line; textStart() and textLength() are meaningful
      // only after it, and the next createLine() goes on from there.
      line.setLineWidth(width);
      lines << paras[k].mid(line.textStart(), line.textLength()).trimmed();
      rests << (QStringList{paras[k].mid(line.textStart())} + paras.mid(k + 1)).join(u' ');
    }
    layout.endLayout();
  }
  if (lines.size() <= 2) return lines;
  return {lines[0], QFontMetricsF(f).elidedText(rests[1].simplified(), Qt::ElideRight, width)};
}

// Mirrors the sums in paintEvent(). A tappable card with figures at 480 px keeps 480 - 36 - 32 -
// 90 - 22 = 300 px for text. Two second lines and a badge row then give 12 + 20 + 34 + 26 + 12 =
// 104 px. A card with a title alone would come to 44, so the icon with its padding sets the floor
// at 56.
int FlowChainNode::heightForWidth(int w) const {
  const double textW = w - 3 * kChainPad - kChainIcon - (figures_.isEmpty() ? 0 : 90) - (hasTap() ? 22 : 0);
  double h = kChainPad + 20 + secondLines(textW).size() * 17.0;
  if (!badges_.isEmpty()) h += 26;
  return int(std::max(h + kChainPad, kChainIcon + 2 * kChainPad));
}

void FlowChainNode::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (dimmed_) p.setOpacity(kChainDimmed);
  // The half pixel inset keeps the 1 px outline wholly inside the widget, centred on pixels
  // instead of smeared over two.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  p.fillPath(path, pu.surface());
  p.setPen(QPen(pu.line(), 1));
  p.drawPath(path);
  const QColor role = roleColor();
  QPainterPath square;
  square.addRoundedRect(iconRect(), 9, 9);
  p.fillPath(square, withAlphaPct(role, 16));
  drawIcon(p, iconRect(), icon_, role, 18);

  const double x = kChainPad * 2 + kChainIcon;
  const double right = width() - kChainPad - (hasTap() ? 22 : 0);
  const double figW = figures_.isEmpty() ? 0 : 90;
  // Must equal the width heightForWidth() computed, or the text could wrap into more lines than
  // the card has height for.
  const double textW = right - x - figW;
  double y = kChainPad;
  puDrawLine(p, title_, chainTitleFont(), pu.text(), {x, y}, textW, 20);
  y += 20;
  for (const QString& l : secondLines(textW)) {
    puDrawLine(p, l, chainSmallFont(), pu.mutedText(), {x, y}, textW, 17);
    y += 17;
  }
  if (!badges_.isEmpty()) {
    // Badges run up to the arrow column and not just to textW, because they start below the
    // figures: after one second line they begin at y = 53, while two rows of figures end at 48.
    double bx = x;
    y += 4;
    for (const Badge& b : badges_) {
      // All badges share one row, the only one heightForWidth() allows for. The last that fits is
      // narrowed to the space left; at 16 px or less only padding would remain, so it and those
      // after it are left out.
      const double bw = std::min(chainBadgeWidth(b.text), right - bx);
      if (bw <= 16) break;
      QPainterPath pill;
      pill.addRoundedRect(QRectF(bx, y, bw, 20), 10, 10);
      p.fillPath(pill, pu.toneFill(b.tone));
      puDrawLine(p, b.text, chainBadgeFont(), pu.toneInk(b.tone), {bx + 8, y}, bw - 16, 20);
      bx += bw + 6;
    }
  }
  if (!figures_.isEmpty()) {
    const QStringList lines = figures_.split(u'\n');
    double fy = kChainPad + 2;
    for (const QString& l : lines) {
      puDrawLine(p, l, chainSmallFont(), pu.softText(), {right - figW, fy}, figW, 17, Qt::AlignRight);
      fy += 17;
    }
  }
  // The 18 px arrow plus a 4 px gap make the 22 px taken off the text width above.
  if (hasTap())
    drawIcon(p, QRectF(width() - kChainPad - 18, (height() - 18) / 2.0, 18, 18),
             QStringLiteral("chevron_right"), pu.mutedText(), 18);
}

// ---- wait -----------------------------------------------------------------------------------------

FlowChainWait::FlowChainWait(QString text, QWidget* parent) : PaintedWidget(parent), text_(std::move(text)) {
  setObjectName(QStringLiteral("chainWait"));
  setFixedHeight(28);
}

QSize FlowChainWait::sizeHint() const {
  // The text starts at 30 and ends 10 before the right edge, which makes 40; the other 4 are slack
  // that also absorbs the rounding down to int.
  return {int(QFontMetricsF(chainSmallFont()).horizontalAdvance(text_) + 44), 28};
}

void FlowChainWait::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  p.fillPath(pill, pu.sunken());
  p.setPen(QPen(pu.line(), 1));
  p.drawPath(pill);
  drawIcon(p, QRectF(10, 6, 16, 16), QStringLiteral("schedule"), pu.mutedText(), 15);
  puDrawLine(p, text_, chainSmallFont(), pu.softText(), {30, 0}, width() - 40, height());
}

// ---- chain ----------------------------------------------------------------------------------------

namespace {

// The thin line between two items.
class FlowChainLink : public QWidget {
 public:
  FlowChainLink() {
    setObjectName(QStringLiteral("chainLink"));
    setFixedSize(2, 18);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Pu::now().strongLine());
  }
};

}  // namespace

// Every item goes through add() in reading order, since that order is the column. Step indices
// count from 0 over steps alone, without the journey's e-mail or the condition cards.
FlowChain::FlowChain(const Json& flow, const Json& steps, const Json& journey,
                     std::function<void(int)> onStep, std::function<void()> onJourney, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FlowChain"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 4, 0, 4);
  col->setSpacing(0);
  const QString type = asText(json::at(flow, "type"));
  const bool schedule = type == u"schedule";
  using Role = FlowChainNode::Role;
  add(new FlowChainNode(Role::start, QStringLiteral("bolt"),
                        QStringLiteral("শুরু: ") + asText(json::at(flow, "trigger")), flowTypeText(type), {},
                        {}, false, {}));
  // Besides adding the journey's cards, this shifts the visible step numbers by one, because the
  // journey's e-mail is shown as step 1.
  const bool hasJourney = !journey.is_null();
  if (hasJourney) {
    const Json j = asMap(journey);
    const bool pushOn = isTrue(json::at(j, "push_on"));
    const bool emailOn = isTrue(json::at(j, "email_on"));
    const bool bothNow = asText(json::at(j, "flow")) == u"both_now";
    // Left empty when the push console isn't allowed, which makes the card untappable and
    // arrowless. The lambda may hold a bare this because its card is a child of this chain.
    std::function<void()> openPush;
    if (commCanPush())
      openPush = [this]() {
        PageRoutes::open(this, PageRoute::pushConsole, QVariant::fromValue(ConsoleStart{1, {}, {}, {}}));
      };
    push_ =
        new FlowChainNode(Role::push, QStringLiteral("notifications"),
                          QStringLiteral("নোটিফিকেশন — ") + asText(json::at(j, "push_label")),
                          pushOn ? QStringLiteral("নোটিফিকেশন সেকশন থেকে যায় · ") + asText(json::at(j, "who"))
                                 : QStringLiteral("নোটিফিকেশন বন্ধ — সরাসরি ইমেইল"),
                          {}, {}, !pushOn, openPush);
    add(push_);
    // When both go out together there is nothing to wait for: the pill is left out and a badge on
    // the e-mail says so.
    if (!bothNow) {
      auto* wait =
          new FlowChainWait(pushOn ? QStringLiteral("সাড়া না পেলে ইমেইল") : QStringLiteral("সাথে সাথে"));
      waits_ << wait;
      add(wait);
    }
    QList<FlowChainNode::Badge> badges;
    if (!emailOn) badges << FlowChainNode::Badge{QStringLiteral("বন্ধ"), PuTone::neutral};
    if (bothNow) badges << FlowChainNode::Badge{QStringLiteral("নোটিফিকেশনের সাথে একসাথে"), PuTone::neutral};
    journey_ = new FlowChainNode(
        Role::mail, QStringLiteral("mail"), QStringLiteral("ধাপ ১ · ") + asText(json::at(j, "label")),
        chainQuoted(json::at(j, "email")), badges, chainFigures(json::at(j, "stats")), !emailOn, onJourney);
    add(journey_);
  }
  // A step's days count from the start of the flow, not from the step before, so the wait is the
  // difference to the previous step. Days 0, 3 and 7 read as at once, a wait of 3 (day 3) and a
  // wait of 4 (day 7). A gap of zero or less reads as at once on the first step and as the same
  // day on later ones.
  qint64 prev = 0;
  int i = 0;
  for (const Json& raw : asList(steps)) {
    const Json s = asMap(raw);
    const qint64 d = crm_lux::lxN(json::at(s, "days"));
    const qint64 gap = d - prev;
    QString waitText;
    if (schedule)
      waitText = isTrue(json::at(s, "smart")) ? QStringLiteral("নির্দিষ্ট দিনে")
                                              : QStringLiteral("নির্দিষ্ট দিন ও সময়ে");
    else if (gap > 0)
      waitText = toBn(QString::number(gap)) + QStringLiteral(" দিন অপেক্ষা (শুরুর ") + toBn(QString::number(d)) +
                 QStringLiteral(" দিন পর)");
    else
      waitText = i == 0 ? QStringLiteral("সাথে সাথে") : QStringLiteral("একই দিনে");
    auto* wait = new FlowChainWait(waitText);
    waits_ << wait;
    add(wait);
    const QString cond = asText(json::at(s, "cond_label"));
    // The condition gets its own card between the wait and the e-mail. It counts in nodes() but
    // not in stepNodes(), so positions in the two lists differ.
    if (!cond.isEmpty())
      add(new FlowChainNode(Role::condition, QStringLiteral("call_split"), QStringLiteral("শর্ত"),
                            cond + QStringLiteral(" — না হলে এই ধাপটা বাদ"), {}, {}, false, {}));
    const bool on = isTrue(json::at(s, "on"));
    QList<FlowChainNode::Badge> badges;
    if (!on) badges << FlowChainNode::Badge{QStringLiteral("বন্ধ"), PuTone::neutral};
    // A second subject is what marks an A/B test; until a winner is recorded, the badge shows it
    // as running.
    if (!asText(json::at(s, "subject_b")).isEmpty()) {
      const Json& winner = json::at(s, "ab_winner");
      badges << FlowChainNode::Badge{winner.is_null()
                                         ? QStringLiteral("A/B চলছে")
                                         : QStringLiteral("A/B — জয়ী ") + asText(json::at(winner, "winner")),
                                     PuTone::primary};
    }
    // In a scheduled flow the wait pill already tells smart steps from the others, so no badge
    // repeats it.
    if (isTrue(json::at(s, "smart")) && !schedule)
      badges << FlowChainNode::Badge{QStringLiteral("স্মার্ট সময়"), PuTone::neutral};
    const qint64 waiting = crm_lux::lxN(json::at(s, "waiting"));
    if (waiting > 0)
      badges << FlowChainNode::Badge{
          QStringLiteral("অপেক্ষায় ") + crm_lux::lxCount(waiting) + QStringLiteral(" জন"), PuTone::neutral};
    if (isTrue(json::at(s, "customized")))
      badges << FlowChainNode::Badge{QStringLiteral("বদলানো"), PuTone::warn};
    std::function<void()> open;
    // i is copied because the loop goes on changing it. Without onStep the card gets no tap at
    // all.
    if (onStep) open = [onStep, i]() { onStep(i); };
    // The number shown starts at 2 after a journey and at 1 otherwise, yet the tap still reports
    // i: the first step after a journey reads 2 and opens index 0.
    auto* node = new FlowChainNode(Role::mail, QStringLiteral("mail"),
                                   QStringLiteral("ধাপ ") + toBn(QString::number(i + (hasJourney ? 2 : 1))) +
                                       QStringLiteral(" · ") + asText(json::at(s, "label")),
                                   chainQuoted(json::at(s, "email")), badges,
                                   chainFigures(json::at(s, "stats")), !on, open);
    stepNodes_ << node;
    add(node);
    prev = d;
    ++i;
  }
  add(new FlowChainNode(Role::exit, QStringLiteral("logout"), QStringLiteral("বের হয়ে যান যদি"),
                        asText(json::at(flow, "goal")) +
                            QStringLiteral(" · ইমেইল বন্ধ করেন · \"যোগাযোগ করবেন না\" · সানসেট · ধারা শেষ"),
                        {}, {}, false, {}));
}

// The cast relies on the constructor having installed a QVBoxLayout before the first call. Waits
// aren't recorded here; the constructor puts them in waits_ itself.
void FlowChain::add(QWidget* item) {
  auto* col = static_cast<QVBoxLayout*>(layout());
  if (items_++ > 0) col->addWidget(new FlowChainLink, 0, Qt::AlignHCenter);
  if (auto* node = qobject_cast<FlowChainNode*>(item)) {
    nodes_ << node;
    // With an alignment the layout gives the item no more width than its hint, 480 for a card, so
    // wide pages show a centred column.
    col->addWidget(node, 0, Qt::AlignHCenter);
  } else {
    col->addWidget(item, 0, Qt::AlignHCenter);
  }
}

// The journey's own wait comes first when it has one, so the list can be one longer than the
// steps.
QStringList FlowChain::waitTexts() const {
  QStringList out;
  for (FlowChainWait* w : waits_) out << w->text();
  return out;
}
