// The pick list over a query (rows to lines, the first field as the
// answer, the empty message, the result always closed), over given lines
// and over objects; the keys and the OK rule.

#include "LIB/GUI/Ovrane.VclForm.ListSelect.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(TLogLevel)

namespace {
// Answers every query with the rows it was given, and keeps the last text
// and parameters.
class TFakeSQL : public ISQL
{
public:
    TMemoryDataSet Data;
    QString LastQuery;
    QVariantList LastParams;
    bool Fail = false;

    QString GetConnectionString() const override { return QString(); }
    bool GetConnected() const override { return true; }
    void Connect() override {}
    void Disconnect() override {}
    int ExecuteCommand(const QString&) override { return 1; }
    int ExecuteCommand(const QString&, const QVariantList&) override { return 1; }
    TDataSet* FastQuery(const QString& ASQL) override { return FastQuery(ASQL, {}); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        LastQuery = ASQL;
        LastParams = AParams;
        if (Fail)
            throw EDatabaseError(QStringLiteral("relation \"x\" does not exist"), QStringLiteral("42P01"));
        return &Data;
    }
    void Rows(const QList<QVariantList>& ARows)
    {
        Data.Define(
            {{QStringLiteral("Id"), TFieldType::ftInteger}, {QStringLiteral("Name"), TFieldType::ftString}});
        for (const QVariantList& row : ARows)
            Data.AppendRow(row);
    }
};

class TListedObject : public QObject, public IListBoxBase
{
    Q_OBJECT
public:
    explicit TListedObject(QString AText) : FText(std::move(AText)) {}
    QString AsListbox(bool ASimple) override { return ASimple ? FText : QStringLiteral("not simple"); }
    bool IsCurrent() override { return true; }

private:
    QString FText;
};

// Selects line ARow (none when -1) of the shown pick list and clicks OK, or
// cancels; keeps the lines shown.
void Choose(int ARow, QStringList* AShown = nullptr, bool ACancel = false)
{
    WhenModalShown([ARow, AShown, ACancel](QWidget* AModal) {
        auto* form = qobject_cast<TfrmSelect*>(AModal);
        QVERIFY(form);
        if (AShown)
            *AShown = form->Items();
        QVERIFY(!form->btnOK->isEnabled());
        if (ARow >= 0)
            form->lbItems->setCurrentRow(ARow);
        if (ACancel)
            form->btnCancel->click();
        else
            form->btnOK->click();
        if (form->isVisible())
            form->reject();
    });
}
} // namespace

class TestListSelect : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeSQL FSQL;
    std::unique_ptr<TfrmSelect> FForm;

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FForm = std::make_unique<TfrmSelect>(nullptr, &FSQL, &FLog);
    }
    void cleanup() { FForm.reset(); }

    void queryRowsBecomeLines()
    {
        FSQL.Rows({{17, QStringLiteral("Sytten")}, {18, QStringLiteral("Atten ")}, {19, QVariant()}});
        QStringList shown;
        Choose(0, &shown);
        const int answer = FForm->SelectInteger(QStringLiteral("EXEC dbo.GetCentres :StudyId"), {5},
                                                QStringLiteral("Velg senter"), QStringLiteral("Senteret"));
        QCOMPARE(answer, 17);
        QCOMPARE(shown, QStringList({"17\tSytten", "18\tAtten", "19"}));
        QCOMPARE(FSQL.LastQuery, QStringLiteral("EXEC dbo.GetCentres :StudyId"));
        QCOMPARE(FSQL.LastParams, QVariantList({5}));
        QVERIFY(!FSQL.Data.Active());
        QCOMPARE(FForm->Heading(), QStringLiteral("Velg senter"));
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Velg senter"));
        QCOMPARE(FForm->Detail(), QStringLiteral("Senteret"));
        QVERIFY(FLog.Entries.isEmpty());
    }

    void answers_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("second row") << 1 << false << "B7" << -1;
        QTest::newRow("first row") << 0 << false << "12" << 12;
        QTest::newRow("cancelled") << 0 << true << "" << -1;
        QTest::newRow("OK without a line does nothing") << -1 << false << "" << -1;
    }
    void answers()
    {
        QFETCH(int, row);
        QFETCH(bool, cancel);
        QFETCH(QString, text);
        QFETCH(int, number);
        const QList<QVariantList> rows = {{QStringLiteral("12"), QStringLiteral("Tolv")},
                                          {QStringLiteral("B7"), QStringLiteral("Bokstav")}};
        FSQL.Rows(rows);
        Choose(row, nullptr, cancel);
        QCOMPARE(FForm->SelectString(QStringLiteral("q"), {}, QStringLiteral("H"), QStringLiteral("T"),
                                     QStringLiteral("tom"), true, TLogLevel::ltWarning),
                 text);
        FSQL.Rows(rows);
        Choose(row, nullptr, cancel);
        QCOMPARE(FForm->SelectInteger(QStringLiteral("q"), {}, QStringLiteral("H"), QStringLiteral("T"),
                                      QStringLiteral("tom"), true, TLogLevel::ltWarning),
                 number);
        QVERIFY(FLog.Entries.isEmpty());
    }

    // A single row is still shown for choice.
    void singleRowIsShown()
    {
        FSQL.Rows({{4, QStringLiteral("Fire")}});
        QStringList shown;
        Choose(0, &shown);
        QCOMPARE(FForm->SelectInteger(QStringLiteral("q"), {}, QStringLiteral("H"), QStringLiteral("T"),
                                      QString(), true, TLogLevel::ltError),
                 4);
        QCOMPARE(shown, QStringList({"4\tFire"}));
    }

    void noRowsLogsTheEmptyMessage_data()
    {
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<TLogLevel>("level");
        QTest::newRow("short form: empty message, error") << true << QString() << TLogLevel::ltError;
        QTest::newRow("full form") << false << QStringLiteral("Ingen sentre") << TLogLevel::ltMessage;
    }
    void noRowsLogsTheEmptyMessage()
    {
        QFETCH(bool, shortForm);
        QFETCH(QString, message);
        QFETCH(TLogLevel, level);
        FSQL.Rows({});
        const int answer = shortForm ? FForm->SelectInteger(QStringLiteral("q"), {}, QStringLiteral("H"),
                                                            QStringLiteral("T"))
                                     : FForm->SelectInteger(QStringLiteral("q"), {}, QStringLiteral("H"),
                                                            QStringLiteral("T"), message, false, level);
        QCOMPARE(answer, -1);
        QCOMPARE(FLog.Entries.size(), 1);
        QCOMPARE(FLog.Entries.first().Text, message);
        QCOMPARE(FLog.Entries.first().Level, level);
        QVERIFY(!FForm->isVisible());
        QVERIFY(!FSQL.Data.Active());
    }

    void queryFailurePropagates()
    {
        FSQL.Fail = true;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FForm->SelectString(QStringLiteral("q"), {},
                                                                     QStringLiteral("H"), QStringLiteral("T"),
                                                                     QString(), false, TLogLevel::ltError));
        QVERIFY(FLog.Entries.isEmpty());
    }

    void givenLines()
    {
        IGuiItemSelector* selector = FForm.get();
        const QStringList lines = {QStringLiteral("1\tEn\tinfo"), QStringLiteral("x\tIkke tall")};
        Choose(0);
        QCOMPARE(selector->SelectString(QStringLiteral("H"), QStringLiteral("D"), lines), lines.at(0));
        QCOMPARE(FForm->GetValue(), lines.at(0));
        Choose(0);
        QCOMPARE(selector->SelectInteger(QStringLiteral("H"), QStringLiteral("D"), lines), 1);
        Choose(1);
        QCOMPARE(selector->SelectInteger(QStringLiteral("H"), QStringLiteral("D"), lines), -1);
        Choose(0, nullptr, true);
        QCOMPARE(selector->SelectString(QStringLiteral("H"), QStringLiteral("D"), lines), QString());
    }

    void objects()
    {
        TListedObject listed(QStringLiteral("A1\tFørste"));
        QObject plain;
        const QList<QObject*> items = {&listed, &plain};
        QStringList shown;
        QObject* chosen = &listed;
        Choose(1, &shown);
        QVERIFY(FForm->TrySelectObject(QStringLiteral("Velg"), QStringLiteral("Objekt"), items, chosen));
        QCOMPARE(chosen, &plain);
        QCOMPARE(shown, QStringList({"A1\tFørste", "1\tQObject"}));
        QCOMPARE(FForm->lbItems->count(), 0);

        Choose(0, nullptr, true);
        QVERIFY(!FForm->TrySelectObject(QStringLiteral("Velg"), QStringLiteral("Objekt"), items, chosen));
        QCOMPARE(chosen, nullptr);
    }

    // OK follows the selection; Enter and a double-click choose; the detail
    // is one line with an ellipsis and the whole text as hint.
    void keysAndLayout()
    {
        const QString longDetail = QStringLiteral("Velg den pasienten som skal flyttes til et annet senter, "
                                                  "og som allerede har skjema i studien");
        bool okBefore = true, okAfter = false;
        WhenModalShown([&](QWidget* AModal) {
            auto* form = qobject_cast<TfrmSelect*>(AModal);
            QVERIFY(form);
            QCOMPARE(form->focusWidget(), form->lbItems);
            QCOMPARE(form->lblHint->text(), QStringLiteral("Dobbeltklikk = OK"));
            QCOMPARE(form->lblDetail->toolTip(), longDetail);
            QVERIFY(form->lblDetail->text().endsWith(QChar(0x2026)));
            QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
            okBefore = form->btnOK->isEnabled();
            QTest::keyClick(form->lbItems, Qt::Key_Return); // nothing selected: stays
            QVERIFY(form->isVisible());
            form->lbItems->setCurrentRow(2);
            okAfter = form->btnOK->isEnabled();
            GrabToPng(form, QStringLiteral("listselect"));
            QTest::keyClick(form->lbItems, Qt::Key_Return);
            if (form->isVisible())
                form->reject();
        });
        const QStringList lines = {QStringLiteral("101\tHansen, Ola\t15.05.1980\tAktiv"),
                                   QStringLiteral("102\tNordmann, Kari\t03.02.1975\tAvsluttet"),
                                   QStringLiteral("103\tBerg, Kim\t01.01.1990")};
        QCOMPARE(FForm->SelectString(QStringLiteral("Flytt pasient"), longDetail, lines), lines.at(2));
        QVERIFY(!okBefore);
        QVERIFY(okAfter);

        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmSelect*>(AModal);
            QVERIFY(form);
            QListWidgetItem* item = form->lbItems->item(1);
            form->lbItems->setCurrentItem(item);
            emit form->lbItems->itemDoubleClicked(item);
            if (form->isVisible())
                form->reject();
        });
        QCOMPARE(FForm->SelectString(QStringLiteral("H"), QStringLiteral("D"), lines), lines.at(1));

        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmSelect*>(AModal);
            QVERIFY(form);
            form->lbItems->setCurrentRow(1);
            QTest::keyClick(form->lbItems, Qt::Key_Escape);
            if (form->isVisible())
                form->reject();
        });
        QCOMPARE(FForm->SelectString(QStringLiteral("H"), QStringLiteral("D"), lines), QString());
    }

    void globalPickList()
    {
        SetGlobalPickList(FForm.get());
        QCOMPARE(GlobalPickList(), static_cast<IDatabasePickList*>(FForm.get()));
        SetGlobalPickList(nullptr);
    }
};

QTEST_MAIN(TestListSelect)
#include "tst_gui_listselect.moc"
