#pragma once
// How a story is sold, as the writer's pages read it from a story record, and the small form with
// which the writer changes it. The editor holds nothing of its own: the host page keeps the modes
// and the core-idea field, and draws a new editor after each change.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class SubmissionAreaField;

namespace pricing_mode {
inline const QString kFree = QStringLiteral("ফ্রি");
inline const QString kSingle = QStringLiteral("একক বিক্রি");
inline const QString kPaid = QStringLiteral("পেইড");
}  // namespace pricing_mode

// "ফ্রি", "একক বিক্রি" or "পেইড": a story of the type "পেইড" is a single sale when its single-sale
// flag is set, else the older paid kind; anything else (no story included) is free.
QString pricingModeOf(const std::optional<Json>& story);

class StoryPricingEditor : public QWidget {
  Q_OBJECT
 public:
  // `coreIdea` belongs to the host: the editor shows it only for a single sale, and the host takes it
  // back (setParent) before it drops the editor.
  StoryPricingEditor(const LuxColors& colors, const QString& mode, const QString& savedMode, qint64 price,
                     std::function<void(const QString&)> onChanged, SubmissionAreaField* coreIdea,
                     QWidget* parent = nullptr);

  // The host's core-idea field: at most five lines, with the editor's hint.
  static SubmissionAreaField* makeCoreIdeaField(const LuxColors& colors, QWidget* parent);

  // The texts of the lines the editor shows (empty when a line is absent).
  static QString explanation(const QString& mode);
  static QString priceLine(const QString& mode, const QString& savedMode, qint64 price);
  static QString changeNote(const QString& mode, const QString& savedMode);

  QWidget* _chip(const QString& label);
  QWidget* chip(int i) const;
  QLabel* explanationLabel() const { return explanation_; }
  QLabel* priceLabel() const { return price_; }
  QLabel* changeLabel() const { return change_; }
  bool showsCoreIdea() const { return showsCoreIdea_; }

 private:
  LuxColors colors_;
  QString mode_;
  std::function<void(const QString&)> onChanged_;
  QList<QWidget*> chips_;
  QLabel* explanation_ = nullptr;
  QLabel* price_ = nullptr;
  QLabel* change_ = nullptr;
  bool showsCoreIdea_ = false;
};
