#pragma once
// One editor task: the story, the reviewer's message and the numbered manuscript, with the two ways
// to edit it (the text alone, or the text with its book layout). Closes with true once the task was
// completed in one of them, else with nothing.
#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/review/review_ui.h"

class RvDockButton;
class RvNumberedStoryBox;

class EditorTaskDetailScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 800;
  explicit EditorTaskDetailScreen(Json task, QWidget* parent = nullptr);

  QCoro::Task<> _textEdit();
  QCoro::Task<> _formatEdit();

  const Json& task() const { return task_; }
  // `word_count` as a whole number, else the words of the manuscript.
  qint64 wordCount() const;
  int lineCount() const;
  bool isWide() const { return wide_; }
  RvDockButton* textEditButton() const { return textEdit_; }
  RvDockButton* formatEditButton() const { return formatEdit_; }
  RvNumberedStoryBox* storyBox() const { return box_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void build();
  QWidget* storyCard();
  Json task_;
  RvColors colors_;
  bool wide_ = false;
  bool built_ = false;
  RvDockButton* textEdit_ = nullptr;
  RvDockButton* formatEdit_ = nullptr;
  RvNumberedStoryBox* box_ = nullptr;
};
