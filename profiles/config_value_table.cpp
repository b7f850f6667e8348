// The table of the configuration values of a profile. The names are a persisted format: a
// profile written by one build is read by another, so every blank counts.
#include "profiles/config_value_table.h"

#include <type_traits>

namespace olvek {

namespace {

using korven::IConfiguration;
using korven::IUnknown;
using korven::Ref;
using korven::Variant;

// The take of VALUE and FONT rows: calls the getter named by the row on the configuration, with no
// arguments, and hands back what it returns as an IUnknown reference. GroupWalker calls it only
// when the group key changes and the new row names another getter, or none, and then keeps the
// result for the rows that follow. So VALUE(26, "CArcs", ...) fetches the CArcs object once, and
// rows 27 and 28 reuse it. Getter must be a member function of IConfiguration that takes no
// arguments.
template <auto Getter> Ref<IUnknown> takeObject(const Ref<IConfiguration> &configuration) {
    return (korven::Obj(configuration).*Getter)();
}

// The take of ROOT rows: their settings are members of the configuration itself, so the object is
// the configuration passed in. ROOT rows leave the getter name empty, so GroupWalker never counts
// them as the same object as the group before, and it calls this again at each change of group.
// The runs 1 to 11 and 162 to 192 each take it once. Row 14, which lies between the BmpFile and
// font groups, takes it once more.
Ref<IUnknown> takeConfiguration(const Ref<IConfiguration> &configuration) {
    return configuration;
}

// Turns the object a row's take produced into the interface the row names. With a reference
// target, a failed cast throws std::bad_cast rather than korven::HostError. The handler in
// LoadConfiguration catches only HostError, so the interface written in a row must be one that the
// object returned by its getter really has; otherwise the load stops instead of skipping the
// value.
template <class I> I &as(IUnknown &object) {
    return dynamic_cast<I &>(object);
}

// The get of ROOT and VALUE rows: casts the object to I, calls its getter Get and wraps the result
// in a Variant. SaveConfiguration turns that Variant into the stored text with ConfigValueText.
// LoadConfiguration does the same to get the current text it falls back to when the profile lacks
// the value, so a missing value sets the host's own setting again. The macros write Get as
// &I::Member, so the member named in a row must be a getter of exactly that interface.
template <class I, auto Get> Variant getMember(IUnknown &object) {
    return Variant((as<I>(object).*Get)());
}

// Converts a Variant into the type a setter takes, with the branch chosen at compile time: bool
// goes through cbool, int32_t through clng, double through cdbl, and every other type through
// cstr. A setter taking another numeric type, such as int16_t or float, would therefore be handed
// the result of cstr. The Variant comes from ConfigTextValue, which has already rounded a Long
// row's number with roundToLong and turned a Boolean row's text into a bool.
template <class Arg> Arg fromVariant(const Variant &value) {
    if constexpr (std::is_same_v<Arg, bool>)
        return value.cbool();
    else if constexpr (std::is_same_v<Arg, int32_t>)
        return value.clng();
    else if constexpr (std::is_same_v<Arg, double>)
        return value.cdbl();
    else
        return value.cstr();
}

template <class I, class Arg> Arg argumentOf(void (I::*)(Arg));

// The set of ROOT and VALUE rows. Arg is the deduced parameter type with const, volatile and
// reference removed: a setter taking const std::string & gives std::string, and one taking double
// gives double. fromVariant converts the Variant to that type, and then the setter is called on
// the cast object. The macros build Set by pasting set before the member name, so a row for Member
// needs a setter named setMember on the same interface. A korven::HostError thrown by the setter
// passes through to LoadConfiguration, which records the value as skipped.
template <class I, auto Set> void setMember(IUnknown &object, const Variant &value) {
    using Arg = std::remove_cvref_t<decltype(argumentOf<I>(Set))>;
    (as<I>(object).*Set)(fromVariant<Arg>(value));
}

// The get of FONT rows: reads one property of the font by its dispatch id through
// IFontDisp::GetProperty. The object passed in is the font that GroupWalker took from the
// CAnnotation object with Font(), not the CAnnotation object itself. The table uses the ids 0
// Name, 2 Size, 3 Bold, 4 Italic, 5 Underline, 6 Strikethrough, 7 Weight and 8 Charset. The same
// id is also the row's id, which ConfigValueText receives: only Size, with id 2, is rounded half
// to even to four decimals, while Weight and Charset go through cint.
template <int32_t DispId> Variant getFont(IUnknown &font) {
    return as<korven::IFontDisp>(font).GetProperty(DispId);
}

// The set of FONT rows: puts the Variant into the font property with that dispatch id through
// IFontDisp::PutProperty, without converting it first. ConfigTextValue hands FontFlag rows a bool,
// FontName rows the text and every FontNumber row a double. Weight and Charset therefore arrive as
// doubles too, so a stored 700 is put as 700.0. A refusal that surfaces as korven::HostError makes
// LoadConfiguration skip the value and go on.
template <int32_t DispId> void setFont(IUnknown &font, const Variant &value) {
    as<korven::IFontDisp>(font).PutProperty(DispId, value);
}

} // namespace

// A row for a setting that is a member of the configuration itself. Its group key and getter name
// are empty and its id is 0, so SaveConfiguration writes the value directly below the profile's
// key and ShownName shows only the value name. The value name is passed separately from Member
// because the stored names keep their blanks: row 2 is stored as "ApproximationMaxRadiusDefined "
// with one trailing blank and row 11 with two. The member pasted into IConfiguration::Member and
// setMember has no blank. The row also carries the member's text, "IConfiguration." followed by
// its name.
#define ROOT(no, name, Member, Kind)                                                               \
    {                                                                                              \
        no, "", name, "", "IConfiguration." #Member, ConfigKind::Kind, 0, &takeConfiguration,      \
            &getMember<IConfiguration, &IConfiguration::Member>,                                   \
            &setMember<IConfiguration, &IConfiguration::set##Member>                               \
    }
#define VALUE(no, key, name, Getter, I, Member, Kind)                                              \
    {                                                                                              \
        no, key, name, #Getter, #I "." #Member, ConfigKind::Kind, 0,                               \
            &takeObject<&IConfiguration::Getter>, &getMember<korven::I, &korven::I::Member>,       \
            &setMember<korven::I, &korven::I::set##Member>                                         \
    }
// A row for one property of the annotation font. Every such row uses the group CAnnotation\Font
// and the getter name CAnnotation, and its dispatch id goes into the row's id as well as into
// getFont and setFont. take fetches the CAnnotation object; GroupWalker, seeing a font kind,
// queries it for IConfigCAnnotation and works on its Font() instead. The rows that follow, 23 to
// 25 in group CAnnotation, name the same getter, so the walker keeps the object it already holds
// rather than taking it again.
#define FONT(no, name, dispId, Kind)                                                               \
    {                                                                                              \
        no, "CAnnotation\\Font", name, "CAnnotation", "IConfigCAnnotation.Font", ConfigKind::Kind, \
            dispId, &takeObject<&IConfiguration::CAnnotation>, &getFont<dispId>, &setFont<dispId>  \
    }
// A row for one of the host's file locations, with the host's file kind as its id and no take, get
// or set. SaveConfiguration and LoadConfiguration read and write it through FileDir and setFileDir
// by that id and never pass it to GroupWalker. All these rows are in the group FileDir, and
// LocationName finds a row by its id to name a location in messages. The kinds in the table are 0
// to 4 and 6 to 12, the same twelve kinds that CheckFileLocations checks, so no kind 5 is stored.
#define FILE_LOCATION(no, name, fileKind)                                                          \
    {                                                                                              \
        no, "FileDir", name, "", "IConfiguration.FileDir", ConfigKind::FileLocation, fileKind,     \
            nullptr, nullptr, nullptr                                                              \
    }

// clang-format off
const std::array<ConfigValueRow, kConfigValueCount> kConfigValues = {{
    ROOT(1, "ApproximationMaxRadius", ApproximationMaxRadius, Double),
    ROOT(2, "ApproximationMaxRadiusDefined ", ApproximationMaxRadiusDefined, Boolean),
    ROOT(3, "ApproximationMinArcLength ", ApproximationMinArcLength, Double),
    ROOT(4, "ApproximationMinArcLengthDefined ", ApproximationMinArcLengthDefined, Boolean),
    ROOT(5, "ApproximationMinRadius ", ApproximationMinRadius, Double),
    ROOT(6, "ApproximationMinRadiusDefined ", ApproximationMinRadiusDefined, Boolean),
    ROOT(7, "ApproximationMinSegLength ", ApproximationMinSegLength, Double),
    ROOT(8, "ApproximationMinSegLengthDefined ", ApproximationMinSegLengthDefined, Boolean),
    ROOT(9, "ApproximationSegmentsOnly ", ApproximationSegmentsOnly, Boolean),
    ROOT(10, "ApproximationTangencyDeviation ", ApproximationTangencyDeviation, Double),
    ROOT(11, "ApproximationTolerance  ", ApproximationTolerance, Double),
    VALUE(12, "BmpFile", "Height", BmpFile, IConfigBmpFile, Height, Long),
    VALUE(13, "BmpFile", "Width", BmpFile, IConfigBmpFile, Width, Long),
    ROOT(14, "BoldPrinterOutput", BoldPrinterOutput, Boolean),
    FONT(15, "Bold", 3, FontFlag),
    FONT(16, "Charset", 8, FontNumber),
    FONT(17, "Italic", 4, FontFlag),
    FONT(18, "Name", 0, FontName),
    FONT(19, "Size", 2, FontNumber),
    FONT(20, "Strikethrough", 6, FontFlag),
    FONT(21, "Underline", 5, FontFlag),
    FONT(22, "Weight", 7, FontNumber),
    VALUE(23, "CAnnotation", "HeightSpacing", CAnnotation, IConfigCAnnotation, HeightSpacing, Double),
    VALUE(24, "CAnnotation", "Justification", CAnnotation, IConfigCAnnotation, Justification, Long),
    VALUE(25, "CAnnotation", "RotationAngle", CAnnotation, IConfigCAnnotation, RotationAngle, Double),
    VALUE(26, "CArcs", "Color", CArcs, IConfigCArcs, Color, Long),
    VALUE(27, "CArcs", "LineType", CArcs, IConfigCArcs, LineType, Long),
    VALUE(28, "CArcs", "LineWeight", CArcs, IConfigCArcs, LineWeight, Long),
    VALUE(29, "CBackground", "Color", CBackground, IConfigCBackground, Color, Long),
    VALUE(30, "CBackground", "Gradient", CBackground, IConfigCBackground, Gradient, Boolean),
    VALUE(31, "CCheckSurfaces", "Color", CCheckSurfaces, IConfigCCheckSurfaces, Color, Long),
    VALUE(32, "CCheckSurfaces", "LineType", CCheckSurfaces, IConfigCCheckSurfaces, LineType, Long),
    VALUE(33, "CCheckSurfaces", "LineWeight", CCheckSurfaces, IConfigCCheckSurfaces, LineWeight, Long),
    VALUE(34, "CCircles", "Color", CCircles, IConfigCCircles, Color, Long),
    VALUE(35, "CCircles", "LineType", CCircles, IConfigCCircles, LineType, Long),
    VALUE(36, "CCircles", "LineWeight", CCircles, IConfigCCircles, LineWeight, Long),
    VALUE(37, "CComposite", "Color", CComposite, IConfigCComposite, Color, Long),
    VALUE(38, "CComposite", "LineType", CComposite, IConfigCComposite, LineType, Long),
    VALUE(39, "CComposite", "LineWeight", CComposite, IConfigCComposite, LineWeight, Long),
    VALUE(40, "CCurves", "Color", CCurves, IConfigCCurves, Color, Long),
    VALUE(41, "CCurves", "LineType", CCurves, IConfigCCurves, LineType, Long),
    VALUE(42, "CCurves", "LineWeight", CCurves, IConfigCCurves, LineWeight, Long),
    VALUE(43, "ConfigurationDimension", "AllowMajorAngle", ConfigurationDimension, IConfigDimension, AllowMajorAngle, Boolean),
    VALUE(44, "ConfigurationDimension", "AngleTrailingDigits", ConfigurationDimension, IConfigDimension, AngleTrailingDigits, Long),
    VALUE(45, "ConfigurationDimension", "AngleUnit", ConfigurationDimension, IConfigDimension, AngleUnit, Long),
    VALUE(46, "ConfigurationDimension", "ArcCenterLine", ConfigurationDimension, IConfigDimension, ArcCenterLine, Boolean),
    VALUE(47, "ConfigurationDimension", "ArcType", ConfigurationDimension, IConfigDimension, ArcType, Long),
    VALUE(48, "ConfigurationDimension", "ArrowHeight", ConfigurationDimension, IConfigDimension, ArrowHeight, Double),
    VALUE(49, "ConfigurationDimension", "ArrowType", ConfigurationDimension, IConfigDimension, ArrowType, Long),
    VALUE(50, "ConfigurationDimension", "ArrowWidth", ConfigurationDimension, IConfigDimension, ArrowWidth, Double),
    VALUE(51, "ConfigurationDimension", "AutoCenter", ConfigurationDimension, IConfigDimension, AutoCenter, Boolean),
    VALUE(52, "ConfigurationDimension", "AutoDimensionSide", ConfigurationDimension, IConfigDimension, AutoDimensionSide, Long),
    VALUE(53, "ConfigurationDimension", "CircleCenterLine", ConfigurationDimension, IConfigDimension, CircleCenterLine, Boolean),
    VALUE(54, "ConfigurationDimension", "CircleType", ConfigurationDimension, IConfigDimension, CircleType, Long),
    VALUE(55, "ConfigurationDimension", "DatumDistance", ConfigurationDimension, IConfigDimension, DatumDistance, Double),
    VALUE(56, "ConfigurationDimension", "DatumType", ConfigurationDimension, IConfigDimension, DatumType, Long),
    VALUE(57, "ConfigurationDimension", "DrawingScale", ConfigurationDimension, IConfigDimension, DrawingScale, Double),
    VALUE(58, "ConfigurationDimension", "LeaderDistance", ConfigurationDimension, IConfigDimension, LeaderDistance, Double),
    VALUE(59, "ConfigurationDimension", "LengthTrailingDigits", ConfigurationDimension, IConfigDimension, LengthTrailingDigits, Long),
    VALUE(60, "ConfigurationDimension", "LengthUnit", ConfigurationDimension, IConfigDimension, LengthUnit, Long),
    VALUE(61, "ConfigurationDimension", "Prefix", ConfigurationDimension, IConfigDimension, Prefix, String),
    VALUE(62, "ConfigurationDimension", "Suffix", ConfigurationDimension, IConfigDimension, Suffix, String),
    VALUE(63, "ConfigurationDimension", "ToleranceMinus", ConfigurationDimension, IConfigDimension, ToleranceMinus, Double),
    VALUE(64, "ConfigurationDimension", "TolerancePlus", ConfigurationDimension, IConfigDimension, TolerancePlus, Double),
    VALUE(65, "ConfigurationDimension", "ToleranceTextProportion", ConfigurationDimension, IConfigDimension, ToleranceTextProportion, Double),
    VALUE(66, "ConfigurationDimension", "ToleranceType", ConfigurationDimension, IConfigDimension, ToleranceType, Long),
    VALUE(67, "ConfigurationDimension", "WitnessDistance", ConfigurationDimension, IConfigDimension, WitnessDistance, Double),
    VALUE(68, "ConfigurationDimension", "WitnessExtentDistance", ConfigurationDimension, IConfigDimension, WitnessExtentDistance, Double),
    VALUE(69, "CDimensions", "Color", CDimensions, IConfigCDimensions, Color, Long),
    VALUE(70, "CDimensions", "LineType", CDimensions, IConfigCDimensions, LineType, Long),
    VALUE(71, "CDimensions", "LineWeight", CDimensions, IConfigCDimensions, LineWeight, Long),
    VALUE(72, "ConfigurationDraftConicAdvancedConic ", "Color", ConfigurationDraftConicAdvancedConic, IConfigDraftConicAdvancedConic, Color, Long),
    VALUE(73, "ConfigurationDraftConicAdvancedConic ", "LineType", ConfigurationDraftConicAdvancedConic, IConfigDraftConicAdvancedConic, LineType, Long),
    VALUE(74, "ConfigurationDraftConicAdvancedConic ", "LineWeight", ConfigurationDraftConicAdvancedConic, IConfigDraftConicAdvancedConic, LineWeight, Long),
    VALUE(75, "ConfigurationDraftConicBlendingArc ", "Color", ConfigurationDraftConicBlendingArc, IConfigDraftConicBlendingArc, Color, Long),
    VALUE(76, "ConfigurationDraftConicBlendingArc ", "LineType", ConfigurationDraftConicBlendingArc, IConfigDraftConicBlendingArc, LineType, Long),
    VALUE(77, "ConfigurationDraftConicBlendingArc ", "LineWeight", ConfigurationDraftConicBlendingArc, IConfigDraftConicBlendingArc, LineWeight, Long),
    VALUE(78, "ConfigurationDraftConicLandProfile ", "Color", ConfigurationDraftConicLandProfile, IConfigDraftConicLandProfile, Color, Long),
    VALUE(79, "ConfigurationDraftConicLandProfile ", "LineType", ConfigurationDraftConicLandProfile, IConfigDraftConicLandProfile, LineType, Long),
    VALUE(80, "ConfigurationDraftConicLandProfile ", "LineWeight", ConfigurationDraftConicLandProfile, IConfigDraftConicLandProfile, LineWeight, Long),
    VALUE(81, "ConfigurationDraftConicIsoConic ", "Color", ConfigurationDraftConicIsoConic, IConfigDraftConicIsoConic, Color, Long),
    VALUE(82, "ConfigurationDraftConicIsoConic ", "LineType", ConfigurationDraftConicIsoConic, IConfigDraftConicIsoConic, LineType, Long),
    VALUE(83, "ConfigurationDraftConicIsoConic ", "LineWeight", ConfigurationDraftConicIsoConic, IConfigDraftConicIsoConic, LineWeight, Long),
    VALUE(84, "ConfigurationDraftConicModifiedCorner ", "Color", ConfigurationDraftConicModifiedCorner, IConfigDraftConicModifiedCorner, Color, Long),
    VALUE(85, "ConfigurationDraftConicModifiedCorner ", "LineType", ConfigurationDraftConicModifiedCorner, IConfigDraftConicModifiedCorner, LineType, Long),
    VALUE(86, "ConfigurationDraftConicModifiedCorner ", "LineWeight", ConfigurationDraftConicModifiedCorner, IConfigDraftConicModifiedCorner, LineWeight, Long),
    VALUE(87, "ConfigurationDraftConicPivotSegment ", "Color", ConfigurationDraftConicPivotSegment, IConfigDraftConicPivotSegment, Color, Long),
    VALUE(88, "ConfigurationDraftConicPivotSegment ", "LineType", ConfigurationDraftConicPivotSegment, IConfigDraftConicPivotSegment, LineType, Long),
    VALUE(89, "ConfigurationDraftConicPivotSegment ", "LineWeight", ConfigurationDraftConicPivotSegment, IConfigDraftConicPivotSegment, LineWeight, Long),
    VALUE(90, "ConfigurationDraftFeatureMatchLine ", "Color", ConfigurationDraftFeatureMatchLine, IConfigDraftFeatureMatchLine, Color, Long),
    VALUE(91, "ConfigurationDraftFeatureMatchLine ", "LineType", ConfigurationDraftFeatureMatchLine, IConfigDraftFeatureMatchLine, LineType, Long),
    VALUE(92, "ConfigurationDraftFeatureMatchLine ", "LineWeight", ConfigurationDraftFeatureMatchLine, IConfigDraftFeatureMatchLine, LineWeight, Long),
    VALUE(93, "ConfigurationDraftFeatureUVProfile ", "Color", ConfigurationDraftFeatureUVProfile, IConfigDraftFeatureUVProfile, Color, Long),
    VALUE(94, "ConfigurationDraftFeatureUVProfile ", "LineType", ConfigurationDraftFeatureUVProfile, IConfigDraftFeatureUVProfile, LineType, Long),
    VALUE(95, "ConfigurationDraftFeatureUVProfile ", "LineWeight", ConfigurationDraftFeatureUVProfile, IConfigDraftFeatureUVProfile, LineWeight, Long),
    VALUE(96, "CFeatureChains", "Color", CFeatureChains, IDisplayStyle, Color, Long),
    VALUE(97, "CFeatureChains", "LineType", CFeatureChains, IDisplayStyle, LineType, Long),
    VALUE(98, "CFeatureChains", "LineWeight", CFeatureChains, IDisplayStyle, LineWeight, Long),
    VALUE(99, "CFeaturePtops", "Color", CFeaturePtops, IConfigCFeaturePtops, Color, Long),
    VALUE(100, "CFeaturePtops", "LineType", CFeaturePtops, IConfigCFeaturePtops, LineType, Long),
    VALUE(101, "CFeaturePtops", "LineWeight", CFeaturePtops, IConfigCFeaturePtops, LineWeight, Long),
    VALUE(102, "ConfigurationFeatureRecognition", "AngleDeviation ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, AngleDeviation, Double),
    VALUE(103, "ConfigurationFeatureRecognition", "MaxArcRadius ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, MaxArcRadius, Double),
    VALUE(104, "ConfigurationFeatureRecognition", "MaxArcRadiusDefined ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, MaxArcRadiusDefined, Boolean),
    VALUE(105, "ConfigurationFeatureRecognition", "MinArcRadius ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, MinArcRadius, Double),
    VALUE(106, "ConfigurationFeatureRecognition", "MinArcRadiusDefined ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, MinArcRadiusDefined, Boolean),
    VALUE(107, "ConfigurationFeatureRecognition", "MinArcsLength ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, MinArcsLength, Double),
    VALUE(108, "ConfigurationFeatureRecognition", "MinArcsLengthDefined ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, MinArcsLengthDefined, Boolean),
    VALUE(109, "ConfigurationFeatureRecognition", "SegmentsOnly ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, SegmentsOnly, Boolean),
    VALUE(110, "ConfigurationFeatureRecognition", "Tolerance ", ConfigurationFeatureRecognition, IConfigFeatureRecognition, Tolerance, Double),
    VALUE(111, "CGroupItems", "Color", CGroupItems, IConfigCGroupItems, Color, Long),
    VALUE(112, "CGroupItems", "LineType", CGroupItems, IConfigCGroupItems, LineType, Long),
    VALUE(113, "CGroupItems", "LineWeight", CGroupItems, IConfigCGroupItems, LineWeight, Long),
    VALUE(114, "CHatch", "Angle", CHatch, IConfigCHatch, Angle, Double),
    VALUE(115, "CHatch", "Step", CHatch, IConfigCHatch, Step, Double),
    VALUE(116, "ConfigurationHoleRecognition", "ConnectAllHoles  ", ConfigurationHoleRecognition, IConfigHoleRecognition, ConnectAllHoles, Boolean),
    VALUE(117, "ConfigurationHoleRecognition", "ConnectMultiZHoles  ", ConfigurationHoleRecognition, IConfigHoleRecognition, ConnectMultiZHoles, Boolean),
    VALUE(118, "ConfigurationHoleRecognition", "MaxDiameter  ", ConfigurationHoleRecognition, IConfigHoleRecognition, MaxDiameter, Double),
    VALUE(119, "ConfigurationHoleRecognition", "MaxDiameterDefined  ", ConfigurationHoleRecognition, IConfigHoleRecognition, MaxDiameterDefined, Boolean),
    VALUE(120, "ConfigurationHoleRecognition", "MinDiameter  ", ConfigurationHoleRecognition, IConfigHoleRecognition, MinDiameter, Double),
    VALUE(121, "ConfigurationHoleRecognition", "MinDiameterDefined  ", ConfigurationHoleRecognition, IConfigHoleRecognition, MinDiameterDefined, Boolean),
    VALUE(122, "ConfigurationLeader ", "ArrowHeight ", ConfigurationLeader, IConfigLeader, ArrowHeight, Double),
    VALUE(123, "ConfigurationLeader ", "ArrowType ", ConfigurationLeader, IConfigLeader, ArrowType, Long),
    VALUE(124, "ConfigurationLeader ", "ArrowWidth ", ConfigurationLeader, IConfigLeader, ArrowWidth, Double),
    VALUE(125, "CLines", "Color", CLines, IConfigCLines, Color, Long),
    VALUE(126, "CLines", "LineType", CLines, IConfigCLines, LineType, Long),
    VALUE(127, "CLines", "LineWeight", CLines, IConfigCLines, LineWeight, Long),
    VALUE(128, "CNotes", "Color", CNotes, IConfigCNotes, Color, Long),
    VALUE(129, "COperations", "Color", COperations, IConfigCOperations, Color, Long),
    VALUE(130, "COperations", "LineType", COperations, IConfigCOperations, LineType, Long),
    VALUE(131, "COperations", "LineWeight", COperations, IConfigCOperations, LineWeight, Long),
    VALUE(132, "CPartSurfaces", "Color", CPartSurfaces, IConfigCPartSurfaces, Color, Long),
    VALUE(133, "CPartSurfaces", "LineType", CPartSurfaces, IConfigCPartSurfaces, LineType, Long),
    VALUE(134, "CPartSurfaces", "LineWeight", CPartSurfaces, IConfigCPartSurfaces, LineWeight, Long),
    VALUE(135, "ConfigurationPocketRecognition ", "CreateHoles", ConfigurationPocketRecognition, IConfigPocketRecognition, CreateHoles, Boolean),
    VALUE(136, "ConfigurationPocketRecognition ", "CreateMultiPocketWhenUsingWireframeBoundary", ConfigurationPocketRecognition, IConfigPocketRecognition, CreateMultiPocketWhenUsingWireframeBoundary, Boolean),
    VALUE(137, "ConfigurationPocketRecognition ", "CreatePocketsOnHoles", ConfigurationPocketRecognition, IConfigPocketRecognition, CreatePocketsOnHoles, Boolean),
    VALUE(138, "CPoints", "Color", CPoints, IConfigCPoints, Color, Long),
    VALUE(139, "CPoints", "LineWeight", CPoints, IConfigCPoints, LineWeight, Long),
    VALUE(140, "ConfigurationProfileRecognition ", "CreateHoles", ConfigurationProfileRecognition, IConfigProfileRecognition, CreateHoles, Boolean),
    VALUE(141, "ConfigurationProfileRecognition ", "CreateProfilesOnHoles", ConfigurationProfileRecognition, IConfigProfileRecognition, CreateProfilesOnHoles, Boolean),
    VALUE(142, "CSegments", "Color", CSegments, IConfigCSegments, Color, Long),
    VALUE(143, "CSegments", "LineType", CSegments, IConfigCSegments, LineType, Long),
    VALUE(144, "CSegments", "LineWeight", CSegments, IConfigCSegments, LineWeight, Long),
    VALUE(145, "CSolidModel", "Color", CSolidModel, IConfigCSolidModel, Color, Long),
    VALUE(146, "ConfigurationSTL_Model", "Color", ConfigurationSTL_Model, IConfigSTLModel, Color, Long),
    VALUE(147, "ConfigurationSTL_Model", "LineType", ConfigurationSTL_Model, IConfigSTLModel, LineType, Long),
    VALUE(148, "ConfigurationSTL_Model", "LineWeight", ConfigurationSTL_Model, IConfigSTLModel, LineWeight, Long),
    VALUE(149, "ConfigurationStockSurfaces", "Color", ConfigurationStockSurfaces, IConfigStockSurfaces, Color, Long),
    VALUE(150, "ConfigurationStockSurfaces", "LineType", ConfigurationStockSurfaces, IConfigStockSurfaces, LineType, Long),
    VALUE(151, "ConfigurationStockSurfaces", "LineWeight", ConfigurationStockSurfaces, IConfigStockSurfaces, LineWeight, Long),
    VALUE(152, "CSurfaceGeometry", "Color", CSurfaceGeometry, IConfigCSurfaceGeometry, Color, Long),
    VALUE(153, "CSurfaceGeometry", "LineType", CSurfaceGeometry, IConfigCSurfaceGeometry, LineType, Long),
    VALUE(154, "CSurfaceGeometry", "LineWeight", CSurfaceGeometry, IConfigCSurfaceGeometry, LineWeight, Long),
    VALUE(155, "CSurfaces", "Color", CSurfaces, IConfigCSurfaces, Color, Long),
    VALUE(156, "CSurfaces", "LineType", CSurfaces, IConfigCSurfaces, LineType, Long),
    VALUE(157, "CSurfaces", "LineWeight", CSurfaces, IConfigCSurfaces, LineWeight, Long),
    VALUE(158, "ConfigurationWorkCoordinate", "Color", ConfigurationWorkCoordinate, IConfigWorkCoordinate, Color, Long),
    VALUE(159, "ConfigurationWorkCoordinate", "LineType", ConfigurationWorkCoordinate, IConfigWorkCoordinate, LineType, Long),
    VALUE(160, "ConfigurationWorkCoordinate", "LineWeight", ConfigurationWorkCoordinate, IConfigWorkCoordinate, LineWeight, Long),
    VALUE(161, "ConfigurationXYZAxis", "Color", ConfigurationXYZAxis, IConfigXYZAxis, Color, Long),
    ROOT(162, "EnableGridMode", EnableGridMode, Boolean),
    ROOT(163, "EnableHilightMode", EnableHilightMode, Boolean),
    ROOT(164, "EnableIntersectMode", EnableIntersectMode, Boolean),
    ROOT(165, "EnableSnapMode ", EnableSnapMode, Boolean),
    ROOT(166, "FastRotate ", FastRotate, Boolean),
    ROOT(167, "GapTolerance", GapTolerance, Double),
    ROOT(168, "GridAngle", GridAngle, Double),
    ROOT(169, "GridDx", GridDx, Double),
    ROOT(170, "GridDy", GridDy, Double),
    ROOT(171, "GridDz", GridDz, Double),
    ROOT(172, "GridRadius", GridRadius, Double),
    ROOT(173, "Line2AlwaysBounded", Line2AlwaysBounded, Boolean),
    ROOT(174, "PlanarCreation", PlanarCreation, Boolean),
    ROOT(175, "PromptZValues", PromptZValues, Boolean),
    ROOT(176, "RefreshRate", RefreshRate, Long),
    ROOT(177, "RotationAnimationTime", RotationAnimationTime, Long),
    ROOT(178, "ResetToUserDefaultsOnNewFile", ResetToUserDefaultsOnNewFile, Boolean),
    ROOT(179, "ShadedResolution", ShadedResolution, Double),
    ROOT(180, "ShowTemplateDialog", ShowTemplateDialog, Boolean),
    ROOT(181, "ShowUVWAxis", ShowUVWAxis, Boolean),
    ROOT(182, "ShowXYZAxis", ShowXYZAxis, Boolean),
    ROOT(183, "SurfaceSolidTolerance", SurfaceSolidTolerance, Double),
    ROOT(184, "StockTransparency ", StockTransparency, Long),
    ROOT(185, "SurfaceWireFrameGridFirstDirection", SurfaceWireFrameGridFirstDirection, Long),
    ROOT(186, "SurfaceWireFrameGridSecondDirection", SurfaceWireFrameGridSecondDirection, Long),
    ROOT(187, "SystemUnit", SystemUnit, Long),
    ROOT(188, "TechPageComment", TechPageComment, Long),
    ROOT(189, "TechPageShowCustomTab", TechPageShowCustomTab, Boolean),
    ROOT(190, "TechPageShowIcons", TechPageShowIcons, Boolean),
    ROOT(191, "UseDefaultAttributes ", UseDefaultAttributes, Boolean),
    ROOT(192, "WireFrameResolution", WireFrameResolution, Double),
    VALUE(193, "AcisFile", "ImportLabel", AcisFile, IConfigAcisFile, ImportLabel, Boolean),
    VALUE(194, "AcisFile", "LabelName ", AcisFile, IConfigAcisFile, LabelName, String),
    VALUE(195, "AcisFile", "Solid ", AcisFile, IConfigAcisFile, Solid, Boolean),
    VALUE(196, "AcisFile", "Surfaces ", AcisFile, IConfigAcisFile, Surfaces, Boolean),
    VALUE(197, "AcisFile", "TrimTolerance ", AcisFile, IConfigAcisFile, TrimTolerance, Double),
    VALUE(198, "AcisFile", "Wireframe ", AcisFile, IConfigAcisFile, Wireframe, Boolean),
    VALUE(199, "CatiaFile", "Healing ", CatiaFile, IConfigCatiaFile, Healing, Boolean),
    VALUE(200, "CatiaFile", "ImportGeometry ", CatiaFile, IConfigCatiaFile, ImportGeometry, Boolean),
    VALUE(201, "CatiaFile", "ImportLabel", CatiaFile, IConfigCatiaFile, ImportLabel, Boolean),
    VALUE(202, "CatiaFile", "LabelName ", CatiaFile, IConfigCatiaFile, LabelName, String),
    VALUE(203, "CatiaFile", "LoadHiddenObjects ", CatiaFile, IConfigCatiaFile, LoadHiddenObjects, Boolean),
    VALUE(204, "CatiaFile", "Sew ", CatiaFile, IConfigCatiaFile, Sew, Boolean),
    VALUE(205, "CatiaFile", "SewTolerance ", CatiaFile, IConfigCatiaFile, SewTolerance, Double),
    VALUE(206, "CatiaFile", "SingleFaceSolidLoadedAsSurface ", CatiaFile, IConfigCatiaFile, SingleFaceSolidLoadedAsSurface, Boolean),
    VALUE(207, "CatiaFile", "Solid ", CatiaFile, IConfigCatiaFile, Solid, Boolean),
    VALUE(208, "CatiaFile", "Surfaces ", CatiaFile, IConfigCatiaFile, Surfaces, Boolean),
    VALUE(209, "CatiaFile", "Wireframe ", CatiaFile, IConfigCatiaFile, Wireframe, Boolean),
    VALUE(210, "DxfDwgFile", "AutoScale  ", DxfDwgFile, IConfigDxfDwgFile, AutoScale, Boolean),
    VALUE(211, "DxfDwgFile", "BlankStatus ", DxfDwgFile, IConfigDxfDwgFile, BlankStatus, Boolean),
    VALUE(212, "DxfDwgFile", "BlockData  ", DxfDwgFile, IConfigDxfDwgFile, BlockData, Boolean),
    VALUE(213, "DxfDwgFile", "EllipseMode  ", DxfDwgFile, IConfigDxfDwgFile, EllipseMode, Boolean),
    VALUE(214, "DxfDwgFile", "FileUnit  ", DxfDwgFile, IConfigDxfDwgFile, FileUnit, Long),
    VALUE(215, "DxfDwgFile", "FlatMode  ", DxfDwgFile, IConfigDxfDwgFile, FlatMode, Boolean),
    VALUE(216, "DxfDwgFile", "TrimTolerance ", DxfDwgFile, IConfigDxfDwgFile, TrimTolerance, Double),
    VALUE(217, "DxfDwgFile", "V13Compatable  ", DxfDwgFile, IConfigDxfDwgFile, V13Compatable, Boolean),
    VALUE(218, "IgesFile", "AutoScale  ", IgesFile, IConfigIgesFile, AutoScale, Boolean),
    VALUE(219, "IgesFile", "BlankStatus ", IgesFile, IConfigIgesFile, BlankStatus, Boolean),
    VALUE(220, "IgesFile", "ClipMode  ", IgesFile, IConfigIgesFile, ClipMode, Boolean),
    VALUE(221, "IgesFile", "DrawingMode  ", IgesFile, IConfigIgesFile, DrawingMode, Boolean),
    VALUE(222, "IgesFile", "ImportLabel", IgesFile, IConfigIgesFile, ImportLabel, Boolean),
    VALUE(223, "IgesFile", "LabelName ", IgesFile, IConfigIgesFile, LabelName, String),
    VALUE(224, "IgesFile", "LogFileMode  ", IgesFile, IConfigIgesFile, LogFileMode, Boolean),
    VALUE(225, "IgesFile", "SmartDrawing  ", IgesFile, IConfigIgesFile, SmartDrawing, Boolean),
    VALUE(226, "ParasolidFile", "ImportLabel", ParasolidFile, IConfigParasolidFile, ImportLabel, Boolean),
    VALUE(227, "ParasolidFile", "LabelName ", ParasolidFile, IConfigParasolidFile, LabelName, String),
    VALUE(228, "ParasolidFile", "SaveVersion  ", ParasolidFile, IConfigParasolidFile, SaveVersion, String),
    VALUE(229, "ParasolidFile", "Solid ", ParasolidFile, IConfigParasolidFile, Solid, Boolean),
    VALUE(230, "ParasolidFile", "Surfaces ", ParasolidFile, IConfigParasolidFile, Surfaces, Boolean),
    VALUE(231, "ParasolidFile", "TrimTolerance ", ParasolidFile, IConfigParasolidFile, TrimTolerance, Double),
    VALUE(232, "ParasolidFile", "Wireframe ", ParasolidFile, IConfigParasolidFile, Wireframe, Boolean),
    VALUE(233, "ProEFile", "BlankStatus ", ProEFile, IConfigProEFile, BlankStatus, Boolean),
    VALUE(234, "ProEFile", "ImportLabel", ProEFile, IConfigProEFile, ImportLabel, Boolean),
    VALUE(235, "ProEFile", "LabelName ", ProEFile, IConfigProEFile, LabelName, String),
    VALUE(236, "ProEFile", "SingleFaceSolidLoadedAsSurface   ", ProEFile, IConfigProEFile, SingleFaceSolidLoadedAsSurface, Boolean),
    VALUE(237, "ProEFile", "Solid ", ProEFile, IConfigProEFile, Solid, Boolean),
    VALUE(238, "ProEFile", "Surfaces ", ProEFile, IConfigProEFile, Surfaces, Boolean),
    VALUE(239, "ProEFile", "Wireframe ", ProEFile, IConfigProEFile, Wireframe, Boolean),
    VALUE(240, "SolidEdgeFile", "ImportLabel", SolidEdgeFile, IConfigSolidEdgeFile, ImportLabel, Boolean),
    VALUE(241, "SolidEdgeFile", "LabelName ", SolidEdgeFile, IConfigSolidEdgeFile, LabelName, String),
    VALUE(242, "SolidEdgeFile", "Solid ", SolidEdgeFile, IConfigSolidEdgeFile, Solid, Boolean),
    VALUE(243, "SolidEdgeFile", "Surfaces ", SolidEdgeFile, IConfigSolidEdgeFile, Surfaces, Boolean),
    VALUE(244, "SolidEdgeFile", "TrimTolerance ", SolidEdgeFile, IConfigSolidEdgeFile, TrimTolerance, Double),
    VALUE(245, "SolidEdgeFile", "Wireframe ", SolidEdgeFile, IConfigSolidEdgeFile, Wireframe, Boolean),
    VALUE(246, "SolidWorksFile", "ExtractParasolidStreamOnly ", SolidWorksFile, IConfigSolidWorksFile, ExtractParasolidStreamOnly, Boolean),
    VALUE(247, "SolidWorksFile", "ImportLabel", SolidWorksFile, IConfigSolidWorksFile, ImportLabel, Boolean),
    VALUE(248, "SolidWorksFile", "LabelName ", SolidWorksFile, IConfigSolidWorksFile, LabelName, String),
    VALUE(249, "SolidWorksFile", "Solid ", SolidWorksFile, IConfigSolidWorksFile, Solid, Boolean),
    VALUE(250, "SolidWorksFile", "Surfaces ", SolidWorksFile, IConfigSolidWorksFile, Surfaces, Boolean),
    VALUE(251, "SolidWorksFile", "TrimTolerance ", SolidWorksFile, IConfigSolidWorksFile, TrimTolerance, Double),
    VALUE(252, "SolidWorksFile", "Wireframe ", SolidWorksFile, IConfigSolidWorksFile, Wireframe, Boolean),
    VALUE(253, "StepFile", "ImportLabel", StepFile, IConfigStepFile, ImportLabel, Boolean),
    VALUE(254, "StepFile", "LabelName ", StepFile, IConfigStepFile, LabelName, String),
    VALUE(255, "StepFile", "SewFaces  ", StepFile, IConfigStepFile, SewFaces, Boolean),
    VALUE(256, "StepFile", "Solid ", StepFile, IConfigStepFile, Solid, Boolean),
    VALUE(257, "StepFile", "Surfaces ", StepFile, IConfigStepFile, Surfaces, Boolean),
    VALUE(258, "StepFile", "Wireframe ", StepFile, IConfigStepFile, Wireframe, Boolean),
    VALUE(259, "STLFile", "AutoScale  ", STLFile, IConfigSTLFile, AutoScale, Boolean),
    VALUE(260, "STLFile", "Binary  ", STLFile, IConfigSTLFile, Binary, Boolean),
    VALUE(261, "STLFile", "FileUnit   ", STLFile, IConfigSTLFile, FileUnit, Long),
    VALUE(262, "STLFile", "GapTolerance   ", STLFile, IConfigSTLFile, GapTolerance, Double),
    VALUE(263, "STLFile", "ImportLabel", STLFile, IConfigSTLFile, ImportLabel, Boolean),
    VALUE(264, "STLFile", "LabelName ", STLFile, IConfigSTLFile, LabelName, String),
    VALUE(265, "STLFile", "SewFaces  ", STLFile, IConfigSTLFile, SewFaces, Boolean),
    VALUE(266, "STLFile", "Tolerance ", STLFile, IConfigSTLFile, Tolerance, Double),
    VALUE(267, "UGFile", "BlankStatus ", UGFile, IConfigUGFile, BlankStatus, Boolean),
    VALUE(268, "UGFile", "ImportLabel", UGFile, IConfigUGFile, ImportLabel, Boolean),
    VALUE(269, "UGFile", "LabelName ", UGFile, IConfigUGFile, LabelName, String),
    VALUE(270, "UGFile", "SingleFaceSolidLoadedAsSurface   ", UGFile, IConfigUGFile, SingleFaceSolidLoadedAsSurface, Boolean),
    VALUE(271, "UGFile", "Solid ", UGFile, IConfigUGFile, Solid, Boolean),
    VALUE(272, "UGFile", "Surfaces ", UGFile, IConfigUGFile, Surfaces, Boolean),
    VALUE(273, "UGFile", "Wireframe ", UGFile, IConfigUGFile, Wireframe, Boolean),
    FILE_LOCATION(274, "krvFileTypeKorvenDrawings", 0),
    FILE_LOCATION(275, "krvFileTypeMachineSetup", 1),
    FILE_LOCATION(276, "krvFileTypeNCcode", 2),
    FILE_LOCATION(277, "krvFileTypeOpPage", 3),
    FILE_LOCATION(278, "krvFileTypePostProcessor", 4),
    FILE_LOCATION(279, "krvFileTypeTemplate", 6),
    FILE_LOCATION(280, "krvFileTypeToolLibrary", 7),
    FILE_LOCATION(281, "krvFileTypeToolPage", 8),
    FILE_LOCATION(282, "krvFileTypeNCEditor", 9),
    FILE_LOCATION(283, "krvFileTypeDNC", 10),
    FILE_LOCATION(284, "krvFileTypeVbaProjects", 11),
    FILE_LOCATION(285, "krvFileTypeUserDatabase", 12),
}};
// clang-format on

} // namespace olvek
