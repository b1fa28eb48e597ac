#include "core/ui/navigator.h"
#include <QWidget>
