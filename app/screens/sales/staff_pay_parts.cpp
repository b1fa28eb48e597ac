#include "staff_pay_parts.h"

#include <QLabel>
#include <QWidget>

