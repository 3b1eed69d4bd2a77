/*
 * Converts the learner's study settings to and from key/value rows of the learner file, and reads
 * and writes them through the run's data module. SettingsFromRows checks each stored value and
 * keeps the default for anything unusable, while RowsOf writes every field as text. WriteSettings
 * compares the row sets of the new and stored settings and writes only the changed keys in one
 * write.
 */
#include "core/learner/StudySettings.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/learner/SettingStatements.h"

#include <algorithm>

namespace Learner {

namespace {

const QString TextSizeKey = QStringLiteral("TextStep");
const QString ThemeKey = QStringLiteral("Theme");
const QString LastModuleKey = QStringLiteral("LastModule");
const QString LastItemKey = QStringLiteral("LastItem");
const QString ExamMinutesKey = QStringLiteral("ExamMinutesPerQuestion"); // read by the timed attempt
const QString DailyBudgetKey = QStringLiteral("DailyBudget");

} // namespace

// Each key is checked on its own. The text step is clamped into range, whereas an out-of-range
// exam time or budget is ignored: a stored step of 12 becomes 7, but 20 minutes keeps 1.5. A
// missing key reads as empty text and fails its conversion.
StudySettings SettingsFromRows(const QHash<QString, QString> &rows)
{
    StudySettings settings;
    bool ok = false;
    const int step = rows.value(TextSizeKey).toInt(&ok);
    if (ok)
        settings.textStep = std::clamp(step, StudySettings::MinTextStep, StudySettings::MaxTextStep);
    const QString theme = rows.value(ThemeKey);
    if (theme == QLatin1String("light") || theme == QLatin1String("dark") || theme == QLatin1String("system"))
        settings.theme = theme;
    // A toolbar key is one digit; anything else is not one of ours.
    const QString module = rows.value(LastModuleKey);
    if (module.size() == 1 && module.at(0).isDigit())
        settings.lastModule = module;
    // The last item is kept whatever it holds, cut to 1000 characters.
    settings.lastItem = rows.value(LastItemKey).left(1000);
    const double minutes = rows.value(ExamMinutesKey).toDouble(&ok);
    if (ok && minutes >= StudySettings::MinExamMinutes && minutes <= StudySettings::MaxExamMinutes)
        settings.examMinutesPerQuestion = minutes;
    const int budget = rows.value(DailyBudgetKey).toInt(&ok);
    // 0 is accepted besides the range, since it stands for the default budget.
    if (ok && (budget == 0 || (budget >= StudySettings::MinDailyBudget && budget <= StudySettings::MaxDailyBudget)))
        settings.dailyBudget = budget;
    return settings;
}

QHash<QString, QString> RowsOf(const StudySettings &settings)
{
    return {{TextSizeKey, QString::number(settings.textStep)},
            {ThemeKey, settings.theme},
            {LastModuleKey, settings.lastModule},
            {LastItemKey, settings.lastItem},
            {ExamMinutesKey, QString::number(settings.examMinutesPerQuestion)},
            {DailyBudgetKey, QString::number(settings.dailyBudget)}};
}

// Without a database the defaults are returned and nothing is logged.
StudySettings ReadSettings(TdmMain &dm)
{
    if (!dm.SQLiteDB)
        return {};
    try {
        return SettingsFromRows(Bank::LearnerSettingRows::ReadAll(*dm.SQLiteDB));
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The learner's settings could not be read; the defaults apply: ") + error.message());
        return {};
    }
}

bool WriteSettings(TdmMain &dm, const StudySettings &settings, const StudySettings &stored)
{
    const QHash<QString, QString> now = RowsOf(settings);
    const QHash<QString, QString> before = RowsOf(stored);
    QList<QPair<QString, QString>> changed;
    // Rows are compared as text, so a field counts as changed only if its written form changes.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.append({it.key(), it.value()});
    }
    // Returns without touching the database when no value differs.
    if (changed.isEmpty())
        return true;
    return dm.Write([&changed](TSQLiteDatabase &db) {
        for (const auto &[key, value] : std::as_const(changed))
            Bank::LearnerSettingRows::Write(db, key, value);
    });
}

} // namespace Learner
