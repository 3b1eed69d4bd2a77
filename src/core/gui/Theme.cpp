#include "core/gui/Theme.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <QList>
#include <QPair>

namespace Theme {

namespace {

// Colours that only the sheet uses, beside the shared ones of the header. In the
// sheet a colour is written @name.
const QList<QPair<QString, QColor>> &sheetColours()
{
    static const QList<QPair<QString, QColor>> colours{
        {QStringLiteral("ink"), Ink},
        {QStringLiteral("titleInk"), TitleInk},
        {QStringLiteral("rule"), Rule},
        {QStringLiteral("palePanel"), PalePanel},
        {QStringLiteral("focus"), Focus},
        {QStringLiteral("white"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("required"), QColor(Qt::red)},
        // Main window.
        {QStringLiteral("toolbarTop"), QColor(0xfb, 0xfc, 0xfc)},
        {QStringLiteral("toolbarBottom"), QColor(0xe3, 0xef, 0xf1)},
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

// Every rule names the widgets it is for, so that nothing else changes its look.
const QString Sheet = QStringLiteral(R"QSS(
/* The toolbar has the button pictures' own gradient, so that it runs on without a
   seam where the pictures end. Named by its window: the toolbar takes its margins
   and spacing when it is made, before it has a name of its own. */
#frmMain > QToolBar { border: 0; spacing: 0; padding: 0;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @toolbarTop, stop:1 @toolbarBottom); }
#tbarMain MenuButton { color: @ink; font-weight: bold; }
#stbrMain { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @statusTop, stop:1 @statusBottom); }

#pnelLeftButtom { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @sideFootTop, stop:1 @sideFootBottom);
  border-top: 1px solid @rule; }
#lablLookupTitle { color: @ink; font-weight: bold; }
/* Buttons the sheet draws whole: under a sheet the style's own focus mark does not
   show, so the keyboard focus shows as a frame of the focus colour. */
#pnelLeftButtom QPushButton, #pnelLeftButtom QToolButton { border: 1px solid @closeBorder; border-radius: 3px; padding: 2px 8px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @white, stop:1 @closeBottom); }
#pnelLeftButtom QPushButton:hover, #pnelLeftButtom QToolButton:hover { border-color: @closeHotBorder; background: @closeHot; }
#pnelLeftButtom QPushButton:pressed, #pnelLeftButtom QToolButton:pressed { background: @closePressed; }
#pnelLeftButtom QPushButton:focus, #pnelLeftButtom QToolButton:focus { border: 2px solid @focus; padding: 1px 7px; }
/* The title bar without its picture. */
#pnelRigthTop[noTitlePicture="true"] { background: @titleBar; }
#panlTopTitle { color: @titleInk; font-weight: bold; font-size: 14px; background: transparent; }
#panlShowToolBtns QCheckBox, #panlShowToolBtns QLabel { color: @titleInk; background: transparent; }
/* The indicator is drawn here, not left to the style: on this panel the style's own
   box vanishes while unchecked and unfocused. */
#panlShowToolBtns QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid @checkBorder; background: @white; }
#panlShowToolBtns QCheckBox::indicator:checked { background: @checkOn; image: none; border: 1px solid @checkOnBorder; }
#panlShowToolBtns QCheckBox:focus, #panlShowToolBtns QPushButton:focus { outline: none; border: 2px solid @focus; }
#panlShowToolBtns QPushButton { padding: 1px 8px; }

#panlGroupShow { background: @palePanel; border-top: 1px solid @rule; }
#panlGroupShow QLabel { color: @ink; }
#lblCurrGroup, #lblTotalGroup, #lblTotalWords { font-weight: bold; }
#panlGroupShow QComboBox { border: 1px solid @closeBorder; border-radius: 3px; padding: 2px 18px 2px 6px;
  background: @white; color: @ink; }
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

#frmShowMessage QFrame#rzpnl1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @messageTop, stop:1 @white); }
#frmShowMessage QWidget#panlButtom { background: transparent; }
#frmShowMessage QPushButton#bbtnFinish { border: 1px solid @closeBorder; border-radius: 4px; padding: 3px 14px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @white, stop:1 @closeBottom); }
#frmShowMessage QPushButton#bbtnFinish:hover { border-color: @closeHotBorder; background: @closeHot; }
#frmShowMessage QPushButton#bbtnFinish:pressed { background: @closePressed; }
#frmShowMessage QPushButton#bbtnFinish:focus { border: 2px solid @focus; padding: 2px 13px; }

#frmUpgrade QProgressBar#progProgress { border: 1px solid @progressBorder; border-radius: 3px; background: @palePanel; }
#frmUpgrade QProgressBar#progProgress::chunk {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @progressTop, stop:1 @progressBottom); }

QLabel[requiredMark="true"] { color: @required; }
)QSS");

} // namespace

QString StyleSheet()
{
    QString sheet = Sheet;
    // Longer names first, so that no name is taken for the start of another.
    QList<QPair<QString, QColor>> colours = sheetColours();
    std::sort(colours.begin(), colours.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, colour] : std::as_const(colours))
        sheet.replace(QLatin1Char('@') + name, colour.name());
    return sheet;
}

void Apply()
{
    qApp->setStyleSheet(StyleSheet());
}

void SetSheetProperty(QWidget *widget, const char *name, const QVariant &value)
{
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace Theme
