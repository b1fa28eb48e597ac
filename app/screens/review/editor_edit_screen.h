#pragma once
// The editor's plain text editor of one task: the reviewer's message and the unedited manuscript
// beside (or, narrower, above) the editor field. Completing saves the trimmed text and reports the
// editor's work done; closes with true after both succeeded, else with nothing.
#include <QPlainTextEdit>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/review/review_ui.h"

class QPushButton;
class RvDockButton;
class RvNumberedStoryBox;

class EditorEditScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 1000;
  explicit EditorEditScreen(Json task, QWidget* parent = nullptr);
  ~EditorEditScreen() override;

  QCoro::Task<bool> confirmLeave() override;
  QCoro::Task<> _complete();

  bool _wideEditor() const { return wide_; }
  bool isSaving() const { return saving_; }
  bool hasChanges() const;
  bool originalShown() const { return showOriginal_; }
  QPlainTextEdit* editorField() const { return field_; }
  RvDockButton* completeButton() const { return complete_; }
  QWidget* savingBar() const { return savingBar_; }
  QPushButton* originalToggle() const { return toggle_; }
  RvNumberedStoryBox* originalBox() const { return original_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void build();
  QWidget* completeDock();
  void snack(const QString& text, qint64 ms = 4000);

  Json task_;
  RvColors colors_;
  QString content_;
  // The editor's document outlives rebuilds of the layout (a wider window, another look).
  QTextDocument* doc_ = nullptr;
  bool wide_ = false;
  bool built_ = false;
  bool saving_ = false;
  bool showOriginal_ = false;
  QPlainTextEdit* field_ = nullptr;
  RvDockButton* complete_ = nullptr;
  QWidget* savingBar_ = nullptr;
  QPushButton* toggle_ = nullptr;
  RvNumberedStoryBox* original_ = nullptr;
};
