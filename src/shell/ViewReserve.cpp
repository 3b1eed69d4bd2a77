#include "shell/ViewReserve.h"

#include "core/gui/HtmlView.h"

#include <QTimer>
#include <QWidget>

namespace {

ViewReserve *current = nullptr;

// After a frame took the waiting view, the next one is made this long after the
// taken view's first paint, so that its load never competes with the page the
// learner has just asked for.
constexpr int RefillDelayMs = 600;

} // namespace

ViewReserve::ViewReserve(QWidget *host, QUrl templateUrl)
    : QObject(host), m_host(host), m_templateUrl(std::move(templateUrl))
{
    setObjectName(QStringLiteral("ViewReserve"));
    current = this;
}

ViewReserve::~ViewReserve()
{
    if (current == this)
        current = nullptr;
}

HtmlView *ViewReserve::takeOrMake(QWidget *parent)
{
    if (current)
        if (HtmlView *view = current->take(parent))
            return view;
    return new HtmlView(parent);
}

HtmlView *ViewReserve::take(QWidget *parent)
{
    if (!isReady())
        return nullptr;
    HtmlView *view = m_view;
    m_view = nullptr;
    view->setParent(parent);
    // The view paints once its frame shows it and has filled it.
    const QPointer<ViewReserve> self = this;
    view->whenPainted([self] {
        if (self)
            self->refillLater();
    });
    return view;
}

bool ViewReserve::isReady() const
{
    return m_view && m_view->holdsPreloaded(m_templateUrl);
}

void ViewReserve::setWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    if (!wanted && m_view) {
        m_view->deleteLater();
        m_view = nullptr;
    }
    if (wanted)
        refillLater();
}

void ViewReserve::start(int delayMs)
{
    if (m_started)
        return;
    m_started = true;
    m_scheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_scheduled = false;
        make();
    });
}

void ViewReserve::refillLater()
{
    if (!m_started || m_scheduled || !m_wanted)
        return;
    m_scheduled = true;
    QTimer::singleShot(RefillDelayMs, this, [this] {
        m_scheduled = false;
        make();
    });
}

void ViewReserve::make()
{
    if (!m_wanted || m_view)
        return;
    // A child of the host that is never shown: the engine loads the page all the same.
    m_view = new HtmlView(m_host);
    m_view->setObjectName(QStringLiteral("ViewReserveView"));
    m_view->Preload(m_templateUrl);
}
