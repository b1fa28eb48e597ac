#pragma once
// Prints ready-made report widgets (the sheets) as an A4 PDF: every sheet is laid out off-screen
// 760 wide on white, captured as one picture and stacked down the pages, never cut; each page gets
// the footer "Vellumo  |  n/N". The file is written into the app's private temporary folder and
// handed to the share sheet, or, where the platform has none, offered through the save dialog.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// How the sheets are laid out and captured; the work checklist PDF passes its own.
struct ReportCapture {
  qint64 waitMs = 300;      // after the sheets are laid out, before the frame wait
  double pixelRatio = 2.0;  // pixels per logical pixel of the pictures
  double fontPx = 12.0;     // the sheets' default text size (colour #111111, weight 400)
  int attempts = 5;         // per sheet
  qint64 retryMs = 120;     // after a failed attempt, before the frame wait
  // Tests: whether attempt `attempt` (from 0) of sheet `sheet` may take its picture.
  std::function<bool(int sheet, int attempt)> attemptHook;
};

class ReportPdf {
 public:
  static inline const QString kNoPages = QStringLiteral("PDF-এর পাতা তৈরি করা যায়নি। আবার চেষ্টা করুন।");
  static inline const QString kFailed = QStringLiteral("PDF বানানো যায়নি: ");

  // Page geometry in PDF points.
  static constexpr double kPageWidth = 595.275590551181;
  static constexpr double kPageHeight = 841.8897637795275;
  static constexpr double kMargin = 28;
  static constexpr double kContentWidth = kPageWidth - 2 * kMargin;
  static constexpr double kMaxImageHeight = kPageHeight - 80;
  static constexpr double kGap = 8;
  static constexpr double kFooterPt = 8;
  static constexpr int kSheetWidth = 760;
  static constexpr int kSheetPadding = 6;

  // One captured sheet: the PNG at the capture's pixel ratio and the sheet's logical size.
  struct _Shot {
    QByteArray png;
    double width = 0;
    double height = 0;
  };
  // Where a shot lands: its page (from 0) and its box in points.
  struct _Block {
    int page = 0;
    QRectF rect;
  };

  // Prints the sheets (taking them over; they are deleted when done) and shares the file
  // "<sanitised name>.pdf" with the share text as its subject. Nothing on success (a cancelled save
  // dialog included), else the Bengali error text. Never throws. The context is the calling page; it
  // may close meanwhile.
  static QCoro::Task<std::optional<QString>> exportAndShare(QWidget* context, QString fileName,
                                                            QList<QWidget*> sheets, QString shareText);
  // The same with a finished file name (its own rule, ".pdf" included) and capture settings.
  static QCoro::Task<std::optional<QString>> exportWith(QWidget* context, QString fileName,
                                                        QList<QWidget*> sheets, QString subject,
                                                        ReportCapture settings);

  // Every run of characters outside A–Z, a–z, 0–9, "_", "-" and "." becomes one "_".
  static QString sanitizeFileName(const QString& name);

  // The pictures of the sheets that could be captured, in sheet order. Deletes the sheets.
  static QCoro::Task<QList<_Shot>> _capture(QWidget* context, QList<QWidget*> sheets, ReportCapture settings);
  // Every block's page and box: full content width (or shrunk whole to the greatest height) at the
  // left margin, an 8-point gap under each, a new page when a block does not fit above the footer.
  static QList<_Block> _place(const QList<_Shot>& shots, double footerHeight);
  // "Vellumo  |  2/5": the footer of page 2 of 5 (from 1).
  static QString _footer(int page, int pages);
  // The PDF bytes; nullopt with the reason in `error`.
  static std::optional<QByteArray> _document(const QList<_Shot>& shots, QString* error);
  // The app's own folder under the temporary location, made for this user only (0700); a path
  // there that is a link or someone else's is never used. Empty with the reason in `error`.
  static QString _folder(QString* error);
  // Tests: the temporary location to use (empty: the platform's).
  static void setTempBaseForTests(const QString& base);
  // The app's folder under the temporary location as it would be named (nothing is made).
  static QString _folderPath();
  // What killed writes left in that folder goes, when the folder is this user's own (at start).
  static void removeWriteLeftovers();
  // The share sheet with the file; where there is none or it cannot share files, a copy through the
  // save dialog (shareFileOrSave).
  static QCoro::Task<std::optional<QString>> _deliver(QPointer<QWidget> context, QString path,
                                                      QString subject);
};
