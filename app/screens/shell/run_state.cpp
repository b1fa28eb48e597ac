/*
 * Puts process-wide memory back to its starting values in one call: the session first, then the
 * caches and service state, then the tab requests still waiting. A new static cache or pending
 * request needs a line here too, or it survives the call.
 */
#include "screens/shell/run_state.h"

#include "core/read_progress.h"
#include "widgets/people/authors_section.h"
#include "screens/story/story_detail_screen.h"
#include "services/audiobook_api.h"
#include "services/book_api.h"
#include "services/brand_media.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "services/download_service.h"
#include "services/live_api.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "services/notification_service.h"
#include "services/profile_api.h"
#include "services/reader_books.h"
#include "services/reading_outbox.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "widgets/people/verified_badge.h"
#include "widgets/story_list/story_price.h"

void forgetRunState() {
  // With no sessionUser, workItems() falls back to the empty role and lists what a guest sees.
  sessionToken.reset();
  sessionUser.reset();
  netErrorHint.clear();
  BrowseApi::resetForTests();
  BrowseSaved::resetForTests();
  TaxonomyApi::resetForTests();
  AudiobookApi::resetForTests();
  BookApi::_previewCache.clear();
  ReaderBooks::resetForTests();
  ProfileApi::clearCaches();
  // The switch starts on, so it is set to true rather than cleared; workItems() then shows the
  // rank row to every role.
  ProfileApi::rankEnabled.set(true);
  AuthorsSection::lastAuthors.reset();
  StoryDetailScreen::_cache.clear();
  ReadProgress::parts.clear();
  PageCountMemory::resetForTests();
  PdAuthors::resetForTests();
  CartService::resetForTests();
  DownloadService::resetForTests();
  CrmTracker::_resetForTests();
  BrandMedia::_resetForTests();
  NotificationService::_resetForTests();
  LiveApi::_lastPing = 0;
  // A tab asked for while no main navigation listened would be taken by the next one.
  NavRequests::pendingMainTab.reset();
  NavRequests::pendingLibraryTab.reset();
  NavRequests::browseSubTab.set(std::nullopt);
}
