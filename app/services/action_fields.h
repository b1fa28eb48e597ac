#pragma once
// The fields of a request to a script that takes many actions.
#include "core/json.h"

// The fields of `action`, its name first; the caller adds the rest in order.
inline Json actionFields(const char* action) {
  Json fields = Json::object();
  fields["action"] = action;
  return fields;
}
