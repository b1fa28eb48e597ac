#include "../audio/player_parts.h"
