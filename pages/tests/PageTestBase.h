#pragma once

#include "PageFixtures.h"
#include "TestSupport.h"

#include <QString>
#include <QVariant>
#include <memory>

class HtmlView;

// One web view showing a template page, and the ways a test looks into it and
// acts in it. Actions run inside the page (element.click(), input events), so
// the page's own handlers do the work exactly as for a learner's click.
class PageHarness
{
public:
    PageHarness();
    ~PageHarness();

    // Sets what the web engine needs before the application object exists.
    static void initMain();

    HtmlView *view() const { return m_view.get(); }
    RecordingPrompter &prompter() { return m_prompter; }

    // Loads pages/Template/<fileName> from the source tree.
    void open(const QString &fileName);
    // Loads Template.html and applies a module's writes and calls.
    void show(const Fixture::Steps &steps);

    QString js(const QString &script);
    QVariant var(const QString &name);
    // The element exists and takes up space on screen.
    bool visible(const QString &id);
    QString value(const QString &id);
    bool hasClass(const QString &id, const QString &cls);
    void click(const QString &id);

    // "r K Q L" clicks a radio button, "c K Q LETTERS" clicks check boxes,
    // "t K Q text" types into a text box (value set, input event sent).
    void answer(const QString &action);

    // Script errors the page caught and kept, and message boxes the bridge
    // showed: both empty when the page behaved.
    QString problems();

private:
    TestSupport::ProgramFolder m_folder;
    RecordingPrompter m_prompter;
    std::unique_ptr<HtmlView> m_view;
};
