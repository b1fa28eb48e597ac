#pragma once
// Painting helpers of the gold kit: angles run clockwise from 3 o'clock in radians, as the kit's
// geometry is written. Arcs, sweeps and blurs come from the shared paint effects.
#include <QPointF>

#include "core/ui/paint_fx.h"

namespace crm_lux {

// A point on a circle at a clockwise angle.
QPointF luxPolar(QPointF centre, double radius, double angle);

}  // namespace crm_lux
