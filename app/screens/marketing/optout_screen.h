#pragma once
// The readers who turned marketing e-mail off: address, when and how. Only reads; nothing here
// turns e-mail back on.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "widgets/mail_console/pu_frame.h"

class ScrollList;
class _PersonRow;

class OptoutScreen : public PuPage {
  Q_OBJECT
 public:
  OptoutScreen();

  QCoro::Task<> _load();
  // "email · when", then " · ইনবক্স থেকে এক চাপে" for a one-click opt-out.
  static QString lineOf(const Json& row);

  bool isLoading() const { return loading_; }
  bool hasLoaded() const { return loaded_; }
  const std::optional<QString>& errorText() const { return error_; }
  const QList<Json>& rows() const { return rows_; }
  QList<_PersonRow*> personRows() const;
  ScrollList* list() const { return list_; }

 private:
  void rebuild();

  bool loading_ = true;
  bool loaded_ = false;
  std::optional<QString> error_;
  QList<Json> rows_;
  int loadSeq_ = 0;
  QPointer<ScrollList> list_;
};
