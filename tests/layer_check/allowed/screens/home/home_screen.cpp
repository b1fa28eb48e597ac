#include "widgets/purchase/cart_button.h"
