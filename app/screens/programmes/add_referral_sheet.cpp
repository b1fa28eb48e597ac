/*
 * Builds the sheet that credits a writer with the people they brought in, plus the field, column
 * and title-bar helpers the referral pages use. Typing in the search field runs _search(), whose
 * reply fills writers_; a clicked row goes through chooseWriter() into writer_, which decides
 * whether the search or the chosen writer is shown. Names feed the count field, and count and
 * amount feed the total line. _save() checks the fields in turn, sends them and closes the sheet
 * with true, which showAddReferralSheet() hands to its caller.
 */
#include "add_referral_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QAbstractButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/referral_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/css_colour.h"
#include "core/ui/editor_text.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint_fx.h"
#include "screens/programmes/referral_admin_text.h"
#include "services/referral_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/toast.h"
#include "core/ui/sheet_surface.h"
#include "core/json_fields.h"

// Can be called again on a page that already has content. The order matters: deleting a layout
// does not delete its widgets, so they are cleared first, and Qt does not install a second layout
// on a widget that still has one, so the old layout must be gone before the new column is made.
QVBoxLayout* refPageColumn(QWidget* page, const LuxColors& c) {
  fillGround(page, c.bg());
  if (page->layout()) {
    clearLayout(page->layout());
    delete page->layout();
  }
  auto* root = new QVBoxLayout(page);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  return root;
}

// The bar is returned without a parent, so the caller has to put it into a layout. The title takes
// all the spare width, which keeps the refresh button at the far edge.
QWidget* refTitleBar(const LuxColors& c, QWidget* page, const QString& title,
                     std::function<void()> onRefresh) {
  auto* bar = new QWidget;
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(12, 8, 12, 8);
  bl->setSpacing(10);
  bl->addWidget(luxBackButton(c, page, QStringLiteral("arrow_back")));
  QLabel* heading = colourLabel(title, luxTextFont(18, 700), c.text(), false);
  heading->setObjectName(QStringLiteral("pageTitle"));
  bl->addWidget(heading, 1);
  LuxIconButtonOptions ro;
  ro.tooltip = QStringLiteral("রিফ্রেশ");
  auto* refresh = new LuxIconButton(c, QStringLiteral("refresh"), std::move(onRefresh), ro);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  bl->addWidget(refresh);
  return bar;
}

// The colours are read anew on each call, so a page rebuilt after a theme change gets fields in
// the new look.
ProgrammeFieldLook refFieldLook() {
  const LuxColors c = LuxColors::current();
  return {c.surface2(), c.border2(), AppColors::current().gold(), c.text(), c.textMuted(), luxTextFont(14)};
}

// A most of 0 means a one-line field, and fewest is then ignored. The names box passes 3 and 6 and
// gets a multi-line editor, so its text is reached through textEdit() and not lineEdit().
ProgrammeField* _dec(const QString& label, const QString& hint, int fewest, int most) {
  return most > 0 ? new ProgrammeField(label, hint, refFieldLook(), fewest, most)
                  : new ProgrammeField(label, hint, refFieldLook());
}

ProgrammeField* _dec(const QString& label, QAbstractButton* value) {
  return new ProgrammeField(label, value, refFieldLook());
}

// A writer handed in makes the sheet preset: the writer stays fixed for its whole life and no
// search is run. The day starts as today. The widgets are built and filled first, then connected,
// and the sync calls at the end bring the visible state in line with the members.
_AddReferralSheet::_AddReferralSheet(double rate, std::optional<Json> writer, QWidget* parent)
    : QWidget(parent), preset_(writer.has_value()), writer_(std::move(writer)), date_(crmToday()) {
  setObjectName(QStringLiteral("addReferralSheet"));
  // As tall as its content, at most 92 % of the window; at most 600 wide, centred.
  setProperty("sheetMaxWidth", kMaxWidth);
  setProperty("sheetMaxFraction", 0.92);
  const LuxColors c = LuxColors::current();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ProgrammeFitScroll;
  scroll_ = scroll;
  scroll->setObjectName(QStringLiteral("sheetScroll"));
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}") + luxScrollBarCss(c));
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  scroll->setWidget(body);
  body->setAutoFillBackground(false);  // the sheet paints its own ground
  outer->addWidget(scroll);
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(20, 10, 20, 20);
  l->setSpacing(10);
  auto* handle = new QWidget;
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(cssRgba(c.border2())));
  l->addWidget(handle, 0, Qt::AlignHCenter);
  l->addWidget(luxLabel(QStringLiteral("🤝 নতুন রেফারেল যোগ"), 17, 800,
                        c.text(), {.wrap = true}));
  l->addWidget(luxLabel(QStringLiteral("১) কোন লেখক এনেছেন?"), 14, 700, c.accentText(), {.wrap = true}));

  // The writer: a search with its list, or the chosen one.
  writerBox_ = new QWidget;
  auto* wl = new QVBoxLayout(writerBox_);
  wl->setContentsMargins(0, 0, 0, 0);
  searchBox_ = new QWidget;
  auto* sl = new QVBoxLayout(searchBox_);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(6);
  ProgrammeField* searchBox = _dec(QStringLiteral("লেখকের নাম বা ইমেইল লিখে খুঁজুন"));
  search_ = searchBox->lineEdit();
  search_->setObjectName(QStringLiteral("writerSearch"));
  sl->addWidget(searchBox);
  searchBusy_ = new ProgrammeProgressLine(c.accent());
  searchBusy_->setObjectName(QStringLiteral("searchBusy"));
  sl->addWidget(searchBusy_);
  auto* listScroll = new QScrollArea;
  listScroll->setFrameShape(QFrame::NoFrame);
  listScroll->setWidgetResizable(true);
  listScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  listScroll->viewport()->setAutoFillBackground(false);
  listScroll_ = listScroll;
  auto* listBody = new QWidget;
  list_ = new QVBoxLayout(listBody);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(2);
  listScroll->setWidget(listBody);
  listBody->setAutoFillBackground(false);
  sl->addWidget(listScroll);
  wl->addWidget(searchBox_);
  chosenBox_ = new QWidget;
  // showWriterPart() casts this layout back to QHBoxLayout, so its type must not change here
  // alone.
  new QHBoxLayout(chosenBox_);
  chosenBox_->layout()->setContentsMargins(0, 0, 0, 0);
  wl->addWidget(chosenBox_);
  l->addWidget(writerBox_);

  l->addWidget(luxLabel(QStringLiteral("২) কতজন এসেছেন, আর কারা? (নাম ঐচ্ছিক)"), 14, 700, c.accentText(),
                        {.wrap = true}));
  ProgrammeField* countBox = _dec(QStringLiteral("মোট কতজন এসেছেন (সংখ্যা)"), QStringLiteral("যেমন: ৩"));
  count_ = countBox->lineEdit();
  count_->setObjectName(QStringLiteral("countField"));
  // This only advises on-screen keyboards; other characters can still be typed or pasted, which is
  // why _countValue() parses the text itself.
  count_->setInputMethodHints(Qt::ImhDigitsOnly);
  l->addWidget(countBox);
  ProgrammeField* namesBox = _dec(QStringLiteral("যাঁদের নাম (প্রতি লাইনে একজন, লিখলে লেখক দেখতে পাবেন)"),
                                  QStringLiteral("যেমন:\nফারহানা ইয়াসমিন\nতৌহিদ আলম"), 3, 6);
  names_ = namesBox->textEdit();
  names_->setObjectName(QStringLiteral("namesField"));
  l->addWidget(namesBox);
  l->addWidget(luxLabel(
      QStringLiteral(
          "নাম লিখলে সংখ্যা নিজে বসে যাবে; চাইলে সংখ্যা আপনি হাতে বদলাতে পারেন (যেমন নাম পরে জানাবেন)।"),
      11.5, 400, c.textMuted(), {.wrap = true}));

  auto* pair = new QHBoxLayout;
  pair->setSpacing(10);
  ProgrammeField* amountBox = _dec(QStringLiteral("প্রতিজনের টাকা (৳)"), QStringLiteral("রেট"));
  amount_ = amountBox->lineEdit();
  amount_->setObjectName(QStringLiteral("amountField"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // A rate of 0 or less leaves the field empty so that its hint shows, and _save() then refuses
  // until an amount is typed.
  amount_->setText(rate > 0 ? refadmin::_numText(rate) : QString());
  pair->addWidget(amountBox, 1);
  dateButton_ = new QPushButton;
  dateButton_->setObjectName(QStringLiteral("dateField"));
  pair->addWidget(_dec(QStringLiteral("তারিখ"), dateButton_), 1);
  l->addLayout(pair);
  ProgrammeField* noteBox = _dec(QStringLiteral("নোট (ঐচ্ছিক)"));
  note_ = noteBox->lineEdit();
  note_->setObjectName(QStringLiteral("noteField"));
  l->addWidget(noteBox);
  // The total in a light green box.
  auto* previewBox = new LuxTintBox(withAlphaPct(c.green(), 12), Qt::transparent, 10);
  previewBox->setObjectName(QStringLiteral("previewBox"));
  auto* pl = new QVBoxLayout(previewBox);
  pl->setContentsMargins(12, 10, 12, 10);
  preview_ = luxLabel(QString(), 13.5, 700, c.green(), {.wrap = true, .name = "previewLine"});
  pl->addWidget(preview_);
  l->addWidget(previewBox);
  add_ = new ProgrammeIconButton(QStringLiteral("check"), Qt::white);
  add_->setObjectName(QStringLiteral("addReferral"));
  add_->setFont(luxTextFont(15, 700));
  add_->setSheet(QStringLiteral("QPushButton{color:white;border:none;border-radius:12px;background:%1;"
                                "padding:12px}QPushButton:disabled{background:%2;}")
                     .arg(c.accent().name(), cssRgba(withAlphaPct(c.accent(), 45))));
  l->addWidget(add_);
  l->addStretch(1);

  connect(search_, &QLineEdit::textChanged, this, [this]() { _search(); });
  // textEdited fires for the user's typing but not for setText(), so the count that namesChanged()
  // fills in does not pass for a manual one. Listening to textChanged here would freeze the count
  // after the first name.
  connect(count_, &QLineEdit::textEdited, this, [this]() { manualCount_ = true; });
  connect(count_, &QLineEdit::textChanged, this, [this]() { syncPreview(); });
  connect(names_, &QPlainTextEdit::textChanged, this, [this]() { namesChanged(); });
  connect(amount_, &QLineEdit::textChanged, this, [this]() { syncPreview(); });
  connect(dateButton_, &QPushButton::clicked, this, [this]() { _pickDate(); });
  connect(add_, &QPushButton::clicked, this, [this]() { _save(); });

  dateButton_->setText(QStringLiteral("📅  ") + refDay(_ymd(date_)));
  showWriterPart();
  showWriters();
  syncPreview();
  syncButton();
  // The first search runs with an empty field, so the list asks for writers before anything is
  // typed.
  if (!preset_) _search();
}

// The other separators are turned into line breaks first, so one split is enough. "Rina, Tuli;;
// Mina" gives three names, the empty piece between the semicolons being dropped. Repeated names
// are kept, so "Rina, Rina" counts as two.
QStringList _AddReferralSheet::splitNames(const QString& text) {
  QString t = text;
  t.replace(u',', u'\n').replace(QChar(0x060C), u'\n').replace(u';', u'\n');
  QStringList out;
  for (const QString& piece : t.split(u'\n')) {
    const QString name = piece.trimmed();
    if (!name.isEmpty()) out << name;
  }
  return out;
}

QStringList _AddReferralSheet::_nameList() const { return splitNames(editorText(names_)); }

// Digits are converted before parsing, so "৩" gives 3. Empty text, "2.5" and a number too large
// for 64 bits fail to parse and give 0, which previewText() answers with the hint and _save()
// refuses.
qint64 _AddReferralSheet::_countValue() const {
  bool ok = false;
  const qint64 n = refadmin::_enDigits(count_->text()).toLongLong(&ok, 10);
  return ok ? n : 0;
}

double _AddReferralSheet::amountValue() const {
  bool ok = false;
  const double v = refadmin::_enDigits(amount_->text()).toDouble(&ok);
  // "inf" and "nan" parse as numbers; they are no amount.
  return ok && std::isfinite(v) ? v : 0;
}

// Three people at 50 each show a total of 150. An empty or unreadable amount counts as 0 here, so
// the line still shows while the amount is being typed; _save() is stricter and refuses such an
// amount.
QString _AddReferralSheet::previewText() const {
  const qint64 n = _countValue();
  if (n == 0) return kPreviewHint;
  const double each = amountValue();
  return toBn(QString::number(n)) + QStringLiteral(" জন × ") + refMoney(each) + QStringLiteral(" = ") +
         refMoney(each * double(n)) + QStringLiteral(" যোগ হবে");
}

// Messages are dropped once the sheet is hidden, so whatever must be seen has to be shown before
// the sheet closes.
void _AddReferralSheet::_snack(const QString& text) {
  if (!isVisible()) return;
  pages::_toast(this, text, {.whileOpen = false});
}

// The count follows the names until the user edits it by hand; from then on manualCount_ stays
// true for the sheet's life and the names no longer touch it. So 5 typed by hand stays 5 with only
// two names listed. Removing all names empties an automatic count instead of writing 0.
void _AddReferralSheet::namesChanged() {
  if (!manualCount_) {
    const qsizetype n = _nameList().size();
    count_->setText(n > 0 ? QString::number(n) : QString());
  }
  syncPreview();
}

void _AddReferralSheet::syncPreview() { preview_->setText(previewText()); }

void _AddReferralSheet::syncButton() {
  add_->setEnabled(!saving_);
  add_->setState(saving_ ? QStringLiteral("যোগ হচ্ছে...") : QStringLiteral("যোগ করুন"), saving_);
}

// Passing nullopt goes back to the search. The typed query and the found writers are left alone,
// so the earlier list reappears without a new request.
void _AddReferralSheet::chooseWriter(const std::optional<Json>& writer) {
  if (preset_) return;
  writer_ = writer;
  showWriterPart();
}

void _AddReferralSheet::showWriterPart() {
  const LuxColors c = LuxColors::current();
  searchBox_->setVisible(!writer_);
  chosenBox_->setVisible(writer_.has_value());
  // The row is rebuilt from nothing each time, so a changed choice does not leave the former
  // writer's label beside the new one.
  clearLayout(chosenBox_->layout());
  if (!writer_) return;
  auto* row = static_cast<QHBoxLayout*>(chosenBox_->layout());
  QString line = asText(json::at(*writer_, "name"));
  const QString email = asText(json::at(*writer_, "email"));
  if (!email.isEmpty()) line += QStringLiteral("  ·  ") + email;
  QLabel* chosen = luxLabel(line, 14, 700, c.text(), {.wrap = true, .name = "chosenWriter"});
  chosen->setStyleSheet(
      chosen->styleSheet() +
      QStringLiteral(";border:1px solid %1;border-radius:10px;padding:9px;").arg(cssRgba(c.border2())));
  row->addWidget(chosen, 1);
  if (!preset_) {
    auto* change = new QPushButton(QStringLiteral("বদলান"));
    change->setObjectName(QStringLiteral("changeWriter"));
    change->setCursor(Qt::PointingHandCursor);
    change->setFlat(true);
    change->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;}").arg(c.accentText().name()));
    connect(change, &QPushButton::clicked, this, [this]() { chooseWriter(std::nullopt); });
    row->addWidget(change);
  }
}

// Called at the start and the end of each search. Results of the previous search stay visible
// under the busy line while the next one runs, and the "none found" line waits until no search is
// running, so it does not flash before the first reply.
void _AddReferralSheet::showWriters() {
  const LuxColors c = LuxColors::current();
  searchBusy_->setVisible(searching_);
  clearLayout(list_);
  // At most 190 high; shorter lists take what they need.
  const auto fit = [this]() {
    // Size hints are used because the rows were only just added and may not be laid out yet. With
    // a spacing of 2, three rows of 50 give 4 + 3 × 52 = 160; a fourth would make 212, which is
    // cut to 190 and scrolls.
    int h = 4;
    for (int i = 0; i < list_->count(); ++i)
      if (QWidget* w = list_->itemAt(i)->widget()) h += w->sizeHint().height() + list_->spacing();
    listScroll_->setFixedHeight(std::min(190, h));
  };
  if (writers_.isEmpty()) {
    if (!searching_)
      list_->addWidget(luxLabel(kNoWriter, 13, 500, c.textMuted(), {.wrap = true, .name = "noWriter"}));
    fit();
    return;
  }
  for (const Json& w : writers_) {
    const QString email = asText(json::at(w, "email"));
    auto* row = new QPushButton(asText(json::at(w, "name")) + u'\n' + email);
    row->setObjectName(QStringLiteral("writerRow"));
    row->setCursor(Qt::PointingHandCursor);
    row->setFont(luxTextFont(13.5, 600));
    row->setStyleSheet(
        QStringLiteral("QPushButton{text-align:left;color:%1;background:transparent;border:none;"
                       "border-bottom:1px solid %2;padding:6px 4px;}")
            .arg(c.text().name(), cssRgba(c.border())));
    // The writer is captured by value: writers_ is cleared by the next reply, and a reference into
    // it would dangle.
    connect(row, &QPushButton::clicked, this, [this, w]() { chooseWriter(w); });
    list_->addWidget(row);
  }
  fit();
}

// The sheet's height comes from its scroll area, which lets the host fit the sheet to its content
// at the width it gives.
int _AddReferralSheet::heightForWidth(int width) const { return scroll_->heightForWidth(width); }

QSize _AddReferralSheet::sizeHint() const { return {kMaxWidth, heightForWidth(kMaxWidth)}; }

void _AddReferralSheet::paintEvent(QPaintEvent*) { paintSheetTop(this, LuxColors::current().bg(), 22); }

// Runs on every change of the search text, so several requests can be under way at once. Each
// takes the next number from searchSeq_, and only the latest may write its result; with requests 4
// and 5 open, a late reply to 4 is ignored. A failed request leaves the list empty.
QCoro::Task<> _AddReferralSheet::_search() {
  const int seq = ++searchSeq_;
  const PageGuard guard(this);
  searching_ = true;
  showWriters();
  const ApiReply reply = co_await ReferralApi::searchWriters(search_->text().trimmed());
  // The guard is tested first because searchSeq_ belongs to the sheet, which may be gone by now.
  // An outdated reply leaves searching_ true, since the newer request is still running.
  if (!guard || seq != searchSeq_) co_return;
  searching_ = false;
  writers_.clear();
  if (reply.success()) writers_ << objectsOf(reply["writers"]);
  showWriters();
}

QCoro::Task<> _AddReferralSheet::_pickDate() {
  const PageGuard guard(this);
  const QDate today = crmToday();
  const QDate first(2024, 1, 1);
  // The picker's starting day is kept between 1 January 2024 and today, the same bounds it gets as
  // its range. Today is read again at each opening, so a sheet left open overnight offers the new
  // day.
  const QDate start = date_ < first ? first : date_ > today ? today : date_;
  const std::optional<QDate> picked = co_await pickDate(this, start, first, today);
  // Dismissing the picker keeps the day chosen before.
  if (!guard || !picked) co_return;
  date_ = *picked;
  dateButton_->setText(QStringLiteral("📅  ") + refDay(_ymd(date_)));
}

// The checks run before saving_ is set, so a refused form leaves the button usable. Count and
// names are sent as they stand and need not agree: the names may be fewer than the people counted.
QCoro::Task<> _AddReferralSheet::_save() {
  if (saving_) co_return;
  const QStringList names = _nameList();
  if (!writer_) {
    _snack(QStringLiteral("আগে লেখক বাছুন।"));
    co_return;
  }
  const qint64 count = _countValue();
  if (count < 1) {
    _snack(QStringLiteral("কতজন এসেছেন সেই সংখ্যা লিখুন (অন্তত ১)।"));
    co_return;
  }
  // The amount is parsed only to check it; the service gets the typed text with its digits
  // converted, so no rounding through a double creeps in. A typed 0 is accepted, an empty field is
  // not.
  const QString amount = refadmin::_enDigits(amount_->text());
  bool ok = false;
  const double value = amount.toDouble(&ok);
  if (amount.isEmpty() || !ok || !std::isfinite(value)) {
    _snack(QStringLiteral("টাকার সংখ্যা লিখুন।"));
    co_return;
  }
  const PageGuard guard(this);
  saving_ = true;
  syncButton();
  ReferralApi::AddArgs args;
  args.referrerId = asInt(json::at(*writer_, "id"));
  args.names = names;
  args.peopleCount = count;
  args.amount = amount;
  args.date = _ymd(date_);
  args.note = note_->text().trimmed();
  const ApiReply reply = co_await ReferralApi::add(std::move(args));
  // The sheet may have been closed while the request ran, so no member may be touched before this
  // test.
  if (!guard) co_return;
  saving_ = false;
  syncButton();
  if (reply.success()) {
    QString text = asText(reply["message"]);
    QStringList skipped;
    // The service can leave out some of the names; they are appended to its message so that the
    // admin learns which ones were not added.
    for (const Json& s : asList(reply["skipped"])) skipped << asText(s);
    if (!skipped.isEmpty())
      text += QStringLiteral(" (আগে থেকেই ছিলেন: ") + skipped.join(QStringLiteral(", ")) + u')';
    _snack(text);
    // This comes after the message because _snack() shows nothing once the sheet is hidden. The
    // true given here becomes the sheet's result. On failure the sheet stays open with its fields
    // intact for another try.
    OverlayHost::close(this, true);
    co_return;
  }
  const QString message = asText(reply["message"]);
  _snack(message.isEmpty() ? QStringLiteral("যোগ করা যায়নি।") : message);
}

QCoro::Task<bool> showAddReferralSheet(const QWidget* context, double rate, std::optional<Json> writer) {
  auto* sheet = new _AddReferralSheet(rate, std::move(writer));
  const QVariant result = co_await showSheet(context, sheet);
  // The type is checked before the value, so a result that is not a bool, such as an empty
  // QVariant, counts as not added.
  co_return result.typeId() == QMetaType::Bool&& result.toBool();
}
