#pragma once
// The audiobook card of a story page. For now it stands in with nothing to show.
#include <QWidget>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class AudiobookEntryButton : public QWidget {
 public:
  AudiobookEntryButton(const LuxColors& /*colors*/, const Json& /*storyId*/, double /*outerSpacing*/,
                       QWidget* parent = nullptr)
      : QWidget(parent) {
    setFixedSize(0, 0);
  }
};
