#pragma once
// Small pieces the marketing dashboard, the audience tab and the reports tab share: the five blue
// shades of their bars and a row of cells whose count follows the width.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "core/ui/arranged_box.h"
#include "services/api_reply.h"

// A list reply applied: on success the records under `key` become `rows` and the error clears; on a refusal
// with rows already shown they stay and the message (or "লোড হয়নি") is toasted, else it becomes the error.
// Returns whether the page should be drawn again.
bool mailApplyRows(const QWidget* context, const ApiReply& reply, const char* key, QList<Json>& rows,
                   bool& loaded, std::optional<QString>& error);

// Blue shade i of five, 0 the lightest and 4 the darkest, for the current mode.
QColor mailBlue(int i);

// Children in rows of `columns(width)` cells; within a row the cells share the width by `weights`
// (of their place in the row; equal when missing), with `gap` between them. A row is as high as
// its tallest cell, and every cell of it takes that height.
class MailColumns : public ArrangedBox {
  Q_OBJECT
 public:
  using ColumnsFn = std::function<int(int width)>;
  MailColumns(const QList<QWidget*>& children, ColumnsFn columns, QList<int> weights = {}, int gap = 12,
              QWidget* parent = nullptr);

  int columnCount() const { return columnsAt(width()); }
  int columnsAt(int width) const;

 protected:
  int arrange(int width, bool place) const override;

 private:
  ColumnsFn columns_;
  QList<int> weights_;
  int gap_;
};
