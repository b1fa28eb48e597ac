#pragma once
// The nine sections of the work checklist form: the children of each section card, made from the
// form's checklist. s3 and s5 show the period's figures beside the targets.
#include <QList>

#include "core/json.h"
#include "theme/app_theme.h"

class QWidget;
class WorkChecklistForm;

namespace work_checklist_sections {

QList<QWidget*> s1(WorkChecklistForm* f, const AppColors& c);
QList<QWidget*> s2(WorkChecklistForm* f, const AppColors& c);
QList<QWidget*> s3(WorkChecklistForm* f, const AppColors& c, const Json& autoFigures);
QList<QWidget*> s4(WorkChecklistForm* f, const AppColors& c);
QList<QWidget*> s5(WorkChecklistForm* f, const AppColors& c, const Json& autoFigures);
QList<QWidget*> s6(WorkChecklistForm* f, const AppColors& c);
QList<QWidget*> s7(WorkChecklistForm* f, const AppColors& c);
QList<QWidget*> s8(WorkChecklistForm* f, const AppColors& c);
QList<QWidget*> s9(WorkChecklistForm* f, const AppColors& c);

}  // namespace work_checklist_sections
