/*
 * Draws a story's rating card and its reader reviews, and runs the writing, answering and deleting
 * of them. The widgets hold no data of their own: they read the page's shared StoryDetailState,
 * and a change there followed by notify() makes each LiveSection throw its child away and build a
 * new one. Writing runs from _openComposer(), which sets the reply target and star choice, through
 * the sheet's button to _submitComment(), which checks the input, posts it and starts the reloads.
 * The network and dialog steps are coroutines, so they test a guard or a QPointer after each wait
 * before touching the page again.
 */
#include "screens/story/story_reviews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/editor_text.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/paint_fx.h"
#include "core/clock.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "screens/story/story_detail_screen.h"
#include "services/live_api.h"
#include "services/session.h"
#include "services/story_form_api.h"
#include "services/writer_analytics_api.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/verified_badge.h"
#include "widgets/colour_label.h"
#include "core/ui/tap_widget.h"
#include "core/ui/sheet_surface.h"

namespace {

// In seconds, the unit QTimeZone's offset constructor takes: 6 * 3600 = 21600, which is UTC+6.
constexpr int kBangladeshOffset = 6 * 3600;
const QColor kDanger = QColor::fromRgba(0xFFE5484D);

// A tappable box around one child (icons, text buttons, stars).
class Tap : public TapWidget {
 public:
  // The layout takes the child into this widget's ownership, so a caller hands over a fresh widget
  // and keeps no duty to delete it.
  Tap(QWidget* child, std::function<void()> fn) {
    setOnTap(std::move(fn));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(child);
  }
};

// The icon is drawn 3 larger than the text, so size 13 gives a 16 icon beside 13 text.
QWidget* iconText(const QString& icon, const QString& text, const QColor& colour, double size) {
  auto* w = clearBox();
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(new Icon(icon, size + 3, colour));
  l->addWidget(colourLabel(text, luxTextFont(size, 600), colour));
  return w;
}

// The five avatar gradients; a name keeps its colour.
const std::array<std::pair<QRgb, QRgb>, 5> kAvatarGradients = {{{0xFF6366F1, 0xFF8B5CF6},
                                                                {0xFFEC4899, 0xFFF43F5E},
                                                                {0xFF10B981, 0xFF14B8A6},
                                                                {0xFFF59E0B, 0xFFF97316},
                                                                {0xFF0EA5E9, 0xFF3B82F6}}};

// A round 40 by 40 picture made from the name alone: its initial over a gradient picked by the
// first character. Names that start with the same character therefore share a colour.
class ReviewAvatar : public QWidget {
 public:
  explicit ReviewAvatar(const QString& name) {
    const QString n = name.trimmed();
    // Taken as UCS-4, so a character stored as a surrogate pair counts whole. An empty name gives
    // 0, and with it gradient 0.
    const char32_t first = n.isEmpty() ? 0 : n.toUcs4().value(0);
    initial_ = nameInitial(n);
    // The 5 must stay equal to the length of kAvatarGradients, since paintEvent() indexes the
    // array unchecked. For example ক is U+0995, or 2453, and 2453 % 5 = 3 picks the fourth pair.
    index_ = int(first % 5);
    setFixedSize(40, 40);
    setObjectName(QStringLiteral("reviewAvatar"));
  }
  int index() const { return index_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor::fromRgba(kAvatarGradients[index_].first));
    g.setColorAt(1, QColor::fromRgba(kAvatarGradients[index_].second));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(rect());
    p.setPen(Qt::white);
    p.setFont(luxTextFont(16, 700));
    p.drawText(rect(), Qt::AlignCenter, initial_);
  }

 private:
  QString initial_;
  int index_ = 0;
};

// A section that rebuilds its one child from the page state whenever it changes.
class LiveSection : public QWidget {
 public:
  // The section is the connection's context object, so the connection ends with it and a later
  // change can't call into a dead widget. The closing refill() gives it content at once, without
  // waiting for a first change.
  LiveSection(StoryDetailState* st, std::function<QWidget*()> make) : make_(std::move(make)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QObject::connect(st, &StoryDetailState::changed, this, [this]() { refill(); });
    refill();
  }

 private:
  // The old child is cleared before the new one is added, which keeps the section at one child.
  // Nothing held inside that child survives, so whatever must last between changes has to live in
  // the page state.
  void refill() {
    clearLayout(layout());
    layout()->addWidget(make_());
  }
  std::function<QWidget*()> make_;
};

// Reads ids, ratings and counts alike. Text that isn't a whole number gives 0, which callers take
// as "none": " 12 " gives 12, while "4.5" and an empty text give 0.
qint64 parsedId(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

QString ratingCount(const Json& v) { return textForm(v).trimmed(); }

}  // namespace

// ---- rules -------------------------------------------------------------------------------------------

const QStringList& StoryReviews::ratingWords() {
  // Six entries for five ratings: the empty first one lets the star count serve as the index with
  // no subtraction.
  static const QStringList words{QString(),
                                 QStringLiteral("খুব বাজে"),
                                 QStringLiteral("মোটামুটি"),
                                 QStringLiteral("ভালো"),
                                 QStringLiteral("অনেক ভালো"),
                                 QStringLiteral("অসাধারণ!")};
  return words;
}

QString StoryReviews::ratingWord(qint64 stars) {
  return ratingWords().at(int(std::clamp<qint64>(stars, 1, 5)));
}

// The page becomes the QObject parent and so the owner, which is why page_ is a plain pointer.
StoryReviews::StoryReviews(StoryDetailScreen* page) : QObject(page), page_(page) {}

StoryReviews::~StoryReviews() {
  // Set before the close, because closing the sheet can let the _openComposer() that waits on it
  // run on. The flag makes that coroutine return before it reaches the page state.
  dying_ = true;
  if (composer_) OverlayHost::close(composer_);
}

StoryDetailState* StoryReviews::state() const { return page_->state(); }

// Decides whether the delete buttons are drawn. The story's own writer passes first; otherwise the
// session's role decides, and with no session the role is empty and the answer is no.
bool StoryReviews::_canModerateComments() const {
  if (state()->_isOwnStory()) return true;
  const QString role = sessionUser ? sessionUser->role() : QString();
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin");
}

// Walks the rows from last to first, so the last row the page holds becomes the first card. Rows
// with a parent are left for _repliesFor().
QList<Json> StoryReviews::_topLevelComments() const {
  QList<Json> out;
  const QList<Json>& rows = state()->_commentRows;
  for (auto it = rows.crbegin(); it != rows.crend(); ++it)
    if (it->is_object() && json::at(*it, "parent_comment_id").is_null()) out << *it;
  return out;
}

// Replies keep the order of the rows, unlike the reviews themselves. Ids are compared as text
// because _reviewCard() passes the id in that same form. Cards ask for the children of a top-level
// review, so a row that answers another reply isn't drawn.
QList<Json> StoryReviews::_repliesFor(const QString& id) const {
  QList<Json> out;
  for (const Json& c : state()->_commentRows) {
    if (!c.is_object()) continue;
    const Json& parent = json::at(c, "parent_comment_id");
    if (!parent.is_null() && textForm(parent) == id) out << c;
  }
  return out;
}

QString StoryReviews::_ago(const Json& stamp) {
  const auto ms = crm_lux::lxStampMs(textForm(stamp).trimmed());
  if (!ms) return {};
  // Both moments are turned into dates in this one zone, so the answer doesn't shift with the
  // device's own time zone.
  const QTimeZone dhaka(kBangladeshOffset);
  const QDate then = QDateTime::fromMSecsSinceEpoch(*ms, dhaka).date();
  const QDate today = QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), dhaka).date();
  // Counts calendar days, not spans of 24 hours: a review from 23:50 read at 00:10 is one day old
  // and shows as yesterday. A stamp in the future gives a negative count and shows as today.
  const qint64 days = then.daysTo(today);
  if (days <= 0) return QStringLiteral("আজ");
  if (days == 1) return QStringLiteral("গতকাল");
  // Whole-number division over fixed lengths, so 45 days is 1 month, 364 days is 12 months, 365
  // days is 1 year and 800 days is 2 years.
  if (days < 30) return vlBn(days) + QStringLiteral(" দিন আগে");
  if (days < 365) return vlBn(days / 30) + QStringLiteral(" মাস আগে");
  return vlBn(days / 365) + QStringLiteral(" বছর আগে");
}

StoryReviews::Mode StoryReviews::mode() const {
  // The reply target is tested first, so a writer answering on their own story gets reply mode and
  // not plain. Clearing _replyTo is what leads back to the other two.
  if (state()->_replyTo) return Mode::reply;
  return state()->_isOwnStory() ? Mode::plain : Mode::rated;
}

// ---- sections ----------------------------------------------------------------------------------------

QWidget* StoryReviews::_reviewsSection(const LuxColors& colors) {
  // The builder runs again on later changes, so it holds a QPointer and yields an empty box once
  // this object is gone. The colours are copied in, so a rebuild keeps those the section was
  // created with.
  QPointer<StoryReviews> self(this);
  return new LiveSection(state(), [self, colors]() -> QWidget* {
    auto* w = clearBox();
    if (!self) return w;
    StoryDetailState* st = self->state();
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(StoryDetailScreen::_sectionTitle(colors, kTitle, QStringLiteral("_reviewsKey")));
    // Replies aren't in this list, so the review count in the summary and on the toggle counts
    // reviews alone.
    const QList<Json> top = self->_topLevelComments();
    auto* body = clearBox();
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(20, 0, 20, 0);
    bl->setSpacing(12);
    // Stands outside the loading test, so the summary stays up while comments load. It depends on
    // votes, not reviews, and can show above the empty card.
    if (st->_ratingVotes > 0) bl->addWidget(self->_ratingSummary(colors, int(top.size())));
    if (st->_commentsLoading) {
      auto* sk = new LuxSkeleton(colors, std::nullopt, 120, 20);
      sk->setObjectName(QStringLiteral("reviewsSkeleton"));
      bl->addWidget(sk);
    } else if (!top.isEmpty()) {
      // Two cards are shown until the reader asks for the rest. With 5 reviews there are 2 cards
      // and a toggle reading 5; with exactly 2 there is no toggle, as nothing is hidden.
      const int shown = st->_showAllReviews ? int(top.size()) : std::min<int>(2, int(top.size()));
      for (int i = 0; i < shown; ++i) bl->addWidget(self->_reviewCard(colors, top[i]));
      if (top.size() > 2) {
        LuxGhostButtonOptions o;
        o.icon = st->_showAllReviews ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("arrow_forward");
        o.onTap = [self]() {
          if (!self) return;
          // The flag is kept in the page state because notify() rebuilds this whole section, the
          // toggle included. It must be flipped before the call for the new build to see it.
          self->state()->_showAllReviews = !self->state()->_showAllReviews;
          self->state()->notify();
        };
        const QString text = st->_showAllReviews
                                 ? QStringLiteral("কম দেখান")
                                 : QStringLiteral("সবগুলো রিভিউ দেখুন (") + vlBn(qint64(top.size())) + ")";
        auto* b = new LuxGhostButton(colors, text, o);
        b->setObjectName(QStringLiteral("reviewsToggle"));
        bl->addWidget(b);
      }
    } else {
      auto* inner = clearBox();
      auto* il = new QVBoxLayout(inner);
      il->setContentsMargins(0, 0, 0, 0);
      il->setSpacing(6);
      il->addWidget(new Icon(QStringLiteral("chat_bubble_outline"), 34, colors.textMuted()), 0,
                    Qt::AlignHCenter);
      auto* t = colourLabel(QStringLiteral("এখনো কোনো রিভিউ নেই"), luxTextFont(15, 700), colors.text());
      t->setAlignment(Qt::AlignHCenter);
      il->addWidget(t);
      auto* s = colourLabel(st->_locked() ? QStringLiteral("বইটি কেনার পর প্রথম রিভিউটা আপনিই লিখতে পারবেন")
                                          : QStringLiteral("প্রথম রিভিউটা আপনিই লিখুন"),
                            luxTextFont(13), colors.textMuted(), true);
      s->setAlignment(Qt::AlignHCenter);
      s->setObjectName(QStringLiteral("emptyReviewsLine"));
      il->addWidget(s);
      auto* card = new LuxGlass(colors, inner, {.padding = QMargins(18, 22, 18, 22)});
      card->setObjectName(QStringLiteral("emptyReviews"));
      bl->addWidget(card);
    }
    col->addWidget(body);
    return w;
  });
}

QWidget* StoryReviews::_reviewCard(const LuxColors& colors, const Json& c) {
  QPointer<StoryReviews> self(this);
  const QString id = textForm(json::at(c, "id"));
  const QString name = asText(json::at(c, "commenter_name")).trimmed();
  // A missing or non-numeric rating becomes 0, and the card then leaves the stars out.
  const qint64 rating = parsedId(textForm(json::at(c, "rating")));
  // Asked once and used for the review and its replies, so the delete buttons of one card agree.
  const bool moderate = _canModerateComments();

  auto* inner = clearBox();
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new ReviewAvatar(name), 0, Qt::AlignTop);
  auto* who = new QVBoxLayout;
  who->setSpacing(2);
  AuthorNameStyle style;
  style.size = 14;
  style.weight = 700;
  style.color = colors.text();
  who->addWidget(new AuthorNameWithBadge(name, isTruthy(json::at(c, "is_verified")), style));
  const QString ago = _ago(json::at(c, "created_at"));
  if (!ago.isEmpty()) {
    auto* a = colourLabel(ago, luxTextFont(12), colors.textMuted());
    a->setObjectName(QStringLiteral("reviewAgo"));
    who->addWidget(a);
  }
  head->addLayout(who, 1);
  if (rating > 0) {
    // Held to 5, so a stored 7 still draws five stars.
    auto* stars = new LuxStars(double(std::min<qint64>(rating, 5)), 14, colors.amber());
    stars->setObjectName(QStringLiteral("reviewStars"));
    head->addWidget(stars, 0, Qt::AlignTop);
  }
  if (moderate) {
    // Captures a copy of the id and not the row: c refers into a list that is gone by the time the
    // button is tapped.
    auto* del = new Tap(new Icon(QStringLiteral("delete_outline"), 20, kDanger), [self, id]() {
      if (self) self->_deleteComment(id, false);
    });
    del->setObjectName(QStringLiteral("deleteReview"));
    head->addWidget(del, 0, Qt::AlignTop);
  }
  col->addLayout(head);
  auto* text = colourLabel(asText(json::at(c, "comment_text")), luxTextFont(14), colors.textSoft(), true);
  text->setObjectName(QStringLiteral("reviewText"));
  col->addWidget(text);

  const QList<Json> replies = _repliesFor(id);
  // Each reply gets its own tinted box inside the review's card, with its own delete button that
  // passes the reply's id and not the review's.
  for (const Json& r : replies) {
    const QString rid = textForm(json::at(r, "id"));
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("replyBox"));
    const QColor tint = withAlphaPct(colors.accent(), 8);
    const QColor bar = colors.accent();
    // The rule names the box by its object name on purpose. QLabel derives from QFrame, so a bare
    // QFrame rule would put the background and the left bar on labels inside the box as well.
    box->setStyleSheet(
        QStringLiteral("QFrame#replyBox { background: rgba(%1,%2,%3,%4); border-left: 3px solid "
                       "rgba(%5,%6,%7,255); border-radius: 8px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alpha())
            .arg(bar.red())
            .arg(bar.green())
            .arg(bar.blue()));
    auto* rl = new QVBoxLayout(box);
    rl->setContentsMargins(12, 8, 10, 10);
    rl->setSpacing(4);
    auto* rh = new QHBoxLayout;
    rh->setSpacing(6);
    rh->addWidget(new Icon(QStringLiteral("reply"), 16, colors.accent()));
    // The writer suffix is added to every reply, whatever name the row carries.
    auto* rn = colourLabel(asText(json::at(r, "commenter_name")).trimmed() + QStringLiteral(" (লেখক)"),
                           luxTextFont(13, 700), colors.accent());
    rn->setObjectName(QStringLiteral("replyName"));
    rh->addWidget(rn, 1);
    if (moderate) {
      auto* del = new Tap(new Icon(QStringLiteral("delete_outline"), 16, kDanger), [self, rid]() {
        if (self) self->_deleteComment(rid, true);
      });
      del->setObjectName(QStringLiteral("deleteReply"));
      rh->addWidget(del);
    }
    rl->addLayout(rh);
    auto* rt = colourLabel(asText(json::at(r, "comment_text")), luxTextFont(13), colors.textSoft(), true);
    rt->setObjectName(QStringLiteral("replyText"));
    rl->addWidget(rt);
    col->addWidget(box);
  }
  // The button is offered to the story's writer, and just while the review has no answer. Deleting
  // the last reply brings it back once the comments have reloaded.
  if (state()->_isOwnStory() && replies.isEmpty()) {
    auto* reply = new Tap(
        iconText(QStringLiteral("reply"), QStringLiteral("রিপ্লাই দিন"), colors.accent(), 13), [self, id]() {
          // The 0 means no star was chosen, so the star choice already in the page state is left
          // as it is.
          if (self) self->_openComposer(0, id);
        });
    reply->setObjectName(QStringLiteral("replyButton"));
    col->addWidget(reply, 0, Qt::AlignLeft);
  }
  auto* card = new LuxGlass(colors, inner, {.padding = QMargins(16, 14, 16, 14)});
  card->setObjectName(QStringLiteral("reviewCard"));
  card->setProperty("commentId", id);
  return card;
}

QWidget* StoryReviews::_ratingSummary(const LuxColors& colors, int reviewCount) {
  const StoryDetailState* st = state();
  const Json& distRaw = st->at("rating_dist");
  const Json dist = asMap(distRaw);
  // Indexed by star count, so slot 0 stays unused and counts[5] is the number of five-star
  // ratings.
  std::array<qint64, 6> counts{};
  qint64 total = 0;
  for (int k = 1; k <= 5; ++k) {
    const std::string key = std::to_string(k);
    const Json& v = dist.contains(key) ? dist[key] : json::at(dist, QString::number(k));
    // A count that can't be read adds 0, so a partly filled distribution still gives usable bars.
    counts[k] = parsedId(ratingCount(v));
    total += counts[k];
  }
  // With no usable distribution the vote count stands in as the total and the bars are all empty.
  // The floor of 1 on the next line keeps the divisions below from dividing by zero.
  if (total < 1) total = st->_ratingVotes;
  total = std::max<qint64>(total, 1);

  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("ratingSummary"));
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(18);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* big = colourLabel(bnRating(st->_avgRating), luxSerif(colors.text(), 38, {.weight = 800}).font(),
                          colors.text());
  big->setObjectName(QStringLiteral("averageText"));
  left->addWidget(big);
  left->addWidget(new LuxStars(st->_avgRating, 15, colors.amber()));
  auto* votes =
      colourLabel(vlBn(st->_ratingVotes) + QStringLiteral("টি রেটিং"), luxTextFont(12), colors.textMuted());
  votes->setObjectName(QStringLiteral("ratingCountLine"));
  left->addWidget(votes);
  if (reviewCount > 0) {
    auto* rc = colourLabel(vlBn(qint64(reviewCount)) + QStringLiteral("টি রিভিউ"), luxTextFont(12),
                           colors.textMuted());
    rc->setObjectName(QStringLiteral("reviewCountLine"));
    left->addWidget(rc);
  }
  left->addStretch(1);
  row->addLayout(left);
  auto* right = new QVBoxLayout;
  right->setSpacing(6);
  for (int k = 5; k >= 1; --k) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(colourLabel(vlBn(qint64(k)), luxTextFont(12, 600), colors.textSoft()));
    line->addWidget(new Icon(QStringLiteral("star"), 13, colors.amber()));
    // The bar takes a share from 0 to 1, the label beside it a percentage: 6 ratings out of 10
    // give 0.6 here and 60 there.
    auto* bar = new LuxProgressBar(colors, double(counts[k]) / double(total), 7, colors.amber());
    bar->setObjectName(QStringLiteral("ratingBar%1").arg(k));
    line->addWidget(bar, 1);
    // Each row is rounded by itself, so the five need not add up to 100: counts of 1, 1 and 1 show
    // 33 three times.
    const qint64 pct = std::lround(double(counts[k]) * 100.0 / double(total));
    auto* p = colourLabel(vlBn(pct) + QStringLiteral("%"), luxTextFont(12), colors.textMuted());
    p->setObjectName(QStringLiteral("ratingPct%1").arg(k));
    // A common minimum width keeps the bars the same length while the number grows from one digit
    // to three.
    p->setMinimumWidth(36);
    p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(p);
    right->addLayout(line);
  }
  row->addLayout(right, 1);
  return new LuxGlass(colors, w, {.padding = QMargins(16, 14, 16, 14)});
}

QWidget* StoryReviews::_rateCard(const LuxColors& colors) {
  QPointer<StoryReviews> self(this);
  return new LiveSection(state(), [self, colors]() -> QWidget* {
    if (!self) return clearBox();
    // _userStars is the reader's rating as already given; _pickedStars is the choice still open in
    // the composer. This card shows the first, so picking stars in the sheet doesn't change it
    // until the post succeeds.
    const qint64 mine = self->state()->_userStars;
    auto* inner = clearBox();
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    auto* t = colourLabel(mine < 1 ? QStringLiteral("এই বইটি রেট করুন") : QStringLiteral("আপনার রেটিং"),
                          luxSerif(Qt::white, 18, {.weight = 800}).font(), Qt::white);
    t->setObjectName(QStringLiteral("rateTitle"));
    titleRow->addWidget(t, 1, Qt::AlignTop);
    // The large faint star in the corner.
    auto* faint = new Icon(QStringLiteral("star"), 64, withAlphaPct(Qt::white, 14));
    faint->setObjectName(QStringLiteral("rateFaintStar"));
    titleRow->addWidget(faint, 0, Qt::AlignTop | Qt::AlignRight);
    col->addLayout(titleRow);
    auto* s = colourLabel(mine < 1 ? QStringLiteral("আপনার মতামত বাকি পাঠকদের সঠিক বই বেছে নিতে সাহায্য করবে")
                                   : QStringLiteral("বদলাতে চাইলে আবার তারায় চাপুন"),
                          luxTextFont(13), withAlphaPct(Qt::white, 85), true);
    s->setObjectName(QStringLiteral("rateSubtitle"));
    col->addWidget(s);
    auto* stars = new QHBoxLayout;
    stars->setSpacing(4);
    const qint64 shown = std::clamp<qint64>(mine, 0, 5);
    for (int k = 1; k <= 5; ++k) {
      auto* icon = new Icon(k <= shown ? QStringLiteral("star") : QStringLiteral("star_border"), 34,
                            QColor::fromRgba(0xFFFFD54F));
      // A tap saves nothing by itself: it opens the composer with k stars picked, and the rating
      // goes out together with the text.
      auto* tap = new Tap(icon, [self, k]() {
        if (self) self->_openComposer(k);
      });
      tap->setObjectName(QStringLiteral("rateStar%1").arg(k));
      tap->setProperty("filled", k <= shown);
      stars->addWidget(tap);
    }
    stars->addStretch(1);
    col->addLayout(stars);
    auto* cap = colourLabel(mine < 1 ? QStringLiteral("রেটিং দিতে তারায় চাপুন") : ratingWord(mine),
                            luxTextFont(13, 600), Qt::white);
    cap->setObjectName(QStringLiteral("rateCaption"));
    col->addWidget(cap);
    LuxGlassOptions o;
    o.padding = QMargins(20, 18, 20, 18);
    QLinearGradient g(0, 0, 1, 1);
    // In this mode the coordinates run from 0 to 1 across whatever is painted, so the
    // corner-to-corner blend fits any card size.
    g.setCoordinateMode(QGradient::ObjectMode);
    const QList<QColor> gc = colors.gradColors();
    // Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour goes to 0, which
    // avoids dividing by zero.
    for (int i = 0; i < gc.size(); ++i) g.setColorAt(gc.size() > 1 ? double(i) / (gc.size() - 1) : 0, gc[i]);
    o.gradient = g;
    auto* card = new LuxGlass(colors, inner, o);
    auto* wrap = clearBox();
    auto* wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(20, 0, 20, 0);
    wl->addWidget(card);
    return wrap;
  });
}

// ---- composer ------------------------------------------------------------------------------------------

QCoro::Task<> StoryReviews::_openComposer(int rating, std::optional<QString> replyTo) {
  const PageGuard guard(this);
  QPointer<StoryReviews> self(this);  // for the typing listener
  const bool in = co_await page_->_gate();
  // The wait at the gate can be long, so the page and the sign-in are both tested again before
  // anything is changed.
  if (!in || !guard.open() || !isSignedIn()) co_return;
  StoryDetailState* st = state();
  // Cleared first so that a target left from an earlier opening can't turn a review into a reply.
  // An id that isn't a number leaves it empty too, and the sheet then opens for a review or plain
  // comment.
  st->_replyTo = std::nullopt;
  if (replyTo) {
    bool ok = false;
    const qint64 v = replyTo->trimmed().toLongLong(&ok);
    if (ok) st->_replyTo = v;
  }
  const bool answering = st->_replyTo.has_value();
  // Must come before the sheet is made, since its constructor draws the stars from this field.
  if (rating > 0) st->_pickedStars = rating;
  auto* sheet = new StoryComposerSheet(this, LuxColors::current());
  composer_ = sheet;
  const qint64 storyId = st->storyId;
  // The typing listener of this opening; it dies with the sheet.
  connect(sheet, &StoryComposerSheet::textEdited, sheet, [self, sheet, answering, storyId]() {
    // Fixed when the sheet opens: replies send no typing signal, and text of nothing but spaces
    // doesn't count as typing either.
    if (!self || answering) return;
    if (!editorText(sheet->editor()).trimmed().isEmpty()) LiveApi::typingPing(storyId);
  });
  // Waits here for as long as the sheet is up; the lines below are the clean-up after it closes,
  // by sending or by dismissal.
  co_await showSheet(page_, sheet);
  // Comes before the checks, so the typing signal ends even when the page went away with the
  // sheet.
  LiveApi::typingStop();
  if (!guard || dying_) co_return;
  if (guard.open()) {
    // Drops the reply target so the page is back in its normal mode. The draft and the picked
    // stars are left alone and show again at the next opening.
    state()->_replyTo = std::nullopt;
    state()->notify();
  }
}

QCoro::Task<bool> StoryReviews::_submitComment() {
  StoryDetailState* st = state();
  // A second press while a post is under way does nothing and sends no duplicate.
  if (st->_posting) co_return false;
  const QString text = _commentCtrl.trimmed();
  // Same test as Mode::rated, taken once before the wait, because success clears _replyTo and a
  // later look would take a sent reply for a review.
  const bool rated = !st->_replyTo && !st->_isOwnStory();
  QString refusal;
  // The case with both missing has to come first, or its message would be hidden by the two that
  // follow. With 4 stars and no text the last one applies; replies and plain comments can fail on
  // empty text alone.
  if (rated && st->_pickedStars <= 0 && text.isEmpty())
    refusal = QStringLiteral("মন্তব্য লিখুন এবং রেটিং (স্টার) দিন - দুটোই আবশ্যক");
  else if (rated && st->_pickedStars < 1)
    refusal = QStringLiteral("রেটিং ছাড়া মন্তব্য করা যাবে না - আগে স্টার বেছে নিন ⭐");
  else if (text.isEmpty())
    refusal = QStringLiteral("মন্তব্য ছাড়া রেটিং দেওয়া যাবে না - মন্তব্য লিখুন");
  if (!refusal.isEmpty()) {
    page_->_snack(refusal);
    co_return false;
  }
  // Set before the wait: it blocks a second post and is what the sheet's rebuild() reads to show
  // the button as busy.
  st->_posting = true;
  const PageGuard guard(this);
  const qint64 stars = rated ? st->_pickedStars : 0;
  const ApiReply r = co_await StoryFormApi::addCommentWithRating(text, st->_replyTo, stars, st->storyId);
  if (!guard.open()) co_return false;
  st->_posting = false;
  const bool ok = r.success();
  if (ok) {
    // Cleared on success alone, so a failed post keeps the text for another try.
    _commentCtrl.clear();
    // Clearing the editor fires its change signal, which writes the empty text to the draft once
    // more; being empty, it sends no typing signal.
    if (composer_) composer_->editor()->clear();
    st->_replyTo = std::nullopt;
    // Lets the rate card show the new rating at the notify() below, without waiting for the
    // reload.
    if (rated) st->_userStars = st->_pickedStars;
    // The comments reload after any post. The details follow for a rated one, as that can change
    // the average and the distribution.
    page_->_loadComments();
    if (rated) page_->_loadDetails(true);
  }
  page_->_snack(r.message());
  st->notify();
  co_return ok;
}

QCoro::Task<> StoryReviews::_deleteComment(QString id, bool isReply) {
  const qint64 n = parsedId(id);
  if (n <= 0) co_return;
  // Held until the coroutine ends, so it covers both the question and the request: another tap on
  // the same comment gets no ticket and returns, while other comments can still be deleted.
  const InFlight::Ticket ticket = deleting_.take(n);
  if (!ticket) co_return;
  const PageGuard guard(this);
  // Named before the await: g++ 12 can free a conditional's temporary inside a co_await expression.
  const QString title = isReply ? QStringLiteral("এই উত্তর মুছবেন?") : QStringLiteral("এই মন্তব্য মুছবেন?");
  const QString body =
      isReply ? QStringLiteral("এই উত্তরটি মুছে যাবে।")
              : QStringLiteral("মন্তব্যটি (এবং এর নিচের উত্তরও) মুছে যাবে। পাঠকের দেওয়া রেটিং থেকে যাবে।");
  const QString yesText = QStringLiteral("হ্যাঁ, মুছুন");
  const QString noText = QStringLiteral("না");
  const bool yes = co_await askConfirm(page_, title, body, yesText, noText, true);
  if (!yes || !guard.open()) co_return;
  const ApiReply r = co_await WriterAnalyticsApi::deleteComment(n, QString());
  if (!guard.open()) co_return;
  const bool ok = r.success();
  const QString msg = r.message();
  // Looks into the raw reply, so the server's wording is shown if it sent one and the local text
  // for success or failure otherwise.
  const bool hasMessage = !json::at(r.data, "message").is_null();
  page_->_snack(hasMessage ? msg : ok ? QStringLiteral("মুছে ফেলা হয়েছে") : QStringLiteral("মোছা যায়নি"));
  // The row isn't removed by hand; the reload brings the new list, and a failed delete leaves the
  // old one standing.
  if (ok) page_->_loadComments();
}

// ---- the sheet ---------------------------------------------------------------------------------------

StoryComposerSheet::StoryComposerSheet(StoryReviews* reviews, const LuxColors& colors)
    : reviews_(reviews), colors_(colors) {
  setObjectName(QStringLiteral("composerSheet"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 8, 20, 20);
  col->setSpacing(12);
  col->addWidget(luxSheetHandle(colors));
  // Holds the parts that depend on mode and stars, which rebuild() replaces. The editor and the
  // button sit outside it and are made once, so picking a star doesn't lose the text, cursor or
  // focus.
  body_ = clearBox();
  new QVBoxLayout(body_);
  body_->layout()->setContentsMargins(0, 0, 0, 0);
  col->addWidget(body_);
  edit_ = new QPlainTextEdit;
  edit_->setObjectName(QStringLiteral("composerText"));
  // Filled before the change signal is connected below, so restoring a draft doesn't count as
  // typing.
  edit_->setPlainText(reviews->_commentCtrl);
  edit_->setFont(luxTextFont(14));
  const int line = QFontMetrics(edit_->font()).lineSpacing();
  // Room for three lines, growing to at most six, plus 18 for padding and border: with a line
  // spacing of 20 that is 78 to 138.
  edit_->setMinimumHeight(line * 3 + 18);
  edit_->setMaximumHeight(line * 6 + 18);
  const QColor bg = colors.surface2();
  const QColor fg = colors.text();
  const QColor bd = colors.border();
  // Each arg() fills the lowest place number still open, so the calls must stay in the order
  // background, text, border.
  edit_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: rgba(%1,%2,%3,%4); color: rgba(%5,%6,%7,%8); "
                     "border: 1px solid rgba(%9,%10,%11,%12); border-radius: 12px; padding: 6px; }")
          .arg(bg.red())
          .arg(bg.green())
          .arg(bg.blue())
          .arg(bg.alpha())
          .arg(fg.red())
          .arg(fg.green())
          .arg(fg.blue())
          .arg(fg.alpha())
          .arg(bd.red())
          .arg(bd.green())
          .arg(bd.blue())
          .arg(bd.alpha()));
  // Copies every edit to the page's object at once, so there is no save step to miss when the
  // sheet closes.
  connect(edit_, &QPlainTextEdit::textChanged, this, [this]() {
    if (!reviews_) return;
    reviews_->_commentCtrl = editorText(edit_);
    emit textEdited();
  });
  col->addWidget(edit_);
  LuxGradientButtonOptions o;
  o.onTap = [this]() { press(); };
  // Made without a label because the rebuild() below sets the one that fits the mode. That call
  // therefore has to come after the editor and the button exist.
  auto* b = new LuxGradientButton(colors, QString(), o);
  b->setObjectName(QStringLiteral("composerSubmit"));
  button_ = b;
  col->addWidget(b);
  rebuild();
  // Replies and plain comments need just text, so the cursor goes straight there; a rated review
  // leaves the focus alone, as stars are needed too.
  if (reviews->mode() != StoryReviews::Mode::rated) edit_->setFocus();
}

void StoryComposerSheet::rebuild() {
  // Runs at creation, on a star tap, when a post starts and when it fails. Mode and stars are read
  // anew each time.
  if (!reviews_) return;
  const StoryReviews::Mode mode = reviews_->mode();
  const StoryDetailState* st = reviews_->state();
  QLayout* l = body_->layout();
  clearLayout(l);
  // These pointers refer to the widgets just cleared from the layout, so the list must be emptied
  // along with it.
  stars_.clear();
  // Holds because the constructor gives body_ a QVBoxLayout; changing that layout type means
  // changing this cast.
  auto* v = static_cast<QVBoxLayout*>(l);
  v->setSpacing(10);
  title_ = mode == StoryReviews::Mode::reply ? QStringLiteral("পাঠকের মন্তব্যের উত্তর দিন")
           : mode == StoryReviews::Mode::rated ? QStringLiteral("বইটি রেট করুন ও মতামত লিখুন")
                                               : QStringLiteral("মন্তব্য লিখুন");
  auto* t = colourLabel(title_, luxSerif(colors_.text(), 18, {.weight = 800}).font(), colors_.text());
  t->setObjectName(QStringLiteral("composerTitle"));
  v->addWidget(t);
  if (mode == StoryReviews::Mode::rated) {
    auto* hint = colourLabel(QStringLiteral("রেটিং ও মন্তব্য দুটোই লাগবে — আপনার মতামত অন্য পাঠকদের সাহায্য করবে"),
                             luxTextFont(13), colors_.textMuted(), true);
    v->addWidget(hint);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    QPointer<StoryComposerSheet> me(this);
    for (int k = 1; k <= 5; ++k) {
      auto* icon = new Icon(k <= st->_pickedStars ? QStringLiteral("star") : QStringLiteral("star_border"),
                            40, colors_.amber());
      auto* tap = new Tap(icon, [me, k]() {
        if (!me || !me->reviews_) return;
        // Written to the page state without notify(): no page section shows this choice, so
        // redrawing the sheet is enough. The choice also outlives the sheet.
        me->reviews_->state()->_pickedStars = k;
        me->rebuild();
      });
      tap->setObjectName(QStringLiteral("composerStar%1").arg(k));
      tap->setProperty("filled", k <= st->_pickedStars);
      stars_ << tap;
      row->addWidget(tap);
    }
    row->addStretch(1);
    v->addLayout(row);
    auto* cap = colourLabel(st->_pickedStars < 1 ? QStringLiteral("তারায় চেপে রেটিং দিন")
                                                 : StoryReviews::ratingWord(st->_pickedStars),
                            luxTextFont(13, 600), colors_.textSoft());
    cap->setAlignment(Qt::AlignHCenter);
    cap->setObjectName(QStringLiteral("composerCaption"));
    v->addWidget(cap);
  }
  edit_->setPlaceholderText(mode == StoryReviews::Mode::reply ? QStringLiteral("উত্তর লিখুন...")
                                                              : QStringLiteral("বইটি কেমন লাগল লিখুন..."));
  // The member is kept as a plain QWidget; the cast relies on the constructor having stored a
  // LuxGradientButton there.
  auto* b = static_cast<LuxGradientButton*>(button_);
  b->setLabel(mode == StoryReviews::Mode::reply ? QStringLiteral("উত্তর পাঠান") : QStringLiteral("জমা দিন"));
  b->setBusy(st->_posting);
  // The star row and captions can change the sheet's height, so its host lays it out again. During
  // the constructor the sheet has no parent yet, hence the test.
  if (OverlayHost* h = OverlayHost::of(this)) h->relayout();
}

void StoryComposerSheet::paintEvent(QPaintEvent*) { paintSheetTop(this, colors_.surface(), 24); }

// Starts the coroutine and drops its task; a QCoro task runs on without an owner, so the caller
// needn't wait.
void StoryComposerSheet::press() { onPress(); }

QCoro::Task<> StoryComposerSheet::onPress() {
  // Both live in the coroutine itself. After the wait the sheet may be deleted, and then not even
  // its members may be read, so me is tested first.
  QPointer<StoryComposerSheet> me(this);
  QPointer<StoryReviews> reviews = reviews_;
  if (!reviews) co_return;
  // A QCoro task starts running when called, up to its first real wait. By the next line _posting
  // is already set, so rebuild() shows the button as busy; awaiting directly would leave it idle
  // during the request.
  auto submit = reviews->_submitComment();
  rebuild();
  const bool ok = co_await std::move(submit);
  if (!me) co_return;
  if (ok) {
    // Closing ends the wait in _openComposer(), which then does its clean-up.
    OverlayHost::close(this, true);
    co_return;
  }
  // After a refusal or a failed post this takes the busy look off the button, with text and stars
  // still in place.
  rebuild();
}
