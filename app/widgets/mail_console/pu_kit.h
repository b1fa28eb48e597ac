#pragma once
// The e-mail console kit: look and text helpers, frames, members, the text field and the line chart.
#include "pu_field.h"
#include "pu_frame.h"
#include "pu_line_chart.h"
#include "pu_look.h"
#include "pu_widgets.h"
