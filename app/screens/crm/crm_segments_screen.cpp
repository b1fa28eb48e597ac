/*
 * Lets an admin copy or download the e-mail addresses of reader groups, narrowed by a span of days
 * and by the month of joining. The page is drawn as a whole from the state in s_: a pick changes
 * s_ and starts _load, which fetches the group counts and, when the span changed, the month table,
 * and then rebuilds. Copying and downloading share one path: set the busy mark, fetch the group's
 * list, use it, clear the mark. While that mark is set, new picks and further copies or downloads
 * are refused. Others than admins get a notice, and nothing is loaded for them.
 */
#include "crm_segments_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/page_guard.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/save_bytes.h"
#include "core/ui/tap_widget.h"
#include "crm_parts.h"
#include "crm_v2_widgets.h"
#include "services/crm_segments_api.h"
#include "services/email_only_files.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/email_list_card.h"
#include "widgets/lux/lux_back_row.h"
#include "widgets/lux/lux_ghost_retry.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"

namespace {

constexpr quint32 kSgGold = 0xFFD4AF37;
constexpr quint32 kSgGreen = 0xFF4CAF50;
constexpr quint32 kSgOrange = 0xFFFF9800;
constexpr quint32 kSgRed = 0xFFFF5252;

QFont sgItalic(double size) {
  QFont f = luxTextFont(size, 400);
  f.setItalic(true);
  return f;
}

// A choice chip: gold label on gold at 25 % when selected; a tap always runs.
class SgChip : public TapWidget {
 public:
  // Colours, font and size are settled here and have no setters: a chip changes its look by being
  // built anew in the next rebuild.
  SgChip(const LuxColors& c, const QString& label, bool selected, std::function<void()> onTap)
      : TapWidget(std::move(onTap)), label_(label), selected_(selected) {
    const QColor gold = QColor::fromRgba(kSgGold);
    fill_ = selected ? withAlphaPct(gold, 25) : c.surface2();
    outline_ = selected ? gold : c.border();
    text_ = selected ? gold : c.text();
    setCursor(Qt::PointingHandCursor);
    setFont(luxTextFont(13, selected ? 700 : 500));
    const QFontMetricsF fm(font());
    // 14 px of room on each side of the label, rounded up so the text is not cut: a label 60.3 px
    // wide gives a chip of 89.
    setFixedSize(int(std::ceil(fm.horizontalAdvance(label) + 28)), 34);
  }
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline_, 1));
    p.setBrush(fill_);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the ends full half circles: 33 / 2 = 16.5.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(text_);
    p.drawText(rect(), Qt::AlignCenter, label_);
  }

 private:
  QString label_;
  bool selected_;
  QColor fill_, outline_, text_;
};

// A row of the cohort table: tinted when selected; a tap picks its month.
class SgCohortRow : public TapWidget {
 public:
  SgCohortRow(bool selected, std::function<void()> onTap) : TapWidget(std::move(onTap)), selected_(selected) {
    if (hasTap()) setCursor(Qt::PointingHandCursor);
  }
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!selected_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The page's gold with an alpha of 0x1F, which is 31 of 255 or about 12 %, so the numbers stay
    // readable on it.
    p.setBrush(QColor::fromRgba(0x1FD4AF37));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
  }

 private:
  bool selected_;
};

// The header of the collapsed help: a tap opens or closes it.
class SgExpandHead : public TapWidget {
 public:
  explicit SgExpandHead(std::function<void()> onTap) : TapWidget(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }
};

// The cohort numbers as the page reads them: a number truncated, numeric text parsed, else 0.
qint64 sgInt(const Json& row, const char* key) { return asInt(json::at(row, key)); }

}  // namespace

// The same gold in the light and the dark theme.
QColor CrmSegmentsColors::accent() const { return QColor::fromRgba(kSgGold); }
QColor CrmSegmentsColors::accentText() const { return QColor::fromRgba(kSgGold); }

// ---- the segments ----

const QList<CrmSegmentsScreen::_Seg>& CrmSegmentsScreen::_behaviour() {
  // The key ties a group together: _count looks it up in the reply, _fetch asks the service for
  // the list by it, and it becomes part of the file name and of the busy mark. Changing a key
  // therefore needs the same change in the service. The list is built once, so the descriptions
  // are functions that get the span and the loyal minimum each time a card is drawn. The order
  // here is the order of the cards.
  static const QList<_Seg> list{
      {QStringLiteral("new"), QStringLiteral("🌱"), QStringLiteral("নতুন পাঠক"),
       [](qint64 d, qint64) { return QStringLiteral("গত ") + _span(d) + QStringLiteral("ে যোগ দিয়েছেন।"); },
       QStringLiteral("আইডিয়া: স্বাগত-মেইল — সেরা ৩টা গল্প আর কীভাবে শুরু করবেন তা জানান।")},
      {QStringLiteral("active"), QStringLiteral("📖"), QStringLiteral("সক্রিয় পাঠক"),
       [](qint64 d, qint64) {
         return QStringLiteral("গত ") + _span(d) + QStringLiteral("ে অন্তত একবার পড়েছেন।");
       },
       QStringLiteral("আইডিয়া: নতুন গল্প/পর্বের খবর বা ধন্যবাদ-মেইল দিন, যাতে পড়া চালিয়ে যান।")},
      {QStringLiteral("loyal"), QStringLiteral("🔥"), QStringLiteral("নিয়মিত পাঠক"),
       [](qint64 d, qint64 loyal) {
         // The one description that uses the second argument. With 30 days and a minimum of 5 it
         // speaks of at least 5 reading days in the last month.
         return QStringLiteral("গত ") + _span(d) + QStringLiteral("ে অন্তত ") + toBn(loyal) +
                QStringLiteral(" দিন পড়েছেন।");
       },
       QStringLiteral("আইডিয়া: বিশেষ ধন্যবাদ, পুরস্কার বা আগাম নতুন গল্পের খবর দিয়ে আপন করে নিন।")},
      {QStringLiteral("lapsed"), QStringLiteral("😴"), QStringLiteral("পড়া ছেড়ে দিয়েছেন"),
       [](qint64 d, qint64) {
         return QStringLiteral("আগে পড়তেন, কিন্তু গত ") + _span(d) + QStringLiteral("ে একবারও পড়েননি।");
       },
       QStringLiteral("আইডিয়া: \"আপনি যে গল্পটা পড়ছিলেন তার নতুন পর্ব এসেছে\" — নতুন পর্ব বা জনপ্রিয় গল্পের "
                      "খবর দিন।")},
      {QStringLiteral("never"), QStringLiteral("👀"), QStringLiteral("কখনো পড়েননি"),
       [](qint64, qint64) {
         return QStringLiteral(
             "অ্যাকাউন্ট খুলেছেন, কিন্তু এখনো একটা গল্পও পড়েননি (সময় যা-ই বাছুন, এই তালিকা "
             "একই থাকে)।");
       },
       QStringLiteral("আইডিয়া: \"প্রথম গল্পটা পড়ে দেখুন\" — একটা সহজ, ছোট ও জনপ্রিয় গল্পের লিংক দিন।")},
  };
  return list;
}

const QList<CrmSegmentsScreen::_Seg>& CrmSegmentsScreen::_money() {
  // Built and used like the list in _behaviour, and drawn below it under a title of its own.
  static const QList<_Seg> list{
      {QStringLiteral("upsell"), QStringLiteral("💎"), QStringLiteral("কেনার মতো পাঠক"),
       [](qint64 d, qint64) {
         return QStringLiteral("গত ") + _span(d) +
                QStringLiteral("ে নিয়মিত পড়েছেন, কিন্তু কখনো সাবস্ক্রাইব করেননি বা বই কেনেননি।");
       },
       QStringLiteral("আইডিয়া: সাবস্ক্রিপশন অফার — এঁরাই কেনার সবচেয়ে কাছাকাছি।")},
      {QStringLiteral("paying"), QStringLiteral("👑"), QStringLiteral("এখন পেইড সাবস্ক্রাইবার"),
       [](qint64, qint64) { return QStringLiteral("এখন সাবস্ক্রিপশন চালু আছে।"); },
       QStringLiteral("আইডিয়া: ধন্যবাদ, নতুন সুবিধা বা এক্সক্লুসিভ খবর জানান।")},
      {QStringLiteral("expiring"), QStringLiteral("⏰"), QStringLiteral("সাবস্ক্রিপশন শেষ হতে চলেছে"),
       [](qint64 d, qint64) {
         // This text reads the span forward from today; the other groups read it backward or do
         // not mention it.
         return QStringLiteral("আগামী ") + _span(d) + QStringLiteral("ের মধ্যে সাবস্ক্রিপশন শেষ হবে।");
       },
       QStringLiteral("আইডিয়া: রিনিউয়ালের মনে করিয়ে দিন, যাতে মাঝপথে পড়া বন্ধ না হয়।")},
      {QStringLiteral("expired"), QStringLiteral("⌛"), QStringLiteral("সাবস্ক্রিপশন শেষ হয়েছে"),
       [](qint64 d, qint64) {
         return QStringLiteral("গত ") + _span(d) +
                QStringLiteral("ে পেইড সাবস্ক্রিপশন শেষ হয়েছে, নতুন করে নেননি।");
       },
       QStringLiteral("আইডিয়া: \"ফিরে আসুন\" অফার — ছাড় বা নতুন গল্পের তালিকা দিন।")},
      {QStringLiteral("trial_ended"), QStringLiteral("🎁"), QStringLiteral("ফ্রি ট্রায়াল শেষ, কেনেননি"),
       [](qint64 d, qint64) {
         return QStringLiteral("গত ") + _span(d) +
                QStringLiteral("ে ট্রায়াল শেষ হয়েছে, টাকা দিয়ে সাবস্ক্রিপশন নেননি।");
       },
       QStringLiteral("আইডিয়া: ট্রায়ালে যে গল্প পড়ছিলেন তার কথা মনে করিয়ে সাবস্ক্রিপশনের অফার দিন।")},
  };
  return list;
}

const QList<qint64>& CrmSegmentsScreen::spans() {
  // Each value has a name of its own in _span. A value added here without one still works, but
  // shows as a plain number of days.
  static const QList<qint64> s{7, 14, 30, 60, 90, 180, 365};
  return s;
}

// The group descriptions glue a case ending straight onto this text, so a name has to end in a
// bare consonant: "১ মাস" becomes "১ মাসে" or "১ মাসের". The chips and the table's note use the
// same names.
QString CrmSegmentsScreen::_span(qint64 days) {
  switch (days) {
    case 7:
      return QStringLiteral("এক সপ্তাহ");
    case 14:
      return QStringLiteral("দুই সপ্তাহ");
    case 30:
      return QStringLiteral("১ মাস");
    case 60:
      return QStringLiteral("২ মাস");
    case 90:
      return QStringLiteral("৩ মাস");
    case 180:
      return QStringLiteral("৬ মাস");
    case 365:
      return QStringLiteral("১ বছর");
    default:
      return toBn(days) + QStringLiteral(" দিন");
  }
}

// Turns a year and a month number joined by a dash into the month's name and the year in Bengali
// digits. A text with no dash or with two, or with a second part such as 13, comes back unchanged,
// so an odd value from the service is still shown.
QString CrmSegmentsScreen::_monthLabel(const QString& month) {
  const QStringList parts = month.split(QLatin1Char('-'));
  if (parts.size() != 2) return month;
  const std::optional<qint64> m = parseExactWholeNumber(parts[1]);
  if (!m || *m < 1 || *m > 12) return month;
  return bnMonthName(int(*m)) + QLatin1Char(' ') + toBn(parts[0]);
}

// ---- the page ----

CrmSegmentsScreen::CrmSegmentsScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("CrmSegmentsScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // No load follows for these readers, so nothing else would end the loading state.
  if (!crm::_isAdmin()) s_._loading = false;
  rebuild();
  // Widgets take their colours when they are built, so a theme change needs the new colours first
  // and then a rebuild.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    colors_ = CrmSegmentsColors(on);
    rebuild();
  });
  // Comes last, because _load runs up to its first wait at once and already rebuilds the page.
  if (crm::_isAdmin()) _load(true);
}

void CrmSegmentsScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

QCoro::Task<> CrmSegmentsScreen::_load(bool withCohorts) {
  // Only the newest load applies its replies: a quick second choice must not be overwritten by the
  // slower reply of the first. The cohorts have a counter of their own, so a month picked while a
  // span load runs still gets the new span's table.
  const PageGuard counts = PageGuard::newLoad(this, countsSeq_);
  // Without withCohorts the table's counter is left alone. Taking a new number here would make a
  // table load that is still running count as outdated, and its reply would be lost.
  const std::optional<PageGuard> cohorts =
      withCohorts ? std::optional<PageGuard>(PageGuard::newLoad(this, cohortsSeq_)) : std::nullopt;
  // Clearing the error here brings the page back in place of the retry view as soon as a new try
  // begins.
  s_._loading = true;
  s_._error.reset();
  rebuild();
  // Copied before the first wait, so that both requests speak of the same span even if s_ changes
  // meanwhile.
  const qint64 days = s_._days;
  const QString month = s_._month;
  // A QCoro task starts when it is created, so making both before awaiting either lets the two
  // requests run side by side. Awaiting each call in its own statement would add their times up.
  QCoro::Task<ApiReply> countsTask = CrmSegmentsApi::counts(days, month);
  std::optional<QCoro::Task<ApiReply>> cohortsTask;
  if (withCohorts) cohortsTask.emplace(CrmSegmentsApi::cohorts(days));
  const ApiReply countsReply = co_await std::move(countsTask);
  std::optional<ApiReply> cohortsReply;
  // Both replies are in before either is applied, so the counts and the table change in one
  // rebuild.
  if (cohortsTask) cohortsReply = co_await std::move(*cohortsTask);
  // The page may have been closed during the waits. No member may be touched before this check.
  if (!counts.alive()) co_return;

  bool reload = false;
  // An outdated load leaves _loading set, since the newer one is still on its way and will end it.
  if (counts.current()) {
    s_._loading = false;
    if (countsReply.success()) {
      const Json& c = json::at(countsReply.data, "counts");
      s_._counts = asMap(c);
      // Without a usable minimum in the reply the loyal group is described with 5 days.
      s_._loyalMin = parseWholeNumber(json::at(countsReply.data, "loyal_min")).value_or(5);
      s_._total = parseWholeNumber(json::at(countsReply.data, "total")).value_or(0);
    } else {
      const QString message = countsReply.message();
      s_._error = message.isEmpty() ? QStringLiteral("লোড করা যায়নি।") : message;
    }
  }
  // Checked apart from the counts. Say a span load is running and a month is picked: the month
  // load outdates the span load's counts but not its table, which is still taken here. If the
  // table request fails, the rows already held stay.
  if (cohorts && cohorts->current() && cohortsReply && cohortsReply->success()) {
    s_._months.clear();
    // Rows that are not objects are dropped here, so the chips and the table can read fields from
    // each row they get.
    for (const Json& row : asList(json::at(cohortsReply->data, "months")))
      if (row.is_object()) s_._months << row;
    if (!s_._month.isEmpty()) {
      const bool listed = std::any_of(s_._months.begin(), s_._months.end(), [&](const Json& row) {
        return asText(json::at(row, "month")) == s_._month;
      });
      // The counts shown were those of a month the new table no longer has: count all readers.
      if (!listed) {
        s_._month.clear();
        reload = true;
      }
    }
  }
  rebuild();
  // The table has just arrived, so only the counts are fetched again. This cannot go round in
  // circles: the month is empty now, and a load without cohorts never sets reload.
  if (reload) _load(false);
}

// An empty month stands for all readers. Picking the month that is already chosen does nothing,
// whether by chip or by table row. Picks are refused while a copy or download runs, because
// _download names its file from s_ after the list has come; a pick in between would put another
// choice in the name than the one the list was made for.
void CrmSegmentsScreen::_pickMonth(const QString& month) {
  if (!s_._busy.isEmpty() || month == s_._month) return;
  s_._month = month;
  _load(false);
}

void CrmSegmentsScreen::_pickSpan(qint64 days) {
  if (!s_._busy.isEmpty() || days == s_._days) return;
  s_._days = days;
  // The table is loaded too, because its figures are asked for by span. The chosen month is kept,
  // and _load drops it if the new table does not list it.
  _load(true);
}

qint64 CrmSegmentsScreen::_count(const QString& key) const {
  return wholeNumberOf(json::at(s_._counts, key));
}

// Fetches the list of one group for the span and month chosen now. The key is taken by value,
// since a reference could dangle while the coroutine waits. After the wait no member is used, only
// the guarded pointer, so the page may close in between. Both callers take an empty result as
// nothing to work on.
QCoro::Task<std::optional<Json>> CrmSegmentsScreen::_fetch(QString key) {
  QPointer<CrmSegmentsScreen> self(this);
  const qint64 days = s_._days;
  const QString month = s_._month;
  const ApiReply reply = co_await CrmSegmentsApi::list(key, days, month);
  co_return emailListUsers(reply, ownToastOf(self));
}

QString CrmSegmentsScreen::_fileBase(const QString& key) const {
  // The local day and not the UTC one, so the file carries the date the user sees on the calendar.
  const QDate today = Clock::nowUtc().toLocalTime().date();
  // For the group "loyal" over 30 days the name goes on with "loyal_30d", then the month if one is
  // chosen, then the day. Files of different choices thus get different names.
  QString base = QStringLiteral("Vellumo_Readers_") + key + QLatin1Char('_') + QString::number(s_._days) +
                 QLatin1Char('d');
  if (!s_._month.isEmpty()) base += QLatin1Char('_') + s_._month;
  return base + QLatin1Char('_') + today.toString(QStringLiteral("yyyy-MM-dd"));
}

// An empty key means idle. Otherwise the mark is the group's key, a bar and the action, such as
// "loyal|copy". The rebuild is what carries the new mark to the buttons.
void CrmSegmentsScreen::setBusy(const QString& key) {
  s_._busy = key;
  rebuild();
}

void CrmSegmentsScreen::toast(const QString& text) {
  // Said while the page stands on its navigator, also under another page; not after it closed.
  pages::_toast(this, text);
}

namespace {
// An empty array passes, as all_of holds for no elements; _copy handles that case itself.
bool sgRowsAreObjects(const Json& rows) {
  return rows.is_array() &&
         std::all_of(rows.begin(), rows.end(), [](const Json& r) { return r.is_object(); });
}
}  // namespace

QCoro::Task<> CrmSegmentsScreen::_copy(QString key) {
  // One copy or download at a time for the whole page, not for each group.
  if (!s_._busy.isEmpty()) co_return;
  // The page may be destroyed while the list is fetched, so everything after the wait goes through
  // this pointer.
  QPointer<CrmSegmentsScreen> self(this);
  setBusy(key + QStringLiteral("|copy"));
  const std::optional<Json> rows = co_await _fetch(key);
  if (rows && self && sgRowsAreObjects(*rows)) {
    if (rows->empty()) {
      // The counts on the cards can be older than the list, so a group may turn out empty even
      // though its button was enabled.
      self->toast(kEmpty);
    } else {
      const QStringList mails = EmailOnlyFiles::emails(*rows);
      if (QClipboard* cb = QApplication::clipboard()) cb->setText(mails.join(QStringLiteral(", ")));
      // The number told is that of the addresses put on the clipboard, not of the rows in the
      // reply.
      self->toast(toBn(qint64(mails.size())) + QStringLiteral("টি ইমেইল কপি হয়েছে (কমা দিয়ে আলাদা)।"));
    }
  }
  // Reached after a failed fetch as well. A mark left behind would block picks, copies and
  // downloads for as long as the page lives.
  if (self) self->setBusy(QString());
}

// Works like _copy, with the file format as the action in the busy mark.
QCoro::Task<> CrmSegmentsScreen::_download(QString key, QString format) {
  if (!s_._busy.isEmpty()) co_return;
  QPointer<CrmSegmentsScreen> self(this);
  setBusy(key + QLatin1Char('|') + format);
  const std::optional<Json> rows = co_await _fetch(key);
  if (rows && self) {
    // The name is made before the second wait, while the page is known to exist.
    const QString base = self->_fileBase(key);
    co_await saveEmailRowsOn(self, *rows, base, format, kEmpty);
  }
  // The mark stays through the saving as well, so a second download cannot start until the first
  // file is dealt with.
  if (self) self->setBusy(QString());
}

// ---- drawing ----

void CrmSegmentsScreen::rebuild() {
  const auto addRefresh = [this](QHBoxLayout* header) {
    if (!crm::_isAdmin()) return;
    LuxIconButtonOptions o;
    o.tooltip = QStringLiteral("নতুন করে আনুন");
    o.colour = colors_.accent();
    QPointer<CrmSegmentsScreen> self(this);
    std::function<void()> onRefresh;
    // While a load runs the button gets no handler and is disabled too, so it cannot start another
    // one.
    if (!s_._loading)
      onRefresh = [self]() {
        if (self) self->_load(true);
      };
    auto* refresh = new LuxIconButton(colors_, QStringLiteral("refresh"), onRefresh, o);
    refresh->setObjectName(QStringLiteral("sgRefresh"));
    refresh->setEnabled(!s_._loading);
    header->addWidget(refresh);
  };
  rebuildEmailPage(this, colors_, kTitle, 19, scroll_, addRefresh, [this]() { return body(); });
}

QWidget* CrmSegmentsScreen::_chip(const QString& label, bool selected, std::function<void()> onTap,
                                  const QString& name) {
  auto* chip = new SgChip(colors_, label, selected, std::move(onTap));
  chip->setObjectName(name);
  chip->setProperty("sgSelected", selected);
  return chip;
}

QWidget* CrmSegmentsScreen::_groupTitle(const QString& title, const QString& subtitle) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("sgGroupTitle"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(2, 8, 2, 0);
  l->setSpacing(10);
  QLabel* t = colourLabel(title, luxSerif(colors_.accent(), 17, {.weight = 800}).font(), colors_.accent());
  t->setObjectName(QStringLiteral("sgGroupTitleText"));
  l->addWidget(t, 0, Qt::AlignBottom);
  // The title keeps its natural width and the subtitle takes the rest of the row through its
  // stretch of 1.
  auto* sub = new ElidedLine(subtitle, luxTextFont(12), colors_.textMuted());
  sub->setObjectName(QStringLiteral("sgGroupSubtitle"));
  // Keeps the full subtitle at hand, whatever the line has room to show.
  sub->setProperty("sgText", subtitle);
  l->addWidget(sub, 1, Qt::AlignBottom);
  return row;
}

// Builds the page's content for the present state. The order of the checks matters: the notice for
// others than admins comes before anything else, then an error takes the place of the whole page,
// and only then are the parts drawn.
QWidget* CrmSegmentsScreen::body() {
  QPointer<CrmSegmentsScreen> self(this);
  if (!crm::_isAdmin()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("sgAdminsOnly"));
    auto* l = new QVBoxLayout(box);
    QLabel* text = colourLabel(kAdminsOnly, luxTextFont(14, 500), colors_.textSoft(), true);
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("sgAdminsOnlyText"));
    l->addWidget(text, 0, Qt::AlignCenter);
    return box;
  }
  // With an error the chips are not drawn either. The retry loads counts and table for the span
  // and month still held in s_.
  if (s_._error)
    return luxGhostRetry(colors_, *s_._error, QStringLiteral("sg"), [self]() {
      if (self) self->_load(true);
    });

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("sgColumn"));
  column->setMaximumWidth(kMaxWidth);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(16, 4, 16, 32);
  col->setSpacing(12);

  // 1. What the page is for.
  {
    auto* info = new LuxTintBox(withAlphaPct(colors_.accent(), 10), withAlphaPct(colors_.accent(), 35), 16);
    info->setObjectName(QStringLiteral("sgIntro"));
    auto* il = new QVBoxLayout(info);
    il->setContentsMargins(14, 12, 14, 12);
    il->setSpacing(6);
    il->addWidget(
        colourLabel(QStringLiteral("ইমেইল ক্যাম্পেইনের জন্য নির্দিষ্ট পাঠকদের আলাদা তালিকা। যেটা দরকার সেটার "
                                   "ইমেইল নামান বা কপি করুন — ফাইলে শুধু ইমেইল থাকে, আর কিছু নয়। শুধু "
                                   "সক্রিয় পাঠকের ইমেইল আসে, একই ইমেইল দুইবার নয়।"),
                    luxTextFont(13, 500), colors_.textSoft(), true));
    il->addWidget(
        colourLabel(QStringLiteral("মনে রাখুন: মেইলে \"আর পেতে চাই না\" (unsubscribe) করার উপায় রাখুন, আর "
                                   "ফাইলটা অন্য কাউকে দেবেন না।"),
                    luxTextFont(12.5, 600), colors_.textMuted(), true));
    col->addWidget(info);
  }

  // 2. How the page works, collapsed at first.
  {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("sgHelp"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(6);
    // The open state lives in the page and not in this widget, because each rebuild makes a new
    // header.
    auto* head = new SgExpandHead([self]() {
      if (!self) return;
      self->helpOpen_ = !self->helpOpen_;
      self->rebuild();
    });
    head->setObjectName(QStringLiteral("sgHelpHead"));
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(4, 6, 4, 6);
    hl->addWidget(
        colourLabel(QStringLiteral("❓ এই পাতা কীভাবে কাজ করে?"), luxTextFont(14, 700), colors_.text()), 1);
    hl->addWidget(new Icon(helpOpen_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                           colors_.textMuted()));
    bl->addWidget(head);
    if (helpOpen_) {
      static const char* const kLines[] = {
          "• কত সময়ের হিসাবে: \"সক্রিয়\" আর \"ছেড়ে দিয়েছেন\" এই সময় ধরে গোনা হয়। যেমন \"দুই সপ্তাহ\" বাছলে — গত "
          "১৪ দিনে যিনি পড়েছেন তিনি সক্রিয়; আগে পড়তেন কিন্তু গত ১৪ দিনে একবারও পড়েননি তিনি \"ছেড়ে দিয়েছেন\"।",
          "• কোন মাসে যোগ দিয়েছেন: মাস বাছলে নিচের সব সংখ্যা ও তালিকা শুধু ওই মাসে অ্যাকাউন্ট খোলা পাঠকদের নিয়ে "
          "হয়। \"সব সময়\" বাছলে সবাইকে নিয়ে।",
          "• \"কখনো পড়েননি\": অ্যাকাউন্ট খুলেছেন কিন্তু একটা গল্পও পড়েননি। এটা সময়ের ওপর নির্ভর করে না, তাই "
          "মাসের টেবিলের \"পড়েননি\" সংখ্যার সাথে হুবহু মেলে।",
          "• মাসের টেবিল: প্রতি মাসে কতজন যোগ দিলেন → কতজন অন্তত একবার পড়লেন → কতজন এখনো সক্রিয়। \"ধরে রাখা\" "
          "= যাঁরা পড়েছেন তাঁদের মধ্যে কত শতাংশ এখনো পড়ছেন।",
          "• পড়ার তথ্য আসে অ্যাপের CRM ট্র্যাকিং থেকে। ট্র্যাকিং চালু হওয়ার আগের পড়া এতে ধরা নেই।",
      };
      for (const char* line : kLines) {
        // The lines are plain char literals holding UTF-8, so they are decoded explicitly.
        QLabel* l = colourLabel(QString::fromUtf8(line), luxTextFont(12.5), colors_.textSoft(), true);
        l->setObjectName(QStringLiteral("sgHelpLine"));
        l->setContentsMargins(8, 0, 8, 0);
        bl->addWidget(l);
      }
    }
    col->addWidget(box);
  }

  // 3. The span.
  col->addWidget(colourLabel(QStringLiteral("কত সময়ের হিসাবে?"), luxTextFont(13, 700), colors_.textSoft()));
  {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 8, 8);
    // With a span of 30 days, the chip named sgSpan_30 is the one drawn as selected.
    for (const qint64 d : spans())
      flow->addWidget(_chip(
          _span(d), d == s_._days,
          [self, d]() {
            if (self) self->_pickSpan(d);
          },
          QStringLiteral("sgSpan_%1").arg(d)));
    col->addWidget(chips);
  }

  // 4. The joining month.
  col->addWidget(
      colourLabel(QStringLiteral("কোন মাসে যোগ দিয়েছেন?"), luxTextFont(13, 700), colors_.textSoft()));
  {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 8, 8);
    // Stands apart from the loop, so there is a way back to all readers even when no months have
    // been loaded.
    flow->addWidget(_chip(
        QStringLiteral("সব সময়"), s_._month.isEmpty(),
        [self]() {
          if (self) self->_pickMonth(QString());
        },
        QStringLiteral("sgMonth_all")));
    // Taken from the same rows as the table below, so chips and table offer the same months.
    for (const Json& row : s_._months) {
      const QString m = asText(json::at(row, "month"));
      flow->addWidget(_chip(
          _monthLabel(m), m == s_._month,
          [self, m]() {
            if (self) self->_pickMonth(m);
          },
          QStringLiteral("sgMonth_") + m));
    }
    col->addWidget(chips);
  }

  // 5. The month table.
  if (!s_._months.isEmpty()) col->addWidget(_cohortCard());

  // 6. The groups.
  if (s_._loading) {
    // The counts held now may belong to the previous choice, so the cards are left out until the
    // load ends. The chips above stay usable, and a second pick simply outdates the load that is
    // running.
    auto* spin = new BusyArc(colors_.accent(), 3, 30);
    spin->setObjectName(QStringLiteral("sgLoading"));
    col->addWidget(spin, 0, Qt::AlignHCenter);
  } else {
    // The total follows the month choice: all active readers without a month, otherwise those who
    // joined in it.
    const QString sub = s_._month.isEmpty()
                            ? QStringLiteral("মোট সক্রিয় পাঠক: ") + toBn(s_._total) + QStringLiteral(" জন")
                            : _monthLabel(s_._month) + QStringLiteral("-এ যোগ দেওয়া পাঠক: ") +
                                  toBn(s_._total) + QStringLiteral(" জন");
    col->addWidget(_groupTitle(QStringLiteral("📖 পড়ার আচরণ"), sub));
    for (const _Seg& seg : _behaviour()) col->addWidget(_segCard(seg));
    col->addWidget(
        _groupTitle(QStringLiteral("💰 সাবস্ক্রিপশন ও কেনাকাটা"), QStringLiteral("কাকে কী অফার দেবেন")));
    for (const _Seg& seg : _money()) col->addWidget(_segCard(seg));
  }
  // Takes up spare height, so the cards stay together at the top of a tall window.
  col->addStretch(1);

  QScrollArea* scroll = luxColumnScroll(column, colors_, QStringLiteral("sgScroll"));
  // Kept because the next rebuild passes it on to rebuildEmailPage.
  scroll_ = scroll;
  return scroll;
}

QWidget* CrmSegmentsScreen::_segCard(const _Seg& seg) {
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);

  const qint64 n = _count(seg.key);
  auto* head = new QHBoxLayout;
  head->addWidget(
      colourLabel(seg.emoji + QLatin1Char(' ') + seg.title, luxTextFont(15.5, 800), colors_.accent()), 1);
  QLabel* countLabel = colourLabel(toBn(n) + QStringLiteral(" জন"), luxTextFont(15, 800), colors_.text());
  countLabel->setObjectName(QStringLiteral("sgCount"));
  head->addWidget(countLabel);
  col->addLayout(head);
  // Written from the current span and minimum, so the text fits the count beside it.
  QLabel* desc =
      colourLabel(seg.describe(s_._days, s_._loyalMin), luxTextFont(12.5), colors_.textSoft(), true);
  desc->setObjectName(QStringLiteral("sgDescribe"));
  col->addWidget(desc);
  col->addWidget(colourLabel(seg.idea, sgItalic(12), colors_.textMuted(), true));

  // The buttons of all cards go off while any copy or download runs, and those of an empty group
  // stay off. The busy mark is passed along with the group's key, since it names both the group
  // and the action in progress.
  addEmailButtons(col, colors_,
                  EmailButtons{.list = seg.key,
                               .busy = s_._busy,
                               .enabled = s_._busy.isEmpty() && n != 0,
                               .height = 38,
                               .arcPx = 16,
                               .copyColour = colors_.accent(),
                               .namePrefix = QStringLiteral("sg_"),
                               .busyProperty = "sgBusy"}
                      .runOn(this));
  return emailListCard(colors_, content, QStringLiteral("sgCard_") + seg.key);
}

// Builds the month table, one row per month with its share of readers kept. body calls it only
// when there are months to show.
QWidget* CrmSegmentsScreen::_cohortCard() {
  QPointer<CrmSegmentsScreen> self(this);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addWidget(
      colourLabel(QStringLiteral("📅 মাস অনুযায়ী পাঠকের অবস্থা"), luxTextFont(15.5, 800), colors_.accent()));
  col->addWidget(colourLabel(QStringLiteral("যে মাসে যোগ দিয়েছেন সেই হিসাবে। \"সক্রিয়\" = গত ") +
                                 _span(s_._days) +
                                 QStringLiteral("ে পড়েছেন। সারিতে চাপলে শুধু ওই মাসের পাঠকদের তালিকা পাবেন।"),
                             luxTextFont(12), colors_.textMuted(), true));

  const bool dark = colors_.isDark;
  const QColor normal = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF2A2A2A);
  const QColor muted = colors_.textMuted();
  // Makes one cell for header and body rows alike. A given colour wins; without one a header cell
  // is muted and a body cell takes the normal text colour.
  const auto cell = [&](const QString& text, int w, bool head, bool bold, std::optional<QColor> color) {
    QFont f = head ? luxTextFont(10.5, 700) : luxTextFont(12, bold ? 700 : 400);
    QLabel* l = colourLabel(text, f, color.value_or(head ? muted : normal));
    l->setFixedWidth(w);
    // The width also tells which column this is: 118 marks the month names, which are set to the
    // left. A new width for that column has to be changed here too, or the names would be centred.
    l->setAlignment((w == 118 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    l->setObjectName(QStringLiteral("sgCell"));
    return l;
  };

  auto* table = new QWidget;
  table->setObjectName(QStringLiteral("sgCohortTable"));
  auto* tl = new QVBoxLayout(table);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(0);
  {
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(6, 6, 6, 6);
    rl->setSpacing(0);
    const QStringList heads{QStringLiteral("মাস"),     QStringLiteral("যোগ দিয়েছেন"),
                            QStringLiteral("পড়েছেন"),  QStringLiteral("সক্রিয়"),
                            QStringLiteral("ছেড়েছেন"), QStringLiteral("পড়েননি"),
                            QStringLiteral("কিনেছেন"), QStringLiteral("ধরে রাখা")};
    // The widths must match those of the body rows below, as each row is a layout of its own and
    // nothing else lines up the columns. Together they make 118 + 7 * 76 = 650, or 662 with the
    // margins of 6 on each side.
    for (int i = 0; i < heads.size(); ++i) rl->addWidget(cell(heads[i], i == 0 ? 118 : 76, true, true, {}));
    tl->addWidget(row);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1").arg(colors_.border().name(QColor::HexArgb)));
    tl->addWidget(line);
  }
  for (const Json& r : s_._months) {
    const QString m = asText(json::at(r, "month"));
    const qint64 joined = sgInt(r, "joined"), ever = sgInt(r, "ever_read"), active = sgInt(r, "active"),
                 lapsed = sgInt(r, "lapsed"), never = sgInt(r, "never"), paid = sgInt(r, "paid");
    // A tap takes the same way as the month chips, so the chip and the row of a chosen month are
    // selected together.
    auto* row = new SgCohortRow(m == s_._month, [self, m]() {
      if (self) self->_pickMonth(m);
    });
    row->setObjectName(QStringLiteral("sgCohortRow"));
    row->setProperty("sgMonth", m);
    row->setProperty("sgSelected", m == s_._month);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(6, 7, 6, 7);
    rl->setSpacing(0);
    // The share of those who ever read that is still active, rounded to a whole percent: 7 active
    // of 9 gives 77.8 and shows as 78 %. With no reader at all there is nothing to divide by, and
    // a dash is shown.
    const QString keep =
        ever < 1 ? QStringLiteral("—")
                 : toBn(qint64(std::llround(double(active) * 100.0 / double(ever)))) + QStringLiteral("%");
    rl->addWidget(cell(_monthLabel(m), 118, false, true, {}));
    rl->addWidget(cell(toBn(joined), 76, false, false, {}));
    rl->addWidget(cell(toBn(ever), 76, false, false, {}));
    rl->addWidget(cell(toBn(active), 76, false, false, QColor::fromRgba(kSgGreen)));
    // The warning colour starts at 1. A zero is passed without a colour and looks like the plain
    // cells; the next column does the same with red.
    rl->addWidget(cell(toBn(lapsed), 76, false, false,
                       lapsed >= 1 ? std::optional<QColor>(QColor::fromRgba(kSgOrange)) : std::nullopt));
    rl->addWidget(cell(toBn(never), 76, false, false,
                       never >= 1 ? std::optional<QColor>(QColor::fromRgba(kSgRed)) : std::nullopt));
    rl->addWidget(cell(toBn(paid), 76, false, false, QColor::fromRgba(kSgGold)));
    rl->addWidget(cell(keep, 76, false, false, {}));
    tl->addWidget(row);
  }
  // Fixed at its natural width, so that a narrow page scrolls the table sideways and does not
  // squeeze its columns.
  table->setFixedWidth(table->sizeHint().width());

  auto* side = new QScrollArea;
  side->setObjectName(QStringLiteral("sgCohortScroll"));
  side->setFrameShape(QFrame::NoFrame);
  side->setWidgetResizable(false);
  side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  side->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  side->setStyleSheet(luxScrollBarCss(colors_));
  side->setWidget(table);
  // The scroll area does not resize its widget here, so the table has to take its own size.
  table->adjustSize();
  // There is no vertical scroll bar, so the area must be as high as the whole table, or the last
  // months would be cut off. Room for the horizontal bar is added at all times, so the bar does
  // not cover a row when it appears.
  side->setFixedHeight(table->sizeHint().height() + side->horizontalScrollBar()->sizeHint().height() + 2);
  // Has to come after setWidget, which turns this fill on. Without it the table and the viewport
  // would paint a plain background over the card.
  table->setAutoFillBackground(false);
  side->viewport()->setAutoFillBackground(false);
  col->addWidget(side);

  LuxGlassOptions o;
  o.padding = QMargins(16, 14, 16, 12);
  o.radius = 18;
  auto* card = new LuxGlass(colors_, content, o);
  card->setObjectName(QStringLiteral("sgCohortCard"));
  return card;
}
