// The information pages of the demo bank as the built program folder shows them:
// every picture a page names must be a file of that folder once the page is shown.
// The pages are loaded from text with the program folder as their base URL; the
// contact page gets its three picture paths rewritten before it is shown.
#include "BankTestSupport.h"
#include "TestSupport.h"
#include "shell/markup/InfoPages.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

using namespace VellumBank;

namespace {

QString programFolderWithSlash()
{
    return QDir(TestSupport::builtProgramDir()).absolutePath() + QLatin1Char('/');
}

// Every picture reference of a page: src attributes and CSS url(...) values.
QStringList pictureReferences(const QString &html)
{
    static const QRegularExpression src(QStringLiteral("\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression url(QStringLiteral("\\burl\\(\\s*[\"']?([^\"')]*)[\"']?\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    QStringList refs;
    for (auto it = src.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        refs << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    for (auto it = url.globalMatch(html); it.hasNext();)
        refs << it.next().captured(1);
    return refs;
}

// The local file a reference names in a page loaded from text; empty when it
// names none (a relative path, a web address).
// The file a picture reference names in a page shown, as the program shows
// information pages, with the program folder as its base URL; empty when it
// names no local file.
QString localFileOf(const QString &ref)
{
    const QUrl url = QUrl::fromLocalFile(programFolderWithSlash()).resolved(QUrl(ref));
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

class TestDemoPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureOfAPageIsInTheProgramFolder_data();
    void everyPictureOfAPageIsInTheProgramFolder();
    void contactPageNamesItsThreePictures();

private:
    struct Page
    {
        QString module; // OrderIndex of the module: "6" exam guide, "7" contact
        QString group;  // caption of the group that shows the page
        QString infoId;
    };
    std::unique_ptr<TSQLiteDatabase> m_db;
    QList<Page> pages();
    QString shownPage(const QString &module, const QString &infoId);
};

void TestDemoPages::initTestCase()
{
    const QString program = TestSupport::builtProgramDir();
    const QString bank = QDir(program).filePath(QStringLiteral("Data/MedicalDB EN.DB"));
    QVERIFY2(QFileInfo::exists(bank), qPrintable(bank));
    m_db = openBank(bank, resolveDatabaseKey(QDir(program).filePath(QStringLiteral("vellum.ini"))));
}

// The page as the program shows it: the stored text, with the contact page's
// rewrites applied when the page belongs to the contact module ("7").
QString TestDemoPages::shownPage(const QString &module, const QString &infoId)
{
    QString html = rowsOf(*m_db, QStringLiteral("select Content from testinfo where infoid=?"), {infoId}).value(0);
    if (module == QLatin1String("7"))
        return Markup::ContactPageDocument(html);
    return html;
}

// The pages of the information modules, through the group-to-page map.
QList<TestDemoPages::Page> TestDemoPages::pages()
{
    QHash<QString, QString> infoOf;
    const QString map = rowsOf(*m_db, QStringLiteral("select ParamValue from paramconfig where ParamKey = 13")).value(0);
    for (const QString &pair : map.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        infoOf.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
    const QStringList groups = rowsOf(*m_db, QStringLiteral("select m.OrderIndex, g.CategoryID, g.DisplayText from CategoryInfo g, CategoryInfo m "
                                                            "where g.pid=m.CategoryID and m.pid=0 and m.OrderIndex in ('6','7') order by g.CategoryID"));
    QList<Page> result;
    for (const QString &g : groups)
        result << Page{g.section(QLatin1Char('|'), 0, 0), g.section(QLatin1Char('|'), 2), infoOf.value(g.section(QLatin1Char('|'), 1, 1))};
    return result;
}

void TestDemoPages::everyPictureOfAPageIsInTheProgramFolder_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("infoId");
    const QList<Page> all = pages();
    QVERIFY(all.size() >= 3);
    for (const Page &page : all) {
        QVERIFY2(!page.infoId.isEmpty(), qPrintable(page.group));
        QTest::newRow(qPrintable(page.group)) << page.module << page.infoId;
    }
}

void TestDemoPages::everyPictureOfAPageIsInTheProgramFolder()
{
    QFETCH(QString, module);
    QFETCH(QString, infoId);
    const QString html = shownPage(module, infoId);
    QVERIFY(!html.isEmpty());
    for (const QString &ref : pictureReferences(html)) {
        if (ref.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            continue;
        const QString file = localFileOf(ref);
        QVERIFY2(!file.isEmpty(), qPrintable(QStringLiteral("\"%1\" names no local file").arg(ref)));
        QVERIFY2(QDir::cleanPath(file).startsWith(programFolderWithSlash()), qPrintable(QStringLiteral("\"%1\" lies outside the program folder").arg(ref)));
        QImageReader reader(file);
        QVERIFY2(!reader.read().isNull(), qPrintable(QStringLiteral("\"%1\": %2").arg(file, reader.errorString())));
    }
}

void TestDemoPages::contactPageNamesItsThreePictures()
{
    // The rewrites only help when the stored page writes the old paths; checked
    // here so that the picture test above cannot pass on a page without pictures.
    QStringList refs;
    for (const Page &page : pages()) {
        if (page.module == QLatin1String("7")) {
            for (const QString &ref : pictureReferences(shownPage(page.module, page.infoId)))
                refs << localFileOf(ref);
        }
    }
    const QStringList pictures = {QStringLiteral("images/Template/Lumora软件出版社证明.jpg"),
                                  QStringLiteral("images/Template/Lumora软件版权证.jpg"),
                                  QStringLiteral("images/Template/zhengce.gif")};
    for (const QString &picture : pictures)
        QVERIFY2(refs.contains(programFolderWithSlash() + picture), qPrintable(picture));
}

QTEST_MAIN(TestDemoPages)
#include "tst_demopages.moc"
