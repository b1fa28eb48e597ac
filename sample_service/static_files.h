#pragma once
// Pictures of the sample catalogue (covers, author portraits) served for GET /static/…, and the
// step that turns the "/static/…" paths in the data files into addresses on the service itself.
#include <QByteArray>
#include <QString>
#include <optional>

#include "core/json.h"

namespace sample {

// The bytes of <dataDir>/static/<folder>/<name>.png for the request path "/static/<folder>/<name>.png";
// nullopt for any other path (only lower-case letters, digits and "_" in both parts) or a missing file.
std::optional<QByteArray> staticFile(const QString& dataDir, const QString& path);

// "http://<host>" from a request's Host header value; empty when it is missing or not a plain host[:port].
QString originFromHost(const QByteArray& hostHeader);

// Every text in the reply that starts with "/static/", "/audio/" or "/mail_gallery_demo.html" becomes an
// address on `origin`.
void absolutiseStatic(Json& body, const QString& origin);

}  // namespace sample
