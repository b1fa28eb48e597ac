#include "profile_api.h"

Notifier<bool> ProfileApi::rankEnabled(true);
