/*
 * Keeps the program's two colour forms and switches between them. Choose is the entry point: it
 * records the platform's palette and settles light or dark from the choice or the desktop. It then
 * writes that form into the header's named colours, sets the application palette, and rebuilds the
 * style sheet by filling each @name in Sheet from sheetColours, with darkColours overriding in the
 * dark form. It signals Changes() when the form flips. The flag darkInUse is the shared state that
 * StyleSheet, FramePicture and IsDark read, and the colour tables are function statics that copy
 * whatever the header's colours hold on their first call.
 */
#include "core/gui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <QList>
#include <QPair>

namespace Theme {

namespace {

// The dark form turns lightness L into Floor + Span * (1 - L): the lightest
// grounds land a little above black, near the dark window colours, and the
// darkest inks a little below white, so that neither glares.
constexpr float DarkFloor = 0.10f;
// Worked through: white (L = 1) becomes L = 0.10, black (L = 0) becomes 0.92, and a mid grey at
// 0.5 becomes 0.51. Applying the mapping twice does not give the input back: 1 becomes 0.10 and
// then 0.838.
constexpr float DarkSpan = 0.82f;

// Turns one pixel's lightness over through HSL while keeping its hue, saturation and alpha, so a
// transparent pixel stays transparent.
QRgb darkFormOf(QRgb pixel)
{
    float h = 0, s = 0, l = 0, a = 0;
    QColor::fromRgba(pixel).getHslF(&h, &s, &l, &a);
    return QColor::fromHslF(h, s, DarkFloor + DarkSpan * (1.0f - l), a).rgba();
}

// The toolbar's ground is the gradient of the bank's button pictures (see the
// sheet); the program's own entries share these colours.
const QColor ToolbarTop(0xfb, 0xfc, 0xfc);
// The toolbar and entry colours are constants outside the tables because both tables read them,
// the dark table through DarkFormOf.
const QColor ToolbarBottom(0xe3, 0xef, 0xf1);
// The hot entry's gradient begins with the toolbar's bottom colour, so changing ToolbarBottom
// changes both, in both forms.
const QColor EntryHotTop = ToolbarBottom;
const QColor EntryHotBottom(0xcf, 0xe4, 0xe9);
const QColor EntryOnTop(0x3b, 0x6e, 0xa5);
const QColor EntryOnBottom(0x2a, 0x56, 0x88);

// Colours that only the sheet uses, beside the shared ones of the header. In the
// sheet a colour is written @name.
const QList<QPair<QString, QColor>> &sheetColours()
{
    // Filled once, on the first StyleSheet call, with the values the header's colours hold then;
    // later changes to Ink and the others reach the sheet only through darkColours. The names must
    // match the @name tokens in Sheet exactly, and a token with no entry stays in the sheet as
    // written.
    static const QList<QPair<QString, QColor>> colours{
        {QStringLiteral("ink"), Ink},
        {QStringLiteral("titleInk"), TitleInk},
        {QStringLiteral("rule"), Rule},
        {QStringLiteral("palePanel"), PalePanel},
        {QStringLiteral("focus"), Focus},
        {QStringLiteral("white"), QColor(0xff, 0xff, 0xff)},
        // Backgrounds of controls and the end of the message window's gradient.
        {QStringLiteral("field"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("fieldTop"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("messageBottom"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("required"), QColor(Qt::red)},
        // Main window.
        {QStringLiteral("toolbarTop"), ToolbarTop},
        {QStringLiteral("toolbarBottom"), ToolbarBottom},
        // The program's own toolbar entries: under the mouse, and chosen.
        {QStringLiteral("entryHotTop"), EntryHotTop},
        {QStringLiteral("entryHotBottom"), EntryHotBottom},
        {QStringLiteral("entryOnTop"), EntryOnTop},
        {QStringLiteral("entryOnBottom"), EntryOnBottom},
        {QStringLiteral("entryOnInk"), ChosenEntryInk},
        {QStringLiteral("statusTop"), QColor(0xe9, 0xf0, 0xf7)},
        {QStringLiteral("statusBottom"), QColor(0xd3, 0xe0, 0xee)},
        // Study frame.
        {QStringLiteral("sideFootTop"), BandTop},
        {QStringLiteral("sideFootBottom"), QColor(0xd6, 0xe2, 0xef)},
        {QStringLiteral("titleBar"), QColor(0x3b, 0x6e, 0xa5)},
        {QStringLiteral("checkBorder"), QColor(0x4a, 0x6a, 0x8c)},
        {QStringLiteral("checkOn"), QColor(0x2f, 0x6d, 0xb5)},
        {QStringLiteral("checkOnBorder"), QColor(0x1f, 0x4f, 0x8a)},
        // Study plan: the countdown panel.
        {QStringLiteral("examTop"), QColor(0x2f, 0x6f, 0x9f)},
        {QStringLiteral("examMiddle"), QColor(0x1f, 0x4f, 0x7a)},
        {QStringLiteral("examBottom"), QColor(0x16, 0x3a, 0x5c)},
        {QStringLiteral("examText"), QColor(0xdc, 0xe9, 0xf5)},
        {QStringLiteral("gold"), QColor(0xf4, 0xc5, 0x42)},
        {QStringLiteral("goldHot"), QColor(0xff, 0xd7, 0x5e)},
        // Message window.
        {QStringLiteral("messageTop"), QColor(0xd6, 0xe3, 0xf3)},
        {QStringLiteral("closeBorder"), QColor(0x9d, 0xb4, 0xd3)},
        {QStringLiteral("closeBottom"), QColor(0xe4, 0xec, 0xf7)},
        {QStringLiteral("closeHotBorder"), QColor(0x4f, 0x7f, 0xbf)},
        {QStringLiteral("closeHot"), QColor(0xee, 0xf4, 0xfc)},
        {QStringLiteral("closePressed"), QColor(0xd3, 0xe1, 0xf3)},
        // Upgrade window.
        {QStringLiteral("progressBorder"), QColor(0x7a, 0x9c, 0xc6)},
        {QStringLiteral("progressTop"), QColor(0x9f, 0xd0, 0xff)},
        {QStringLiteral("progressBottom"), QColor(0x2f, 0x7f, 0xd8)},
    };
    return colours;
}

// The dark form: the same roles, a dark ground and light ink. Colours not named
// here serve both forms: the focus, the gold of the countdown, and the title bar's
// ink and ground, which stand with the bank's title picture.
const QHash<QString, QColor> &darkColours()
{
    // Read by StyleSheet only in the dark form. A name missing here keeps its sheetColours value,
    // which is how focus, white, titleInk, titleBar, gold, goldHot, the exam colours and the
    // progress chunk's gradient stay the same in both forms.
    static const QHash<QString, QColor> colours{
        {QStringLiteral("ink"), QColor(0xd6, 0xe4, 0xf5)},
        {QStringLiteral("rule"), QColor(0x3a, 0x4a, 0x5e)},
        {QStringLiteral("palePanel"), QColor(0x1e, 0x26, 0x31)},
        {QStringLiteral("field"), QColor(0x16, 0x1b, 0x22)},
        {QStringLiteral("fieldTop"), QColor(0x34, 0x3d, 0x4a)},
        {QStringLiteral("messageBottom"), QColor(0x1b, 0x20, 0x27)},
        {QStringLiteral("required"), QColor(0xff, 0x7b, 0x7b)},
        // The toolbar and its entries as the bank's pictures show in the dark form,
        // so that the strip of pictures runs on without a seam.
        {QStringLiteral("toolbarTop"), DarkFormOf(ToolbarTop)},
        {QStringLiteral("toolbarBottom"), DarkFormOf(ToolbarBottom)},
        {QStringLiteral("entryHotTop"), DarkFormOf(EntryHotTop)},
        {QStringLiteral("entryHotBottom"), DarkFormOf(EntryHotBottom)},
        {QStringLiteral("entryOnTop"), DarkFormOf(EntryOnTop)},
        {QStringLiteral("entryOnBottom"), DarkFormOf(EntryOnBottom)},
        {QStringLiteral("entryOnInk"), DarkFormOf(ChosenEntryInk)},
        {QStringLiteral("statusTop"), QColor(0x24, 0x2b, 0x34)},
        {QStringLiteral("statusBottom"), QColor(0x1a, 0x1f, 0x26)},
        {QStringLiteral("sideFootTop"), QColor(0x26, 0x2e, 0x39)},
        {QStringLiteral("sideFootBottom"), QColor(0x1c, 0x22, 0x2a)},
        {QStringLiteral("checkBorder"), QColor(0x8a, 0xa6, 0xc4)},
        {QStringLiteral("checkOn"), QColor(0x5a, 0x96, 0xe0)},
        {QStringLiteral("checkOnBorder"), QColor(0x9c, 0xc2, 0xf0)},
        {QStringLiteral("messageTop"), QColor(0x23, 0x30, 0x42)},
        {QStringLiteral("closeBorder"), QColor(0x4c, 0x5d, 0x73)},
        {QStringLiteral("closeBottom"), QColor(0x26, 0x2d, 0x37)},
        {QStringLiteral("closeHotBorder"), QColor(0x6f, 0x9f, 0xdf)},
        {QStringLiteral("closeHot"), QColor(0x33, 0x3f, 0x4f)},
        {QStringLiteral("closePressed"), QColor(0x1f, 0x27, 0x31)},
        {QStringLiteral("progressBorder"), QColor(0x4c, 0x6a, 0x90)},
    };
    return colours;
}

// False until the first Choose, so before it StyleSheet gives the light form and FramePicture
// returns pictures unchanged.
bool darkInUse = false;

// The named colours of the header, per form: light first, dark second.
struct NamedColour
{
    // Points at one of the header's inline colours, which Choose overwrites in place with the
    // light or dark value.
    QColor *colour;
    QColor light;
    QColor dark;
};
QList<NamedColour> &namedColours()
{
    // Built on the first call, which only Choose makes, after lightPalette and before it writes
    // any colour. The light values are therefore the header's initial ones, and the dark value of
    // ChosenEntryInk is computed from its light value. A header colour not listed here, such as
    // Focus, keeps one value in both forms.
    static QList<NamedColour> colours{
        {&Ink, Ink, QColor(0xd6, 0xe4, 0xf5)},
        // The title stands on the bank's title picture, which keeps its colours.
        {&TitleInk, TitleInk, TitleInk},
        {&Rule, Rule, QColor(0x3a, 0x4a, 0x5e)},
        {&PalePanel, PalePanel, QColor(0x1e, 0x26, 0x31)},
        {&FocusInner, FocusInner, QColor(0xf0, 0xf4, 0xfa)},
        {&BandTop, BandTop, QColor(0x2a, 0x33, 0x3f)},
        {&BandBottom, BandBottom, QColor(0x22, 0x2a, 0x34)},
        {&BandHotTop, BandHotTop, QColor(0x33, 0x46, 0x5e)},
        {&BandHotBottom, BandHotBottom, QColor(0x2a, 0x3b, 0x50)},
        {&ChosenEntryInk, ChosenEntryInk, DarkFormOf(ChosenEntryInk)},
        {&LetterChosen, LetterChosen, QColor(0xff, 0x7b, 0x7b)},
        {&LetterOther, LetterOther, QColor(0xe6, 0xe9, 0xee)},
        {&LetterFocus, LetterFocus, QColor(0x7f, 0xb0, 0xff)},
    };
    return colours;
}

// Sets the roles the program's widgets use; any role not set here keeps what QPalette's default
// constructor gives it.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x1e, 0x23, 0x2b), base(0x16, 0x1a, 0x20), text(0xe6, 0xe9, 0xee), muted(0x8c, 0x95, 0xa1);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x22, 0x28, 0x31));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2a, 0x30, 0x39));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x7b, 0x7b));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x2a, 0x30, 0x39));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Light, QColor(0x3a, 0x42, 0x4e));
    p.setColor(QPalette::Midlight, QColor(0x30, 0x37, 0x42));
    p.setColor(QPalette::Mid, QColor(0x26, 0x2c, 0x35));
    p.setColor(QPalette::Dark, QColor(0x12, 0x15, 0x1a));
    p.setColor(QPalette::Shadow, Qt::black);
    // Disabled text in all three text roles takes the muted colour, the same one used for
    // placeholder text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

// The palette the application had before the first choice: the light form.
QPalette &lightPalette()
{
    // Copied on the first call, which Choose makes before it ever sets a palette, so this holds
    // the platform's own palette for the rest of the run; DesktopPrefersDark reads its window
    // colour for that reason.
    static QPalette palette = QApplication::palette();
    return palette;
}

// Every rule names the widgets it is for, so that nothing else changes its look.
const QString Sheet = QStringLiteral(R"QSS(
/* The toolbar has the button pictures' own gradient, so that it runs on without a
   seam where the pictures end. Named by its window: the toolbar takes its margins
   and spacing when it is made, before it has a name of its own. */
#frmMain > QToolBar { border: 0; spacing: 0; padding: 0;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @toolbarTop, stop:1 @toolbarBottom); }
#tbarMain MenuButton { color: @ink; font-weight: bold; }
/* The program's own entries: a picture above the caption, like the bank's buttons. */
#tbarMain QToolButton[toolEntry="true"] { color: @ink; font-size: 14px; border: 0; padding: 4px 0 2px 0;
  background: transparent; }
#tbarMain QToolButton[toolEntry="true"]:hover { border: 1px solid @rule; border-radius: 5px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @entryHotTop, stop:1 @entryHotBottom); }
#tbarMain QToolButton[toolEntry="true"]:checked { color: @entryOnInk; font-weight: bold; border: 0;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @entryOnTop, stop:1 @entryOnBottom); }
#tbarMain QToolButton[toolEntry="true"]:focus { border: 3px solid @focus; padding: 1px 0 0 0; }
#stbrMain { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @statusTop, stop:1 @statusBottom); }

#pnelLeftButtom { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @sideFootTop, stop:1 @sideFootBottom);
  border-top: 1px solid @rule; }
#lablLookupTitle { color: @ink; font-weight: bold; }
/* Buttons the sheet draws whole: under a sheet the style's own focus mark does not
   show, so the keyboard focus shows as a frame of the focus colour. */
#pnelLeftButtom QPushButton, #pnelLeftButtom QToolButton { border: 1px solid @closeBorder; border-radius: 3px; padding: 2px 8px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @fieldTop, stop:1 @closeBottom); }
#pnelLeftButtom QPushButton:hover, #pnelLeftButtom QToolButton:hover { border-color: @closeHotBorder; background: @closeHot; }
#pnelLeftButtom QPushButton:pressed, #pnelLeftButtom QToolButton:pressed { background: @closePressed; }
#pnelLeftButtom QPushButton:focus, #pnelLeftButtom QToolButton:focus { border: 2px solid @focus; padding: 1px 7px; }
/* The title bar without its picture. */
#pnelRigthTop[noTitlePicture="true"] { background: @titleBar; }
#panlTopTitle { color: @titleInk; font-weight: bold; font-size: 14px; background: transparent; }
#panlShowToolBtns QCheckBox, #panlShowToolBtns QLabel { color: @titleInk; background: transparent; }
/* The indicator is drawn here, not left to the style: on this panel the style's own
   box vanishes while unchecked and unfocused. */
#panlShowToolBtns QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid @checkBorder; background: @field; }
#panlShowToolBtns QCheckBox::indicator:checked { background: @checkOn; image: none; border: 1px solid @checkOnBorder; }
#panlShowToolBtns QCheckBox:focus, #panlShowToolBtns QPushButton:focus { outline: none; border: 2px solid @focus; }
#panlShowToolBtns QPushButton { padding: 1px 8px; }

#panlGroupShow { background: @palePanel; border-top: 1px solid @rule; }
#panlGroupShow QLabel { color: @ink; }
#lblCurrGroup, #lblTotalGroup, #lblTotalWords { font-weight: bold; }
#panlGroupShow QComboBox { border: 1px solid @closeBorder; border-radius: 3px; padding: 2px 18px 2px 6px;
  background: @field; color: @ink; }
#panlGroupShow QComboBox:focus { border: 2px solid @focus; padding: 1px 17px 1px 5px; }

#imgExam { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @examTop, stop:0.55 @examMiddle, stop:1 @examBottom); }
#img1 { color: @examMiddle; background: @gold; border-radius: 28px; font-size: 26px; font-weight: bold; }
#lblDaysBefore, #lblDaysAfter { color: @examText; font-size: 15px; background: transparent; }
#lblLeaveDays { color: @white; background: transparent; }
#bbtnSetExamTime { color: @examBottom; background: @gold; border: none; border-radius: 4px; padding: 7px 10px;
  font-weight: bold; }
#bbtnSetExamTime:hover { background: @goldHot; }
#bbtnSetExamTime:focus { outline: none; border: 2px solid @white; }
#frmSetExamTime #lblTip { color: @ink; font-weight: bold; }

#frmShowMessage QFrame#rzpnl1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @messageTop, stop:1 @messageBottom); }
#frmShowMessage QWidget#panlButtom { background: transparent; }
#frmShowMessage QPushButton#bbtnFinish { border: 1px solid @closeBorder; border-radius: 4px; padding: 3px 14px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @fieldTop, stop:1 @closeBottom); }
#frmShowMessage QPushButton#bbtnFinish:hover { border-color: @closeHotBorder; background: @closeHot; }
#frmShowMessage QPushButton#bbtnFinish:pressed { background: @closePressed; }
#frmShowMessage QPushButton#bbtnFinish:focus { border: 2px solid @focus; padding: 2px 13px; }

#frmUpgrade QProgressBar#progProgress { border: 1px solid @progressBorder; border-radius: 3px; background: @palePanel; }
#frmUpgrade QProgressBar#progProgress::chunk {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @progressTop, stop:1 @progressBottom); }

QLabel[requiredMark="true"] { color: @required; }
)QSS");

} // namespace

// Builds the sheet text anew on each call from the form in use. Nothing is cached, so a change to
// darkInUse shows at the next call.
QString StyleSheet()
{
    QString sheet = Sheet;
    // Longer names first, so that no name is taken for the start of another.
    QList<QPair<QString, QColor>> colours = sheetColours();
    // In the dark form each entry takes its darkColours value where one exists and keeps its own
    // otherwise; only the local copy is edited, never the static table.
    if (darkInUse) {
        for (auto &[name, colour] : colours)
            colour = darkColours().value(name, colour);
    }
    // Worked through: if "field" were replaced before "fieldTop", @fieldTop would become the field
    // colour followed by the letters Top. Names of equal length cannot be prefixes of one another,
    // so their order does not matter.
    std::sort(colours.begin(), colours.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // QColor::name() gives #rrggbb without alpha, so any alpha a colour has is dropped in the
    // sheet.
    for (const auto &[name, colour] : std::as_const(colours))
        sheet.replace(QLatin1Char('@') + name, colour.name());
    return sheet;
}

void Apply()
{
    // Setting the sheet on the application restyles every existing widget as well as those made
    // later.
    qApp->setStyleSheet(StyleSheet());
}

// System, and any value outside the three listed, yields "system".
QString ChoiceName(Choice choice)
{
    switch (choice) {
    case Choice::Light:
        return QStringLiteral("light");
    case Choice::Dark:
        return QStringLiteral("dark");
    case Choice::System:
        break;
    }
    return QStringLiteral("system");
}

// Matching is exact and case-sensitive, so "Dark" gives System. ChoiceFromName(ChoiceName(c))
// returns c for each of the three choices.
Choice ChoiceFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return Choice::Light;
    if (name == QLatin1String("dark"))
        return Choice::Dark;
    return Choice::System;
}

// The tests run in order (palette, then GTK_THEME, then the settings text) and any one returns
// true on its own; the result is false only when all three say nothing.
bool PrefersDark(const QColor &paletteWindow, const QString &gtkThemeVariable, const QString &gtkSettingsText)
{
    // An invalid colour is skipped. Lightness below 0.5 counts as dark, so a window colour of
    // exactly 0.5 does not.
    if (paletteWindow.isValid() && paletteWindow.lightnessF() < 0.5)
        return true;
    // Compared at the end of the value and ignoring case, so "Adwaita:Dark" counts but a name that
    // merely contains dark elsewhere does not.
    if (gtkThemeVariable.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive))
        return true;
    // Static, so it is compiled once. With MultilineOption the anchors match each line, so the key
    // may sit on any line with spaces around '='. Only 1 or true count, so 0, false or a missing
    // key give false.
    static const QRegularExpression preferDark(
        QStringLiteral("^\\s*gtk-application-prefer-dark-theme\\s*=\\s*(1|true)\\s*$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return preferDark.match(gtkSettingsText).hasMatch();
}

bool DesktopPrefersDark()
{
    QString gtkSettings;
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, as the XDG base directory rule
    // gives.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    QFile file(configHome + QStringLiteral("/gtk-3.0/settings.ini"));
    // size() is 0 for a missing file, so the open then fails and the settings stay empty. A file
    // of 64 KiB or more is not read at all.
    if (file.size() < 64 * 1024 && file.open(QIODevice::ReadOnly))
        gtkSettings = QString::fromUtf8(file.readAll());
    // The palette the platform gave, not one this program set.
    return PrefersDark(lightPalette().color(QPalette::Window), qEnvironmentVariable("GTK_THEME"), gtkSettings);
}

bool Choose(Choice choice)
{
    lightPalette(); // kept before the first change
    // System asks the desktop afresh on every call; Light and Dark never look at it.
    const bool dark = choice == Choice::Dark || (choice == Choice::System && DesktopPrefersDark());
    // Compared with the form before this call, so a first call with Light finds darkInUse already
    // false and emits nothing.
    const bool changed = dark != darkInUse;
    darkInUse = dark;
    // Every listed header colour is rewritten on each call, even when the form did not change, so
    // painting code that reads Ink and the rest sees the form in use.
    for (const NamedColour &named : namedColours())
        *named.colour = dark ? named.dark : named.light;
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    Apply();
    // Only a flip signals Changes(), so its listeners, open pages among them (see HtmlView), redo
    // their colours once per change of form.
    if (changed)
        emit Changes()->changed(dark);
    return dark;
}

bool IsDark()
{
    return darkInUse;
}

QColor DarkFormOf(const QColor &colour)
{
    return QColor::fromRgba(darkFormOf(colour.rgba()));
}

QImage FramePicture(const QImage &picture)
{
    // The light form and a null picture pass through as given and leave the store untouched.
    if (!darkInUse || picture.isNull())
        return picture;
    // Kept by the picture's key: a toolbar repaints its pictures on every hover.
    // The bank names some dozens of such pictures; a list read anew brings new
    // keys, so the store is emptied when it grows past any bank's count.
    static QHash<qint64, QImage> darkForms;
    // Copies of an unchanged image share a cacheKey, and modifying an image changes it. A
    // repainted toolbar picture therefore hits the store, while an edited one is converted anew.
    if (const auto found = darkForms.constFind(picture.cacheKey()); found != darkForms.cend())
        return *found;
    // Past 1024 entries the whole store is dropped at once rather than trimmed. Entries are kept
    // across theme switches.
    if (darkForms.size() > 1024)
        darkForms.clear();
    // ARGB32 holds one non-premultiplied QRgb per pixel, which is what darkFormOf takes and what
    // the scan-line cast below relies on.
    QImage dark = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dark.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(dark.scanLine(y));
        for (int x = 0; x < dark.width(); ++x)
            line[x] = darkFormOf(line[x]);
    }
    // Stored under the source picture's key, not the dark copy's, so the lookup above finds it
    // next time.
    darkForms.insert(picture.cacheKey(), dark);
    return dark;
}

Notifier *Changes()
{
    // Made on the first call and never deleted, so the pointer stays valid for the whole run.
    static Notifier *const notifier = new Notifier;
    return notifier;
}

void SetSheetProperty(QWidget *widget, const char *name, const QVariant &value)
{
    widget->setProperty(name, value);
    // A rule with a property selector such as [requiredMark="true"] is matched when the widget is
    // polished, so setting the property alone leaves the old look. Unpolishing and polishing makes
    // the style match the rules again, and update schedules the repaint.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace Theme
