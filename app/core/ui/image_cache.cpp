/*
 * Gets network pictures from the nearest of three places: decoded images by address and size,
 * fetched bytes by address, then a request backed by a disk cache. When memory cannot answer,
 * load() adds the asker to the waiters of its address in pending_, and finished() decodes once per
 * size and answers them. The coroutine form wraps the callback form through a shared state. Only
 * pictures that decode enter the memory caches, so a failed one is requested again when next asked
 * for.
 */
#include "image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>
#include <coroutine>

namespace {
constexpr qint64 kDefaultBudget = 96LL * 1024 * 1024;
constexpr qint64 kDiskBudget = 200LL * 1024 * 1024;

// At least 1, so that tiny pictures still count against the budget: 400 bytes would otherwise cost
// 0.
int costOf(const QImage& img) { return std::max<int>(1, int(img.sizeInBytes() / 1024)); }

// With both sides wanted the larger scale wins, so the box is covered: 4000x3000 for 400x400 has
// scales 0.1 and 0.133, and gives 534x400. An invalid result means no scaling.
QSize targetSize(QSize orig, QSize want) {
  if (!orig.isValid() || orig.isEmpty()) return {};
  const double W = orig.width(), H = orig.height();
  double s = 1.0;
  if (want.width() > 0 && want.height() > 0)
    s = std::max(want.width() / W, want.height() / H);
  else if (want.width() > 0)
    s = want.width() / W;
  else if (want.height() > 0)
    s = want.height() / H;
  if (s >= 1.0) return {};  // never enlarged
  // The small subtraction keeps a floating-point excess from rounding an exact side up by one
  // pixel.
  return QSize(std::max(1, int(std::ceil(W * s - 1e-9))), std::max(1, int(std::ceil(H * s - 1e-9))));
}
}  // namespace

QImage decodeImageAt(const QByteArray& bytes, QSize size) {
  if (bytes.isEmpty()) return {};
  QBuffer buf;
  buf.setData(bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  QSize orig = reader.size();
  const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
  // The reader reports and scales the size before it applies the rotation, while the caller means
  // the upright picture. So the size is transposed for the calculation and the result transposed
  // back; a 270 degree turn carries the same flag bit.
  if (turned) orig.transpose();
  QSize scaled = targetSize(orig, size);
  if (scaled.isValid()) {
    if (turned) scaled.transpose();
    reader.setScaledSize(scaled);
  }
  QImage img = reader.read();
  if (img.isNull()) return {};
  if (!scaled.isValid() && !orig.isValid()) {
    // The format could not tell its size up front: scale after reading.
    const QSize t = targetSize(img.size(), size);
    if (t.isValid()) img = img.scaled(t, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  img.convertTo(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return img;
}

ImageCache& ImageCache::instance() {
  // Kept for the whole run and never destroyed: replies may still finish while the app exits.
  static ImageCache* cache = new ImageCache;
  return *cache;
}

ImageCache::ImageCache() : nam_(new QNetworkAccessManager(this)) {
  setMemoryBudget(kDefaultBudget);
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/vellumo-cache");
  setCacheFolder(base + QStringLiteral("/images"));
}

bool ImageCache::isFetchable(const QString& url) {
  if (url.isEmpty()) return false;
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return false;
  const QString scheme = u.scheme().toLower();
  return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

// Negative sides count as 0, so a default QSize (-1 by -1) and 0 by 0 share one entry.
QString ImageCache::keyOf(const QString& url, QSize size) {
  return QString::number(std::max(0, size.width())) + u'x' + QString::number(std::max(0, size.height())) +
         u' ' + url;
}

QImage ImageCache::cached(const QString& url, QSize size) const {
  if (const QImage* img = memory_.object(keyOf(url, size))) return *img;
  return {};
}

void ImageCache::setMemoryBudget(qint64 bytes) {
  // The floor of 4 KiB leaves the bytes cache at least 1. The default 96 MiB becomes 98304 for
  // images and 24576 for bytes.
  const qint64 kib = std::clamp<qint64>(bytes / 1024, 4, std::numeric_limits<int>::max());
  memory_.setMaxCost(int(kib));
  bytes_.setMaxCost(int(kib / 4));
}

void ImageCache::clearMemory() {
  memory_.clear();
  bytes_.clear();
}

QImage ImageCache::decodeAndKeep(const QString& url, const QByteArray& bytes, QSize size) {
  QImage img = decodeImageAt(bytes, size);
  // The cache owns its copy and may drop it at once if it costs more than the whole budget; img
  // stays valid for the caller either way.
  if (!img.isNull()) memory_.insert(keyOf(url, size), new QImage(img), costOf(img));
  return img;
}

void ImageCache::setCacheFolder(const QString& dir) {
  cacheFolder_ = dir;
  auto* disk = new QNetworkDiskCache(nam_);
  disk->setCacheDirectory(dir);
  disk->setMaximumCacheSize(kDiskBudget);
  nam_->setCache(disk);  // the manager owns it and drops the previous one
}

void ImageCache::load(const QString& url, QSize size, QObject* guard,
                      std::function<void(const QImage&)> done) {
  if (!done) return;
  if (!isFetchable(url)) {
    done(QImage());
    return;
  }
  if (const QImage* img = memory_.object(keyOf(url, size))) {
    done(*img);
    return;
  }
  if (const QByteArray* raw = bytes_.object(url)) {
    // This inserts into memory_ only, so raw is not evicted while it is being decoded. A null
    // result falls through to a request.
    const QImage img = decodeAndKeep(url, *raw, size);
    if (!img.isNull()) {
      done(img);
      return;
    }
  }
  std::shared_ptr<Pending>& slot = pending_[url];
  // Later askers of a running address find the slot filled and only join its waiters, whatever
  // size they want.
  if (!slot) {
    slot = std::make_shared<Pending>();
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = nam_->get(req);
    ++requestCount_;
    slot->reply = reply;
    // Oversized bodies are cut off rather than held in memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64 total) {
      // total is -1 when the server gives no length, so the received count is checked too. abort()
      // ends in finished with an error, which gives the waiters a null image.
      if (got > kMaxBytes || total > kMaxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, url]() { finished(url); });
  }
  slot->waiters.push_back({size, guard != nullptr, QPointer<QObject>(guard), std::move(done)});
}

void ImageCache::finished(const QString& url) {
  // Taken out before anyone is answered, so an answer that asks for this address again starts
  // afresh instead of joining a finished list.
  const std::shared_ptr<Pending> p = pending_.take(url);
  if (!p) return;
  QNetworkReply* reply = p->reply;
  QByteArray bytes;
  if (reply->error() == QNetworkReply::NoError) bytes = reply->readAll();
  reply->deleteLater();
  // Decode once per size among the waiters before anyone is answered: an answer may ask again.
  QHash<QString, QImage> decoded;
  bool any = false;
  for (const Waiter& w : p->waiters) {
    const QString key = keyOf(url, w.size);
    if (decoded.contains(key)) continue;
    const QImage img = bytes.isEmpty() ? QImage() : decodeAndKeep(url, bytes, w.size);
    any = any || !img.isNull();
    decoded.insert(key, img);
  }
  // Bytes of a picture that decoded are kept for askers of other sizes.
  if (any) bytes_.insert(url, new QByteArray(bytes), std::max<int>(1, int(bytes.size() / 1024)));
  for (Waiter& w : p->waiters) {
    // A QPointer is null both when no guard was given and when the guard has died; the guarded
    // flag tells these apart.
    if (w.guarded && !w.guard) continue;
    w.done(decoded.value(keyOf(url, w.size)));
  }
}

namespace {
struct LoadState {
  bool done = false;
  QImage image;
  std::coroutine_handle<> waiter;
};
struct LoadAwaiter {
  // A constructor, not aggregate init: GCC 12 releases a braced aggregate co_await operand twice.
  explicit LoadAwaiter(std::shared_ptr<LoadState> s) : st(std::move(s)) {}
  std::shared_ptr<LoadState> st;
  // A memory hit or a refused address has already run the callback inside load(), so the coroutine
  // goes on without suspending.
  bool await_ready() const noexcept { return st->done; }
  void await_suspend(std::coroutine_handle<> h) { st->waiter = h; }
  QImage await_resume() const { return st->image; }
};
}  // namespace

QCoro::Task<QImage> ImageCache::load(const QString& url, QSize size) {
  auto st = std::make_shared<LoadState>();
  // No guard is passed: a silenced callback would leave the coroutine suspended for good.
  load(url, size, nullptr, [st](const QImage& img) {
    st->done = true;
    st->image = img;
    // The handle is empty when the callback runs before the await. Otherwise it is cleared first,
    // then resumed.
    if (auto h = std::exchange(st->waiter, {})) h.resume();
  });
  co_return co_await LoadAwaiter{st};
}
