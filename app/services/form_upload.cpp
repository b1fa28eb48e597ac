#include "form_upload.h"

#include <QFileInfo>

#include "services/net_client.h"

QByteArray dispositionFileName(const QString& fileName) {
  QByteArray name = QFileInfo(fileName).fileName().toUtf8();
  name.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
  return name;
}

QCoro::Task<ApiReply> uploadForm(QString endpoint, FormFields fields, FormFile file) {
  MultipartForm form;
  for (const auto& f : fields) form.addField(f.first, f.second);
  form.addFile(file.field, dispositionFileName(file.fileName), file.type, file.bytes);
  // One send: a picture that may have reached the service is never sent again. No deadline for
  // the whole upload (a slow line may need long), but one for silence.
  const QUrl url(NetClient::apiUrl(endpoint));
  NetHeaders headers;
  headers.append({QByteArray("Content-Type"), form.contentType()});
  const NetResult r = co_await NetClient::upload(url, headers, form.body(), kFormUploadIdleMs);
  // 4xx and 5xx still carry their body; a cut or missing answer is a failure.
  if (!r.ok()) co_return ApiReply::failure();
  auto object = json::parse(r.response->text.toUtf8());
  if (!object || !object->is_object()) co_return ApiReply::failure();
  co_return ApiReply(std::move(*object));
}
