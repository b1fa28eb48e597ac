#pragma once
// A paragraph's wraps at the last few widths: a layout asks a few widths many times over, and each
// wrap shapes the whole text. Its owner clears it when the text or the font changes.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "core/ui/paint_fx.h"

class KeptWraps {
 public:
  // The text wrapped at width, kept; wrap() makes it when this width is not kept.
  const WrappedText& at(int width, const std::function<WrappedText()>& wrap) {
    for (const Wrap& w : kept_)
      if (w.text && w.width == width) return *w.text;
    ++wraps_;
    Wrap& slot = kept_[next_];
    next_ = (next_ + 1) % kept_.size();
    slot = {width, std::make_shared<const WrappedText>(wrap())};
    return *slot.text;
  }
  void clear() { kept_ = {}; }
  // How many times a text was wrapped anew.
  int wraps() const { return wraps_; }

 private:
  struct Wrap {
    int width = -1;
    std::shared_ptr<const WrappedText> text;
  };
  std::array<Wrap, 4> kept_{};
  size_t next_ = 0;
  int wraps_ = 0;
};
