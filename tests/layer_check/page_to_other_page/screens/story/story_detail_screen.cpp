#include "screens/story/story_detail_screen.h"
#include "screens/audience/writer_profile_screen.h"
