/*
 * Defines AppLinks::shareApp with an empty body, so calling it does nothing.
 */
#include "services/app_links.h"
void AppLinks::shareApp(QWidget* context) {}
