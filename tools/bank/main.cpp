// vellum-bank: builds, exports and inspects encrypted question banks.
#include "BankTool.h"
#include "core/VellumError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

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
        "The key comes from VELLUM_DATABASE_KEY, else from Database/DatabaseKey of the settings file."));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Settings file holding the database key (default: vellum.ini beside the program)."),
        QStringLiteral("vellum.ini"));
    parser.addOption(settingsOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("build, export or inspect"));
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
        } else {
            return usage(parser);
        }
    } catch (const VellumError &e) {
        err() << "vellum-bank: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
