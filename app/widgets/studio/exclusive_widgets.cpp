/*
 * Builds and paints the widgets that ask whether a story stays on this one platform, show the
 * answer once it is locked, explain the question in a dialog, and carry a reviewer's message back
 * to the writer. A tap on an option only reports the answer through a callback; the chooser
 * changes when its owner calls setValue, which builds both options anew and hands them the earlier
 * value so that they can fade from the old look. The chooser, the locked card and the dialog draw
 * on the same functions for titles, rules and the support address, so their wording agrees. The
 * discs, boxes and chips at the top are painted pieces that these larger widgets put into their
 * layouts.
 */
#include "exclusive_widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "build_settings.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/toast.h"

namespace {
// These values are 0xAARRGGBB, so the leading FF means opaque. Where a softer tone is needed, the
// alpha is set at the place of use.
constexpr quint32 kPaleViolet = 0xFFB3A6FF;
constexpr quint32 kChipGreen = 0xFF34D399;
constexpr quint32 kChipRed = 0xFFFF6B6B;
constexpr quint32 kAmber = 0xFFFFC75F;
constexpr quint32 kPaleText = 0xFFE6E3FF;
constexpr quint32 kRevisionOrange = 0xFFFF9F5A;

// The strength is a percentage, unlike the 0 to 255 alpha that RuleChip sets on its colours.
QColor violetAt(double pct) { return withAlphaPct(argb(studio::kViolet), pct); }

// Fills both the chosen yes option and the locked card of an exclusive story. It is dark in either
// theme, which is why text and chips on top of it take light colours even when the theme is light.
QLinearGradient depthGradient() {
  return alignedGradient({-1, -1}, {1, 1},
                         {{0.0, argb(0xFF2A2163)}, {0.5, argb(0xFF3A1F55)}, {1.0, argb(0xFF4A1C3E)}});
}

// Marks the exclusive answer wherever it appears as a disc: on the chosen yes option, on the
// locked card and at the head of the dialog.
QLinearGradient studioGradientBox() {
  return alignedGradient({-1, -1}, {1, 1},
                         {{0.0, argb(0xFF8B7CFF)}, {0.5, argb(0xFFC66BFF)}, {1.0, argb(0xFFFF6B9A)}});
}

// A disc with a brush and, inside, an emoji or an icon.
class ExclusiveDisc : public QWidget {
 public:
  // `size` is the diameter of the disc, not of the widget, which grows when there is a shadow.
  // `glyph` sizes the icon and the emoji alike, and `iconColour` is also the pen for the emoji
  // text.
  ExclusiveDisc(double size, QBrush fill, QString emoji, QString icon = {}, QColor iconColour = Qt::white,
                double glyph = 18, std::optional<QPen> ring = {}, BoxShadows shadow = {})
      : fill_(std::move(fill)),
        emoji_(std::move(emoji)),
        icon_(std::move(icon)),
        iconColour_(iconColour),
        glyph_(glyph),
        ring_(ring),
        shadow_(std::move(shadow)) {
    // A widget cannot paint outside its own rectangle, so a shadow needs 10 px of room on each
    // side. The dialog's disc of 60 thus becomes a widget of 80 × 80, while a disc without a
    // shadow keeps exactly its size.
    const int room = shadow_.empty() ? 0 : 10;
    setFixedSize(int(size) + 2 * room, int(size) + 2 * room);
    room_ = room;
  }

  // Kept apart from paintEvent so that ExclusiveDiscFade can draw a hidden disc with its own
  // painter. It measures by this disc's rect(), which setFixedSize has already set although the
  // disc is never shown, and it leaves the painter's opacity alone so that the caller can fade it.
  void paintDisc(QPainter& p) const {
    const QRectF r = QRectF(rect()).adjusted(room_, room_, -room_, -room_);
    if (!shadow_.empty()) paintBoxShadows(p, r, r.width() / 2, shadow_);
    p.setPen(ring_ ? *ring_ : QPen(Qt::NoPen));
    p.setBrush(fill_);
    // A pen is centred on the outline. Pulling the circle in by 0.75 keeps the whole of a 1.5 px
    // ring inside the disc's area; a ring of another width would need another inset.
    p.drawEllipse(ring_ ? r.adjusted(0.75, 0.75, -0.75, -0.75) : r);
    if (!icon_.isEmpty()) drawIcon(p, r, icon_, iconColour_, glyph_);
    if (!emoji_.isEmpty()) {
      p.setFont(luxTextFont(glyph_));
      p.setPen(iconColour_);
      p.drawText(r, Qt::AlignCenter, emoji_);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintDisc(p);
  }

 private:
  QBrush fill_;
  QString emoji_, icon_;
  QColor iconColour_;
  double glyph_;
  std::optional<QPen> ring_;
  BoxShadows shadow_;
  int room_ = 0;
};

// A disc moving from an old look to a new one: the old one under, the new one growing in with the
// given amount (0 to 1). Both looks are painted from hidden discs of the same size.
class ExclusiveDiscFade : public QWidget {
 public:
  // Takes over both discs as children, so they are deleted with it. The size comes from the new
  // look alone, so the two must be equally large. `shown` is asked again at each paint; without it
  // the new look is simply painted in full.
  ExclusiveDiscFade(ExclusiveDisc* from, ExclusiveDisc* to, std::function<double()> shown)
      : from_(from), to_(to), shown_(std::move(shown)) {
    for (ExclusiveDisc* d : {from_, to_}) {
      d->setParent(this);
      // An explicit hide() keeps the discs from appearing as ordinary children when this widget is
      // shown; they serve only as sources for paintDisc.
      d->hide();
    }
    setFixedSize(to_->size());
  }
  ExclusiveDisc* shownDisc() const { return to_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = shown_ ? std::clamp(shown_(), 0.0, 1.0) : 1.0;
    // The old disc stays at full strength until the new one has arrived, then is left out
    // altogether. If it were still painted at 1, it would show through a translucent fill or an
    // empty ring.
    if (t < 1) from_->paintDisc(p);
    p.setOpacity(t);
    to_->paintDisc(p);
  }

 private:
  ExclusiveDisc* from_;
  ExclusiveDisc* to_;
  std::function<double()> shown_;
};

// A rounded box painted behind its layout: a brush, a border and corners.
class ExclusiveBox : public QWidget {
 public:
  ExclusiveBox(QBrush fill, QPen border, double radius)
      : fill_(std::move(fill)), border_(border), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border_);
    p.setBrush(fill_);
    // Half the border lies outside the outline, so the box is pulled in by that half: a 1 px
    // border gives 0.5. With Qt::NoPen there is nothing to make room for, and the fill reaches the
    // edge.
    const double in = border_.style() == Qt::NoPen ? 0 : border_.widthF() / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(in, in, -in, -in), radius_, radius_);
  }

 private:
  QBrush fill_;
  QPen border_;
  double radius_;
};

// One rule chip: a check or a cross and the label.
class RuleChip : public QWidget {
 public:
  // `dark` means the ground the chip lies on, not necessarily the theme: it is also true for a
  // chip on a lit card in the light theme.
  RuleChip(QString label, bool allowed, bool dark)
      : label_(std::move(label)), allowed_(allowed), dark_(dark) {
    const QFontMetrics fm(luxTextFont(10.5, 700));
    // The sum mirrors paintEvent: 10 before the icon, 13 for the icon, 3 between, then the label
    // and 12 after it. The text therefore starts at 10 + 13 + 3 = 26. Change these numbers or the
    // font in both places together, or the label gets cut off.
    setFixedSize(fm.horizontalAdvance(label_) + 10 + 13 + 3 + 12, 24);
  }
  QColor hue() const { return argb(allowed_ ? kChipGreen : kChipRed); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = hue();
    // These alphas run to 255: 36 is about 14 percent, 26 about 10, and the border's 89 about 35.
    fill.setAlpha(dark_ ? 36 : 26);
    QColor border = hue();
    border.setAlpha(89);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius gives a full pill: 24 less the two half pixels is 23, so the
    // radius is 11.5.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    drawIcon(p, QRectF(10, 0, 13, height()), allowed_ ? QStringLiteral("check") : QStringLiteral("close"),
             hue(), 13);
    p.setFont(luxTextFont(10.5, 700));
    p.setPen(dark_ ? argb(kPaleText) : argb(0xFF16142A));
    p.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
  }

 private:
  QString label_;
  bool allowed_, dark_;
};

// The option texts as one explanation line.
QString exclusiveExplanation() {
  return QStringLiteral(
      "গল্পটি শুধু ভেলুমানেই থাকবে। অন্য কোনো অ্যাপ, ওয়েবসাইট, ছাপা বই বা সোশ্যাল মিডিয়ায় এটি দেওয়া "
      "যাবে না। বদলে গল্পে \"এক্সক্লুসিভ\" ব্যাজ বসবে আর এটি \"প্রিমিয়াম এক্সক্লুসিভ সংগ্রহ\"-এ "
      "আলাদা করে দেখাবে।");
}

// Hands back the same label so that it can be wrapped inside an addWidget call. A label marked
// this way lets the press fall through to the widget beneath it.
QLabel* passTaps(QLabel* l) {
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}
}  // namespace

// ---- shared pieces --------------------------------------------------------------------------------

namespace studio {
// Each entry pairs a place with whether the story may appear there; the flag picks the chip's tick
// or cross and its colour. Here just the first place is allowed.
ExclusiveRules exclusiveRules() {
  return {{QStringLiteral("ভেলুমান"), true},
          {QStringLiteral("অন্য অ্যাপ/ওয়েবসাইট"), false},
          {QStringLiteral("ছাপা বই"), false},
          {QStringLiteral("সোশ্যাল মিডিয়া"), false}};
}

// Social media stays forbidden under this answer too; what it opens up is other apps and websites.
// The texts of exclusiveOptionText and the locked card say the same and must change along with
// this list.
ExclusiveRules openRules() {
  return {{QStringLiteral("ভেলুমান"), true},
          {QStringLiteral("অন্য অ্যাপ/ওয়েবসাইট"), true},
          {QStringLiteral("ফেসবুক/সোশ্যাল মিডিয়া"), false}};
}

// The one source of the address for the lock note, the mail chip, the mail link and the clipboard
// copy, so what the user reads is also what gets mailed or copied.
QString supportAddress() { return QString::fromUtf8(BuildSettings::supportEmail); }

// Returns emoji, title and explanation in that order. The chooser's options and the dialog's rows
// both read it, so a writer meets the same words in both.
ExclusiveOptionText exclusiveOptionText(bool yes) {
  if (yes) return {QStringLiteral("💎"), QStringLiteral("হ্যাঁ — শুধু ভেলুমানে"), exclusiveExplanation()};
  return {QStringLiteral("🌐"), QStringLiteral("না — অন্য জায়গাতেও দেব"),
          QStringLiteral("গল্পটি ভেলুমানে তো থাকবেই, পাশাপাশি অন্য বই-অ্যাপ বা ওয়েবসাইটেও দিতে পারবেন। শুধু "
                         "ফেসবুকসহ কোনো সোশ্যাল মিডিয়ায় গল্পটি দেওয়া যাবে না।")};
}

// The flow layout wraps the chips on a narrow card. `onDark` forces the light-on-dark colours for
// a caller whose card is dark in a light theme; in a dark theme it makes no difference.
QWidget* _ruleChips(const LuxColors& colors, const ExclusiveRules& rules, bool onDark) {
  auto* box = new QWidget;
  // Mouse events pass this box and its chips by, so a tap on a chip counts as a tap on the card
  // that holds it.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* flow = new FlowLayout(box, 6, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const auto& [label, allowed] : rules)
    flow->addWidget(new RuleChip(label, allowed, onDark || colors.isDark));
  return box;
}

// The dialog's still counterpart of an ExclusiveOption: same words and chips, but nothing to tap
// and no chosen state. A single `tint` colours it, faintly for the fill and more strongly for the
// border.
QWidget* _explainRow(const LuxColors& colors, const QString& emoji, const QString& title, const QString& text,
                     const QColor& tint, const ExclusiveRules& rules) {
  auto* box = new ExclusiveBox(withAlphaPct(tint, 8), QPen(withAlphaPct(tint, 30), 1), 16);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(12, 12, 12, 12);
  col->setSpacing(0);
  col->addWidget(textLabel(emoji + QStringLiteral("  ") + title, 13.5, 800, colors.text(), 0, true));
  col->addSpacing(5);
  col->addWidget(textLabel(text, 11.5, 400, colors.textMuted(), 1.55));
  col->addSpacing(8);
  col->addWidget(_ruleChips(colors, rules));
  return box;
}

// Stands under the chooser and in the dialog, so the writer is told that the choice is final
// before making it.
QWidget* _lockNote(const LuxColors& colors) {
  const bool dark = colors.isDark;
  auto* box = new ExclusiveBox(withAlphaPct(argb(kAmber), dark ? 10 : 14),
                               QPen(withAlphaPct(argb(kAmber), 35), 1), 12);
  box->setObjectName(QStringLiteral("lockNote"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(7);
  auto* lock = new Icon(QStringLiteral("lock"), 15, dark ? argb(kAmber) : argb(0xFFB7791F));
  lock->setOutlined(true);
  row->addWidget(lock, 0, Qt::AlignTop);
  // The stretch of 1 gives the text all the width that the icon leaves, and the icon stays beside
  // the first line when the text wraps.
  row->addWidget(textLabel(QStringLiteral("একবার বেছে নিলে নিজে আর বদলানো যাবে না। বদলাতে চাইলে কারণ লিখে ") +
                               supportAddress() + QStringLiteral("-এ ইমেইল করুন।"),
                           11, 400, dark ? argb(0xFFFFE2A8) : argb(0xFF8A5A0B), 1.5),
                 1);
  return box;
}
}  // namespace studio

QWidget* exclusiveMeaningStrip(const LuxColors& colors) {
  const bool dark = colors.isDark;
  auto* box = new ExclusiveBox(alignedGradient({-1, 0}, {1, 0},
                                               {{0.0, violetAt(dark ? 16 : 10)},
                                                {1.0, withAlphaPct(argb(0xFFFF6B9A), dark ? 10 : 6)}}),
                               QPen(violetAt(28), 1), 14);
  box->setObjectName(QStringLiteral("meaningStrip"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(8);
  row->addWidget(studio::textLabel(QStringLiteral("💡"), 15, 400, colors.text(), 0, false), 0, Qt::AlignTop);
  row->addWidget(
      studio::textLabel(QStringLiteral("এক্সক্লুসিভ মানে — আপনার গল্পটি শুধু ভেলুমানেই পাওয়া যাবে, আর কোথাও নয়।"),
                        12, 600, colors.text(), 1.5),
      1);
  return box;
}

// ---- chooser --------------------------------------------------------------------------------------

ExclusiveOption::ExclusiveOption(const LuxColors& colors, bool yes, std::optional<bool> value,
                                 std::function<void(bool)> onTap, std::optional<std::optional<bool>> previous,
                                 QWidget* parent)
    : TapWidget({}, parent),
      colors_(colors),
      yes_(yes),
      chosen_(value && *value == yes),
      wasChosen_(previous ? (*previous && **previous == yes) : chosen_) {
  // The option reports its own fixed answer and toggles nothing, so tapping the chosen option
  // again reports the same answer once more.
  if (onTap) setOnTap([onTap = std::move(onTap), yes]() { onTap(yes); });
  // `previous` has two levels: an empty outer value means a first build, where wasChosen_ equals
  // chosen_ and nothing moves; an empty inner value means that nothing had been chosen. Going from
  // no answer to yes animates just the yes option, since no was and stays unchosen. Going from yes
  // to no animates both.
  if (wasChosen_ != chosen_) {
    look_ = new AnimDriver(this, 220, AnimDriver::Mode::Once);
    look_->start();
  }
  // The label and chip colours are settled once here and take the new look immediately; only the
  // card, the option disc and the tick fade.
  const bool lit = isLit();
  const auto text = studio::exclusiveOptionText(yes);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(12);
  // The option disc and the tick move from the old look with the card, in the same 220 ms.
  const auto shown = [this]() { return shownLook(); };
  // Builds the option disc for either state, so the same code yields the old and the new look.
  // Only a chosen yes gets the gradient; the no option has the same fill in both states.
  const auto disc = [&](bool chosen) {
    const QBrush fill = chosen && yes
                            ? QBrush(studioGradientBox())
                            : QBrush(withAlphaPct(yes ? argb(studio::kViolet) : colors.textMuted(), 12));
    return new ExclusiveDisc(40, fill, text.emoji);
  };
  // Both states are 22 px wide, as ExclusiveDiscFade requires. A chosen tick is a filled disc with
  // a check, an unchosen one is just a ring with no fill.
  const auto tick = [&](bool chosen) {
    if (chosen)
      return new ExclusiveDisc(22, yes ? QBrush(Qt::white) : QBrush(colors.textMuted()), {},
                               QStringLiteral("check"), yes ? argb(0xFF5B4BFF) : QColor(Qt::white), 15);
    return new ExclusiveDisc(22, Qt::NoBrush, {}, {}, Qt::white, 15, QPen(violetAt(50), 1.5));
  };
  // The callback holds `this`, which is sound because the fade is a child of the option and goes
  // with it. Without an animation shownLook gives 1, so only the new disc is drawn.
  auto* optionDisc = new ExclusiveDiscFade(disc(wasChosen_), disc(chosen_), shown);
  optionDisc->setObjectName(QStringLiteral("optionDisc"));
  disc_ = optionDisc;
  row->addWidget(optionDisc, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(
      passTaps(studio::textLabel(text.title, 14, 800, lit ? QColor(Qt::white) : colors.text(), 0, true)), 1);
  tick_ = new ExclusiveDiscFade(tick(wasChosen_), tick(chosen_), shown);
  tick_->setObjectName(QStringLiteral("tick"));
  head->addWidget(tick_, 0, Qt::AlignTop);
  col->addLayout(head);
  col->addSpacing(4);
  col->addWidget(passTaps(
      studio::textLabel(text.explanation, 11.5, 400, lit ? argb(kPaleText) : colors.textMuted(), 1.55)));
  col->addSpacing(8);
  chips_ = studio::_ruleChips(colors, yes ? studio::exclusiveRules() : studio::openRules(), lit);
  col->addWidget(chips_);
  row->addLayout(col, 1);
  // Makes the whole card one tap target. This has to come after the column has joined `row`: until
  // then the widgets in that column have no parent, and findChildren would not reach them.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The transparent answer for a chosen yes is not what ends up on screen, since paintCard fills
// that case with depthGradient.
QColor ExclusiveOption::fillOf(bool chosen) const {
  if (chosen && yes_) return Qt::transparent;
  if (chosen) return withAlphaPct(colors_.textMuted(), 10);
  // On a dark theme this is white at 0x0D of 0xFF, about 5 percent; on a light theme it is solid
  // white.
  return colors_.isDark ? argb(0x0DFFFFFF) : argb(0xFFFFFFFF);
}

QColor ExclusiveOption::borderOf(bool chosen) const {
  if (chosen && yes_) return argb(kPaleViolet);
  if (chosen) return colors_.textMuted();
  return violetAt(22);
}

// How far the new look has come in, for the card and both discs alike, so that they stay in step.
// It is 1 when no animation was made or it has ended; in between, the curve starts fast and
// settles slowly.
double ExclusiveOption::shownLook() const {
  if (!look_ || !look_->isRunning()) return 1.0;
  return curves::apply(curves::easeOutCubic(), look_->value());
}

// Draws one complete look of the card. The opacity is set between save and restore so that it does
// not carry over into the next call on the same painter.
void ExclusiveOption::paintCard(QPainter& p, bool chosen, double opacity) const {
  p.save();
  p.setOpacity(opacity);
  const double width = chosen ? 1.6 : 1.0;
  // Half the border width goes inside: 0.8 for a chosen card with its 1.6 px border, 0.5 for the
  // other. Otherwise the outer half of the stroke would be clipped by the widget's edge.
  const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  if (chosen && yes_) {
    paintBoxShadows(p, r, 18, {BoxShadow{violetAt(40), {0, 10}, 26, -8}});
    p.setBrush(depthGradient());
  } else {
    p.setBrush(fillOf(chosen));
  }
  p.setPen(QPen(borderOf(chosen), width));
  p.drawRoundedRect(r, 18, 18);
  p.restore();
}

void ExclusiveOption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The old look under the new one, the new one growing in.
  const double t = shownLook();
  // Once the fade is over the old look must not be painted, because some of the fills are
  // translucent and would let it show through.
  if (t < 1) paintCard(p, wasChosen_, 1.0);
  paintCard(p, chosen_, t);
}

ExclusiveChoice::ExclusiveChoice(const LuxColors& colors, std::optional<bool> value,
                                 std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      value_(value),
      onChanged_(std::move(onChanged)),
      lay_(new QVBoxLayout(this)) {
  lay_->setContentsMargins(0, 0, 0, 0);
  lay_->setSpacing(10);
  lay_->addWidget(exclusiveMeaningStrip(colors_));
  // Called between the strip and the lock note because the first build appends its options at the
  // end of the layout. Later builds replace them in place, so the order holds.
  build();
  lay_->addWidget(studio::_lockNote(colors_));
}

void ExclusiveChoice::build() {
  // A tap changes neither value_ nor the look; it only tells the owner. The options move when the
  // owner answers with setValue.
  const auto report = [this](bool yes) {
    if (onChanged_) onChanged_(yes);
  };
  // The look to fade from. value_ already holds the new answer by now, so shown_, the value of the
  // last build, is the only record of the old one and must be read before it is overwritten below.
  // A null yes_ marks the first build, which passes nothing and so does not animate.
  const auto before = yes_ ? std::optional<std::optional<bool>>(shown_) : std::nullopt;
  auto* yes = new ExclusiveOption(colors_, true, value_, report, before);
  auto* no = new ExclusiveOption(colors_, false, value_, report, before);
  shown_ = value_;
  if (yes_) {
    // Replacing keeps each option's place between the strip and the note; adding would put the new
    // ones below the note.
    lay_->replaceWidget(yes_, yes);
    lay_->replaceWidget(no_, no);
    // Deletion waits for the event loop because setValue may be running inside the tap handler of
    // the very option being replaced. Deleting that option at once would destroy an object whose
    // method is still on the stack.
    yes_->deleteLater();
    no_->deleteLater();
  } else {
    lay_->addWidget(yes);
    lay_->addWidget(no);
  }
  yes_ = yes;
  no_ = no;
}

// An unchanged value returns early, so repeated calls neither rebuild the options nor restart a
// fade. onChanged_ is not called from here, so an owner may call this from that callback without
// looping.
void ExclusiveChoice::setValue(std::optional<bool> value) {
  if (value == value_) return;
  value_ = value;
  build();
}

// ---- locked card ----------------------------------------------------------------------------------

ExclusiveLockedCard::ExclusiveLockedCard(const LuxColors& colors, bool exclusive, QString storyTitle,
                                         QWidget* parent)
    : QWidget(parent), colors_(colors), exclusive_(exclusive), storyTitle_(std::move(storyTitle)) {
  // The exclusive card is dark in both themes and uses fixed light colours. The other one lies on
  // glass and follows the theme, and the same split runs through the rest of this constructor.
  const QColor soft = exclusive ? argb(kPaleText) : colors.textMuted();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(new ExclusiveDisc(
      40, exclusive ? QBrush(studioGradientBox()) : QBrush(withAlphaPct(colors.textMuted(), 15)),
      exclusive ? QStringLiteral("💎") : QStringLiteral("🌐")));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(
      studio::textLabel(exclusive ? QStringLiteral("ভেলুমান এক্সক্লুসিভ") : QStringLiteral("এক্সক্লুসিভ নয়"), 14.5,
                        800, exclusive ? QColor(Qt::white) : colors.text()));
  titles->addWidget(
      studio::textLabel(exclusive ? QStringLiteral("গল্পটি শুধু ভেলুমানেই থাকবে")
                                  : QStringLiteral("অন্য অ্যাপ/ওয়েবসাইটেও দেওয়া যাবে (সোশ্যাল মিডিয়া ছাড়া)"),
                        11.5, 400, soft));
  // The stretch on the titles pushes the lock disc to the right edge.
  top->addLayout(titles, 1);
  const QColor lockColour = exclusive ? QColor(Qt::white) : colors.textMuted();
  top->addWidget(
      new ExclusiveDisc(30, withAlphaPct(lockColour, 12), {}, QStringLiteral("lock"), lockColour, 15));
  col->addLayout(top);
  col->addSpacing(10);
  col->addWidget(
      studio::_ruleChips(colors, exclusive ? studio::exclusiveRules() : studio::openRules(), exclusive));
  col->addSpacing(10);
  col->addWidget(studio::textLabel(
      QStringLiteral("এটি আর নিজে বদলানো যাবে না। বদলাতে চাইলে কারণ লিখে আমাদের ইমেইল করুন।"), 11.5, 400, soft,
      1.5));
  col->addSpacing(10);
  const QColor ink = exclusive ? QColor(Qt::white) : colors.accentText();
  const QColor base = exclusive ? QColor(Qt::white) : argb(studio::kViolet);
  auto* chip = new ExclusiveBox(withAlphaPct(base, 14), QPen(withAlphaPct(base, 40), 1), 20);
  chip->setObjectName(QStringLiteral("mailChip"));
  chip->setCursor(Qt::PointingHandCursor);
  auto* chipRow = new QHBoxLayout(chip);
  chipRow->setContentsMargins(12, 7, 14, 7);
  chipRow->setSpacing(6);
  auto* mailIcon = new Icon(QStringLiteral("mail"), 16, ink);
  mailIcon->setOutlined(true);
  chipRow->addWidget(mailIcon);
  chipRow->addWidget(studio::textLabel(studio::supportAddress(), 12, 700, ink, 0, false));
  // With the icon and the address letting the mouse through, the release arrives at the chip
  // itself, which is the object the event filter below watches.
  for (QWidget* w : chip->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  mailChip_ = chip;
  col->addWidget(chip, 0, Qt::AlignLeft);
  // A tap on the chip mails support.
  struct Tap : QObject {
    ExclusiveLockedCard* card;
    // The filter is a child of the card, so it is deleted with it and its pointer stays valid for
    // as long as it can be called.
    explicit Tap(ExclusiveLockedCard* c) : QObject(c), card(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      // The type is tested before the cast, since only then is the event known to be a
      // QMouseEvent. A left release is consumed; the press and other buttons go on as usual.
      if (e->type() == QEvent::MouseButtonRelease &&
          static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        card->_mail();
        return true;
      }
      return false;
    }
  };
  chip->installEventFilter(new Tap(this));
}

// Builds a mail draft whose body names the story and its present state and ends at the question
// why, ready for the writer to go on. Subject and body are encoded separately, so a title such as
// "A&B" becomes "A%26B" and stays within its field; a bare "&" would start a new field and cut the
// title short.
QUrl ExclusiveLockedCard::mailLink(const QString& storyTitle, bool exclusive) {
  const QString subject = QStringLiteral("এক্সক্লুসিভ পরিবর্তনের অনুরোধ — ") + storyTitle;
  const QString body = QStringLiteral("গল্পের নাম: ") + storyTitle + QStringLiteral("\nবর্তমান অবস্থা: ") +
                       (exclusive ? QStringLiteral("এক্সক্লুসিভ") : QStringLiteral("এক্সক্লুসিভ নয়")) +
                       QStringLiteral("\nকেন পরিবর্তন করতে চাই: ");
  // Encoded once here; the link is taken as it stands (strict), so nothing decodes "%26" or "%0A" again.
  const QByteArray keep = "-_.!~*'()";
  // The "@" is exempted so that the address stays readable as one, and line breaks in the body
  // become "%0A". The separators "?subject=" and "&body=" are joined in after encoding, as they
  // must keep their meaning.
  const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(studio::supportAddress(), "@") +
                             "?subject=" + QUrl::toPercentEncoding(subject, keep) +
                             "&body=" + QUrl::toPercentEncoding(body, keep);
  return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// Tries the mail program first. With no launcher, a refusal or an exception, the address goes to
// the clipboard instead, so the writer can still reach support.
void ExclusiveLockedCard::_mail() {
  const QUrl link = mailLink(storyTitle_, exclusive_);
  // Becomes null should the card be deleted while the launcher runs. Between the launch and the
  // test of `self`, no member may be touched; the address comes from a free function for that
  // reason.
  QPointer<ExclusiveLockedCard> self(this);
  bool opened = false;
  try {
    if (auto launcher = Platform::urlLauncher()) opened = launcher->launch(link);
  } catch (...) {
    // An exception counts as not opened. It must not escape, because this runs inside a Qt event
    // filter and Qt does not support exceptions passing through its event delivery.
    opened = false;
  }
  if (opened) return;
  const QString address = studio::supportAddress();
  QGuiApplication::clipboard()->setText(address);
  // The copy is made even when the card is gone or hidden; only the message about it needs a
  // visible card.
  if (!self || !self->isVisible()) return;
  pages::_toast(self, QStringLiteral("ইমেইল ঠিকানা কপি হয়েছে: ") + address, {.whileOpen = false, .ms = 4000});
}

void ExclusiveLockedCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Both branches use a radius of 20, so the card keeps its shape whichever state it shows.
  if (exclusive_) {
    paintBoxShadows(p, r, 20, {BoxShadow{violetAt(35), {0, 10}, 26, -10}});
    p.setPen(QPen(withAlphaPct(argb(kPaleViolet), 60), 1));
    p.setBrush(depthGradient());
    p.drawRoundedRect(r, 20, 20);
  } else {
    StudioGlassOptions glass;
    glass.radius = 20;
    studioGlass(colors_, glass).paint(p, rect());
  }
}

// ---- required dialog ------------------------------------------------------------------------------

namespace {
// The dialog explains the two answers but does not take one: its single button just closes it, and
// the choice is still made in the chooser.
class ExclusiveRequiredCard : public QWidget {
 public:
  explicit ExclusiveRequiredCard(const LuxColors& colors) : colors_(colors) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card paints the surface; the scroll area and its page stay clear.
    auto* scroll = seeThroughScroll(
        QStringLiteral("QScrollArea{border:none}#exclusiveRequiredBody{background:transparent}") +
        luxScrollBarCss(colors));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("exclusiveRequiredBody"));
    body->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(18, 22, 18, 18);
    col->setSpacing(0);
    col->addWidget(new ExclusiveDisc(60, studioGradientBox(), {}, QStringLiteral("diamond"), Qt::white, 28,
                                     {}, {BoxShadow{violetAt(50), {}, 24, -6}}),
                   0, Qt::AlignHCenter);
    col->addSpacing(4);
    auto* title = studio::textLabel(QStringLiteral("একটা ছোট্ট সিদ্ধান্ত বাকি"), 19, 700, colors.text());
    QFont tf = title->font();
    // Families are tried in order, so characters that the serif face lacks come from the second
    // one. Editing a copy of the label's font keeps the size and weight set by textLabel.
    tf.setFamilies({kLuxSerifFamily, QStringLiteral("HindSiliguri")});
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    col->addSpacing(6);
    auto* lead =
        studio::textLabel(QStringLiteral("গল্পটি কি শুধু ভেলুমানে থাকবে, নাকি অন্য জায়গাতেও দেবেন? জমা দেওয়ার আগে "
                                         "হ্যাঁ বা না — একটি বেছে নিন।"),
                          12.5, 400, colors.textMuted(), 1.55);
    lead->setAlignment(Qt::AlignCenter);
    col->addWidget(lead);
    col->addSpacing(14);
    col->addWidget(exclusiveMeaningStrip(colors));
    col->addSpacing(10);
    const auto yes = studio::exclusiveOptionText(true);
    const auto no = studio::exclusiveOptionText(false);
    col->addWidget(studio::_explainRow(colors, yes.emoji, yes.title, yes.explanation, argb(studio::kViolet),
                                       studio::exclusiveRules()));
    col->addSpacing(10);
    col->addWidget(studio::_explainRow(colors, no.emoji, no.title, no.explanation, colors.textMuted(),
                                       studio::openRules()));
    col->addSpacing(12);
    col->addWidget(studio::_lockNote(colors));
    col->addSpacing(16);
    // The lambda holds the card itself, and the button sits inside that card, so it cannot outlive
    // what it closes.
    button_ = new StudioGoldButton(
        QStringLiteral("ঠিক আছে, বেছে নিচ্ছি"), {}, [this]() { OverlayHost::close(this); }, false, 48);
    col->addWidget(button_);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    body_ = body;
  }
  bool hasHeightForWidth() const override { return true; }
  // Asks the layout inside the scroll area, since a QScrollArea's own size hint is capped and does
  // not tell the full height of its content at a given width. The card can thus be as tall as its
  // text needs, and it scrolls when it is given less. body_ must therefore have its layout before
  // this is called.
  int heightForWidth(int w) const override { return body_->layout()->totalHeightForWidth(w) + 2; }
  QSize sizeHint() const override { return {440, heightForWidth(440)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintTintBox(p, rect(), colors_.surface(), violetAt(35), 28);
  }

 private:
  LuxColors colors_;
  QWidget* body_;
  StudioGoldButton* button_;
};
}  // namespace

// `colors` is a reference and is read only before the co_await, while the caller's object is sure
// to exist. Code added after the suspension must not use it unless it is copied first. The task
// carries no answer.
QCoro::Task<> showExclusiveRequiredDialog(const QWidget* context, const LuxColors& colors) {
  auto* card = new ExclusiveRequiredCard(colors);
  card->setObjectName(QStringLiteral("exclusiveRequired"));
  co_await showAppDialog(context, card, true);
}

// ---- revision card --------------------------------------------------------------------------------

StudioRevisionCard::StudioRevisionCard(const LuxColors& colors, const QString& comment,
                                       std::optional<QString> subtitle, QString title, QWidget* footer,
                                       QWidget* parent)
    : QWidget(parent), colors_(colors) {
  const bool dark = colors.isDark;
  const QColor orange = argb(kRevisionOrange);
  auto* col = new QVBoxLayout(this);
  // The left margin is wider than the others because paintEvent draws a 4 px strip along that
  // edge.
  col->setContentsMargins(18, 14, 14, 14);
  col->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new ExclusiveDisc(
      38, alignedGradient({-1, 0}, {1, 0}, {{0.0, orange}, {1.0, colors.pink()}}), {},
      QStringLiteral("rate_review"), Qt::white, 19, {}, {BoxShadow{withAlphaPct(orange, 45), {}, 14, -4}}));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  titles->addWidget(studio::textLabel(title, 14, 800, dark ? QColor(Qt::white) : argb(0xFF3A1D08)));
  subtitle_ = studio::textLabel(shownSubtitle(subtitle), 11, 400, withAlphaPct(ink(), 75));
  titles->addWidget(subtitle_);
  head->addLayout(titles, 1);
  auto* chip =
      studio::textLabel(QStringLiteral("সংশোধন"), 10.5, 900, dark ? orange : argb(0xFFB4541A), 0, false);
  chip->setObjectName(QStringLiteral("revisionChip"));
  // The selector names this label, so the rule does not spread to other widgets. The background is
  // written with HexArgb because the plain name() drops the alpha and would turn the 18 percent
  // tint into solid orange.
  chip->setStyleSheet(
      QStringLiteral("#revisionChip{color:%1;background:%2;border-radius:10px;padding:3px 10px;}")
          .arg((dark ? orange : argb(0xFFB4541A)).name(), withAlphaPct(orange, 18).name(QColor::HexArgb)));
  head->addWidget(chip, 0, Qt::AlignVCenter);
  col->addLayout(head);
  col->addSpacing(12);
  // Black at about 22 percent on the dark theme, white at about 75 percent on the light one, so
  // the card's gradient shines through the message box in both.
  auto* box = new ExclusiveBox(dark ? argb(0x38000000) : argb(0xBFFFFFFF), Qt::NoPen, 14);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(8);
  auto* quote = new QLabel(QStringLiteral("❝"));
  quote->setTextFormat(Qt::PlainText);
  quote->setFont(luxSerif(orange, 26, {.weight = 700, .height = 1}).font());
  quote->setStyleSheet(
      QStringLiteral("color:%1;background:transparent").arg(withAlphaPct(orange, 80).name(QColor::HexArgb)));
  row->addWidget(quote, 0, Qt::AlignTop);
  message_ = studio::textLabel(shownComment(comment), 13.2, 400, ink(), 1.65);
  // Lets the reader mark and copy parts of the reviewer's message.
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(message_, 1);
  col->addWidget(box);
  // The footer is optional; once in the layout it belongs to this card and is deleted with it.
  if (footer) {
    col->addSpacing(12);
    col->addWidget(footer);
  }
}

QColor StudioRevisionCard::ink() const { return colors_.isDark ? argb(0xFFFFE6D2) : argb(0xFF5A2E0C); }

// A comment of nothing but spaces or line breaks counts as empty and gets the stand-by sentence,
// so the message box is never blank. Otherwise only the ends are trimmed; line breaks inside the
// text stay.
QString StudioRevisionCard::shownComment(const QString& comment) {
  const QString c = comment.trimmed();
  return c.isEmpty() ? QStringLiteral("রিভিউয়ার কোনো বার্তা লেখেননি।") : c;
}

// No subtitle and an empty one both give the default line. Unlike the comment, the text is not
// trimmed, so a subtitle of a single space is shown as it is.
QString StudioRevisionCard::shownSubtitle(const std::optional<QString>& subtitle) {
  if (!subtitle || subtitle->isEmpty()) return QStringLiteral("ঠিক করে আবার জমা দিলে আবার পর্যালোচনা হবে");
  return *subtitle;
}

void StudioRevisionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = colors_.isDark;
  const QColor orange = argb(kRevisionOrange);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Painted from back to front: the shadow, the panel over it, and the strip last, so that the
  // panel does not cover it.
  paintBoxShadows(p, r, 22, {BoxShadow{withAlphaPct(orange, dark ? 25 : 18), {0, 10}, 28, -10}});
  p.setPen(QPen(withAlphaPct(orange, 55), 1));
  p.setBrush(alignedGradient(
      {-1, -1}, {1, 1},
      dark ? QGradientStops{{0.0, argb(0xFF3A2216)}, {0.5, argb(0xFF2E1A2A)}, {1.0, argb(0xFF1A1426)}}
           : QGradientStops{{0.0, argb(0xFFFFF3E8)}, {0.5, argb(0xFFFFEDF3)}, {1.0, argb(0xFFF6F1FF)}}));
  p.drawRoundedRect(r, 22, 22);
  // The strip on the left edge, its right corners rounded.
  const QRectF strip(0, 18, 4, std::max(0.0, height() - 36.0));
  // The strip starts 18 px down and ends 18 px above the bottom, where the panel's 22 px corners
  // have almost run straight. At a card height of 120 it runs from 18 to 102; below 36 its height
  // is held at 0 rather than turning negative.
  QPainterPath path;
  path.moveTo(strip.topLeft());
  // QRectF::right() is x plus width, here 4, so right minus 4 is the left edge again and this line
  // has no length. The curve that follows uses the strip's whole width; the line only matters if
  // the strip is made wider.
  path.lineTo(strip.right() - 4, strip.top());
  path.quadTo(strip.topRight(), QPointF(strip.right(), strip.top() + 4));
  path.lineTo(strip.right(), strip.bottom() - 4);
  path.quadTo(strip.bottomRight(), QPointF(strip.right() - 4, strip.bottom()));
  path.lineTo(strip.bottomLeft());
  path.closeSubpath();
  // The painter still holds the panel's orange border, which would otherwise outline the strip as
  // well.
  p.setPen(Qt::NoPen);
  p.setBrush(alignedGradient({0, -1}, {0, 1}, {{0.0, orange}, {1.0, colors_.pink()}}));
  p.drawPath(path);
}
