#pragma once
// A loopback HTTP service scripted per test. It also answers as an HTTP proxy: a request line with
// an absolute address ("POST http://any.host/api/x.php") is served like any other, and the host it
// named is recorded, so any host name of the API base reaches it.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/json.h"

class QTcpServer;
class QTcpSocket;

struct FakeRequest {
  QByteArray method;
  QString target;                        // as written on the request line
  QString host;                          // from an absolute target, else the Host header
  QString path;                          // path part, e.g. "/api/login.php"
  QString endpoint;                      // last path segment, e.g. "login.php"
  QMap<QByteArray, QByteArray> headers;  // lower-case names
  QByteArray body;
  QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
  // The body read as JSON; null when it is not JSON.
  Json jsonBody() const;
};

struct FakeResponse {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;  // e.g. {"Content-Type", "application/json"}
  int delayMs = 0;                               // real time before answering
  QString redirectTo;                            // sets Location (status defaults to 302 when status is 200)
  bool drop = false;                             // close the connection without answering
  bool stall = false;                            // never answer (the client's deadline must end it)
  QByteArray raw;  // when set, written as it stands (status line, headers, body), then the connection closes
  // Shaping of the body: sent in blocks of blockBytes with blockPauseMs (real time) between them;
  // after stallAfter bytes nothing more is sent and the connection stays open; after closeAfter
  // bytes the connection closes; without Content-Length the body ends when the connection closes.
  qsizetype blockBytes = 0;
  int blockPauseMs = 0;
  qsizetype stallAfter = -1;
  qsizetype closeAfter = -1;
  bool noContentLength = false;

  static FakeResponse json(const QByteArray& body, int status = 200);
  static FakeResponse text(const QByteArray& body, int status, const QByteArray& contentType = "text/html");
  // The connection closed without any answer.
  static FakeResponse dropped();
  // Exactly these bytes on the wire, then a close.
  static FakeResponse rawBytes(const QByteArray& bytes);
  // A JSON body that announces `announced` bytes (more than it has), then a close.
  static FakeResponse shortBody(const QByteArray& body, int announced, int status = 200);
  // A chunked JSON body that breaks off: `form` "unterminated" closes before the last (empty) chunk,
  // "cut" closes inside a chunk, "garbage" sends a chunk size that is not hexadecimal.
  static FakeResponse brokenChunked(const QByteArray& body, const QByteArray& form = "unterminated",
                                    int status = 200);
};

class FakeService : public QObject {
  Q_OBJECT
 public:
  explicit FakeService(QObject* parent = nullptr);
  ~FakeService() override;

  quint16 port() const;
  QString baseUrl() const;  // "http://127.0.0.1:<port>"

  // Answers requests whose endpoint (last path segment) matches; responses are used in order,
  // and the last one repeats.
  void on(const QString& endpoint, QList<FakeResponse> responses);
  void on(const QString& endpoint, FakeResponse response) { on(endpoint, QList<FakeResponse>{response}); }
  // A handler for everything not scripted (default: 404 JSON).
  void fallback(std::function<FakeResponse(const FakeRequest&)> fn);
  void reset();

  const QList<FakeRequest>& requests() const { return requests_; }
  QList<FakeRequest> requestsTo(const QString& endpoint) const;
  int count(const QString& endpoint) const { return int(requestsTo(endpoint).size()); }
  // The answers written to their end (or dropped): each is on its way to the client, or there.
  int answersEnded() const { return *ended_; }

 signals:
  void requestReceived(const FakeRequest& r);

 private:
  void onReadyRead(QTcpSocket* s);
  void answer(QTcpSocket* s, const FakeRequest& r);
  static void write(QTcpSocket* s, const FakeResponse& resp, const std::shared_ptr<int>& ended);

  QTcpServer* server_;
  QMap<QString, QList<FakeResponse>> scripts_;
  QMap<QString, int> used_;
  std::function<FakeResponse(const FakeRequest&)> fallback_;
  QList<FakeRequest> requests_;
  QMap<QTcpSocket*, QByteArray> buffers_;
  std::shared_ptr<int> ended_ = std::make_shared<int>(0);
};
