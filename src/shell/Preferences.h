#pragma once

#include "core/learner/StudySettings.h"

#include <QObject>

class TdmMain;
class QWidget;

// The learner's settings of the running program: the text size of the pages, the
// theme, and the module and item shown last. Read from the learner file at start
// and kept there when the run ends (or when the settings window closes); frames
// follow the text size through textStepChanged, the pages and widgets follow the
// theme through core/gui/Theme. One per run, made by ProgramSession.
class Preferences final : public QObject
{
    Q_OBJECT
public:
    explicit Preferences(TdmMain *dm, QObject *parent = nullptr);
    ~Preferences() override;

    // The run's preferences, or none before the session made them (a frame made
    // alone in a test keeps the page's own size).
    static Preferences *instance();

    const Learner::StudySettings &settings() const { return m_settings; }
    int textStep() const { return m_settings.textStep; }
    // Ctrl+= / Ctrl+- step it, Ctrl+0 sets 0; the value is kept within its range.
    void setTextStep(int step);
    void stepText(int delta) { setTextStep(m_settings.textStep + delta); }
    // "light", "dark" or "system"; applied at once to every window and page.
    void setTheme(const QString &theme);
    void setLastShown(const QString &module, const QString &item);
    // Within its range; the next timed attempt takes it.
    void setExamMinutesPerQuestion(double minutes);
    // Questions a day of 今日复习 (0: the default), within its range; the next plan takes it.
    void setDailyBudget(int questions);

    // Writes what changed since the last write into the learner file.
    bool save();

    // The main window's place on the screen, kept with the installation (vellum.ini).
    static void saveWindowPlace(const QWidget *window);
    // False when no usable place was kept.
    static bool restoreWindowPlace(QWidget *window);

signals:
    void textStepChanged(int step);

private:
    TdmMain *m_dm;
    Learner::StudySettings m_settings;
    Learner::StudySettings m_stored;
};
