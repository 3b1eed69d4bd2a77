#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>

#include <functional>

class HtmlView;

// The one road from the program into a page. The calls are synchronous: those
// that need a finished page wait for it while the user interface keeps processing
// events (so other handlers, and nested bridge calls, may run inside a wait).
//
// Errors: WBSetInnerText, WBSetInnerHTML and WBRunScript show the error with
// MsgBox and return normally; WBLoadHTML, WBGetScriptVar and WBSetScriptVar
// raise VellumError to the caller.

// Replaces the view's document with the HTML text. Lines are re-joined with
// CR LF and a final line break is always present. Does not wait for the load.
void WBLoadHTML(HtmlView *view, const QString &html);

// Waits until the page is complete, then sets the element's innerText / innerHTML.
void WBSetInnerText(HtmlView *view, const QString &id, const QString &text);
void WBSetInnerHTML(HtmlView *view, const QString &id, const QString &html);

// Waits until the page is complete, then runs the statement as JavaScript in the
// page's global scope. On success the statement's value (as text) is stored in
// *result when given and true is returned; on error *result is left unchanged.
bool WBRunScript(HtmlView *view, const QString &script, QString *result = nullptr);

// Runs the statement as WBRunScript does and, in the same call, reads the page
// variables named once it has run, so that no frame of the page is painted
// between the two. False, after MsgBox, when the statement fails or a variable
// is missing; *result and *values are then left unchanged.
bool WBRunScriptThenRead(HtmlView *view, const QString &script, const QStringList &names, QString *result,
                         QVariantMap *values);

// One write or call of a batch for WBApplyWrites.
struct WBWrite
{
    enum Kind { InnerHtml, InnerText, Script, Var };
    Kind kind;
    QString target; // element id, script, or variable name
    QVariant value; // markup, text or the variable's value; unused for Script
};

// Waits until the page is complete, then makes the writes in order within one
// script, so the page styles, lays out and paints once for all of them instead
// of once per write. A write that fails does not stop the ones after it; each
// failure is shown with MsgBox, as the single calls above show theirs.
void WBApplyWrites(HtmlView *view, const QList<WBWrite> &writes);

// Reads / writes a global variable of the page (declared with var). No wait.
QVariant WBGetScriptVar(HtmlView *view, const QString &name);
void WBSetScriptVar(HtmlView *view, const QString &name, const QVariant &value);

// Waits (processing events) until the view's ready state reaches the given value.
void WBWaitForState(HtmlView *view, int state);

// Sees every write and call that goes into a page through the bridge, in order:
// kind "InnerHtml", "InnerText", "Script" or "Var", the element id, script or
// variable name, and the value. Reads are not reported. Benchmarks and tests use
// it to see what a frame sends; an empty function removes the observer.
using WBObserver = std::function<void(const QString &kind, const QString &target, const QVariant &value)>;
void WBSetObserver(WBObserver observer);
