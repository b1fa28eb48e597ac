#include "screens/home/home_screen.h"
