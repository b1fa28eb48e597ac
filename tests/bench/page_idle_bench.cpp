// Test tooling, not part of the program: one page of the program in the root content at 1280×720,
// fed by the sample service on a loopback port and signed in with the role the page needs, so a
// benchmark (tools/bench/idle_pages.sh) can count the repaints and CPU of the real window at rest.
// Usage: bench_page_idle PAGE [dark|light] [data dir]     (bench_page_idle list: the page names)
// Once the page is open it prints "ready pid=… window=…". With VELLUMO_BENCH_PAINTS set it prints
// every 5 s how often the window repainted and which widgets painted and how much of them;
// VELLUMO_BENCH_HIDE=Class,Class hides every widget of those classes once the page has settled (to see what
// each part costs), and VELLUMO_BENCH_STILL=1 turns the reduce-motion setting on (every loop holds a still
// pose), VELLUMO_BENCH_FRAMES=1 prints one line per window frame (its time on the app clock, the gap
// since the one before, the widgets it painted; =2 adds each one's name, parent and repainted box), and
// VELLUMO_BENCH_EFFECTS=1 lists every 5 s the widgets that paint through an effect, with how many
// pictures each kept picture made and reused.
#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QGraphicsEffect>
#include <QHash>
#include <QPaintEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/ui/fonts.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/paint_fx.h"
#include "sample_service.h"
#include "screens/admin/admin_dashboard_screen.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/admin/user_management_screen.h"
#include "screens/admin/notify_log_screen.h"
#include "screens/audience/writer_insights_screen.h"
#include "screens/audience/writer_sales_screen.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_returns.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "screens/crm/crm_segments_screen.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_screen.h"
#include "screens/rewards/certificate_screen.h"
#include "screens/rewards/reader_rank_screen.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/shell/main_navigation_screen.h"
#include "screens/start/auth_screen.h"
#include "screens/start/onboarding_art.h"
#include "screens/start/onboarding_screen.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "services/reading_api.h"
#include "services/workflow_api.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/review/rv_widgets.h"

namespace {

// Paint events by widget class: how many, and how many logical pixels they asked for.
class PaintTally : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    // A window's update request is one repaint of the window: one frame, whatever it covers.
    if (e->type() == QEvent::UpdateRequest && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
      ++frames_;
    if (e->type() == QEvent::Paint) {
      QString key = QString::fromUtf8(o->metaObject()->className()) + u' ' + o->objectName();
      // An unnamed widget is told apart by its nearest named (or classed) ancestor.
      if (o->objectName().isEmpty())
        for (const QObject* up = o->parent(); up; up = up->parent())
          if (!up->objectName().isEmpty() || qstrcmp(up->metaObject()->className(), "QWidget") != 0) {
            key += QStringLiteral(" in ") + QString::fromUtf8(up->metaObject()->className()) + u' ' +
                   up->objectName();
            break;
          }
      auto& [count, pixels] = tally_[key];
      ++count;
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += qint64(r.width()) * r.height();
    }
    return false;
  }
  void print() {
    std::fprintf(stderr, "---- paints in 5 s (%d window frames)\n", frames_);
    frames_ = 0;
    for (auto it = tally_.cbegin(); it != tally_.cend(); ++it)
      std::fprintf(stderr, "%6d %9lld  %s\n", it.value().first, it.value().second, qPrintable(it.key()));
    tally_.clear();
  }

 private:
  QHash<QString, std::pair<int, qint64>> tally_;
  int frames_ = 0;
};

// Runs a task to its end on a local event loop.
template <typename T>
T finish(QCoro::Task<T> task) {
  auto out = std::make_shared<std::optional<T>>();
  QEventLoop loop;
  auto drive = [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> box, QEventLoop* l) -> QCoro::Task<> {
    *box = co_await std::move(t);
    l->quit();
  };
  auto running = drive(std::move(task), out, &loop);
  if (!*out) loop.exec();
  return **out;
}

struct BenchPage {
  const char* name;
  const char* role;  // the account signed in, or null for a guest
  std::function<QWidget*()> make;
};

QWidget* crmTab(int tab) {
  auto* crm = new CrmScreen;
  crm->tabs()->setIndex(tab);
  return crm;
}

// The CRM's own default window: the last 30 days.
QString daysAgo(int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate); }

Json firstCertificate() {
  const ApiReply reply = finish(ReadingApi::getMyCertificates());
  for (const Json& r : asList(reply["certificates"]))
    if (r.is_object()) return r;
  return Json::object();
}

// The first episode waiting on the review desk (the workspace an editor opens from it).
Json firstPendingEpisode() {
  const ApiReply reply = finish(WorkflowApi::getReviewList(0, QStringLiteral("pending")));
  for (const Json& e : asList(reply["episodes"]))
    if (e.is_object()) return e;
  return Json::object();
}

const std::vector<BenchPage>& benchPages() {
  static const std::vector<BenchPage> pages = {
      {"onboarding", nullptr, [] { return new OnboardingScreen(false); }},
      {"login", nullptr, [] { return new AuthScreen(false); }},
      {"guest-home", nullptr, [] { return new MainNavigationScreen; }},
      {"reader-home", "reader", [] { return new MainNavigationScreen; }},
      {"reader-rank", "reader", [] { return new ReaderRankScreen; }},
      {"reading-stats", "reader", [] { return new ReadingStatsScreen; }},
      {"certificate", "reader", [] { return new CertificateScreen(firstCertificate()); }},
      {"writer-dashboard", "writer", [] { return new WriterDashboardScreen; }},
      {"review-desk", "editor", [] { return new ReviewListScreen(QStringLiteral("pending")); }},
      {"review-workspace", "editor", [] { return new ReviewDetailScreen(firstPendingEpisode()); }},
      {"push-console", "admin", [] { return new AdminNotificationsScreen({}, {}, 0); }},
      {"crm-live", "admin", [] { return crmTab(CrmScreen::kLive); }},
      {"crm-summary", "admin", [] { return crmTab(CrmScreen::kSummary); }},
      {"crm-growth", "admin", [] { return crmTab(CrmScreen::kGrowth); }},
      {"crm-stories", "admin", [] { return crmTab(CrmScreen::kStories); }},
      {"crm-categories", "admin", [] { return crmTab(CrmScreen::kCategories); }},
      {"crm-readers", "admin", [] { return crmTab(CrmScreen::kReaders); }},
      {"crm-carts", "admin", [] { return crmTab(CrmScreen::kCart); }},
      {"sales-report", "admin", [] { return new AdminSalesReportScreen(0); }},
      {"payment-verification", "admin", [] { return new AdminPurchasesScreen; }},
      {"users", "admin", [] { return new UserManagementScreen; }},
      {"marketing-dashboard", "admin", [] { return new MarketingLeadScreen(0, {}, {}, {}); }},
      {"admin-menu", "admin", [] { return new AdminDashboardScreen; }},
      {"push-kinds", "admin",
       [] { return new AdminNotificationsScreen({}, {}, AdminNotificationsScreen::kKinds); }},
      {"push-compose", "admin",
       [] { return new AdminNotificationsScreen({}, {}, AdminNotificationsScreen::kCompose); }},
      {"push-history", "admin",
       [] { return new AdminNotificationsScreen({}, {}, AdminNotificationsScreen::kHistory); }},
      {"push-log", "admin", [] { return new NotifyLogScreen({}, QStringLiteral("log"), 0); }},
      {"mail-log", "admin", [] { return new MailLogScreen({}, 0, 0, QStringLiteral("log")); }},
      {"marketing-flows", "admin",
       [] { return new MarketingLeadScreen(MarketingLeadScreen::kFlows, {}, {}, {}); }},
      {"marketing-campaigns", "admin",
       [] { return new MarketingLeadScreen(MarketingLeadScreen::kCampaigns, {}, {}, {}); }},
      {"marketing-audience", "admin",
       [] { return new MarketingLeadScreen(MarketingLeadScreen::kAudience, {}, {}, {}); }},
      {"marketing-reports", "admin",
       [] { return new MarketingLeadScreen(MarketingLeadScreen::kReports, {}, {}, {}); }},
      {"marketing-settings", "admin",
       [] { return new MarketingLeadScreen(MarketingLeadScreen::kSettings, {}, {}, {}); }},
      {"crm-guide", "admin", [] { return new CrmGuideScreen; }},
      {"crm-segments", "admin", [] { return new CrmSegmentsScreen; }},
      {"crm-segment-list", "admin",
       [] { return new CrmSegmentListScreen(QStringLiteral("cart"), daysAgo(30), daysAgo(0), {}); }},
      {"crm-returns", "admin", [] { return new crm::CrmReturnsScreen(daysAgo(30), daysAgo(0)); }},
      {"crm-reader-profile", "admin", [] { return new CrmReaderProfileScreen(2, daysAgo(30), daysAgo(0)); }},
      {"crm-story-detail", "admin",
       [] { return new CrmStoryDetailScreen(1, daysAgo(30), daysAgo(0), QStringLiteral("story")); }},
      {"writer-insights", "writer", [] { return new WriterInsightsScreen; }},
      {"writer-sales", "writer", [] { return new WriterSalesScreen; }},
  };
  return pages;
}

// One line per window frame: when it came, how long after the one before, and what it painted.
class FrameTrace : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      flush();
      startMs_ = Clock::nowMs();
      open_ = true;
    } else if (e->type() == QEvent::Paint && open_ && o->isWidgetType()) {
      QString name = QString::fromUtf8(o->metaObject()->className());
      if (detailed_) {
        // Which one, where: its name, its parent's class and the box it repainted.
        const QWidget* w = static_cast<QWidget*>(o);
        const QRect box = static_cast<QPaintEvent*>(e)->region().boundingRect();
        name += QStringLiteral("[%1<%2 %3x%4+%5+%6]")
                    .arg(o->objectName(),
                         w->parentWidget() ? QString::fromUtf8(w->parentWidget()->metaObject()->className())
                                           : QString())
                    .arg(box.width())
                    .arg(box.height())
                    .arg(box.x())
                    .arg(box.y());
      }
      if (!painted_.contains(name)) painted_ << name;
    }
    return false;
  }
  void flush() {
    if (!open_) return;
    std::fprintf(stderr, "frame %lld +%lld %s\n", startMs_, lastMs_ ? startMs_ - lastMs_ : 0,
                 qPrintable(painted_.join(u',')));
    lastMs_ = startMs_;
    painted_.clear();
    open_ = false;
  }

 private:
  const bool detailed_ = qEnvironmentVariable("VELLUMO_BENCH_FRAMES") == QStringLiteral("2");
  qint64 startMs_ = 0;
  qint64 lastMs_ = 0;
  bool open_ = false;
  QStringList painted_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString name = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("list");
  const BenchPage* page = nullptr;
  for (const BenchPage& p : benchPages())
    if (name == QString::fromUtf8(p.name)) page = &p;
  // Every page of the admin menu, by its icon: admin/<icon>.
  BenchPage menuPage{"admin", "admin", nullptr};
  const QString menuName = name.startsWith(QStringLiteral("admin/")) ? name.mid(6) : QString();
  if (!page && !menuName.isEmpty()) {
    menuPage.make = [menuName]() -> QWidget* {
      // The entries the admin sees (the role is read when the page is made, after signing in).
      for (const AdminDashboardScreen::Entry& e : AdminDashboardScreen::entries())
        if (e.icon == menuName) return e.open();
      return new QWidget;
    };
    page = &menuPage;
  }
  if (!page) {
    for (const BenchPage& p : benchPages()) std::printf("%s\n", p.name);
    for (const char* icon : {"people_outline", "menu_book", "timer", "photo_library", "edit_note",
                             "attach_money", "receipt_long", "bar_chart", "person_search", "emoji_events",
                             "verified", "group_add", "mail_outline", "insights"})
      std::printf("admin/%s\n", icon);
    return name == QStringLiteral("list") ? 0 : 2;
  }
  PaintTally tally;
  QTimer tallyTimer;
  if (qEnvironmentVariableIsSet("VELLUMO_BENCH_PAINTS")) {
    app.installEventFilter(&tally);
    QObject::connect(&tallyTimer, &QTimer::timeout, [&tally]() { tally.print(); });
    tallyTimer.start(5000);
  }
  FrameTrace trace;
  if (qEnvironmentVariableIsSet("VELLUMO_BENCH_FRAMES")) app.installEventFilter(&trace);
  fonts::registerAll(argc > 3 ? QString::fromUtf8(argv[3]) : QStringLiteral(VELLUMO_DATA_DIR_PATH));
  ThemeNotifier::isDarkMode.set(!(argc > 2 && QString::fromUtf8(argv[2]) == QStringLiteral("light")));
  SampleService service;
  if (!service.listen(0)) return 1;
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(service.port()));
  if (page->role) {
    const QString who = QString::fromUtf8(page->role);
    const QString password = who + QStringLiteral("123");
    if (!finish(ApiService::login(who + QStringLiteral("@vellumo.test"), password)).success()) {
      std::fprintf(stderr, "could not sign in as %s\n", page->role);
      return 1;
    }
  }
  installOnboardingArt();
  if (qEnvironmentVariableIsSet("VELLUMO_BENCH_STILL")) MotionSettings::disableAnimations.set(true);
  VellumoApp root;
  root.resize(1280, 720);
  root.show();
  root.navigator()->replaceAll(page->make(), Navigator::Transition::None);
  const QStringList hide = qEnvironmentVariable("VELLUMO_BENCH_HIDE").split(u',', Qt::SkipEmptyParts);
  if (!hide.isEmpty())
    QTimer::singleShot(2000, &root, [&root, hide]() {
      for (QWidget* w : root.findChildren<QWidget*>())
        if (hide.contains(QString::fromUtf8(w->metaObject()->className()))) w->hide();
    });
  QTimer effectsTimer;
  if (qEnvironmentVariableIsSet("VELLUMO_BENCH_EFFECTS")) {
    QObject::connect(&effectsTimer, &QTimer::timeout, &root, [&root]() {
      std::fprintf(stderr, "---- effects\n");
      for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->graphicsEffect() || !w->isVisible()) continue;
        const auto* kept = qobject_cast<KeptPictureEffect*>(w->graphicsEffect());
        std::fprintf(stderr, "effect %s on %s %s: pictures made %d, reused %d\n",
                     w->graphicsEffect()->metaObject()->className(), w->metaObject()->className(),
                     qPrintable(w->objectName()), kept ? kept->picturesMade() : -1,
                     kept ? kept->picturesReused() : -1);
      }
    });
    effectsTimer.start(5000);
  }
  std::printf("ready pid=%lld window=%llu\n", qint64(getpid()), quint64(root.winId()));
  std::fflush(stdout);
  return app.exec();
}
