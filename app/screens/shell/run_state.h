#pragma once
// What this run keeps in memory beside the pages: replies kept for reuse (layout, counts, authors,
// summaries, previews, story pages, books), page counts and reading positions, the signed-in
// reader's lists and queues, the session. forgetRunState() drops all of it, as a restart would;
// the stores on disk are kept. Tests call it before each case, so no case sees another's leftovers.
void forgetRunState();
