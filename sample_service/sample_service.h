#pragma once
// A stand-in of the platform's service on loopback: answers POST <base>/<endpoint>.php with JSON
// from the sample data in data/*.json. Tokens are random per sign-in and live in memory only.
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include "core/json.h"

class QTcpServer;
class QTcpSocket;

struct SampleReply {
  int status = 200;
  Json body = Json::object();

  // {"success": true, "message": message} plus the given keys.
  static SampleReply ok(Json fields = Json::object(), const QString& message = {});
  // {"success": false, "message": message}.
  static SampleReply fail(const QString& message, int status = 200);
};

// What an endpoint function may use: the sample data and the signed-in users.
class SampleContext {
 public:
  explicit SampleContext(QString dataDir);

  // The parsed data file data/<name>.json (an empty object when missing or broken).
  const Json& data(const QString& name);
  // The accounts of data/accounts.json.
  const Json& accounts() { return asList(json::at(data(QStringLiteral("accounts")), "accounts")); }
  // The account with that id, without its password; nullopt when there is none.
  std::optional<Json> publicUser(qint64 id);
  // A new random token for a signed-in user.
  QString issueToken(qint64 userId);
  // The user whose token the request body carries; nullopt for guests and unknown tokens.
  std::optional<Json> userFor(const Json& body);
  // The folder of the data files.
  const QString& dataDir() const { return dataDir_; }

 private:
  QString dataDir_;
  struct File {
    Json value;
    qint64 shift = 0;  // the days its dates were moved by
  };
  std::map<QString, File> files_;
  std::list<Json> retired_;  // files read again on another day, kept for whoever still holds them
  std::map<QString, qint64> tokens_;
};

using SampleHandler = std::function<SampleReply(SampleContext& ctx, const Json& body)>;

class SampleService {
 public:
  explicit SampleService(QString dataDir = defaultDataDir());
  ~SampleService();

  static QString defaultDataDir();
  // The endpoint table: endpoint name ("login.php") → function.
  static const std::map<QString, SampleHandler>& handlers();

  // Listens on 127.0.0.1 only; port 0 picks a free one.
  bool listen(quint16 port);
  quint16 port() const;
  QString errorString() const;
  int requestCount() const { return requests_; }
  void setLogging(bool on) { logging_ = on; }

  // Answers one request (also used without a socket by tests).
  SampleReply handle(const QString& endpoint, const QByteArray& body);

 private:
  void onReadyRead(QTcpSocket* s);
  void respond(QTcpSocket* s, int status, const QByteArray& body,
               const QByteArray& contentType = "application/json; charset=utf-8",
               const QList<QPair<QByteArray, QByteArray>>& headers = {});

  SampleContext ctx_;
  QTcpServer* server_;
  std::map<QTcpSocket*, QByteArray> buffers_;
  int requests_ = 0;
  bool logging_ = false;
};
