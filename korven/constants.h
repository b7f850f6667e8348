#pragma once
// Codes of the host's object model that several subsystems share.
#include <cstdint>

namespace korven {

enum KrvCommandId : int32_t {
    krvCommandOriginShift = 2081,
    krvCommandNcOutput1 = 3320,
    krvCommandSimulate = 3711,
    krvCommandNcOutput2 = 3808,
    krvCommandUndo = 9000,
};

enum KrvMachiningMode : int32_t {
    krvMachiningModeLathe = 1,
    krvMachiningModeMill = 2,
    krvMachiningMode3 = 3,
    krvMachiningMode20 = 20,
};

enum KrvMachineSetupType : int32_t {
    krvMachineSetupTypeMill = 1,
    krvMachineSetupTypeLathe = 2,
    krvMachineSetupTypeOther = 3,
};

enum KrvFileType : int32_t {
    krvFileTypeNCcode = 2,
    krvFileTypePostProcessor = 4,
};

enum KrvUnit : int32_t {
    krvUnitInch = 70,
    krvUnitMetric = 71,
};

// Any other code means English.
enum KrvLanguage : int32_t {
    krvLanguageFrench = 1,
    krvLanguageItalian = 2,
    krvLanguageGerman = 4,
};

enum KrvGraphicType : int32_t {
    krvGraphicTypePoint = 1,
    krvGraphicTypeLine = 2,
    krvGraphicTypeCircle = 3,
    krvGraphicTypeSegment = 4,
    krvGraphicTypeArc = 5,
    krvGraphicTypeFeatureChain = 6,
    krvGraphicTypePtopFeature = 7,
    krvGraphicTypeOperation = 8,
    krvGraphicTypeCompositeCurve = 9,
    krvGraphicTypeSolid = 10,
    krvGraphicTypeFeatureSet = 11,
    krvGraphicType1001 = 1001,
    krvGraphicType1002 = 1002,
    krvGraphicTypeFreeformFeature = 1003,
    krvGraphicType2002 = 2002, // pick filter: solid face
    krvGraphicType2004 = 2004, // pick filter: solid loop
    krvGraphicTypeChainElement = 3002,
};

enum KrvExtremity : int32_t {
    krvExtremityStart = 0,
    krvExtremityEnd = 2,
};

enum KrvCurveExtremity : int32_t {
    krvCurveExtremityStart = 1,
    krvCurveExtremityEnd = 2,
    krvCurveExtremityMiddle = 3,
};

enum KrvTechnologyCode : int32_t {
    krvTechnologyCodeInteger = 1,
    krvTechnologyCodeReal = 2,
    krvTechnologyCodeString = 3,
    krvTechnologyCodeOnOff = 4,
};

enum KrvPropertyType : int32_t {
    krvPropertyTypeLong = 3,
    krvPropertyTypeDouble = 5,
    krvPropertyTypeString = 8,
    krvPropertyTypeBoolean = 11,
};

enum KrvTechType : int32_t {
    krvTechTypeLatheCustom = 316,
};

// Sides of an offset, seen along the chain's direction from above its plane (from the tip of
// the plane's normal; for a chain in the XY plane, from +Z).
enum KrvOffsetSide : int32_t {
    krvOffsetSideLeft = 1,
    krvOffsetSideRight = 2,
};

enum KrvSimPartType : int32_t {
    krvSimPartTypeStock = 1,
    krvSimPartTypeTarget = 2,
    krvSimPartType7 = 7,
    krvSimPartType8 = 8,
};

// 16-bit Booleans as stored or compared as numbers.
using VBool = int16_t;
inline constexpr VBool vbTrue = -1;
inline constexpr VBool vbFalse = 0;
inline constexpr VBool toVBool(bool b) {
    return b ? vbTrue : vbFalse;
}

} // namespace korven
