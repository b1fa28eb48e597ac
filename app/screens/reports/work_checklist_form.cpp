// The checklist tab of the work report page: the header card (title, note, whose checklist, status,
// review date), the nine collapsible sections and the pieces they are made of. Every edit goes
// straight into the page's `_data` and marks it unsaved; the lines computed from the typed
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
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "screens/reports/work_checklist_labels.h"
#include "screens/reports/work_checklist_widgets.h"
#include "screens/reports/work_report_screen.h"
#include "screens/reports/work_report_widgets.h"
#include "services/work_checklist_model.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"

namespace {

constexpr quint32 kWfGold = 0xFFD4AF37;

QString wfRoleLabel(const QString& role) {
  if (role == QLatin1String("admin")) return QStringLiteral("অ্যাডমিন");
  if (role == QLatin1String("sub_admin")) return QStringLiteral("সাব-অ্যাডমিন");
  return role;
}

// A row that is not an object reads as an empty one.
Json wfBlankLike(const Json& model) {
  Json out = Json::object();
  for (auto it = model.begin(); it != model.end(); ++it)
    out[it.key()] = it.value().is_string() ? Json("") : Json();
  return out;
}

QIcon wfIcon(const QString& name, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  drawIcon(p, QRectF(0, 0, size, size), name, colour, size);
  p.end();
  return QIcon(pm);
}

}  // namespace

// ---- the tab ----

QWidget* WorkReportScreen::_checklistTab(const AppColors& c) {
  if (_loadingChecklist) return spinner(c);
  if (!_checklistError.isEmpty()) return _errorBox(c, _checklistError);
  fields_.clear();
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("checklistForm"));
  auto* lay = new QVBoxLayout(tab);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("checklistScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}") +
                        luxScrollBarCss(withAlphaPct(c.textMuted(), 45)));
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(14, 12, 14, 20);
  col->setSpacing(12);

  // The figures are read once per drawing; every section that shows them gets the same.
  const Json autoFigures = _autoMap();
  const PeriodWords& w = _pw();
  col->addWidget(_header(c));
  col->addWidget(_sec(c, wc::kS1Title, true, [this, c]() { return _s1(c); }));
  col->addWidget(_sec(c, wc::kS2Title, false, [this, c]() { return _s2(c); }));
  col->addWidget(_sec(c, wc::kS3Title, false, [this, c, autoFigures]() { return _s3(c, autoFigures); }));
  col->addWidget(_sec(c, wc::kS4Title, false, [this, c]() { return _s4(c); }));
  col->addWidget(_sec(c, wc::kS5Title, false, [this, c, autoFigures]() { return _s5(c, autoFigures); }));
  col->addWidget(_sec(c, wc::kS6Title, false, [this, c]() { return _s6(c); }));
  col->addWidget(_sec(c, wc::kS7Title, false, [this, c]() { return _s7(c); }));
  col->addWidget(_sec(c, wc::s8Title(w.adjective), false, [this, c]() { return _s8(c); }));
  col->addWidget(_sec(c, QStringLiteral("৯. ") + w.nextOf + QStringLiteral(" অগ্রাধিকার ও সিদ্ধান্ত"), false,
                      [this, c]() { return _s9(c); }));
  col->addStretch(1);
  scroll->setWidget(body);
  formScroll_ = scroll;
  // A row added or removed rebuilds the form where the reader was.
  if (formScrollKeep_ >= 0) {
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, scroll, [this, bar](int, int max) {
      if (formScrollKeep_ < 0 || max < formScrollKeep_) return;
      bar->setValue(formScrollKeep_);
      formScrollKeep_ = -1;
    });
  }
  lay->addWidget(scroll, 1);
  lay->addWidget(_bottomBar(c));
  return tab;
}

QWidget* WorkReportScreen::_header(const AppColors& c) {
  const PeriodWords& w = _pw();
  QList<QWidget*> col;
  QLabel* title = colourLabel(w.adjective + kFormTitleTail, fonts::textPx(17, 700), c.gold(), true);
  title->setObjectName(QStringLiteral("formTitle"));
  col << title;
  QLabel* note = colourLabel(kFormNote, fonts::textPx(12.5, 400), c.textMuted(), true);
  note->setObjectName(QStringLiteral("formNote"));
  col << note;

  // Whose checklist: the own first, then everyone else the list names.
  // A colleague the list does not name shows no label.
  QString shown = _isMine ? kMine : QString();
  if (!_isMine)
    for (const Json& p : _people) {
      const qint64 id = asText(json::at(p, "user_id")).trimmed().toLongLong();
      if (id != _myUserId && id == _targetUserId)
        shown = asText(json::at(p, "name")) + QStringLiteral(" (") +
                wfRoleLabel(asText(json::at(p, "role"))) + u')';
    }
  auto* personRow = new QWidget;
  auto* pr = new QHBoxLayout(personRow);
  pr->setContentsMargins(0, 0, 0, 0);
  pr->setSpacing(0);
  pr->addWidget(colourLabel(kWhose, fonts::textPx(13.5, 600), c.text()));
  person_ = new WcPersonSelector(shown, c);
  person_->setObjectName(QStringLiteral("personSelector"));
  connect(person_, &QAbstractButton::clicked, this, [this]() { _openPeople(); });
  pr->addWidget(person_, 1);
  col << personRow;

  col << _derived([this]() {
    const auto [text, colour] = _statusText();
    return _statusPill(text, colour);
  });

  const auto dateText = [this]() {
    const QString d = asText(json::at(_data, "review_date"));
    return d.isEmpty() ? QStringLiteral("—") : bnDate(d);
  };
  dateLine_ = new WcDateLine(dateText(), _isMine, c);
  dateLine_->setObjectName(QStringLiteral("reviewDate"));
  connect(dateLine_, &QAbstractButton::clicked, this, [this]() { _pickReviewDate(); });
  connect(this, &WorkReportScreen::formRedrawn, dateLine_,
          [this, dateText]() { dateLine_->setDate(dateText()); });
  col << dateLine_;
  return wcColumnCard(c, col);
}

std::pair<QString, QColor> WorkReportScreen::_statusText() const {
  if (!_isMine) {
    // A colleague who saved nothing for the period filled nothing in: no filler to name.
    if (!_saved) return {QStringLiteral("🆕 এই সময়কালের চেকলিস্ট এখনও পূরণ করা হয়নি"), colors_.textMuted()};
    QString t = QStringLiteral("👁️ শুধু দেখা যাবে — ") + _fillerName +
                QStringLiteral("-এর চেকলিস্ট");
    if (!_updatedAt.isEmpty()) t += QStringLiteral(" (সর্বশেষ সেভ: ") + _updatedAt.left(16) + u')';
    return {t, kBlue};
  }
  if (_dirty)
    return {
        QStringLiteral(
            "✏️ সংরক্ষণ করা হয়নি — নিচে \"সংরক্ষণ "
            "করুন\" "
            "চাপুন"),
        kAmber};
  if (_saved) {
    QString t = QStringLiteral("✅ সংরক্ষিত");
    if (!_updatedAt.isEmpty()) t += QStringLiteral(" (") + _updatedAt.left(16) + u')';
    return {t, kGreen};
  }
  return {QStringLiteral("🆕 এই সময়কালের চেকলিস্ট এখনও পূরণ করা হয়নি"), colors_.textMuted()};
}

QCoro::Task<> WorkReportScreen::_openPeople() {
  const PageGuard guard(this);
  const AppColors c = colors_;
  auto* card = new WcCard(c.card(), QColor(), 16);
  card->setObjectName(QStringLiteral("peopleList"));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(10, 12, 10, 12);
  lay->setSpacing(2);
  const qint64 selected = _isMine ? 0 : _targetUserId;
  QList<std::pair<QString, qint64>> items{{kMine, 0}};
  for (const Json& p : _people) {
    // An id that does not read as a whole number counts as 0.
    bool ok = false;
    const qint64 id = asText(json::at(p, "user_id")).trimmed().toLongLong(&ok);
    if ((ok ? id : 0) == _myUserId) continue;
    items.append(
        {asText(json::at(p, "name")) + QStringLiteral(" (") + wfRoleLabel(asText(json::at(p, "role"))) + u')',
         ok ? id : 0});
  }
  for (int i = 0; i < items.size(); ++i) {
    const auto& [label, id] = items[i];
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("person%1").arg(i));
    b->setProperty("personId", id);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(fonts::textPx(14, id == selected ? 700 : 500));
    b->setText(QFontMetricsF(b->font()).elidedText(label, Qt::ElideRight, 300));
    b->setToolTip(label);
    b->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:8px;"
                       "padding:10px 14px;text-align:left}"
                       "QPushButton:hover{background:%3}")
            .arg(
                (id == selected ? c.gold() : c.text()).name(QColor::HexArgb),
                (id == selected ? withAlphaPct(c.gold(), 12) : QColor(Qt::transparent)).name(QColor::HexArgb),
                withAlphaPct(c.gold(), 8).name(QColor::HexArgb)));
    const qint64 value = id;
    connect(b, &QPushButton::clicked, card, [card, value]() { OverlayHost::close(card, value); });
    lay->addWidget(b);
  }
  const QVariant chosen = co_await showAppDialog(this, card);
  if (!guard.alive() || !chosen.isValid()) co_return;
  co_await _choosePerson(chosen.toLongLong());
}

QCoro::Task<> WorkReportScreen::_choosePerson(qint64 userId) {
  const PageGuard guard(this);
  const bool ok = co_await _guard();
  if (!guard.alive() || !ok) co_return;
  co_await _reload(userId);
}

QCoro::Task<> WorkReportScreen::_pickReviewDate() {
  if (!_isMine) co_return;
  const PageGuard guard(this);
  const QDate now = today();
  const QDate initial = _parseYmd(asText(json::at(_data, "review_date"))).value_or(now);
  const std::optional<QDate> picked =
      co_await pickDate(this, initial, QDate(2024, 1, 1), QDate(now.year() + 1, 12, 31));
  if (!guard.alive() || !picked) co_return;
  _data["review_date"] = json::str(_ymd(*picked));
  _redraw();
  _mark();
}

// ---- building blocks ----

WcSection* WorkReportScreen::_sec(const AppColors& c, const QString& title, bool startsOpen,
                                  std::function<QList<QWidget*>()> children) {
  auto* sec = new WcSection(c, title, _openSections.value(title, startsOpen), std::move(children));
  sec->setObjectName(QStringLiteral("section"));
  connect(sec, &WcSection::toggled, this, [this, title](bool open) { _openSections[title] = open; });
  return sec;
}

QWidget* WorkReportScreen::_rowCard(const AppColors& c, const QString& title,
                                    const QList<QWidget*>& children) {
  auto* card = new WcCard(c.isDark ? argb(0x0AFFFFFF) : argb(0x06000000), c.border(), 12);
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

_Txt* WorkReportScreen::_txt(const AppColors& c, const QString& name, const QString& label,
                             const QString& value, std::function<void(const QString&)> onChange, int lines,
                             const QString& suffix) {
  const QString key = QString::number(_formGen) + u'|' + name;
  auto* t = new _Txt(c, label, value, _isMine, lines, suffix, [this, onChange](const QString& text) {
    onChange(text);
    _redraw();
    _mark();
  });
  t->setObjectName(key);
  fields_.insert(key, t);
  return t;
}

_Tri* WorkReportScreen::_tri(const AppColors& c, const QString& label, std::optional<bool> value,
                             std::function<void(std::optional<bool>)> onChange) {
  return new _Tri(c, label, value, _isMine, [this, onChange](std::optional<bool> v) {
    onChange(v);
    _redraw();
    _mark();
  });
}

QWidget* WorkReportScreen::_autoLine(const AppColors& c, const QString& label, const QString& value,
                                     const QString& diff, std::optional<QColor> diffCol) {
  auto* box = new WcCard(withAlphaPct(argb(kWfGold), c.isDark ? 10 : 9), QColor(), 10);
  box->setObjectName(QStringLiteral("autoLine"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(10);
  QLabel* l = colourLabel(label, fonts::textPx(12, 500), c.textMuted(), true);
  l->setObjectName(QStringLiteral("autoLabel"));
  row->addWidget(l, 1);
  QLabel* v = colourLabel(value, fonts::textPx(19, 700), c.gold());
  v->setObjectName(QStringLiteral("autoValue"));
  row->addWidget(v, 0, Qt::AlignVCenter);
  if (!diff.isEmpty()) {
    QLabel* d = colourLabel(diff, fonts::textPx(13, 700), diffCol.value_or(c.textMuted()));
    d->setObjectName(QStringLiteral("autoDiff"));
    row->addWidget(d, 0, Qt::AlignVCenter);
  }
  return box;
}

QWidget* WorkReportScreen::_pair(QWidget* left, QWidget* right) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(left, 1);
  row->addWidget(right, 1);
  return w;
}

QWidget* WorkReportScreen::_rowButton(const AppColors& c, const QString& icon, const QString& text,
                                      bool alignRight, std::function<void()> action) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  auto* b = new QPushButton(text);
  b->setObjectName(alignRight ? QStringLiteral("deleteRow") : QStringLiteral("addRow"));
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(fonts::textPx(13.5, 600));
  const QColor ink = alignRight ? kRed : c.gold();
  b->setIcon(wfIcon(icon, ink, 18));
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;border-radius:8px;"
                                  "padding:6px 10px}QPushButton:hover{background:%2}")
                       .arg(ink.name(QColor::HexArgb), withAlphaPct(ink, 10).name(QColor::HexArgb)));
  connect(b, &QPushButton::clicked, this, [action]() { action(); });
  if (alignRight) row->addStretch(1);
  row->addWidget(b);
  if (!alignRight) row->addStretch(1);
  return holder;
}

QString WorkReportScreen::_sv(const Json& map, const char* key) { return asText(json::at(map, key)); }

const PeriodWords& WorkReportScreen::_pw() const { return PeriodWords::of(_period); }

void WorkReportScreen::_redraw() { emit formRedrawn(); }

QWidget* WorkReportScreen::_derived(std::function<QWidget*()> build) {
  auto* holder = new QWidget;
  auto* lay = new QVBoxLayout(holder);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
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
  connect(this, &WorkReportScreen::formRedrawn, holder, fill);
  return holder;
}

_Txt* WorkReportScreen::field(const QString& name) const {
  return fields_.value(QString::number(_formGen) + u'|' + name);
}

WcPersonSelector* WorkReportScreen::personSelector() const { return person_; }
WcDateLine* WorkReportScreen::dateLine() const { return dateLine_; }
QScrollArea* WorkReportScreen::checklistScroll() const { return formScroll_; }

WcSection* WorkReportScreen::section(const QString& title) const {
  if (!checklistContent_) return nullptr;
  for (WcSection* s : checklistContent_->findChildren<WcSection*>())
    if (s->title() == title) return s;
  return nullptr;
}

// ---- writing into the checklist ----

Json& WorkReportScreen::_list(const char* key) {
  Json& v = _data[key];
  if (!v.is_array()) v = Json::array();
  return v;
}

Json& WorkReportScreen::_obj(const char* key) {
  Json& v = _data[key];
  if (!v.is_object()) v = Json::object();
  return v;
}

Json& WorkReportScreen::_row(const char* section, qsizetype i) {
  Json& list = _list(section);
  const Json model = asMap(json::at(json::at(emptyChecklist(), section), qsizetype(0)));
  while (qsizetype(list.size()) <= i) list.push_back(wfBlankLike(model));
  Json& row = list[size_t(i)];
  if (!row.is_object()) row = wfBlankLike(model);
  return row;
}

std::function<void(const QString&)> WorkReportScreen::_set(const char* section, qsizetype i,
                                                           const char* key) {
  return [this, section, i, key](const QString& text) { _row(section, i)[key] = json::str(text); };
}

void WorkReportScreen::_addRow(const char* section, Json blank) {
  _list(section).push_back(std::move(blank));
  ++_formGen;
  if (formScroll_) formScrollKeep_ = formScroll_->verticalScrollBar()->value();
  showChecklist();
  _mark();
}

void WorkReportScreen::_removeRow(const char* section, qsizetype i) {
  Json& list = _list(section);
  if (i < 0 || i >= qsizetype(list.size())) return;
  list.erase(list.begin() + i);
  ++_formGen;
  if (formScroll_) formScrollKeep_ = formScroll_->verticalScrollBar()->value();
  showChecklist();
  _mark();
}
