#pragma once
// The work checklist of one period as an A4 PDF: a header sheet and one sheet per section, laid
// out off-screen and printed as pictures by the report exporter with settings of its own (a
// shorter wait, sharper pictures, a larger base text), then shared.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/work_checklist_model.h"
#include "widgets/report/report_pdf.h"

class WorkReportPdf {
 public:
  static inline const QColor kGreen = QColor(0x2E, 0x7D, 0x32);
  static inline const QColor kRed = QColor(0xC6, 0x28, 0x28);
  static inline const QColor kInk = QColor(0x11, 0x11, 0x11);
  static inline const QColor kGrid = QColor(0x8A, 0x8A, 0x8A);
  static inline const QString kNoData = QStringLiteral("ডেটা পাওয়া যায়নি");

  // Prints and shares; nothing on success, else the Bengali error text. Never throws.
  static QCoro::Task<std::optional<QString>> exportAndShare(QWidget* context, Json autoFigures,
                                                            WorkChecklist checklist, QString fillerName,
                                                            QString from, QString period, QString to);
  // The ten sheets in order. Malformed checklist values read as empty.
  static QList<QWidget*> buildSheets(const Json& autoFigures, const WorkChecklist& checklist,
                                     const QString& fillerName, const QString& from, const QString& to,
                                     const PeriodWords& words);
  // "Vellumo_Work_Checklist_week_2025-03-03_আমি.pdf".
  static QString fileName(const QString& period, const QString& from, const QString& fillerName);
  static QString shareSubject(const QString& from);
  static ReportCapture captureSettings();
  // Every run of characters outside A–Z, a–z, 0–9 and the Bengali block (and "-" when kept)
  // becomes one "_".
  static QString sanitize(const QString& text, bool keepHyphen = false);

  // Building blocks of the sheets.
  static QWidget* _title(const QString& text);
  // A grid of cells with every line drawn; column i takes the share weights[i] of the width.
  static QWidget* _table(const QList<double>& weights, const QList<QList<QWidget*>>& rows);
  static QWidget* _cell(const QString& text, bool head = false, const QColor& color = {},
                        Qt::Alignment align = Qt::AlignLeft);
  // A tick in a green disc (true), a cross in a red disc (false), else a grey dash.
  static QWidget* _tri(const Json& value);
  static QWidget* _line2(const QString& text, bool bold = false);
};
