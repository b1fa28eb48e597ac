/*
 * Answers HTTP requests on the loopback address with JSON from a table of endpoint functions, and
 * serves audio, pages and images on a few GET routes. Bytes gather per socket in buffers_ until a
 * whole request is there; onReadyRead then picks the route, handle runs the endpoint function, and
 * respond writes the reply and closes the connection. The endpoint functions share one
 * SampleContext, which caches the data files by day shift and holds the login tokens, so a token
 * must come from issueToken before userFor can resolve it.
 */
#include "sample_service.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include "endpoints.h"
#include "ledger.h"
#include "static_files.h"

namespace {
// 8388608 bytes. onReadyRead tests both the announced body length and everything received against
// it, so the largest body that gets through is this size less the request head.
constexpr qsizetype kMaxRequestBytes = 8 * 1024 * 1024;

// A status without a case still makes a well-formed status line, for example "HTTP/1.1 403
// Status", since HTTP clients go by the number.
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    case 416:
      return "Range Not Satisfiable";
    default:
      return "Status";
  }
}
}  // namespace

// ---- replies ----

SampleReply SampleReply::ok(Json fields, const QString& message) {
  SampleReply r;
  r.body["success"] = true;
  // An empty message leaves the key out of the reply instead of sending an empty text.
  if (!message.isEmpty()) r.body["message"] = json::of(message);
  // Copied last, so a field called success or message replaces the value set above. Anything but
  // an object is ignored.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) r.body[it.key()] = it.value();
  return r;
}

// Reports the failure both as HTTP status and as success=false in the body. A caller that takes
// just .body, as onReadyRead does for requests that are too large, has to give respond the status
// itself.
SampleReply SampleReply::fail(const QString& message, int status) {
  SampleReply r;
  r.status = status;
  r.body["success"] = false;
  r.body["message"] = json::of(message);
  return r;
}

// ---- context ----

SampleContext::SampleContext(QString dataDir) : dataDir_(std::move(dataDir)) {}

// Loads a file on first use and again when the day shift differs from the one stored with it: an
// entry loaded with shift 10 is reused until dataShiftDays gives 11. The reference points into the
// cache entry, so don't hold it across a reload of the same name.
const Json& SampleContext::data(const QString& name) {
  const qint64 shift = sample::ledger::dataShiftDays();
  auto it = files_.find(name);
  if (it != files_.end() && it->second.shift == shift) return it->second.value;
  if (it != files_.end()) {
    // Another day: the dates move again.
    retired_.push_back(std::move(it->second.value));
    // The old entry has to go, because the emplace at the end leaves an existing key untouched and
    // would hand back the outdated value.
    files_.erase(it);
  }
  // A missing or broken file leaves this empty object, so callers still get an object to search.
  // It is cached like a good one: the warning comes once per shift, and a file put right later is
  // not read until the next reload.
  Json v = Json::object();
  QFile f(dataDir_ + u'/' + name + QStringLiteral(".json"));
  if (f.open(QIODevice::ReadOnly)) {
    if (auto parsed = json::parse(f.readAll()))
      v = std::move(*parsed);
    else
      qWarning() << "sample service: broken data file" << f.fileName();
  } else {
    qWarning() << "sample service: missing data file" << f.fileName();
  }
  // The data are written as of one day; they read as of today.
  sample::ledger::moveDates(v, shift);
  // Which stories have an audiobook is the audiobooks' data to say, whoever reads the stories.
  if (name == QLatin1String("stories")) sample::addAudiobookStories(v, data(QStringLiteral("audiobooks")));
  // Stored only after the dates have moved and the audiobooks are merged. The nested data() call
  // returns audiobooks whose dates have already moved, so merging before moveDates could move them
  // twice. That call goes no deeper, since its name is not "stories".
  return files_.emplace(name, File{std::move(v), shift}).first->second.value;
}

// Finds the first account with this id, or gives nullopt. userFor returns this result as the
// logged-in user, so the password has to be taken out here.
std::optional<Json> SampleContext::publicUser(qint64 id) {
  for (const Json& a : accounts()) {
    if (asInt(json::at(a, "id")) != id) continue;
    Json u = a;
    // u is a copy, so the account in the list keeps its password.
    u.erase("password");
    return u;
  }
  return std::nullopt;
}

// Draws 8 words of 32 bits from the system's random source; their 32 bytes become 64 hex
// characters. Each call adds an entry to tokens_, so a second login of the same user leaves the
// first token working.
QString SampleContext::issueToken(qint64 userId) {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  const QString token =
      QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
  tokens_[token] = userId;
  return token;
}

// Resolves the "token" field of a request to its account. An empty token, an unknown one, and one
// whose account can no longer be found all give nullopt, so callers cannot tell these cases apart.
// The account is looked up on each call; the token stores just the id.
std::optional<Json> SampleContext::userFor(const Json& body) {
  const QString token = asText(json::at(body, "token"));
  if (token.isEmpty()) return std::nullopt;
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  return publicUser(it->second);
}

// ---- service ----

const std::map<QString, SampleHandler>& SampleService::handlers() {
  // Built once, on the first call. The key is the last segment of the request path and has to end
  // in ".php", or onReadyRead answers 405 before looking here. If a name is entered twice, the map
  // keeps the first entry and silently drops the second. The GET routes, such as audio_stream.php,
  // are handled in onReadyRead and have no entry.
  static const std::map<QString, SampleHandler> table = {
      {QStringLiteral("login.php"), &sample::login},
      {QStringLiteral("get_me.php"), &sample::getMe},
      {QStringLiteral("account_security.php"), &sample::accountSecurity},
      {QStringLiteral("writer_contest.php"), &sample::writerContest},
      {QStringLiteral("admin_writer_contest.php"), &sample::adminWriterContest},
      {QStringLiteral("notify_admin.php"), &sample::notifyAdmin},
      {QStringLiteral("mail_admin.php"), &sample::mailAdmin},
      {QStringLiteral("mail_gallery.php"), &sample::mailGallery},
      {QStringLiteral("pd_author_names.php"), &sample::pdAuthorNames},
      {QStringLiteral("get_authors.php"), &sample::getAuthors},
      {QStringLiteral("get_browse_books.php"), &sample::getBrowseBooks},
      {QStringLiteral("live_readers.php"), &sample::liveReaders},
      {QStringLiteral("review_typing.php"), &sample::reviewTyping},
      {QStringLiteral("get_feed.php"), &sample::getFeed},
      {QStringLiteral("feed_like.php"), &sample::feedLike},
      {QStringLiteral("audiobook_public.php"), &sample::audiobookPublic},
      {QStringLiteral("audiobook_admin.php"), &sample::audiobookAdmin},
      {QStringLiteral("get_approved_stories.php"), &sample::getApprovedStories},
      {QStringLiteral("get_top_stories.php"), &sample::getTopStories},
      {QStringLiteral("get_new_stories_this_week.php"), &sample::getNewStoriesThisWeek},
      {QStringLiteral("get_continue_reading.php"), &sample::getContinueReading},
      {QStringLiteral("get_daily_quote.php"), &sample::getDailyQuote},
      {QStringLiteral("react_daily_quote.php"), &sample::reactDailyQuote},
      {QStringLiteral("search_stories.php"), &sample::searchStories},
      {QStringLiteral("get_story_details.php"), &sample::getStoryDetails},
      {QStringLiteral("get_comments.php"), &sample::getComments},
      {QStringLiteral("add_comment.php"), &sample::addComment},
      {QStringLiteral("delete_comment.php"), &sample::deleteComment},
      {QStringLiteral("get_writer_profile.php"), &sample::getWriterProfile},
      {QStringLiteral("get_profile_summary.php"), &sample::getProfileSummary},
      {QStringLiteral("get_reader_rank.php"), &sample::getReaderRank},
      {QStringLiteral("reader_prizes.php"), &sample::readerPrizes},
      {QStringLiteral("upload_prize_image.php"), &sample::uploadPrizeImage},
      {QStringLiteral("get_my_followers.php"), &sample::getMyFollowers},
      {QStringLiteral("get_my_referrals.php"), &sample::getMyReferrals},
      {QStringLiteral("referral_admin.php"), &sample::referralAdmin},
      {QStringLiteral("admin_daily_quotes.php"), &sample::adminDailyQuotes},
      {QStringLiteral("toggle_follow.php"), &sample::toggleFollow},
      {QStringLiteral("toggle_save_story.php"), &sample::toggleSaveStory},
      {QStringLiteral("toggle_wishlist_story.php"), &sample::toggleWishlistStory},
      {QStringLiteral("get_my_lists.php"), &sample::getMyLists},
      {QStringLiteral("get_my_purchased_books.php"), &sample::getMyPurchasedBooks},
      {QStringLiteral("get_my_certificates.php"), &sample::getMyCertificates},
      {QStringLiteral("submit_book_purchase.php"), &sample::submitBookPurchase},
      {QStringLiteral("register_episode_view.php"), &sample::registerEpisodeView},
      {QStringLiteral("reading_progress.php"), &sample::readingProgress},
      {QStringLiteral("get_reading_stats.php"), &sample::getReadingStats},
      {QStringLiteral("get_reading_streak.php"), &sample::getReadingStreak},
      {QStringLiteral("get_monthly_challenge.php"), &sample::getMonthlyChallenge},
      {QStringLiteral("get_my_quotes.php"), &sample::getMyQuotes},
      {QStringLiteral("submit_daily_quote.php"), &sample::submitDailyQuote},
      {QStringLiteral("edit_daily_quote.php"), &sample::editDailyQuote},
      {QStringLiteral("saved_lines.php"), &sample::savedLines},
      {QStringLiteral("reader_highlights.php"), &sample::readerHighlights},
      {QStringLiteral("get_my_stories.php"), &sample::getMyStories},
      {QStringLiteral("submit_story.php"), &sample::submitStory},
      {QStringLiteral("extract_docx.php"), &sample::extractDocx},
      {QStringLiteral("admin_pd_authors.php"), &sample::adminPdAuthors},
      {QStringLiteral("writer_update_story_info.php"), &sample::writerUpdateStoryInfo},
      {QStringLiteral("get_writer_stats.php"), &sample::getWriterStats},
      {QStringLiteral("get_writer_sales.php"), &sample::getWriterSales},
      {QStringLiteral("writer_analytics.php"), &sample::writerAnalytics},
      {QStringLiteral("edit_submission.php"), &sample::editSubmission},
      {QStringLiteral("writer_edit_episode.php"), &sample::writerEditEpisode},
      {QStringLiteral("edit_episode_content.php"), &sample::editEpisodeContent},
      {QStringLiteral("review_action.php"), &sample::reviewAction},
      {QStringLiteral("review_purchase.php"), &sample::reviewPurchase},
      {QStringLiteral("get_all_purchases.php"), &sample::getAllPurchases},
      {QStringLiteral("get_users.php"), &sample::getUsers},
      {QStringLiteral("update_user_role.php"), &sample::updateUserRole},
      {QStringLiteral("toggle_verified.php"), &sample::toggleVerified},
      {QStringLiteral("admin_verified_writers.php"), &sample::adminVerifiedWriters},
      {QStringLiteral("get_story_readers.php"), &sample::getStoryReaders},
      {QStringLiteral("revision_timer.php"), &sample::revisionTimer},
      {QStringLiteral("social_summary.php"), &sample::socialSummary},
      {QStringLiteral("update_profile_name.php"), &sample::updateProfileName},
      {QStringLiteral("upload_profile_picture.php"), &sample::uploadProfilePicture},
      {QStringLiteral("admin_update_cover.php"), &sample::adminUpdateCover},
      {QStringLiteral("crm_event.php"), &sample::crmEvent},
      {QStringLiteral("crm_v2.php"), &sample::crmV2},
      {QStringLiteral("crm_segments.php"), &sample::crmSegments},
      {QStringLiteral("export_emails.php"), &sample::exportEmails},
      {QStringLiteral("cover_watermark.php"), &sample::coverWatermark},
      {QStringLiteral("get_crm_report.php"), &sample::getCrmReport},
      {QStringLiteral("get_crm_growth.php"), &sample::getCrmGrowth},
      {QStringLiteral("get_browse_layout.php"), &sample::getBrowseLayout},
      {QStringLiteral("get_category_counts.php"), &sample::getCategoryCounts},
      {QStringLiteral("get_stories_by_genre.php"), &sample::getStoriesByGenre},
      {QStringLiteral("set_story_exclusive.php"), &sample::setStoryExclusive},
      {QStringLiteral("get_categories.php"), &sample::getCategories},
      {QStringLiteral("story_taxonomy.php"), &sample::storyTaxonomy},
      {QStringLiteral("admin_categories.php"), &sample::adminCategories},
      {QStringLiteral("get_book_preview.php"), &sample::getBookPreview},
      {QStringLiteral("submit_cart_purchase.php"), &sample::submitCartPurchase},
      {QStringLiteral("get_book_download.php"), &sample::getBookDownload},
      {QStringLiteral("set_story_pricing.php"), &sample::setStoryPricing},
      {QStringLiteral("get_pricing_stories.php"), &sample::getPricingStories},
      {QStringLiteral("admin_writer_payments.php"), &sample::adminWriterPayments},
      {QStringLiteral("sales_report.php"), &sample::salesReport},
      {QStringLiteral("book_format.php"), &sample::bookFormat},
      {QStringLiteral("workflow_action.php"), &sample::workflowAction},
      {QStringLiteral("get_editor_tasks.php"), &sample::getEditorTasks},
      {QStringLiteral("get_work_report.php"), &sample::getWorkReport},
      {QStringLiteral("work_checklist.php"), &sample::workChecklist},
      {QStringLiteral("get_staff_work_report.php"), &sample::getStaffWorkReport},
      {QStringLiteral("story_lock.php"), &sample::storyLock},
      {QStringLiteral("get_review_episode.php"), &sample::getReviewEpisode},
      {QStringLiteral("get_review_list.php"), &sample::getReviewList},
      {QStringLiteral("review_desk_stats.php"), &sample::reviewDeskStats},
      {QStringLiteral("writer_revision_reply.php"), &sample::writerRevisionReply},
      {QStringLiteral("get_writer_dashboard.php"), &sample::getWriterDashboard},
      {QStringLiteral("get_marketing_images.php"), &sample::getMarketingImages},
      {QStringLiteral("set_marketing_used.php"), &sample::setMarketingUsed},
  };
  return table;
}

// The macro has to expand to a string literal, as QStringLiteral takes nothing else.
QString SampleService::defaultDataDir() { return QStringLiteral(VELLUMO_SAMPLE_DATA_DIR); }

// The server has no parent, so the destructor deletes it. It is also the context object of these
// connections, which ends them with the server, before the captured this becomes invalid.
SampleService::SampleService(QString dataDir) : ctx_(std::move(dataDir)), server_(new QTcpServer) {
  QObject::connect(server_, &QTcpServer::newConnection, server_, [this]() {
    // One newConnection signal can stand for several waiting connections, so the queue is emptied
    // each time.
    while (QTcpSocket* s = server_->nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, server_, [this, s]() { onReadyRead(s); });
      // Drops the partial request with its socket, so that no buffer stays behind under a dead
      // pointer. deleteLater is needed because this runs inside a signal of that same socket.
      QObject::connect(s, &QTcpSocket::disconnected, server_, [this, s]() {
        buffers_.erase(s);
        s->deleteLater();
      });
    }
  });
}

// Deleting the server also deletes the accepted sockets, which are its children. This happens in
// the destructor's body, while buffers_ and ctx_ still exist.
SampleService::~SampleService() { delete server_; }

// Binds to the loopback address, so other machines cannot connect. With port 0 the system picks a
// free port, which port() then reports.
bool SampleService::listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 SampleService::port() const { return server_->serverPort(); }

QString SampleService::errorString() const { return server_->errorString(); }

// Runs one endpoint without needing a socket. The name is checked before the body, so an unknown
// endpoint gives 404 even when its body is malformed. The size limit and the rewriting of static
// addresses belong to onReadyRead and do not happen here.
SampleReply SampleService::handle(const QString& endpoint, const QByteArray& body) {
  ++requests_;
  const auto& table = handlers();
  auto it = table.find(endpoint);
  if (it == table.end()) return SampleReply::fail(QStringLiteral("এই অনুরোধটি এখানে চালু নেই।"), 404);
  auto parsed = json::parse(body);
  if (!parsed) parsed = sample::formFields(body);  // multipart uploads
  // Endpoint functions can rely on getting an object. A body such as [1] is valid JSON, so the
  // form reader is not tried, and it ends here with 400.
  if (!parsed || !parsed->is_object()) return SampleReply::fail(QStringLiteral("অনুরোধটি সঠিক নয়।"), 400);
  return it->second(ctx_, *parsed);
}

// A request may arrive in several pieces, so this runs for each piece and parses the buffer from
// the start until head and body are complete. Every complete request gets one reply, after which
// the connection closes.
void SampleService::onReadyRead(QTcpSocket* s) {
  QByteArray& buf = buffers_[s];
  buf += s->readAll();
  // Tested before any parsing, so a head that never ends cannot grow the buffer without limit.
  if (buf.size() > kMaxRequestBytes) {
    respond(s, 413, json::dump(SampleReply::fail(QStringLiteral("অনুরোধটি খুব বড়।"), 413).body));
    return;
  }
  // The blank line ends the head. Until it arrives, the bytes stay in the buffer for the next
  // call.
  const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  // The method and the target are both needed below; without them there is no route to answer, so
  // the connection closes without a reply.
  if (first.size() < 2) {
    s->disconnectFromHost();
    return;
  }
  // Stays 0 without a Content-Length line, and toLongLong also gives 0 for text that is no number;
  // the request then counts as having no body.
  qint64 length = 0;
  QString origin;
  QByteArray authorization, range;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    // Lines were split at the line feed alone, so trimming removes the carriage return left at the
    // end.
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    // Header names are case-insensitive in HTTP, so they are compared in lower case.
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") length = value.toLongLong();
    if (name == "host") origin = sample::originFromHost(value);
    if (name == "authorization") authorization = value;
    if (name == "range") range = value;
  }
  // Refuses on the announced length, without waiting for the body to arrive. The check for
  // negative values also protects the mid call below, where a length of -1 would mean everything
  // up to the end.
  if (length < 0 || length > kMaxRequestBytes) {
    respond(s, 413, json::dump(SampleReply::fail(QStringLiteral("অনুরোধটি খুব বড়।"), 413).body));
    return;
  }
  // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a length of 20, the request is
  // complete at 124 bytes.
  if (buf.size() < headerEnd + 4 + length) return;
  const QByteArray method = first[0];
  const QByteArray body = buf.mid(headerEnd + 4, length);
  // Clears the request so that a later readyRead does not answer it again. first and body are
  // copies and stay valid.
  buf.clear();
  const QUrl target(QString::fromUtf8(first[1]));
  const QString path = target.path();
  // Only the last segment counts: "/api/login.php" and "/login.php" both give "login.php".
  const QString endpoint = path.section(u'/', -1);

  // The GET routes come first, because the general branch at the end refuses everything but POST.
  if (method == "GET" && path.startsWith(QLatin1String("/audio/"))) {
    const sample::RawReply r = sample::audioStream(ctx_, path, target.query(), authorization, range);
    // Never the query: it carries the token.
    if (logging_) qInfo().noquote() << method << path << r.status;
    // The content type is left empty here, so respond writes no such line of its own and r.headers
    // has to bring one.
    respond(s, r.status, r.body, {}, r.headers);
    return;
  }

  // Matched by the last segment, whatever folder stands before it, unlike the /audio/ route, which
  // goes by the start of the path.
  if (method == "GET" && endpoint == QLatin1String("audio_stream.php")) {
    const sample::RawReply r = sample::studioStream(ctx_, target.query(), authorization, range);
    if (logging_) qInfo().noquote() << method << path << r.status;
    respond(s, r.status, r.body, {}, r.headers);
    return;
  }

  // The page a phone opens from a certificate's QR code.
  if (method == "GET" && endpoint == QLatin1String("verify_certificate.php")) {
    const sample::RawReply r = sample::verifyCertificatePage(ctx_, target.query());
    if (logging_) qInfo().noquote() << method << path << r.status;
    respond(s, r.status, r.body, {}, r.headers);
    return;
  }

  // Compared with the whole path, so the page exists at the root only; under "/api/" the same name
  // falls through to 405.
  if (method == "GET" && path == QLatin1String("/mail_gallery_demo.html")) {
    const sample::RawReply r = sample::mailGalleryDemo(target.query());
    // Never the query: it carries the link's key.
    if (logging_) qInfo().noquote() << method << path << r.status;
    respond(s, r.status, r.body, {}, r.headers);
    return;
  }

  if (method == "GET" && path.startsWith(QLatin1String("/static/"))) {
    // The order sets the precedence: an uploaded picture wins over a cover mark sample, and the
    // files of the data folder come last.
    auto file = sample::uploadedStatic(path);
    if (!file) file = sample::coverMarkSample(path);
    if (!file) file = sample::staticFile(ctx_.dataDir(), path);
    if (logging_) qInfo().noquote() << method << path << (file ? 200 : 404);
    if (file)
      respond(s, 200, *file, "image/png");
    else
      respond(s, 404, json::dump(SampleReply::fail(QStringLiteral("ছবিটি পাওয়া যায়নি।"), 404).body));
    return;
  }

  SampleReply reply;
  // A GET of login.php gives 405, while a POST to an unknown .php name goes on to handle and gives
  // 404.
  if (method != "POST" || !endpoint.endsWith(QLatin1String(".php")))
    reply = SampleReply::fail(QStringLiteral("শুধু POST অনুরোধ চলে।"), 405);
  else
    reply = handle(endpoint, body);
  // Never the body: it carries passwords and tokens.
  if (logging_) qInfo().noquote() << method << endpoint << reply.status;
  // Done here because the endpoint functions are not given the Host header. origin is empty if the
  // request had none.
  sample::absolutiseStatic(reply.body, origin);
  respond(s, reply.status, json::dump(reply.body));
}

// Writes the whole reply at once and ends the connection. Content-Length and Connection are added
// here, so either one in headers would be sent twice.
void SampleService::respond(QTcpSocket* s, int status, const QByteArray& body, const QByteArray& contentType,
                            const QList<QPair<QByteArray, QByteArray>>& headers) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
  for (const auto& h : headers) out += h.first + ": " + h.second + "\r\n";
  // Counts bytes, not characters, which matters for the Bangla messages: their letters take three
  // bytes each in UTF-8.
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  out += body;
  s->write(out);
  // Qt closes the socket only after the pending bytes are written, so the reply is not cut off.
  // The disconnected signal then removes the buffer.
  s->disconnectFromHost();
}
