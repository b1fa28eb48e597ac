#include "services/net_client.h"
