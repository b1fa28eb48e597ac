#pragma once
// Network images from service data: one shared network manager with a disk cache, one request
// per address at a time, decoding at the size the caller needs, and a memory LRU of decoded
// images. Only http and https addresses are fetched; anything else fails at once.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

class ImageCache : public QObject {
  Q_OBJECT
 public:
  static ImageCache& instance();

  // True for an absolute http or https address with a host.
  static bool isFetchable(const QString& url);

  // The decoded image already in memory, else a null image.
  // `size` is in device pixels: both sides given → the decoded image covers that box; one side
  // (the other 0) → that side, aspect kept; empty → as stored. Images are never enlarged.
  QImage cached(const QString& url, QSize size = {}) const;

  // Calls `done` once with the image, or a null image when it cannot be had. On a memory hit or
  // an address that is not fetched, `done` runs before load() returns. A guard that dies first
  // silences the call.
  void load(const QString& url, QSize size, QObject* guard, std::function<void(const QImage&)> done);
  QCoro::Task<QImage> load(const QString& url, QSize size = {});

  // Memory budget of decoded images in bytes (default 96 MiB); fetched bytes get a quarter of it.
  void setMemoryBudget(qint64 bytes);
  void clearMemory();
  // Moves the disk cache (tests; default: <app cache folder>/images).
  void setCacheFolder(const QString& dir);
  QString cacheFolder() const { return cacheFolder_; }

  // Requests sent since start (tests) and requests still running.
  int requestCount() const { return requestCount_; }
  int inFlightCount() const { return int(pending_.size()); }

  static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
  static constexpr int kTimeoutMs = 30'000;

 private:
  ImageCache();
  struct Waiter {
    QSize size;
    bool guarded;
    QPointer<QObject> guard;
    std::function<void(const QImage&)> done;
  };
  struct Pending {
    QNetworkReply* reply = nullptr;
    std::vector<Waiter> waiters;
  };
  static QString keyOf(const QString& url, QSize size);
  void finished(const QString& url);
  // Decodes, keeps and answers one asker from bytes at hand.
  QImage decodeAndKeep(const QString& url, const QByteArray& bytes, QSize size);
  QNetworkAccessManager* nam_;
  QString cacheFolder_;
  QCache<QString, QImage> memory_;     // decoded, by address and size; cost in KiB
  QCache<QString, QByteArray> bytes_;  // as fetched, by address, so another size needs no request
  QHash<QString, std::shared_ptr<Pending>> pending_;
  int requestCount_ = 0;
};

// Decodes image bytes at a size as ImageCache::cached describes; null when unreadable.
QImage decodeImageAt(const QByteArray& bytes, QSize size);
