#include "person.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "kit_metrics.h"
#include "gold_paint.h"
#include "palette.h"

namespace crm_lux {

namespace {
constexpr double kAvatar = 34;

QFont trailingFont() { return luxFont(11.5, 900); }
}  // namespace

// ---- LuxAvatar ----

QString LuxAvatar::letterOf(const Json& name) {
  const QString text = (name.is_null() ? QStringLiteral("?") : textForm(name)).trimmed();
  if (text.isEmpty()) return QStringLiteral("?");
  // The first character as a reader counts it: a letter with the marks that sit on it (not a
  // vowel sign that takes its own place, so "পাঠক" gives "প"), a flag, an emoji with its modifiers
  // and joined parts. QTextBoundaryFinder answers extended clusters, and in this Qt splits a flag
  // followed by Bengali text, so the rule is kept here.
  const QList<uint> cps = text.toUcs4();
  auto isRegional = [](uint c) { return c >= 0x1F1E6 && c <= 0x1F1FF; };
  auto joins = [](uint c) {
    const QChar::Category cat = QChar::category(char32_t(c));
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x200C;
  };
  qsizetype n = 1;
  if (isRegional(cps[0]) && cps.size() > 1 && isRegional(cps[1])) n = 2;
  while (n < cps.size()) {
    if (joins(cps[n])) {
      ++n;
    } else if (cps[n] == 0x200D && n + 1 < cps.size()) {
      n += 2;  // a joiner and the part it joins
    } else {
      break;
    }
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), n);
}

LuxAvatar::LuxAvatar(const Json& name, const QColor& color, double size, QWidget* parent)
    : PaintedWidget(parent), letter_(letterOf(name)), color_(color), size_(std::max(0.0, size)) {
  setFixedSize(sizeHint());
}

QSize LuxAvatar::sizeHint() const { return {up(size_), up(size_)}; }

void LuxAvatar::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = color_.isValid() ? color_ : lux.gold();
  const QRectF outer(0, 0, size_, size_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(sweepGradient(outer.center(), {{0.0, c}, {0.5, withAlphaPct(c, 20)}, {1.0, c}}));
  p.drawEllipse(outer);
  const QRectF inner = outer.adjusted(1.6, 1.6, -1.6, -1.6);
  if (inner.width() <= 0) return;
  p.setBrush(lux.panel());
  p.drawEllipse(inner);
  p.setFont(luxFont(0.4 * size_, 900));
  p.setPen(c);
  p.drawText(outer, Qt::AlignCenter, letter_);
}

// ---- LuxPersonRow ----

void LuxAvatar::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

LuxPersonRow::LuxPersonRow(const Json& name, const QString& subtitle, const QString& trailing,
                           std::function<void()> onTap, const QColor& color, const QColor& trailingColor,
                           QWidget* parent)
    : LuxTapWidget(parent),
      name_(textFormOrEmpty(name), luxFont(13, 800), 0, 1),
      subtitle_(subtitle, luxFont(10.6), 1.35, 2),
      trailing_(trailing),
      trailingColor_(trailingColor),
      avatar_(new LuxAvatar(name, color, kAvatar, this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  if (onTap) setOnTap(std::move(onTap));
}

double LuxPersonRow::trailingWidth() const {
  return trailing_.isEmpty() ? 0 : QFontMetricsF(trailingFont()).horizontalAdvance(trailing_);
}

// Inner space 2 × 7; avatar, 11, the text column, 6, the trailing text, the chevron.
double LuxPersonRow::textWidth(double w) const {
  return std::max(0.0, w - 4 - kAvatar - 11 - 6 - trailingWidth() - 18);
}

double LuxPersonRow::textHeight(double w) const {
  double h = name_.lineBox();
  if (!subtitle_.text().isEmpty()) h += subtitle_.sizeFor(textWidth(w)).height();
  return h;
}

int LuxPersonRow::heightForWidth(int w) const {
  // The texts never change: a height once laid out for a width stands (layouts ask for it often).
  if (const auto it = heights_.constFind(w); it != heights_.cend()) return *it;
  if (heights_.size() >= 4) heights_.clear();
  return *heights_.insert(w, up(14 + std::max(kAvatar, textHeight(w))));
}

QSize LuxPersonRow::sizeHint() const { return {320, heightForWidth(320)}; }

QSize LuxPersonRow::minimumSizeHint() const { return {120, heightForWidth(320)}; }

void LuxPersonRow::resizeEvent(QResizeEvent*) { avatar_->move(2, int(std::round((height() - kAvatar) / 2))); }

void LuxPersonRow::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const double w = width();
  const double h = height();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintInk(p, 12);

  const double tx = 2 + kAvatar + 11;
  const double tw = textWidth(w);
  double y = (h - textHeight(w)) / 2;
  name_.paint(p, {tx, y}, tw, lux.ink());
  y += name_.lineBox();
  if (!subtitle_.text().isEmpty()) subtitle_.paint(p, {tx, y}, tw, lux.muted());

  double x = w - 2 - 18;
  drawIcon(p, QRectF(x, (h - 18) / 2, 18, 18), QStringLiteral("chevron_right"), lux.muted(), 18);
  if (!trailing_.isEmpty()) {
    const double trw = trailingWidth();
    x -= trw;
    const auto t = luxTextFor(trailing_, trailingFont(), 0, 1);
    t->paint(p, {x, (h - t->lineBox()) / 2}, trw + 1,
             trailingColor_.isValid() ? trailingColor_ : lux.goldText());
  }
}

}  // namespace crm_lux
