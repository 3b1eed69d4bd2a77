#include "core/InstallCheck.h"

#include "core/GlobaUnit.h"
#include "core/bank/PictureReads.h"

#include <QFileInfo>

namespace InstallCheck {

namespace {

// Long lists are cut: the learner needs to know that files are missing, the
// log keeps the whole list.
QString listed(const QStringList &files)
{
    constexpr int Shown = 8;
    QStringList lines;
    for (qsizetype i = 0; i < files.size() && i < Shown; ++i)
        lines << ProgramDir() + files.at(i);
    if (files.size() > Shown)
        lines << QStringLiteral("……等 %1 个文件").arg(files.size());
    return lines.join(QLatin1Char('\n'));
}

bool present(const QString &relative)
{
    return QFileInfo::exists(ProgramDir() + relative);
}

} // namespace

QStringList TemplatePages()
{
    return {TemplateFolder + QStringLiteral("/Template.html"), TemplateFolder + QStringLiteral("/Template_Study.html"),
            TemplateFolder + QStringLiteral("/Template_ShowMessage.html")};
}

QStringList MissingTemplates()
{
    if (!QFileInfo(ProgramDir() + TemplateFolder).isDir())
        return {TemplateFolder + QLatin1Char('/')};
    QStringList missing;
    for (const QString &page : TemplatePages()) {
        if (!QFileInfo(ProgramDir() + page).isFile())
            missing << page;
    }
    return missing;
}

QStringList MissingPictures(const QStringList &pictureSets, const QStringList &pictureFiles)
{
    QStringList wanted;
    for (const QString &prefix : pictureSets) {
        if (prefix.isEmpty())
            continue;
        for (int n = 1; n <= 3; ++n)
            wanted << prefix + QString::number(n) + QStringLiteral(".bmp");
    }
    wanted << pictureFiles;
    QStringList missing;
    for (const QString &file : std::as_const(wanted)) {
        if (!missing.contains(file) && !present(file))
            missing << file;
    }
    return missing;
}

QString MissingTemplatesText(const QStringList &missing)
{
    return QStringLiteral("找不到页面模板：\n%1\n没有它，程序无法显示学习内容，现在将关闭。请重新安装本程序。").arg(listed(missing));
}

QString MissingPicturesText(const QStringList &missing)
{
    return QStringLiteral("找不到图片文件：\n%1\n程序照常运行，缺少图片的按钮以文字显示。请重新安装本程序以恢复图片。").arg(listed(missing));
}

bool ReportMissingTemplates()
{
    const QStringList missing = MissingTemplates();
    if (missing.isEmpty())
        return false;
    const QString text = MissingTemplatesText(missing);
    MsgBox(text);
    TryWriteLog(text);
    return true;
}

void ReportMissingPictures(TdmMain &dm)
{
    QStringList sets = Bank::TreePictureSets(dm).value_or(QStringList());
    sets << GlobaParam.ItemImagePath;
    const QStringList missing = MissingPictures(sets, {QStringLiteral("images/ShellFrame/MainContentTitle.jpg")});
    if (missing.isEmpty())
        return;
    MsgBox(MissingPicturesText(missing));
    TryWriteLog(QStringLiteral("Missing pictures: ") + missing.join(QStringLiteral(", ")));
}

} // namespace InstallCheck
