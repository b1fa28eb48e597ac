#pragma once
// The certificate's vector ornament: the faint background pattern, the curved left panel with its
// ribbon, the gold seal and the corner ornament. Pure painters over a QPainter in the card's logical
// pixels; the geometry comes from functions a test can read.
#include <QBrush>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <memory>

#include "cert_texts.h"

class QPainter;

namespace cert {

// ---- geometry -------------------------------------------------------------------------------------

// Centres of the background's dots: every 28 px from (17.36, 14), up to the edges of the size.
QList<QPointF> guillocheDots(QSizeF size);
// The rings' centre and radii (23.5, 47.5, …, every 24 below the diagonal).
QPointF guillocheCentre(QSizeF size);
QList<double> guillocheRings(QSizeF size);

// The left panel's shapes in card coordinates; the ribbon's in its own, shifted right by kRibbonShift.
inline constexpr double kRibbonShift = 64;
QPainterPath leftPanelOuterShape();
QPainterPath leftPanelOuterEdge();
QPainterPath leftPanelInnerShape();
QPainterPath leftPanelInnerEdge();
QPainterPath leftPanelCornerWash();
QPainterPath ribbonShape();
QPainterPath ribbonOutline();
QPainterPath ribbonInnerLine();
// The gold gradient of every stroke and wash of the panel, top to bottom over (0, 0)-(265, 700).
QLinearGradient goldEdgeGradient();
// The fills of the panel's three shapes: the look's flat colour, else the dark default gradient.
struct LeftPanelFills {
  QBrush outer;
  QBrush inner;
  QBrush ribbon;
};
LeftPanelFills leftPanelFills(const Ed& look);

// The seal's 18-point star (36 points) in its 140 × 140 design space, and its dashed ring.
QPolygonF medallionStar();
inline constexpr QPointF kMedallionCentre{70, 62};
inline constexpr double kMedallionDashRadius = 39;
// The number of dashes (49) and the start angle and sweep of dash i, in radians, clockwise from 3 o'clock.
int medallionDashCount();
QPair<double, double> medallionDash(int i);

// The corner ornament's stroked path (top-left corner of its 48 × 48 box) and its dot.
QPainterPath filigreePath();
inline constexpr QPointF kFiligreeDot{9, 9};

// ---- painters -------------------------------------------------------------------------------------

struct GuillochePainter {
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const GuillochePainter&) const { return false; }
};

// Draws in the card's coordinates whatever size it is given.
struct LeftPanelPainter {
  std::shared_ptr<const Ed> look;
  void paint(QPainter& p, QSizeF size) const;
  // A new look record repaints, even one equal to the old.
  bool shouldRepaint(const LeftPanelPainter& old) const { return old.look != look; }
};

// The 140 × 140 design scaled to the size; its blurred shadow is kept per size.
struct MedallionPainter {
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const MedallionPainter&) const { return false; }
};

struct FiligreePainter {
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const FiligreePainter&) const { return false; }
};

// Blurred shadows the medallion made so far (for tests of its cache).
int medallionShadowsMade();

}  // namespace cert
