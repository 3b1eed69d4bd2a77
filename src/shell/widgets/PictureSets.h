#pragma once

#include <QString>
#include <optional>

class TImageList;

// Where the three pictures of one picture set sit in an image list. The k-th set
// loaded into a list occupies 3k (picture 1, the normal look), 3k + 1 (picture 2,
// under the mouse) and 3k + 2 (picture 3, pressed or selected). Toolbar buttons
// and group captions keep only the middle index and find the others from it.
struct PictureSet
{
    int normal = -1;
    int hot = -1;
    int pressed = -1;

    // The set whose picture under the mouse sits at `hot`; no pictures for -1.
    static PictureSet around(int hot);
};

// Loads picture sets one after another into an image list, numbering them from
// the first set loaded: give it an emptied list.
class PictureSetLoader final
{
public:
    explicit PictureSetLoader(TImageList &list) : m_list(list) {}

    // When the set `prefix` is complete at the list's size, appends its three
    // pictures and gives their indices; otherwise loads nothing and gives none.
    // A picture that cannot be read raises VellumError.
    std::optional<PictureSet> load(const QString &prefix);

private:
    TImageList &m_list;
    int m_loaded = 0;
};
