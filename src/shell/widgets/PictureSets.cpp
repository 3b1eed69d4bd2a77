#include "shell/widgets/PictureSets.h"

#include "core/GlobaUnit.h"
#include "core/ImageList.h"

PictureSet PictureSet::around(int hot)
{
    if (hot == -1)
        return {};
    return {hot - 1, hot, hot + 1};
}

std::optional<PictureSet> PictureSetLoader::load(const QString &prefix)
{
    if (!CheckImageSet(prefix, m_list.width(), m_list.height()) || !LoadImageSet(prefix, m_list))
        return std::nullopt;
    const PictureSet set = PictureSet::around(3 * m_loaded + 1);
    ++m_loaded;
    return set;
}
