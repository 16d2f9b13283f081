// Record fragments: the text and HTML forms, matching with the shared
// matcher, the time tests against a fixed clock, the signature spans, the
// comparison and copy rules, the numeric fragment's conversions and the
// row-reading helpers.

#include "VMR/VMR.Common.Entries.h"

#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.User.Signatures.h"
#include "common/CannedSql.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TVmrDataSource)

namespace {

// A stored fragment whose text form ends in a text of its own.
class TTextFragment : public TVmrStoredFragment
{
public:
    TTextFragment(TDateTime ATimeStamp, const QString& AText)
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentNote, ATimeStamp, TVmrDataSource::vmrCrfForm),
          Text(AText)
    {
    }
    QString AsString() override { return TVmrStoredFragment::AsString() + Text; }
    void SetSortOrderForTest(qint64 AValue) { SetSortOrder(AValue); }
    QString Text;
};

// A fragment whose whole text form is given: for the length rules of
// MatchText.
class TShortTextFragment : public TVmrStoredFragment
{
public:
    explicit TShortTextFragment(const QString& AText)
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentNote, TDateTime(45000), TVmrDataSource::vmrNone),
          Text(AText)
    {
    }
    QString AsString() override { return Text; }
    QString Text;
};

class TOtherStoredFragment : public TVmrStoredFragment
{
public:
    using TVmrStoredFragment::TVmrStoredFragment;
};

// A row descendant as the entry modules write them: it declares the row
// interface and escapes its own data.
class TRowEntry : public TVmrStoredFragment, public IVmrFragmentRow
{
public:
    TRowEntry(TDateTime ATimeStamp, const QString& ATitle)
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentNote, ATimeStamp, TVmrDataSource::vmrCrfForm),
          Title(ATitle)
    {
    }
    QString AsHtml() override { return DateCellsHtml() + "<td>" + HtmlEscape(Title) + "</td>"; }
    QString Title;
};

class TNumeric : public TVmrCustomNumericFragment
{
public:
    TNumeric(TDateTime ATimeStamp, const QString& ACaption, double AValue)
        : TVmrCustomNumericFragment(TEpjFragmentType::epjFragmentLabdata, ATimeStamp, TVmrDataSource::vmrLab)
    {
        SetCaption(ACaption);
        SetValue(AValue);
    }
};

class TFakeLabClass : public ILabClass
{
public:
    TFakeLabClass(int AId, const QString& AVarName, const QString& AFriendlyName,
                  const QString& ALoinc = QString())
        : Id(AId), VarName(AVarName), FriendlyName(AFriendlyName), Loinc(ALoinc)
    {
    }
    QString GetFriendlyName() const override { return FriendlyName; }
    int GetFurstId() const override { return 0; }
    TLabTest GetLabTest() const override
    {
        return Id >= 1 && Id <= 172 ? TLabTest(Id) : TLabTest::ltUnclassified;
    }
    int GetLabClassId() const override { return Id; }
    QString GetLoinc() const override { return Loinc; }
    QString GetNLK() const override { return QString(); }
    QString GetUnitStr() const override { return QString(); }
    QString GetVarName() const override
    {
        return VarName.isEmpty() ? QStringLiteral("UNCLASSIFIED") : VarName;
    }
    bool IsValidResult(double) const override { return true; }

    int Id;
    QString VarName;
    QString FriendlyName;
    QString Loinc;
};

// The signature list of every stored fragment, for one test.
class TSignaturesInUse
{
public:
    explicit TSignaturesInUse(TSignatureList* AList) { TVmrStoredFragment::SetSignatures(AList); }
    ~TSignaturesInUse() { TVmrStoredFragment::SetSignatures(nullptr); }
};

const TDateTime Stamp = EncodeDateTime(2024, 3, 5, 14, 30, 0);

} // namespace

class TestVmrEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sourceCaptions_data();
    void sourceCaptions();
    void textForm_data();
    void textForm();
    void matchText_data();
    void matchText();
    void match_data();
    void match();
    void failedMatchClearsTheMatchedText();
    void matchAgainContinuesTheLatestMatchOfAnyFragment();
    void badExpressions_data();
    void badExpressions();
    void timeTests_data();
    void timeTests();
    void timeAgo_data();
    void timeAgo();
    void signatures_data();
    void signatures();
    void signatureSpansEscapeNames();
    void sameAs_data();
    void sameAs();
    void numericSameAs_data();
    void numericSameAs();
    void assignCopiesTheCommonFields();
    void numericAssignAlsoCopiesTheResult();
    void asInteger_data();
    void asInteger();
    void asIntegerRefusesValuesWithoutIntegerForm_data();
    void asIntegerRefusesValuesWithoutIntegerForm();
    void numericDerivedValues();
    void aClassOutlivesTheTableThatDroppedIt();
    void htmlRow();
    void onlyDeclaredRowsAnswerTheRowInterface();
    void triggerChange();
    void baseConstructorKind();
    void fieldReads_data();
    void fieldReads();
};

void TestVmrEntries::sourceCaptions_data()
{
    QTest::addColumn<TVmrDataSource>("source");
    QTest::addColumn<QString>("caption");
    const QList<QPair<TVmrDataSource, QString>> rows = {
        {TVmrDataSource::vmrNone, "-"},
        {TVmrDataSource::vmrExternalLab, "ELab"},
        {TVmrDataSource::vmrExternalProblem, "EDx"},
        {TVmrDataSource::vmrExternalMedication, "ERx"},
        {TVmrDataSource::vmrExternalNotes, "ENote"},
        {TVmrDataSource::vmrExternalHistory, "EHist"},
        {TVmrDataSource::vmrExternalProcedures, "EProc"},
        {TVmrDataSource::vmrExternalVitals, "EVit"},
        {TVmrDataSource::vmrCrfItem, "Item"},
        {TVmrDataSource::vmrCrfForm, "Form"},
        {TVmrDataSource::vmrMedication, "CRx"},
        {TVmrDataSource::vmrProblem, "CDx"},
        {TVmrDataSource::vmrLab, "CLab"},
        {TVmrDataSource::vmrAdverseDrugReactions, "ADR"},
        {TVmrDataSource::vmrCalculated, "Calc"},
        {TVmrDataSource::vmrReminders, "NB"},
        {TVmrDataSource::vmrNLP, "NLP"},
        {TVmrDataSource::vmrAbstraction, "Abs"},
        {TVmrDataSource::vmrMessages, "Msg"},
        {TVmrDataSource::vmrTemp, "Temp"},
    };
    QCOMPARE(rows.size(), int(TVmrDataSource::vmrTemp) + 1);
    for (const auto& row : rows)
        QTest::newRow(qPrintable(row.second)) << row.first << row.second;
}

void TestVmrEntries::sourceCaptions()
{
    QFETCH(TVmrDataSource, source);
    QFETCH(QString, caption);
    QCOMPARE(VmrDataSourceCaption(source), caption);
    // Every text and HTML form shows it.
    TVmrRowFragment fragment(Stamp, source);
    QCOMPARE(fragment.AsString(), "20240305\t" + caption + "\t");
    QVERIFY(fragment.AsHtml().contains("<td class=\"TVmrSource\">" + caption + "</td>"));
}

void TestVmrEntries::textForm_data()
{
    QTest::addColumn<double>("stamp");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("text");
    QTest::newRow("date and source only") << Stamp.Value << ""
                                          << "20240305\tForm\t";
    QTest::newRow("own fields appended") << Stamp.Value << "HbA1c\t7,1"
                                         << "20240305\tForm\tHbA1c\t7,1";
    QTest::newRow("late evening keeps its day") << EncodeDateTime(1999, 12, 31, 23, 59, 59).Value << ""
                                                << "19991231\tForm\t";
    QTest::newRow("one-digit month and day padded") << EncodeDate(2001, 2, 3).Value << ""
                                                    << "20010203\tForm\t";
}

void TestVmrEntries::textForm()
{
    QFETCH(double, stamp);
    QFETCH(QString, own);
    QFETCH(QString, text);
    TTextFragment fragment(TDateTime(stamp), own);
    QCOMPARE(fragment.AsString(), text);
    // Through the interface the most derived text answers.
    IVmrFragment* asInterface = &fragment;
    QCOMPARE(asInterface->AsString(), text);
}

void TestVmrEntries::matchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("matchText");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("7 characters") << "2024030"
                                  << "";
    QTest::newRow("8 characters") << "20240305"
                                  << "";
    QTest::newRow("9 characters") << "20240305X"
                                  << "X";
    QTest::newRow("a whole text form") << "20240305\tCLab\tHbA1c"
                                       << "\tCLab\tHbA1c";
}

void TestVmrEntries::matchText()
{
    QFETCH(QString, text);
    QFETCH(QString, matchText);
    TShortTextFragment fragment(text);
    QCOMPARE(fragment.MatchText(), matchText);
}

void TestVmrEntries::match_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("regEx");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("matchedBy");
    QTest::newRow("word") << "Diabetes kontroll"
                          << "kontroll" << true << "kontroll";
    QTest::newRow("letter case ignored") << "Diabetes kontroll"
                                         << "DIABETES" << true << "Diabetes";
    QTest::newRow("source caption is searched") << "x"
                                                << "Form" << true << "Form";
    QTest::newRow("the date is not searched") << "x"
                                              << "2024" << false << "";
    QTest::newRow("lookahead") << "HbA1c 7,1"
                               << "HbA1c(?= 7)" << true << "HbA1c";
    QTest::newRow("unicode letters") << "Blødning"
                                     << "Bl\\p{L}dning" << true << "Blødning";
    QTest::newRow("nothing found") << "Blodtrykk"
                                   << "kolesterol" << false << "";
}

void TestVmrEntries::match()
{
    QFETCH(QString, own);
    QFETCH(QString, regEx);
    QFETCH(bool, found);
    QFETCH(QString, matchedBy);
    TTextFragment fragment(Stamp, own);
    QCOMPARE(fragment.Match(regEx), found);
    QCOMPARE(fragment.MatchedBy(), matchedBy);
}

void TestVmrEntries::failedMatchClearsTheMatchedText()
{
    TTextFragment fragment(Stamp, "Insulin");
    QVERIFY(fragment.Match("insulin"));
    QCOMPARE(fragment.MatchedBy(), QString("Insulin"));
    QVERIFY(!fragment.Match("metformin"));
    QCOMPARE(fragment.MatchedBy(), QString());
}

void TestVmrEntries::matchAgainContinuesTheLatestMatchOfAnyFragment()
{
    TTextFragment first(Stamp, "aa1 aa2 aa3");
    TTextFragment second(Stamp, "bb1 bb2");
    QVERIFY(first.Match("aa\\d"));
    QVERIFY(first.MatchAgain());
    QVERIFY(second.Match("bb\\d"));
    // The shared matcher now walks the second fragment's text, whichever
    // fragment asks.
    QVERIFY(first.MatchAgain());
    QVERIFY(!first.MatchAgain());
    // MatchAgain leaves the kept text as the first match found it.
    QCOMPARE(first.MatchedBy(), QString("aa1"));
    QCOMPARE(second.MatchedBy(), QString("bb1"));
}

void TestVmrEntries::badExpressions_data()
{
    QTest::addColumn<QString>("regEx");
    QTest::addColumn<QString>("exceptionClass");
    QTest::newRow("does not compile") << "(unclosed"
                                      << "ERegExError";
    QTest::newRow("\\w refused") << "\\w+"
                                 << "EAssertionFailed";
}

void TestVmrEntries::badExpressions()
{
    QFETCH(QString, regEx);
    QFETCH(QString, exceptionClass);
    TTextFragment fragment(Stamp, "Insulin");
    QVERIFY(fragment.Match("insulin"));
    try {
        fragment.Match(regEx);
        QFAIL("the bad expression was accepted");
    } catch (const Exception& E) {
        QCOMPARE(E.ClassName(), exceptionClass);
    }
    QCOMPARE(fragment.MatchedBy(), QString());
    // The shared matcher still serves the next fragment.
    TTextFragment other(Stamp, "Metformin");
    QVERIFY(other.Match("metformin"));
}

void TestVmrEntries::timeTests_data()
{
    QTest::addColumn<double>("secondsAgo");
    QTest::addColumn<double>("span");
    QTest::addColumn<bool>("longAgo");
    QTest::addColumn<bool>("recent");
    QTest::newRow("now, span 0: both") << 0.0 << 0.0 << true << true;
    QTest::newRow("one second ago, span 0") << 1.0 << 0.0 << true << false;
    QTest::newRow("exactly one day ago, span 1: both") << 86400.0 << 1.0 << true << true;
    QTest::newRow("half a day ago, span 1") << 43200.0 << 1.0 << false << true;
    QTest::newRow("two days ago, span 1") << 172800.0 << 1.0 << true << false;
    QTest::newRow("in the future, span 0") << -60.0 << 0.0 << false << true;
}

void TestVmrEntries::timeTests()
{
    QFETCH(double, secondsAgo);
    QFETCH(double, span);
    QFETCH(bool, longAgo);
    QFETCH(bool, recent);
    // Whole days apart, so that the day count stays exact.
    const TDateTime now = EncodeDate(2024, 3, 5);
    TFixedClock clock(now);
    TTextFragment fragment(TDateTime(now.Value - secondsAgo / SecsPerDay), "");
    QCOMPARE(fragment.LongAgo(span), longAgo);
    QCOMPARE(fragment.Recent(span), recent);
}

void TestVmrEntries::timeAgo_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("expected");
    const double stamp = EncodeDate(2024, 3, 1).Value;
    const double now = EncodeDate(2024, 3, 5).Value;
    QTest::newRow("999999: from now") << 999999.0 << now - stamp;
    QTest::newRow("a later date") << EncodeDate(2024, 3, 11).Value << 10.0;
    QTest::newRow("an earlier date") << EncodeDate(2024, 2, 29).Value << -1.0;
    QTest::newRow("just beside 999999 is a date") << 999998.0 << 999998.0 - stamp;
}

void TestVmrEntries::timeAgo()
{
    QFETCH(double, date);
    QFETCH(double, expected);
    TFixedClock clock(EncodeDate(2024, 3, 5));
    TTextFragment fragment(EncodeDate(2024, 3, 1), "");
    QCOMPARE(fragment.TimeAgo(TDateTime(date)), expected);
}

void TestVmrEntries::signatures_data()
{
    QTest::addColumn<bool>("withList");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("fullName");
    QTest::newRow("0 without list") << false << 0 << ""
                                    << "";
    QTest::newRow("42 without list") << false << 42 << "U42"
                                     << "U42";
    QTest::newRow("-3 without list") << false << -3 << "U-3"
                                     << "U-3";
    QTest::newRow("0 with list") << true << 0 << ""
                                 << "";
    QTest::newRow("known") << true << 42 << "KN"
                           << "Kari Nordmann";
    QTest::newRow("known without person") << true << 7 << ""
                                          << "";
    QTest::newRow("unknown") << true << 43 << ""
                             << "";
}

void TestVmrEntries::signatures()
{
    QFETCH(bool, withList);
    QFETCH(int, userId);
    QFETCH(QString, signature);
    QFETCH(QString, fullName);
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData,
             {{"UserId", TFieldType::ftInteger},
              {"Signature", TFieldType::ftString},
              {"FullName", TFieldType::ftString}},
             {{42, "KN", "Kari Nordmann"}, {7, QVariant(), QVariant()}});
    };
    TSignatureList list(&sql);
    list.AfterLogin(&sql);
    TSignaturesInUse inUse(withList ? &list : nullptr);

    QCOMPARE(TVmrStoredFragment::UserSignature(userId), signature);
    QCOMPARE(TVmrStoredFragment::UserFullName(userId), fullName);
    TTextFragment fragment(Stamp, "");
    fragment.SetSignedBy(userId);
    fragment.SetCreatedBy(userId);
    QCOMPARE(fragment.SignedByName(), fullName);
    QCOMPARE(fragment.CreatedByName(), fullName);
    QCOMPARE(fragment.SignedByHtml(), "<span class=\"Signature\">" + fullName + "</span>");
    QCOMPARE(fragment.CreatedByHtml(), "<span class=\"Creator\">" + fullName + "</span>");
}

void TestVmrEntries::signatureSpansEscapeNames()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        Rows(AData,
             {{"UserId", TFieldType::ftInteger},
              {"Signature", TFieldType::ftString},
              {"FullName", TFieldType::ftString}},
             {{5, "X", "<script>alert('x')</script> & \"Co\""}});
    };
    TSignatureList list(&sql);
    list.AfterLogin(&sql);
    TSignaturesInUse inUse(&list);
    TTextFragment fragment(Stamp, "");
    fragment.SetSignedBy(5);
    fragment.SetCreatedBy(5);
    const QString escaped = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Co&quot;";
    QCOMPARE(fragment.SignedByHtml(), "<span class=\"Signature\">" + escaped + "</span>");
    QCOMPARE(fragment.CreatedByHtml(), "<span class=\"Creator\">" + escaped + "</span>");
}

void TestVmrEntries::sameAs_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("otherStamp");
    QTest::addColumn<bool>("same");
    const double stamp = Stamp.Value; // about 45356: the tolerance is about 4.5E-8 days
    QTest::newRow("none") << "none" << stamp << false;
    QTest::newRow("same class, time and source") << "same" << stamp << true;
    QTest::newRow("another class") << "other class" << stamp << false;
    QTest::newRow("another source") << "other source" << stamp << false;
    QTest::newRow("time within the tolerance") << "same" << stamp + 4e-8 << true;
    QTest::newRow("time beyond the tolerance") << "same" << stamp + 5e-8 << false;
    QTest::newRow("one second later") << "same" << stamp + 1 / SecsPerDay << false;
}

void TestVmrEntries::sameAs()
{
    QFETCH(QString, other);
    QFETCH(double, otherStamp);
    QFETCH(bool, same);
    TOtherStoredFragment fragment(TEpjFragmentType::epjFragmentNote, Stamp, TVmrDataSource::vmrCrfForm);
    std::unique_ptr<TVmrStoredFragment> entry;
    if (other == "same")
        entry = std::make_unique<TOtherStoredFragment>(TEpjFragmentType::epjFragmentProblem,
                                                       TDateTime(otherStamp), TVmrDataSource::vmrCrfForm);
    else if (other == "other class")
        entry = std::make_unique<TTextFragment>(TDateTime(otherStamp), "");
    else if (other == "other source")
        entry = std::make_unique<TOtherStoredFragment>(TEpjFragmentType::epjFragmentNote,
                                                       TDateTime(otherStamp), TVmrDataSource::vmrProblem);
    QCOMPARE(fragment.SameAs(entry.get()), same);
    if (entry)
        QCOMPARE(entry->SameAs(&fragment), same);
}

void TestVmrEntries::numericSameAs_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("labClassId");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "HbA1c" << 7.1 << 45 << true;
    QTest::newRow("caption in another letter case") << "HBA1C" << 7.1 << 45 << true;
    QTest::newRow("another caption") << "HbA1c (IFCC)" << 7.1 << 45 << false;
    QTest::newRow("value within the tolerance") << "HbA1c" << 7.1 + 1e-12 << 45 << true;
    QTest::newRow("another value") << "HbA1c" << 7.2 << 45 << false;
    QTest::newRow("another lab test") << "HbA1c" << 7.1 << 42 << false;
    QTest::newRow("unclassified") << "HbA1c" << 7.1 << 0 << false;
    QTest::newRow("both text-only (no value)") << "HbA1c" << std::nan("") << -1 << true;
}

void TestVmrEntries::numericSameAs()
{
    QFETCH(QString, caption);
    QFETCH(double, value);
    QFETCH(int, labClassId);
    QFETCH(bool, same);
    const bool textOnly = labClassId == -1;
    TNumeric fragment(Stamp, "HbA1c", textOnly ? std::nan("") : 7.1);
    fragment.ClassifyAs(std::make_shared<TFakeLabClass>(45, "HBA1C", "HbA1c"));
    TNumeric other(Stamp, caption, value);
    if (labClassId > 0)
        other.ClassifyAs(std::make_shared<TFakeLabClass>(labClassId, "X", "X"));
    else if (textOnly)
        other.ClassifyAs(fragment.LabClass());
    QCOMPARE(fragment.SameAs(&other), same);
    QCOMPARE(other.SameAs(&fragment), same);
}

void TestVmrEntries::assignCopiesTheCommonFields()
{
    TTextFragment source(Stamp, "Insulin");
    QVERIFY(source.Match("insulin"));
    source.SetEventId(17);
    source.SetMarked(true);
    source.SetShowDate(true);
    source.SetSignedBy(4);
    source.SetCreatedBy(5);
    source.SetSortOrderForTest(123456);
    source.SetTag(-9);
    source.SetVisible(true);
    TMemoryDataSet data;
    source.SetDataset(&data);
    int sourceChanges = 0;
    source.SetOnChange([&](QObject*) { ++sourceChanges; });

    TTextFragment target(EncodeDate(2020, 1, 1), "");
    const QUuid guid = target.GUID();
    target.SetCreatedBy(77);
    // Assign is virtual on the stored fragment; the source's class is not
    // the target's.
    TOtherStoredFragment sourceOfAnotherSource(TEpjFragmentType::epjFragmentMedication, Stamp,
                                               TVmrDataSource::vmrMedication);
    target.Assign(&source);

    QCOMPARE(target.EventId(), 17);
    QCOMPARE(target.Marked(), true);
    QCOMPARE(target.MatchedBy(), QString("Insulin"));
    QCOMPARE(target.TVmrCustomFragment::ShowDate(), true);
    QCOMPARE(target.SignedBy(), 4);
    QCOMPARE(target.SortOrder(), qint64(123456));
    QCOMPARE(target.Source(), TVmrDataSource::vmrCrfForm);
    QCOMPARE(target.Tag(), -9);
    QCOMPARE(target.TimeStamp(), Stamp);
    QCOMPARE(target.Visible(), true);
    // Left as they were.
    QCOMPARE(target.GUID(), guid);
    QCOMPARE(target.CreatedBy(), 77);
    QCOMPARE(target.Dataset(), static_cast<TDataSet*>(nullptr));
    QVERIFY(!target.OnChange());
    QCOMPARE(target.Text, QString());

    // The source changes source and kind: the kind stays the target's.
    target.Assign(&sourceOfAnotherSource);
    QCOMPARE(target.Source(), TVmrDataSource::vmrMedication);
    QCOMPARE(target.FragmentType(), TEpjFragmentType::epjFragmentNote);
}

void TestVmrEntries::numericAssignAlsoCopiesTheResult()
{
    TNumeric source(Stamp, "Kolesterol", 5.4);
    source.SetArithmeticComp(TArithmeticComp::acLess);
    auto labClass = std::make_shared<TFakeLabClass>(34, "CHOL", "Kolesterol");
    source.ClassifyAs(labClass);
    source.SetSignedBy(3);
    TNumeric target(EncodeDate(2020, 1, 1), "HbA1c", 7.1);
    IVmrFragment* sourceRow = &source; // assigned through the base type
    target.Assign(dynamic_cast<TVmrStoredFragment*>(sourceRow));
    QCOMPARE(target.Caption(), QString("Kolesterol"));
    QCOMPARE(target.Value(), 5.4);
    QCOMPARE(target.ArithmeticComp(), TArithmeticComp::acLess);
    QCOMPARE(target.LabClass().get(), labClass.get());
    QCOMPARE(target.SignedBy(), 3);
    QCOMPARE(target.TimeStamp(), Stamp);

    // From a stored fragment that is not numeric only the common fields.
    TTextFragment plain(EncodeDate(2021, 6, 1), "");
    target.Assign(&plain);
    QCOMPARE(target.TimeStamp(), EncodeDate(2021, 6, 1));
    QCOMPARE(target.Caption(), QString("Kolesterol"));
    QCOMPARE(target.Value(), 5.4);
}

void TestVmrEntries::asInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("integer");
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    QTest::newRow("3.5 to even 4") << 3.5 << 4;
    QTest::newRow("-2.5 to even -2") << -2.5 << -2;
    QTest::newRow("-3.5 to even -4") << -3.5 << -4;
    QTest::newRow("2.4") << 2.4 << 2;
    QTest::newRow("2.6") << 2.6 << 3;
    QTest::newRow("largest") << 2147483647.0 << 2147483647;
    QTest::newRow("smallest") << -2147483648.0 << int(-2147483647 - 1);
}

void TestVmrEntries::asInteger()
{
    QFETCH(double, value);
    QFETCH(int, integer);
    TNumeric fragment(Stamp, "x", value);
    QCOMPARE(fragment.AsInteger(), integer);
}

void TestVmrEntries::asIntegerRefusesValuesWithoutIntegerForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("text-only result (NaN)") << std::nan("") << "NAN";
    QTest::newRow("above the 32-bit range") << 2147483648.0 << "2147483648";
    QTest::newRow("below the 32-bit range") << -2147483649.0 << "-2147483649";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "INF";
}

void TestVmrEntries::asIntegerRefusesValuesWithoutIntegerForm()
{
    QFETCH(double, value);
    QFETCH(QString, named);
    TNumeric fragment(Stamp, "x", value);
    try {
        fragment.AsInteger();
        QFAIL("no exception");
    } catch (const Exception& E) {
        QVERIFY2(E.Message().contains(named), qPrintable(E.Message()));
    }
}

void TestVmrEntries::numericDerivedValues()
{
    TNumeric fragment(Stamp, "Glykert Hb", 7.25);
    QCOMPARE(fragment.LabTest(), TLabTest::ltUnclassified);
    QCOMPARE(fragment.VarName(), QString());
    QCOMPARE(fragment.LoincCode(), QString());
    QCOMPARE(fragment.FriendlyName(), QString("Glykert Hb"));
    QCOMPARE(fragment.AsPasteData(), QString(": 7,25 "));

    fragment.ClassifyAs(std::make_shared<TFakeLabClass>(45, "HBA1C", "HbA1c", "4548-4"));
    QCOMPARE(fragment.LabTest(), TLabTest::ltHBA1C);
    QCOMPARE(fragment.VarName(), QString("HBA1C"));
    QCOMPARE(fragment.LoincCode(), QString("4548-4"));
    QCOMPARE(fragment.FriendlyName(), QString("HbA1c"));
    QCOMPARE(fragment.AsPasteData(), QString("HBA1C: 7,25 "));
    fragment.SetValue(1.0 / 3.0);
    QCOMPARE(fragment.AsPasteData(), QString("HBA1C: 0,333333333333333 "));

    fragment.ClassifyAs(nullptr);
    QCOMPARE(fragment.LabTest(), TLabTest::ltUnclassified);
    QCOMPARE(fragment.FriendlyName(), QString("Glykert Hb"));
    QCOMPARE(fragment.AsHtml(), fragment.DateCellsHtml() + "<td>(not implemented)</td>");
}

void TestVmrEntries::aClassOutlivesTheTableThatDroppedIt()
{
    auto table = std::make_shared<TFakeLabClass>(45, "HBA1C", "HbA1c");
    std::weak_ptr<ILabClass> watch = table;
    TNumeric fragment(Stamp, "HbA1c", 7.0);
    fragment.ClassifyAs(table);
    table.reset(); // the lab module reloaded its classes
    QVERIFY(!watch.expired());
    QCOMPARE(fragment.VarName(), QString("HBA1C"));
    fragment.ClassifyAs(nullptr);
    QVERIFY(watch.expired());
}

void TestVmrEntries::htmlRow()
{
    TRowEntry entry(Stamp, "Kontroll");
    const QString row = entry.AsHtmlRow();
    static const QRegularExpression shape(
        "^<tr id=\"(\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\})\" "
        "class=\"TVmrRowEntry\">"
        "<td class=\"TVmrDate\">05\\.03\\.2024</td><td "
        "class=\"TVmrSource\">Form</td><td>Kontroll</td></tr>$");
    const QRegularExpressionMatch match = shape.match(row);
    QVERIFY2(match.hasMatch(), qPrintable(row));
    QCOMPARE(match.captured(1), entry.GUIDString());
    QCOMPARE(QUuid::fromString(match.captured(1)), entry.GUID());
    // Through the row interface, as the chronology reads it.
    IVmrFragmentRow* asRow = &entry;
    QCOMPARE(asRow->AsHtmlRow(), row);
    // Every fragment has its own GUID.
    TRowEntry other(Stamp, "Kontroll");
    QVERIFY(other.GUID() != entry.GUID());
    QVERIFY(!entry.GUID().isNull());
}

void TestVmrEntries::onlyDeclaredRowsAnswerTheRowInterface()
{
    TNumeric single(Stamp, "HbA1c", 7.0);
    TRowEntry row(Stamp, "Kontroll");
    QObject* singleObject = &single;
    QObject* rowObject = &row;
    QVERIFY(!dynamic_cast<IVmrFragmentRow*>(singleObject));
    QVERIFY(dynamic_cast<IVmrFragmentRow*>(rowObject));
    QVERIFY(dynamic_cast<IVmrFragment*>(singleObject));
    QCOMPARE(dynamic_cast<IVmrFragmentTime*>(singleObject)->TimeStamp(), Stamp);
    QCOMPARE(dynamic_cast<IVmrFragmentTime*>(rowObject)->TimeStamp(), Stamp);
    TVmrRowFragment plainRow(Stamp, TVmrDataSource::vmrCrfForm);
    QObject* plainObject = &plainRow;
    QVERIFY(!dynamic_cast<IVmrFragment*>(plainObject));
}

void TestVmrEntries::triggerChange()
{
    TRowEntry row(Stamp, "Kontroll");
    row.TriggerChange(); // no callback: nothing
    QList<QObject*> senders;
    IVmrFragmentRow* asRow = &row;
    asRow->SetOnChange([&](QObject* ASender) { senders.append(ASender); });
    asRow->TriggerChange();
    QCOMPARE(senders, QList<QObject*>{&row});
}

void TestVmrEntries::baseConstructorKind()
{
    TVmrCustomFragment custom(Stamp, TVmrDataSource::vmrReminders);
    QCOMPARE(custom.FragmentType(), TEpjFragmentType::epjFragmentLabdata);
    TVmrRowFragment row(Stamp, TVmrDataSource::vmrCrfForm);
    QCOMPARE(row.FragmentType(), TEpjFragmentType::epjFragmentLabdata);
    TOtherStoredFragment stored(TEpjFragmentType::epjFragmentMedication, Stamp,
                                TVmrDataSource::vmrMedication);
    QCOMPARE(stored.FragmentType(), TEpjFragmentType::epjFragmentMedication);
    IVmrFragment* asInterface = &stored;
    QCOMPARE(asInterface->FragmentType(), TEpjFragmentType::epjFragmentMedication);
    QVERIFY(!asInterface->SameData(asInterface));
    QCOMPARE(custom.ShowDate(), false);
    QCOMPARE(custom.SortOrder(), qint64(0));
    QCOMPARE(custom.Tag(), 0);
    QCOMPARE(stored.Visible(), false);
    QCOMPARE(stored.Marked(), false);
    custom.UpdateTimeStamp(EncodeDate(2025, 1, 2));
    QCOMPARE(custom.AsString(), QString("20250102\tNB\t"));
}

void TestVmrEntries::fieldReads_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("asFloat");
    QTest::addColumn<int>("asInteger");
    QTest::addColumn<QString>("asString");
    QTest::newRow("no dataset") << "none"
                                << "Dose" << -1.0 << -1 << "";
    QTest::newRow("at its end") << "end"
                                << "Dose" << -1.0 << -1 << "";
    QTest::newRow("no such column") << "row"
                                    << "Missing" << -1.0 << -1 << "";
    QTest::newRow("number") << "row"
                            << "Dose" << 2.25 << 2 << "2,25";
    QTest::newRow("column name in another case") << "row"
                                                 << "dOSE" << 2.25 << 2 << "2,25";
    QTest::newRow("integer") << "row"
                             << "Count" << 3.0 << 3 << "3";
    QTest::newRow("text that is no number") << "row"
                                            << "Name" << -1.0 << -1 << "Insulatard";
    QTest::newRow("null") << "row"
                          << "Empty" << 0.0 << 0 << "";
}

void TestVmrEntries::fieldReads()
{
    QFETCH(QString, state);
    QFETCH(QString, field);
    QFETCH(double, asFloat);
    QFETCH(int, asInteger);
    QFETCH(QString, asString);
    TMemoryDataSet data;
    Rows(data,
         {{"Dose", TFieldType::ftFloat},
          {"Count", TFieldType::ftInteger},
          {"Name", TFieldType::ftString},
          {"Empty", TFieldType::ftInteger}},
         {{2.25, 3, "Insulatard", QVariant()}});
    if (state == "end")
        data.Next();
    TTextFragment fragment(Stamp, "");
    if (state != "none")
        fragment.SetDataset(&data);
    QCOMPARE(fragment.FieldAsFloat(field), asFloat);
    QCOMPARE(fragment.FieldAsInteger(field), asInteger);
    QCOMPARE(fragment.FieldAsString(field), asString);
}

QTEST_GUILESS_MAIN(TestVmrEntries)
#include "tst_vmr_entries.moc"
