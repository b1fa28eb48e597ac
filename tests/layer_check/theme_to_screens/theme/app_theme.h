#include "screens/start/auth_screen.h"
