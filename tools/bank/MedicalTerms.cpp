#include "MedicalTerms.h"

namespace VellumBank {

namespace {

struct StemText
{
    const char *root;
    const char *organ;
    const char *organCn;
};

struct SuffixText
{
    const char *ending;
    const char *meaning;
    const char *meaningCn;
};

struct ModifierText
{
    const char *word;
    const char *cn;
};

// Every letter but Q, W and Y has a stem; those three (and most others) begin
// terms through a modifier.
const StemText Stems[] = {
    {"abdomin", "abdomen", "腹"},       {"aden", "gland", "腺"},
    {"angi", "blood vessel", "血管"},   {"arthr", "joint", "关节"},
    {"appendic", "appendix", "阑尾"},   {"blephar", "eyelid", "眼睑"},
    {"bronch", "bronchus", "支气管"},   {"burs", "bursa", "滑囊"},
    {"cardi", "heart", "心"},           {"cephal", "head", "头"},
    {"cholecyst", "gallbladder", "胆囊"}, {"col", "colon", "结肠"},
    {"cyst", "bladder", "膀胱"},        {"crani", "skull", "颅"},
    {"dermat", "skin", "皮肤"},         {"duoden", "duodenum", "十二指肠"},
    {"dent", "tooth", "牙"},            {"encephal", "brain", "脑"},
    {"enter", "small intestine", "小肠"}, {"esophag", "oesophagus", "食管"},
    {"fasci", "fascia", "筋膜"},        {"fibr", "fibrous tissue", "纤维组织"},
    {"gastr", "stomach", "胃"},         {"gingiv", "gum", "牙龈"},
    {"gloss", "tongue", "舌"},          {"hepat", "liver", "肝"},
    {"hyster", "uterus", "子宫"},       {"hidraden", "sweat gland", "汗腺"},
    {"ile", "ileum", "回肠"},           {"irid", "iris", "虹膜"},
    {"jejun", "jejunum", "空肠"},       {"kerat", "cornea", "角膜"},
    {"laryng", "larynx", "喉"},         {"lymphaden", "lymph node", "淋巴结"},
    {"lip", "fatty tissue", "脂肪组织"}, {"mast", "breast", "乳房"},
    {"my", "muscle", "肌肉"},           {"mening", "meninges", "脑膜"},
    {"myel", "spinal cord", "脊髓"},    {"nephr", "kidney", "肾"},
    {"neur", "nerve", "神经"},          {"oste", "bone", "骨"},
    {"ot", "ear", "耳"},                {"ophthalm", "eye", "眼"},
    {"oophor", "ovary", "卵巢"},        {"pneum", "lung", "肺"},
    {"pharyng", "pharynx", "咽"},       {"phleb", "vein", "静脉"},
    {"pancreat", "pancreas", "胰腺"},   {"prostat", "prostate", "前列腺"},
    {"rhin", "nose", "鼻"},             {"rect", "rectum", "直肠"},
    {"retin", "retina", "视网膜"},      {"splen", "spleen", "脾"},
    {"stomat", "mouth", "口腔"},        {"salping", "fallopian tube", "输卵管"},
    {"trache", "trachea", "气管"},      {"thorac", "chest", "胸"},
    {"thyroid", "thyroid gland", "甲状腺"}, {"tonsill", "tonsil", "扁桃体"},
    {"ureter", "ureter", "输尿管"},     {"urethr", "urethra", "尿道"},
    {"vagin", "vagina", "阴道"},        {"valvul", "heart valve", "心瓣膜"},
    {"xiph", "xiphoid process", "剑突"}, {"zygomat", "cheekbone", "颧骨"},
};

const SuffixText Suffixes[] = {
    {"itis", "inflammation of the %1", "%1炎"},
    {"algia", "pain in the %1", "%1痛"},
    {"ectomy", "surgical removal of the %1", "%1切除术"},
    {"otomy", "surgical cutting into the %1", "%1切开术"},
    {"ostomy", "surgical opening of the %1", "%1造口术"},
    {"ology", "study of the %1", "%1病学"},
    {"oscopy", "looking inside the %1 with a scope", "%1镜检查"},
    {"omegaly", "enlargement of the %1", "%1肿大"},
    {"oma", "tumour of the %1", "%1瘤"},
    {"opathy", "disease of the %1", "%1病"},
    {"oplasty", "surgical repair of the %1", "%1成形术"},
    {"orrhaphy", "suturing of the %1", "%1缝合术"},
    {"ography", "X-ray imaging of the %1", "%1造影"},
    {"osclerosis", "hardening of the %1", "%1硬化"},
    {"olithiasis", "stones in the %1", "%1结石病"},
    {"orrhagia", "bleeding from the %1", "%1出血"},
};

const ModifierText Modifiers[] = {
    {"acute", "急性"},          {"atypical", "非典型"},     {"benign", "良性"},
    {"bilateral", "双侧"},      {"chronic", "慢性"},        {"congenital", "先天性"},
    {"diffuse", "弥漫性"},      {"drug-induced", "药物性"}, {"early", "早期"},
    {"extensive", "广泛"},      {"familial", "家族性"},     {"focal", "局灶性"},
    {"generalized", "全身性"},  {"granulomatous", "肉芽肿性"}, {"hereditary", "遗传性"},
    {"hypertensive", "高血压性"}, {"idiopathic", "特发性"}, {"infectious", "感染性"},
    {"juvenile", "青少年"},     {"latent", "潜伏性"},       {"localized", "局限性"},
    {"malignant", "恶性"},      {"mild", "轻度"},           {"neonatal", "新生儿"},
    {"nodular", "结节性"},      {"obstructive", "阻塞性"},  {"occupational", "职业性"},
    {"primary", "原发性"},      {"post-operative", "术后"}, {"quiescent", "静止期"},
    {"recurrent", "复发性"},    {"reactive", "反应性"},     {"secondary", "继发性"},
    {"severe", "重度"},         {"traumatic", "创伤性"},    {"toxic", "中毒性"},
    {"unilateral", "单侧"},     {"ulcerative", "溃疡性"},   {"viral", "病毒性"},
    {"vascular", "血管性"},     {"widespread", "广泛性"},   {"X-linked", "X连锁"},
    {"young-onset", "早发型"},  {"zonal", "带状"},
};

} // namespace

const QList<TermStem> &termStems()
{
    static const QList<TermStem> stems = [] {
        QList<TermStem> list;
        for (const StemText &s : Stems)
            list << TermStem{QString::fromUtf8(s.root), QString::fromUtf8(s.organ), QString::fromUtf8(s.organCn)};
        return list;
    }();
    return stems;
}

const QList<TermSuffix> &termSuffixes()
{
    static const QList<TermSuffix> suffixes = [] {
        QList<TermSuffix> list;
        for (const SuffixText &s : Suffixes)
            list << TermSuffix{QString::fromUtf8(s.ending), QString::fromUtf8(s.meaning), QString::fromUtf8(s.meaningCn)};
        return list;
    }();
    return suffixes;
}

const QList<TermModifier> &termModifiers()
{
    static const QList<TermModifier> modifiers = [] {
        QList<TermModifier> list;
        for (const ModifierText &m : Modifiers)
            list << TermModifier{QString::fromUtf8(m.word), QString::fromUtf8(m.cn)};
        return list;
    }();
    return modifiers;
}

MedicalTerm simpleTerm(int stem, int suffix)
{
    MedicalTerm term;
    term.stem = stem;
    term.suffix = suffix;
    return term;
}

QString MedicalTerm::word() const
{
    QString text = termStems().at(stem).root + termSuffixes().at(suffix).ending;
    if (modifier >= 0)
        text = termModifiers().at(modifier).word + QLatin1Char(' ') + text;
    if (variant > 0)
        text += QStringLiteral(" type %1").arg(variant);
    return text;
}

QString MedicalTerm::meaning() const
{
    QString text = termSuffixes().at(suffix).meaning.arg(termStems().at(stem).organ);
    if (modifier >= 0)
        text = termModifiers().at(modifier).word + QLatin1Char(' ') + text;
    if (variant > 0)
        text += QStringLiteral(" (type %1)").arg(variant);
    return text;
}

QString MedicalTerm::meaningCn() const
{
    QString text = termSuffixes().at(suffix).meaningCn.arg(termStems().at(stem).organCn);
    if (modifier >= 0)
        text = termModifiers().at(modifier).cn + text;
    if (variant > 0)
        text = QStringLiteral("%1型").arg(variant) + text;
    return text;
}

TermSupply::TermSupply(QChar letter, SeededRandom &random)
{
    const QChar lower = letter.toLower();
    const int stems = static_cast<int>(termStems().size());
    const int suffixes = static_cast<int>(termSuffixes().size());
    for (int st = 0; st < stems; ++st) {
        if (termStems().at(st).root.at(0) != lower)
            continue;
        for (int su = 0; su < suffixes; ++su)
            m_terms << simpleTerm(st, su);
    }
    // Words of one part come first, so that a small vocabulary is made of them.
    random.shuffle(m_terms);
    QList<MedicalTerm> qualified;
    for (int m = 0; m < termModifiers().size(); ++m) {
        if (termModifiers().at(m).word.at(0).toLower() != lower)
            continue;
        for (int st = 0; st < stems; ++st) {
            for (int su = 0; su < suffixes; ++su) {
                MedicalTerm term = simpleTerm(st, su);
                term.modifier = m;
                qualified << term;
            }
        }
    }
    random.shuffle(qualified);
    m_terms << qualified;
}

MedicalTerm TermSupply::take()
{
    if (m_next >= m_terms.size()) {
        m_next = 0;
        ++m_round;
    }
    MedicalTerm term = m_terms.at(m_next++);
    // The second and later rounds number the terms: "hepatitis type 2".
    term.variant = m_round == 0 ? 0 : m_round + 1;
    return term;
}

} // namespace VellumBank
