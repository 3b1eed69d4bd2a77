#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

class QWidget;

// The program's colours, by name, and the one style sheet built from them. The
// sheet is applied to the whole application once, before the first window is
// made; widgets that paint themselves take their colours from here.
namespace Theme {

// Text on the light panels: toolbar captions, headings, group captions.
inline const QColor Ink{0x1f, 0x3b, 0x5c};
// The title of the page and the tool buttons beside it.
inline const QColor TitleInk{0x16, 0x32, 0x4f};
// Thin rules between panels.
inline const QColor Rule{0xb8, 0xc8, 0xda};
// Pale panels behind the side bar's controls.
inline const QColor PalePanel{0xf4, 0xf7, 0xfb};
// The keyboard focus on buttons: an orange frame, and inside it a dark one where
// the button shows a picture, so that it is seen on light and dark pictures alike.
inline const QColor Focus{0xff, 0x8c, 0x00};
inline const QColor FocusInner{0x10, 0x20, 0x40};

// Group captions without pictures: a quiet band, darker while open or hot.
inline const QColor BandTop{0xee, 0xf3, 0xf9};
inline const QColor BandBottom{0xdc, 0xe6, 0xf1};
inline const QColor BandHotTop{0xd6, 0xe6, 0xf5};
inline const QColor BandHotBottom{0xbf, 0xd5, 0xec};

// The vocabulary letters: the chosen letter red, the others black, and a blue
// focus frame that neither colour can be mistaken for.
inline const QColor LetterChosen{Qt::red};
inline const QColor LetterOther{Qt::black};
inline const QColor LetterFocus{0x1f, 0x5f, 0xbf};

// The style sheet of the whole program, with every colour filled in.
QString StyleSheet();
// Gives the running application the style sheet.
void Apply();
// Sets a property that the sheet reads and has the widget styled again.
void SetSheetProperty(QWidget *widget, const char *name, const QVariant &value);

// Dynamic properties the sheet reads.
// On the title bar (`pnelRigthTop`): true when the title picture is missing.
inline constexpr char NoTitlePicture[] = "noTitlePicture";
// On a label: marks a field that must be filled in.
inline constexpr char RequiredMark[] = "requiredMark";

} // namespace Theme
