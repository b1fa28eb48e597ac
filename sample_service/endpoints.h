#pragma once
// One function per endpoint of the sample service; list each in SampleService::handlers().
#include "sample_service.h"

namespace sample {
SampleReply login(SampleContext& ctx, const Json& body);
SampleReply liveReaders(SampleContext& ctx, const Json& body);
SampleReply reviewTyping(SampleContext& ctx, const Json& body);
// General service (endpoints_general.cpp).
SampleReply getApprovedStories(SampleContext& ctx, const Json& body);
SampleReply getTopStories(SampleContext& ctx, const Json& body);
SampleReply getNewStoriesThisWeek(SampleContext& ctx, const Json& body);
SampleReply getContinueReading(SampleContext& ctx, const Json& body);
SampleReply getDailyQuote(SampleContext& ctx, const Json& body);
SampleReply searchStories(SampleContext& ctx, const Json& body);
SampleReply getStoryDetails(SampleContext& ctx, const Json& body);
SampleReply getComments(SampleContext& ctx, const Json& body);
SampleReply getWriterProfile(SampleContext& ctx, const Json& body);
SampleReply toggleFollow(SampleContext& ctx, const Json& body);
SampleReply toggleSaveStory(SampleContext& ctx, const Json& body);
SampleReply toggleWishlistStory(SampleContext& ctx, const Json& body);
SampleReply getMyLists(SampleContext& ctx, const Json& body);
SampleReply getMyPurchasedBooks(SampleContext& ctx, const Json& body);
SampleReply getMyCertificates(SampleContext& ctx, const Json& body);
SampleReply submitBookPurchase(SampleContext& ctx, const Json& body);
SampleReply registerEpisodeView(SampleContext& ctx, const Json& body);
SampleReply getReadingStats(SampleContext& ctx, const Json& body);
SampleReply getMyQuotes(SampleContext& ctx, const Json& body);
SampleReply submitDailyQuote(SampleContext& ctx, const Json& body);
SampleReply editDailyQuote(SampleContext& ctx, const Json& body);
SampleReply getMyStories(SampleContext& ctx, const Json& body);
SampleReply getWriterStats(SampleContext& ctx, const Json& body);
SampleReply getWriterSales(SampleContext& ctx, const Json& body);
SampleReply editSubmission(SampleContext& ctx, const Json& body);
SampleReply writerEditEpisode(SampleContext& ctx, const Json& body);
SampleReply editEpisodeContent(SampleContext& ctx, const Json& body);
SampleReply reviewAction(SampleContext& ctx, const Json& body);
SampleReply reviewPurchase(SampleContext& ctx, const Json& body);
SampleReply getAllPurchases(SampleContext& ctx, const Json& body);
SampleReply getUsers(SampleContext& ctx, const Json& body);
SampleReply updateUserRole(SampleContext& ctx, const Json& body);
SampleReply toggleVerified(SampleContext& ctx, const Json& body);
SampleReply updateProfileName(SampleContext& ctx, const Json& body);
SampleReply uploadProfilePicture(SampleContext& ctx, const Json& body);
SampleReply crmEvent(SampleContext& ctx, const Json& body);
// Shell catalogue reads (endpoints_nav.cpp).
SampleReply pdAuthorNames(SampleContext& ctx, const Json& body);
SampleReply getAuthors(SampleContext& ctx, const Json& body);
SampleReply getBrowseBooks(SampleContext& ctx, const Json& body);
// Profile reads (endpoints_profile.cpp).
SampleReply getProfileSummary(SampleContext& ctx, const Json& body);
SampleReply getReaderRank(SampleContext& ctx, const Json& body);
SampleReply getMyFollowers(SampleContext& ctx, const Json& body);
// The fields of a multipart form body as a JSON object (files as {"filename", "size"}); nullopt
// when the body is not one.
std::optional<Json> formFields(const QByteArray& body);
// Forgets what the demo accounts changed (tests).
void resetGeneralState();
}  // namespace sample
