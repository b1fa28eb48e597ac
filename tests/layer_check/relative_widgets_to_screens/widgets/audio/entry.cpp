#include "entry.h"

#include "../../screens/purchase/cart_screen.h"
