#include "download_service.h"

Notifier<QList<DownloadedBook>> DownloadService::books;

QCoro::Task<> DownloadService::load() { co_return; }
