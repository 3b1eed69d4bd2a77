// The text side of the search without a database: what is indexed of a text,
// and the MATCH expression a learner's query becomes.

#include "core/search/SearchText.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Search;

// Each pair of slots below is a Qt data-driven test. The _data slot adds named rows of input and
// expected output, and the slot of the same name fetches one row per run and compares.
class SearchTextTest : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void indexText_data();
    void indexText();
    void chineseGrams_data();
    void chineseGrams();
    void matchExpression_data();
    void matchExpression();
    void learnerTextStaysInsideQuotedTokens();
    void snippets();
};

void SearchTextTest::plainText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plain");
    // The bracketed picture marker disappears together with one of the spaces around it, so the
    // words it sat between keep a single space.
    QTest::newRow("picture marker") << "The heart [~p1.jpg] pumps." << "The heart pumps.";
    // A tag becomes a space, even an inline one inside a word, so "lung<b>s</b>" turns into two
    // words.
    QTest::newRow("tags separate words") << "heart<br>lung<b>s</b>" << "heart lung s";
    QTest::newRow("attributes are no text") << "<span class=\"infarct\" title='x'>ok</span>" << "ok";
    // Named, decimal and hex numeric entities are all decoded, and the no-break space becomes a
    // plain space.
    QTest::newRow("entities") << "5 &amp; 6&nbsp;mg &lt;b&gt; &#26643;&#x585E;" << "5 & 6 mg <b> 栓塞";
    // An entity the converter does not know stays as written, ampersand and all.
    QTest::newRow("unknown entity kept") << "&bogus; x" << "&bogus; x";
    // Script bodies and comments drop out entirely, leaving one space between the outer words.
    QTest::newRow("script and comment") << "a<script>var x=1;</script><!-- note -->b" << "a b";
    // Tabs, newlines, control characters and the ideographic space all count as white space. Runs
    // of it collapse to one space and the ends are trimmed.
    QTest::newRow("white space and controls") << "  a\t\n\u0001b\u3000c " << "a b c";
    QTest::newRow("a lone < is text") << "x < y" << "x < y";
}

void SearchTextTest::plainText()
{
    QFETCH(QString, markup);
    QFETCH(QString, plain);
    QCOMPARE(PlainText(markup), plain);
}

void SearchTextTest::indexText_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("indexed");
    // Folding removes accents but leaves ASCII capitals as they are, while the Greek row below
    // shows a non-ASCII capital lowered.
    QTest::newRow("accents folded, ASCII case kept") << "Café Ångström" << "Cafe Angstrom";
    QTest::newRow("typographic apostrophe") << "patient’s" << "patient's";
    QTest::newRow("dash") << "beta–blocker" << "beta-blocker";
    // A full-width comma next to Latin letters gets spaces on both sides so the words index
    // separately; between Chinese characters (next row) it is left alone.
    QTest::newRow("Chinese comma sets words apart") << "heart，lung" << "heart ， lung";
    QTest::newRow("Chinese text kept") << "心电图，正常" << "心电图，正常";
    QTest::newRow("Greek folded") << "Δ wave" << "δ wave";
    QTest::newRow("ligature") << "ﬁbrosis" << "fibrosis";
}

void SearchTextTest::indexText()
{
    QFETCH(QString, plain);
    QFETCH(QString, indexed);
    QCOMPARE(IndexText(plain), indexed);
}

void SearchTextTest::chineseGrams_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grams");
    // A run of n Chinese characters gives its n-1 adjacent pairs plus its last character alone, so
    // a one-character query can still match the end of a run.
    QTest::newRow("run") << "心电图" << "心电 电图 图";
    // Latin letters break runs and yield nothing, and a run of one gives just that character.
    QTest::newRow("one character") << "A心B" << "心";
    QTest::newRow("runs apart") << "肺栓塞 and 心电图。" << "肺栓 栓塞 塞 心电 电图 图";
    QTest::newRow("no Chinese") << "heart" << "";
    // Characters beyond the basic plane count as one character each, not as two UTF-16 units, when
    // pairs are formed.
    QTest::newRow("extension B") << QString::fromUcs4(U"\U00020000\U00020001", 2)
                                 << QString::fromUcs4(U"\U00020000\U00020001 \U00020001", 4);
}

void SearchTextTest::chineseGrams()
{
    QFETCH(QString, text);
    QFETCH(QString, grams);
    QCOMPARE(ChineseGrams(text), grams);
}

void SearchTextTest::matchExpression_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("match");
    // Without a trailing space the last word is still being typed and becomes a prefix match, with
    // a star inside the quotes; a trailing space ends the word.
    QTest::newRow("word being typed") << "Infections" << R"("infections*")";
    QTest::newRow("word finished") << "infections " << R"("infections")";
    QTest::newRow("accents and case") << "CAFÉ " << R"("cafe")";
    // OR, NEAR and a leading minus are not operators here. They are lowered to plain words or
    // dropped, and "or" is then left out as a common word.
    QTest::newRow("OR is a common word") << "insulin OR glucose " << R"("insulin" "glucose")";
    QTest::newRow("common words left out") << "the heart of " << R"("heart")";
    QTest::newRow("common words typed last") << "heart of" << R"("heart")";
    // Common words are kept when nothing else would remain, and the last one still takes its
    // prefix star.
    QTest::newRow("only common words") << "of the" << R"("of" "the*")";
    // A two-letter word being typed gets no star.
    QTest::newRow("short word being typed") << "ca" << R"("ca")";
    QTest::newRow("NEAR and minus") << "-insulin NEAR/3 bed " << R"("insulin" "near" "3" "bed")";
    QTest::newRow("quotes and star") << R"("heart* attack")" << R"("heart" "attack")";
    QTest::newRow("apostrophe") << "O'Brien's" << R"("o" "brien" "s")";
    QTest::newRow("SQL text") << "'); drop table MedicalInfo; --" << R"("drop" "table" "medicalinfo")";
    // Colons split words instead of naming columns, and Chinese tokens come after the others. A
    // single Chinese character takes the star even when it is finished.
    QTest::newRow("column filter") << "zh:心 en:x " << R"("zh" "en" "x" "心*")";
    QTest::newRow("Chinese pair") << "栓塞" << R"("栓塞")";
    // A Chinese run becomes its pairs inside one quoted phrase, without the lone last character
    // that ChineseGrams adds.
    QTest::newRow("Chinese run") << "肺栓塞症" << R"("肺栓 栓塞 塞症")";
    QTest::newRow("one Chinese character") << "栓" << R"("栓*")";
    QTest::newRow("mixed") << "ECG 心电图" << R"("ecg" "心电 电图")";
    // Input made only of operator characters yields an empty expression.
    QTest::newRow("only operators") << R"(" * - ( ) ^ :)" << "";
    QTest::newRow("empty") << "" << "";
}

void SearchTextTest::matchExpression()
{
    QFETCH(QString, typed);
    QFETCH(QString, match);
    QCOMPARE(MatchExpression(ParseQuery(typed)), match);
}

// Whatever is typed, the expression is a list of column-filtered quoted tokens
// whose insides hold only letters, digits, Chinese pairs and the prefix star.
void SearchTextTest::learnerTextStaysInsideQuotedTokens()
{
    const QStringList nasty{
        R"(a" OR "b)", R"(x"*)", "\"\"\"", "NEAR(a b)", "a AND NOT b", "c:d", "^first", "x" + QString(QChar(0)) + "y",
        "\\\"", "𝔸𝔹 ﬀ", "'''", "心\"电", "\xF0\x9F\x98\x80 smile", QString(QChar(0xD800)) + "x", "a*b*c", "-", "x -",
    };
    // One quoted token holds words with no quote, white space, star or colon inside, joined by
    // single spaces, with at most one star just before the closing quote.
    const QString part = QStringLiteral(R"(("[^"\s*:]+( [^"\s*:]+)*\*?"))");
    // The whole expression is either empty or such tokens separated by single spaces, anchored at
    // both ends.
    const QRegularExpression whole(QStringLiteral("^(") + part + QStringLiteral("( ") + part + QStringLiteral(")*)?$"));
    for (const QString &typed : nasty) {
        const QString match = MatchExpression(ParseQuery(typed));
        QVERIFY2(whole.match(match).hasMatch(), qPrintable(typed + " -> " + match));
    }
}

void SearchTextTest::snippets()
{
    const Query english = ParseQuery(QStringLiteral("heart "));
    // MatchStart and MatchEnd surround a hit in marked text. SnippetHtml escapes the rest and
    // turns the markers into bold tags, while WithoutMarkers just drops them.
    const QString marked = QStringLiteral("a <b> ") + MatchStart + QStringLiteral("heart") + MatchEnd + QStringLiteral(" & 心脏");
    QCOMPARE(SnippetHtml(marked, english), QStringLiteral("a &lt;b&gt; <b>heart</b> &amp; 心脏"));
    QCOMPARE(WithoutMarkers(marked), QStringLiteral("a <b> heart & 心脏"));

    const Query chinese = ParseQuery(QStringLiteral("栓塞"));
    const QString plain = QStringLiteral("术后发生肺动脉栓塞是常见的并发症，栓塞需要及时处理");
    // In this case a width of 3 keeps three characters on each side of the hit, and each cut end
    // gets an ellipsis.
    const QString cut = ChineseSnippet(plain, chinese, 3);
    QCOMPARE(WithoutMarkers(cut), QStringLiteral("…肺动脉栓塞是常见…"));
    // Every occurrence is marked, once.
    QCOMPARE(SnippetHtml(ChineseSnippet(plain, chinese, 40), chinese).count(QStringLiteral("<b>栓塞</b>")), 2);
    QVERIFY(!SnippetHtml(cut, chinese).contains(QStringLiteral("<b><b>")));
    // English words at the edges are not cut.
    const QString mixed = QStringLiteral("Passage: the electrocardiogram showed 栓塞 in the patient today.");
    // With width 10, Latin words that reach into the window are kept whole, which widens the
    // snippet past ten characters on each side.
    QCOMPARE(WithoutMarkers(ChineseSnippet(mixed, chinese, 10)), QStringLiteral("…electrocardiogram showed 栓塞 in the patient…"));
}

QTEST_GUILESS_MAIN(SearchTextTest)
#include "tst_searchtext.moc"
