// The add-form dialog over canned definitions and a fixed clock (Monday
// 3 March 2025, 14:37:20): which definitions may be added, the time list
// and the event slot the chosen time falls in, the limits of the date,
// the search, the keys between the search box, the list and OK, the
// preselected definition, and a candidate query that fails.

#include "EPR/CRF/GUI/EPR.CRF.GUI.Form.AddClinForm.h"

#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Meta.Form.List.h"
#include "CRF/CRF.Meta.Form.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/CannedSql.h"
#include "common/FakeSettings.h"
#include "common/FakeStudy.h"
#include "common/FormFixtures.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"
#include "common/StubClinFormList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {
const TDateTime kNow = EncodeDateTime(2025, 3, 3, 14, 37, 20);
constexpr int kNoMap = -1;

// The study's definitions as the server sends them, not in title order:
// Diabeteskontroll may be added once, Fotstatus needs a Diabeteskontroll
// first, Gammel kontroll is closed, and two definitions are named "Vekt".
void CannedDefinitions(TCannedSql& ASql)
{
    ASql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        FormHeaderRows(
            AData, {{{"FormId", 3}, {"FormName", "Vekt"}, {"FormTitle", "Vekt og høyde"}},
                    {{"FormId", 1},
                     {"FormName", "Blodtrykk"},
                     {"FormTitle", "Blodtrykk"},
                     {"Instructions", "Måles sittende"}},
                    {{"FormId", 5},
                     {"FormName", "Gammel"},
                     {"FormTitle", "Gammel kontroll"},
                     {"SurveyStatus", "Closed"}},
                    {{"FormId", 2},
                     {"FormName", "Diabeteskontroll"},
                     {"FormTitle", "Diabeteskontroll"},
                     {"Repeatable", false}},
                    {{"FormId", 6}, {"FormName", "Vekt"}, {"FormTitle", "Vekt (gammel mal)"}},
                    {{"FormId", 4}, {"FormName", "Fotstatus"}, {"FormTitle", "Fotstatus"}, {"ParentId", 2}}});
    };
}

// The titles in the list, in list order.
QStringList Titles(QListWidget* AList)
{
    QStringList result;
    for (int i = 0; i < AList->count(); ++i)
        result << AList->item(i)->text().section(QLatin1Char('\t'), 1, 1);
    return result;
}

QSet<int> Ids(const QList<int>& AIds)
{
    return QSet<int>(AIds.begin(), AIds.end());
}

const QStringList kAllTitles = {"Blodtrykk", "Diabeteskontroll", "Fotstatus", "Vekt (gammel mal)",
                                "Vekt og høyde"};
} // namespace

class TestAddForm : public QObject
{
    Q_OBJECT

    TCannedSql FSql;
    TRecordingLog FLog;
    TFakeStudyContext FStudy;
    TFakeSettings FSettings;
    TStubClinFormList FClinForms;
    std::unique_ptr<TFixedClock> FClock;

    // A dialog with the settings and, unless kNoMap, an event map of that
    // many events per day.
    struct TFixture
    {
        std::unique_ptr<TFakeEventMap> Map;
        std::unique_ptr<TfrmAddForm> Dialog;
    };
    TFixture MakeDialog(int AEventsPerDay = 24, ICRFActiveUser* AUser = nullptr)
    {
        TFixture f;
        if (AEventsPerDay != kNoMap)
            f.Map = std::make_unique<TFakeEventMap>(AEventsPerDay);
        f.Dialog =
            std::make_unique<TfrmAddForm>(nullptr, AUser, &FStudy, f.Map.get(), &FSettings, &FSql, &FLog);
        return f;
    }

    // Shows the dialog without a modal loop, as AddClinForm prepares it.
    static void ShowFor(TfrmAddForm* ADialog, ICRFClinFormList* AClinForms)
    {
        // AddClinForm's preparation runs with a modal loop that ends at once.
        WhenModalShown([](QWidget* AModal) { static_cast<QDialog*>(AModal)->reject(); });
        int id = 0;
        TDateTime time;
        ADialog->AddClinForm(AClinForms, QString(), id, time);
        ADialog->setModal(false);
        ADialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(ADialog));
    }

private Q_SLOTS:
    void init()
    {
        FClock = std::make_unique<TFixedClock>(kNow);
        FStudy.FStudyId = 7;
        FSql.Statements.clear();
        CannedDefinitions(FSql);
        FLog.Clear();
        FSettings.Values.clear();
        FClinForms.ExistingForms.clear();
    }
    void cleanup() { FClock.reset(); }

    // ------------------------------------------------------------- the filter

    // The candidates are sorted by title; which of them may be added depends
    // on the patient's forms (none given: no patient check).
    void canAddForm_data()
    {
        QTest::addColumn<bool>("patient");
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("formId");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("closed, no patient") << false << QList<int>() << 5 << false;
        QTest::newRow("closed, patient") << true << QList<int>() << 5 << false;
        QTest::newRow("once only, no patient") << false << QList<int>() << 2 << true;
        QTest::newRow("child, no patient") << false << QList<int>() << 4 << true;
        QTest::newRow("repeatable, has one") << true << QList<int>{1} << 1 << true;
        QTest::newRow("once only, has one") << true << QList<int>{2} << 2 << false;
        QTest::newRow("once only, has none") << true << QList<int>{1} << 2 << true;
        QTest::newRow("child, parent missing") << true << QList<int>{1, 4} << 4 << false;
        QTest::newRow("child, parent there") << true << QList<int>{2} << 4 << true;
    }
    void canAddForm()
    {
        QFETCH(bool, patient);
        QFETCH(QList<int>, existing);
        QFETCH(int, formId);
        QFETCH(bool, allowed);
        auto filter = MakeOwned<TFormFilter>(&FLog);
        filter->ReloadData(&FStudy, &FSql, false);
        QCOMPARE(FSql.Statements, QStringList{"EXEC dbo.GetMyMetaForms :StudyId, :MyProfession [7|0]"});
        QCOMPARE(filter->MetaForms()->Count(), 6);
        QCOMPARE(filter->MetaForms()->Get_MetaForm(0)->Title(), QStringLiteral("Blodtrykk"));
        FClinForms.ExistingForms = Ids(existing);
        filter->SetClinForms(patient ? &FClinForms : nullptr);
        ICRFMetaForm* form = nullptr;
        QVERIFY(filter->MetaForms()->TryGetForm(formId, form));
        QCOMPARE(filter->CanAddForm(dynamic_cast<TCRFMetaForm*>(form)), allowed);
    }

    // Without a study or a database the filter is emptied and asks nothing.
    void filterWithoutServices()
    {
        auto filter = MakeOwned<TFormFilter>(&FLog);
        filter->ReloadData(&FStudy, &FSql, true);
        QCOMPARE(FSql.Statements.value(0),
                 QStringLiteral("EXEC dbo.GetMyMetaForms :StudyId, :MyProfession [7|1]"));
        filter->ReloadData(nullptr, &FSql, true);
        QCOMPARE(filter->MetaForms()->Count(), 0);
        filter->ReloadData(&FStudy, nullptr, true);
        QCOMPARE(filter->MetaForms()->Count(), 0);
        QCOMPARE(FSql.Statements.size(), 1);
    }

    // The list shows what may be added for the patient; the profession box
    // names the user's profession and reloads with the other choice.
    void listedForPatient()
    {
        auto user = MakeOwned<TActiveUser>(&FStudy, &FSql, &FLog);
        TMemoryDataSet row;
        Rows(row, {{"UserId", TFieldType::ftInteger}, {"ProfName", TFieldType::ftString}},
             {{5, "Sykepleier"}});
        user->Load(&row);
        TFixture f = MakeDialog(24, user.get());
        FClinForms.ExistingForms = {2};
        ShowFor(f.Dialog.get(), &FClinForms);
        QCOMPARE(f.Dialog->cbProfession->text(), QStringLiteral("Vis vanligste for Sykepleier"));
        QCOMPARE(Titles(f.Dialog->lbFormList),
                 (QStringList{"Blodtrykk", "Fotstatus", "Vekt (gammel mal)", "Vekt og høyde"}));
        FSql.Statements.clear();
        f.Dialog->cbProfession->click();
        QCOMPARE(FSql.Statements, QStringList{"EXEC dbo.GetMyMetaForms :StudyId, :MyProfession [7|1]"});
        QCOMPARE(f.Dialog->lbFormList->count(), 4);
        f.Dialog->cbSimpleView->click();
        QCOMPARE(f.Dialog->lbFormList->item(0)->text(), QStringLiteral("1\tBlodtrykk\tMåles sittende\t"));
        f.Dialog->cbSimpleView->click();
        QCOMPARE(f.Dialog->lbFormList->item(0)->text(), QStringLiteral("1\tBlodtrykk\t\t"));
    }

    // --------------------------------------------------------------- the time

    // One entry per event slot from midnight; without an event map, or with
    // one that has no slots yet, the list is empty and disabled.
    void timeList_data()
    {
        QTest::addColumn<int>("eventsPerDay");
        QTest::addColumn<QStringList>("some");
        QTest::addColumn<int>("count");
        QTest::newRow("24 a day") << 24 << QStringList{"00:00", "01:00", "14:00", "23:00"} << 24;
        QTest::newRow("96 a day") << 96 << QStringList{"00:00", "00:15", "12:45", "23:45"} << 96;
        QTest::newRow("7 a day") << 7 << QStringList{"00:00", "03:25", "06:51", "20:34"} << 7;
        QTest::newRow("1 a day") << 1 << QStringList{"00:00"} << 1;
        QTest::newRow("no slots yet") << 0 << QStringList() << 0;
        QTest::newRow("no event map") << kNoMap << QStringList() << 0;
    }
    void timeList()
    {
        QFETCH(int, eventsPerDay);
        QFETCH(QStringList, some);
        QFETCH(int, count);
        TFixture f = MakeDialog(eventsPerDay);
        ShowFor(f.Dialog.get(), &FClinForms);
        QComboBox* times = f.Dialog->cbTimeVisit;
        QCOMPARE(times->count(), count);
        QCOMPARE(times->isEnabled(), count > 0);
        QCOMPARE(times->maxVisibleItems(), 24);
        QCOMPARE(times->currentIndex(), -1);
        for (const QString& entry : some)
            QVERIFY2(times->findText(entry) >= 0, qPrintable(entry));
        if (count > 0) {
            QCOMPARE(times->itemText(0), some.first());
            QCOMPARE(times->itemText(count - 1), some.last());
        }
    }

    // The chosen date with the chosen entry, or the current time of day when
    // no entry is chosen, moved to the start of its slot; not moved without
    // slots. OK hands the time and the selected definition out.
    void eventTime_data()
    {
        QTest::addColumn<int>("eventsPerDay");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("interpretation");
        QTest::newRow("now, whole hours")
            << 24 << QDate(2025, 3, 3) << QString() << QDateTime(QDate(2025, 3, 3), QTime(14, 0))
            << "mandag 3.mar.2025 kl 14:00";
        QTest::newRow("now, quarters, yesterday")
            << 96 << QDate(2025, 3, 2) << QString() << QDateTime(QDate(2025, 3, 2), QTime(14, 30))
            << "søndag 2.mar.2025 kl 14:30";
        QTest::newRow("entry chosen")
            << 24 << QDate(2025, 2, 28) << "09:00" << QDateTime(QDate(2025, 2, 28), QTime(9, 0))
            << "fredag 28.feb.2025 kl 09:00";
        QTest::newRow("no event map")
            << kNoMap << QDate(2025, 3, 1) << QString() << QDateTime(QDate(2025, 3, 1), QTime(14, 37, 20))
            << "lørdag 1.mar.2025 kl 14:37";
        QTest::newRow("no slots yet")
            << 0 << QDate(2025, 3, 1) << QString() << QDateTime(QDate(2025, 3, 1), QTime(14, 37, 20))
            << "lørdag 1.mar.2025 kl 14:37";
    }
    void eventTime()
    {
        QFETCH(int, eventsPerDay);
        QFETCH(QDate, date);
        QFETCH(QString, entry);
        QFETCH(QDateTime, expected);
        QFETCH(QString, interpretation);
        TFixture f = MakeDialog(eventsPerDay);
        TfrmAddForm* dialog = f.Dialog.get();
        QString shown;
        WhenModalShown([&](QWidget*) {
            dialog->calVisit->setDate(date);
            if (!entry.isEmpty())
                dialog->cbTimeVisit->setCurrentIndex(dialog->cbTimeVisit->findText(entry));
            shown = dialog->lblInterpretation->text();
            dialog->lbFormList->setCurrentRow(1);
            dialog->btnOK->click();
        });
        int formId = 0;
        TDateTime eventTime;
        QVERIFY(dialog->AddClinForm(&FClinForms, QString(), formId, eventTime));
        QCOMPARE(shown, interpretation);
        QCOMPARE(formId, 2);
        QCOMPARE(eventTime.ToQDateTime(), expected);
    }

    // The date can be picked up to tomorrow, and from MinDate of the install
    // settings (1 January 2000 when not set); it starts at today.
    void dateLimits_data()
    {
        QTest::addColumn<QString>("minDate");
        QTest::addColumn<QDate>("earliest");
        QTest::newRow("MinDate set") << "15.06.2024" << QDate(2024, 6, 15);
        QTest::newRow("MinDate not set") << QString() << QDate(2000, 1, 1);
    }
    void dateLimits()
    {
        QFETCH(QString, minDate);
        QFETCH(QDate, earliest);
        if (!minDate.isEmpty())
            FSettings.Set(TSettingsScope::ssInstall, "AddForm", "MinDate", minDate);
        TFixture f = MakeDialog();
        ShowFor(f.Dialog.get(), &FClinForms);
        QCOMPARE(f.Dialog->calVisit->date(), QDate(2025, 3, 3));
        QCOMPARE(f.Dialog->calVisit->maximumDate(), QDate(2025, 3, 4));
        QCOMPARE(f.Dialog->calVisit->minimumDate(), earliest);
        QVERIFY(f.Dialog->calVisit->calendarPopup());
    }

    // ------------------------------------------------------------- the search

    // The trimmed search text matches anywhere in the line, in any case.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty") << "" << kAllTitles;
        QTest::newRow("blanks only") << "   " << kAllTitles;
        QTest::newRow("start, other case, blanks") << "  bLOD " << QStringList{"Blodtrykk"};
        QTest::newRow("inside a word") << "KONTROLL" << QStringList{"Diabeteskontroll"};
        QTest::newRow("across words") << "t og h" << QStringList{"Vekt og høyde"};
        QTest::newRow("letters outside a to z") << "HØY" << QStringList{"Vekt og høyde"};
        QTest::newRow("no match") << "xyz" << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        TFixture f = MakeDialog();
        ShowFor(f.Dialog.get(), nullptr);
        f.Dialog->lbFormList->setCurrentRow(0);
        QVERIFY(f.Dialog->btnOK->isEnabled());
        f.Dialog->edtSearch->setText(text);
        QCOMPARE(Titles(f.Dialog->lbFormList), titles);
        QCOMPARE(f.Dialog->HasSearchText(), !text.trimmed().isEmpty());
        // The refilled list has no selection, so OK waits for one.
        QCOMPARE(f.Dialog->btnOK->isEnabled(), f.Dialog->ItemSelected());
    }

    // --------------------------------------------------------------- the keys

    void keys_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("down in search selects the first")
            << ""
            << "edtSearch" << -1 << int(Qt::Key_Down) << "lbFormList" << 0;
        QTest::newRow("down in search keeps the choice")
            << ""
            << "edtSearch" << 2 << int(Qt::Key_Down) << "lbFormList" << 2;
        QTest::newRow("down in search, empty list")
            << "xyz"
            << "edtSearch" << -1 << int(Qt::Key_Down) << "edtSearch" << -1;
        QTest::newRow("up on the first item") << ""
                                              << "lbFormList" << 0 << int(Qt::Key_Up) << "edtSearch" << 0;
        QTest::newRow("up further down") << ""
                                         << "lbFormList" << 2 << int(Qt::Key_Up) << "lbFormList" << 1;
        QTest::newRow("down on the last item") << ""
                                               << "lbFormList" << 4 << int(Qt::Key_Down) << "lbFormList" << 0;
        QTest::newRow("down further up") << ""
                                         << "lbFormList" << 1 << int(Qt::Key_Down) << "lbFormList" << 2;
        QTest::newRow("enter goes to OK") << ""
                                          << "lbFormList" << 1 << int(Qt::Key_Return) << "btnOK" << 1;
        QTest::newRow("enter in an empty list")
            << "xyz"
            << "lbFormList" << -1 << int(Qt::Key_Return) << "lbFormList" << -1;
    }
    void keys()
    {
        QFETCH(QString, search);
        QFETCH(QString, from);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(int, rowAfter);
        TFixture f = MakeDialog();
        TfrmAddForm* dialog = f.Dialog.get();
        ShowFor(dialog, nullptr);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->edtSearch->setText(search);
        dialog->lbFormList->setCurrentRow(row);
        auto* start = dialog->findChild<QWidget*>(from);
        start->setFocus();
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(dialog->focusWidget()->objectName(), focus);
        QCOMPARE(dialog->lbFormList->currentRow(), rowAfter);
        QCOMPARE(dialog->btnOK->isEnabled(), rowAfter >= 0);
        QVERIFY(dialog->isVisible());
    }

    // Enter on the focused OK, and a double click in the list, accept the
    // dialog with the definition chosen.
    void acceptByKeyOrDoubleClick_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("enter, enter") << false;
        QTest::newRow("double click") << true;
    }
    void acceptByKeyOrDoubleClick()
    {
        QFETCH(bool, doubleClick);
        TFixture f = MakeDialog();
        TfrmAddForm* dialog = f.Dialog.get();
        WhenModalShown([&](QWidget*) {
            dialog->lbFormList->setCurrentRow(0);
            if (doubleClick) {
                QListWidget* list = dialog->lbFormList;
                const QPoint at = list->visualItemRect(list->item(3)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            } else {
                dialog->lbFormList->setFocus();
                QTest::keyClick(dialog->lbFormList, Qt::Key_Return);
                QTest::keyClick(dialog->btnOK, Qt::Key_Return);
            }
        });
        int formId = 0;
        TDateTime eventTime;
        QVERIFY(dialog->AddClinForm(nullptr, QString(), formId, eventTime));
        QCOMPARE(formId, doubleClick ? 6 : 1);
    }

    // ------------------------------------------------------ choice and cancel

    // The named definition is chosen (any case; of two with the name the
    // one further down); a name that is not listed chooses nothing, and the
    // focus follows FocusControl. OK is possible only with a choice; cancel
    // leaves the outputs alone.
    void preselect_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("focusControl");
        QTest::addColumn<int>("formId");
        QTest::addColumn<QString>("focus");
        QTest::newRow("exact") << "Blodtrykk"
                               << "0" << 1 << "lbFormList";
        QTest::newRow("other case") << "bLODTRYKK"
                                    << "1" << 1 << "lbFormList";
        QTest::newRow("two of the name") << "vekt"
                                         << "" << 3 << "lbFormList";
        QTest::newRow("may not be added") << "Diabeteskontroll"
                                          << "2" << -1 << "lbFormList";
        QTest::newRow("unknown, date first") << "Ukjent"
                                             << "0" << -1 << "calVisit";
        QTest::newRow("none, search first") << ""
                                            << "1" << -1 << "edtSearch";
        QTest::newRow("none, default") << ""
                                       << "" << -1 << "edtSearch";
    }
    void preselect()
    {
        QFETCH(QString, name);
        QFETCH(QString, focusControl);
        QFETCH(int, formId);
        QFETCH(QString, focus);
        if (!focusControl.isEmpty())
            FSettings.Set(TSettingsScope::ssInstall, "AddForm", "FocusControl", focusControl);
        FClinForms.ExistingForms = {2};
        TFixture f = MakeDialog();
        TfrmAddForm* dialog = f.Dialog.get();
        bool okEnabled = false;
        QString focused;
        WhenModalShown([&](QWidget*) {
            okEnabled = dialog->btnOK->isEnabled();
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            (okEnabled ? dialog->btnOK : dialog->btnCancel)->click();
        });
        int id = 99;
        TDateTime time(5);
        QCOMPARE(dialog->AddClinForm(&FClinForms, name, id, time), formId > 0);
        QCOMPARE(okEnabled, formId > 0);
        QCOMPARE(focused, focus);
        if (formId > 0) {
            QCOMPARE(id, formId);
            QCOMPARE(time.ToQDateTime(), QDateTime(QDate(2025, 3, 3), QTime(14, 0)));
        } else {
            QCOMPARE(id, 99);
            QCOMPARE(time.Value, 5.0);
        }
    }

    // The application style: the interpretation bold, the profession box in
    // the simple box's font, the hint under the date shortened when narrow.
    // The picture is kept as png/add-form.png.
    void styled()
    {
        TFixture f = MakeDialog();
        TfrmAddForm* dialog = f.Dialog.get();
        GuiStyle()->RegisterClient(dialog);
        ShowFor(dialog, &FClinForms);
        dialog->lbFormList->setCurrentRow(1);
        QVERIFY(dialog->lblInterpretation->font().bold());
        QCOMPARE(dialog->cbProfession->font(), dialog->cbSimpleView->font());
        QCOMPARE(dialog->windowTitle(), ApplicationTitle());
        GrabToPng(dialog, QStringLiteral("add-form"));
        QVERIFY(!dialog->lblDateTimeInfo->text().endsWith(QChar(0x2026)));
        dialog->lblDateTimeInfo->resize(120, dialog->lblDateTimeInfo->height());
        QVERIFY(dialog->lblDateTimeInfo->text().endsWith(QChar(0x2026)));
        GuiStyle()->UnregisterClient(dialog);
    }

    // ---------------------------------------------------------------- failure

    // A failing candidate query is logged as an error and leaves the list
    // empty, also after a list was shown; the dialog goes on and can be
    // cancelled.
    void failingQuery()
    {
        TFixture f = MakeDialog();
        TfrmAddForm* dialog = f.Dialog.get();
        ShowFor(dialog, nullptr);
        QCOMPARE(dialog->lbFormList->count(), 5);
        dialog->lbFormList->setCurrentRow(0);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw Exception(QStringLiteral("function dbo.getmymetaforms(integer, integer) does not exist"));
        };
        dialog->cbProfession->click();
        QCOMPARE(dialog->lbFormList->count(), 0);
        QCOMPARE(dialog->FormFilter()->MetaForms()->Count(), 0);
        QVERIFY(!dialog->btnOK->isEnabled());
        const auto errors = [this] {
            int n = 0;
            for (const TRecordingLog::TEntry& e : FLog.Entries)
                n += e.Level == TLogLevel::ltError && e.Text.contains(QStringLiteral("does not exist"));
            return n;
        };
        QCOMPARE(errors(), 1);
        dialog->hide();

        int listed = -1;
        WhenModalShown([&](QWidget*) {
            listed = dialog->lbFormList->count();
            dialog->btnCancel->click();
        });
        int id = 99;
        TDateTime time(5);
        QVERIFY(!dialog->AddClinForm(nullptr, QStringLiteral("Blodtrykk"), id, time));
        QCOMPARE(listed, 0);
        QCOMPARE(id, 99);
        QCOMPARE(errors(), 2);
    }

    // A row that cannot be read leaves no candidates either.
    void unreadableRow()
    {
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            FormHeaderRows(AData, {{{"FormId", 1}, {"FormName", "Blodtrykk"}},
                                   {{"FormId", 2}, {"FormName", "Tvil"}, {"Repeatable", "kanskje"}}});
        };
        auto filter = MakeOwned<TFormFilter>(&FLog);
        QVERIFY_THROWS_EXCEPTION(std::exception, filter->ReloadData(&FStudy, &FSql, false));
        QCOMPARE(filter->MetaForms()->Count(), 0);
    }
};

QTEST_MAIN(TestAddForm)
#include "tst_add_form.moc"
