#pragma once
// Box shadows of gold-kit widgets that spill outside their box, as the design's shadows do.
//
// Qt clips a widget's painting to its parent, so a glow drawn by the widget (or by an effect into
// its parent) is cut off at the edges of whatever plain container holds it. Instead, a caster's
// shadows are painted by its host — the nearest LuxPanel or LuxBackdrop above it — under all of
// the host's content. Shadows are cut only where a scroll view clips its content. A caster with no
// host (a widget on its own) draws its shadows through an effect into its parent.
#include <QGraphicsEffect>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>

#include "widgets/lux/lux_ui.h"

namespace crm_lux {

// The fallback: shadows drawn outside the widget into its parent. It holds the shadows as told, never
// asks the widget: Qt asks an effect for its reach from ~QWidget, after the widget's own part is gone.
class LuxBoxShadowEffect : public KeptPictureEffect {
 public:
  explicit LuxBoxShadowEffect(BoxShadows shadows, QObject* parent = nullptr);
  void setShape(const QMarginsF& inset, double radius);
  // The list of shadows, which may have changed in length or reach.
  void setShadows(BoxShadows shadows);
  const BoxShadows& shadows() const { return shadows_; }
  QRectF boundingRectFor(const QRectF& rect) const override;

 protected:
  void draw(QPainter* painter) override;

 private:
  BoxShadows shadows_;
  QMarginsF inset_;
  double radius_ = 0;
};

// Where a widget last lay in its host (its rectangle there) and whether it was shown, as of a count
// of the moves, resizes, shows, hides and new parents anywhere in the program: good while the
// count stands.
struct KnownPlace {
  quint64 serial = 0;
  bool shown = false;
  QRect rect;
};

// The shadows of one widget: its box is the widget's rectangle less an inset (a panel's margin).
// `shadows` may read the widget: it is asked only from the widget's own calls (sync), from its
// host's paint and when the widget is shown or moved to another parent, never while it is destroyed.
// Shadows that change are told with sync(): a small repaint of the host skips a caster whose shadows
// as last painted lie outside it.
class LuxShadowCaster : public QObject {
 public:
  LuxShadowCaster(QWidget* widget, std::function<BoxShadows()> shadows, const QMarginsF& inset,
                  double radius);
  ~LuxShadowCaster() override;

  // The shadows may have changed: repaints where they are drawn. Cheap when nothing changed, so a
  // widget may call it from its own paint while it animates.
  void sync();
  BoxShadows shadows() const { return source_(); }
  // Off: the widget keeps no picture of itself under a host and is drawn straight. For a widget
  // whose content changes with each input (a filtered list): a picture of it is the whole widget
  // drawn again on every change.
  void setKeepsPicture(bool on);
  QWidget* host() const { return host_; }

  // Marks a widget as a host: it calls paintShadows in its paint, under its content.
  static void makeHost(QWidget* host);
  // The nearest host above w (the widget that paints the shadows of casters inside w), or null.
  static QWidget* hostAbove(const QWidget* w);
  // Paints the shadows of every shown caster whose host is this widget; with `area` (what the paint
  // event shows, in the host's coordinates) only those that reach into it, and only inside it.
  static void paintShadows(QPainter& p, QWidget* host, const QRegion& area = QRegion());
  // Whether a shown caster has this widget as its host (so that paintShadows would paint).
  static bool hostsAny(const QWidget* host);
  // The caster's box is opaque inside its rounded corners (a panel's fill): what lies under that
  // middle never shows.
  void setOpaqueInside(bool on) { opaqueInside_ = on; }
  // The part of the host that the opaque middles of its shown casters cover, where nothing
  // between them and the host fades or moves them, in the host's coordinates (a backdrop that
  // moves on need not repaint it). With `within`, only the casters that reach into it count (a
  // small repaint above one panel need not look at every panel of the page).
  static QRegion coveredByOpaque(const QWidget* host, const QRect& within = QRect());
  // The same for a repaint's own region: only the casters that reach into one of its rectangles
  // count (the pulses and bands of a page far apart make a bounding box of most of the page).
  static QRegion coveredByOpaque(const QWidget* host, const QRegion& within);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void findHost();
  // The opaque middles under the host of its shown casters and boxes whose rectangle (in the
  // host) `reaches` accepts.
  static QRegion opaqueMiddles(const QWidget* host, const std::function<bool(const QRect&)>& reaches);
  // Repaints the host where the shadows lie around the widget's box at `at` (its rectangle in the
  // host) with these shadows: the ring the host paints, not the middle the box covers.
  void repaintRing(const QRect& at, const BoxShadows& shadows);
  QRect rectInHost() const;
  void wearKeptPicture();

  QWidget* widget_;
  std::function<BoxShadows()> source_;
  QMarginsF inset_;
  double radius_;
  QPointer<QWidget> host_;
  QPointer<LuxBoxShadowEffect> effect_;
  // The picture the widget keeps under a host (made here).
  QPointer<KeptPictureEffect> kept_;
  bool keepsPicture_ = true;
  bool opaqueInside_ = false;
  KnownPlace known_;
  BoxShadows last_;
  // The shadows as painted last, for a box of imageBox_.
  QImage image_;
  QSizeF imageBox_;
  BoxShadows imageFor_;
};

// A widget without shadows whose box (its rectangle less `inset`) is opaque inside its rounded
// corners: the backdrop or panel it lies on (its host, as for a caster) need not repaint what it
// hides. Owned by the widget.
class LuxOpaqueBox : public QObject {
 public:
  LuxOpaqueBox(QWidget* widget, const QMargins& inset, double radius);
  ~LuxOpaqueBox() override;
  QWidget* host() const { return host_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class LuxShadowCaster;
  void findHost();

  QWidget* widget_;
  QMargins inset_;
  double radius_;
  QPointer<QWidget> host_;
  KnownPlace known_;
};

}  // namespace crm_lux
