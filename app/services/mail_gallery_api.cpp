/*
 * Fetches the gallery's link and, as a separate step, checks whether a link's text may be opened;
 * link() does not run that check on its reply.
 */
#include "mail_gallery_api.h"

#include <QHostAddress>

#include "services/net_client.h"
#include "services/session.h"

QCoro::Task<std::optional<Json>> MailGalleryApi::link() {
  const NetResult r =
      co_await NetClient::post(NetClient::apiUrl(QStringLiteral("mail_gallery.php")),
                               QString::fromUtf8(json::dump(tokenBody())), NetClient::jsonHeaders());
  if (!r.ok()) co_return std::nullopt;
  // An HTTP error answer with a JSON body is decoded too.
  co_return json::parse(r.response->text.toUtf8());
}

std::optional<QUrl> MailGalleryApi::openableLink(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") return url;
  if (scheme != u"http") return std::nullopt;
  const QString host = url.host().toLower();
  if (host == u"localhost") return url;
  const QHostAddress address(host);
  if (!address.isNull() && address.isLoopback()) return url;
  return std::nullopt;
}
