#include "net_client.h"

#include <set>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <memory>
#include <QIODevice>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QStringDecoder>
#include <qcoro/qcoronetworkreply.h>

#include "build_settings.h"
#include "core/background.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/prefs.h"
#include "core/session_expiry.h"
#include "services/session.h"

QString netErrorHint;

namespace {

const QString kTimeoutHint = QStringLiteral(" [কারণ: সময় শেষ (timeout)]");
const QString kTooManyRedirects = QStringLiteral("অনেকবার redirect হচ্ছে");
const QString kUnsafeRedirect = QStringLiteral("redirect outside the service refused");

struct Transport {
  bool overridden = false;
  QString apiBase;
  QString proxyHostPort;
};
Transport& transport() {
  static Transport t;
  return t;
}

QPointer<QNetworkAccessManager>& clientSlot() {
  static QPointer<QNetworkAccessManager> c;
  return c;
}

void applyProxy(QNetworkAccessManager* nam) {
  const Transport& t = transport();
  if (!t.overridden) {
    nam->setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
  } else if (t.proxyHostPort.isEmpty()) {
    nam->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  } else {
    const QString host = t.proxyHostPort.section(u':', 0, 0);
    const quint16 port = quint16(t.proxyHostPort.section(u':', 1, 1).toUInt());
    nam->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
  }
}

// A new transport gets a new manager. Clearing the old one's connections instead would stop the
// thread its sends run on, and a send on its way would never end; so the old manager keeps its
// sends until each has ended, and goes with the last.
void retireClient() {
  QPointer<QNetworkAccessManager>& slot = clientSlot();
  QNetworkAccessManager* old = slot.data();
  slot = nullptr;
  if (!old) return;
  const QList<QNetworkReply*> open = old->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
  if (open.isEmpty()) {
    old->deleteLater();
    return;
  }
  auto left = std::make_shared<qsizetype>(open.size());
  for (QNetworkReply* reply : open)
    QObject::connect(reply, &QObject::destroyed, old, [old, left]() {
      if (--*left == 0) old->deleteLater();
    });
}

// The body of one send, readable once. When a connection closes after the request went out, the
// HTTP client would otherwise send the POST again by itself; with a body it cannot rewind it
// reports the failure instead, so a purchase or a toggle never reaches the service twice.
class OnceBody : public QIODevice {
 public:
  explicit OnceBody(QByteArray data) : head_(std::move(data)) { open(QIODevice::ReadOnly); }
  // Head, then the file's bytes (size fixed now) as they are read, then tail.
  OnceBody(QByteArray head, std::unique_ptr<QFile> file, QByteArray tail)
      : head_(std::move(head)), file_(std::move(file)), tail_(std::move(tail)) {
    fileSize_ = file_ ? file_->size() : 0;
    open(QIODevice::ReadOnly);
  }
  qint64 total() const { return head_.size() + fileSize_ + tail_.size(); }
  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override { return total() - pos_ + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return pos_ >= total() && QIODevice::bytesAvailable() == 0; }

 protected:
  qint64 readData(char* out, qint64 max) override {
    qint64 done = 0;
    while (done < max && pos_ < total()) {
      qint64 n = 0;
      if (pos_ < head_.size()) {
        n = std::min<qint64>(max - done, head_.size() - pos_);
        memcpy(out + done, head_.constData() + pos_, size_t(n));
      } else if (pos_ < head_.size() + fileSize_) {
        n = file_->read(out + done, std::min<qint64>(max - done, head_.size() + fileSize_ - pos_));
        // A file that shrank or broke: the body ends short, and a short body is a failure.
        if (n <= 0) return done > 0 ? done : -1;
      } else {
        const qint64 at = pos_ - head_.size() - fileSize_;
        n = std::min<qint64>(max - done, tail_.size() - at);
        memcpy(out + done, tail_.constData() + at, size_t(n));
      }
      pos_ += n;
      done += n;
    }
    return done > 0 ? done : -1;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray head_;
  std::unique_ptr<QFile> file_;
  qint64 fileSize_ = 0;
  QByteArray tail_;
  qint64 pos_ = 0;
};

NetHeaders fixedHeaders() {
  return {
      {"User-Agent",
       "Mozilla/5.0 (Linux; Android 13; Mobile) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile "
       "Safari/537.36 VellumoApp/1.0"},
      {"Accept", "application/json, text/plain, */*"},
      {"Accept-Language", "bn-BD,bn;q=0.9,en;q=0.8"},
      {"X-Requested-With", QByteArray(BuildSettings::storeId)},
  };
}

// The caller's headers over the fixed ones: a header of the same name replaces the fixed value.
NetHeaders mergeHeaders(NetHeaders base, const NetHeaders& over) {
  for (const auto& h : over) {
    QByteArray value = h.second;
    // The body always goes out as UTF-8; say so, as HTTP clients do for JSON.
    if (h.first.compare("content-type", Qt::CaseInsensitive) == 0 &&
        value.trimmed().compare("application/json", Qt::CaseInsensitive) == 0)
      value = "application/json; charset=utf-8";
    bool replaced = false;
    for (auto& b : base) {
      if (b.first.compare(h.first, Qt::CaseInsensitive) == 0) {
        b.second = value;
        replaced = true;
      }
    }
    if (!replaced) base.append({h.first, value});
  }
  return base;
}

bool isRedirectStatus(int s) { return s == 301 || s == 302 || s == 303 || s == 307 || s == 308; }

int defaultPort(const QString& scheme) {
  return scheme.compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool looksLikeJsonBytes(const QByteArray& b) {
  for (char c : b) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    return c == '{' || c == '[';
  }
  return false;
}

NetError makeError(NetError::Kind kind, QString message, const QUrl& url, bool reached = true) {
  NetError e;
  e.kind = kind;
  e.message = std::move(message);
  e.url = url;
  e.reachedService = reached;
  return e;
}

NetError classify(QNetworkReply* reply, bool sslErrorsSeen) {
  using E = QNetworkReply::NetworkError;
  using K = NetError::Kind;
  const E code = reply->error();
  QString msg = reply->errorString();
  if (msg.isEmpty() || msg == QLatin1String("Unknown error")) msg.clear();
  const QUrl url = reply->url();
  switch (code) {
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
      return makeError(K::Connection, msg.isEmpty() ? QStringLiteral("Host not found") : msg, url, false);
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
      return makeError(K::Connection, msg.isEmpty() ? QStringLiteral("Connection refused") : msg, url, false);
    case E::SslHandshakeFailedError:
      return makeError(sslErrorsSeen ? K::Tls : K::TlsHandshake,
                       msg.isEmpty() ? QStringLiteral("TLS handshake failed") : msg, url, false);
    case E::ContentReSendError:
      return makeError(K::Connection, QStringLiteral("Connection closed after the request was sent"), url);
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::UnknownNetworkError:
    case E::ProxyTimeoutError:
      return makeError(K::Connection, msg.isEmpty() ? QStringLiteral("Connection closed") : msg, url);
    case E::TimeoutError:
      return makeError(K::Timeout, QStringLiteral("timeout"), url);
    case E::OperationCanceledError:
      return makeError(K::Other, msg.isEmpty() ? QStringLiteral("cancelled") : msg, url);
    default:
      return makeError(K::Client, msg.isEmpty() ? QStringLiteral("HTTP client error %1").arg(int(code)) : msg,
                       url);
  }
}

int parsesOut = 0;  // parses handed to the worker whose answers have not gone on yet
int sendsStarted = 0;
int sendsInFlight = 0;
int sendsUnreported = 0;
std::set<int> inFlightIds;  // the numbers (in order of start) of the sends not yet finished

struct SendFlags {
  bool timedOut = false;
  bool connectTimedOut = false;
  bool idle = false;
  bool sent = false;
  bool sslErrors = false;
};

// Limits of one send: a whole-send deadline (0: none), or a limit on silence (0: none); without a
// silence limit, a connection not open within the connect time-out is given up.
struct SendLimits {
  qint64 deadlineMs = 0;
  qint64 idleMs = 0;
  qint64 headMs = 0;  // the answer's head by then (0: no such limit)
};

// One send, without following redirects. The body is readable once, so the HTTP client never sends
// it again by itself; a body that ends before its announced length (or a broken chunked body)
// arrives as a closed connection and is a failure, never a response.
QCoro::Task<NetResult> sendOnce(QUrl url, const NetHeaders& headers, OnceBody* device, SendLimits limits) {
  QNetworkRequest req(url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  for (const auto& h : headers) req.setRawHeader(h.first, h.second);
  req.setHeader(QNetworkRequest::ContentLengthHeader, device->total());

  NetClient::SendMark mark;

  QNetworkReply* reply = NetClient::_client()->post(req, device);
  device->setParent(reply);
  auto flags = std::make_shared<SendFlags>();
  // Counted until the client says the request went out, or the send ends.
  ++sendsUnreported;
  auto reported = std::shared_ptr<bool>(new bool(false), [](bool* done) {
    if (!*done) --sendsUnreported;
    delete done;
  });
  const auto markReported = [reported]() {
    if (*reported) return;
    *reported = true;
    --sendsUnreported;
  };
  QObject::connect(reply, &QNetworkReply::requestSent, reply, [flags, markReported]() {
    flags->sent = true;
    markReported();
  });
  QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                   [flags](const QList<QSslError>&) { flags->sslErrors = true; });
  if (limits.deadlineMs > 0) {
    Clock::callLater(limits.deadlineMs, reply, [reply, flags]() {
      if (reply->isFinished()) return;
      flags->timedOut = true;
      reply->abort();
    });
  }
  if (limits.headMs > 0) {
    auto headSeen = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [headSeen]() { *headSeen = true; });
    Clock::callLater(limits.headMs, reply, [reply, flags, headSeen]() {
      if (reply->isFinished() || *headSeen) return;
      flags->timedOut = true;
      reply->abort();
    });
  }
  if (limits.idleMs > 0) {
    // A slow line may need long for a large body, but a silent one ends.
    auto* idle = new ClockTimer(reply);
    QObject::connect(idle, &ClockTimer::timeout, reply, [reply, flags]() {
      if (reply->isFinished()) return;
      flags->idle = true;
      reply->abort();
    });
    const auto progressed = [idle, ms = limits.idleMs]() { idle->start(ms, false); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, idle, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, idle, progressed);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, idle, progressed);
    progressed();
  } else {
    // A connection that is not open (and the request not written) within 15 s is given up.
    Clock::callLater(NetClient::kConnectTimeoutMs, reply, [reply, flags]() {
      if (reply->isFinished() || flags->sent) return;
      flags->connectTimedOut = true;
      reply->abort();
    });
  }

  co_await reply;
  markReported();
  reply->deleteLater();

  if (flags->timedOut || flags->idle)
    co_return NetResult{std::nullopt, makeError(NetError::Kind::Timeout, "timeout", url)};
  // Not provably unsent: the news that the request went out may simply not have arrived yet.
  if (flags->connectTimedOut)
    co_return NetResult{std::nullopt, makeError(NetError::Kind::Connection, "Connection timed out", url)};

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int code = int(reply->error());
  // 4xx and 5xx arrive as errors that still carry their status and body. So does a 307/308 (or
  // an auth challenge): the HTTP client tries to rewind the body for its own follow-up, which the
  // once-only body refuses; the answer itself is complete and is ours to act on.
  // A 400 comes as ProtocolInvalidOperationError. A connection closed before the announced end of
  // the body comes as RemoteHostClosedError, with the status already set: a failure.
  if (status.isValid() && NetClient::_isWholeAnswer(code)) {
    NetResponse r;
    r.status = status.toInt();
    r.headers = reply->rawHeaderPairs();
    r.bytes = reply->readAll();
    co_return NetResult{std::move(r), {}};
  }
  co_return NetResult{std::nullopt, classify(reply, flags->sslErrors)};
}

QCoro::Task<NetResult> sendOnce(QUrl url, const NetHeaders& headers, const QByteArray& body,
                                SendLimits limits) {
  co_return co_await sendOnce(std::move(url), headers, new OnceBody(body), limits);
}

QString reasonFor(const NetError& e) {
  using K = NetError::Kind;
  switch (e.kind) {
    case K::Connection:
      return QStringLiteral("কারণ: ") + e.message +
             (e.osMessage.isEmpty() ? QString() : QStringLiteral(" (") + e.osMessage + u')');
    case K::TlsHandshake:
    case K::Tls:
      return QStringLiteral("SSL/HTTPS: ") + (e.osMessage.isEmpty() ? e.message : e.osMessage);
    case K::Client:
      return QStringLiteral("কারণ: ") + e.message;
    default:
      return QStringLiteral("কারণ: ") + e.typeName();
  }
}

// Whether a write may be tried again after this failure: only when the request never got there.
bool writeMayRetry(const NetError& e) {
  using K = NetError::Kind;
  switch (e.kind) {
    case K::Connection:
    case K::TlsHandshake:
    case K::Tls:
      return !e.reachedService;
    default:
      return false;
  }
}

QCoro::Task<> runExpiryHandler(std::function<QCoro::Task<>()> handler) {
  try {
    co_await handler();
  } catch (...) {
    qDebug() << "session expiry handler failed";
  }
}

// The hint after a response: cleared by a JSON body, else the status and what came instead.
bool hintFromResponse(const NetResponse& resp) {
  const bool looksJson = NetClient::_looksLikeJson(resp.text);
  if (looksJson)
    netErrorHint.clear();
  else
    NetClient::_setHint(QStringLiteral("কোড: %1, JSON নয় — ফায়ারওয়াল/ভুল পাতা").arg(resp.status));
  return looksJson;
}

// The hint after an attempt that brought no response.
void hintFromError(const NetError& e) {
  if (e.kind == NetError::Kind::Timeout)
    netErrorHint = kTimeoutHint;
  else
    NetClient::_setHint(reasonFor(e));
}

}  // namespace

QByteArray NetResponse::header(const QByteArray& name) const {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

QString NetError::typeName() const {
  switch (kind) {
    case Kind::Connection:
      return QStringLiteral("ConnectionError");
    case Kind::TlsHandshake:
      return QStringLiteral("TlsHandshakeError");
    case Kind::Tls:
      return QStringLiteral("TlsError");
    case Kind::Timeout:
      return QStringLiteral("TimeoutError");
    case Kind::Client:
      return QStringLiteral("ClientError");
    case Kind::Format:
      return QStringLiteral("FormatError");
    default:
      return QStringLiteral("Error");
  }
}

// ---- settings and transport ----

NetHeaders NetClient::jsonHeaders() { return {{QByteArray("Content-Type"), QByteArray("application/json")}}; }

QString NetClient::apiBase() {
  return transport().overridden ? transport().apiBase : QString::fromUtf8(BuildSettings::apiBase);
}

QString NetClient::apiUrl(const QString& endpoint) {
  QString base = apiBase();
  if (!base.endsWith(u'/')) base += u'/';
  return base + endpoint;
}

QString NetClient::primaryHost() {
  if (transport().overridden) return QUrl(transport().apiBase).host().toLower();
  return QString::fromUtf8(BuildSettings::primaryHost).toLower();
}

QString NetClient::bareHost() {
  if (transport().overridden) {
    QString h = primaryHost();
    if (h.startsWith(QLatin1String("www."))) h = h.mid(4);
    return h;
  }
  return QString::fromUtf8(BuildSettings::bareHost).toLower();
}

void NetClient::setTransportForTests(const QString& base, const QString& proxyHostPort) {
  transport() = Transport{true, base, proxyHostPort};
  retireClient();
}

void NetClient::resetTransportForTests() {
  transport() = Transport{};
  retireClient();
}

int NetClient::_sendsStarted() { return sendsStarted; }

bool NetClient::_isWholeAnswer(int code) {
  return code == 0 || (code > 200 && code < 300) || (code > 400 && code < 500) ||
         code == QNetworkReply::ProtocolInvalidOperationError;
}

int NetClient::_sendsInFlight() { return sendsInFlight; }

int NetClient::_sendsNotYetReportedSent() { return sendsUnreported; }

int NetClient::_sendsInFlightSince(int started) {
  return int(std::distance(inFlightIds.upper_bound(started), inFlightIds.end()));
}

NetClient::SendMark::SendMark() : id_(++sendsStarted) {
  ++sendsInFlight;
  inFlightIds.insert(id_);
}

NetClient::SendMark::~SendMark() {
  --sendsInFlight;
  inFlightIds.erase(id_);
}

QNetworkAccessManager* NetClient::_client() {
  auto& c = clientSlot();
  if (!c) {
    c = new QNetworkAccessManager(QCoreApplication::instance());
    c->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    applyProxy(c);
  }
  return c;
}

// ---- small pieces ----

QString NetClient::_endpointOf(const QUrl& url) { return url.path().section(u'/', -1); }

bool NetClient::_isRead(const QString& e) {
  return e.startsWith(QLatin1String("get_")) || e.startsWith(QLatin1String("search_")) ||
         e == QLatin1String("login.php") || e == QLatin1String("register.php") ||
         e == QLatin1String("ping.php");
}

bool NetClient::_isCacheable(const QString& e) {
  static const QStringList names = {
      "get_approved_stories.php",
      "get_authors.php",
      "get_category_counts.php",
      "get_daily_quote.php",
      "get_new_episodes_this_week.php",
      "get_new_stories_this_week.php",
      "get_stories_by_genre.php",
      "get_story_details.php",
      "get_top_stories.php",
      "get_feed.php",
      "get_comments.php",
      "get_writer_profile.php",
      "get_continue_reading.php",
  };
  return names.contains(e);
}

bool NetClient::_isExpiryExempt(const QString& e) {
  static const QStringList names = {"login.php", "register.php", "google_login.php", "forgot_password.php",
                                    "reset_password.php"};
  return names.contains(e);
}

QString NetClient::_hash(const QString& text) {
  quint32 h = 0x811C9DC5u;
  for (QChar c : text) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  return QString::number(h, 16);
}

QString NetClient::_cacheKey(const QString& endpoint, const QString& body) {
  return QStringLiteral("netcache_") + endpoint + u'_' + _hash(body);
}

bool NetClient::_looksLikeJson(const QString& text) {
  for (QChar c : text) {
    if (c.isSpace()) continue;
    return c == u'{' || c == u'[';
  }
  return false;
}

void NetClient::_setHint(const QString& reason) {
  netErrorHint = reason.isEmpty() ? QString() : QStringLiteral(" [") + reason.left(90) + u']';
}

std::shared_ptr<const Json> NetClient::_readCache(const QString& key) {
  std::shared_ptr<const Json> stored = Prefs::netCache().share(key);
  return stored && stored->is_string() ? stored : nullptr;
}

void NetClient::_writeCache(const QString& key, const QString& text) {
  if (!Prefs::netCache().setString(key, text)) qDebug() << "net cache: write failed";
}

void NetClient::_writeCache(const QString& key, std::string utf8) {
  if (!Prefs::netCache().set(key, Json(std::move(utf8)))) qDebug() << "net cache: write failed";
}

NetResponse NetClient::_fromCache(const QString& text) {
  NetResponse r;
  r.status = 200;
  r.headers = {{"content-type", "application/json; charset=utf-8"}};
  r.bytes = text.toUtf8();
  r.text = text;
  return r;
}

bool NetClient::_redirectAllowed(const QUrl& target) {
  if (!target.isValid()) return false;
  const QUrl base(apiBase());
  const QString scheme = target.scheme().toLower();
  // https always; plain http only when the API base itself is (test and loopback builds).
  if (scheme != QLatin1String("https") && scheme != base.scheme().toLower()) return false;
  const QString host = target.host().toLower();
  if (host.isEmpty() || (host != primaryHost() && host != bareHost())) return false;
  return target.port(defaultPort(scheme)) == base.port(defaultPort(base.scheme()));
}

std::optional<QString> NetClient::_decode(const QByteArray& bytes, const QByteArray& contentType) {
  const QList<QByteArray> parts = contentType.split(';');
  const QByteArray media = parts.value(0).trimmed().toLower();
  QByteArray charset;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray p = parts[i].trimmed();
    const qsizetype eq = p.indexOf('=');
    if (eq > 0 && p.left(eq).trimmed().toLower() == "charset") {
      charset = p.mid(eq + 1).trimmed();
      if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
        charset = charset.mid(1, charset.size() - 2);
    }
  }
  std::optional<QStringConverter::Encoding> enc;
  if (!charset.isEmpty()) {
    enc = QStringConverter::encodingForName(charset.constData());
    if (enc == QStringConverter::System) enc.reset();
  } else if (media == "application/json" || media.endsWith("+json") || looksLikeJsonBytes(bytes)) {
    // JSON is UTF-8 unless it says otherwise.
    enc = QStringConverter::Utf8;
  }
  if (!enc || *enc == QStringConverter::Latin1) return QString::fromLatin1(bytes);
  QStringDecoder decoder(*enc);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// ---- one attempt ----

QCoro::Task<NetResult> NetClient::_postFollow(QUrl url, NetHeaders headers, QByteArray body,
                                              qint64 timeoutMs) {
  for (int send = 1;; ++send) {
    NetResult r = co_await sendOnce(url, headers, body, SendLimits{timeoutMs, 0});
    if (!r.ok()) co_return r;
    NetResponse& resp = *r.response;
    const QByteArray location = resp.header("location");
    if (isRedirectStatus(resp.status) && !location.isEmpty()) {
      const QUrl next = url.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
      if (send >= 4)
        co_return NetResult{std::nullopt, makeError(NetError::Kind::Client, kTooManyRedirects, next)};
      // The body carries the session token (and at sign-in the password): it goes nowhere else.
      if (!_redirectAllowed(next))
        co_return NetResult{std::nullopt, makeError(NetError::Kind::Client, kUnsafeRedirect, next)};
      url = next;
      continue;
    }
    auto text = _decode(resp.bytes, resp.header("content-type"));
    if (!text)
      co_return NetResult{std::nullopt, makeError(NetError::Kind::Format, "invalid text encoding", url)};
    resp.text = std::move(*text);
    co_return r;
  }
}

// ---- uploads ----

namespace {
// Decodes an upload's answer, and lets the hint tell of this upload, as a post's does.
NetResult finishUpload(NetResult r, const QUrl& url) {
  if (r.ok()) {
    auto text = NetClient::_decode(r.response->bytes, r.response->header("content-type"));
    if (text)
      r.response->text = std::move(*text);
    else
      r = NetResult{std::nullopt, makeError(NetError::Kind::Format, "invalid text encoding", url)};
  }
  if (r.ok())
    hintFromResponse(*r.response);
  else
    hintFromError(r.error);
  return r;
}
}  // namespace

QCoro::Task<NetResult> NetClient::upload(QUrl url, NetHeaders headers, QByteArray body, qint64 idleMs,
                                         qint64 deadlineMs, qint64 headMs) {
  NetResult r = co_await sendOnce(url, headers, body, SendLimits{deadlineMs, idleMs, headMs});
  co_return finishUpload(std::move(r), url);
}

QCoro::Task<NetResult> NetClient::upload(QUrl url, NetHeaders headers, StreamBody body, qint64 idleMs) {
  auto file = std::make_unique<QFile>(body.filePath);
  if (!file->open(QIODevice::ReadOnly))
    co_return finishUpload(
        NetResult{std::nullopt, makeError(NetError::Kind::Client, "file not readable", url, false)}, url);
  auto* device = new OnceBody(std::move(body.head), std::move(file), std::move(body.tail));
  NetResult r = co_await sendOnce(url, headers, device, SendLimits{0, idleMs});
  co_return finishUpload(std::move(r), url);
}

// ---- expiry ----

void NetClient::_checkExpired(const NetResponse& response, const QString& endpoint, const QString& body) {
  if (!onSessionExpired || sessionExpiryRunning || _isExpiryExempt(endpoint)) return;
  const auto request = json::parse(body.toUtf8());
  if (!request || !request->is_object()) return;
  const QString token = asText(json::at(*request, "token"));
  if (token.isEmpty()) return;
  // A request sent under another session's token (queued usage events, a reply that outlived a
  // sign-out) says nothing about the session signed in now.
  if (sessionToken && *sessionToken != token) return;
  bool expired = response.status == 401;
  if (!expired) {
    std::optional<Json> own;
    const std::optional<Json>* reply = response.parsed.get();
    if (!reply) {
      own = json::parse(response.text.toUtf8());
      reply = &own;
    }
    expired = *reply && (*reply)->is_object() &&
              asText(json::at(**reply, "message")).contains(QStringLiteral("সেশনের মেয়াদ"));
  }
  if (!expired) return;
  // Set before the handler starts, so replies arriving meanwhile do not start it again.
  sessionExpiryRunning = true;
  runExpiryHandler(onSessionExpired);
}

// ---- the request ----

namespace {
// The job is made outside the coroutine that awaits it: a lambda inside a co_await is not safe with
// every compiler.
struct ParsedAway {
  std::shared_ptr<std::optional<Json>> parsed;
  std::shared_ptr<std::string> utf8;
};

QCoro::Task<ParsedAway> parseAway(const QString& text) {
  std::function<ParsedAway()> job = [text]() {
    // Kept for the offline copy, which would otherwise convert the text again on the main thread.
    auto utf8 = std::make_shared<std::string>(text.toStdString());
    auto parsed = std::make_shared<std::optional<Json>>(
        json::parse(QByteArray::fromRawData(utf8->data(), qsizetype(utf8->size()))));
    return ParsedAway{std::move(parsed), std::move(utf8)};
  };
  return background::run<ParsedAway>(std::move(job));
}
}  // namespace

QCoro::Task<> NetClient::_parse(NetResponse& response) {
  if (response.text.size() < kParseInlineBelow && parsesOut == 0) {
    response.parsed = std::make_shared<std::optional<Json>>(json::parse(response.text.toUtf8()));
    co_return;
  }
  ++parsesOut;
  // Still on its way to its caller: tests on virtual time wait for it as for a send.
  SendMark mark;
  ParsedAway away = co_await parseAway(response.text);
  response.parsed = std::move(away.parsed);
  response.utf8 = std::move(away.utf8);
  --parsesOut;
}

QCoro::Task<NetResult> NetClient::post(QString url, QString body, NetHeaders headers, qint64 timeoutMs) {
  const QUrl target(url);
  const QString endpoint = _endpointOf(target);
  const bool read = _isRead(endpoint);
  const bool cacheable = _isCacheable(endpoint);
  const QString key = cacheable ? _cacheKey(endpoint, body) : QString();
  const std::shared_ptr<const Json> cached = cacheable ? _readCache(key) : nullptr;

  const NetHeaders allHeaders = mergeHeaders(fixedHeaders(), headers);
  const int attempts = cached ? 2 : (read ? 4 : 3);
  const qint64 timeout = cached ? kCachedTimeoutMs : timeoutMs;
  const QByteArray bytes = body.toUtf8();
  const QString primary = primaryHost();
  const QString bare = bareHost();

  std::optional<NetResponse> last;
  NetError lastError;
  for (int i = 0; i < attempts; ++i) {
    QUrl u = target;
    const QString host = u.host().toLower();
    if (i % 2 == 1 && (host == primary || host == bare)) u.setHost(host == primary ? bare : primary);

    NetResult r = co_await _postFollow(u, allHeaders, bytes, timeout);
    if (r.ok()) {
      NetResponse& resp = *r.response;
      const bool looksJson = hintFromResponse(resp);
      const int st = resp.status;
      if (st == 429 || st == 503 || st == 508) {
        last = resp;
      } else if (looksJson && st < 500) {
        co_await _parse(resp);
        // A JSON answer leaves no hint, whatever other requests said while it was parsed.
        netErrorHint.clear();
        if (st == 200 && cacheable) {
          // Only a reply whose success is exactly true replaces the offline copy.
          const std::optional<Json>& v = *resp.parsed;
          if (v && isTrue(json::at(*v, "success"))) {
            if (resp.utf8)
              // The worker's copy goes into the store whole when nothing else holds it.
              _writeCache(key, resp.utf8.use_count() == 1 ? std::move(*resp.utf8) : *resp.utf8);
            else
              _writeCache(key, resp.text);
          }
        }
        resp.utf8.reset();
        _checkExpired(resp, endpoint, body);
        co_return r;
      } else if (!read) {
        co_return r;
      } else {
        last = resp;
      }
    } else {
      hintFromError(r.error);
      lastError = r.error;
      if (!read && !writeMayRetry(r.error)) break;
    }
    if (i + 1 < attempts) co_await Clock::delay(qint64(i + 1) * 700);
  }
  if (cached) {
    const QString stored = asText(*cached);
    co_return NetResult{_fromCache(stored), {}};
  }
  if (last) co_return NetResult{std::move(last), {}};
  co_return NetResult{std::nullopt, lastError};
}
