#pragma once
// The one upload path of picture forms (profile picture, staff cover change): a multipart form
// built in full and sent exactly once, with the token only in the body.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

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
    parts_.append({"Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName +
                       "\"\r\nContent-Type: " + type,
                   data});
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

using FormFields = QList<QPair<QByteArray, QByteArray>>;

struct FormFile {
  QByteArray field;
  QString fileName;  // as picked; sent with quotes, backslashes and line breaks made harmless
  QByteArray type;
  QByteArray bytes;
};

// No more than this long without progress ends an upload.
inline constexpr qint64 kFormUploadIdleMs = 30'000;

// The file name as a header parameter: quotes and backslashes escaped, line breaks dropped.
QByteArray dispositionFileName(const QString& fileName);

// Posts the fields, then the file, as one multipart form to API base + endpoint: one send, no
// redirect followed, 30 s of silence at most. The reply object whatever the status; the failure
// reply (offline text and hint) when the send failed or the body is not a JSON object.
QCoro::Task<ApiReply> uploadForm(QString endpoint, FormFields fields, FormFile file);
