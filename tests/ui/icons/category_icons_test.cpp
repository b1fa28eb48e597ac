// Category icons: the key lookup, the catalogue's layer data, the path language, the motion ops,
// the still pose and the two widgets.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/motion.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/icons/category_icon_painter.h"
#include "widgets/icons/category_icon_paths.h"
#include "widgets/icons/category_icons.h"

using testsupport::Isolation;

namespace {

using testsupport::u8;

// Counts one kind of event a widget receives.
class EventCounter : public QObject {
 public:
  EventCounter(QObject* target, QEvent::Type type, int& count) : type_(type), count_(count) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == type_) ++count_;
    return false;
  }

 private:
  QEvent::Type type_;
  int& count_;
};

// A transparent image the painter draws into.
QImage canvas(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

int inkedPixels(const QImage& img, const QRect& area) {
  int n = 0;
  for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
      n += qAlpha(img.pixel(x, y)) > 8 ? 1 : 0;
  return n;
}

QImage paintLayers(const QList<VlIconLayer>& layers, double t, int w = 96, int h = 96) {
  QImage img = canvas(w, h);
  QPainter p(&img);
  vlicon::IconPainter(
      &layers, [t] { return t; }, QColor::fromRgba(0xFF6B5638))
      .paint(p, QSizeF(w, h));
  return img;
}

bool pointsNear(const QPointF& a, const QPointF& b, double eps = 0.05) {
  return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps;
}

// Keeps the global switches as they were.
struct MotionReset {
  bool setting = MotionSettings::disableAnimations.value();
  bool global = AnimDriver::animationsDisabled();
  ~MotionReset() {
    MotionSettings::disableAnimations.set(setting);
    AnimDriver::setAnimationsDisabled(global);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key lookup

TEST(CategoryIconKeys, KeyForNameAndIconText) {
  struct Case {
    const char* name;
    const char* icon;
    const char* key;
  };
  const Case cases[] = {
      {"", "", ""},
      {"রোমান্স", "ghost", "ghost"},       // the icon text wins over the name
      {"রোমান্স", "  ghost \n", "ghost"},  // after trimming
      {"রোমান্স", "Ghost", "heart"},       // no key: the name decides
      {"রোমান্স", "📚", "heart"},           // exact name
      {"সমকালীন গল্প", "", "cup"},         // exact name beats the keyword "গল্প"
      {"সমকালীন উপন্যাস", "", "books"},    // pair 50 comes before pair 65
      {"রোমান্টিক উপন্যাস", "", "heart"},   // pair 2
      {"ছোটদের গল্প", "", "openbook"},     // only "গল্প" (pair 67)
      {"English Classics", "", "globe"},
      {"english", "", ""},                // keywords are case-sensitive
      {"  রহস্য  ", "", "magnifier"},      // trimmed name
      {"গোয়েন্দা রহস্য", "", "detective"},  // pair 3 before pair 5
      {"ভূতের গল্প", "", "ghost"},
      {"বাংলা সাহিত্য", "", "openbook"},
      {"নাম", "crown", "crown"},
      {"নাম", "unknown", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vlIconKeyFor(u8(c.name), u8(c.icon)), u8(c.key)) << c.name << " / " << c.icon;
}

TEST(CategoryIconKeys, GroupOfAKey) {
  EXPECT_EQ(vlGroupOf("", ""), "fiction");
  EXPECT_EQ(vlGroupOf("english", ""), "fiction");
  EXPECT_EQ(vlGroupOf(u8("ইসলামিক"), ""), "nonfiction");
  EXPECT_EQ(vlGroupOf(u8("কবিতা"), ""), "classic");
  EXPECT_EQ(vlGroupOf("", "masks"), "classic");
  EXPECT_EQ(vlGroupOf("", "ufo"), "fiction");
}

TEST(CategoryIconKeys, TablesAndInfo) {
  const QList<QString> expected = {
      "heart", "magnifier", "bolt",     "ghost", "fingerprint", "compass",  "openbook", "sprout",
      "cup",   "quill",     "balloons", "moon",  "temple",      "castle",   "teddy",    "smile",
      "ufo",   "crystal",   "trident",  "globe", "nib",         "portrait", "bulb",     "hourglass",
      "books", "lamp",      "atom",     "scale", "masks",       "crown",    "sword",    "detective"};
  QList<QString> keys = kVlIconKeys();
  EXPECT_EQ(keys, expected);
  keys.removeFirst();
  keys.append("extra");
  EXPECT_EQ(kVlIconKeys(), expected);  // a caller's copy is its own

  EXPECT_EQ(kVlIconNames().size(), 27);
  EXPECT_EQ(kVlIconKeywords().size(), 67);
  for (const auto& [name, key] : kVlIconNames()) EXPECT_TRUE(expected.contains(key)) << key.toStdString();
  for (const auto& [word, key] : kVlIconKeywords()) EXPECT_TRUE(expected.contains(key)) << key.toStdString();
  EXPECT_EQ(kVlIconKeywords().front().first, u8("প্রেম"));
  EXPECT_EQ(kVlIconKeywords().back().first, u8("গল্প"));

  for (const QString& k : expected) {
    const VlIconInfo* info = vlIconInfo(k);
    ASSERT_TRUE(info) << k.toStdString();
    EXPECT_FALSE(info->label.isEmpty());
    EXPECT_TRUE(QSet<QString>({"fiction", "nonfiction", "classic"}).contains(info->group));
    EXPECT_EQ(info->color.alpha(), 255);
  }
  EXPECT_EQ(vlIconInfo("heart")->label, u8("ভালোবাসা"));
  EXPECT_EQ(vlIconInfo("detective")->color, QColor::fromRgba(0xFF1F3A5A));
  EXPECT_EQ(vlIconInfo("sprout")->subtitle, u8("জীবনের রং"));
  EXPECT_EQ(vlIconInfo(""), nullptr);
  EXPECT_EQ(vlIconInfo("Heart"), nullptr);
  EXPECT_EQ(vlIconLayers("nope"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The layer table

namespace {

int arity(QChar c) {
  switch (c.unicode()) {
    case 'M':
    case 'L':
      return 2;
    case 'C':
      return 6;
    case 'A':
      return 7;
    case 'Z':
      return 0;
  }
  return -1;
}

int paramCount(int op) {
  static const int counts[] = {4, 4, 6, 6, 4, 4, 4, 3, 3, 2, 3, 3, 4, 2};
  return op >= 0 && op < 14 ? counts[op] : -1;
}

// The written form of catalogue paths: M first, only M L C A Z, each letter directly before its
// first number, single blanks between tokens, the exact count of numbers per command, no minus.
QString pathFormError(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\d*\\.?\\d+$"));
  if (!text.startsWith(u'M')) return "does not start with M";
  const QStringList tokens = text.split(u' ');
  QChar cmd;
  int have = 0;
  auto close = [&]() -> QString {
    if (!cmd.isNull() && have != arity(cmd)) return QString("command %1 has %2 numbers").arg(cmd).arg(have);
    return {};
  };
  for (const QString& tok : tokens) {
    if (tok.isEmpty()) return "double blank";
    QString num = tok;
    if (tok[0].isLetter()) {
      if (QString e = close(); !e.isEmpty()) return e;
      cmd = tok[0];
      if (arity(cmd) < 0) return QString("command %1").arg(cmd);
      have = 0;
      num = tok.mid(1);
      if (cmd == u'Z') {
        if (!num.isEmpty()) return "Z followed by a number";
        continue;
      }
      if (num.isEmpty()) return "letter not directly before its number";
    }
    if (!number.match(num).hasMatch()) return "bad number " + num;
    ++have;
  }
  return close();
}

}  // namespace

TEST(CategoryIconCatalogue, LayersKeepTheirBounds) {
  const QHash<QString, int> counts = {
      {"heart", 8},     {"magnifier", 9}, {"bolt", 7},     {"ghost", 9},      {"fingerprint", 7},
      {"compass", 11},  {"openbook", 10}, {"sprout", 10},  {"cup", 10},       {"quill", 7},
      {"balloons", 12}, {"moon", 8},      {"temple", 13},  {"castle", 15},    {"teddy", 19},
      {"smile", 9},     {"ufo", 14},      {"crystal", 13}, {"trident", 10},   {"globe", 11},
      {"nib", 8},       {"portrait", 10}, {"bulb", 7},     {"hourglass", 10}, {"books", 12},
      {"lamp", 13},     {"atom", 10},     {"scale", 11},   {"masks", 8},      {"crown", 14},
      {"sword", 11},    {"detective", 19}};
  // The motion ops each icon's drawing uses (twinkle of the sparkles aside).
  const QHash<QString, QSet<int>> ops = {
      {"ghost", {4, 12, 3, 0}},   {"fingerprint", {0}}, {"compass", {2}},     {"openbook", {7}},
      {"sprout", {4, 2}},         {"cup", {8}},         {"quill", {2, 9}},    {"balloons", {0}},
      {"moon", {4, 3}},           {"temple", {4}},      {"castle", {2, 4}},   {"teddy", {12, 2}},
      {"smile", {4, 3}},          {"ufo", {4, 0}},      {"crystal", {3, 6}},  {"trident", {4, 1}},
      {"globe", {1, 7}},          {"nib", {2, 8}},      {"portrait", {3, 2}}, {"bulb", {3, 4}},
      {"hourglass", {10, 11, 4}}, {"books", {2}},       {"lamp", {3, 5}},     {"atom", {3, 6}},
      {"scale", {2, 0}},          {"masks", {2}},       {"crown", {4, 3}},    {"sword", {0}},
      {"detective", {4, 12, 8}}};
  // Icons whose one listed motion moves a group of layers together.
  const QSet<QString> grouped = {"ghost", "teddy", "smile", "ufo"};

  int total = 0, sparkles = 0;
  QSet<QString> texts;
  int nonSparkle = 0;
  for (const QString& key : kVlIconKeys()) {
    SCOPED_TRACE(key.toStdString());
    const QList<VlIconLayer>* layers = vlIconLayers(key);
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->size(), counts.value(key));
    EXPECT_GE(layers->size(), 7);
    EXPECT_LE(layers->size(), 19);
    total += int(layers->size());
    bool sawSparkle = false;
    QSet<int> used;
    bool group = false;
    for (const VlIconLayer& l : *layers) {
      SCOPED_TRACE(l.path.toStdString());
      EXPECT_GE(l.kind, 0);
      EXPECT_LE(l.kind, 9);
      EXPECT_NE(l.kind, 7);
      EXPECT_GT(l.opacity, 0.0);
      EXPECT_LE(l.opacity, 1.0);
      if (l.kind != 1 && l.kind != 3 && l.kind != 5) {
        EXPECT_EQ(l.strokeWidth, 2.0);
      }
      for (const QList<double>* spec : {&l.motion, &l.groupMotion}) {
        if (spec->isEmpty()) continue;
        const int op = int(spec->front());
        EXPECT_EQ(spec->size(), paramCount(op)) << "op " << op;
        if (op != 13) used.insert(op);
      }
      if (!l.groupMotion.isEmpty() && l.kind != 9) group = true;
      if (l.kind == 9) {
        sawSparkle = true;
        ++sparkles;
        ASSERT_EQ(l.motion.size(), 2);
        EXPECT_EQ(l.motion[0], 13.0);
        const QStringList parts = l.path.split(u' ');
        ASSERT_EQ(parts.size(), 3);
        for (const QString& p : parts) {
          bool ok = false;
          EXPECT_GE(p.toDouble(&ok), 0.0);
          EXPECT_TRUE(ok);
        }
      } else {
        EXPECT_FALSE(sawSparkle) << "a drawing layer above a sparkle";
        EXPECT_EQ(pathFormError(l.path), QString());
        const QPainterPath& path = vlicon::parse(l.path);
        EXPECT_GT(path.elementCount(), 1);
        EXPECT_GT(vlicon::len(l.path, path), 0.0);
        // Everything lies in the design box, allowing for stroke and blur.
        const QRectF box = path.boundingRect();
        EXPECT_GE(box.left(), -0.5);
        EXPECT_GE(box.top(), -0.5);
        EXPECT_LE(box.right(), 48.5);
        EXPECT_LE(box.bottom(), 48.5);
        texts.insert(l.path);
        ++nonSparkle;
      }
    }
    if (ops.contains(key)) {
      EXPECT_EQ(used, ops.value(key));
      if (grouped.contains(key)) {
        EXPECT_TRUE(group);
      }
    }
  }
  EXPECT_EQ(total, 345);
  EXPECT_EQ(sparkles, 72);
  EXPECT_EQ(nonSparkle, 273);
  EXPECT_EQ(texts.size(), 257);
}

// ---------------------------------------------------------------------------------------------
// The path language

TEST(CategoryIconPaths, ArcsFollowTheSvgFlags) {
  // The magnifier's lens: two half arcs, anticlockwise on screen, make the whole circle.
  const QPainterPath lens = vlicon::parsePathText("M11.8 20 A9.2 9.2 0 1 0 30.2 20 A9.2 9.2 0 1 0 11.8 20 Z");
  const QRectF r = lens.boundingRect();
  EXPECT_NEAR(r.left(), 11.8, 0.01);
  EXPECT_NEAR(r.top(), 10.8, 0.01);
  EXPECT_NEAR(r.width(), 18.4, 0.01);
  EXPECT_NEAR(r.height(), 18.4, 0.01);
  EXPECT_NEAR(vlicon::measure(lens), 2 * M_PI * 9.2, 0.05);

  // From the left point to the right point: sweep 0 (anticlockwise on screen, y down) runs
  // through the bottom, sweep 1 through the top.
  const QRectF down = vlicon::parsePathText("M11.8 20 A9.2 9.2 0 1 0 30.2 20").boundingRect();
  EXPECT_NEAR(down.top(), 20, 0.01);
  EXPECT_NEAR(down.bottom(), 29.2, 0.01);
  const QRectF up = vlicon::parsePathText("M11.8 20 A9.2 9.2 0 1 1 30.2 20").boundingRect();
  EXPECT_NEAR(up.top(), 10.8, 0.01);
  EXPECT_NEAR(up.bottom(), 20, 0.01);

  // A quarter circle: the small arc clockwise bows up and right; the large one runs three
  // quarters round the other centre.
  const QPainterPath small = vlicon::parsePathText("M0 0 A10 10 0 0 1 10 10");
  EXPECT_TRUE(
      pointsNear(small.pointAtPercent(0.5), QPointF(10 * std::sin(M_PI / 4), 10 - 10 * std::cos(M_PI / 4))));
  EXPECT_NEAR(vlicon::measure(small), M_PI * 5, 0.02);
  const QRectF large = vlicon::parsePathText("M0 0 A10 10 0 1 1 10 10").boundingRect();
  EXPECT_NEAR(large.top(), -10, 0.01);
  EXPECT_NEAR(large.right(), 20, 0.01);
  const QRectF largeCcw = vlicon::parsePathText("M0 0 A10 10 0 1 0 10 10").boundingRect();
  EXPECT_NEAR(largeCcw.left(), -10, 0.01);
  EXPECT_NEAR(largeCcw.bottom(), 20, 0.01);

  // Turned 90 degrees the long axis stands upright.
  const QRectF turned =
      vlicon::parsePathText("M10 10 A10 5 90 1 1 10 30 A10 5 90 1 1 10 10 Z").boundingRect();
  EXPECT_NEAR(turned.left(), 5, 0.01);
  EXPECT_NEAR(turned.right(), 15, 0.01);
  EXPECT_NEAR(turned.top(), 10, 0.01);
  EXPECT_NEAR(turned.bottom(), 30, 0.01);

  // Radii too small to reach grow to a half circle; a zero radius is a straight line.
  const QRectF grown = vlicon::parsePathText("M0 0 A1 1 0 0 1 10 0").boundingRect();
  EXPECT_NEAR(grown.top(), -5, 0.01);
  const QPainterPath flat = vlicon::parsePathText("M0 0 A0 3 0 0 1 10 0");
  EXPECT_EQ(flat.elementCount(), 2);
  EXPECT_TRUE(pointsNear(flat.currentPosition(), QPointF(10, 0)));
}

TEST(CategoryIconPaths, TokensAndCommands) {
  struct Case {
    const char* text;
    QList<QPointF> points;  // element positions in order
  };
  const Case cases[] = {
      // After M further pairs draw lines; a letter stays in force.
      {"M1 2 3 4 5 6", {{1, 2}, {3, 4}, {5, 6}}},
      {"M0 0 L1 1 2 2", {{0, 0}, {1, 1}, {2, 2}}},
      // Commas, other letters and lower case only separate: there are no relative commands.
      {"M0,0L10,0", {{0, 0}, {10, 0}}},
      {"M5 5 l10 10", {{5, 5}, {10, 10}}},
      {"M5 5 h3 v4 L1 1", {{5, 5}, {3, 4}, {1, 1}}},
      // Signs and points split numbers as the pattern says.
      {"M-5-5L.5.5", {{-5, -5}, {0.5, 0.5}}},
      {"M1.5.5 L2. 3", {{1.5, 0.5}, {2, 3}}},
      // Q becomes a cubic; C keeps its control points.
      {"M0 0 Q5 5 10 0", {{0, 0}, {10.0 / 3, 10.0 / 3}, {20.0 / 3, 10.0 / 3}, {10, 0}}},
      {"M0 0 C1 2 3 4 5 6", {{0, 0}, {1, 2}, {3, 4}, {5, 6}}},
      // Z closes back to the start; a later L starts from there.
      {"M0 0 L4 0 L4 4 Z L8 8", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {0, 0}, {8, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QPainterPath p = vlicon::parsePathText(c.text);
    ASSERT_EQ(p.elementCount(), c.points.size());
    for (int i = 0; i < p.elementCount(); ++i) EXPECT_TRUE(pointsNear(p.elementAt(i), c.points[i])) << i;
  }
}

TEST(CategoryIconPaths, MalformedTextNeitherLoopsNorThrows) {
  const char* bad[] = {
      "",
      "Z",
      "garbage",
      "M10",
      "C1 2 3",
      "M1 2 Z 3 4 L5 6",
      "A1 2",
      "M1 2 A1 1 0 0 1 1 2",
      "MMMM",
      "- . -. 1e5 ++",
      "M1 2 L",
      "M0 0 C1 2 3 4 5",
      "99999999999999999999999999999999999999999999999999999999999999"
      "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
      "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
      "999999999999999999999999999999999999999999999999999999999999999999999999999 1"};
  for (const char* t : bad) {
    const QPainterPath p = vlicon::parsePathText(t);
    for (int i = 0; i < p.elementCount(); ++i) {
      EXPECT_TRUE(std::isfinite(p.elementAt(i).x) && std::isfinite(p.elementAt(i).y)) << t;
    }
    EXPECT_GE(vlicon::measure(p), 0.0) << t;
  }
  // The numbers after Z are dropped and the next command still runs.
  const QPainterPath p = vlicon::parsePathText("M1 2 L3 2 Z 3 4 L5 6");
  EXPECT_TRUE(pointsNear(p.currentPosition(), QPointF(5, 6)));
  // An incomplete command is dropped, the rest kept.
  EXPECT_EQ(vlicon::parsePathText("M0 0 C1 2 3 4 5").elementCount(), 1);
  // Painting a broken layer draws nothing and does not fail.
  const QList<VlIconLayer> layers = {{QStringLiteral("Z 1 2 C"), 1, 2, 1, {}, {}},
                                     {QStringLiteral("1 2"), 9, 2, 1, {13, 0.25}, {}},
                                     {QStringLiteral("M0 0 L10 10"), 42, 2, 1, {}, {}}};
  EXPECT_EQ(inkedPixels(paintLayers(layers, 0.15), QRect(0, 0, 96, 96)), 0);
}

TEST(CategoryIconPaths, LengthAndTrim) {
  const QString twoLines = QStringLiteral("M0 0 L10 0 M0 5 L30 5");
  const QPainterPath& p = vlicon::parse(twoLines);
  EXPECT_DOUBLE_EQ(vlicon::len(twoLines, p), 40.0);

  EXPECT_EQ(vlicon::trim(twoLines, p, 0).elementCount(), 0);
  // Half: the first stroke whole, then 10 of the second, as a sub-path of its own.
  const QPainterPath half = vlicon::trim(twoLines, p, 0.5);
  ASSERT_EQ(half.elementCount(), 4);
  EXPECT_TRUE(half.elementAt(2).isMoveTo());
  EXPECT_TRUE(pointsNear(half.elementAt(3), QPointF(10, 5)));
  EXPECT_NEAR(vlicon::measure(half), 20, 1e-9);
  // A quarter stops inside the first stroke and never starts the second.
  const QPainterPath quarter = vlicon::trim(twoLines, p, 0.25);
  EXPECT_EQ(quarter.elementCount(), 2);
  EXPECT_NEAR(vlicon::measure(vlicon::trim(twoLines, p, 1)), 40, 1e-9);

  // A closed square counts its closing side.
  const QString square = QStringLiteral("M0 0 L10 0 L10 10 L0 10 Z");
  EXPECT_NEAR(vlicon::len(square, vlicon::parse(square)), 40, 1e-9);
  EXPECT_TRUE(pointsNear(vlicon::trim(square, vlicon::parse(square), 0.9).currentPosition(), QPointF(0, 4)));

  // Curves are measured along the curve and cut inside a segment.
  const QString circle = QStringLiteral("M14 24 A10 10 0 1 0 34 24 A10 10 0 1 0 14 24 Z");
  const QPainterPath& c = vlicon::parse(circle);
  EXPECT_NEAR(vlicon::len(circle, c), 2 * M_PI * 10, 0.05);
  const QPainterPath arc = vlicon::trim(circle, c, 0.25);
  EXPECT_NEAR(vlicon::measure(arc), M_PI * 5, 0.05);
  EXPECT_TRUE(pointsNear(arc.currentPosition(), QPointF(24, 34), 0.1));  // a quarter round, at the bottom
  EXPECT_NEAR(vlicon::measure(vlicon::trim(circle, c, 0.5)), M_PI * 10, 0.05);
}

TEST(CategoryIconPaths, EachTextParsedAndMeasuredOnce) {
  // A text no icon uses, new on every run of the test (the caches live for the process).
  static int run = 0;
  const QString text = QStringLiteral("M1 1 L7 9 L3 %1 Z").arg(1000 + ++run);
  const int paths = vlicon::pathCacheSize();
  const int lens = vlicon::lenCacheSize();
  const QPainterPath& a = vlicon::parse(text);
  const QPainterPath& b = vlicon::parse(QString(text));
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(vlicon::pathCacheSize(), paths + 1);
  vlicon::len(text, a);
  vlicon::len(text, a);
  EXPECT_EQ(vlicon::lenCacheSize(), lens + 1);

  // The glow and the gold fill of the heart share one text and so one cache entry.
  const QList<VlIconLayer>& heart = *vlIconLayers("heart");
  EXPECT_EQ(&vlicon::parse(heart[0].path), &vlicon::parse(heart[1].path));
}

// ---------------------------------------------------------------------------------------------
// Motion ops

namespace {
struct Applied {
  QTransform transform;
  vlicon::State state;
};
Applied applyAt(const QList<double>& spec, double t, double opacity = 1.0) {
  QImage img = canvas(4, 4);
  QPainter p(&img);
  vlicon::State st;
  st.opacity = opacity;
  vlicon::IconPainter::apply(p, spec, st, t);
  return {p.worldTransform(), st};
}
}  // namespace

TEST(CategoryIconMotion, OpsMoveFadeRevealAndTwinkle) {
  struct Case {
    const char* name;
    QList<double> spec;
    double t;
    QPointF from, to;  // where the transform takes a point
    double opacity, reveal, twinkle;
  };
  const double r2 = std::sqrt(0.5);
  const Case cases[] = {
      {"none", {}, 0.3, {5, 5}, {5, 5}, 1, 1, 1},
      {"code above 13", {14, 1, 2, 3}, 0.3, {5, 5}, {5, 5}, 1, 1, 1},
      {"code below 0", {-1, 1, 2, 3}, 0.3, {5, 5}, {5, 5}, 1, 1, 1},
      {"bob at a quarter", {0, 2, 0, 1}, 0.25, {5, 5}, {5, 7}, 1, 1, 1},
      {"bob truncates its code", {0.9, 2, 0, 1}, 0.25, {5, 5}, {5, 7}, 1, 1, 1},
      {"sway with phase", {1, 3, 0.25, 1}, 0, {5, 5}, {8, 5}, 1, 1, 1},
      {"rock 90 clockwise", {2, 90, 10, 10, 0, 1}, 0.25, {20, 10}, {10, 20}, 1, 1, 1},
      {"pulse about a point", {3, 0.5, 10, 10, 0, 1}, 0.25, {20, 10}, {25, 10}, 1, 1, 1},
      {"breathe at its floor", {4, 0.2, 0, 1}, 0.75, {5, 5}, {5, 5}, 0.2, 1, 1},
      {"breathe at its top", {4, 0.2, 0, 1}, 0.25, {5, 5}, {5, 5}, 1, 1, 1},
      {"flame at 0",
       {5, 0.5, 10, 20},
       0,
       {20, 10},
       {20, 10 - 10 * (1 + 0.5 * 0.4 * std::sin(1.0)) + 10},
       1,
       1,
       1},
      {"spin a quarter", {6, 0, 0, 1}, 0.25, {10, 0}, {0, 10}, 1, 1, 1},
      {"spin backwards", {6, 0, 0, -1}, 0.25, {10, 0}, {0, -10}, 1, 1, 1},
      {"flip edge-on keeps a sliver", {7, 24, 0}, 0.25, {34, 5}, {24.2, 5}, 1, 1, 1},
      {"flip mirrored and dimmed", {7, 24, 0}, 0.5, {34, 5}, {14, 5}, 0.8, 1, 1},
      {"rise at its start", {8, 7, 0}, 0, {5, 5}, {5, 5}, 0, 1, 1},
      {"rise half way", {8, 8, 0}, 0.5, {5, 5}, {5, 1}, 1, 1, 1},
      {"rise downwards", {8, -8, 0.25}, 0.25, {5, 5}, {5, 9}, 1, 1, 1},
      {"draw-on at 0", {9, 0}, 0, {5, 5}, {5, 5}, 1, 0, 1},
      {"draw-on complete", {9, 0}, 0.8, {5, 5}, {5, 5}, 1, 1, 1},
      {"draw-on fading", {9, 0}, 0.925, {5, 5}, {5, 5}, 0.5, 1, 1},
      {"drain", {10, 0, 10}, 0.5, {0, 0}, {0, 10 - 10 * (1 - 0.475)}, 1, 1, 1},
      {"fill", {11, 0, 10}, 0.5, {0, 0}, {0, 10 - 10 * 0.525}, 1, 1, 1},
      {"blink shut", {12, 0, 10, 0}, 0.04, {0, 0}, {0, 10 - 1.5}, 1, 1, 1},
      {"blink open", {12, 0, 10, 0}, 0.08, {0, 0}, {0, 0}, 1, 1, 1},
      {"blink with phase", {12, 0, 10, 0.5}, 0.54, {0, 0}, {0, 10 - 1.5}, 1, 1, 1},
      {"twinkle", {13, 0}, 0.125, {5, 5}, {5, 5}, 1, 1, r2},
      {"twinkle off", {13, 0.5}, 0.15, {5, 5}, {5, 5}, 1, 1, 0},
      {"short spec reads zeros", {2}, 0.3, {5, 5}, {5, 5}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Applied a = applyAt(c.spec, c.t);
    EXPECT_TRUE(pointsNear(a.transform.map(c.from), c.to, 1e-6))
        << a.transform.map(c.from).x() << "," << a.transform.map(c.from).y();
    EXPECT_NEAR(a.state.opacity, c.opacity, 1e-9);
    EXPECT_NEAR(a.state.reveal, c.reveal, 1e-9);
    EXPECT_NEAR(a.state.twinkle, c.twinkle, 1e-9);
  }
}

TEST(CategoryIconMotion, PhaseComesFromTheWallClock) {
  EXPECT_DOUBLE_EQ(vlicon::phaseAt(0), 0.0);
  EXPECT_DOUBLE_EQ(vlicon::phaseAt(1600), 0.5);
  EXPECT_DOUBLE_EQ(vlicon::phaseAt(3200 * 1000 + 800), 0.25);
  EXPECT_DOUBLE_EQ(vlicon::phaseAt(-800), 0.75);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST(CategoryIconPainter, StillPoseDetails) {
  // The quill's wavy line shows its first 0.15 / 0.7 of length.
  const VlIconLayer wave = vlIconLayers("quill")->front();
  ASSERT_EQ(wave.motion, QList<double>({9, 0}));
  const QImage q = paintLayers({wave}, vlicon::kStillPhase, 480, 480);  // 10 px per unit
  EXPECT_GT(inkedPixels(q, QRect(40, 340, 40, 100)), 0);                // x 4..8
  EXPECT_EQ(inkedPixels(q, QRect(140, 300, 200, 160)), 0);              // x 14..34: not yet drawn
  const QImage full = paintLayers({wave}, 0.75, 480, 480);
  EXPECT_GT(inkedPixels(full, QRect(280, 300, 60, 160)), 0);

  // The bolt's sparkle with phase 0.5 is missing; the one with phase 0 shows.
  const QList<VlIconLayer>& bolt = *vlIconLayers("bolt");
  EXPECT_EQ(inkedPixels(paintLayers({bolt[5]}, vlicon::kStillPhase), QRect(0, 0, 96, 96)), 0);
  EXPECT_GT(inkedPixels(paintLayers({bolt[4]}, vlicon::kStillPhase), QRect(0, 0, 96, 96)), 0);

  // Hourglass sand at t = 0.15: the upper part 0.8575 of its height, the lower 0.1925.
  const QList<VlIconLayer>& hourglass = *vlIconLayers("hourglass");
  const auto rows = [](const QImage& img) {
    int top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) > 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  // 10 px per unit: the upper sand is 10 units high, the lower 8.
  EXPECT_NEAR(rows(paintLayers({hourglass[2]}, vlicon::kStillPhase, 480, 480)), 85.75, 2);
  EXPECT_NEAR(rows(paintLayers({hourglass[3]}, vlicon::kStillPhase, 480, 480)), 8 * 10 * 0.1925, 2);
}

TEST(CategoryIconPainter, NonSquareAreaUsesTheCentredSquare) {
  const QList<VlIconLayer>& heart = *vlIconLayers("heart");
  const QImage wide = paintLayers(heart, 0.15, 200, 100);
  EXPECT_EQ(inkedPixels(wide, QRect(0, 0, 48, 100)), 0);
  EXPECT_EQ(inkedPixels(wide, QRect(152, 0, 48, 100)), 0);
  EXPECT_GT(inkedPixels(wide, QRect(50, 0, 100, 100)), 2000);
  // The same picture as in a square of the shorter side.
  const QImage square = paintLayers(heart, 0.15, 100, 100);
  EXPECT_EQ(wide.copy(50, 0, 100, 100), square);
}

TEST(CategoryIconPainter, TintAndRepaintRule) {
  EXPECT_EQ(vlicon::tintOf(QColor::fromRgba(0xFF000000)), QColor::fromRgba(0xFF595959));
  EXPECT_EQ(vlicon::tintOf(QColor::fromRgba(0xFF9B2358)), QColor::fromRgba(0xFFBE7092));
  // The alpha stays; a colour given in another spec mixes by its RGB channels.
  EXPECT_EQ(vlicon::tintOf(QColor::fromRgba(0x809B2358)), QColor::fromRgba(0x80BE7092));
  const QColor hsv = QColor::fromRgba(0xFF9B2358).toHsv();
  EXPECT_EQ(vlicon::tintOf(hsv).rgba(), vlicon::tintOf(hsv.toRgb()).rgba());
  EXPECT_EQ(vlicon::tintOf(QColor::fromRgba(0xFFFFFFFF)), QColor::fromRgba(0xFFFFFFFF));
  const QList<VlIconLayer>* a = vlIconLayers("heart");
  const QList<VlIconLayer>* b = vlIconLayers("bolt");
  const vlicon::IconPainter p1(a, {}, Qt::red);
  EXPECT_FALSE(vlicon::IconPainter(a, {}, Qt::red).shouldRepaint(p1));
  EXPECT_TRUE(vlicon::IconPainter(b, {}, Qt::red).shouldRepaint(p1));
  EXPECT_TRUE(vlicon::IconPainter(a, {}, Qt::blue).shouldRepaint(p1));
}

// ---------------------------------------------------------------------------------------------
// Widgets

TEST(CategoryIconWidget, UnknownKeyLeavesAnEmptySquare) {
  Isolation iso;
  CategoryIcon icon("nope", 40, true);
  icon.show();
  EXPECT_EQ(icon.size(), QSize(40, 40));
  const QImage img = icon.grab().toImage();
  EXPECT_EQ(inkedPixels(img, img.rect()), 0);
}

TEST(CategoryIconWidget, AnimatesOnTheSharedClockOnlyWhileShown) {
  Isolation iso;
  MotionReset reset;
  // Counted around each step alone: a widget another test left behind may go while the clock runs.
  const auto change = [](const std::function<void()>& step) {
    const int n = AnimDriver::activeCount();
    step();
    return AnimDriver::activeCount() - n;
  };
  QWidget page;
  CategoryIcon* icon = nullptr;
  EXPECT_EQ(change([&]() { icon = new CategoryIcon("ghost", 48, true, std::nullopt, &page); }),
            0);  // not shown
  EXPECT_TRUE(icon->isAnimating());
  EXPECT_EQ(change([&]() { page.show(); }), 1);
  EXPECT_DOUBLE_EQ(icon->time(), vlicon::phaseAt(Clock::nowMs()));
  Clock::advance(200);
  EXPECT_GT(icon->tickCount(), 5);
  EXPECT_DOUBLE_EQ(icon->time(), vlicon::phaseAt(Clock::nowMs()));

  // Hidden, or on a hidden page (a covered page), nothing ticks.
  EXPECT_EQ(change([&]() { icon->hide(); }), -1);
  const int ticks = icon->tickCount();
  Clock::advance(200);
  EXPECT_EQ(icon->tickCount(), ticks);
  EXPECT_EQ(change([&]() { icon->show(); }), 1);
  EXPECT_EQ(change([&]() { page.hide(); }), -1);
  EXPECT_EQ(change([&]() { page.show(); }), 1);

  // Switching animate off on a shown icon keeps it and freezes it in the still pose.
  EXPECT_EQ(change([&]() { icon->setAnimate(false); }), -1);
  EXPECT_FALSE(icon->isAnimating());
  EXPECT_DOUBLE_EQ(icon->time(), vlicon::kStillPhase);
  const int frozen = icon->tickCount();
  Clock::advance(200);
  EXPECT_EQ(icon->tickCount(), frozen);
  EXPECT_EQ(change([&]() { icon->setAnimate(true); }), 1);

  // The reduce-motion setting stops it, and releasing it starts it again (it reaches every animated
  // widget alive, so this icon's own ticks tell).
  MotionSettings::disableAnimations.set(true);
  EXPECT_FALSE(icon->isAnimating());
  EXPECT_DOUBLE_EQ(icon->time(), vlicon::kStillPhase);
  const int still = icon->tickCount();
  Clock::advance(200);
  EXPECT_EQ(icon->tickCount(), still);
  MotionSettings::disableAnimations.set(false);
  EXPECT_TRUE(icon->isAnimating());
  Clock::advance(200);
  EXPECT_GT(icon->tickCount(), still);

  // So does the global animation switch.
  AnimDriver::setAnimationsDisabled(true);
  EXPECT_DOUBLE_EQ(icon->time(), vlicon::kStillPhase);
}

// Scrolled out of its list a moving icon sleeps: no tick reaches it and nothing of it is painted
// however long the clock runs; scrolled back it moves on at once, from the step of the clock.
TEST(CategoryIconWidget, AnIconScrolledOutOfSightSleepsUntilItComesBack) {
  Isolation iso;
  MotionReset reset;
  QScrollArea area;
  area.resize(200, 200);
  auto* content = new QWidget;
  content->setFixedSize(180, 2000);
  auto* icon = new CategoryIcon("atom", 48, true, std::nullopt, content);
  icon->move(10, 10);
  area.setWidget(content);
  area.show();
  testsupport::settle(3);
  Clock::advance(300);
  ASSERT_GT(icon->tickCount(), 3);
  auto* driver = icon->findChild<AnimDriver*>();
  ASSERT_NE(driver, nullptr);
  const auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      Clock::advance(AnimDriver::kLoopFrameMs);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
  };

  area.verticalScrollBar()->setValue(1000);
  testsupport::settle(3);
  frames(1);  // the tick that finds it out of sight
  EXPECT_TRUE(driver->isAsleep());
  EXPECT_TRUE(driver->isRunning());
  int paints = 0;
  EventCounter counter(icon, QEvent::Paint, paints);
  const int ticks = icon->tickCount();
  frames(2 * CategoryIcon::kSteps);
  EXPECT_EQ(icon->tickCount(), ticks);
  EXPECT_EQ(paints, 0);
  // Moves elsewhere that leave it out of sight do not wake it.
  area.verticalScrollBar()->setValue(1200);
  testsupport::settle(3);
  frames(10);
  EXPECT_EQ(icon->tickCount(), ticks);
  EXPECT_TRUE(driver->isAsleep());

  area.verticalScrollBar()->setValue(0);
  testsupport::settle(3);
  EXPECT_FALSE(driver->isAsleep());
  frames(10);
  EXPECT_GE(icon->tickCount(), ticks + 9);
  EXPECT_GT(paints, 3);
  // It shows the frame of the clock's step, as an icon that never left would.
  CategoryIcon fresh("atom", 48, true);
  fresh.show();
  EXPECT_EQ(icon->step(), fresh.step());
  EXPECT_EQ(icon->grab().toImage(), fresh.grab().toImage());

  // Hidden while asleep it stops like any icon; shown in sight again it runs.
  area.verticalScrollBar()->setValue(1000);
  testsupport::settle(3);
  frames(1);
  ASSERT_TRUE(driver->isAsleep());
  icon->hide();
  EXPECT_FALSE(driver->isRunning());
  EXPECT_FALSE(driver->isAsleep());
  area.verticalScrollBar()->setValue(0);
  icon->show();
  testsupport::settle(3);
  const int back = icon->tickCount();
  frames(5);
  EXPECT_GT(icon->tickCount(), back);
}

TEST(CategoryIconWidget, IconsOnScreenMoveInStep) {
  Isolation iso;
  CategoryIcon a("atom", 64, true);
  a.show();
  Clock::advance(500);
  CategoryIcon b("atom", 64, true);
  b.show();
  EXPECT_EQ(a.grab().toImage(), b.grab().toImage());  // b joins the running cycle
  Clock::advance(400);
  EXPECT_EQ(a.grab().toImage(), b.grab().toImage());
}

TEST(CategoryIconWidget, StillIconShowsThePoseAtPhase015) {
  Isolation iso;
  Clock::advance(777);  // any wall-clock time
  CategoryIcon icon("hourglass", 64, false);
  icon.show();
  QImage expected = canvas(64, 64);
  {
    QPainter p(&expected);
    vlicon::IconPainter(
        vlIconLayers("hourglass"), [] { return 0.15; }, icon.effectiveColor())
        .paint(p, QSizeF(64, 64));
  }
  EXPECT_EQ(icon.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

// A moving icon of a tile's size shows the frame of the step its phase falls in, kept once drawn, and
// repaints only when a new step comes (however often the shared ticker ticks); a large one draws
// the exact phase straight.
TEST(CategoryIconWidget, AMovingIconShowsItsStepsFrameAndRepaintsOnlyOnANewStep) {
  struct Case {
    const char* key;
    int size;
    bool stepped;
  };
  for (const Case& c : {Case{"atom", 64, true}, Case{"hourglass", 48, true}, Case{"crown", 170, false}}) {
    SCOPED_TRACE(c.key);
    Isolation iso;
    MotionReset reset;
    CategoryIcon icon(QString::fromLatin1(c.key), c.size, true);
    icon.show();
    Clock::advance(1234);
    const auto expected = [&](double t) {
      QImage img = canvas(c.size, c.size);
      QPainter p(&img);
      vlicon::IconPainter(
          vlIconLayers(QString::fromLatin1(c.key)), [t] { return t; }, icon.effectiveColor())
          .paint(p, QSizeF(c.size, c.size));
      return img;
    };
    for (int round = 0; round < 2; ++round) {
      const double t = icon.time();
      const double shown = c.stepped ? double(icon.step()) / icon.steps() : t;
      EXPECT_LE(shown, t);
      EXPECT_LT(t - shown, 1.0 / icon.steps() + 1e-9);
      EXPECT_EQ(icon.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected(shown));
      Clock::advance(vlicon::kCycleMs / 3 + 7);
    }
    if (!c.stepped) continue;
    int paints = 0;
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A fast ticker (something else animates at 60 frames a second) still repaints once a step.
    QWidget elsewhere;
    elsewhere.show();
    AnimDriver fast(&elsewhere, 1000, AnimDriver::Mode::Repeat);
    fast.setFrameMs(AnimDriver::kFrameMs);
    fast.start();
    const int ticks = icon.tickCount();
    for (int i = 0; i < 2 * int(vlicon::kCycleMs / AnimDriver::kFrameMs); ++i) {
      Clock::advance(AnimDriver::kFrameMs);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    EXPECT_GT(icon.tickCount() - ticks, 2 * icon.steps());
    EXPECT_GE(paints, icon.steps());
    EXPECT_LE(paints, 2 * icon.steps() + 2);
  }
}

TEST(CategoryIconWidget, ColourFallsBackToTheKeyThenTheDefault) {
  CategoryIcon own("heart", 48, false, QColor::fromRgba(0xFF112233));
  EXPECT_EQ(own.effectiveColor(), QColor::fromRgba(0xFF112233));
  CategoryIcon keyed("heart", 48, false);
  EXPECT_EQ(keyed.effectiveColor(), QColor::fromRgba(0xFF9B2358));
  CategoryIcon none("nope", 48, false);
  EXPECT_EQ(none.effectiveColor(), QColor::fromRgba(0xFF6B5638));
}

TEST(CategoryIconBadgeTest, IconOrEmojiInTheTile) {
  Isolation iso;
  CategoryIconBadge keyed(u8("রোমান্স"), u8("📚"), std::nullopt, 50, false, true);
  EXPECT_EQ(keyed.size(), QSize(50, 50));
  EXPECT_EQ(keyed.iconKey(), "heart");
  EXPECT_EQ(keyed.tileColor(), QColor::fromRgba(0xFF9B2358));
  ASSERT_TRUE(keyed.icon());
  EXPECT_DOUBLE_EQ(keyed.icon()->iconSize(), 43);
  EXPECT_EQ(keyed.icon()->geometry(), QRect(0, 0, 50, 50));  // paints over the whole tile
  EXPECT_EQ(keyed.icon()->effectiveColor(), QColor::fromRgba(0xFF9B2358));
  EXPECT_FALSE(keyed.icon()->isAnimating());
  EXPECT_TRUE(keyed.fallbackText().isEmpty());

  CategoryIconBadge emoji(u8("অজানা"), u8("🎭"), QColor::fromRgba(0xFF224466), 50, true, false);
  EXPECT_EQ(emoji.iconKey(), "");
  EXPECT_EQ(emoji.icon(), nullptr);
  EXPECT_EQ(emoji.fallbackText(), u8("🎭"));
  EXPECT_EQ(emoji.tileColor(), QColor::fromRgba(0xFF224466));

  CategoryIconBadge empty(u8("অজানা"), "", std::nullopt, 50, true, false);
  EXPECT_EQ(empty.fallbackText(), u8("📚"));
  EXPECT_EQ(empty.tileColor(), QColor::fromRgba(0xFF6B5638));
}

// ---------------------------------------------------------------------------------------------
// Pictures to look at: every icon on dark and light ground, the still pose, and the badges.

TEST(CategoryIconRender, CatalogueSheets) {
  Isolation iso;
  MotionReset reset;
  const QList<QString> keys = kVlIconKeys();
  // Two sheets of two halves: the still pose on dark and light ground, then two later phases.
  const int cell = 96, cols = 8;
  const int rows = int((keys.size() + cols - 1) / cols);
  const auto sheet = [&](const QString& name, std::pair<double, quint32> top,
                         std::pair<double, quint32> bottom) {
    QImage img(cols * cell, 2 * rows * cell, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    for (const auto& [half, spec] : {std::pair{0, top}, std::pair{1, bottom}}) {
      const double t = spec.first;
      p.fillRect(0, half * rows * cell, cols * cell, rows * cell, QColor::fromRgba(spec.second));
      for (int i = 0; i < keys.size(); ++i) {
        QImage one = canvas(cell - 8, cell - 8);
        QPainter op(&one);
        vlicon::IconPainter(
            vlIconLayers(keys[i]), [t] { return t; }, vlIconInfo(keys[i])->color)
            .paint(op, one.size());
        op.end();
        EXPECT_GT(inkedPixels(one, one.rect()), 300) << keys[i].toStdString();
        p.drawImage((i % cols) * cell + 4, (half * rows + i / cols) * cell + 4, one);
      }
    }
    p.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(img));
    label.resize(img.size());
    testsupport::renderToPng(&label, name);
  };
  sheet("category_icons", {vlicon::kStillPhase, 0xFF121216}, {vlicon::kStillPhase, 0xFFF6F1E6});
  sheet("category_icons_phases", {0.4, 0xFF121216}, {0.7, 0xFF121216});

  // The widgets with animations off (the still pose), as badges on dark and light pages, with
  // two large ones to look at the tile closely.
  MotionSettings::disableAnimations.set(true);
  for (const bool light : {false, true}) {
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(light ? 0xFFF6F1E6 : 0xFF1A1A1E));
    page.setPalette(pal);
    page.resize(8 * 76 + 24, 4 * 76 + 24 + 150);
    for (int i = 0; i < keys.size(); ++i) {
      auto* b = new CategoryIconBadge("", keys[i], std::nullopt, 60, true, i % 5 == 0, &page);
      b->move(12 + (i % 8) * 76, 12 + (i / 8) * 76);
    }
    const int y = 12 + 4 * 76;
    (new CategoryIconBadge(u8("অজানা"), u8("🎭"), std::nullopt, 60, true, false, &page))->move(12, y);
    (new CategoryIconBadge(u8("অজানা"), "", QColor::fromRgba(0xFF1E4D7A), 60, true, true, &page))
        ->move(88, y);
    (new CategoryIcon("quill", 60, true, std::nullopt, &page))->move(164, y);
    (new CategoryIconBadge(u8("থ্রিলার"), "", std::nullopt, 120, true, true, &page))->move(260, y);
    (new CategoryIconBadge(u8("গোয়েন্দা"), "", std::nullopt, 120, true, false, &page))->move(420, y);
    page.show();
    testsupport::renderToPng(&page, light ? "category_icon_badges_light" : "category_icon_badges");
  }
}
