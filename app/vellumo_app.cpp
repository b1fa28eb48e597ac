#include "vellumo_app.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "screens/shell/page_routes_setup.h"
#include "services/audio_player_service.h"
#include "theme/app_theme.h"
#include "widgets/wheel_forward.h"

// Fills the window with the page background and centres the column in it. The top page may
// paint on into the margins (a backdrop that should not end at the column's sides).
class RootBackground : public QWidget {
 public:
  RootBackground(QWidget* column, Navigator* navigator, QWidget* parent)
      : QWidget(parent), column_(column), navigator_(navigator) {
    // It covers the window in the opaque page colour: the window's own background fill under
    // every repaint of a page would be wasted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    column_->setParent(this);
    ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { update(); });
    connect(navigator_, &Navigator::stackChanged, this, [this]() { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), AppColors::current().bg());
    const QRect col = column_->geometry();
    if (col.width() >= width() || !navigator_) return;
    auto* page = qobject_cast<Page*>(navigator_->top());
    if (!page || !page->isVisible()) return;
    p.setClipRegion(QRegion(rect()).subtracted(col));
    page->paintBeyondSides(p, QRectF(page->mapTo(this, QPoint(0, 0)), QSizeF(page->size())));
  }
  void resizeEvent(QResizeEvent*) override {
    const int w = std::min(width(), VellumoApp::kMaxColumnWidth);
    column_->setGeometry((width() - w) / 2, 0, w, height());
  }

 private:
  QWidget* column_;
  QPointer<Navigator> navigator_;
};

namespace {
// Column that keeps its navigator filling it.
class Column : public QWidget {
 public:
  using QWidget::QWidget;
  QWidget* fill = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (fill) fill->setGeometry(rect());
  }
};

// A scroll area's content marked see-through (WA_TranslucentBackground, which brings
// WA_NoSystemBackground) counts for Qt as painting every pixel itself. Qt's fast move of such content
// copied its pixels, the glowing layer behind included, and the strip that came into view got the new
// rows over the old ones; the program turns fast moves off at its start (vellumo_app_main), and each
// move of such content repaints the whole viewport, what lies behind it too.
class ScrollRepaint : public QObject {
 public:
  using QObject::QObject;
  static void install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new ScrollRepaint(qApp));
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Move || !o->isWidgetType()) return false;
    auto* content = static_cast<QWidget*>(o);
    if (content->isWindow() || !content->testAttribute(Qt::WA_NoSystemBackground)) return false;
    QWidget* viewport = content->parentWidget();
    auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!area || area->viewport() != viewport) return false;
    viewport->update();
    return false;
  }
};

class PlaceholderPage : public Page {
 public:
  PlaceholderPage() {
    auto* lay = new QVBoxLayout(this);
    auto* l = new QLabel(QStringLiteral("Vellumo"));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 28px;").arg(AppColors::current().gold().name()));
    lay->addWidget(l);
  }
};
}  // namespace

std::function<QWidget*()>& VellumoApp::firstPageFactory() {
  static std::function<QWidget*()> f = []() -> QWidget* { return new PlaceholderPage; };
  return f;
}

VellumoApp::VellumoApp(QWidget* parent) : QWidget(parent) {
  registerPageRoutes();
  ScrollRepaint::install();
  setWindowTitle(title());
  auto* column = new Column;
  column_ = column;
  navigator_ = new Navigator(column);
  column->fill = navigator_;
  overlays_ = new OverlayHost(column);
  messenger_ = new Messenger(column);
  background_ = new RootBackground(column, navigator_, nullptr);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(new WheelForward(background_));

  Navigator::setRoot(navigator_);
  Messenger::setRoot(messenger_);
  OverlayHost::setRoot(overlays_);
  navigator_->open(firstPageFactory()(), Navigator::Transition::None);
  // Whatever page asked for sound, a failure to give it is said on screen.
  AudioPlayerService::I().message.listen(this, [this](const std::optional<QString>& text) {
    if (text) messenger_->show(*text);
  });
}

VellumoApp::~VellumoApp() = default;
