#pragma once
// How the start-up pages hand over: the next page replaces the current one and fades in over it;
// nothing slides.
#include <QEasingCurve>
#include <QWidget>

#include "core/ui/route_fade.h"

class Navigator;

namespace splash {

using ::RouteFade;

// Replaces the top page of `nav` by `page`, which fades in over `ms` following `curve`.
void replaceWithFade(Navigator* nav, QWidget* page, qint64 ms, const QEasingCurve& curve);

// The main navigation as the shell builds it; a blank page while the shell has none.
QWidget* makeMainNavigation();

}  // namespace splash
