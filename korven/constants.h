/*
 * Named integer codes that the host's interfaces pass as plain int32_t values, such as filters for
 * the Pick methods, IDocument.MachineType, IDocument.Unit and IConfiguration.FileDir. Each enum
 * has int32_t as its underlying type, so a value converts straight to the Long the interfaces
 * take. The enums list only the codes named here, so a host value may match none of them.
 */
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

// IDocument.MachineType returns these codes. Lathe and mill are numbered the other way round from
// KrvMachineSetupType, so convert through the names, never through the number.
enum KrvMachiningMode : int32_t {
    krvMachiningModeLathe = 1,
    krvMachiningModeMill = 2,
    krvMachiningMode3 = 3,
    krvMachiningMode20 = 20,
};

// IDocument.MachineSetupType returns these codes; here mill is 1 and lathe 2.
enum KrvMachineSetupType : int32_t {
    krvMachineSetupTypeMill = 1,
    krvMachineSetupTypeLathe = 2,
    krvMachineSetupTypeOther = 3,
};

// There is no code 5. FileDir returns a folder ending in a backslash for most kinds, but a file
// path for kinds 9 and 11.
enum KrvFileType : int32_t {
    krvFileTypeKorvenDrawings = 0,
    krvFileTypeMachineSetup = 1,
    krvFileTypeNCcode = 2,
    krvFileTypeOpPage = 3,
    krvFileTypePostProcessor = 4,
    krvFileTypeTemplate = 6,
    krvFileTypeToolLibrary = 7,
    krvFileTypeToolPage = 8,
    krvFileTypeNCEditor = 9,
    krvFileTypeDNC = 10,
    krvFileTypeVbaProjects = 11,
    krvFileTypeUserDatabase = 12,
};

// IDocument.Unit returns one of these codes.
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

// The Pick methods take a list of these codes as their filter. With 1 in the filter, Pick also
// accepts a place in space. With 3002 in the filter, PickWithPosition returns the chain and sets
// its element to the picked piece.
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
    // Codes 1001 and 1002 are the two kinds of feature that hold a chain (IFeature1001,
    // IFeature1002).
    krvGraphicType1001 = 1001,
    krvGraphicType1002 = 1002,
    krvGraphicTypeFreeformFeature = 1003,
    krvGraphicType2002 = 2002, // pick filter: solid face
    krvGraphicType2004 = 2004, // pick filter: solid loop
    krvGraphicTypeChainElement = 3002,
};

// ICompositeCurve.Extremity and the chain features' Extremity take these codes. There is no code 1
// here, and KrvCurveExtremity below uses a different numbering.
enum KrvExtremity : int32_t {
    krvExtremityStart = 0,
    krvExtremityEnd = 2,
};

enum KrvCurveExtremity : int32_t {
    krvCurveExtremityStart = 1,
    krvCurveExtremityEnd = 2,
    krvCurveExtremityMiddle = 3,
};

// The sign of the code gives the direction of turn.
enum KrvChainDirection : int32_t {
    krvChainDirectionClockwise = -1,
    krvChainDirectionCounterClockwise = 1,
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
    krvPropertySetKind30 = 30, // a property list: its entries are properties of their own
};

enum KrvTurretType : int32_t {
    krvTurretType3 = 3,
    krvTurretType4 = 4, // a turret whose stations carry tool-station solids
};

enum KrvTechType : int32_t {
    krvTechTypeLatheHandling = 154, // part handling: bar feed, transfer to the sub-spindle
    krvTechTypeMillCustom = 283,
    krvTechTypeLatheCustom = 316,
};

enum KrvTechParam : int32_t {
    krvTechParamFeed1 = 191,
    krvTechParamFeed2 = 192,
    krvTechParamSpeed = 194,
    krvTechParamToolId = 498,
    krvTechParamFeedC1 = 538,
    krvTechParamSpeedC = 540,
    krvTechParamFeedC2 = 542,
    krvTechParam778 = 778,
    krvTechParamTurretNumber = 792,
    krvTechParamSpindleNumber = 793,
    krvTechParam797 = 797,
    krvTechParamUseSpeedFeed = 1396,
    krvTechParamUseSpeedFeedB = 1706,
    krvTechParamFeedB1 = 1708,
    krvTechParamSpeedB = 1709,
    krvTechParamFeedB2 = 1710,
    krvTechParamUseSpeedFeedC1 = 3179,
    krvTechParamUseSpeedFeedC2 = 3180,
};

enum KrvSpindleType : int32_t {
    krvSpindleTypeMain = 1,
    krvSpindleTypeSub = 2,
    krvSpindleTypeOnTurret = 3,
};

enum KrvSpindleOrientation : int32_t {
    krvSpindleOrientation0 = 0,
    krvSpindleOrientation1 = 1,
    krvSpindleOrientation2 = 2,
    krvSpindleOrientation3 = 3,
};

enum KrvTurretArrangement : int32_t {
    krvTurretArrangement0 = 0,
    krvTurretArrangement1 = 1,
    krvTurretArrangement2 = 2,
    krvTurretArrangement3 = 3,
};

enum KrvAxisType : int32_t {
    krvAxisTypeLinear = 1,
    krvAxisTypeRotary = 2,
    krvAxisType3 = 3,
    krvAxisTypeToolRotation = 4,
    krvAxisTypeCollinear = 5,
};

enum KrvSyncType : int32_t {
    krvSyncType1 = 1,
    krvSyncType2 = 2,
    krvSyncType7 = 7,
    krvSyncType8 = 8,
    krvSyncType9 = 9,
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

// ILatheSetup.StockType.
enum KrvLatheStockType : int32_t {
    krvLatheStockTypeBar = 0,
    krvLatheStockTypeProfile = 2,
};

// 16-bit Booleans as stored or compared as numbers.
using VBool = int16_t;
// True is stored as -1, with all 16 bits set, and not as 1. A nonzero value other than -1
// therefore does not compare equal to vbTrue.
inline constexpr VBool vbTrue = -1;
inline constexpr VBool vbFalse = 0;
// Maps a C++ bool onto the 16-bit form, so toVBool(true) is -1 and toVBool(false) is 0.
inline constexpr VBool toVBool(bool b) {
    return b ? vbTrue : vbFalse;
}

} // namespace korven
