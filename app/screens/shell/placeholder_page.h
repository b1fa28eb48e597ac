#pragma once
// Stands in for a page that has not arrived yet: a short Bengali note on the page background.
// Each stand-in class keeps the page's real name and constructor, so callers need no change when
// the page itself replaces it. Pushed onto the stack it carries the kit's top bar, a back button
// and the page's title, so the reader is never stuck on it.
#include <QString>

#include "core/ui/page.h"

class QLabel;
class QWidget;

class PlaceholderPage : public Page {
  Q_OBJECT
 public:
  static inline const QString kNote = QStringLiteral("এই পাতাটি শিগগিরই আসছে।");
  // `title`: what the top bar shows when pushed (empty for a page with no title of its own).
  explicit PlaceholderPage(QString pageName, QString title = QString(), QWidget* parent = nullptr);
  // The class name of the page it stands for.
  const QString& pageName() const { return pageName_; }
  const QString& title() const { return titleText_; }
  QWidget* topBar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void restyle();
  void buildBar();
  QString pageName_;
  QString titleText_;
  QLabel* note_;
  QWidget* bar_ = nullptr;
  QLabel* title_ = nullptr;
};
