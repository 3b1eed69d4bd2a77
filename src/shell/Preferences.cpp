/*
 * Holds the learner's settings in two copies: m_settings, which the setters change, and m_stored,
 * the values last read from or written to the learner file, so that save can pass both to
 * Learner::WriteSettings and then make them equal. Every setter clamps its value to the
 * StudySettings ranges. Only the text step emits a signal, and only when its value changes. The
 * theme is applied through Theme::Choose both at construction and on each setTheme, and instance()
 * returns the object constructed last.
 */
#include "shell/Preferences.h"

#include "core/AppSettings.h"
#include "core/MainDm.h"
#include "core/gui/Theme.h"

#include <QWidget>
#include <algorithm>

namespace {

// The object constructed last; its destructor clears this only when no newer object has replaced
// it.
Preferences *current = nullptr;

const QString WindowSection = QStringLiteral("Window");
const QString GeometryKey = QStringLiteral("Geometry");

} // namespace

Preferences::Preferences(TdmMain *dm, QObject *parent) : QObject(parent), m_dm(dm)
{
    // Without a data module, both copies keep the StudySettings defaults and save refuses to
    // write.
    if (m_dm)
        m_settings = m_stored = Learner::ReadSettings(*m_dm);
    Theme::Choose(Theme::ChoiceFromName(m_settings.theme));
    current = this;
}

Preferences::~Preferences()
{
    if (current == this)
        current = nullptr;
}

Preferences *Preferences::instance()
{
    return current;
}

void Preferences::setTextStep(int step)
{
    // For example, with the current step at MaxTextStep, stepText(+1) clamps back to the same
    // value and returns early, emitting nothing.
    step = std::clamp(step, Learner::StudySettings::MinTextStep, Learner::StudySettings::MaxTextStep);
    if (step == m_settings.textStep)
        return;
    m_settings.textStep = step;
    emit textStepChanged(step);
}

void Preferences::setTheme(const QString &theme)
{
    // The name goes through the choice and back, so whatever is stored is a name that ChoiceName
    // produces.
    m_settings.theme = Theme::ChoiceName(Theme::ChoiceFromName(theme));
    Theme::Choose(Theme::ChoiceFromName(m_settings.theme));
}

void Preferences::setLastShown(const QString &module, const QString &item)
{
    m_settings.lastModule = module;
    m_settings.lastItem = item;
}

void Preferences::setExamMinutesPerQuestion(double minutes)
{
    m_settings.examMinutesPerQuestion =
        std::clamp(minutes, Learner::StudySettings::MinExamMinutes, Learner::StudySettings::MaxExamMinutes);
}

void Preferences::setDailyBudget(int questions)
{
    // Zero or a negative value means the default, 0; positive values are raised to MinDailyBudget
    // or lowered to MaxDailyBudget.
    m_settings.dailyBudget =
        questions <= 0 ? 0 : std::clamp(questions, Learner::StudySettings::MinDailyBudget, Learner::StudySettings::MaxDailyBudget);
}

bool Preferences::save()
{
    if (!m_dm || !m_dm->SQLiteDB || m_dm->NeedTerminate)
        return false;
    if (!Learner::WriteSettings(*m_dm, m_settings, m_stored))
        return false;
    // m_stored is updated only after a successful write, so a failed save leaves both copies as
    // they were and the next save tries the same changes again.
    m_stored = m_settings;
    return true;
}

void Preferences::saveWindowPlace(const QWidget *window)
{
    // The geometry bytes are kept as Latin-1 hex text because the installation value is a string.
    AppSettings::setInstallationValue(WindowSection, GeometryKey, QString::fromLatin1(window->saveGeometry().toHex()));
}

bool Preferences::restoreWindowPlace(QWidget *window)
{
    const QByteArray kept = QByteArray::fromHex(AppSettings::installationValue(WindowSection, GeometryKey).toLatin1());
    // Empty when nothing was kept or the hex text did not decode; otherwise restoreGeometry
    // decides the result.
    return !kept.isEmpty() && window->restoreGeometry(kept);
}
