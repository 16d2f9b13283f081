#pragma once
// Form definitions in the test cluster, shared by the tests of the
// metadata functions and of the loaders. Two studies, "QtMetaA" and
// "QtMetaB", and forms, items and answers with ids from 9400 up:
//
//   form 9401 "QtMetaVisit" (study A, threads 3, two pages, the second
//        page's row stored first): QN weight "kg" 94001, QN temperature
//        "&deg;C" 94002 (thread 3), ORD smoker 94003 (answers 0..2 stored
//        out of order), date 94004 and text 94005 on page 2; rules in
//        stored order: 94003 = 1 activates 94005, a master 94099 that is
//        no item of the form, a date master 94004; a carry-forward
//        exception (9401, 94003, 2)
//   form 9402 "QtMetaChecklist" (study A): QN 94011, checklist 94012, QN 94013
//   form 9403 "QtMetaThread" (study A, threads 3): thread 0 94021, thread 3
//        94022, thread 2 94023, QN 94024 after them
//   form 9404 "QtMetaSingle" (study A): ORD 94031 with one answer only
//   form 9405 "QtMetaOther" (study B): ORD 94041 with two answers
//   form 9406 "QtMetaCommon" (every study): QN 94051
//   form 9407 "QtMetaClosed" (study A, closed): QN 94061
//   item 94099 "QtM_Unused" stands on no form.

#include <QString>

namespace MetaFormFixture {
inline constexpr int kVisit = 9401;
inline constexpr int kChecklist = 9402;
inline constexpr int kThread = 9403;
inline constexpr int kSingle = 9404;
inline constexpr int kOther = 9405;
inline constexpr int kCommon = 9406;
inline constexpr int kClosed = 9407;

// Removes every row of the fixture (also what a failed earlier run left),
// then stores it again.
void Install();
void Remove();
int StudyA();
int StudyB();
} // namespace MetaFormFixture
