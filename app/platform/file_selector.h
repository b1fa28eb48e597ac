#pragma once
// Open and save dialogs and the image picker. Paths are local file paths; nothing is read or written
// here except the picked image. What every implementation promises, the tests' fakes included:
// - each call answers once: a second close of its dialog changes nothing, and a dialog cancelled or
//   gone with its window answers nothing;
// - the save dialog neither writes the file nor asks about replacing one: the caller asks;
// - a picked image always carries its bytes.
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

// The picked picture, always with its bytes, read whole (pictures are a few MB): the file as picked
// when it fits the limits (or when none are asked, or when it does not decode: the caller judges that),
// else a scaled copy written into the temporary folder. `path` names the file that holds exactly `bytes`.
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
  // One picture from the picture files; nothing when cancelled or when the file cannot be read.
  virtual QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions options) = 0;
};
