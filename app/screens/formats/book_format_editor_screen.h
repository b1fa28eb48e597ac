#pragma once
// The book layout editor of one story: its parts in book order, the selected part's text with bold,
// colours, alignments and page breaks, the theme and the title design. Saving corrects every part
// whose text changed, then saves the layout. With an episode id it also offers the editor's
// completion, which closes with true once the episode went back to the reviewer.
#include <QPointer>
#include <QTextEdit>
#include <optional>

#include "core/book_format.h"
#include "core/json.h"
#include "core/ui/page.h"

class QLabel;
class QVBoxLayout;
class StudioGoldButton;
class StudioGlassButton;
class StudioCircleButton;

// The text field of the editor: pasted text arrives as plain text (the layout cannot hold fonts).
class PlainPasteTextEdit : public QTextEdit {
  Q_OBJECT
 public:
  using QTextEdit::QTextEdit;

 public:  // open to tests: paste is plain text
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
};

class BookFormatEditorScreen : public Page {
  Q_OBJECT
 public:
  // The colour of a run as a character property of the field.
  static constexpr int kColourProperty = QTextFormat::UserProperty + 1;
  static constexpr int kBreakProperty = QTextFormat::UserProperty + 2;

  BookFormatEditorScreen(int storyId, std::optional<int> episodeId = {}, QString editorMessage = {},
                         QWidget* parent = nullptr);

  const int storyId;
  const std::optional<int> episodeId;
  const QString editorMessage;

  QCoro::Task<bool> confirmLeave() override;
  QCoro::Task<> load();
  // Saves changed texts, then the layout; true when every request succeeded.
  QCoro::Task<bool> save();
  // The completion: asks, saves, hands the episode back; closes with true on success.
  QCoro::Task<> complete();

  // Tools on the field's selection (or the cursor's paragraph).
  void toggleBold();
  void setColour(BookColour colour);
  void setAlign(ParaAlign align);
  void togglePageBreak();
  void setTheme(BookTheme theme);
  void setTitleDesign(TitleDesign design);
  void selectPart(int index);

  // The layout as it stands now, read from every part's text.
  BookFormat currentFormat() const;
  QString partText(int index) const;
  bool hasChanges() const;
  bool isLoading() const { return loading_; }
  bool isSaving() const { return saving_; }
  int partCount() const { return int(parts_.size()); }
  int currentPart() const { return current_; }
  QTextEdit* field() const { return field_; }
  StudioGoldButton* saveButton() const { return save_; }
  StudioGlassButton* completeButton() const { return complete_; }
  QWidget* messageBox() const { return messageBox_; }
  QWidget* partButton(int index) const;
  QWidget* tool(const QString& name) const;
  std::optional<QString> error() const { return error_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Part {
    qint64 id = 0;
    QString label;
    Json subtitle;  // sent back unchanged
    QString original;
    QTextDocument* doc = nullptr;
  };
  void build();
  void buildParts();
  void fillDocument(Part& part, const PartFormat& format);
  static PartFormat readFormat(const QTextDocument* doc);
  void snack(const QString& text);
  void markTools();

  bool loading_ = true;
  bool saving_ = false;
  std::optional<QString> error_;
  QString title_;
  QString author_;
  BookTheme theme_ = BookTheme::Classic;
  TitleDesign design_ = TitleDesign::Rule;
  BookFormat loaded_;
  std::vector<Part> parts_;
  int current_ = -1;

  QLabel* heading_;
  StudioCircleButton* back_;
  QWidget* body_;
  QVBoxLayout* partsColumn_ = nullptr;
  PlainPasteTextEdit* field_ = nullptr;
  QWidget* messageBox_ = nullptr;
  StudioGoldButton* save_ = nullptr;
  StudioGlassButton* complete_ = nullptr;
  QList<QPointer<QWidget>> partButtons_;
};
