#include "screens/story/story_detail_screen.h"
#include "story_hero.h"
#include "../story/story_parts.h"
#include "services/browse_api.h"
