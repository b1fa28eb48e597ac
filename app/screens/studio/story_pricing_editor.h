#pragma once
// How a story is sold, as the writer's pages read it from a story record.
#include <QString>
#include <optional>

#include "core/json.h"

// "ফ্রি", "একক বিক্রি" or "পেইড": a story of the type "পেইড" is a single sale when its single-sale
// flag is set, else the older paid kind; anything else (no story included) is free.
QString pricingModeOf(const std::optional<Json>& story);
