#pragma once
// The e-book text of an audio-only book: a title, the whole text typed, pasted or taken from a Word
// document, and its word count; it closes with the trimmed text and title.
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class LuxGhostButton;
class LuxGradientButton;
class QLabel;
class QPlainTextEdit;

namespace abstudio {
class StudioField;
}

class EbookTextScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMinChars = 50;
  // The title it starts with, and a text given before (kept after a refused add).
  explicit EbookTextScreen(QString bookTitle, QString text = {});

  QCoro::Task<> _pick();
  bool canAdd() const;
  void add();

  bool isReading() const { return reading_; }
  abstudio::StudioField* titleField() const { return title_; }
  QPlainTextEdit* textArea() const;
  LuxGradientButton* addButton() const { return add_; }
  LuxGhostButton* docButton() const { return doc_; }
  QLabel* countLabel() const { return count_; }
  const QString& docName() const { return docName_; }

 private:
  void buildUi();
  void refresh();
  LuxColors c_;
  QString titleText_;
  QString text_;
  QString docName_;
  bool reading_ = false;
  abstudio::StudioField* title_ = nullptr;
  abstudio::StudioField* area_ = nullptr;
  LuxGhostButton* doc_ = nullptr;
  LuxGradientButton* add_ = nullptr;
  QLabel* count_ = nullptr;
  QWidget* docSlot_ = nullptr;
};
