/*
 * Turns the loosely typed JSON of push kinds into plain lists, each in the order of its input.
 */
#include "screens/admin/notify_kind.h"

#include <algorithm>

QList<NotifyKindGroup> notifyKindGroups(const Json& groups) {
  QList<NotifyKindGroup> out;
  for (const Json& g : asList(groups)) {
    if (!g.is_object()) continue;
    out.append({asText(json::at(g, "key")), asText(json::at(g, "label")), asText(json::at(g, "desc"))});
  }
  return out;
}

QList<NotifyKindSlot> notifyKindSlots(const NotifyKind& kind) {
  QList<NotifyKindSlot> out;
  for (const Json& s : kind.messageSlots()) {
    NotifyKindSlot slot{asText(json::at(s, "slot")), asText(json::at(s, "label")), {}};
    // A variant is read by position, title at 0 and body at 1. The index is typed because a bare 0
    // could also pass for a null key pointer.
    for (const Json& v : asList(json::at(s, "variants")))
      slot.variants.append({asText(json::at(v, qsizetype(0))), asText(json::at(v, qsizetype(1)))});
    // Keys a, b, a come out as a, b, where a has the label and variants of the third entry.
    auto same = std::find_if(out.begin(), out.end(),
                             [&slot](const NotifyKindSlot& o) { return o.slot == slot.slot; });
    if (same != out.end())
      *same = std::move(slot);
    else
      out.append(std::move(slot));
  }
  return out;
}

QList<ParamSpec> notifyKindParams(const NotifyKind& kind) {
  QList<ParamSpec> out;
  for (const Json& p : kind.params()) out.append(ParamSpec(asMap(p)));
  return out;
}
