/*
 * Turns path texts into QPainterPath objects and cuts such paths to a fraction of their length.
 * tokenize splits the text, parsePathText collects the numbers of each command, and arcs are
 * converted to cubic curves. For measuring and trimming, contours breaks a finished path into
 * lines and cubics again. parse and len remember their results by text, and trim takes its total
 * from len, so lengths must be computed the same way in both places.
 */
#include "category_icon_paths.h"

#include <QList>
#include <QPointF>
#include <cmath>
#include <unordered_map>

namespace vlicon {
namespace {

// Node-based maps keep references to their values valid while they grow.
std::unordered_map<QString, QPainterPath>& pathCache() {
  static std::unordered_map<QString, QPainterPath> c;
  return c;
}
std::unordered_map<QString, double>& lenCache() {
  static std::unordered_map<QString, double> c;
  return c;
}

struct Token {
  QChar command;  // null for a number
  double number = 0;
};

// Only these capitals are commands, and their coordinates are absolute. Other letters count as
// separators, so the numbers after them go to the command already in force.
bool isCommand(QChar c) { return c == u'M' || c == u'L' || c == u'C' || c == u'Q' || c == u'A' || c == u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Tokens are command letters and numbers of the form -?\d*\.?\d+ (ASCII digits, no exponent).
QList<Token> tokenize(const QString& text) {
  // Numbers need no space between them: "M10-5.5" gives M, 10 and -5.5, and "1.5.5" gives 1.5 and
  // 0.5.
  QList<Token> out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (isCommand(c)) {
      out.append({c, 0});
      ++i;
      continue;
    }
    qsizetype j = i;
    if (text[j] == u'-') ++j;
    const qsizetype intStart = j;
    while (j < n && isDigit(text[j])) ++j;
    const qsizetype intEnd = j;
    qsizetype end = -1;
    // A dot belongs to the number only if a digit follows; in "5." the number is 5 and the dot is
    // skipped.
    if (j < n && text[j] == u'.' && j + 1 < n && isDigit(text[j + 1])) {
      ++j;
      while (j < n && isDigit(text[j])) ++j;
      end = j;
    } else if (intEnd > intStart) {
      end = intEnd;
    }
    if (end < 0) {  // not a token: a separator
      ++i;
      continue;
    }
    bool ok = false;
    double v = QStringView(text).mid(i, end - i).toDouble(&ok);
    // A number too large for a double becomes 0 instead of vanishing, so the later parameters of
    // the command keep their places.
    if (!ok || !std::isfinite(v)) v = 0;
    out.append({QChar(), v});
    i = end;
  }
  return out;
}

// Elliptical arc in endpoint form, as cubic curves (the centre conversion of the SVG syntax).
void arcTo(QPainterPath& path, double rx, double ry, double rotDeg, bool large, bool sweep, double x,
           double y) {
  // The arc starts at the path's current position. If that is already the end point, nothing is
  // drawn.
  const QPointF p0 = path.currentPosition();
  if (p0 == QPointF(x, y)) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    path.lineTo(x, y);
    return;
  }
  const double phi = rotDeg * M_PI / 180.0;
  const double cosP = std::cos(phi), sinP = std::sin(phi);
  const double dx = (p0.x() - x) / 2, dy = (p0.y() - y) / 2;
  // Half the chord, turned into the ellipse's own axes; the centre is found in this frame and
  // turned back below.
  const double x1 = cosP * dx + sinP * dy;
  const double y1 = -sinP * dx + cosP * dy;
  // Radii too small to reach the end point grow until they just do.
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // From (0, 0) to (10, 0) with both radii 2, lambda is 25 / 4 = 6.25, so the radii grow by 2.5 to
  // 5, half the distance.
  if (lambda > 1) {
    const double k = std::sqrt(lambda);
    rx *= k;
    ry *= k;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // Rounding can push the numerator slightly below zero when the radii only just reach; the clamp
  // keeps the square root from giving NaN.
  double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  // Two ellipses pass through both points; the sign picks the centre that fits the two flags.
  if (large == sweep) coef = -coef;
  const double cx1 = coef * rx * y1 / ry;
  const double cy1 = -coef * ry * x1 / rx;
  const double cx = cosP * cx1 - sinP * cy1 + (p0.x() + x) / 2;
  const double cy = sinP * cx1 + cosP * cy1 + (p0.y() + y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  // atan2 gives the short way round. A full turn is added or taken away when the sweep flag asks
  // for the other direction: -90 degrees becomes 270 for a positive sweep.
  if (!sweep && delta > 0) delta -= 2 * M_PI;
  if (sweep && delta < 0) delta += 2 * M_PI;

  // One cubic covers at most a quarter turn. The small subtraction stops a rounding error from
  // splitting an exact quarter in two; a half turn gives 2.
  const int segments = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
  const double step = delta / segments;
  // Handle length for a cubic that follows the arc, about 0.552 for a quarter turn. It carries the
  // sign of `step`, so arcs in the negative direction work too.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto onEllipse = [&](double a) {
    const double ex = rx * std::cos(a), ey = ry * std::sin(a);
    return QPointF(cosP * ex - sinP * ey + cx, sinP * ex + cosP * ey + cy);
  };
  auto derivative = [&](double a) {
    const double ex = -rx * std::sin(a), ey = ry * std::cos(a);
    return QPointF(cosP * ex - sinP * ey, sinP * ex + cosP * ey);
  };
  double a = theta1;
  for (int i = 0; i < segments; ++i) {
    const double b = a + step;
    const QPointF pa = onEllipse(a), pb = onEllipse(b);
    const QPointF c1 = pa + k * derivative(a);
    const QPointF c2 = pb - k * derivative(b);
    // The last segment lands exactly on the requested end point.
    path.cubicTo(c1, c2, i == segments - 1 ? QPointF(x, y) : pb);
    a = b;
  }
}

// Points of one segment: a line (2 points) or a cubic (4 points).
struct Segment {
  QPointF p[4];
  bool cubic = false;
};

QPointF cubicAt(const Segment& s, double t) {
  const double u = 1 - t;
  return u * u * u * s.p[0] + 3 * u * u * t * s.p[1] + 3 * u * t * t * s.p[2] + t * t * t * s.p[3];
}

// Used by both segmentLength and cubicTAtLength, so that a length measured by one is found again
// by the other.
constexpr int kSamples = 32;

// A cubic's length is approximated by the sum of 32 chords.
double segmentLength(const Segment& s) {
  if (!s.cubic) return QLineF(s.p[0], s.p[1]).length();
  double total = 0;
  QPointF prev = s.p[0];
  for (int i = 1; i <= kSamples; ++i) {
    const QPointF q = cubicAt(s, double(i) / kSamples);
    total += QLineF(prev, q).length();
    prev = q;
  }
  return total;
}

// The parameter at which the cubic has run `length` along itself.
double cubicTAtLength(const Segment& s, double length) {
  double done = 0;
  QPointF prev = s.p[0];
  for (int i = 1; i <= kSamples; ++i) {
    const QPointF q = cubicAt(s, double(i) / kSamples);
    const double d = QLineF(prev, q).length();
    if (done + d >= length) {
      // Interpolates inside the chord where the length is reached: halfway along the third chord
      // gives t = 2.5 / 32. The check avoids dividing by a chord of no length.
      const double f = d > 0 ? (length - done) / d : 0;
      return (i - 1 + f) / kSamples;
    }
    done += d;
    prev = q;
  }
  // Reached when rounding leaves `length` just beyond the sum of the chords.
  return 1;
}

// The first part of a cubic, up to t (de Casteljau).
void appendCubicHead(QPainterPath& out, const Segment& s, double t) {
  // The start point is not added, so `out` must already stand at s.p[0].
  const QPointF a = s.p[0] + (s.p[1] - s.p[0]) * t;
  const QPointF b = s.p[1] + (s.p[2] - s.p[1]) * t;
  const QPointF c = s.p[2] + (s.p[3] - s.p[2]) * t;
  const QPointF ab = a + (b - a) * t;
  const QPointF bc = b + (c - b) * t;
  out.cubicTo(a, ab, ab + (bc - ab) * t);
}

struct Contour {
  QPointF start;
  QList<Segment> segments;
  double length = 0;
};

// Rebuilds segments from the path's elements, with the running length of each contour. The closing
// line Qt adds for a subpath left open is an ordinary line here, so it counts towards the length.
QList<Contour> contours(const QPainterPath& path) {
  QList<Contour> out;
  QPointF cur;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      out.append(Contour{QPointF(e), {}, 0});
      cur = e;
      continue;
    }
    if (out.isEmpty()) out.append(Contour{cur, {}, 0});
    Segment s;
    if (e.isLineTo()) {
      s.p[0] = cur;
      s.p[1] = e;
      cur = e;
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      s.cubic = true;
      s.p[0] = cur;
      s.p[1] = e;
      s.p[2] = path.elementAt(i + 1);
      s.p[3] = path.elementAt(i + 2);
      cur = s.p[3];
      // Qt stores a cubic as three elements, one for each control point and one for the end; the
      // other two were read just above.
      i += 2;
    } else {
      continue;
    }
    out.back().length += segmentLength(s);
    out.back().segments.append(s);
  }
  return out;
}

void appendSegment(QPainterPath& out, const Segment& s) {
  if (s.cubic)
    out.cubicTo(s.p[1], s.p[2], s.p[3]);
  else
    out.lineTo(s.p[1]);
}

}  // namespace

// A command stays in force until the next letter, so its numbers may repeat: "M0 0 10 0 10 10" is
// one move followed by two lines. Text before the first letter is read as if it followed M.
QPainterPath parsePathText(const QString& text) {
  const QList<Token> tokens = tokenize(text);
  QPainterPath path;
  QChar cmd = u'M';
  qsizetype i = 0;
  const qsizetype n = tokens.size();
  while (i < n) {
    if (!tokens[i].command.isNull()) {
      cmd = tokens[i].command;
      ++i;
    }
    const int need = cmd == u'M' || cmd == u'L' ? 2 : cmd == u'C' ? 6 : cmd == u'Q' ? 4 : cmd == u'A' ? 7 : 0;
    if (cmd == u'Z') {
      path.closeSubpath();
      // Numbers straight after Z belong to no command: skip them.
      while (i < n && tokens[i].command.isNull()) ++i;
      continue;
    }
    int have = 0;
    while (have < need && i + have < n && tokens[i + have].command.isNull()) ++have;
    // Fewer numbers than needed means that a letter or the end comes next, so the loop moves on
    // even when `have` is 0.
    if (have < need) {  // an incomplete command is dropped
      i += have;
      continue;
    }
    const auto v = [&](int k) { return tokens[i + k].number; };
    switch (cmd.unicode()) {
      case u'M':
        path.moveTo(v(0), v(1));
        // Further pairs after a move are lines.
        cmd = u'L';
        break;
      case u'L':
        path.lineTo(v(0), v(1));
        break;
      case u'C':
        path.cubicTo(v(0), v(1), v(2), v(3), v(4), v(5));
        break;
      case u'Q':
        path.quadTo(v(0), v(1), v(2), v(3));
        break;
      case u'A':
        arcTo(path, v(0), v(1), v(2), v(3) != 0, v(4) != 0, v(5), v(6));
        break;
    }
    i += need;
  }
  return path;
}

// Entries are never removed, so the returned reference stays valid while other texts are parsed.
const QPainterPath& parse(const QString& text) {
  auto& cache = pathCache();
  auto it = cache.find(text);
  if (it == cache.end()) it = cache.emplace(text, parsePathText(text)).first;
  return it->second;
}

double measure(const QPainterPath& path) {
  double total = 0;
  for (const Contour& c : contours(path)) total += c.length;
  return total;
}

// Only the text is the cache key, so `path` must be the path parsed from that text; another path
// would get the stored length.
double len(const QString& text, const QPainterPath& path) {
  auto& cache = lenCache();
  auto it = cache.find(text);
  if (it == cache.end()) it = cache.emplace(text, measure(path)).first;
  return it->second;
}

// Contours are used up in order. With lengths 10 and 30 and a fraction of 0.5 the target is 20:
// the first contour is kept whole and the second for 10 units.
QPainterPath trim(const QString& text, const QPainterPath& path, double fraction) {
  const double target = len(text, path) * fraction;
  QPainterPath out;
  double done = 0;
  for (const Contour& c : contours(path)) {
    // A fraction of 0 stops here at once and gives an empty path, without a stray move.
    if (target <= done) break;
    const double want = std::min(c.length, target - done);
    out.moveTo(c.start);
    double run = 0;
    for (const Segment& s : c.segments) {
      const double l = segmentLength(s);
      // The tolerance lets a whole contour pass although its length was summed with rounding, so
      // its last segment is not cut.
      if (run + l <= want + 1e-9) {
        appendSegment(out, s);
        run += l;
        continue;
      }
      const double rest = want - run;
      if (rest > 0) {
        if (s.cubic)
          appendCubicHead(out, s, cubicTAtLength(s, rest));
        else
          out.lineTo(s.p[0] + (s.p[1] - s.p[0]) * (rest / l));
      }
      break;
    }
    // Adds the full length even after a cut. `done` then lies past the target, which ends the loop
    // at the next contour.
    done += c.length;
  }
  return out;
}

// Both caches only grow, so these are the numbers of different texts parsed and measured so far.
int pathCacheSize() { return int(pathCache().size()); }
int lenCacheSize() { return int(lenCache().size()); }

}  // namespace vlicon
