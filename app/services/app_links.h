#pragma once
// Public links of the platform (the app's store page, an author's page) and their share texts.
// The sheet that shares them is UI (widgets/share/app_links_sheet.h).
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

// What one share sheet shows and hands on.
struct ShareContent {
  QString title;
  QString hint;
  QString link;
  QString text;  // handed to the platform's share sheet (and copied when that fails)
};

class AppLinks {
 public:
  // The store page where the app can be installed (a setting of the build).
  static QString storePage();
  // API base + "/author.php?id=" + the id's text form, percent-encoded so that an id from the
  // service cannot add parameters or change the path.
  static QString author(const Json& userId);
  static QString authorShareText(const QString& name, const Json& userId);

  // The sheets' contents: an author's page (own or another's) and the app.
  static ShareContent authorShare(const QString& name, bool isOwn, const Json& userId);
  static ShareContent appShare();

  // Opens the store page in the external program when the URL launcher can; false otherwise
  // and on any error.
  static QCoro::Task<bool> openPlayStore();
};
