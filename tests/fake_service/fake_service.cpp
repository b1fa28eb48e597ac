/*
 * Plays a small HTTP/1.1 server on a loopback port and answers complete requests with what a test
 * prepared. Bytes gather in a buffer per socket until header and body are in; onReadyRead then
 * parses, records and announces the request and hands it to answer, which picks a scripted
 * response, else the fallback, else a 404. write sends the head and sendBody the body, at once or
 * in timed blocks. Delayed and paced answers run on timers, so the event loop must turn for them,
 * and a shared counter tells how many answers have ended.
 */
#include "fake_service.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

FakeResponse FakeResponse::json(const QByteArray& body, int status) {
  FakeResponse r;
  r.status = status;
  r.body = body;
  r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
  return r;
}

FakeResponse FakeResponse::text(const QByteArray& body, int status, const QByteArray& contentType) {
  FakeResponse r;
  r.status = status;
  r.body = body;
  r.headers = {{"Content-Type", contentType}};
  return r;
}

FakeResponse FakeResponse::dropped() {
  FakeResponse r;
  r.drop = true;
  return r;
}

FakeResponse FakeResponse::rawBytes(const QByteArray& bytes) {
  FakeResponse r;
  r.raw = bytes;
  return r;
}

namespace {
QByteArray head(int status, const QByteArray& extra) {
  return "HTTP/1.1 " + QByteArray::number(status) +
         " X\r\nContent-Type: application/json; charset=utf-8\r\n" + extra + "Connection: close\r\n\r\n";
}
}  // namespace

FakeResponse FakeResponse::shortBody(const QByteArray& body, int announced, int status) {
  return rawBytes(head(status, "Content-Length: " + QByteArray::number(announced) + "\r\n") + body);
}

// Chunk sizes are hexadecimal: a 10-byte body has size "a", and "cut" announces 50 bytes as "32"
// but sends 10. A form other than "cut" or "garbage" takes the unterminated branch.
FakeResponse FakeResponse::brokenChunked(const QByteArray& body, const QByteArray& form, int status) {
  QByteArray out = head(status, "Transfer-Encoding: chunked\r\n");
  const QByteArray size = QByteArray::number(body.size(), 16);
  if (form == "cut")
    out += QByteArray::number(body.size() + 40, 16) + "\r\n" + body;
  else if (form == "garbage")
    out += size + "\r\n" + body + "\r\nzz\r\n" + body + "\r\n0\r\n\r\n";
  else
    out += size + "\r\n" + body + "\r\n";
  return rawBytes(out);
}

Json FakeRequest::jsonBody() const { return json::parse(body).value_or(Json()); }

FakeService::FakeService(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  server_->listen(QHostAddress::LocalHost, 0);
  connect(server_, &QTcpServer::newConnection, this, [this]() {
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* s = server_->nextPendingConnection()) {
      connect(s, &QTcpSocket::readyRead, this, [this, s]() { onReadyRead(s); });
      connect(s, &QTcpSocket::disconnected, this, [this, s]() {
        // The buffer is keyed by the socket's address, so it goes before the socket does;
        // deleteLater because the socket is still emitting this signal.
        buffers_.remove(s);
        s->deleteLater();
      });
    }
  });
}

FakeService::~FakeService() = default;

quint16 FakeService::port() const { return server_->serverPort(); }

QString FakeService::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void FakeService::on(const QString& endpoint, QList<FakeResponse> responses) {
  scripts_[endpoint] = std::move(responses);
  used_[endpoint] = 0;
}

void FakeService::fallback(std::function<FakeResponse(const FakeRequest&)> fn) { fallback_ = std::move(fn); }

void FakeService::reset() {
  // ended_ is left as it is, so answersEnded() goes on counting across a reset.
  scripts_.clear();
  used_.clear();
  requests_.clear();
  fallback_ = nullptr;
}

QList<FakeRequest> FakeService::requestsTo(const QString& endpoint) const {
  QList<FakeRequest> out;
  for (const auto& r : requests_)
    if (r.endpoint == endpoint) out << r;
  return out;
}

void FakeService::onReadyRead(QTcpSocket* s) {
  QByteArray& buf = buffers_[s];
  buf += s->readAll();
  const int headerEnd = int(buf.indexOf("\r\n\r\n"));
  if (headerEnd < 0) return;
  const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
  if (lines.isEmpty()) return;
  FakeRequest r;
  const QList<QByteArray> first = lines[0].trimmed().split(' ');
  if (first.size() < 2) {
    s->disconnectFromHost();
    return;
  }
  r.method = first[0];
  r.target = QString::fromUtf8(first[1]);
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const int colon = int(line.indexOf(':'));
    if (colon > 0) r.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
  }
  const int len = r.headers.value("content-length", "0").toInt();
  // The 4 is the blank line's CRLF CRLF: with headerEnd 100 and a length of 20 the request needs
  // 124 bytes. Until then the buffer stays, and the next readyRead parses it again from its start.
  if (buf.size() < headerEnd + 4 + len) return;
  r.body = buf.mid(headerEnd + 4, len);
  buf.remove(0, headerEnd + 4 + len);
  if (r.target.startsWith(QStringLiteral("http://")) || r.target.startsWith(QStringLiteral("https://"))) {
    const QUrl u(r.target);
    r.host = u.host();
    r.path = u.path();
  } else {
    r.host = QString::fromUtf8(r.header("host")).section(u':', 0, 0);
    r.path = r.target.section(u'?', 0, 0);
  }
  r.endpoint = r.path.section(u'/', -1);
  // Recorded and announced before the answer is chosen, so stalled and dropped requests count too,
  // and a directly connected slot can still change the script.
  requests_ << r;
  emit requestReceived(r);
  answer(s, r);
}

void FakeService::answer(QTcpSocket* s, const FakeRequest& r) {
  FakeResponse resp;
  if (scripts_.contains(r.endpoint)) {
    auto& list = scripts_[r.endpoint];
    int& i = used_[r.endpoint];
    // Two responses serve requests with indexes 0, 1, 1, 1; an empty list answers an empty JSON
    // object.
    resp = list.isEmpty() ? FakeResponse::json("{}") : list[std::min<int>(i, int(list.size()) - 1)];
    ++i;
  } else if (fallback_) {
    resp = fallback_(r);
  } else {
    resp = FakeResponse::json(R"({"success":false,"message":"not scripted"})", 404);
  }
  if (resp.stall) return;
  // The client may leave during the delay and the socket be deleted; the QPointer then turns null
  // and nothing is sent.
  QPointer<QTcpSocket> sp(s);
  auto send = [sp, resp, ended = ended_]() {
    if (sp) write(sp, resp, ended);
  };
  if (resp.delayMs > 0)
    QTimer::singleShot(resp.delayMs, this, send);
  else
    send();
}

namespace {

// Sends the body from `from` on, block by block with pauses, then ends as the response says.
void sendBody(QPointer<QTcpSocket> s, std::shared_ptr<const FakeResponse> resp, qsizetype from,
              std::shared_ptr<int> ended) {
  if (!s) return;
  qsizetype end = resp->body.size();
  if (resp->stallAfter >= 0) end = std::min(end, resp->stallAfter);
  if (resp->closeAfter >= 0) end = std::min(end, resp->closeAfter);
  // With a 10-byte body, blockBytes 4 and closeAfter 6 the blocks are 4 and 2; without blockBytes
  // the rest goes in one write.
  const qsizetype block = resp->blockBytes > 0 ? resp->blockBytes : end - from;
  const qsizetype n = std::max<qsizetype>(0, std::min(block, end - from));
  if (n > 0) s->write(resp->body.mid(from, n));
  if (from + n < end) {
    QTimer::singleShot(resp->blockPauseMs, s,
                       [s, resp, next = from + n, ended]() { sendBody(s, resp, next, ended); });
    return;
  }
  // A stallAfter at or past the body's size does not stall: the connection closes as usual.
  if (resp->stallAfter >= 0 && resp->stallAfter < resp->body.size()) return;  // silent, connection open
  ++*ended;
  s->disconnectFromHost();
}

}  // namespace

void FakeService::write(QTcpSocket* s, const FakeResponse& resp, const std::shared_ptr<int>& ended) {
  if (resp.drop) {
    ++*ended;
    s->abort();
    return;
  }
  if (!resp.raw.isEmpty()) {
    ++*ended;
    s->write(resp.raw);
    s->disconnectFromHost();
    return;
  }
  int status = resp.status;
  if (!resp.redirectTo.isEmpty() && status == 200) status = 302;
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
  for (const auto& h : resp.headers) out += h.first + ": " + h.second + "\r\n";
  if (!resp.redirectTo.isEmpty()) out += "Location: " + resp.redirectTo.toUtf8() + "\r\n";
  // The whole body's size is announced even when closeAfter or stallAfter holds part of it back,
  // so the client can see that it is short.
  if (!resp.noContentLength) out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  s->write(out);
  // Timed blocks run after resp is gone, so they share one copy on the heap.
  sendBody(QPointer<QTcpSocket>(s), std::make_shared<const FakeResponse>(resp), 0, ended);
}
