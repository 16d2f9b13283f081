// KITH lab result messages: the records read from one ResultItem (a wrong
// element name refused, quantities with a point or a comma), the dating of
// results by their analysed subject or InvDate, zone offsets moved to local
// wall-clock time (the test runs in Europe/Oslo), empty items counted and
// not stored, a failing save counted and logged with the next item still
// stored, and the base collector's AddLabData row of an item (comparison
// code, deviation, "(uten navn)"). Free-text results of the GP system are
// split by TLabParser.ParseNumber.

#include "EPR/Lab/EPR.Lab.Collect.Base.h"
#include "EPR/Lab/EPR.Lab.KithClasses.h"
#include "EPR/Lab/EPR.Lab.Parser.Kith.h"
#include "EPR/Lab/EPR.Lab.Parser.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "VMR/VMR.Lab.Interfaces.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <cmath>
#include <ctime>
#include <stdexcept>

Q_DECLARE_METATYPE(TArithmeticComp)

namespace {
struct TSaved
{
    int PersonId;
    TResultItem Item;
    TDateTime Date;
};

// Keeps what it is given; fails for a lab code named in FailOn.
class TRecordingSave : public ISaveResultItem
{
public:
    QList<TSaved> Saved;
    QString FailOn;
    void SaveResultItem(int APersonId, const TResultItem& AItem, TDateTime ADate) override
    {
        if (!FailOn.isEmpty() && AItem.FId.FV == FailOn)
            throw Exception(QStringLiteral("refused by the server"));
        Saved.append({APersonId, AItem, ADate});
    }
};

TXMLNodePtr Element(TXMLDocument& ADoc, const QString& AXml)
{
    ADoc.LoadFromXML(AXml);
    return ADoc.DocumentElement();
}

TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute = 0)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute)));
}

// A message of one patient with two analysed subjects (sampled 3 and 4
// March) and items of every kind.
const QString kMessage = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Message xmlns=\"http://www.kith.no/xmlstds/labsvar\">\n"
    " <ServReport>\n"
    "  <Patient>\n"
    "   <AnalysedSubject><IdByServProvider>P1</IdByServProvider>\n"
    "    <CollectedSample><CollectedDate V=\"2024-03-03T08:15:00\"/></CollectedSample></AnalysedSubject>\n"
    "   <AnalysedSubject><IdByServProvider>P2</IdByServProvider>\n"
    "    <CollectedSample><CollectedDate V=\"2024-03-04T09:30:00+01:00\"/></CollectedSample></AnalysedSubject>\n"
    "   <ResultItem>\n"
    "    <Investigation><Id V=\"NPU01960\" S=\"2.16.578.1.12.4.1.1.7280\" DN=\"Kreatinin\" OT=\"kreat\"/></Investigation>\n"
    "    <NumResult><ArithmeticComp V=\"&lt;\" DN=\"mindre enn\"/><NumResultValue V=\"5.5\" U=\"µmol/L\"/></NumResult>\n"
    "    <DevResultInd V=\"1\" DN=\"Høy\"/>\n"
    "    <RefInterval><Descr>45 - 90</Descr></RefInterval>\n"
    "    <Comment>Hemolytisk</Comment>\n"
    "    <InvDate V=\"2024-03-06T10:00:00\"/>\n"
    "   </ResultItem>\n"
    "   <ResultItem>\n"
    "    <Investigation><Id V=\"NPU03230\" DN=\"Kalium\"/></Investigation>\n"
    "    <NumResult><NumResultValue V=\"4,1\" U=\"mmol/L\"/></NumResult>\n"
    "    <DevResultInd V=\"H\" DN=\"Høy\"/>\n"
    "    <RefAnalysedSubject>P2</RefAnalysedSubject>\n"
    "    <InvDate V=\"2024-03-06T10:00:00\"/>\n"
    "   </ResultItem>\n"
    "   <ResultItem>\n"
    "    <Investigation><Id V=\"STIX\" OT=\"Urinstix\"/></Investigation>\n"
    "    <TextResult><TextResultHeading V=\"U\" DN=\"Urin\"/><TextResultValue>neg</TextResultValue></TextResult>\n"
    "    <RefAnalysedSubject>P9</RefAnalysedSubject>\n"
    "    <InvDate V=\"2024-03-06T10:00:00Z\"/>\n"
    "   </ResultItem>\n"
    "   <ResultItem>\n"
    "    <Investigation><Id V=\"TOM\" DN=\"Tom\"/></Investigation>\n"
    "    <Comment>Prøven kom ikke fram</Comment>\n"
    "    <InvDate V=\"2024-03-06T10:00:00\"/>\n"
    "   </ResultItem>\n"
    "   <ResultItem>\n"
    "    <Investigation><Id V=\"NONAME\"/></Investigation>\n"
    "    <TextResult><TextResultValue>se kommentar</TextResultValue></TextResult>\n"
    "    <InvDate V=\"2024-03-06T10:00:00\"/>\n"
    "   </ResultItem>\n"
    "  </Patient>\n"
    " </ServReport>\n"
    "</Message>");
} // namespace

class TestLabKith : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("number");
        QTest::addColumn<TArithmeticComp>("comp");
        QTest::addColumn<QString>("unit");
        const auto none = TArithmeticComp::acNone;
        QTest::newRow("<5 mmol/L") << "<5 mmol/L" << true << 5.0 << TArithmeticComp::acLess << "mmol/L";
        QTest::newRow("ca. 7,2") << "ca. 7,2" << true << 7.2 << TArithmeticComp::acNotEqual << "";
        QTest::newRow("CA 7.2 g/L") << " CA 7.2 g/L " << true << 7.2 << TArithmeticComp::acNotEqual << "g/L";
        QTest::newRow("negativ") << "negativ" << false << qQNaN() << none << "";
        QTest::newRow("over 100") << "over 100" << true << 100.0 << TArithmeticComp::acGreater << "";
        QTest::newRow("Under 3") << "Under 3" << true << 3.0 << TArithmeticComp::acLess << "";
        QTest::newRow("-3") << "-3" << false << qQNaN() << none << "";
        QTest::newRow("<= 0,5") << "<= 0,5" << true << 0.5 << TArithmeticComp::acLessOrEqual << "";
        QTest::newRow(">= 5 fails") << ">= 5" << false << qQNaN() << TArithmeticComp::acGreater << "";
        QTest::newRow("+-2") << "+-2" << true << 2.0 << TArithmeticComp::acNotEqual << "";
        QTest::newRow("two separators") << "1.234,5" << false << qQNaN() << none << "";
        QTest::newRow("empty") << "" << false << qQNaN() << none << "";
        QTest::newRow("12 no unit given") << "12" << true << 12.0 << none << "";
    }
    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(double, number);
        QFETCH(TArithmeticComp, comp);
        QFETCH(QString, unit);
        TLabParser parser;
        double n = 0;
        TArithmeticComp c = TArithmeticComp::acEqual;
        QString u = QStringLiteral("stale");
        QCOMPARE(parser.ParseNumber(text, n, c, u), found);
        QCOMPARE(c, comp);
        QCOMPARE(u, unit);
        if (std::isnan(number))
            QVERIFY(std::isnan(n));
        else
            QCOMPARE(n, number);
    }

    // V with a decimal point, else with the user's comma; neither raises.
    void quantityFormats_data()
    {
        QTest::addColumn<QString>("v");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "7.25" << 7.25;
        QTest::newRow("comma") << "7,25" << 7.25;
        QTest::newRow("exponent") << "1.5E3" << 1500.0;
        QTest::newRow("negative") << "-0.5" << -0.5;
        QTest::newRow("no number") << "pos" << qQNaN();
        QTest::newRow("empty") << "" << qQNaN();
    }
    void quantityFormats()
    {
        QFETCH(QString, v);
        QFETCH(double, value);
        TXMLDocument doc;
        const TXMLNodePtr node = Element(doc, QStringLiteral("<NumResultValue U=\"g/L\"/>"));
        node->SetAttribute(QStringLiteral("V"), v);
        TPQ pq;
        if (std::isnan(value)) {
            QVERIFY_THROWS_EXCEPTION(EConvertError, pq.Parse(node));
            return;
        }
        pq.Parse(node);
        QCOMPARE(pq.FV, value);
        QCOMPARE(pq.FU, QStringLiteral("g/L"));
        pq.Parse(nullptr);
        QVERIFY(std::isnan(pq.FV));
        QVERIFY(pq.FU.isEmpty());
    }

    // A record refuses an element of another name.
    void wrongElementName()
    {
        TXMLDocument doc;
        TResultItem item;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, item.Parse(Element(doc, QStringLiteral("<Result/>"))));
        TTextResult text;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, text.Parse(Element(doc, QStringLiteral("<NumResult/>"))));
        TNumericResult numeric;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, numeric.Parse(Element(doc, QStringLiteral("<TextResult/>"))));
        // Extraction ends with the error of an item whose quantity is no number.
        TRecordingSave save;
        TRecordingLog log;
        TResultItemParser parser(&save, nullptr, &log);
        const TXMLNodePtr root = Element(
            doc, QStringLiteral("<M><ResultItem><NumResult><NumResultValue V=\"x\"/></NumResult></ResultItem>"
                                "<ResultItem><TextResult><TextResultValue>neg</TextResultValue></TextResult>"
                                "<InvDate V=\"2024-01-01\"/></ResultItem></M>"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, parser.ExtractResultItems(7, root));
        QCOMPARE(save.Saved.size(), 0);
    }

    void kithDateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("local");
        QTest::newRow("no offset stays") << "2024-06-01T10:00:00" << QDateTime(QDate(2024, 6, 1), QTime(10, 0));
        QTest::newRow("+01:00 in summer") << "2024-06-01T10:00:00+01:00" << QDateTime(QDate(2024, 6, 1), QTime(11, 0));
        QTest::newRow("+01:00 in winter") << "2024-01-15T10:00:00+01:00" << QDateTime(QDate(2024, 1, 15), QTime(10, 0));
        QTest::newRow("Z in winter") << "2024-01-15T10:00:00Z" << QDateTime(QDate(2024, 1, 15), QTime(11, 0));
        QTest::newRow("-05:00 over midnight")
            << "2024-01-15T20:30:00.500-05:00" << QDateTime(QDate(2024, 1, 16), QTime(2, 30, 0, 500));
        QTest::newRow("date only") << "2024-01-15" << QDateTime(QDate(2024, 1, 15), QTime(0, 0));
    }
    void kithDateTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, local);
        QCOMPARE(KithDateTime(text).ToQDateTime(), local);
        QCOMPARE(KithDateTime(QString()).Value, 0.0);
        QVERIFY_THROWS_EXCEPTION(EConvertError, KithDateTime(QStringLiteral("15.01.2024")));
    }

    // Every item of the message: dates by subject, the empty one counted,
    // the records' fields as read.
    void extractMessage()
    {
        TXMLDocument doc;
        doc.LoadFromXML(kMessage);
        TRecordingSave save;
        TRecordingLog log;
        TResultItemParser parser(&save, nullptr, &log);
        parser.ExtractResultItems(42, doc.DocumentElement());
        QCOMPARE(parser.BatchCount(), 5);
        QCOMPARE(parser.EmptyCount(), 1);
        QCOMPARE(parser.SuccessCount(), 4);
        QCOMPARE(parser.ErrorCount(), 0);
        QCOMPARE(parser.PersonId(), 42);
        QVERIFY(log.Contains(QStringLiteral("TResultItemParser.ExtractResultItems(42): ResultItems n=5"),
                             QStringLiteral("SilentSuccess")));
        QCOMPARE(save.Saved.size(), 4);
        for (const TSaved& s : save.Saved)
            QCOMPARE(s.PersonId, 42);

        const TResultItem& kreat = save.Saved[0].Item;
        QCOMPARE(save.Saved[0].Date, At(2024, 3, 3, 8, 15)); // no reference: the first subject
        QCOMPARE(kreat.FId.FS, QStringLiteral("2.16.578.1.12.4.1.1.7280"));
        QCOMPARE(kreat.LabName(), QStringLiteral("Kreatinin"));
        QCOMPARE(kreat.FNumericResult.FNumResult.FV, 5.5);
        QCOMPARE(kreat.FNumericResult.AsShortString(), QStringLiteral("<5,5"));
        QCOMPARE(kreat.FRefIntervalDescr, QStringLiteral("45 - 90"));
        QCOMPARE(kreat.FComment, QStringLiteral("Hemolytisk"));
        QCOMPARE(kreat.AsString(), QStringLiteral("Kreatinin=5,5 µmol/L\nKommentar: Hemolytisk"));
        // The subject named, its offset moved to local time.
        QCOMPARE(save.Saved[1].Date, At(2024, 3, 4, 9, 30));
        QCOMPARE(save.Saved[1].Item.FNumericResult.FNumResult.FV, 4.1);
        // A subject id that does not exist: the InvDate, from UTC.
        QCOMPARE(save.Saved[2].Date, At(2024, 3, 6, 11, 0));
        QCOMPARE(save.Saved[2].Item.LabName(), QStringLiteral("Urinstix"));
        QCOMPARE(save.Saved[2].Item.FTextResult.AsString(), QStringLiteral("U: neg; "));
        QCOMPARE(save.Saved[3].Item.LabName(), QStringLiteral("(uten navn)"));
        QCOMPARE(save.Saved[3].Item.AsString(), QStringLiteral("se kommentar"));

        // The counters add up over messages.
        parser.ExtractResultItems(42, doc.DocumentElement());
        QCOMPARE(parser.TotalCount(), 10);
        QCOMPARE(parser.SuccessCount(), 8);
        QCOMPARE(parser.EmptyCount(), 2);
    }

    // Without an analysed subject, or with one sampled on no date, the
    // item's InvDate dates it.
    void invDateFallback_data()
    {
        QTest::addColumn<QString>("subjects");
        QTest::newRow("no subject") << "";
        QTest::newRow("subject without date") << "<AnalysedSubject><IdByServProvider>P1</IdByServProvider></AnalysedSubject>";
    }
    void invDateFallback()
    {
        QFETCH(QString, subjects);
        TXMLDocument doc;
        const TXMLNodePtr root = Element(
            doc, QStringLiteral("<Patient>%1<ResultItem><InvDate V=\"2024-02-02T12:00:00\"/></ResultItem></Patient>")
                     .arg(subjects));
        QCOMPARE(TResultItemParser::ResultDate(root->ChildNode(QStringLiteral("ResultItem"))), At(2024, 2, 2, 12));
    }

    // A failing save is counted and logged with the item's XML; the next
    // item is still saved.
    void failingSaveContinues()
    {
        TXMLDocument doc;
        doc.LoadFromXML(kMessage);
        TRecordingSave save;
        save.FailOn = QStringLiteral("NPU03230");
        TRecordingLog log;
        TResultItemParser parser(&save, nullptr, &log);
        parser.ExtractResultItems(42, doc.DocumentElement());
        QCOMPARE(parser.ErrorCount(), 1);
        QCOMPARE(parser.SuccessCount(), 3);
        QCOMPARE(save.Saved.size(), 3);
        QVERIFY(log.Contains(QStringLiteral("XML: <ResultItem><Investigation><Id V=\"NPU03230\""),
                             QStringLiteral("SilentWarning")));
        QVERIFY(log.Contains(QStringLiteral("HandleResultItem(ItemNo=1): refused by the server"),
                             QStringLiteral("SilentError")));
    }

    // The base collector's row of each item.
    void saveResultItemRow()
    {
        TXMLDocument doc;
        doc.LoadFromXML(kMessage);
        TCannedSql sql;
        TRecordingLog log;
        TBaseLabCollector collector(nullptr, &sql, &log);
        TResultItemParser parser(&collector, nullptr, &log);
        parser.ExtractResultItems(42, doc.DocumentElement());
        const QString add = QStringLiteral("EXEC dbo.AddLabData :PersonId, :LabDate, :LabName, :NumResult, "
                                           ":DevResult, :TxtResult, :Comment, :ArithmeticComp, :UnitStr, "
                                           ":BatchId, :RefInterval [");
        QCOMPARE(sql.Statements, QStringList({
            add + "42|2024-03-03T08:15:00.000|Kreatinin|5.5|1||Hemolytisk|LT|µmol/L||45 - 90]",
            add + "42|2024-03-04T09:30:00.000|Kalium|4.1|0||||mmol/L||]",
            add + "42|2024-03-06T11:00:00.000|Urinstix||0|U: neg; |||||]",
            add + "42|2024-03-03T08:15:00.000|(uten navn)||0|se kommentar|||||]",
        }));
        TResultItem item;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, collector.SaveResultItem(0, item, At(2024, 1, 1, 0)));
        // A refused call is one error of the run, never raised.
        sql.OnCommand = [](const QString&, const QVariantList&) { throw Exception(QStringLiteral("no access")); };
        collector.SaveResultItem(42, save0(doc), At(2024, 1, 1, 0));
        QCOMPARE(collector.Errors(), QStringList({QStringLiteral("no access")}));
    }

private:
    static TResultItem save0(TXMLDocument& ADoc)
    {
        TResultItem item;
        item.Parse(GetFirstItem(ADoc));
        return item;
    }
    static TXMLNodePtr GetFirstItem(TXMLDocument& ADoc)
    {
        return ADoc.DocumentElement()->ChildNode(QStringLiteral("ServReport"))->ChildNode(QStringLiteral("Patient"))->ChildNode(QStringLiteral("ResultItem"));
    }
};

int main(int argc, char** argv)
{
    // Zone offsets are moved to local time: the test fixes the zone.
    qputenv("TZ", "Europe/Oslo");
    tzset();
    QCoreApplication app(argc, argv);
    TestLabKith test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lab_kith.moc"
