#pragma once
// Open and save dialogs and the image picker. Paths are local file paths; nothing is read or written
// here except the picked image.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

// One entry of a dialog's type list, e.g. {"PDF", {"pdf"}}; extensions without the dot.
struct FileTypeFilter {
  QString label;
  QStringList extensions;
};

// 0 means no limit. The quality (1 to 100) applies only when the image has to be scaled down.
struct ImagePickOptions {
  int maxWidth = 0;
  int maxHeight = 0;
  int quality = 100;
};

// The picked picture: unchanged when it fits the limits, else a scaled copy in the temporary folder.
struct PickedImage {
  QString path;
  QString name;  // file name for uploads
  QByteArray bytes;
};

class FileSelector {
 public:
  virtual ~FileSelector() = default;
  // No filters: any file. Nothing when the user cancels.
  virtual QCoro::Task<std::optional<QString>> openFile(QString title, QList<FileTypeFilter> filters) = 0;
  // Empty when the user cancels.
  virtual QCoro::Task<QStringList> openFiles(QString title, QList<FileTypeFilter> filters) = 0;
  // The chosen path (the caller writes the file); nothing when the user cancels.
  virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                       QList<FileTypeFilter> filters) = 0;
  // One picture from the picture files; nothing when cancelled or unreadable.
  virtual QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions options) = 0;
};
