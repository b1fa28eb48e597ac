#pragma once
// Stands in for a page that has not arrived yet: a short Bengali note on the page background.
// Each stand-in class keeps the page's real name and constructor, so callers need no change when
// the page itself replaces it.
#include <QString>

#include "core/ui/page.h"

class QLabel;

class PlaceholderPage : public Page {
  Q_OBJECT
 public:
  static inline const QString kNote = QStringLiteral("এই পাতাটি শিগগিরই আসছে।");
  explicit PlaceholderPage(QString pageName, QWidget* parent = nullptr);
  // The class name of the page it stands for.
  const QString& pageName() const { return pageName_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void restyle();
  QString pageName_;
  QLabel* note_;
};
