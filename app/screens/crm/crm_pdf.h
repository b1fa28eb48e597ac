#pragma once
// The CRM console's printable report: the period's full report and growth data fetched afresh,
// laid out as a title and twelve numbered sections (tables, paragraphs, bars) and handed to the
// report exporter, which pages them on A4 and offers the file through the share sheet. The layout
// is first an ordered list of block descriptions (what the tests read), then the sheets.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/report/rp.h"

// One table cell: a text (an empty one prints "—"), or a bar of a fraction in a colour.
struct CrmPdfCell {
  QString text;
  std::optional<double> bar;
  QColor barColor = RpStyle::gold;

  CrmPdfCell(QString t = {}) : text(std::move(t)) {}
  static CrmPdfCell barOf(double fraction, const QColor& color = RpStyle::gold) {
    CrmPdfCell c;
    c.bar = fraction;
    c.barColor = color;
    return c;
  }
};

// One line of a column block.
struct CrmPdfPiece {
  enum Kind { Heading, Para, BoldPara, Note, Empty, Bullet };
  Kind kind = Para;
  QString text;
};

// One block of the report: the title box, a table (cut into sheets of `perChunk` rows when
// printed) or a column of pieces.
struct CrmPdfBlock {
  enum Kind { Title, Table, Column };
  Kind kind = Column;
  QString title;      // the title's text, or the table's heading
  QStringList lines;  // the title's lines
  QStringList heads;
  QList<double> weights;
  QSet<int> right;
  QString note;
  int perChunk = RpStyle::perChunk;
  QList<QList<CrmPdfCell>> rows;
  QList<CrmPdfPiece> pieces;
};

class CrmPdf {
 public:
  static inline const QString kReportFailed = QStringLiteral("CRM-এর তথ্য আনা যায়নি।");
  static inline const QString kGrowthFailed = QStringLiteral("বৃদ্ধির তথ্য আনা যায়নি।");
  static inline const QString kTitle = QStringLiteral("Vellumo — CRM রিপোর্ট (পাঠক ও পড়ার বিশ্লেষণ)");
  static inline const QColor kBlue = QColor::fromRgba(0xFF1565C0);
  static inline const QColor kGreen = QColor::fromRgba(0xFF2E7D32);

  // Fetches the full report and then the growth data for the range, builds the report (its advice
  // from the fetched report) and shares the PDF. Nothing on success or when the page closed first,
  // else the Bengali failure text (a refused report, or the exporter's own text).
  static QCoro::Task<std::optional<QString>> exportReport(QWidget* context, QString from, QString to);

  // The fetching half of the export: the blocks, or the failure text, or neither when the page
  // closed before the blocks were made.
  struct Fetched {
    std::optional<QString> error;
    std::optional<QList<CrmPdfBlock>> blocks;
  };
  static QCoro::Task<Fetched> _fetch(QWidget* context, QString from, QString to);

  // The blocks in order; `madeAt` is the local time printed as the making time.
  static QList<CrmPdfBlock> build(const QString& from, const QString& to, const Json& growth,
                                  const Json& report, const QStringList& advice, const QDateTime& madeAt);
  // The same at the device's local time now.
  static QList<CrmPdfBlock> build(const QString& from, const QString& to, const Json& growth,
                                  const Json& report, const QStringList& advice);
  // The printable sheets of the blocks (the caller owns them).
  static QList<QWidget*> sheets(const QList<CrmPdfBlock>& blocks);

  // "Vellumo_CRM_<from>_to_<to>" and the share text.
  static QString fileName(const QString& from, const QString& to);
  static QString shareText(const QString& from, const QString& to);
  // "তৈরির সময়: dd/MM/yyyy HH:mm" in Bengali digits.
  static QString madeLine(const QDateTime& at);

  // Text rules of the report, Bengali digits throughout.
  static QString _s(const Json& v);
  static QString _fmt(double x);
  static QString _chg(qint64 current, qint64 previous);
  static QString _pct(const Json& v);
  // Category or type rows: name, share of the list's reading time, time, opens, readers, stories.
  static QList<QList<CrmPdfCell>> catRows(const Json& list);
};
