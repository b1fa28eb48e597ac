// The tour's driver inside the real program. tools/tour.sh loads it into vellumo_app with LD_PRELOAD
// and names its work in the environment; without VELLUMO_TOUR_OUT it does nothing. It starts when
// the application object is made and walks the program as a person would: through its windows, with
// clicks and keys, reading only what the widgets show. See tools/tour.sh for the environment it reads.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <utility>

#include "tour_plan.h"
#include "tour_probe.h"

namespace tour {
namespace {

struct Look {
  int width;
  int height;
};
const Look kLooks[] = {{1280, 720}, {1920, 1080}};

// Painter and layout complaints of Qt: each one fails the tour.
bool isPaintOrLayoutWarning(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("QPainter|QPaintDevice|QWidget::repaint|QWidget::paintEngine|QBackingStore|QLayout|"
                     "QBoxLayout|QGridLayout|QFormLayout|QStackedLayout|painter|layout"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern.match(text).hasMatch();
}

class Agent : public QObject {
 public:
  Agent() {
    out_ = qEnvironmentVariable("VELLUMO_TOUR_OUT");
    role_ = qEnvironmentVariable("VELLUMO_TOUR_ROLE", QStringLiteral("guest"));
    email_ = qEnvironmentVariable("VELLUMO_TOUR_EMAIL");
    password_ = qEnvironmentVariable("VELLUMO_TOUR_PASSWORD");
    only_ = qEnvironmentVariable("VELLUMO_TOUR_ONLY");
    trees_ = qEnvironmentVariableIsSet("VELLUMO_TOUR_TREES");
    plan_ = readPlan(qEnvironmentVariable("VELLUMO_TOUR_PLAN"), qEnvironmentVariable("VELLUMO_TOUR_PAGES"));
    QDir().mkpath(out_);
    journal_.setFileName(out_ + QStringLiteral("/tour.txt"));
    journal_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    reachable_ = reachableFromOnly();
  }

  void note(const QString& line) {
    const QString stamped = QStringLiteral("%1 %2\n")
                                .arg(clock_.isValid() ? clock_.elapsed() / 1000.0 : 0.0, 7, 'f', 1)
                                .arg(line);
    journal_.write(stamped.toUtf8());
    journal_.flush();
    std::fprintf(stderr, "tour: %s", stamped.toUtf8().constData());
  }
  // Every failure keeps what was on the screen: failures/<n>.png and the widgets shown.
  void fail(const QString& what) {
    ++failures_;
    note(QStringLiteral("FAIL %1 (at %2; failures/%3)").arg(what, where_).arg(failures_));
    if (!window_ || inFailure_) return;
    inFailure_ = true;
    QDir().mkpath(out_ + QStringLiteral("/failures"));
    const QString base = QStringLiteral("%1/failures/%2").arg(out_).arg(failures_);
    screenPixels(window_).save(base + QStringLiteral(".png"));
    QFile tree(base + QStringLiteral("-tree.txt"));
    if (tree.open(QIODevice::WriteOnly | QIODevice::Text)) {
      QWidget* overlay = openOverlay();
      tree.write(describeTree(overlay ? overlay : shownPage()).toUtf8());
    }
    inFailure_ = false;
  }
  void qtMessage(QtMsgType type, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // Said inside a paint or a layout, so recorded once that is over.
    if (isPaintOrLayoutWarning(text))
      QTimer::singleShot(0, this, [this, text]() { fail(QStringLiteral("Qt says: %1").arg(text)); });
  }

  void run() {
    clock_.start();
    note(QStringLiteral("role %1").arg(role_));
    if (!plan_.error.isEmpty()) {
      fail(plan_.error);
      finish();
      return;
    }
    if (!waitUntil([]() { return programWindow() && topRoute(); }, 90'000)) {
      fail(QStringLiteral("the window did not appear"));
      finish();
      return;
    }
    window_ = programWindow();
    window_->move(0, 0);
    QApplication::setCursorFlashTime(0);  // a blinking caret would count as a changed pixel
    startRoad();
    if (!email_.isEmpty() && !signIn()) {
      finish();
      return;
    }
    for (const bool dark : {false, true}) {
      if (!setDark(dark)) continue;
      visitedAll_ += visited_;
      visited_.clear();
      roadless_.clear();
      later_.clear();
      walkRail();
      walkLater();
    }
    finish();
  }

 private:
  // ---- names and pictures ---------------------------------------------------------------------

  // "area/page": the folder of the class and the class's own name in the files' form (CertFullView of
  // certificate_screen.cpp is rewards/cert_full_view), so that two pages of one file keep apart.
  QString areaOf(const QString& cls) const {
    const QString area = plan_.areas.value(cls);
    if (area.isEmpty()) return QStringLiteral("other/") + cls;
    static const QRegularExpression word(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])"));
    QString name = QString(cls).remove(QRegularExpression(QStringLiteral("^_+")));
    name = name.replace(word, QStringLiteral("_")).toLower();
    if (name.endsWith(QStringLiteral("_screen"))) name.chop(7);
    return area.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + name;
  }
  bool wanted(const QString& cls) const {
    return only_.isEmpty() || areaOf(cls).section(QLatin1Char('/'), 0, 0) == only_;
  }
  // The classes from which a page of the chosen area can be reached along the plan (all when none).
  QSet<QString> reachableFromOnly() const {
    QSet<QString> r;
    if (only_.isEmpty()) return r;
    for (auto it = plan_.areas.begin(); it != plan_.areas.end(); ++it)
      if (it.value().section(QLatin1Char('/'), 0, 0) == only_) r << it.key();
    for (bool grew = true; grew;) {
      grew = false;
      for (const Edge& e : plan_.edges)
        if (r.contains(e.to) && !r.contains(e.from)) {
          r << e.from;
          grew = true;
        }
    }
    return r;
  }
  bool leadsToOnly(const QString& cls) const { return only_.isEmpty() || reachable_.contains(cls); }

  QString lookName(const Look& l) const {
    return QStringLiteral("%1x%2-%3").arg(l.width).arg(l.height).arg(dark_ ? "dark" : "light");
  }
  QString picturePath(const QString& key, const QString& suffix) const {
    const QString area = areaOf(key.section(QLatin1Char('-'), 0, 0));
    QString name = area;
    if (key.contains(QLatin1Char('-'))) name += QLatin1Char('-') + key.section(QLatin1Char('-'), 1);
    const QString path = QStringLiteral("%1/%2-%3.png").arg(out_, name, suffix);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
  }

  bool resizeTo(const Look& l) {
    QWidget* root = rootContent();
    if (!root) return false;
    const QSize extra = window_->size() - root->size();
    window_->resize(QSize(l.width, l.height) + extra);
    return waitUntil([&]() { return rootContent() && rootContent()->size() == QSize(l.width, l.height); },
                     5000);
  }

  void rest() {
    if (!activity_.settle(500, 12'000))
      note(QStringLiteral("note: %1 did not come to rest in 12 s").arg(where_));
  }

  // Saves the page in every size of the current theme; the last size stays.
  void shoot(const QString& key) {
    for (const Look& l : kLooks) {
      if (!resizeTo(l)) fail(QStringLiteral("the window did not take %1").arg(lookName(l)));
      rest();
      const QImage pixels = screenPixels(window_);
      if (pixels.isNull() || !pixels.save(picturePath(key, lookName(l))))
        fail(QStringLiteral("no picture of %1").arg(key));
      ++pictures_;
    }
    if (trees_) {
      QFile f(
          picturePath(key, QStringLiteral("tree")).replace(QStringLiteral(".png"), QStringLiteral(".txt")));
      if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QWidget* overlay = openOverlay();
        f.write(describeTree(overlay ? overlay : shownPage()).toUtf8());
      }
    }
    resizeTo(kLooks[0]);
    rest();
  }

  // A scroll over the page must leave the same pixels as a fresh paint of the window: two captures
  // around a repaint of everything show what the scroll left behind.
  void checkScroll(const QString& key) {
    QWidget* page = openOverlay() ? openOverlay() : shownPage();
    if (!page) return;
    QList<QAbstractScrollArea*> areas;
    for (QAbstractScrollArea* a : page->findChildren<QAbstractScrollArea*>()) {
      if (!a->isVisible() || a->verticalScrollBar()->maximum() <= 0 || a->viewport()->height() < 120)
        continue;
      if (isA(a, QStringLiteral("QPlainTextEdit")) || isA(a, QStringLiteral("QTextEdit"))) continue;
      areas << a;
    }
    int n = 0;
    for (QAbstractScrollArea* area : areas) {
      QPointer<QAbstractScrollArea> guard(area);
      QWidget* viewport = area->viewport();
      const QRect box(viewport->mapTo(window_, QPoint(0, 0)), viewport->size());
      const int before = area->verticalScrollBar()->value();
      wheel(viewport, -4);
      activity_.settle(300, 4000);
      if (!guard || guard->verticalScrollBar()->value() == before) continue;
      const QImage scrolled = screenPixels(window_);
      window_->update();
      activity_.settle(300, 4000);
      const QImage fresh = screenPixels(window_);
      window_->update();
      activity_.settle(300, 4000);
      const QImage again = screenPixels(window_);
      const int noise = differingPixels(fresh, again, box, 48);
      const int stale = differingPixels(scrolled, again, box, 48) - noise;
      const int allowed = std::max(1500, box.width() * box.height() / 100);
      if (stale > allowed) {
        fail(QStringLiteral("a scroll left stale pixels in %1 (%2 of %3 pixels differ from a fresh paint)")
                 .arg(typeName(area))
                 .arg(stale)
                 .arg(box.width() * box.height()));
        scrolled.save(picturePath(key, QStringLiteral("scroll%1-as-scrolled").arg(n)));
        again.save(picturePath(key, QStringLiteral("scroll%1-repainted").arg(n)));
      }
      ++n;
      if (guard) wheel(guard->viewport(), 4);
      activity_.settle(300, 4000);
    }
  }

  // Clicks what `get` finds as soon as a click reaches it: it may still be moving, or under a
  // toast for a moment. False (and `why`) when no click reached it in `ms`.
  bool tapSoon(const std::function<QWidget*()>& get, QString* why = nullptr, int ms = 5000) {
    QString reason = QStringLiteral("it is not there");
    const bool clicked = waitUntil(
        [&]() {
          QWidget* w = get();
          if (!w) {
            reason = QStringLiteral("it is not there");
            return false;
          }
          return click(w, &reason);
        },
        ms);
    if (why) *why = reason;
    return clicked;
  }

  // ---- the road in -------------------------------------------------------------------------------

  void startRoad() {
    where_ = QStringLiteral("start");
    if (isA(topRoute(), QStringLiteral("SplashScreen"))) {
      opened_ << QStringLiteral("SplashScreen");
      if (wanted(QStringLiteral("SplashScreen"))) {
        screenPixels(window_).save(picturePath(QStringLiteral("SplashScreen"), lookName(kLooks[0])));
        ++pictures_;
      }
      // The splash waits for its minimum time and the stored session; on a loaded machine the
      // first frames and the fonts behind them come late, so it is given long, and its time noted.
      QElapsedTimer splash;
      splash.start();
      if (!waitUntil([]() { return !isA(topRoute(), QStringLiteral("SplashScreen")); }, 90'000))
        fail(QStringLiteral("the splash did not end in 90 s"));
      else
        note(QStringLiteral("the splash ended after %1 s").arg(splash.elapsed() / 1000.0, 0, 'f', 1));
    }
    for (int step = 1; step <= 6 && isA(topRoute(), QStringLiteral("OnboardingScreen")); ++step) {
      where_ = QStringLiteral("onboarding step %1").arg(step);
      opened_ << QStringLiteral("OnboardingScreen");
      rest();
      if (wanted(QStringLiteral("OnboardingScreen"))) shoot(QStringLiteral("OnboardingScreen-%1").arg(step));
      // Its painted buttons: on to the next step, or in.
      const auto next = [&]() {
        return first(topRoute(), {QStringLiteral("@PrimaryButton"), QStringLiteral("@SkipButton")});
      };
      if (!next()) {
        fail(QStringLiteral("no way on from the onboarding"));
        break;
      }
      const QString before = describeTree(topRoute());
      tapSoon(next);
      waitUntil(
          [&]() {
            return !isA(topRoute(), QStringLiteral("OnboardingScreen")) || describeTree(topRoute()) != before;
          },
          5000);
      runFor(400);
    }
    where_ = QStringLiteral("main");
    if (!waitUntil([]() { return isA(topRoute(), QStringLiteral("MainNavigationScreen")); }, 20'000))
      fail(QStringLiteral("the main frame did not appear after the start (%1)").arg(typeName(topRoute())));
    else
      opened_ << QStringLiteral("MainNavigationScreen");
    rest();
  }

  QWidget* first(QWidget* root, const QStringList& targets) {
    for (const QString& t : targets) {
      bool ok = false;
      const Target target = parseTarget(t, &ok);
      const QList<QWidget*> found = find(root, target);
      if (ok && found.size() > target.index) return found[target.index];
    }
    return nullptr;
  }

  bool signIn() {
    where_ = QStringLiteral("sign-in");
    if (!clickEntry(4)) {
      fail(QStringLiteral("no profile tab"));
      return false;
    }
    rest();
    const auto gate = [&]() {
      return first(shownPage(), {QStringLiteral("#signInButton"), QStringLiteral("#gateLogin"),
                                 QStringLiteral("~\"লগইন\""), QStringLiteral("~\"প্রবেশ\"")});
    };
    if (!gate()) {
      fail(QStringLiteral("no way to the sign-in page on the profile tab"));
      return false;
    }
    tapSoon(gate);
    if (!waitUntil([]() { return isA(topRoute(), QStringLiteral("AuthScreen")); }, 10'000)) {
      fail(QStringLiteral("the sign-in page did not appear"));
      return false;
    }
    rest();
    opened_ << QStringLiteral("AuthScreen");
    if (wanted(QStringLiteral("AuthScreen"))) shoot(QStringLiteral("AuthScreen"));
    QWidget* email = first(topRoute(), {QStringLiteral("#authEmail")});
    if (!email || email->height() < 10) {
      tapSoon([&]() { return first(topRoute(), {QStringLiteral("#authEmailToggle")}); });
      runFor(900);
      email = first(topRoute(), {QStringLiteral("#authEmail")});
    }
    QWidget* password = first(topRoute(), {QStringLiteral("#authPassword")});
    QWidget* button = first(topRoute(), {QStringLiteral("#authSignIn")});
    if (!email || !password || !button) {
      fail(QStringLiteral("the e-mail form is not there"));
      return false;
    }
    typeInto(email, email_);
    typeInto(password, password_);
    tapSoon([&]() { return first(topRoute(), {QStringLiteral("#authSignIn")}); });
    if (!waitUntil([]() { return isA(topRoute(), QStringLiteral("MainNavigationScreen")); }, 30'000)) {
      fail(QStringLiteral("signing in as %1 did not lead back to the main frame").arg(email_));
      return false;
    }
    rest();
    note(QStringLiteral("signed in as %1").arg(email_));
    return true;
  }

  // ---- the rail ----------------------------------------------------------------------------------

  QList<QWidget*> entries() {
    QList<QWidget*> out;
    static const QRegularExpression name(QStringLiteral("^railEntry(\\d+)$"));
    QWidget* top = topRoute();
    if (!top) return out;
    QMap<int, QWidget*> byIndex;
    for (QWidget* w : top->findChildren<QWidget*>())
      if (const auto m = name.match(w->objectName()); m.hasMatch() && w->isVisibleTo(top))
        byIndex.insert(m.captured(1).toInt(), w);
    return byIndex.values();
  }

  bool clickEntry(int index) {
    return tapSoon([&]() -> QWidget* {
      for (QWidget* e : entries())
        if (e->objectName() == QStringLiteral("railEntry%1").arg(index)) return e;
      return nullptr;
    });
  }

  bool setDark(bool dark) {
    dark_ = dark;
    where_ = dark ? QStringLiteral("dark look") : QStringLiteral("light look");
    QWidget* toggle = first(topRoute(), {QStringLiteral("#themeSwitch")});
    if (!toggle) {
      fail(QStringLiteral("no theme switch on the rail"));
      return false;
    }
    // The switch offers the other look: "দিনের মোড" while dark.
    const bool isDark = toggle->toolTip() == QStringLiteral("দিনের মোড");
    if (isDark != dark) {
      tapSoon([&]() { return first(topRoute(), {QStringLiteral("#themeSwitch")}); });
      rest();
    }
    return true;
  }

  void walkRail() {
    const int count = int(entries().size());
    if (count == 0) fail(QStringLiteral("the rail shows no entries"));
    for (int i = 0; i < count; ++i) {
      if (!isA(topRoute(), QStringLiteral("MainNavigationScreen"))) {
        fail(QStringLiteral("the walk lost its way back to the main frame"));
        return;
      }
      where_ = QStringLiteral("rail entry %1").arg(i);
      if (!clickEntry(i)) {
        fail(QStringLiteral("rail entry %1 cannot be tapped").arg(i));
        continue;
      }
      rest();
      QWidget* page = shownPage();
      const QString cls = typeName(page);
      QString key = cls;
      if (visited_.contains(key)) key += QStringLiteral("-entry%1").arg(i);
      where_ = QStringLiteral("%1 (rail entry %2)").arg(areaOf(cls)).arg(i);
      if (!leadsToOnly(cls)) continue;
      visited_ << key;
      opened_ << cls;
      note(QStringLiteral("open %1 from rail entry %2").arg(areaOf(cls)).arg(i));
      for (QWidget* back : backControls(page))
        fail(QStringLiteral("a back control shows where nothing can be popped: %1 #%2")
                 .arg(typeName(back), back->objectName()));
      if (wanted(cls)) {
        shoot(key);
        checkScroll(key);
      }
      explore(page, 1, i);
    }
  }

  // ---- pushed pages ------------------------------------------------------------------------------

  void explore(QWidget* page, int depth, int entry) {
    if (depth > 5 || !page) return;
    const QString cls = typeName(page);
    for (const Edge& edge : plan_.edges) {
      if (edge.from != cls || !edge.takenBy(role_) || visited_.contains(edge.key()) || !leadsToOnly(edge.to))
        continue;
      QPointer<QWidget> from = page;
      if (!from || shownPage() != from) return;
      follow(edge, from, depth, entry);
      if (!from || shownPage() != from) {
        fail(QStringLiteral("after %1 the walk did not come back to %2").arg(edge.key(), cls));
        return;
      }
    }
  }

  void follow(const Edge& edge, QWidget* from, int depth, int entry) {
    const QString before = where_;
    const int routesBefore = int(routes().size());
    // The first tap must be there; a role that lacks it lacks the road.
    QPointer<QWidget> firstTap;
    {
      const QList<QWidget*> found = find(from, edge.taps.front());
      if (found.size() <= edge.taps.front().index) {
        // Said once a look: the page may be met again on other roads.
        if (!roadless_.contains(edge.key()))
          note(QStringLiteral("no road to %1 from %2 for %3: nothing at %4")
                   .arg(edge.key(), typeName(from), role_, edge.taps.front().toString()));
        roadless_ << edge.key();
        return;
      }
      firstTap = found[edge.taps.front().index];
    }
    where_ = QStringLiteral("%1 → %2 (plan line %3)").arg(typeName(from), edge.key()).arg(edge.line);
    visited_ << edge.key();
    QPointer<QWidget> fromGuard(from);
    const auto findTap = [&](size_t i) -> QWidget* {
      const Target& t = edge.taps[i];
      if (i == 0) {
        const QList<QWidget*> found = fromGuard ? find(fromGuard, t) : QList<QWidget*>();
        return found.size() > t.index ? found[t.index] : nullptr;
      }
      QWidget* overlay = openOverlay();
      QList<QWidget*> found = overlay ? find(overlay, t) : QList<QWidget*>();
      if (found.size() <= t.index) found = find(topRoute(), t);
      if (found.size() <= t.index) found = find(shownPage(), t);
      return found.size() > t.index ? found[t.index] : nullptr;
    };
    for (size_t i = 0; i < edge.taps.size(); ++i) {
      const Target& t = edge.taps[i];
      // What is tapped may still be on its way or moving (a sheet opening, a slide passing, a toast
      // over it): it is looked for again until a click reaches it.
      bool there = false;
      QString why;
      const bool clicked = waitUntil(
          [&]() {
            QWidget* target = i == 0 && firstTap ? firstTap.data() : findTap(i);
            firstTap = nullptr;
            there = target != nullptr;
            return there && (t.tab ? clickTab(target, t, &why) : click(target, &why));
          },
          5000);
      if (!clicked) {
        if (!there && t.optional) {
          // What the walk does later in the look may bring it (a book finished earns a certificate):
          // a road from a rail page is tried once more at the end.
          const bool again = depth == 1 && !late_;
          note(QStringLiteral("skip %1: nothing to tap at %2 for %3%4")
                   .arg(edge.key(), t.toString(), role_,
                        again ? QStringLiteral(" (tried again at the end of the look)") : QString()));
          if (again) {
            visited_.remove(edge.key());
            later_ << Later{edge, entry};
          }
        } else if (!there)
          fail(QStringLiteral("tap %1 is not there").arg(t.toString()));
        else
          fail(QStringLiteral("tap %1 cannot be reached: %2").arg(t.toString(), why));
        closeOverlays();
        backTo(from, routesBefore, entry);
        where_ = before;
        return;
      }
      runFor(350);
    }
    // A road may end on a sheet or dialog over `from` (the sign-in gate a guest meets).
    const auto sheetOfRoad = [&]() -> QWidget* {
      QWidget* overlay = openOverlay();
      if (!overlay || isA(overlay, edge.to)) return overlay;
      for (QWidget* w : overlay->findChildren<QWidget*>())
        if (w->isVisible() && isA(w, edge.to)) return w;
      return nullptr;
    };
    const bool appeared = waitUntil(
        [&]() {
          QWidget* shown = shownPage();
          return (shown && shown != from && isA(shown, edge.to)) || sheetOfRoad();
        },
        15'000);
    if (appeared && sheetOfRoad() && !isA(shownPage(), edge.to)) {
      opened_ << edge.to;
      note(QStringLiteral("open %1%2 over %3")
               .arg(areaOf(edge.to), edge.variant.isEmpty() ? QString() : QLatin1Char(' ') + edge.variant,
                    typeName(from)));
      if (wanted(edge.to) && !plan_.passOnly.contains(edge.to) && !plan_.passOnly.contains(edge.key())) {
        rest();
        shoot(edge.key());
      }
      closeOverlays();
      if (openOverlay()) fail(QStringLiteral("%1 does not close on Esc").arg(edge.to));
      backTo(from, routesBefore, entry);
      where_ = before;
      return;
    }
    if (!appeared) {
      QWidget* shown = shownPage();
      fail(QStringLiteral("%1 did not appear (shown: %2%3)")
               .arg(edge.to, typeName(shown),
                    openOverlay() ? QStringLiteral(", a dialog or sheet is open") : QString()));
      closeOverlays();
      backTo(from, routesBefore, entry);
      where_ = before;
      return;
    }
    QWidget* page = shownPage();
    const bool pushed = int(routes().size()) > routesBefore;
    opened_ << typeName(page);
    note(QStringLiteral("open %1%2")
             .arg(areaOf(edge.to), edge.variant.isEmpty() ? QString() : QLatin1Char(' ') + edge.variant));
    if (wanted(edge.to) && !plan_.passOnly.contains(edge.to) && !plan_.passOnly.contains(edge.key())) {
      rest();
      shoot(edge.key());
      checkScroll(edge.key());
    } else {
      rest();  // a page passed on the way still builds what its roads start from
    }
    explore(page, depth + 1, entry);
    if (pushed)
      leave(page, routesBefore);
    else
      backTo(from, routesBefore, entry);
    where_ = before;
  }

  // The roads skipped for an optional tap, from their rail pages once more.
  void walkLater() {
    late_ = true;
    for (const Later& l : std::exchange(later_, {})) {
      if (visited_.contains(l.edge.key())) continue;
      where_ = QStringLiteral("rail entry %1, again").arg(l.entry);
      if (!isA(topRoute(), QStringLiteral("MainNavigationScreen")) || !clickEntry(l.entry)) {
        fail(QStringLiteral("rail entry %1 cannot be tapped again").arg(l.entry));
        continue;
      }
      rest();
      QWidget* page = shownPage();
      if (typeName(page) != l.edge.from) {
        fail(QStringLiteral("rail entry %1 shows %2 now, not %3")
                 .arg(l.entry)
                 .arg(typeName(page), l.edge.from));
        continue;
      }
      note(QStringLiteral("again %1 from rail entry %2").arg(areaOf(l.edge.from)).arg(l.entry));
      follow(l.edge, page, 1, l.entry);
    }
    late_ = false;
  }

  void closeOverlays() {
    for (int i = 0; i < 4 && openOverlay(); ++i) {
      key(Qt::Key_Escape);
      waitUntil([]() { return !openOverlay(); }, 1500);
    }
  }

  // Leaves a pushed page by its back control, which must pop it.
  void leave(QWidget* page, int routesBefore) {
    QPointer<QWidget> guard(page);
    closeOverlays();
    const QString cls = typeName(page);
    const auto backOf = [&]() -> QWidget* {
      if (!guard) return nullptr;
      if (plan_.backs.contains(cls)) {
        const Target t = plan_.backs.value(cls);
        const QList<QWidget*> found = find(page, t);
        return found.size() > t.index ? found[t.index] : nullptr;
      }
      const QList<QWidget*> found = backControls(page);
      return found.isEmpty() ? nullptr : found.first();
    };
    // A page passed on the way is left at once: its header may still be on its way (a page that
    // builds once its figures come).
    waitUntil([&]() { return !guard || backOf(); }, 10'000);
    QWidget* back = backOf();
    QString why;
    if (!back) {
      fail(QStringLiteral("%1 shows no back control").arg(cls));
      key(Qt::Key_Escape);
    } else if (!tapSoon(backOf, &why)) {
      fail(QStringLiteral("the back control of %1 cannot be reached: %2").arg(cls, why));
      back = nullptr;
      key(Qt::Key_Escape);
    }
    if (!waitUntil([&]() { return int(routes().size()) <= routesBefore; }, 6000)) {
      if (QWidget* question = openOverlay()) {
        // A page that asks before it goes (a draft that would be lost) is left by its "yes".
        note(QStringLiteral("%1 asks before it goes").arg(cls));
        const QList<QWidget*> yes = find(question, Target{Target::By::name, QStringLiteral("confirmButton")});
        if (!yes.isEmpty())
          tapSoon([&]() -> QWidget* {
            const QList<QWidget*> found =
                find(openOverlay(), Target{Target::By::name, QStringLiteral("confirmButton")});
            return found.isEmpty() ? nullptr : found.first();
          });
        if (!yes.isEmpty() && waitUntil([&]() { return int(routes().size()) <= routesBefore; }, 6000)) {
          rest();
          return;
        }
        closeOverlays();
      }
      if (back) fail(QStringLiteral("the back control of %1 does nothing").arg(cls));
      // Esc, then Alt+Left, then the mouse's back button: each must pop.
      key(Qt::Key_Escape);
      if (!waitUntil([&]() { return int(routes().size()) <= routesBefore; }, 4000))
        fail(QStringLiteral("%1 cannot be left").arg(cls));
    }
    rest();
  }

  // Back to `from` where the road did not push a page (another tab, another selection).
  void backTo(QWidget* from, int routesBefore, int entry) {
    while (int(routes().size()) > routesBefore) {
      key(Qt::Key_Escape);
      if (!waitUntil([&]() { return int(routes().size()) <= routesBefore; }, 4000)) break;
    }
    if (shownPage() != from && routesBefore == 1) clickEntry(entry);
    rest();
  }

  void finish() {
    where_ = QStringLiteral("end");
    visitedAll_ += visited_;
    note(QStringLiteral("done: %1 pictures, %2 failures").arg(pictures_).arg(failures_));
    QFile summary(out_ + QStringLiteral("/result.txt"));
    if (summary.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      summary.write(QStringLiteral("pages %1\npictures %2\nfailures %3\n")
                        .arg(visitedAll_.size())
                        .arg(pictures_)
                        .arg(failures_)
                        .toUtf8());
    summary.close();
    // The page classes opened, one a line: what tools/tour_pages.py holds against the source tree.
    QStringList classes = opened_.values();
    classes.sort();
    QFile reached(out_ + QStringLiteral("/reached.txt"));
    if (reached.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      reached.write((classes.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (QWidget* w = programWindow()) w->close();
    QTimer::singleShot(5000, qApp, []() { QCoreApplication::exit(0); });
  }

  QString out_, role_, email_, password_, only_;
  bool trees_ = false;
  bool inFailure_ = false;
  Plan plan_;
  QSet<QString> reachable_;
  QFile journal_;
  QElapsedTimer clock_;
  QPointer<QWidget> window_;
  Activity activity_;
  QSet<QString> visited_;
  QSet<QString> visitedAll_;
  QSet<QString> opened_;    // the page classes that appeared
  QSet<QString> roadless_;  // roads whose first tap this look did not find
  struct Later {
    Edge edge;
    int entry;
  };
  QList<Later> later_;  // roads of rail pages skipped this look, to try again at its end
  bool late_ = false;
  QString where_ = QStringLiteral("start");
  bool dark_ = false;
  int failures_ = 0;
  int pictures_ = 0;
};

Agent* theAgent = nullptr;
QtMessageHandler previousHandler = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (previousHandler) previousHandler(type, context, text);
  if (theAgent) theAgent->qtMessage(type, text);
}

void startTour() {
  if (!qEnvironmentVariableIsSet("VELLUMO_TOUR_OUT")) return;
  // Once the program's own start-up has run.
  QTimer::singleShot(0, qApp, []() {
    theAgent = new Agent;
    theAgent->setParent(qApp);
    previousHandler = qInstallMessageHandler(onMessage);
    QTimer::singleShot(0, theAgent, []() { theAgent->run(); });
  });
}

}  // namespace
}  // namespace tour

namespace {
void startVellumoTour() { tour::startTour(); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(startVellumoTour)
