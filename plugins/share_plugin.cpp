/*
 * Registers a share sheet that shares nothing: text and files alike are answered at once with a
 * failed outcome and one fixed message, and the arguments are ignored.
 */
#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

namespace {

const QString kNoShareSheet = QStringLiteral("এই কম্পিউটারে শেয়ার করার ব্যবস্থা নেই");

}  // namespace

QCoro::Task<ShareOutcome> NoShareSheet::shareText(QString, QString) {
  co_return ShareOutcome{false, kNoShareSheet};
}

QCoro::Task<ShareOutcome> NoShareSheet::shareFiles(QStringList, QString, QString, QString) {
  co_return ShareOutcome{false, kNoShareSheet};
}

}  // namespace vellumo::plugins

extern "C" void SharePluginRegisterWithRegistrar(VlRegistrar* registrar) {
  // Checked before the allocation, so a null registrar leaves no object without an owner.
  if (registrar == nullptr) return;
  ShareSheet* impl = new vellumo::plugins::NoShareSheet;
  VlRegistrarProvide(registrar, platform_names::kShareSheet, impl);
}
