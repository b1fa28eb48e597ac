#pragma once
// Pieces the public-domain author pages share: a glass card that answers a tap, and the lines a
// record's row shows.
#include <QMouseEvent>
#include <QString>
#include <functional>

#include "core/json.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/tap_widget.h"

// A glass card that runs its action on a click released inside it.
class PdTapCard : public TapOn<StudioGlassBox> {
  Q_OBJECT
 public:
  PdTapCard(StudioGlass glass, std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
 private:
};

namespace pdauthor {
// The trimmed `lifespan`; empty when there is none.
QString lifespanOf(const Json& record);
// The story count in Bengali digits followed by "টি গল্প" (an absent count is 0).
QString storiesText(const Json& record);
}  // namespace pdauthor
