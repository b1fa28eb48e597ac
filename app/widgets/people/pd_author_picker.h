#pragma once
// Choosing the public-domain author a story is submitted for: a bottom sheet that searches the
// authors and can create a new one on the spot through the author editor.
#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QVBoxLayout;
class StudioInputField;

// The sheet; closes with the chosen record's JSON text (a QString).
class PdPickerSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 300;
  explicit PdPickerSheet(QWidget* parent = nullptr);

  QCoro::Task<> _load(QString query);
  // Ends the sheet with this record.
  void pick(const Json& record);
  QCoro::Task<> _newAuthor();

  bool isLoading() const { return loading_; }
  const QList<Json>& rows() const { return rows_; }
  StudioInputField* search() const { return search_; }
  QWidget* rowWidget(int i) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  LuxColors colors_;
  QList<Json> rows_;
  bool loading_ = true;
  int loadSeq_ = 0;
  StudioInputField* search_;
  QWidget* body_;
  QVBoxLayout* bodyLay_;
  QList<QWidget*> rowWidgets_;
};

// Shows the sheet and answers the chosen record, or none when it was closed without a choice.
QCoro::Task<std::optional<Json>> pickPdAuthor(const QWidget* context);
