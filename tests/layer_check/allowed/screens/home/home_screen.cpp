#include "widgets/purchase/cart_button.h"
#include "screens/purchase/cart_screen.h"
