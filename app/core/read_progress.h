#pragma once
// How far the reader got in each part of a book during this run: the episode reader writes it, a
// story's page reads it for its episode list and its continue button. The run's reset clears it.
#include <QHash>

class ReadProgress {
 public:
  ReadProgress() = delete;
  // Highest percent (0..100) reached per part in this run.
  static inline QHash<int, int> parts;
  // Keeps the higher value, clamped into 0..100.
  static void remember(int partId, int percent);
};
