#pragma once
// The one road of every JSON request to the platform's service: fixed headers, attempts with
// growing pauses, alternation between the service's two host names, redirects followed by our own
// code (only to the service itself), an offline copy of a few read endpoints, and detection of an
// expired session. Multipart uploads and downloads go around it.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class QNetworkAccessManager;

using NetHeaders = QList<QPair<QByteArray, QByteArray>>;

// A finished HTTP exchange (or the offline copy dressed as one).
struct NetResponse {
  int status = 0;
  NetHeaders headers;
  QByteArray bytes;  // body as received
  QString text;      // body decoded by its charset
  // The text parsed once for every reader after the client (null: not parsed; an empty optional:
  // not JSON). Set on the answers post hands back as JSON.
  std::shared_ptr<std::optional<Json>> parsed;
  // The text in UTF-8 as the worker parsed it (a large body only), for the offline copy; let go
  // once that is written.
  std::shared_ptr<std::string> utf8;
  QByteArray header(const QByteArray& name) const;  // case-insensitive; first match
};

// Why an attempt brought no response.
struct NetError {
  enum class Kind {
    None,
    Connection,    // host lookup, refused, reset
    TlsHandshake,  // the TLS handshake itself failed
    Tls,           // any other TLS failure (certificate and the like)
    Timeout,       // the whole send did not finish in time
    Client,        // the HTTP client refused (too many or unsafe redirects, protocol errors)
    Format,        // a body that is not valid in its charset
    Other,
  };
  Kind kind = Kind::None;
  QString message;    // the failure's own message
  QString osMessage;  // the operating system's message, when there is one
  QUrl url;
  // False only when the request provably never reached the service (lookup failed, connection or
  // TLS handshake refused): only then may a write be sent again.
  bool reachedService = true;
  QString typeName() const;
};

// The outcome of a post: a response, or the error of the last attempt.
struct NetResult {
  std::optional<NetResponse> response;
  NetError error;
  bool ok() const { return response.has_value(); }
};

// Short bracketed reason of the last failed attempt of any request; empty after a JSON answer.
extern QString netErrorHint;

class NetClient {
 public:
  static constexpr qint64 kDefaultTimeoutMs = 30'000;
  static constexpr qint64 kCachedTimeoutMs = 12'000;
  static constexpr qint64 kConnectTimeoutMs = 15'000;

  // POSTs `body` (JSON text, sent as UTF-8) to `url`. Never throws: without any response and
  // without an offline copy the result carries the last attempt's error.
  static QCoro::Task<NetResult> post(QString url, QString body, NetHeaders headers = {},
                                     qint64 timeoutMs = kDefaultTimeoutMs);

  // One send of a body that is not a JSON request (multipart uploads): only the given headers, no
  // retries, no redirects followed; it ends after `idleMs` without progress and, when `deadlineMs`
  // is above 0, when the whole exchange has not finished by then (0: no limit of that kind). Like
  // every send it is made once (never re-sent by the HTTP client), and a body cut short is a
  // failure. With `headMs` above 0 the answer's head must have come by then. Sets netErrorHint from
  // its own outcome, as post does. The response text is decoded by its charset.
  static QCoro::Task<NetResult> upload(QUrl url, NetHeaders headers, QByteArray body, qint64 idleMs,
                                       qint64 deadlineMs = 0, qint64 headMs = 0);
  // A body of head, a file's bytes and tail; the file is read as the body goes out, never whole. A
  // file that cannot be opened, or that ends before the size it had when the send began, is a failure.
  struct StreamBody {
    QByteArray head;
    QString filePath;
    QByteArray tail;
  };
  static QCoro::Task<NetResult> upload(QUrl url, NetHeaders headers, StreamBody body, qint64 idleMs);

  // {"Content-Type": "application/json"}, which every service sends.
  static NetHeaders jsonHeaders();

  // The API base of the build (or of the test transport) and the URL of one endpoint under it.
  static QString apiBase();
  static QString apiUrl(const QString& endpoint);
  static QString primaryHost();
  static QString bareHost();

  // Tests: points the client at another API base (plain http allowed) and, when given, at an HTTP
  // proxy "host:port" through which every request goes, so any host name reaches a fake service.
  static void setTransportForTests(const QString& apiBase, const QString& proxyHostPort = {});
  static void resetTransportForTests();

  // The pieces, public for tests.
  // Parses the response's text into `parsed`: a large one on the background worker, the event loop
  // going on meanwhile. While one is out there, later ones queue behind it, so that answers reach
  // their callers in the order they came.
  static QCoro::Task<> _parse(NetResponse& response);
  static constexpr qsizetype kParseInlineBelow = 32 * 1024;  // characters
  static QCoro::Task<NetResult> _postFollow(QUrl url, NetHeaders headers, QByteArray body, qint64 timeoutMs);
  static void _checkExpired(const NetResponse& response, const QString& endpoint, const QString& body);
  // The offline copy as stored (a string), shared, not converted: it is read only when no answer comes.
  static std::shared_ptr<const Json> _readCache(const QString& key);
  static void _writeCache(const QString& key, const QString& text);
  // The same, from the text already in UTF-8 (the conversion of a large body costs milliseconds).
  static void _writeCache(const QString& key, std::string utf8);
  static NetResponse _fromCache(const QString& text);
  static QString _cacheKey(const QString& endpoint, const QString& body);
  static QString _hash(const QString& text);
  static bool _isRead(const QString& endpoint);
  static bool _isCacheable(const QString& endpoint);
  static bool _isExpiryExempt(const QString& endpoint);
  static bool _looksLikeJson(const QString& text);
  static void _setHint(const QString& reason);
  static QString _endpointOf(const QUrl& url);
  // Whether a finished reply with this error code (QNetworkReply::NetworkError) still carries a whole
  // HTTP answer: none, a 4xx or 5xx, a 400, a redirect or challenge the client did not follow. A
  // transfer broken off (closed before the end of its body, a broken chunked body) is not one.
  static bool _isWholeAnswer(int errorCode);
  // Whether a redirect may be followed: only to the service's own hosts, scheme and port.
  static bool _redirectAllowed(const QUrl& target);
  // Decodes a body by the charset its Content-Type declares; nullopt when it is not valid in it.
  static std::optional<QString> _decode(const QByteArray& bytes, const QByteArray& contentType);
  static QNetworkAccessManager* _client();
  // Sends started since the program began and sends not yet finished (tests pace virtual time by
  // them, so that a deadline never passes while an answer is on its way).
  static int _sendsStarted();
  static int _sendsInFlight();
  // Sends not yet finished among those started after `started` sends (a test's own, say).
  static int _sendsInFlightSince(int started);
  // Sends of a once-only body whose going out the HTTP client has not reported yet: the news comes
  // from its own thread, so a test on virtual time waits for it before letting the clock run.
  static int _sendsNotYetReportedSent();
  // Counts a request sent around post (multipart forms, downloads) among those sends while it lives.
  class SendMark {
   public:
    SendMark();
    ~SendMark();
    SendMark(const SendMark&) = delete;
    SendMark& operator=(const SendMark&) = delete;

   private:
    int id_;
  };
};
