#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

class QImage;
class QWidget;

// The program's colours, by name, and the one style sheet built from them, in a
// light and a dark form with the same colour roles. The sheet is applied to the
// whole application before the first window is made and again when the learner
// changes the theme; widgets that paint themselves take their colours from here
// when they paint (the named colours below hold the form in use), and every
// HtmlView gives its page the form in use (see HtmlView).
namespace Theme {

// The learner's choice; System follows the desktop.
enum class Choice { Light, Dark, System };
QString ChoiceName(Choice choice); // "light", "dark", "system"
// The choice named by the text; System for anything else.
Choice ChoiceFromName(const QString &name);

// Whether the desktop asks for dark windows. Qt 6.4 has no colour-scheme hint:
// the desktop's palette decides when its window colour is dark; else the GTK
// theme name of the environment ("Adwaita:dark"), else GTK's own setting
// (gtk-application-prefer-dark-theme in gtk-3.0/settings.ini).
bool DesktopPrefersDark();
// The rule above on given inputs, so that it can be checked without a desktop.
bool PrefersDark(const QColor &paletteWindow, const QString &gtkThemeVariable, const QString &gtkSettingsText);

// Applies the choice: the colours below, the application's palette and sheet,
// and (through Changes()) every open page. Returns whether the dark form is in use.
bool Choose(Choice choice);
bool IsDark();

// Tells who shows colours that the theme in use changed.
class Notifier final : public QObject
{
    Q_OBJECT
signals:
    void changed(bool dark);
};
Notifier *Changes();

// The named colours hold the form in use; Choose() sets them.
// Text on the light panels: toolbar captions, headings, group captions.
inline QColor Ink{0x1f, 0x3b, 0x5c};
// The title of the page and the tool buttons beside it.
inline QColor TitleInk{0x16, 0x32, 0x4f};
// Thin rules between panels.
inline QColor Rule{0xb8, 0xc8, 0xda};
// Pale panels behind the side bar's controls.
inline QColor PalePanel{0xf4, 0xf7, 0xfb};
// The keyboard focus on buttons: an orange frame, and inside it a dark one where
// the button shows a picture, so that it is seen on light and dark pictures alike.
inline QColor Focus{0xff, 0x8c, 0x00};
inline QColor FocusInner{0x10, 0x20, 0x40};

// Group captions without pictures: a quiet band, darker while open or hot.
inline QColor BandTop{0xee, 0xf3, 0xf9};
inline QColor BandBottom{0xdc, 0xe6, 0xf1};
inline QColor BandHotTop{0xd6, 0xe6, 0xf5};
inline QColor BandHotBottom{0xbf, 0xd5, 0xec};

// The ink of a program's own toolbar entry (学习统计) while it is chosen: its
// caption's (set in the sheet) and its picture's.
inline QColor ChosenEntryInk{Qt::white};

// The vocabulary letters: the chosen letter red, the others black, and a blue
// focus frame that neither colour can be mistaken for.
inline QColor LetterChosen{Qt::red};
inline QColor LetterOther{Qt::black};
inline QColor LetterFocus{0x1f, 0x5f, 0xbf};

// The bank's pictures of the program's frame (toolbar buttons, group captions,
// side-bar item icons) are drawn for a light window. The dark form shows them with
// their lightness turned over, hue and saturation kept: a light ground with dark
// ink becomes a dark ground with light ink, and the picture of a chosen button,
// dark in the light form, becomes the light one that stands out. The light form
// shows them as they are. Pictures in the pages (the questions') are not touched.
QImage FramePicture(const QImage &picture);
// One colour as FramePicture gives it in the dark form, so that what the program
// draws itself beside those pictures can match them.
QColor DarkFormOf(const QColor &colour);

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
