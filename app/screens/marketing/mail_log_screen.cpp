#include "screens/marketing/mail_log_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "widgets/gold/format.h"
#include "widgets/pu/pu_feedback.h"
#include "widgets/pu/pu_field.h"

namespace {

struct MailLogChipText {
  const char* key;
  const char* label;
};

const MailLogChipText kMailKindGroups[] = {
    {"", "সব"}, {"flow", "অটোমেশন"}, {"journey", "পাঠক-যাত্রা"}, {"cmp", "ক্যাম্পেইন"}};
const MailLogChipText kMailStatuses[] = {
    {"", "সব অবস্থা"}, {"sent", "পাঠানো"}, {"stopped", "থামানো"}, {"failed", "যায়নি"}, {"optout", "বন্ধ করা"}};

QString mailYmd(QDate d) {
  return QString::number(d.year()) + u'-' + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) +
         u'-' + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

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

// A pull on the list: the coroutine holds the log weakly.
QCoro::Task<> mailLogReload(QPointer<MailLogBody> self) {
  if (self) co_await self->_load();
}

}  // namespace

// ---- reader opener --------------------------------------------------------------------------------

// Calendar days, not seconds: a day of 23 or 25 hours must not move the first day.
std::pair<QString, QString> openReaderPeriod(QDate today) {
  return {mailYmd(today.addDays(-29)), mailYmd(today)};
}

void openReader(const QWidget* context, qint64 userId) {
  if (userId < 1) return;
  const auto [from, to] = openReaderPeriod(Clock::nowUtc().toLocalTime().date());
  if (Navigator* nav = Navigator::of(context)) nav->open(new CrmReaderProfileScreen(userId, from, to));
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

bool MailLogBody::passes(const Json& row, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return true;
  const QString hay = asText(json::at(row, "name")) + u' ' + asText(json::at(row, "email")) + u' ' +
                      asText(json::at(row, "subject"));
  return hay.toLower().contains(q);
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
  if (!list_) return {};
  QList<_PersonRow*> out = list_->content()->findChildren<_PersonRow*>();
  std::sort(out.begin(), out.end(), [](_PersonRow* a, _PersonRow* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  return out;
}

void MailLogBody::onSearchChanged() {
  if (searchText_->text() == query_) return;  // a caret move
  query_ = searchText_->text();
  rebuild();
}

void MailLogBody::rebuild() {
  QPointer<MailLogBody> self(this);
  const bool focused = search_ && search_->hasFocusedEditor();
  const int offset = list_ ? list_->offset() : 0;
  if (search_) search_->setParent(nullptr);
  QList<QWidget*> children;
  kindChips_.clear();
  statusChips_.clear();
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
  if (!search_) {
    search_ = new PuField(
        searchText_, QString(), 1,
        {.hint = QStringLiteral("নাম, ইমেইল বা বিষয় খুঁজুন…"), .prefixIcon = QStringLiteral("search")});
    search_->setObjectName(QStringLiteral("mailLogSearch"));
  }
  children << search_;
  if (loading_) {
    auto* spin = puState(true, std::nullopt, true, [] { return new QWidget; }, {});
    spin->setObjectName(QStringLiteral("mailLogLoading"));
    children << spin;
  } else {
    const QList<Json> shown = shownRows();
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (shown.isEmpty()) {
      auto* empty = new PuEmpty(kNothing, QStringLiteral("inbox"));
      empty->setObjectName(QStringLiteral("mailLogEmpty"));
      col->addWidget(empty);
    }
    for (int i = 0; i < shown.size(); ++i) {
      const Json& r = shown[i];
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
      col->addWidget(new _PersonRow(r, subtitleOf(r), i == shown.size() - 1, trailing));
    }
    auto* card = new PuCard(column, {16, 6, 16, 6});
    card->setObjectName(QStringLiteral("mailLogCard"));
    children << card;
  }
  ScrollList* list = puList(children, [self]() { return mailLogReload(self); });
  list->setObjectName(QStringLiteral("mailLogList"));
  if (list_) {
    lay_->removeWidget(list_);
    list_->hide();
    list_->deleteLater();
  }
  list_ = list;
  lay_->addWidget(list);
  if (offset > 0) list->setOffset(offset);
  if (focused && search_->editor()) search_->editor()->setFocus();
}

QCoro::Task<> MailLogBody::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  rebuild();
  const Shown asked{kindGroup_, status_, opened_};
  const ApiReply reply = co_await MailApi::log(filter());
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    QList<Json> rows;
    for (const Json& r : asList(reply["rows"])) rows << r;
    rows_ = rows;
    shown_ = asked;
    loaded_ = true;
  } else {
    // A failed reload keeps the rows on screen: an empty list would read as "nothing was sent".
    // The chips go back to the filters of those rows, so that they never stand under another
    // filter's chip.
    if (!loaded_) rows_.clear();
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
