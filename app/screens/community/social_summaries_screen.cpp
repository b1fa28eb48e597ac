/*
 * Fills the shared list frame with finished summaries that staff copy and mark as posted. The
 * constructor hands over the title and chips and starts the first load; after that the frame gets
 * its entries through request() and its widgets through card(). The callbacks on a card hold their
 * own copy of the entry and reach the screen through a guarded pointer. Opening or closing a
 * summary changes the set of open ids and rebuilds the body from entries already held. The posted
 * mark takes the longer path: it goes to the service, and the cards show it after the reload that
 * follows a success.
 */
#include "social_summaries_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/ui/icon.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/tap_widget.h"

namespace {

constexpr quint32 kPostedGreen = 0xFF22A06B;
constexpr quint32 kUndoGrey = 0xFF6B7280;

// The id in text form is the key of expanded_, so toggling and asking both come through here and
// meet the same key.
QString summaryIdOf(const Json& item) { return textForm(json::at(item, "story_id")); }

// The summary text, on the page colour, line height 1.6; collapsed it shows at most five lines and
// ends the last in an ellipsis. A tap toggles it.
class SummaryTextBox : public TapWidget {
 public:
  // The box keeps one state for its whole life: a tap leaves expanded_ alone and calls the screen,
  // which builds a new card in the other state.
  SummaryTextBox(const AppColors& c, QString text, bool expanded, std::function<void()> onTap)
      : text_(std::move(text)), expanded_(expanded), colour_(c.text()), fill_(c.bg()), border_(c.border()) {
    setOnTap(std::move(onTap));
    setObjectName(QStringLiteral("summaryText"));
    setCursor(Qt::PointingHandCursor);
    setFont(luxTextFont(13.5));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapping makes the height depend on the width, so the policy has to announce it; without
    // this the layout would not ask heightForWidth().
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setAccessibleName(text_);
  }
  const QString& text() const { return text_; }
  bool isExpanded() const { return expanded_; }
  // The lines drawn at a width (all of them, or at most five).
  int shownLines(int width) const { return int(lay(width).size()); }

  bool hasHeightForWidth() const override { return true; }
  // Padding above and below plus one line height per line: five lines of 32 pixels give 2 * 12 + 5
  // * 32 = 184.
  int heightForWidth(int w) const override { return kPad * 2 + std::max(1, shownLines(w)) * lineHeight(); }
  QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }
  QSize minimumSizeHint() const override { return QSize(100, heightForWidth(100)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintTintBox(p, rect(), fill_, border_, 10);
    p.setPen(colour_);
    p.setFont(font());
    const QStringList lines = lay(width());
    const QFontMetricsF fm(font());
    // The spare height of a line is split above and below the glyphs: a font height of 20 gives a
    // line of 32, so 6 pixels come before the ascent. The step must stay the lineHeight() that
    // heightForWidth() counts with, or the text would no longer fill the box exactly.
    double y = kPad + (lineHeight() - fm.height()) / 2 + fm.ascent();
    for (const QString& l : lines) {
      p.drawText(QPointF(kPad, y), l);
      y += lineHeight();
    }
  }

 private:
  static constexpr int kPad = 12;
  int lineHeight() const { return int(std::ceil(QFontMetricsF(font()).height() * 1.6)); }
  // The wrapped lines of the text at a width; collapsed, the fifth ends in an ellipsis when more follow.
  QStringList lay(int width) const {
    // The width left inside the padding: 400 gives 376, while 30 gives 20 instead of 6, so
    // wrapping never gets a zero or negative width.
    const double inner = std::max(20, width - 2 * kPad);
    QStringList out;
    // QTextLayout does not break at a newline character, so each paragraph is laid out on its own.
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
      QTextLayout tl(para, font());
      QTextOption o;
      o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      tl.setTextOption(o);
      tl.beginLayout();
      bool any = false;
      for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
        // The width decides where the line ends, so it has to be set before the start and length
        // are read.
        line.setLineWidth(inner);
        out << para.mid(line.textStart(), line.textLength()).trimmed();
        any = true;
      }
      tl.endLayout();
      // A paragraph that yields no line still adds an empty one, which keeps the height of a blank
      // line in the summary.
      if (!any) out << QString();
    }
    // Seven lines become five: the fifth gets the ellipsis and then loses the character before "
    // …", one at a time, until it fits. Because the cut happens here, measuring and painting agree
    // on the number of lines.
    if (!expanded_ && out.size() > SocialSummariesScreen::kCollapsedLines) {
      const QFontMetricsF fm(font());
      QString last = out[SocialSummariesScreen::kCollapsedLines - 1] + QStringLiteral(" …");
      while (fm.horizontalAdvance(last) > inner && last.size() > 2) last.remove(last.size() - 3, 1);
      out = out.mid(0, SocialSummariesScreen::kCollapsedLines);
      out.last() = last;
    }
    return out;
  }

  QString text_;
  bool expanded_;
  QColor colour_, fill_, border_;
};

QPushButton* summaryButton(const QString& text, const QString& icon, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(13, 700));
  b->setMinimumHeight(40);
  // The button draws its own text, and the glyph sits over its left end, 14 pixels in. It lets the
  // mouse through so that a click on it still reaches the button.
  if (!icon.isEmpty()) {
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(14, 0, 0, 0);
    auto* glyph = new Icon(icon, 18, Qt::white);
    glyph->setObjectName(QStringLiteral("buttonIcon"));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(glyph, 0, Qt::AlignVCenter);
    h->addStretch(1);
  }
  return b;
}

}  // namespace

// In each chip the first string is the filter passed to request() and the third the key of its
// count; they differ for "all", which reads "total". The empty string at the end leaves out the
// information line.
SocialSummariesScreen::SocialSummariesScreen()
    : SocialListFrame(
          Spec{QStringLiteral("SocialSummariesScreen"),
               QStringLiteral("📣 সোশ্যাল মিডিয়া সামারি"),
               QStringLiteral("pending"),
               {{QStringLiteral("pending"), QStringLiteral("⏳ পোস্ট বাকি"), QStringLiteral("pending")},
                {QStringLiteral("posted"), QStringLiteral("✅ পোস্ট হয়েছে"), QStringLiteral("posted")},
                {QStringLiteral("all"), QStringLiteral("সব"), QStringLiteral("total")}},
               QString()}) {
  // This has to run here and not in the frame's constructor: the load needs request() and card(),
  // which resolve to this class once the base part is complete.
  start();
}

QCoro::Task<ApiReply> SocialSummariesScreen::request(QString filter, qint64 page, QString search) {
  co_return co_await WorkflowApi::listSocialSummaries(filter, page, search);
}

bool SocialSummariesScreen::isPosted(const Json& item) {
  // Any value whose text form is not exactly "1" counts as not posted.
  return textForm(json::at(item, "posted")) == QLatin1String("1");
}

QString SocialSummariesScreen::metaText(const Json& item) {
  // Both tests match one exact value, so any other pricing type reads as free and any other status
  // as not yet published.
  const bool paid = asText(json::at(item, "pricing_type")) == QStringLiteral("পেইড");
  const bool published = asText(json::at(item, "story_status")) == QLatin1String("approved");
  return QStringLiteral("লেখক: ") + asText(json::at(item, "author_name")) + QStringLiteral(" · ") +
         asText(json::at(item, "genre")) + QStringLiteral(" · ") +
         (paid ? QStringLiteral("পেইড") : QStringLiteral("ফ্রি")) + QStringLiteral(" · ") +
         (published ? QStringLiteral("প্রকাশিত") : QStringLiteral("এখনো প্রকাশিত নয়"));
}

bool SocialSummariesScreen::isExpanded(const Json& item) const {
  return expanded_.contains(summaryIdOf(item));
}

void SocialSummariesScreen::toggleExpanded(const Json& item) {
  const QString id = summaryIdOf(item);
  // remove() returns false when the id was not in the set, so one call both tests for an open card
  // and closes it.
  if (!expanded_.remove(id)) expanded_.insert(id);
  rebuildBody();
}

void SocialSummariesScreen::_copy(const Json& item) {
  // The text comes from the entry and not from the box, so a collapsed card still copies the whole
  // summary.
  QApplication::clipboard()->setText(asText(json::at(item, "summary")));
  snack(kCopied, kCopiedMs);
}

QCoro::Task<> SocialSummariesScreen::_togglePosted(Json item) {
  const bool posted = isPosted(item);
  const qint64 storyId = wholeNumberOf(json::at(item, "story_id"));
  // The ticket lives in this coroutine until the reload below has finished. A second tap on the
  // same story in that time gets none and ends here, so it cannot send a request based on the old
  // mark.
  const InFlight::Ticket ticket = marking_.take(storyId);
  if (!ticket) co_return;
  const PageGuard guard(this);
  const ApiReply reply = co_await WorkflowApi::markSocialPosted(!posted, storyId);
  // The screen may have gone while the request was out, and both the message and the reload use
  // it.
  if (!guard.alive()) co_return;
  snack(reply.message());
  // Nothing is flipped locally. After a failure the card keeps its old mark and the service's
  // message is all that changes on screen.
  if (reply.success()) co_await _load(true, false);
}

QWidget* SocialSummariesScreen::card(const Json& item) {
  const AppColors& c = colors();
  const bool posted = isPosted(item);
  const bool open = isExpanded(item);
  const QColor green = argb(kPostedGreen);
  const QColor gold = argb(plain_page::kGold);
  auto* box = new plain_page::OutlinedBox(c, posted ? withAlphaPct(green, 50) : c.border(), 14);
  box->setObjectName(QStringLiteral("summaryCard"));
  box->setProperty("posted", posted);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(6);

  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  QLabel* title = colourLabel(asText(json::at(item, "story_title")), luxTextFont(15, 700), c.text(), true);
  title->setObjectName(QStringLiteral("cardTitle"));
  top->addWidget(title, 1);
  if (posted) {
    QLabel* badge = colourLabel(QStringLiteral("✅ পোস্ট হয়েছে"), luxTextFont(11, 700), green);
    badge->setObjectName(QStringLiteral("postedBadge"));
    // The background is written as #AARRGGBB because the plain name() drops the alpha, which would
    // turn the 15 percent tint into solid green under green text.
    badge->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:9px;padding:2px 8px")
                             .arg(green.name(), withAlphaPct(green, 15).name(QColor::HexArgb)));
    top->addWidget(badge, 0, Qt::AlignTop);
  }
  v->addLayout(top);
  QLabel* meta = colourLabel(metaText(item), luxTextFont(12), c.textMuted(), true);
  meta->setObjectName(QStringLiteral("cardMeta"));
  v->addWidget(meta);
  const QString writer = asText(json::at(item, "writer_name"));
  if (!writer.isEmpty()) {
    QLabel* w =
        colourLabel(QStringLiteral("সামারি লিখেছেন: ") + writer, luxTextFont(12), c.textMuted(), true);
    w->setObjectName(QStringLiteral("writerLine"));
    v->addWidget(w);
  }
  const QString poster = asText(json::at(item, "posted_by_name"));
  // The name is shown only together with the mark, so a poster name on an entry that is not marked
  // stays hidden.
  if (posted && !poster.isEmpty()) {
    QLabel* p = colourLabel(QStringLiteral("পোস্ট করেছেন: ") + poster, luxTextFont(12), green, true);
    p->setObjectName(QStringLiteral("posterLine"));
    v->addWidget(p);
  }
  // The callbacks copy the entry because a reload can replace the list it came from, and they
  // check the pointer in case the screen has gone.
  QPointer<SocialSummariesScreen> self(this);
  auto toggle = [self, item]() {
    if (self) self->toggleExpanded(item);
  };
  v->addSpacing(2);
  v->addWidget(new SummaryTextBox(c, asText(json::at(item, "summary")), open, toggle));
  auto* more = new QPushButton(open ? QStringLiteral("ছোট করুন ▲") : QStringLiteral("পুরোটা দেখুন ▼"));
  more->setObjectName(QStringLiteral("expandButton"));
  more->setFlat(true);
  more->setCursor(Qt::PointingHandCursor);
  more->setFont(luxTextFont(12.5, 700));
  more->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:4px 6px}")
          .arg(c.gold().name()));
  connect(more, &QPushButton::clicked, this, toggle);
  v->addWidget(more, 0, Qt::AlignRight);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  // No icon is passed since summaryButton() would paint it white; the block below lays out the
  // same glyph row in gold.
  QPushButton* copy = summaryButton(QStringLiteral("কপি"), QString(), "copyButton");
  copy->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:10px;"
                                     "background:transparent;padding:6px 14px}")
                          .arg(c.gold().name(), withAlphaPct(gold, 60).name(QColor::HexArgb)));
  {
    auto* h = new QHBoxLayout(copy);
    h->setContentsMargins(14, 0, 0, 0);
    auto* glyph = new Icon(QStringLiteral("content_copy"), 18, c.gold());
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(glyph, 0, Qt::AlignVCenter);
    h->addStretch(1);
  }
  connect(copy, &QPushButton::clicked, this, [self, item]() {
    if (self) self->_copy(item);
  });
  buttons->addWidget(copy, 1);
  QPushButton* mark =
      summaryButton(posted ? QStringLiteral("চিহ্ন তুলুন") : QStringLiteral("পোস্ট হয়েছে"),
                    posted ? QStringLiteral("undo") : QStringLiteral("check"), "postedButton");
  mark->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;border-radius:20px;background:%1;"
                                     "padding:6px 14px}")
                          .arg(argb(posted ? kUndoGrey : kPostedGreen).name()));
  connect(mark, &QPushButton::clicked, this, [self, item]() {
    // The task is not awaited: it runs on by itself with its own copy of the entry, so rebuilding
    // this card does not disturb it.
    if (self) self->_togglePosted(item);
  });
  buttons->addWidget(mark, 1);
  v->addLayout(buttons);
  return box;
}
