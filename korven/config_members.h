// The settings objects of the host configuration and their value members, as one list that
// the interface declarations (korven/configuration.h) and the simulated host expand.
//
// KRV_CONFIG_OBJECTS(X) calls X(Interface, Getter, IID, Extra, Sim) for every settings object that
// IConfiguration hands out by its getter; Extra names what the object has beyond its values (Font:
// the annotation font), Sim tells the simulated host whether it makes the object from this list
// (Values) or keeps an object of its own (Own). KRV_CONFIG_MEMBERS_<Interface>(M) calls
// M(Kind, Name, Default) for every value member, Kind being Long, Double, Boolean or String;
// KRV_CONFIG_MEMBERS_IConfiguration lists the values of IConfiguration itself.
#pragma once

// Each entry spells out its Getter rather than building it from Interface, because the two often
// differ. For example, IConfigDimension is handed out by ConfigurationDimension, while
// IConfigCArcs keeps CArcs. Only the CAnnotation entry passes Font as Extra. Only the BmpFile and
// CBackground entries pass Own, so the simulated host keeps its own objects for those two rather
// than building them from their lists. The Interface argument matches the suffix of a
// KRV_CONFIG_MEMBERS_ macro below. Every entry line ends in a backslash except the last one, so a
// new entry appended at the end needs a backslash added to the line before it.
#define KRV_CONFIG_OBJECTS(X)                                                                      \
    X(IConfigBmpFile, BmpFile, "{6CC033B6-7C62-4F4A-AFDF-043049E3F97A}", None, Own)                \
    X(IConfigCAnnotation, CAnnotation, "{86B2040F-AABD-4888-B3CD-F740B1CCF4D3}", Font, Values)     \
    X(IConfigCArcs, CArcs, "{4E2B13FF-59E9-4510-AC2B-A410ABB0B4E0}", None, Values)                 \
    X(IConfigCBackground, CBackground, "{59A4DF52-E004-4D98-95EE-8BD85ED12856}", None, Own)        \
    X(IConfigCCheckSurfaces, CCheckSurfaces, "{E5683AA8-4B65-4405-8040-22C7A18BDC9D}", None,       \
      Values)                                                                                      \
    X(IConfigCCircles, CCircles, "{D2F96B6A-8172-4E9B-87AF-9E12AC1E91D8}", None, Values)           \
    X(IConfigCComposite, CComposite, "{13F7ABF1-66A7-418C-A8D5-392BE3F7C293}", None, Values)       \
    X(IConfigCCurves, CCurves, "{7EA5C6E3-3A52-4C6A-937E-E8201FDC95A1}", None, Values)             \
    X(IConfigDimension, ConfigurationDimension, "{B5FF4A11-620B-4776-BFE0-F29B3D05D192}", None,    \
      Values)                                                                                      \
    X(IConfigCDimensions, CDimensions, "{468AD2D0-DF16-4EBD-8AE8-E530E937E478}", None, Values)     \
    X(IConfigDraftConicAdvancedConic, ConfigurationDraftConicAdvancedConic,                        \
      "{9004B15F-7AFF-434E-8A24-B7AF86E39DB0}", None, Values)                                      \
    X(IConfigDraftConicBlendingArc, ConfigurationDraftConicBlendingArc,                            \
      "{D79D34AB-F435-47D9-84A8-18C78D15293A}", None, Values)                                      \
    X(IConfigDraftConicLandProfile, ConfigurationDraftConicLandProfile,                            \
      "{B2337EBA-413A-49DD-A8E6-F4AEC977E30F}", None, Values)                                      \
    X(IConfigDraftConicIsoConic, ConfigurationDraftConicIsoConic,                                  \
      "{C9133F6F-B424-4803-87DD-D95C5E23458B}", None, Values)                                      \
    X(IConfigDraftConicModifiedCorner, ConfigurationDraftConicModifiedCorner,                      \
      "{EF3204E4-228F-461F-9EBC-83BD13A9A13E}", None, Values)                                      \
    X(IConfigDraftConicPivotSegment, ConfigurationDraftConicPivotSegment,                          \
      "{4B3185EE-0D29-4DAA-9F41-2792BE5498EE}", None, Values)                                      \
    X(IConfigDraftFeatureMatchLine, ConfigurationDraftFeatureMatchLine,                            \
      "{ECC33564-C81E-4098-951E-32B60269ED5F}", None, Values)                                      \
    X(IConfigDraftFeatureUVProfile, ConfigurationDraftFeatureUVProfile,                            \
      "{0DB22308-917A-4199-9F64-035DFABAA96B}", None, Values)                                      \
    X(IConfigCFeaturePtops, CFeaturePtops, "{4F1CE092-32F4-4174-9B3E-8EE5E7437F08}", None, Values) \
    X(IConfigFeatureRecognition, ConfigurationFeatureRecognition,                                  \
      "{8FA6B8E2-0A61-4785-8E3C-E0D0D358F6C4}", None, Values)                                      \
    X(IConfigCGroupItems, CGroupItems, "{B8ADBD00-0B13-4421-946D-4CFC3AB66DEC}", None, Values)     \
    X(IConfigCHatch, CHatch, "{064B84B8-BBD4-478D-ABC1-F929E7500EE5}", None, Values)               \
    X(IConfigHoleRecognition, ConfigurationHoleRecognition,                                        \
      "{8D7BB5A4-878D-48B2-A810-4D9B66CC56FD}", None, Values)                                      \
    X(IConfigLeader, ConfigurationLeader, "{75E6CEAD-D25F-4C84-9E56-D959EFA56871}", None, Values)  \
    X(IConfigCLines, CLines, "{1E768E63-CF54-4ADB-9D80-E1455DB4D852}", None, Values)               \
    X(IConfigCNotes, CNotes, "{B6066679-15D2-4349-854E-DF3154571BEB}", None, Values)               \
    X(IConfigCOperations, COperations, "{540A4A0C-C059-48BE-A93B-22B5F28175C3}", None, Values)     \
    X(IConfigCPartSurfaces, CPartSurfaces, "{0659FC1A-CEF8-4BD4-88DC-A355DE491225}", None, Values) \
    X(IConfigPocketRecognition, ConfigurationPocketRecognition,                                    \
      "{A552F321-D4FD-4607-A1F5-44C4197D2BC2}", None, Values)                                      \
    X(IConfigCPoints, CPoints, "{710355A8-F293-4315-8645-A755C8731C27}", None, Values)             \
    X(IConfigProfileRecognition, ConfigurationProfileRecognition,                                  \
      "{3CFC3CD0-13B0-4F77-AFB4-81CF28C8F7F1}", None, Values)                                      \
    X(IConfigCSegments, CSegments, "{AE04E74D-BD16-42E0-A36C-CE04FB56BE19}", None, Values)         \
    X(IConfigCSolidModel, CSolidModel, "{BD5A4EBD-3F9F-44FD-BD87-F495A24EEE12}", None, Values)     \
    X(IConfigSTLModel, ConfigurationSTL_Model, "{824F7B99-BB2D-40BC-9F9A-F89BBD7C47CE}", None,     \
      Values)                                                                                      \
    X(IConfigStockSurfaces, ConfigurationStockSurfaces, "{EA5C8047-72D4-4409-AA93-62446457E8AF}",  \
      None, Values)                                                                                \
    X(IConfigCSurfaceGeometry, CSurfaceGeometry, "{10A0443D-B4D9-4308-BAC2-D55ECB246033}", None,   \
      Values)                                                                                      \
    X(IConfigCSurfaces, CSurfaces, "{E36C4DC3-4285-4F47-9FA5-AA0C034282F9}", None, Values)         \
    X(IConfigWorkCoordinate, ConfigurationWorkCoordinate,                                          \
      "{9E580A50-D115-4EC0-AA9B-5618092975E5}", None, Values)                                      \
    X(IConfigXYZAxis, ConfigurationXYZAxis, "{50822229-16C7-48BE-8D21-74846FEFE9A6}", None,        \
      Values)                                                                                      \
    X(IConfigAcisFile, AcisFile, "{0CB58C67-9FBB-41FD-99FF-0BB1210F58C4}", None, Values)           \
    X(IConfigCatiaFile, CatiaFile, "{04819869-7AD1-4059-93A1-D409EB0D9760}", None, Values)         \
    X(IConfigDxfDwgFile, DxfDwgFile, "{41A4F0E9-1377-4E36-944E-4D755548A8D5}", None, Values)       \
    X(IConfigIgesFile, IgesFile, "{90A3904B-89C4-44FB-BEAD-D9113880C624}", None, Values)           \
    X(IConfigParasolidFile, ParasolidFile, "{BB460461-FB5D-48C8-B7B7-24EC6D55A991}", None, Values) \
    X(IConfigProEFile, ProEFile, "{914EE14B-9C6E-4939-81EC-04D372E9080A}", None, Values)           \
    X(IConfigSolidEdgeFile, SolidEdgeFile, "{AAFE774C-04C9-4531-9E7B-D31A66620856}", None, Values) \
    X(IConfigSolidWorksFile, SolidWorksFile, "{30B44A66-BFCB-4726-9142-175655B7AC5A}", None,       \
      Values)                                                                                      \
    X(IConfigStepFile, StepFile, "{F8BEBB4B-EAE8-4002-BF7E-2F7200C04182}", None, Values)           \
    X(IConfigSTLFile, STLFile, "{574E6B47-ADE6-4261-9969-415582E7C87E}", None, Values)             \
    X(IConfigUGFile, UGFile, "{BE29C07D-CA7F-44EF-9B17-8BEF5D6BE257}", None, Values)

// Of the approximation values, only ApproximationTolerance starts above zero, at 0.001. Four
// Doubles have a partner ending in Defined (MaxRadius, MinArcLength, MinRadius and MinSegLength),
// and each partner starts false. GridDx, GridDy and GridDz all start at 10.0, RefreshRate at 50
// and SystemUnit at 1; every other Long here starts at 0. GapTolerance is a separate entry from
// the GapTolerance of the STL file list, even though both default to 0.01.
#define KRV_CONFIG_MEMBERS_IConfiguration(M)                                                       \
    M(Double, ApproximationMaxRadius, 0.0)                                                         \
    M(Boolean, ApproximationMaxRadiusDefined, false)                                               \
    M(Double, ApproximationMinArcLength, 0.0)                                                      \
    M(Boolean, ApproximationMinArcLengthDefined, false)                                            \
    M(Double, ApproximationMinRadius, 0.0)                                                         \
    M(Boolean, ApproximationMinRadiusDefined, false)                                               \
    M(Double, ApproximationMinSegLength, 0.0)                                                      \
    M(Boolean, ApproximationMinSegLengthDefined, false)                                            \
    M(Boolean, ApproximationSegmentsOnly, false)                                                   \
    M(Double, ApproximationTangencyDeviation, 0.0)                                                 \
    M(Double, ApproximationTolerance, 0.001)                                                       \
    M(Boolean, BoldPrinterOutput, false)                                                           \
    M(Boolean, EnableGridMode, false)                                                              \
    M(Boolean, EnableHilightMode, false)                                                           \
    M(Boolean, EnableIntersectMode, false)                                                         \
    M(Boolean, EnableSnapMode, false)                                                              \
    M(Boolean, FastRotate, false)                                                                  \
    M(Double, GapTolerance, 0.01)                                                                  \
    M(Double, GridAngle, 0.0)                                                                      \
    M(Double, GridDx, 10.0)                                                                        \
    M(Double, GridDy, 10.0)                                                                        \
    M(Double, GridDz, 10.0)                                                                        \
    M(Double, GridRadius, 0.0)                                                                     \
    M(Boolean, Line2AlwaysBounded, false)                                                          \
    M(Boolean, PlanarCreation, false)                                                              \
    M(Boolean, PromptZValues, false)                                                               \
    M(Long, RefreshRate, 50)                                                                       \
    M(Long, RotationAnimationTime, 0)                                                              \
    M(Boolean, ResetToUserDefaultsOnNewFile, false)                                                \
    M(Double, ShadedResolution, 0.0)                                                               \
    M(Boolean, ShowTemplateDialog, false)                                                          \
    M(Boolean, ShowUVWAxis, false)                                                                 \
    M(Boolean, ShowXYZAxis, false)                                                                 \
    M(Double, SurfaceSolidTolerance, 0.01)                                                         \
    M(Long, StockTransparency, 0)                                                                  \
    M(Long, SurfaceWireFrameGridFirstDirection, 0)                                                 \
    M(Long, SurfaceWireFrameGridSecondDirection, 0)                                                \
    M(Long, SystemUnit, 1)                                                                         \
    M(Long, TechPageComment, 0)                                                                    \
    M(Boolean, TechPageShowCustomTab, false)                                                       \
    M(Boolean, TechPageShowIcons, false)                                                           \
    M(Boolean, UseDefaultAttributes, false)                                                        \
    M(Double, WireFrameResolution, 0.0)

// Sim is Own for this object, so the simulated host keeps an object of its own for it instead of
// building one from this list. Height is listed before Width. With the defaults the image is 640
// wide and 480 high, a width-to-height ratio of 4 to 3.
#define KRV_CONFIG_MEMBERS_IConfigBmpFile(M)                                                       \
    M(Long, Height, 480)                                                                           \
    M(Long, Width, 640)

// Only values appear here. The font that the Extra argument Font names in this object's
// KRV_CONFIG_OBJECTS entry is not a member, so M is never called for it. HeightSpacing, at 1.5, is
// the only non-zero default of the three.
#define KRV_CONFIG_MEMBERS_IConfigCAnnotation(M)                                                   \
    M(Double, HeightSpacing, 1.5)                                                                  \
    M(Long, Justification, 0)                                                                      \
    M(Double, RotationAngle, 0.0)

// The Color, LineType, LineWeight triple with defaults 0, 0 and 1 recurs in many lists below. Each
// list is its own macro, so changing a default here leaves the same-named member of every other
// object unchanged.
#define KRV_CONFIG_MEMBERS_IConfigCArcs(M)                                                         \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Sim is Own for this object too. Unlike the line-style lists it has no LineType or LineWeight,
// only Color and the Boolean Gradient, which start at 0 and false.
#define KRV_CONFIG_MEMBERS_IConfigCBackground(M)                                                   \
    M(Long, Color, 0)                                                                              \
    M(Boolean, Gradient, false)

// Same three members and defaults as the arc list. The Defaults are integer literals, 1 for
// LineWeight and 0 for the others, matching the Long kind.
#define KRV_CONFIG_MEMBERS_IConfigCCheckSurfaces(M)                                                \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Another copy of the line-style triple, in which LineWeight is the one member whose default is
// not 0.
#define KRV_CONFIG_MEMBERS_IConfigCCircles(M)                                                      \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// The line-style triple again, in the same Color, LineType, LineWeight order used by every list
// that has all three.
#define KRV_CONFIG_MEMBERS_IConfigCComposite(M)                                                    \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple with defaults 0, 0 and 1, kept separate from the circle and composite lists
// above.
#define KRV_CONFIG_MEMBERS_IConfigCCurves(M)                                                       \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// The getter is ConfigurationDimension, while the members are listed under IConfigDimension.
// Prefix and Suffix are the only Strings and default to empty literals. ArrowHeight 2.5 and
// ArrowWidth 1.0 equal the Leader list's arrow defaults but are separate entries, so a change in
// one list does not carry over. DrawingScale starts at 1.0, and ToleranceMinus, TolerancePlus and
// ToleranceTextProportion all start at 0.01.
#define KRV_CONFIG_MEMBERS_IConfigDimension(M)                                                     \
    M(Boolean, AllowMajorAngle, false)                                                             \
    M(Long, AngleTrailingDigits, 0)                                                                \
    M(Long, AngleUnit, 0)                                                                          \
    M(Boolean, ArcCenterLine, false)                                                               \
    M(Long, ArcType, 0)                                                                            \
    M(Double, ArrowHeight, 2.5)                                                                    \
    M(Long, ArrowType, 0)                                                                          \
    M(Double, ArrowWidth, 1.0)                                                                     \
    M(Boolean, AutoCenter, false)                                                                  \
    M(Long, AutoDimensionSide, 0)                                                                  \
    M(Boolean, CircleCenterLine, false)                                                            \
    M(Long, CircleType, 0)                                                                         \
    M(Double, DatumDistance, 0.0)                                                                  \
    M(Long, DatumType, 0)                                                                          \
    M(Double, DrawingScale, 1.0)                                                                   \
    M(Double, LeaderDistance, 0.0)                                                                 \
    M(Long, LengthTrailingDigits, 0)                                                               \
    M(Long, LengthUnit, 0)                                                                         \
    M(String, Prefix, "")                                                                          \
    M(String, Suffix, "")                                                                          \
    M(Double, ToleranceMinus, 0.01)                                                                \
    M(Double, TolerancePlus, 0.01)                                                                 \
    M(Double, ToleranceTextProportion, 0.01)                                                       \
    M(Long, ToleranceType, 0)                                                                      \
    M(Double, WitnessDistance, 0.0)                                                                \
    M(Double, WitnessExtentDistance, 0.0)

// This is a different object from IConfigDimension above. It holds only the line-style triple of
// the CDimensions getter, while the other list holds the prefix, suffix, arrow and tolerance
// values.
#define KRV_CONFIG_MEMBERS_IConfigCDimensions(M)                                                   \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// The draft interfaces drop the Configuration prefix that their getters carry; for example,
// IConfigDraftConicAdvancedConic comes from ConfigurationDraftConicAdvancedConic. This one holds
// the plain line-style triple.
#define KRV_CONFIG_MEMBERS_IConfigDraftConicAdvancedConic(M)                                       \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple with defaults 0, 0 and 1; its getter in KRV_CONFIG_OBJECTS is
// ConfigurationDraftConicBlendingArc.
#define KRV_CONFIG_MEMBERS_IConfigDraftConicBlendingArc(M)                                         \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple; the getter ConfigurationDraftConicLandProfile hands out this object.
#define KRV_CONFIG_MEMBERS_IConfigDraftConicLandProfile(M)                                         \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple for the object returned by ConfigurationDraftConicIsoConic, with the same
// defaults as its neighbours.
#define KRV_CONFIG_MEMBERS_IConfigDraftConicIsoConic(M)                                            \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple with defaults 0, 0 and 1, handed out by ConfigurationDraftConicModifiedCorner.
#define KRV_CONFIG_MEMBERS_IConfigDraftConicModifiedCorner(M)                                      \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple; the last of the six draft-conic lists, all of which have identical members
// and defaults.
#define KRV_CONFIG_MEMBERS_IConfigDraftConicPivotSegment(M)                                        \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple for ConfigurationDraftFeatureMatchLine. The draft-feature lists repeat the
// draft-conic members exactly.
#define KRV_CONFIG_MEMBERS_IConfigDraftFeatureMatchLine(M)                                         \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple for ConfigurationDraftFeatureUVProfile, the second draft-feature object.
#define KRV_CONFIG_MEMBERS_IConfigDraftFeatureUVProfile(M)                                         \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple. The suffix CFeaturePtops is spelled exactly as in its KRV_CONFIG_OBJECTS
// entry, which this macro name has to match.
#define KRV_CONFIG_MEMBERS_IConfigCFeaturePtops(M)                                                 \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// MaxArcRadius, MinArcRadius and MinArcsLength each start at 0.0 with a Defined partner that
// starts false. This is the same pattern as the approximation values of IConfiguration. Tolerance
// starts at 0.01, AngleDeviation at 0.0, and SegmentsOnly false.
#define KRV_CONFIG_MEMBERS_IConfigFeatureRecognition(M)                                            \
    M(Double, AngleDeviation, 0.0)                                                                 \
    M(Double, MaxArcRadius, 0.0)                                                                   \
    M(Boolean, MaxArcRadiusDefined, false)                                                         \
    M(Double, MinArcRadius, 0.0)                                                                   \
    M(Boolean, MinArcRadiusDefined, false)                                                         \
    M(Double, MinArcsLength, 0.0)                                                                  \
    M(Boolean, MinArcsLengthDefined, false)                                                        \
    M(Boolean, SegmentsOnly, false)                                                                \
    M(Double, Tolerance, 0.01)

// Line-style triple with defaults 0, 0 and 1 for the CGroupItems getter.
#define KRV_CONFIG_MEMBERS_IConfigCGroupItems(M)                                                   \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Two Doubles and no line style: Angle starts at 45.0 and Step at 2.0. Both are written with a
// decimal point so the literals are doubles, matching the Double kind.
#define KRV_CONFIG_MEMBERS_IConfigCHatch(M)                                                        \
    M(Double, Angle, 45.0)                                                                         \
    M(Double, Step, 2.0)

// MaxDiameter and MinDiameter follow the value-plus-Defined pattern, both 0.0 with their Defined
// flags false. The two connect flags also start false, so every default in this list is zero or
// false.
#define KRV_CONFIG_MEMBERS_IConfigHoleRecognition(M)                                               \
    M(Boolean, ConnectAllHoles, false)                                                             \
    M(Boolean, ConnectMultiZHoles, false)                                                          \
    M(Double, MaxDiameter, 0.0)                                                                    \
    M(Boolean, MaxDiameterDefined, false)                                                          \
    M(Double, MinDiameter, 0.0)                                                                    \
    M(Boolean, MinDiameterDefined, false)

// The same three arrow members as the IConfigDimension list, in the same order and with the same
// defaults, but kept as a list of their own.
#define KRV_CONFIG_MEMBERS_IConfigLeader(M)                                                        \
    M(Double, ArrowHeight, 2.5)                                                                    \
    M(Long, ArrowType, 0)                                                                          \
    M(Double, ArrowWidth, 1.0)

// Line-style triple with defaults 0, 0 and 1 for the CLines getter.
#define KRV_CONFIG_MEMBERS_IConfigCLines(M)                                                        \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// A one-member list written on a single line. It still takes the M parameter, so it expands the
// same way as the multi-line lists.
#define KRV_CONFIG_MEMBERS_IConfigCNotes(M) M(Long, Color, 0)

// Line-style triple with the shared defaults 0, 0 and 1.
#define KRV_CONFIG_MEMBERS_IConfigCOperations(M)                                                   \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple; part surfaces keep their own copy, separate from the check, stock and plain
// surface lists.
#define KRV_CONFIG_MEMBERS_IConfigCPartSurfaces(M)                                                 \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Three Booleans, all starting false. The long middle name is passed to M unchanged, like every
// other Name.
#define KRV_CONFIG_MEMBERS_IConfigPocketRecognition(M)                                             \
    M(Boolean, CreateHoles, false)                                                                 \
    M(Boolean, CreateMultiPocketWhenUsingWireframeBoundary, false)                                 \
    M(Boolean, CreatePocketsOnHoles, false)

// Color and LineWeight only: this list has no LineType, so the triple's middle entry is left out
// while LineWeight keeps its default of 1.
#define KRV_CONFIG_MEMBERS_IConfigCPoints(M)                                                       \
    M(Long, Color, 0)                                                                              \
    M(Long, LineWeight, 1)

// Two Booleans that start false. CreateHoles also appears in the pocket list, as a separate member
// of a different object.
#define KRV_CONFIG_MEMBERS_IConfigProfileRecognition(M)                                            \
    M(Boolean, CreateHoles, false)                                                                 \
    M(Boolean, CreateProfilesOnHoles, false)

// Line-style triple with defaults 0, 0 and 1 for the CSegments getter.
#define KRV_CONFIG_MEMBERS_IConfigCSegments(M)                                                     \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Single-member list: only Color, starting at 0.
#define KRV_CONFIG_MEMBERS_IConfigCSolidModel(M) M(Long, Color, 0)

// The interface IConfigSTLModel pairs with the getter ConfigurationSTL_Model, whose underscore the
// interface name does not carry. The list is the line-style triple.
#define KRV_CONFIG_MEMBERS_IConfigSTLModel(M)                                                      \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple; the getter is ConfigurationStockSurfaces, while the interface has no C
// prefix.
#define KRV_CONFIG_MEMBERS_IConfigStockSurfaces(M)                                                 \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple with defaults 0, 0 and 1 for the CSurfaceGeometry getter.
#define KRV_CONFIG_MEMBERS_IConfigCSurfaceGeometry(M)                                              \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple, separate from the surface-geometry list just above it.
#define KRV_CONFIG_MEMBERS_IConfigCSurfaces(M)                                                     \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Line-style triple for the object handed out by ConfigurationWorkCoordinate.
#define KRV_CONFIG_MEMBERS_IConfigWorkCoordinate(M)                                                \
    M(Long, Color, 0)                                                                              \
    M(Long, LineType, 0)                                                                           \
    M(Long, LineWeight, 1)

// Single member Color for the ConfigurationXYZAxis getter. The ShowXYZAxis flag sits in the
// IConfiguration list instead.
#define KRV_CONFIG_MEMBERS_IConfigXYZAxis(M) M(Long, Color, 0)

// First of the file lists. Every file list except the DxfDwg one has ImportLabel with a String
// LabelName that defaults to an empty literal. Most also have Solid, Surfaces and Wireframe
// Booleans starting false. This list adds TrimTolerance at 0.01.
#define KRV_CONFIG_MEMBERS_IConfigAcisFile(M)                                                      \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Double, TrimTolerance, 0.01)                                                                 \
    M(Boolean, Wireframe, false)

// The longest file list, with eleven members. SewTolerance, at 0.01, is the only Double, LabelName
// the only String, and all nine Booleans start false.
#define KRV_CONFIG_MEMBERS_IConfigCatiaFile(M)                                                     \
    M(Boolean, Healing, false)                                                                     \
    M(Boolean, ImportGeometry, false)                                                              \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, LoadHiddenObjects, false)                                                           \
    M(Boolean, Sew, false)                                                                         \
    M(Double, SewTolerance, 0.01)                                                                  \
    M(Boolean, SingleFaceSolidLoadedAsSurface, false)                                              \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Boolean, Wireframe, false)

// The one file list without ImportLabel and LabelName. FileUnit is its only Long, starting at 0,
// and its TrimTolerance has the 0.01 default shared by the other lists that have one.
#define KRV_CONFIG_MEMBERS_IConfigDxfDwgFile(M)                                                    \
    M(Boolean, AutoScale, false)                                                                   \
    M(Boolean, BlankStatus, false)                                                                 \
    M(Boolean, BlockData, false)                                                                   \
    M(Boolean, EllipseMode, false)                                                                 \
    M(Long, FileUnit, 0)                                                                           \
    M(Boolean, FlatMode, false)                                                                    \
    M(Double, TrimTolerance, 0.01)                                                                 \
    M(Boolean, V13Compatable, false)

// No Solid, Surfaces or Wireframe members here. Apart from the String LabelName, every member is a
// Boolean starting false.
#define KRV_CONFIG_MEMBERS_IConfigIgesFile(M)                                                      \
    M(Boolean, AutoScale, false)                                                                   \
    M(Boolean, BlankStatus, false)                                                                 \
    M(Boolean, ClipMode, false)                                                                    \
    M(Boolean, DrawingMode, false)                                                                 \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, LogFileMode, false)                                                                 \
    M(Boolean, SmartDrawing, false)

// The first file list's six members plus SaveVersion, a second String that also defaults to an
// empty literal.
#define KRV_CONFIG_MEMBERS_IConfigParasolidFile(M)                                                 \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(String, SaveVersion, "")                                                                     \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Double, TrimTolerance, 0.01)                                                                 \
    M(Boolean, Wireframe, false)

// Identical in members, order and defaults to the last list in this file, though the two stay
// separate macros.
#define KRV_CONFIG_MEMBERS_IConfigProEFile(M)                                                      \
    M(Boolean, BlankStatus, false)                                                                 \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, SingleFaceSolidLoadedAsSurface, false)                                              \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Boolean, Wireframe, false)

// The same six members as the first file list, in the same order and with the same defaults.
#define KRV_CONFIG_MEMBERS_IConfigSolidEdgeFile(M)                                                 \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Double, TrimTolerance, 0.01)                                                                 \
    M(Boolean, Wireframe, false)

// The first file list's six members plus one more Boolean listed first, which also starts false.
#define KRV_CONFIG_MEMBERS_IConfigSolidWorksFile(M)                                                \
    M(Boolean, ExtractParasolidStreamOnly, false)                                                  \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Double, TrimTolerance, 0.01)                                                                 \
    M(Boolean, Wireframe, false)

// SewFaces takes the place of TrimTolerance, so LabelName is the only member that is not a
// Boolean.
#define KRV_CONFIG_MEMBERS_IConfigStepFile(M)                                                      \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, SewFaces, false)                                                                    \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Boolean, Wireframe, false)

// Two Doubles, GapTolerance and Tolerance, both at 0.01, and FileUnit as a Long at 0. This list is
// separate from IConfigSTLModel, which holds only the line-style triple.
#define KRV_CONFIG_MEMBERS_IConfigSTLFile(M)                                                       \
    M(Boolean, AutoScale, false)                                                                   \
    M(Boolean, Binary, false)                                                                      \
    M(Long, FileUnit, 0)                                                                           \
    M(Double, GapTolerance, 0.01)                                                                  \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, SewFaces, false)                                                                    \
    M(Double, Tolerance, 0.01)

// Last list in the file; it is named by the final KRV_CONFIG_OBJECTS entry. Its final M line has
// no trailing backslash, so a member added after it needs a backslash added to the line before.
#define KRV_CONFIG_MEMBERS_IConfigUGFile(M)                                                        \
    M(Boolean, BlankStatus, false)                                                                 \
    M(Boolean, ImportLabel, false)                                                                 \
    M(String, LabelName, "")                                                                       \
    M(Boolean, SingleFaceSolidLoadedAsSurface, false)                                              \
    M(Boolean, Solid, false)                                                                       \
    M(Boolean, Surfaces, false)                                                                    \
    M(Boolean, Wireframe, false)
