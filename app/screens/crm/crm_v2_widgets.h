#pragma once
// The reader CRM console's shared pieces: the panel loader every crm_v2.php panel and page stands
// on, the lifecycle group icons and colours, the admin test, the content list of a console view,
// the console's page transition and the reader drill-down.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/palette.h"

class ClockTimer;
class ScrollList;
class ScrollOffsetStore;

namespace crm {

// ---- the panel loader ----

// What the loader holds. `_data` is the last reply whose `success` was exactly true.
struct _V2LoaderState {
  std::optional<Json> _data;
  std::optional<QString> _error;
  bool _loading = true;
  int _loadSeq = 0;
  ClockTimer* _timer = nullptr;
};

// Loads one crm_v2.php action over a period and shows it: a loading view and a failure view with a
// retry while nothing is held, else the builder's content with a thin gold busy line over its top
// while a visible load runs. Only the newest load's reply is applied. With a refresh period it
// loads silently on a timer for as long as it lives; the timer starts with the first load.
class _V2Loader : public PaintedWidget {
  Q_OBJECT
 public:
  // A visible load; completes once its reply has been applied (or dropped).
  using Reload = std::function<QCoro::Task<>()>;
  using Builder = std::function<QWidget*(const crm_lux::Lux& lux, const Json& reply, Reload reload)>;

  static constexpr int kBusyLineHeight = 2;
  static inline const QString kLoadingText = QStringLiteral("সাজানো হচ্ছে…");
  static inline const QString kFailedText = QStringLiteral("লোড করা যায়নি");
  static inline const QString kRetryText = QStringLiteral("আবার চেষ্টা");

  _V2Loader(QString action, QString from, QString to, Json params, Builder builder, bool embedded,
            std::optional<qint64> refreshEveryMs = std::nullopt, QWidget* parent = nullptr);
  ~_V2Loader() override;

  // New arguments from the panel that holds the loader: a change of the action, the period or the
  // text form of the parameters loads again visibly; the timer keeps its first period.
  void setArgs(QString action, QString from, QString to, Json params);
  // Builds the content again from the held reply (a panel changed its own choices).
  void rebuild();
  // One load; a silent one changes nothing on screen until its reply comes.
  QCoro::Task<> _load(bool silent = false);
  // The reload handed to the builder (a visible load).
  Reload reloader();

  const _V2LoaderState& state() const { return state_; }
  const QString& action() const { return action_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  const Json& params() const { return params_; }
  bool embedded() const { return embedded_; }
  // The view shown now: the loading or failure view, or the builder's content.
  QWidget* view() const { return view_; }
  // The builder's content while a reply is held, else null.
  QWidget* content() const { return view_ && view_->property("crmContent").toBool() ? view_ : nullptr; }
  // The busy line over the content (shown only while a visible load runs over held content).
  QWidget* busyLine() const { return busy_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void themeChanged() override;

 private:
  // Shows the state; with keepContent, held content already on screen stays as it is.
  void redraw(bool keepContent = false);
  void placeBusyLine();
  QWidget* loadingView(const crm_lux::Lux& lux);
  QWidget* failureView(const crm_lux::Lux& lux);

  QString action_;
  QString from_;
  QString to_;
  Json params_;
  QByteArray paramsText_;
  Builder builder_;
  bool embedded_;
  std::optional<qint64> every_;
  bool started_ = false;
  _V2LoaderState state_;
  QWidget* view_ = nullptr;
  QWidget* busy_ = nullptr;
};

// Lays loader over the whole of host (no margins) and returns it.
_V2Loader* fillWith(QWidget* host, _V2Loader* loader);

// A builder drawing with the panel's own `build(lux, reply)` while the panel lives.
template <typename Panel>
_V2Loader::Builder panelBuilder(Panel* panel, QWidget* (Panel::*build)(const crm_lux::Lux&, const Json&)) {
  const QPointer<Panel> self(panel);
  return [self, build](const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload) -> QWidget* {
    return self ? (self.data()->*build)(lux, reply) : nullptr;
  };
}

// A console card loading one action (no further fields) for a period into the whole of itself,
// drawn by its own build() while it lives.
class CrmPeriodPanel : public QWidget {
 public:
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  _V2Loader* loader() const { return loader_; }
  // A new console period: the card loads again under what it shows.
  virtual void setPeriod(QString from, QString to);

 protected:
  // The loader starts at once; a subclass names itself first.
  CrmPeriodPanel(QString action, QString from, QString to, QWidget* parent);
  virtual QWidget* build(const crm_lux::Lux& lux, const Json& reply) = 0;
  // Fills the card with its loader; the subclass's constructor calls it, once build() is its own.
  void startLoading();

  QString action_;
  QString from_;
  QString to_;
  _V2Loader* loader_ = nullptr;
};

// ---- lifecycle groups ----

// A Material icon by ligature name, in its outlined or its filled form.
struct SegIcon {
  QString name;
  bool outlined = true;
  bool operator==(const SegIcon&) const = default;
};

// The keys the console knows, in the guide's order.
const QStringList& segKeys();
// Icon of a lifecycle group key; a person outline for any other key.
SegIcon segIcon(const QString& key);
// Colour of a key in the current look (read here, not passed in); grey for unknown keys.
QColor segColor(const QString& key);
// The same for a given look.
QColor segColor(const QString& key, bool isDark);
// Orange of readers at risk, carts and long gaps, and the neutral grey of items without a status.
inline constexpr quint32 kCrmOrange = 0xFFE0803A;
QColor crmGrey(bool isDark);

// ---- the rest ----

// A box tinted and edged in a colour, holding whatever is laid in it; tappable when given a tap.
class CrmTint : public crm_lux::LuxTapWidget {
  Q_OBJECT
 public:
  CrmTint(const QColor& color, double radius, QWidget* parent = nullptr);
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
  double radius_;
};

// True exactly when the signed-in user's role is "admin".
bool _isAdmin();

// The content list of a console view: a pullable list with 14 at the sides, 6 above and 36 below,
// each child entering in turn; pulling runs onRefresh and spins until it completes.
ScrollList* _list(const crm_lux::Lux& lux, std::function<QCoro::Task<>()> onRefresh,
                  const QList<QWidget*>& children);
// The same list keeping its place in `store` under `key` across rebuilds.
ScrollList* _list(const crm_lux::Lux& lux, std::function<QCoro::Task<>()> onRefresh,
                  const QList<QWidget*>& children, ScrollOffsetStore* store, const QString& key);

// The console's page transition: the page fades in rising from 4 % of its height below in 420 ms
// (ease-out cubic) and leaves fading back down in 300 ms. Completes with the page's result.
QCoro::Task<QVariant> _luxRoute(QWidget* context, QWidget* page);
inline constexpr qint64 kLuxRouteInMs = 420;
inline constexpr qint64 kLuxRouteOutMs = 300;

// Opens a reader's CRM profile over the period; ids of 0 or less open nothing.
void _openReader(QWidget* context, qint64 userId, const QString& from, const QString& to);
// Opens a story's analysis over the period through the console's transition; ids of 0 or less
// open nothing.
void _openStory(QWidget* context, qint64 storyId, const QString& from, const QString& to,
                const QString& title);

}  // namespace crm
