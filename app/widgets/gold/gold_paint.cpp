/*
 * Finds circle points; since y grows downward, π/2 lies below the centre.
 */
#include "gold_paint.h"

#include <cmath>

namespace crm_lux {

QPointF luxPolar(QPointF centre, double radius, double angle) {
  return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

}  // namespace crm_lux
