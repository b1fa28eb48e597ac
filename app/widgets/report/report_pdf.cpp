/*
 * Turns report widgets into an A4 PDF, stores it in a folder kept for this user and hands it on
 * for sharing. exportWith runs the stages in a fixed order: _capture renders the sheets to PNGs,
 * _document arranges them through _place and paints pages and footers, _folder picks the
 * directory, and _deliver offers the written file. A stage that fails ends the chain with an error
 * text rather than an exception. Capture and delivery suspend, so widgets that may be deleted
 * meanwhile are held through QPointer.
 */
#include "report_pdf.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <memory>

#include "core/clock.h"
#include "core/files.h"
#include "core/ui/fonts.h"
#include "core/ui/share_fallback.h"
#include "widgets/report/rp.h"

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString& reportTempBase() {
  static QString base;
  return base;
}

// A folder of our own made for this run when the usual one cannot be trusted.
QString& reportFallbackFolder() {
  static QString folder;
  return folder;
}

// A real folder (not a link) of this user, closed to everyone else.
bool reportFolderUsable(const QString& path) {
  const QFileInfo fi(path);
  // isDir follows links and would accept a link to a directory, so links are ruled out by a test
  // of their own.
  if (fi.isSymLink() || !fi.isDir()) return false;
#if defined(Q_OS_UNIX)
  // Setting the mode is part of the test: a folder left with wider rights is narrowed here, and
  // one whose rights cannot be changed is refused.
  return fi.ownerId() == ::getuid() && QFile::setPermissions(path, kOwnerOnly);
#else
  return true;  // the temporary location is the user's own there
#endif
}

// The layout pass and paint of the next frame.
QCoro::Task<> reportNextFrame(QPointer<QWidget> column) {
  if (column && column->layout()) column->layout()->activate();
  co_await Clock::delay(16);
}

// Lays the column out at the sheet width, as tall as its content.
void reportFitColumn(QWidget* column) {
  // The column must already have a layout. The first activate refreshes the size figures before
  // the height is read; the second places the children in the new size, so a capture sees final
  // geometry.
  QLayout* lay = column->layout();
  lay->activate();
  const int h = lay->hasHeightForWidth() ? lay->totalHeightForWidth(ReportPdf::kSheetWidth)
                                         : lay->totalSizeHint().height();
  column->resize(ReportPdf::kSheetWidth, std::max(1, h));
  lay->activate();
}

// The result has three states: nullopt means no picture yet and worth another attempt, an empty
// array means PNG encoding failed and _capture gives the sheet up, and anything else is the
// picture. A boundary of 760 x 500 at ratio 2.0 gives an image of 1520 x 1000 pixels.
std::optional<QByteArray> reportCaptureOnce(QWidget* boundary, double ratio) {
  const QSize size = boundary->size();
  if (size.isEmpty()) return std::nullopt;
  QImage image(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::nullopt;
  // Must come before render, which then works in logical pixels; at ratio 2 the sheet would
  // otherwise cover only the top left quarter.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  boundary->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return QByteArray();
  return png;
}

}  // namespace

// inRun remembers that the last character was replaced: "Q1 report (final)" becomes
// "Q1_report_final_". An underscore already in the name is kept and ends the run, so "a _b"
// becomes "a__b".
QString ReportPdf::sanitizeFileName(const QString& name) {
  QString out;
  bool inRun = false;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    const bool keep = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                      u == u'_' || u == u'-' || u == u'.';
    if (keep) {
      out += c;
      inRun = false;
    } else if (!inRun) {
      out += u'_';
      inRun = true;
    }
  }
  return out;
}

void ReportPdf::setTempBaseForTests(const QString& base) {
  reportTempBase() = base;
  reportFallbackFolder().clear();
}

QString ReportPdf::_folderPath() {
  const QString base = reportTempBase().isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                           : reportTempBase();
  if (base.isEmpty()) return {};
  QString path = base + QStringLiteral("/vellumo-reports");
#if defined(Q_OS_UNIX)
  path += u'-' + QString::number(::getuid());
#endif
  return path;
}

void ReportPdf::removeWriteLeftovers() {
  const QString path = _folderPath();
  if (!path.isEmpty() && QFileInfo::exists(path) && reportFolderUsable(path)) files::removeLeftovers(path);
}

QString ReportPdf::_folder(QString* error) {
  const QString base = reportTempBase().isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                           : reportTempBase();
  if (base.isEmpty()) {
    if (error) *error = QStringLiteral("no temporary folder");
    return {};
  }
  const QString path = _folderPath();
  const QFileInfo fi(path);
  // exists() follows links and is false for a dangling one, so isSymLink is asked as well. The
  // result of mkdir can be ignored because the check below decides.
  if (!fi.exists() && !fi.isSymLink()) QDir().mkdir(path, kOwnerOnly);
  if (reportFolderUsable(path)) return path;
  // Someone else's folder or a link under that name: one with an unguessable name instead.
  QString& fallback = reportFallbackFolder();
  if (!fallback.isEmpty() && fallback.startsWith(base + u'/') && reportFolderUsable(fallback))
    return fallback;
  QTemporaryDir dir(base + QStringLiteral("/vellumo-reports-XXXXXX"));
  if (!dir.isValid()) {
    if (error) *error = dir.errorString();
    return {};
  }
  // Without this the directory would be deleted when dir goes out of scope, before the PDF is
  // written into it.
  dir.setAutoRemove(false);
  fallback = dir.path();
  if (!reportFolderUsable(fallback)) {
    if (error) *error = QStringLiteral("temporary folder not private");
    return {};
  }
  return fallback;
}

QCoro::Task<QList<ReportPdf::_Shot>> ReportPdf::_capture(QWidget* context, QList<QWidget*> sheets,
                                                         ReportCapture settings) {
  Q_UNUSED(context);
  // A top-level column that is never put on screen: it lives only for the capture.
  auto owner = std::make_unique<QWidget>();
  // owner lives in the coroutine frame and deletes the column, and the sheets with it, on every
  // exit, exceptions included. The QPointer lets code after a wait test whether the column still
  // exists.
  QPointer<QWidget> column = owner.get();
  column->setAttribute(Qt::WA_DontShowOnScreen);
  column->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Font and palette are set on the column because children inherit what they do not set
  // themselves; an RpText without a colour, for instance, is drawn in this ink.
  column->setFont(rpFont(settings.fontPx, 400));
  QPalette pal = column->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, RpStyle::ink);
  pal.setColor(QPalette::Text, RpStyle::ink);
  column->setPalette(pal);
  column->setAutoFillBackground(true);
  auto* lay = new QVBoxLayout(column);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->setSizeConstraint(QLayout::SetNoConstraint);
  QList<QPointer<QWidget>> boundaries;
  for (QWidget* sheet : sheets) {
    auto* boundary = new QWidget;
    boundary->setAutoFillBackground(true);
    auto* inner = new QVBoxLayout(boundary);
    inner->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    inner->setSpacing(0);
    if (sheet) inner->addWidget(sheet);
    lay->addWidget(boundary);
    boundaries << boundary;
  }
  column->move(-1160, 0);
  column->show();
  reportFitColumn(column);

  co_await Clock::delay(settings.waitMs);
  if (column) reportFitColumn(column);
  co_await reportNextFrame(column);

  QList<_Shot> shots;
  for (qsizetype i = 0; i < boundaries.size(); ++i) {
    for (int attempt = 0; attempt < std::max(1, settings.attempts); ++attempt) {
      QWidget* boundary = boundaries[i];
      if (!boundary) continue;  // gone: the attempt is used up, the next follows at once
      const bool allowed = !settings.attemptHook || settings.attemptHook(int(i), attempt);
      const std::optional<QByteArray> png =
          allowed ? reportCaptureOnce(boundary, settings.pixelRatio) : std::nullopt;
      if (!png) {
        co_await Clock::delay(settings.retryMs);
        co_await reportNextFrame(column);
        continue;
      }
      // The size is stored in logical pixels, so placement on the page does not depend on
      // pixelRatio. An empty PNG leaves the sheet out with no further attempt.
      if (!png->isEmpty()) shots.append(_Shot{*png, double(boundary->width()), double(boundary->height())});
      break;
    }
  }
  co_return shots;
}

// With a footer 10 high, bottom is about 803.9. Sheets of 760 x 500 become 354.8 high: the first
// starts at 28, the second at 390.8 and ends, gap included, at 753.6, so it fits; the third opens
// page 1, counted from 0.
QList<ReportPdf::_Block> ReportPdf::_place(const QList<_Shot>& shots, double footerHeight) {
  const double bottom = kPageHeight - kMargin - footerHeight;
  QList<_Block> out;
  int page = 0;
  double y = kMargin;
  for (const _Shot& s : shots) {
    double w = kContentWidth;
    double h = s.width > 0 ? w / s.width * s.height : 0;
    if (h > kMaxImageHeight) {
      h = kMaxImageHeight;
      // Width shrinks in proportion: a 760 x 1200 sheet would be 851.5 high, so it becomes 761.9
      // high and 482.5 wide.
      w = s.width * kMaxImageHeight / s.height;
    }
    // The first block of a page is placed without this test, so a block that is too tall never
    // leaves an empty page behind.
    if (y > kMargin && y + h + kGap > bottom) {
      ++page;
      y = kMargin;
    }
    out.append(_Block{page, QRectF(kMargin, y, w, h)});
    y += h + kGap;
  }
  return out;
}

QString ReportPdf::_footer(int page, int pages) {
  return QStringLiteral("Vellumo  |  %1/%2").arg(page).arg(pages);
}

std::optional<QByteArray> ReportPdf::_document(const QList<_Shot>& shots, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    // Zero margins make coordinates count from the corner of the paper, so kMargin alone sets the
    // white border.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter p;
    if (!p.begin(&writer)) {
      if (error) *error = QStringLiteral("the PDF writer did not start");
      return std::nullopt;
    }
    // Everything below is in points.
    const double scale = writer.resolution() / 72.0;
    p.scale(scale, scale);
    QFont footerFont(fonts::kText);
    footerFont.setPixelSize(int(kFooterPt));
    const double footerHeight = QFontMetricsF(footerFont).height();
    const QList<_Block> blocks = _place(shots, footerHeight);
    const int pages = blocks.isEmpty() ? 1 : blocks.last().page + 1;
    // _place yields one block per shot in the same order, with page numbers that never fall, so
    // one index serves both lists and only moves forward.
    int b = 0;
    for (int page = 0; page < pages; ++page) {
      if (page > 0) writer.newPage();
      for (; b < blocks.size() && blocks[b].page == page; ++b) {
        const QImage image = QImage::fromData(shots[b].png, "PNG");
        if (image.isNull()) {
          if (error) *error = QStringLiteral("a sheet's picture could not be read");
          return std::nullopt;
        }
        p.drawImage(blocks[b].rect, image);
      }
      p.setFont(footerFont);
      p.setPen(QColor(0x75, 0x75, 0x75));
      const QRectF foot(kMargin, kPageHeight - kMargin - footerHeight, kContentWidth, footerHeight);
      p.drawText(foot, Qt::AlignRight | Qt::AlignBottom, _footer(page + 1, pages));
    }
    // Ending the painter completes the document in the buffer, so the bytes are returned only once
    // this has succeeded.
    if (!p.end()) {
      if (error) *error = QStringLiteral("the PDF could not be finished");
      return std::nullopt;
    }
  }
  return bytes;
}

QCoro::Task<std::optional<QString>> ReportPdf::_deliver(QPointer<QWidget> context, QString path,
                                                        QString subject) {
  const SaveInstead save{QStringLiteral("PDF সংরক্ষণ করুন"), QStringLiteral("pdf"), QStringLiteral("PDF")};
  const ShareEnd end =
      co_await shareFileOrSave(context, path, QStringLiteral("application/pdf"), subject, QString(), save);
  // A cancelled save dialog: nothing lost, nothing to say.
  if (end.way == ShareEnd::Way::Failed) co_return kFailed + end.error;
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReportPdf::exportWith(QWidget* context, QString fileName,
                                                          QList<QWidget*> sheets, QString subject,
                                                          ReportCapture settings) {
  // Taken before the first wait: the page may close meanwhile, and the file is still offered.
  const QPointer<QWidget> page(context);
  try {
    if (sheets.isEmpty()) co_return kNoPages;
    // An exception thrown inside an awaited stage surfaces at its co_await, so the catch blocks
    // below turn it into error text too.
    const QList<_Shot> shots = co_await _capture(context, std::move(sheets), std::move(settings));
    if (shots.isEmpty()) co_return kNoPages;
    QString why;
    const std::optional<QByteArray> bytes = _document(shots, &why);
    if (!bytes) co_return kFailed + why;
    const QString folder = _folder(&why);
    if (folder.isEmpty()) co_return kFailed + why;
    // Names carry service data (a filler's name, a period): no longer than a file system takes.
    fileName = files::fitName(fileName);
    const QString path = folder + u'/' + fileName;
    if (const auto failed = files::writeAtomically(path, *bytes)) co_return kFailed + *failed;
    co_return co_await _deliver(page, path, subject);
  } catch (const std::exception& e) {
    co_return kFailed + QString::fromLocal8Bit(e.what());
  } catch (...) {
    co_return kFailed + QStringLiteral("unknown error");
  }
}

QCoro::Task<std::optional<QString>> ReportPdf::exportAndShare(QWidget* context, QString fileName,
                                                              QList<QWidget*> sheets, QString shareText) {
  // The extension is added after sanitising, so a name made only of replaced characters ends up as
  // "_.pdf".
  co_return co_await exportWith(context, sanitizeFileName(fileName) + QStringLiteral(".pdf"),
                                std::move(sheets), std::move(shareText), ReportCapture{});
}
