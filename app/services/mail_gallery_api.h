#pragma once
// The e-mail template gallery's link (mail_gallery.php): posts {token} alone and answers the decoded
// reply. The link it carries holds a staff credential: it is never logged.
#include <QString>
#include <QUrl>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class MailGalleryApi {
 public:
  MailGalleryApi() = delete;

  // The reply's JSON value as it came (an object or not); nullopt when no reply came or its body is
  // not JSON.
  static QCoro::Task<std::optional<Json>> link();

  // The link as one the browser may open: https with a host, or http to this machine (the sample
  // service); nullopt for anything else (file:, javascript:, a relative or broken link).
  static std::optional<QUrl> openableLink(const QString& text);
};
