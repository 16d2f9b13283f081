// A filled-in form without a server: status letters and missing columns as
// a result row gives them, a status update that changes nothing, recency
// by whole days from a fixed now, the list-box text and the signing texts,
// colours; and its record entry: the order of forms, the creation minute,
// the assertions on bad rows and HTML that escapes every data text and lets
// only simple markup of the narrated text through.

#include "CRF/CRF.ClinForm.List.h"

#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const TColumns kColumns{{"PK", TFieldType::ftInteger},
                        {"LastUpdate", TFieldType::ftDateTime},
                        {"ClinFormId", TFieldType::ftInteger},
                        {"FormId", TFieldType::ftInteger},
                        {"FormName", TFieldType::ftString},
                        {"FormTitle", TFieldType::ftString},
                        {"EventId", TFieldType::ftInteger},
                        {"EventNum", TFieldType::ftInteger},
                        {"EventTime", TFieldType::ftDateTime},
                        {"FormStatus", TFieldType::ftString},
                        {"StatusDesc", TFieldType::ftString},
                        {"FormComplete", TFieldType::ftInteger},
                        {"Comment", TFieldType::ftString},
                        {"CachedText", TFieldType::ftString},
                        {"CreatedAt", TFieldType::ftDateTime},
                        {"CreatedBy", TFieldType::ftInteger},
                        {"CreatedByProfId", TFieldType::ftInteger},
                        {"CreatedBySign", TFieldType::ftString},
                        {"SignedAt", TFieldType::ftDateTime},
                        {"SignedBy", TFieldType::ftInteger},
                        {"SignedByProfId", TFieldType::ftInteger},
                        {"SignedBySign", TFieldType::ftString},
                        {"Archived", TFieldType::ftBoolean}};

struct TRow
{
    int ClinFormId = 7;
    int FormId = 101;
    QString Title = QStringLiteral("Årskontroll");
    int EventNum = 45428;
    TDateTime EventTime = EncodeDateTime(2024, 5, 17, 10, 0, 0);
    QString Status = QStringLiteral("C");
    QString StatusDesc = QStringLiteral("Utfylt");
    QString Comment;
    QString CachedText;
    TDateTime CreatedAt = EncodeDateTime(2024, 5, 17, 10, 5, 0);
    QString CreatedBySign = QStringLiteral("AB");
    QVariant SignedAt; // null: unsigned
    QString SignedBySign;
    bool Archived = false;
};

QVariant Stamp(TDateTime AValue)
{
    return AValue.Value;
}

void Fill(TMemoryDataSet& AData, const TRow& ARow)
{
    Rows(AData, kColumns,
         {{ARow.ClinFormId,
           Stamp(ARow.CreatedAt),
           ARow.ClinFormId,
           ARow.FormId,
           QStringLiteral("KONTROLL"),
           ARow.Title,
           900 + ARow.ClinFormId,
           ARow.EventNum,
           Stamp(ARow.EventTime),
           ARow.Status,
           ARow.StatusDesc,
           100,
           ARow.Comment,
           ARow.CachedText,
           Stamp(ARow.CreatedAt),
           5,
           2,
           ARow.CreatedBySign,
           ARow.SignedAt,
           ARow.SignedAt.isNull() ? QVariant() : QVariant(6),
           ARow.SignedAt.isNull() ? QVariant() : QVariant(2),
           ARow.SignedBySign,
           ARow.Archived}});
}

TOwned<TClinForm> Loaded(ILog* ALog, const TRow& ARow)
{
    TMemoryDataSet data;
    Fill(data, ARow);
    TOwned<TClinForm> form = MakeOwned<TClinForm>(0, 0, nullptr, ALog);
    form->Load(&data);
    return form;
}

// A list of one object, as the list view binds it.
class TOneFormList : public QObject, public IObjectList, public IObservable
{
public:
    explicit TOneFormList(QObject* AForm) : FForm(AForm) {}
    int GetCount() override { return 1; }
    QObject* GetItem(int) override { return FForm; }
    void Attach(IListener*) override {}
    void Detach(IListener*) override {}
    void DetachAll() override {}
    void BeginUpdate() override {}
    void EndUpdate() override {}

private:
    QObject* FForm;
};

class TCountingListener : public QObject, public IListener
{
public:
    int Told = 0;
    void AfterUpdate(QObject*) override { ++Told; }
};
} // namespace

class TestClinForm : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private slots:
    void statusLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::newRow("C") << "C" << int(TCRFFormStatus::fsComplete);
        QTest::newRow("E") << "E" << int(TCRFFormStatus::fsEmpty);
        QTest::newRow("I") << "I" << int(TCRFFormStatus::fsIncomplete);
        QTest::newRow("L") << "L" << int(TCRFFormStatus::fsLocked);
        QTest::newRow("lower-case l") << "l" << int(TCRFFormStatus::fsLocked);
        QTest::newRow("a word beginning with L") << "Locked" << int(TCRFFormStatus::fsLocked);
        QTest::newRow("lower-case c") << "complete" << int(TCRFFormStatus::fsComplete);
        QTest::newRow("U") << "U" << int(TCRFFormStatus::fsUndefined);
        QTest::newRow("another letter") << "X" << int(TCRFFormStatus::fsUndefined);
        QTest::newRow("a blank first") << " L" << int(TCRFFormStatus::fsUndefined);
        QTest::newRow("empty") << "" << int(TCRFFormStatus::fsUndefined);
    }
    void statusLetters()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        TRow row;
        row.Status = text;
        QCOMPARE(int(Loaded(&FLog, row)->FormStatus()), status);
    }

    // A row that names only the key, the definition and the creation time
    // leaves every other field at its default; null integers too.
    void missingColumnsTakeTheirDefaults()
    {
        TMemoryDataSet data;
        Rows(data,
             {{"ClinFormId", TFieldType::ftInteger},
              {"FormId", TFieldType::ftInteger},
              {"CreatedAt", TFieldType::ftDateTime},
              {"EventId", TFieldType::ftInteger}},
             {{12, 101, Stamp(EncodeDate(2024, 1, 2)), QVariant()}});
        TOwned<TClinForm> form = MakeOwned<TClinForm>(0, 0, nullptr, &FLog);
        form->Load(&data);
        QCOMPARE(form->ClinFormId(), 12);
        QCOMPARE(form->FormId(), 101);
        QCOMPARE(form->EventId(), -1);
        QCOMPARE(form->EventNum(), -1);
        QCOMPARE(form->FormComplete(), -1);
        QCOMPARE(form->CreatedByProfId(), -1);
        QCOMPARE(form->SignedByProfId(), -1);
        QCOMPARE(form->CreatedBy(), 0);
        QCOMPARE(form->SignedBy(), 0);
        QCOMPARE(form->EventTime().Value, 0.0);
        QCOMPARE(form->SignedAt().Value, 0.0);
        QCOMPARE(int(form->FormStatus()), int(TCRFFormStatus::fsUndefined));
        QCOMPARE(form->StatusText(), QString());
        QCOMPARE(form->Name(), QString());
        QCOMPARE(form->Archived(), false);
        QCOMPARE(form->Modified(), false);
    }

    void updateStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("complete");
        QTest::addColumn<bool>("changes");
        QTest::newRow("same status and completeness") << int(TCRFFormStatus::fsComplete) << 100 << false;
        QTest::newRow("another completeness") << int(TCRFFormStatus::fsComplete) << 90 << true;
        QTest::newRow("another status") << int(TCRFFormStatus::fsIncomplete) << 100 << true;
    }
    // Unchanged status and completeness leave even a new status text out
    // and tell nobody; a change sets all three once and marks the form.
    void updateStatus()
    {
        QFETCH(int, status);
        QFETCH(int, complete);
        QFETCH(bool, changes);
        TOwned<TClinForm> form = Loaded(&FLog, TRow());
        TCountingListener listener;
        form->Attach(&listener);
        form->UpdateStatus(TCRFFormStatus(status), complete, QStringLiteral("Ny tekst"));
        QCOMPARE(listener.Told, changes ? 1 : 0);
        QCOMPARE(form->StatusText(), changes ? QStringLiteral("Ny tekst") : QStringLiteral("Utfylt"));
        QCOMPARE(form->FormComplete(), complete);
        QCOMPARE(int(form->FormStatus()), status);
        QCOMPARE(form->Modified(), changes);
        form->Detach(&listener);
    }

    void isRecent_data()
    {
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<double>("eventAgo");
        QTest::addColumn<double>("signedAgo");
        QTest::addColumn<double>("createdAgo");
        QTest::addColumn<bool>("recent");
        QTest::newRow("unsigned, made a month ago") << false << 30.0 << 0.0 << 30.0 << true;
        QTest::newRow("signed, everything three days ago") << true << 3.0 << 3.0 << 3.0 << false;
        QTest::newRow("signed, everything two whole days ago") << true << 2.0 << 2.0 << 2.0 << false;
        QTest::newRow("signed yesterday") << true << 3.0 << 1.0 << 3.0 << true;
        QTest::newRow("signed 1.99 days ago") << true << 3.0 << 1.99 << 3.0 << true;
        QTest::newRow("created today") << true << 3.0 << 3.0 << 0.5 << true;
        QTest::newRow("an event three days ahead") << true << -3.0 << 3.0 << 3.0 << false;
        QTest::newRow("an event a day ahead") << true << -1.0 << 3.0 << 3.0 << true;
    }
    void isRecent()
    {
        QFETCH(bool, isSigned);
        QFETCH(double, eventAgo);
        QFETCH(double, signedAgo);
        QFETCH(double, createdAgo);
        QFETCH(bool, recent);
        const TDateTime now = EncodeDateTime(2024, 6, 1, 12, 0, 0);
        TFixedClock clock(now);
        TRow row;
        row.EventTime = TDateTime(now.Value - eventAgo);
        row.CreatedAt = TDateTime(now.Value - createdAgo);
        if (isSigned)
            row.SignedAt = Stamp(TDateTime(now.Value - signedAgo));
        TOwned<TClinForm> form = Loaded(&FLog, row);
        QCOMPARE(form->IsSigned(), isSigned);
        QCOMPARE(form->IsRecent(), recent);
    }

    void listBoxText_data()
    {
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("expected");
        const QString created = QStringLiteral("17.05.2024 10:05:00 AB \u2730");
        QTest::newRow("unsigned") << false << false << false
                                  << "17.05.24\tÅrskontroll\t\tUtfylt\t\t" + created;
        QTest::newRow("signed") << true << false << false
                                << "17.05.24\tÅrskontroll\t\tUtfylt\t18.05.2024 08:00:00 CD \u2714\t" +
                                       created;
        QTest::newRow("archived") << false << true << false
                                  << "17.05.24\tÅrskontroll\t\t*Utfylt\t\t" + created;
        QTest::newRow("simple") << true << true << true << "17.05.24\tÅrskontroll\t\t*Utfylt";
    }
    void listBoxText()
    {
        QFETCH(bool, isSigned);
        QFETCH(bool, archived);
        QFETCH(bool, simple);
        QFETCH(QString, expected);
        TRow row;
        row.Comment = QStringLiteral("Kommentaren vises ikke i listen");
        row.Archived = archived;
        if (isSigned) {
            row.SignedAt = Stamp(EncodeDateTime(2024, 5, 18, 8, 0, 0));
            row.SignedBySign = QStringLiteral("CD");
        }
        TOwned<TClinForm> form = Loaded(&FLog, row);
        QCOMPARE(form->AsListbox(simple), expected);
        QCOMPARE(form->IsCurrent(), !archived);
        QCOMPARE(form->GetDetailLine1(),
                 isSigned ? QStringLiteral("18.05.2024 08:00:00 CD \u2714") : QString());
    }

    // The list view draws an object through IListBoxItem and asks every
    // list object for IListBoxBase: a stored form is one object of each
    // (not two ambiguous bases), with the title as header, the status text
    // as status and a row that grows for its signing lines.
    void drawnByTheListView()
    {
        TRow row;
        row.SignedAt = Stamp(EncodeDateTime(2024, 5, 18, 8, 0, 0));
        row.SignedBySign = QStringLiteral("CD");
        TOwned<TClinForm> form = Loaded(&FLog, row);
        QObject* object = form.get();
        auto* item = dynamic_cast<IListBoxItem*>(object);
        auto* base = dynamic_cast<IListBoxBase*>(object);
        QVERIFY(item);
        QVERIFY(base);
        QCOMPARE(static_cast<IListBoxBase*>(item), base);
        QCOMPARE(item->GetCode(), QStringLiteral("17.05.24"));
        QCOMPARE(item->GetHeader(), QStringLiteral("Årskontroll"));
        QCOMPARE(item->GetStatus(), QStringLiteral("Utfylt"));
        QVERIFY(item->Match(QStringLiteral("årskontroll")));
        QCOMPARE(base->AsListbox(true), QStringLiteral("17.05.24\tÅrskontroll\t\tUtfylt"));

        TOneFormList list(object);
        TObjectListView view;
        view.resize(300, 200);
        view.SetList(&list);
        view.RefreshView(false, QString(), false);
        QCOMPARE(view.Count(), 1);
        QVERIFY(view.MeasureRow(0, true) > view.MeasureRow(0, false));
        view.SetList(nullptr);
    }

    void match_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        QTest::newRow("blank") << "  " << true;
        QTest::newRow("title in other case") << "ÅRSKONTROLL" << true;
        QTest::newRow("the creator's signature") << "ab \u2730" << true;
        QTest::newRow("something else") << "blodtrykk" << false;
    }
    void match()
    {
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        QCOMPARE(Loaded(&FLog, TRow())->Match(filter), matches);
    }

    void signingTexts_data()
    {
        QTest::addColumn<QVariant>("signedAt");
        QTest::addColumn<QString>("signedAtStr");
        QTest::newRow("unsigned") << QVariant() << "(usignert)";
        QTest::newRow("signed at midnight") << Stamp(EncodeDate(2024, 5, 18)) << "18.05.2024";
        QTest::newRow("signed in the day")
            << Stamp(EncodeDateTime(2024, 5, 18, 8, 30, 15)) << "18.05.2024 08:30:15";
    }
    void signingTexts()
    {
        QFETCH(QVariant, signedAt);
        QFETCH(QString, signedAtStr);
        TRow row;
        row.SignedAt = signedAt;
        TOwned<TClinForm> form = Loaded(&FLog, row);
        QCOMPARE(form->SignedAtStr(), signedAtStr);
        QCOMPARE(form->EventTimeStr(), QStringLiteral("17.05.2024 10:00:00"));
        QCOMPARE(form->FormDate(), EncodeDate(2024, 5, 17).Value);
        // Published under the names macros read.
        QCOMPARE(form->property("SignedAtStr").toString(), signedAtStr);
        QCOMPARE(form->property("ClinFormId").toInt(), 7);
        QCOMPARE(form->property("Name").toString(), QStringLiteral("KONTROLL"));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<int>("statusColor");
        QTest::addColumn<int>("background");
        QTest::newRow("complete") << "C" << false << int(RGB(0, 255, 0)) << int(clNone);
        QTest::newRow("incomplete") << "I" << false << int(RGB(255, 228, 225)) << int(clNone);
        QTest::newRow("empty") << "E" << false << int(RGB(220, 220, 220)) << int(clNone);
        QTest::newRow("locked") << "L" << false << int(clNone) << int(clNone);
        QTest::newRow("undefined, archived")
            << "" << true << int(RGB(255, 255, 0)) << int(RGB(245, 245, 245));
    }
    void colours()
    {
        QFETCH(QString, status);
        QFETCH(bool, archived);
        QFETCH(int, statusColor);
        QFETCH(int, background);
        TRow row;
        row.Status = status;
        row.Archived = archived;
        TOwned<TClinForm> form = Loaded(&FLog, row);
        QCOMPARE(int(form->GetStatusColor()), statusColor);
        QCOMPARE(int(form->GetBackgroundColor()), background);
    }

    // Forms of a later event first; at one event the later-created first;
    // the entry's sort order is the creation time in whole minutes.
    void entriesInOrder()
    {
        struct TCase
        {
            int Id;
            int EventNum;
            TDateTime CreatedAt;
        };
        const QList<TCase> cases{{1, 100, EncodeDateTime(2024, 1, 1, 8, 0, 0)},
                                 {2, 300, EncodeDateTime(2024, 1, 1, 8, 0, 0)},
                                 {3, 100, EncodeDateTime(2024, 1, 1, 9, 0, 0)},
                                 {4, 200, EncodeDateTime(2023, 1, 1, 8, 0, 0)}};
        TVmrObjectList list(QStringLiteral("ClinForms"), true);
        for (const TCase& c : cases) {
            TRow row;
            row.ClinFormId = c.Id;
            row.EventNum = c.EventNum;
            row.CreatedAt = c.CreatedAt;
            list.Add(new TClinFormEntry(Loaded(&FLog, row)));
        }
        TClinFormComparer comparer;
        list.Sort(
            [&](const TVmrCustomFragment* L, const TVmrCustomFragment* R) { return comparer.Compare(L, R); });
        QList<int> ids;
        for (TVmrCustomFragment* f : list)
            ids << qobject_cast<TClinFormEntry*>(f)->ClinForm()->ClinFormId();
        QCOMPARE(ids, (QList<int>{2, 4, 3, 1}));
        auto* first = qobject_cast<TClinFormEntry*>(list[0]);
        QCOMPARE(first->SortOrder(), qint64(std::llround(cases[1].CreatedAt.Value * 24 * 60)));
        QCOMPARE(first->TimeStamp().Value, TRow().EventTime.Value);
    }

    void badRowsFailTheirAssertions_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<double>("createdAt");
        QTest::newRow("no definition") << 0 << 45000.0;
        QTest::newRow("no creation time") << 101 << 0.0;
    }
    void badRowsFailTheirAssertions()
    {
        QFETCH(int, formId);
        QFETCH(double, createdAt);
        TRow row;
        row.FormId = formId;
        row.CreatedAt = TDateTime(createdAt);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TClinFormEntry(Loaded(&FLog, row)));
    }

    // Title, signatures and comment are escaped; the narrated text keeps
    // only simple markup, its line breaks become breaks.
    void entryHtml()
    {
        TRow row;
        row.Title = QStringLiteral("<img src=x onerror=run()>Kontroll");
        row.CreatedBySign = QStringLiteral("A&B");
        row.Comment = QStringLiteral("<a href=\"quenlar:Slett\">klikk</a>");
        row.CachedText =
            QStringLiteral("  <b>Vekt:</b> 80 kg<script>run()</script>\r\n<a href=\"x\">Høyde</a>  ");
        TClinFormEntry entry(Loaded(&FLog, row));
        const QString html = entry.AsHtml();
        QVERIFY2(html.contains(
                     QStringLiteral("<td class=\"formtitle\">&lt;img src=x onerror=run()&gt;Kontroll</td>")),
                 qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral(
                     "<td class=\"formsign\">A&amp;B 17.05.2024 10:05:00 \u2730 / (usignert)</td>")),
                 qPrintable(html));
        QVERIFY2(html.contains(
                     QStringLiteral("<td colspan=\"2\" class=\"formbody\"><b>Vekt:</b> 80 kg<br>Høyde</td>")),
                 qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral(
                     "<b>Kommentar:</b> &lt;a href=&quot;quenlar:Slett&quot;&gt;klikk&lt;/a&gt;</td>")),
                 qPrintable(html));
        QVERIFY(!html.contains(QStringLiteral("<script")));
        QVERIFY(!html.contains(QStringLiteral("<a ")));
        QVERIFY(html.startsWith(entry.DateCellsHtml() + QStringLiteral("<td class=\"TClinFormEntry\">")));
        QVERIFY(html.endsWith(QStringLiteral("<!-- ClinForm End -->\r\n</td>")));
    }

    // Without narrated text or comment their rows are left out.
    void entryHtmlWithoutTextOrComment()
    {
        TRow row;
        row.Comment = QStringLiteral("   ");
        row.CachedText = QStringLiteral(" \r\n ");
        const QString html = TClinFormEntry(Loaded(&FLog, row)).AsHtml();
        QVERIFY(!html.contains(QStringLiteral("formbody")));
        QVERIFY(!html.contains(QStringLiteral("formcomment")));
    }

    void entryText()
    {
        TRow row;
        row.Comment = QStringLiteral("OK");
        row.CachedText = QStringLiteral("Vekt 80");
        TClinFormEntry entry(Loaded(&FLog, row));
        QCOMPARE(entry.AsString(), entry.TVmrRowFragment::AsString() +
                                       QStringLiteral("\tÅrskontroll\tAB 17.05.2024 10:05:00 \u2730 / "
                                                      "(usignert)\tVekt 80\tOK"));
    }
};

QTEST_MAIN(TestClinForm)
#include "tst_clin_form.moc"
