#include "screens/marketing/mail_log_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/kept_column.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_field.h"

namespace {

struct MailLogChipText {
  const char* key;
  const char* label;
};

const MailLogChipText kMailKindGroups[] = {
    {"", "সব"}, {"flow", "অটোমেশন"}, {"journey", "পাঠক-যাত্রা"}, {"cmp", "ক্যাম্পেইন"}};
const MailLogChipText kMailStatuses[] = {
    {"", "সব অবস্থা"}, {"sent", "পাঠানো"}, {"stopped", "থামানো"}, {"failed", "যায়নি"}, {"optout", "বন্ধ করা"}};

// The chips wrap: six in one line would hold a narrow column wider than the window.
QWidget* mailChipRow(const QList<PuChip*>& chips, PuChip* extra = nullptr) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("mailChipRow"));
  auto* lay = new FlowLayout(row, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  lay->setContentsMargins(0, 0, 0, 6);
  for (PuChip* c : chips) lay->addWidget(c);
  if (extra) lay->addWidget(extra);
  return row;
}

}  // namespace

// ---- reader opener --------------------------------------------------------------------------------

// Calendar days, not seconds: a day of 23 or 25 hours must not move the first day.
std::pair<QString, QString> openReaderPeriod(QDate today) {
  return {ymdPlainYear(today.addDays(-29)), ymdPlainYear(today)};
}

void openReader(const QWidget* context, qint64 userId) {
  if (userId < 1) return;
  const auto [from, to] = openReaderPeriod(Clock::nowUtc().toLocalTime().date());
  PageRoutes::open(context, PageRoute::crmReaderProfile, QVariant::fromValue(ReaderPeriod{userId, from, to}));
}

// ---- person row -----------------------------------------------------------------------------------

namespace {
constexpr int kPersonPadY = 10;
constexpr int kPersonAvatar = 32;
constexpr int kPersonGap = 12;
}  // namespace

qint64 _PersonRow::userIdOf(const Json& row) { return crm_lux::lxN(json::at(row, "user_id")); }

QString _PersonRow::nameOf(const Json& row, bool keepEmptyName) {
  const Json& v = json::at(row, "name");
  const QString name = asText(v);
  if (!name.isEmpty() || (keepEmptyName && !v.is_null())) return name;
  return QStringLiteral("পাঠক #") + QString::number(userIdOf(row));
}

_PersonRow::_PersonRow(const Json& row, const QString& subtitle, bool last, QWidget* trailing,
                       PersonRowLook look, QWidget* parent)
    : PuInk(userIdOf(row) >= 1 ? std::function<void()>([this]() { openReader(this, userId_); })
                               : std::function<void()>(),
            parent),
      userId_(userIdOf(row)),
      name_(nameOf(row, look.keepEmptyName)),
      initial_(nameInitial(name_, InitialBy::grapheme)),
      last_(last),
      personIcon_(look.personIcon),
      trailing_(trailing),
      below_(look.below) {
  setObjectName(QStringLiteral("personRow"));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(kPersonAvatar + kPersonGap, kPersonPadY, 0, kPersonPadY + 1);
  lay->setSpacing(10);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* nameLabel = new PuLabel(
      name_, [](const Pu& pu) { return pu.h(14, {.w = 700}); }, 1);
  nameLabel->setObjectName(QStringLiteral("personName"));
  text->addWidget(nameLabel);
  subtitle_ = new PuLabel(
      subtitle, [](const Pu& pu) { return pu.small(); }, 2);
  subtitle_->setObjectName(QStringLiteral("personSubtitle"));
  text->addWidget(subtitle_);
  if (below_) text->addWidget(below_);
  lay->addLayout(text, 1);
  if (trailing_) lay->addWidget(trailing_, 0, Qt::AlignVCenter | Qt::AlignRight);
}

QString _PersonRow::subtitle() const { return subtitle_->text(); }

void _PersonRow::setLast(bool last) {
  if (last == last_) return;
  last_ = last;
  update();
}

QPainterPath _PersonRow::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(-6, 2, 6, -2), 10, 10);
  return path;
}

void _PersonRow::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintInkNow(p);
  const QRectF avatar(0, (height() - kPersonAvatar) / 2.0, kPersonAvatar, kPersonAvatar);
  p.setPen(Qt::NoPen);
  p.setBrush(pu.accentTint());
  p.drawEllipse(avatar);
  if (personIcon_) {
    drawIcon(p, avatar, QStringLiteral("person"), pu.accentInk(), 18);
  } else {
    p.setPen(pu.accentInk());
    p.setFont(pu.h(14, {.w = 800}).font());
    p.drawText(avatar, Qt::AlignCenter, initial_);
  }
  if (!last_) p.fillRect(QRectF(0, height() - 1, width(), 1), pu.line());
}

// ---- status word ----------------------------------------------------------------------------------

MailLogStatus mailLogStatus(const Json& row) {
  const QString status = asText(json::at(row, "status"));
  const bool opened = !asText(json::at(row, "opened_at")).isEmpty();
  const bool clicked = !asText(json::at(row, "clicked_at")).isEmpty();
  if (status == u"sent") {
    if (clicked) return {QStringLiteral("খুলেছেন ও চেপেছেন"), PuTone::good};
    if (opened) return {QStringLiteral("খুলেছেন"), PuTone::good};
    return {QStringLiteral("পাঠানো"), PuTone::neutral};
  }
  if (status == u"failed") return {QStringLiteral("যায়নি"), PuTone::crit};
  if (status == u"stopped") return {QStringLiteral("থামানো — নিজেই ফিরেছেন"), PuTone::primary};
  if (status == u"optout") return {QStringLiteral("ইমেইল বন্ধ"), PuTone::neutral};
  if (status == u"noemail") return {QStringLiteral("ইমেইল নেই"), PuTone::neutral};
  if (status == u"sending") return {QStringLiteral("যাচ্ছে…"), PuTone::warn};
  return {status, PuTone::neutral};
}

// ---- log body -------------------------------------------------------------------------------------

MailLogBody::MailLogBody(QString flow, qint64 campaignId, qint64 userId, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)), campaignId_(campaignId), userId_(userId) {
  setObjectName(QStringLiteral("MailLogBody"));
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // A timer, not a posted call: a call posted in the reply's turn would run before its paint.
  hayLater_ = new QTimer(this);
  hayLater_->setSingleShot(true);
  hayLater_->setInterval(0);
  connect(hayLater_, &QTimer::timeout, this, [this]() {
    for (int i = 0; i < hay_.size(); ++i) hayOf(i);
  });
  searchText_ = new PuTextController({}, this);
  connect(searchText_, &PuTextController::changed, this, &MailLogBody::onSearchChanged);
  _load();
}

bool MailLogBody::scoped() const { return !flow_.isEmpty() || campaignId_ > 0 || userId_ > 0; }

MailLogFilter MailLogBody::filter() const {
  return {.flow = flow_,
          .kindGroup = scoped() ? QString() : kindGroup_,
          .campaignId = campaignId_,
          .userId = userId_,
          .status = status_,
          .opened = opened_};
}

namespace {
QString mailHay(const Json& row) {
  return (asText(json::at(row, "name")) + u' ' + asText(json::at(row, "email")) + u' ' +
          asText(json::at(row, "subject")))
      .toLower();
}
}  // namespace

bool MailLogBody::passes(const Json& row, const QString& query) {
  const QString q = query.trimmed().toLower();
  return q.isEmpty() || mailHay(row).contains(q);
}

QString MailLogBody::subtitleOf(const Json& row) {
  QString s = asText(json::at(row, "emoji")) + u' ' + asText(json::at(row, "label")) + u'\n' +
              asText(json::at(row, "subject"));
  const QString error = asText(json::at(row, "error"));
  if (!error.isEmpty()) s += QStringLiteral(" · ") + error;
  return s;
}

QList<Json> MailLogBody::shownRows() const {
  QList<Json> out;
  for (const Json& r : rows_) {
    if (out.size() >= kMaxRows) break;
    if (passes(r, query_)) out << r;
  }
  return out;
}

void MailLogBody::setKindGroup(const QString& key) {
  kindGroup_ = key;
  _load();
}

void MailLogBody::setStatus(const QString& key) {
  status_ = key;
  opened_ = false;
  _load();
}

void MailLogBody::toggleOpened() {
  opened_ = !opened_;
  status_ = opened_ ? QStringLiteral("sent") : QString();
  _load();
}

QList<_PersonRow*> MailLogBody::personRows() const {
  QList<_PersonRow*> out;
  if (!column_ || (card_ && card_->isHidden())) return out;
  for (int i = 0; i < column_->count(); ++i) {
    KeptColumn::Item* item = column_->item(i);
    if (!column_->isIn(item)) continue;
    if (auto* row = qobject_cast<_PersonRow*>(column_->make(item))) out << row;
  }
  return out;
}

void MailLogBody::onSearchChanged() {
  if (searchText_->text() == query_) return;  // a caret move
  query_ = searchText_->text();
  filterRows();
}

// The chips, the field and the state box are made once; a chip, a key or a reply changes what they
// show, so the list keeps its place and the field its focus and caret.
void MailLogBody::build() {
  QPointer<MailLogBody> self(this);
  QList<QWidget*> children;
  if (!scoped()) {
    for (const MailLogChipText& k : kMailKindGroups) {
      const QString key = QString::fromLatin1(k.key);
      auto* chip = new PuChip(QString::fromUtf8(k.label), kindGroup_ == key, [self, key]() {
        if (self) self->setKindGroup(key);
      });
      chip->setObjectName(QStringLiteral("kindChip_") + key);
      kindChips_ << chip;
    }
    children << mailChipRow(kindChips_);
  }
  for (const MailLogChipText& s : kMailStatuses) {
    const QString key = QString::fromLatin1(s.key);
    auto* chip = new PuChip(QString::fromUtf8(s.label), !opened_ && status_ == key, [self, key]() {
      if (self) self->setStatus(key);
    });
    chip->setObjectName(QStringLiteral("statusChip_") + key);
    statusChips_ << chip;
  }
  openedChip_ = new PuChip(
      QStringLiteral("খুলেছেন"), opened_,
      [self]() {
        if (self) self->toggleOpened();
      },
      std::nullopt, QStringLiteral("drafts"));
  openedChip_->setObjectName(QStringLiteral("openedChip"));
  children << mailChipRow(statusChips_, openedChip_);
  search_ = new PuField(
      searchText_, QString(), 1,
      {.hint = QStringLiteral("নাম, ইমেইল বা বিষয় খুঁজুন…"), .prefixIcon = QStringLiteral("search")});
  search_->setObjectName(QStringLiteral("mailLogSearch"));
  children << search_;
  stateBox_ = new QWidget;
  stateBox_->setAttribute(Qt::WA_TranslucentBackground);
  auto* box = new QVBoxLayout(stateBox_);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  QBoxLayout* col = nullptr;
  auto* rows = layoutBox(&col, true, 0);
  rowsBox_ = rows;
  auto* column = new KeptColumn(nullptr);
  column->setObjectName(QStringLiteral("mailLogRows"));
  // A chip or a key that lets many rows in shows those in view first.
  column->setMakeAheadLater(true);
  col->addWidget(column);
  column_ = column;
  auto* card = new PuCard(rows, {16, 6, 16, 6});
  card->setObjectName(QStringLiteral("mailLogCard"));
  // A key lets rows in and out of it: a picture of the card would be all of it drawn again.
  card->setKeepsPicture(false);
  card->hide();
  card_ = card;
  box->addWidget(card);
  children << stateBox_;
  ScrollList* list = puList(children, weakReload(this, &MailLogBody::_load));
  list->setObjectName(QStringLiteral("mailLogList"));
  // A key changes the card's height and so the column's: the chips and the field above stay as
  // painted (these boxes paint nothing of their own).
  for (QWidget* w = stateBox_->parentWidget(); w && w != list->viewport(); w = w->parentWidget())
    w->setAttribute(Qt::WA_StaticContents);
  column->setList(list);
  list_ = list;
  lay_->addWidget(list);
}

void MailLogBody::rebuild() {
  if (!list_) build();
  for (int i = 0; i < kindChips_.size(); ++i)
    kindChips_[i]->setSelected(kindGroup_ == QString::fromLatin1(kMailKindGroups[i].key));
  for (int i = 0; i < statusChips_.size(); ++i)
    statusChips_[i]->setSelected(!opened_ && status_ == QString::fromLatin1(kMailStatuses[i].key));
  openedChip_->setSelected(opened_);
  // A pull keeps the rows on screen while it runs; a first load or another filter shows the spinner.
  const Shown asked{kindGroup_, status_, opened_};
  const bool sameFilter =
      asked.kindGroup == shown_.kindGroup && asked.status == shown_.status && asked.opened == shown_.opened;
  const bool spin = loading_ && !(loaded_ && sameFilter);
  if (spin && !spinner_) {
    auto* s = puState(true, std::nullopt, true, [] { return new QWidget; }, {});
    s->setObjectName(QStringLiteral("mailLogLoading"));
    static_cast<QVBoxLayout*>(stateBox_->layout())->insertWidget(0, s);
    spinner_ = s;
  } else if (!spin && spinner_) {
    retireWidget(spinner_);
  }
  card_->setVisible(!spin);
  if (!spin) {
    fillRows();
    filterRows();
  }
}

QWidget* MailLogBody::makeRow(int index) {
  const Json& r = rows_.at(index);
  const MailLogStatus st = mailLogStatus(r);
  auto* trailing = new QWidget;
  auto* tl = new QVBoxLayout(trailing);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(4);
  auto* badge = new PuBadge(st.word, st.tone);
  badge->setObjectName(QStringLiteral("mailLogStatus"));
  tl->addWidget(badge, 0, Qt::AlignRight);
  auto* when = new PuLabel(
      puWhen(json::at(r, "created_at")), [](const Pu& pu) { return pu.small(); }, 1, Qt::AlignRight);
  when->setObjectName(QStringLiteral("mailLogWhen"));
  tl->addWidget(when, 0, Qt::AlignRight);
  return new _PersonRow(r, subtitleOf(r), false, trailing);
}

// Every log row has the same parts (a name line, two subtitle lines, the badge and the time), so
// one row measured at a width stands for the rows not made yet, in this load and the next.
int MailLogBody::rowHeight(int width) {
  if (rows_.isEmpty()) return 0;
  return sample_.heightFor(
      width, [this]() { return makeRow(0); }, this);
}

void MailLogBody::keepMadeRows() {
  made_.clear();
  // The column holds the rows of another load while a filter's first reply is awaited.
  if (!column_ || filledSerial_ != rowsSerial_) return;
  for (int i = 0; i < column_->count() && i < rows_.size(); ++i)
    if (KeptColumn::Item* item = column_->item(i); KeptColumn::widgetOf(item))
      made_ << MadeRow{item, std::move(rows_[i])};
}

// A reply's rows take the place of those shown: a row that came back as it was keeps its widget
// (a pull, or a chip whose rows were on screen), the others are made when they come into view.
void MailLogBody::fillRows() {
  if (filledSerial_ == rowsSerial_) return;
  filledSerial_ = rowsSerial_;
  // The searched texts are made in a turn of their own after the frame (or by a key that comes
  // sooner).
  hay_ = QStringList(rows_.size());
  hayLater_->start();
  QHash<qint64, QList<int>> madeFor;  // by reader: a reader gets many e-mails
  for (int k = 0; k < made_.size(); ++k) madeFor[_PersonRow::userIdOf(made_[k].row)] << k;
  QPointer<MailLogBody> self(this);
  std::vector<KeptColumn::Item*> order;
  order.reserve(size_t(rows_.size()));
  for (int i = 0; i < rows_.size(); ++i) {
    KeptColumn::Item* kept = nullptr;
    const auto same = madeFor.constFind(_PersonRow::userIdOf(rows_[i]));
    if (same != madeFor.cend())
      for (const int k : *same)
        if (made_[k].item && made_[k].row == rows_[i]) {
          kept = std::exchange(made_[k].item, nullptr);
          break;
        }
    order.push_back(kept ? kept
                         : column_->append([self, i]() { return self ? self->makeRow(i) : new QWidget; },
                                           [self](int width) { return self ? self->rowHeight(width) : 0; }));
  }
  made_.clear();
  column_->retain(order);
}

const QString& MailLogBody::hayOf(int index) {
  QString& hay = hay_[index];
  // A row's text is never empty (the two spaces between its fields): an empty one is not made yet.
  if (hay.isEmpty()) hay = mailHay(rows_.at(index));
  return hay;
}

// The first 250 rows the search finds are let in, the others left out; none is made or deleted.
void MailLogBody::filterRows() {
  if (!column_ || !card_ || card_->isHidden()) return;
  const QString q = query_.trimmed().toLower();
  int shown = 0;
  KeptColumn::Item* lastIn = nullptr;
  for (int i = 0; i < column_->count() && i < rows_.size(); ++i) {
    KeptColumn::Item* item = column_->item(i);
    const bool in = shown < kMaxRows && (q.isEmpty() || hayOf(i).contains(q));
    column_->setIn(item, in);
    if (auto* row = qobject_cast<_PersonRow*>(KeptColumn::widgetOf(item))) row->setLast(false);
    if (in) {
      ++shown;
      lastIn = item;
    }
  }
  if (auto* row = qobject_cast<_PersonRow*>(column_->make(lastIn))) row->setLast(true);
  if (shown == 0 && !empty_) {
    auto* empty = new PuEmpty(kNothing, QStringLiteral("inbox"));
    empty->setObjectName(QStringLiteral("mailLogEmpty"));
    static_cast<QVBoxLayout*>(rowsBox_->layout())->insertWidget(0, empty);
    empty_ = empty;
  } else if (shown > 0 && empty_) {
    retireWidget(empty_);
  }
  column_->changed();
}

QCoro::Task<> MailLogBody::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  rebuild();
  const Shown asked{kindGroup_, status_, opened_};
  ApiReply reply = co_await MailApi::log(filter());
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    // Taken out of the reply, not copied: a long log is thousands of rows.
    QList<Json> rows;
    Json list = std::move(reply)["rows"];
    if (list.is_array()) {
      rows.reserve(qsizetype(list.size()));
      for (Json& r : list) rows << std::move(r);
    }
    keepMadeRows();
    rows_ = std::move(rows);
    ++rowsSerial_;
    shown_ = asked;
    loaded_ = true;
  } else {
    // A failed reload keeps the rows on screen: an empty list would read as "nothing was sent".
    // The chips go back to the filters of those rows, so that they never stand under another
    // filter's chip.
    if (!loaded_) {
      rows_.clear();
      ++rowsSerial_;
    }
    kindGroup_ = shown_.kindGroup;
    status_ = shown_.status;
    opened_ = shown_.opened;
    puToast(this, reply["message"]);
  }
  rebuild();
}

// ---- page -----------------------------------------------------------------------------------------

MailLogScreen::MailLogScreen(QString flow, qint64 campaignId, qint64 userId, const QString& title)
    : PuPage(title.isEmpty() ? QStringLiteral("ইমেইলের লগ") : QStringLiteral("লগ — ") + title, QString(),
             new MailLogBody(std::move(flow), campaignId, userId)) {
  setObjectName(QStringLiteral("MailLogScreen"));
  log_ = static_cast<MailLogBody*>(body());
  title_ = title;
}
