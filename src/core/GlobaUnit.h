#pragma once

#include <QString>

class TSQLiteTable;
class TImageList;

// Global parameters, loaded once at start from ParamConfig and read-only afterwards.
struct RDGlobaParam
{
    QString AppTitle;      // key 5, ParamDesc: caption of the main window and of message boxes
    QString ItemImagePath; // key 12: prefix of the 16 x 16 side-bar item pictures
    QString ItemType;      // key 5, ParamValue: product item code sent with error reports
    QString MType;         // always "H"
    QString UpgradeURL;    // key 18, empty when the row is missing
};

struct RDWebService
{
    QString WSDL;    // key 14
    QString URL;     // key 15
    QString Service; // key 16
    QString Port;    // key 17
};

extern RDGlobaParam GlobaParam;
extern RDWebService WebServiceParam;

// The program folder, always ending in "/"; see core/DataLocation.h for the rest.
QString ProgramDir();
void SetProgramDir(const QString &dir);

// Message box captioned with the current AppTitle, one OK button.
void MsgBox(const QString &text);
// Yes/No question box with an empty caption; true only when the user answers Yes.
bool AskYesNo(const QString &text);
// A question with two answers of their own words; true for the first.
bool AskChoice(const QString &text, const QString &first, const QString &second);

// Appends one entry to today's log file, log/yyyy-MM-dd.log under DataDir()
// (core/DataLocation.h). Raises VellumError when the file cannot be written.
void WriteLog(const QString &text);
// WriteLog for traces that must never interrupt what the program is doing: a
// log that cannot be written is passed over. False when the entry was not written.
bool TryWriteLog(const QString &text) noexcept;

// Column readers for the current row of a query result; they raise the wrapper's
// errors for an empty result, an unknown column or a table at its end.
qint64 GetFieldInt(const TSQLiteTable &table, const QString &column);
QString GetFieldStr(const TSQLiteTable &table, const QString &column);

// The n-th field (from 1) of a separator-joined text. Past the last field, or for
// n <= 0, the rest of the text; an empty n-th field yields the rest from there on.
QString GetSubStr(const QString &text, int n, const QString &separator);

inline int IfThenInt(bool condition, int a, int b) { return condition ? a : b; }
inline QString IfThenStr(bool condition, const QString &a, const QString &b) { return condition ? a : b; }

// Picture sets: P + "1.bmp", "2.bmp", "3.bmp" relative to the program folder.
bool CheckImageSet(const QString &prefix, int width, int height);
bool LoadImageSet(const QString &prefix, TImageList &list);
