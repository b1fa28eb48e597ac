#pragma once
// What the episode reader remembers on this device: where each user stopped in each story, and the
// reader's font and paper settings.
#include <QString>
#include <optional>

#include "core/json.h"

// The place a user stopped in a story: the part (episode id) and a UTF-16 offset into its text.
struct ReaderSpot {
  qint64 eid = 0;
  int off = 0;
  bool operator==(const ReaderSpot&) const = default;
};

// "vl_reader_pos_v1" = {user key: {story id: {eid, off, at}}}; the newest story of a user last, at
// most kMaxStories per user (the oldest dropped).
class ReaderPositions {
 public:
  ReaderPositions() = delete;
  static inline const QString kKey = QStringLiteral("vl_reader_pos_v1");
  static constexpr int kMaxStories = 300;

  static std::optional<ReaderSpot> get(const QString& userKey, qint64 storyId);
  static void save(const QString& userKey, qint64 storyId, ReaderSpot spot);
};

// The reader's look, "vl_reader_settings_v1" = {font_step, line_step, paper}: steps into the
// paginator's size and line-height tables, paper "day" or "sepia". A missing or bad value reads as
// its default.
struct ReaderLook {
  static inline const QString kKey = QStringLiteral("vl_reader_settings_v1");
  static constexpr int kFontSteps = 7;
  static constexpr int kLineSteps = 3;
  static constexpr int kDefaultFontStep = 3;
  static constexpr int kDefaultLineStep = 1;

  int fontStep = kDefaultFontStep;
  int lineStep = kDefaultLineStep;
  bool sepia = false;

  bool operator==(const ReaderLook&) const = default;
  static ReaderLook load();
  void save() const;
};
