// The dose calculator: layouts and captions per treat and pack type, the
// sums, dose codes and daily-amount captions for typed quantities (also the
// unspecified "X" and incomplete input), what the wizard must ask for, and
// the programming errors that are assertions.

#include "EPR/Drug/EPR.Drug.DoseCalculator.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <vector>

Q_DECLARE_METATYPE(TTreatType)
Q_DECLARE_METATYPE(TPackType)
Q_DECLARE_METATYPE(TVisualMode)

namespace {

using TDoses = std::vector<double>;

// The wizard's side: typed quantities, drug strength and an optional
// dosing unit.
class TFakeWizard : public IDrugGetDose, public IDrugStrength, public IDrugDosingUnit
{
public:
    TDoses Doses;
    double Strength = 500;
    QString Unit = QStringLiteral("mg");
    QString DosingUnit;

    double GetDose(int n) override { return n >= 1 && n <= int(Doses.size()) ? Doses[size_t(n - 1)] : 0; }
    double GetStrength() const override { return Strength; }
    QString GetStrengthUnit() const override { return Unit; }
    QString GetDosingUnit() const override { return DosingUnit; }
};

constexpr double X = -1;

} // namespace

class TestDoseCalculator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Layout_data();
    void Layout();
    void Captions_data();
    void Captions();
    void HourListFollowsPack();
    void UpdateVisualsOnlyOnChange();
    void DoseCode_data();
    void DoseCode();
    void AsNeededTexts();
    void DosingUnitSource_data();
    void DosingUnitSource();
    void DayNames();
    void ProgrammingErrorsAreAssertions();
    void NoDoseSourceIsAnAssertion();
};

void TestDoseCalculator::Layout_data()
{
    QTest::addColumn<TTreatType>("treat");
    QTest::addColumn<TPackType>("pack");
    QTest::addColumn<TVisualMode>("mode");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("validPackTreat");
    QTest::addColumn<QString>("askFlags"); // Packing InstructionsNeeded Optional TimeNeeded TimePossible ShowBoxes
    using T = TTreatType;
    using P = TPackType;
    using V = TVisualMode;
    QTest::newRow("undefined") << T::ttUndef << P::pckUndef << V::veUndef << 0 << true << "-N----";
    QTest::newRow("undefined, original") << T::ttUndef << P::pckOriginal << V::veUndef << 0 << true << "-NO--B";
    QTest::newRow("undefined, dosette") << T::ttUndef << P::pckDosette << V::veUndef << 0 << false << "-NO--B";
    QTest::newRow("as needed") << T::ttAsNeeded << P::pckOriginal << V::veMaxPerDay << 2 << true << "PN---B";
    QTest::newRow("as needed, dosette") << T::ttAsNeeded << P::pckDosette << V::veMaxPerDay << 2 << false << "PN---B";
    QTest::newRow("as needed, multidose") << T::ttAsNeeded << P::pckMultidose << V::veMaxPerDay << 2 << false
                                          << "PN---B";
    QTest::newRow("regular, dosette") << T::ttRegular << P::pckDosette << V::veDayFour << 4 << true << "P-O--B";
    QTest::newRow("regular, multidose") << T::ttRegular << P::pckMultidose << V::veDaySix << 6 << true << "P-O--B";
    QTest::newRow("regular, original") << T::ttRegular << P::pckOriginal << V::veDaySix << 6 << true << "P-O--B";
    QTest::newRow("regular, no pack") << T::ttRegular << P::pckUndef << V::veDaySix << 6 << true << "PN----";
    QTest::newRow("cure, dosette") << T::ttCure << P::pckDosette << V::veDayFour << 4 << true << "P-O--B";
    QTest::newRow("cure, multidose") << T::ttCure << P::pckMultidose << V::veDaySix << 6 << true << "P-O--B";
    QTest::newRow("weekly, dosette") << T::ttWeekly << P::pckDosette << V::veWeek << 7 << true << "P-OTtB";
    QTest::newRow("weekly, multidose") << T::ttWeekly << P::pckMultidose << V::veWeek << 7 << true << "P-OTtB";
    QTest::newRow("weekly, original") << T::ttWeekly << P::pckOriginal << V::veWeek << 7 << true << "P-O-tB";
    QTest::newRow("weekly, no pack") << T::ttWeekly << P::pckUndef << V::veWeek << 7 << true << "PN----";
}

void TestDoseCalculator::Layout()
{
    QFETCH(TTreatType, treat);
    QFETCH(TPackType, pack);
    QFETCH(QString, askFlags);
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    calc->SetMode(treat, pack);
    QCOMPARE(calc->TreatType(), treat);
    QCOMPARE(calc->PackType(), pack);
    QTEST(calc->VisualMode(), "mode");
    QTEST(calc->DoseBoxCount(), "boxes");
    QTEST(calc->ValidPackTreatType(), "validPackTreat");
    const QString flags = QString(calc->PackingPossible() ? "P" : "-") + (calc->InstructionsNeeded() ? "N" : "-") +
                          (calc->InstructionsOptional() ? "O" : "-") + (calc->TimeNeeded() ? "T" : "-") +
                          (calc->TimePossible() ? "t" : "-") + (calc->ShowDosingBoxes() ? "B" : "-");
    QCOMPARE(flags, askFlags);
}

void TestDoseCalculator::Captions_data()
{
    QTest::addColumn<TTreatType>("treat");
    QTest::addColumn<TPackType>("pack");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("as needed") << TTreatType::ttAsNeeded << TPackType::pckOriginal
                               << QStringList{"mengde", "ggr/dag"};
    QTest::newRow("dosette") << TTreatType::ttRegular << TPackType::pckDosette
                             << QStringList{"08:00", "13:00", "18:00", "21:00"};
    QTest::newRow("multidose") << TTreatType::ttCure << TPackType::pckMultidose
                               << QStringList{"07:00", "08:00", "13:00", "18:00", "21:00", "23:00"};
    QTest::newRow("weekly") << TTreatType::ttWeekly << TPackType::pckOriginal
                            << QStringList{"mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag", "søndag"};
}

void TestDoseCalculator::Captions()
{
    QFETCH(TTreatType, treat);
    QFETCH(TPackType, pack);
    QFETCH(QStringList, labels);
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    // Start from the weekly layout: captions beyond the box count keep the
    // day names.
    calc->SetMode(TTreatType::ttWeekly, TPackType::pckDosette);
    calc->SetMode(treat, pack);
    for (int i = 1; i <= 7; ++i) {
        const QString expected = i <= labels.size() ? labels.at(i - 1) : calc->GetDayName(i);
        QCOMPARE(calc->Get_Label(i), expected);
    }
    calc->SetMode(TTreatType::ttUndef, TPackType::pckUndef);
    QCOMPARE(calc->Get_Label(1), labels.at(0));
}

void TestDoseCalculator::HourListFollowsPack()
{
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    QVERIFY(calc->HourList().isEmpty());
    calc->SetMode(TTreatType::ttWeekly, TPackType::pckDosette);
    QCOMPARE(calc->HourList(), (QStringList{"08:00", "13:00", "18:00", "21:00"}));
    calc->SetMode(TTreatType::ttRegular, TPackType::pckDosette);
    QCOMPARE(calc->HourList().size(), 4);
    calc->SetMode(TTreatType::ttWeekly, TPackType::pckMultidose);
    QCOMPARE(calc->HourList(), (QStringList{"07:00", "08:00", "13:00", "18:00", "21:00", "23:00"}));
    calc->SetMode(TTreatType::ttAsNeeded, TPackType::pckOriginal);
    QVERIFY(calc->HourList().isEmpty());
    // The manufacturer's pack offers the same hours whatever came before.
    calc->SetMode(TTreatType::ttWeekly, TPackType::pckOriginal);
    QCOMPARE(calc->HourList().size(), 6);
    calc->SetMode(TTreatType::ttWeekly, TPackType::pckDosette);
    calc->SetMode(TTreatType::ttWeekly, TPackType::pckOriginal);
    QCOMPARE(calc->HourList().size(), 6);
}

void TestDoseCalculator::UpdateVisualsOnlyOnChange()
{
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    QList<QObject*> senders;
    calc->SetOnUpdateVisuals([&](QObject* ASender) { senders.append(ASender); });
    calc->SetMode(TTreatType::ttUndef, TPackType::pckUndef);
    QCOMPARE(senders.size(), 0);
    calc->SetMode(TTreatType::ttRegular, TPackType::pckDosette);
    calc->SetMode(TTreatType::ttRegular, TPackType::pckDosette);
    QCOMPARE(senders.size(), 1);
    QCOMPARE(senders.at(0), calc.get());
    calc->SetMode(TTreatType::ttRegular, TPackType::pckMultidose);
    calc->SetMode(TTreatType::ttCure, TPackType::pckMultidose);
    calc->SetMode(TTreatType::ttCure, TPackType::pckMultidose);
    QCOMPARE(senders.size(), 3);
    // Without a handler a change still works.
    calc->SetOnUpdateVisuals(nullptr);
    calc->SetMode(TTreatType::ttAsNeeded, TPackType::pckOriginal);
    QCOMPARE(calc->VisualMode(), TVisualMode::veMaxPerDay);
}

void TestDoseCalculator::DoseCode_data()
{
    QTest::addColumn<TTreatType>("treat");
    QTest::addColumn<TPackType>("pack");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<TDoses>("doses");
    QTest::addColumn<QString>("doseCode");
    QTest::addColumn<double>("perDay");
    QTest::addColumn<double>("perWeek");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("unspecified");
    QTest::addColumn<bool>("validCount");
    using T = TTreatType;
    using P = TPackType;

    QTest::newRow("dosette, two equal") << T::ttRegular << P::pckDosette << "mg" << TDoses{1, 0, 0, 1} << "1 x 2"
                                        << 2.0 << 14.0 << "1000 mg" << false << true;
    QTest::newRow("dosette, unit per volume") << T::ttRegular << P::pckDosette << "mg/ml" << TDoses{1, 0, 0, 1}
                                              << "1 ml x 2" << 2.0 << 14.0 << "1000 mg" << false << true;
    QTest::newRow("one box is daily") << T::ttRegular << P::pckDosette << "mg" << TDoses{0, 1, 0, 0} << "1 dgl"
                                      << 1.0 << 7.0 << "500 mg" << false << true;
    QTest::newRow("one box, unit") << T::ttCure << P::pckDosette << "mg/ml" << TDoses{0, 0, 5, 0} << "5 ml dgl"
                                   << 5.0 << 35.0 << "2500 mg" << false << true;
    QTest::newRow("halves") << T::ttRegular << P::pckDosette << "mg" << TDoses{0.5, 0, 0.5, 0} << "0,5 x 2" << 1.0
                            << 7.0 << "500 mg" << false << true;
    QTest::newRow("multidose, different") << T::ttRegular << P::pckMultidose << "mg/ml" << TDoses{1, 2, 0, 0, 0, 1}
                                          << "1+2+1 ml" << 4.0 << 28.0 << "2000 mg" << false << true;
    QTest::newRow("multidose, no unit") << T::ttRegular << P::pckMultidose << "mg" << TDoses{1, 2, 0, 0, 0, 1}
                                        << "1+2+1" << 4.0 << 28.0 << "2000 mg" << false << true;
    QTest::newRow("original pack uses six boxes") << T::ttRegular << P::pckOriginal << "mg"
                                                  << TDoses{0, 0, 0, 0, 0, 2} << "2 dgl" << 2.0 << 14.0 << "1000 mg"
                                                  << false << true;
    QTest::newRow("X among numbers") << T::ttRegular << P::pckDosette << "mg" << TDoses{1, X, 0, 0} << "1+X" << 2.0
                                     << 14.0 << "Ukjent" << true << true;
    QTest::newRow("only X") << T::ttRegular << P::pckDosette << "mg" << TDoses{X, 0, X, 0} << "x 2" << 2.0 << 14.0
                            << "Ukjent" << true << true;
    QTest::newRow("other negative is X") << T::ttRegular << P::pckDosette << "mg" << TDoses{-3, 0, 0, 0} << "x 1"
                                         << 1.0 << 7.0 << "Ukjent" << true << true;
    QTest::newRow("not a number is X") << T::ttRegular << P::pckDosette << "mg" << TDoses{qQNaN(), 1, 0, 0} << "X+1"
                                       << 2.0 << 14.0 << "Ukjent" << true << true;
    QTest::newRow("empty boxes") << T::ttRegular << P::pckDosette << "mg/ml" << TDoses{} << "ml" << 0.0 << 0.0
                                 << "Ukjent" << false << false;
    QTest::newRow("weekly, two days") << T::ttWeekly << P::pckDosette << "mg" << TDoses{1, 0, 0, 1, 0, 0, 0}
                                      << "2 / uke" << 2.0 / 7 << 2.0 << "142,86 mg" << false << true;
    QTest::newRow("weekly, nothing") << T::ttWeekly << P::pckMultidose << "mg" << TDoses{} << "0 / uke" << 0.0 << 0.0
                                     << "Ukjent" << false << false;
    QTest::newRow("weekly with X") << T::ttWeekly << P::pckOriginal << "mg" << TDoses{0, 0, 0, 0, 0, 0, X}
                                   << "1 / uke" << 1.0 / 7 << 1.0 << "Ukjent" << true << true;
    QTest::newRow("as needed") << T::ttAsNeeded << P::pckOriginal << "mg" << TDoses{2, 4} << "Max 2 x 4" << 8.0
                               << 0.0 << "4000 mg" << false << true;
    QTest::newRow("as needed, unit per volume")
        << T::ttAsNeeded << P::pckOriginal << "mg/ml" << TDoses{2.5, 3} << "Max 2,5 x 3" << 7.5 << 0.0
        << "3750 mg" << false << true;
    QTest::newRow("as needed, second empty") << T::ttAsNeeded << P::pckOriginal << "mg" << TDoses{2, 0}
                                             << "Ufullstendig" << 0.0 << 0.0 << "Ukjent" << false << false;
    QTest::newRow("as needed, X") << T::ttAsNeeded << P::pckOriginal << "mg" << TDoses{X, 4} << "Ufullstendig"
                                  << 0.0 << 0.0 << "Ukjent" << true << false;
    QTest::newRow("as needed, two X") << T::ttAsNeeded << P::pckOriginal << "mg" << TDoses{X, X} << "Ufullstendig"
                                      << 0.0 << 0.0 << "Ukjent" << true << false;
    QTest::newRow("no pack type") << T::ttRegular << P::pckUndef << "mg" << TDoses{1, 0, 0, 1} << "Se tekst" << 2.0
                                  << 14.0 << "Ukjent" << false << true;
    QTest::newRow("as needed, no pack type") << T::ttAsNeeded << P::pckUndef << "mg" << TDoses{2, 4} << "Se tekst"
                                             << 8.0 << 0.0 << "Ukjent" << false << true;
    QTest::newRow("undefined treat, pack") << T::ttUndef << P::pckOriginal << "mg" << TDoses{1, 1} << "" << 0.0
                                           << 0.0 << "Ukjent" << false << false;
    QTest::newRow("undefined treat, no pack") << T::ttUndef << P::pckUndef << "mg" << TDoses{1, 1} << "Se tekst"
                                              << 0.0 << 0.0 << "Ukjent" << false << true;
}

void TestDoseCalculator::DoseCode()
{
    QFETCH(TTreatType, treat);
    QFETCH(TPackType, pack);
    QFETCH(QString, unit);
    QFETCH(TDoses, doses);
    QFETCH(double, perDay);
    QFETCH(double, perWeek);
    TRecordingLog log;
    TFakeWizard wizard;
    wizard.Unit = unit;
    wizard.Doses = doses;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    calc->SetMode(treat, pack);
    QTEST(calc->DoseCode(), "doseCode");
    QTEST(calc->UnspecifiedQuantities(), "unspecified");
    QTEST(calc->Dose24hCaption(), "caption");
    QCOMPARE(calc->DoseCountPerDay(), perDay);
    QCOMPARE(calc->DoseCountPerWeek(), perWeek);
    QTEST(calc->ValidDoseCount(), "validCount");
    QCOMPARE(calc->Strength(), 500.0);
    QCOMPARE(calc->StrengthUnit(), unit);
}

void TestDoseCalculator::AsNeededTexts()
{
    TRecordingLog log;
    TFakeWizard wizard;
    wizard.Doses = {1.5, 3};
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    calc->SetMode(TTreatType::ttAsNeeded, TPackType::pckOriginal);
    QCOMPARE(calc->AsNeededQuantityString(), QStringLiteral("1,5"));
    QCOMPARE(calc->AsNeededMaxTimesString(), QStringLiteral("3"));
    calc->SetMode(TTreatType::ttRegular, TPackType::pckOriginal);
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, calc->AsNeededQuantityString());
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, calc->AsNeededMaxTimesString());
}

void TestDoseCalculator::DosingUnitSource_data()
{
    QTest::addColumn<QString>("strengthUnit");
    QTest::addColumn<QString>("sourceUnit");
    QTest::addColumn<QString>("dosingUnit");
    QTest::addColumn<QString>("doseCode");
    QTest::addColumn<QString>("caption");
    // Boxes 2, 0, 0, 2 of a dosette: 4 a day of strength 500.
    QTest::newRow("source unit over volume") << "mg/ml" << "dose" << "dose" << "2 dose x 2" << "4 dose";
    QTest::newRow("source unit, plain strength") << "mg" << "tablett" << "tablett" << "2 tablett x 2" << "2000 mg";
    QTest::newRow("empty source unit") << "mg/ml" << "" << "ml" << "2 ml x 2" << "2000 mg";
    QTest::newRow("three parts") << "mg/ml/d" << "" << "" << "2 x 2" << "2000 mg";
}

void TestDoseCalculator::DosingUnitSource()
{
    QFETCH(QString, strengthUnit);
    QFETCH(QString, sourceUnit);
    TRecordingLog log;
    TFakeWizard wizard;
    wizard.Unit = strengthUnit;
    wizard.DosingUnit = sourceUnit;
    wizard.Doses = {2, 0, 0, 2};
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, &wizard, &wizard);
    calc->SetMode(TTreatType::ttRegular, TPackType::pckDosette);
    QTEST(calc->DosingUnit(), "dosingUnit");
    QTEST(calc->DoseCode(), "doseCode");
    QTEST(calc->Dose24hCaption(), "caption");
}

void TestDoseCalculator::DayNames()
{
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    const QStringList days{"mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag", "søndag"};
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(calc->GetDayName(i), days.at(i - 1));
    for (int wrong : {0, -1, 8}) {
        try {
            calc->GetDayName(wrong);
            QFAIL("no exception");
        } catch (const EAssertionFailed& E) {
            QVERIFY2(E.Message().startsWith(QStringLiteral("TGuiDoseCalculator.GetDayName(%1) Out of range").arg(wrong)),
                     qPrintable(E.Message()));
        }
    }
}

void TestDoseCalculator::ProgrammingErrorsAreAssertions()
{
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, &wizard);
    for (int wrong : {0, 8, -7}) {
        try {
            calc->Get_Label(wrong);
            QFAIL("no exception");
        } catch (const EAssertionFailed& E) {
            QVERIFY2(E.Message().startsWith(QStringLiteral("Labels are numbered 1-7")), qPrintable(E.Message()));
        }
    }
    QCOMPARE(calc->Get_Label(7), QString());
    QVERIFY_THROWS_EXCEPTION(EArgumentNilException, MakeOwned<TGuiDoseCalculator>(nullptr, &wizard, nullptr, &wizard));
    QVERIFY_THROWS_EXCEPTION(EArgumentNilException, MakeOwned<TGuiDoseCalculator>(&log, nullptr, nullptr, &wizard));
}

void TestDoseCalculator::NoDoseSourceIsAnAssertion()
{
    TRecordingLog log;
    TFakeWizard wizard;
    auto calc = MakeOwned<TGuiDoseCalculator>(&log, &wizard, nullptr, nullptr);
    calc->SetMode(TTreatType::ttRegular, TPackType::pckDosette);
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, calc->DoseCode());
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, calc->Dose24hCaption());
    // Without boxes there is nothing to ask.
    calc->SetMode(TTreatType::ttUndef, TPackType::pckUndef);
    QCOMPARE(calc->DoseCountPerDay(), 0.0);
}

QTEST_GUILESS_MAIN(TestDoseCalculator)
#include "tst_dose_calculator.moc"
