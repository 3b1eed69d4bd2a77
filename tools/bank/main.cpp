// vellum-bank: builds, exports and inspects encrypted question banks.
#include "BankGenerator.h"
#include "BankTool.h"
#include "core/VellumError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdint>
#include <limits>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage(const QCommandLineParser &parser)
{
    err() << parser.helpText() << Qt::flush;
    return 2;
}

// The value of a numeric option, or the default when it is not given; raises for
// anything but a whole number in range.
qint64 numberOption(const QCommandLineParser &parser, const QCommandLineOption &option, qint64 fallback, qint64 minimum)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < minimum || value > std::numeric_limits<int>::max())
        throw VellumError(QStringLiteral("--%1 takes a whole number of at least %2, not \"%3\"")
                              .arg(option.names().constFirst())
                              .arg(minimum)
                              .arg(parser.value(option)));
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellum-bank"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Question banks of vellum.\n"
        "  build <source-dir> <out-file>   make an encrypted bank from source files\n"
        "  export <bank-file> <out-dir>    write a bank back to source files\n"
        "  inspect <bank-file>             list the tables and their row counts\n"
        "  generate [--seed N] [--questions N] [--words N] [--history N] <out-file>\n"
        "                                  make a large bank of the demo's shape from a seed\n"
        "The key comes from VELLUM_DATABASE_KEY, else from Database/DatabaseKey of the settings file."));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Settings file holding the database key (default: vellum.ini beside the program)."),
        QStringLiteral("vellum.ini"));
    parser.addOption(settingsOption);
    const VellumBank::GeneratorOptions defaults;
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("generate: the seed (default 1)."), QStringLiteral("N"));
    const QCommandLineOption questionsOption(QStringLiteral("questions"), QStringLiteral("generate: number of questions (default 50000)."),
                                             QStringLiteral("N"));
    const QCommandLineOption wordsOption(QStringLiteral("words"), QStringLiteral("generate: number of words (default 20000)."),
                                         QStringLiteral("N"));
    const QCommandLineOption historyOption(QStringLiteral("history"),
                                           QStringLiteral("generate: number of practice-history rows (default 200000)."),
                                           QStringLiteral("N"));
    parser.addOptions({seedOption, questionsOption, wordsOption, historyOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("build, export, inspect or generate"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(parser);
    const QString command = args.first();
    const QString settingsFile = parser.isSet(settingsOption)
                                     ? parser.value(settingsOption)
                                     : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vellum.ini"));

    QTextStream out(stdout);
    try {
        if (command == QLatin1String("build") && args.size() == 3) {
            const QByteArray key = VellumBank::resolveDatabaseKey(settingsFile);
            VellumBank::buildBank(args.at(1), args.at(2), key);
            out << "built " << args.at(2) << Qt::endl;
        } else if (command == QLatin1String("export") && args.size() == 3) {
            const QByteArray key = VellumBank::resolveDatabaseKey(settingsFile);
            VellumBank::exportBank(args.at(1), key, args.at(2));
            out << "exported " << args.at(1) << " to " << args.at(2) << Qt::endl;
        } else if (command == QLatin1String("inspect") && args.size() == 2) {
            const QByteArray key = VellumBank::resolveDatabaseKey(settingsFile);
            for (const VellumBank::TableCount &count : VellumBank::inspectBank(args.at(1), key))
                out << qSetFieldWidth(20) << Qt::left << count.table << qSetFieldWidth(0) << count.rows << '\n';
            out.flush();
        } else if (command == QLatin1String("generate") && args.size() == 2) {
            VellumBank::GeneratorOptions options;
            options.seed = static_cast<std::uint64_t>(numberOption(parser, seedOption, static_cast<qint64>(defaults.seed), 0));
            options.questions = static_cast<int>(numberOption(parser, questionsOption, defaults.questions, VellumBank::MinGeneratedQuestions));
            options.words = static_cast<int>(numberOption(parser, wordsOption, defaults.words, VellumBank::MinGeneratedWords));
            options.history = static_cast<int>(numberOption(parser, historyOption, defaults.history, 0));
            const QByteArray key = VellumBank::resolveDatabaseKey(settingsFile);
            QElapsedTimer timer;
            timer.start();
            VellumBank::generateBank(args.at(1), key, options);
            out << "generated " << args.at(1) << " (seed " << options.seed << ", " << options.questions << " questions, "
                << options.words << " words, " << options.history << " history rows) in " << timer.elapsed() << " ms" << Qt::endl;
        } else {
            return usage(parser);
        }
    } catch (const VellumError &e) {
        err() << "vellum-bank: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
