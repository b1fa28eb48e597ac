#pragma once
// The gold dashboard kit of the staff consoles, in namespace crm_lux (the indigo kit has classes of
// the same names): palette, readers and formatters, tile grid, charts, widgets, animated effects,
// the column chart and the heat map.
#include "backdrops.h"
#include "charts.h"
#include "columns.h"
#include "controls.h"
#include "format.h"
#include "funnel.h"
#include "grid.h"
#include "heatmap.h"
#include "gold_page.h"
#include "palette.h"
#include "person.h"
#include "gold_widgets.h"
