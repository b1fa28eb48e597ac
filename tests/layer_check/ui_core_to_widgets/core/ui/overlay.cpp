#include <widgets/lux/lux_kit.h>
