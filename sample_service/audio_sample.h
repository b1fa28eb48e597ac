#pragma once
// What the audiobook studio's actions share with the audiobook endpoints: every audiobook as this
// run changed it, the studio's copies of the records it changed, and who may edit one.
#include <QList>
#include <QString>
#include <optional>

#include "sample_service.h"

namespace sample::audio {

// Every audiobook (the data file's and this run's) with this run's uploads and studio changes.
QList<Json> books(SampleContext& ctx);
std::optional<Json> book(SampleContext& ctx, qint64 id);
std::optional<Json> story(SampleContext& ctx, qint64 id);
// The studio's own copy of the record, made from the run's view on the first change; chapters
// uploaded later join it at its end.
Json& edit(SampleContext& ctx, qint64 id);
// Removes an audiobook for the rest of the run.
void remove(qint64 id);
// Adds a new audiobook record of this run; answers its id.
qint64 add(Json record);
// Audio staff, or the writer of the book's story.
bool mayEdit(SampleContext& ctx, const Json& user, const Json& book);
bool audioStaff(const Json& user);
// Bytes of a chapter uploaded this run, or of its sample file.
QByteArray chapterAudio(SampleContext& ctx, const Json& chapter);
// The studio actions of audiobook_admin.php (endpoints_audio_studio.cpp); nothing for an action
// they do not know.
std::optional<SampleReply> studioAction(SampleContext& ctx, const QString& action, const Json& body,
                                        const Json& user);
// A work-log entry of this run.
void log(qint64 id, const QString& action, const QString& note, const Json& user);
void resetStudioState();
}  // namespace sample::audio
