/*
 * Turns a stored checklist into ten report sheets made of widgets and passes them to the shared
 * export. Control runs from exportAndShare through buildSheets, which reads the Json with
 * forgiving helpers, makes rows of cells and stacks each table under its title. ChecklistGrid then
 * works from width to height: the weights give the column edges, the edges give each cell's width,
 * and the tallest cell gives the row's height. Measuring and placing must use the same edges, or
 * text would be cut. Three rows each in s3 and s5 take their actuals from the automatic figures,
 * not from the checklist.
 */
#include "work_report_pdf.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <exception>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "screens/reports/work_checklist_labels.h"
#include "widgets/report/rp.h"

namespace {

constexpr double kChecklistText = 12.5;
// Half of this is the inset that keeps the outer grid lines whole.
constexpr double kChecklistLine = 0.8;
const QString kChecklistHours = QStringLiteral(" ঘণ্টা");

RpText* checklistText(const QString& text, double px, int weight, const QColor& color = {},
                      Qt::Alignment align = Qt::AlignLeft, double lineHeight = 1.35) {
  // An invalid colour goes on as nullopt, leaving the choice to RpText. _cell never relies on
  // this, since it puts in kInk itself.
  return new RpText(
      text, RpTextStyle{px, weight, color.isValid() ? std::optional<QColor>(color) : std::nullopt, lineHeight,
                        align});
}

// A cell: its content inset 6 left and right and 5 above and below, centred vertically in the row's
// height; cream behind a head cell.
class ChecklistCellBox : public QWidget {
 public:
  // The cell becomes the content's parent, so deleting the cell deletes the content. An invalid
  // fill means no background at all.
  ChecklistCellBox(QWidget* content, QColor fill) : content_(content), fill_(fill) {
    content_->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  bool hasHeightForWidth() const override { return true; }
  // Must mirror resizeEvent: the content is measured at the width it will get. At width 100 it is
  // measured at 88, and a height of 17 gives a cell of 27.
  int heightForWidth(int w) const override { return contentHeight(w - 12) + 10; }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }

 protected:
  // The row may be taller than this cell needs, because the tallest cell sets it; the spare space
  // is split above and below. Content of 17 in a row of 47 starts at 15.
  void resizeEvent(QResizeEvent*) override {
    const int w = std::max(1, width() - 12);
    const int h = contentHeight(w);
    content_->setGeometry(6, (height() - h) / 2, w, h);
  }
  void paintEvent(QPaintEvent*) override {
    if (!fill_.isValid()) return;
    QPainter p(this);
    p.fillRect(rect(), fill_);
  }

 private:
  // Text reflows, so its height must be asked for at the given width; content of fixed height
  // answers with its size hint.
  int contentHeight(int w) const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(std::max(1, w))
                                         : content_->sizeHint().height();
  }
  QWidget* content_;
  QColor fill_;
};

// A mark drawn centred: an icon glyph, or a dash.
class ChecklistMark : public QWidget {
 public:
  ChecklistMark(QString icon, QColor color, double size, int padding)
      : icon_(std::move(icon)), color_(color), size_(size), padding_(padding) {
    // The padding is part of the fixed height, because a mark goes into the grid without a
    // ChecklistCellBox: size 17 with padding 5 gives 27, the same as a cell around 17 px of text.
    setFixedHeight(int(std::ceil(size + 2 * padding)));
  }
  // height() can serve as the hint because the constructor has fixed it.
  QSize sizeHint() const override { return {int(std::ceil(size_)), height()}; }
  const QString& icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(rect()), icon_, color_, size_);
  }

 private:
  QString icon_;
  QColor color_;
  double size_;
  int padding_;
};

// The lines of a grid, drawn over its cells.
class ChecklistGridLines : public QWidget {
 public:
  // Line positions in this widget's own coordinates, outer edges included.
  // ChecklistGrid::resizeEvent fills them anew with each size.
  QList<double> xs, ys;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(WorkReportPdf::kGrid, kChecklistLine));
    const double half = kChecklistLine / 2;
    const double right = width() - half, bottom = height() - half;
    for (double x : xs) {
      // A line on the border would lose half its stroke. In a grid 748 wide, the edge at 0 moves
      // to 0.4 and the one at 748 to 747.6; inner lines stay where they are.
      const double at = std::clamp(x, half, right);
      p.drawLine(QPointF(at, half), QPointF(at, bottom));
    }
    for (double y : ys) {
      const double at = std::clamp(y, half, bottom);
      p.drawLine(QPointF(half, at), QPointF(right, at));
    }
  }
};

// A table that does its own layout: weights share out the width, and each row is as high as its
// tallest cell. It is the parent of its cells and of the overlay that draws the lines. A row with
// fewer cells than weights leaves the rest blank, but its lines are still drawn across.
class ChecklistGrid : public QWidget {
 public:
  ChecklistGrid(QList<double> weights, QList<QList<QWidget*>> rows)
      : weights_(std::move(weights)), rows_(std::move(rows)) {
    // Goes over rows_, not the parameter, which was emptied by the move above.
    for (const auto& row : rows_)
      for (QWidget* cell : row) cell->setParent(this);
    // The lines are a separate widget on top, because head cells fill their whole rectangle and
    // would cover anything the grid painted itself.
    lines_ = new ChecklistGridLines;
    lines_->setParent(this);
    lines_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines_->raise();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  bool hasHeightForWidth() const override { return true; }
  // Adds up the same row heights that resizeEvent places, so a grid given this height ends exactly
  // at its last line.
  int heightForWidth(int w) const override {
    int h = 0;
    for (int rh : rowHeights(w)) h += rh;
    return h;
  }
  QSize sizeHint() const override {
    return {ReportPdf::kSheetWidth, heightForWidth(ReportPdf::kSheetWidth - 12)};
  }
  // Measured at the present width; 748 is used only while the width is 0.
  QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 748)}; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const QList<double> xs = edges(width());
    const QList<int> hs = rowHeights(width());
    int y = 0;
    lines_->xs = xs;
    // Starts with the top edge; each row then adds its bottom edge, so n rows give n + 1 lines.
    lines_->ys = {0};
    for (qsizetype r = 0; r < rows_.size(); ++r) {
      for (qsizetype i = 0; i < rows_[r].size() && i + 1 < xs.size(); ++i) {
        // The cell's width is the difference of two rounded edges, not a rounded width, so
        // neighbours meet without a gap or an overlap.
        const int x = int(std::round(xs[i]));
        rows_[r][i]->setGeometry(x, y, int(std::round(xs[i + 1])) - x, hs[r]);
      }
      y += hs[r];
      lines_->ys << y;
    }
    lines_->setGeometry(rect());
    // Raised again so the lines stay above the cells after each layout.
    lines_->raise();
  }

 private:
  // The column edges from the left side to the right one.
  QList<double> edges(int w) const {
    // Returns one edge more than there are weights. For weights 5.0, 1.2 and 3.4 at width 748 the
    // sum is 9.6 and the edges are 0, 389.6, 483.1 and 748, which round to columns of 390, 93 and
    // 265. A negative weight counts as 0.
    double sum = 0;
    for (double wt : weights_) sum += std::max(0.0, wt);
    QList<double> out{0};
    double x = 0;
    for (double wt : weights_) {
      // With no positive weight every edge stays at 0, which avoids dividing by zero.
      x += sum > 0 ? w * std::max(0.0, wt) / sum : 0;
      out << x;
    }
    return out;
  }
  QList<int> rowHeights(int w) const {
    const QList<double> xs = edges(w);
    QList<int> out;
    for (const auto& row : rows_) {
      int h = 0;
      for (qsizetype i = 0; i < row.size() && i + 1 < xs.size(); ++i) {
        // Rounded exactly as in resizeEvent. A cell measured even one pixel wider than it is
        // placed could wrap into a line its row has no room for.
        const int cw = int(std::round(xs[i + 1]) - std::round(xs[i]));
        QWidget* cell = row[i];
        h = std::max(h, cell->hasHeightForWidth() ? cell->heightForWidth(cw) : cell->sizeHint().height());
      }
      out << h;
    }
    return out;
  }

  QList<double> weights_;
  QList<QList<QWidget*>> rows_;
  ChecklistGridLines* lines_;
};

// ---- reading the checklist: anything malformed reads as empty ----

const Json& checklistSection(const Json& c, const char* key) { return asList(json::at(c, key)); }
// The tables with fixed rows ask by index without checking the stored length, and lean on json::at
// and asMap to give something empty for a row that is not there.
const Json& checklistRowOf(const Json& list, qsizetype i) { return asMap(json::at(list, i)); }
QString checklistField(const Json& row, const char* key) { return textFormOrEmpty(json::at(row, key)); }
// The unit follows a value only: "3" gets it, while an empty field stays empty instead of showing
// a lone unit.
QString checklistWithHours(const QString& v) { return v.isEmpty() ? QString() : v + kChecklistHours; }

struct ChecklistActual {
  QString shown;
  QString raw;  // what the difference reads
  // False only for a null automatic figure; the difference cell is then left blank.
  bool known = true;
};

// An actual taken from the auto figures.
ChecklistActual checklistAutoActual(const Json& autoFigures, const char* key) {
  // Three cases: null shows the no-data text and counts as unknown, a number is shown through
  // fmtNum, anything else as text through toBn. raw keeps the plain text form in both known cases,
  // so the comparison does not depend on how the figure is displayed.
  const Json& v = json::at(autoFigures, key);
  if (v.is_null()) return {WorkReportPdf::kNoData, QString(), false};
  if (v.is_number()) return {fmtNum(v.get<double>()), textForm(v), true};
  return {toBn(textForm(v)), textForm(v), true};
}

// The difference cell: green when the target is reached, red below it.
QWidget* checklistDiffCell(const QString& target, const ChecklistActual& actual) {
  // Without an actual there is nothing to compare, so the cell stays empty even when a target is
  // set.
  if (!actual.known) return WorkReportPdf::_cell(QString());
  const auto t = parseNum(target);
  const auto a = parseNum(actual.raw);
  QColor colour;
  // Coloured only when both sides parse as numbers: target 10 with actual 10 is green, with 9 red.
  // If either is other text, the colour stays invalid and _cell falls back to its normal ink.
  if (t && a) colour = *a >= *t ? WorkReportPdf::kGreen : WorkReportPdf::kRed;
  return WorkReportPdf::_cell(diffText(target, actual.raw), false, colour);
}

// centred holds column indices counted from 0, so {3} centres the fourth heading.
QList<QWidget*> checklistHead(const QStringList& heads, const QSet<int>& centred = {}) {
  QList<QWidget*> out;
  for (qsizetype i = 0; i < heads.size(); ++i)
    out << WorkReportPdf::_cell(heads[i], true, {},
                                centred.contains(int(i)) ? Qt::AlignHCenter : Qt::AlignLeft);
  return out;
}

// The heading is simply the first of the rows, so each caller starts its list with checklistHead.
// What is in after goes below the table in the given order.
QWidget* checklistSheet(const QString& title, const QList<double>& weights,
                        const QList<QList<QWidget*>>& rows, const QList<QWidget*>& after = {}) {
  QList<QWidget*> parts{WorkReportPdf::_title(title), WorkReportPdf::_table(weights, rows)};
  parts << after;
  return Rp::column(parts);
}

QWidget* checklistDecisionLine(const Json& decision, const PeriodWords& words) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(checklistText(words.adjective + QStringLiteral(" সিদ্ধান্ত:  "), kChecklistText, 700), 0,
                 Qt::AlignVCenter);
  for (int k = 0; k < 3; ++k) {
    // Compared as a double, so a stored 1 and 1.0 both tick the second box. Null, text, 1.5 or 3
    // match no index and leave all three empty; two boxes can never be ticked together.
    const bool ticked = decision.is_number() && decision.get<double>() == k;
    auto* box =
        new ChecklistMark(ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                          WorkReportPdf::kInk, 17, 0);
    box->setObjectName(ticked ? QStringLiteral("decisionTicked") : QStringLiteral("decisionEmpty"));
    // The mark fixes only its height; without a fixed width the layout could stretch it and push
    // the box away from its label.
    box->setFixedWidth(17);
    row->addWidget(box, 0, Qt::AlignVCenter);
    row->addSpacing(3);
    row->addWidget(checklistText(wc::kDecisions[k], kChecklistText, 400), 0, Qt::AlignVCenter);
    row->addSpacing(14);
  }
  // Takes the leftover width, so the choices stay packed at the left.
  row->addStretch(1);
  return line;
}

}  // namespace

// ---- building blocks ----

QWidget* WorkReportPdf::_title(const QString& text) {
  return Rp::column({Rp::space(4), checklistText(text, 15, 800, RpStyle::gold), Rp::space(6)});
}

QWidget* WorkReportPdf::_line2(const QString& text, bool bold) {
  return Rp::column({Rp::space(6), checklistText(text, kChecklistText, bold ? 700 : 400)});
}

// Makes head and body cells alike: head gives bold text on cream. An invalid colour becomes kInk,
// so callers such as checklistDiffCell can pass theirs unchecked.
QWidget* WorkReportPdf::_cell(const QString& text, bool head, const QColor& color, Qt::Alignment align) {
  // A blank keeps the row's height when the cell is empty.
  auto* t = checklistText(text.isEmpty() ? QStringLiteral(" ") : text, kChecklistText, head ? 700 : 400,
                          color.isValid() ? color : kInk, align);
  return new ChecklistCellBox(t, head ? RpStyle::cream : QColor());
}

// Only a real boolean counts as an answer; null, a number or the text "true" shows the dash. Both
// results bring their own 5 px above and below, since they stand in the grid without a cell box.
QWidget* WorkReportPdf::_tri(const Json& value) {
  if (value.is_boolean()) {
    const bool yes = value.get<bool>();
    auto* mark = new ChecklistMark(yes ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                                   yes ? kGreen : kRed, 17, 5);
    mark->setObjectName(yes ? QStringLiteral("triYes") : QStringLiteral("triNo"));
    return mark;
  }
  auto* holder = Rp::column({Rp::space(5),
                             checklistText(QStringLiteral("—"), kChecklistText, 400, kGrid, Qt::AlignHCenter),
                             Rp::space(5)});
  holder->setObjectName(QStringLiteral("triNone"));
  return holder;
}

QWidget* WorkReportPdf::_table(const QList<double>& weights, const QList<QList<QWidget*>>& rows) {
  return new ChecklistGrid(weights, rows);
}

// ---- sheets ----

QList<QWidget*> WorkReportPdf::buildSheets(const Json& autoFigures, const WorkChecklist& c,
                                           const QString& fillerName, const QString& from, const QString& to,
                                           const PeriodWords& words) {
  // The order of appending is the order of the sheets. The widgets are handed to the caller, who
  // passes them on to the export.
  QList<QWidget*> sheets;
  // The row labels of s3 and s5 go through this, because their wording depends on the period; the
  // other tables use theirs as they stand.
  const auto label = [&](const QString& l) { return wc::checklistLabel(l, words.inThis); };

  // 1: header.
  {
    // Kept as text first, so an empty date shows a dash and bnDate is not called for it.
    const QString review = textFormOrEmpty(json::at(c, "review_date"));
    sheets << Rp::column({
        checklistText(QStringLiteral("ভেলুমান"), 22, 800, RpStyle::gold, Qt::AlignHCenter),
        Rp::space(2),
        checklistText(words.adjective + QStringLiteral(" কাজের হিসাব ও অপচয় শনাক্তকরণ ফরম"), 16, 800, {},
                      Qt::AlignHCenter),
        Rp::space(8),
        checklistText(QStringLiteral("সময়কাল: ") + bnDate(from) + QStringLiteral(" থেকে ") + bnDate(to) +
                          QStringLiteral(" পর্যন্ত"),
                      kChecklistText, 700),
        _line2(QStringLiteral("ফরম পূরণ করেছেন: ") +
                   (fillerName.isEmpty() ? QStringLiteral("—") : fillerName) +
                   QStringLiteral("        পর্যালোচনার তারিখ: ") +
                   (review.isEmpty() ? QStringLiteral("—") : bnDate(review)),
               true),
        _line2(QStringLiteral("ব্যবহারবিধি: লক্ষ্য ও বাস্তব সংখ্যা লিখুন। প্রযোজ্য যাচাইয়ের ঘরে ✓ বা ✗ দিন। কোনো "
                              "কাজের লক্ষ্য নির্ধারিত না থাকলে “নির্ধারিত ছিল না” লিখুন।")),
    });
  }

  // 2: s1, eight rows whatever is stored.
  {
    const Json& s1 = checklistSection(c, "s1");
    QList<QList<QWidget*>> rows{checklistHead(
        {QStringLiteral("কাজ"), words.adjective + QStringLiteral(" লক্ষ্য"), QStringLiteral("বাস্তবে হয়েছে"),
         QStringLiteral("লক্ষ্য পূরণ?"), QStringLiteral("মন্তব্য/ঘাটতির কারণ")},
        {3})};
    // A fixed count, so fewer stored rows still give a full table and stored rows beyond the
    // eighth are not printed.
    for (int i = 0; i < 8; ++i) {
      const Json& r = checklistRowOf(s1, i);
      // The last row's name is completed by s1_other, which lies at the top level of the checklist
      // and not inside s1. The brackets appear even when it is empty.
      const QString name =
          i == 7 ? wc::kS1Rows[7] + QStringLiteral(" (") + textFormOrEmpty(json::at(c, "s1_other")) + u')'
                 : wc::kS1Rows[i];
      rows << QList<QWidget*>{_cell(name), _cell(checklistField(r, "t")), _cell(checklistField(r, "a")),
                              _tri(json::at(r, "ok")), _cell(checklistField(r, "n"))};
    }
    sheets << checklistSheet(wc::kS1Title, {3.2, 1.3, 1.3, 1.1, 2.6}, rows);
  }

  // 3: s2.
  {
    const Json& s2 = checklistSection(c, "s2");
    QList<QList<QWidget*>> rows{checklistHead(
        {QStringLiteral("যাচাইয়ের বিষয়"), QStringLiteral("হ্যাঁ/না"), QStringLiteral("মন্তব্য")}, {1})};
    for (int i = 0; i < 6; ++i) {
      const Json& r = checklistRowOf(s2, i);
      rows << QList<QWidget*>{_cell(wc::kS2Rows[i]), _tri(json::at(r, "ok")), _cell(checklistField(r, "n"))};
    }
    sheets << checklistSheet(wc::kS2Title, {5.0, 1.2, 3.4}, rows);
  }

  // 4: s3, the first three actuals from the period's figures.
  {
    const Json& s3 = checklistSection(c, "s3");
    QList<QList<QWidget*>> rows{
        checklistHead({QStringLiteral("পরিমাপ"), words.adjective + QStringLiteral(" লক্ষ্য"),
                       QStringLiteral("বাস্তব ফল"), QStringLiteral("লক্ষ্য থেকে পার্থক্য")})};
    for (int i = 0; i < 7; ++i) {
      const Json& r = checklistRowOf(s3, i);
      const QString target = checklistField(r, "t");
      ChecklistActual actual;
      // For rows 0 to 2 a stored "a" is not read at all; the automatic figure is the only source.
      if (i < 3) {
        actual = checklistAutoActual(autoFigures, wc::kS3AutoKeys[i]);
      } else {
        // A typed actual is shown and compared as the same text. known stays true, so even an
        // empty one goes on to diffText.
        actual.shown = checklistField(r, "a");
        actual.raw = actual.shown;
      }
      rows << QList<QWidget*>{_cell(label(wc::kS3Rows[i])), _cell(target), _cell(actual.shown),
                              checklistDiffCell(target, actual)};
    }
    sheets << checklistSheet(
        wc::kS3Title, {3.6, 1.4, 1.6, 1.8}, rows,
        {_line2(QStringLiteral("নোট: আপলোড, রিভিউয়ে আসা ও মান যাচাইয়ে উত্তীর্ণ গল্পের বাস্তব সংখ্যা "
                               "অ্যাপের ডেটা থেকে স্বয়ংক্রিয়ভাবে বসেছে।"))});
  }

  // 5: s4, hours with the overtime and the total.
  {
    const Json& s4 = checklistSection(c, "s4");
    QList<QList<QWidget*>> rows{
        checklistHead({QStringLiteral("কাজের ধরন"), QStringLiteral("আনুমানিক/লক্ষ্য সময়"),
                       QStringLiteral("বাস্তবে ব্যয়"), QStringLiteral("অতিরিক্ত সময়")})};
    double total = 0;
    for (int i = 0; i < 6; ++i) {
      const Json& r = checklistRowOf(s4, i);
      const QString p = checklistField(r, "p"), a = checklistField(r, "a");
      const QString name =
          i == 5 ? wc::kS4Rows[5] + QStringLiteral(": ") + textFormOrEmpty(json::at(c, "s4_other"))
                 : wc::kS4Rows[i];
      const auto pn = parseNum(p), an = parseNum(a);
      // Each actual that parses counts, with or without a planned time beside it: 7.5, 4 and a
      // word add up to 11.5.
      if (an) total += *an;
      QWidget* over = _cell(QString());
      // Overtime needs both numbers. Planned 5 and actual 7.5 give 2.5 in red; actual 4 gives -1
      // in normal ink, as does a difference of 0.
      if (pn && an) {
        const double d = *an - *pn;
        over = _cell(fmtNum(d) + kChecklistHours, false, d > 0 ? kRed : kInk);
      }
      rows << QList<QWidget*>{_cell(name), _cell(checklistWithHours(p)), _cell(checklistWithHours(a)), over};
    }
    const QString avoid = textFormOrEmpty(json::at(c, "s4_avoid"));
    // Exactly three entries are printed below, whatever the list holds. The qsizetype casts there
    // matter: json::at also takes a text key, and a bare 0 could equally be read as a null
    // pointer.
    const Json& top = checklistSection(c, "s4_top");
    sheets << checklistSheet(
        wc::kS4Title, {3.8, 1.6, 1.4, 1.4}, rows,
        {_line2(words.inThis + QStringLiteral(" লেখকদের পেছনে মোট সময়: ") + fmtNum(total) +
                    QStringLiteral(" ঘণ্টা    এর মধ্যে পুনরাবৃত্ত/এড়ানো যেত এমন সময়: ") +
                    (avoid.isEmpty() ? QStringLiteral("—") : avoid + kChecklistHours),
                true),
         _line2(QStringLiteral("সবচেয়ে বেশি সময় নিয়েছে এমন ১–৩টি বিষয়: ১) ") +
                textFormOrEmpty(json::at(top, qsizetype(0))) + QStringLiteral("   ২) ") +
                textFormOrEmpty(json::at(top, qsizetype(1))) + QStringLiteral("   ৩) ") +
                textFormOrEmpty(json::at(top, qsizetype(2))))});
  }

  // 6: s5, the actuals from the period's figures, then the two checks.
  {
    const Json& s5 = checklistSection(c, "s5");
    QList<QList<QWidget*>> rows{
        checklistHead({QStringLiteral("পরিমাপ/কাজ"), words.adjective + QStringLiteral(" লক্ষ্য"),
                       QStringLiteral("বাস্তব ফল"), QStringLiteral("পার্থক্য/মন্তব্য")})};
    for (int i = 0; i < 3; ++i) {
      const QString target = checklistField(checklistRowOf(s5, i), "t");
      const ChecklistActual actual = checklistAutoActual(autoFigures, wc::kS5AutoKeys[i]);
      rows << QList<QWidget*>{_cell(label(wc::kS5Rows[i])), _cell(target), _cell(actual.shown),
                              checklistDiffCell(target, actual)};
    }
    // These two answers are maps at the top level of the checklist, beside s5 and not in it.
    const Json& fb = asMap(json::at(c, "s5_fb"));
    const Json& qa = asMap(json::at(c, "s5_qa"));
    // The check rows reuse the table's columns: the mark stands under the target, the note under
    // the actual, and an empty cell fills the fourth column.
    rows << QList<QWidget*>{
        _cell(QStringLiteral("গল্প পড়া/পাঠক প্রতিক্রিয়া থেকে পাওয়া তথ্য যাচাই")), _tri(json::at(fb, "ok")),
        _cell(QStringLiteral("কী দেখা হয়েছে: ") + checklistField(fb, "n")), _cell(QString())};
    rows << QList<QWidget*>{_cell(QStringLiteral("পাঠকদের প্রশ্ন/সমস্যার উত্তর দেওয়া হয়েছে")),
                            _tri(json::at(qa, "ok")),
                            _cell(QStringLiteral("মন্তব্য: ") + checklistField(qa, "n")), _cell(QString())};
    sheets << checklistSheet(
        wc::kS5Title, {3.8, 1.3, 1.9, 1.7}, rows,
        {_line2(QStringLiteral("নোট: যে ডেটা অ্যাপে/প্ল্যাটফর্মে দেখা যায় না, তা অনুমান করে লিখবেন না; "
                               "“ডেটা পাওয়া যায়নি” লিখুন।"))});
  }

  // 7: s6, every stored row.
  {
    QList<QList<QWidget*>> rows{
        checklistHead({QStringLiteral("মার্কেটিং করা গল্প"), QStringLiteral("প্রচারের পরিমাণ"),
                       QStringLiteral("যে ফল মাপা হয়েছে"), QStringLiteral("সিদ্ধান্ত/মন্তব্য")})};
    // The stored list alone decides the number of rows here, so an empty one leaves just the
    // heading row. asMap lets an item of the wrong kind give a row of blanks.
    for (const Json& item : checklistSection(c, "s6")) {
      const Json& r = asMap(item);
      rows << QList<QWidget*>{_cell(checklistField(r, "story")), _cell(checklistField(r, "posts")),
                              _cell(checklistField(r, "result")), _cell(checklistField(r, "decision"))};
    }
    sheets << checklistSheet(wc::kS6Title, {2.4, 1.8, 2.4, 2.4}, rows);
  }

  // 8: s7, every stored row.
  {
    QList<QList<QWidget*>> rows{
        checklistHead({QStringLiteral("প্রয়োজনীয় কাজের বাইরের কাজ"), QStringLiteral("ব্যয়িত সময়"),
                       QStringLiteral("ব্যবসার লক্ষ্যে অবদান?"), QStringLiteral("বন্ধ/কমানো/চালু রাখার সিদ্ধান্ত")},
                      {2})};
    for (const Json& item : checklistSection(c, "s7")) {
      const Json& r = asMap(item);
      rows << QList<QWidget*>{_cell(checklistField(r, "act")),
                              _cell(checklistWithHours(checklistField(r, "hours"))), _tri(json::at(r, "ok")),
                              _cell(checklistField(r, "decision"))};
    }
    sheets << checklistSheet(wc::kS7Title, {3.0, 1.4, 1.6, 2.6}, rows);
  }

  // 9: s8, the four questions, the total, the fifth question.
  {
    // Unlike the other sections, s8 is a map: the answers are the list under "q" and the wasted
    // time is in "total".
    const Json& s8 = asMap(json::at(c, "s8"));
    const Json& q = asList(json::at(s8, "q"));
    QList<QList<QWidget*>> rows{checklistHead({QStringLiteral("প্রশ্ন"), QStringLiteral("উত্তর")})};
    for (int i = 0; i < 4; ++i)
      rows << QList<QWidget*>{_cell(wc::kS8Questions[i]), _cell(textFormOrEmpty(json::at(q, i)))};
    // The total stands between the fourth and fifth question, which is why the loop stops at 4 and
    // the last question is added by hand.
    rows << QList<QWidget*>{_cell(words.inThis + QStringLiteral(" আনুমানিক অপচয় হওয়া মোট সময়")),
                            _cell(checklistWithHours(checklistField(s8, "total")))};
    rows << QList<QWidget*>{_cell(wc::kS8Questions[4]), _cell(textFormOrEmpty(json::at(q, 4)))};
    sheets << checklistSheet(wc::s8Title(words.adjective), {3.2, 4.8}, rows);
  }

  // 10: s9, every stored row, the decision and the remarks.
  {
    QList<QList<QWidget*>> rows{
        checklistHead({QStringLiteral("ক্রম"), QStringLiteral("সবচেয়ে জরুরি কাজ"),
                       QStringLiteral("পরিমাপযোগ্য লক্ষ্য"), QStringLiteral("দায়িত্বপ্রাপ্ত")},
                      {0})};
    // The number shown is the row's place in the stored list, counted from 1; nothing stored is
    // read for it, so reordering the list renumbers the rows.
    qint64 n = 0;
    for (const Json& item : checklistSection(c, "s9")) {
      const Json& r = asMap(item);
      rows << QList<QWidget*>{_cell(toBn(++n), false, {}, Qt::AlignHCenter), _cell(checklistField(r, "task")),
                              _cell(checklistField(r, "target")), _cell(checklistField(r, "owner"))};
    }
    sheets << checklistSheet(
        QStringLiteral("৯. ") + words.nextOf + QStringLiteral(" অগ্রাধিকার"), {0.7, 4.0, 2.0, 1.6}, rows,
        {Rp::space(8), checklistDecisionLine(json::at(c, "decision"), words),
         _line2(QStringLiteral("অতিরিক্ত মন্তব্য: ") + textFormOrEmpty(json::at(c, "extra")))});
  }
  return sheets;
}

// ---- export ----

QString WorkReportPdf::sanitize(const QString& text, bool keepHyphen) {
  // Keeps ASCII letters, digits and the Bengali block U+0980 to U+09FF, and turns each run of
  // anything else into one underscore: "a  b/c" becomes "a_b_c" and "/x." becomes "_x_". A hyphen
  // is kept only on request, so "a-b" otherwise gives "a_b". Empty text stays empty.
  QString out;
  bool inRun = false;
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    const bool keep = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                      (u >= 0x0980 && u <= 0x09FF) || (keepHyphen && u == u'-');
    if (keep) {
      out += ch;
      // Ends the run, so the next unwanted character gets an underscore of its own.
      inRun = false;
    } else if (!inRun) {
      out += u'_';
      inRun = true;
    }
  }
  return out;
}

QString WorkReportPdf::fileName(const QString& period, const QString& from, const QString& fillerName) {
  // The period key and the day come from the service: cleaned too, so no "/" or ".." reaches the
  // path; their hyphens stay.
  QString name =
      QStringLiteral("Vellumo_Work_Checklist_") + sanitize(period, true) + u'_' + sanitize(from, true);
  // Left out together with its underscore when there is no name. Hyphens in the name are replaced
  // here: period "p-1", day "d-2" and name "a-b" end in "p-1_d-2_a_b.pdf".
  if (!fillerName.isEmpty()) name += u'_' + sanitize(fillerName);
  return name + QStringLiteral(".pdf");
}

QString WorkReportPdf::shareSubject(const QString& from) {
  return QStringLiteral("Vellumo কাজের চেকলিস্ট — ") + bnDate(from);
}

ReportCapture WorkReportPdf::captureSettings() {
  ReportCapture s;
  s.waitMs = 250;
  s.pixelRatio = 2.2;
  // The same number as kChecklistText but not tied to it: changing one leaves the other as it is.
  s.fontPx = 12.5;
  return s;
}

// The parameters are taken by value because a coroutine can suspend: copies live in its frame,
// while references could outlive what they point to. A text result from the building step means
// failure; after that the result is whatever exportWith returns.
QCoro::Task<std::optional<QString>> WorkReportPdf::exportAndShare(QWidget* context, Json autoFigures,
                                                                  WorkChecklist checklist, QString fillerName,
                                                                  QString from, QString period, QString to) {
  QList<QWidget*> sheets;
  // Covers the building of the sheets only; an exception from the export below is not caught here.
  try {
    sheets = buildSheets(autoFigures, checklist, fillerName, from, to, PeriodWords::of(period));
  } catch (const std::exception& e) {
    qDeleteAll(sheets);
    co_return ReportPdf::kFailed + QString::fromLocal8Bit(e.what());
  }
  // The move hands the list of sheets to the export, so it must not be used here afterwards.
  co_return co_await ReportPdf::exportWith(context, fileName(period, from, fillerName), std::move(sheets),
                                           shareSubject(from), captureSettings());
}
