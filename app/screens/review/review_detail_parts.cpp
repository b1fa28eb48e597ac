/*
 * Turns an episode record and a palette into finished widgets, keeping no state between calls. The
 * hero and the revision trail read their texts and numbers straight from the record, while the top
 * bar and the load state follow plain arguments and report clicks through the callbacks they are
 * given. The widgets are returned without a parent, so the caller must place them in a layout or
 * own them. Object names are set on the parts so they can be found from outside.
 */
#include "review_detail_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/busy_arc.h"
#include "core/ui/paint.h"
#include "core/ui/box_paint.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_taxonomy.h"
#include "widgets/workflow/workflow_widgets.h"

namespace review_detail {

namespace {

// A box in an accent colour with a stripe down its left edge: the revision trail.
class TrailFrame : public QWidget {
 public:
  TrailFrame(const QColor& colour, bool dark) : colour_(colour), dark_(dark) {
    // The fill drawn below is nearly transparent, so the widget must not paint a background of its
    // own behind it.
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintTintedBox(p, rect(),
                   {.radius = 16,
                    .fill = withAlphaPct(colour_, dark_ ? 8 : 10),
                    .edge = withAlphaPct(colour_, 40),
                    .stripe = colour_});
  }

 private:
  QColor colour_;
  bool dark_;
};

// " (২০২৬-১২-১৩)" for a stamp of at least ten characters, else nothing.
QString datePart(const QString& stamp) {
  // A stamp such as 2026-12-13 09:30:00 keeps its first ten characters and loses the time. An
  // empty or shorter one gives an empty string, so the label gets no empty brackets. The
  // characters are not checked to be a date.
  if (stamp.size() < 10) return {};
  return QStringLiteral(" (") + toBn(stamp.left(10)) + u')';
}

}  // namespace

QWidget* hero(const RvColors& colors, const Json& ep, bool loaded) {
  const qint64 words = [&ep] {
    // A stored count wins even when it is 0; the content is counted only when word_count does not
    // read as a whole number. The cast below gives both returns of the lambda the same type.
    if (const auto n = parseWholeNumber(json::at(ep, "word_count"))) return *n;
    return qint64(countWords(asText(json::at(ep, "content"))));
  }();
  const int lines = int(storyLines(asText(json::at(ep, "content"))).size());
  const qint64 price = wholeNumberOf(json::at(ep, "book_price"));
  auto* card = new RvBox(rvGlass(colors));
  card->setObjectName(QStringLiteral("hero"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  const QString title = textAt(ep, "story_title");
  row->addWidget(new RvMiniCover(ep, 84, 122, title, textAt(ep, "genre"), -0.03), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(7);
  auto* t = new LineClampedText(title, luxSerif(colors.text(), 19, {.weight = 800}).font(), colors.text(), 2);
  t->setObjectName(QStringLiteral("heroTitle"));
  // Holds the whole title, also when the two lines cannot show all of it.
  t->setProperty("text", title);
  col->addWidget(t);
  auto* author = colourLabel(QStringLiteral("লেখক: ") + textAt(ep, "author_name"), luxTextFont(13, 600),
                             colors.textSoft(), true);
  author->setObjectName(QStringLiteral("heroAuthor"));
  col->addWidget(author);
  // A story without a genre gets no label at all, so the column keeps no empty row and no extra
  // spacing for it.
  if (const QString genre = genreLine(ep, true); !genre.isEmpty()) {
    auto* g = colourLabel(genre, luxTextFont(12.5), colors.textMuted(), true);
    g->setObjectName(QStringLiteral("heroGenre"));
    col->addWidget(g);
  }
  auto* badges = new QHBoxLayout;
  badges->setSpacing(8);
  auto* badge = new RvPriceBadge(textAt(ep, "pricing_type"), price, rv::flag(json::at(ep, "is_single_sale")));
  badge->setObjectName(QStringLiteral("heroPrice"));
  badges->addWidget(badge);
  badges->addWidget(new RvStageChip(ep));
  badges->addStretch(1);
  col->addLayout(badges);
  auto* metrics = new QHBoxLayout;
  metrics->setSpacing(8);
  auto* w = new RvMetric(toBn(words) + QStringLiteral(" শব্দ"), true, colors);
  w->setObjectName(QStringLiteral("wordMetric"));
  metrics->addWidget(w);
  // The line count comes from the content field alone, so it waits for the full episode. The word
  // count can be shown earlier because it may come from the stored word_count.
  if (loaded) {
    auto* l = new RvMetric(toBn(lines) + QStringLiteral(" লাইন"), false, colors);
    l->setObjectName(QStringLiteral("lineMetric"));
    metrics->addWidget(l);
  }
  // The pill is left out for a count of 0, so a story its writer never edited shows only its
  // length.
  if (const qint64 edits = wholeNumberOf(json::at(ep, "edit_count")); edits > 0) {
    auto* e = new RvPill(QStringLiteral("✎ লেখক এডিট করেছেন: ") + toBn(edits) + QStringLiteral(" বার"),
                         rvhue::teal, true);
    e->setObjectName(QStringLiteral("editCount"));
    metrics->addWidget(e);
  }
  metrics->addStretch(1);
  col->addLayout(metrics);
  col->addStretch(1);
  row->addLayout(col, 1);
  return card;
}

// Shows up to two insets, the note and then the reply, each left out when its text is blank. The
// closing hint depends on the reply alone.
QWidget* revisionTrail(const RvColors& colors, const Json& ep) {
  auto* box = new TrailFrame(rvhue::amber, colors.isDark);
  box->setObjectName(QStringLiteral("revisionTrail"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(18, 14, 14, 14);
  col->setSpacing(10);
  col->addWidget(colourLabel(QStringLiteral("🔁 এই লেখা আগে সংশোধনে পাঠানো হয়েছিল"), luxTextFont(14, 800),
                             rvInk(rvhue::amber), true));
  // Appends to col at once, so the order of the calls is the order on screen. It captures colors
  // by reference and must not outlive this function. The text wraps and can be selected for
  // copying.
  const auto inset = [&colors, col](const QString& label, const QString& text, const char* name) {
    auto* b = new RvBox(rvInset(colors));
    b->setObjectName(QString::fromLatin1(name));
    auto* bl = new QVBoxLayout(b);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->setSpacing(6);
    auto* head = colourLabel(label, luxTextFont(12, 700), colors.textMuted(), true);
    head->setObjectName(QStringLiteral("trailLabel"));
    bl->addWidget(head);
    bl->addWidget(colourLabel(text, luxTextFont(13), colors.text(), {.wrap = true, .selectable = true}));
    col->addWidget(b);
  };
  // Trimming makes a note or reply of nothing but spaces count as missing.
  const QString note = textAt(ep, "last_revision_note").trimmed();
  const QString reply = textAt(ep, "writer_reply").trimmed();
  if (!note.isEmpty()) {
    QString by = textAt(ep, "last_revision_by").trimmed();
    // A request stored without a name falls back to a general word for a reviewer, so the sentence
    // in the label still has a subject.
    if (by.isEmpty()) by = QStringLiteral("রিভিউয়ার");
    inset(QStringLiteral("📝 ") + by + QStringLiteral(" ঠিক করতে বলেছিলেন") +
              datePart(textAt(ep, "last_revision_at")) + u':',
          note, "trailNote");
  }
  // Both branches below set the hint, so its label is never empty.
  QString hint;
  if (!reply.isEmpty()) {
    inset(QStringLiteral("✍️ লেখকের উত্তর") +
              datePart(textAt(ep, "writer_reply_at")) + u':',
          reply, "trailReply");
    hint = QStringLiteral("লেখক কিছু অংশ ইচ্ছা করে রেখে থাকতে পারেন — তাঁর কথা পড়ে তারপর সিদ্ধান্ত নিন।");
  } else {
    hint = QStringLiteral("লেখক কোনো বার্তা রাখেননি। উপরের নোট অনুযায়ী ঠিক হয়েছে কি না লেখায় মিলিয়ে দেখুন।");
  }
  auto* h = colourLabel(hint, luxTextFont(12.5), colors.textSoft(), true);
  h->setObjectName(QStringLiteral("trailHint"));
  col->addWidget(h);
  col->addWidget(colourLabel(
      QStringLiteral(
          "ℹ️ Approve করলে এই নোট ও বার্তা মুছে যাবে।"),
      luxTextFont(11.5), colors.textMuted(), true));
  return box;
}

QWidget* topBar(const RvColors& colors, const QString& status, bool canEditInfo,
                const TopBarActions& actions) {
  // Any status other than approved or rejected, pending included, gets the workspace subtitle.
  const QString subtitle = status == rv::kApproved ? QStringLiteral("প্রকাশিত কন্টেন্ট ইন্সপেক্টর")
                           : status == rv::kRejected ? QStringLiteral("বাতিল হওয়া গল্প")
                                                     : QStringLiteral("রিভিউ ওয়ার্কস্পেস");
  QWidget* trailing = nullptr;
  // Tested before canEditInfo, because the rule behind that flag does not look at the status: an
  // approver on the first episode of an approved story may edit, and still gets the live tag
  // instead of the button. With neither, trailing stays null.
  if (status == rv::kApproved) {
    trailing = new RvTagPill(QStringLiteral("✓ লাইভ প্রকাশিত"), rvhue::emerald);
    trailing->setObjectName(QStringLiteral("liveTag"));
  } else if (canEditInfo) {
    trailing = new RvSmallGoldButton(QStringLiteral("✎ তথ্য সম্পাদনা"), actions.editInfo, true, colors);
    trailing->setObjectName(QStringLiteral("editInfoButton"));
  }
  auto* bar = new RvHeaderRow(colors, QStringLiteral("পর্যালোচনা"), subtitle, actions.close, trailing);
  bar->setObjectName(QStringLiteral("topBar"));
  return bar;
}

QWidget* loadState(const RvColors& colors, bool failed, const std::function<void()>& onRetry) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("loadState"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 24, 0, 24);
  l->setSpacing(12);
  // While loading there is only the ring and nothing to click; the text and the retry button below
  // are reached only after a failure.
  if (!failed) {
    auto* ring = new BusyArc(colors.accent(), 3, 32);
    ring->setObjectName(QStringLiteral("loadRing"));
    l->addWidget(ring, 0, Qt::AlignCenter);
    return box;
  }
  auto* t = colourLabel(QStringLiteral("গল্প আনা যায়নি"), luxTextFont(14, 700), colors.textSoft());
  t->setObjectName(QStringLiteral("loadFailedText"));
  l->addWidget(t, 0, Qt::AlignCenter);
  auto* retry = new RvSmallGoldButton(QStringLiteral("আবার চেষ্টা করুন"), onRetry, false, colors);
  retry->setObjectName(QStringLiteral("retryButton"));
  l->addWidget(retry, 0, Qt::AlignCenter);
  return box;
}

}  // namespace review_detail
