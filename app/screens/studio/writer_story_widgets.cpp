/*
 * Lays out the two groups of a story's page, words and draws the deadline note of a revision, and
 * builds the card that confirms an exclusivity answer. StoryDetailBody has no layout of its own:
 * heightForWidth announces the height and resizeEvent places the groups with the same arithmetic,
 * so both must change together. The note takes two steps, from JSON to a DeadlineNote and from
 * there to a widget. The card hands its answer to OverlayHost::close.
 */
#include "writer_story_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/review/rv_time.h"
#include "core/ui/overlay.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_kit.h"

// ---- body -------------------------------------------------------------------------------------------

StoryDetailBody::StoryDetailBody(QWidget* parent) : QWidget(parent) {
  left_ = new QWidget(this);
  left_->setObjectName(QStringLiteral("leftGroup"));
  right_ = new QWidget(this);
  right_->setObjectName(QStringLiteral("rightGroup"));
  leftLay_ = new QVBoxLayout(left_);
  rightLay_ = new QVBoxLayout(right_);
  for (QVBoxLayout* l : {leftLay_, rightLay_}) {
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
  }
  // The body places its groups by hand, so the policy has to tell an enclosing layout that the
  // height follows the width.
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

// An empty group counts as 0, which lets the callers leave out the gap beside it. Wrapping content
// is asked for its height at exactly this width, because a plain size hint would not follow it.
int StoryDetailBody::groupHeight(const QWidget* g, int w) {
  if (!g->layout() || g->layout()->isEmpty()) return 0;
  const int h = g->layout()->hasHeightForWidth() ? g->layout()->heightForWidth(w) : g->sizeHint().height();
  return std::max(0, h);
}

// Stacked, the gap counts only between two groups that both have height: 100 and 200 give 8 + 100
// + 20 + 200 + 32 = 360. Side by side the taller one decides: 8 + 200 + 32 = 240.
int StoryDetailBody::heightForWidth(int w) const {
  const int inner = std::max(0, w - 2 * kSide);
  int h;
  if (sideBySide(w)) {
    h = std::max(groupHeight(left_, kLeftWidth), groupHeight(right_, inner - kLeftWidth - kGap));
  } else {
    const int lh = groupHeight(left_, inner);
    const int rh = groupHeight(right_, inner);
    h = lh + (lh > 0 && rh > 0 ? kGap : 0) + rh;
  }
  return 8 + h + kBottom;
}

QSize StoryDetailBody::sizeHint() const { return {kWide, heightForWidth(kWide)}; }

void StoryDetailBody::resizeEvent(QResizeEvent*) {
  const int w = width();
  const int inner = std::max(0, w - 2 * kSide);
  if (sideBySide(w)) {
    // At a width of 860, inner is 828 and rw is 828 - 320 - 20 = 488. The left group spans x 16 to
    // 336 and the right one 356 to 844, which leaves the side margin of 16.
    const int rw = inner - kLeftWidth - kGap;
    left_->setGeometry(kSide, 8, kLeftWidth, groupHeight(left_, kLeftWidth));
    right_->setGeometry(kSide + kLeftWidth + kGap, 8, rw, groupHeight(right_, rw));
  } else {
    const int lh = groupHeight(left_, inner);
    left_->setGeometry(kSide, 8, inner, lh);
    // With an empty left group the right one moves up to y 8, without a gap.
    right_->setGeometry(kSide, 8 + lh + (lh > 0 ? kGap : 0), inner, groupHeight(right_, inner));
  }
}

// ---- deadline note ----------------------------------------------------------------------------------

std::optional<DeadlineNote> deadlineNoteOf(const Json& episode, bool dark) {
  const Json& v = json::at(episode, "writer_days_left");
  if (v.is_null()) return std::nullopt;
  const std::optional<qint64> days = parseExactWholeNumber(textForm(v));
  if (!days) return std::nullopt;
  const Json& at = json::at(episode, "writer_deadline_at");
  const QString deadline = rvBdDateTime(textFormOrEmpty(at));
  const Json& p = json::at(episode, "revision_paused");
  const bool paused = isTrue(p) || textForm(p) == QLatin1String("1");
  const LuxColors c(dark);
  // A pause outranks the count: the note is teal, has no bold part and leaves the deadline out,
  // however few days remain.
  if (paused)
    return DeadlineNote{
        QStringLiteral("⏸"),
        {},
        QStringLiteral("ভেলুমান আপনার সময় থামিয়ে রেখেছে — এখন গল্পটি মুছবে না। সুবিধামতো সংশোধন করে "
                       "জমা দিন (বাকি আছে ") +
            luxBn(*days) + QStringLiteral(" দিন)।"),
        c.teal()};
  DeadlineNote n;
  n.sign = QStringLiteral("⏳");
  // 4 days are still amber, 3 are pink. At 0 or below the bold part says that the time is up
  // instead of giving a number.
  n.colour = *days > 3 ? c.amber() : c.pink();
  n.bold = *days > 0 ? QStringLiteral("আর ") + luxBn(*days) + QStringLiteral(" দিন বাকি")
                     : QStringLiteral("সময় শেষ হয়ে গেছে");
  n.rest = QStringLiteral(" — এর মধ্যে সংশোধন করে জমা না দিলে গল্পটি নিজে থেকে মুছে যাবে");
  if (!deadline.isEmpty()) n.rest += QStringLiteral(" (") + deadline + QLatin1Char(')');
  n.rest += QStringLiteral("।");
  return n;
}

// The widget is returned without a parent, so the caller must place it in a layout or delete it.
// Its "plain" property carries the wording without markup.
QWidget* deadlineNoteWidget(const LuxColors& colors, const DeadlineNote& note) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("deadlineNote"));
  box->setProperty("plain", note.text());
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(colourLabel(note.sign, luxTextFont(14), note.colour), 0, Qt::AlignTop);
  // Only our own words and Bengali digits go into this text.
  auto* text = new QLabel;
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  text->setFont(luxTextFont(12.5));
  // One label holds both weights so that they wrap as a single paragraph. The three-argument arg()
  // fills the places in one pass, so a percent sign inside the note is not taken for another
  // place.
  text->setText(QStringLiteral("<span style=\"color:%1\"><b>%2</b>%3</span>")
                    .arg(note.colour.name(), note.bold.toHtmlEscaped(), note.rest.toHtmlEscaped()));
  text->setObjectName(QStringLiteral("deadlineText"));
  row->addWidget(text, 1);
  return box;
}

// ---- exclusivity confirmation -----------------------------------------------------------------------

QString ExclusiveConfirmCard::bodyText(bool yes) {
  return yes ? QStringLiteral("গল্পটি \"ভেলুমান এক্সক্লুসিভ\" হবে — শুধু ভেলুমানেই থাকবে, আর কোথাও দেওয়া যাবে না।")
             : QStringLiteral(
                   "গল্পটি এক্সক্লুসিভ হবে না — ভেলুমানের পাশাপাশি অন্য অ্যাপ/ওয়েবসাইটেও দিতে পারবেন (সোশ্যাল "
                   "মিডিয়া ছাড়া)।");
}

// The colours are kept in a member because paintEvent needs them long after the constructor has
// returned.
ExclusiveConfirmCard::ExclusiveConfirmCard(const LuxColors& colors, bool yes, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setObjectName(QStringLiteral("exclusiveConfirm"));
  setMaximumWidth(420);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(22, 22, 22, 20);
  col->setSpacing(12);
  auto* emblem = new QLabel(yes ? QStringLiteral("💎") : QStringLiteral("🌐"));
  emblem->setTextFormat(Qt::PlainText);
  emblem->setFont(luxTextFont(40));
  emblem->setAlignment(Qt::AlignCenter);
  emblem->setObjectName(QStringLiteral("confirmEmblem"));
  col->addWidget(emblem);
  auto* title = colourLabel(QStringLiteral("নিশ্চিত করুন"), luxSerif(colors.text(), 19, {.weight = 800}).font(),
                            colors.text());
  title->setAlignment(Qt::AlignCenter);
  col->addWidget(title);
  auto* body = colourLabel(bodyText(yes), luxTextFont(13.5), colors.textSoft(), true);
  body->setWordWrap(true);
  body->setAlignment(Qt::AlignCenter);
  body->setObjectName(QStringLiteral("confirmBody"));
  col->addWidget(body);
  const LuxColors& c = colors;
  col->addWidget(
      studioNote(c,
                 QStringLiteral("একবার বেছে নিলে নিজে আর বদলানো যাবে না। বদলাতে চাইলে কারণ লিখে ") +
                     studio::supportAddress() + QStringLiteral("-এ ইমেইল করুন।"),
                 QStringLiteral("🔒"), c.amber()));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  LuxGhostButtonOptions back;
  back.onTap = [this]() { OverlayHost::close(this, false); };
  back.height = 48;
  auto* backButton = new LuxGhostButton(colors, QStringLiteral("আবার দেখি"), back);
  backButton->setObjectName(QStringLiteral("confirmBack"));
  back_ = backButton;
  LuxGradientButtonOptions ok;
  ok.onTap = [this]() { OverlayHost::close(this, true); };
  ok.height = 48;
  auto* okButton = new LuxGradientButton(colors, QStringLiteral("হ্যাঁ, নিশ্চিত"), ok);
  okButton->setObjectName(QStringLiteral("confirmYes"));
  confirm_ = okButton;
  buttons->addWidget(backButton, 1);
  buttons->addWidget(okButton, 1);
  col->addLayout(buttons);
}

void ExclusiveConfirmCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colors_.border2(), 1));
  p.setBrush(colors_.isDark ? QColor::fromRgba(0xFF171A28) : QColor(Qt::white));
  // The half-pixel inset puts the 1-pixel pen on the middle of the outermost pixels: a card 420
  // wide is outlined from 0.5 to 419.5, and no part of the border is cut off.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 26, 26);
}
