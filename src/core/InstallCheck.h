#pragma once

#include <QString>
#include <QStringList>

class TdmMain;

// The files of the program folder that the program cannot do without, checked at
// start so that a damaged installation is named to the learner at once instead
// of showing empty pages or plain buttons without a word. Paths are relative to
// the program folder.
namespace InstallCheck {

// The folder of the page templates and the three templates the frames and the
// message window load.
inline const QString TemplateFolder = QStringLiteral("images/Template");
QStringList TemplatePages();

// The template pages that are not there; the folder alone when it is missing.
QStringList MissingTemplates();

// Of the picture sets (prefixes P naming P1.bmp, P2.bmp, P3.bmp) and the single
// picture files, those files that are not there, each named once, in order.
QStringList MissingPictures(const QStringList &pictureSets, const QStringList &pictureFiles);

// What the learner is told. A missing template ends the start; a missing picture
// leaves its button or title without it.
QString MissingTemplatesText(const QStringList &missing);
QString MissingPicturesText(const QStringList &missing);

// Shows and logs the missing templates; true when the start must end here.
bool ReportMissingTemplates();
// Shows and logs the missing pictures of the category tree's picture sets, the
// side-bar item pictures and the title picture of the frames; the run goes on.
void ReportMissingPictures(TdmMain &dm);

} // namespace InstallCheck
