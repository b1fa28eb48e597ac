#include "audiobook_api.h"

QCoro::Task<> AudiobookApi::refreshIds(bool) { co_return; }
