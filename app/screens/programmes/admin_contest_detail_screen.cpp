/*
 * Shows an admin one contest: its state, dates and note, and a foldable tile per participant with
 * a button to remove them. _load() puts the reply into contest_, rows_ and note_, or a message
 * into error_, and rebuild() draws the body from those members. buildFrame() renews the title bar
 * and the body's slot, so rebuild() has to follow it. Removing someone asks first, sends the
 * request and then loads everything again.
 */
#include "admin_contest_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/place_medal.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/programmes/programme_parts.h"
#include "services/contest_api.h"
#include "widgets/colour_label.h"
#include "widgets/people/verified_badge.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"

// The column's layout and the refresh button must exist before buildFrame(), which uses both. The
// button is made once and moved into each new title bar.
AdminContestDetailScreen::AdminContestDetailScreen(qint64 contestId)
    : contestId(contestId), colors_(AppColors::current()) {
  setObjectName(QStringLiteral("AdminContestDetailScreen"));
  setAutoFillBackground(true);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  column_ = new QWidget;
  column_->setMaximumWidth(kMaxWidth);
  outer->addWidget(column_, 1);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  refresh_ = plain_page::refreshButton([this]() { _load(); });
  buildFrame();
  // The palette follows the theme: the frame and the standings are drawn again, the list where the
  // admin was and every tile as open or folded as it was.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = AppColors(dark);
    buildFrame();
    rebuild();
  });
  rebuild();
  _load();
}

// Used at the start and at each theme change. It replaces title_ and bodySlot_, so until rebuild()
// runs the title is the general one and the body is in no slot.
void AdminContestDetailScreen::buildFrame() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  // The refresh button and the body outlive the frame, so they are moved to the screen itself
  // before the column is cleared; left inside, they would be cleared with it. On the first call
  // there is no body yet, which the null test covers.
  for (QWidget* w : {static_cast<QWidget*>(refresh_), body_.data()}) {
    if (!w || w->parentWidget() == this) continue;
    w->hide();
    w->setParent(this);
  }
  auto* col = static_cast<QVBoxLayout*>(column_->layout());
  clearLayout(col);
  title_ = colourLabel(QStringLiteral("প্রতিযোগিতা"), fonts::textPx(17, 700), colors_.gold());
  title_->setObjectName(QStringLiteral("detailTitle"));
  col->addWidget(new plain_page::TitleBar(colors_, title_, refresh_));
  refresh_->show();
  bodySlot_ = new QVBoxLayout;
  col->addLayout(bodySlot_, 1);
}

QString AdminContestDetailScreen::titleText() const { return title_->text(); }

// Draws one of three bodies: the spinner, the error line or the standings, with loading taking
// precedence over an error. The title comes from contest_ in all three, so it stays during a
// reload and after a failed one.
void AdminContestDetailScreen::rebuild() {
  refresh_->setEnabled(!loading_);
  const QString title = contest_.title();
  title_->setText(title.isEmpty() ? QStringLiteral("প্রতিযোগিতা") : title);
  auto* shownList = qobject_cast<ScrollList*>(body_.data());
  // Only a list that is to be refilled is kept. A reload passes through the spinner, which retires
  // the list, so it ends in a new one; a theme change redraws without loading and keeps the old
  // one.
  if (!shownList || loading_ || error_) {
    if (body_) retireWidget(body_);
    shownList = nullptr;
  }
  if (loading_) {
    body_ = plain_page::goldSpinner();
  } else if (error_) {
    body_ = plain_page::centredLine(colors_, *error_);
    body_->setObjectName(QStringLiteral("errorText"));
  } else {
    // The standings drawn again keep the list's place (a theme change refills the same list).
    auto* list = shownList ? shownList : new ScrollList;
    // A kept list still holds the former standings; without this the new ones would be added to
    // them.
    list->clear();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    auto* l = new QVBoxLayout(content);
    l->setContentsMargins(14, 10, 14, 20);
    l->setSpacing(10);
    auto* summary = new plain_page::OutlinedBox(colors_, colors_.border(), 14);
    summary->setObjectName(QStringLiteral("summary"));
    auto* sl = new QVBoxLayout(summary);
    sl->setContentsMargins(16, 12, 16, 12);
    sl->setSpacing(4);
    const QFont line = fonts::textPx(13, 400);
    sl->addWidget(colourLabel(contest_.stateText(), fonts::textPx(13.5, 600), colors_.gold()));
    sl->addWidget(
        colourLabel(QStringLiteral("শুরু: ") + wcWhen(contest_.startAt()), line, colors_.text(), true));
    sl->addWidget(
        colourLabel(QStringLiteral("শেষ: ") + wcWhen(contest_.endAt()), line, colors_.text(), true));
    QLabel* count =
        colourLabel(QStringLiteral("অংশগ্রহণকারী: ") + toBn(qint64(rows_.size())) + QStringLiteral(" জন"),
                    line, colors_.text());
    count->setObjectName(QStringLiteral("participants"));
    sl->addWidget(count);
    QLabel* note = colourLabel(note_, fonts::textPx(12, 400), colors_.textMuted(), true);
    note->setObjectName(QStringLiteral("note"));
    sl->addWidget(note);
    l->addWidget(summary);
    if (rows_.isEmpty()) {
      QLabel* none = colourLabel(QStringLiteral("এখনো কেউ অংশগ্রহণ করেননি।"), line, colors_.textMuted());
      none->setObjectName(QStringLiteral("noRows"));
      l->addWidget(none);
    }
    for (const ContestStanding& row : rows_) l->addWidget(standingTile(row));
    l->addStretch(1);
    list->addWidget(content);
    body_ = list;
  }
  // A list kept through buildFrame() was taken out of its layout and hidden there, so it needs
  // adding and showing just like a new body.
  bodySlot_->addWidget(body_, 1);
  body_->show();
}

// prizePlace() decides whether the tile gets the gold rim and a medal, and rank() picks the medal.
// Without a prize the rank is written in Bengali digits. The tile is built whole even when folded;
// its details are merely hidden.
QWidget* AdminContestDetailScreen::standingTile(const ContestStanding& row) {
  const bool prize = row.prizePlace() >= 1;
  auto* tile =
      new plain_page::OutlinedBox(colors_, prize ? argb(kGold) : withAlphaPct(colors_.border(), 60), 12);
  tile->setObjectName(QStringLiteral("standing_%1").arg(row.userId()));
  auto* l = new QVBoxLayout(tile);
  l->setContentsMargins(12, 10, 14, 10);
  l->setSpacing(4);
  auto* head = new QHBoxLayout;
  QLabel* mark = colourLabel(prize ? placeMedal(row.rank()) : toBn(row.rank()), fonts::textPx(15, 700),
                             colors_.textMuted());
  mark->setObjectName(QStringLiteral("mark"));
  mark->setFixedWidth(32);
  mark->setAlignment(Qt::AlignCenter);
  head->addWidget(mark);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(new AuthorNameWithBadge(
      row.name(), row.verified(), AuthorNameStyle{.size = 14, .color = colors_.text(), .weight = 700}));
  QString sub = QStringLiteral("বিক্রি ") + toBn(asText(json::at(row.data, "sold"))) +
                QStringLiteral("টি · আয় ৳ ") + toBn(asText(json::at(row.data, "revenue")));
  if (row.pending() >= 1) sub += QStringLiteral(" · অপেক্ষমাণ ") + toBn(row.pending());
  sub += QStringLiteral(" · গল্প ") + toBn(asText(json::at(row.data, "story_count"))) + QStringLiteral("টি");
  QLabel* subtitle = colourLabel(sub, fonts::textPx(12, 400), colors_.textMuted(), true);
  subtitle->setObjectName(QStringLiteral("subtitle"));
  text->addWidget(subtitle);
  head->addLayout(text, 1);
  // The tile folds and opens from its head; each is open from the start and stays as the admin left
  // it across reloads and theme changes.
  const qint64 id = row.userId();
  // folded_ holds the ids of closed tiles, so a participant it has not seen starts open.
  const bool open = !folded_.contains(id);
  auto* fold = new QToolButton;
  fold->setObjectName(QStringLiteral("foldButton"));
  fold->setAutoRaise(true);
  fold->setCursor(Qt::PointingHandCursor);
  fold->setFixedSize(32, 32);
  fold->setToolTip(open ? QStringLiteral("বন্ধ করুন") : QStringLiteral("খুলুন"));
  auto* chevron = new Icon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                           colors_.textMuted(), fold);
  // The icon lies on top of the button, so it must let clicks through. At 22 pixels in a 32-pixel
  // button, an offset of 5 on each side centres it.
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  chevron->move(5, 5);
  head->addWidget(fold, 0, Qt::AlignTop);
  l->addLayout(head);
  auto* details = new QWidget;
  details->setObjectName(QStringLiteral("standingDetails"));
  auto* dl = new QVBoxLayout(details);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->setSpacing(4);
  dl->addWidget(colourLabel(row.email(), fonts::textPx(11.5, 400), colors_.textMuted()));
  const QList<ContestStandingStory> stories = row.stories();
  if (stories.isEmpty())
    dl->addWidget(
        colourLabel(QStringLiteral("কোনো গল্প বাছেননি।"), fonts::textPx(12, 400), colors_.textMuted()));
  for (const ContestStandingStory& s : stories) {
    auto* line = new QHBoxLayout;
    line->addWidget(colourLabel(s.title, fonts::textPx(12.5, 500), colors_.text(), true), 1);
    line->addWidget(
        colourLabel(toBn(s.sold) + QStringLiteral("টি"), fonts::textPx(12.5, 700), colors_.gold()));
    dl->addLayout(line);
  }
  l->addWidget(details);
  details->setVisible(open);
  // Toggles the tile in place, without a rebuild, so the list does not move. For an open tile the
  // id is not in folded_, so nowOpen is false: the id is inserted and the details hidden. The
  // captured widgets sit in the same tile as the button, so they are there whenever it can be
  // clicked.
  connect(fold, &QToolButton::clicked, this, [this, id, details, fold, chevron]() {
    const bool nowOpen = folded_.contains(id);
    if (nowOpen)
      folded_.remove(id);
    else
      folded_.insert(id);
    details->setVisible(nowOpen);
    chevron->setName(nowOpen ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    fold->setToolTip(nowOpen ? QStringLiteral("বন্ধ করুন") : QStringLiteral("খুলুন"));
  });
  auto* remove = new QPushButton(QStringLiteral("বাদ দিন"));
  remove->setObjectName(QStringLiteral("removeButton"));
  remove->setCursor(Qt::PointingHandCursor);
  remove->setFont(fonts::textPx(12.5, 700));
  remove->setStyleSheet(
      QStringLiteral("QPushButton{color:#E53935;background:transparent;border:none;"
                     "padding:6px 8px 6px 30px}"));
  // The icon spans 6 to 24 pixels from the left, and the 30 pixels of left padding above keep the
  // text clear of it.
  auto* minus = new Icon(QStringLiteral("person_remove"), 18, argb(0xFFE53935), remove);
  minus->setAttribute(Qt::WA_TransparentForMouseEvents);
  minus->move(6, 7);
  connect(remove, &QPushButton::clicked, this, [this, row]() { _remove(row); });
  dl->addWidget(remove, 0, Qt::AlignRight);
  return tile;
}

// The old error is cleared and the spinner drawn before the request goes out. A failed load leaves
// contest_, rows_ and note_ as they were and shows only the error line in the body.
QCoro::Task<> AdminContestDetailScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  error_.reset();
  rebuild();
  const ApiReply r = co_await ContestApi::detail(contestId);
  if (!guard) co_return;
  loading_ = false;
  if (r.success()) {
    contest_ = ContestRecord(r["contest"]);
    rows_.clear();
    for (const Json& row : asList(r["leaderboard"])) rows_ << ContestStanding(row);
    note_ = asText(r["note"]);
  } else {
    const QString message = r.message();
    // The general line stands in when the reply's message is null; otherwise the service's own
    // text is shown.
    error_ = r["message"].is_null() ? QStringLiteral("লোড করা যায়নি।") : message;
  }
  rebuild();
}

// The row is taken by value because the coroutine outlives the click and reads it after each wait,
// by which time a reload may have replaced rows_.
QCoro::Task<> AdminContestDetailScreen::_remove(ContestStanding row) {
  // Tickets go by user id. Without one the call ends before the question is asked; a granted
  // ticket lives until the coroutine ends, through the question, the request and the reload.
  const InFlight::Ticket ticket = removing_.take(row.userId());
  if (!ticket) co_return;
  const PageGuard guard(this);
  const QString title = QStringLiteral("বাদ দেবেন?");
  const QString body = u'"' + row.name() + u'"' + QStringLiteral("-কে এই প্রতিযোগিতা থেকে বাদ দেওয়া হবে।");
  const QString yes = QStringLiteral("হ্যাঁ");
  const QString no = QStringLiteral("না");
  const bool sure = co_await askConfirm(this, title, body, yes, no, true);
  // The guard is tested after each wait, since the screen can be closed while the question or the
  // request is open.
  if (!guard || !sure) co_return;
  const ApiReply r = co_await ContestApi::removeEntry(contestId, row.userId());
  if (!guard) co_return;
  pages::_toast(this, programmeReplyText(r.message(), r.success(), QStringLiteral("বাদ দেওয়া যায়নি।")));
  // The row is not taken out locally: ranks, prizes and the participant count all come from the
  // service's fresh reply. After a failure the standings stay as they are.
  if (r.success()) co_await _load();
}
