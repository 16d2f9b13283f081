// Drug treatments without a server: the code letters of treat and pack
// types, the normalising ATC setter, the state predicates and their marks
// under a fixed clock, the list line, names, prescription text, colours,
// rows without optional columns, the record cell (escaped) and the KITH
// element read back by an XML parser.

#include "EPR/Drug/EPR.Drug.Treatment.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/DrugFixtures.h"

#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(TTreatType)
Q_DECLARE_METATYPE(TPackType)

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

// A treatment loaded from one row.
std::unique_ptr<TDrugTreatment> Loaded(const TDrugRow& ARow)
{
    TMemoryDataSet data;
    DrugRows(data, {ARow});
    auto treatment = std::make_unique<TDrugTreatment>(ARow.StartAt);
    treatment->Load(&data);
    treatment->SetDataset(nullptr);
    return treatment;
}

TDrugRow RowAt(double AStartDays, double AStopDays)
{
    TDrugRow row;
    row.StartAt = kNow + AStartDays;
    row.StopAt = std::isnan(AStopDays) ? TDateTime() : kNow + AStopDays;
    return row;
}

// Attribute values and texts of an XML text, by element name ("DrugId@DN",
// "Comment"); fails the test when the text is not well-formed.
QMap<QString, QString> ReadXml(const QString& AXml)
{
    QMap<QString, QString> values;
    QXmlStreamReader reader(AXml);
    QString element;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            element = reader.name().toString();
            values.insert(element, QString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                values.insert(element + QLatin1Char('@') + a.name().toString(), a.value().toString());
        } else if (reader.isCharacters() && !element.isEmpty()) {
            values[element] += reader.text().toString();
        }
    }
    if (reader.hasError())
        values.insert(QStringLiteral("error"), reader.errorString());
    return values;
}

} // namespace

class TestDrugTreatment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeLetters_data();
    void codeLetters();
    void atcSetter_data();
    void atcSetter();
    void predicatesAndMarks_data();
    void predicatesAndMarks();
    void timingText_data();
    void timingText();
    void recordCell_data();
    void recordCell();
    void listboxLine();
    void drugEntity_data();
    void drugEntity();
    void rxInfo_data();
    void rxInfo();
    void colours_data();
    void colours();
    void loadWithoutOptionalColumns();
    void loadWithoutRequiredColumn_data();
    void loadWithoutRequiredColumn();
    void signerColumns();
    void kithElement_data();
    void kithElement();
    void assignAndSameAs();
};

void TestDrugTreatment::codeLetters_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<TTreatType>("treatType");
    QTest::addColumn<TPackType>("packType");
    QTest::newRow("F") << "F" << TTreatType::ttRegular << TPackType::pckUndef;
    QTest::newRow("f") << "f" << TTreatType::ttRegular << TPackType::pckUndef;
    QTest::newRow("B") << "B" << TTreatType::ttAsNeeded << TPackType::pckUndef;
    QTest::newRow("k") << "k" << TTreatType::ttCure << TPackType::pckUndef;
    QTest::newRow("U, a word") << "Uke" << TTreatType::ttWeekly << TPackType::pckUndef;
    QTest::newRow("X") << "X" << TTreatType::ttUndef << TPackType::pckUndef;
    QTest::newRow("x") << "x" << TTreatType::ttUndef << TPackType::pckUndef;
    QTest::newRow("Z") << "Z" << TTreatType::ttUndef << TPackType::pckUndef;
    QTest::newRow("empty") << "" << TTreatType::ttUndef << TPackType::pckUndef;
    QTest::newRow("d") << "d" << TTreatType::ttUndef << TPackType::pckDosette;
    QTest::newRow("O") << "O" << TTreatType::ttUndef << TPackType::pckOriginal;
    QTest::newRow("m") << "m" << TTreatType::ttUndef << TPackType::pckMultidose;
    QTest::newRow("ø, no case mapping") << "ø" << TTreatType::ttUndef << TPackType::pckUndef;
}

void TestDrugTreatment::codeLetters()
{
    QFETCH(QString, code);
    QFETCH(TTreatType, treatType);
    QFETCH(TPackType, packType);
    QCOMPARE(TreatTypeFromCode(code), treatType);
    QCOMPARE(PackTypeFromCode(code), packType);
    // Writers send the letter of the table, which reads back as the value.
    QCOMPARE(TreatTypeFromCode(TreatTypeCode(treatType)), treatType);
    QCOMPARE(PackTypeFromCode(PackTypeCode(packType)), packType);
    QCOMPARE(QString(TreatTypeCode(TTreatType::ttWeekly)), QStringLiteral("U"));
    QCOMPARE(QString(PackTypeCode(TPackType::pckMultidose)), QStringLiteral("M"));
}

void TestDrugTreatment::atcSetter_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case") << "n02be01" << "N02BE01";
    QTest::newRow("blank and dash") << "N02 BE-01" << "N02BE01";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only foreign") << "æø-å" << "";
    QTest::newRow("markup") << "<N02>&" << "N02";
}

void TestDrugTreatment::atcSetter()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TDrugTreatment treatment(kNow);
    treatment.SetATC(QStringLiteral("A01"));
    treatment.SetATC(value);
    QCOMPARE(treatment.ATC(), expected);
    // Loaded codes are stored as they come.
    TDrugRow row = RowAt(-10, qQNaN());
    row.ATC = value;
    QCOMPARE(Loaded(row)->ATC(), value);
}

void TestDrugTreatment::predicatesAndMarks_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop"); // NaN: no stop time
    QTest::addColumn<int>("pause");
    QTest::addColumn<bool>("onGoing");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<bool>("struckOut");
    QTest::addColumn<QString>("doseCodeText");
    const double none = qQNaN();
    QTest::newRow("no stop") << -10.0 << none << 0 << true << false << false << "1+0+1+0";
    QTest::newRow("planned start") << 3.0 << none << 0 << true << true << false << "1+0+1+0";
    QTest::newRow("stop equal to start, past") << -2.0 << -2.0 << 0 << false << false << true << "1+0+1+0 (Sep)";
    QTest::newRow("stop equal to start, future") << 2.0 << 2.0 << 0 << false << true << true << "1+0+1+0";
    QTest::newRow("stopped tomorrow") << -10.0 << 1.0 << 0 << true << false << false << "1+0+1+0";
    QTest::newRow("stopped yesterday") << -10.0 << -1.0 << 0 << false << false << true << "1+0+1+0 (Sep)";
    QTest::newRow("paused") << -10.0 << none << 1 << true << false << true << "1+0+1+0 (Pause)";
    QTest::newRow("paused after its stop") << -10.0 << -1.0 << 1 << false << false << true << "1+0+1+0 (Pause)";
}

void TestDrugTreatment::predicatesAndMarks()
{
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(int, pause);
    QFETCH(bool, onGoing);
    QFETCH(bool, planned);
    QFETCH(bool, struckOut);
    QFETCH(QString, doseCodeText);
    TFixedClock clock(kNow);
    TDrugRow row = RowAt(start, stop);
    row.PauseStatus = pause;
    auto treatment = Loaded(row);
    QCOMPARE(treatment->OnGoing(), onGoing);
    QCOMPARE(treatment->IsCurrent(), onGoing);
    QCOMPARE(treatment->IsPlanned(), planned);
    QCOMPARE(treatment->StruckOut(), struckOut);
    QCOMPARE(treatment->GetStrikeout(), struckOut);
    QCOMPARE(treatment->DoseCodeText(), doseCodeText);
    QCOMPARE(treatment->GetStatus(), doseCodeText);
}

void TestDrugTreatment::timingText_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<QString>("expected");
    QTest::newRow("period") << -10.0 << 1.0 << "Periode: 05.06.2024 - 16.06.2024";
    QTest::newRow("started, month and year") << -400.0 << qQNaN() << "Startet: mai 2023";
    QTest::newRow("started long ago") << -2000.0 << qQNaN() << "Startet: 2018";
    QTest::newRow("planned") << 3.0 << qQNaN() << "Planlagt oppstart: 18.06.2024";
}

void TestDrugTreatment::timingText()
{
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(QString, expected);
    TFixedClock clock(kNow);
    auto treatment = Loaded(RowAt(start, stop));
    QCOMPARE(treatment->TimingStr(), expected);
    QCOMPARE(treatment->GetDetailLine1(), expected);
}

void TestDrugTreatment::recordCell_data()
{
    QTest::addColumn<double>("stop");
    QTest::addColumn<QString>("rxText");
    QTest::addColumn<QString>("stopReason");
    QTest::addColumn<QString>("expected");
    const QString start = QStringLiteral(
        "<td class=\"TVmrDate\">05.06.2024</td><td class=\"TVmrSource\">CRx</td><td class=\"TDrugTreatment\">");
    const QString tail = QStringLiteral("<span class=\"ATC\">N02BE01</span><span class=\"Signature\">U3</span></td>");
    QTest::newRow("ongoing, no Rx text")
        << qQNaN() << "" << ""
        << start + "<b>PARACET</b> tablett 500 mg&nbsp;; <b>Indikasjon:</b> Smerter" + tail;
    QTest::newRow("ongoing, Rx text escaped")
        << qQNaN() << "ved <feber> & smerte" << ""
        << start + "<b>PARACET</b> tablett 500 mg&nbsp;; <b>Indikasjon:</b> Smerter; <b>Dssn:</b> 1+0+1+0 ved "
                   "&lt;feber&gt; &amp; smerte" + tail;
    QTest::newRow("stopped tomorrow")
        << 1.0 << "" << ""
        << start + "<span class=\"StoppedDrug\"><b>PARACET</b> tablett 500 mg</span>&nbsp;; <b>Indikasjon:</b> "
                   "Smerter [Planlagt seponering 16.06.2024]" + tail;
    QTest::newRow("stopped yesterday with a reason")
        << -1.0 << "" << "Bivirkning \"kvalme\""
        << start + "<span class=\"StoppedDrug\"><b>PARACET</b> tablett 500 mg</span>&nbsp;; <b>Indikasjon:</b> "
                   "Smerter [Seponert 14.06.2024, <b>Årsak:</b> Bivirkning &quot;kvalme&quot;]" + tail;
}

void TestDrugTreatment::recordCell()
{
    QFETCH(double, stop);
    QFETCH(QString, rxText);
    QFETCH(QString, stopReason);
    QFETCH(QString, expected);
    TFixedClock clock(kNow);
    TDrugRow row = RowAt(-10, stop);
    row.RxText = rxText;
    row.StopReason = stopReason;
    auto treatment = Loaded(row);
    QCOMPARE(treatment->AsHtml(), expected);
    QVERIFY(treatment->AsHtmlRow().startsWith(QStringLiteral("<tr id=\"") + treatment->GUIDString()));
}

void TestDrugTreatment::listboxLine()
{
    TFixedClock clock(kNow);
    TDrugRow row = RowAt(-10, qQNaN());
    row.RxText = QStringLiteral("  ved behov  ");
    auto treatment = Loaded(row);
    QCOMPARE(treatment->RxText(), QStringLiteral("ved behov"));
    const QStringList simple = treatment->AsListbox(true).split(QLatin1Char('\t'));
    QCOMPARE(treatment->SimpleView(), true);
    QCOMPARE(simple, (QStringList{"Fast", "Paracet tablett 500 mg", "", "1+0+1+0"}));
    const QStringList full = treatment->AsListbox(false).split(QLatin1Char('\t'));
    QCOMPARE(treatment->SimpleView(), false);
    QCOMPARE(full, (QStringList{"Fast", "Paracet tablett 500 mg", "Kommentar: ved behov", "1+0+1+0",
                                "Startet: 05.06.2024"}));
    QCOMPARE(treatment->GetCode(), QStringLiteral("Fast"));
    QCOMPARE(treatment->GetHeader(), QStringLiteral("Paracet tablett 500 mg"));
    QCOMPARE(treatment->GetDescription(), QStringLiteral("Kommentar: ved behov"));
    QCOMPARE(treatment->GetDetailLine2(), QStringLiteral("Indikasjon: Smerter"));
    // Through the list-box interfaces, as the painters ask.
    IListBoxBase* base = treatment.get();
    QVERIFY(dynamic_cast<IListBoxItem*>(base));
    QVERIFY(dynamic_cast<IDrugTreatment*>(base));
    QVERIFY(dynamic_cast<IVmrFragmentRow*>(static_cast<TVmrCustomFragment*>(treatment.get())));
    QCOMPARE(dynamic_cast<IDrugEntity*>(base)->GetDrugNameFormStrength(), QStringLiteral("Paracet tablett 500 mg"));
    QCOMPARE(dynamic_cast<IDrugStrength*>(base)->GetStrengthUnit(), QStringLiteral("mg"));
    // Without an Rx text the comment is empty and the indication still names itself.
    treatment->SetRxText(QString());
    treatment->SetStartReason(QString());
    QCOMPARE(treatment->CommentText(), QString());
    QCOMPARE(treatment->IndicationText(), QStringLiteral("Indikasjon: "));
    QCOMPARE(treatment->TypeStr(), QStringLiteral("Fast"));
}

void TestDrugTreatment::drugEntity_data()
{
    QTest::addColumn<double>("strength");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("nameStrength");
    QTest::newRow("strength 0") << 0.0 << "mg" << "tablett" << "Paracet tablett" << "Paracet";
    QTest::newRow("500 mg") << 500.0 << "mg" << "tablett" << "Paracet tablett 500 mg" << "Paracet 500 mg";
    QTest::newRow("decimal comma") << 2.5 << "mg/ml" << "mikstur" << "Paracet mikstur 2,5 mg/ml"
                                   << "Paracet 2,5 mg/ml";
    QTest::newRow("no unit") << 10.0 << "" << "tablett" << "Paracet tablett 10" << "Paracet";
}

void TestDrugTreatment::drugEntity()
{
    QFETCH(double, strength);
    QFETCH(QString, unit);
    QFETCH(QString, form);
    QFETCH(QString, entity);
    QFETCH(QString, nameStrength);
    TDrugTreatment treatment(kNow);
    treatment.SetDrugName(QStringLiteral(" Paracet "));
    treatment.SetDrugForm(form);
    treatment.SetStrength(strength);
    treatment.SetStrengthUnit(unit);
    QCOMPARE(treatment.DrugEntity(), entity);
    treatment.SetDrugName(QStringLiteral("Paracet"));
    QCOMPARE(treatment.DrugNameStrength(), nameStrength);
}

void TestDrugTreatment::rxInfo_data()
{
    QTest::addColumn<QString>("rxText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower-case start") << "ved smerter" << "Ved smerter. 1+0+1+0.";
    QTest::newRow("ends with a full stop") << "Tas med mat." << "Tas med mat. 1+0+1+0.";
    QTest::newRow("blanks around") << "  tas med mat  " << "Tas med mat. 1+0+1+0.";
    QTest::newRow("no Rx text") << "" << "1+0+1+0.";
    QTest::newRow("non-ASCII first letter stays") << "ørlite" << "ørlite. 1+0+1+0.";
}

void TestDrugTreatment::rxInfo()
{
    QFETCH(QString, rxText);
    QFETCH(QString, expected);
    TDrugTreatment treatment(kNow);
    treatment.SetDoseCode(QStringLiteral("1+0+1+0"));
    treatment.SetRxText(rxText);
    QCOMPARE(treatment.RxInfo(), expected);
}

void TestDrugTreatment::colours_data()
{
    QTest::addColumn<int>("signedBy");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("colour");
    QTest::newRow("unsigned") << 0 << -1.0 << 0xEAD7F6;
    QTest::newRow("unsigned, planned") << 0 << 2.0 << 0xEAD7F6;
    QTest::newRow("signed, planned") << 5 << 2.0 << 0xE9F4D6;
    QTest::newRow("signed, started") << 5 << -1.0 << 0xFFFFFF;
}

void TestDrugTreatment::colours()
{
    QFETCH(int, signedBy);
    QFETCH(double, start);
    QFETCH(int, colour);
    TFixedClock clock(kNow);
    TDrugRow row = RowAt(start, qQNaN());
    row.SignedBy = signedBy;
    auto treatment = Loaded(row);
    QCOMPARE(treatment->Color(), TColor(colour));
    QCOMPARE(treatment->GetBackgroundColor(), TColor(colour));
    QCOMPARE(treatment->IsSigned(), signedBy != 0);
}

void TestDrugTreatment::loadWithoutOptionalColumns()
{
    TMemoryDataSet data;
    Rows(data,
         {{"TreatId", TFieldType::ftInteger},
          {"PauseStatus", TFieldType::ftInteger},
          {"StartAt", TFieldType::ftDateTime},
          {"StopAt", TFieldType::ftDateTime}},
         {{17, 0, kNow.ToQDateTime(), QVariant()}});
    TDrugTreatment treatment(kNow);
    treatment.Load(&data);
    QCOMPARE(treatment.TreatId(), 17);
    QCOMPARE(treatment.ATC(), QString());
    QCOMPARE(treatment.DrugName(), QString());
    QCOMPARE(treatment.Strength(), -1.0);
    QCOMPARE(treatment.StopBy(), -1);
    QCOMPARE(treatment.SignedBy(), 0);
    QCOMPARE(treatment.TreatType(), TTreatType::ttUndef);
    QCOMPARE(treatment.PackType(), TPackType::pckUndef);
    QCOMPARE(treatment.DateStarted(), kNow);
    QCOMPARE(treatment.DateStopped(), TDateTime());
    QCOMPARE(treatment.Source(), TVmrDataSource::vmrMedication);
    QCOMPARE(treatment.FragmentType(), TEpjFragmentType::epjFragmentMedication);
    // The text forms leave out what is missing.
    QCOMPARE(treatment.GetStrengthStr(), QString());
    QCOMPARE(treatment.AsKithInfItemXML(),
             QStringLiteral("<InfItem><Type V=\"MEDB\"/><Medication><DrugId DN=\" \" S=\"2.16.578.1.12.4.1.9999\"/>"
                            "<DosageText></DosageText></Medication></InfItem>"));
}

void TestDrugTreatment::loadWithoutRequiredColumn_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("TreatId") << "TreatId";
    QTest::newRow("PauseStatus") << "PauseStatus";
    QTest::newRow("StartAt") << "StartAt";
    QTest::newRow("StopAt") << "StopAt";
}

void TestDrugTreatment::loadWithoutRequiredColumn()
{
    QFETCH(QString, missing);
    TColumns columns;
    QVariantList values;
    const QVariantList all = DrugValues(RowAt(-1, qQNaN()));
    for (int i = 0; i < DrugColumns().size(); ++i)
        if (DrugColumns()[i].first != missing) {
            columns.append(DrugColumns()[i]);
            values.append(all[i]);
        }
    TMemoryDataSet data;
    Rows(data, columns, {values});
    TDrugTreatment treatment(kNow);
    try {
        treatment.Load(&data);
        QFAIL("Load took a row without a required column");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains(missing), qPrintable(e.Message()));
    }
}

void TestDrugTreatment::signerColumns()
{
    // CreatedBy stands in for a missing SignedBy; a null SignedBy is unsigned.
    TMemoryDataSet data;
    Rows(data,
         {{"TreatId", TFieldType::ftInteger},
          {"PauseStatus", TFieldType::ftInteger},
          {"StartAt", TFieldType::ftDateTime},
          {"StopAt", TFieldType::ftDateTime},
          {"CreatedBy", TFieldType::ftInteger}},
         {{1, 0, kNow.ToQDateTime(), QVariant(), 9}});
    TDrugTreatment treatment(kNow);
    treatment.Load(&data);
    QCOMPARE(treatment.SignedBy(), 9);
    TDrugRow row = RowAt(-1, qQNaN());
    row.SignedBy = 0;
    row.CreatedBy = 9;
    auto unsignedOne = Loaded(row);
    QCOMPARE(unsignedOne->IsSigned(), false);
    unsignedOne->SignNow(4);
    QCOMPARE(unsignedOne->IsSigned(), true);
    QCOMPARE(unsignedOne->SignedBy(), 4);
}

void TestDrugTreatment::kithElement_data()
{
    QTest::addColumn<QString>("treatType");
    QTest::addColumn<double>("stop");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rxText");
    QTest::addColumn<QString>("status"); // "" when no Status element
    QTest::addColumn<QString>("startDateTime");
    QTest::addColumn<QString>("endDateTime");
    QTest::newRow("ongoing regular") << "F" << qQNaN() << "Paracet" << "" << "6" << "" << "";
    QTest::newRow("weekly") << "U" << qQNaN() << "Paracet" << "" << "6" << "" << "";
    QTest::newRow("as needed") << "B" << qQNaN() << "Paracet" << "" << "5" << "" << "";
    QTest::newRow("cure") << "K" << qQNaN() << "Paracet" << "" << "2" << "" << "";
    QTest::newRow("undefined") << "X" << qQNaN() << "Paracet" << "" << "" << "" << "";
    QTest::newRow("stopped") << "F" << 1.5 << "Paracet" << "" << "6" << "2024-06-05T12:00:00" << "2024-06-17";
    QTest::newRow("ampersand and quotes") << "F" << qQNaN() << "Dr. \"Best\" & <Co>" << "1 & 2 \"tabl\" <x>"
                                          << "6" << "" << "";
}

void TestDrugTreatment::kithElement()
{
    QFETCH(QString, treatType);
    QFETCH(double, stop);
    QFETCH(QString, name);
    QFETCH(QString, rxText);
    QFETCH(QString, status);
    QFETCH(QString, startDateTime);
    QFETCH(QString, endDateTime);
    TFixedClock clock(kNow);
    TDrugRow row = RowAt(-10, stop);
    row.TreatType = treatType;
    row.DrugName = name;
    row.DrugForm = QStringLiteral("tabl. \"sterk\" & co");
    row.StrengthUnit = QStringLiteral("mg<&>");
    row.DoseCode = QStringLiteral("1&1 \"x\"");
    row.RxText = rxText;
    const QString xml = Loaded(row)->AsKithInfItemXML();
    QVERIFY(!xml.contains(QLatin1Char('\n')));
    const QMap<QString, QString> read = ReadXml(xml);
    QVERIFY2(!read.contains("error"), qPrintable(read.value("error") + ": " + xml));
    QCOMPARE(read.value("Type@V"), QStringLiteral("MEDB"));
    QCOMPARE(read.value("DrugId@DN"), name + QStringLiteral(" tabl. \"sterk\" & co"));
    QCOMPARE(read.value("DrugId@S"), QStringLiteral("2.16.578.1.12.4.1.9999"));
    QCOMPARE(read.contains("Status"), !status.isEmpty());
    QCOMPARE(read.value("Status@V"), status);
    QCOMPARE(read.value("UnitDose@V"), QStringLiteral("500"));
    QCOMPARE(read.value("UnitDose@U"), QStringLiteral("mg<&>"));
    QCOMPARE(read.value("DosageText"), QStringLiteral("1&1 \"x\""));
    QCOMPARE(read.contains("Comment"), !rxText.isEmpty());
    QCOMPARE(read.value("Comment"), rxText);
    QCOMPARE(read.contains("StartDateTime"), !startDateTime.isEmpty());
    QCOMPARE(read.value("StartDateTime@V"), startDateTime);
    QCOMPARE(read.value("EndDateTime@V"), endDateTime);
}

void TestDrugTreatment::assignAndSameAs()
{
    TFixedClock clock(kNow);
    TDrugRow row = RowAt(-10, 2);
    row.RxText = QStringLiteral("Ved behov");
    row.TreatType = QStringLiteral("B");
    row.PackType = QStringLiteral("D");
    row.PauseStatus = 1;
    row.StopBy = 8;
    auto source = Loaded(row);
    TDrugTreatment copy(kNow);
    copy.Assign(source.get());
    QCOMPARE(copy.TreatId(), source->TreatId());
    QCOMPARE(copy.TreatType(), TTreatType::ttAsNeeded);
    QCOMPARE(copy.PackType(), TPackType::pckDosette);
    QCOMPARE(copy.PauseStatus(), 1);
    QCOMPARE(copy.DateStopped(), source->DateStopped());
    QCOMPARE(copy.StopBy(), -1); // not copied
    QVERIFY(copy.SameAs(source.get()));
    copy.SetRxText(QStringLiteral("VED BEHOV"));
    QVERIFY(copy.SameAs(source.get()));
    copy.SetDateStopped(copy.DateStopped() + 1);
    QVERIFY(!copy.SameAs(source.get()));
    copy.Clear();
    QCOMPARE(copy.TreatId(), 0);
    QCOMPARE(copy.ATC(), QString());
    QCOMPARE(copy.DateStarted(), TDateTime());
    QCOMPARE(copy.TreatType(), TTreatType::ttUndef);
    QCOMPARE(source->AsString().section(QLatin1Char('\t'), 2), QStringLiteral("N02BE01\tParacet\ttablett"));
}

QTEST_GUILESS_MAIN(TestDrugTreatment)
#include "tst_drug_treatment.moc"
