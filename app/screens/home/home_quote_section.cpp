/*
 * Builds the quote entry of the home afresh on each call, reading the page's paused, loading and
 * quote state in that order, so the first that applies decides what is shown. The result is
 * nothing, a header over a skeleton, or a header over a card with either an invitation or the line
 * itself. The reactions bar alone outlives a call: it is moved from the old card into the new one
 * while the quote id stays the same. Taps hold a guarded pointer to the page, since widgets and
 * page may go at different times.
 */
#include "home_quote_section.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/bn_text.h"
#include "core/json.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/box_paint.h"
#include "home_screen.h"
#include "services/session.h"
#include "widgets/colour_label.h"
#include "widgets/community/quote_reactions_bar.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/tap_widget.h"

namespace home_quote {
namespace {

// The card of the line: card fill, hairline, a faint wash of the accent colours and a large
// opening quotation mark in the accent gradient at the top right.
class QuoteCard : public QWidget {
 public:
  // The colours are copied here, so the card keeps its look until the section is built again with
  // a new palette.
  QuoteCard(const LuxColors& c, QWidget* parent = nullptr)
      : QWidget(parent), fill_(c.surface()), border_(c.border()), grad_(c.gradColors()) {
    setObjectName(QStringLiteral("quoteCard"));
    setBackgroundRole(QPalette::Window);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintTintedBox(p, rect(), {.radius = 22, .fill = fill_, .edge = border_},
                   [this](QPainter& q, const QRectF& box, const QPainterPath& path) {
                     // first() and last() need at least one colour, so without accent colours the
                     // card is left with its fill and edge.
                     if (grad_.isEmpty()) return;
                     QLinearGradient wash(box.topLeft(), box.bottomRight());
                     // The wash runs from 10 percent of the first accent colour at the top left to
                     // nothing at the bottom right, so the text above it stays readable.
                     wash.setColorAt(0, withAlphaPct(grad_.first(), 10));
                     wash.setColorAt(1, withAlphaPct(grad_.last(), 0));
                     q.fillPath(path, wash);
                     // The gradient is laid over the mark's own corner, not the whole card, so all
                     // its colours fall near the glyph: on a card 400 wide the mark's box spans x
                     // 326 to 390 and the gradient 330 to 386.
                     QLinearGradient mark(QPointF(width() - 70, 0), QPointF(width() - 14, 60));
                     mark.setStops(evenStops(grad_));
                     drawGradientText(q, QRectF(width() - 74, -6, 64, 80), Qt::AlignCenter,
                                      QStringLiteral("“"), luxSerif(Qt::white, 64, {.weight = 800}).font(),
                                      QBrush(mark));
                   });
  }

 private:
  QColor fill_, border_;
  QList<QColor> grad_;
};

// The byline: a tap on it opens the line's story.
class QuoteByline : public TapWidget {
 public:
  explicit QuoteByline(std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setObjectName(QStringLiteral("quoteByline"));
    setCursor(Qt::PointingHandCursor);
  }
};

}  // namespace

// The caller must put the returned widget in place before it destroys the old section: by then a
// reused bar already belongs to the new card and survives. In the paused, loading and empty cases
// the bar is not moved, so it stays with the old section, and kept turns null if it is destroyed
// there.
QWidget* section(HomeScreen* page, QPointer<QuoteReactionsBar>& kept) {
  // A paused line hides the whole section, header and space included.
  if (page->quotePaused()) return nullptr;
  const LuxColors& colors = page->colors();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("quoteSection"));
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 30);
  l->setSpacing(10);
  QPointer<HomeScreen> self(page);
  auto* header = new LuxSectionHeader(colors, QStringLiteral("আজকের এক লাইন"),
                                      {.actionText = QStringLiteral("+ জমা দিন"),
                                       .onTap =
                                           [self]() {
                                             if (self) self->_submitQuote();
                                           },
                                       .padding = QMargins(16, 0, 16, 0)});
  header->setObjectName(QStringLiteral("quoteHeader"));
  l->addWidget(header);
  if (page->quoteLoading()) {
    auto* skel = new LuxSkeleton(colors, std::nullopt, 120, 22);
    auto* holder = new QWidget;
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(16, 0, 16, 0);
    hl->addWidget(skel);
    l->addWidget(holder);
    return w;
  }
  auto* card = new QuoteCard(colors);
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(18, 18, 18, 16);
  cl->setSpacing(12);
  if (!page->quote()) {
    auto* a = paletteLabel(QStringLiteral("আজ এখনো কোনো লাইন নেই"), luxSerif(colors.text(), 16).font(),
                           colors.text());
    a->setObjectName(QStringLiteral("noQuote"));
    cl->addWidget(a);
    auto* b = paletteLabel(QStringLiteral("পছন্দের বইয়ের প্রিয় লাইনটা জমা দিন — কাল হয়তো সবাই আপনারটাই পড়বে"),
                           luxTextFont(12.5), colors.textMuted());
    b->setWordWrap(true);
    b->setAlignment(Qt::AlignCenter);
    cl->addWidget(b);
  } else {
    // This refers to the page's own copy of the quote, which a reload replaces. It is read only
    // while building; what a later tap needs is copied.
    const Json& q = *page->quote();
    auto* text =
        paletteLabel(asText(json::at(q, "quote_text")), luxSerif(colors.text(), 19).font(), colors.text());
    text->setObjectName(QStringLiteral("quoteText"));
    text->setWordWrap(true);
    cl->addWidget(text);
    const Json storyId = json::at(q, "story_id");
    // storyId is captured by value, so a tap opens the story of the line shown here. An id that is
    // not a positive whole number makes the tap do nothing.
    auto* byline = new QuoteByline([self, storyId]() {
      if (self) HomeScreen::_openStory(self, storyId);
    });
    auto* bl = new QHBoxLayout(byline);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(10);
    const QString name = asText(json::at(q, "display_name"));
    auto* badge = paletteLabel(HomeScreen::badgeLetter(name), luxTextFont(13, 800), Qt::white);
    badge->setObjectName(QStringLiteral("quoteBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(30, 30);
    badge->setStyleSheet(
        QStringLiteral("QLabel{color:white;border-radius:15px;background:qlineargradient(x1:0,y1:0,x2:1,"
                       "y2:1,stop:0 %1,stop:1 %2)}")
            .arg(colors.teal().name(), colors.accent().name()));
    // The badge and the text let mouse events through, so a tap on either reaches the byline
    // beneath them.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    bl->addWidget(badge, 0, Qt::AlignTop);
    const QString title = asText(json::at(q, "story_title"));
    QString line = name;
    if (!title.isEmpty()) line += QStringLiteral("  ·  ") + title;
    auto* who = paletteLabel(line, luxTextFont(12.5, 700), colors.textSoft());
    who->setObjectName(QStringLiteral("quoteWho"));
    who->setWordWrap(true);
    // Two lines of text plus two pixels at most; a longer name and title are cut off there, not
    // allowed to stretch the card.
    who->setMaximumHeight(QFontMetrics(who->font()).lineSpacing() * 2 + 2);
    who->setAttribute(Qt::WA_TransparentForMouseEvents);
    bl->addWidget(who, 1);
    cl->addWidget(byline);
    // Members react to a line with a whole-number id; the bar lives as long as that line shows.
    const std::optional<qint64> quoteId = parseWholeNumber(json::at(q, "quote_id"));
    // Without a sign-in or a whole-number id no bar is added, and one kept from before is left
    // where it was.
    if (isSignedIn() && quoteId) {
      if (!kept || kept->quoteId() != *quoteId) {
        // Deleting a null pointer does nothing, so this also covers the first line shown. A
        // different id always gets a new bar, as the old one holds another line's reactions.
        delete kept.data();
        kept = new QuoteReactionsBar(colors, *quoteId, json::at(q, "reactions"),
                                     asText(json::at(q, "my_reaction")));
      } else {
        // Same line: the bar stays as it is and only takes the new palette. The reactions in the
        // quote just read are not passed to it.
        kept->restyle(colors);
      }
      cl->addWidget(kept);
      // Qt hides a widget when its parent changes, so a bar moved from the old card has to be
      // shown again.
      kept->show();
    }
  }
  auto* holder = new QWidget;
  auto* hl = new QVBoxLayout(holder);
  hl->setContentsMargins(16, 0, 16, 0);
  hl->addWidget(card);
  l->addWidget(holder);
  return w;
}

}  // namespace home_quote
