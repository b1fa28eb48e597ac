// The checklist tab of the work report page: the header card (title, note, whose checklist, status,
// review date), the nine collapsible sections and the pieces they are made of. Every edit goes
// straight into the page's `page_->_data` and marks it unsaved; the lines computed from the typed
// figures follow at each keystroke while the text fields themselves are left alone.
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "screens/reports/work_checklist_form.h"
#include "screens/reports/work_checklist_header.h"
#include "screens/reports/work_checklist_labels.h"
#include "screens/reports/work_checklist_sections.h"
#include "screens/reports/work_checklist_widgets.h"
#include "screens/reports/work_report_screen.h"
#include "screens/reports/work_report_widgets.h"
#include "services/work_checklist_model.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"

namespace {

// The gold tint behind the computed lines of _autoLine, written as alpha, red, green, blue.
constexpr quint32 kWfGold = 0xFFD4AF37;

// A row that is not an object reads as an empty one.
Json wfBlankLike(const Json& model) {
  // The keys are kept and the values emptied: strings become "", while numbers, booleans, lists
  // and nested objects become null. A model of {"a": "x", "b": true} thus gives {"a": "", "b":
  // null}, so the row still has its keys and a yes/no value reads as unanswered.
  Json out = Json::object();
  for (auto it = model.begin(); it != model.end(); ++it)
    out[it.key()] = it.value().is_string() ? Json("") : Json();
  return out;
}

// Paints at twice the asked size for sharp edges on dense screens: size 18 gives a 36 by 36
// pixmap, and the device pixel ratio of 2 lets the drawing go on in 0 to 18 coordinates.
QIcon wfIcon(const QString& name, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  drawIcon(p, QRectF(0, 0, size, size), name, colour, size);
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pm);
}

}  // namespace

// The page is both the QObject parent and the back pointer, so the form is destroyed with the page
// and page_ stays usable for the form's whole life.
WorkChecklistForm::WorkChecklistForm(WorkReportScreen* page) : QObject(page), page_(page) {}

// Hands out the page's own object, not a copy, even from a const form. A write through it neither
// redraws the computed lines nor marks the page unsaved; the caller has to do both.
Json& WorkChecklistForm::data() const { return page_->_data; }
bool WorkChecklistForm::isMine() const { return page_->_isMine; }

// ---- the form ----

QScrollArea* WorkChecklistForm::build(const AppColors& c) {
  // The entries belong to the previous drawing's widgets; field() must find only what this drawing
  // creates.
  fields_.clear();
  auto* scroll = seeThroughScroll(luxScrollBarCss(withAlphaPct(c.textMuted(), 45)));
  scroll->setObjectName(QStringLiteral("checklistScroll"));
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(14, 12, 14, 20);
  col->setSpacing(12);

  // The figures are read once per drawing; every section that shows them gets the same.
  const Json autoFigures = page_->_autoMap();
  // The words for the chosen period go into the titles of sections eight and nine, so those two
  // titles change with it.
  const PeriodWords& w = _pw();
  col->addWidget(_header(c));
  // Sections get a function that builds their rows, not the rows themselves. The colours and
  // figures are captured by value because that function may run after build() has returned. Only
  // this section starts open, unless the reader's own choice is already remembered.
  col->addWidget(_sec(c, wc::kS1Title, true, [this, c]() { return work_checklist_sections::s1(this, c); }));
  col->addWidget(_sec(c, wc::kS2Title, false, [this, c]() { return work_checklist_sections::s2(this, c); }));
  col->addWidget(_sec(c, wc::kS3Title, false, [this, c, autoFigures]() {
    return work_checklist_sections::s3(this, c, autoFigures);
  }));
  col->addWidget(_sec(c, wc::kS4Title, false, [this, c]() { return work_checklist_sections::s4(this, c); }));
  col->addWidget(_sec(c, wc::kS5Title, false, [this, c, autoFigures]() {
    return work_checklist_sections::s5(this, c, autoFigures);
  }));
  col->addWidget(_sec(c, wc::kS6Title, false, [this, c]() { return work_checklist_sections::s6(this, c); }));
  col->addWidget(_sec(c, wc::kS7Title, false, [this, c]() { return work_checklist_sections::s7(this, c); }));
  col->addWidget(
      _sec(c, wc::s8Title(w.adjective), false, [this, c]() { return work_checklist_sections::s8(this, c); }));
  col->addWidget(_sec(c, QStringLiteral("৯. ") + w.nextOf + QStringLiteral(" অগ্রাধিকার ও সিদ্ধান্ত"), false,
                      [this, c]() { return work_checklist_sections::s9(this, c); }));
  col->addStretch(1);
  scroll->setWidget(body);
  formScroll_ = scroll;
  // A row added or removed rebuilds the form where the reader was.
  if (formScrollKeep_ >= 0) {
    // A new scroll area has no range yet, so a position set now would be cut to 0. The handler
    // waits until the range is long enough: with 600 kept, a maximum of 200 is passed over and one
    // of 900 restores 600. Setting the kept value to -1 makes this happen once, so opening a
    // section later does not make the view jump.
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, scroll, [this, bar](int, int max) {
      if (formScrollKeep_ < 0 || max < formScrollKeep_) return;
      bar->setValue(formScrollKeep_);
      formScrollKeep_ = -1;
    });
  }
  return scroll;
}

QWidget* WorkChecklistForm::_header(const AppColors& c) {
  const PeriodWords& w = _pw();
  QList<QWidget*> col;
  QLabel* title = colourLabel(w.adjective + kFormTitleTail, fonts::textPx(17, 700), c.gold(), true);
  title->setObjectName(QStringLiteral("formTitle"));
  col << title;
  QLabel* note = colourLabel(kFormNote, fonts::textPx(12.5, 400), c.textMuted(), true);
  note->setObjectName(QStringLiteral("formNote"));
  col << note;

  // Whose checklist: the own, or the colleague's the list names.
  const QString shown =
      page_->_isMine ? kMine
                     : checklist_header::whoseName(page_->_people, page_->_myUserId, page_->_targetUserId);
  auto* personRow = new QWidget;
  auto* pr = new QHBoxLayout(personRow);
  pr->setContentsMargins(0, 0, 0, 0);
  pr->setSpacing(0);
  pr->addWidget(colourLabel(kWhose, fonts::textPx(13.5, 600), c.text()));
  person_ = new ChecklistPersonSelector(shown, c);
  person_->setObjectName(QStringLiteral("personSelector"));
  connect(person_, &QAbstractButton::clicked, this, [this]() { _openPeople(); });
  pr->addWidget(person_, 1);
  col << personRow;

  // The pill is rebuilt on a redraw instead of being set once, because the text and colour depend
  // on page flags that change while the form stays up.
  col << _derived([this]() {
    const auto [text, colour] = _statusText();
    return page_->_statusPill(text, colour);
  });

  // Reads the date from the data at the moment of the call, so the same function serves the first
  // drawing and later redraws. A missing or empty date shows as a dash.
  const auto dateText = [this]() {
    const QString d = asText(json::at(page_->_data, "review_date"));
    return d.isEmpty() ? QStringLiteral("—") : bnDate(d);
  };
  dateLine_ = new ChecklistDateLine(dateText(), page_->_isMine, c);
  dateLine_->setObjectName(QStringLiteral("reviewDate"));
  connect(dateLine_, &QAbstractButton::clicked, this, [this]() { _pickReviewDate(); });
  // The date line is the context object of the connection, so the connection ends with that widget
  // when the form is rebuilt.
  connect(this, &WorkChecklistForm::formRedrawn, dateLine_,
          [this, dateText]() { dateLine_->setDate(dateText()); });
  col << dateLine_;
  return checklistColumnCard(c, col);
}

std::pair<QString, QColor> WorkChecklistForm::_statusText() const {
  // Gathers the page's flags into one value, so the wording is decided in checklist_header without
  // access to the page. The four colours are passed by position, so their order matters.
  return checklist_header::statusText({.mine = page_->_isMine,
                                       .saved = page_->_saved,
                                       .dirty = page_->_dirty,
                                       .fillerName = page_->_fillerName,
                                       .updatedAt = page_->_updatedAt},
                                      {page_->colors_.textMuted(), kBlue, kAmber, kGreen});
}

QCoro::Task<> WorkChecklistForm::_openPeople() {
  // The page can be closed while the dialog is open, and this form goes with it. After a co_await
  // the guard is therefore asked before page_ or any member is touched.
  const PageGuard guard(page_);
  // 0 stands for the user's own checklist, here and in the value the dialog returns.
  const qint64 selected = page_->_isMine ? 0 : page_->_targetUserId;
  QWidget* card =
      checklist_header::peopleList(page_->colors_, page_->_people, page_->_myUserId, selected, kMine);
  const QVariant chosen = co_await showAppDialog(page_, card);
  // An invalid result means that nobody was chosen, which leaves the current checklist in place.
  if (!guard.alive() || !chosen.isValid()) co_return;
  co_await _choosePerson(chosen.toLongLong());
}

QCoro::Task<> WorkChecklistForm::_choosePerson(qint64 userId) {
  const PageGuard guard(page_);
  // The page is asked before the switch; on a refusal nothing is reloaded and the present
  // checklist stays.
  const bool ok = co_await page_->_guard();
  if (!guard.alive() || !ok) co_return;
  co_await page_->_reload(userId);
}

QCoro::Task<> WorkChecklistForm::_pickReviewDate() {
  // A colleague's checklist is read-only, so a click on its date does nothing.
  if (!page_->_isMine) co_return;
  const PageGuard guard(page_);
  const QDate now = page_->today();
  // The picker opens on the stored date, or on today if that is missing or cannot be parsed.
  const QDate initial = page_->_parseYmd(asText(json::at(page_->_data, "review_date"))).value_or(now);
  // Dates run from the start of 2024 to the end of next year; during 2025 the last choice is 31
  // December 2026.
  const std::optional<QDate> picked =
      co_await pickDate(page_, initial, QDate(2024, 1, 1), QDate(now.year() + 1, 12, 31));
  if (!guard.alive() || !picked) co_return;
  // The date is stored before the redraw, because the date line reads it back from the data.
  page_->_data["review_date"] = json::str(ymdPlainYear(*picked));
  _redraw();
  page_->_mark();
}

// ---- building blocks ----

ChecklistSection* WorkChecklistForm::_sec(const AppColors& c, const QString& title, bool startsOpen,
                                          std::function<QList<QWidget*>()> children) {
  // The open state is looked up by title and written back on toggling. Adding or removing a row
  // creates new section widgets, and without this memory they would fall back to their starting
  // state.
  auto* sec = new ChecklistSection(c, title, _openSections.value(title, startsOpen), std::move(children));
  sec->setObjectName(QStringLiteral("section"));
  connect(sec, &ChecklistSection::toggled, this, [this, title](bool open) { _openSections[title] = open; });
  return sec;
}

QWidget* WorkChecklistForm::_rowCard(const AppColors& c, const QString& title,
                                     const QList<QWidget*>& children) {
  // A faint veil that works on either theme: white at about 4% on dark, black at about 2% on
  // light. The children become owned by the card once they are in its layout.
  auto* card = new LuxTintBox(c.isDark ? argb(0x0AFFFFFF) : argb(0x06000000), c.border(), 12);
  card->setObjectName(QStringLiteral("rowCard"));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(12, 10, 12, 12);
  lay->setSpacing(8);
  if (!title.isEmpty()) {
    QLabel* t = colourLabel(title, fonts::textPx(13.5, 700), c.text(), true);
    t->setObjectName(QStringLiteral("rowTitle"));
    lay->addWidget(t);
  }
  for (QWidget* w : children) lay->addWidget(w);
  return card;
}

_Txt* WorkChecklistForm::_txt(const AppColors& c, const QString& name, const QString& label,
                              const QString& value, std::function<void(const QString&)> onChange, int lines,
                              const QString& suffix) {
  // The key joins the form generation and the field name, so name "a" in generation 3 is "3|a".
  // After a row is added or removed the generation is 4, and the old key no longer matches.
  const QString key = QString::number(page_->_formGen) + u'|' + name;
  // The order matters: the value is written first, so the computed lines rebuilt by _redraw() read
  // the new figure. The field is editable only in the user's own checklist.
  auto* t = new _Txt(c, label, value, page_->_isMine, lines, suffix, [this, onChange](const QString& text) {
    onChange(text);
    _redraw();
    page_->_mark();
  });
  t->setObjectName(key);
  fields_.insert(key, t);
  return t;
}

_Tri* WorkChecklistForm::_tri(const AppColors& c, const QString& label, std::optional<bool> value,
                              std::function<void(std::optional<bool>)> onChange) {
  // Follows the same write, redraw, mark order as _txt. An empty optional is an answer not given,
  // distinct from "no". These controls are not entered in fields_, so field() does not find them.
  return new _Tri(c, label, value, page_->_isMine, [this, onChange](std::optional<bool> v) {
    onChange(v);
    _redraw();
    page_->_mark();
  });
}

QWidget* WorkChecklistForm::_autoLine(const AppColors& c, const QString& label, const QString& value,
                                      const QString& diff, std::optional<QColor> diffCol) {
  auto* box = new LuxTintBox(withAlphaPct(argb(kWfGold), c.isDark ? 10 : 9), QColor(), 10);
  box->setObjectName(QStringLiteral("autoLine"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(10);
  QLabel* l = colourLabel(label, fonts::textPx(12, 500), c.textMuted(), true);
  l->setObjectName(QStringLiteral("autoLabel"));
  // The label takes the spare width, so the value and the difference keep their natural size at
  // the right edge.
  row->addWidget(l, 1);
  QLabel* v = colourLabel(value, fonts::textPx(19, 700), c.gold());
  v->setObjectName(QStringLiteral("autoValue"));
  row->addWidget(v, 0, Qt::AlignVCenter);
  // An empty difference adds no label at all; one without a colour of its own is drawn muted.
  if (!diff.isEmpty()) {
    QLabel* d = colourLabel(diff, fonts::textPx(13, 700), diffCol.value_or(c.textMuted()));
    d->setObjectName(QStringLiteral("autoDiff"));
    row->addWidget(d, 0, Qt::AlignVCenter);
  }
  return box;
}

QWidget* WorkChecklistForm::_pair(QWidget* left, QWidget* right) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // Equal stretch on both sides shares the width evenly. The new holder becomes the parent of the
  // two widgets.
  row->addWidget(left, 1);
  row->addWidget(right, 1);
  return w;
}

QWidget* WorkChecklistForm::_rowButton(const AppColors& c, const QString& icon, const QString& text,
                                       bool alignRight, std::function<void()> action) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  auto* b = new QPushButton(text);
  // alignRight decides more than the side: true gives the red delete button, false the gold add
  // button, each with its own object name.
  b->setObjectName(alignRight ? QStringLiteral("deleteRow") : QStringLiteral("addRow"));
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(fonts::textPx(13.5, 600));
  const QColor ink = alignRight ? kRed : c.gold();
  b->setIcon(wfIcon(icon, ink, 18));
  // The colours are written with their alpha; the plain form of name() would drop it and turn the
  // 10% hover tint solid.
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;border-radius:8px;"
                                  "padding:6px 10px}QPushButton:hover{background:%2}")
                       .arg(ink.name(QColor::HexArgb), withAlphaPct(ink, 10).name(QColor::HexArgb)));
  connect(b, &QPushButton::clicked, this, [action]() { action(); });
  if (alignRight) row->addStretch(1);
  row->addWidget(b);
  if (!alignRight) row->addStretch(1);
  return holder;
}

const PeriodWords& WorkChecklistForm::_pw() const { return PeriodWords::of(page_->_period); }

// Reaches the _derived holders and the date line. Text fields are not connected to it, so the one
// being typed in keeps its cursor.
void WorkChecklistForm::_redraw() { emit formRedrawn(); }

QWidget* WorkChecklistForm::_derived(std::function<QWidget*()> build) {
  auto* holder = new QWidget;
  auto* lay = new QVBoxLayout(holder);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Empties the holder and builds its content anew. When the builder returns null the holder is
  // hidden, so its place in the column leaves no gap, and it comes back once there is content
  // again.
  const auto fill = [holder, lay, build]() {
    clearLayout(lay);
    QWidget* w = build();
    if (w) lay->addWidget(w);
    // A holder not yet placed is only marked hidden; showing it would make it a window.
    if (!w)
      holder->setVisible(false);
    else if (holder->isHidden() && holder->parentWidget())
      holder->setVisible(true);
  };
  fill();
  // With the holder as context the connection ends when the holder is destroyed, so fill never
  // runs on a deleted layout.
  connect(this, &WorkChecklistForm::formRedrawn, holder, fill);
  return holder;
}

_Txt* WorkChecklistForm::field(const QString& name) const {
  // Looks only in the current generation and gives null for a name that has not been built in it.
  return fields_.value(QString::number(page_->_formGen) + u'|' + name);
}

ChecklistPersonSelector* WorkChecklistForm::personSelector() const { return person_; }
ChecklistDateLine* WorkChecklistForm::dateLine() const { return dateLine_; }
QScrollArea* WorkChecklistForm::checklistScroll() const { return formScroll_; }

ChecklistSection* WorkChecklistForm::section(const QString& title) const {
  // Null before the checklist has been shown. The title must match exactly, including the period
  // words in the last two.
  if (!page_->checklistContent_) return nullptr;
  for (ChecklistSection* s : page_->checklistContent_->findChildren<ChecklistSection*>())
    if (s->title() == title) return s;
  return nullptr;
}

// ---- writing into the checklist ----

Json& WorkChecklistForm::_list(const char* key) {
  // Creates the key if it is missing and replaces anything that is not an array with an empty one,
  // so callers can append without checking.
  Json& v = page_->_data[key];
  if (!v.is_array()) v = Json::array();
  return v;
}

Json& WorkChecklistForm::_obj(const char* key) {
  // The counterpart of _list for objects: a missing or null value becomes {} in the page's data,
  // ready for keys to be set.
  Json& v = page_->_data[key];
  if (!v.is_object()) v = Json::object();
  return v;
}

Json& WorkChecklistForm::_row(const char* section, qsizetype i) {
  Json& list = _list(section);
  // The section's first row in the empty checklist supplies the keys for blank rows. With one row
  // stored and i = 3, three blanks are appended and the fourth row is returned; i must not be
  // negative.
  const Json model = asMap(json::at(json::at(emptyChecklist(), section), qsizetype(0)));
  while (qsizetype(list.size()) <= i) list.push_back(wfBlankLike(model));
  // Taken only after the list has grown, since appending can move the rows and leave an earlier
  // reference dangling.
  Json& row = list[size_t(i)];
  if (!row.is_object()) row = wfBlankLike(model);
  return row;
}

std::function<void(const QString&)> WorkChecklistForm::_set(const char* section, qsizetype i,
                                                            const char* key) {
  // The row is looked up at the time of the edit, because a reference kept from the drawing could
  // dangle once the list grows. section and key are kept as bare pointers, so they must outlive
  // the callback, as string literals do.
  return [this, section, i, key](const QString& text) { _row(section, i)[key] = json::str(text); };
}

void WorkChecklistForm::_addRow(const char* section, Json blank) {
  _list(section).push_back(std::move(blank));
  // Raised before the form is shown again, so the new fields register under new keys.
  ++page_->_formGen;
  // Read while the old scroll area still exists; build() puts the new one back to this position.
  if (formScroll_) formScrollKeep_ = formScroll_->verticalScrollBar()->value();
  page_->showChecklist();
  page_->_mark();
}

void WorkChecklistForm::_removeRow(const char* section, qsizetype i) {
  Json& list = _list(section);
  // An index outside the list changes nothing: no rebuild and no unsaved mark.
  if (i < 0 || i >= qsizetype(list.size())) return;
  // Later rows move up: of three rows, removing index 1 turns row 2 into row 1. Callbacks made by
  // _set hold the old indexes, so the form has to be rebuilt afterwards.
  list.erase(list.begin() + i);
  ++page_->_formGen;
  if (formScroll_) formScrollKeep_ = formScroll_->verticalScrollBar()->value();
  page_->showChecklist();
  page_->_mark();
}
