#include "screens/audience/writer_profile_screen.h"
#include "screens/purchase/cart_screen.h"
