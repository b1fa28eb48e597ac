/*
 * Shows a reader's certificates as a scrolling page: a hero card with the level reached, a strip
 * of genre chips and a grid of tiles, with other content in their place while loading, after a
 * failure or when the list is empty. _load() fetches the records and settles the state, and
 * rebuild() turns that state into widgets from scratch; selectGenre() takes a shorter path and
 * lays just the grid again. Tiles are made through tileFor() from the snapshot addGrid() took, and
 * each joins one shared animation driver that bobs the covers. The level, text and size functions
 * hold no state, so painters, tiles and grid agree on their numbers.
 */
#include "certificates_tab.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "widgets/certificate/cert_motion.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "services/api_reply.h"
#include "services/nav_requests.h"
#include "services/reading_api.h"
#include "theme/app_theme.h"
#include "widgets/certificate/cert_texts.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_motion.h"

namespace {

// The chip strip has no scroll bar: a wheel turn (down or sideways) moves it along while it has room
// that way, and a drag of the strip moves it too; a press that became a drag taps no chip.
class CtStripMouse : public QObject {
 public:
  // The area is also the QObject parent, so the filter is freed with it and needs no owner of its
  // own.
  explicit CtStripMouse(QScrollArea* area) : QObject(area), area_(area) {}
  void watch(QWidget* w) { w->installEventFilter(this); }

 protected:
  // The bar is asked for only on the events that move it: a chip's destruction sends events here while
  // the area is already half torn down.
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning true keeps the event from the watched widget. The press is passed on so that a
    // chip can still take a tap; once a drag has begun, its moves and its release are held back.
    switch (e->type()) {
      case QEvent::Wheel: {
        QScrollBar* bar = area_->horizontalScrollBar();
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint a = we->angleDelta();
        // The axis with the larger turn wins, and a tie goes to the vertical one.
        const int d = std::abs(a.x()) > std::abs(a.y()) ? a.x() : a.y();
        const int was = bar->value();
        // Half the angle becomes pixels with the sign turned: a notch of -120 moves the bar 60
        // forward. The bar clamps the value to its range, which is why an unchanged value below
        // means there was no room left.
        bar->setValue(was - d / 2);
        if (bar->value() == was) return false;  // at its end: the page scrolls instead
        we->accept();
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        // Global coordinates are needed because the chips move under the pointer as the strip
        // scrolls; a position local to a chip would shift with it.
        from_ = me->globalPosition();
        startValue_ = area_->horizontalScrollBar()->value();
        pressed_ = true;
        dragging_ = false;
        return false;
      }
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (!pressed_ || !(me->buttons() & Qt::LeftButton)) return false;
        const double dx = me->globalPosition().x() - from_.x();
        // The start distance counts just until the drag begins. After that even a move back close
        // to the press point goes on steering the strip.
        if (!dragging_ && std::abs(dx) < QApplication::startDragDistance()) return false;
        dragging_ = true;
        // The value is worked out from the press, not added up from move to move, so rounding does
        // not pile up. Pressed at value 40 and dragged 25 to the left, the bar goes to 65.
        area_->horizontalScrollBar()->setValue(startValue_ - int(std::lround(dx)));
        return true;
      }
      case QEvent::MouseButtonRelease: {
        // The flag is read before it is cleared, since the answer decides whether the chip gets to
        // see this release.
        const bool dragged = dragging_;
        pressed_ = dragging_ = false;
        return dragged;
      }
      default:
        return false;
    }
  }

 private:
  QScrollArea* area_;
  QPointF from_;
  int startValue_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
};

const QColor kCtGoldHi = QColor::fromRgba(0xFFF6CF5A);
const QColor kCtGoldLo = QColor::fromRgba(0xFFC8901A);
const QColor kCtBrown = QColor::fromRgba(0xFF3A2606);

// The gradient spans the given box corner to corner, so a small dot and a wide pill each show the
// whole run from light to dark gold.
QLinearGradient ctGold(const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, kCtGoldHi);
  g.setColorAt(1, kCtGoldLo);
  return g;
}

// Alpha is on Qt's scale of 0 to 255, not a percentage: 36 is about 14 percent.
QColor ctWhite(int alpha) { return QColor(255, 255, 255, alpha); }

// A widget inside the list with the list's side padding.
QWidget* ctPadded(QWidget* child, int top, int bottom, int side = 16) {
  // The box starts without a parent and takes over the child through its layout; the caller has to
  // hand the box to an owner.
  auto* box = new QWidget;
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(side, top, side, bottom);
  lay->setSpacing(0);
  lay->addWidget(child);
  return box;
}

// Up to two lines of text in the width, the second cut with an ellipsis.
QString ctTwoLines(const QString& text, const QFont& font, int width) {
  const QFontMetrics fm(font);
  // A width of zero or less gives the text back uncut, as there is nothing to measure against.
  if (width <= 0 || fm.horizontalAdvance(text) <= width) return text;
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString first;
  int used = 0;
  // Words are taken greedily, and used ends as the number of words on the first line. With four
  // words and room for two, the first line gets words 0 and 1 and the rest starts at index 2.
  for (; used < words.size(); ++used) {
    const QString next = first.isEmpty() ? words[used] : first + QLatin1Char(' ') + words[used];
    if (fm.horizontalAdvance(next) > width) break;
    first = next;
  }
  // Reached when even the first word is wider than the line: the text then becomes a single cut
  // line instead of starting with an empty one.
  if (first.isEmpty()) return fm.elidedText(text, Qt::ElideRight, width);
  const QString rest = words.mid(used).join(QLatin1Char(' '));
  return first + QLatin1Char('\n') + fm.elidedText(rest, Qt::ElideRight, width);
}

// A pill of gold gradient with dark brown text (the level of the hero).
class CtGoldPill : public QWidget {
 public:
  CtGoldPill(const QString& text, double size) : text_(text), font_(luxTextFont(size, 800)) {
    setObjectName(QStringLiteral("levelPill"));
    const QFontMetrics fm(font_);
    // Leaves 13 pixels at each side of the text and 5 above and below. The size can be fixed here
    // because the text is not changed later.
    setFixedSize(fm.horizontalAdvance(text_) + 26, fm.height() + 10);
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(ctGold(r));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(kCtBrown);
    p.setFont(font_);
    p.drawText(r, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QFont font_;
};

// The dark card of the hero: gold to indigo in both looks, gold border and glow.
class CtHeroCard : public QWidget {
 public:
  // Margin kept free inside the widget for the glow, since a widget cannot paint outside its own
  // rectangle. heroCard() adds it to the content margins and rebuild() takes it off the side
  // padding: 16 - 10 leaves 6, so the visible card edge still stands 16 from the side.
  static constexpr int kGlow = 10;
  CtHeroCard() { setObjectName(QStringLiteral("certHero")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
    paintBoxShadows(p, box, 28, {BoxShadow{withAlphaPct(kCtGoldHi, 22), QPointF(0, 4), 22, -4}});
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor::fromRgba(0xFF3A2A0C));
    g.setColorAt(0.55, QColor::fromRgba(0xFF1C1530));
    g.setColorAt(1, QColor::fromRgba(0xFF151036));
    p.setBrush(g);
    p.setPen(QPen(withAlphaPct(kCtGoldHi, 55), 1));
    // The half pixel inset puts the 1 pixel border on whole pixels and keeps it inside the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
  }
};

// The four dots of the ladder, their lines, names and threshold pills.
class CtLadder : public QWidget {
 public:
  // k is the highest step reached, 0 to 3, or below 0 when there is none yet; then no dot is gold
  // and the pill of step 0 is marked as the next goal.
  explicit CtLadder(int k) : k_(k) {
    setObjectName(QStringLiteral("certLadder"));
    setFixedHeight(76);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double cy = 12;
    // Centre of the i-th quarter of the width: at 400 pixels the dots sit at 50, 150, 250 and 350.
    auto cx = [w](int i) { return w * (i + 0.5) / 4.0; };
    for (int i = 1; i < 4; ++i) {
      // The 12 pixels clear the largest dot, whose radius is 11. At a width of 400 the first line
      // runs from 62 to 138; in a very narrow widget the length would turn negative, hence the
      // clamp to 0.
      const double x0 = cx(i - 1) + 12, x1 = cx(i) - 12;
      const QRectF line(x0, cy - 1.5, std::max(0.0, x1 - x0), 3);
      p.setPen(Qt::NoPen);
      // Line i leads into dot i, so it is gold exactly when that dot has been reached.
      if (i <= k_) {
        QLinearGradient g(line.topLeft(), line.topRight());
        g.setColorAt(0, kCtGoldLo);
        g.setColorAt(1, kCtGoldHi);
        p.setBrush(g);
      } else {
        p.setBrush(ctWhite(36));
      }
      p.drawRoundedRect(line, 1.5, 1.5);
    }
    const QFont nameFont = luxTextFont(11, 700);
    const QFont pillFont = luxTextFont(10, 800);
    for (int i = 0; i < 4; ++i) {
      const bool reached = i <= k_;
      const bool current = i == k_;
      const double d = current ? 22 : 16;
      const QRectF dot(cx(i) - d / 2, cy - d / 2, d, d);
      if (current) {
        QRadialGradient glow(dot.center(), d / 2 + 12);
        QColor c = kCtGoldHi;
        c.setAlpha(153);
        glow.setColorAt(0.4, c);
        c.setAlpha(0);
        glow.setColorAt(1, c);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(dot.center(), d / 2 + 12, d / 2 + 12);
      }
      p.setPen(current ? QPen(Qt::white, 2) : Qt::NoPen);
      p.setBrush(reached ? QBrush(ctGold(dot)) : QBrush(ctWhite(31)));
      // The 2 pixel pen lies half outside the outline, so the current dot is drawn 1 pixel smaller
      // on each side to keep its outer size at 22.
      p.drawEllipse(current ? dot.adjusted(1, 1, -1, -1) : dot);
      // A tick marks the steps already passed; the current one has its white ring and glow
      // instead.
      if (reached && i < k_) {
        QPainterPath check;
        check.moveTo(dot.left() + d * 0.28, dot.top() + d * 0.52);
        check.lineTo(dot.left() + d * 0.44, dot.top() + d * 0.68);
        check.lineTo(dot.left() + d * 0.74, dot.top() + d * 0.36);
        p.setPen(QPen(kCtBrown, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
      }
      // The name without " পাঠক".
      QString name = CertificatesTab::stepName(i);
      name.remove(QStringLiteral(" পাঠক"));
      p.setFont(nameFont);
      p.setPen(reached ? kCtGoldHi : ctWhite(166));
      p.drawText(QRectF(cx(i) - w / 8, 28, w / 4, 16), Qt::AlignCenter, name);
      const QString pill = luxBn(CertificatesTab::kThresholds[size_t(i)]) + QStringLiteral("টি বই");
      const double pw = QFontMetrics(pillFont).horizontalAdvance(pill) + 16;
      const QRectF pr(cx(i) - pw / 2, 50, pw, 20);
      // The step after the current one gets the glow and the thicker border. On the last step no i
      // equals k_ + 1, so nothing is marked.
      if (i == k_ + 1) {
        paintBoxShadows(p, pr, 10, {BoxShadow{QColor(246, 207, 90, 89), QPointF(0, 0), 10, 0}});
      }
      p.setBrush(reached ? QBrush(ctGold(pr)) : QBrush(ctWhite(26)));
      if (i == k_ + 1)
        p.setPen(QPen(kCtGoldHi, 1.5));
      else
        p.setPen(reached ? Qt::NoPen : QPen(ctWhite(56), 1));
      p.drawRoundedRect(pr.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
      p.setPen(reached ? kCtBrown : Qt::white);
      p.setFont(pillFont);
      p.drawText(pr, Qt::AlignCenter, pill);
    }
  }

 private:
  int k_;
};

// The gold frame around a tile's cover (3 wide), the cover inside it.
class CtCoverFrame : public QWidget {
 public:
  explicit CtCoverFrame(const Json& record) {
    setObjectName(QStringLiteral("certCover"));
    // The radius of 13 is the frame's 16 less its 3 pixel border, which keeps the two rounded
    // corners concentric. The frame is the cover's parent and so frees it.
    cover_ = new LuxCover(record, {.radius = 13, .cacheWidth = 360, .shadow = false}, this);
  }

 protected:
  // The cover leaves 3 pixels free on each side, and the gold painted beneath it shows there as
  // the border.
  void resizeEvent(QResizeEvent*) override { cover_->setGeometry(rect().adjusted(3, 3, -3, -3)); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ctGold(QRectF(rect())));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
  }

 private:
  LuxCover* cover_;
};

// The genre badge: a dark pill with a gold sparkle and the label.
class CtGenreBadge : public QWidget {
 public:
  explicit CtGenreBadge(const QString& label) {
    setObjectName(QStringLiteral("certGenreBadge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 3, 9, 3);
    row->setSpacing(4);
    row->addWidget(new LuxGlyph(LuxGlyphType::sparkle, LuxGlyphPalette::gold, 10, false, false));
    row->addWidget(colourLabel(label, luxTextFont(9.5, 800), Qt::white));
    // The tile positions the badge by hand and not through a layout, so the badge has to take its
    // own size here.
    adjustSize();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }
};

// A meta row: a glyph tile of 20 and one line of small muted text.
QWidget* ctMetaRow(const LuxColors& c, LuxGlyphType type, QLabel*& label, QWidget* parent) {
  // The label is handed back through the reference while the row owns it. It starts empty;
  // CertTile::place() sets the text, cut to the width the tile has.
  auto* row = new QWidget(parent);
  auto* lay = new QHBoxLayout(row);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(6);
  lay->addWidget(new LuxGlyph(type, LuxGlyphPalette::gold, 20, true, false));
  label = paletteLabel(QString(), luxTextFont(11, 500), c.textMuted());
  lay->addWidget(label, 1);
  return row;
}

// Shared by the cover height, CertificatesTab::tileHeight() and CertTile::place(); the three have
// to use the same values or the content no longer fits its cell.
constexpr int kCtPad = 10;
constexpr int kCtBob = 3;  // room above the cover for its bob

// The cover keeps a width to height ratio of 0.74: a tile 174 wide has a cover 154 wide and 208
// high.
int ctCoverHeight(int tileWidth) { return int(std::lround((tileWidth - 2 * kCtPad) / 0.74)); }

}  // namespace

// ---- pure parts ---------------------------------------------------------------------------------

CertLevel CertificatesTab::levelFor(qint64 n) {
  // The loop keeps the last threshold that n has reached, which relies on kThresholds being in
  // ascending order. The share p is measured between two neighbouring thresholds, not from zero:
  // if those were 5 and 10, an n of 7 would give 0.4.
  CertLevel l;
  for (int i = 0; i < 4; ++i)
    if (kThresholds[size_t(i)] <= n) l.k = i;
  l.current = l.k < 0 ? 0 : kThresholds[size_t(l.k)];
  if (l.top()) {
    l.next = n;
    l.p = 1;
    return l;
  }
  // The early return for the top level is what keeps index k + 1 within the four thresholds.
  l.next = kThresholds[size_t(l.k + 1)];
  l.p = std::clamp(double(n - l.current) / double(l.next - l.current), 0.0, 1.0);
  return l;
}

// A step outside 0 to 3 gives an empty string. CtLadder strips the common second word from these
// names, so a name with another ending would appear there in full.
QString CertificatesTab::stepName(int step) {
  switch (step) {
    case 0:
      return QStringLiteral("নবীন পাঠক");
    case 1:
      return QStringLiteral("নিয়মিত পাঠক");
    case 2:
      return QStringLiteral("অভিজ্ঞ পাঠক");
    case 3:
      return QStringLiteral("ভিআইপি পাঠক");
    default:
      return QString();
  }
}

// A level below step 0 has no name of its own and gets an invitation to start instead.
QString CertificatesTab::levelLabel(const CertLevel& level) {
  return level.k < 0 ? QStringLiteral("শুরু করুন") : stepName(level.k);
}

// The top level is handled first because it has no following step to name.
QString CertificatesTab::progressLeft(qint64 n) {
  const CertLevel l = levelFor(n);
  if (l.top()) return QStringLiteral("সর্বোচ্চ লেভেলে পৌঁছেছেন");
  return QLatin1Char('"') + stepName(l.k + 1) + QStringLiteral("\" হওয়ার পথে");
}

QString CertificatesTab::progressRight(qint64 n) {
  const CertLevel l = levelFor(n);
  if (l.top()) return luxBn(n) + QStringLiteral("টি");
  return luxBn(n) + QStringLiteral(" / ") + luxBn(l.next);
}

// The number named is what is still missing, next less n: with the next threshold at 10 and n at 7
// it says 3.
QString CertificatesTab::closingLine(qint64 n) {
  const CertLevel l = levelFor(n);
  if (l.top()) return QStringLiteral("👑 আপনি ভেলুমানের সর্বোচ্চ লেভেলের পাঠক!");
  return QStringLiteral("আর ") + luxBn(l.next - n) + QStringLiteral("টি বই ১০০% শেষ করলেই \"") +
         stepName(l.k + 1) + QLatin1Char('"');
}

// Zero or negative time gives an empty string, on which heroCard() leaves the label out
// altogether.
QString CertificatesTab::totalLine(qint64 seconds) {
  if (seconds <= 0) return QString();
  return QStringLiteral("মোট ") + certTimeShort(seconds) + QStringLiteral(" মন দিয়ে পড়েছেন");
}

// A genre that is blank after trimming falls under kOther. Counting and filtering both go through
// this key, so the number on a chip matches the tiles it shows.
QString CertificatesTab::_genreKey(const Json& record) {
  const QString g = asText(json::at(record, "genre")).trimmed();
  return g.isEmpty() ? kOther : g;
}

QList<CertificatesTab::GenreCount> CertificatesTab::genreCounts(const Json& items) {
  // Genres are gathered in the order in which they first appear, which the sort below relies on
  // for ties.
  QList<GenreCount> out;
  for (const Json& r : asList(items)) {
    const QString key = _genreKey(r);
    auto it = std::find_if(out.begin(), out.end(), [&key](const GenreCount& g) { return g.key == key; });
    if (it == out.end())
      out.append({key, 1});
    else
      ++it->count;
  }
  // The sort has to be stable so that equal counts keep their order and the chips do not trade
  // places between calls. Records of genres A, B, B, C give B 2, A 1, C 1.
  std::stable_sort(out.begin(), out.end(),
                   [](const GenreCount& a, const GenreCount& b) { return a.count > b.count; });
  return out;
}

// The usable width is what remains after 16 pixels at each side, and gaps of 12 lie between the
// columns. A width of 392 leaves 360, so two columns of (360 - 12) / 2 = 174; a width of 700
// leaves 668, so three columns of 214 after rounding down.
CertificatesTab::GridShape CertificatesTab::gridFor(int width) {
  const int a = width - 32;
  GridShape s;
  s.columns = a >= 900 ? 4 : a >= 620 ? 3 : 2;
  s.tileWidth = std::max(0, (a - (s.columns - 1) * 12) / s.columns);
  return s;
}

int CertificatesTab::medalSize(int tileWidth) { return tileWidth >= 170 ? 44 : 38; }

// Has to equal what CertTile::place() stacks up. The second meta row is counted even for a tile
// without a reading time, so that the cells have one height. For a width of 174 the sum is 10 + 3
// + 208 + 12 + 40 + 6 + 20 + 6 + 20 + 12 = 337.
int CertificatesTab::tileHeight(int tileWidth) {
  // Cover with its bob room, the overhanging medal's gap, two title lines and two meta rows.
  return kCtPad + kCtBob + ctCoverHeight(tileWidth) + 12 + 40 + 6 + 20 + 6 + 20 + 12;
}

double CertificatesTab::bobLift(qint64 index, qint64 elapsedMs) {
  // With animations off the cover rests at its lowest place.
  if (AnimDriver::animationsDisabled()) return 0;
  // As the kit's levitation: there and back over the period, from the index's phase.
  const double raw = LuxLevitate::phaseFor(index) + double(elapsedMs) / LuxLevitate::periodFor(index);
  // Folds the growing time into a rise and fall: c runs from 0 to 2, and its second half is
  // mirrored. A raw value of 3.25 gives c = 1.25 and so v = 0.75, on the way down.
  const double c = raw - 2.0 * std::floor(raw / 2.0);
  const double v = c <= 1.0 ? c : 2.0 - c;
  return kBobAmplitude * curves::apply(curves::easeInOut(), v);
}

// ---- tab ----------------------------------------------------------------------------------------

CertificatesTab::CertificatesTab(QWidget* parent)
    : QWidget(parent), colors_(ThemeNotifier::isDarkMode.value()), list_(new ScrollList(this)) {
  setObjectName(QStringLiteral("CertificatesTab"));
  setProperty(LuxAmbient::kRestsItself, true);  // its own rest keeps the bob's time
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(list_);
  list_->setObjectName(QStringLiteral("certList"));
  list_->setIndicatorColour(colors_.accent());
  list_->setStorage(new ScrollOffsetStore(this), QStringLiteral("certs"));
  // A pull to refresh runs the same _load() as the first showing, so it shares the load counter
  // and the handling of failures.
  list_->setOnRefresh([this]() { return _load(); });
  // One loop for every cover; it ticks only while the tab is shown, and repaints nothing itself.
  bob_ = new AnimDriver(this, 1000, AnimDriver::Mode::Repeat);
  bob_->setRepaintOnTick(false);
  bob_->onTick([this]() { bobAll(); });
  rest_ = new LoopRest(this, kRestMs);
  // Banks the time run so far. bobAll() adds it to the driver's own clock, so after a rest the
  // covers go on from where they stood and do not jump to the start of their path.
  rest_->onRest = [this]() { bobBase_ += bob_->elapsed(); };
  connect(list_, &ScrollList::offsetChanged, this, [this](int) { wake(); });
  // Widgets get their colours when they are made, so a change of mode has to build them again and
  // cannot just repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    list_->setIndicatorColour(colors_.accent());
    rebuild();
  });
  rebuild();
}

CertificatesTab::~CertificatesTab() = default;

void CertificatesTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  wake();
  // The library makes all its sub-tabs at once; this one asks for its list when first shown.
  if (started_) return;
  // Set before the load starts, so that later show events do not ask again. The returned task is
  // dropped on purpose: a QCoro task starts at once and runs on without its handle, which is why
  // _load() carries a guard of its own.
  started_ = true;
  _load();
}

// Returns a copy in the order of _items; without a selected genre that is the whole list.
Json CertificatesTab::shownItems() const {
  if (!_selectedGenre) return _items;
  Json out = Json::array();
  for (const Json& r : _items)
    if (_genreKey(r) == *_selectedGenre) out.push_back(r);
  return out;
}

QStringList CertificatesTab::chipTexts() const {
  QStringList out;
  for (const CertFilterChip* c : chips_) out << c->text();
  return out;
}

// Follows the nesting tileFor() builds, a fade around a tap widget around the tile, and has to
// change along with it. Items without a widget drop out, since the cast of null gives null.
QList<CertTile*> CertificatesTab::tiles() const {
  QList<CertTile*> out;
  if (gridSection_ < 0) return out;
  for (int i = 0; i < list_->count(gridSection_); ++i)
    if (auto* fade = qobject_cast<LuxFade*>(list_->itemWidget(gridSection_, i)))
      if (QWidget* tap = fade->child())
        if (auto* t = tap->findChild<CertTile*>()) out << t;
  return out;
}

// A tile that was destroyed leaves a null pointer in the list until the next bobAll() sweeps it
// out, so the plain size could be too high.
int CertificatesTab::bobbingTiles() const {
  return int(std::count_if(bobbers_.begin(), bobbers_.end(),
                           [](const QPointer<CertTile>& t) { return !t.isNull(); }));
}

QCoro::Task<> CertificatesTab::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  ++loads_;
  const ApiReply reply = co_await ReadingApi::getMyCertificates();
  // The tab can be destroyed while the reply is awaited, so no member may be touched before the
  // guard has been checked. The same holds after any further co_await added here.
  if (!guard) co_return;
  // Remembered before it is cleared, because it tells whether the placeholder is on screen and has
  // to be replaced whatever the reply was.
  const bool wasLoading = _loading;
  _loading = false;
  if (!reply.success()) {
    // A list already shown stays, without a word.
    const bool failed = _items.empty();
    // A failed refresh over a filled list changes neither flag, so nothing is rebuilt and the
    // tiles stay as they are. A failure while the placeholder shows always rebuilds.
    const bool changed = wasLoading || failed != _failed;
    _failed = failed;
    if (changed) rebuild();
    co_return;
  }
  _failed = false;
  // Not a list counts as none; what is not an object is skipped.
  Json items = Json::array();
  for (const Json& r : asList(reply["certificates"]))
    if (r.is_object()) items.push_back(r);
  _items = std::move(items);
  // The chosen genre may be gone from the new list. It is dropped before rebuild() reads it, or
  // the grid would be empty with no chip lit.
  if (_selectedGenre) {
    const bool kept = std::any_of(_items.begin(), _items.end(),
                                  [this](const Json& r) { return _genreKey(r) == *_selectedGenre; });
    if (!kept) _selectedGenre.reset();
  }
  rebuild();
}

// Setting _loading first makes rebuild() show the placeholder in place of the failed state. It
// also makes _load() rebuild if it fails again: _failed is then unchanged, and without this flag
// the placeholder would stay.
void CertificatesTab::retry() {
  _loading = true;
  rebuild();
  _load();
}

// No value means all genres. Tapping the chip that is already selected does nothing and does not
// clear the filter.
void CertificatesTab::selectGenre(const std::optional<QString>& key) {
  if (key == _selectedGenre) return;
  _selectedGenre = key;
  // The hero stays as it is; the chips blend to their new state and the grid is laid anew.
  const QList<GenreCount> counts = genreCounts(_items);
  // Chip 0 stands for all and chip i for counts[i - 1]. The match holds because chipRow() made the
  // chips from the same _items with the same ordering.
  for (int i = 0; i < chips_.size(); ++i)
    chips_[i]->setSelected(i == 0 ? !_selectedGenre
                                  : (i - 1 < counts.size() && counts[i - 1].key == _selectedGenre));
  if (gridSection_ >= 0) {
    // The grid is the last section, so cutting from its index leaves the hero and the chips in
    // place. The old tiles leave the bob list before addGrid() makes new ones, and the first of
    // those starts the driver again.
    list_->truncate(gridSection_);
    bobbers_.clear();
    bob_->stop();
    addGrid();
  }
}

// The record is taken by value: the coroutine goes on after its caller has returned, when a
// reference might no longer be valid.
QCoro::Task<> CertificatesTab::openCertificate(Json record) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant certificate = QVariant::fromValue(record);
  co_await PageRoutes::push(nav, PageRoute::certificate, certificate);
  if (!guard) co_return;
  co_await _load();
}

// The first tile starts the shared driver; later ones join it while it runs, so the covers follow
// one clock.
void CertificatesTab::addBobber(CertTile* tile) {
  bobbers_.append(tile);
  if (!bob_->isRunning()) bob_->start();
}

void CertificatesTab::bobAll() {
  // Destroyed tiles are swept out first, and with none left the driver stops itself instead of
  // ticking for nothing.
  bobbers_.removeIf([](const QPointer<CertTile>& t) { return t.isNull(); });
  if (bobbers_.isEmpty()) {
    bob_->stop();
    return;
  }
  const qint64 t = bobBase_ + bob_->elapsed();
  // Only the tiles in the viewport move; the rest catch up when they come into it.
  const QRect view(QPoint(0, list_->offset()), list_->viewport()->size());
  for (const QPointer<CertTile>& tile : std::as_const(bobbers_)) {
    // mapTo() is valid just for an ancestor, so a tile outside the list's content has to be passed
    // over before its position is asked for.
    if (!tile->isVisible() || !list_->content()->isAncestorOf(tile)) continue;
    if (!view.intersects(QRect(tile->mapTo(list_->content(), QPoint()), tile->size()))) continue;
    // The tile gets the total time and not a step, so one that missed many ticks lands at the
    // right height at once.
    tile->bob(t);
  }
}

// ---- building -----------------------------------------------------------------------------------

void CertificatesTab::rebuild() {
  // Read before the pointers are reset below: it tells whether the previous build already had a
  // hero on screen.
  const bool hadHero = hero_ != nullptr;
  list_->clear();
  // These point at widgets of the list just cleared. They are reset before the early returns, so a
  // state that does not make such a widget leaves a null and no stale pointer.
  hero_ = nullptr;
  empty_ = nullptr;
  retry_ = nullptr;
  browse_ = nullptr;
  flow_ = nullptr;
  chips_.clear();
  bobbers_.clear();
  bob_->stop();
  // Minus one stands for no grid; tiles() and selectGenre() test for it.
  gridSection_ = -1;
  // Loading is tested before failure because retry() leaves _failed set while the new request
  // runs.
  if (_loading) {
    list_->addWidget(placeholder());
    return;
  }
  if (_failed) {
    list_->addWidget(failedState(), true);
    return;
  }
  QWidget* hero = heroCard();
  // The entrance plays once: a reload replaces the hero in place.
  // The card's glow reaches into the side padding.
  list_->addWidget(
      ctPadded(hadHero ? hero : static_cast<QWidget*>(new LuxFade(hero, 0)), 0, 0, 16 - CtHeroCard::kGlow));
  // An empty list still has its hero, at level zero, but gets no chips and no grid.
  if (_items.empty()) {
    list_->addWidget(ctPadded(new LuxFade(emptyCard(), 1), 8, 24));
    return;
  }
  list_->addWidget(chipRow());
  addGrid();
}

void CertificatesTab::addGrid() {
  // A snapshot, because the list calls tileFor() with plain indices: they have to match the count
  // given here even if _items or the filter changes in between.
  shown_ = shownItems();
  gridSection_ = list_->addGrid(
      int(shown_.size()),
      [](int width) {
        const GridShape s = gridFor(width);
        const int used = s.columns * s.tileWidth + (s.columns - 1) * 12;
        GridGeometry g;
        g.columns = s.columns;
        g.columnGap = 12;
        g.rowGap = 14;
        // The division in gridFor() can leave a few pixels over, and these go to the right margin.
        // At a width of 700, three tiles of 214 and two gaps use 666 of 668, so the margin is 18;
        // this keeps the cells exactly tileWidth wide.
        g.margins = QMargins(16, 6, 16 + std::max(0, width - 32 - used), 28);
        g.cellHeight = tileHeight(s.tileWidth);
        return g;
      },
      [this](int i) { return tileFor(i); });
}

QWidget* CertificatesTab::placeholder() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("certSkeletons"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(16, 6, 16, 16);
  v->setSpacing(16);
  v->addWidget(new LuxSkeleton(colors_, std::nullopt, 210, 26));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(new LuxSkeleton(colors_, std::nullopt, 230, 20), 1);
  row->addWidget(new LuxSkeleton(colors_, std::nullopt, 230, 20), 1);
  v->addLayout(row);
  return box;
}

QWidget* CertificatesTab::failedState() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("certFailed"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(24, 24, 24, 24);
  v->setSpacing(14);
  v->addStretch(1);
  QLabel* text = paletteLabel(kFailed, luxTextFont(14, 600), colors_.textSoft());
  text->setObjectName(QStringLiteral("certFailedText"));
  text->setAlignment(Qt::AlignCenter);
  v->addWidget(text);
  auto* button = new LuxGradientButton(colors_, kRetry, {.onTap = [this]() { retry(); }, .height = 44});
  button->setObjectName(QStringLiteral("certRetry"));
  button->setFixedWidth(200);
  retry_ = button;
  v->addWidget(button, 0, Qt::AlignHCenter);
  v->addStretch(1);
  return box;
}

QWidget* CertificatesTab::heroCard() {
  // Count, time and level come from all the records and not from the filtered ones, so picking a
  // genre leaves the hero true.
  const qint64 n = qint64(_items.size());
  qint64 total = 0;
  for (const Json& r : _items) total += asInt(json::at(r, "reading_seconds"));
  const CertLevel level = levelFor(n);

  auto* card = new CtHeroCard;
  hero_ = card;
  auto* v = new QVBoxLayout(card);
  const int g = CtHeroCard::kGlow;
  // The glow margin is added so that the content keeps its distance from the visible card and not
  // from the widget's edge.
  v->setContentsMargins(18 + g, 18 + g, 18 + g, 16 + g);
  v->setSpacing(12);

  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(new LuxGlyph(LuxGlyphType::medal, LuxGlyphPalette::gold, 54, true, true), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* heading = paletteLabel(QStringLiteral("আমার সম্মাননা সনদ"), luxTextFont(13, 700), kCtGoldHi);
  texts->addWidget(heading);
  const LuxTextStyle countStyle = luxSerif(Qt::white, 24, {.weight = 800, .height = 1.2});
  // A reload counts on from the number shown before.
  auto* count = new LuxCountUp(shownCount_, countStyle.font(), Qt::white, QStringLiteral("টি সনদ"),
                               [](qint64 v) { return luxBnComma(v); });
  count->setObjectName(QStringLiteral("certCount"));
  count->setStyleSheet(colourRule(Qt::white));
  if (n == shownCount_ && shownCount_ > 0) count->setDuration(1);  // the same number: no count
  count->setValue(n);
  // Kept across rebuilds and updated after its old value was used above. Going from 3 to 5
  // certificates the next card counts from 3, while a change of mode at 5 shows 5 at once.
  shownCount_ = n;
  texts->addWidget(count);
  const QString line = totalLine(total);
  if (!line.isEmpty()) {
    QLabel* time = paletteLabel(line, luxTextFont(11.5, 500), ctWhite(190));
    time->setObjectName(QStringLiteral("certTotal"));
    time->setWordWrap(true);
    texts->addWidget(time);
  }
  top->addLayout(texts, 1);
  top->addWidget(new CtGoldPill(levelLabel(level), 11.5), 0, Qt::AlignTop);
  v->addLayout(top);

  v->addWidget(new CtLadder(level.k));

  auto* progress = new QHBoxLayout;
  QLabel* left = paletteLabel(progressLeft(n), luxTextFont(12, 600), ctWhite(215));
  left->setObjectName(QStringLiteral("certProgressLeft"));
  QLabel* right = paletteLabel(progressRight(n), luxTextFont(12.5, 800), kCtGoldHi);
  right->setObjectName(QStringLiteral("certProgressRight"));
  progress->addWidget(left, 1);
  progress->addWidget(right);
  v->addLayout(progress);

  auto* flow = new certmotion::FlowBar(level.p);
  flow->setObjectName(QStringLiteral("certFlow"));
  flow_ = flow;
  v->addWidget(flow);

  QLabel* closing = paletteLabel(closingLine(n), luxTextFont(11.5, 500), ctWhite(200));
  closing->setObjectName(QStringLiteral("certClosing"));
  closing->setWordWrap(true);
  v->addWidget(closing);
  return card;
}

QWidget* CertificatesTab::chipRow() {
  auto* strip = new QWidget;
  auto* h = new QHBoxLayout(strip);
  h->setContentsMargins(16, 0, 16, 0);
  h->setSpacing(7);
  const qint64 all = qint64(_items.size());
  auto* first = new CertFilterChip(colors_, QStringLiteral("সব · ") + luxBn(all), !_selectedGenre,
                                   [this]() { selectGenre(std::nullopt); });
  // chips_ has to be filled in the order of the strip, the chip for all first and then the genres
  // by count, as selectGenre() finds a chip by its index.
  chips_ << first;
  h->addWidget(first);
  for (const GenreCount& g : genreCounts(_items)) {
    // The key is copied because the tap handler lives on after this loop and its temporary list
    // are gone.
    const QString key = g.key;
    // Comparing an optional without a value to a key gives false, so no genre chip is lit while
    // all are shown.
    auto* chip = new CertFilterChip(colors_, key + QStringLiteral(" · ") + luxBn(qint64(g.count)),
                                    _selectedGenre == key, [this, key]() { selectGenre(key); });
    chips_ << chip;
    h->addWidget(chip);
  }
  // The strip is stretched to the area when it is narrower; this takes up the spare room and keeps
  // the chips together at the left.
  h->addStretch(1);
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("certChips"));
  area->setFrameShape(QFrame::NoFrame);
  // The policy hides the bar but the bar still exists and keeps its range, and CtStripMouse moves
  // the strip through it.
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setFixedHeight(36);
  area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
  area->viewport()->setAutoFillBackground(false);
  area->viewport()->setStyleSheet(QStringLiteral("background: transparent"));
  strip->setObjectName(QStringLiteral("certChipStrip"));
  strip->setAutoFillBackground(false);
  strip->setStyleSheet(QStringLiteral("#certChipStrip { background: transparent }"));
  area->setWidget(strip);
  auto* mouse = new CtStripMouse(area);
  mouse->watch(area->viewport());
  // Mouse events go to the widget under the pointer, so the chips are watched as well; otherwise a
  // drag begun on a chip would not move the strip.
  for (CertFilterChip* chip : std::as_const(chips_)) mouse->watch(chip);
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 14, 0, 2);
  v->addWidget(area);
  return box;
}

QWidget* CertificatesTab::emptyCard() {
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  QLabel* title = paletteLabel(QStringLiteral("এখনো কোনো সার্টিফিকেট নেই"),
                               luxSerif(colors_.text(), 17).font(), colors_.text());
  title->setObjectName(QStringLiteral("certEmptyTitle"));
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  QLabel* body =
      paletteLabel(QStringLiteral("একটা বই পুরোটা পড়ে শেষ করলেই আপনার নাম লেখা সুন্দর সম্মাননা সনদ পাবেন — "
                                  "বন্ধুদের সাথে শেয়ারও করা যাবে"),
                   luxTextFont(12.5), colors_.textSoft());
  body->setWordWrap(true);
  body->setAlignment(Qt::AlignCenter);
  v->addWidget(body);
  v->addSpacing(6);
  struct Step {
    LuxGlyphType glyph;
    const char* title;
    const char* caption;
  };
  const Step steps[] = {{LuxGlyphType::book, "বই বাছুন", "যেকোনো গল্প"},
                        {LuxGlyphType::hourglass, "শেষ পর্যন্ত পড়ুন", "শেষ পাতা পর্যন্ত"},
                        {LuxGlyphType::medal, "সনদ পান", "নিজে থেকেই আসবে"}};
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  int number = 1;
  for (const Step& s : steps) {
    auto* col = new QVBoxLayout;
    col->setSpacing(5);
    col->addWidget(new LuxGlyph(s.glyph, LuxGlyphPalette::gold, 46, true, true), 0, Qt::AlignHCenter);
    // The step texts are plain UTF-8 literals, hence the conversion here.
    QLabel* t = paletteLabel(luxBn(qint64(number++)) + QStringLiteral(". ") + QString::fromUtf8(s.title),
                             luxTextFont(12, 700), colors_.text());
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    col->addWidget(t);
    QLabel* c = paletteLabel(QString::fromUtf8(s.caption), luxTextFont(10.5), colors_.textMuted());
    c->setAlignment(Qt::AlignCenter);
    c->setWordWrap(true);
    col->addWidget(c);
    // Captions may wrap to different heights; the stretch at the foot keeps the three columns
    // aligned at the top.
    col->addStretch(1);
    row->addLayout(col, 1);
  }
  v->addLayout(row);
  v->addSpacing(8);
  auto* button = new LuxGradientButton(
      colors_, QStringLiteral("পড়ার মতো বই খুঁজুন"),
      {.icon = QStringLiteral("explore"), .onTap = []() { NavRequests::openBrowse(); }, .height = 46});
  button->setObjectName(QStringLiteral("certBrowse"));
  button->setFixedWidth(220);
  browse_ = button;
  v->addWidget(button, 0, Qt::AlignHCenter);
  auto* glass =
      new LuxGlass(colors_, content, {.padding = QMargins(20, 24, 20, 22), .radius = 26, .shadow = true});
  glass->setObjectName(QStringLiteral("certEmpty"));
  empty_ = glass;
  return glass;
}

// An index outside the snapshot gives null.
QWidget* CertificatesTab::tileFor(int i) {
  if (i < 0 || i >= int(shown_.size())) return nullptr;
  // Copied because the tile and its tap handler keep using it after addGrid() has replaced shown_.
  const Json record = shown_[size_t(i)];
  const GridShape s = gridFor(list_->viewport()->width());
  auto* tile = new CertTile(colors_, record, i, s.tileWidth);
  addBobber(tile);
  auto* tap = new certmotion::Tap(tile, [this, record]() { openCertificate(record); });
  tap->setObjectName(QStringLiteral("certTap"));
  // The fade index staggers the entrance after the hero's 0: the first tile gets 1, the seventh 7,
  // and the cap keeps later tiles from waiting longer still.
  return new LuxFade(tap, std::min(i + 1, 7));
}

// ---- filter chip --------------------------------------------------------------------------------

CertFilterChip::CertFilterChip(const LuxColors& colors, const QString& text, bool selected,
                               std::function<void()> onTap, QWidget* parent)
    : TapWidget(std::move(onTap), parent), colors_(colors), text_(text), selected_(selected) {
  setObjectName(QStringLiteral("certChip"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  blend_ = new AnimDriver(this, 180, AnimDriver::Mode::Once);
  // Starts as finished, so a new chip appears in its settled state without fading in.
  blend_->setValue(1.0);
}

// The flag flips at once and the blend follows; paintEvent() reads the same driver forwards for a
// chip being selected and backwards for one being left.
void CertFilterChip::setSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  blend_->start();
  update();
}

QSize CertFilterChip::sizeHint() const {
  // Leaves 15 pixels at each side of the text. The font has to be the one paintEvent() uses, or
  // the measured width no longer fits.
  return QSize(QFontMetrics(luxTextFont(12.5, 700)).horizontalAdvance(text_) + 30, 34);
}

void CertFilterChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double t = curves::apply(curves::easeOut(), blend_->value());
  // The share of gold, from 0 to 1: with t at 0.25 the newly chosen chip is a quarter gold and the
  // one just left still three quarters.
  const double on = selected_ ? t : 1.0 - t;
  // Not selected: a faint fill, the kit's border, muted text; the gold fades in over it.
  p.setPen(QPen(withOpacity(colors_.border(), 1.0 - on), 1));
  p.setBrush(colors_.surface2());
  p.drawRoundedRect(r, 20, 20);
  if (on > 0) {
    p.setOpacity(on);
    p.setPen(Qt::NoPen);
    p.setBrush(ctGold(r));
    p.drawRoundedRect(r, 20, 20);
    p.setOpacity(1);
  }
  const QColor muted = colors_.textMuted();
  // The text colour moves channel by channel with the gold: muted at 0, dark brown at 1.
  const QColor ink = QColor::fromRgbF(muted.redF() + (kCtBrown.redF() - muted.redF()) * on,
                                      muted.greenF() + (kCtBrown.greenF() - muted.greenF()) * on,
                                      muted.blueF() + (kCtBrown.blueF() - muted.blueF()) * on);
  p.setPen(ink);
  p.setFont(luxTextFont(12.5, 700));
  p.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- tile ---------------------------------------------------------------------------------------

CertTile::CertTile(const LuxColors& colors, const Json& record, int index, int width, QWidget* parent)
    : QWidget(parent), colors_(colors), record_(record), index_(index) {
  setObjectName(QStringLiteral("certTile"));
  const CertTheme theme =
      certThemeFor(asText(json::at(record, "genre")), asText(json::at(record, "sub_genre")));
  accent_ = theme.accent;
  badge_ = theme.label;
  frame_ = new CtCoverFrame(record);
  frame_->setParent(this);
  badgeW_ = new CtGenreBadge(badge_);
  badgeW_->setParent(this);
  medal_ = new LuxGlyph(LuxGlyphType::medal, LuxGlyphPalette::gold, 38, true, false);
  medal_->setObjectName(QStringLiteral("certMedal"));
  medal_->setParent(this);
  title_ = paletteLabel(QString(), luxSerif(colors.text(), 14, {.weight = 700, .height = 1.3}).font(),
                        colors.text(), this);
  title_->setObjectName(QStringLiteral("certTitle"));
  dateRow_ = ctMetaRow(colors, LuxGlyphType::calendar, date_, this);
  const qint64 seconds = asInt(json::at(record, "reading_seconds"));
  // Without a reading time the row is not made and timeRow_ stays null, which place() checks for;
  // the cell keeps its height and the space stays blank.
  if (seconds > 0) timeRow_ = ctMetaRow(colors, LuxGlyphType::hourglass, time_, this);
  // Qt holds back the resize event of a hidden widget until it is shown, so place() is called
  // directly to lay out the parts now.
  resize(width, CertificatesTab::tileHeight(width));
  place();
}

QString CertTile::title() const { return asText(json::at(record_, "story_title")); }

QString CertTile::dateLine() const { return bnLongDate(asText(json::at(record_, "completed_at"))); }

QString CertTile::timeLine() const {
  const qint64 seconds = asInt(json::at(record_, "reading_seconds"));
  return seconds > 0 ? certTimeShort(seconds) + QStringLiteral(" পড়েছেন") : QString();
}

int CertTile::medalSide() const { return CertificatesTab::medalSize(width()); }

void CertTile::resizeEvent(QResizeEvent*) { place(); }

void CertTile::place() {
  const int cw = width() - 2 * kCtPad;
  const int ch = ctCoverHeight(width());
  // The current lift is part of the position, so a resize in the middle of a bob does not make the
  // cover jump.
  frame_->setGeometry(kCtPad, kCtPad + kCtBob - lift_, cw, ch);
  badgeW_->move(kCtPad + 8, kCtPad + kCtBob + 8);
  const int m = medalSide();
  auto* medal = static_cast<LuxGlyph*>(medal_);
  if (int(medal->glyphSize()) != m) medal->setGlyphSize(m);
  // The medal hangs 6 pixels past the cover's right edge and 8 below it. In a tile 174 wide it is
  // 44 across and sits at 126, 185, ending at 229, just above the title at 233.
  medal_->setGeometry(kCtPad + cw + 6 - m, kCtPad + kCtBob + ch + 8 - m, m, m);
  // Badge and medal are siblings of the cover frame and overlap it, so they have to be raised
  // above it.
  badgeW_->raise();
  medal_->raise();
  int y = kCtPad + kCtBob + ch + 12;
  title_->setGeometry(kCtPad, y, cw, 40);
  // Cut afresh from the record's title and not from the label's text, so a tile that grows wider
  // gets its words back.
  title_->setText(ctTwoLines(title(), title_->font(), cw));
  y += 40 + 6;
  dateRow_->setGeometry(kCtPad, y, cw, 20);
  // The 26 pixels are the 20 of the glyph and the 6 of spacing from ctMetaRow(). A QLabel does not
  // shorten its text with an ellipsis, so it is done by hand.
  date_->setText(QFontMetrics(date_->font()).elidedText(dateLine(), Qt::ElideRight, std::max(0, cw - 26)));
  if (timeRow_) {
    y += 26;
    timeRow_->setGeometry(kCtPad, y, cw, 20);
    time_->setText(QFontMetrics(time_->font()).elidedText(timeLine(), Qt::ElideRight, std::max(0, cw - 26)));
  }
}

void CertTile::bob(qint64 elapsedMs) {
  const int lift = int(std::lround(CertificatesTab::bobLift(index_, elapsedMs)));
  // The lift is rounded to whole pixels, so many ticks change nothing and cost no move.
  if (lift == lift_) return;
  lift_ = lift;
  // The same position as in place(), and the two have to stay alike. Badge, medal and texts stand
  // still while the cover moves.
  frame_->move(kCtPad, kCtPad + kCtBob - lift_);
}

void CertTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset leaves room for the shadow inside the widget, with more at the bottom because the
  // shadow is shifted down by 3.
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -4);
  paintBoxShadows(p, box, 22, {BoxShadow{withAlphaPct(accent_, 22), QPointF(0, 3), 8, -2}});
  QLinearGradient g(box.topLeft(), box.bottomRight());
  // The accent tint is stronger in dark mode and runs out into the plain card colour at the
  // opposite corner.
  g.setColorAt(0, withAlphaPct(accent_, colors_.isDark ? 22 : 14));
  g.setColorAt(1, colors_.card());
  // The tint sits on the card colour, so the page never shows through it.
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.card());
  p.drawRoundedRect(box, 22, 22);
  p.setBrush(g);
  p.setPen(QPen(withAlphaPct(QColor::fromRgba(0xFFD4AF37), 45), 1));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
}
