// The nine sections of the work checklist form: each row's fields and the keys they write, the
// period's figures beside the targets, and the differences, overtime and totals that follow the
// typed figures.
#include <QLabel>
#include <QWidget>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/flow_layout.h"
#include "core/ui/fonts.h"
#include "screens/reports/work_checklist_form.h"
#include "screens/reports/work_checklist_labels.h"
#include "screens/reports/work_checklist_sections.h"
#include "screens/reports/work_checklist_widgets.h"
#include "screens/reports/work_report_screen.h"
#include "screens/reports/work_report_widgets.h"
#include "services/work_checklist_model.h"
#include "widgets/colour_label.h"

namespace {

// The suffix of the fields that take hours, in sections 4, 7 and 8.
const QString kWsHours = QStringLiteral("ঘণ্টা");
// The toolkit's plain grey, for a difference nobody can judge.
const QColor kWsGrey = QColor(0x9E, 0x9E, 0x9E);

// Reads a row without changing the checklist; rows that do not exist yet are made only by the
// writing side, through _row and _set. So drawing a section leaves the stored data as it was.
const Json& wsRow(const Json& data, const char* section, qsizetype i) {
  return asMap(json::at(json::at(data, section), i));
}

// The name a field is found by, for example "s3.2.t" for section s3, row 2, key t. Two fields of
// one drawing must not share a name, since the form looks them up by it.
QString wsKey(const char* section, qsizetype i, const char* key) {
  return QString::fromLatin1(section) + u'.' + QString::number(i) + u'.' + QString::fromLatin1(key);
}

// Only a JSON boolean counts as an answer. Null, 1 or the text "true" all read as not answered,
// which is a third state beside yes and no.
std::optional<bool> wsOk(const Json& row) {
  const Json& v = json::at(row, "ok");
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

// No answer is stored as null, which wsOk reads back as not answered, so a cleared choice survives
// a round trip.
Json wsOkJson(std::optional<bool> v) { return v ? Json(*v) : Json(); }

// Item k of a list of texts, the list made and grown where needed.
Json& wsTextAt(Json& holder, const char* key, qsizetype k) {
  // Indexing with a missing key inserts it as null, which the next step turns into an empty list;
  // a value of another kind is replaced as well. With k = 2 and an empty list, three empty texts
  // are added and the last one is returned. Assign through the reference at once, because a later
  // growth of the list can move its items.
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
  // A figure of 0 is data and is shown as a number; only null counts as missing.
  if (v.is_number()) return fmtNum(v.get<double>());
  if (v.is_string()) return asText(v);
  return textForm(v);
}

}  // namespace

// The actual line of a row with a figure from the app, and its difference against the target.
static QWidget* wsActualLine(WorkChecklistForm* f, const AppColors& c, const Json& figures, const char* key,
                             const QString& target) {
  // The figure is turned into its shown text first and that text is parsed again for the
  // comparison, so the colour is judged by what the reader sees. With a target of 10, an actual of
  // 10 or 12 is green and 9 is red; with a target that does not read as a number the colour is
  // grey.
  const std::optional<QString> actual = wsActual(figures, key);
  if (!actual) return f->_autoLine(c, WorkChecklistForm::kActualLabel, WorkChecklistForm::kNoData, QString());
  const auto t = parseNum(target), a = parseNum(*actual);
  const QColor colour =
      t && a ? (*a >= *t ? WorkChecklistForm::kDiffGreen : WorkChecklistForm::kDiffRed) : kWsGrey;
  return f->_autoLine(c, WorkChecklistForm::kActualLabel, *actual, diffText(target, *actual), colour);
}

namespace work_checklist_sections {

// Each row pairs a typed target with a typed actual, then a yes/no answer and a remark. The answer
// is the user's own and is not worked out from the two figures.
QList<QWidget*> s1(WorkChecklistForm* f, const AppColors& c) {
  const QString target = f->_pw().adjective + QStringLiteral(" লক্ষ্য");
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS1Rows.size()); ++i) {
    // This reference serves only to fill the fields while the card is built. The callbacks take
    // the row's index instead and look the row up again, because a write can grow the list and
    // move its rows.
    const Json& r = wsRow(f->data(), "s1", i);
    QList<QWidget*> kids;
    // The last row stands for other posts, so it also asks for their name. That text is kept at
    // the top level as s1_other, not inside row 7.
    if (i == 7)
      kids << f->_txt(c, QStringLiteral("s1.other"), QStringLiteral("পোস্টের নাম লিখুন"),
                      textAt(f->data(), "s1_other"),
                      [f](const QString& v) { f->data()["s1_other"] = json::str(v); });
    kids << f->_pair(f->_txt(c, wsKey("s1", i, "t"), target, textAt(r, "t"), f->_set("s1", i, "t")),
                     f->_txt(c, wsKey("s1", i, "a"), QStringLiteral("বাস্তবে হয়েছে"), textAt(r, "a"),
                             f->_set("s1", i, "a")));
    kids << f->_tri(c, QStringLiteral("লক্ষ্য পূরণ?"), wsOk(r),
                    [f, i](std::optional<bool> v) { f->_row("s1", i)["ok"] = wsOkJson(v); });
    kids << f->_txt(c, wsKey("s1", i, "n"), QStringLiteral("মন্তব্য/ঘাটতির কারণ"), textAt(r, "n"),
                    f->_set("s1", i, "n"));
    out << f->_rowCard(c, wc::kS1Rows[i], kids);
  }
  return out;
}

// Yes/no checks with a remark. There are no figures here, so no derived line has to follow the
// typing.
QList<QWidget*> s2(WorkChecklistForm* f, const AppColors& c) {
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS2Rows.size()); ++i) {
    const Json& r = wsRow(f->data(), "s2", i);
    out << f->_rowCard(
        c, wc::kS2Rows[i],
        {f->_tri(c, QStringLiteral("হ্যাঁ/না"), wsOk(r),
                 [f, i](std::optional<bool> v) { f->_row("s2", i)["ok"] = wsOkJson(v); }),
         f->_txt(c, wsKey("s2", i, "n"), QStringLiteral("মন্তব্য"), textAt(r, "n"), f->_set("s2", i, "n"))});
  }
  return out;
}

// The first three rows set a typed target against a figure of the app, and the others have both
// sides typed. autoFigures feeds only those three; the closing hint reads the page's report and is
// left out when there is no report or it lacks the figure.
QList<QWidget*> s3(WorkChecklistForm* f, const AppColors& c, const Json& autoFigures) {
  const PeriodWords& w = f->_pw();
  const QString target = w.adjective + QStringLiteral(" লক্ষ্য");
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS3Rows.size()); ++i) {
    const Json& r = wsRow(f->data(), "s3", i);
    QList<QWidget*> kids;
    // The bound equals the length of kS3AutoKeys. Raising it without adding a key would read past
    // the end of that array.
    if (i < 3) {
      // The actual is the app's own figure; the row's typed actual is neither shown nor changed.
      const char* key = wc::kS3AutoKeys[i];
      kids << f->_txt(c, wsKey("s3", i, "t"), target, textAt(r, "t"), f->_set("s3", i, "t"));
      // The builder runs again at each redraw, long after this function has returned, so the
      // colours and figures are captured by value. The target is read from the checklist inside
      // it, which lets the line follow what is being typed.
      kids << f->_derived([f, c, autoFigures, key, i]() {
        return wsActualLine(f, c, autoFigures, key, textAt(wsRow(f->data(), "s3", i), "t"));
      });
    } else {
      kids << f->_pair(
          f->_txt(c, wsKey("s3", i, "t"), target, textAt(r, "t"), f->_set("s3", i, "t")),
          f->_txt(c, wsKey("s3", i, "a"), QStringLiteral("বাস্তব"), textAt(r, "a"), f->_set("s3", i, "a")));
      kids << f->_derived([f, i]() -> QWidget* {
        const Json& row = wsRow(f->data(), "s3", i);
        const QString t = textAt(row, "t"), a = textAt(row, "a");
        const QString d = diffText(t, a);
        // An empty difference means there is nothing to compare, and the line is left out. The two
        // dereferenced parseNum results below rest on this: diffText has to give an empty text
        // whenever either side is not a number.
        if (d.isEmpty()) return nullptr;
        return colourLabel(
            QStringLiteral("পার্থক্য: ") + d, fonts::textPx(13, 700),
            *parseNum(a) >= *parseNum(t) ? WorkChecklistForm::kDiffGreen : WorkChecklistForm::kDiffRed,
            {.wrap = true, .name = "derivedLine"});
      });
    }
    out << f->_rowCard(c, wc::checklistLabel(wc::kS3Rows[i], w.inThis), kids);
  }
  // A hint from the report itself, never from stored figures.
  if (f->page()._report)
    if (const auto writers = figureAt(asMap(json::at(*f->page()._report, "now")), "new_writers"))
      out << colourLabel(QStringLiteral("ℹ️ সহায়ক তথ্য: অ্যাপে ") +
                             w.inThis + QStringLiteral(" প্রথম গল্প জমা দিয়েছেন ") + fmtNum(*writers) +
                             QStringLiteral(" জন নতুন লেখক।"),
                         fonts::textPx(11.5, 400), c.textMuted(), {.wrap = true, .name = "sectionNote"});
  return out;
}

// Planned against spent hours for each kind of work, then their sums, then the avoidable part and
// the three most time-consuming subjects, which are typed by hand.
QList<QWidget*> s4(WorkChecklistForm* f, const AppColors& c) {
  const PeriodWords& w = f->_pw();
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS4Rows.size()); ++i) {
    const Json& r = wsRow(f->data(), "s4", i);
    QList<QWidget*> kids;
    // As in the first section, the last row is the open one; its name is kept at the top level as
    // s4_other.
    if (i == 5)
      kids << f->_txt(c, QStringLiteral("s4.other"), QStringLiteral("কাজের নাম লিখুন"),
                      textAt(f->data(), "s4_other"),
                      [f](const QString& v) { f->data()["s4_other"] = json::str(v); });
    kids << f->_pair(f->_txt(c, wsKey("s4", i, "p"), QStringLiteral("আনুমানিক/লক্ষ্য সময়"), textAt(r, "p"),
                             f->_set("s4", i, "p"), 1, kWsHours),
                     f->_txt(c, wsKey("s4", i, "a"), QStringLiteral("বাস্তবে ব্যয়"), textAt(r, "a"),
                             f->_set("s4", i, "a"), 1, kWsHours));
    kids << f->_derived([f, i]() -> QWidget* {
      const Json& row = wsRow(f->data(), "s4", i);
      const auto p = parseNum(textAt(row, "p")), a = parseNum(textAt(row, "a"));
      // Both figures are needed. With one side blank or unreadable no line is shown, rather than
      // treating the blank as 0.
      if (!p || !a) return nullptr;
      // Positive means more time than planned: 2 planned and 3.5 spent give 1.5 in red. 2 planned
      // and 1.5 spent give -0.5, and equal figures give 0, both in green.
      const double over = *a - *p;
      return colourLabel(QStringLiteral("অতিরিক্ত সময়: ") + fmtNum(over) + QStringLiteral(" ঘণ্টা"),
                         fonts::textPx(13, 700),
                         over > 0 ? WorkChecklistForm::kRed : WorkChecklistForm::kGreen,
                         {.wrap = true, .name = "derivedLine"});
    });
    out << f->_rowCard(c, wc::kS4Rows[i], kids);
  }
  // The sums of every row that reads as a number.
  out << f->_derived([f, c, w]() {
    // Starts from 0 at each redraw and walks the stored list, not the labels. A text that is not a
    // number is skipped and the rest still counts, so spent values "2", "x" and "1.5" sum to 3.5.
    // The two columns are summed apart, so a row with only one side filled adds to that side
    // alone.
    double spent = 0, planned = 0;
    for (const Json& row : asList(json::at(f->data(), "s4"))) {
      if (const auto a = parseNum(textAt(row, "a"))) spent += *a;
      if (const auto p = parseNum(textAt(row, "p"))) planned += *p;
    }
    // The planned sum is shown only above 0, so a form without any plan does not claim a target of
    // zero hours.
    return f->_autoLine(c, w.inThis + QStringLiteral(" লেখকদের পেছনে মোট সময় (উপরের যোগফল)"),
                        fmtNum(spent) + QStringLiteral(" ঘণ্টা"),
                        planned > 0 ? QStringLiteral("লক্ষ্য ") + fmtNum(planned) : QString());
  });
  // A typed figure stored at the top level. It is neither part of the sum above nor compared with
  // it.
  out << f->_txt(
      c, QStringLiteral("s4.avoid"), QStringLiteral("এর মধ্যে পুনরাবৃত্ত/এড়ানো যেত এমন সময়"),
      textAt(f->data(), "s4_avoid"), [f](const QString& v) { f->data()["s4_avoid"] = json::str(v); }, 1,
      kWsHours);
  // The list may be missing or shorter than three while it is read here; it is made only when
  // something is typed. Typing in the third field first stores two empty texts before it, so each
  // subject keeps its place.
  const Json& top = json::at(f->data(), "s4_top");
  for (int k = 0; k < 3; ++k)
    out << f->_txt(c, QStringLiteral("s4.top.%1").arg(k),
                   QStringLiteral("সবচেয়ে বেশি সময় নিয়েছে — বিষয় ") + toBn(k + 1),
                   asText(json::at(top, qsizetype(k))),
                   [f, k](const QString& v) { wsTextAt(f->data(), "s4_top", k) = json::str(v); });
  return out;
}

QList<QWidget*> s5(WorkChecklistForm* f, const AppColors& c, const Json& autoFigures) {
  const PeriodWords& w = f->_pw();
  const QString target = w.adjective + QStringLiteral(" লক্ষ্য");
  QList<QWidget*> out;
  for (int i = 0; i < int(wc::kS5Rows.size()); ++i) {
    const Json& r = wsRow(f->data(), "s5", i);
    // The loop runs over the labels, so kS5AutoKeys needs an entry for each label in kS5Rows, in
    // the same order.
    const char* key = wc::kS5AutoKeys[i];
    out << f->_rowCard(c, wc::checklistLabel(wc::kS5Rows[i], w.inThis),
                       {f->_txt(c, wsKey("s5", i, "t"), target, textAt(r, "t"), f->_set("s5", i, "t")),
                        f->_derived([f, c, autoFigures, key, i]() {
                          return wsActualLine(f, c, autoFigures, key, textAt(wsRow(f->data(), "s5", i), "t"));
                        })});
  }
  // Two checks kept as single objects at the top level of the checklist, not as rows of s5. That
  // is why their callbacks write through _obj and not through _row.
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
    // The pointer itself is copied for the callbacks. The checks array ends with this function,
    // but the literal the pointer leads to lives as long as the program.
    const char* key = check.key;
    const Json& obj = asMap(json::at(f->data(), key));
    out << f->_rowCard(c, check.title,
                       {f->_tri(c, check.question, wsOk(obj),
                                [f, key](std::optional<bool> v) { f->_obj(key)["ok"] = wsOkJson(v); }),
                        f->_txt(
                            c, QString::fromLatin1(key) + QStringLiteral(".n"), check.note, textAt(obj, "n"),
                            [f, key](const QString& v) { f->_obj(key)["n"] = json::str(v); }, 2)});
  }
  out << colourLabel(QStringLiteral("নোট: যে ডেটা অ্যাপে/প্ল্যাটফর্মে দেখা যায় না, তা অনুমান করে লিখবেন না; "
                                    "“ডেটা পাওয়া যায়নি” লিখুন।"),
                     fonts::textPx(11.5, 400), c.textMuted(), {.wrap = true, .name = "sectionNote"});
  return out;
}

// The number of cards follows the stored list, not a list of labels. An empty list gives no card,
// and the own checklist then shows just the button that adds one.
QList<QWidget*> s6(WorkChecklistForm* f, const AppColors& c) {
  QList<QWidget*> out;
  const qsizetype n = qsizetype(asList(json::at(f->data(), "s6")).size());
  for (qsizetype i = 0; i < n; ++i) {
    const Json& r = wsRow(f->data(), "s6", i);
    QList<QWidget*> kids{f->_txt(c, wsKey("s6", i, "story"), QStringLiteral("গল্পের নাম"), textAt(r, "story"),
                                 f->_set("s6", i, "story")),
                         f->_pair(f->_txt(c, wsKey("s6", i, "posts"), QStringLiteral("পোস্ট/প্রচারের সংখ্যা"),
                                          textAt(r, "posts"), f->_set("s6", i, "posts")),
                                  f->_txt(c, wsKey("s6", i, "result"), QStringLiteral("পাঠ/ক্লিক/প্রতিক্রিয়া"),
                                          textAt(r, "result"), f->_set("s6", i, "result"))),
                         f->_txt(c, wsKey("s6", i, "decision"), QStringLiteral("পরবর্তী সিদ্ধান্ত"),
                                 textAt(r, "decision"), f->_set("s6", i, "decision"))};
    // Only rows beyond a fresh checklist's three can go.
    if (f->isMine() && i >= 3)
      kids << f->_rowButton(c, QStringLiteral("delete_outline"), WorkChecklistForm::kDeleteRow, true,
                            [f, i]() { f->_removeRow("s6", i); });
    // The title comes from the position, so after the fourth row is deleted the former fifth is
    // drawn as the fourth. The delete callback holds a position too, so it is only good until the
    // form is drawn again, which _removeRow does.
    out << f->_rowCard(c, QStringLiteral("গল্প ") + toBn(qint64(i + 1)), kids);
  }
  // With nine rows the button is still offered and leads to the tenth; at ten it is gone.
  if (f->isMine() && n < WorkChecklistForm::kMaxRows)
    out << f->_rowButton(c, QStringLiteral("add"), WorkChecklistForm::kAddStory, false, [f]() {
      // The blank row has the same four keys that the fields above read and write.
      f->_addRow("s6", Json{{"story", ""}, {"posts", ""}, {"result", ""}, {"decision", ""}});
    });
  return out;
}

// Works like the story section, with its own row keys and a yes/no answer. The hours typed here
// are not added to any total.
QList<QWidget*> s7(WorkChecklistForm* f, const AppColors& c) {
  QList<QWidget*> out;
  const qsizetype n = qsizetype(asList(json::at(f->data(), "s7")).size());
  for (qsizetype i = 0; i < n; ++i) {
    const Json& r = wsRow(f->data(), "s7", i);
    QList<QWidget*> kids{f->_txt(c, wsKey("s7", i, "act"), QStringLiteral("কাজ/কার্যক্রম"), textAt(r, "act"),
                                 f->_set("s7", i, "act")),
                         f->_txt(c, wsKey("s7", i, "hours"), QStringLiteral("ব্যয়িত সময়"), textAt(r, "hours"),
                                 f->_set("s7", i, "hours"), 1, kWsHours),
                         f->_tri(c, QStringLiteral("ব্যবসার লক্ষ্যে অবদান ছিল?"), wsOk(r),
                                 [f, i](std::optional<bool> v) { f->_row("s7", i)["ok"] = wsOkJson(v); }),
                         f->_txt(c, wsKey("s7", i, "decision"), QStringLiteral("বন্ধ/কমানো/চালু রাখার সিদ্ধান্ত"),
                                 textAt(r, "decision"), f->_set("s7", i, "decision"))};
    // Only rows beyond a fresh checklist's four can go.
    if (f->isMine() && i >= 4)
      kids << f->_rowButton(c, QStringLiteral("delete_outline"), WorkChecklistForm::kDeleteRow, true,
                            [f, i]() { f->_removeRow("s7", i); });
    out << f->_rowCard(c, QStringLiteral("কাজ ") + toBn(qint64(i + 1)), kids);
  }
  // The limit is the same as for stories and is judged by the row count at drawing time, which
  // stays right because adding or removing a row draws the form again.
  if (f->isMine() && n < WorkChecklistForm::kMaxRows)
    out << f->_rowButton(c, QStringLiteral("add"), WorkChecklistForm::kAddTask, false, [f]() {
      // The answer starts as null, so a new row shows neither yes nor no.
      f->_addRow("s7", Json{{"act", ""}, {"hours", ""}, {"ok", nullptr}, {"decision", ""}});
    });
  return out;
}

QList<QWidget*> s8(WorkChecklistForm* f, const AppColors& c) {
  const Json& s8 = asMap(json::at(f->data(), "s8"));
  const Json& q = json::at(s8, "q");
  QList<QWidget*> out;
  // The fifth question is asked after the total.
  const int order[] = {0, 1, 2, 3, -1, 4};
  // The value -1 marks the place of the total and the others index both the label and the stored
  // answer. The last question therefore stays at q[4] although it is drawn after the total;
  // changing this order moves cards without touching saved answers.
  for (const int k : order) {
    // The total is an estimate typed by the user, stored as s8.total and not computed from the
    // hours of the other sections.
    if (k < 0) {
      out << f->_rowCard(c, f->_pw().inThis + QStringLiteral(" আনুমানিক অপচয় হওয়া মোট সময়"),
                         {f->_txt(
                             c, QStringLiteral("s8.total"), QStringLiteral("মোট সময়"), textAt(s8, "total"),
                             [f](const QString& v) { f->_obj("s8")["total"] = json::str(v); }, 1, kWsHours)});
      continue;
    }
    // The write goes through _obj first, so s8 is a container before its q list is made or grown.
    // Answering only the last question stores four empty texts ahead of it.
    out << f->_rowCard(
        c, wc::kS8Questions[k],
        {f->_txt(
            c, QStringLiteral("s8.q.%1").arg(k), QStringLiteral("উত্তর"), asText(json::at(q, qsizetype(k))),
            [f, k](const QString& v) { wsTextAt(f->_obj("s8"), "q", k) = json::str(v); }, 2)});
  }
  return out;
}

// There are three priorities whatever the length of the stored list; a further stored row would
// not be drawn.
QList<QWidget*> s9(WorkChecklistForm* f, const AppColors& c) {
  QList<QWidget*> out;
  for (int i = 0; i < 3; ++i) {
    const Json& r = wsRow(f->data(), "s9", i);
    out << f->_rowCard(c, QStringLiteral("অগ্রাধিকার ") + toBn(i + 1),
                       {f->_txt(c, wsKey("s9", i, "task"), QStringLiteral("সবচেয়ে জরুরি কাজ"),
                                textAt(r, "task"), f->_set("s9", i, "task"), 2),
                        f->_pair(f->_txt(c, wsKey("s9", i, "target"), QStringLiteral("পরিমাপযোগ্য লক্ষ্য"),
                                         textAt(r, "target"), f->_set("s9", i, "target")),
                                 f->_txt(c, wsKey("s9", i, "owner"), QStringLiteral("দায়িত্বপ্রাপ্ত"),
                                         textAt(r, "owner"), f->_set("s9", i, "owner")))});
  }
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("decisionChips"));
  auto* flow = new FlowLayout(chips, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  // Reads the decision from the checklist at each call, so copies of this lambda held by the chips
  // see the current choice. Without a number it gives -1, which matches no chip.
  const auto chosen = [f]() -> int {
    const Json& d = json::at(f->data(), "decision");
    return d.is_number() ? int(asInt(d)) : -1;
  };
  // The stored decision is the index into kDecisions. Reordering those texts would change what
  // saved checklists say.
  for (int k = 0; k < int(wc::kDecisions.size()); ++k) {
    auto* chip = new WorkReportPeriodChip(wc::kDecisions[k], chosen() == k, c);
    chip->setObjectName(QStringLiteral("decision%1").arg(k));
    // On a colleague's checklist the chosen chip is still shown, but none can be pressed.
    chip->setEnabled(f->isMine());
    // Text fields get the redraw and the unsaved mark from _txt, while a chip has to ask for both
    // itself. The decision is written before the redraw because the chips take their selected
    // state from the checklist. With 1 stored, pressing chip 2 stores 2, and pressing chip 1
    // stores null.
    QObject::connect(chip, &QAbstractButton::clicked, f, [f, k, chosen]() {
      // The chosen chip again clears the decision.
      f->data()["decision"] = chosen() == k ? Json() : Json(k);
      f->_redraw();
      f->page()._mark();
    });
    // The chip is the context object, so Qt drops this connection when the chip is deleted. The
    // form outlives its drawings, and without that context a later signal would reach a chip that
    // no longer exists.
    QObject::connect(f, &WorkChecklistForm::formRedrawn, chip,
                     [chip, k, chosen]() { chip->setSelected(chosen() == k); });
    flow->addWidget(chip);
  }
  // The remark shares the card with the chips but is stored separately, at the top level as extra,
  // so clearing the decision leaves it in place.
  out << f->_rowCard(
      c, f->_pw().adjective + QStringLiteral(" সিদ্ধান্ত"),
      {chips, f->_txt(
                  c, QStringLiteral("extra"), QStringLiteral("অতিরিক্ত মন্তব্য"), textAt(f->data(), "extra"),
                  [f](const QString& v) { f->data()["extra"] = json::str(v); }, 3)});
  return out;
}

}  // namespace work_checklist_sections
