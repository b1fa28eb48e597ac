/*
 * Turns a dark flag into concrete colours, fonts and shadows, and writes percentages and stamps in
 * Bengali. Most colour roles are a dark and a light value passed through pick; the tone functions
 * combine those roles, and the text styles take the text or muted role when given no valid colour.
 * The two containers at the end depend on layout instead: the grid runs one routine for measuring
 * and placing, and the theme host asks its builder again on a mode change and passes size
 * questions to what it got.
 */
#include "pu_look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "theme/app_theme.h"
#include "widgets/gold/format.h"
#include "widgets/gold/palette.h"

QFont PuTextStyle::font() const {
  QFont f = crm_lux::luxFont(size, weight);
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return f;
}

Pu Pu::now() { return Pu(ThemeNotifier::isDarkMode.value()); }

// The constants are 0xAARRGGBB and fromRgba keeps the alpha byte, so the dark tints stay
// translucent: 0x24 is 36 of 255, about 14 percent. fromRgb would make them opaque.
QColor Pu::pick(quint32 dark, quint32 light) const { return QColor::fromRgba(isDark ? dark : light); }

QColor Pu::bg() const { return pick(0xFF0B1020, 0xFFF5F6F8); }
QColor Pu::surface() const { return pick(0xFF111729, 0xFFFFFFFF); }
QColor Pu::sunken() const { return pick(0xFF0E1426, 0xFFF2F4F7); }
QColor Pu::line() const { return pick(0xFF232C42, 0xFFE4E7EC); }
QColor Pu::strongLine() const { return pick(0xFF2F3A55, 0xFFD0D5DD); }
QColor Pu::text() const { return pick(0xFFF2F4F7, 0xFF101828); }
QColor Pu::softText() const { return pick(0xFFC3CAD9, 0xFF475467); }
QColor Pu::mutedText() const { return pick(0xFF8C96AB, 0xFF667085); }
QColor Pu::accent() const { return pick(0xFF818CF8, 0xFF4F46E5); }
QColor Pu::onAccent() const { return pick(0xFF0B1020, 0xFFFFFFFF); }
QColor Pu::accentTint() const { return pick(0x24818CF8, 0xFFEEF2FF); }
QColor Pu::accentInk() const { return pick(0xFFC7D2FE, 0xFF3730A3); }
QColor Pu::dangerTint() const { return pick(0x29D03B3B, 0xFFFEF3F2); }
QColor Pu::dangerInk() const { return pick(0xFFFCA5A5, 0xFFB42318); }
QColor Pu::grid() const { return pick(0xFF1E2740, 0xFFEAECF0); }

BoxShadows Pu::shadowSm() const {
  const QColor c = isDark ? withAlphaPct(Qt::black, 40) : withAlphaPct(QColor::fromRgba(0xFF101828), 6);
  return {BoxShadow{c, {0, 1}, 2, 0}};
}

BoxShadows Pu::shadowLg() const {
  const QColor c = isDark ? withAlphaPct(Qt::black, 60) : withAlphaPct(QColor::fromRgba(0xFF101828), 16);
  return {BoxShadow{c, {0, 12}, 28, -8}};
}

PuTextStyle Pu::num(double size, PuStyleArgs a) const {
  return {a.c.isValid() ? a.c : text(), size, a.w, 1.3, -0.2};
}

PuTextStyle Pu::small(QColor c) const { return {c.isValid() ? c : mutedText(), 12, 400, 1.45, 0}; }

PuTextStyle Pu::h(double size, PuStyleArgs a) const {
  return {a.c.isValid() ? a.c : text(), size, a.w, 1.3, 0};
}

PuTextStyle Pu::body(QColor c, double size) const { return {c, size, 400, 1.5, 0}; }

QColor Pu::group(const QString& key) const {
  struct Entry {
    const char* key;
    quint32 dark, light;
  };
  static const Entry kGroups[] = {
      {"nurture", 0xFF3987E5, 0xFF2A78D6}, {"convert", 0xFFD95926, 0xFFEB6834},
      {"after", 0xFF199E70, 0xFF1BAF7A},   {"loyal", 0xFF9085E9, 0xFF6250D6},
      {"winback", 0xFFD55181, 0xFFE87BA4}, {"season", 0xFFC98500, 0xFFEDA100},
  };
  // The match is exact and case-sensitive; a key outside the table falls through to the accent.
  for (const Entry& e : kGroups)
    if (key == QLatin1String(e.key)) return pick(e.dark, e.light);
  return accent();
}

// Good, warn and crit have one colour for both modes, while neutral and primary share the accent,
// which does follow the mode.
QColor Pu::toneAccent(PuTone tone) const {
  switch (tone) {
    case PuTone::good:
      return QColor::fromRgba(0xFF0CA30C);
    case PuTone::warn:
      return QColor::fromRgba(0xFFFAB219);
    case PuTone::crit:
      return QColor::fromRgba(0xFFD03B3B);
    case PuTone::neutral:
    case PuTone::primary:
      break;
  }
  return accent();
}

QColor Pu::toneFill(PuTone tone) const {
  switch (tone) {
    case PuTone::good:
      return pick(0x240CA30C, 0xFFECFDF3);
    case PuTone::warn:
      return pick(0x24FAB219, 0xFFFFFAEB);
    case PuTone::crit:
      return dangerTint();
    case PuTone::neutral:
      return sunken();
    case PuTone::primary:
      break;
  }
  return accentTint();
}

QColor Pu::toneInk(PuTone tone) const {
  switch (tone) {
    case PuTone::good:
      return pick(0xFF6CE08A, 0xFF067647);
    case PuTone::warn:
      return pick(0xFFFCD34D, 0xFFB54708);
    case PuTone::crit:
      return dangerInk();
    case PuTone::neutral:
      return softText();
    case PuTone::primary:
      break;
  }
  return accentInk();
}

// ---- text helpers ----

void puDrawLine(QPainter& p, const QString& text, const QFont& font, const QColor& color, QPointF topLeft,
                double width, double height, Qt::Alignment align) {
  if (width <= 0 || text.isEmpty()) return;
  QString line = text;
  // Done before measuring, so the text that is elided is the same single line that is drawn.
  line.replace(u'\n', u' ');
  const QString shown = QFontMetricsF(font).elidedText(line, Qt::ElideRight, width);
  // The save and restore pair gives the caller back its own font and pen.
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.drawText(QRectF(topLeft, QSizeF(width, height)), int(Qt::AlignVCenter | align | Qt::TextSingleLine),
             shown);
  p.restore();
}

QString puPct(const Json& v) {
  if (v.is_null()) return QStringLiteral("—");
  const double n = crm_lux::lxD(v);  // refuses "nan", "inf" and the like: they read as 0
  QString digits;
  // The choice looks at the value before rounding: 9.96 takes the decimal branch and reads ১০.০%,
  // while 10.4 reads ১০%. Negative fractions are below 10 too, so -12.5 keeps its decimal.
  if (n < 10 && n != std::trunc(n)) {
    double r = std::round(n * 10) / 10;  // halves away from zero
    if (r == 0) r = 0;                   // no "-0.0"
    digits = QString::number(r, 'f', 1);
  } else {
    const double r = std::round(n);
    // The bound keeps the cast within qint64; larger values are printed from the double, without
    // an exponent.
    digits = std::fabs(r) < 9e15 ? QString::number(qint64(r)) : QString::number(r, 'f', 0);
  }
  return toBn(digits) + u'%';
}

// The bounds are inclusive and tested upwards, so 18 and 19 are the evening and both ends of the
// day, up to 4 and from 20, give the same word.
QString puDayPart(int hour) {
  if (hour <= 4) return QStringLiteral("রাত");
  if (hour <= 11) return QStringLiteral("সকাল");
  if (hour <= 14) return QStringLiteral("দুপুর");
  if (hour <= 17) return QStringLiteral("বিকাল");
  if (hour <= 19) return QStringLiteral("সন্ধ্যা");
  return QStringLiteral("রাত");
}

namespace {

// Whole-number text as the stamps carry it; fallback when it does not read.
int puStampInt(const QString& s, int fallback) {
  bool ok = false;
  const int n = s.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

}  // namespace

QString puWhen(const Json& v, bool dateOnly) {
  const QString s = textFormOrEmpty(v);
  if (s.size() < 10) return QStringLiteral("—");
  const QStringList parts = s.left(10).split(u'-');
  if (parts.size() != 3) return s;
  // An unreadable month counts as 1 and the clamp keeps the index for bnMonth within 1 to 12. The
  // day is not clamped; an unreadable one shows as 0.
  const int month = std::clamp(puStampInt(parts[1], 1), 1, 12);
  const int day = puStampInt(parts[2], 0);
  const QString date = toBn(QString::number(day)) + u' ' + bnMonth(month, MonthForm::staff);
  // The hour sits at 11 and 12 and the minutes at 14 and 15, so a time needs 16 characters.
  if (dateOnly || s.size() < 16) return date;
  const int hour = puStampInt(s.mid(11, 2), 0);
  // The double remainder lands in 0 to 11 even for a negative hour, and 0 then becomes 12: hour 18
  // gives 6, hour 0 gives 12.
  int h12 = ((hour % 12) + 12) % 12;
  if (h12 == 0) h12 = 12;
  return date + QStringLiteral(", ") + puDayPart(hour) + u' ' + toBn(QString::number(h12)) + u':' +
         toBn(s.mid(14, 2));
}

// ---- grid ----

PuGrid::PuGrid(const QList<QWidget*>& children, int gap, int maxCols, QWidget* parent)
    : ArrangedBox(children, parent), gap_(std::max(0, gap)), maxCols_(std::max(1, maxCols)) {}

int PuGrid::columnsFor(int width, int maxCols) {
  if (width >= 860) return std::max(1, maxCols);
  if (width >= 520) return std::min(3, std::max(1, maxCols));
  return 2;
}

int PuGrid::arrange(int width, bool place) const {
  const int cols = columnsFor(width, maxCols_);
  const double cellW = std::max(0.0, (width - (cols - 1) * gap_) / double(cols));
  int y = 0;
  int col = 0;
  int rowH = 0;
  QList<QWidget*> row;
  // Closes the current row: places its cells when asked, moves y down and resets the row state. It
  // does nothing on an empty row, so the last call is harmless after a full one.
  auto flush = [&]() {
    if (row.isEmpty()) return;
    if (place) {
      for (int i = 0; i < row.size(); ++i) {
        // Both edges are rounded from the exact position, so errors do not add up. Width 902 with
        // four columns and gap 12 has cells of 216.5, placed 217, 216, 217 and 216 wide, ending at
        // 902.
        const int x = int(std::round(i * (cellW + gap_)));
        const int x2 = int(std::round(i * (cellW + gap_) + cellW));
        row[i]->setGeometry(x, y, x2 - x, rowH);
      }
    }
    y += rowH + gap_;
    row.clear();
    rowH = 0;
    col = 0;
  };
  for (const QPointer<QWidget>& c : children_) {
    // Deleted and hidden children take no cell; the later ones move up.
    if (!c || c->isHidden()) continue;
    // Rounded down, so a placed cell is not narrower than the width its height was measured for.
    const int w = int(std::floor(cellW));
    const int h =
        c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().expandedTo(c->minimumSize()).height();
    rowH = std::max(rowH, h);
    row << c.data();
    if (++col == cols) flush();
  }
  flush();
  // Each closed row added a gap after itself; the last one is taken off, and an empty grid stays
  // at 0.
  return std::max(0, y - gap_);
}

PuGrid* puGrid(const QList<QWidget*>& children, int gap, int maxCols) {
  return new PuGrid(children, gap, maxCols);
}

// ---- theme ----

PuTheme::PuTheme(Builder builder, QWidget* parent) : QWidget(parent), builder_(std::move(builder)) {
  // The layout has to exist before the first rebuild, which adds the content to it.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { rebuild(); });
}

void PuTheme::rebuild() {
  QWidget* made = builder_ ? builder_(Pu::now()) : nullptr;
  // Without this test a reused widget would be deleted below. It also covers having no content
  // before and after.
  if (made == content_) {
    if (made) made->update();
    return;
  }
  if (content_) {
    // deleteLater waits for the event loop, so the old content is hidden now to keep it from
    // showing beside the new one.
    content_->hide();
    content_->deleteLater();
  }
  content_ = made;
  if (made) layout()->addWidget(made);
  updateGeometry();
}

QSize PuTheme::sizeHint() const { return content_ ? content_->sizeHint() : QSize(0, 0); }
QSize PuTheme::minimumSizeHint() const { return content_ ? content_->minimumSizeHint() : QSize(0, 0); }
bool PuTheme::hasHeightForWidth() const { return content_ && content_->hasHeightForWidth(); }
int PuTheme::heightForWidth(int w) const { return content_ ? content_->heightForWidth(w) : 0; }
