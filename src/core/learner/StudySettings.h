#pragma once

#include <QHash>
#include <QString>

class TdmMain;

// What the learner set and finds again at the next start, kept in the learner
// file: the text size of the pages, the theme, the module and item shown last,
// the minutes a question of a timed mock exam and the questions a day of 今日复习.
namespace Learner {

struct StudySettings
{
    // Steps of the page text from its normal size (16 px); Ctrl+0 goes back to 0.
    static constexpr int MinTextStep = -3;
    static constexpr int MaxTextStep = 7;
    int textStep = 0;
    QString theme = QStringLiteral("system"); // "light", "dark" or "system"
    QString lastModule; // toolbar key of the module shown last; empty: the first module
    QString lastItem;   // the item of that module shown last (group caption and tag)
    // The time of a timed mock exam, by its number of questions.
    static constexpr double MinExamMinutes = 0.5;
    static constexpr double MaxExamMinutes = 10;
    double examMinutesPerQuestion = 1.5;
    // Questions a day of 今日复习; 0: the default for the days left and the bank's size.
    static constexpr int MinDailyBudget = 5;
    static constexpr int MaxDailyBudget = 500;
    int dailyBudget = 0;

    bool operator==(const StudySettings &other) const = default;
};

// The settings the rows name; a missing or unusable value keeps its default.
StudySettings SettingsFromRows(const QHash<QString, QString> &rows);
QHash<QString, QString> RowsOf(const StudySettings &settings);

// Reads the settings of the learner file of the run; the defaults when it cannot
// be read (said in the log).
StudySettings ReadSettings(TdmMain &dm);
// Keeps the values that differ from `stored` in one write; true when nothing had
// to be written or the write was committed (a failure has been shown).
bool WriteSettings(TdmMain &dm, const StudySettings &settings, const StudySettings &stored);

} // namespace Learner
