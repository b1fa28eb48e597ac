// The nine sections of the work checklist form: each row's fields and the keys they write, the
// period's figures beside the targets, and the differences, overtime and totals that follow the
// typed figures.
#include <QLabel>
#include <QWidget>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/fonts.h"
#include "screens/reports/work_checklist_labels.h"
#include "screens/reports/work_checklist_widgets.h"
#include "screens/reports/work_report_screen.h"
#include "screens/reports/work_report_widgets.h"
#include "services/work_checklist_model.h"
#include "widgets/colour_label.h"

namespace {

const QString kWsHours = QStringLiteral("ঘণ্টা");
// The toolkit's plain grey, for a difference nobody can judge.
const QColor kWsGrey = QColor(0x9E, 0x9E, 0x9E);

const Json& wsRow(const Json& data, const char* section, qsizetype i) {
  return asMap(json::at(json::at(data, section), i));
}

QString wsKey(const char* section, qsizetype i, const char* key) {
  return QString::fromLatin1(section) + u'.' + QString::number(i) + u'.' + QString::fromLatin1(key);
}

std::optional<bool> wsOk(const Json& row) {
  const Json& v = json::at(row, "ok");
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

Json wsOkJson(std::optional<bool> v) { return v ? Json(*v) : Json(); }

// Item k of a list of texts, the list made and grown where needed.
Json& wsTextAt(Json& holder, const char* key, qsizetype k) {
  Json& list = holder[key];
  if (!list.is_array()) list = Json::array();
  while (qsizetype(list.size()) <= k) list.push_back("");
  return list[size_t(k)];
}

// A figure of the period as shown: none when missing, a number in Bengali digits, a text as it
// stands, anything else by its text form.
std::optional<QString> wsActual(const Json& figures, const char* key) {
  const Json& v = json::at(figures, key);
  if (v.is_null()) return std::nullopt;
  if (v.is_number()) return fmtNum(v.get<double>());
  if (v.is_string()) return asText(v);
  return textForm(v);
}

}  // namespace

// The actual line of a row with a figure from the app, and its difference against the target.
static QWidget* wsActualLine(WorkReportScreen* s, const AppColors& c, const Json& figures, const char* key,
                             const QString& target) {
  const std::optional<QString> actual = wsActual(figures, key);
  if (!actual) return s->_autoLine(c, WorkReportScreen::kActualLabel, WorkReportScreen::kNoData, QString());
  const auto t = parseNum(target), a = parseNum(*actual);
  const QColor colour =
      t && a ? (*a >= *t ? WorkReportScreen::kDiffGreen : WorkReportScreen::kDiffRed) : kWsGrey;
  return s->_autoLine(c, WorkReportScreen::kActualLabel, *actual, diffText(target, *actual), colour);
}

QList<QWidget*> WorkReportScreen::_s1(const AppColors& c) {
  const QString target = _pw().adjective + QStringLiteral(" লক্ষ্য");
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS1Rows.size()); ++i) {
    const Json& r = wsRow(_data, "s1", i);
    QList<QWidget*> kids;
    if (i == 7)
      kids << _txt(c, QStringLiteral("s1.other"), QStringLiteral("পোস্টের নাম লিখুন"), _sv(_data, "s1_other"),
                   [this](const QString& v) { _data["s1_other"] = json::str(v); });
    kids << _pair(
        _txt(c, wsKey("s1", i, "t"), target, _sv(r, "t"), _set("s1", i, "t")),
        _txt(c, wsKey("s1", i, "a"), QStringLiteral("বাস্তবে হয়েছে"), _sv(r, "a"), _set("s1", i, "a")));
    kids << _tri(c, QStringLiteral("লক্ষ্য পূরণ?"), wsOk(r),
                 [this, i](std::optional<bool> v) { _row("s1", i)["ok"] = wsOkJson(v); });
    kids << _txt(c, wsKey("s1", i, "n"), QStringLiteral("মন্তব্য/ঘাটতির কারণ"), _sv(r, "n"),
                 _set("s1", i, "n"));
    out << _rowCard(c, wc::kS1Rows[i], kids);
  }
  return out;
}

QList<QWidget*> WorkReportScreen::_s2(const AppColors& c) {
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS2Rows.size()); ++i) {
    const Json& r = wsRow(_data, "s2", i);
    out << _rowCard(c, wc::kS2Rows[i],
                    {_tri(c, QStringLiteral("হ্যাঁ/না"), wsOk(r),
                          [this, i](std::optional<bool> v) { _row("s2", i)["ok"] = wsOkJson(v); }),
                     _txt(c, wsKey("s2", i, "n"), QStringLiteral("মন্তব্য"), _sv(r, "n"), _set("s2", i, "n"))});
  }
  return out;
}

QList<QWidget*> WorkReportScreen::_s3(const AppColors& c, const Json& autoFigures) {
  const PeriodWords& w = _pw();
  const QString target = w.adjective + QStringLiteral(" লক্ষ্য");
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS3Rows.size()); ++i) {
    const Json& r = wsRow(_data, "s3", i);
    QList<QWidget*> kids;
    if (i < 3) {
      // The actual is the app's own figure; the row's typed actual is neither shown nor changed.
      const char* key = wc::kS3AutoKeys[i];
      kids << _txt(c, wsKey("s3", i, "t"), target, _sv(r, "t"), _set("s3", i, "t"));
      kids << _derived([this, c, autoFigures, key, i]() {
        return wsActualLine(this, c, autoFigures, key, _sv(wsRow(_data, "s3", i), "t"));
      });
    } else {
      kids << _pair(_txt(c, wsKey("s3", i, "t"), target, _sv(r, "t"), _set("s3", i, "t")),
                    _txt(c, wsKey("s3", i, "a"), QStringLiteral("বাস্তব"), _sv(r, "a"), _set("s3", i, "a")));
      kids << _derived([this, i]() -> QWidget* {
        const Json& row = wsRow(_data, "s3", i);
        const QString t = _sv(row, "t"), a = _sv(row, "a");
        const QString d = diffText(t, a);
        if (d.isEmpty()) return nullptr;
        return colourLabel(QStringLiteral("পার্থক্য: ") + d, fonts::textPx(13, 700),
                           *parseNum(a) >= *parseNum(t) ? kDiffGreen : kDiffRed,
                           {.wrap = true, .name = "derivedLine"});
      });
    }
    out << _rowCard(c, wc::checklistLabel(wc::kS3Rows[i], w.inThis), kids);
  }
  // A hint from the report itself, never from stored figures.
  if (_report)
    if (const auto writers = figureAt(asMap(json::at(*_report, "now")), "new_writers"))
      out << colourLabel(QStringLiteral("ℹ️ সহায়ক তথ্য: অ্যাপে ") +
                             w.inThis + QStringLiteral(" প্রথম গল্প জমা দিয়েছেন ") + fmtNum(*writers) +
                             QStringLiteral(" জন নতুন লেখক।"),
                         fonts::textPx(11.5, 400), c.textMuted(), {.wrap = true, .name = "sectionNote"});
  return out;
}

QList<QWidget*> WorkReportScreen::_s4(const AppColors& c) {
  const PeriodWords& w = _pw();
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS4Rows.size()); ++i) {
    const Json& r = wsRow(_data, "s4", i);
    QList<QWidget*> kids;
    if (i == 5)
      kids << _txt(c, QStringLiteral("s4.other"), QStringLiteral("কাজের নাম লিখুন"), _sv(_data, "s4_other"),
                   [this](const QString& v) { _data["s4_other"] = json::str(v); });
    kids << _pair(_txt(c, wsKey("s4", i, "p"), QStringLiteral("আনুমানিক/লক্ষ্য সময়"), _sv(r, "p"),
                       _set("s4", i, "p"), 1, kWsHours),
                  _txt(c, wsKey("s4", i, "a"), QStringLiteral("বাস্তবে ব্যয়"), _sv(r, "a"), _set("s4", i, "a"),
                       1, kWsHours));
    kids << _derived([this, i]() -> QWidget* {
      const Json& row = wsRow(_data, "s4", i);
      const auto p = parseNum(_sv(row, "p")), a = parseNum(_sv(row, "a"));
      if (!p || !a) return nullptr;
      const double over = *a - *p;
      return colourLabel(QStringLiteral("অতিরিক্ত সময়: ") + fmtNum(over) + QStringLiteral(" ঘণ্টা"),
                         fonts::textPx(13, 700), over > 0 ? kRed : kGreen,
                         {.wrap = true, .name = "derivedLine"});
    });
    out << _rowCard(c, wc::kS4Rows[i], kids);
  }
  // The sums of every row that reads as a number.
  out << _derived([this, c, w]() {
    double spent = 0, planned = 0;
    for (const Json& row : asList(json::at(_data, "s4"))) {
      if (const auto a = parseNum(_sv(row, "a"))) spent += *a;
      if (const auto p = parseNum(_sv(row, "p"))) planned += *p;
    }
    return _autoLine(c, w.inThis + QStringLiteral(" লেখকদের পেছনে মোট সময় (উপরের যোগফল)"),
                     fmtNum(spent) + QStringLiteral(" ঘণ্টা"),
                     planned > 0 ? QStringLiteral("লক্ষ্য ") + fmtNum(planned) : QString());
  });
  out << _txt(
      c, QStringLiteral("s4.avoid"), QStringLiteral("এর মধ্যে পুনরাবৃত্ত/এড়ানো যেত এমন সময়"),
      _sv(_data, "s4_avoid"), [this](const QString& v) { _data["s4_avoid"] = json::str(v); }, 1, kWsHours);
  const Json& top = json::at(_data, "s4_top");
  for (int k = 0; k < 3; ++k)
    out << _txt(c, QStringLiteral("s4.top.%1").arg(k),
                QStringLiteral("সবচেয়ে বেশি সময় নিয়েছে — বিষয় ") + toBn(k + 1),
                asText(json::at(top, qsizetype(k))),
                [this, k](const QString& v) { wsTextAt(_data, "s4_top", k) = json::str(v); });
  return out;
}

QList<QWidget*> WorkReportScreen::_s5(const AppColors& c, const Json& autoFigures) {
  const PeriodWords& w = _pw();
  const QString target = w.adjective + QStringLiteral(" লক্ষ্য");
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS5Rows.size()); ++i) {
    const Json& r = wsRow(_data, "s5", i);
    const char* key = wc::kS5AutoKeys[i];
    out << _rowCard(c, wc::checklistLabel(wc::kS5Rows[i], w.inThis),
                    {_txt(c, wsKey("s5", i, "t"), target, _sv(r, "t"), _set("s5", i, "t")),
                     _derived([this, c, autoFigures, key, i]() {
                       return wsActualLine(this, c, autoFigures, key, _sv(wsRow(_data, "s5", i), "t"));
                     })});
  }
  const struct {
    const char* key;
    QString title, question, note;
  } checks[] = {
      {"s5_fb", QStringLiteral("গল্প পড়া/পাঠক প্রতিক্রিয়া থেকে পাওয়া তথ্য যাচাই"),
       QStringLiteral("যাচাই করা হয়েছে?"), QStringLiteral("কী দেখা হয়েছে")},
      {"s5_qa", QStringLiteral("পাঠকদের প্রশ্ন/সমস্যার উত্তর দেওয়া হয়েছে"), QStringLiteral("উত্তর দেওয়া হয়েছে?"),
       QStringLiteral("মন্তব্য")},
  };
  for (const auto& check : checks) {
    const char* key = check.key;
    const Json& obj = asMap(json::at(_data, key));
    out << _rowCard(c, check.title,
                    {_tri(c, check.question, wsOk(obj),
                          [this, key](std::optional<bool> v) { _obj(key)["ok"] = wsOkJson(v); }),
                     _txt(
                         c, QString::fromLatin1(key) + QStringLiteral(".n"), check.note, _sv(obj, "n"),
                         [this, key](const QString& v) { _obj(key)["n"] = json::str(v); }, 2)});
  }
  out << colourLabel(QStringLiteral("নোট: যে ডেটা অ্যাপে/প্ল্যাটফর্মে দেখা যায় না, তা অনুমান করে লিখবেন না; "
                                    "“ডেটা পাওয়া যায়নি” লিখুন।"),
                     fonts::textPx(11.5, 400), c.textMuted(), {.wrap = true, .name = "sectionNote"});
  return out;
}

QList<QWidget*> WorkReportScreen::_s6(const AppColors& c) {
  QList<QWidget*> out;
  const qsizetype n = qsizetype(asList(json::at(_data, "s6")).size());
  for (qsizetype i = 0; i < n; ++i) {
    const Json& r = wsRow(_data, "s6", i);
    QList<QWidget*> kids{_txt(c, wsKey("s6", i, "story"), QStringLiteral("গল্পের নাম"), _sv(r, "story"),
                              _set("s6", i, "story")),
                         _pair(_txt(c, wsKey("s6", i, "posts"), QStringLiteral("পোস্ট/প্রচারের সংখ্যা"),
                                    _sv(r, "posts"), _set("s6", i, "posts")),
                               _txt(c, wsKey("s6", i, "result"), QStringLiteral("পাঠ/ক্লিক/প্রতিক্রিয়া"),
                                    _sv(r, "result"), _set("s6", i, "result"))),
                         _txt(c, wsKey("s6", i, "decision"), QStringLiteral("পরবর্তী সিদ্ধান্ত"),
                              _sv(r, "decision"), _set("s6", i, "decision"))};
    // Only rows beyond a fresh checklist's three can go.
    if (_isMine && i >= 3)
      kids << _rowButton(c, QStringLiteral("delete_outline"), kDeleteRow, true,
                         [this, i]() { _removeRow("s6", i); });
    out << _rowCard(c, QStringLiteral("গল্প ") + toBn(qint64(i + 1)), kids);
  }
  if (_isMine && n < kMaxRows)
    out << _rowButton(c, QStringLiteral("add"), kAddStory, false, [this]() {
      _addRow("s6", Json{{"story", ""}, {"posts", ""}, {"result", ""}, {"decision", ""}});
    });
  return out;
}

QList<QWidget*> WorkReportScreen::_s7(const AppColors& c) {
  QList<QWidget*> out;
  const qsizetype n = qsizetype(asList(json::at(_data, "s7")).size());
  for (qsizetype i = 0; i < n; ++i) {
    const Json& r = wsRow(_data, "s7", i);
    QList<QWidget*> kids{
        _txt(c, wsKey("s7", i, "act"), QStringLiteral("কাজ/কার্যক্রম"), _sv(r, "act"), _set("s7", i, "act")),
        _txt(c, wsKey("s7", i, "hours"), QStringLiteral("ব্যয়িত সময়"), _sv(r, "hours"), _set("s7", i, "hours"),
             1, kWsHours),
        _tri(c, QStringLiteral("ব্যবসার লক্ষ্যে অবদান ছিল?"), wsOk(r),
             [this, i](std::optional<bool> v) { _row("s7", i)["ok"] = wsOkJson(v); }),
        _txt(c, wsKey("s7", i, "decision"), QStringLiteral("বন্ধ/কমানো/চালু রাখার সিদ্ধান্ত"), _sv(r, "decision"),
             _set("s7", i, "decision"))};
    // Only rows beyond a fresh checklist's four can go.
    if (_isMine && i >= 4)
      kids << _rowButton(c, QStringLiteral("delete_outline"), kDeleteRow, true,
                         [this, i]() { _removeRow("s7", i); });
    out << _rowCard(c, QStringLiteral("কাজ ") + toBn(qint64(i + 1)), kids);
  }
  if (_isMine && n < kMaxRows)
    out << _rowButton(c, QStringLiteral("add"), kAddTask, false, [this]() {
      _addRow("s7", Json{{"act", ""}, {"hours", ""}, {"ok", nullptr}, {"decision", ""}});
    });
  return out;
}

QList<QWidget*> WorkReportScreen::_s8(const AppColors& c) {
  const Json& s8 = asMap(json::at(_data, "s8"));
  const Json& q = json::at(s8, "q");
  QList<QWidget*> out;
  // The fifth question is asked after the total.
  const int order[] = {0, 1, 2, 3, -1, 4};
  for (const int k : order) {
    if (k < 0) {
      out << _rowCard(c, _pw().inThis + QStringLiteral(" আনুমানিক অপচয় হওয়া মোট সময়"),
                      {_txt(
                          c, QStringLiteral("s8.total"), QStringLiteral("মোট সময়"), _sv(s8, "total"),
                          [this](const QString& v) { _obj("s8")["total"] = json::str(v); }, 1, kWsHours)});
      continue;
    }
    out << _rowCard(
        c, wc::kS8Questions[k],
        {_txt(
            c, QStringLiteral("s8.q.%1").arg(k), QStringLiteral("উত্তর"), asText(json::at(q, qsizetype(k))),
            [this, k](const QString& v) { wsTextAt(_obj("s8"), "q", k) = json::str(v); }, 2)});
  }
  return out;
}

QList<QWidget*> WorkReportScreen::_s9(const AppColors& c) {
  QList<QWidget*> out;
  for (int i = 0; i < 3; ++i) {
    const Json& r = wsRow(_data, "s9", i);
    out << _rowCard(c, QStringLiteral("অগ্রাধিকার ") + toBn(i + 1),
                    {_txt(c, wsKey("s9", i, "task"), QStringLiteral("সবচেয়ে জরুরি কাজ"), _sv(r, "task"),
                          _set("s9", i, "task"), 2),
                     _pair(_txt(c, wsKey("s9", i, "target"), QStringLiteral("পরিমাপযোগ্য লক্ষ্য"),
                                _sv(r, "target"), _set("s9", i, "target")),
                           _txt(c, wsKey("s9", i, "owner"), QStringLiteral("দায়িত্বপ্রাপ্ত"), _sv(r, "owner"),
                                _set("s9", i, "owner")))});
  }
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("decisionChips"));
  auto* flow = new FlowLayout(chips, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  const auto chosen = [this]() -> int {
    const Json& d = json::at(_data, "decision");
    return d.is_number() ? int(asInt(d)) : -1;
  };
  for (int k = 0; k < int(wc::kDecisions.size()); ++k) {
    auto* chip = new WrPeriodChip(wc::kDecisions[k], chosen() == k, c);
    chip->setObjectName(QStringLiteral("decision%1").arg(k));
    chip->setEnabled(_isMine);
    connect(chip, &QAbstractButton::clicked, this, [this, k, chosen]() {
      // The chosen chip again clears the decision.
      _data["decision"] = chosen() == k ? Json() : Json(k);
      _redraw();
      _mark();
    });
    connect(this, &WorkReportScreen::formRedrawn, chip,
            [chip, k, chosen]() { chip->setSelected(chosen() == k); });
    flow->addWidget(chip);
  }
  out << _rowCard(
      c, _pw().adjective + QStringLiteral(" সিদ্ধান্ত"),
      {chips, _txt(
                  c, QStringLiteral("extra"), QStringLiteral("অতিরিক্ত মন্তব্য"), _sv(_data, "extra"),
                  [this](const QString& v) { _data["extra"] = json::str(v); }, 3)});
  return out;
}
