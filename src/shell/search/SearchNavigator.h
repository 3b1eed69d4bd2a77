#pragma once

#include "core/search/SearchIndex.h"

class TfrmMain;

// Opens a search result the way a learner would get there: the module's toolbar
// button, the side-bar group and item (through the frame's own item click, so a
// module still asks before answers are lost), then the question brought into
// view, the lesson's tab chosen, or the word's entry shown. False when the
// result's place no longer exists or the learner kept the page shown.
bool OpenSearchHit(TfrmMain &main, const Search::Hit &hit);

// Opens an item of a module (a chapter of the chapter module) for practice, the
// same way: its toolbar button, its group, its item's own click. False when the
// item no longer exists (the learner is told) or the learner kept the page shown.
bool OpenModuleItem(TfrmMain &main, const QString &moduleKey, qint64 groupId, qint64 itemId);
