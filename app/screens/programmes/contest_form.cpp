/*
 * Builds the sheet's fields, fills them from a record when one is given, and sends the result to
 * the service. The constructor creates the widgets. A tap on a time row then runs _pick, which
 * stores a moment in start_ or end_ and has showMoments rewrite the row texts. _save reads the
 * texts back through field(), by object name, and the moments from those two members, then calls
 * ContestApi::save. Both coroutines hold a PageGuard across their waits and stop when it no longer
 * holds. Moments pass through without any zone conversion.
 */
#include "contest_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/programmes/programme_parts.h"
#include "services/contest_api.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"
#include "core/ui/sheet_surface.h"

namespace {

constexpr quint32 kFormGold = 0xFFD4AF37;

// A row that reports a tap.
class ContestTimeRow : public TapWidget {
 public:
  ContestTimeRow(const AppColors& c, std::function<void()> onTap) : colors_(c) {
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(46);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors_.border(), 1));
    p.setBrush(colors_.bg());
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke inside the
    // widget; on the bare rect the outer half would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }

 private:
  AppColors colors_;
};

// The late-joining row: a title over its subtitle and the switch at the end; a tap anywhere on
// the row turns the switch.
class ContestLateRow : public TapWidget {
 public:
  // The tap goes through click(), so the switch changes state and emits its signals as it would
  // when pressed itself.
  explicit ContestLateRow(QAbstractButton* target) : TapWidget([target]() { target->click(); }) {
    setCursor(Qt::PointingHandCursor);
  }
};

// The sheet's own rounded-top surface.
class ContestFormSurface : public QWidget {
 public:
  explicit ContestFormSurface(QColor fill) : fill_(fill) {}

 protected:
  void paintEvent(QPaintEvent*) override { paintSheetTop(this, fill_, 20); }

 private:
  QColor fill_;
};

}  // namespace

// Without a record the form starts a new contest. setSaving and showMoments come last because they
// write to the save button and to both row labels, which must exist by then.
ContestForm::ContestForm(std::optional<ContestRecord> record, QWidget* parent)
    : QWidget(parent), colors_(AppColors::current()), record_(std::move(record)) {
  setObjectName(QStringLiteral("ContestForm"));
  setProperty("sheetMaxWidth", kMaxWidth);
  // As tall as the form, up to the whole height; beyond that it scrolls.
  setProperty("sheetMaxFraction", 1.0);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* surface = new ContestFormSurface(colors_.card());
  outer->addWidget(surface);
  auto* sl = new QVBoxLayout(surface);
  sl->setContentsMargins(0, 14, 0, 0);
  auto* scroll = new ProgrammeFitScroll;
  // The surface paints the card colour under the fields: the viewport and the content paint no
  // ground of their own (a filled viewport counts as covering the surface and let the page behind
  // the sheet show through where its fill did not reach).
  QPalette pal = scroll->palette();
  pal.setColor(QPalette::Base, colors_.card());
  pal.setColor(QPalette::Window, colors_.card());
  scroll->setPalette(pal);
  scroll->viewport()->setPalette(pal);
  scroll->viewport()->setAutoFillBackground(false);
  sl->addWidget(scroll);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  scroll->setWidget(content);
  // QScrollArea::setWidget() turns auto-fill on for the widget it takes, so this has to follow
  // that call.
  content->setAutoFillBackground(false);
  auto* l = new QVBoxLayout(content);
  l->setContentsMargins(20, 6, 20, 20);
  l->setSpacing(10);

  const bool editing = record_.has_value();
  l->addWidget(colourLabel(editing ? QStringLiteral("প্রতিযোগিতা সম্পাদনা") : QStringLiteral("নতুন প্রতিযোগিতা"),
                           fonts::textPx(18, 700), colors_.gold()));
  l->addWidget(dec(QStringLiteral("title"),
                   QStringLiteral("প্রতিযোগিতার নাম (যেমন: জানুয়ারি ২০২৭ লেখক প্রতিযোগিতা)"),
                   editing ? record_->title() : QString()));
  // A stamp that parseMoment can't read leaves its moment empty: the row then asks for a choice,
  // and _save refuses until one is picked.
  if (editing) {
    start_ = parseMoment(record_->startAt());
    end_ = parseMoment(record_->endAt());
  }
  l->addWidget(timeRow(false));
  l->addWidget(timeRow(true));
  l->addWidget(colourLabel(QStringLiteral("বাংলাদেশ সময়। এই সময়ের মধ্যের নিশ্চিত বিক্রিই গোনা হবে।"),
                           fonts::textPx(11.5, 400), colors_.textMuted(), true));
  const char* const prizeLabels[] = {
      "🥇 প্রথম স্থানের পুরস্কার",
      "🥈 দ্বিতীয় স্থানের পুরস্কার",
      "🥉 তৃতীয় স্থানের পুরস্কার"};
  // i is the prize's place, while the label array counts from 0: place 1 takes prizeLabels[0] and
  // names its field "prize1", the name _save looks up.
  for (int i = 1; i <= 3; ++i)
    l->addWidget(dec(QStringLiteral("prize%1").arg(i), QString::fromUtf8(prizeLabels[i - 1]),
                     editing ? record_->prize(i) : QString()));
  l->addWidget(dec(QStringLiteral("maxStories"), QStringLiteral("একজন লেখক সর্বোচ্চ কয়টি গল্প দিতে পারবেন"),
                   editing ? record_->maxStoriesText() : QStringLiteral("10")));
  // This is only a hint to on-screen keyboards and rejects nothing, so other text can still
  // arrive; storiesOf deals with it on saving.
  field(QStringLiteral("maxStories"))->setInputMethodHints(Qt::ImhDigitsOnly);
  late_ = new ProgrammeSwitch(argb(kFormGold), colors_.isDark);
  late_->setObjectName(QStringLiteral("lateSwitch"));
  // The editing test comes first because record_ may be read only when it holds a value; a new
  // contest starts with the switch off.
  late_->setChecked(editing && record_->allowLate());
  auto* lateRow = new ContestLateRow(late_);
  lateRow->setObjectName(QStringLiteral("lateRow"));
  auto* lr = new QHBoxLayout(lateRow);
  lr->setContentsMargins(0, 4, 0, 4);
  lr->setSpacing(12);
  auto* lateTexts = new QVBoxLayout;
  lateTexts->setSpacing(2);
  QLabel* lateTitle = colourLabel(QStringLiteral("শুরু হওয়ার পরেও অংশগ্রহণ/গল্প বদল চলবে"),
                                  fonts::textPx(13.5, 600), colors_.text(), true);
  lateTitle->setObjectName(QStringLiteral("lateTitle"));
  lateTexts->addWidget(lateTitle);
  QLabel* lateNote = colourLabel(QStringLiteral("বন্ধ থাকলে শুরুর মুহূর্তে সবকিছু লক হয়ে যায় (সবচেয়ে নিরপেক্ষ)।"),
                                 fonts::textPx(11.5, 400), colors_.textMuted(), true);
  lateNote->setObjectName(QStringLiteral("lateSubtitle"));
  lateTexts->addWidget(lateNote);
  lr->addLayout(lateTexts, 1);
  lr->addWidget(late_, 0, Qt::AlignVCenter);
  l->addWidget(lateRow);
  save_ = new QPushButton;
  save_->setObjectName(QStringLiteral("saveButton"));
  save_->setCursor(Qt::PointingHandCursor);
  save_->setFont(fonts::textPx(14.5, 700));
  // The disabled colour is written as #AARRGGBB because a plain name() would drop its 45% alpha.
  save_->setStyleSheet(
      QStringLiteral("QPushButton{background:%1;color:#1a1400;border:none;border-radius:10px;"
                     "padding:12px}QPushButton:disabled{background:%2}")
          .arg(argb(kFormGold).name(), withAlphaPct(argb(kFormGold), 45).name(QColor::HexArgb)));
  connect(save_, &QPushButton::clicked, this, [this]() { _save(); });
  l->addWidget(save_);
  l->addStretch(1);
  setSaving(false);
  showMoments();
}

// The line edit gets the bare name and its box the name with "Box" added, so field() finds the
// edit by the name passed here.
QWidget* ContestForm::dec(const QString& name, const QString& label, const QString& text) {
  const ProgrammeFieldLook look{colors_.bg(),   colors_.border(),    argb(kFormGold),
                                colors_.text(), colors_.textMuted(), fonts::textPx(13.5, 400)};
  auto* box = new ProgrammeField(label, QString(), look);
  box->setObjectName(name + QStringLiteral("Box"));
  box->lineEdit()->setObjectName(name);
  box->lineEdit()->setText(text);
  return box;
}

// The icon and label let mouse events through, so a press on them reaches the row. The label is
// kept in endText_ or startText_, so both rows must be built before showMoments runs.
QWidget* ContestForm::timeRow(bool end) {
  auto* row = new ContestTimeRow(colors_, [this, end]() { _pick(end); });
  row->setObjectName(end ? QStringLiteral("endRow") : QStringLiteral("startRow"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(12, 0, 12, 0);
  l->setSpacing(10);
  auto* icon = new Icon(QStringLiteral("calendar_month"), 20, argb(kFormGold));
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(icon);
  QLabel* text = colourLabel(QString(), fonts::textPx(13.5, 500), colors_.text(), true);
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(text, 1);
  (end ? endText_ : startText_) = text;
  return row;
}

// Gives null for a name that no line edit carries. The callers here use the result unchecked, so
// their names must match those passed to dec().
QLineEdit* ContestForm::field(const QString& name) const { return findChild<QLineEdit*>(name); }

void ContestForm::showMoments() {
  for (const bool end : {false, true}) {
    const std::optional<ContestMoment>& m = end ? end_ : start_;
    const QString label = end ? QStringLiteral("শেষ") : QStringLiteral("শুরু");
    // The shown time is made from the same _fmt text that _save sends, so the row and the request
    // can't disagree.
    timeRowText(end)->setText(m ? label + QStringLiteral(": ") + wcWhen(_fmt(*m))
                                : label + QStringLiteral(" — বেছে নিন"));
  }
}

// Keeps the flag, the button's caption and its enabled state in step; change saving_ only through
// here.
void ContestForm::setSaving(bool on) {
  saving_ = on;
  save_->setText(on ? QStringLiteral("সংরক্ষণ হচ্ছে...") : QStringLiteral("সংরক্ষণ করুন"));
  save_->setEnabled(!on);
}

void ContestForm::toast(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// Month, day, hour and minute are padded to two digits: 5 March 2027, 9:05 becomes "2027-03-05
// 09:05".
QString ContestForm::_fmt(const ContestMoment& m) {
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(m.date.year())
      .arg(m.date.month(), 2, 10, QLatin1Char('0'))
      .arg(m.date.day(), 2, 10, QLatin1Char('0'))
      .arg(m.time.hour(), 2, 10, QLatin1Char('0'))
      .arg(m.time.minute(), 2, 10, QLatin1Char('0'));
}

// In "2027-03-05 09:05:00" the first blank becomes "T" at index 10, so the date is the 10
// characters before it and the time the rest. Seconds are tried first, then "09:05" alone. A text
// with no time part, or with anything after the time such as a zone, gives nullopt. Seconds that
// were read are dropped.
std::optional<ContestMoment> ContestForm::parseMoment(const QString& text) {
  QString t = text;
  const qsizetype blank = t.indexOf(u' ');
  if (blank >= 0) t[blank] = u'T';
  const qsizetype cut = t.indexOf(u'T');
  if (cut < 0) return std::nullopt;
  const QDate date = QDate::fromString(t.left(cut), Qt::ISODate);
  QTime time = QTime::fromString(t.mid(cut + 1), QStringLiteral("HH:mm:ss"));
  if (!time.isValid()) time = QTime::fromString(t.mid(cut + 1), QStringLiteral("HH:mm"));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return ContestMoment{date, QTime(time.hour(), time.minute())};
}

qint64 ContestForm::storiesOf(const QString& text) {
  QString t = text.trimmed();
  const bool negative = t.startsWith(u'-');
  if (t.startsWith(u'-') || t.startsWith(u'+')) t = t.mid(1);
  // At most 15 digits are taken, which keeps v far below the qint64 limit, so the loop can't
  // overflow.
  if (t.isEmpty() || t.size() > 15) return 10;
  qint64 v = 0;
  for (const QChar c : t) {
    // Only ASCII digits count: "12" builds 1, then 1 * 10 + 2 = 12, while "1a" or Bengali digits
    // fall back to 10. A leading minus is kept, so "-5" gives -5.
    if (c < u'0' || c > u'9') return 10;
    v = v * 10 + (c.unicode() - u'0');
  }
  return negative ? -v : v;
}

// Asks for the day, then the time, and stores the moment only when both are answered; cancelling
// either picker leaves the earlier moment as it was.
QCoro::Task<> ContestForm::_pick(bool end) {
  const PageGuard guard(this);
  const QDate today = today_.isValid() ? today_ : Clock::nowUtc().toLocalTime().date();
  const std::optional<ContestMoment> current = end ? end_ : start_;
  // With today in 2027 the picker runs from 1 January 2026 to 1 January 2032.
  const QDate first(today.year() - 1, 1, 1);
  const QDate last(today.year() + 5, 1, 1);
  const QDate initial = current ? current->date : today;
  const std::optional<QDate> day = co_await pickDate(this, initial, first, last);
  // The guard is tested before any member is used again, since the form may have gone while the
  // picker was open.
  if (!guard || !day) co_return;
  // A moment already chosen keeps its time. Otherwise the start offers 00:00 and the end 23:59, so
  // picking the same day for both covers that day.
  const QTime initialTime = current ? current->time : end ? QTime(23, 59) : QTime(0, 0);
  const std::optional<QTime> time = co_await pickTime(this, initialTime);
  if (!guard || !time) co_return;
  (end ? end_ : start_) = ContestMoment{*day, QTime(time->hour(), time->minute())};
  showMoments();
}

QCoro::Task<> ContestForm::_save() {
  // The flag is set before the request goes out, so a second call during the wait ends here and
  // sends nothing.
  if (saving_) co_return;
  const QString title = field(QStringLiteral("title"))->text().trimmed();
  if (title.isEmpty() || !start_ || !end_) {
    toast(QStringLiteral("নাম, শুরু ও শেষের সময় দিন।"));
    co_return;
  }
  const PageGuard guard(this);
  setSaving(true);
  ContestApi::SaveArgs args;
  // An id of 0 goes out when the form was opened without a record.
  args.id = record_ ? record_->id() : 0;
  args.title = title;
  args.startAt = _fmt(*start_);
  args.endAt = _fmt(*end_);
  args.prize1 = field(QStringLiteral("prize1"))->text().trimmed();
  args.prize2 = field(QStringLiteral("prize2"))->text().trimmed();
  args.prize3 = field(QStringLiteral("prize3"))->text().trimmed();
  args.maxStories = storiesOf(field(QStringLiteral("maxStories"))->text());
  args.allowLate = late_->isChecked();
  const ApiReply r = co_await ContestApi::save(std::move(args));
  if (!guard) co_return;
  // The button is released before the reply is judged, so after a failure the sheet stays open
  // with its typed values and can be saved again.
  setSaving(false);
  if (r.success()) {
    OverlayHost::close(this, true);
    co_return;
  }
  // The service's own message is preferred; the general text stands in only when that is empty.
  const QString message = r.message();
  toast(message.isEmpty() ? QStringLiteral("সংরক্ষণ করা যায়নি।") : message);
}
