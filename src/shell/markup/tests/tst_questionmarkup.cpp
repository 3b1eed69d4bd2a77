/*
 * Checks the question page builders against HTML written out by hand in the local helpers.
 * initTestCase makes a temporary program folder, writes four MedicalInfo rows with MarkupBank and
 * only then opens TdmMain, so every test that reads a row through question() runs after that
 * setup. Rows are turned into Bank::Question values with Bank::ReadQuestion, passed to
 * BuildQuestionHtml, BuildQuestionButton and the other builders, and the result is compared whole.
 * Long pages are checked by splicing their later parts back in and comparing with the page written
 * at once. cleanupTestCase fails the run if the recording prompter caught any message.
 */
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "MarkupBank.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/markup/QuestionHistory.h"
#include "shell/markup/QuestionPages.h"
#include "core/SQLiteDatabase.h"
#include "TestSupport.h"
#include "core/VellumError.h"
#include "core/bank/QuestionReads.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>

using namespace Markup;

namespace {

// The expected fragments, written out independently of the builders.
QString head(const QString &k, const QString &q, const QString &t, const QString &n, const QString &text)
{
    // Opens a question: the hidden outer div, the hidden type input and the label with
    // "number.text". The div stays open here; answerBlock ends with the matching </div>, so an
    // expected question is head, then any inputs, then answerBlock.
    return QStringLiteral("<div id=\"Div_Question_") + k + u'_' + q + QStringLiteral("\" style=\"display:none;\">")
           + QStringLiteral("<input id=\"Question_Type_") + k + u'_' + q + QStringLiteral("\" type=\"hidden\" value=\"")
           + t + QStringLiteral("\"/><Label id=\"Question_") + k + u'_' + q + QStringLiteral("\">") + n + u'.' + text
           + QStringLiteral("</label><br>");
}

// A question set of `count` single-choice questions with ids from `firstId` on.
Bank::QuestionSet questionSet(const QString &key, const QString &sub, int firstId, int count, const QString &essay = {})
{
    // Every question set gets the same type text and "1"; essay is empty unless a passage is
    // given. The questions are appended below.
    Bank::QuestionSet set{key, QStringLiteral("单项选择"), sub, QStringLiteral("1"), essay, {}};
    // Ids count up from firstId, so questionSet(…, 1000, 7) gives 1000..1006; each has two
    // options, answer "A", and a last field counting from 1.
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(firstId + i);
        set.questions << Bank::Question{id, QStringLiteral("Question ") + id + QStringLiteral(" <i>text</i>?"),
                                        {QStringLiteral("yes"), QStringLiteral("no")}, QStringLiteral("A"), QString(),
                                        QString::number(i + 1)};
    }
    return set;
}

// A long page put together as the page does it: each later part's questions and
// number buttons placed before its anchors, then the anchors taken away.
// Returns the steps written at once with the content and buttons made whole.
PageSteps spliced(const PageSteps &steps)
{
    // Copies every step that is not Later as it stands, remembering where the content and
    // number-button InnerHtml steps sit, then splices each Later step into those two copies.
    PageSteps out;
    // -1 means the step has not been seen yet. A Later step before both of them makes the result
    // empty.
    qsizetype content = -1, buttons = -1;
    for (const PageStep &step : steps) {
        // The index is taken before the append, so out.size() is the position the step gets.
        if (step.kind != PageStep::Later) {
            if (step.kind == PageStep::InnerHtml && step.target == QLatin1String("div_CatagoryType_Content"))
                content = out.size();
            if (step.kind == PageStep::InnerHtml && step.target == QLatin1String("div_CatagoryType_btns"))
                buttons = out.size();
            out << step;
            continue;
        }
        // An empty result is the failure signal; the caller treats it as a part without anchors.
        if (content < 0 || buttons < 0)
            return {};
        // A Later value is a string list: item 0 holds the questions, item 1 the number buttons.
        // value() gives an empty string if an item is absent.
        const QStringList parts = step.value.toStringList();
        QString questions = out.at(content).value.toString();
        QString numberButtons = out.at(buttons).value.toString();
        // A part goes in front of its anchor, <template id="TARGET"> in the content and <template
        // id="TARGET_b"> in the buttons. Several parts at one anchor therefore keep their order,
        // each landing after the one before.
        const qsizetype at = questions.indexOf(QStringLiteral("<template id=\"") + step.target + u'"');
        const qsizetype buttonsAt = numberButtons.indexOf(QStringLiteral("<template id=\"") + step.target + QStringLiteral("_b\""));
        if (at < 0 || buttonsAt < 0)
            return {}; // a part without its anchors
        // insert() changes the local copy and returns it, so the spliced text is written back into
        // the step.
        out[content].value = questions.insert(at, parts.value(0));
        out[buttons].value = numberButtons.insert(buttonsAt, parts.value(1));
    }
    // Once every part is in, all LaterPart_ anchors are cut from every InnerHtml step. The result
    // then matches a page that never had anchors.
    static const QRegularExpression anchors(QStringLiteral("<template id=\"LaterPart_[^\"]*\"[^>]*></template>"));
    for (PageStep &step : out)
        if (step.kind == PageStep::InnerHtml)
            step.value = step.value.toString().remove(anchors);
    return out;
}

// One answer line. Any kind other than "radio" gives a check box. The id ends in _k_q_l and the
// name in _k_q, so the inputs of one question share a name. The visible text is "letter.text".
QString option(const QString &kind, const QString &k, const QString &q, const QString &l, const QString &text)
{
    const bool radio = kind == QLatin1String("radio");
    const QString cls = radio ? QStringLiteral("radioAnswer") : QStringLiteral("checkboxAnswer");
    const QString type = radio ? QStringLiteral("radio") : QStringLiteral("checkbox");
    const QString idPart = radio ? QStringLiteral("Question_Radio_") : QStringLiteral("Question_CheckBox_");
    const QString handler = radio ? QStringLiteral("ClickSelectItem(this);") : QStringLiteral("ClickCheckBoxItem(this);");
    return QStringLiteral("<label><input class=\"") + cls + QStringLiteral("\" type=\"") + type + QStringLiteral("\" id=\"")
           + idPart + k + u'_' + q + u'_' + l + QStringLiteral("\" name=\"") + idPart + k + u'_' + q
           + QStringLiteral("\" value=\"") + l + QStringLiteral("\" onClick=\"") + handler + QStringLiteral("\"/>") + l
           + u'.' + text + QStringLiteral("</label><br>");
}

// The type 3 answer field: a text input whose id and name are both Question_Text_k_q.
QString textBox(const QString &k, const QString &q)
{
    return QStringLiteral("答案：<input class=\"textAnswer\" type=\"text\" id=\"Question_Text_") + k + u'_' + q
           + QStringLiteral("\" name=\"Question_Text_") + k + u'_' + q
           + QStringLiteral("\" onKeyPress=\"OnTextChange(this);\"/><br/>");
}

// The hidden answer div. It ends with the </div> that closes the question opened by head. The
// answer and prompt go in as given; only trueAnswer is escaped, because it sits inside a value
// attribute.
QString answerBlock(const QString &k, const QString &q, const QString &answer, const QString &prompt,
                    const QString &trueAnswer)
{
    // For example, k "12" and q "101" give the id suffix "12_101".
    const QString kq = k + u'_' + q;
    return QStringLiteral("  <div id=\"Question_Ans_") + kq + QStringLiteral("\" style=\"display:none\">    正确答案:")
           + answer + u'。' + prompt + QStringLiteral("    <input id=\"Question_Your_Ans_") + kq
           + QStringLiteral("\" type=\"hidden\" value=\"\"/>    <input id=\"Question_True_Ans_") + kq
           + QStringLiteral("\" type=\"hidden\" value=\"") + QString(trueAnswer)
                 .replace(u'&', QStringLiteral("&amp;"))
                 .replace(u'"', QStringLiteral("&quot;"))
                 .replace(u'<', QStringLiteral("&lt;"))
                 .replace(u'>', QStringLiteral("&gt;"))
           + QStringLiteral("\"/>    <input id=\"Question_Ans_IsTrue_") + kq
           + QStringLiteral("\" type=\"hidden\" value=\"\"/>  </div>  <br/></div>");
}

// The src that an inline picture gets, for a name already percent-encoded by hand.
QString picture(const QString &encodedName)
{
    // ProgramDir() ends in '/', which initTestCase checks, so it can be joined straight to
    // "images/". The folder's space is already written as %20. An empty name gives the bare folder
    // URL, which the marker cases without a closing bracket expect.
    return QStringLiteral("<img src=\"file://") + ProgramDir() + QStringLiteral("images/Test%20Images/") + encodedName
           + QStringLiteral("\">");
}

// Selects every column, including option E.
const QString AllColumns = QStringLiteral("*");
// Stops at column D and leaves out E. The type 1 row shows that E is not read for four options,
// and the reader-error test needs E to be absent.
const QString ColumnsUpToD = QStringLiteral("MedicalID,SubCategory,OrderIndex,QuestionText,AnswerCount,A,B,C,D,Answer,Prompt");

} // namespace

// The fixture keeps the program folder, prompter and data module for the whole run. As members
// they are destroyed in reverse order: data module, then prompter, then folder.
class TestQuestionMarkup : public QObject
{
    Q_OBJECT

private:
    // The temporary program folder that ProgramDir() points into during the run. It must exist
    // before the bank is written.
    std::unique_ptr<TestSupport::ProgramFolder> m_folder;
    // Records any message shown during the run; cleanupTestCase requires it to stay empty.
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Created after the bank rows exist. Every query in question() goes through it.
    std::unique_ptr<TdmMain> m_dm;

    // The id is pasted into the SQL as is; callers pass only the fixed ids 101 to 104. The result
    // may be null, which every caller checks with QVERIFY(row).
    std::unique_ptr<TSQLiteTable> question(const QString &columns, const QString &id)
    {
        return m_dm->OpenSQL(QStringLiteral("select ") + columns + QStringLiteral(" from MedicalInfo where MedicalID=") + id);
    }

private slots:
    void initTestCase()
    {
        // The folder comes first; the ProgramDir check and the bank below both rely on it.
        m_folder = std::make_unique<TestSupport::ProgramFolder>();
        m_prompter = std::make_unique<RecordingPrompter>();
        // The URLs below are spelled out by hand: the temporary folder must not need encoding.
        QVERIFY2(QRegularExpression(QStringLiteral("^/[A-Za-z0-9/_.-]*/$")).match(ProgramDir()).hasMatch(),
                 qPrintable(ProgramDir()));
        // MarkupBank::create reports failure with VellumError; its message becomes the test
        // failure.
        try {
            // The rows cover four cases. Row 101 is single choice with four options and E null.
            // Row 102 has five options, the text OrderIndex "07" and pictures in its text, option
            // E and answer. Row 103 has no options and printf-like placeholders. Row 104, in
            // sub-category 13, has no options and empty answer and prompt.
            MarkupBank::create({
                QStringLiteral("insert into MedicalInfo values (101, 12, '1', 'What is the <b>heart</b>?', 4,"
                               " 'Organ', 'Bone', 'Skin', 'Nerve', null, 'A', 'The heart is an organ.')"),
                QStringLiteral("insert into MedicalInfo values (102, 12, '07', 'Pick all [~lung.png] parts', 5,"
                               " 'a', 'b', 'c', 'd', 'e [~e 1.png]', 'AE[~ok.png]', '提示')"),
                QStringLiteral("insert into MedicalInfo values (103, 12, '3', 'Spell it: 50%s %1 %% %d', 0,"
                               " null, null, null, null, null, 'card%s', 'c-a-r-d')"),
                QStringLiteral("insert into MedicalInfo values (104, 13, '4', 'No options', 0,"
                               " null, null, null, null, null, '', '')"),
            });
        } catch (const VellumError &error) {
            QFAIL(qPrintable(error.message()));
        }
        m_dm = std::make_unique<TdmMain>();
        // NeedTerminate must not be set once the data module is built over the fresh bank.
        QVERIFY(!m_dm->NeedTerminate);
    }

    void cleanupTestCase()
    {
        // The data module is reset first, so any message raised while it is destroyed is also
        // caught by the check below.
        m_dm.reset();
        // On failure the texts of all recorded messages are listed, one per line.
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    }

    // A full literal for row 101 read as type "0". Type "0" gives the same radio buttons as type
    // "1". The flag button's data-qid and ToggleFlag argument are the question id.
    void questionHtml_matchesFixedMarkupExactly()
    {
        const auto row = question(ColumnsUpToD, QStringLiteral("101"));
        QVERIFY(row);
        const QString expected = QStringLiteral(
            R"h(<div id="Div_Question_12_101" style="display:none;"><input id="Question_Type_12_101" type="hidden" value="0"/>)h"
            R"h(<button type="button" class="flagButton" data-qid="101" aria-pressed="false" title="标记本题" onclick='ToggleFlag("101")'>标记</button>)h"
            R"h(<Label id="Question_12_101">1.What is the <b>heart</b>?</label><br>)h"
            R"h(<label><input class="radioAnswer" type="radio" id="Question_Radio_12_101_A" name="Question_Radio_12_101" value="A" onClick="ClickSelectItem(this);"/>A.Organ</label><br>)h"
            R"h(<label><input class="radioAnswer" type="radio" id="Question_Radio_12_101_B" name="Question_Radio_12_101" value="B" onClick="ClickSelectItem(this);"/>B.Bone</label><br>)h"
            R"h(<label><input class="radioAnswer" type="radio" id="Question_Radio_12_101_C" name="Question_Radio_12_101" value="C" onClick="ClickSelectItem(this);"/>C.Skin</label><br>)h"
            R"h(<label><input class="radioAnswer" type="radio" id="Question_Radio_12_101_D" name="Question_Radio_12_101" value="D" onClick="ClickSelectItem(this);"/>D.Nerve</label><br>)h"
            R"h(  <div id="Question_Ans_12_101" style="display:none">    正确答案:A。The heart is an organ.    <input id="Question_Your_Ans_12_101" type="hidden" value=""/>    <input id="Question_True_Ans_12_101" type="hidden" value="A"/>    <input id="Question_Ans_IsTrue_12_101" type="hidden" value=""/>  </div>  <br/></div>)h");
        // The type is given twice: to ReadQuestion, for how the row is read, and to
        // BuildQuestionHtml, for the hidden input and the answer inputs.
        QCOMPARE(BuildQuestionHtml(QStringLiteral("12"), QStringLiteral("0"), Bank::ReadQuestion(*row, QStringLiteral("0")), QStringLiteral("1")), expected);
    }

    // The expected strings leave out the flag button; questionHtml_byAnswerType inserts it before
    // comparing.
    void questionHtml_byAnswerType_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("k");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");

        const QString k12 = QStringLiteral("12");
        const QString heart = QStringLiteral("What is the <b>heart</b>?");
        const QString heartAnswer = answerBlock(k12, QStringLiteral("101"), QStringLiteral("A"),
                                                QStringLiteral("The heart is an organ."), QStringLiteral("A"));
        QString radios;
        const QStringList texts{QStringLiteral("Organ"), QStringLiteral("Bone"), QStringLiteral("Skin"), QStringLiteral("Nerve")};
        for (int i = 0; i < 4; ++i)
            radios += option(QStringLiteral("radio"), k12, QStringLiteral("101"), QString(QChar(u'A' + i)), texts.at(i));

        // Row 101 is read with the columns up to D, so success shows that four options never touch
        // column E.
        QTest::newRow("type 1: radio buttons A to D, column E never read")
            << ColumnsUpToD << "101" << k12 << "1" << "1"
            << head(k12, QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("1"), heart) + radios + heartAnswer;

        // Row 102 is shown under category key 5, with its options a to e as lowercase text.
        const QString k5 = QStringLiteral("5");
        const QString q = QStringLiteral("102");
        QString boxes;
        for (const QString &l : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
            boxes += option(QStringLiteral("checkbox"), k5, q, l, l.toLower());
        // In option E the [~e 1.png] marker becomes a picture, with the space encoded as %20.
        boxes += option(QStringLiteral("checkbox"), k5, q, QStringLiteral("E"),
                        QStringLiteral("e ") + picture(QStringLiteral("e%201.png")));
        // The visible answer keeps the raw marker "AE[~ok.png]". The hidden true answer holds the
        // expanded picture, attribute-escaped by answerBlock.
        QTest::newRow("type 2: check boxes A to E, pictures in text and option, answer shown raw, kept expanded and quoted as an attribute")
            << AllColumns << "102" << k5 << "2" << "2"
            << head(k5, q, QStringLiteral("2"), QStringLiteral("2"),
                    QStringLiteral("Pick all ") + picture(QStringLiteral("lung.png")) + QStringLiteral(" parts"))
                   + boxes
                   + answerBlock(k5, q, QStringLiteral("AE[~ok.png]"), QStringLiteral("提示"),
                                 QStringLiteral("AE") + picture(QStringLiteral("ok.png")));

        // An empty number falls back to the stored OrderIndex "3". The %s, %1, %% and %d in the
        // text and answer come out unchanged.
        QTest::newRow("type 3: text box; empty number shows OrderIndex; placeholders in values stay")
            << AllColumns << "103" << k12 << "3" << ""
            << head(k12, QStringLiteral("103"), QStringLiteral("3"), QStringLiteral("3"),
                    QStringLiteral("Spell it: 50%s %1 %% %d"))
                   + textBox(k12, QStringLiteral("103"))
                   + answerBlock(k12, QStringLiteral("103"), QStringLiteral("card%s"), QStringLiteral("c-a-r-d"),
                                 QStringLiteral("card%s"));

        // Types "4", "" and "00" produce no inputs at all, only the head and the answer block of
        // row 101.
        for (const char *t : {"4", "", "00"}) {
            QTest::addRow("type \"%s\": no inputs", t)
                << AllColumns << "101" << k12 << t << "9"
                << head(k12, QStringLiteral("101"), QString::fromLatin1(t), QStringLiteral("9"), heart) + heartAnswer;
        }

        // AnswerCount 0 under type "0" gives no radio buttons. Empty answer and prompt leave
        // "正确答案:。" with an empty true answer.
        QTest::newRow("choice with AnswerCount 0: head and answer block only")
            << AllColumns << "104" << k12 << "0" << "1"
            << head(k12, QStringLiteral("104"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("No options"))
                   + answerBlock(k12, QStringLiteral("104"), QString(), QString(), QString());

        // Type "7" gives no inputs. The empty number shows OrderIndex "07" exactly as stored, not
        // as the number 7.
        QTest::newRow("empty number shows a text OrderIndex as stored")
            << AllColumns << "102" << k5 << "7" << ""
            << head(k5, q, QStringLiteral("7"), QStringLiteral("07"),
                    QStringLiteral("Pick all ") + picture(QStringLiteral("lung.png")) + QStringLiteral(" parts"))
                   + answerBlock(k5, q, QStringLiteral("AE[~ok.png]"), QStringLiteral("提示"),
                                 QStringLiteral("AE") + picture(QStringLiteral("ok.png")));
    }

    void questionHtml_byAnswerType()
    {
        QFETCH(QString, columns);
        QFETCH(QString, id);
        QFETCH(QString, k);
        QFETCH(QString, t);
        QFETCH(QString, number);
        QFETCH(QString, expected);
        const auto row = question(columns, id);
        QVERIFY(row);
        // Every question carries its flag button between its hidden type and its label.
        QString withFlag = expected;
        // The button goes right before the label, after the hidden type input. One arg(id) fills
        // both %1, so data-qid and ToggleFlag get the same id.
        withFlag.insert(withFlag.indexOf(QLatin1String("<Label id=\"Question_")),
                        QStringLiteral(R"h(<button type="button" class="flagButton" data-qid="%1" aria-pressed="false" title="标记本题" onclick='ToggleFlag("%1")'>标记</button>)h").arg(id));
        QCOMPARE(BuildQuestionHtml(k, t, Bank::ReadQuestion(*row, t), number), withFlag);
    }

    // Row 102 has AnswerCount 5, but column E is not in the select.
    void questionHtml_missingOptionColumnRaisesReaderError()
    {
        // AnswerCount 5 needs column E: the reader's error reaches the caller.
        const auto row = question(ColumnsUpToD, QStringLiteral("102"));
        QVERIFY(row);
        try {
            // The reader's exception must reach this caller with exactly the text below.
            Bank::ReadQuestion(*row, QStringLiteral("0"));
            QFAIL("no error for the missing column E");
        } catch (const VellumError &error) {
            QCOMPARE(error.message(), QStringLiteral("Field not found in dataset: E"));
        }
    }

    // The button's background picture is W_<number>.jpg, and ClickQuestionNoBtn gets the question
    // id.
    void questionButton_showsNumberOrOrderIndex_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("k");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number given") << "101" << "12" << "3"
            << R"h(<input id="Question_Button_12_101" type="button" class="quesno" style="background:url(W_3.jpg);" onclick='ClickQuestionNoBtn("101")'/>)h";
        // With an empty number, row 102 gives W_07.jpg from its text OrderIndex.
        QTest::newRow("empty number: OrderIndex") << "102" << "5" << ""
            << R"h(<input id="Question_Button_5_102" type="button" class="quesno" style="background:url(W_07.jpg);" onclick='ClickQuestionNoBtn("102")'/>)h";
    }

    void questionButton_showsNumberOrOrderIndex()
    {
        QFETCH(QString, id);
        QFETCH(QString, k);
        QFETCH(QString, number);
        QFETCH(QString, expected);
        const auto row = question(AllColumns, id);
        QVERIFY(row);
        // The row is read as type "3"; the button markup checked here holds no type.
        QCOMPARE(BuildQuestionButton(k, Bank::ReadQuestion(*row, QStringLiteral("3")), number), expected);
    }

    void blockBuilders_matchFixedMarkup_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // "101,102,103," loses its last character and becomes "101,102,103". HASCHILD is always
        // "0" here, and the SubCategoryID input has an empty name.
        QTest::newRow("category block drops the final comma")
            << BuildCategoryBlock(QStringLiteral("12"), QStringLiteral("101"), QStringLiteral("101,102,103,"),
                                  QStringLiteral("阅读理解"), QStringLiteral("<p>Q</p>"), QStringLiteral("7"))
            << QStringLiteral(R"h(<div id="div_Catagory_12" style="display:none;">  <input id="Select_QuestionNo_12" type="hidden" value="101"/>   <input id="Question_Numbers_12" name="阅读理解" type="hidden" value="101,102,103"/>   <input id="Question_HASCHILD_12" name="阅读理解" type="hidden" value="0"/>   <input id="Question_SubCategoryID_12" name="" type="hidden" value="7"/>   <p>Q</p></div>)h");
        // The last character is dropped whether or not it is a comma, so "101,102" becomes
        // "101,10".
        QTest::newRow("category block: list without final comma loses a digit")
            << BuildCategoryBlock(QStringLiteral("3"), QStringLiteral("101"), QStringLiteral("101,102"),
                                  QStringLiteral("T"), QString(), QStringLiteral("-1"))
            << QStringLiteral(R"h(<div id="div_Catagory_3" style="display:none;">  <input id="Select_QuestionNo_3" type="hidden" value="101"/>   <input id="Question_Numbers_3" name="T" type="hidden" value="101,10"/>   <input id="Question_HASCHILD_3" name="T" type="hidden" value="0"/>   <input id="Question_SubCategoryID_3" name="" type="hidden" value="-1"/>   </div>)h");
        QTest::newRow("category buttons")
            << BuildCategoryButtons(QStringLiteral("12"), QStringLiteral("<b1/><b2/>"))
            << QStringLiteral(R"h(<div id="btns_Catagory_12" style="display:none;"><input id="Question_Last_12" type="button" class="lastAndNext" value="上一题" onclick="ClickLastOrNext(-1)"/><input id="Question_Next_12" type="button" class="lastAndNext" value="下一题" onclick="ClickLastOrNext(1)"/><b1/><b2/></div>)h");
        // Both flags give the same button with the CateType_12_1.jpg picture. Only the hidden
        // NeedShowButtons value follows the flag.
        for (const char *flag : {"1", "0"}) {
            QTest::addRow("category type button, flag %s", flag)
                << BuildCategoryTypeButton(QStringLiteral("12"), QString::fromLatin1(flag))
                << QStringLiteral(R"h(<input name="btn_cata_12" id="btn_cata_12" type="button" class="catatype" style="background:url(CateType_12_1.jpg);" onMouseOver="MouseOverChangeCatagoryDiv(this);" onMouseOut="MouseOutChangeCatagoryDiv(this);" onclick='ChangeCatagoryDiv("12");'/><input id="NeedShowButtons_12" type="hidden" value=")h")
                       + QString::fromLatin1(flag) + QStringLiteral(R"h("/>)h");
        }
        QTest::newRow("category list drops each final comma")
            << BuildCategoryList(QStringLiteral("12,13,"), QStringLiteral("词汇,阅读,"))
            << QStringLiteral(R"h(<input id="div_CatagoryIDs" type="hidden" value="12,13"/><input id="div_CatagoryTexts" type="hidden" value="词汇,阅读"/>)h");
        // Empty lists give empty values rather than a failure.
        QTest::newRow("category list of a chapter without sets")
            << BuildCategoryList(QString(), QString())
            << QStringLiteral(R"h(<input id="div_CatagoryIDs" type="hidden" value=""/><input id="div_CatagoryTexts" type="hidden" value=""/>)h");
        // 😀 is a surrogate pair; both code units go, leaving "词,".
        QTest::newRow("a character outside the basic plane is cut whole")
            << WithoutLastChar(QStringLiteral("词,😀")) << QStringLiteral("词,");
    }

    void blockBuilders_matchFixedMarkup()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // A long page is written in parts: the first questions with the page, the
    // others in parts of a given size placed at their anchors. Put together, the
    // parts give exactly the page written at once, in the same order.
    void longPages_partsPutTogetherGiveTheWholePage_data()
    {
        // Each row pairs a page written in parts with the same page written at once, plus the
        // question count and the count of Later steps expected.
        QTest::addColumn<PageSteps>("inParts");
        QTest::addColumn<PageSteps>("whole");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("laterParts");
        // 3 questions with the page, then parts of 2. unsplit is large enough that every question
        // goes out at once.
        const PageParts small{3, 2};
        const PageParts unsplit{1000000, 1000000};
        const QList<Bank::QuestionSet> chapter{questionSet(QStringLiteral("1"), QStringLiteral("11"), 1000, 7),
                                               questionSet(QStringLiteral("2"), QStringLiteral("12"), 2000, 5)};
        // 3 at once, then 2+2 of the first set and 2+2+1 of the second.
        QTest::newRow("chapter of two sets") << ChapterPage(chapter, small) << ChapterPage(chapter, unsplit) << 12 << 5;
        // With 12 questions up front, all 12 fit the first screenful and no Later step is made.
        QTest::newRow("chapter within the first screenful")
            << ChapterPage(chapter, {12, 2}) << ChapterPage(chapter, unsplit) << 12 << 0;
        // Three sets of 4, 3 (with a passage) and 5 questions. Under small, 3 go out at once, then
        // the 1 left of the first set, 2+1 of the passage set and 2+2+1 of the last: 6 parts.
        const QList<Bank::QuestionSet> review{questionSet(QStringLiteral("1"), QStringLiteral("11"), 1000, 4),
                                              questionSet(QStringLiteral("1"), QStringLiteral("13"), 3000, 3, QStringLiteral("Passage.")),
                                              questionSet(QStringLiteral("1"), QStringLiteral("12"), 2000, 5)};
        QTest::newRow("review of plain sets and a passage")
            << ReviewPage(QStringLiteral("1"), QStringLiteral("单项选择"), review, small)
            << ReviewPage(QStringLiteral("1"), QStringLiteral("单项选择"), review, unsplit) << 12 << 6;
        // With {1, 10}, 1 question goes out at once. The 3 left of the first set and the passage
        // set's 3 make one part each: 2 parts.
        QTest::newRow("review ending with a passage")
            << ReviewPage(QStringLiteral("1"), QStringLiteral("单项选择"), review.mid(0, 2), {1, 10})
            << ReviewPage(QStringLiteral("1"), QStringLiteral("单项选择"), review.mid(0, 2), unsplit) << 7 << 2;
    }

    void longPages_partsPutTogetherGiveTheWholePage()
    {
        QFETCH(PageSteps, inParts);
        QFETCH(PageSteps, whole);
        QFETCH(int, questions);
        QFETCH(int, laterParts);
        // Later steps are counted on the page written in parts only.
        const qsizetype parts = std::count_if(inParts.cbegin(), inParts.cend(), [](const PageStep &s) { return s.kind == PageStep::Later; });
        QCOMPARE(int(parts), laterParts);
        // The later parts are the last steps: the page is complete before they come.
        for (qsizetype i = inParts.size() - parts; i < inParts.size(); ++i)
            QCOMPARE(inParts.at(i).kind, PageStep::Later);
        QVERIFY(std::none_of(whole.cbegin(), whole.cend(), [](const PageStep &s) { return s.kind == PageStep::Later; }));
        // Splicing must find both anchors for every part; an empty result means one was not found.
        const PageSteps together = spliced(inParts);
        QVERIFY2(!together.isEmpty(), "a later part has no anchor");
        QCOMPARE(together.size(), whole.size());
        // Kind, target and text must match step by step, so the order of the steps counts as well
        // as their content.
        for (qsizetype i = 0; i < whole.size(); ++i) {
            QCOMPARE(together.at(i).kind, whole.at(i).kind);
            QCOMPARE(together.at(i).target, whole.at(i).target);
            QCOMPARE(together.at(i).value.toString(), whole.at(i).value.toString());
        }
        // Step 2 of the whole page is taken as the content; each question in it opens with one
        // Div_Question_ id.
        const QString content = whole.at(2).value.toString();
        QCOMPARE(content.count(QStringLiteral("id=\"Div_Question_")), questions);
        // A review question carries its history button once, beside its flag.
        if (content.contains(QStringLiteral("historyButton")))
            QCOMPARE(content.count(QStringLiteral("class=\"historyButton\"")), questions);
    }

    void fillTemplate_fillsInOrderWithoutRescanning()
    {
        // %s and %d take the arguments in order, %% gives %, and %x stays. Inserted text is not
        // scanned again, so "a%sb%dc%%d%x" becomes "a%s%db%1c%d%x".
        QCOMPARE(FillTemplate(QStringLiteral("a%sb%dc%%d%x"), {QStringLiteral("%s%d"), QStringLiteral("%1")}),
                 QStringLiteral("a%s%db%1c%d%x"));
        // Too few or too many arguments for the placeholders both throw VellumError.
        QVERIFY_THROWS_EXCEPTION(VellumError, FillTemplate(QStringLiteral("%s%s"), {QStringLiteral("x")}));
        QVERIFY_THROWS_EXCEPTION(VellumError, FillTemplate(QStringLiteral("%s"), {QStringLiteral("x"), QStringLiteral("y")}));
    }

    // A marker [~name] becomes a picture whose name runs to the first ']'.
    void expandInlineImages_replacesMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no marker") << "plain [text] ~" << "plain [text] ~";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one marker") << "see [~p1.jpg] below" << "see " + picture(QStringLiteral("p1.jpg")) + " below";
        QTest::newRow("two markers in order") << "[~a.png]x[~b.png]"
                                              << picture(QStringLiteral("a.png")) + "x" + picture(QStringLiteral("b.png"));
        // Without a ']' the name is empty: the marker becomes the bare folder picture and the rest
        // of the text follows.
        QTest::newRow("no closing bracket: the folder, text kept") << "x [~open end" << "x " + picture(QString()) + "open end";
        QTest::newRow("empty name") << "[~]y" << picture(QString()) + "y";
        QTest::newRow("name runs to the first ]") << "a[~b[~c]d]" << "a" + picture(QStringLiteral("b[~c")) + "d]";
        // Names are UTF-8 percent-encoded; 图 becomes %E5%9B%BE and a space %20.
        QTest::newRow("space and Chinese are encoded") << "医[~图 片.png]学"
                                                      << "医" + picture(QStringLiteral("%E5%9B%BE%20%E7%89%87.png")) + "学";
        // &, ", ', #, ? and % are encoded too, so the name can neither end the src attribute nor
        // be read as a fragment or query.
        QTest::newRow("attribute-breaking characters are encoded") << "[~a&b\"c'd#e?f%g.png]"
                                                                    << picture(QStringLiteral("a%26b%22c%27d%23e%3Ff%25g.png"));
        // A backslash becomes '/' in the URL.
        QTest::newRow("Windows folder separator") << "[~sub\\p.png]" << picture(QStringLiteral("sub/p.png"));
    }

    void expandInlineImages_replacesMarkers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ExpandInlineImages(text), expected);
    }

    // Plain text is HTML-escaped, line breaks become <br> and markers become pictures.
    void textWithPictures_escapesKeepsBreaksAndShowsPictures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "The heart pumps." << "The heart pumps.";
        QTest::newRow("empty") << "" << "";
        // Existing references are escaped again: "&amp;" comes out as "&amp;amp;".
        QTest::newRow("markup characters are text") << "a<b>&amp;c" << "a&lt;b&gt;&amp;amp;c";
        // "\r\n" counts as one break, and a lone \r or \n as one each, so "d\n\n" ends with two
        // <br>.
        QTest::newRow("CR LF, CR and LF are one break each") << "a\r\nb\rc\nd\n\n" << "a<br>b<br>c<br>d<br><br>";
        QTest::newRow("a marker is a picture") << "see [~p1.jpg]\nbelow" << "see " + picture(QStringLiteral("p1.jpg")) + "<br>below";
        // The < and > around a marker are escaped, while the & inside the name is percent-encoded
        // as %26.
        QTest::newRow("picture name encoded, not escaped") << "<[~a&b.png]>" << "&lt;" + picture(QStringLiteral("a%26b.png")) + "&gt;";
        QTest::newRow("no closing bracket: the folder, text kept") << "x [~open <end>" << "x " + picture(QString()) + "open &lt;end&gt;";
    }

    void textWithPictures_escapesKeepsBreaksAndShowsPictures()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextWithPictures(text), expected);
    }

    // Only & and < are escaped, enough to keep </textarea> from ending the box. > and quotes stay
    // as they are.
    void textAreaText_escapesWhatCouldEndTheBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Passage." << "Passage.";
        QTest::newRow("end tag") << "a </textarea><b>" << "a &lt;/textarea>&lt;b>";
        // Stored references are kept literal: "&amp;" shows as the text "&amp;".
        QTest::newRow("reference stays as stored") << "&amp; &lt;" << "&amp;amp; &amp;lt;";
        QTest::newRow("quotes and line breaks unchanged") << "\"x\"\r\n'y'" << "\"x\"\r\n'y'";
    }

    void textAreaText_escapesWhatCouldEndTheBox()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextAreaText(text), expected);
    }

    // Tags are removed, references decoded, and &nbsp; and whitespace runs folded into single
    // spaces. The text is then cut at length characters.
    void questionLead_isPlainTextCutAtItsLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short, whole") << "The ___ pumps blood." << 40 << "The ___ pumps blood.";
        QTest::newRow("markup and spaces folded") << "<b>Insulin</b>&nbsp;is<br>\n made  here" << 40 << "Insulin is made here";
        // Longer text keeps length characters plus '…': "abcdefghij" at 4 gives "abcd…".
        QTest::newRow("cut with an ellipsis") << "abcdefghij" << 4 << QStringLiteral("abcd\u2026");
        QTest::newRow("exact length, no ellipsis") << "abcd" << 4 << "abcd";
        // Both an <img> tag and a [~…] marker are dropped, so a picture alone leaves an empty
        // lead.
        QTest::newRow("only a picture") << "<img src=\"a.png\">[~fig 1.png]" << 40 << "";
        QTest::newRow("references as characters") << "1 &lt; 2 &amp;&amp; x &gt; y" << 40 << "1 < 2 && x > y";
    }

    void questionLead_isPlainTextCutAtItsLength()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QCOMPARE(QuestionLead(text, length), expected);
    }

    // The heading shows the question as plain text, then escapes it: tags go, &lt; stays &lt; and
    // quotes become &quot;.
    void questionHistory_headingEscapesTheQuestion()
    {
        Srs::QuestionOutlook outlook;
        outlook.questionId = 3110101;
        const QString html = QuestionHistoryHtml(outlook, QStringLiteral("Is 1 &lt; 2 <i>and</i> \"x\"?"));
        QVERIFY2(html.contains(QStringLiteral("<h3>作答记录：<span class=\"historyQuestion\">Is 1 &lt; 2 and &quot;x&quot;?</span></h3>")),
                 qPrintable(html));
        // The question id itself never appears in the history markup.
        QVERIFY(!html.contains(QStringLiteral("3110101")));
        // Empty question text gives the bare heading with no span.
        QVERIFY(QuestionHistoryHtml(outlook, QString()).contains(QStringLiteral("<h3>作答记录</h3>")));
    }

    // A real file whose name has a space, Chinese, #, & and ' must come back from the generated
    // src through strict URL parsing.
    void inlineImageUrl_roundTripsToTheRealFile()
    {
        const QString name = QStringLiteral("图 #1&x's.png");
        const QString path = ProgramDir() + QStringLiteral("images/Test Images/") + name;
        QVERIFY(QDir().mkpath(ProgramDir() + QStringLiteral("images/Test Images")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();

        const QString html = ExpandInlineImages(QStringLiteral("[~") + name + u']');
        // The src must contain no quote, <, >, &, space or apostrophe, so it can sit in the
        // attribute as written.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^<img src=\"([^\"<>& ']+)\">$")).match(html);
        QVERIFY2(match.hasMatch(), qPrintable(html));
        const QUrl url(match.captured(1), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        // toLocalFile must decode the src back to exactly the path the file was written to.
        QCOMPARE(url.toLocalFile(), path);
        QVERIFY(QFile::exists(url.toLocalFile()));
    }
};

// The tests run under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestQuestionMarkup)
#include "tst_questionmarkup.moc"
