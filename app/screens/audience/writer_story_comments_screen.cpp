/*
 * Shows the comments of one story and lets the writer filter, answer and delete them. The state
 * object holds the comments and the flags; when it signals a change, the page clears its list and
 * builds the rows again, so no card is edited in place. The frame around the list is built apart
 * from the rows, because a theme change replaces the frame but keeps the list. A deletion marks
 * its id busy, waits for the server and then drops the entry from the state. An answer opens a
 * sheet that can send several replies, and the page reloads once it closes.
 */
#include "screens/audience/writer_story_comments_screen.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/json_fields.h"
#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/editor_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/text_limit.h"
#include "screens/audience/audience_loaders.h"
#include "screens/audience/writer_comments_tab.h"
#include "screens/audience/writer_story_comments_parts.h"
#include "widgets/elided_line.h"
#include "services/writer_analytics_api.h"
#include "widgets/colour_label.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/verified_badge.h"
#include "widgets/studio/studio_kit.h"
#include "core/ui/toast.h"

namespace {

constexpr int kReasonMax = 200;
}  // namespace

// ---- floating ----------------------------------------------------------------------------------------

CommentsFloat::CommentsFloat(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child), _a(new AnimDriver(this, 2600, AnimDriver::Mode::Reverse)) {
  setAttribute(Qt::WA_TranslucentBackground);
  child_->setParent(this);
  // The extra 8 pixels of height are the room the child moves in; they must match the 8 in lift()
  // and in place().
  setFixedSize(child_->sizeHint() + QSize(0, 8));
  _a->onTick([this]() { place(); });
  _a->start();
  // Puts the child in position at once, without waiting for a tick.
  place();
}

// Turns the driver's progress into a lift of 0 to 8 pixels. The curve is slow at both ends and
// quick in the middle; at progress 0.5 it gives 0.5, a lift of 4.
double CommentsFloat::lift() const {
  QEasingCurve ease(QEasingCurve::InOutCubic);
  return 8.0 * ease.valueForProgress(_a->value());
}

void CommentsFloat::resizeEvent(QResizeEvent*) { place(); }

// The child's top is 8 minus the lift: 8 at rest, 4 halfway, 0 at the highest point, so it stays
// inside the widget. A resize comes here too, because the child takes the widget's full width.
void CommentsFloat::place() {
  child_->setGeometry(0, 8 - int(std::lround(lift())), width(), child_->sizeHint().height());
}

// ---- avatar and toast ----------------------------------------------------------------------------------

QWidget* WriterStoryCommentsScreen::_avatar(const LuxColors& c, const QString& url, const QString& name,
                                            int size) {
  const QString trimmed = name.trimmed();
  // A name of nothing but spaces counts as missing and gives "?". The initial is taken by
  // grapheme, so a Bengali letter keeps its vowel sign.
  const QString letter = trimmed.isEmpty() ? QStringLiteral("?") : nameInitial(trimmed, InitialBy::grapheme);
  const QList<QColor> grad = c.gradColors();
  // Letter and colours are captured as copies, so the face can still be painted after this
  // function has returned.
  auto face = [letter, grad](QPainter& p, const QRectF& box) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    // Spreads the colours evenly: three of them land at 0, 0.5 and 1. A single colour goes to 0,
    // as the formula would divide by zero for it.
    for (int i = 0; i < grad.size(); ++i)
      g.setColorAt(grad.size() > 1 ? double(i) / (grad.size() - 1) : 0, grad[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(box);
    p.setPen(Qt::white);
    // The letter grows with the circle: size 16.8 for the card's avatar of 40, 12.6 for the
    // sheet's of 30.
    p.setFont(luxTextFont(box.height() * 0.42, 900));
    p.drawText(box, Qt::AlignCenter, letter);
  };
  // NetImage is given three times the shown size, 120 by 120 for an avatar of 40, while the widget
  // itself is fixed at the shown size. Half of that as radius makes it a circle.
  auto* img = new NetImage(url, QSize(size * 3, size * 3), face);
  img->setFixedSize(size, size);
  img->setRadius(size / 2.0);
  img->setObjectName(QStringLiteral("avatar"));
  img->setProperty("letter", letter);
  return img;
}

void WriterStoryCommentsScreen::_toast(const QWidget* context, const QString& text) {
  pages::_toast(context, text, {.whileOpen = false, .replace = true});
}

// ---- the page --------------------------------------------------------------------------------------

WriterStoryCommentsScreen::WriterStoryCommentsScreen(qint64 storyId, QString title, bool onlyUnreplied,
                                                     QString coverUrl)
    : storyId_(storyId),
      title_(std::move(title)),
      onlyUnreplied_(onlyUnreplied),
      coverUrl_(std::move(coverUrl)),
      colors_(ThemeNotifier::isDarkMode.value()),
      state_(new WriterStoryCommentsState(
          storyId, onlyUnreplied,
          [](qint64 offset, bool only, qint64 id) {
            return WriterAnalyticsApi::storyComments(offset, only, id);
          },
          this)) {
  setObjectName(QStringLiteral("WriterStoryCommentsScreen"));
  // build() casts layout() to QVBoxLayout without a check, so this layout must be in place, with
  // this type, before the first build.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  followTheme(this, colors_, [this]() { build(); });
  connect(state_, &WriterStoryCommentsState::changed, this, [this]() { fill(); });
  connect(state_, &WriterStoryCommentsState::pageFailed, this, [this](const QString& m) { _toast(this, m); });
  // The frame comes before the load, so that a change signalled by the load finds a list; without
  // one fill() returns at once and shows nothing.
  build();
  // The task is not awaited. A QCoro task starts at once and runs on when its handle is dropped;
  // its results reach the page through the two signals connected above.
  state_->_load();
}

// The pointers are guarded: a card destroyed since the last fill() reads as null and is left out.
QList<QWidget*> WriterStoryCommentsScreen::cards() const {
  QList<QWidget*> out;
  for (const QPointer<QWidget>& w : cards_)
    if (w) out << w;
  return out;
}

// Builds the header, the filter and the background, and lets fill() make the rows. It runs once
// from the constructor and again when the theme changes, so whatever it creates must be
// replaceable; what has to last, such as the list, is taken out first.
void WriterStoryCommentsScreen::build() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The list outlives a theme change (it keeps its place and what it has shown): out before the old
  // page goes.
  if (list_) list_->setParent(nullptr);
  clearLayout(lay);
  const LuxColors& c = colors_;
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxWidth);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  outer->addWidget(column, 1);

  // Header.
  auto* head = new QWidget;
  auto* hl = new QHBoxLayout(head);
  hl->setContentsMargins(16, 14, 16, 6);
  hl->setSpacing(12);
  auto* back = new LuxIconButton(c, QStringLiteral("arrow_back"),
                                 [this]() {
                                   // With no navigator around the page, or nothing to go back to,
                                   // the press does nothing.
                                   if (Navigator* nav = Navigator::of(this); nav && nav->canPop())
                                     nav->maybePop();
                                 },
                                 {.tooltip = QStringLiteral("ফিরে যান"), .size = 42});
  back->setObjectName(QStringLiteral("backButton"));
  hl->addWidget(back);
  if (!coverUrl_.isEmpty()) {
    auto* cover = new LuxCover(Json{{"story_title", json::of(title_)}},
                               {.width = 32, .height = 46, .radius = 6, .coverUrl = coverUrl_});
    cover->setFixedSize(32, 46);
    cover->setObjectName(QStringLiteral("headerCover"));
    hl->addWidget(cover);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = new LineClampedText(title_, luxSerif(c.text(), 18, {.weight = 800}).font(), c.text(), 1);
  t->setObjectName(QStringLiteral("headerTitle"));
  texts->addWidget(t);
  texts->addWidget(
      colourLabel(QStringLiteral("পাঠকের মন্তব্য · উত্তর দিন বা মুছুন"), luxTextFont(12.5), c.textMuted()));
  hl->addLayout(texts, 1);
  col->addWidget(head);

  // Filter.
  auto* segBox = new QWidget;
  auto* sl = new QVBoxLayout(segBox);
  sl->setContentsMargins(16, 6, 16, 8);
  auto* seg = new StudioSegmented(
      c, {QStringLiteral("সব মন্তব্য"), QStringLiteral("⏳ শুধু উত্তর বাকি")}, state_->_only ? 1 : 0,
      [this](int i) {
        // Queued so that the control's own press handling ends first: a change of the state comes
        // back through fill(), which sets the selection on this same control. With `this` as
        // context the call is dropped if the page goes before it runs.
        QMetaObject::invokeMethod(
            this, [this, i]() { state_->_setFilter(i == 1); }, Qt::QueuedConnection);
      },
      38);
  seg->setObjectName(QStringLiteral("commentFilter"));
  filter_ = seg;
  sl->addWidget(seg);
  col->addWidget(segBox);

  // Made on the first build only; later builds put the same list into the new column. The refresh
  // hands back the load's task, so the list can wait for its end.
  if (!list_) {
    list_ = new ScrollList;
    list_->setObjectName(QStringLiteral("commentList"));
    list_->setOnRefresh([this]() { return state_->_load(); });
  }
  // Set on every build, because the kept list would otherwise go on with the old theme's accent.
  list_->setIndicatorColour(c.accent());
  col->addWidget(list_, 1);
  lay->addWidget(new LuxAmbient(c, page));
  // A kept list still holds rows in the old colours, so they are made anew from the state, without
  // a request.
  fill();
}

// Rebuilds all rows from the state and shows the first view that fits: loading, error, empty,
// comments. The order matters. Before the first answer there may be no comments yet, and testing
// for that first would tell the writer that nobody has commented. An error likewise takes the
// place of any comments the state holds.
void WriterStoryCommentsScreen::fill() {
  if (!list_) return;
  // Brings the filter in line with the state, which decides which comments are shown.
  if (filter_) filter_->setSelected(state_->_only ? 1 : 0);
  cards_.clear();
  list_->clear();
  const LuxColors& c = colors_;
  auto row = [](QWidget* w, int top) {
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(16, top, 16, 0);
    l->addWidget(w);
    return box;
  };
  if (state_->loading) {
    // The placeholders use the same top margins as the cards, 6 for the first and 12 for the rest,
    // so the first card starts where the first placeholder did.
    for (int i = 0; i < 4; ++i) {
      auto* s = new LuxSkeleton(c, std::nullopt, 130, 22);
      s->setObjectName(QStringLiteral("commentSkeleton"));
      list_->addWidget(row(s, i == 0 ? 6 : 12));
    }
    return;
  }
  if (!state_->error.isEmpty()) {
    auto* e = colourLabel(state_->error, luxTextFont(14, 600), c.textSoft(), true);
    e->setObjectName(QStringLiteral("commentError"));
    e->setAlignment(Qt::AlignCenter);
    list_->addWidget(row(e, 60));
    return;
  }
  if (state_->comments.isEmpty()) {
    list_->addWidget(story_comments::empty(c, state_->_only), true);
    return;
  }
  int i = 0;
  for (const Json& comment : state_->comments) {
    // _delete and _reply are coroutines whose tasks are dropped here: they run on by themselves
    // and check through their own PageGuard whether the page is still there. The hooks are a
    // temporary, which is why card() copies what it needs.
    QWidget* card = story_comments::card(
        c, comment, state_->busyIds,
        {.context = this,
         .deleteReply = [this](qint64 rid) { _delete(rid, true); },
         .reply = [this](const Json& kept) { _reply(kept); },
         .deleteComment = [this](qint64 id, const QString& who) { _delete(id, false, who); }});
    cards_ << card;
    // A card the page has shown stands in place (another page of comments, a deletion, a reload).
    list_->addWidget(row(new LuxRise(card, std::min(i, 6), list_->entrances(),
                                     QStringLiteral("comment:") + asText(json::at(comment, "id"))),
                         i == 0 ? 6 : 12));
    ++i;
  }
  if (state_->more) {
    // While a page is on its way the button stays in place with another label and no tap action,
    // so a second press cannot ask for the same page again.
    const bool busy = state_->loadingMore;
    auto* more =
        new LuxGhostButton(c, busy ? QStringLiteral("আনা হচ্ছে…") : QStringLiteral("আরও দেখুন"),
                           {.icon = QStringLiteral("expand_more"),
                            .onTap = busy ? std::function<void()>() : std::function<void()>([this]() {
                              // Queued because the load can signal a change, and fill() then
                              // clears the list that holds this very button while its press is
                              // still being handled.
                              QMetaObject::invokeMethod(
                                  this, [this]() { state_->_load(true); }, Qt::QueuedConnection);
                            }),
                            .height = 44});
    more->setObjectName(QStringLiteral("moreButton"));
    more->setFixedWidth(200);
    auto* holder = new QWidget;
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 14, 0, 0);
    hl->addStretch(1);
    hl->addWidget(more);
    hl->addStretch(1);
    list_->addWidget(holder);
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(30);
  list_->addWidget(foot);
}

// Asks first, then deletes a comment or one of the writer's replies. `reply` selects the wording,
// whether a reason can be given and what the state drops; the server call is the same for both.
// The parameters are values, since references could be dangling after the first await.
QCoro::Task<> WriterStoryCommentsScreen::_delete(qint64 id, bool reply, QString who) {
  // Made before the first await, while the page surely exists. After each await it is asked before
  // a member is touched.
  const PageGuard guard(this);
  const LuxColors c(ThemeNotifier::isDarkMode.value());
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("deleteDialog"));
  card->setMaximumWidth(440);
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(
      QStringLiteral("QWidget#deleteDialog{background:%1;border:1px solid %2;border-radius:24px}")
          .arg(c.surface().name(QColor::HexArgb), c.border().name(QColor::HexArgb)));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(22, 20, 22, 14);
  lay->setSpacing(10);
  auto* title =
      colourLabel(reply ? QStringLiteral("আপনার উত্তরটি মুছবেন?") : who + QStringLiteral("-এর মন্তব্য মুছবেন?"),
                  luxSerif(c.text(), 18, {.weight = 800}).font(), c.text(), true);
  title->setObjectName(QStringLiteral("dialogTitle"));
  lay->addWidget(title);
  lay->addWidget(colourLabel(reply
                                 ? QStringLiteral("উত্তরটি পাঠকের কাছ থেকেও সরে যাবে।")
                                 : QStringLiteral("মন্তব্য আর এর নিচে আপনার সব উত্তর গল্প থেকে সরে যাবে। পাঠকের "
                                                  "দেওয়া রেটিং থেকে যাবে।"),
                             luxTextFont(13.5), c.textSoft(), true));
  // Stays null for a reply, which has no reason field. It also turns null if the field is
  // destroyed, and the answer function below copes with both.
  QPointer<QLineEdit> reason;
  if (!reply) {
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("reasonField"));
    field->setPlaceholderText(QStringLiteral("কারণ (ঐচ্ছিক) — যেমন: অশালীন ভাষা"));
    field->setFont(luxTextFont(13.5));
    field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:none;border-radius:12px;"
                                        "padding:10px 12px}")
                             .arg(c.surface2().name(QColor::HexArgb), c.text().name(QColor::HexArgb)));
    // At most 200 letters as a reader counts them, never a split cluster.
    TextLimit::attach(field, kReasonMax);
    lay->addWidget(field);
    reason = field;
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* no = story_comments::textButton(c, QString(), QStringLiteral("না"), c.textSoft());
  // textButton sets an 18-pixel icon even for an empty icon name; clearing it stops the label from
  // being pushed aside.
  no->setIcon(QIcon());
  no->setObjectName(QStringLiteral("noButton"));
  auto* yes =
      story_comments::textButton(c, QString(), QStringLiteral("হ্যাঁ, মুছুন"), QColor::fromRgba(0xFFFF6B7A));
  yes->setIcon(QIcon());
  yes->setFont(luxTextFont(13.5, 900));
  yes->setObjectName(QStringLiteral("yesButton"));
  // "Yes" answers with the trimmed reason (empty for a reply), "no" with false. Named before the
  // await: g++ 12 destroys a temporary made inside a co_await expression twice.
  const std::function<QVariant()> yesAnswer = [reason]() {
    return QVariant(reason ? reason->text().trimmed() : QString(QLatin1String("")));
  };
  const QVariant noAnswer(false);
  const QVariant answer = co_await showWithButtons(this, card, lay, buttons, no, yes, yesAnswer, noAnswer);
  // The type decides, not the text: a string means yes even when the reason was left blank. "No"
  // gives a bool and ends here, as does an answer of another type.
  if (answer.typeId() != QMetaType::QString || !guard.open()) co_return;
  const QString why = answer.toString();
  // Marked before the request leaves, so the dimmed card with its buttons off cannot start the
  // same deletion twice. The set is changed directly, hence the fill() by hand.
  state_->busyIds.insert(id);
  fill();
  // Named before the await: g++ 12 destroys a conditional's temporary inside a co_await twice.
  const QString sentReason = reply ? QString() : why;
  const ApiReply r = co_await WriterAnalyticsApi::deleteComment(id, sentReason);
  if (!guard.alive()) co_return;
  // Removed on success and on failure alike; an id left in the set would keep its card dimmed for
  // good.
  state_->busyIds.remove(id);
  if (r.success()) {
    if (reply)
      state_->dropReply(id);
    else
      state_->dropComment(id);
  } else {
    // The comments are unchanged after a failure, so the rows are redrawn by hand to give the card
    // its buttons back.
    fill();
  }
  // The state has been brought up to date even if the page is alive but no longer open; in that
  // case just the message is left out.
  if (!guard.open()) co_return;
  if (r.success()) {
    _toast(this,
           reply ? QStringLiteral("🗑 উত্তর মুছে ফেলা হয়েছে")
                 : QStringLiteral("🗑 মন্তব্য মুছে ফেলা হয়েছে"));
  } else {
    // The server's own message comes first; the fixed text is for a failure that brings none.
    const QString m = r.message();
    _toast(this, m.isEmpty() ? QStringLiteral("মোছা যায়নি") : m);
  }
}

// Opens the answer sheet and waits until it closes. What the sheet returns is not looked at, so
// the reload follows even when nothing was sent; it is what brings new replies into the cards.
QCoro::Task<> WriterStoryCommentsScreen::_reply(Json comment) {
  const PageGuard guard(this);
  auto* sheet = new CommentReplySheet(colors_, storyId_, std::move(comment));
  co_await showSheet(this, sheet);
  if (!guard.open()) co_return;
  co_await state_->_load();
}

// ---- the reply sheet ----------------------------------------------------------------------------------

const QList<CommentReplySheet::Starter>& CommentReplySheet::starters() {
  // Each text ends in a space, so the writer can type straight on. The list is built on first use
  // and shared by later sheets.
  static const QList<Starter> all = {
      {QStringLiteral("🙏 ধন্যবাদ"), QStringLiteral("আপনার সুন্দর মন্তব্যের জন্য অনেক ধন্যবাদ! ")},
      {QStringLiteral("👍 পক্ষে"), QStringLiteral("একদম ঠিক বলেছেন — ")},
      {QStringLiteral("✋ বিপক্ষে"), QStringLiteral("আপনার মতকে সম্মান জানিয়ে একটু ভিন্নভাবে বলি — ")},
      {QStringLiteral("💡 ব্যাখ্যা"), QStringLiteral("এই অংশটা আসলে এভাবে ভেবেছিলাম — ")},
  };
  return all;
}

CommentReplySheet::CommentReplySheet(const LuxColors& colors, qint64 storyId, Json comment)
    : colors_(colors), storyId_(storyId), comment_(std::move(comment)) {
  // The style sheet below selects by this name; changing one without the other loses the
  // background and the round corners.
  setObjectName(QStringLiteral("replySheet"));
  setProperty("sheetMaxWidth", 620);
  // A QWidget subclass does not paint a style sheet background by itself; this attribute makes Qt
  // do it.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("QWidget#replySheet{background:%1;border-top-left-radius:28px;"
                               "border-top-right-radius:28px}")
                    .arg(colors_.surface().name()));
  const LuxColors& c = colors_;
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(20, 6, 20, 20);
  l->setSpacing(10);
  handle_ = luxSheetHandle(c);
  handle_->setCursor(Qt::SizeVerCursor);
  // The sheet watches the handle's mouse events itself, in eventFilter().
  handle_->installEventFilter(this);
  l->addWidget(handle_);

  const QString name = textAt(comment_, "name");
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(WriterStoryCommentsScreen::_avatar(c, textAt(comment_, "avatar"), name, 30));
  auto* to = new LineClampedText(name + QStringLiteral("-কে উত্তর দিন"), luxTextFont(14.5, 800), c.text(), 1);
  to->setObjectName(QStringLiteral("sheetTitle"));
  head->addWidget(to, 1);
  // Starts without text; refresh() writes the number and hides the tag at 0.
  countTag_ = story_comments::tag(QString(), c.accentText());
  countTag_->setObjectName(QStringLiteral("sheetCount"));
  head->addWidget(countTag_);
  l->addLayout(head);

  auto* quote = new LineClampedText(
      QStringLiteral("“") + textAt(comment_, "text") + QStringLiteral("”"),
      [] {
        QFont f = luxTextFont(13);
        f.setItalic(true);
        return f;
      }(),
      c.textSoft(), 4);
  quote->setObjectName(QStringLiteral("sheetQuote"));
  l->addWidget(quote);

  auto* sentHolder = new QWidget;
  sentBox_ = new QVBoxLayout(sentHolder);
  sentBox_->setContentsMargins(0, 0, 0, 0);
  sentBox_->setSpacing(4);
  l->addWidget(sentHolder);

  auto* pills = new QWidget;
  auto* flow = new FlowLayout(pills, 7, 7);
  for (const Starter& s : starters()) {
    auto* b = new QPushButton(s.label);
    b->setObjectName(QStringLiteral("starter"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(luxTextFont(12.5, 700));
    b->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:14px;"
                       "padding:5px 12px}")
            .arg(c.text().name(QColor::HexArgb), c.surface2().name(QColor::HexArgb),
                 c.border().name(QColor::HexArgb)));
    const QString text = s.text;
    // A starter replaces whatever the field holds, and the cursor goes to the end so that typing
    // continues after it. `field_` is created further down, which is fine because it is read at
    // the press.
    connect(b, &QPushButton::clicked, this, [this, text]() {
      field_->setPlainText(text);
      field_->moveCursor(QTextCursor::End);
      field_->setFocus();
    });
    flow->addWidget(b);
  }
  l->addWidget(pills);

  field_ = new QPlainTextEdit;
  field_->setObjectName(QStringLiteral("replyField"));
  field_->setFont(luxTextFont(14));
  field_->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;"
                                       "border-radius:14px;padding:6px 8px}")
                            .arg(c.surface2().name(QColor::HexArgb), c.text().name(QColor::HexArgb),
                                 c.border2().name(QColor::HexArgb)));
  // Between three and six lines high, plus 24 for the surroundings: a line of 20 pixels gives 84
  // to 144. The font must be set before this, as the line height comes from it.
  const int line = QFontMetrics(field_->font()).lineSpacing();
  field_->setMinimumHeight(line * 3 + 24);
  field_->setMaximumHeight(line * 6 + 24);
  l->addWidget(field_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  auto* done = new LuxGhostButton(
      c, QStringLiteral("শেষ"),
      {.icon = QStringLiteral("done"), .onTap = [this]() { OverlayHost::close(this, true); }, .height = 48});
  done->setObjectName(QStringLiteral("doneButton"));
  doneButton_ = done;
  buttons->addWidget(done, 1);
  sendButton_ =
      new LuxGradientButton(c, QStringLiteral("উত্তর পাঠান"),
                            {.icon = QStringLiteral("send"), .onTap = [this]() { _send(); }, .height = 48});
  sendButton_->setObjectName(QStringLiteral("sendButton"));
  buttons->addWidget(sendButton_, 2);
  l->addLayout(buttons);
  // Needs the tag, the box of sent lines, the field and both buttons, so it can run only after all
  // of them exist.
  refresh();
  // The sheet is not on screen while its constructor runs, so the focus is asked for through the
  // event queue.
  QMetaObject::invokeMethod(
      field_,
      [f = QPointer<QPlainTextEdit>(field_)]() {
        if (f) f->setFocus();
      },
      Qt::QueuedConnection);
}

// Brings all changing parts in line with `sent_` and `busy_`. It runs at the start, when a send
// begins and when it ends, so those methods just change the two members and call it.
void CommentReplySheet::refresh() {
  const LuxColors& c = colors_;
  // Adds what was sent from this sheet to the replies the comment came with. `comment_` is not
  // updated after a send, so nothing counts twice: 2 replies and 1 sent give 3.
  const qint64 count = qint64(story_comments::replies(comment_).size() + sent_.size());
  countTag_->setText(luxBn(count) + QStringLiteral("টি উত্তর"));
  countTag_->setVisible(count > 0);
  clearLayout(sentBox_);
  for (const QString& s : sent_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(colourLabel(QStringLiteral("✓"), luxTextFont(13, 900), QColor::fromRgba(0xFF34D399)), 0,
                   Qt::AlignTop);
    auto* t = new LineClampedText(s, luxTextFont(13), c.text(), 2);
    t->setObjectName(QStringLiteral("sentText"));
    row->addWidget(t, 1);
    sentBox_->addLayout(row);
  }
  if (!sent_.isEmpty()) {
    auto* ok = colourLabel(QStringLiteral("পাঠানো হয়েছে — চাইলে আরেকটি উত্তর লিখুন"), luxTextFont(12.5, 700),
                           QColor::fromRgba(0xFF34D399), true);
    ok->setObjectName(QStringLiteral("sentLine"));
    sentBox_->addWidget(ok);
  }
  field_->setPlaceholderText(sent_.isEmpty() ? QStringLiteral("আপনার উত্তর লিখুন…")
                                             : QStringLiteral("আরেকটি উত্তর লিখুন…"));
  doneButton_->setVisible(!sent_.isEmpty());
  sendButton_->setLabel(sent_.isEmpty() ? QStringLiteral("উত্তর পাঠান") : QStringLiteral("আরেকটি পাঠান"));
  sendButton_->setBusy(busy_);
  // Sent lines and the "done" button change the height the sheet needs. The first call comes from
  // the constructor, before the sheet is in an overlay, hence the test.
  if (OverlayHost* host = OverlayHost::of(this)) host->relayout();
}

QCoro::Task<> CommentReplySheet::_send() {
  const QString text = editorText(field_).trimmed();
  // Blank text ends here, and so does a press while an earlier reply is still on its way.
  if (text.isEmpty() || busy_) co_return;
  const PageGuard guard(this);
  busy_ = true;
  refresh();
  const ApiReply r = co_await WriterAnalyticsApi::reply(asInt(json::at(comment_, "id")), storyId_, text);
  // The sheet can be closed while the request runs. Whether it is alive is asked first, because
  // the overlay test already uses `this`.
  if (!guard.alive() || !OverlayHost::of(this)) co_return;
  busy_ = false;
  if (r.success()) {
    // Only a success moves the text to the sent lines and empties the field; after a failure the
    // text stays, ready to be sent again.
    sent_ << text;
    field_->clear();
  } else {
    const QString m = r.message();
    WriterStoryCommentsScreen::_toast(this, m.isEmpty() ? QStringLiteral("পাঠানো যায়নি") : m);
  }
  refresh();
}

bool CommentReplySheet::eventFilter(QObject* o, QEvent* e) {
  if (o != handle_) return QWidget::eventFilter(o, e);
  // Dragged well down by its handle, the sheet goes as a tap beside it would.
  if (e->type() == QEvent::MouseButtonPress) {
    dragging_ = true;
    // Taken in screen coordinates, so the distance does not depend on where the handle lies inside
    // the sheet.
    dragStartY_ = static_cast<QMouseEvent*>(e)->globalPosition().y();
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease && dragging_) {
    dragging_ = false;
    // Only the distance between press and release counts, and it must exceed 80 pixels downwards:
    // pressed at 500, a release at 581 closes the sheet and one at 580 does not. An upward drag
    // gives a negative number and leaves it open.
    if (static_cast<QMouseEvent*>(e)->globalPosition().y() - dragStartY_ > 80) OverlayHost::close(this);
    return true;
  }
  return QWidget::eventFilter(o, e);
}
