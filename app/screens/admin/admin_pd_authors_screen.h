#pragma once
// The staff page of the public-domain authors: a search that waits for a pause in typing, the rows
// loaded so far with a button for the next page, and the way to the author editor, after which the
// list loads again from the start. Only the newest load's reply is applied.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/json.h"
#include "screens/admin/admin_list_parts.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class SearchPause;
class QLabel;
class QLineEdit;
class ScrollList;
class StudioCircleButton;
class StudioFoil;
class StudioGoldButton;
class StudioInputField;

class AdminPdAuthorsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSearchPauseMs = 350;
  static constexpr int kMaxWidth = 760;

  AdminPdAuthorsScreen();
  ~AdminPdAuthorsScreen() override;

  // From the start (the spinner shows) or, without reset, the next page at the rows held.
  QCoro::Task<> _load(bool reset = false);
  // The editor for a row's record, or for a new author; the list reloads when it closes.
  QCoro::Task<> _openEditor(std::optional<Json> author);

  bool isLoading() const { return listed_.loading; }
  const QList<Json>& rows() const { return listed_.records; }
  bool hasMore() const { return listed_.hasMore; }
  qint64 total() const { return listed_.total; }
  const QString& query() const { return query_; }
  const std::optional<QString>& errorText() const { return listed_.error; }
  QLineEdit* searchEdit() const;
  QLabel* subtitle() const { return subtitle_; }
  // The row widget of the i-th record (null while not shown).
  QWidget* rowWidget(int i) const { return rowWidgets_.value(i); }
  QWidget* moreButton() const { return more_; }
  StudioGoldButton* newButton() const { return fab_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void restyle();
  void rebuild();
  void updateHeader();
  QWidget* _row(const Json& record);

  LuxColors colors_;
  AdminListRows listed_;
  QString query_;
  SearchPause* pause_ = nullptr;

  QWidget* frame_ = nullptr;
  StudioCircleButton* back_ = nullptr;
  StudioFoil* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  StudioInputField* search_ = nullptr;
  ScrollList* list_ = nullptr;
  QList<QWidget*> rowWidgets_;
  QPointer<QWidget> more_;
  StudioGoldButton* fab_ = nullptr;
};
