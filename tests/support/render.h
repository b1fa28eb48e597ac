#pragma once
// Renders a widget to a PNG so anyone can look at a page. Files land in $VELLUMO_SHOTS or
// <build>/shots.
#include <QString>

class QWidget;

namespace testsupport {
QString renderToPng(QWidget* w, const QString& name);
}
