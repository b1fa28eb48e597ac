#pragma once
// Asks the platform to forbid or allow screen capture while the episode reader is open, over the
// native channel "vellumo/screen_security". Nothing answers it on this system; every failure is
// ignored.
#include <QString>

#include <qcoro/qcorotask.h>

class ScreenSecurity {
 public:
  static inline const QString kChannel = QStringLiteral("vellumo/screen_security");

  static QCoro::Task<> enable();
  static QCoro::Task<> disable();
};
