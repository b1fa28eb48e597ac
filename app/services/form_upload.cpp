#include "form_upload.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include "services/net_client.h"

namespace {
// A multipart form body built in full before it is sent, so the send can be made exactly once.
class MultipartForm {
 public:
  MultipartForm() {
    // Random, and long enough that no file holds it by chance; checked anyway when the body is built.
    boundary_ = "vellumo-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                QByteArray::number(QRandomGenerator::global()->generate64(), 36);
  }
  void addField(const QByteArray& name, const QByteArray& value) {
    parts_.append({"Content-Disposition: form-data; name=\"" + name + '"', value});
  }
  void addFile(const QByteArray& name, const QByteArray& fileName, const QByteArray& type,
               const QByteArray& data) {
    QByteArray head = "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName + '"';
    if (!type.isEmpty()) head += "\r\nContent-Type: " + type;
    parts_.append({head, data});
  }
  QByteArray contentType() {
    build();
    return "multipart/form-data; boundary=\"" + boundary_ + '"';
  }
  QByteArray body() {
    build();
    return body_;
  }

 private:
  void build() {
    if (!body_.isEmpty()) return;
    const auto clash = [this]() {
      for (const auto& p : parts_)
        if (p.first.contains(boundary_) || p.second.contains(boundary_)) return true;
      return false;
    };
    while (clash()) boundary_ += QByteArray::number(QRandomGenerator::global()->generate(), 36);
    for (const auto& p : parts_)
      body_ += "--" + boundary_ + "\r\n" + p.first + "\r\n\r\n" + p.second + "\r\n";
    body_ += "--" + boundary_ + "--\r\n";
  }
  QByteArray boundary_;
  QList<QPair<QByteArray, QByteArray>> parts_;
  QByteArray body_;
};
}  // namespace

QByteArray dispositionFileName(const QString& fileName) {
  QByteArray name = QFileInfo(fileName).fileName().toUtf8();
  name.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
  return name;
}

QCoro::Task<NetResult> sendForm(QString endpoint, FormFields fields, std::optional<FormFile> file,
                                FormLimits limits) {
  MultipartForm form;
  for (const auto& f : fields) form.addField(f.first, f.second);
  if (file) form.addFile(file->field, dispositionFileName(file->fileName), file->type, file->bytes);
  // One send: a form that may have reached the service is never sent again by us or by the HTTP
  // client (a second cover, a second book).
  const QUrl url(NetClient::apiUrl(endpoint));
  NetHeaders headers;
  headers.append({QByteArray("Content-Type"), form.contentType()});
  co_return co_await NetClient::upload(url, headers, form.body(), limits.idleMs, limits.deadlineMs,
                                       limits.headMs);
}

QCoro::Task<std::optional<Json>> sendFormOnce(QString endpoint, FormFields fields,
                                              std::optional<FormFile> file, FormLimits limits) {
  const NetResult r = co_await sendForm(std::move(endpoint), std::move(fields), std::move(file), limits);
  // 4xx and 5xx still carry their body; a cut or missing answer is a failure.
  if (!r.ok()) co_return std::nullopt;
  auto object = json::parse(r.response->text.toUtf8());
  if (!object || !object->is_object()) co_return std::nullopt;
  co_return std::move(*object);
}

QCoro::Task<ApiReply> uploadForm(QString endpoint, FormFields fields, std::optional<FormFile> file,
                                 FormLimits limits) {
  auto object = co_await sendFormOnce(std::move(endpoint), std::move(fields), std::move(file), limits);
  co_return object ? ApiReply(std::move(*object)) : ApiReply::failure();
}
