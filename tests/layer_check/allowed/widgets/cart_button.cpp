#include "core/ui/page_routes.h"
#include "widgets/lux/lux_kit.h"
// #include "screens/home/home_screen.h" is only text here
