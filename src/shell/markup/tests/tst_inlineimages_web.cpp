/*
 * Checks in a real web engine page that pictures placed by the markup functions actually load. One
 * test covers question-text picture markers expanded by ExpandInlineImages inside a template page
 * under the program folder. The other covers the contact page's picture under program folders
 * whose names hold URL-special characters. Each test writes real PNG or JPG files into a temporary
 * program folder, loads a page, then polls JavaScript until the images report their natural sizes.
 */
#include "core/GlobaUnit.h"
#include "shell/markup/InfoPages.h"
#include "shell/markup/QuestionMarkup.h"
#include "TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

// The inline pictures of question texts must load in the web engine from a page
// that lives in the program folder, although the picture folder's name has a space.
class TestInlineImagesWeb : public QObject
{
    Q_OBJECT

public:
    // Qt WebEngine needs this attribute before the application object exists; QTEST_MAIN calls
    // initMain before creating it.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private:
    // Runs a script and waits for its value. runJavaScript returns at once and hands the value to
    // the callback later, so a local event loop spins until the callback stores it and quits. The
    // callback captures result and loop by reference, which is sound only because exec() does not
    // return before it has run.
    static QVariant evaluate(QWebEnginePage &page, const QString &script)
    {
        QVariant result;
        QEventLoop loop;
        page.runJavaScript(script, [&](const QVariant &value) {
            result = value;
            loop.quit();
        });
        loop.exec();
        return result;
    }

private slots:
    void expandedPicture_loadsFromTemplatePage()
    {
        TestSupport::ProgramFolder folder;
        // The name holds spaces, a hash and an ampersand, and the folder name a space, all
        // characters that change a URL or HTML when written raw.
        const QString name = QStringLiteral("图 片 #1&a.png");
        QVERIFY(QDir().mkpath(folder.path(QStringLiteral("images/Test Images"))));
        QVERIFY(QDir().mkpath(folder.path(QStringLiteral("images/Template"))));
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.path(QStringLiteral("images/Test Images/")) + name, "PNG"));
        const QString templatePath = folder.path(QStringLiteral("images/Template/Template.html"));
        QFile page(templatePath);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"></head>"
                   "<body><div id=\"div_CatagoryType_Content\"></div></body></html>");
        page.close();

        QWebEnginePage web;
        QSignalSpy loaded(&web, &QWebEnginePage::loadFinished);
        web.load(QUrl::fromLocalFile(templatePath));
        // The first load may be slow while the engine starts, hence the 60-second wait; the load
        // must also report success.
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.constFirst().constFirst().toBool(), true);

        // The second picture does not exist: it proves that a failed load is told apart.
        const QString html = Markup::ExpandInlineImages(QStringLiteral("前[~") + name + QStringLiteral("]后 [~missing.png]"));
        // Serialising a one-element JSON array gives a valid JavaScript array literal with the
        // markup fully quoted; the script then takes element [0] as the string.
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
        evaluate(web, QStringLiteral("document.getElementById('div_CatagoryType_Content').innerHTML = ") + literal
                          + QStringLiteral("[0];"));

        // Returns an empty string until both images exist and have finished, whether loaded or
        // not. It then returns the first image's width and height and the second's width, which is
        // 0 for a picture that failed.
        const QString sizes = QStringLiteral(
            "(function () { var i = document.images;"
            " return i.length == 2 && i[0].complete && i[1].complete"
            " ? i[0].naturalWidth + 'x' + i[0].naturalHeight + ',' + i[1].naturalWidth : ''; })()");
        // Retries until the script gives 7x5,0, the size saved above plus a failed second picture,
        // or 30 seconds pass.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(web, sizes).toString(), QStringLiteral("7x5,0"), 30000);
        // Only the text around the two markers remains; the markers themselves leave no text
        // behind.
        QCOMPARE(evaluate(web, QStringLiteral("document.getElementById('div_CatagoryType_Content').textContent")).toString(),
                 QStringLiteral("前后 "));
    }

    // The contact page's pictures load from a program folder whose name holds
    // characters that end or change a URL.
    void contactPagePictures_loadFromAnyProgramFolder_data()
    {
        QTest::addColumn<QString>("folderName");
        // Each name holds a character that ends a URL path (#, ?), starts an escape (%) or closes
        // an HTML attribute (").
        QTest::newRow("hash") << QStringLiteral("a#b");
        QTest::newRow("percent") << QStringLiteral("50% 科目");
        QTest::newRow("question mark") << QStringLiteral("why?x");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"");
    }

    void contactPagePictures_loadFromAnyProgramFolder()
    {
        QFETCH(QString, folderName);
        TestSupport::ProgramFolder root;
        // The trailing slash makes the folder the base for relative picture paths; without it, URL
        // resolution would drop the folder's own segment.
        const QString program = root.path(folderName) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(program + QStringLiteral("images/Template")));
        QImage picture(9, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The picture lies only under images/Template while the stored page names
        // images/ShellFrame, so the expected size is reachable only through the path
        // ContactPageDocument writes into the document.
        QVERIFY(picture.save(program + QStringLiteral("images/Template/Lumora软件版权证.jpg"), "JPG"));

        const QString stored = QStringLiteral("<!DOCTYPE html><html><body>"
                                              "<img id=\"copy\" src=\"images/ShellFrame/Lumora软件版权证.jpg\"></body></html>");
        QWebEnginePage web;
        QSignalSpy loaded(&web, &QWebEnginePage::loadFinished);
        // As the information pages are shown: from the program folder.
        web.setHtml(Markup::ContactPageDocument(stored), QUrl::fromLocalFile(program));
        QVERIFY(loaded.wait(60000));
        const QString size = QStringLiteral(
            "(function () { var i = document.getElementById('copy');"
            " return i && i.complete ? i.naturalWidth + 'x' + i.naturalHeight : ''; })()");
        // 9x4 is the size saved above; an empty result keeps the retry going.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(web, size).toString(), QStringLiteral("9x4"), 30000);
    }
};

QTEST_MAIN(TestInlineImagesWeb)
#include "tst_inlineimages_web.moc"
