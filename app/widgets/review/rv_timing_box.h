#pragma once
// The time account of one review episode ("🕰️ সময়ের হিসাব
// (বাংলাদেশ সময়)"): a status chip and the rows of its stamps, worded against the current Bangladesh time the
// page hands in. It holds no state and starts no timer; the page rebuilds it with a new time.
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "widgets/review/review_ui.h"

struct RvTimingChip {
  QString text;
  QColor colour;
};

struct RvTimingRow {
  QString glyph;
  QString label;
  QString value;
  QString sub;  // empty: none
};

// What the box shows for a row of a tab ("reviewer", "editor", "cm", "writer", "approved",
// "rejected") at a time; `shown` false when neither `submitted_at` nor `stage_since` is given.
struct RvTimingModel {
  bool shown = false;
  std::optional<RvTimingChip> chip;
  QList<RvTimingRow> rows;
  static RvTimingModel of(const Json& row, const QString& tab, const QDateTime& nowBd, bool compact);
};

class RvTimingBox : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kHeading =
      QStringLiteral("🕰️ সময়ের হিসাব (বাংলাদেশ সময়)");
  RvTimingBox(const RvColors& colors, const Json& row, const QString& tab, const QDateTime& nowBd,
              bool compact, QWidget* parent = nullptr);
  const RvTimingModel& model() const { return model_; }
  bool isCompact() const { return compact_; }
  // The heading label, or nullptr (compact, or nothing shown).
  QWidget* heading() const { return heading_; }
  // The chip, or nullptr.
  QWidget* chipWidget() const { return chip_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
  RvTimingModel model_;
  bool compact_;
  QWidget* heading_ = nullptr;
  QWidget* chip_ = nullptr;
};
