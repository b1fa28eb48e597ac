// Minimal forms of the main buttons' cart add and the reviews' composer, until those sections land.
#include "screens/story/story_detail_screen.h"
#include "services/cart_service.h"

QCoro::Task<> StoryDetailScreen::_addToCart() {
  ++addToCartCalls_;
  if (state_->_detail) CartService::add(*state_->_detail);
  co_return;
}

void StoryDetailScreen::_openComposer() { ++composerOpens_; }
