#pragma once
// The lab vocabulary that record fragments carry: the comparison sign before
// a numeric result, the fixed lab tests, and the lab class a numeric fragment
// is classified as. Ordinals are stored and compared: never reorder.

#include <QString>
#include <memory>

// The comparison that qualifies a numeric result (a result reported as
// "below 5" is acLess with the value 5).
enum class TArithmeticComp
{
    acNone,
    acEqual,
    acGreaterOrEqual,
    acGreater,
    acLessOrEqual,
    acLess,
    acMuchGreater,
    acMuchLess,
    acNotEqual
};

// The deviation of a result from its reference interval.
enum class TDevIndicator
{
    diNone,
    diHigh,
    diLow,
    diGeneral
};

// The fixed groups of lab tests (ClassifyAs groups, MapToGroup).
enum class TLabGroup
{
    lgNone,
    lgUrine,
    lgBP,
    lgVitals,
    lgHematology,
    lgLipids,
    lgSpiro,
    lgSmoking,
    lgGlucose,
    lgInterviews
};

// The comparison as plain text ("", "=", ">=", ">", "<=", "<", ">>", "<<",
// "<>") and as HTML ("&lt;" for "<"); "" outside the enumeration.
QString ArithmeticCompSymbol(TArithmeticComp AComp);
QString ArithmeticCompHtmlSymbol(TArithmeticComp AComp);
// One character: " " for diNone, "H", "L", "*"; "" outside the enumeration.
QString DevIndicatorLetter(TDevIndicator ADevInd);

// The fixed lab tests. A lab class whose id lies in 1..172 stands for the
// test of that ordinal.
enum class TLabTest
{
    ltUnclassified,
    ltNotLab,
    ltFaecal,
    ltDUAlbumin,
    ltUAlbumin,
    ltUMicroAlbumin,
    ltACRatio,
    ltUrineSample,
    ltHeight,
    ltWeight,
    ltBMI,
    ltWaist,
    ltHip,
    ltBP,
    ltSBP,
    ltDBP,
    ltHeartRate,
    ltCephotest,
    ltTT,
    ltNT,
    ltINR,
    ltCoagulation,
    ltHGB,
    ltWBC,
    ltRBC,
    ltESR,
    ltCRP,
    ltHCT,
    ltTPC,
    ltMCV,
    ltMCHC,
    ltMCH,
    ltCELLCOUNT,
    ltBLOODSMEAR,
    ltCholesterol,
    ltLdlCholesterol,
    ltTriglycerides,
    ltHdlCholesterol,
    ltCholRatio,
    ltLipoSmallA,
    ltLipoProtein,
    ltInsuline,
    ltFastGlucose,
    ltSPGlucose,
    ltBGlucose,
    ltHBA1C,
    ltGlucose30min,
    ltGlucose90min,
    ltCPeptide,
    ltCreatinine,
    ltEstGFR,
    ltCockcroftGault,
    ltMDRD,
    ltUrate,
    ltUrea,
    ltAlbumine,
    ltElectrophoresis,
    ltTotalProt,
    ltGlucose0min,
    ltGlucose60min,
    ltGlucose120min,
    ltVitamins,
    ltB12,
    ltSFolate,
    ltEFolate,
    ltHomocysteine,
    ltMethylmalonate,
    ltProlactine,
    ltProgesterone,
    ltEstrogens,
    ltTestosteron,
    ltFSH,
    ltLH,
    ltSHBG,
    ltCortisol,
    ltCalcitonine,
    ltHCG,
    ltTIBC,
    ltFerritine,
    ltIron,
    ltTransferrine,
    ltIronBind,
    ltIronSaturation,
    ltTSH,
    ltFT4,
    ltT4,
    ltFT3,
    ltT3,
    ltTPOAS,
    ltTRAS,
    ltNatrium,
    ltKalium,
    ltCalcium,
    ltChloride,
    ltMagnesium,
    ltPhosphate,
    ltLithium,
    ltCryoglobulin,
    ltHepatitis,
    ltHIV,
    ltChlamydia,
    ltVaricella,
    ltInfluenza,
    ltCytomegalovirus,
    ltEBV,
    ltLUES,
    ltRUBELLA,
    ltYersinia,
    ltBorrelia,
    ltBACTERIA,
    ltVIRUS,
    ltANTIFOOD,
    ltANTIANIMAL,
    ltANTIPOLLEN,
    ltLACTOSETEST,
    ltRA,
    ltANA,
    ltIGG,
    ltIGA,
    ltIGE,
    ltIGM,
    ltAB0,
    ltANTIBODY,
    ltALP,
    ltALAT,
    ltASAT,
    ltCK,
    ltCKMB,
    ltGammaGT,
    ltBilirubine,
    ltLD,
    ltAmylase,
    ltPAmylase,
    ltPhosphatase,
    ltFEV,
    ltFEV1,
    ltFEV1PERC,
    ltFVC,
    ltPEF,
    ltLVEF,
    ltProBNP,
    ltGramTobacco,
    ltSMKCLAS,
    ltSMOKER,
    ltQuitMotivation,
    ltSmartDiet,
    ltMADRS,
    ltICPC,
    ltICD10,
    ltEthanol,
    ltCDT,
    ltHour,
    ltMonth,
    ltSeason,
    ltDrugs,
    ltBPDrug,
    ltAntibiotics,
    ltAntiepileptics,
    ltAnalgesics,
    ltNarcotics,
    ltFAMCHD,
    ltPSA,
    ltWALKDIST,
    ltATC_B01AC,
    ltATC_C07,
    ltATC_C09,
    ltATC_C10A,
    ltABILEFT,
    ltABIRIGHT,
    ltFOOTPULSELEFT,
    ltFOOTPULSERIGHT,
    ltDigitoxin,
    ltLast
};

static_assert(static_cast<int>(TDevIndicator::diGeneral) == 3, "TDevIndicator ordinals are stored");
static_assert(static_cast<int>(TLabGroup::lgInterviews) == 9, "TLabGroup ordinals are stored");
static_assert(static_cast<int>(TArithmeticComp::acNotEqual) == 8, "TArithmeticComp ordinals are stored");
static_assert(static_cast<int>(TLabTest::ltHBA1C) == 45, "TLabTest ordinals are stored");
static_assert(static_cast<int>(TLabTest::ltLast) == 172, "TLabTest ordinals are stored");

// One kind of lab test as the system knows it. Held by the entries classified
// as it through a counted reference (std::shared_ptr), so that a reload of
// the class table never leaves an entry with a freed class.
class ILabClass
{
public:
    virtual ~ILabClass() = default;
    virtual QString GetFriendlyName() const = 0;
    virtual int GetFurstId() const = 0;
    // The test of ordinal LabClassId for ids 1..172, else ltUnclassified.
    virtual TLabTest GetLabTest() const = 0;
    virtual int GetLabClassId() const = 0;
    virtual QString GetLoinc() const = 0;
    virtual QString GetNLK() const = 0;
    virtual QString GetUnitStr() const = 0;
    // The variable name, "UNCLASSIFIED" when the class has none.
    virtual QString GetVarName() const = 0;
    virtual bool IsValidResult(double AValue) const = 0;
};

// The lab class of a test in the own database's lab code table, and the
// loaded classes by id. Classes are shared: an entry keeps its class alive
// after the mapper reloaded its table.
class ILabMapper
{
public:
    virtual ~ILabMapper() = default;
    // The class the lab code maps to; the mapper's unclassified class
    // (id 0, VarName "UNCLASSIFIED") when the code or its class is unknown.
    virtual std::shared_ptr<ILabClass> MapLabCodeIdToClass(int ALabCodeId) = 0;
    // True with the class when the id is loaded; else false with the
    // unclassified class.
    virtual bool TryGetClass(int ALabClassId, std::shared_ptr<ILabClass>& ALabClass) = 0;
};

// The lab class of a laboratory's test name by the classes' expressions,
// and the names and group of a fixed test.
class ILabClassifier
{
public:
    virtual ~ILabClassifier() = default;
    // The friendly name of the loaded class of the test's ordinal; "" for none.
    virtual QString Get_LabName(TLabTest ALabTest) = 0;
    virtual bool GetLoaded() const = 0;
    // The VarName of the loaded class of the test's ordinal; without one
    // "UNCLASSIFIED" for ltUnclassified and "" for any other test.
    virtual QString Get_VarName(TLabTest ALabTest) = 0;
    virtual TLabGroup MapToGroup(TLabTest ALabTest) = 0;
    // The first class (ascending id) whose expressions take the name; the
    // unclassified class when none does.
    virtual std::shared_ptr<ILabClass> MapToClass(const QString& ALabName) = 0;
};
