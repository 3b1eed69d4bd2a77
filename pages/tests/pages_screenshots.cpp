// Takes pictures of the template pages filled with fixture content, for the
// documentation and for looking at the design:
//   pages_screenshots <output folder>
// The pages come from the built program folder, so the generated button
// pictures are in them.

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "PageFixtures.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUrl>

using namespace Fixture;

namespace {

// Spins the event loop for ms milliseconds (700 by default), with each processEvents call capped
// at 20 ms. Nothing in the page signals that its scripts, layout and painting are done, so each
// picture waits this set time first.
void settle(int ms = 700)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Loads from images/Template in the built program folder, not from the source tree as
// Fixture::loadTemplate does, and blocks until the view reports Complete.
void open(HtmlView *view, const QString &file)
{
    const QString path = QDir(TestSupport::builtProgramDir()).filePath(QStringLiteral("images/Template/") + file);
    view->Navigate(QUrl::fromLocalFile(path));
    WBWaitForState(view, HtmlView::Complete);
}

void save(HtmlView *view, const QString &folder, const QString &name)
{
    // Renders the widget with grab after the wait and writes it in the format the file suffix
    // names. A failed save is only reported on stderr, so the remaining pictures are still taken;
    // each saved path goes to stdout.
    settle();
    const QString path = QDir(folder).filePath(name);
    if (!view->grab().save(path))
        QTextStream(stderr) << "could not save " << path << '\n';
    else
        QTextStream(stdout) << path << '\n';
}

// Shorthand for a bank question: id, text, options, answer, and a prompt that stays empty when
// left out. Question 1004 below has no options and a word as its answer, and main fills it with
// typed text rather than a click.
Question q(const QString &id, const QString &text, const QStringList &options, const QString &answer,
           const QString &prompt = QString())
{
    return Question{id, text, options, answer, prompt};
}

QList<QuestionSet> chapter()
{
    const QString essay = QStringLiteral(
        "Hypertension, or high blood pressure, is a condition in which the force of the blood against the artery "
        "walls is too high. It is often called the \"silent killer\" because it may cause no symptoms for years "
        "while it damages the heart, brain and kidneys.\n\n"
        "Blood pressure is written as two numbers. The first (systolic) measures the pressure in the arteries when "
        "the heart beats; the second (diastolic) measures the pressure when the heart rests between beats. A reading "
        "of 140/90 mmHg or more on repeated measurements is generally taken to mean hypertension.\n\n"
        "Lifestyle changes — less salt, regular exercise, weight control and no smoking — are the first line of "
        "treatment. When they are not enough, doctors prescribe drugs such as diuretics, ACE inhibitors or "
        "calcium-channel blockers.");
    // Three sets keyed 1, 2 and 4, holding question ids 1001 to 1008. The clicks in main name
    // element ids such as Question_Radio_1_1001_B, built from set key, question id and option
    // letter, so these values must match them. Every call builds fresh lists, so main's edits to
    // one copy never reach a later call.
    return {
        QuestionSet{QStringLiteral("1"), QStringLiteral("词汇选择"), QStringLiteral("101"), QStringLiteral("1"), QString(), {
            q(QStringLiteral("1001"), QStringLiteral("The patient complained of severe ____ pain after meals."),
              {QStringLiteral("abdominal"), QStringLiteral("abdomen"), QStringLiteral("abdominally"), QStringLiteral("abdomens")},
              QStringLiteral("A"), QStringLiteral("形容词修饰名词 pain。")),
            q(QStringLiteral("1002"), QStringLiteral("Which term means <i>inflammation of the liver</i>?"),
              {QStringLiteral("nephritis"), QStringLiteral("hepatitis"), QStringLiteral("gastritis"), QStringLiteral("arthritis")},
              QStringLiteral("B"), QStringLiteral("hepat- 表示“肝”，-itis 表示“炎症”。")),
            q(QStringLiteral("1003"), QStringLiteral("An antipyretic drug is given to reduce ____."),
              {QStringLiteral("pain"), QStringLiteral("swelling"), QStringLiteral("fever"), QStringLiteral("infection")},
              QStringLiteral("C"), QStringLiteral("anti- 对抗，pyret- 发热。")),
            q(QStringLiteral("1004"), QStringLiteral("The medical term for high blood pressure is ________."), {},
              QStringLiteral("hypertension"), QString()),
        }},
        QuestionSet{QStringLiteral("2"), QStringLiteral("多项选择"), QStringLiteral("102"), QStringLiteral("2"), QString(), {
            q(QStringLiteral("1005"), QStringLiteral("Which of the following are classic symptoms of diabetes mellitus?"),
              {QStringLiteral("polyuria"), QStringLiteral("polydipsia"), QStringLiteral("bradycardia"), QStringLiteral("weight loss")},
              QStringLiteral("ABD")),
        }},
        QuestionSet{QStringLiteral("4"), QStringLiteral("阅读理解"), QStringLiteral("104"), QStringLiteral("1"), essay, {
            q(QStringLiteral("1006"), QStringLiteral("Why is hypertension called the \"silent killer\"?"),
              {QStringLiteral("It kills people suddenly at night."), QStringLiteral("It may damage organs for years without symptoms."),
               QStringLiteral("It cannot be measured."), QStringLiteral("It only affects old people.")},
              QStringLiteral("B"), QStringLiteral("见第一段最后一句。")),
            q(QStringLiteral("1007"), QStringLiteral("The diastolic pressure is measured when ____."),
              {QStringLiteral("the heart beats"), QStringLiteral("the heart rests between beats"),
               QStringLiteral("the patient exercises"), QStringLiteral("the arteries are blocked")},
              QStringLiteral("B")),
            q(QStringLiteral("1008"), QStringLiteral("What is the first line of treatment?"),
              {QStringLiteral("Diuretics"), QStringLiteral("Surgery"), QStringLiteral("Lifestyle changes"),
               QStringLiteral("Calcium-channel blockers")},
              QStringLiteral("C")),
        }},
    };
}

QList<Section> exam()
{
    // Both reading sets share this text and differ only in the topic put in for %1.
    const auto passage = [](const QString &topic) {
        return QStringLiteral("Passage about %1.\n\nAntibiotics are medicines that fight infections caused by bacteria. "
                              "They do not work against viruses such as those that cause colds and flu. Taking "
                              "antibiotics when they are not needed helps bacteria to become resistant, so that the "
                              "drugs may not work when they are really needed.\n\nAlways finish the full course that "
                              "the doctor prescribes, even if you feel better after a few days.").arg(topic);
    };
    const QStringList opts = {QStringLiteral("viral infections"), QStringLiteral("bacterial infections"),
                              QStringLiteral("all kinds of pain"), QStringLiteral("allergic reactions")};
    // Sections keyed 1 and 4; section 4 holds two sets, each with its own passage. Question ids
    // 2001 to 2005 do not repeat across the sets.
    return {
        Section{QStringLiteral("1"), QStringLiteral("词汇"), {
            QuestionSet{QString(), QString(), QStringLiteral("201"), QStringLiteral("1"), QString(), {
                q(QStringLiteral("2001"), QStringLiteral("Dyspnoea means difficulty in ____."),
                  {QStringLiteral("swallowing"), QStringLiteral("breathing"), QStringLiteral("sleeping"), QStringLiteral("speaking")},
                  QStringLiteral("B")),
                q(QStringLiteral("2002"), QStringLiteral("A benign tumour is one that is ____."),
                  {QStringLiteral("not cancerous"), QStringLiteral("very large"), QStringLiteral("spreading"), QStringLiteral("painful")},
                  QStringLiteral("A")),
            }},
        }},
        Section{QStringLiteral("4"), QStringLiteral("阅读理解"), {
            QuestionSet{QString(), QString(), QStringLiteral("202"), QStringLiteral("1"), passage(QStringLiteral("antibiotics")), {
                q(QStringLiteral("2003"), QStringLiteral("Antibiotics are effective against ____."), opts, QStringLiteral("B")),
                q(QStringLiteral("2004"), QStringLiteral("Why should a patient finish the full course?"),
                  {QStringLiteral("To save money"), QStringLiteral("To prevent resistance"), QStringLiteral("To sleep better"),
                   QStringLiteral("To avoid side effects")},
                  QStringLiteral("B")),
            }},
            QuestionSet{QString(), QString(), QStringLiteral("203"), QStringLiteral("1"), passage(QStringLiteral("vaccines")), {
                q(QStringLiteral("2005"), QStringLiteral("The second passage is mainly about ____."), opts, QStringLiteral("A")),
            }},
        }},
    };
}

QList<Word> words()
{
    // Each line holds five fields split on '|', in the order of Word's fields after id: word,
    // explain, similar, exampleEn, exampleCn. A missing field comes back empty through value().
    const QStringList list = {
        QStringLiteral("abdomen|腹，腹部|belly|Her abdomen was tender on palpation.|触诊时她的腹部有压痛。"),
        QStringLiteral("abscess|脓肿|boil|An abscess formed at the injection site.|注射部位形成了脓肿。"),
        QStringLiteral("acute|急性的|sudden, severe|He was admitted with acute appendicitis.|他因急性阑尾炎入院。"),
        QStringLiteral("adrenal|肾上腺的|suprarenal|The adrenal glands sit above the kidneys.|肾上腺位于肾脏上方。"),
        QStringLiteral("allergy|过敏，变态反应|hypersensitivity|She has an allergy to penicillin.|她对青霉素过敏。"),
        QStringLiteral("anaemia|贫血|anemia|Iron deficiency is a common cause of anaemia.|缺铁是贫血的常见原因。"),
        QStringLiteral("analgesic|止痛药|painkiller|Give a mild analgesic every six hours.|每六小时给一次温和的止痛药。"),
        QStringLiteral("aneurysm|动脉瘤|—|The scan showed an aortic aneurysm.|扫描显示有主动脉瘤。"),
        QStringLiteral("angina|心绞痛|chest pain|Angina is often brought on by exercise.|心绞痛常由运动诱发。"),
        QStringLiteral("antibody|抗体|immunoglobulin|Antibodies protect the body against infection.|抗体保护身体免受感染。"),
        QStringLiteral("antiseptic|防腐剂，消毒剂|disinfectant|Clean the wound with an antiseptic.|用消毒剂清洗伤口。"),
        QStringLiteral("aorta|主动脉|—|The aorta carries blood from the heart.|主动脉把血液从心脏运出。"),
        QStringLiteral("apnoea|呼吸暂停|apnea|Sleep apnoea can cause daytime fatigue.|睡眠呼吸暂停会导致白天疲劳。"),
        QStringLiteral("artery|动脉|—|The nurse felt the radial artery.|护士摸了桡动脉。"),
        QStringLiteral("asthma|哮喘|—|Asthma attacks are often worse at night.|哮喘发作常在夜间加重。"),
        QStringLiteral("atrophy|萎缩|wasting|Disuse leads to muscle atrophy.|废用会导致肌肉萎缩。"),
        QStringLiteral("auscultation|听诊|—|Auscultation revealed a heart murmur.|听诊发现心脏杂音。"),
        QStringLiteral("autopsy|尸体解剖|post-mortem|The autopsy confirmed the diagnosis.|尸检证实了诊断。"),
    };
    QList<Word> out;
    // Ids are given from 5001 in list order, so abdomen is 5001 and acute is 5003, the id that
    // main clicks.
    int id = 5001;
    for (const QString &line : list) {
        const QStringList f = line.split(QLatin1Char('|'));
        Word w{QString::number(id++), f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), {}, 0};
        out << w;
    }
    // Each word gets four meanings, with the right one at slot i % 4. The other slots take the
    // explanation at index (i + 3k + 5) % 18. The offsets 5, 8, 11 and 14 never land on i and
    // never on each other. For acute, i = 2: right = 2, slot 0 takes index 7 (aneurysm), slot 1
    // takes 10 (antiseptic), slot 2 keeps its own explanation, and slot 3 takes 16 (auscultation).
    // So C is the right option for 5003.
    for (qsizetype i = 0; i < out.size(); ++i) {
        Word &w = out[i];
        w.right = int(i % 4);
        for (int k = 0; k < 4; ++k)
            w.meanings << (k == w.right ? w.explain : out[(i + 3 * k + 5) % out.size()].explain);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, which Qt requires for this attribute to take effect.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Pictures go to the first argument, or to the current folder when none is given. mkpath
    // creates any missing parents and also succeeds on a folder that already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    // Held until main returns, so it spans every page load below.
    TestSupport::ProgramFolder programFolder;

    HtmlView view;
    view.resize(800, 600); // the view of a study frame in a 1024 x 700 window
    view.show();

    // Chapter practice: the list block, answered, then marked with answers shown.
    open(&view, QStringLiteral("Template.html"));
    apply(&view, chapterPage(chapter()));
    // 1001 gets B while its stored answer is A, and 1002 gets B, its stored answer, so the marked
    // picture shows one choice of each kind.
    for (const QString &s : {QStringLiteral("Question_Radio_1_1001_B"), QStringLiteral("Question_Radio_1_1002_B")})
        WBRunScript(&view, QStringLiteral("document.getElementById('%1').click()").arg(s));
    // Typed text goes in by setting value and sending a bubbling input event, as
    // PageHarness::answer does for a t action, so the page's own listeners see the change.
    WBRunScript(&view, QStringLiteral("(function(e){e.value='Hypertension';e.dispatchEvent(new Event('input',{bubbles:true}));})"
                                      "(document.getElementById('Question_Text_1_1004'))"));
    save(&view, folder, QStringLiteral("pages-chapter.png"));
    WBRunScript(&view, QStringLiteral("MarkingExamination()"));
    WBRunScript(&view, QStringLiteral("ShowAllTureAnswser(1)"));
    save(&view, folder, QStringLiteral("pages-chapter-marked.png"));

    // The reading block of the same chapter: passage beside one question at a time.
    WBRunScript(&view, QStringLiteral("RedoExamation()"));
    WBRunScript(&view, QStringLiteral("ShowAllTureAnswser(0)"));
    // Key 4 names the reading set. 1006 then gets its stored B, and 1007 gets A where B is stored,
    // before 1007's button is clicked.
    WBRunScript(&view, QStringLiteral("ChangeCatagoryDiv(\"4\")"));
    WBRunScript(&view, QStringLiteral("document.getElementById('Question_Radio_4_1006_B').click()"));
    WBRunScript(&view, QStringLiteral("document.getElementById('Question_Radio_4_1007_A').click()"));
    WBRunScript(&view, QStringLiteral("document.getElementById('Question_Button_4_1007').click()"));
    save(&view, folder, QStringLiteral("pages-chapter-passage.png"));

    // Lecture: the passage tab, then the exercises.
    open(&view, QStringLiteral("Template.html"));
    // The lecture takes the reading passage from the last chapter set, and uses only the first set
    // as its exercises.
    apply(&view, lecturePage(chapter().last().essay, QStringLiteral("hypertension  n. 高血压\nartery  n. 动脉\ndiuretic  n. 利尿剂"),
                             QStringLiteral("1. silent killer: 无声杀手，指早期无明显症状的致命疾病。"),
                             QStringLiteral("高血压是指血液对动脉壁的压力过高……"), {chapter().first()}));
    WBRunScript(&view, QStringLiteral("CallButtomClickByID(\"Essay\")"));
    save(&view, folder, QStringLiteral("pages-lecture.png"));

    // Wrong-answer review of a type with two passages.
    {
        // Two copies of the reading set act as two passages of one type. The second copy gets its
        // own sub and text, and its question ids are raised by 100 (1006 becomes 1106), so the two
        // copies share no question id on one page.
        QList<QuestionSet> rows = {chapter().last(), chapter().last()};
        rows[0].sub = QStringLiteral("104");
        rows[1].sub = QStringLiteral("105");
        rows[1].essay = QStringLiteral("Second passage. Diabetes mellitus is a group of metabolic diseases...");
        for (Question &x : rows[1].questions)
            x.id = QString::number(x.id.toInt() + 100);
        open(&view, QStringLiteral("Template.html"));
        apply(&view, reviewPage(QStringLiteral("4"), QStringLiteral("阅读理解"), rows));
        save(&view, folder, QStringLiteral("pages-review.png"));
    }

    // Simulated exam, on the section with two passages.
    open(&view, QStringLiteral("Template.html"));
    // Key 4 selects the section with two passages, and 2003 is answered with B, its stored answer.
    apply(&view, examPage(exam()));
    WBRunScript(&view, QStringLiteral("ChangeCatagoryDiv(\"4\")"));
    WBRunScript(&view, QStringLiteral("document.getElementById('Question_Radio_4_2003_B').click()"));
    save(&view, folder, QStringLiteral("pages-exam.png"));

    // Vocabulary.
    open(&view, QStringLiteral("Template.html"));
    // Group 1, letter A. DoClickWord gets 5003, the id of acute, and the quiz click picks C, the
    // slot that words() gave the right meaning for that word.
    apply(&view, wordPage(1, QStringLiteral("A"), words()));
    WBRunScript(&view, QStringLiteral("DoClickWord(5003)"));
    save(&view, folder, QStringLiteral("pages-vocabulary.png"));
    WBRunScript(&view, QStringLiteral("CallButtomClickByID(\"Question\")"));
    WBRunScript(&view, QStringLiteral("document.getElementById('Question_Radio_1_5003_C').click()"));
    save(&view, folder, QStringLiteral("pages-vocabulary-quiz.png"));

    // Study plan.
    open(&view, QStringLiteral("Template_Study.html"));
    // This template is filled only by setting the texts of five of its elements; no Steps are
    // applied to it.
    WBSetInnerText(&view, QStringLiteral("purposecontent"),
                   QStringLiteral("掌握心血管系统常用医学词汇，能读懂有关高血压的短文。"));
    WBSetInnerText(&view, QStringLiteral("hardcontent"),
                   QStringLiteral("1. 词根 cardi-, angi-, hem- 的辨认\n2. 收缩压与舒张压的表达"));
    WBSetInnerText(&view, QStringLiteral("contentcontent"),
                   QStringLiteral("第三章  循环系统\n  · 课文：Hypertension\n  · 词汇：40 个\n  · 练习：词汇选择、阅读理解"));
    WBSetInnerText(&view, QStringLiteral("focuscontent"), QStringLiteral("systolic / diastolic, hypertension, arrhythmia"));
    WBSetInnerText(&view, QStringLiteral("suggestcontent"),
                   QStringLiteral("每天学习 30 分钟；先读课文再做练习，错题第二天复习一次。"));
    save(&view, folder, QStringLiteral("pages-study.png"));

    // Message window: score table and a word entry, at the window's size.
    HtmlView message;
    // A second view at the message window's size, so these pictures have that window's proportions
    // rather than the study frame's.
    message.resize(504, 235);
    message.show();
    open(&message, QStringLiteral("Template_ShowMessage.html"));
    WBSetInnerHTML(&message, QStringLiteral("DIV_Message"),
                   scoreTable(QStringLiteral("词汇选择:20:17|多项选择:5:3|阅读理解:10:7|")));
    save(&message, folder, QStringLiteral("pages-message.png"));
    // value(8) is the ninth word, angina, from a fresh call to words().
    WBSetInnerHTML(&message, QStringLiteral("DIV_Message"), wordEntry(words().value(8)));
    save(&message, folder, QStringLiteral("pages-message-word.png"));
    WBSetInnerHTML(&message, QStringLiteral("DIV_Message"), QStringLiteral("还没有开始答题，不需要批阅!"));
    save(&message, folder, QStringLiteral("pages-message-notice.png"));
    return 0;
}
