// The three tab bodies of the writer contest page and the blocks they are made of.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/place_medal.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "screens/rewards/writer_contest_screen.h"
#include "services/contest_api.h"
#include "widgets/colour_label.h"
#include "widgets/people/verified_badge.h"
#include "widgets/plain/plain_page_parts.h"

namespace {

// A count as the page prints it: Bengali digits, 0 when absent.
QString wcCount(const Json& v) { return v.is_null() ? QStringLiteral("০") : toBn(asText(v)); }

// When filled, muted is not used: the disabled look is the same gold at 45 percent. The filled
// form has 11 px of vertical padding and no border, the outlined one 10 px plus a 1 px border, so
// both buttons come out equally tall.
QString wcButtonStyle(bool filled, const QColor& gold, const QColor& muted) {
  if (filled)
    return QStringLiteral(
               "QPushButton{background:%1;color:#1a1400;border:none;border-radius:10px;padding:11px 18px}"
               "QPushButton:disabled{background:%2;color:#66000000}")
        .arg(gold.name(), withAlphaPct(gold, 45).name(QColor::HexArgb));
  // Each placeholder stands in two places and arg() fills both, so text and border keep the same
  // colour, enabled or disabled.
  return QStringLiteral(
             "QPushButton{background:transparent;color:%1;border:1px solid %1;border-radius:10px;"
             "padding:10px 18px}QPushButton:disabled{color:%2;border-color:%2}")
      .arg(gold.name(), muted.name());
}

// Installs the layout on w, which must not have one yet; the layout then belongs to w.
QVBoxLayout* wcColumn(QWidget* w, int margin, int spacing) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(margin, margin, margin, margin);
  l->setSpacing(spacing);
  return l;
}

}  // namespace

// A default QColor is invalid, and that is how a caller asks for the palette's border. The box is
// made without a parent, so the caller has to add it to a layout or return it.
plain_page::OutlinedBox* WriterContestScreen::_card(const QColor& border) {
  return new plain_page::OutlinedBox(colors_, border.isValid() ? border : colors_.border(), 14);
}

// The outer widget comes back unnamed, and callers that need to find it, such as _noContest, set
// the object name on it afterwards.
QWidget* WriterContestScreen::centredText(const QString& text) {
  // Held in a body of its own, so that every tab body is a container of what it shows.
  auto* w = new QWidget;
  wcColumn(w, 14, 0)->addWidget(plain_page::centredLine(colors_, text));
  return w;
}

// Used by the join and stories tabs. The rank tab has its own shorter text because it goes on to
// show past winners below it.
QWidget* WriterContestScreen::_noContest() {
  QWidget* w =
      centredText(QStringLiteral("এখনো কোনো প্রতিযোগিতা ঘোষণা করা হয়নি।\nঘোষণা হলে এখানেই দেখতে পাবেন।"));
  w->setObjectName(QStringLiteral("noContest"));
  return w;
}

// ---- join tab -----------------------------------------------------------------------------------------

QWidget* WriterContestScreen::_joinTab() {
  // The copy stays in this function while the cards are built from references to it. The cards put
  // its values into labels and their click handlers capture just the page, so nothing points at
  // the copy after the return.
  const std::optional<Json> c = _c();
  if (!c) return _noContest();
  auto* w = new QWidget;
  QVBoxLayout* l = wcColumn(w, 14, 12);
  l->addWidget(contestCard(*c));
  l->addWidget(participationCard(*c));
  l->addWidget(rulesCard());
  return w;
}

// Built from the contest object alone: title and state in one row, then the two times and the
// number of participants, then the prizes.
QWidget* WriterContestScreen::contestCard(const Json& c) {
  auto* card = _card(withAlphaPct(argb(kGold), 60));
  card->setObjectName(QStringLiteral("contestCard"));
  QVBoxLayout* l = wcColumn(card, 16, 6);
  auto* head = new QHBoxLayout;
  QLabel* title = colourLabel(asText(json::at(c, "title")), fonts::textPx(17, 700), colors_.text(), true);
  title->setObjectName(QStringLiteral("contestTitle"));
  head->addWidget(title, 1);
  QLabel* state =
      colourLabel(wcStateText(asText(json::at(c, "state"))), fonts::textPx(12.5, 600), colors_.gold());
  state->setObjectName(QStringLiteral("contestState"));
  head->addWidget(state, 0, Qt::AlignTop);
  l->addLayout(head);
  const QFont line = fonts::textPx(13, 400);
  l->addWidget(colourLabel(QStringLiteral("শুরু: ") + wcWhen(asText(json::at(c, "start_at"))), line,
                           colors_.textMuted(), true));
  l->addWidget(colourLabel(QStringLiteral("শেষ: ") + wcWhen(asText(json::at(c, "end_at"))), line,
                           colors_.textMuted(), true));
  l->addWidget(colourLabel(
      QStringLiteral("অংশগ্রহণকারী লেখক: ") + wcCount(json::at(c, "participants")) + QStringLiteral(" জন"),
      line, colors_.textMuted(), true));
  l->addSpacing(6);
  l->addWidget(colourLabel(QStringLiteral("পুরস্কার"), fonts::textPx(14, 700), colors_.gold()));
  // These are UTF-8 bytes in plain char arrays, hence fromUtf8 below. The array counts from 0 and
  // places from 1, so place i reads entry i - 1.
  static const char* const places[] = {"প্রথম", "দ্বিতীয়", "তৃতীয়"};
  QString all;
  // Joins the three prize texts just to learn whether any of them says something. The key string
  // is a temporary that lives until the end of the statement, long enough for the lookup.
  for (int i = 1; i <= 3; ++i) all += asText(json::at(c, ("prize_" + std::to_string(i)).c_str()));
  // Blank text counts as no prize, so three prizes made of spaces still give the "soon" line. The
  // loop below then skips all three.
  if (all.trimmed().isEmpty()) {
    QLabel* soon = colourLabel(QStringLiteral("শীঘ্রই জানানো হবে"), line, colors_.textMuted());
    soon->setObjectName(QStringLiteral("prizesSoon"));
    l->addWidget(soon);
  }
  // A blank prize is left out without moving the others up. With prize_1 and prize_3 blank and
  // prize_2 set, the single line shown still has the medal and the name of second place and is
  // called prize2.
  for (int i = 1; i <= 3; ++i) {
    const QString prize = asText(json::at(c, ("prize_" + std::to_string(i)).c_str())).trimmed();
    if (prize.isEmpty()) continue;
    QLabel* p = colourLabel(
        placeMedal(i) + u' ' + QString::fromUtf8(places[i - 1]) + QStringLiteral(" স্থান: ") + prize,
        fonts::textPx(13.5, 500), colors_.text(), true);
    p->setObjectName(QStringLiteral("prize%1").arg(i));
    l->addWidget(p);
  }
  return card;
}

// Two flags of the contest drive the card: joined picks the headline and the kind of button,
// can_select decides whether there is a button at all. The state is looked at just to word the
// closed case for a writer who has not joined.
QWidget* WriterContestScreen::participationCard(const Json& c) {
  const bool joined = isTrue(json::at(c, "joined"));
  const bool open = isTrue(json::at(c, "can_select"));
  auto* card = _card();
  card->setObjectName(QStringLiteral("participationCard"));
  QVBoxLayout* l = wcColumn(card, 16, 8);
  l->addWidget(
      colourLabel(joined ? QStringLiteral("✅ আপনি অংশগ্রহণ করছেন") : QStringLiteral("অংশগ্রহণ করতে চান?"),
                  fonts::textPx(15, 700), colors_.text(), true));
  QString text;
  // The order of the tests matters: once joined && open has failed, a plain joined means the
  // choice is closed. For example, joined false, can_select false and state "ended" falls through
  // three tests and gives the text that the contest is over; another state gives the text that it
  // has already begun.
  if (joined && open)
    text = QStringLiteral("এবার \"আমার গল্প\" ট্যাব থেকে সর্বোচ্চ ") + toBn(storyLimit(c)) +
           QStringLiteral("টি গল্প বেছে নিন। প্রতিযোগিতা শুরুর আগ পর্যন্ত বদলানো যাবে।");
  else if (joined)
    text = QStringLiteral("গল্প বাছাইয়ের সময় শেষ। \"র্যাংক\" ট্যাবে আপনার অবস্থান দেখুন।");
  else if (open)
    text = QStringLiteral("নিচের বোতামে চাপলেই অ্যাডমিন আপনার নাম অংশগ্রহণকারী হিসেবে দেখতে পাবেন।");
  else if (asText(json::at(c, "state")) == QLatin1String("ended"))
    text = QStringLiteral("এই প্রতিযোগিতা শেষ হয়ে গেছে।");
  else
    text = QStringLiteral("অংশগ্রহণের সময় শেষ — প্রতিযোগিতা শুরু হয়ে গেছে।");
  QLabel* explain = colourLabel(text, fonts::textPx(13, 400), colors_.textMuted(), true);
  explain->setObjectName(QStringLiteral("participationText"));
  l->addWidget(explain);
  // Once the choice is closed the writer can neither join nor leave, so the card ends with the
  // explanation.
  if (!open) return card;
  auto* button = new QPushButton;
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(fonts::textPx(14, 700));
  // The flag is read once, while the button is built. A later change of busy_ shows here only if
  // the tab is built again or the button is set directly.
  button->setEnabled(!busy_);
  if (joined) {
    button->setObjectName(QStringLiteral("leaveButton"));
    button->setText(QStringLiteral("অংশগ্রহণ বাতিল করুন"));
    button->setStyleSheet(wcButtonStyle(false, argb(kGold), colors_.textMuted()));
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle. The same holds for the join and save buttons.
    connect(button, &QPushButton::clicked, this, [this]() { _leave(); });
  } else {
    button->setObjectName(QStringLiteral("joinButton"));
    button->setText(QStringLiteral("আমি অংশগ্রহণ করব"));
    auto* trophy = new Icon(QStringLiteral("emoji_events"), 20, QColor(0x1a, 0x14, 0x00));
    // The icon lies on top of the button, so it has to let the mouse through for that spot to act
    // as part of the button.
    trophy->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This layout just pins the trophy to the left edge. The label is the button's own text, drawn
    // centred by the button and not moved by the icon.
    auto* bl = new QHBoxLayout(button);
    bl->setContentsMargins(16, 0, 0, 0);
    bl->addWidget(trophy, 0, Qt::AlignVCenter);
    bl->addStretch(1);
    button->setStyleSheet(wcButtonStyle(true, argb(kGold), colors_.textMuted()));
    connect(button, &QPushButton::clicked, this, [this]() { _join(); });
  }
  l->addSpacing(4);
  l->addWidget(button);
  return card;
}

QWidget* WriterContestScreen::rulesCard() {
  auto* card = _card();
  card->setObjectName(QStringLiteral("rulesCard"));
  QVBoxLayout* l = wcColumn(card, 16, 8);
  l->addWidget(colourLabel(QStringLiteral("📜 প্রতিযোগিতার নিয়ম"), fonts::textPx(15, 700), colors_.text()));
  // The rules sit beside the contest in the overview, not inside it. Trimming makes a text of
  // spaces count as missing, so the placeholder appears instead of an empty card.
  const QString rules = asText(json::at(overview_, "rules_text")).trimmed();
  QLabel* text = colourLabel(rules.isEmpty() ? QStringLiteral("নিয়ম শীঘ্রই জানানো হবে।") : rules,
                             fonts::textPx(13, 400), colors_.text(), true);
  text->setObjectName(QStringLiteral("rulesText"));
  l->addWidget(text);
  l->addWidget(
      colourLabel(QStringLiteral("গণনা: শুধু নিশ্চিত (ভেরিফায়েড) বিক্রি, প্রতিযোগিতার শুরু থেকে শেষের সময়ের "
                                 "মধ্যে, আপনার বাছা গল্পগুলোর। সবকিছু অটোমেটিক গোনা হয়।"),
                  fonts::textPx(12, 400), colors_.textMuted(), true));
  return card;
}

// ---- my-stories tab -------------------------------------------------------------------------------------

QWidget* WriterContestScreen::_storiesTab() {
  // The tests go from the outside in: no contest, not joined, choice closed, candidates still on
  // their way, and last the pick list. Each later part relies on the earlier ones having passed.
  const std::optional<Json> c = _c();
  if (!c) return _noContest();
  if (!isTrue(json::at(*c, "joined")))
    return centredText(QStringLiteral("আগে \"অংশগ্রহণ\" ট্যাব থেকে অংশগ্রহণ নিশ্চিত করুন।"));
  auto* w = new QWidget;
  QVBoxLayout* l = wcColumn(w, 14, 10);
  // Tested before the candidates' loading flags, because the sales view needs just the contest and
  // must not wait for a candidate list.
  if (!isTrue(json::at(*c, "can_select"))) {
    // The choice is closed: the sales of what was chosen.
    auto* card = _card();
    card->setObjectName(QStringLiteral("salesCard"));
    QVBoxLayout* cl = wcColumn(card, 16, 10);
    QString total =
        QStringLiteral("আমার মোট বিক্রি: ") + wcCount(json::at(*c, "my_sold")) + QStringLiteral("টি");
    // Unconfirmed sales are named apart and not added to the total. With my_sold 12 and my_pending
    // 3 the line reads 12, then 3 in brackets; with no pending sales the brackets are left out.
    if (asInt(json::at(*c, "my_pending")) >= 1)
      total += QStringLiteral("   (যাচাইয়ের অপেক্ষায়: ") + toBn(asText(json::at(*c, "my_pending"))) +
               QStringLiteral("টি)");
    QLabel* totalLine = colourLabel(total, fonts::textPx(15, 700), colors_.text(), true);
    totalLine->setObjectName(QStringLiteral("salesTotal"));
    cl->addWidget(totalLine);
    // The rows come in the order of the reply and are read from the copy held in c, which
    // therefore has to stay alive through the loop.
    const Json& mine = asList(json::at(*c, "my_stories"));
    if (mine.empty())
      cl->addWidget(
          colourLabel(QStringLiteral("আপনি কোনো গল্প বাছেননি।"), fonts::textPx(13, 400), colors_.textMuted()));
    for (const Json& s : mine) cl->addWidget(_storySalesRow(s));
    l->addWidget(card);
    // Takes up the spare height, so the card keeps its own height at the top.
    l->addStretch(1);
    return w;
  }
  // Two flags are needed: the second also covers the time before a first request for candidates
  // has been started, when neither loading nor loaded is set.
  if (candsLoading_ || !candsLoaded_) {
    QWidget* spin = plain_page::goldSpinner();
    spin->setObjectName(QStringLiteral("candidatesSpinner"));
    return spin;
  }
  const qint64 limit = storyLimit(*c);
  // The first figure counts chosen_, not the ticked rows on screen, so an id without a row below
  // would still count. Three picks under a limit of 10 read ৩/১০.
  QLabel* header =
      colourLabel(QStringLiteral("গল্প বেছে নিন (") + toBn(qint64(chosen_.size())) + u'/' + toBn(limit) +
                      QStringLiteral(") — শুধু প্রকাশিত ও দাম-নির্ধারিত গল্প দেখানো হচ্ছে।"),
                  fonts::textPx(13.5, 600), colors_.text(), true);
  header->setObjectName(QStringLiteral("pickHeader"));
  l->addWidget(header);
  // An empty list adds a line but does not end the tab: the save button is still built below it.
  if (cands_.isEmpty()) {
    QWidget* none = centredText(QStringLiteral("আপনার কোনো প্রকাশিত পেইড গল্প নেই।"));
    none->setObjectName(QStringLiteral("noCandidates"));
    l->addWidget(none);
  }
  for (const Json& s : cands_) {
    const qint64 id = asInt(json::at(s, "id"));
    // The tick is fixed when the row is made, and a tap does not change it. A new choice becomes
    // visible when the tab is built again and this lookup in chosen_ gives another answer.
    auto* row = new ContestPickRow(colors_, asText(json::at(s, "story_title")),
                                   QStringLiteral("দাম: ৳ ") + toBn(asText(json::at(s, "book_price"))),
                                   chosen_.contains(id));
    row->setObjectName(QStringLiteral("cand_%1").arg(id));
    // The handler keeps the id by value. Holding s instead would leave a reference into cands_,
    // whose contents may be replaced while the row still exists.
    connect(row, &QAbstractButton::clicked, this, [this, id]() { _toggle(id); });
    l->addWidget(row);
  }
  auto* save = new QPushButton(QStringLiteral("সংরক্ষণ করুন (") + toBn(qint64(chosen_.size())) +
                               QStringLiteral("টি গল্প)"));
  save->setObjectName(QStringLiteral("saveButton"));
  save->setCursor(Qt::PointingHandCursor);
  save->setFont(fonts::textPx(14, 700));
  save->setStyleSheet(wcButtonStyle(true, argb(kGold), colors_.textMuted()));
  // Depends on busy_ alone, so the button can also be pressed with nothing chosen, when its text
  // shows ০.
  save->setEnabled(!busy_);
  connect(save, &QPushButton::clicked, this, [this]() { _saveStories(); });
  l->addSpacing(4);
  l->addWidget(save);
  return w;
}

// The left column takes the spare width and holds the title, with the unconfirmed sales under it
// if there are some. The confirmed count stays at the right and is shown even when it is zero,
// since wcCount turns a null into ০.
QWidget* WriterContestScreen::_storySalesRow(const Json& story) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("storySalesRow"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 4, 0, 4);
  l->setSpacing(10);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(
      colourLabel(asText(json::at(story, "story_title")), fonts::textPx(13.5, 600), colors_.text(), true));
  if (asInt(json::at(story, "pending")) > 0)
    text->addWidget(colourLabel(QStringLiteral("যাচাইয়ের অপেক্ষায়: ") +
                                    toBn(asText(json::at(story, "pending"))) + QStringLiteral("টি"),
                                fonts::textPx(11.5, 400), colors_.textMuted()));
  l->addLayout(text, 1);
  l->addWidget(colourLabel(wcCount(json::at(story, "sold")) + QStringLiteral("টি বিক্রি"),
                           fonts::textPx(13, 700), colors_.gold()),
               0, Qt::AlignVCenter);
  return row;
}

// ---- rank tab
// ----------------------------------------------------------------------------------------------

QWidget* WriterContestScreen::_rankTab() {
  // Unlike the other two tabs this one does not return early without a contest, because the
  // winners of past contests are shown either way.
  const std::optional<Json> c = _c();
  auto* w = new QWidget;
  QVBoxLayout* l = wcColumn(w, 14, 10);
  if (!c) {
    QWidget* none = centredText(QStringLiteral("এখনো কোনো প্রতিযোগিতা নেই।"));
    none->setObjectName(QStringLiteral("noContestRank"));
    l->addWidget(none);
  } else {
    auto* mine = _card(withAlphaPct(argb(kGold), 60));
    mine->setObjectName(QStringLiteral("myRankCard"));
    QVBoxLayout* ml = wcColumn(mine, 16, 6);
    if (isTrue(json::at(*c, "joined"))) {
      ml->addWidget(colourLabel(QStringLiteral("আমার অবস্থান"), fonts::textPx(12, 500), colors_.textMuted()));
      // A null rank gives a dash. Otherwise the printed number is the reply's own text, and the
      // parsed number just picks the medal: a rank of 2 gives placeMedal(2) followed by ২. A rank
      // that cannot be parsed is passed as 99, so it is not taken for one of the first three
      // places.
      const Json& rank = json::at(*c, "my_rank");
      const QString big = rank.is_null() ? QStringLiteral("—")
                                         : placeMedal(parseWholeNumber(rank).value_or(99)) + u' ' +
                                               toBn(asText(rank)) + QStringLiteral(" তম স্থান");
      QLabel* place = colourLabel(big, fonts::textPx(22, 800), colors_.gold());
      place->setObjectName(QStringLiteral("myRank"));
      ml->addWidget(place);
      // Puts the writer's confirmed sales beside the size of the field: 5 sold among 20
      // participants reads ৫, then ২০.
      QLabel* sold = colourLabel(QStringLiteral("মোট বিক্রি: ") + wcCount(json::at(*c, "my_sold")) +
                                     QStringLiteral("টি · ") + wcCount(json::at(*c, "participants")) +
                                     QStringLiteral(" জনের মধ্যে"),
                                 fonts::textPx(13, 400), colors_.text(), true);
      sold->setObjectName(QStringLiteral("mySold"));
      ml->addWidget(sold);
      if (asInt(json::at(*c, "my_pending")) > 0) {
        QLabel* pending =
            colourLabel(QStringLiteral("যাচাইয়ের অপেক্ষায় ") + toBn(asText(json::at(*c, "my_pending"))) +
                            QStringLiteral("টি — নিশ্চিত হলে যোগ হবে"),
                        fonts::textPx(12, 400), colors_.textMuted(), true);
        pending->setObjectName(QStringLiteral("myPending"));
        ml->addWidget(pending);
      }
    } else {
      // A writer who has not joined gets this hint in the same card, and the leaderboard below is
      // still shown in full.
      ml->addWidget(colourLabel(QStringLiteral("র্যাংকে নিজের স্থান দেখতে আগে অংশগ্রহণ করুন।"),
                                fonts::textPx(13, 400), colors_.textMuted(), true));
    }
    l->addWidget(mine);
    QLabel* heading = colourLabel(asText(json::at(*c, "title")) + QStringLiteral(" — র্যাংক তালিকা (") +
                                      wcStateText(asText(json::at(*c, "state"))) + u')',
                                  fonts::textPx(14.5, 700), colors_.text(), true);
    heading->setObjectName(QStringLiteral("boardHeading"));
    l->addSpacing(4);
    l->addWidget(heading);
    const Json& board = json::at(*c, "leaderboard");
    // A value that is not a list is treated like an empty board. Testing the type first keeps the
    // loop below from running over something that holds no rows.
    if (!board.is_array() || board.empty()) {
      QLabel* empty = colourLabel(QStringLiteral("এখনো কেউ অংশগ্রহণ করেননি।"), fonts::textPx(13, 400),
                                  colors_.textMuted(), true);
      empty->setObjectName(QStringLiteral("boardEmpty"));
      l->addWidget(empty);
    } else {
      // The order is the reply's; nothing is sorted here, so the rank printed in a row is not
      // checked against its position.
      for (const Json& row : board) l->addWidget(standingRow(row));
    }
  }
  // Read from the overview itself, since past contests are listed beside the current one. The
  // heading appears just when there is at least one to show.
  const Json& past = json::at(overview_, "past");
  if (past.is_array() && !past.empty()) {
    l->addSpacing(8);
    QLabel* heading = colourLabel(
        QStringLiteral("🏅 আগের প্রতিযোগিতার বিজয়ী"),
        fonts::textPx(15, 700), colors_.gold());
    heading->setObjectName(QStringLiteral("pastHeading"));
    l->addWidget(heading);
    for (const Json& p : past) l->addWidget(pastCard(p));
  }
  l->addStretch(1);
  return w;
}

// The writer's own row differs in five ways, all from is_me: gold border, faint gold fill, another
// object name, a suffix on the name and a heavier name.
QWidget* WriterContestScreen::standingRow(const Json& row) {
  const bool me = isTrue(json::at(row, "is_me"));
  auto* card = _card(me ? argb(kGold) : QColor());
  if (me) card->setFill(withAlphaPct(argb(kGold), 14));
  card->setObjectName(me ? QStringLiteral("myStanding") : QStringLiteral("standing"));
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(12, 10, 14, 10);
  l->setSpacing(10);
  const qint64 rank = parseWholeNumber(json::at(row, "rank")).value_or(0);
  // prize_place decides whether a medal is shown, and rank decides which. Rank 2 with prize_place
  // 2 gives placeMedal(2); rank 5 with prize_place 0 gives the plain ৫. A rank that cannot be
  // parsed counts as 0.
  const QString placeText = asInt(json::at(row, "prize_place")) >= 1 ? placeMedal(rank) : toBn(rank);
  QLabel* place = colourLabel(placeText, fonts::textPx(15, 700), colors_.textMuted());
  place->setObjectName(QStringLiteral("place"));
  place->setAlignment(Qt::AlignCenter);
  // A fixed width for medal and number alike makes the names start at the same place in each row.
  place->setFixedWidth(34);
  l->addWidget(place, 0, Qt::AlignVCenter);
  QString name = asText(json::at(row, "name"));
  if (me) name += QStringLiteral(" (আপনি)");
  auto* author =
      new AuthorNameWithBadge(name, isTruthy(json::at(row, "is_verified")),
                              AuthorNameStyle{.size = 14, .color = colors_.text(), .weight = me ? 800 : 500});
  author->setObjectName(QStringLiteral("standingName"));
  l->addWidget(author, 0, Qt::AlignVCenter);
  // The name keeps its natural width with its badge beside it; this stretch takes the rest and
  // pushes the sales to the right edge.
  l->addStretch(1);
  QLabel* sold = colourLabel(wcCount(json::at(row, "sold")) + QStringLiteral("টি"), fonts::textPx(13.5, 700),
                             colors_.gold());
  sold->setObjectName(QStringLiteral("sold"));
  l->addWidget(sold, 0, Qt::AlignVCenter);
  return card;
}

// Takes one entry of the past list and needs nothing of the current contest, so it works when
// there is none.
QWidget* WriterContestScreen::pastCard(const Json& past) {
  auto* card = _card();
  card->setObjectName(QStringLiteral("pastCard"));
  QVBoxLayout* l = wcColumn(card, 14, 6);
  l->addWidget(colourLabel(asText(json::at(past, "title")), fonts::textPx(14, 700), colors_.text(), true));
  l->addWidget(colourLabel(wcWhen(asText(json::at(past, "start_at"))) + QStringLiteral(" — ") +
                               wcWhen(asText(json::at(past, "end_at"))),
                           fonts::textPx(11.5, 400), colors_.textMuted(), true));
  // A contest without winners keeps its card, with its title, its dates and a line saying so.
  const Json& winners = asList(json::at(past, "winners"));
  if (winners.empty())
    l->addWidget(
        colourLabel(QStringLiteral("কোনো বিজয়ী নেই"), fonts::textPx(12.5, 400), colors_.textMuted()));
  for (const Json& wnr : winners) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("winner"));
    auto* wl = new QHBoxLayout(line);
    wl->setContentsMargins(0, 2, 0, 2);
    wl->setSpacing(6);
    // Winners have no plain-number form like the one in standingRow: the medal text is asked for
    // whatever the rank is, with 0 standing for one that cannot be parsed.
    const qint64 rank = parseWholeNumber(json::at(wnr, "rank")).value_or(0);
    QLabel* medal = colourLabel(placeMedal(rank) + u' ', fonts::textPx(14, 400), colors_.text());
    medal->setObjectName(QStringLiteral("winnerMedal"));
    wl->addWidget(medal);
    wl->addWidget(
        new AuthorNameWithBadge(asText(json::at(wnr, "name")), isTruthy(json::at(wnr, "is_verified")),
                                AuthorNameStyle{.size = 13, .color = colors_.text(), .weight = 600}));
    wl->addStretch(1);
    wl->addWidget(colourLabel(wcCount(json::at(wnr, "sold")) + QStringLiteral("টি"), fonts::textPx(12.5, 700),
                              colors_.gold()));
    l->addWidget(line);
  }
  return card;
}
