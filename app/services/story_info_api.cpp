/*
 * Posts changes to an existing story as a multipart form, token and story id first.
 */
#include "services/story_info_api.h"

#include "services/form_upload.h"
#include "services/session.h"
#include "services/story_form_api.h"

QCoro::Task<ApiReply> StoryInfoApi::update(StoryInfoFields fields, qint64 storyId) {
  FormFields form{{"token", sessionToken.value_or(QString()).toUtf8()},
                  {"story_id", QByteArray::number(storyId)}};
  // Repeats are not checked for: a name given twice is sent twice.
  for (const auto& f : fields) form.append({f.first.toUtf8(), f.second.toUtf8()});
  co_return co_await uploadForm(QStringLiteral("writer_update_story_info.php"), std::move(form), std::nullopt,
                                FormLimits{0, kStudioUploadMs});
}
