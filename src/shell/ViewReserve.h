#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class HtmlView;
class QWidget;

// One web view made and loaded with the study frames' template while the program
// is idle, for the next module frame to take: the page, its renderer side and the
// template's load are the largest part of a module's first opening, and are then
// paid before the learner's click instead of after it. The main window keeps one
// reserve while modules remain that were never opened; a frame made without it
// (or before its view is ready) makes its own view as before.
class ViewReserve final : public QObject
{
    Q_OBJECT

public:
    // `host` holds the waiting view, unseen; `templateUrl` is what it loads.
    ViewReserve(QWidget *host, QUrl templateUrl);
    ~ViewReserve() override;

    // The waiting view, handed over to `parent`, or a new view when none is ready.
    // The view that leaves the reserve is replaced at the next idle moment while
    // the reserve is wanted.
    static HtmlView *takeOrMake(QWidget *parent);

    // Whether a view should wait: off once every module has its frame, which
    // releases the waiting view.
    void setWanted(bool wanted);
    // Starts making views: the first one after `delayMs`, when the first page has
    // been painted and the learner is reading it.
    void start(int delayMs);
    // Whether a loaded view waits to be taken.
    bool isReady() const;

private:
    HtmlView *take(QWidget *parent);
    void refillLater();
    void make();

    QWidget *m_host;
    QUrl m_templateUrl;
    QPointer<HtmlView> m_view;
    bool m_wanted = true;
    bool m_started = false;
    bool m_scheduled = false;
};
