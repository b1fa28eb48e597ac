/*
 * Shows the public-domain authors as a searchable, paged list, with a floating button for adding
 * one and a tap on a row for editing. Typing, a pull to refresh, the more button and a return from
 * the editor all end in _load, which puts the reply into listed_ and then calls rebuild. rebuild
 * draws the list from listed_ and sends no request, so restyle can replace the widgets on a change
 * of mode without asking the server again. restyle has to run first, because it creates the list
 * that rebuild fills.
 */
#include "screens/admin/admin_pd_authors_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/search_pause.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/admin/admin_list_parts.h"
#include "screens/admin/pd_author_editor_screen.h"
#include "services/pd_author_api.h"
#include "widgets/console/console_feedback.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/pd_author_parts.h"
#include "widgets/people/pd_avatar.h"
#include "widgets/people/verified_badge.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"

namespace {
const QString kPdListHint = QStringLiteral("লেখকের নাম দিয়ে খুঁজুন...");

QLabel* pdListText(const QString& text, double px, int weight, const QColor& colour, const char* name) {
  auto* l = studio::textLabel(text, px, weight, colour, 1.5);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}
}  // namespace

AdminPdAuthorsScreen::AdminPdAuthorsScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AdminPdAuthorsScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // The pause gets the addresses of search_ and query_, not their values, because restyle replaces
  // the search field each time it runs. It must exist before restyle, which hooks the new field to
  // it.
  pause_ = adminListPause(this, kSearchPauseMs, &search_, &query_, [this]() { _load(true); });
  fab_ = new StudioGoldButton(
      QStringLiteral("নতুন লেখক"), QStringLiteral("person_add"), [this]() { _openEditor(std::nullopt); },
      false, 50, this);
  fab_->setObjectName(QStringLiteral("newAuthorButton"));
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    // The colours change before restyle, since both the frame and the rows read colors_ while they
    // are built.
    colors_ = LuxColors(dark);
    restyle();
  });
  // Comes after restyle because a reset load calls rebuild before its request, and rebuild returns
  // at once without a list.
  _load(true);
}

// The pause holds addresses of members and a callback into this screen, so it is stopped before
// those members are destroyed.
AdminPdAuthorsScreen::~AdminPdAuthorsScreen() { pause_->stop(); }

QLineEdit* AdminPdAuthorsScreen::searchEdit() const { return search_->edit(); }

// With reset the list starts over and is redrawn before the request; without it the rows on screen
// stay until the next page arrives, asked for at the offset that start returns.
QCoro::Task<> AdminPdAuthorsScreen::_load(bool reset) {
  const PageGuard guard = newLoad();
  const qint64 offset = listed_.start(reset);
  if (reset) rebuild();
  const ApiReply reply = co_await PdAuthorApi::list(query_, offset);
  // Tested before any member is touched after the wait; a reply whose guard has lapsed changes
  // neither listed_ nor the rows.
  if (!guard) co_return;
  listed_.take(reply, "authors", reset);
  rebuild();
}

// No author means a new one. The author is taken by value, so nothing here depends on the tapped
// row, which the reload clears. Whatever happened in the editor, the list then starts again from
// its first page.
QCoro::Task<> AdminPdAuthorsScreen::_openEditor(std::optional<Json> author) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  QWidget* editor = new PdAuthorEditorScreen(std::move(author), false);
  co_await nav->push(editor);
  if (!guard) co_return;
  _load(true);
}

// ---- building ---------------------------------------------------------------------------------------

void AdminPdAuthorsScreen::restyle() {
  // The search keeps its text across a change of mode, without searching again.
  const QString typed = search_ ? search_->edit()->text() : QString();
  // The cast relies on the constructor having installed a QVBoxLayout. more_ and rowWidgets_ point
  // into the content being cleared, so they are reset with it.
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  more_ = nullptr;
  rowWidgets_.clear();

  const AdminListFrame frame = adminListFrame(QStringLiteral("pdListHeader"), kMaxWidth, 8);
  const AdminListTop top =
      adminListTop(this, colors_, QStringLiteral("পাবলিক ডোমেইন লেখক"), 21, QStringLiteral("pdListSubtitle"));
  back_ = top.back;
  title_ = top.title;
  subtitle_ = top.line;
  frame.headCol->addLayout(top.row);
  search_ = adminListSearch(colors_, kPdListHint, QStringLiteral("pdListSearch"), typed);
  // Hooked up after the kept text is already in the field, so putting it back does not count as
  // typing.
  restartOnTyping(search_->edit(), pause_);
  frame.headCol->addWidget(search_);
  // As wide as the list under it, centred.
  adminListHeadRow(frame.col, frame.head, kMaxWidth);

  ScrollList* list = adminListBody(frame.col, colors_, QStringLiteral("pdList"), kMaxWidth);
  // Returning the task lets the list know when the reload has finished.
  list->setOnRefresh([this]() { return _load(true); });
  list_ = list;

  lay->addWidget(new LuxAmbient(colors_, frame.page));
  updateHeader();
  rebuild();
  // The frame was just added as a newer sibling and would otherwise lie over the button.
  fab_->raise();
}

void AdminPdAuthorsScreen::updateHeader() {
  subtitle_->setText(QStringLiteral("চিরায়ত সাহিত্য • মোট ") + vlBn(listed_.total) +
                     QStringLiteral(" জন লেখক"));
}

void AdminPdAuthorsScreen::rebuild() {
  if (!list_) return;
  updateHeader();
  list_->clear();
  rowWidgets_.clear();
  more_ = nullptr;
  if (listed_.loading) {
    auto* spinBox =
        busyBox(new BusyArc(colors_.accent(), 3, 32), QStringLiteral("pdListLoading"), std::nullopt, true);
    list_->addWidget(spinBox, true);
    return;
  }
  auto* info = new StudioGlassBox(studioGlass(colors_, {.radius = 16}));
  info->setObjectName(QStringLiteral("pdInfoCard"));
  auto* il = new QVBoxLayout(info);
  il->setContentsMargins(14, 12, 14, 12);
  il->addWidget(studio::textLabel(
      QStringLiteral("💡 এই লেখকদের কোনো ইমেইল-পাসওয়ার্ড লাগে না, কেউ লগইনও করতে পারে না — শুধু আপনারা অ্যাপ "
                     "থেকে সামলান। পাঠকের কাছে এঁরা অন্য সব লেখকের মতোই দেখাবেন।"),
      12.5, 500, colors_.textSoft(), 1.55));
  list_->addWidget(adminListPadded(info));
  // An error takes the place of the empty note, so a failed load is not reported as having no
  // authors. Records still held are listed below it.
  if (listed_.error) {
    auto* err = pdListText(*listed_.error, 13.5, 600, colors_.pink(), "pdListError");
    err->setAlignment(Qt::AlignCenter);
    list_->addWidget(adminListPadded(err, 16));
  } else if (listed_.records.isEmpty()) {
    const QString text = query_.isEmpty() ? QStringLiteral("এখনো কোনো লেখক যুক্ত হয়নি — \"নতুন লেখক\" চাপুন")
                                          : QStringLiteral("এই নামে কোনো লেখক নেই");
    auto* empty = pdListText(text, 13.5, 500, colors_.textMuted(), "pdListEmpty");
    empty->setAlignment(Qt::AlignCenter);
    list_->addWidget(adminListPadded(empty, 28));
  }
  for (const Json& record : listed_.records) {
    QWidget* row = _row(record);
    rowWidgets_ << row;
    list_->addWidget(adminListPadded(row));
  }
  if (listed_.hasMore) {
    more_ = adminListMore(QStringLiteral("pdMore"), [this]() { _load(false); });
    list_->addWidget(centredBox(more_, {0, 4, 0, 4}));
  }
  // Room under the last row for the floating button.
  auto* foot = new QWidget;
  // 84 px covers the 18 px gap that resizeEvent leaves under the button plus a button up to 66 px
  // high.
  foot->setFixedHeight(84);
  list_->addWidget(foot);
}

QWidget* AdminPdAuthorsScreen::_row(const Json& record) {
  // The lambda keeps its own copy of the record, so a tap does not reach into listed_, which a
  // later load may change.
  auto* row = new PdTapCard(studioGlass(colors_, {.radius = 18}), [this, record]() { _openEditor(record); });
  row->setObjectName(QStringLiteral("pdAuthorRow"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(12, 12, 12, 12);
  rl->setSpacing(12);
  rl->addWidget(pdAvatar(record), 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(3);
  auto* nameLine = new QHBoxLayout;
  nameLine->setSpacing(4);
  // One line, cut with an ellipsis; the tick follows the name, and a long name gives way first.
  auto* name = new ElidedLine(asText(json::at(record, "name")), luxTextFont(15, 800), colors_.text());
  name->setObjectName(QStringLiteral("pdRowName"));
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  nameLine->addWidget(name);
  if (PdAuthorApi::isVerified(record)) {
    auto* tick = new VerifiedBadge(16, true);
    tick->setObjectName(QStringLiteral("pdRowTick"));
    nameLine->addWidget(tick, 0, Qt::AlignVCenter);
  }
  // Takes the spare width, so a short name and its tick stay together on the left.
  nameLine->addStretch(1);
  col->addLayout(nameLine);
  const QString life = pdauthor::lifespanOf(record);
  if (!life.isEmpty()) {
    auto* l = studio::textLabel(life, 12, 600, colors_.textSoft(), 0, false);
    l->setObjectName(QStringLiteral("pdRowLife"));
    col->addWidget(l);
  }
  auto* counts =
      studio::textLabel(vlBn(asInt(json::at(record, "story_count"))) + QStringLiteral("টি গল্প • ") +
                            vlBn(asInt(json::at(record, "approved_count"))) + QStringLiteral("টি প্রকাশিত"),
                        11.5, 500, colors_.textMuted(), 0, false);
  counts->setObjectName(QStringLiteral("pdRowCounts"));
  col->addWidget(counts);
  rl->addLayout(col, 1);
  rl->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.textMuted()), 0, Qt::AlignVCenter);
  return row;
}

// The button is in no layout, so it is placed by hand at each resize, 18 px inside the centred
// column. In a window 200 px wider than kMaxWidth, right is 100 and the button ends 118 px from
// the window's edge; in a narrower one right is 0 and the gap is 18.
void AdminPdAuthorsScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  const QSize s = fab_->sizeHint();
  const int right = std::max(0, (width() - kMaxWidth) / 2);
  fab_->setGeometry(width() - right - s.width() - 18, height() - s.height() - 18, s.width(), s.height());
  fab_->raise();
}
